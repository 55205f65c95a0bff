// Start information: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/info_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using S = cadStartInfoC;

const proxyMethodEntryS kStartInfoTable[] = {
    methodRow<thunkT<&S::GetProxyName>>("GetProxyName"),
    methodRow<thunkT<&S::SetProxyName, argString>>("SetProxyName"),
    methodRow<thunkT<&S::GetConfigurationName>>("GetConfigurationName"),
    methodRow<thunkT<&S::SetConfigurationName, argString>>("SetConfigurationName"),
    methodRow<thunkT<&S::GetRequestLevel>>("GetRequestLevel"),
    methodRow<thunkT<&S::SetRequestLevel, argInt>>("SetRequestLevel"),
    methodRow<thunkT<&S::GetCadStartupCommand>>("GetCadStartupCommand"),
    methodRow<thunkT<&S::SetCadStartupCommand, argString>>("SetCadStartupCommand"),
    methodRow<thunkT<&S::GetCadStartupParameters>>("GetCadStartupParameters"),
    methodRow<thunkT<&S::SetCadStartupParameters, argString>>("SetCadStartupParameters"),
    methodRow<thunkT<&S::GetCadWorkingDirectory>>("GetCadWorkingDirectory"),
    methodRow<thunkT<&S::SetCadWorkingDirectory, argString>>("SetCadWorkingDirectory"),
    methodRow<thunkT<&S::GetCadTimeout>>("GetCadTimeout"),
    methodRow<thunkT<&S::SetCadTimeout, argInt>>("SetCadTimeout"),
    methodRow<thunkT<&S::GetEnhancedProperties>>("GetEnhancedProperties"),
    methodRow<thunkT<&S::SetEnhancedProperties, argDispatch>>("SetEnhancedProperties"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadStartInfoC, kStartInfoTable);

// A native start information is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadStartInfoC> dispatchToProxy<cadStartInfoC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadStartInfoC>();
    if (cadStartInfoC* native = nativeProxy<cadStartInfoC>(object.get()))
        return ProxyPtrT<cadStartInfoC>(native);
    return ProxyPtrT<cadStartInfoC>(new cadStartInfoVBSC(object));
}

} // namespace TviaCadProxies
