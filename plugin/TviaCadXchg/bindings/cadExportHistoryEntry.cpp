// Export history entries: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadExportHistoryEntryC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadExportHistoryEntry.inc"
// Always a new wrapper, over a native entry's dispatch too.
#define TVIA_CAD_CONVERSION wrappedToProxy<cadExportHistoryEntryC, cadExportHistoryEntryVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
