// The shared state of a session and the bridge between Lua values and variants; private to the
// script host's sources.
#pragma once

#include "platform/catalog/script/lua_session.h"

#include <lua.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::catalog::script {

struct SessionState {
    Services services;
    Limits limits;
    std::weak_ptr<SessionState> self;
    lua_State* L = nullptr;
    std::recursive_mutex mutex;
    uint64_t creatorThread = 0;
    // Whether Lua objects keep the calls they answer; read on any calling thread.
    std::atomic<bool> recordCalls{false};

    // Memory: what the state holds, and the most it may hold during the current call.
    size_t used = 0;
    size_t cap = SIZE_MAX;
    bool outOfMemory = false;

    // Budget of the current outermost call, in instructions: those Lua ran (counted in steps of
    // 1000) and the work native library functions and allocations were charged for.
    uint64_t spent = 0;
    uint64_t budget = UINT64_MAX;
    bool timedOut = false;
    int depth = 0;

    // Registry references of Lua objects let go by native code, freed on the next entry (native
    // code may let go on any thread).
    std::mutex pendingMutex;
    std::vector<std::pair<int, const void*>> pending;
    // The batch being freed, kept between entries so that its buffer is reused, not reallocated.
    std::vector<std::pair<int, const void*>> freeing;

    void processPending();
};

// One call into the state: the outermost one starts the budget and the memory allowance.
class Entry {
public:
    explicit Entry(SessionState& s);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Ends the limits of the outermost call early, so that its failure can be reported.
    void lift();

private:
    SessionState& s_;
};

// Runs body in protected mode; a Lua error becomes the exception (and status 1).
mzStatus Protected(SessionState& s, void (*body)(lua_State*, void*), void* context,
                   mzComPtrT<mzIException>& exception);

// Set-up of the globals of the bridge (Null, Array, Dispatch, Exception, Ref, Value,
// CreateObject, GetObject, RegisterClass).
void OpenBridge(lua_State* L);

SessionState& StateOf(lua_State* L);

// Bytes that library functions and allocations handle for the cost of one instruction.
inline constexpr uint64_t kBytesPerWorkUnit = 8;

// Charges work done outside Lua instructions to the current call's budget: raises "Script
// timeout" once it is spent.
void ChargeWork(lua_State* L, uint64_t units);

// Puts the session's bounded pattern functions, string.rep and table.insert, remove and move in
// place of the library's, and charges the other library functions that loop over their
// arguments in native code (bounded_library.cpp).
void OpenBoundedLibrary(lua_State* L);

// Pushes the registry's table of the tables marked by Dispatch(t) (weak by key: true, or the object
// that stands for the table).
void PushDispatchTables(lua_State* L);

// A new variant holding the Lua value at idx (members are read first). Raises a Lua error for a
// value that does not cross.
mzVariantHandle ToVariant(lua_State* L, int idx, int depth = 0);
// Pushes the variant as a Lua value. Raises a Lua error for arrays nested too deep.
void PushVariant(lua_State* L, mzVariantHandle value, int depth = 0);
// The exception the Lua error value at idx stands for.
mzComPtrT<mzIException> ExceptionOf(lua_State* L, int idx);

std::string Utf8Of(mzIStringService* strings, mzStringHandle text);
std::u16string Utf16Of(mzIStringService* strings, std::string_view text);

} // namespace platform::catalog::script
