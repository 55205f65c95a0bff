// Selection contexts and their finished callbacks: identifiers, descriptors, method tables and the
// conversions of script objects. A context's descriptor names the query-finished callback's as its
// base, whose row serves "OnQueryFinished" on contexts.
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using C = cadSelectionContextC;
using Q = argObject<cadSelectionQueryC>;

// No callback is an object value that holds no object, not an empty value.
mzComVariantC ContextFinishedCallbackRow(C& context) {
    const ProxyPtrT<cadSelectionContextFinishedC> callback = context.GetContextFinishedCallback();
    if (!callback) return TviaCadComm::variantFromObject(static_cast<mzIUnknown*>(nullptr));
    return proxyToVariant(callback);
}

} // namespace

#define TVIA_CAD_SELF cadSelectionContextC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionContext.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionContextC, cadSelectionContextVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadSelectionContextFinishedC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionContextFinished.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionContextFinishedC, cadSelectionContextFinishedVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
