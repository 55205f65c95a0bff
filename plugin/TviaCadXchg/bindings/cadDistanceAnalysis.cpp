// Distance analysis: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using D = cadDistanceAnalysisC;

// The selections are the arguments' own values: anything but an object is a null selection.
template <double (D::*Op)(ProxyPtrT<cadSelectionC>, ProxyPtrT<cadSelectionC>)>
double DistanceRow(D& analysis, const mzComVariantC& first, const mzComVariantC& second) {
    return (analysis.*Op)(variantToProxy<cadSelectionC>(first), variantToProxy<cadSelectionC>(second));
}

} // namespace

#define TVIA_CAD_SELF cadDistanceAnalysisC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDistanceAnalysis.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadDistanceAnalysisC, cadDistanceAnalysisVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
