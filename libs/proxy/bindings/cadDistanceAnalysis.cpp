// Distance analysis: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/service_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using D = cadDistanceAnalysisC;

// The selections are the arguments' own values: anything but an object is a null selection.
template <double (D::*Op)(ProxyPtrT<cadSelectionC>, ProxyPtrT<cadSelectionC>)>
double DistanceRow(D& analysis, const mzComVariantC& first, const mzComVariantC& second) {
    return (analysis.*Op)(variantToProxy<cadSelectionC>(first), variantToProxy<cadSelectionC>(second));
}

const proxyMethodEntryS kDistanceAnalysisTable[] = {
    methodRow<thunkT<&DistanceRow<&D::GetDistanceBetween>, argVariant, argVariant>>("GetDistanceBetween"),
    methodRow<thunkT<&DistanceRow<&D::GetOrthogonalDistanceBetween>, argVariant, argVariant>>(
        "GetOrthogonalDistanceBetween"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDistanceAnalysisC, kDistanceAnalysisTable);

template <>
ProxyPtrT<cadDistanceAnalysisC> dispatchToProxy<cadDistanceAnalysisC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDistanceAnalysisC>();
    if (cadDistanceAnalysisC* native = nativeProxy<cadDistanceAnalysisC>(object.get()))
        return ProxyPtrT<cadDistanceAnalysisC>(native);
    return ProxyPtrT<cadDistanceAnalysisC>(new cadDistanceAnalysisVBST<cadDistanceAnalysisC>(object));
}

} // namespace TviaCadProxies
