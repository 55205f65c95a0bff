// Distance analysis: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using D = cadDistanceAnalysisC;

// The selections are the arguments' own values: anything but an object is a null selection.
template <double (D::*Op)(ProxyPtrT<cadSelectionC>, ProxyPtrT<cadSelectionC>)>
double DistanceRow(D& analysis, const mzComVariantC& first, const mzComVariantC& second) {
    return (analysis.*Op)(variantToProxy<cadSelectionC>(first), variantToProxy<cadSelectionC>(second));
}

#define TVIA_CAD_SELF cadDistanceAnalysisC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDistanceAnalysisRows[] = {
#include "plugin/proxy/bindings/members/cadDistanceAnalysis.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDistanceAnalysisTable, kDistanceAnalysisRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDistanceAnalysisC, kDistanceAnalysisTable.data());

template <>
ProxyPtrT<cadDistanceAnalysisC> dispatchToProxy<cadDistanceAnalysisC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDistanceAnalysisC>();
    if (cadDistanceAnalysisC* native = nativeProxy<cadDistanceAnalysisC>(object.get()))
        return ProxyPtrT<cadDistanceAnalysisC>(native);
    return ProxyPtrT<cadDistanceAnalysisC>(new cadDistanceAnalysisVBST<cadDistanceAnalysisC>(object));
}

} // namespace TviaCadProxies
