// Conversions between the script values of calls by name and the typed values of the proxies'
// method tables: stores into a call's result, script objects and native proxies, meta objects,
// native values and runs of doubles on data streams. None of them throws: failures give an empty
// target, a null pointer or the answer true (the argument reads of proxyAutoTypeCastC are the ones
// that raise the type-cast error).
#pragma once

#include "platform/catalog/api/application.h"
#include "plugin/TviaCore/loader/proxy_ptr.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomdata.h"

#include <cstddef>

namespace TviaCadXchg {

// Result stores.
inline void storeResult(proxyAutoTypeCastC& result, const mzComVariantC& value) {
    result.value = value;
}
inline void storeResult(proxyAutoTypeCastC& result, const mzComVariantArrayC& array) {
    result.value = array;
}
inline void storeResult(proxyAutoTypeCastC& result, bool value) {
    result.value = value;
}

// The object's mzIComNativePointer (a query of the object), empty when it has none.
mzComPtrT<mzIComNativePointer> nativePointerOf(mzIUnknown* object);
// The native proxy behind the interface, or null when the object is no proxy of this module.
proxyObjectC* proxyObjectFromUnknown(mzIComNativePointer* native);

// The script object's native proxy as T, stored with the ProxyPtrT assignment; the target is empty
// when the object is no native proxy or a proxy of another class.
template <class T> void scriptObjectToProxy(mzIUnknown* object, ProxyPtrT<T>& target) {
    target.release();
    const auto native = nativePointerOf(object);
    if (!native) return;
    if (T* proxy = dynamic_cast<T*>(proxyObjectFromUnknown(native.get()))) target = proxy;
}

// A variant holding the proxy's outer object.
mzComVariantC proxyToVariant(proxyObjectC* proxy);

// The variant's object asked for prxMetaBaseI: false when obtained, true (failure) otherwise.
bool variantToMetaInterface(const mzComVariantC& value, mzComPtrT<prxMetaBaseI>& target);

// The variant's native value of type T (one registered with the variant service); the variant
// service's status. The id is asked on every call: it is the current core's, and cheap once known.
template <class T> mzStatus variantToNativeValue(const mzComVariantC& value, T& target) {
    return value.toNativeValue(nativeTypeIdOf<T>(), &target);
}

// A copy of an interface pointer with one reference added (none for null).
template <class I> I* copyInterfacePointer(I* pointer) {
    if (pointer) pointer->addRef();
    return pointer;
}

// count consecutive doubles to and from a data stream, one value each, in index order.
mzComDataStreamC& writeDoubleRun(mzComDataStreamC& stream, const double* values, size_t count);
mzComDataStreamC& readDoubleRun(mzComDataStreamC& stream, double* values, size_t count);

} // namespace TviaCadXchg
