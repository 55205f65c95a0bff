// Commands: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/command_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using C = cadCommandC;

// The clone as its script object; empty for no clone.
mzComVariantC CloneRow(C& command) {
    return proxyToVariant(command.Clone());
}

// The options are the argument's own value: anything but an object is a null handle.
int32_t MergeOptionsRow(C& command, const mzComVariantC& options) {
    return command.MergeOptions(dispatchPtrFromVariant(options));
}

const proxyMethodEntryS kCommandTable[] = {
    methodRow<thunkT<&CloneRow>>("Clone"),
    methodRow<thunkT<&C::Reset>>("Reset"),
    methodRow<thunkT<&C::GetName>>("GetName"),
    methodRow<thunkT<&C::SetName, argString>>("SetName"),
    methodRow<thunkT<&C::AddParameterName, argString>>("AddParameterName"),
    methodRow<thunkT<&C::GetParameterNames>>("GetParameterNames"),
    methodRow<thunkT<&C::HasParameter, argString>>("HasParameter"),
    methodRow<thunkT<&C::GetParameter, argString>>("GetParameter"),
    methodRow<thunkT<&C::SetParameter, argString, argVariant>>("SetParameter"),
    methodRow<thunkT<&C::AddResultName, argString>>("AddResultName"),
    methodRow<thunkT<&C::GetResultNames>>("GetResultNames"),
    methodRow<thunkT<&C::HasResult, argString>>("HasResult"),
    methodRow<thunkT<&C::GetResult, argString>>("GetResult"),
    methodRow<thunkT<&C::SetResult, argString, argVariant>>("SetResult"),
    methodRow<thunkT<&C::Execute>>("Execute"),
    methodRow<thunkT<&MergeOptionsRow, argVariant>>("MergeOptions"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCommandC, kCommandTable);

// A native command is used itself; anything else, a native proxy of another interface too, is
// wrapped without asking the script for a type.
template <> ProxyPtrT<cadCommandC> dispatchToProxy<cadCommandC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadCommandC>();
    if (cadCommandC* native = nativeProxy<cadCommandC>(object.get())) return ProxyPtrT<cadCommandC>(native);
    return ProxyPtrT<cadCommandC>(new cadCommandVBST<cadCommandC>(object));
}

} // namespace TviaCadProxies
