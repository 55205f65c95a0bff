/*
 * Implements variant values and arrays of them behind opaque handles, together with their script
 * and stream forms. A handle is the address of a heap object that holds one Value or a vector of
 * them; the services find the Value, convert or copy it, and write the result through the caller's
 * pointer. A Value owns what it carries: a reference on an object, or an instance made by a native
 * type's descriptor. Descriptors are found by id in a table under a mutex, so a native type has to
 * be registered before values of it are made. The script and stream conversions walk the same tree
 * of Values recursively.
 */
#include "platform/catalog/core/values.h"

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/recorder.h"
#include "platform/catalog/core/stream_format.h"
#include "platform/catalog/core/string_service.h"
#include "platform/win32/text.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::catalog::core {

namespace {

// --- Native types

std::mutex g_nativeMutex;
// Callers hold g_nativeMutex. The map is allocated once and not destroyed, so a value released
// during process exit can still find the type that has to destroy its instance.
std::map<uint32_t, mzComNativeTypeS*>& NativeTypes() {
    static auto* types = new std::map<uint32_t, mzComNativeTypeS*>;
    return *types;
}
// Ids are handed out from 1, which leaves 0, the nativeId of a fresh Value, unassigned.
uint32_t g_nextNativeId = 1;

// Gives null for an unknown id. The lock covers the lookup alone: create, copy and destroy are
// called after it is released, so a descriptor may come back into these services although the
// mutex is not recursive.
mzComNativeTypeS* NativeType(uint32_t id) {
    std::lock_guard lock(g_nativeMutex);
    auto it = NativeTypes().find(id);
    return it == NativeTypes().end() ? nullptr : it->second;
}

// --- Values

struct Value {
    // Decides which of the members below counts. Scalars of another kind may hold leftovers, so
    // readers test the kind before they look at a member.
    uint32_t kind = kVariantEmpty;
    bool b = false;
    int32_t i = 0;
    int64_t l = 0;
    double d = 0;
    uintptr_t p = 0;
    std::u16string s;
    std::vector<Value> items;
    // Holds one reference when it is not null, taken by addRef when the value is made or copied
    // and given back in reset.
    mzIUnknown* object = nullptr;
    uint32_t nativeId = 0;
    // An instance owned by this value alone: made by the descriptor's create and returned to the
    // same descriptor's destroy, both found through nativeId.
    void* native = nullptr;

    Value() = default;
    Value(const Value& other) { *this = other; }
    // Builds the whole copy first and then swaps it in. An exception while texts or items are
    // copied leaves this value unchanged, and assigning an item out of this value's own array
    // works, because the old items live until the local goes out of scope.
    Value& operator=(const Value& other) {
        if (this == &other) return *this;
        Value copy;
        copy.kind = other.kind;
        copy.b = other.b;
        copy.i = other.i;
        copy.l = other.l;
        copy.d = other.d;
        copy.p = other.p;
        copy.s = other.s;
        copy.items = other.items;
        copy.object = other.object;
        // The copy is a second owner and releases once by itself, so it needs a reference of its
        // own.
        if (copy.object) copy.object->addRef();
        copy.nativeId = other.nativeId;
        // A native instance is cloned, not shared, since both values will destroy theirs. If the
        // id is not registered, the copy keeps kind and id with a null instance.
        if (other.native)
            if (auto* type = NativeType(other.nativeId)) copy.native = type->create(other.native);
        swap(copy);
        return *this;
    }
    // This value starts with its defaults, so after the swap the source is empty and its
    // destructor has nothing to give back.
    Value(Value&& other) noexcept { swap(other); }
    // The old content lands in the local and is released when the function ends. Moving a value
    // onto itself passes the content out and back in, so nothing is lost.
    Value& operator=(Value&& other) noexcept {
        Value moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Value() { reset(); }

    void swap(Value& o) noexcept {
        std::swap(kind, o.kind);
        std::swap(b, o.b);
        std::swap(i, o.i);
        std::swap(l, o.l);
        std::swap(d, o.d);
        std::swap(p, o.p);
        s.swap(o.s);
        items.swap(o.items);
        std::swap(object, o.object);
        std::swap(nativeId, o.nativeId);
        std::swap(native, o.native);
    }
    void reset() {
        // The member is null before release runs, so a release that leads back to this value does
        // not find the object a second time.
        if (object) std::exchange(object, nullptr)->release();
        if (native) {
            // Depends on nativeId still naming the type that made the instance; whoever changes
            // the id has to give up the instance first.
            if (auto* type = NativeType(nativeId)) type->destroy(native);
            native = nullptr;
        }
        items.clear();
        s.clear();
        kind = kVariantEmpty;
    }

    static Value Bool(bool v) {
        Value x;
        x.kind = kVariantBool;
        x.b = v;
        return x;
    }
    static Value Int(int32_t v) {
        Value x;
        x.kind = kVariantInt;
        x.i = v;
        return x;
    }
    static Value Int64(int64_t v) {
        Value x;
        x.kind = kVariantInt64;
        x.l = v;
        return x;
    }
    static Value Double(double v) {
        Value x;
        x.kind = kVariantDouble;
        x.d = v;
        return x;
    }
    static Value String(std::u16string v) {
        Value x;
        x.kind = kVariantString;
        x.s = std::move(v);
        return x;
    }
    static Value Array(std::vector<Value> v) {
        Value x;
        x.kind = kVariantArray;
        x.items = std::move(v);
        return x;
    }
    // A null object is an object value that holds nothing, which is not the empty value.
    static Value Object(mzIUnknown* o) {
        Value x;
        x.kind = kVariantObject;
        x.object = o;
        if (o) o->addRef();
        return x;
    }
    static Value Pointer(uintptr_t v) {
        Value x;
        x.kind = kVariantPointer;
        x.p = v;
        return x;
    }
};

struct VariantObject {
    Value value;
};
struct ArrayObject {
    std::vector<Value> items;
};

// Counts the variants made by NewVariant and not yet passed to releaseValue. Arrays and the items
// inside them are not counted.
std::atomic<size_t> g_liveValues{0};

// A plain cast without a check: the handle must come from NewVariant and not have been released.
// Callers deal with null themselves or go through ValueOf.
VariantObject* AsVariant(mzVariantHandle h) {
    return reinterpret_cast<VariantObject*>(h);
}
ArrayObject* AsArray(mzVariantArrayHandle h) {
    return reinterpret_cast<ArrayObject*>(h);
}

// The caller owns the new variant and gives it back through releaseValue. The cell is overwritten
// without a look at its content, so one that already holds a variant is to be assigned to or
// released first.
mzStatus NewVariant(mzVariantHandle* out, Value value) {
    if (!out) return mzStatusFailed;
    g_liveValues.fetch_add(1);
    *out = reinterpret_cast<mzVariantHandle>(new VariantObject{std::move(value)});
    return mzStatusOk;
}

mzStatus NewArray(mzVariantArrayHandle* out, std::vector<Value> items) {
    if (!out) return mzStatusFailed;
    *out = reinterpret_cast<mzVariantArrayHandle>(new ArrayObject{std::move(items)});
    return mzStatusOk;
}

// A null handle reads as one shared empty value, so the readers need no null test and treat it
// like a variant that was never set. The reference is good until the variant is changed or
// released.
const Value& ValueOf(mzVariantHandle h) {
    static const Value* empty = new Value;
    return h ? AsVariant(h)->value : *empty;
}

// Returns a deep copy: nested arrays are copied, objects gain a reference and native instances are
// cloned. A null pointer and a wrapper around a null handle both give an empty list.
std::vector<Value> ItemsOf(const mzComVariantArrayC* array) {
    if (!array) return {};
    auto handle = mzHandleOf<mzVariantArrayHandle>(*array);
    return handle ? AsArray(handle)->items : std::vector<Value>{};
}

// Null gives a text of length zero, so fromString(nullptr) makes a string value. That differs from
// fromInt and fromDouble, where null makes the empty variant.
std::u16string TextOf(const mzComStringC* text) {
    return text ? TextUnits(mzHandleOf<mzStringHandle>(*text)) : u"";
}

// A null target is passed over silently, so toString without a result still reports the status of
// the value itself.
void SetText(mzComStringC* target, std::u16string units) {
    if (target) SetTextUnits(mzHandleCell<mzStringHandle>(*target), std::move(units));
}

// An existing array keeps its handle and gets new contents, which everyone holding that handle
// sees. An empty cell receives a new array that the caller has to release.
void SetItems(mzComVariantArrayC* target, std::vector<Value> items) {
    if (!target) return;
    auto& cell = mzHandleCell<mzVariantArrayHandle>(*target);
    if (cell)
        AsArray(cell)->items = std::move(items);
    else
        NewArray(&cell, std::move(items));
}

// --- Conversions

std::u16string Utf16(const std::string& s) {
    return platform::win32::Utf8ToUtf16(s);
}
std::string Utf8(const std::u16string& s) {
    return platform::win32::Utf16ToUtf8(s);
}

// Without a precision, to_chars writes the shortest text that reads back as the same double,
// independent of the locale: 0.1 gives "0.1" and 2.0 gives "2". Such a text fits easily into 64
// characters, so the error code is not looked at.
std::string NumberText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The whole text has to be a decimal number, apart from spaces around it and one leading plus,
// which from_chars does not take. " +42 " gives 42; "", "1.5" and numbers beyond int64 fail. "4x"
// fails too but leaves 4 in out, so out counts only after true.
bool ParseInt64(const std::u16string& text, int64_t& out) {
    const std::string s = Utf8(text);
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin < end && *begin == '+') ++begin;
    const auto r = std::from_chars(begin, end, out);
    return r.ec == std::errc() && r.ptr == end && begin != end;
}

// Trims and requires the whole text as ParseInt64 does. "1e3" gives 1000, while "1,5" fails in any
// locale because from_chars knows only the point. It also accepts "inf" and "nan", so what
// NumberText writes can be read back.
bool ParseDouble(const std::u16string& text, double& out) {
    const std::string s = Utf8(text);
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin < end && *begin == '+') ++begin;
    const auto r = std::from_chars(begin, end, out);
    return r.ec == std::errc() && r.ptr == end && begin != end;
}

