/*
 * Forwards the work of variants, element references and variant arrays to two core services,
 * reached through a pair of shared accessors. A variant or an array holds nothing but a handle, so
 * a method fetches the service, checks it for null and passes the handle along. Assigning a value
 * updates an existing handle in place and makes a new one where there is none, as after a move. An
 * element reference is a variant holding a copy of the element; a write goes to the array first
 * and the copy is then read back. Ids of native types depend on the service that answers, so they
 * are cached with the accessor's generation and renewed under a mutex.
 */
#include "plugin/TviaCore/mzcomvariant.h"

#include "platform/catalog/api/core_exports.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/startup_loader.h"

#include <mutex>

namespace {

// Initialised at compile time, so a variant built by a static initialiser elsewhere finds the
// accessors already constructed. The variant accessor also supplies the generation that cached
// native type ids are compared with.
constinit mzCoreServiceAccessorC g_variantAccessor(kGetVariantServiceExport);
constinit mzCoreServiceAccessorC g_arrayAccessor(kGetVariantArrayServiceExport);

// Methods fetch the service per call and keep no pointer to it, so a service resolved later is
// picked up by existing variants. The result can be null and has to be checked.
mzIVariantService* V() {
    return getVariantService();
}
mzIVariantArrayService* A() {
    return getVariantArrayService();
}

// A text argument as a temporary string, released also when the call in between fails.
template <class Text> mzComStringC Temporary(Text text) {
    return mzComStringC(text, -1);
}

// A null proxy becomes a null object pointer, which still goes through fromObject like any other
// object.
mzIUnknown* IdentityOf(proxyObjectC* object) {
    return object ? object->outerObject() : nullptr;
}

} // namespace

mzIVariantService* getVariantService() {
    return static_cast<mzIVariantService*>(g_variantAccessor.get());
}
mzIVariantArrayService* getVariantArrayService() {
    return static_cast<mzIVariantArrayService*>(g_arrayAccessor.get());
}

// --- Construction

mzComVariantC::mzComVariantC() {
    // Without a service handle_ keeps its null default, and the other methods have to cope with
    // such a variant.
    if (auto* s = V()) s->create(&handle_);
}

mzComVariantC::mzComVariantC(const mzComVariantC& other) {
    if (auto* s = V()) s->copy(other.handle_, &handle_);
}

mzComVariantC::mzComVariantC(bool value) {
    if (auto* s = V()) s->fromBool(value, &handle_);
}

mzComVariantC::mzComVariantC(int64_t value) {
    if (auto* s = V()) s->fromInt64(value, &handle_);
}

mzComVariantC::mzComVariantC(const mzComVariantArrayC& array) {
    if (auto* s = V()) s->fromArray(&array, &handle_);
}

mzComVariantC::mzComVariantC(double value) {
    if (auto* s = V()) s->fromDouble(&value, &handle_);
}

mzComVariantC::mzComVariantC(int32_t value) {
    if (auto* s = V()) s->fromInt(&value, &handle_);
}

mzComVariantC::mzComVariantC(mzIUnknown* object) {
    if (auto* s = V()) s->fromObject(object, &handle_);
}

mzComVariantC::mzComVariantC(proxyObjectC* object) : mzComVariantC(IdentityOf(object)) {}

mzComVariantC::mzComVariantC(const mzComStringC& text) {
    if (auto* s = V()) s->fromString(&text, &handle_);
}

// The temporary lives until the delegated constructor has returned, so fromString can read it
// through the address it gets.
mzComVariantC::mzComVariantC(const char* text) : mzComVariantC(Temporary(text)) {}

mzComVariantC::mzComVariantC(const char16_t* text) : mzComVariantC(Temporary(text)) {}

mzComVariantC mzComVariantC::fromPointer(uintptr_t value) {
    // Starts without a handle. The default constructor would already have created one, and
    // fromPointer would overwrite it without a release.
    mzComVariantC v{NoHandle{}};
    if (auto* s = V()) s->fromPointer(&value, &v.handle_);
    return v;
}

mzComVariantC::~mzComVariantC() {
    // A moved-from variant has a null handle and ends here without looking up the service.
    if (handle_)
        if (auto* s = V()) s->releaseValue(&handle_);
}

// --- Assignment

