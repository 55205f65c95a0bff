/*
 * Lets a test replace what differs from run to run: the tick count, the system time, new GUIDs and
 * the user's locale, plus a script of drag steps. The first four answer the value or source that
 * was set, and the real one otherwise. The clocks are atomics; the GUID source, locale, drag
 * script and reset hooks share g_mutex, and the clock listeners have a mutex of their own.
 * Callbacks run from copies with no lock held, so they may call back in. ResetAll restores the
 * real sources, then runs the registered hooks.
 */
#include "platform/testing/seams.h"

#include "platform/base/little_endian.h"
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace platform::testing {
namespace {

std::mutex g_mutex;

// Clock
std::atomic<bool> g_ticksFrozen{false};
std::atomic<uint32_t> g_ticks{0};

// Milliseconds cut to 32 bits, so the count wraps after about 49.7 days; 3 s and 250000000 ns give
// 3250.
uint32_t RealTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// System time
std::atomic<bool> g_timeFrozen{false};
std::atomic<uint64_t> g_time{0};
// In FILETIME units of 100 ns, counted from 1601; a second therefore adds 10000000 and nanoseconds
// are divided by 100.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

uint64_t RealSystemTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochAsFileTime + static_cast<uint64_t>(ts.tv_sec) * 10000000ull +
           static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

// GUIDs
std::function<GUID()> g_guidSource; // empty: real

GUID RealGuid() {
    static std::mutex m;
    static std::random_device device;
    static std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device() ^
                                  static_cast<uint64_t>(RealSystemTime()));
    // The engine is shared by all threads and changes with each draw.
    std::lock_guard lock(m);
    uint8_t b[16];
    for (int i = 0; i < 16; i += 8) {
        uint64_t v = engine();
        for (int k = 0; k < 8; ++k)
            b[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    // The bytes are loaded little-endian, so b[7] is the high byte of Data3: 0xAB becomes 0x4B.
    b[7] = static_cast<uint8_t>((b[7] & 0x0f) | 0x40); // version 4 (in Data3's high nibble)
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    GUID g{};
    g.Data1 = platform::base::LoadU32(b);
    g.Data2 = platform::base::LoadU16(b + 4);
    g.Data3 = platform::base::LoadU16(b + 6);
    for (int k = 0; k < 8; ++k)
        g.Data4[k] = b[8 + k];
    return g;
}

// Locale
bool g_localeSet = false;
Locale g_locale;

struct KnownLocale {
    const char* iso639;
    const char* iso3166;
    LCID lcid;
};
// The order counts: the first row of a language serves the countries not listed, so "de" alone
// falls to DE and "en" to US.
constexpr KnownLocale kLocales[] = {
    {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"de", "DE", 0x0407}, {"de", "AT", 0x0C07},
    {"de", "CH", 0x0807}, {"fr", "FR", 0x040C}, {"it", "IT", 0x0410}, {"es", "ES", 0x0C0A},
    {"nl", "NL", 0x0413}, {"pl", "PL", 0x0415}, {"cs", "CZ", 0x0405}, {"ru", "RU", 0x0419},
    {"pt", "PT", 0x0816}, {"pt", "BR", 0x0416}, {"sv", "SE", 0x041D}, {"da", "DK", 0x0406},
    {"fi", "FI", 0x040B}, {"hu", "HU", 0x040E}, {"tr", "TR", 0x041F}, {"ja", "JP", 0x0411},
    {"zh", "CN", 0x0804}, {"ko", "KR", 0x0412}, {"sk", "SK", 0x041B}, {"sl", "SI", 0x0424},
};

// Never destroyed: modules unregister their hooks from their own exit handlers, which may run
// after this unit's statics are gone.
std::vector<void (*)()>& Hooks() {
    static auto* hooks = new std::vector<void (*)()>;
    return *hooks;
}

} // namespace

namespace {
std::mutex g_clockListenersMutex;
std::vector<void (*)()> g_clockListeners;

void ClockChanged() {
    std::vector<void (*)()> listeners;
    {
        std::lock_guard lock(g_clockListenersMutex);
        // Copied so that a listener may add another without a deadlock; the new one is first
        // called at the next change.
        listeners = g_clockListeners;
    }
    for (auto* listener : listeners)
        listener();
}
} // namespace

uint32_t Ticks() {
    return g_ticksFrozen ? g_ticks.load() : RealTicks();
}
bool TicksFrozen() {
    return g_ticksFrozen;
}
void SetTicks(uint32_t ms) {
    // The value is stored before the flag, so a thread that sees the clock frozen does not read
    // the value from before.
    g_ticks = ms;
    g_ticksFrozen = true;
    ClockChanged();
}
void AdvanceTicks(uint32_t ms) {
    // A running clock is first stopped at its present reading, so the step counts from there.
    if (!g_ticksFrozen) {
        g_ticks = RealTicks();
        g_ticksFrozen = true;
    }
    g_ticks += ms;
    ClockChanged();
}
void UseRealClock() {
    g_ticksFrozen = false;
    ClockChanged();
}
void AddClockListener(void (*listener)()) {
    std::lock_guard lock(g_clockListenersMutex);
    // Duplicates are kept: a listener added twice is called twice for a change.
    g_clockListeners.push_back(listener);
}

uint64_t SystemTime() {
    return g_timeFrozen ? g_time.load() : RealSystemTime();
}
void SetSystemTime(uint64_t filetime) {
    g_time = filetime;
    g_timeFrozen = true;
}
void UseRealSystemTime() {
    g_timeFrozen = false;
}

GUID NextGuid() {
    std::function<GUID()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_guidSource;
    }
    return source ? source() : RealGuid();
}
void SetGuidSequence(uint32_t first) {
    // NextGuid calls a copy of the source, so the counter is shared by pointer; held by value,
    // each copy would start again at the same number. With first 7 the GUIDs begin
    // 00000007-1234-5678-9ABC-DEF012345678, then 00000008.
    auto next = std::make_shared<std::atomic<uint32_t>>(first);
    SetGuidSource([next] {
        GUID g{next->fetch_add(1), 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};
        return g;
    });
}
void SetGuidSource(std::function<GUID()> source) {
    std::lock_guard lock(g_mutex);
    g_guidSource = std::move(source);
}
void UseRealGuids() {
    SetGuidSource({});
}

// "de_AT.UTF-8" is read as de and AT, the rest being ignored, and gives 0x0C07. "de-LU" has no row
// and falls to de, DE; an unknown language or an empty name gives en, US.
Locale LocaleFromName(const std::string& name) {
    std::string lang, country;
    size_t i = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i++])));
    if (i < name.size() && (name[i] == '_' || name[i] == '-')) {
        ++i;
        while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
            country += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i++])));
    }
    const KnownLocale* byLanguage = nullptr;
    for (const auto& k : kLocales) {
        if (lang != k.iso639) continue;
        if (country == k.iso3166) return {k.lcid, k.iso639, k.iso3166};
        if (!byLanguage) byLanguage = &k;
    }
    if (byLanguage) return {byLanguage->lcid, byLanguage->iso639, byLanguage->iso3166};
    return {0x0409, "en", "US"};
}