// Statuses of reads.
constexpr mzStatus kEmptyValue = 1;
// Lets a caller tell a variant that holds nothing (1) from one whose content has the wrong kind,
// does not parse or is out of range (2).
constexpr mzStatus kNoConversion = 2;

mzStatus ToInt64(const Value& v, int64_t& out) {
    switch (v.kind) {
    case kVariantEmpty:
        return kEmptyValue;
    case kVariantBool:
        out = v.b ? 1 : 0;
        return mzStatusOk;
    case kVariantInt:
        out = v.i;
        return mzStatusOk;
    case kVariantInt64:
        out = v.l;
        return mzStatusOk;
    case kVariantDouble:
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well. The bound 9.2e18 lies just inside int64's limit of about 9.223e18, so the cast
        // cannot overflow.
        if (!(v.d >= -9.2e18 && v.d <= 9.2e18)) return kNoConversion;
        // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2. The text "2.9" has no such
        // conversion, since ParseInt64 stops at the point.
        out = static_cast<int64_t>(v.d);
        return mzStatusOk;
    case kVariantString:
        return ParseInt64(v.s, out) ? mzStatusOk : kNoConversion;
    default:
        return kNoConversion;
    }
}

mzStatus ToDouble(const Value& v, double& out) {
    switch (v.kind) {
    case kVariantEmpty:
        return kEmptyValue;
    case kVariantBool:
        out = v.b ? 1 : 0;
        return mzStatusOk;
    case kVariantInt:
        out = v.i;
        return mzStatusOk;
    case kVariantInt64:
        // Rounds beyond 2^53: 9007199254740993 becomes 9007199254740992. Comparisons therefore go
        // through SameNumber and not through this function.
        out = static_cast<double>(v.l);
        return mzStatusOk;
    case kVariantDouble:
        out = v.d;
        return mzStatusOk;
    case kVariantString:
        return ParseDouble(v.s, out) ? mzStatusOk : kNoConversion;
    default:
        return kNoConversion;
    }
}

mzStatus ToBool(const Value& v, bool& out) {
    if (v.kind == kVariantBool) {
        out = v.b;
        return mzStatusOk;
    }
    if (v.kind == kVariantString) {
        const std::string s = Utf8(v.s);
        if (s == "true" || s == "True" || s == "TRUE") {
            out = true;
            return mzStatusOk;
        }
        if (s == "false" || s == "False" || s == "FALSE") {
            out = false;
            return mzStatusOk;
        }
    }
    double d = 0;
    const mzStatus status = ToDouble(v, d);
    // NaN is unequal to 0 and so reads as true.
    if (status == mzStatusOk) out = d != 0;
    return status;
}

// Writes a display text for any kind, also for those that toString refuses. Strings stand without
// quotes and an empty value adds nothing, so an array of 1, "a" and an empty value becomes
// "[1,a,]".
std::string Text(const Value& v, int depth = 0) {
    switch (v.kind) {
    case kVariantBool:
        return v.b ? "true" : "false";
    case kVariantInt:
        return std::to_string(v.i);
    case kVariantInt64:
        return std::to_string(v.l);
    case kVariantDouble:
        return NumberText(v.d);
    case kVariantString:
        return Utf8(v.s);
    case kVariantPointer: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(v.p));
        return buffer;
    }
    case kVariantObject:
        return "object";
    case kVariantNative:
        return "native";
    case kVariantArray: {
        // Depths 0 to 8 are written out, which makes nine levels of brackets; an array nested
        // deeper is cut to "[...]" and ends the recursion.
        if (depth > 8) return "[...]";
        std::string out = "[";
        for (size_t k = 0; k < v.items.size(); ++k)
            out += (k ? "," : "") + Text(v.items[k], depth + 1);
        return out + "]";
    }
    default:
        return "";
    }
}

std::string KindName(const Value& v) {
    switch (v.kind) {
    case kVariantBool:
        return "bool";
    case kVariantInt:
        return "int";
    case kVariantInt64:
        return "int64";
    case kVariantDouble:
        return "double";
    case kVariantString:
        return "string";
    case kVariantArray:
        return "array";
    case kVariantObject:
        return "object";
    case kVariantPointer:
        return "pointer";
    case kVariantNative:
        if (auto* type = NativeType(v.nativeId)) {
            mzStringHandle name = nullptr;
            // The cell is null, so this makes an empty text in it, and the descriptor's name
            // function receives a cell that already holds a text. The address of the handle is
            // passed as the wrapper type.
            SetTextUnits(name, u"");
            type->name(reinterpret_cast<mzComStringC*>(&name));
            std::string text = Utf8(TextUnits(name));
            // The text was made here and is released here, after TextUnits has copied its units.
            StringService()->releaseText(&name);
            return text;
        }
        return "native";
    default:
        return "";
    }
}

