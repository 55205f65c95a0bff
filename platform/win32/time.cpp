/*
 * Serves Windows time calls from the test seam's system time and tick clock, and converts between
 * FILETIME, SYSTEMTIME and local time. Calendar work runs through one 64-bit count of 100 ns units
 * since 1601: Split takes it apart by way of a day number, and SystemTimeToFileTime builds it from
 * one. The only state kept between calls is the extended tick value in g_tick64. The performance
 * counter bypasses the seam and reads the monotonic clock.
 */
#include "platform/win32/time.h"

#include "platform/testing/seams.h"

#include <atomic>
#include <ctime>

namespace {

constexpr uint64_t kTicksPerSecond = 10000000; // FILETIME counts 100 ns
constexpr uint64_t kTicksPerDay = kTicksPerSecond * 86400;
constexpr uint64_t kUnixEpoch = 116444736000000000ull; // 1970-01-01 as FILETIME
// Must agree with kUnixEpoch: 134774 days of 864000000000 ticks are 116444736000000000.
constexpr int64_t kDays1601To1970 = 134774;

uint64_t ToU64(const FILETIME& t) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FILETIME FromU64(uint64_t v) {
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Month index 0 is March and 11 is February; the unsigned -3 wraps round to the right value. 1
    // April gives (153 + 2) / 5 = 31, the length of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1601-01-01 is era 4, day 306 of it: 584388 + 306 - 719468 = -134774.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is
    // 146096 - 100 + 4 - 1 = 145999, so year 399; without the last term it would be 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
unsigned DaysInMonth(unsigned y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void Split(uint64_t value, SYSTEMTIME* st) {
    const uint64_t days = value / kTicksPerDay;
    uint64_t rest = value % kTicksPerDay;
    int64_t y;
    unsigned m, d;
    // Day 0 is 1601-01-01, while CivilFromDays counts from 1970.
    CivilFromDays(static_cast<int64_t>(days) - kDays1601To1970, &y, &m, &d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
    rest %= kTicksPerSecond * 3600;
    st->wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60));
    rest %= kTicksPerSecond * 60;
    st->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    // A millisecond is 10000 ticks; anything finer is dropped.
    st->wMilliseconds = static_cast<WORD>(rest % kTicksPerSecond / 10000);
}

// Offset of local time from UTC at the seam's present moment, in FILETIME units.
int64_t LocalOffset() {
    const auto now = static_cast<int64_t>(platform::testing::SystemTime());
    time_t seconds =
        static_cast<time_t>((now - static_cast<int64_t>(kUnixEpoch)) / static_cast<int64_t>(kTicksPerSecond));
    tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds, positive east of UTC: one hour ahead gives 36000000000.
    return static_cast<int64_t>(local.tm_gmtoff) * static_cast<int64_t>(kTicksPerSecond);
}

bool Shift(const FILETIME* in, FILETIME* out, int64_t offset) {
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const auto v = static_cast<int64_t>(ToU64(*in)) + offset;
    // The shift would land before 1601, which a FILETIME cannot hold; the output is left
    // untouched.
    if (v < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = FromU64(static_cast<uint64_t>(v));
    return true;
}

// GetTickCount64's extension of the 32-bit clock: the wrap count above the last value seen.
std::atomic<uint64_t> g_tick64{0};
void ResetTick64() {
    g_tick64 = 0;
}

} // namespace

DWORD GetTickCount() {
    return platform::testing::Ticks();
}

ULONGLONG GetTickCount64() {
    // The static initialiser registers the reset once, however many threads call.
    static const bool registered = (platform::testing::RegisterReset(ResetTick64), true);
    (void)registered;
    uint64_t previous = g_tick64.load();
    for (;;) {
        // Read again on each retry: a reading from before a wrap, joined to a count that another
        // thread has since raised, would be 2^32 too high.
        const uint32_t now = platform::testing::Ticks();
        const auto last = static_cast<uint32_t>(previous);
        uint64_t wraps = previous >> 32;
        // Only a large step backwards is a wrap; a clock that a test sets back a little is not.
        if (now < last && last - now > 0x80000000u) ++wraps;
        // From 0xFFFFFFF0 to 0x10 the step back is 0xFFFFFFE0, so the count rises and the result
        // is 0x100000010. Calls must come less than 2^31 ms apart for every wrap to be noticed.
        const uint64_t next = (wraps << 32) | now;
        if (g_tick64.compare_exchange_weak(previous, next)) return next;
    }
}

DWORD timeGetTime() {
    return platform::testing::Ticks();
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
    if (time) *time = FromU64(platform::testing::SystemTime());
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (time) Split(platform::testing::SystemTime(), time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) return;
    const auto now = static_cast<int64_t>(platform::testing::SystemTime());
    Split(static_cast<uint64_t>(now + LocalOffset()), time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime || ToU64(*fileTime) >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Split(ToU64(*fileTime), systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
    // The month is checked before DaysInMonth uses it, and the lower year limit keeps the day
    // count from going negative.
    if (!st || !fileTime || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    uint64_t v = static_cast<uint64_t>(days) * kTicksPerDay;
    // The 64-bit cast carries through the sum; a day's worth of ticks does not fit in 32 bits.
    v += (static_cast<uint64_t>(st->wHour) * 3600 + st->wMinute * 60u + st->wSecond) * kTicksPerSecond;
    v += static_cast<uint64_t>(st->wMilliseconds) * 10000;
    *fileTime = FromU64(v);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    return Shift(fileTime, localFileTime, LocalOffset()) ? TRUE : FALSE;
}

// Undoes FileTimeToLocalFileTime only while the zone's offset stays the same between the two
// calls.
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    return Shift(localFileTime, fileTime, -LocalOffset()) ? TRUE : FALSE;
}

// Neither pointer may be null.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    const uint64_t x = ToU64(*a), y = ToU64(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // In units of 100 ns, so 1.5 s reads 15000000; QueryPerformanceFrequency must report the
    // matching rate.
    count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 10000000;
    return TRUE;
}

uint32_t platform_time32() {
    const auto now = static_cast<int64_t>(platform::testing::SystemTime()) - static_cast<int64_t>(kUnixEpoch);
    // Floor division, so that times before 1970 give the seconds that time() would.
    int64_t seconds = now / static_cast<int64_t>(kTicksPerSecond);
    // Half a second before 1970 divides to 0 with a negative remainder and becomes -1; exactly one
    // second before has no remainder and stays -1.
    if (now % static_cast<int64_t>(kTicksPerSecond) < 0) --seconds;
    return static_cast<uint32_t>(seconds);
}
