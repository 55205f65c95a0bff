// The scripting root's identifier, descriptor and conversion; its operations and table come with
// the root's own binding.
#include "libs/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kScriptingRootTable[] = {
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

proxyAutoRegisterT<cadScriptingRootC> g_registerScriptingRoot;

} // namespace

const mzIIDS& cadScriptingRootC::iid() {
    static constexpr mzIIDS kId{"cadScriptingRootC"};
    return kId;
}

const proxyTypeDescriptorC* cadScriptingRootC::staticTypeInfo() {
    return interfaceDescriptor<cadScriptingRootC, proxyObjectC>("cadScriptingRootC", kScriptingRootTable);
}

mzStatus cadScriptingRootC::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return queryInterfaceChain<cadScriptingRootC, proxyObjectC>(this, id, out);
}

// A native root is used directly; any other object is wrapped without a type query.
template <> ProxyPtrT<cadScriptingRootC> dispatchToProxy<cadScriptingRootC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadScriptingRootC>();
    if (cadScriptingRootC* native = nativeProxy<cadScriptingRootC>(object.get()))
        return ProxyPtrT<cadScriptingRootC>(native);
    return ProxyPtrT<cadScriptingRootC>(new cadScriptingRootVBST<cadScriptingRootC>(object));
}

} // namespace TviaCadProxies
