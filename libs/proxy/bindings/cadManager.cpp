// The CAD manager: identifier, descriptor, method table and the conversion of script objects. The
// plug-in has no manager of its own; every manager it sees is a script object, wrapped.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/service_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadManagerC;

int32_t LoadByNameRow(M& manager, const mzComStringC& name) {
    return manager.LoadProxyPackagesByName(name);
}
int32_t LoadAllRow(M& manager) {
    return manager.LoadProxyPackages();
}

// Rows reading a variant take anything: a value without an object is a null proxy.
mzComVariantC StartRow(M& manager, const mzComVariantC& startInfo) {
    return proxyToVariant(manager.StartCadInstance(variantToProxy<cadStartInfoC>(startInfo)));
}
int32_t TerminateRow(M& manager, const mzComVariantC& instance) {
    return manager.TerminateCadInstance(variantToProxy<cadScriptingRootC>(instance));
}
// Rows reading a dispatch require an object.
mzComVariantC StartExclusiveRow(M& manager, int32_t value, const mzIDispatchC& startInfo) {
    return proxyToVariant(
        manager.StartCadInstanceExclusive(value, dispatchToProxy<cadStartInfoC>(startInfo)));
}
template <int32_t (M::*Op)(int32_t, ProxyPtrT<cadScriptingRootC>)>
int32_t InstanceRow(M& manager, int32_t value, const mzIDispatchC& instance) {
    return (manager.*Op)(value, dispatchToProxy<cadScriptingRootC>(instance));
}

template <auto Op> using V = variantAnswerT<Op>;

// No row for GetCadInstance: scripts cannot call it on a manager.
const proxyMethodEntryS kManagerTable[] = {
    methodRow<thunkT<&M::GetCadInstances>>("GetCadInstances"),
    methodRow<thunkT<&M::GetCadInstancesReqLevel, argInt>>("GetCadInstancesReqLevel"),
    methodRow<thunkT<&M::GetCadInstancesByCadName, argString>>("GetCadInstancesByCadName"),
    methodRow<thunkT<&M::GetCadInstancesByCadNameReqLevel, argString, argInt>>(
        "GetCadInstancesByCadNameReqLevel"),
    methodRow<thunkT<&V<&M::GetCadInstanceByCadIdentifier>::row, argString>>("GetCadInstanceByCadIdentifier"),
    methodRow<thunkT<&M::GetProxyInfos>>("GetProxyInfos"),
    methodRow<thunkT<&V<&M::GetProxyInfo>::row, argString>>("GetProxyInfo"),
    methodRow<thunkT<&M::GetExportFormats>>("GetExportFormats"),
    methodRow<thunkT<&M::GetImportFormats>>("GetImportFormats"),
    methodRow<thunkT<&LoadAllRow>>("LoadProxyPackages"),
    methodRow<thunkT<&LoadByNameRow, argString>>("LoadProxyPackages"),
    methodRow<thunkT<&M::GetCadStartInfos>>("GetCadStartInfos"),
    methodRow<thunkT<&M::GetCadStartInfosByCadName, argString>>("GetCadStartInfosByCadName"),
    methodRow<thunkT<&V<&M::GetSpecificCadStartInfo>::row, argString, argString>>("GetSpecificCadStartInfo"),
    methodRow<thunkT<&V<&M::GetDefaultCadStartInfo>::row, argString>>("GetDefaultCadStartInfo"),
    methodRow<thunkT<&StartRow, argVariant>>("StartCadInstance"),
    methodRow<thunkT<&TerminateRow, argVariant>>("TerminateCadInstance"),
    methodRow<thunkT<&StartExclusiveRow, argInt, argDispatch>>("StartCadInstanceExclusive"),
    methodRow<thunkT<&InstanceRow<&M::TerminateCadInstanceExclusive>, argInt, argDispatch>>(
        "TerminateCadInstanceExclusive"),
    methodRow<thunkT<&InstanceRow<&M::AcquireCadInstance>, argInt, argDispatch>>("AcquireCadInstance"),
    methodRow<thunkT<&InstanceRow<&M::ReleaseCadInstance>, argInt, argDispatch>>("ReleaseCadInstance"),
    methodRow<thunkT<&V<&M::AcquireCadInstanceByCadIdentifier>::row, argInt, argString>>(
        "AcquireCadInstanceByCadIdentifier"),
    methodRow<thunkT<&V<&M::AcquireCadInstanceByCadName>::row, argInt, argString, argInt>>(
        "AcquireCadInstanceByCadName"),
    methodRow<thunkT<&V<&M::CreateCadStartInfo>::row>>("CreateCadStartInfo"),
    methodRow<thunkT<&V<&M::CreateCadStartInfoFromTemplate>::row, argString, argString>>(
        "CreateCadStartInfoFromTemplate"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadManagerC, kManagerTable);

// A native manager (none is made by the plug-in, tests make them) is used itself; any other object
// is wrapped without a type query.
template <> ProxyPtrT<cadManagerC> dispatchToProxy<cadManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadManagerC>();
    if (cadManagerC* native = nativeProxy<cadManagerC>(object.get())) return ProxyPtrT<cadManagerC>(native);
    return ProxyPtrT<cadManagerC>(new cadManagerVBSC(object));
}

} // namespace TviaCadProxies