bool IsNumeric(uint32_t kind) {
    return kind == kVariantInt || kind == kVariantInt64 || kind == kVariantDouble;
}

// Integers compare as integers; an integer and a double compare by value, neither rounded (through
// double, 2^53 + 1 would equal 2^53).
bool SameNumber(const Value& a, const Value& b) {
    // Called only for numbers that are not doubles, so a kind other than int means that l holds
    // the value.
    auto integer = [](const Value& v) { return v.kind == kVariantInt ? int64_t{v.i} : v.l; };
    if (a.kind != kVariantDouble && b.kind != kVariantDouble) return integer(a) == integer(b);
    if (a.kind == kVariantDouble && b.kind == kVariantDouble) return a.d == b.d;
    const double d = a.kind == kVariantDouble ? a.d : b.d;
    const int64_t n = integer(a.kind == kVariantDouble ? b : a);
    // Only a whole double in [-2^63, 2^63) can equal an int64, and it converts exactly.
    if (!(d >= -0x1p63 && d < 0x1p63) || d != std::trunc(d)) return false;
    return static_cast<int64_t>(d) == n;
}

// Without sameKind, the int 3 equals the int64 3 and the double 3.0; with it they differ. Numbers
// are the only kinds that cross: the string "3" and the int 3 are unequal either way. The flag is
// handed down to array items.
bool Equal(const Value& a, const Value& b, bool sameKind) {
    if (sameKind && a.kind != b.kind) return false;
    if (IsNumeric(a.kind) && IsNumeric(b.kind)) return SameNumber(a, b);
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case kVariantEmpty:
        return true;
    case kVariantBool:
        return a.b == b.b;
    case kVariantString:
        return a.s == b.s;
    case kVariantPointer:
        return a.p == b.p;
    case kVariantObject:
        // Objects are compared by address, with no call into them. Two null objects are equal, but
        // a null object and an empty value are not, as their kinds differ.
        return a.object == b.object;
    case kVariantArray:
        if (a.items.size() != b.items.size()) return false;
        for (size_t k = 0; k < a.items.size(); ++k)
            if (!Equal(a.items[k], b.items[k], sameKind)) return false;
        return true;
    case kVariantNative: {
        if (a.nativeId != b.nativeId) return false;
        auto* type = NativeType(a.nativeId);
        // Compares the raw bytes of both instances over the descriptor's size, so a pointer inside
        // them counts by its address and not by what it points to. Without a registered type the
        // size is unknown and the answer is false.
        return type && std::memcmp(a.native, b.native, type->size) == 0;
    }
    default:
        return false;
    }
}

// --- The variant service

