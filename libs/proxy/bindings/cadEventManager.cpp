// The event manager: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/service_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadEventManagerC;

// The event's script object, or its native event itself.
int32_t RegisterRow(M& manager, const mzComStringC& name, const mzIDispatchC& event) {
    return manager.RegisterEvent(name, dispatchToProxy<cadEventC>(event));
}
int32_t RegisterOptionsRow(M& manager, const mzComVariantC& options) {
    return manager.RegisterCadOptions(variantToProxy<cadOptionManagerC>(options));
}

// No row for GetEventNames.
const proxyMethodEntryS kEventManagerTable[] = {
    methodRow<thunkT<&M::GetCountEvents>>("GetCountEvents"),
    methodRow<thunkT<&variantAnswerT<&M::GetEvent>::row, argString>>("GetEvent"),
    methodRow<thunkOrderedT<&RegisterRow, eventManagerFetch::RegisterEvent, argString, argDispatch>>(
        "RegisterEvent"),
    methodRow<thunkT<&M::UnregisterEvent, argString>>("UnregisterEvent"),
    methodRow<thunkT<&M::DisableEvent, argString>>("DisableEvent"),
    methodRow<thunkT<&M::EnableEvent, argString>>("EnableEvent"),
    methodRow<thunkT<&M::DisableAllEvents>>("DisableAllEvents"),
    methodRow<thunkT<&M::EnableAllEvents>>("EnableAllEvents"),
    methodRow<thunkT<&RegisterOptionsRow, argVariant>>("RegisterCadOptions"),
    methodRow<thunkT<&M::UnregisterCadOptions>>("UnregisterCadOptions"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadEventManagerC, kEventManagerTable);

template <> ProxyPtrT<cadEventManagerC> dispatchToProxy<cadEventManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadEventManagerC>();
    if (cadEventManagerC* native = nativeProxy<cadEventManagerC>(object.get()))
        return ProxyPtrT<cadEventManagerC>(native);
    return ProxyPtrT<cadEventManagerC>(new cadEventManagerVBST<cadEventManagerC>(object));
}

} // namespace TviaCadProxies
