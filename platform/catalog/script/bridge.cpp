// Values and objects across the boundary: variants as Lua values, native objects as userdata
// whose members are called by name, and Lua tables as objects that native code calls by name.
#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/script/session_state.h"

#include <lauxlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace platform::catalog::script {

namespace {

constexpr char kObjectMeta[] = "wq5.object";
constexpr char kMemberMeta[] = "wq5.member";
constexpr char kNativeMeta[] = "wq5.native";
constexpr char kNullMeta[] = "wq5.null";
constexpr char kNullValue[] = "wq5.nullValue";
constexpr char kArrayMeta[] = "wq5.array";
constexpr char kExceptionMeta[] = "wq5.exception";
// The tables marked by Dispatch(t), weak by key: true, or the object that stands for the table
// while native code holds one. One table, so that making an object adds no entry; registered
// under this variable's address, which is found without a text lookup.
const char kDispatchTablesKey = 0;
// The userdata standing for each native object pointer while Lua holds it, weak by value: a
// pointer pushed again comes back as the same userdata, without a new box and its interface
// queries. Only objects known not to be symbol references enter (their value is pushed instead).
// Registered under this variable's address.
const char kObjectBoxesKey = 0;
constexpr size_t kRecordedCalls = 4096;

const mzComStringC& AsString(const mzStringHandle& h) {
    return *reinterpret_cast<const mzComStringC*>(&h);
}
const mzComVariantC* AsVariant(const mzVariantHandle& h) {
    return reinterpret_cast<const mzComVariantC*>(&h);
}
const mzComVariantArrayC* AsArray(const mzVariantArrayHandle& h) {
    return reinterpret_cast<const mzComVariantArrayC*>(&h);
}

// Handles released when they go out of scope, also when a Lua error unwinds.
struct Text {
    mzIStringService* strings;
    mzStringHandle h = nullptr;
    ~Text() {
        if (h) strings->releaseText(&h);
    }
};
struct Variant {
    mzIVariantService* variants;
    mzVariantHandle h = nullptr;
    ~Variant() {
        if (h) variants->releaseValue(&h);
    }
    mzVariantHandle take() { return std::exchange(h, nullptr); }
};
struct VariantArray {
    mzIVariantArrayService* arrays;
    mzVariantArrayHandle h = nullptr;
    ~VariantArray() {
        if (h) arrays->releaseArray(&h);
    }
};

class ByteSink final : public mzIByteReceiver {
public:
    mzStatus queryInterface(const mzIIDS&, mzComPtrT<mzIUnknown>&) override { return mzStatusFailed; }
    uint32_t addRef() override { return 2; }
    uint32_t release() override { return 1; }
    mzStatus receive(const char* data, int32_t count) override {
        if (data && count > 0) text.append(data, static_cast<size_t>(count));
        return mzStatusOk;
    }
    std::string text;
};

struct ObjectBox {
    mzIUnknown* object;
    mzIDispatch* dispatch; // null when the object cannot be called by name
};
struct MemberBox {
    mzStringHandle name;
    mzIStringService* strings;
};
struct NativeBox {
    mzVariantHandle value;
    mzIVariantService* variants;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// --- Lua tables as objects

// The script host is built into more than one binary of a process (the core module, and programs
// that run sessions of their own beside it), and its types exist once per binary: an object of
// another binary's copy must never be taken for one of ours, or called through our declaration of
// its interface. So the interface has an identifier of this binary's own (its address), and a
// table object of any copy also answers the shared name below, which hands out nothing but the
// object itself.
struct luaTableObjectI : mzIUnknown {
    static const mzIIDS& iid() noexcept {
        static const mzIIDS identifier = [] {
            static const char self = 0;
            const void* address = &self;
            unsigned char bytes[6 + sizeof address] = {'L', 'u', 'a', 'T', 'b', 'l'};
            std::memcpy(bytes + 6, &address, sizeof address);
            return mzIIDS(bytes, sizeof bytes);
        }();
        return identifier;
    }
    virtual SessionState* session() = 0;
    virtual int tableRef() = 0;
    virtual void calls(std::vector<RecordedCall>& out) = 0;

protected:
    ~luaTableObjectI() = default;
};

// Answered by the table objects of every copy of the script host.
constexpr mzIIDS kAnyLuaTableObject{"luaTableObject"};

bool IsLuaTableObject(mzIUnknown* object) {
    mzComPtrT<mzIUnknown> same;
    return object->queryInterface(kAnyLuaTableObject, same) == mzStatusOk;
}

std::string Describe(SessionState& s, mzVariantHandle value);

class LuaTableObject final : public mzIDispatch, public luaTableObjectI {
public:
    LuaTableObject(std::shared_ptr<SessionState> s, int ref) : s_(std::move(s)), ref_(ref) {}

    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        if (iid == mzIUnknown::iid() || iid == mzIDispatch::iid())
            out = static_cast<mzIDispatch*>(this);
        else if (iid == luaTableObjectI::iid())
            out = static_cast<luaTableObjectI*>(this);
        else if (iid == kAnyLuaTableObject)
            out = static_cast<mzIDispatch*>(this);
        else
            return mzStatusFailed;
        return mzStatusOk;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(count_.fetch_add(1) + 1); }
    uint32_t release() override {
        const int32_t n = count_.fetch_sub(1) - 1;
        if (n == 0) {
            {
                std::lock_guard lock(s_->pendingMutex);
                s_->pending.emplace_back(ref_, static_cast<const void*>(this));
            }
            delete this;
        }
        return static_cast<uint32_t>(n);
    }
    // A reference unless the object is already going.
    bool tryAddRef() {
        int32_t n = count_.load();
        while (n > 0)
            if (count_.compare_exchange_weak(n, n + 1)) return true;
        return false;
    }

    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override;