class CoreVariantService final : public StaticObject<mzIVariantService> {
public:
// The number follows the method's position, with the reserved methods counted: fromDouble is 8,
// reserved9 keeps its place and fromInt is 10. The object lives until the method returns. Reserved
// methods fail without making one.
#define REC(n) RecordedOperation rec("variant", n)
    mzStatus create(mzVariantHandle* out) override {
        REC(3);
        return NewVariant(out, Value());
    }
    // A null source makes a new empty variant and not a failure, because ValueOf reads null as
    // empty.
    mzStatus copy(mzVariantHandle source, mzVariantHandle* out) override {
        REC(4);
        return NewVariant(out, ValueOf(source));
    }
    mzStatus fromBool(bool value, mzVariantHandle* out) override {
        REC(5);
        return NewVariant(out, Value::Bool(value));
    }
    mzStatus fromInt64(int64_t value, mzVariantHandle* out) override {
        REC(6);
        return NewVariant(out, Value::Int64(value));
    }
    mzStatus fromArray(const mzComVariantArrayC* array, mzVariantHandle* out) override {
        REC(7);
        return NewVariant(out, Value::Array(ItemsOf(array)));
    }
    // The number comes by pointer, so null can mean that there is none and gives an empty variant.
    // setDouble takes the number itself and has no such case.
    mzStatus fromDouble(const double* value, mzVariantHandle* out) override {
        REC(8);
        return NewVariant(out, value ? Value::Double(*value) : Value());
    }
    mzStatus reserved9() override {
        return mzStatusFailed;
    }
    mzStatus fromInt(const int32_t* value, mzVariantHandle* out) override {
        REC(10);
        return NewVariant(out, value ? Value::Int(*value) : Value());
    }
    // A null object still makes a value of kind object: isValid answers true, and getObject
    // succeeds with a null pointer.
    mzStatus fromObject(mzIUnknown* object, mzVariantHandle* out) override {
        REC(11);
        return NewVariant(out, Value::Object(object));
    }
    mzStatus fromString(const mzComStringC* text, mzVariantHandle* out) override {
        REC(12);
        return NewVariant(out, Value::String(TextOf(text)));
    }
    mzStatus reserved13() override {
        return mzStatusFailed;
    }
    mzStatus reserved14() override {
        return mzStatusFailed;
    }
    mzStatus setBool(mzVariantHandle target, bool value) override {
        REC(15);
        return Set(target, Value::Bool(value));
    }
    mzStatus setInt64(mzVariantHandle target, int64_t value) override {
        REC(16);
        return Set(target, Value::Int64(value));
    }
    mzStatus assign(mzVariantHandle target, mzVariantHandle source) override {
        REC(17);
        // Assigning a variant to itself changes nothing and succeeds, but two null handles fail
        // just as a null target does. A null source with a real target clears it.
        if (target == source) return target ? mzStatusOk : mzStatusFailed;
        return Set(target, ValueOf(source));
    }
    mzStatus setArray(mzVariantHandle target, const mzComVariantArrayC* array) override {
        REC(18);
        return Set(target, Value::Array(ItemsOf(array)));
    }
    mzStatus setDouble(mzVariantHandle target, double value) override {
        REC(19);
        return Set(target, Value::Double(value));
    }
    mzStatus setInt(mzVariantHandle target, int32_t value) override {
        REC(20);
        return Set(target, Value::Int(value));
    }
    mzStatus setString(mzVariantHandle target, const mzComStringC* text) override {
        REC(21);
        return Set(target, Value::String(TextOf(text)));
    }
    mzStatus setObject(mzVariantHandle target, mzIUnknown* object) override {
        REC(22);
        return Set(target, Value::Object(object));
    }
    mzStatus reserved23() override {
        return mzStatusFailed;
    }
    mzStatus reserved24() override {
        return mzStatusFailed;
    }
    // Takes the cell and not the handle so that it can null it; releasing the same cell again then
    // does nothing and succeeds. Other copies of the handle dangle from here on. Deleting the
    // object runs reset, which gives back the object reference or native instance.
    mzStatus releaseValue(mzVariantHandle* cell) override {
        REC(25);
        if (!cell) return mzStatusFailed;
        if (*cell) {
            delete AsVariant(*cell);
            g_liveValues.fetch_sub(1);
            *cell = nullptr;
        }
        return mzStatusOk;
    }
    mzStatus clear(mzVariantHandle target) override {
        REC(26);
        return Set(target, Value());
    }
    mzStatus toBool(mzVariantHandle value, bool* result) override {
        REC(27);
        return Read(value, result, [](const Value& v, bool& out) { return ToBool(v, out); });
    }
    mzStatus toInt(mzVariantHandle value, int32_t* result) override {
        REC(28);
        return Read(value, result, [](const Value& v, int32_t& out) {
            int64_t wide = 0;
            const mzStatus status = ToInt64(v, wide);
            if (status != mzStatusOk) return status;
            // A number outside int32_t is refused, not cut off: an int64 of 3000000000 gives
            // kNoConversion, and so does the double 3e9.
            if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
                return kNoConversion;
            out = static_cast<int32_t>(wide);
            return mzStatusOk;
        });
    }
    mzStatus toDouble(mzVariantHandle value, double* result) override {
        REC(29);
        return Read(value, result, [](const Value& v, double& out) { return ToDouble(v, out); });
    }
    mzStatus toString(mzVariantHandle value, mzComStringC* result) override {
        REC(30);
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        // These kinds have a text for display only. asText, asString and valueText return it, for
        // example "[1,2]" or "object", and give an empty text for an empty value.
        if (v.kind == kVariantArray || v.kind == kVariantObject || v.kind == kVariantNative)
            return kNoConversion;
        SetText(result, Utf16(Text(v)));
        return mzStatusOk;
    }
    mzStatus toArray(mzVariantHandle value, mzComVariantArrayC* result) override {
        REC(31);
        return GetArray(value, result);
    }
    mzStatus toInt64(mzVariantHandle value, int64_t* result) override {
        REC(32);
        return Read(value, result, [](const Value& v, int64_t& out) { return ToInt64(v, out); });
    }
    mzStatus reserved33() override {
        return mzStatusFailed;
    }
    mzStatus reserved34() override {
        return mzStatusFailed;
    }
    mzStatus toUnknown(mzVariantHandle value, mzComPtrT<mzIUnknown>* result) override {
        REC(35);
        return GetObjectOf(value, result);
    }
    mzStatus getBool(mzVariantHandle value, bool* result) override {
        REC(36);
        return Read(value, result, [](const Value& v, bool& out) {
            if (v.kind != kVariantBool) return kNoConversion;
            out = v.b;
            return mzStatusOk;
        });
    }
    mzStatus getInt(mzVariantHandle value, int32_t* result) override {
        REC(37);
        return Read(value, result, [](const Value& v, int32_t& out) {
            // An int64 is refused even when its number would fit; toInt is the reader that checks
            // the range.
            if (v.kind != kVariantInt) return kNoConversion;
            out = v.i;
            return mzStatusOk;
        });
    }
    mzStatus getDouble(mzVariantHandle value, double* result) override {
        REC(38);
        return Read(value, result, [](const Value& v, double& out) {
            if (!IsNumeric(v.kind)) return kNoConversion;
            return ToDouble(v, out);
        });
    }
    mzStatus getString(mzVariantHandle value, mzComStringC* result) override {
        REC(39);
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        if (v.kind != kVariantString) return kNoConversion;
        SetText(result, v.s);
        return mzStatusOk;
    }
    mzStatus getArray(mzVariantHandle value, mzComVariantArrayC* result) override {
        REC(40);
        return GetArray(value, result);
    }
    mzStatus getInt64(mzVariantHandle value, int64_t* result) override {
        REC(41);
        return Read(value, result, [](const Value& v, int64_t& out) {
            // An int widens without loss. A double is refused here, while toInt64 would cut its
            // fraction.
            if (v.kind != kVariantInt && v.kind != kVariantInt64) return kNoConversion;
            return ToInt64(v, out);
        });
    }
    mzStatus reserved42() override {
        return mzStatusFailed;
    }
    mzStatus reserved43() override {
        return mzStatusFailed;
    }
    mzStatus getObject(mzVariantHandle value, mzComPtrT<mzIUnknown>* result) override {
        REC(44);
        return GetObjectOf(value, result);
    }
    mzStatus isValid(mzVariantHandle value, bool* result) override {
        REC(45);
        return Test(result, ValueOf(value).kind != kVariantEmpty);
    }
    mzStatus isBool(mzVariantHandle value, bool* result) override {
        REC(46);
        return Test(result, ValueOf(value).kind == kVariantBool);
    }
    mzStatus isNumber(mzVariantHandle value, bool* result) override {
        REC(47);
        return Test(result, IsNumeric(ValueOf(value).kind));
    }
    mzStatus isString(mzVariantHandle value, bool* result) override {
        REC(48);
        return Test(result, ValueOf(value).kind == kVariantString);
    }
    mzStatus isObject(mzVariantHandle value, bool* result) override {
        REC(49);
        return Test(result, ValueOf(value).kind == kVariantObject);
    }
    mzStatus isArray(mzVariantHandle value, bool* result) override {
        REC(50);
        return Test(result, ValueOf(value).kind == kVariantArray);
    }
    mzStatus kind(mzVariantHandle value, uint32_t* code) override {
        REC(51);
        if (!code) return mzStatusFailed;
        *code = ValueOf(value).kind;
        return mzStatusOk;
    }
    mzStatus isKind(mzVariantHandle value, uint32_t code, bool* result) override {
        REC(52);
        return Test(result, ValueOf(value).kind == code);
    }
    mzStatus equals(mzVariantHandle value, mzVariantHandle other, int32_t flag, bool* result) override {
        REC(53);
        return Test(result, Equal(ValueOf(value), ValueOf(other), flag != 0));
    }
    mzStatus asText(mzVariantHandle value, mzComStringC* result) override {
        REC(54);
        SetText(result, Utf16(Text(ValueOf(value))));
        return mzStatusOk;
    }
    mzStatus asString(mzVariantHandle value, mzComStringC* result) override {
        REC(55);
        SetText(result, Utf16(Text(ValueOf(value))));
        return mzStatusOk;
    }
    mzStatus reserved56() override {
        return mzStatusFailed;
    }
    mzStatus typeName(mzVariantHandle value, mzComStringC* result) override {
        REC(57);
        SetText(result, Utf16(KindName(ValueOf(value))));
        return mzStatusOk;
    }
    mzStatus valueText(mzVariantHandle value, mzComStringC* result) override {
        REC(58);
        SetText(result, Utf16(Text(ValueOf(value))));
        return mzStatusOk;
    }
    mzStatus reserved59() override {
        return mzStatusFailed;
    }
    mzStatus reserved60() override {
        return mzStatusFailed;
    }
    mzStatus reserved61() override {
        return mzStatusFailed;
    }
    // The unnamed function pointer is not used in the native methods: typeId alone decides, and it
    // has to be the id that registerNativeType of this service wrote into the descriptor.
    mzStatus holdsNative(mzVariantHandle value, uint32_t typeId, mzComGetEngineF, bool* result) override {
        REC(62);
        const Value& v = ValueOf(value);
        return Test(result, v.kind == kVariantNative && v.nativeId == typeId);
    }
    mzStatus isNative(mzVariantHandle value, bool* result) override {
        REC(63);
        return Test(result, ValueOf(value).kind == kVariantNative);
    }
    mzStatus toNative(mzVariantHandle value, uint32_t typeId, mzComGetEngineF, void* target) override {
        REC(64);
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        auto* type = NativeType(typeId);
        // The target carries no type, so the ids must match exactly before the descriptor's copy
        // writes into it. A null target is reported as kNoConversion as well.
        if (v.kind != kVariantNative || v.nativeId != typeId || !type || !target) return kNoConversion;
        type->copy(v.native, target);
        return mzStatusOk;
    }
    // Lends the value's own instance instead of copying it. The address is good until the variant
    // is set, cleared or released, and writing through it changes the value. An empty value gives
    // kNoConversion here and not kEmptyValue.
    mzStatus nativeAddress(mzVariantHandle value, uint32_t typeId, mzComGetEngineF, void** address) override {
        REC(65);
        const Value& v = ValueOf(value);
        if (!address || v.kind != kVariantNative || v.nativeId != typeId) return kNoConversion;
        *address = v.native;
        return mzStatusOk;
    }
    mzStatus setNative(mzVariantHandle target, uint32_t typeId, mzComGetEngineF,
                       const void* source) override {
        REC(66);
        auto* type = NativeType(typeId);
        // Tested before create, so a failing call has made no instance that would have to be
        // destroyed.
        if (!target || !type) return mzStatusFailed;
        Value v;
        v.kind = kVariantNative;
        v.nativeId = typeId;
        // The local value owns the instance at once, and the move below hands that ownership to
        // the target.
        v.native = type->create(source);
        return Set(target, std::move(v));
    }
    mzStatus registerNativeType(mzComGetEngineF, mzComNativeTypeS* descriptor) override {
        REC(67);
        if (!descriptor) return mzStatusFailed;
        std::lock_guard lock(g_nativeMutex);
        // A descriptor has one id in this module. The id it carries may be another module's (a core
        // loaded before this one): that is not taken as registered here.
        auto& types = NativeTypes();
        if (const auto it = types.find(descriptor->typeId); it != types.end() && it->second == descriptor)
            return mzStatusOk;
        // Finds a descriptor that is known here but whose typeId has been overwritten since. The
        // old id is written back and no second one given, so values made under it still match.
        for (const auto& [id, type] : types)
            if (type == descriptor) {
                descriptor->typeId = id;
                return mzStatusOk;
            }
        descriptor->typeId = g_nextNativeId++;
        // Entries are not taken out again: a descriptor has to stay valid for as long as values of
        // its type exist, since their copies and destruction look it up here.
        types[descriptor->typeId] = descriptor;
        return mzStatusOk;
    }
    // An unknown id fails and writes null into the caller's pointer.
    mzStatus nativeType(uint32_t typeId, mzComNativeTypeS** descriptor) override {
        REC(68);
        if (!descriptor) return mzStatusFailed;
        *descriptor = NativeType(typeId);
        return *descriptor ? mzStatusOk : mzStatusFailed;
    }
    mzStatus reserved69() override {
        return mzStatusFailed;
    }
    mzStatus reserved70() override {
        return mzStatusFailed;
    }
    mzStatus reserved71() override {
        return mzStatusFailed;
    }
    // The address is kept as a plain number; nothing is referenced or freed through it. toString
    // writes it in hexadecimal, 255 as "0xff".
    mzStatus fromPointer(const uintptr_t* value, mzVariantHandle* out) override {
        REC(72);
        return NewVariant(out, value ? Value::Pointer(*value) : Value());
    }
    mzStatus setPointer(mzVariantHandle target, uintptr_t value) override {
        REC(73);
        return Set(target, Value::Pointer(value));
    }
    mzStatus toPointer(mzVariantHandle value, uintptr_t* result) override {
        REC(74);
        return ReadPointer(value, result);
    }
    mzStatus getPointer(mzVariantHandle value, uintptr_t* result) override {
        REC(75);
        return ReadPointer(value, result);
    }
#undef REC

private:
    // The new value is complete before it arrives here. The move assignment then releases the old
    // content, and the handle stays the same for everyone who holds it.
    static mzStatus Set(mzVariantHandle target, Value value) {
        if (!target) return mzStatusFailed;
        AsVariant(target)->value = std::move(value);
        return mzStatusOk;
    }
    // Converts into a local and stores it only on success, so a failed read leaves the caller's
    // variable as it was, for example at a default set beforehand. The parsers rely on this, since
    // they may write a partial number before they fail.
    template <class T, class F> static mzStatus Read(mzVariantHandle value, T* result, F convert) {
        if (!result) return mzStatusFailed;
        T out{};
        const mzStatus status = convert(ValueOf(value), out);
        if (status == mzStatusOk) *result = out;
        return status;
    }
    static mzStatus Test(bool* result, bool value) {
        if (!result) return mzStatusFailed;
        *result = value;
        return mzStatusOk;
    }
    // Hands out a deep copy: editing the returned array does not change the variant until it is
    // written back with setArray.
    static mzStatus GetArray(mzVariantHandle value, mzComVariantArrayC* result) {
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        if (v.kind != kVariantArray) return kNoConversion;
        SetItems(result, v.items);
        return mzStatusOk;
    }
    // The empty value is tested before the null result, so it gives kEmptyValue whatever result
    // is. Read does it the other way round and answers a null result with mzStatusFailed.
    static mzStatus GetObjectOf(mzVariantHandle value, mzComPtrT<mzIUnknown>* result) {
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        if (v.kind != kVariantObject || !result) return kNoConversion;
        *result = v.object;
        return mzStatusOk;
    }
    static mzStatus ReadPointer(mzVariantHandle value, uintptr_t* result) {
        const Value& v = ValueOf(value);
        if (v.kind == kVariantEmpty) return kEmptyValue;
        // There is no conversion from integers: an int64 holding the same number is refused by
        // toPointer too.
        if (v.kind != kVariantPointer || !result) return kNoConversion;
        *result = v.p;
        return mzStatusOk;
    }
};

