// The option manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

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
} // namespace

#define TVIA_CAD_SELF cadOptionManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadOptionManager.inc"
// A native manager (a wrapper handed to a script and back among them) is used itself.
#define TVIA_CAD_CONVERSION kindToProxy<cadOptionManagerC, cadOptionManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