    SessionState* session() override { return s_.get(); }
    int tableRef() override { return ref_; }
    void calls(std::vector<RecordedCall>& out) override {
        std::lock_guard lock(callsMutex_);
        if (calls_)
            out.assign(calls_->begin(), calls_->end());
        else
            out.clear();
    }

private:
    ~LuaTableObject() = default;

    std::shared_ptr<SessionState> s_;
    int ref_;
    std::atomic<int32_t> count_{0};
    std::mutex callsMutex_;
    // Made by the first call: most objects (each one a script makes and native code only holds)
    // are never called, and an empty deque already allocates.
    std::unique_ptr<std::deque<RecordedCall>> calls_;
};

// --- Pushing and reading values

void RaiseException(lua_State* L, int32_t code, std::u16string_view source, std::u16string_view description);

std::shared_ptr<SessionState> SharedState(lua_State* L);

// Pushes the userdata already standing for the pointer; false (nothing pushed) when there is none.
// The box holds a reference, so the pointer cannot name another object while its entry lives; a
// box being finalised has left the weak table before its finaliser lets go.
bool PushKnownObject(lua_State* L, mzIUnknown* object) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectBoxesKey);
    if (lua_rawgetp(L, -1, object) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    return false;
}

// remember: the object is known not to be a symbol reference, so later pushes may reuse the box.
void PushObject(lua_State* L, mzIUnknown* object, bool remember = false) {
    if (PushKnownObject(L, object)) return;
    SessionState& s = StateOf(L);
    // Ordinary objects pay one query; only a table object is asked whether it is of this copy.
    const bool luaTable = IsLuaTableObject(object);
    if (luaTable) {
        mzComPtrT<luaTableObjectI> table = mzComPtrT<luaTableObjectI>::queryFrom(object);
        if (table && table->session() == &s) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, table->tableRef());
            return;
        }
    }
    mzComPtrT<mzIDispatch> dispatch = mzComPtrT<mzIDispatch>::queryFrom(object);
    auto* box = static_cast<ObjectBox*>(lua_newuserdatauv(L, sizeof(ObjectBox), 1));
    box->object = object;
    box->dispatch = dispatch.detach();
    object->addRef();
    luaL_setmetatable(L, kObjectMeta);
    // Another session's table object stays a box of its own: it is not this session's table.
    if (remember && !luaTable) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectBoxesKey);
        lua_pushvalue(L, -2);
        lua_rawsetp(L, -2, object);
        lua_pop(L, 1);
    }
}

void PushNull(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kNullValue);
}

std::string Utf8OfVariantText(SessionState& s, mzVariantHandle value) {
    Text text{s.services.strings};
    s.services.variants->getString(value, reinterpret_cast<mzComStringC*>(&text.h));
    return Utf8Of(s.services.strings, text.h);
}

void PushNative(lua_State* L, mzVariantHandle value) {
    SessionState& s = StateOf(L);
    auto* box = static_cast<NativeBox*>(lua_newuserdatauv(L, sizeof(NativeBox), 0));
    box->value = nullptr;
    box->variants = s.services.variants;
    luaL_setmetatable(L, kNativeMeta);
    s.services.variants->copy(value, &box->value);
}

} // namespace

void PushDispatchTables(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kDispatchTablesKey);
}