// --- The variant-array service

class CoreVariantArrayService final : public StaticObject<mzIVariantArrayService> {
public:
// The numbers start at 3 again, told apart from the variant operations by the name "array".
#define REC(n) RecordedOperation rec("array", n)
    mzStatus create(mzVariantArrayHandle* out) override {
        REC(3);
        return NewArray(out, {});
    }
    mzStatus copy(mzVariantArrayHandle source, mzVariantArrayHandle* out) override {
        REC(4);
        return NewArray(out, source ? AsArray(source)->items : std::vector<Value>{});
    }
    mzStatus releaseArray(mzVariantArrayHandle* cell) override {
        REC(5);
        if (!cell) return mzStatusFailed;
        // The cell is nulled before the items are destroyed, so code run by their release finds no
        // array in it. Deleting null does nothing, which makes a second release succeed.
        delete AsArray(std::exchange(*cell, nullptr));
        return mzStatusOk;
    }
    mzStatus assign(mzVariantArrayHandle target, mzVariantArrayHandle source) override {
        REC(6);
        if (!target) return mzStatusFailed;
        // A null source empties the target. An array assigned to itself is left alone, as the copy
        // would change nothing.
        if (target != source) AsArray(target)->items = source ? AsArray(source)->items : std::vector<Value>{};
        return mzStatusOk;
    }
    // Growing appends empty values and shrinking destroys items from the end. A count out of range
    // fails and leaves the array unchanged.
    mzStatus resize(mzVariantArrayHandle array, int32_t count) override {
        REC(7);
        if (!array || count < 0 || count > kMaxItems) return mzStatusFailed;
        AsArray(array)->items.resize(static_cast<size_t>(count));
        return mzStatusOk;
    }
    // Returns a copy of the element in a new variant that the caller releases. Changes to it do
    // not reach the array; setAt writes them back.
    mzStatus at(mzVariantArrayHandle array, int32_t index, mzVariantHandle* out) override {
        REC(8);
        if (!array || index < 0 || static_cast<size_t>(index) >= AsArray(array)->items.size()) {
            // An element outside the array reads as an empty value.
            NewVariant(out, Value());
            // The call fails although the cell now owns a variant, so the caller has one to
            // release in this case too.
            return mzStatusFailed;
        }
        return NewVariant(out, AsArray(array)->items[static_cast<size_t>(index)]);
    }
    // Replaces an existing element and does not grow the array; append does that. A null value
    // stores an empty one.
    mzStatus setAt(mzVariantArrayHandle array, int32_t index, mzVariantHandle value) override {
        REC(9);
        if (!array || index < 0 || static_cast<size_t>(index) >= AsArray(array)->items.size())
            return mzStatusFailed;
        AsArray(array)->items[static_cast<size_t>(index)] = ValueOf(value);
        return mzStatusOk;
    }
    mzStatus count(mzVariantArrayHandle array, int32_t* result) override {
        REC(10);
        if (!result) return mzStatusFailed;
        *result = array ? static_cast<int32_t>(AsArray(array)->items.size()) : 0;
        return mzStatusOk;
    }
    mzStatus append(mzVariantArrayHandle array, const mzComVariantC* value) override {
        REC(11);
        // The limit is tested before the push, so the array can hold exactly kMaxItems. A null
        // value pointer appends an empty value.
        if (!array || AsArray(array)->items.size() >= static_cast<size_t>(kMaxItems)) return mzStatusFailed;
        AsArray(array)->items.push_back(value ? ValueOf(mzHandleOf<mzVariantHandle>(*value)) : Value());
        return mzStatusOk;
    }
    // Affects capacity only: the count stays, and a capacity below the present one changes
    // nothing, since a vector's reserve does not shrink.
    mzStatus reserve(mzVariantArrayHandle array, uintptr_t capacity) override {
        REC(12);
        if (!array || capacity > static_cast<uintptr_t>(kMaxItems)) return mzStatusFailed;
        AsArray(array)->items.reserve(capacity);
        return mzStatusOk;
    }
    mzStatus reserved13() override {
        return mzStatusFailed;
    }
    mzStatus reserved14() override {
        return mzStatusFailed;
    }
    mzStatus reserved15() override {
        return mzStatusFailed;
    }
    mzStatus slice(mzVariantArrayHandle array, int32_t position, int32_t count,
                   mzVariantArrayHandle* out) override {
        REC(16);
        if (!array || position < 0) return mzStatusFailed;
        const auto& items = AsArray(array)->items;
        // Position and count are clamped, so only a negative position or a null array is refused.
        // With 5 items, position 3 and count 10 give from = 3 and n = 2; position 9 gives from = 5
        // and n = 0, an empty array. A negative count takes the rest.
        const size_t from = std::min(items.size(), static_cast<size_t>(position));
        const size_t n =
            count < 0 ? items.size() - from : std::min(items.size() - from, static_cast<size_t>(count));
        return NewArray(out, std::vector<Value>(items.begin() + static_cast<ptrdiff_t>(from),
                                                items.begin() + static_cast<ptrdiff_t>(from + n)));
    }
    mzStatus clear(mzVariantArrayHandle array) override {
        REC(17);
        if (!array) return mzStatusFailed;
        AsArray(array)->items.clear();
        return mzStatusOk;
    }
    mzStatus swap(mzVariantArrayHandle array, int32_t first, int32_t second) override {
        REC(18);
        if (!array) return mzStatusFailed;
        auto& items = AsArray(array)->items;
        if (first < 0 || second < 0 || static_cast<size_t>(first) >= items.size() ||
            static_cast<size_t>(second) >= items.size())
            return mzStatusFailed;
        // Exchanges the members of the two values, so no object gains a reference and no native
        // instance is cloned. An index swapped with itself changes nothing.
        items[static_cast<size_t>(first)].swap(items[static_cast<size_t>(second)]);
        return mzStatusOk;
    }
    mzStatus removeAt(mzVariantArrayHandle array, int32_t index) override {
        REC(19);
        if (!array || index < 0 || static_cast<size_t>(index) >= AsArray(array)->items.size())
            return mzStatusFailed;
        auto& items = AsArray(array)->items;
        // Later items move down by one, so a caller removing several indexes has to go from the
        // highest to the lowest.
        items.erase(items.begin() + index);
        return mzStatusOk;
    }
#undef REC

private:
    // 16,777,216 items, well inside int32_t, so the counts and indexes of arrays grown through
    // this service fit the interface.
    static constexpr int32_t kMaxItems = 1 << 24;
};

} // namespace

