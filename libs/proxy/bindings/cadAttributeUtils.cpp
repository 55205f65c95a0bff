// The attribute utilities: the table through which scripts call a native utility object (object
// arguments must be native proxies of this module) and the forwarding object over the framework's
// service.
#include "libs/proxy/bindings/attribute_utils.h"
#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using U = cadAttributeUtilsC;
using Object = const ProxyPtrT<cadObjectC>&;
using Two = mzComVariantArrayC (U::*)(Object, int32_t, int32_t);
using Three = mzComVariantArrayC (U::*)(Object, int32_t, int32_t, int32_t);
using NameTwo = mzComVariantArrayC (U::*)(Object, const mzComStringC&, int32_t, int32_t);
using NameThree = mzComVariantArrayC (U::*)(Object, const mzComStringC&, int32_t, int32_t, int32_t);
using ObjectArg = argNativeProxy<cadObjectC>;

// Rows 12 and 13 keep the double s of their script name: scripts reach the two operations only
// under it, while the service is called with the operation's own name.
const proxyMethodEntryS kAttributeUtilsTable[] = {
    methodRow<thunkT<&U::GetAttributes, ObjectArg>>("GetAttributes"),
    methodRow<thunkT<&U::GetAttributesRecursive, ObjectArg>>("GetAttributesRecursive"),
    methodRow<thunkT<static_cast<Two>(&U::GetAttributesFiltered), ObjectArg, argInt, argInt>>(
        "GetAttributesFiltered"),
    methodRow<thunkT<static_cast<Three>(&U::GetAttributesFiltered), ObjectArg, argInt, argInt, argInt>>(
        "GetAttributesFiltered"),
    methodRow<thunkT<&U::GetModelRepresentationAttributesCombined, argNativeProxy<cadModelRepresentationC>,
                     argInt, argInt>>("GetModelRepresentationAttributesCombined"),
    methodRow<thunkT<static_cast<Two>(&U::GetAttributesFilteredRecursive), ObjectArg, argInt, argInt>>(
        "GetAttributesFilteredRecursive"),
    methodRow<
        thunkT<static_cast<Three>(&U::GetAttributesFilteredRecursive), ObjectArg, argInt, argInt, argInt>>(
        "GetAttributesFilteredRecursive"),
    methodRow<thunkT<&U::GetAttributesByName, ObjectArg, argString>>("GetAttributesByName"),
    methodRow<thunkT<&U::GetAttributesByNameRecursive, ObjectArg, argString>>("GetAttributesByNameRecursive"),
    methodRow<
        thunkT<static_cast<NameTwo>(&U::GetAttributesByNameFiltered), ObjectArg, argString, argInt, argInt>>(
        "GetAttributesByNameFiltered"),
    methodRow<thunkT<static_cast<NameThree>(&U::GetAttributesByNameFiltered), ObjectArg, argString, argInt,
                     argInt, argInt>>("GetAttributesByNameFiltered"),
    methodRow<thunkT<static_cast<NameTwo>(&U::GetAttributesByNameFilteredRecursive), ObjectArg, argString,
                     argInt, argInt>>("GetAttributessByNameFilteredRecursive"),
    methodRow<thunkT<static_cast<NameThree>(&U::GetAttributesByNameFilteredRecursive), ObjectArg, argString,
                     argInt, argInt, argInt>>("GetAttributessByNameFilteredRecursive"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

// The service's answer as a list: anything but an array is an empty list, without an error.
template <class... A>
mzComVariantArrayC Collect(const mzIDispatchC& service, const char* method, const A&... args) {
    const mzComVariantC answer = forwardRaw(service, method, args...);
    mzComVariantArrayC list;
    if (answer.getVariantArray(list) != mzStatusOk) return mzComVariantArrayC();
    return list;
}

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadAttributeUtilsC, kAttributeUtilsTable);

cadAttributeUtilsVBSC::cadAttributeUtilsVBSC()
    : m_dispatch(createDispatchByName(mzComStringC("iface.cadattributeutils"))) {}

mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributes(const ProxyPtrT<cadObjectC>& object) {
    return Collect(m_dispatch, "GetAttributes", object);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesRecursive(const ProxyPtrT<cadObjectC>& object) {
    return Collect(m_dispatch, "GetAttributesRecursive", object);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesFiltered", object, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                         int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesFilteredRecursive", object, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                int32_t required, int32_t excluded,
                                                                int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesFiltered", object, required, excluded, atLeastOne);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                         int32_t required, int32_t excluded,
                                                                         int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesFilteredRecursive", object, required, excluded, atLeastOne);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByName(const ProxyPtrT<cadObjectC>& object,
                                                              const mzComStringC& name) {
    return Collect(m_dispatch, "GetAttributesByName", object, name);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                       const mzComStringC& name) {
    return Collect(m_dispatch, "GetAttributesByNameRecursive", object, name);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                      const mzComStringC& name,
                                                                      int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesByNameFiltered", object, name, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFilteredRecursive(
    const ProxyPtrT<cadObjectC>& object, const mzComStringC& name, int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesByNameFilteredRecursive", object, name, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                      const mzComStringC& name,
                                                                      int32_t required, int32_t excluded,
                                                                      int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesByNameFiltered", object, name, required, excluded, atLeastOne);
}
mzComVariantArrayC
cadAttributeUtilsVBSC::GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                            const mzComStringC& name, int32_t required,
                                                            int32_t excluded, int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesByNameFilteredRecursive", object, name, required, excluded,
                   atLeastOne);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetModelRepresentationAttributesCombined(
    const ProxyPtrT<cadModelRepresentationC>& representation, int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetModelRepresentationAttributesCombined", representation, required,
                   excluded);
}

} // namespace TviaCadProxies
