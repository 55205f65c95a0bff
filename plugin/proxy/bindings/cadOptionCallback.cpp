// Option callbacks and options providers: identifiers, descriptors, method tables and the
// conversions of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/option_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using P = cadOptionsProviderC;

mzComVariantArrayC OptionNamesRow(P& provider) {
    return textArray(provider.GetOptionNames());
}

#define CAD_MEMBER TVIA_CAD_ROW
#define TVIA_CAD_SELF cadOptionCallbackC
constexpr numberedRowS kOptionCallbackRows[] = {
#include "plugin/proxy/bindings/members/cadOptionCallback.inc"
};
#undef TVIA_CAD_SELF
#define TVIA_CAD_SELF cadOptionsProviderC
constexpr numberedRowS kOptionsProviderRows[] = {
#include "plugin/proxy/bindings/members/cadOptionsProvider.inc"
};
#undef TVIA_CAD_SELF
#undef CAD_MEMBER
TVIA_CAD_TABLE(kOptionCallbackTable, kOptionCallbackRows);
TVIA_CAD_TABLE(kOptionsProviderTable, kOptionsProviderRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadOptionCallbackC, kOptionCallbackTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadOptionsProviderC, kOptionsProviderTable.data());

template <> ProxyPtrT<cadOptionCallbackC> dispatchToProxy<cadOptionCallbackC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadOptionCallbackC>();
    if (cadOptionCallbackC* native = nativeProxy<cadOptionCallbackC>(object.get()))
        return ProxyPtrT<cadOptionCallbackC>(native);
    return ProxyPtrT<cadOptionCallbackC>(new cadOptionCallbackVBST<cadOptionCallbackC>(object));
}

template <> ProxyPtrT<cadOptionsProviderC> dispatchToProxy<cadOptionsProviderC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadOptionsProviderC>();
    if (cadOptionsProviderC* native = nativeProxy<cadOptionsProviderC>(object.get()))
        return ProxyPtrT<cadOptionsProviderC>(native);
    return ProxyPtrT<cadOptionsProviderC>(new cadOptionsProviderVBST<cadOptionsProviderC>(object));
}

} // namespace TviaCadProxies