// Made on the first call, which C++ guards against two threads at once, and not destroyed, so
// variants can still be released while the process exits.
mzIVariantService* VariantService() {
    static auto* service = new CoreVariantService;
    return service;
}

mzIVariantArrayService* VariantArrayService() {
    static auto* service = new CoreVariantArrayService;
    return service;
}

// --- For the engine's objects

bool VariantAccess::IsString(mzVariantHandle value, std::u16string* text) {
    // Tests the kind and converts nothing: an int 5 is not a string. The text pointer may be null
    // when only the answer matters, and it is left untouched on false.
    const Value& v = ValueOf(value);
    if (v.kind != kVariantString) return false;
    if (text) *text = v.s;
    return true;
}

bool VariantAccess::IsObject(mzVariantHandle value, mzIUnknown** object) {
    const Value& v = ValueOf(value);
    if (v.kind != kVariantObject) return false;
    // Lends the pointer without a reference: it is good while the value holds the object, and a
    // caller that keeps it longer adds its own. The answer is true with a null pointer for a value
    // made from a null object.
    if (object) *object = v.object;
    return true;
}

void VariantAccess::Assign(mzVariantHandle& cell, mzVariantHandle source) {
    // A cell that holds a variant keeps its handle and gets the new content; a null cell receives
    // a new variant. Source and cell may be the same handle, since Value's assignment tests for
    // itself.
    if (cell)
        AsVariant(cell)->value = ValueOf(source);
    else
        NewVariant(&cell, ValueOf(source));
}

int32_t VariantAccess::Count(mzVariantArrayHandle array) {
    return array ? static_cast<int32_t>(AsArray(array)->items.size()) : 0;
}

// Returns null for a null array or an index out of range, where the service's at would make an
// empty variant. The caller gives the result back through Release.
mzVariantHandle VariantAccess::NewElementCopy(mzVariantArrayHandle array, int32_t index) {
    if (!array || index < 0 || index >= Count(array)) return nullptr;
    mzVariantHandle made = nullptr;
    NewVariant(&made, AsArray(array)->items[static_cast<size_t>(index)]);
    return made;
}