void PushVariant(lua_State* L, mzVariantHandle value, int depth) {
    SessionState& s = StateOf(L);
    mzIVariantService* v = s.services.variants;
    luaL_checkstack(L, 4, "values nest too deep");
    uint32_t kind = kVariantEmpty;
    if (!value || v->kind(value, &kind) != mzStatusOk) kind = kVariantEmpty;
    switch (kind) {
    case kVariantBool: {
        bool b = false;
        v->getBool(value, &b);
        lua_pushboolean(L, b);
        return;
    }
    case kVariantInt: {
        int32_t i = 0;
        v->getInt(value, &i);
        lua_pushinteger(L, i);
        return;
    }
    case kVariantInt64: {
        int64_t i = 0;
        v->getInt64(value, &i);
        lua_pushinteger(L, i);
        return;
    }
    case kVariantDouble: {
        double d = 0;
        v->getDouble(value, &d);
        lua_pushnumber(L, d);
        return;
    }
    case kVariantString: {
        const std::string text = Utf8OfVariantText(s, value);
        lua_pushlstring(L, text.data(), text.size());
        return;
    }
    case kVariantArray: {
        if (depth >= kMaxArrayDepth) luaL_error(L, "arrays nest deeper than %d levels", kMaxArrayDepth);
        VariantArray items{s.services.arrays};
        v->getArray(value, reinterpret_cast<mzComVariantArrayC*>(&items.h));
        int32_t count = 0;
        if (items.h) s.services.arrays->count(items.h, &count);
        lua_createtable(L, std::max(count, 0), 1);
        for (int32_t i = 0; i < count; ++i) {
            Variant item{v};
            s.services.arrays->at(items.h, i, &item.h);
            PushVariant(L, item.h, depth + 1);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushinteger(L, count);
        lua_setfield(L, -2, "n");
        luaL_setmetatable(L, kArrayMeta);
        return;
    }
    case kVariantObject: {
        mzComPtrT<mzIUnknown> object;
        v->getObject(value, &object);
        if (!object) {
            PushNull(L);
            return;
        }
        if (PushKnownObject(L, object.get())) return;
        // A bound symbol reference stands for its value.
        mzComPtrT<mzScriptSymbolRefI> symbol = mzComPtrT<mzScriptSymbolRefI>::queryFrom(object);
        uint32_t symbolFlags = 0;
        if (symbol && symbol->symbolFlags(&symbolFlags) == mzStatusOk && (symbolFlags & kSymbolBound)) {
            if (depth >= kMaxArrayDepth) luaL_error(L, "symbol references nest too deep");
            Variant referenced{v};
            symbol->symbolValue(*reinterpret_cast<mzComVariantC*>(&referenced.h));
            PushVariant(L, referenced.h, depth + 1);
            return;
        }
        PushObject(L, object.get(), !symbol);
        return;
    }
    case kVariantPointer:
    case kVariantNative:
        PushNative(L, value);
        return;
    default:
        lua_pushnil(L);
        return;
    }
}

namespace {

bool HasMeta(lua_State* L, int idx, const char* meta) {
    if (!lua_getmetatable(L, idx)) return false;
    luaL_getmetatable(L, meta);
    const bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// The property a member names, read from its object (kind 2), pushed in the member's place.
void Resolve(lua_State* L, int idx);

mzVariantHandle TableToVariant(lua_State* L, int idx, int depth);

} // namespace

mzVariantHandle ToVariant(lua_State* L, int idx, int depth) {
    SessionState& s = StateOf(L);
    mzIVariantService* v = s.services.variants;
    idx = lua_absindex(L, idx);
    Variant out{v};
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
        v->create(&out.h);
        break;
    case LUA_TBOOLEAN:
        v->fromBool(lua_toboolean(L, idx) != 0, &out.h);
        break;
    case LUA_TNUMBER:
        if (lua_isinteger(L, idx)) {
            const lua_Integer i = lua_tointeger(L, idx);
            if (i >= INT32_MIN && i <= INT32_MAX) {
                const int32_t small = static_cast<int32_t>(i);
                v->fromInt(&small, &out.h);
            } else {
                v->fromInt64(i, &out.h);
            }
        } else {
            const double d = lua_tonumber(L, idx);
            v->fromDouble(&d, &out.h);
        }
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, idx, &length);
        if (length > INT32_MAX) luaL_error(L, "text too long");
        Text text{s.services.strings};
        s.services.strings->fromUtf8(bytes, static_cast<int32_t>(length), &text.h);
        v->fromString(&AsString(text.h), &out.h);
        break;
    }
    case LUA_TUSERDATA:
        if (auto* box = static_cast<ObjectBox*>(luaL_testudata(L, idx, kObjectMeta))) {
            if (!box->object) luaL_error(L, "object already released");
            v->fromObject(box->object, &out.h);
        } else if (luaL_testudata(L, idx, kMemberMeta)) {
            Resolve(L, idx);
            mzVariantHandle resolved = ToVariant(L, -1, depth);
            lua_pop(L, 1);
            return resolved;
        } else if (auto* native = static_cast<NativeBox*>(luaL_testudata(L, idx, kNativeMeta))) {
            v->copy(native->value, &out.h);
        } else if (luaL_testudata(L, idx, kNullMeta)) {
            v->fromObject(nullptr, &out.h);
        } else {
            luaL_error(L, "a userdata of another kind does not cross to native code");
        }
        break;
    case LUA_TTABLE:
        return TableToVariant(L, idx, depth);
    default:
        luaL_error(L, "a %s does not cross to native code", luaL_typename(L, idx));
    }
    return out.take();
}

