/*
 * Creates singletons on demand through a state word that one thread wins, and queues a destruction
 * callback for each new one. At exit the queue is taken out whole, sorted by priority and run,
 * again and again while callbacks add new entries. A second list remembers the singletons that a
 * test reset must destroy, together with extra hooks. Both lists have a spin lock that is not
 * recursive, so callbacks and hooks run only after it is released.
 */
#include "plugin/TviaCore/runtime_singleton.h"

#include "platform/testing/seams.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/baselog.h"
#include "plugin/TviaCore/mzsync.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Entry {
    int32_t priority;
    mzDestroyCallbackF callback;
};

// The list lives behind a spin lock, so that two threads that add at once cannot lose an entry.
constinit mzSpinRWLockC g_listLock;
// A plain pointer with constant initialization can be used by static constructors in any order,
// and no static destructor frees the list before the exit run has used it.
constinit std::vector<Entry>* g_list = nullptr;
constinit std::atomic<int32_t> g_exitRegistered{0};

// Rounds of the exit run: a singleton asked for while the list runs is destroyed in the next round.
constexpr int kExitRounds = 8;

struct Resettable {
    mzSingletonStateS* state;
    const mzSingletonDescriptionS* description;
};
constinit mzSpinRWLockC g_resetLock;
constinit std::vector<Resettable>* g_resettable = nullptr;
constinit std::vector<void (*)()>* g_resetHooks = nullptr;
constinit std::atomic<int32_t> g_resetRegistered{0};

void TestReset();

void RegisterTestReset() {
    int32_t expected = 0;
    if (g_resetRegistered.compare_exchange_strong(expected, 1)) platform::testing::RegisterReset(TestReset);
}

void RememberForReset(mzSingletonStateS& state, const mzSingletonDescriptionS& description) {
    if (description.keptBetweenTests) return;
    RegisterTestReset();
    mzSpinLockHolderC hold(g_resetLock, false);
    if (!g_resettable) g_resettable = new std::vector<Resettable>;
    // A singleton that was destroyed and created again comes here a second time with the same
    // state address.
    for (const auto& r : *g_resettable)
        if (r.state == &state) return;
    g_resettable->push_back({&state, &description});
}

// Leaves null behind, so an entry added while the taken list runs starts a fresh list, which the
// next round of ExitRun picks up.
std::unique_ptr<std::vector<Entry>> TakeList() {
    mzSpinLockHolderC hold(g_listLock, false);
    return std::unique_ptr<std::vector<Entry>>(std::exchange(g_list, nullptr));
}

// The stable sort runs entries of equal priority in the order they were added: priorities 0
// (first), 1000, 0 (second) run as 1000, first, second. Swallowing exceptions also matters because
// one that leaves an atexit function ends the process.
void RunEntries(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    for (const auto& e : entries) {
        try {
            e.callback();
        } catch (...) {
            // A failing clean-up must not stop the others.
        }
    }
}

void ExitRun() {
    for (int round = 0; round < kExitRounds; ++round) {
        auto list = TakeList();
        if (!list) break;
        RunEntries(*list);
    }
    // Take the reset hook back: the module that carries this code may be going away.
    if (g_resetRegistered.exchange(0)) platform::testing::UnregisterReset(TestReset);
    mzSpinLockHolderC hold(g_resetLock, false);
    delete std::exchange(g_resettable, nullptr);
    delete std::exchange(g_resetHooks, nullptr);
}

// Works on copies, because a hook or a destroy function may create a singleton or add a hook, and
// both take g_resetLock for writing; with the lock still held here they would spin for ever.
void TestReset() {
    std::vector<Resettable> singletons;
    std::vector<void (*)()> hooks;
    {
        mzSpinLockHolderC hold(g_resetLock, true);
        if (g_resettable) singletons = *g_resettable;
        if (g_resetHooks) hooks = *g_resetHooks;
    }
    for (auto hook : hooks)
        hook();
    std::stable_sort(singletons.begin(), singletons.end(), [](const Resettable& a, const Resettable& b) {
        return a.description->priority > b.description->priority;
    });
    for (const auto& r : singletons) {
        // The entry stays in the destruction list; a later creation needs no new one.
        const int32_t listed = r.state->listed.load();
        mzSingletonDestroy(*r.state, *r.description);
        // mzSingletonDestroy has just set listed to 0. With the old 1 put back, the next creation
        // reads 1 from its exchange and does not queue the callback twice.
        r.state->listed.store(listed);
    }
}

