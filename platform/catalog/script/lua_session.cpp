/*
 * Runs Lua source text inside one interpreter state while charging the work and memory it uses
 * against limits. The state's allocator is given the SessionState as its user data, which is how C
 * functions called from Lua find the counters and services again. A call locks the session, opens
 * an Entry that sets the budget and memory cap, then goes through Protected, which runs a body
 * under lua_pcall and turns a failure into an exception object. Overruns leave sticky flags in
 * SessionState, and the replaced pcall and xpcall read them to pass such errors on to the
 * outermost caller.
 */
#include "platform/catalog/script/lua_session.h"

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/script/session_state.h"

#include <lauxlib.h>
#include <lualib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::catalog::script {

namespace {

// Serves both as the hook interval and as the charge per hook, so one unit stands for about one VM
// instruction; the two uses must stay equal.
constexpr int kTick = 1000;

// Adds without wrapping. A wrapped sum would look small again and slip under the budget; a sum
// held at UINT64_MAX still cannot exceed a budget of UINT64_MAX, which is how lifted limits work.
uint64_t Saturated(uint64_t a, uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto& s = *static_cast<SessionState*>(ud);
    // For a new block Lua passes a type tag in osize, not a size, so it must not be counted.
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        s.used -= old;
        return nullptr;
    }
    if (nsize > old) {
        // Making bytes is work too (concatenation, string building): a failed allocation is how
        // the allocator ends the call.
        s.spent = Saturated(s.spent, (nsize - old) / kBytesPerWorkUnit);
        // The flag is sticky: Lua retries a failed allocation after an emergency collection, and
        // the retry has to fail as well.
        if (s.timedOut || s.spent > s.budget) {
            s.timedOut = true;
            return nullptr;
        }
    }
    // The old block's bytes are taken off before the new ones are added. With used 900, old 100
    // and nsize 300 the total tested is 1100. Shrinking skips both this test and the work charge.
    if (nsize > old && s.used - old + nsize > s.cap) {
        s.outOfMemory = true;
        return nullptr;
    }
    void* block = std::realloc(ptr, nsize);
    if (!block) {
        s.outOfMemory = true;
        return nullptr;
    }
    s.used = s.used - old + nsize;
    return block;
}

void CountHook(lua_State* L, lua_Debug*) {
    ChargeWork(L, kTick);
}

// pcall and xpcall that do not catch the end of the budget or of the memory allowance.
int Finish(lua_State* L, int status, int base) {
    SessionState& s = StateOf(L);
    if (status != LUA_OK) {
        // The error value is still on top of the stack, so it is raised again unchanged and the
        // script's own handler never gets to continue.
        if (s.timedOut || s.outOfMemory) return lua_error(L);
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    // Puts true in front of the results, which start at base. For xpcall the handler stays in slot
    // 1, so two results sit in slots 2 and 3; after the insert the top is 4 and 4 - 2 + 1 = 3
    // values are returned.
    lua_insert(L, base);
    return lua_gettop(L) - base + 1;
}

int SafePcall(lua_State* L) {
    luaL_checkany(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    return Finish(L, status, 1);
}

int SafeXpcall(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // Swaps function and handler, because lua_pcall wants the handler below the function: f, h,
    // args becomes h, f, args. The extra push is undone by lua_replace, so n still counts the
    // stack and n - 2 the arguments.
    lua_pushvalue(L, 1);
    lua_copy(L, 2, 1);
    lua_replace(L, 2);
    const int status = lua_pcall(L, n - 2, LUA_MULTRET, 1);
    return Finish(L, status, 2);
}

// load of text chunks only; compiling reads the whole text.
int TextLoad(lua_State* L) {
    size_t length = 0;
    // The type test keeps lua_tolstring from converting a number in place. A reader function
    // leaves length at 0 and adds no charge here.
    if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &length);
    // One unit per four bytes: 4000 bytes of text cost 1000 units, as much as one hook tick.
    ChargeWork(L, length / 4);
    lua_settop(L, 4);
    // Overrides whatever mode the script passed, so precompiled chunks are refused.
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 4, LUA_MULTRET);
    return lua_gettop(L);
}