namespace {

mzVariantHandle TableToVariant(lua_State* L, int idx, int depth) {
    SessionState& s = StateOf(L);
    mzIVariantService* v = s.services.variants;
    Variant out{v};
    // The two marks that travel in a metatable, read through one look at the table's metatable.
    bool isArray = false;
    bool isException = false;
    if (lua_getmetatable(L, idx)) {
        luaL_getmetatable(L, kArrayMeta);
        isArray = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (!isArray) {
            luaL_getmetatable(L, kExceptionMeta);
            isException = lua_rawequal(L, -1, -2);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (isArray) {
        if (depth >= kMaxArrayDepth) luaL_error(L, "arrays nest deeper than %d levels", kMaxArrayDepth);
        luaL_checkstack(L, 4, "values nest too deep");
        lua_getfield(L, idx, "n");
        lua_Integer count =
            lua_isinteger(L, -1) ? lua_tointeger(L, -1) : static_cast<lua_Integer>(lua_rawlen(L, idx));
        lua_pop(L, 1);
        if (count < 0 || count > INT32_MAX)
            luaL_error(L, "array count %d out of range", static_cast<int>(count));
        VariantArray items{s.services.arrays};
        s.services.arrays->create(&items.h);
        for (lua_Integer i = 1; i <= count; ++i) {
            lua_rawgeti(L, idx, i);
            Variant item{v, ToVariant(L, -1, depth + 1)};
            lua_pop(L, 1);
            s.services.arrays->append(items.h, AsVariant(item.h));
        }
        v->fromArray(AsArray(items.h), &out.h);
        return out.take();
    }
    if (isException) {
        mzComPtrT<mzIException> exception = ExceptionOf(L, idx);
        v->fromObject(exception.get(), &out.h);
        return out.take();
    }
    PushDispatchTables(L);
    lua_pushvalue(L, idx);
    const int entry = lua_rawget(L, -2);
    lua_pop(L, 1);
    if (entry == LUA_TNIL) {
        lua_pop(L, 1);
        luaL_error(L, "a table crosses to native code only as Array{...} or Dispatch(t)");
    }

    // One object per table while native code holds it. An object released since the last call may
    // still have its entry: drop those first, so that no entry names a freed object. Only an entry
    // that named an object can have changed.
    StateOf(L).processPending();
    mzComPtrT<mzIUnknown> object;
    if (entry == LUA_TLIGHTUSERDATA) {
        lua_pushvalue(L, idx);
        if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
            auto* existing = static_cast<LuaTableObject*>(lua_touserdata(L, -1));
            if (existing->tryAddRef()) {
                object.attach(static_cast<mzIDispatch*>(existing));
            }
        }
        lua_pop(L, 1);
    }
    if (!object) {
        lua_pushvalue(L, idx);
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        auto* created = new LuaTableObject(SharedState(L), ref);
        object = static_cast<mzIDispatch*>(created);
        lua_pushvalue(L, idx);
        lua_pushlightuserdata(L, created);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    v->fromObject(object.get(), &out.h);
    return out.take();
}

// --- Exceptions in Lua

void PushExceptionTable(lua_State* L, int32_t code, std::u16string_view source,
                        std::u16string_view description) {
    SessionState& s = StateOf(L);
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, code);
    lua_setfield(L, -2, "Number");
    auto push = [&](std::u16string_view text) {
        Text t{s.services.strings};
        s.services.strings->fromUnicode(text.data(), static_cast<int32_t>(text.size()), &t.h);
        const std::string utf8 = Utf8Of(s.services.strings, t.h);
        lua_pushlstring(L, utf8.data(), utf8.size());
    };
    push(source);
    lua_setfield(L, -2, "Source");
    push(description);
    lua_setfield(L, -2, "Description");
    luaL_setmetatable(L, kExceptionMeta);
}

void RaiseException(lua_State* L, int32_t code, std::u16string_view source, std::u16string_view description) {
    PushExceptionTable(L, code, source, description);
    lua_error(L);
}

// Raises the failure of a native call as a Lua exception.
void RaiseCallFailure(lua_State* L, mzStatus status, const mzComPtrT<mzIException>& exception,
                      std::string_view name) {
    SessionState& s = StateOf(L);
    if (!exception)
        RaiseException(L, static_cast<int32_t>(status), u"Invoke",
                       u"the call of '" + Utf16Of(s.services.strings, name) + u"' failed");
    Text category{s.services.strings};
    Text message{s.services.strings};
    exception->getCategory(*reinterpret_cast<mzComStringC*>(&category.h));
    exception->getMessage(*reinterpret_cast<mzComStringC*>(&message.h));
    int32_t code = static_cast<int32_t>(status);
    exception->getCode(code);
    const std::u16string c = Utf16Of(s.services.strings, Utf8Of(s.services.strings, category.h));
    const std::u16string m = Utf16Of(s.services.strings, Utf8Of(s.services.strings, message.h));
    RaiseException(L, code, c, m);
}

// Calls the object by name with the Lua values first..last as arguments; pushes the result.
int Invoke(lua_State* L, mzIDispatch* object, mzStringHandle name, uint32_t flags, int first, int last) {
    SessionState& s = StateOf(L);
    if (!object) luaL_error(L, "the object cannot be called by name");
    VariantArray args{s.services.arrays};
    s.services.arrays->create(&args.h);
    for (int i = first; i <= last; ++i) {
        Variant item{s.services.variants, ToVariant(L, i)};
        s.services.arrays->append(args.h, AsVariant(item.h));
    }
    Variant result{s.services.variants};
    s.services.variants->create(&result.h);
    mzComPtrT<mzIException> exception;
    mzComPtrT<mzIDispatch> hold(object);
    const mzStatus status = object->invokeByName(AsString(name), flags, *AsArray(args.h),
                                                 *reinterpret_cast<mzComVariantC*>(&result.h), exception);
    if (status != mzStatusOk) RaiseCallFailure(L, status, exception, Utf8Of(s.services.strings, name));
    PushVariant(L, result.h);
    return 1;
}

// --- Objects

ObjectBox* CheckObject(lua_State* L, int idx) {
    return static_cast<ObjectBox*>(luaL_checkudata(L, idx, kObjectMeta));
}

int ObjectIndex(lua_State* L) {
    SessionState& s = StateOf(L);
    CheckObject(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) return luaL_error(L, "members are named by text");
    // Members are kept per object, so that a loop finds them without a new name each time.
    if (lua_getiuservalue(L, 1, 1) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setiuservalue(L, 1, 1);
    }
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    auto* member = static_cast<MemberBox*>(lua_newuserdatauv(L, sizeof(MemberBox), 2));
    member->name = nullptr;
    member->strings = s.services.strings;
    luaL_setmetatable(L, kMemberMeta);
    s.services.strings->fromUtf8(key, static_cast<int32_t>(length), &member->name);
    lua_pushvalue(L, 1);
    lua_setiuservalue(L, -2, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    return 1;
}

int ObjectNewIndex(lua_State* L) {
    SessionState& s = StateOf(L);
    ObjectBox* box = CheckObject(L, 1);
    size_t length = 0;
    const char* key = luaL_checklstring(L, 2, &length);
    Text name{s.services.strings};
    s.services.strings->fromUtf8(key, static_cast<int32_t>(length), &name.h);
    Invoke(L, box->dispatch, name.h, kInvokePut, 3, 3);
    return 0;
}

int ObjectGc(lua_State* L) {
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, 1));
    if (box->dispatch) box->dispatch->release();
    if (box->object) box->object->release();
    box->dispatch = nullptr;
    box->object = nullptr;
    return 0;
}

mzIUnknown* IdentityOf(ObjectBox* box) {
    if (!box || !box->object) return nullptr;
    mzComPtrT<mzIUnknown> identity;
    box->object->queryInterface(mzIUnknown::iid(), identity);
    return identity ? identity.get() : box->object;
}

int ObjectEq(lua_State* L) {
    auto* a = static_cast<ObjectBox*>(luaL_testudata(L, 1, kObjectMeta));
    auto* b = static_cast<ObjectBox*>(luaL_testudata(L, 2, kObjectMeta));
    lua_pushboolean(L, a && b && IdentityOf(a) == IdentityOf(b));
    return 1;
}

int ObjectToString(lua_State* L) {
    lua_pushliteral(L, "object");
    return 1;
}

// --- Members: called, they are methods; read as values, the property of that name.

MemberBox* CheckMember(lua_State* L, int idx) {
    return static_cast<MemberBox*>(luaL_checkudata(L, idx, kMemberMeta));
}

int MemberCall(lua_State* L) {
    MemberBox* member = CheckMember(L, 1);
    lua_getiuservalue(L, 1, 1);
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, -1));
    lua_getiuservalue(L, 1, 2);
    const int objectIndex = lua_gettop(L) - 1;
    const int aliasIndex = lua_gettop(L);
    const int last = objectIndex - 1;
    int first = 2;
    // obj:Name(...) passes the object (or the member it was reached through) first.
    if (last >= 2 &&
        (lua_rawequal(L, 2, objectIndex) || (!lua_isnil(L, aliasIndex) && lua_rawequal(L, 2, aliasIndex))))
        first = 3;
    if (!box) return luaL_error(L, "the member's object is gone");
    return Invoke(L, box->dispatch, member->name, kInvokeMethod, first, last);
}

