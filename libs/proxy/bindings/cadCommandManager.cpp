// The command manager: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/command_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadCommandManagerC;

// Roots and commands are the arguments' own values; anything but an object is a null proxy.
int32_t RegisterRow(M& manager, const mzComVariantC& root, const mzComVariantC& command) {
    return manager.RegisterCommand(variantToProxy<cadScriptingRootC>(root),
                                   variantToProxy<cadCommandC>(command));
}
int32_t UnregisterRow(M& manager, const mzComVariantC& root, const mzComVariantC& command) {
    return manager.UnregisterCommand(variantToProxy<cadScriptingRootC>(root),
                                     variantToProxy<cadCommandC>(command));
}
bool HasCommandRow(M& manager, const mzComVariantC& root, const mzComStringC& name) {
    return manager.HasCommand(variantToProxy<cadScriptingRootC>(root), name);
}
// The found command's script object; empty when there is none.
mzComVariantC GetCommandRow(M& manager, const mzComVariantC& root, const mzComStringC& name) {
    const ProxyPtrT<cadCommandC> command = manager.GetCommand(variantToProxy<cadScriptingRootC>(root), name);
    if (!command) return mzComVariantC();
    return variantFromDispatchPtr(command->getDispatch());
}
mzComVariantArrayC GetNamesRow(M& manager, const mzComVariantC& root) {
    return textArray(manager.GetRegisteredCommandNames(variantToProxy<cadScriptingRootC>(root)));
}

const proxyMethodEntryS kCommandManagerTable[] = {
    methodRow<thunkT<&RegisterRow, argVariant, argVariant>>("RegisterCommand"),
    methodRow<thunkT<&UnregisterRow, argVariant, argVariant>>("UnregisterCommand"),
    methodRow<thunkT<&HasCommandRow, argVariant, argString>>("HasCommand"),
    methodRow<thunkT<&GetCommandRow, argVariant, argString>>("GetCommand"),
    methodRow<thunkT<&GetNamesRow, argVariant>>("GetRegisteredCommandNames"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCommandManagerC, kCommandManagerTable);

template <> ProxyPtrT<cadCommandManagerC> dispatchToProxy<cadCommandManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadCommandManagerC>();
    if (cadCommandManagerC* native = nativeProxy<cadCommandManagerC>(object.get()))
        return ProxyPtrT<cadCommandManagerC>(native);
    return ProxyPtrT<cadCommandManagerC>(new cadCommandManagerVBST<cadCommandManagerC>(object));
}

} // namespace TviaCadProxies
