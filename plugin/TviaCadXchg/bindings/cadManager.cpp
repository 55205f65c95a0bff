// The CAD manager: identifier, descriptor, method table and the conversion of script objects. The
// plug-in has no manager of its own; every manager it sees is a script object, wrapped.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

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
} // namespace

#define TVIA_CAD_SELF cadManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadManager.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

int32_t cadManagerC::LoadProxyPackages(mzComStringC name) {
    return LoadProxyPackagesByName(name);
}

// A native manager (none is made by the plug-in, tests make them) is used itself; any other object
// is wrapped without a type query.
template <> ProxyPtrT<cadManagerC> dispatchToProxy<cadManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadManagerC>();
    if (cadManagerC* native = nativeProxy<cadManagerC>(object.get())) return ProxyPtrT<cadManagerC>(native);
    return ProxyPtrT<cadManagerC>(new cadManagerVBSC(object));
}

} // namespace TviaCadProxies