Locale UserLocale() {
    std::lock_guard lock(g_mutex);
    if (g_localeSet) return g_locale;
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // "C" and "POSIX" name no language, so the next variable is tried.
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return LocaleFromName(v);
    }
    return {0x0409, "en", "US"};
}
void SetUserLocale(const Locale& locale) {
    std::lock_guard lock(g_mutex);
    g_locale = locale;
    g_localeSet = true;
}
void UseRealLocale() {
    std::lock_guard lock(g_mutex);
    g_localeSet = false;
}

void RegisterReset(void (*hook)()) {
    std::lock_guard lock(g_mutex);
    // A hook registered again still runs once; hooks run in the order they were first registered.
    for (auto h : Hooks())
        if (h == hook) return;
    Hooks().push_back(hook);
}

void UnregisterReset(void (*hook)()) {
    std::lock_guard lock(g_mutex);
    auto& hooks = Hooks();
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (*it == hook) {
            hooks.erase(it);
            return;
        }
}

namespace {
struct DragScript {
    bool active = false;
    std::vector<DragStep> steps;
    size_t next = 0;
};
DragScript& Drags() {
    static DragScript script;
    return script;
}
} // namespace

void ScriptDrag(std::vector<DragStep> steps) {
    std::lock_guard lock(g_mutex);
    // An empty list counts as a script too: DragScripted is then true while NextDragStep answers
    // false at once.
    Drags() = DragScript{true, std::move(steps), 0};
}

bool DragScripted() {
    std::lock_guard lock(g_mutex);
    return Drags().active;
}

bool NextDragStep(DragStep* step) {
    std::lock_guard lock(g_mutex);
    DragScript& script = Drags();
    // False without a script and after its last step alike, with *step left as it was. The script
    // stays active when used up, until ResetAll.
    if (!script.active || script.next >= script.steps.size()) return false;
    *step = script.steps[script.next++];
    return true;
}

void ResetAll() {
    {
        // Released at the end of this block, because UseRealGuids and UseRealLocale take the same
        // mutex, which is not recursive.
        std::lock_guard lock(g_mutex);
        Drags() = DragScript{};
    }
    UseRealClock();
    UseRealSystemTime();
    UseRealGuids();
    UseRealLocale();
    std::vector<void (*)()> hooks;
    {
        std::lock_guard lock(g_mutex);
        // Copied so that a hook may register or unregister hooks while the round runs.
        hooks = Hooks();
    }
    for (auto h : hooks)
        h();
}

} // namespace platform::testing
