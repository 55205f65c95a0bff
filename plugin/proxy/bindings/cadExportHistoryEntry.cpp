// Export history entries: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadExportHistoryEntryC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadExportHistoryEntry.inc"
// Always a new wrapper, over a native entry's dispatch too.
#define TVIA_CAD_CONVERSION wrappedToProxy<cadExportHistoryEntryC, cadExportHistoryEntryVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