void Resolve(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    MemberBox* member = CheckMember(L, idx);
    lua_getiuservalue(L, idx, 1);
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!box) luaL_error(L, "the member's object is gone");
    Invoke(L, box->dispatch, member->name, kInvokeGet, 1, 0);
}

// Replaces members among the first n values by their properties.
void ResolveOperands(lua_State* L, int n) {
    for (int i = 1; i <= n; ++i)
        if (luaL_testudata(L, i, kMemberMeta)) {
            Resolve(L, i);
            lua_replace(L, i);
        }
}

template <int Op> int MemberArith(lua_State* L) {
    const int n = (Op == LUA_OPUNM || Op == LUA_OPBNOT) ? 1 : 2;
    lua_settop(L, n);
    ResolveOperands(L, n);
    if (n == 1) lua_pushvalue(L, 1);
    lua_arith(L, Op);
    return 1;
}

template <int Op> int MemberCompare(lua_State* L) {
    lua_settop(L, 2);
    ResolveOperands(L, 2);
    lua_pushboolean(L, lua_compare(L, 1, 2, Op));
    return 1;
}

int MemberConcat(lua_State* L) {
    lua_settop(L, 2);
    ResolveOperands(L, 2);
    lua_concat(L, 2);
    return 1;
}

int MemberLen(lua_State* L) {
    lua_settop(L, 1);
    ResolveOperands(L, 1);
    lua_len(L, 1);
    return 1;
}

