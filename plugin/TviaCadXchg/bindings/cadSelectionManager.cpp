// The selection manager: identifier, descriptor, method table and the conversion of script objects.
// The table's result rows are spelled with a capital; the forwarders call the script's lower-case
// "resultSucceeded", "resultAborted" and "resultFailed".
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadSelectionManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionManager.inc"
// A native manager is used itself; a script manager is wrapped without a type query.
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionManagerC, cadSelectionManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