int Print(lua_State* L) {
    SessionState& s = StateOf(L);
    // Without a print service the arguments are not even converted, so no __tostring metamethod
    // runs.
    if (!s.services.print) return 0;
    std::string line;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        size_t length = 0;
        // Pushes the converted string, which has to be appended before the pop below lets Lua
        // collect it. The explicit length keeps embedded zero bytes.
        const char* text = luaL_tolstring(L, i, &length);
        if (i > 1) line += '\t';
        line.append(text, length);
        lua_pop(L, 1);
    }
    s.services.print(line);
    return 0;
}

// Registry keys: the table of required modules by name, and the mark of a module still running.
const char kModulesKey = 0;
// Only the address matters, not the value: as light userdata it marks a module whose chunk has not
// returned yet.
const char kRunning = 0;

// Confines the std::string to this call, so it is destroyed before Require raises its own errors,
// which may leave by longjmp. From then on the text lives in a Lua string. Nothing is pushed when
// false is returned.
bool PushModuleText(lua_State* L, std::string_view name) {
    std::optional<std::string> text = StateOf(L).services.moduleText(name);
    if (!text) return false;
    lua_pushlstring(L, text->data(), text->size());
    return true;
}

// require(name): the module's text, run once per session with its name as `...`; its result (true
// without one) is kept and answered to every later require of the name. A missing module is named
// in the error; one that requires itself, directly or through others, fails instead of recursing;
// one that fails is not kept, so a later require runs it again.
int Require(lua_State* L) {
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    // Fixes the stack layout used below: 1 name, 2 modules table, 3 text, 4 chunk name, 5 the
    // compiled chunk and later its result or error.
    lua_settop(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kModulesKey);
    lua_pushvalue(L, 1);
    const int kind = lua_rawget(L, 2);
    if (kind == LUA_TLIGHTUSERDATA && lua_touserdata(L, 3) == &kRunning)
        return luaL_error(L, "module '%s' requires itself", name);
    // Tests for nil rather than truth, so a module that returned false is also answered from the
    // table.
    if (kind != LUA_TNIL) return 1;
    lua_pop(L, 1);
    if (!PushModuleText(L, std::string_view(name, length)))
        return luaL_error(L, "module '%s' not found", name);
    size_t size = 0;
    const char* text = lua_tolstring(L, 3, &size);
    ChargeWork(L, size / 4);
    // A leading "=" makes Lua show the name as it is in messages, instead of wrapping it as
    // [string "..."].
    lua_pushliteral(L, "=");
    lua_pushvalue(L, 1);
    lua_concat(L, 2);
    // Compiling comes before the running mark is set, so a syntax error leaves no mark to clear.
    if (luaL_loadbufferx(L, text, size, lua_tostring(L, 4), "t") != LUA_OK) return lua_error(L);
    lua_pushvalue(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&kRunning));
    lua_rawset(L, 2);
    lua_pushvalue(L, 1);
    // The error is caught only to clear the mark, then raised again, overruns included. Setting
    // the existing key to nil needs no new table memory, so it works even when allocations are
    // being refused.
    const int status = lua_pcall(L, 1, 1, 0);
    lua_pushvalue(L, 1);
    if (status != LUA_OK) {
        lua_pushnil(L);
        lua_rawset(L, 2);
        return lua_error(L);
    }
    // A stored nil would read as "not loaded" and run the module again.
    if (lua_isnil(L, 5)) {
        lua_pushboolean(L, 1);
        lua_replace(L, 5);
    }
    lua_pushvalue(L, 5);
    lua_rawset(L, 2);
    return 1;
}

