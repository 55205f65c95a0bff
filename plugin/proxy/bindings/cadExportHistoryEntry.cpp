// Export history entries: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadExportHistoryEntryC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kHistoryEntryRows[] = {
#include "plugin/proxy/bindings/members/cadExportHistoryEntry.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kHistoryEntryTable, kHistoryEntryRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadExportHistoryEntryC, kHistoryEntryTable.data());

// Always a new wrapper, over a native entry's dispatch too.
template <>
ProxyPtrT<cadExportHistoryEntryC> dispatchToProxy<cadExportHistoryEntryC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadExportHistoryEntryC>();
    return ProxyPtrT<cadExportHistoryEntryC>(new cadExportHistoryEntryVBST<cadExportHistoryEntryC>(object));
}

} // namespace TviaCadProxies