// Turns "11mzSysTables" into "mzSysTables", and falls back to the mangled text on failure. The
// demangler allocates its result with malloc, hence free, which accepts null too.
std::string Demangled(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    std::free(text);
    return out;
}

// Event 0 comes before creation, 1 before destruction and 2 after it, also when destruction
// throws.
void Report(const mzSingletonDescriptionS& d, int event) {
    if (!baselog_enabled()) return;
    const std::string name = readableTypeName(*d.type, d.declaredAsStruct);
    baselog_singleton_changed(name.c_str(), reinterpret_cast<const void*>(d.destroyCallback), d.priority,
                              event);
}

} // namespace

std::string readableTypeName(const std::type_info& type, bool declaredAsStruct) {
    return (declaredAsStruct ? "struct " : "class ") + Demangled(type.name());
}

void singletonListAdd(mzDestroyCallbackF callback, int32_t priority) {
    int32_t expected = 0;
    if (g_exitRegistered.compare_exchange_strong(expected, 1)) std::atexit(ExitRun);
    mzSpinLockHolderC hold(g_listLock, false);
    if (!g_list) g_list = new std::vector<Entry>;
    g_list->push_back({priority, callback});
}

void mzRunDestructionList() {
    ExitRun();
}

// The belongs function runs under the list lock and must not add entries; the callbacks run after
// it is released and may.
void mzRunEntriesWhere(bool (*belongs)(mzDestroyCallbackF, const void*), const void* context) {
    std::vector<Entry> moved;
    {
        mzSpinLockHolderC hold(g_listLock, false);
        if (g_list) {
            std::vector<Entry> kept;
            for (const auto& e : *g_list)
                (belongs(e.callback, context) ? moved : kept).push_back(e);
            *g_list = std::move(kept);
        }
    }
    RunEntries(moved);
}

void mzAddTestResetHook(void (*hook)()) {
    RegisterTestReset();
    mzSpinLockHolderC hold(g_resetLock, false);
    if (!g_resetHooks) g_resetHooks = new std::vector<void (*)()>;
    if (std::find(g_resetHooks->begin(), g_resetHooks->end(), hook) == g_resetHooks->end())
        g_resetHooks->push_back(hook);
}

void* mzSingletonInstance(mzSingletonStateS& s, const mzSingletonDescriptionS& d) {
    // A thread that finds the singleton being created or destroyed sleeps and looks again, so
    // create() must not ask for its own singleton: it would wait for itself.
    for (;;) {
        int32_t state = s.state.load();
        if (state == kSingletonReady) return s.instance.load();
        if (state == kSingletonNone && s.state.compare_exchange_strong(state, kSingletonCreating)) break;
        Sleep(kSingletonPollMs);
    }
    Report(d, 0);
    void* object = nullptr;
    try {
        object = d.create();
    } catch (...) {
        // Waiting threads try again rather than waiting for ever.
        s.state.store(kSingletonNone);
        throw;
    }
    s.instance.store(object);
    // The callback is queued before the state becomes ready, so no other thread gets an object
    // that has no entry for its destruction.
    if (s.listed.exchange(1) == 0) singletonListAdd(d.destroyCallback, d.priority);
    RememberForReset(s, d);
    s.state.store(kSingletonReady);
    return object;
}

void mzSingletonDestroy(mzSingletonStateS& s, const mzSingletonDescriptionS& d) {
    // Cleared even if there is nothing to destroy, since the entry that led here is used up; a
    // later creation must queue a new one.
    s.listed.store(0);
    int32_t expected = kSingletonReady;
    // Of two threads that destroy at once, only one gets past this exchange. Until the state is
    // back at none, threads that ask for the instance wait, and then one of them creates a new
    // object.
    if (!s.state.compare_exchange_strong(expected, kSingletonDestroying)) return;
    Report(d, 1);
    void* object = s.instance.exchange(nullptr);
    try {
        d.destroy(object);
    } catch (...) {
        s.state.store(kSingletonNone);
        Report(d, 2);
        throw;
    }
    s.state.store(kSingletonNone);
    Report(d, 2);
}