int MemberToString(lua_State* L) {
    lua_settop(L, 1);
    ResolveOperands(L, 1);
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

// obj.A.B: the property A, then its member B (called with obj.A as self).
int MemberIndex(lua_State* L) {
    lua_settop(L, 2);
    Resolve(L, 1);
    if (!luaL_testudata(L, -1, kObjectMeta)) {
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    if (luaL_testudata(L, -1, kMemberMeta)) {
        // A fresh member that knows the alias.
        auto* source = static_cast<MemberBox*>(lua_touserdata(L, -1));
        SessionState& s = StateOf(L);
        auto* member = static_cast<MemberBox*>(lua_newuserdatauv(L, sizeof(MemberBox), 2));
        member->name = nullptr;
        member->strings = s.services.strings;
        luaL_setmetatable(L, kMemberMeta);
        s.services.strings->copy(source->name, &member->name);
        lua_pushvalue(L, 3);
        lua_setiuservalue(L, -2, 1);
        lua_pushvalue(L, 1);
        lua_setiuservalue(L, -2, 2);
    }
    return 1;
}

int MemberNewIndex(lua_State* L) {
    lua_settop(L, 3);
    Resolve(L, 1);
    lua_replace(L, 1);
    lua_settable(L, 1);
    return 0;
}

int MemberGc(lua_State* L) {
    auto* member = static_cast<MemberBox*>(lua_touserdata(L, 1));
    if (member->name) member->strings->releaseText(&member->name);
    return 0;
}

// --- Natives and Null

int NativeGc(lua_State* L) {
    auto* box = static_cast<NativeBox*>(lua_touserdata(L, 1));
    if (box->value) box->variants->releaseValue(&box->value);
    return 0;
}

int NativeToString(lua_State* L) {
    SessionState& s = StateOf(L);
    auto* box = static_cast<NativeBox*>(luaL_checkudata(L, 1, kNativeMeta));
    Text text{s.services.strings};
    s.services.variants->valueText(box->value, reinterpret_cast<mzComStringC*>(&text.h));
    const std::string utf8 = Utf8Of(s.services.strings, text.h);
    lua_pushlstring(L, utf8.data(), utf8.size());
    return 1;
}

int NullToString(lua_State* L) {
    lua_pushliteral(L, "Null");
    return 1;
}

// --- Globals

int ArrayMark(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_settop(L, 0);
        lua_newtable(L);
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    if (lua_getfield(L, 1, "n") == LUA_TNIL) {
        lua_pushinteger(L, static_cast<lua_Integer>(lua_rawlen(L, 1)));
        lua_setfield(L, 1, "n");
    }
    lua_pop(L, 1);
    luaL_setmetatable(L, kArrayMeta);
    return 1;
}

int DispatchMark(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    PushDispatchTables(L);
    lua_pushvalue(L, 1);
    // A table already marked keeps its entry, which may name its object.
    if (lua_rawget(L, -2) == LUA_TNIL) {
        lua_pushvalue(L, 1);
        lua_pushboolean(L, 1);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
    return 1;
}

int ExceptionMark(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    luaL_setmetatable(L, kExceptionMeta);
    return 1;
}

int ExceptionToString(lua_State* L) {
    lua_settop(L, 1);
    lua_getfield(L, 1, "Source");
    lua_getfield(L, 1, "Description");
    lua_getfield(L, 1, "Number");
    lua_pushfstring(L, "%s: %s (%s)", luaL_optstring(L, 2, "Script"), luaL_optstring(L, 3, ""),
                    luaL_optstring(L, 4, "1"));
    return 1;
}

// A script symbol bound to a value.
class SymbolRef final : public Object<Answers<mzScriptSymbolRefI, mzIDispatch>> {
public:
    SymbolRef(mzIVariantService* variants, mzVariantHandle value) : variants_(variants), value_(value) {}
    ~SymbolRef() override {
        if (value_) variants_->releaseValue(&value_);
    }
    mzStatus invokeByName(const mzComStringC&, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        if (flags & kInvokePut) {
            // Not a value the symbol keeps: a put is refused (the host does not write back).
            return mzStatusFailed;
        }
        return symbolValue(result);
    }
    mzStatus symbolValue(mzComVariantC& value) override {
        mzVariantHandle& cell = mzHandleCell<mzVariantHandle>(value);
        if (!cell) return variants_->copy(value_, &cell);
        return variants_->assign(cell, value_);
    }
    mzStatus symbolFlags(uint32_t* flags) override {
        if (!flags) return mzStatusFailed;
        *flags = kSymbolBound;
        return mzStatusOk;
    }

private:
    mzIVariantService* variants_;
    mzVariantHandle value_;
};

int RefOf(lua_State* L) {
    SessionState& s = StateOf(L);
    lua_settop(L, 1);
    Variant value{s.services.variants, ToVariant(L, 1)};
    mzComPtrT<mzIDispatch> symbol(new SymbolRef(s.services.variants, value.take()));
    PushObject(L, symbol.get());
    return 1;
}

int ValueOf(lua_State* L) {
    lua_settop(L, 1);
    if (luaL_testudata(L, 1, kMemberMeta)) Resolve(L, 1);
    return 1;
}

int ObjectByName(lua_State* L, bool running) {
    SessionState& s = StateOf(L);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    const auto& find = running ? s.services.getObject : s.services.createObject;
    if (!find) return luaL_error(L, "%s is not available here", running ? "GetObject" : "CreateObject");
    const std::u16string className = Utf16Of(s.services.strings, std::string_view(name, length));
    mzComPtrT<mzIUnknown> object;
    const mzStatus status = find(className, object);
    if (status != mzStatusOk || !object)
        RaiseException(L, static_cast<int32_t>(status ? status : 1), running ? u"GetObject" : u"CreateObject",
                       u"no object '" + className + u"'");
    PushObject(L, object.get());
    return 1;
}

int CreateObject(lua_State* L) {
    return ObjectByName(L, false);
}
int GetObject(lua_State* L) {
    return ObjectByName(L, true);
}

int RegisterClass(lua_State* L) {
    SessionState& s = StateOf(L);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    if (!s.services.registerClass) return luaL_error(L, "RegisterClass is not available here");
    Variant factory{s.services.variants, ToVariant(L, 2)};
    mzComPtrT<mzIUnknown> object;
    s.services.variants->getObject(factory.h, &object);
    mzComPtrT<mzIDispatch> dispatch = mzComPtrT<mzIDispatch>::queryFrom(object);
    if (!dispatch) return luaL_error(L, "a class factory is an object (Dispatch(t))");
    const mzStatus status =
        s.services.registerClass(Utf16Of(s.services.strings, std::string_view(name, length)), dispatch.get());
    lua_pushboolean(L, status == mzStatusOk);
    return 1;
}

void NewMeta(lua_State* L, const char* name, std::initializer_list<luaL_Reg> functions) {
    luaL_newmetatable(L, name);
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
}

} // namespace

void OpenBridge(lua_State* L) {
    NewMeta(L, kObjectMeta,
            {{"__index", ObjectIndex},
             {"__newindex", ObjectNewIndex},
             {"__gc", ObjectGc},
             {"__eq", ObjectEq},
             {"__tostring", ObjectToString}});
    NewMeta(L, kMemberMeta,
            {{"__call", MemberCall},
             {"__index", MemberIndex},
             {"__newindex", MemberNewIndex},
             {"__gc", MemberGc},
             {"__tostring", MemberToString},
             {"__concat", MemberConcat},
             {"__len", MemberLen},
             {"__add", MemberArith<LUA_OPADD>},
             {"__sub", MemberArith<LUA_OPSUB>},
             {"__mul", MemberArith<LUA_OPMUL>},
             {"__div", MemberArith<LUA_OPDIV>},
             {"__mod", MemberArith<LUA_OPMOD>},
             {"__pow", MemberArith<LUA_OPPOW>},
             {"__idiv", MemberArith<LUA_OPIDIV>},
             {"__unm", MemberArith<LUA_OPUNM>},
             {"__band", MemberArith<LUA_OPBAND>},
             {"__bor", MemberArith<LUA_OPBOR>},
             {"__bxor", MemberArith<LUA_OPBXOR>},
             {"__shl", MemberArith<LUA_OPSHL>},
             {"__shr", MemberArith<LUA_OPSHR>},
             {"__bnot", MemberArith<LUA_OPBNOT>},
             {"__lt", MemberCompare<LUA_OPLT>},
             {"__le", MemberCompare<LUA_OPLE>},
             {"__eq", MemberCompare<LUA_OPEQ>}});
    NewMeta(L, kNativeMeta, {{"__gc", NativeGc}, {"__tostring", NativeToString}});
    NewMeta(L, kNullMeta, {{"__tostring", NullToString}});
    NewMeta(L, kArrayMeta, {});
    NewMeta(L, kExceptionMeta, {{"__tostring", ExceptionToString}});

    // Null: the one object value that holds no object.
    lua_newuserdatauv(L, 1, 0);
    luaL_setmetatable(L, kNullMeta);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kNullValue);
    lua_setglobal(L, "Null");

    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kDispatchTablesKey);

    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kObjectBoxesKey);

    const luaL_Reg globals[] = {{"Array", ArrayMark},         {"Dispatch", DispatchMark},
                                {"Exception", ExceptionMark}, {"Ref", RefOf},
                                {"Value", ValueOf},           {"CreateObject", CreateObject},
                                {"GetObject", GetObject},     {"RegisterClass", RegisterClass}};
    for (const luaL_Reg& g : globals) {
        lua_pushcfunction(L, g.func);
        lua_setglobal(L, g.name);
    }
}

