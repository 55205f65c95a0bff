// The option manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/option_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

mzComVariantC metaObjectOfNode(metaTreePtrT node) {
    return variantFromDispatchPtr(TviaCadXchg::getDispatchFromMetaObject(node, 0));
}

namespace {

using M = cadOptionManagerC;

mzComVariantArrayC CollectionRow(M& manager, const mzComStringC& first, const mzComStringC& second) {
    return textArray(manager.GetOptionCollection(first, second));
}
uint32_t RegisterRow(M& manager, const mzComVariantC& provider) {
    return manager.RegisterOptionsProvider(variantToProxy<cadOptionsProviderC>(provider));
}
uint32_t UnregisterRow(M& manager, const mzComVariantC& provider) {
    return manager.UnregisterOptionsProvider(variantToProxy<cadOptionsProviderC>(provider));
}

// The creation options' initialisation follows their getters; a callback must be native.
#define TVIA_CAD_SELF cadOptionManagerC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kOptionManagerRows[] = {
#include "plugin/proxy/bindings/members/cadOptionManager.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kOptionManagerTable, kOptionManagerRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadOptionManagerC, kOptionManagerTable.data());

// A native manager (a wrapper handed to a script and back among them) is used itself.
template <> ProxyPtrT<cadOptionManagerC> dispatchToProxy<cadOptionManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadOptionManagerC>();
    if (cadOptionManagerC* native = nativeProxy<cadOptionManagerC>(object.get()))
        return ProxyPtrT<cadOptionManagerC>(native);
    return ProxyPtrT<cadOptionManagerC>(new cadOptionManagerVBST<cadOptionManagerC>(object));
}

} // namespace TviaCadProxies
