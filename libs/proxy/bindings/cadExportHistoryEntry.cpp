// Export history entries: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/service_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using H = cadExportHistoryEntryC;

const proxyMethodEntryS kHistoryEntryTable[] = {
    methodRow<thunkT<&H::GetName>>("GetName"),
    methodRow<thunkT<&H::GetDisplayName>>("GetDisplayName"),
    methodRow<thunkT<&H::GetMetaFileName>>("GetMetaFileName"),
    methodRow<thunkT<&H::GetFormat>>("GetFormat"),
    methodRow<thunkT<&H::GetSubFormat>>("GetSubFormat"),
    methodRow<thunkT<&H::GetOptions>>("GetOptions"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadExportHistoryEntryC, kHistoryEntryTable);

// Always a new wrapper, over a native entry's dispatch too.
template <>
ProxyPtrT<cadExportHistoryEntryC> dispatchToProxy<cadExportHistoryEntryC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadExportHistoryEntryC>();
    return ProxyPtrT<cadExportHistoryEntryC>(new cadExportHistoryEntryVBST<cadExportHistoryEntryC>(object));
}

} // namespace TviaCadProxies