mzComPtrT<mzIException> ExceptionOf(lua_State* L, int idx) {
    SessionState& s = StateOf(L);
    idx = lua_absindex(L, idx);
    if (lua_type(L, idx) == LUA_TTABLE && HasMeta(L, idx, kExceptionMeta)) {
        lua_pushliteral(L, "Number");
        lua_rawget(L, idx);
        const int32_t code = lua_isinteger(L, -1) ? static_cast<int32_t>(lua_tointeger(L, -1)) : 1;
        lua_pushliteral(L, "Source");
        lua_rawget(L, idx);
        lua_pushliteral(L, "Description");
        lua_rawget(L, idx);
        const char* source = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "Script";
        const char* description = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        auto e = NewException(s.services.strings, code, Utf16Of(s.services.strings, source),
                              Utf16Of(s.services.strings, description));
        lua_pop(L, 3);
        return e;
    }
    const char* message = lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER
                              ? lua_tostring(L, idx)
                              : luaL_typename(L, idx);
    return NewException(s.services.strings, 1, u"Script",
                        Utf16Of(s.services.strings, message ? message : ""));
}

std::string Utf8Of(mzIStringService* strings, mzStringHandle text) {
    if (!text) return {};
    ByteSink sink;
    strings->toUtf8(text, &sink);
    return std::move(sink.text);
}

std::u16string Utf16Of(mzIStringService* strings, std::string_view text) {
    Text t{strings};
    strings->fromUtf8(text.data(), static_cast<int32_t>(text.size()), &t.h);
    int32_t length = 0;
    strings->length(t.h, &length);
    std::u16string out;
    out.reserve(static_cast<size_t>(std::max(length, 0)));
    for (int32_t i = 0; i < length; ++i) {
        char16_t unit = 0;
        strings->at(t.h, i, &unit);
        out.push_back(unit);
    }
    return out;
}

namespace {

std::shared_ptr<SessionState> SharedState(lua_State* L) {
    return StateOf(L).self.lock();
}

std::string Describe(SessionState& s, mzVariantHandle value) {
    mzIVariantService* v = s.services.variants;
    uint32_t kind = kVariantEmpty;
    if (!value || v->kind(value, &kind) != mzStatusOk) return "empty:";
    switch (kind) {
    case kVariantEmpty:
        return "empty:";
    case kVariantBool: {
        bool b = false;
        v->getBool(value, &b);
        return b ? "bool:true" : "bool:false";
    }
    case kVariantInt: {
        int32_t i = 0;
        v->getInt(value, &i);
        return "int:" + std::to_string(i);
    }
    case kVariantInt64: {
        int64_t i = 0;
        v->getInt64(value, &i);
        return "int64:" + std::to_string(i);
    }
    case kVariantDouble: {
        Text text{s.services.strings};
        v->valueText(value, reinterpret_cast<mzComStringC*>(&text.h));
        return "double:" + Utf8Of(s.services.strings, text.h);
    }
    case kVariantString:
        return "string:" + Utf8OfVariantText(s, value);
    case kVariantArray: {
        VariantArray items{s.services.arrays};
        v->getArray(value, reinterpret_cast<mzComVariantArrayC*>(&items.h));
        int32_t count = 0;
        if (items.h) s.services.arrays->count(items.h, &count);
        return "array:" + std::to_string(count);
    }
    case kVariantObject: {
        mzComPtrT<mzIUnknown> object;
        v->getObject(value, &object);
        return object ? "object:" : "object:null";
    }
    default:
        return "native:";
    }
}

// Pushes the member of the table named without regard to case (nil when none) and the key to
// store it under.
void FindMember(lua_State* L, int table, const std::string& name) {
    lua_pushlstring(L, name.data(), name.size());
    if (lua_gettable(L, table) != LUA_TNIL) {
        lua_pushlstring(L, name.data(), name.size());
        return;
    }
    lua_pop(L, 1);
    const std::string lower = Lower(name);
    lua_pushvalue(L, table);
    // The table, then its class through its metatable's __index table.
    for (int level = 0; level < 8 && lua_type(L, -1) == LUA_TTABLE; ++level) {
        const int t = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, t)) {
            size_t length = 0;
            if (lua_type(L, -2) == LUA_TSTRING) {
                const char* key = lua_tolstring(L, -2, &length);
                if (Lower(std::string_view(key, length)) == lower) {
                    // t, key, value -> value, key
                    lua_insert(L, -2);
                    lua_remove(L, t);
                    return;
                }
            }
            lua_pop(L, 1);
        }
        if (!lua_getmetatable(L, t)) break;
        lua_getfield(L, -1, "__index");
        lua_remove(L, -2);
        lua_remove(L, t);
    }
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_pushlstring(L, name.data(), name.size());
}

