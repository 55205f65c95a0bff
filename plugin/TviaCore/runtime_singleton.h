// Runtime singletons: process-wide objects created on first use from whichever thread asks first,
// and destroyed at exit from the highest destruction priority down, not in the order of static
// destruction.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <typeinfo>

// Destruction priorities of the runtime's singletons (higher runs first at exit).
constexpr int32_t kPriorityOptionPageList = 1000;
constexpr int32_t kPriorityModuleRegistry = 0;
constexpr int32_t kPriorityTypeNameCache = 0;
constexpr int32_t kPriorityLastError = 0;
constexpr int32_t kPriorityModelClassRegistry = -5000;
constexpr int32_t kPriorityProxyFactory = -18000;
constexpr int32_t kPriorityEngineConnection = -30000;
constexpr int32_t kPriorityMethodMapCache = -50000;
constexpr int32_t kPriorityStartupLoader = -100000;
constexpr int32_t kPriorityStartEnvironment = -1000001;
constexpr int32_t kPrioritySlotTable = INT32_MIN;

// The state word of a singleton.
constexpr int32_t kSingletonNone = 0;
constexpr int32_t kSingletonCreating = 1;
constexpr int32_t kSingletonReady = 2;
constexpr int32_t kSingletonDestroying = 3;
// Losers of the creation race look again after this many milliseconds.
constexpr uint32_t kSingletonPollMs = 50;

using mzDestroyCallbackF = void (*)();

// Adds an entry to the destruction list; the first call registers the exit run with atexit.
// Entries are never lost, also when threads add at once or while the exit run is going.
void singletonListAdd(mzDestroyCallbackF callback, int32_t priority);

// The type name as the base log shows it: "class " or "struct " (as the type is declared) followed by
// the qualified name ("struct mzSysTables", "class TviaStartupLoader").
std::string readableTypeName(const std::type_info& type, bool declaredAsStruct);

struct mzSingletonDescriptionS {
    const std::type_info* type;
    bool declaredAsStruct;
    int32_t priority;
    mzDestroyCallbackF destroyCallback; // the entry of the destruction list
    void* (*create)();
    void (*destroy)(void*);
    // Stays alive between tests (the per-thread slot table, whose slots static objects own).
    bool keptBetweenTests;
};

struct mzSingletonStateS {
    std::atomic<int32_t> state{kSingletonNone};
    std::atomic<void*> instance{nullptr};
    std::atomic<int32_t> listed{0}; // its entry waits in the destruction list
};

void* mzSingletonInstance(mzSingletonStateS& state, const mzSingletonDescriptionS& description);
// The destruction callback: ready -> destroying -> none, bracketed by two base-log lines; does
// nothing in any other state.
void mzSingletonDestroy(mzSingletonStateS& state, const mzSingletonDescriptionS& description);

// One singleton of class T. Declare it constinit at namespace scope next to a plain function that
// calls destroy(), and pass that function as the destruction callback:
//     void DestroyTables();
//     constinit mzRuntimeSingletonT<mzSysTables> g_tables(kPriorityStartEnvironment, true, DestroyTables);
//     void DestroyTables() { g_tables.destroy(); }
template <class T> class mzRuntimeSingletonT {
public:
    constexpr mzRuntimeSingletonT(int32_t priority, bool declaredAsStruct, mzDestroyCallbackF destroyCallback,
                                  bool keptBetweenTests = false) noexcept
        : description_{&typeid(T), declaredAsStruct, priority,        destroyCallback,
                       &Create,    &Delete,          keptBetweenTests} {}

    T* instance() { return static_cast<T*>(mzSingletonInstance(state_, description_)); }
    void destroy() { mzSingletonDestroy(state_, description_); }
    // The instance when it is ready, else null; never creates it.
    T* existing() const {
        return state_.state.load() == kSingletonReady ? static_cast<T*>(state_.instance.load()) : nullptr;
    }

private:
    static void* Create() { return new T; }
    static void Delete(void* object) { delete static_cast<T*>(object); }

    mzSingletonStateS state_;
    mzSingletonDescriptionS description_;
};

// Takes the entries whose callback `belongs` out of the destruction list (the others keep their
// order) and runs them from the highest priority down, swallowing their exceptions.
void mzRunEntriesWhere(bool (*belongs)(mzDestroyCallbackF callback, const void* context),
                       const void* context);

// For tests: the exit run of the destruction list, as the C run time calls it at exit.
void mzRunDestructionList();

// Between tests every singleton (but the ones kept between tests) is run down as at exit, and the
// hooks added here run too (the service accessors forget what they resolved). The runtime takes
// its reset hook back in its exit run, so that a module that carries it can be unloaded.
void mzAddTestResetHook(void (*hook)());