// Fills a fresh state with a reduced set of globals. It runs as a Protected body, so an error here
// is reported by status and the constructor closes the state.
void OpenLibraries(lua_State* L, void*) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L, 0);

    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    // The original load has to be fetched before the global is overwritten; it survives only as
    // TextLoad's upvalue.
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextLoad, 1);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, SafePcall);
    lua_setglobal(L, "pcall");
    lua_pushcfunction(L, SafeXpcall);
    lua_setglobal(L, "xpcall");
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
    if (StateOf(L).services.moduleText) {
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kModulesKey);
        lua_pushcfunction(L, Require);
        lua_setglobal(L, "require");
    }
    OpenBoundedLibrary(L);
    OpenBridge(L);
}

// Carries run's arguments through the void* context. The view and pointers are borrowed, which
// holds because run waits in Protected until the body has finished.
struct ChunkCall {
    std::string_view code;
    std::string chunkName;
    const std::vector<mzVariantHandle>* arguments;
    mzVariantHandle* result;
};

void RunChunk(lua_State* L, void* context) {
    auto& call = *static_cast<ChunkCall*>(context);
    if (luaL_loadbufferx(L, call.code.data(), call.code.size(), call.chunkName.c_str(), "t") != LUA_OK)
        lua_error(L);
    for (mzVariantHandle argument : *call.arguments)
        PushVariant(L, argument);
    // Asks for exactly one result, so a chunk that returns nothing yields nil and slot -1 is
    // valid.
    lua_call(L, static_cast<int>(call.arguments->size()), 1);
    if (call.result) *call.result = ToVariant(L, -1);
}

struct ValueCall {
    mzVariantHandle value;
    mzVariantHandle* result;
};

// Unlike RunChunk, this writes through result without a test, so the caller must supply one.
void RoundTrip(lua_State* L, void* context) {
    auto& call = *static_cast<ValueCall*>(context);
    PushVariant(L, call.value);
    *call.result = ToVariant(L, -1);
}

} // namespace

// Reads back the pointer given to lua_newstate. Every Lua thread of one state shares the
// allocator, so it works with any of them.
SessionState& StateOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return *static_cast<SessionState*>(ud);
}

// Does not return once the budget is passed, since luaL_error unwinds to the nearest protected
// call. Spending exactly the budget is allowed: with 2500 units, ticks to 1000 and 2000 pass and
// the one to 3000 raises.
void ChargeWork(lua_State* L, uint64_t units) {
    SessionState& s = StateOf(L);
    s.spent = Saturated(s.spent, units);
    if (s.timedOut || s.spent > s.budget) {
        s.timedOut = true;
        luaL_error(L, "Script timeout");
    }
}

Entry::Entry(SessionState& s) : s_(s) {
    // Only the outermost entry resets the counters; nested ones go on spending the same budget and
    // cap.
    if (s_.depth++ == 0) {
        s_.spent = 0;
        s_.budget = s_.limits.instructions;
        s_.timedOut = false;
        s_.outOfMemory = false;
        // The allowance is for growth in this entry, on top of what the session already holds: 3
        // MB in use with a 10 MB limit gives a cap of 13 MB.
        s_.cap = s_.used + s_.limits.memoryBytes;
    }
    s_.processPending();
}

Entry::~Entry() {
    if (--s_.depth == 0) lift();
}

// Removes the limits for the outermost entry, either inside it at depth 1 or from the destructor
// at depth 0. In a nested entry it does nothing, so the outer call stays bounded.
void Entry::lift() {
    if (s_.depth > 1) return;
    s_.cap = SIZE_MAX;
    s_.budget = UINT64_MAX;
    s_.timedOut = false;
    s_.outOfMemory = false;
}