void VariantAccess::Release(mzVariantHandle& cell) {
    // Goes through the service operation, which nulls the cell and keeps the count of live
    // variants right. It therefore makes a RecordedOperation like a call from outside.
    VariantService()->releaseValue(&cell);
}

// --- Script values

namespace {

// Empty values and pointers both end in the default ScriptValue, so a pointer does not survive the
// way to a script and back.
ScriptValue ToScript(const Value& v) {
    switch (v.kind) {
    case kVariantBool:
        return ScriptValue::Bool(v.b);
    case kVariantInt:
        return ScriptValue::Int(v.i);
    case kVariantInt64:
        // Both widths become the one integer kind of script values. The original width is lost,
        // and FromScript picks one again by the size of the number.
        return ScriptValue::Int(v.l);
    case kVariantDouble: {
        ScriptValue x;
        x.kind = kVariantDouble;
        x.real = v.d;
        return x;
    }
    case kVariantString:
        return ScriptValue::Text(v.s);
    case kVariantArray: {
        std::vector<ScriptValue> items;
        items.reserve(v.items.size());
        for (const Value& item : v.items)
            items.push_back(ToScript(item));
        return ScriptValue::List(std::move(items));
    }
    case kVariantObject:
        return ScriptValue::Object(v.object);
    case kVariantNative: {
        auto* type = NativeType(v.nativeId);
        if (!type || !v.native) return {};
        ScriptValue x;
        x.kind = kVariantNative;
        x.nativeId = v.nativeId;
        const uint32_t id = v.nativeId;
        // Copies of the script value share this clone, and the last one destroys it. The deleter
        // keeps the id and looks the descriptor up when it runs, and the const is cast away only
        // to hand the instance back to destroy.
        x.native = std::shared_ptr<const void>(type->create(v.native), [id](const void* p) {
            if (auto* t = NativeType(id)) t->destroy(const_cast<void*>(p));
        });
        return x;
    }
    default:
        return {};
    }
}

Value FromScript(const ScriptValue& v) {
    switch (v.kind) {
    case kVariantBool:
        return Value::Bool(v.boolean);
    case kVariantInt:
        // Picks the narrowest kind: 5 becomes an int and 3000000000 an int64. An int64 variant of
        // 5 thus comes back as an int, which Equal treats as the same number unless it is asked
        // for the same kind.
        if (v.integer >= std::numeric_limits<int32_t>::min() &&
            v.integer <= std::numeric_limits<int32_t>::max())
            return Value::Int(static_cast<int32_t>(v.integer));
        return Value::Int64(v.integer);
    case kVariantDouble:
        return Value::Double(v.real);
    case kVariantString:
        return Value::String(v.text);
    case kVariantArray: {
        std::vector<Value> items;
        items.reserve(v.items.size());
        for (const ScriptValue& item : v.items)
            items.push_back(FromScript(item));
        return Value::Array(std::move(items));
    }
    case kVariantObject: {
        if (!v.object) return Value();
        Value x;
        x.kind = kVariantObject;
        x.object = v.object.get();
        // This reference belongs to the new Value and is released by its reset; the script value
        // keeps its own.
        x.object->addRef();
        return x;
    }
    case kVariantNative: {
        auto* type = NativeType(v.nativeId);
        if (!type || !v.native) return Value();
        Value x;
        x.kind = kVariantNative;
        x.nativeId = v.nativeId;
        // A Value destroys the instance it holds, so it needs a clone and cannot take over the one
        // that script values share.
        x.native = type->create(v.native.get());
        return x;
    }
    default:
        return Value();
    }
}

} // namespace

ScriptValue ScriptValue::Bool(bool v) {
    ScriptValue x;
    x.kind = kVariantBool;
    x.boolean = v;
    return x;
}
ScriptValue ScriptValue::Int(int64_t v) {
    ScriptValue x;
    x.kind = kVariantInt;
    x.integer = v;
    return x;
}
ScriptValue ScriptValue::Text(std::u16string v) {
    ScriptValue x;
    x.kind = kVariantString;
    x.text = std::move(v);
    return x;
}
ScriptValue ScriptValue::List(std::vector<ScriptValue> v) {
    ScriptValue x;
    x.kind = kVariantArray;
    x.items = std::move(v);
    return x;
}
ScriptValue ScriptValue::Object(mzIUnknown* v) {
    ScriptValue x;
    // Null gives the default script value and not an object holding nothing, which is where this
    // differs from Value::Object.
    if (!v) return x;
    x.kind = kVariantObject;
    x.object = v;
    return x;
}

// Stricter than ToInt64: a double must be whole, so 3.0 gives 3 and 3.5 fails, and a text may hold
// neither spaces nor a plus, so " 42" fails. out is written only when the answer is true.
bool ScriptValue::toInt(int64_t& out) const {
    switch (kind) {
    case kVariantBool:
        out = boolean ? 1 : 0;
        return true;
    case kVariantInt:
        out = integer;
        return true;
    case kVariantDouble:
        if (!(real >= -9.2e18 && real <= 9.2e18) || std::trunc(real) != real) return false;
        out = static_cast<int64_t>(real);
        return true;
    case kVariantString: {
        const std::string digits = Utf8(text);
        int64_t value = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character it cannot use and still reports success, so
        // "12px" is caught only by the test that the end was reached.
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
        out = value;
        return true;
    }
    default:
        return false;
    }
}

// Text for people to read: the quotes tell the string "1" from the number 1. Quotes inside a
// string are not escaped, so the result is not a format to parse back.
std::string ScriptValue::describe() const {
    switch (kind) {
    case kVariantBool:
        return boolean ? "true" : "false";
    case kVariantInt:
        return std::to_string(integer);
    case kVariantDouble:
        return NumberText(real);
    case kVariantString:
        return "\"" + Utf8(text) + "\"";
    case kVariantArray: {
        std::string out = "[";
        for (size_t n = 0; n < items.size(); ++n)
            out += (n ? "," : "") + items[n].describe();
        return out + "]";
    }
    case kVariantObject:
        return "object";
    case kVariantNative:
        return "native";
    default:
        return "empty";
    }
}

// Kinds must match, so the integer 1 and the double 1.0 are unequal here, although Equal without
// sameKind takes them as equal. Lists compare item by item through this same operator.
bool ScriptValue::operator==(const ScriptValue& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case kVariantBool:
        return boolean == o.boolean;
    case kVariantInt:
        return integer == o.integer;
    case kVariantDouble:
        return real == o.real;
    case kVariantString:
        return text == o.text;
    case kVariantArray:
        return items == o.items;
    case kVariantObject:
        return object.get() == o.object.get();
    case kVariantNative: {
        // Keeps memcmp away from null: when an instance is missing, the two are equal only if both
        // are missing and the ids agree.
        if (nativeId != o.nativeId || !native || !o.native)
            return nativeId == o.nativeId && native == o.native;
        const mzComNativeTypeS* type = NativeType(nativeId);
        // Copies of one script value share their instance and are equal at once, even without a
        // registered type. Separate instances are compared byte by byte over the descriptor's
        // size.
        return native == o.native || (type && std::memcmp(native.get(), o.native.get(), type->size) == 0);
    }
    default:
        return true;
    }
}

