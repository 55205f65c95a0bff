// Selection workflows: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/selection_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using W = cadSelectionWorkflowC;

const proxyMethodEntryS kSelectionWorkflowTable[] = {
    methodRow<thunkOrderedT<&W::EvaluateNextWorkflowItem, selectionWorkflowFetch::EvaluateNextWorkflowItem,
                            argObject<cadSelectionQueryC>, argString, argVariant>>(
        "EvaluateNextWorkflowItem"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionWorkflowC, kSelectionWorkflowTable);

template <>
ProxyPtrT<cadSelectionWorkflowC> dispatchToProxy<cadSelectionWorkflowC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionWorkflowC, cadSelectionWorkflowVBST>(object);
}

} // namespace TviaCadProxies