void SessionState::processPending() {
    // Taken out for the loop, so that an entry nested in it (a finalizer's call) has its own batch.
    // One lock: this runs on every entry and most often finds nothing.
    std::vector<std::pair<int, const void*>> refs;
    {
        std::lock_guard lock(pendingMutex);
        if (pending.empty()) return;
        // Reuses the spare buffer: pending receives the emptied vector with its capacity, and keep
        // hands the drained one back to freeing.
        refs = std::move(freeing);
        refs.clear();
        refs.swap(pending);
    }
    const auto keep = [&] {
        refs.clear();
        freeing = std::move(refs);
    };
    if (!L) return keep();
    // The table stays marked; its entry no longer names the freed object.
    PushDispatchTables(L);
    for (const auto& [ref, object] : refs) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushvalue(L, -1);
        // The entry is changed only if it still names this object; one that now holds something
        // else is left alone.
        if (lua_rawget(L, -3) == LUA_TLIGHTUSERDATA && lua_touserdata(L, -1) == object) {
            lua_pop(L, 1);
            lua_pushboolean(L, 1);
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 2);
        }
        // Comes after the lookup, because a released reference number may be handed out again for
        // another value.
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    lua_pop(L, 1);
    keep();
}

namespace {

struct ProtectedBody {
    void (*body)(lua_State*, void*);
    void* context;
};

int RunProtected(lua_State* L) {
    auto* p = static_cast<ProtectedBody*>(lua_touserdata(L, 1));
    // Leaves the body an empty stack, so it can use indexes from 1.
    lua_remove(L, 1);
    p->body(L, p->context);
    return 0;
}

} // namespace

mzStatus Protected(SessionState& s, void (*body)(lua_State*, void*), void* context,
                   mzComPtrT<mzIException>& exception) {
    lua_State* L = s.L;
    const int top = lua_gettop(L);
    ProtectedBody p{body, context};
    if (!lua_checkstack(L, 4)) {
        exception = NewException(s.services.strings, 1, u"Script", u"not enough memory");
        return mzStatusFailed;
    }
    lua_pushcfunction(L, RunProtected);
    lua_pushlightuserdata(L, &p);
    const int status = lua_pcall(L, 1, 0, 0);
    mzStatus result = mzStatusOk;
    if (status != LUA_OK) {
        // Both flags are copied before they are cleared. The time limit is tested first below
        // because an allocation refused for lack of budget also surfaces as LUA_ERRMEM and would
        // otherwise be reported as memory.
        const bool timedOut = s.timedOut;
        const bool outOfMemory = s.outOfMemory || status == LUA_ERRMEM;
        // Limits are lifted before ExceptionOf works on the state. In a nested call the flags stay
        // set, so the surrounding pcall keeps passing the overrun on.
        if (s.depth <= 1) {
            s.cap = SIZE_MAX;
            s.budget = UINT64_MAX;
            s.timedOut = false;
            s.outOfMemory = false;
        }
        if (timedOut)
            exception = NewException(s.services.strings, 1, u"Script", u"Script timeout");
        else if (outOfMemory)
            exception = NewException(s.services.strings, 1, u"Script", u"not enough memory");
        else
            exception = ExceptionOf(L, -1);
        result = mzStatusFailed;
    }
    lua_settop(L, top);
    return result;
}

Session::Session(Services services, Limits limits) : state_(std::make_shared<SessionState>()) {
    state_->self = state_;
    state_->services = std::move(services);
    state_->limits = limits;
    state_->creatorThread = state_->services.currentThread ? state_->services.currentThread() : 0;
    state_->L = lua_newstate(Allocate, state_.get());
    if (!state_->L) return;
    lua_sethook(state_->L, CountHook, LUA_MASKCOUNT, kTick);
    mzComPtrT<mzIException> ignored;
    std::lock_guard lock(state_->mutex);
    Entry entry(*state_);
    // Opening the libraries is not measured against the caller's limits.
    entry.lift();
    if (Protected(*state_, OpenLibraries, nullptr, ignored) != mzStatusOk) {
        lua_close(state_->L);
        state_->L = nullptr;
    }
}

Session::~Session() {
    std::lock_guard lock(state_->mutex);
    if (state_->L) lua_close(state_->L);
    // Cleared only after lua_close, which still runs finalizers. Holders of the shared state then
    // find no interpreter, and processPending drops its batch.
    state_->L = nullptr;
}

// Entry copies the limits when it starts, so new values apply from the next outermost entry.
void Session::setLimits(Limits limits) {
    std::lock_guard lock(state_->mutex);
    state_->limits = limits;
}

