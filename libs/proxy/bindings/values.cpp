// The native value conversions of vectors and matrices.
#include "libs/proxy/bindings/values.h"

#include <atomic>
#include <mutex>

namespace TviaCadProxies {

namespace {

// The service's id of the native type. It is registered by the first conversion and then only read:
// the id and the service it belongs to are published through atomics, and registration runs under a
// lock, so conversions racing on several threads register the type once. A different variant
// service (a core loaded anew, as the tests do for every case) does not know the id, so the type
// is registered with it again.
template <class T> uint32_t RegisteredId() {
    static std::atomic<mzIVariantService*> registeredWith{nullptr};
    static std::atomic<uint32_t> id{0};
    static std::mutex registering;
    mzIVariantService* const service = getVariantService();
    if (registeredWith.load(std::memory_order_acquire) == service) return id.load(std::memory_order_relaxed);
    const std::lock_guard lock(registering);
    if (registeredWith.load(std::memory_order_relaxed) != service) {
        mzComNativeTypeS* const descriptor = nativeTypeDescriptor(static_cast<const T*>(nullptr));
        descriptor->typeId = 0;
        id.store(mzComVariantC::nativeTypeId(descriptor), std::memory_order_relaxed);
        registeredWith.store(service, std::memory_order_release);
    }
    return id.load(std::memory_order_relaxed);
}

// An object stands for its default member's value (followed through further objects, bounded).
mzComVariantC ResolvedValue(const mzComVariantC& value) {
    return valueOf(value);
}

// A service that shows native values as objects hands out that object; the catalog's service
// carries the native value itself, which then goes to the script as it is (a null object would lose
// the value).
template <class T> mzComVariantC NativeToVariant(uint32_t typeId, const T& native) {
    mzComVariantC temporary = mzComVariantC::fromNativeValue(typeId, &native);
    mzComPtrT<mzIUnknown> shown;
    if (temporary.getObject(shown) != mzStatusOk || !shown) return temporary;
    mzComPtrT<mzIUnknown> object;
    if (const auto dispatch = mzComPtrT<mzIDispatch>::queryFrom(shown.get()))
        object = mzComPtrT<mzIUnknown>::queryFrom(dispatch.get());
    return mzComVariantC(object.get());
}

template <class T> T VariantToNative(uint32_t typeId, const mzComVariantC& value) {
    T native{};
    // A value that is not of the type leaves the default.
    if (ResolvedValue(value).toNativeValue(typeId, &native) != mzStatusOk) native = T{};
    return native;
}

} // namespace

uint32_t vectorTypeId() {
    return RegisteredId<vectorC3d<double>>();
}

uint32_t matrixTypeId() {
    return RegisteredId<matrixC4x4<double>>();
}

mzComVariantC vectorToVariant(const vectorC3d<double>& vector) {
    return NativeToVariant(vectorTypeId(), vector);
}

mzComVariantC matrixToVariant(const matrixC4x4<double>& matrix) {
    return NativeToVariant(matrixTypeId(), matrix);
}

vectorC3d<double> variantToVector(const mzComVariantC& value) {
    return VariantToNative<vectorC3d<double>>(vectorTypeId(), value);
}

matrixC4x4<double> variantToMatrix(const mzComVariantC& value) {
    return VariantToNative<matrixC4x4<double>>(matrixTypeId(), value);
}

} // namespace TviaCadProxies
