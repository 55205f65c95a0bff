// Selection queries with their query and finished callbacks: identifiers, descriptors, method
// tables and the conversions of script objects. The query callback's one row takes exactly two
// arguments.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadSelectionQueryC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQuery.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionQueryC, cadSelectionQueryVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadSelectionQueryCallbackC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQueryCallback.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionQueryCallbackC, cadSelectionQueryCallbackVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadSelectionQueryFinishedC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQueryFinished.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionQueryFinishedC, cadSelectionQueryFinishedVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
