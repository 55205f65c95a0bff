// The native value conversions of vectors and matrices.
#include "plugin/TviaCadXchg/bindings/values.h"

namespace TviaCadProxies {

namespace {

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
    return nativeTypeIdOf<vectorC3d<double>>();
}

uint32_t matrixTypeId() {
    return nativeTypeIdOf<matrixC4x4<double>>();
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
