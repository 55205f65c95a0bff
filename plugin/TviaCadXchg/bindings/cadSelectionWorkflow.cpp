// Selection workflows: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadSelectionWorkflowC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionWorkflow.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionWorkflowC, cadSelectionWorkflowVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