mzComVariantC& mzComVariantC::operator=(const mzComVariantC& other) {
    if (this == &other) return *this;
    auto* s = V();
    // With no service the old value stays as it was.
    if (!s) return *this;
    // An existing handle is kept and takes over the value; copy makes a handle only where there is
    // none. The source handle may be null in both branches.
    if (handle_)
        s->assign(handle_, other.handle_);
    else
        s->copy(other.handle_, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(mzComVariantC&& other) noexcept {
    // Moving a variant to itself would otherwise release the handle and then keep using it.
    if (this == &other) return *this;
    if (handle_)
        if (auto* s = V()) s->releaseValue(&handle_);
    handle_ = other.handle_;
    // Ownership has moved. If other kept the handle, its destructor would release it a second
    // time.
    other.handle_ = nullptr;
    return *this;
}

mzComVariantC& mzComVariantC::operator=(bool value) {
    // The typed assignments share this choice: with a handle the set call changes the value in
    // place, without one the from call writes a new handle into handle_. Assigning to a moved-from
    // variant therefore takes the from branch, and handle() may then differ from before.
    if (auto* s = V()) handle_ ? s->setBool(handle_, value) : s->fromBool(value, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(int64_t value) {
    if (auto* s = V()) handle_ ? s->setInt64(handle_, value) : s->fromInt64(value, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(const mzComVariantArrayC& array) {
    if (auto* s = V()) handle_ ? s->setArray(handle_, &array) : s->fromArray(&array, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(double value) {
    if (auto* s = V()) handle_ ? s->setDouble(handle_, value) : s->fromDouble(&value, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(int32_t value) {
    if (auto* s = V()) handle_ ? s->setInt(handle_, value) : s->fromInt(&value, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(const mzComStringC& text) {
    if (auto* s = V()) handle_ ? s->setString(handle_, &text) : s->fromString(&text, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(const char* text) {
    // The mzComStringC result selects the string overload, so no intermediate variant is made. The
    // temporary is destroyed after that assignment returns.
    return *this = Temporary(text);
}

mzComVariantC& mzComVariantC::operator=(const char16_t* text) {
    return *this = Temporary(text);
}

mzComVariantC& mzComVariantC::operator=(mzIUnknown* object) {
    if (auto* s = V()) handle_ ? s->setObject(handle_, object) : s->fromObject(object, &handle_);
    return *this;
}

mzComVariantC& mzComVariantC::operator=(proxyObjectC* object) {
    // Owns the queried reference until the assignment below has returned, since get() only lends
    // the pointer. For a null proxy it stays null, and a null object is stored.
    mzComPtrT<mzIUnknown> identity;
    if (object) identity = mzComPtrT<mzIUnknown>::queryFrom(static_cast<mzIDispatch*>(object));
    return *this = identity.get();
}

mzComVariantC& mzComVariantC::setPointer(uintptr_t value) {
    if (auto* s = V()) handle_ ? s->setPointer(handle_, value) : s->fromPointer(&value, &handle_);
    return *this;
}

void mzComVariantC::clear() {
    // Empties the value but keeps the handle, so a later assignment takes the set branch. Without
    // a handle there is nothing to empty.
    if (handle_)
        if (auto* s = V()) s->clear(handle_);
}

// --- Reading

#define MZ_VARIANT_GETTER(method, operation, Type)                                                           \
    mzStatus mzComVariantC::method(Type& result) const {                                                     \
        if (!handle_) return mzStatusFailed;                                                                 \
        auto* s = V();                                                                                       \
        return s ? s->operation(handle_, &result) : mzStatusFailed;                                          \
    }
// The first argument names the method, the second the service operation, and they can differ:
// toVariantArray calls toArray. A missing service gives the same status as a missing handle, so a
// caller cannot tell the two apart.
MZ_VARIANT_GETTER(toBool, toBool, bool)
MZ_VARIANT_GETTER(toInt, toInt, int32_t)
MZ_VARIANT_GETTER(toInt64, toInt64, int64_t)
MZ_VARIANT_GETTER(toDouble, toDouble, double)
MZ_VARIANT_GETTER(toString, toString, mzComStringC)
MZ_VARIANT_GETTER(toVariantArray, toArray, mzComVariantArrayC)
MZ_VARIANT_GETTER(toUnknown, toUnknown, mzComPtrT<mzIUnknown>)
MZ_VARIANT_GETTER(getBool, getBool, bool)
MZ_VARIANT_GETTER(getInt, getInt, int32_t)
MZ_VARIANT_GETTER(getInt64, getInt64, int64_t)
MZ_VARIANT_GETTER(getDouble, getDouble, double)
MZ_VARIANT_GETTER(getString, getString, mzComStringC)
MZ_VARIANT_GETTER(getVariantArray, getArray, mzComVariantArrayC)
MZ_VARIANT_GETTER(getObject, getObject, mzComPtrT<mzIUnknown>)
MZ_VARIANT_GETTER(toPointer, toPointer, uintptr_t)
MZ_VARIANT_GETTER(getPointer, getPointer, uintptr_t)
#undef MZ_VARIANT_GETTER

#define MZ_VARIANT_TEST(method, operation)                                                                   \
    bool mzComVariantC::method() const {                                                                     \
        if (!handle_) return false;                                                                          \
        auto* s = V();                                                                                       \
        bool result = false;                                                                                 \
        if (s) s->operation(handle_, &result);                                                               \
        return result;                                                                                       \
    }
MZ_VARIANT_TEST(isValid, isValid)
MZ_VARIANT_TEST(isBool, isBool)
MZ_VARIANT_TEST(isString, isString)
MZ_VARIANT_TEST(isObject, isObject)
MZ_VARIANT_TEST(isArray, isArray)
#undef MZ_VARIANT_TEST

bool mzComVariantC::isNumber() const {
    auto* s = V();
    bool result = false;
    // Unlike the tests generated above, this one looks at the service's status, so a flag set
    // along with a failure does not count.
    return s && s->isNumber(handle_, &result) == mzStatusOk && result;
}

uint32_t mzComVariantC::type() const {
    if (!handle_) return kVariantEmpty;
    auto* s = V();
    // Preset, so a missing service reads as an empty variant and not as an undefined code.
    uint32_t code = kVariantEmpty;
    if (s) s->kind(handle_, &code);
    return code;
}

bool mzComVariantC::isEmpty() const {
    // True for a variant that holds an empty value and also for one with no handle or no service.
    return type() == kVariantEmpty;
}

bool mzComVariantC::isKind(uint32_t code) const {
    if (!handle_) return false;
    auto* s = V();
    bool result = false;
    if (s) s->isKind(handle_, code, &result);
    return result;
}

bool mzComVariantC::equals(const mzComVariantC& other, int32_t flag) const {
    // Two variants without handles are not equal: the answer is false before other is looked at. A
    // null handle in other is passed to the service.
    if (!handle_) return false;
    auto* s = V();
    bool result = false;
    if (s) s->equals(handle_, other.handle_, flag, &result);
    return result;
}

bool mzComVariantC::equals(const mzComVariantC& other) const {
    return equals(other, 0);
}

bool mzComVariantC::differs(const mzComVariantC& other) const {
    // Mirrors equals: with no handle on this side the answer is true, even if other has none
    // either. If both are null, equals gives false and differs gives true.
    return !handle_ || !equals(other, 0);
}

namespace {
// A string made empty first; it stays empty without a handle.
template <class Call> mzComStringC TextOf(mzVariantHandle handle, Call call) {
    // The status of the call is not examined; the caller gets whatever the service left in text,
    // or the untouched empty string when the service is missing.
    mzComStringC text;
    if (handle)
        if (auto* s = V()) call(s, text);
    return text;
}
} // namespace

mzComStringC mzComVariantC::asString() const {
    return TextOf(handle_, [this](mzIVariantService* s, mzComStringC& t) { s->asString(handle_, &t); });
}

mzComStringC mzComVariantC::asText() const {
    return TextOf(handle_, [this](mzIVariantService* s, mzComStringC& t) { s->asText(handle_, &t); });
}

mzComStringC mzComVariantC::typeName() const {
    return TextOf(handle_, [this](mzIVariantService* s, mzComStringC& t) { s->typeName(handle_, &t); });
}

mzComStringC mzComVariantC::valueText() const {
    return TextOf(handle_, [this](mzIVariantService* s, mzComStringC& t) { s->valueText(handle_, &t); });
}

mzStatus mzComVariantC::getUnknown(mzComPtrT<mzIUnknown>& out) const {
    out.release();
    mzComPtrT<mzIUnknown> object;
    // A successful read of a null object counts as a failure too, so mzStatusOk promises a
    // non-null out.
    if (toUnknown(object) != mzStatusOk || !object) return mzStatusFailed;
    out = object;
    return mzStatusOk;
}

mzStatus mzComVariantC::getDispatch(mzComPtrT<mzIDispatch>& out) const {
    mzComPtrT<mzIUnknown> object;
    // The status can be ignored: after a failure object is still null, and the result is judged by
    // out alone.
    getUnknown(object);
    out = mzComPtrT<mzIDispatch>::queryFrom(object.get());
    return out ? mzStatusOk : mzStatusFailed;
}

mzStatus mzComVariantC::getSymbol(mzComPtrT<mzScriptSymbolRefI>& out) const {
    mzComPtrT<mzIUnknown> object;
    getUnknown(object);
    out = mzComPtrT<mzScriptSymbolRefI>::queryFrom(object.get());
    return out ? mzStatusOk : mzStatusFailed;
}

bool mzComVariantC::isDispatch() const {
    mzComPtrT<mzIDispatch> object;
    // Does the full query and drops the obtained reference on return. A caller that needs the
    // object next should call getDispatch directly instead of testing first.
    return getDispatch(object) == mzStatusOk;
}

bool mzComVariantC::hasObject() const {
    mzComPtrT<mzIUnknown> object;
    return getUnknown(object) == mzStatusOk;
}

// --- Native values

namespace {

// Guards the descriptors' typeId and the kept ids' updates while a service is asked.
constinit std::mutex g_nativeTypesLock;

// The id the service knows the descriptor by. The id in the descriptor may come from another core
// (the tests load one for every case), so it is kept only when this service answers this descriptor
// for it; otherwise the descriptor is registered anew.
uint32_t AskNativeTypeId(mzIVariantService* service, mzComNativeTypeS* descriptor) {
    mzComNativeTypeS* known = nullptr;
    // Two things must hold: the service knows the id, and it maps it to this very descriptor. If
    // id 7 leads to another descriptor here, 7 belongs to a different type and must not be reused.
    if (descriptor->typeId != 0 && service->nativeType(descriptor->typeId, &known) == mzStatusOk &&
        known == descriptor)
        return descriptor->typeId;
    // The stale id is cleared before registering. The new one is read back from the descriptor,
    // and a failure leaves 0, which callers take as no id.
    descriptor->typeId = 0;
    if (service->registerNativeType(&mzComGetEngine, descriptor) != mzStatusOk) descriptor->typeId = 0;
    return descriptor->typeId;
}

} // namespace

uint32_t mzComVariantC::nativeTypeId(mzComNativeTypeS* descriptor) {
    if (!descriptor) return 0;
    auto* s = V();
    if (!s) return 0;
    // Held across the calls into the service, because they read and change descriptor->typeId. The
    // mutex is not recursive, so registration must not come back into nativeTypeId on the same
    // thread.
    const std::lock_guard lock(g_nativeTypesLock);
    return AskNativeTypeId(s, descriptor);
}

uint32_t mzComVariantC::nativeTypeId(mzComNativeTypeS* descriptor, mzComNativeTypeIdS& kept) {
    // The accessor counts a generation when it forgets its service and when it resolves one, so an
    // id kept under the current generation is the current service's. The generation is stored after
    // the id, so a matching generation comes with its id.
    if (kept.generation.load(std::memory_order_acquire) == g_variantAccessor.generation())
        return kept.id.load(std::memory_order_relaxed);
    // Checked after the fast path, so an id already kept under the current generation is returned
    // even for a null descriptor.
    if (!descriptor) return 0;
    auto* s = V();
    if (!s) return 0;
    // Read after the service: a service resolved anew has counted its generation before it is seen.
    const uint32_t generation = g_variantAccessor.generation();
    const std::lock_guard lock(g_nativeTypesLock);
    // Another thread may have renewed the id while this one waited for the mutex. Relaxed loads
    // are enough, as these stores happen under the same mutex.
    if (kept.generation.load(std::memory_order_relaxed) == generation)
        return kept.id.load(std::memory_order_relaxed);
    const uint32_t id = AskNativeTypeId(s, descriptor);
    // A failed registration is tried again on the next request.
    if (id != 0) {
        kept.id.store(id, std::memory_order_relaxed);
        // The release store pairs with the acquire load at the top: a thread that sees the new
        // generation also sees the new id. Swapping the two stores could hand out the old id under
        // the new generation.
        kept.generation.store(generation, std::memory_order_release);
    }
    return id;
}

mzStatus mzComVariantC::toNativeValue(uint32_t typeId, void* target) const {
    if (!handle_) return mzStatusFailed;
    auto* s = V();
    // The service gets the address of mzComGetEngine, the function itself, along with the type id.
    return s ? s->toNative(handle_, typeId, &mzComGetEngine, target) : mzStatusFailed;
}

mzComVariantC mzComVariantC::fromNativeValue(uint32_t typeId, const void* source) {
    mzComVariantC v{NoHandle{}};
    if (auto* s = V()) {
        // setNative works on an existing handle, so an empty variant is created first. Statuses
        // are not reported; a caller that must know has to test the returned variant.
        s->create(&v.handle_);
        s->setNative(v.handle_, typeId, &mzComGetEngine, source);
    }
    return v;
}

void mzComVariantC::setNativeValue(uint32_t typeId, const void* source) {
    auto* s = V();
    if (!s) return;
    if (handle_) {
        s->setNative(handle_, typeId, &mzComGetEngine, source);
        return;
    }
    // Built in a local, so handle_ changes only after both calls have returned.
    mzVariantHandle made = nullptr;
    s->create(&made);
    s->setNative(made, typeId, &mzComGetEngine, source);
    handle_ = made;
}

// --- Element references

mzComVariantRefC::mzComVariantRefC(mzVariantArrayHandle array, int32_t index)
    : mzComVariantC(NoHandle{}), array_(array), index_(index) {
    // The base starts without a handle, so reading the element does not overwrite one that would
    // need a release.
    reread();
}

// Copies the value held by other without reading the array again. Both references then write to
// the same element, but a write through one does not refresh the other's copy.
mzComVariantRefC::mzComVariantRefC(const mzComVariantRefC& other)
    : mzComVariantC(other), array_(other.array_), index_(other.index_) {}

void mzComVariantRefC::reread() {
    // Writes into handle_ directly, so a handle held before has to be released first. array_ is
    // borrowed and is not released by the reference, so the array must outlive it.
    if (auto* a = A()) a->at(array_, index_, &handle_);
}

mzComVariantRefC& mzComVariantRefC::operator=(const mzComVariantC& value) {
    // The store comes before the release below, so assigning a reference to itself still passes a
    // live handle. A value without a handle writes nothing, and the element is merely read again.
    if (value.handle_)
        if (auto* a = A()) a->setAt(array_, index_, value.handle_);
    if (handle_)
        if (auto* s = V()) s->releaseValue(&handle_);
    // The copy comes from the array and not from value, so it shows what the array actually holds
    // after the write.
    reread();
    return *this;
}

// --- Arrays

mzComVariantArrayC::mzComVariantArrayC() {
    if (auto* a = A()) a->create(&handle_);
}

mzComVariantArrayC::mzComVariantArrayC(const mzComVariantArrayC& other) {
    if (auto* a = A()) other.handle_ ? a->copy(other.handle_, &handle_) : a->create(&handle_);
}

mzComVariantArrayC::~mzComVariantArrayC() {
    if (handle_)
        if (auto* a = A()) a->releaseArray(&handle_);
}

mzComVariantArrayC& mzComVariantArrayC::operator=(const mzComVariantArrayC& other) {
    if (this == &other) return *this;
    // Unlike the copy constructor, this passes a null source handle on to the service and does not
    // create an empty array for it.
    if (auto* a = A()) handle_ ? a->assign(handle_, other.handle_) : a->copy(other.handle_, &handle_);
    return *this;
}

mzComVariantArrayC& mzComVariantArrayC::operator=(mzComVariantArrayC&& other) noexcept {
    if (this == &other) return *this;
    if (handle_)
        if (auto* a = A()) a->releaseArray(&handle_);
    handle_ = other.handle_;
    // Left without a handle, other counts 0 elements and its destructor releases nothing.
    other.handle_ = nullptr;
    return *this;
}

int32_t mzComVariantArrayC::count() const {
    if (!handle_) return 0;
    int32_t result = 0;
    if (auto* a = A()) a->count(handle_, &result);
    return result;
}

void mzComVariantArrayC::resize(int32_t count) {
    auto* a = A();
    if (!a) return;
    // A moved-from array gets a new handle here, so it can be filled again after a resize.
    if (!handle_) a->create(&handle_);
    a->resize(handle_, count);
}

void mzComVariantArrayC::append(const mzComVariantC& value) {
    if (auto* a = A()) a->append(handle_, &value);
}

void mzComVariantArrayC::removeAt(int32_t index) {
    if (auto* a = A()) a->removeAt(handle_, index);
}

void mzComVariantArrayC::clear() {
    if (handle_)
        if (auto* a = A()) a->clear(handle_);
}

mzComVariantRefC mzComVariantArrayC::operator[](int32_t index) {
    // The reference borrows handle_. Moving from or destroying the array while the reference lives
    // leaves it with a handle it does not own.
    return mzComVariantRefC(handle_, index);
}

mzComVariantC mzComVariantArrayC::at(int32_t index) const {
    // The service fills the handle itself, so the variant starts without one and stays that way
    // when there is no service.
    mzComVariantC v{mzComVariantC::NoHandle{}};
    if (auto* a = A()) a->at(handle_, index, &v.handle_);
    return v;
}