void Session::recordCalls(bool on) {
    // Skips the mutex, so the switch does not wait for a running script.
    state_->recordCalls.store(on, std::memory_order_relaxed);
}

namespace {

mzStatus Closed(SessionState& s, mzComPtrT<mzIException>& exception) {
    exception = NewException(s.services.strings, 1, u"Script", u"the script session could not be started");
    return mzStatusFailed;
}

} // namespace

mzStatus Session::run(std::string_view code, std::string_view chunkName,
                      const std::vector<mzVariantHandle>& arguments, mzVariantHandle* result,
                      mzComPtrT<mzIException>& exception) {
    std::lock_guard lock(state_->mutex);
    if (!state_->L) return Closed(*state_, exception);
    // Declared after the lock, so it is destroyed first and the limits are lifted while the mutex
    // is still held.
    Entry entry(*state_);
    std::string name = "=";
    name.append(chunkName);
    ChunkCall call{code, std::move(name), &arguments, result};
    return Protected(*state_, RunChunk, &call, exception);
}

mzStatus Session::evaluate(std::string_view expression, mzVariantHandle* result,
                           mzComPtrT<mzIException>& exception) {
    // Turns "1 + 2" into the chunk "return 1 + 2", whose value becomes the result.
    const std::string code = "return " + std::string(expression);
    return run(code, "expression", {}, result, exception);
}

mzStatus Session::roundTrip(mzVariantHandle value, mzVariantHandle* result,
                            mzComPtrT<mzIException>& exception) {
    std::lock_guard lock(state_->mutex);
    if (!state_->L) return Closed(*state_, exception);
    Entry entry(*state_);
    ValueCall call{value, result};
    return Protected(*state_, RoundTrip, &call, exception);
}

// --- Exceptions

namespace {

void SetUnits(mzIStringService* strings, mzComStringC& target, const std::u16string& units) {
    mzStringHandle& cell = mzHandleCell<mzStringHandle>(target);
    mzStringHandle text = nullptr;
    strings->fromUnicode(units.data(), static_cast<int32_t>(units.size()), &text);
    // An empty cell takes over the new handle, so it is not released here; otherwise the text is
    // assigned to the existing handle and the temporary one released.
    if (!cell) {
        cell = text;
        return;
    }
    strings->assign(cell, text);
    strings->releaseText(&text);
}

class ScriptException final : public Object<mzIException> {
public:
    ScriptException(mzIStringService* strings, int32_t code, std::u16string source,
                    std::u16string description)
        : strings_(strings), code_(code), source_(std::move(source)), description_(std::move(description)) {}
    mzStatus getCategory(mzComStringC& category) override {
        SetUnits(strings_, category, source_);
        return mzStatusOk;
    }
    mzStatus getMessage(mzComStringC& message) override {
        SetUnits(strings_, message, description_);
        return mzStatusOk;
    }
    mzStatus getInner(mzComPtrT<mzIException>& inner) override {
        inner = inner_;
        return mzStatusOk;
    }
    mzStatus appendInner(mzIUnknown* next) override {
        if (!next) return mzStatusOk;
        // Passes the addition down the chain, so it lands at the end: appending B and then C to A
        // gives A, B, C.
        if (inner_)
            inner_->appendInner(next);
        else
            inner_ = mzComPtrT<mzIException>::queryFrom(next);
        return mzStatusOk;
    }
    mzStatus getCode(int32_t& code) override {
        code = code_;
        return mzStatusOk;
    }

private:
    // A plain pointer, so the string service must outlive the exception.
    mzIStringService* strings_;
    int32_t code_;
    std::u16string source_;
    std::u16string description_;
    mzComPtrT<mzIException> inner_;
};

} // namespace

mzComPtrT<mzIException> NewException(mzIStringService* strings, int32_t code, std::u16string source,
                                     std::u16string description) {
    return mzComPtrT<mzIException>(
        new ScriptException(strings, code, std::move(source), std::move(description)));
}

} // namespace platform::catalog::script
