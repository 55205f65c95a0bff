// Selection workflows: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/selection_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadSelectionWorkflowC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadSelectionWorkflow.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionWorkflowC, cadSelectionWorkflowVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
