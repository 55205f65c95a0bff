// Events: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/service_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using E = cadEventC;

// No row for NotifySubscribers: only the forwarding layer has it.
const proxyMethodEntryS kEventTable[] = {
    methodRow<thunkT<&E::IsEnabled>>("IsEnabled"),
    methodRow<thunkT<&E::Enable>>("Enable"),
    methodRow<thunkT<&E::Disable>>("Disable"),
    methodRow<thunkT<&E::GetCountSubscriptions>>("GetCountSubscriptions"),
    methodRow<thunkOrderedT<&E::AddSubscription, eventFetch::AddSubscription, argDispatch, argString>>(
        "AddSubscription"),
    methodRow<thunkT<&E::RemoveSubscription, argInt>>("RemoveSubscription"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadEventC, kEventTable);

template <> ProxyPtrT<cadEventC> dispatchToProxy<cadEventC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadEventC>();
    if (cadEventC* native = nativeProxy<cadEventC>(object.get())) return ProxyPtrT<cadEventC>(native);
    return ProxyPtrT<cadEventC>(new cadEventVBST<cadEventC>(object));
}

} // namespace TviaCadProxies
