// The command manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

#include <string>

namespace TviaCadProxies {

namespace {

using M = cadCommandManagerC;

// A script that leaves the root out hands the command's name where the root belongs, and would be
// answered "none" for a command that is there: a text as the root, or no name, is refused naming
// the argument.
void Refuse(const std::string& text) {
    throw cadExceptionC(-1, mzComStringC("Proxies"), mzComStringC::fromUtf8(text.c_str()));
}
void CheckRoot(const char* method, const mzComVariantC& root) {
    if (!root.isString()) return;
    Refuse(std::string(method) +
           ": the first argument is the scripting root (GetObject(\"iface.rivu\"), or nil), " +
           "not the text \"" + root.asString().toUtf8() + "\"; the command name comes second");
}
void CheckName(const char* method, const mzComStringC& name) {
    if (name.length() > 0) return;
    Refuse(std::string(method) +
           ": the command name (the second argument, after the scripting root) is missing");
}

// Roots and commands are the arguments' own values; anything else but a text is a null proxy.
int32_t RegisterRow(M& manager, const mzComVariantC& root, const mzComVariantC& command) {
    CheckRoot("RegisterCommand", root);
    return manager.RegisterCommand(variantToProxy<cadScriptingRootC>(root),
                                   variantToProxy<cadCommandC>(command));
}
int32_t UnregisterRow(M& manager, const mzComVariantC& root, const mzComVariantC& command) {
    CheckRoot("UnregisterCommand", root);
    return manager.UnregisterCommand(variantToProxy<cadScriptingRootC>(root),
                                     variantToProxy<cadCommandC>(command));
}
bool HasCommandRow(M& manager, const mzComVariantC& root, const mzComStringC& name) {
    CheckRoot("HasCommand", root);
    CheckName("HasCommand", name);
    return manager.HasCommand(variantToProxy<cadScriptingRootC>(root), name);
}
// The found command's script object; empty when there is none.
mzComVariantC GetCommandRow(M& manager, const mzComVariantC& root, const mzComStringC& name) {
    CheckRoot("GetCommand", root);
    CheckName("GetCommand", name);
    const ProxyPtrT<cadCommandC> command = manager.GetCommand(variantToProxy<cadScriptingRootC>(root), name);
    if (!command) return mzComVariantC();
    return variantFromDispatchPtr(command->getDispatch());
}
mzComVariantArrayC GetNamesRow(M& manager, const mzComVariantC& root) {
    CheckRoot("GetRegisteredCommandNames", root);
    return textArray(manager.GetRegisteredCommandNames(variantToProxy<cadScriptingRootC>(root)));
}

} // namespace

#define TVIA_CAD_SELF cadCommandManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCommandManager.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadCommandManagerC, cadCommandManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
