#include "plugin/TviaCadComm/base/TviaCadXchgConvert.h"

#include "plugin/TviaCore/mzcomobjects.h"

#include <typeinfo>

namespace TviaCadXchg {

mzComPtrT<mzIComNativePointer> nativePointerOf(mzIUnknown* object) {
    return mzComPtrT<mzIComNativePointer>::queryFrom(object);
}

proxyObjectC* proxyObjectFromUnknown(mzIComNativePointer* native) {
    if (!native) return nullptr;
    const mzComStringC className = typeNameOf(typeid(proxyObjectC));
    void* pointer = nullptr;
    if (native->getNativePointer(className, proxyModuleToken(), &pointer) != mzStatusOk) return nullptr;
    return static_cast<proxyObjectC*>(pointer);
}

mzComVariantC proxyToVariant(proxyObjectC* proxy) {
    mzComVariantC value;
    if (proxy) value = proxy->outerObject();
    return value;
}

bool variantToMetaInterface(const mzComVariantC& value, mzComPtrT<prxMetaBaseI>& target) {
    mzComPtrT<mzIUnknown> object;
    if (value.getObject(object) != mzStatusOk || !object) return true;
    target = mzComPtrT<prxMetaBaseI>::queryFrom(object.get());
    return !target;
}

mzComDataStreamC& writeDoubleRun(mzComDataStreamC& stream, const double* values, size_t count) {
    writeDoubles(stream, values, count);
    return stream;
}

mzComDataStreamC& readDoubleRun(mzComDataStreamC& stream, double* values, size_t count) {
    readDoubles(stream, values, count);
    return stream;
}

} // namespace TviaCadXchg
