// Selection contexts and their finished callbacks: identifiers, descriptors, method tables and the
// conversions of script objects. A context's descriptor names the query-finished callback's as its
// base, whose row serves "OnQueryFinished" on contexts.
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/selection_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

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

#define TVIA_CAD_SELF cadSelectionContextC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionContextRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionContext.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionContextTable, kSelectionContextRows);

#define TVIA_CAD_SELF cadSelectionContextFinishedC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionContextFinishedRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionContextFinished.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionContextFinishedTable, kSelectionContextFinishedRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextC, kSelectionContextTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextFinishedC, kSelectionContextFinishedTable.data());

template <>
ProxyPtrT<cadSelectionContextC> dispatchToProxy<cadSelectionContextC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionContextC, cadSelectionContextVBST>(object);
}
template <>
ProxyPtrT<cadSelectionContextFinishedC>
dispatchToProxy<cadSelectionContextFinishedC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionContextFinishedC, cadSelectionContextFinishedVBST>(object);
}

} // namespace TviaCadProxies