struct TableCall {
    int ref;
    const std::string* name;
    uint32_t flags;
    mzVariantArrayHandle arguments;
    mzVariantHandle* result;
};

void CallTable(lua_State* L, void* context) {
    auto& call = *static_cast<TableCall*>(context);
    SessionState& s = StateOf(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, call.ref);
    const int table = lua_gettop(L);
    FindMember(L, table, *call.name); // member, key
    const int member = table + 1;
    const int key = table + 2;
    int32_t count = 0;
    if (call.arguments) s.services.arrays->count(call.arguments, &count);
    const bool isFunction = lua_isfunction(L, member) ||
                            (luaL_getmetafield(L, member, "__call") != LUA_TNIL && (lua_pop(L, 1), true));
    const uint32_t kind = call.flags & kInvokeKindMask;
    auto pushArguments = [&] {
        luaL_checkstack(L, count + 4, "too many arguments");
        for (int32_t i = 0; i < count; ++i) {
            Variant item{s.services.variants};
            s.services.arrays->at(call.arguments, i, &item.h);
            PushVariant(L, item.h);
        }
    };
    if (isFunction && (kind & (kInvokeMethod | kInvokeGet | kInvokePut))) {
        lua_pushvalue(L, member);
        lua_pushvalue(L, table);
        pushArguments();
        lua_call(L, count + 1, 1);
    } else if ((kind & kInvokePut) && count >= 1) {
        Variant last{s.services.variants};
        s.services.arrays->at(call.arguments, count - 1, &last.h);
        lua_pushvalue(L, key);
        PushVariant(L, last.h);
        lua_settable(L, table);
        lua_pushnil(L);
    } else if ((kind & kInvokeGet) && !lua_isnil(L, member) && count == 0) {
        lua_pushvalue(L, member);
    } else {
        // Appended piece by piece: GCC 12 warns falsely about a literal + string here.
        std::u16string text(1, u'\'');
        text += Utf16Of(s.services.strings, *call.name);
        text += lua_isnil(L, member) ? u"' is not member of the Lua object" : u"' cannot be called that way";
        RaiseException(L, 1, u"Script", text);
    }
    *call.result = ToVariant(L, -1);
}

} // namespace

mzStatus LuaTableObject::invokeByName(const mzComStringC& name, uint32_t flags,
                                      const mzComVariantArrayC& arguments, mzComVariantC& result,
                                      mzComPtrT<mzIException>& exception) {
    SessionState& s = *s_;
    const Services& services = s.services;
    if (services.currentThread && services.marshal && services.currentThread() != s.creatorThread)
        return services.marshal(s.creatorThread, this, name, flags, arguments, result, exception);

    const std::string member = Utf8Of(services.strings, mzHandleOf<mzStringHandle>(name));
    const mzVariantArrayHandle args = mzHandleOf<mzVariantArrayHandle>(arguments);
    if (s.recordCalls.load(std::memory_order_relaxed)) {
        RecordedCall record{member, flags, {}};
        int32_t count = 0;
        if (args) services.arrays->count(args, &count);
        for (int32_t i = 0; i < count; ++i) {
            Variant item{services.variants};
            services.arrays->at(args, i, &item.h);
            record.arguments.push_back(Describe(s, item.h));
        }
        std::lock_guard lock(callsMutex_);
        if (!calls_) calls_ = std::make_unique<std::deque<RecordedCall>>();
        if (calls_->size() == kRecordedCalls) calls_->pop_front();
        calls_->push_back(std::move(record));
    }

    std::lock_guard lock(s.mutex);
    if (!s.L) {
        exception = NewException(services.strings, 1, u"Script", u"the script session is closed");
        return mzStatusFailed;
    }
    Entry entry(s);
    Variant answer{services.variants};
    TableCall call{ref_, &member, flags, args, &answer.h};
    const mzStatus status = Protected(s, CallTable, &call, exception);
    if (status != mzStatusOk) {
        int32_t code = 1;
        if (exception) exception->getCode(code);
        return code > 0 ? static_cast<mzStatus>(code) : mzStatusFailed;
    }
    mzVariantHandle& cell = mzHandleCell<mzVariantHandle>(result);
    if (!cell)
        cell = answer.take();
    else
        services.variants->assign(cell, answer.h);
    return mzStatusOk;
}

std::vector<RecordedCall> RecordedCalls(mzIUnknown* object) {
    std::vector<RecordedCall> out;
    if (!object) return out;
    mzComPtrT<luaTableObjectI> table = mzComPtrT<luaTableObjectI>::queryFrom(object);
    if (table) table->calls(out);
    return out;
}

} // namespace platform::catalog::script
