// The native check-in: the script object built by the framework's factory, its forwarding members
// and the table through which scripts call it.
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadNativeCheckinC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadNativeCheckin.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

// The object the factory's Build answers; an answer without an object leaves null.
mzIDispatchC BuiltCheckin(const mzIDispatchC& factory) {
    return dispatchPtrFromVariant(forwardRaw(factory, "Build", mzComStringC("iface.cadnativecheckin")));
}

} // namespace

cadNativeCheckinC::cadNativeCheckinC()
    : cadNativeCheckinC(createDispatchByName(mzComStringC("iface.cadobjectfactory"))) {}

cadNativeCheckinC::cadNativeCheckinC(const mzIDispatchC& factory) : m_dispatch(BuiltCheckin(factory)) {}

#define TVIA_CAD_SELF cadNativeCheckinC
#define CAD_MEMBER TVIA_CAD_CALL
#include "plugin/TviaCadXchg/bindings/members/cadNativeCheckin.inc"
#undef CAD_MEMBER
#undef TVIA_CAD_SELF

int32_t cadNativeCheckinC::BindToScriptingRoot(ProxyPtrT<cadScriptingRootC> root) {
    return forwardTyped<int32_t>(m_dispatch, "BindToScriptingRoot", proxyToVariant(root));
}
int32_t cadNativeCheckinC::BindToScriptingRoot(mzComVariantC root) {
    return BindToScriptingRoot(variantToProxy<cadScriptingRootC>(root));
}
int32_t cadNativeCheckinC::SetCadDocument(ProxyPtrT<cadDocumentC> document) {
    return forwardTyped<int32_t>(m_dispatch, "SetCadDocument", proxyToVariant(document));
}
int32_t cadNativeCheckinC::SetCadDocument(mzComVariantC document) {
    return SetCadDocument(variantToProxy<cadDocumentC>(document));
}
pageMemC<mzComStringC> cadNativeCheckinC::GetErrorList() {
    return textList(GetErrors());
}
int32_t cadNativeCheckinC::Execute(bool value) {
    return forwardTyped<int32_t>(m_dispatch, "Execute", int32_t{value ? 1 : 0});
}

} // namespace TviaCadProxies
