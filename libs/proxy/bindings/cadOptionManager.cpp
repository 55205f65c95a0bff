// The option manager: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/option_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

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
const proxyMethodEntryS kOptionManagerTable[] = {
    methodRow<thunkT<&M::GetConfigKey>>("GetConfigKey"),
    methodRow<thunkT<&M::SetConfigKey, argString>>("SetConfigKey"),
    methodRow<thunkT<&M::SetCadCallback, argNativeProxy<cadOptionCallbackC>>>("SetCadCallback"),
    methodRow<thunkT<&M::GetStringOption, argString, argString>>("GetStringOption"),
    methodRow<thunkT<&M::GetIntegerOption, argString, argString>>("GetIntegerOption"),
    methodRow<thunkT<&M::GetDoubleOption, argString, argString>>("GetDoubleOption"),
    methodRow<thunkT<&M::GetBooleanOption, argString, argString>>("GetBooleanOption"),
    methodRow<thunkT<&M::SetStringOption, argString, argString, argString>>("SetStringOption"),
    methodRow<thunkT<&M::SetIntegerOption, argString, argString, argInt>>("SetIntegerOption"),
    methodRow<thunkT<&M::SetDoubleOption, argString, argString, argDouble>>("SetDoubleOption"),
    methodRow<thunkT<&M::SetBooleanOption, argString, argString, argBool>>("SetBooleanOption"),
    methodRow<thunkT<&CollectionRow, argString, argString>>("GetOptionCollection"),
    methodRow<thunkT<&M::GetStringCreationOption, argMetaNode, argString>>("GetStringCreationOption"),
    methodRow<thunkT<&M::GetIntegerCreationOption, argMetaNode, argString>>("GetIntegerCreationOption"),
    methodRow<thunkT<&M::GetDoubleCreationOption, argMetaNode, argString>>("GetDoubleCreationOption"),
    methodRow<thunkT<&M::GetBooleanCreationOption, argMetaNode, argString>>("GetBooleanCreationOption"),
    methodRow<thunkT<&M::InitCreationOptions, argMetaNode>>("InitCreationOptions"),
    methodRow<thunkT<&RegisterRow, argVariant>>("RegisterOptionsProvider"),
    methodRow<thunkT<&UnregisterRow, argVariant>>("UnregisterOptionsProvider"),
    methodRow<thunkT<&M::GetOptionsProviders>>("GetOptionsProviders"),
    methodRow<thunkT<&variantAnswerT<&M::GetOptionsProvider>::row, argString>>("GetOptionsProvider"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadOptionManagerC, kOptionManagerTable);

// A native manager (a wrapper handed to a script and back among them) is used itself.
template <> ProxyPtrT<cadOptionManagerC> dispatchToProxy<cadOptionManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadOptionManagerC>();
    if (cadOptionManagerC* native = nativeProxy<cadOptionManagerC>(object.get()))
        return ProxyPtrT<cadOptionManagerC>(native);
    return ProxyPtrT<cadOptionManagerC>(new cadOptionManagerVBST<cadOptionManagerC>(object));
}

} // namespace TviaCadProxies
