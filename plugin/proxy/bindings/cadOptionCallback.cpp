// Option callbacks and options providers: identifiers, descriptors, method tables and the
// conversions of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/option_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using P = cadOptionsProviderC;

// Scripts take a variant array, so the provider's native text list is converted on the way out.
mzComVariantArrayC OptionNamesRow(P& provider) {
    return textArray(provider.GetOptionNames());
}

} // namespace

// Neither block in this file defines TVIA_CAD_CONVERSION; the conversions of both interfaces are
// written out as specializations at the end instead.
#define TVIA_CAD_SELF cadOptionCallbackC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadOptionCallback.inc"
#include "plugin/proxy/bindings/member_table.inc"

#define TVIA_CAD_SELF cadOptionsProviderC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadOptionsProvider.inc"
#include "plugin/proxy/bindings/member_table.inc"

// Passes the interface and its wrapper template to the shared helper, which makes the choice
// between native object and wrapper; the provider's conversion below differs only in these two
// types.
template <> ProxyPtrT<cadOptionCallbackC> dispatchToProxy<cadOptionCallbackC>(const mzIDispatchC& object) {
    return kindToProxy<cadOptionCallbackC, cadOptionCallbackVBST>(object);
}

template <> ProxyPtrT<cadOptionsProviderC> dispatchToProxy<cadOptionsProviderC>(const mzIDispatchC& object) {
    return kindToProxy<cadOptionsProviderC, cadOptionsProviderVBST>(object);
}

} // namespace TviaCadProxies
