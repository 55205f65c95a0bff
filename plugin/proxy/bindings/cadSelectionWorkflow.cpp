// Selection workflows: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/selection_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadSelectionWorkflowC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionWorkflowRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionWorkflow.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionWorkflowTable, kSelectionWorkflowRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionWorkflowC, kSelectionWorkflowTable.data());

template <>
ProxyPtrT<cadSelectionWorkflowC> dispatchToProxy<cadSelectionWorkflowC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionWorkflowC, cadSelectionWorkflowVBST>(object);
}

} // namespace TviaCadProxies