std::vector<ScriptValue> VariantAccess::Arguments(mzVariantArrayHandle array) {
    std::vector<ScriptValue> out;
    // A null array gives an empty list, the same as an array without items.
    if (!array) return out;
    out.reserve(AsArray(array)->items.size());
    for (const Value& v : AsArray(array)->items)
        out.push_back(ToScript(v));
    return out;
}

ScriptValue VariantAccess::Read(mzVariantHandle value) {
    return ToScript(ValueOf(value));
}

// Keeps the handle of a variant already in the cell and makes a new one only for a null cell,
// which the caller then owns.
void VariantAccess::Store(mzVariantHandle& cell, const ScriptValue& value) {
    if (cell)
        AsVariant(cell)->value = FromScript(value);
    else
        NewVariant(&cell, FromScript(value));
}

// --- Serialised values, for the data streams

void WriteValue(StreamWriter& out, mzVariantHandle handle);
bool ReadValue(StreamReader& in, mzVariantHandle handle);

namespace {

// Writes the kind as one byte and then the payload that the kind calls for; an array states its
// count before its elements. ReadValueOf follows the same order case by case, so a change to one
// needs the matching change in the other.
void WriteValueOf(StreamWriter& out, const Value& v, int depth) {
    const bool tooDeep = depth > kStreamMaxDepth;
    // An object has no stream form and goes out as an empty value. Its kind byte is still written,
    // so the count of an array around it matches the elements that follow.
    const uint32_t kind = tooDeep || v.kind == kVariantObject ? kVariantEmpty : v.kind;
    out.u8(static_cast<uint8_t>(kind));
    switch (kind) {
    case kVariantBool:
        out.u8(v.b ? 1 : 0);
        break;
    case kVariantInt:
        // Signed numbers travel as their bit pattern: -1 goes out as 0xFFFFFFFF, and the cast on
        // reading brings -1 back.
        out.u32(static_cast<uint32_t>(v.i));
        break;
    case kVariantInt64:
        out.u64(static_cast<uint64_t>(v.l));
        break;
    case kVariantDouble:
        out.f64(v.d);
        break;
    case kVariantPointer:
        out.u64(v.p);
        break;
    case kVariantString:
        out.text(v.s);
        break;
    case kVariantArray:
        out.u32(static_cast<uint32_t>(v.items.size()));
        for (const auto& item : v.items)
            WriteValueOf(out, item, depth + 1);
        break;
    case kVariantNative: {
        // The id is a number from this module's table, so the reading side needs the same type
        // registered under the same number.
        out.u32(v.nativeId);
        auto* type = NativeType(v.nativeId);
        mzDataStreamHandle self = out.handle();
        // The descriptor writes its own payload through the public stream handle. The local cell
        // is needed because the function takes the address of a wrapper and not the handle.
        if (type && self) type->write(v.native, reinterpret_cast<mzComDataStreamC*>(&self));
        break;
    }
    default:
        break;
    }
}

// What the arrays of one read may still claim. A stream states each count before the elements, and a
// value takes far more memory than its kind byte: the counts together are bounded by the elements
// left to give out, and by the bytes, since every element stated by an open array and not begun yet
// takes one byte at least.
struct ReadBudget {
    // Shared by all arrays of one read, nested ones included, so many small arrays cannot add up
    // to more than one large one may hold.
    size_t elements = kStreamMaxArrayElements;
    size_t pending = 0;
};

// Stops with false at the first short or malformed item. v is assigned only after everything its
// kind needs has been read, so on failure it keeps what it held before.
bool ReadValueOf(StreamReader& in, Value& v, int depth, ReadBudget& budget) {
    uint8_t kind = 0;
    if (depth > kStreamMaxDepth || !in.u8(kind)) return false;
    switch (kind) {
    case kVariantEmpty:
        v = Value();
        return true;
    case kVariantBool: {
        uint8_t b = 0;
        // A byte above 1 counts as a malformed stream and is not read as true.
        if (!in.u8(b) || b > 1) return false;
        v = Value::Bool(b != 0);
        return true;
    }
    case kVariantInt: {
        uint32_t x = 0;
        if (!in.u32(x)) return false;
        v = Value::Int(static_cast<int32_t>(x));
        return true;
    }
    case kVariantInt64: {
        uint64_t x = 0;
        if (!in.u64(x)) return false;
        v = Value::Int64(static_cast<int64_t>(x));
        return true;
    }
    case kVariantDouble: {
        double x = 0;
        if (!in.f64(x)) return false;
        v = Value::Double(x);
        return true;
    }
    case kVariantPointer: {
        uint64_t x = 0;
        if (!in.u64(x)) return false;
        v = Value::Pointer(static_cast<uintptr_t>(x));
        return true;
    }
    case kVariantString: {
        std::u16string s;
        if (!in.text(s)) return false;
        v = Value::String(std::move(s));
        return true;
    }
    case kVariantArray: {
        uint32_t count = 0;
        // Checked before memory is reserved. Say 10 bytes remain and an outer array states 4
        // elements: 0 + 4 fits. Its first element leaves 3 pending; if that is an array, its kind
        // and count use 5 bytes, so 5 remain. A count of 2 passes with 3 + 2 = 5, and a count of 3
        // is refused.
        if (!in.u32(count) || count > budget.elements || budget.pending + count > in.remaining())
            return false;
        // Charged in full before the first element and not given back when the array ends, so the
        // limit holds for the whole tree and not for each array.
        budget.elements -= count;
        budget.pending += count;
        std::vector<Value> items;
        items.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            // This element begins now: the bytes it reads lower what remains, so counting it as
            // pending too would charge it twice.
            --budget.pending;
            Value item;
            if (!ReadValueOf(in, item, depth + 1, budget)) return false;
            items.push_back(std::move(item));
        }
        v = Value::Array(std::move(items));
        return true;
    }
    case kVariantNative: {
        uint32_t id = 0;
        if (!in.u32(id)) return false;
        auto* type = NativeType(id);
        mzDataStreamHandle self = in.handle();
        // Only the type knows how long its payload is. Without it the bytes cannot be skipped, and
        // the whole read has to fail.
        if (!type || !self) return false;
        Value made;
        made.kind = kVariantNative;
        made.nativeId = id;
        // Made without a source, as an instance for the descriptor's read to fill. The local value
        // owns it already, so a failing read destroys it on return.
        made.native = type->create(nullptr);
        if (!type->read(made.native, reinterpret_cast<mzComDataStreamC*>(&self))) return false;
        v = std::move(made);
        return true;
    }
    default:
        // Reached by unknown kinds and by kVariantObject, which WriteValueOf does not write.
        return false;
    }
}

} // namespace

void WriteValue(StreamWriter& out, mzVariantHandle handle) {
    // The outermost value has depth 0. A null handle is written as an empty value.
    WriteValueOf(out, ValueOf(handle), 0);
}

bool ReadValue(StreamReader& in, mzVariantHandle handle) {
    // Reads into a local, so a malformed stream leaves the caller's variant as it was. With a null
    // handle the value is read and dropped, which moves the stream past it. Each call starts with
    // a fresh budget.
    Value v;
    ReadBudget budget;
    if (!ReadValueOf(in, v, 0, budget)) return false;
    if (handle) AsVariant(handle)->value = std::move(v);
    return true;
}

} // namespace platform::catalog::core
