// Option callbacks and options providers: identifiers, descriptors, method tables and the
// conversions of script objects.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/option_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// The key rows that callbacks and providers share, in table order.
#define TVIA_CAD_OPTION_KEY_ROWS(C)                                                                          \
    methodRow<thunkT<&C::HasOption, argString>>("HasOption"),                                                \
        methodRow<thunkT<&C::GetStringOption, argString>>("GetStringOption"),                                \
        methodRow<thunkT<&C::GetIntegerOption, argString>>("GetIntegerOption"),                              \
        methodRow<thunkT<&C::GetDoubleOption, argString>>("GetDoubleOption"),                                \
        methodRow<thunkT<&C::GetBooleanOption, argString>>("GetBooleanOption"),                              \
        methodRow<thunkT<&C::SetStringOption, argString, argString>>("SetStringOption"),                     \
        methodRow<thunkT<&C::SetIntegerOption, argString, argInt>>("SetIntegerOption"),                      \
        methodRow<thunkT<&C::SetDoubleOption, argString, argDouble>>("SetDoubleOption"),                     \
        methodRow<thunkT<&C::SetBooleanOption, argString, argBool>>("SetBooleanOption")

using K = cadOptionCallbackC;
using P = cadOptionsProviderC;

mzComVariantArrayC OptionNamesRow(P& provider) {
    return textArray(provider.GetOptionNames());
}

const proxyMethodEntryS kOptionCallbackTable[] = {
    TVIA_CAD_OPTION_KEY_ROWS(K),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

const proxyMethodEntryS kOptionsProviderTable[] = {
    methodRow<thunkT<&P::AddBooleanOption, argString, argBool, argString, argString, argString>>(
        "AddBooleanOption"),
    methodRow<thunkT<&OptionNamesRow>>("GetOptionNames"),
    methodRow<thunkT<&P::GetOptionMetaData, argString>>("GetOptionMetaData"),
    methodRow<thunkT<&P::GetSectionKey>>("GetSectionKey"),
    methodRow<thunkT<&P::SetSectionKey, argString>>("SetSectionKey"),
    TVIA_CAD_OPTION_KEY_ROWS(P),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

#undef TVIA_CAD_OPTION_KEY_ROWS

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadOptionCallbackC, kOptionCallbackTable);
TVIA_CAD_DEFINE_INTERFACE(cadOptionsProviderC, kOptionsProviderTable);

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
