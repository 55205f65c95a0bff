// The selection manager: identifier, descriptor, method table and the conversion of script objects.
// The table's result rows are spelled with a capital; the forwarders call the script's lower-case
// "resultSucceeded", "resultAborted" and "resultFailed".
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/selection_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadSelectionManagerC;

const proxyMethodEntryS kSelectionManagerTable[] = {
    methodRow<thunkT<&M::Reset>>("Reset"),
    methodRow<thunkT<&variantAnswerT<&M::CreateSelection>::row>>("CreateSelection"),
    methodRow<thunkT<&variantAnswerT<&M::CreateSelectionContext>::row>>("CreateSelectionContext"),
    methodRow<thunkT<&M::RegisterSelectionContext, argObject<cadSelectionContextC>>>(
        "RegisterSelectionContext"),
    methodRow<thunkT<&M::UnregisterSelectionContext, argObject<cadSelectionContextC>>>(
        "UnregisterSelectionContext"),
    methodRow<thunkT<&M::HasSelectionContext, argString>>("HasSelectionContext"),
    methodRow<thunkT<&variantAnswerT<&M::GetSelectionContext>::row, argString>>("GetSelectionContext"),
    methodRow<thunkT<&variantAnswerT<&M::CreateSelectionQuery>::row>>("CreateSelectionQuery"),
    methodRow<thunkT<&M::RegisterSelectionQuery, argObject<cadSelectionQueryC>>>("RegisterSelectionQuery"),
    methodRow<thunkT<&M::UnregisterSelectionQuery, argObject<cadSelectionQueryC>>>(
        "UnregisterSelectionQuery"),
    methodRow<thunkT<&M::HasSelectionQuery, argString>>("HasSelectionQuery"),
    methodRow<thunkT<&variantAnswerT<&M::GetSelectionQuery>::row, argString>>("GetSelectionQuery"),
    methodRow<thunkT<&variantAnswerT<&M::CreateSelectionFilter>::row>>("CreateSelectionFilter"),
    methodRow<thunkT<&M::RegisterSelectionFilter, argObject<cadSelectionFilterC>>>("RegisterSelectionFilter"),
    methodRow<thunkT<&M::UnregisterSelectionFilter, argObject<cadSelectionFilterC>>>(
        "UnregisterSelectionFilter"),
    methodRow<thunkT<&M::HasSelectionFilter, argString>>("HasSelectionFilter"),
    methodRow<thunkT<&variantAnswerT<&M::GetSelectionFilter>::row, argString>>("GetSelectionFilter"),
    methodRow<thunkT<&variantAnswerT<&M::GetSelectionQueryCallback>::row, argString>>(
        "GetSelectionQueryCallback"),
    methodRow<thunkT<&M::GetPreselections>>("GetPreselections"),
    methodRow<thunkT<&M::ClearPreselections>>("ClearPreselections"),
    methodRow<thunkT<&M::AddPreselection, argObject<cadSelectionC>>>("AddPreselection"),
    methodRow<thunkT<&M::RemovePreselection, argObject<cadSelectionC>>>("RemovePreselection"),
    methodRow<thunkT<&M::ResultSucceeded>>("ResultSucceeded"),
    methodRow<thunkT<&M::ResultAborted>>("ResultAborted"),
    methodRow<thunkT<&M::ResultFailed>>("ResultFailed"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionManagerC, kSelectionManagerTable);

// A native manager is used itself; a script manager is wrapped without a type query.
template <>
ProxyPtrT<cadSelectionManagerC> dispatchToProxy<cadSelectionManagerC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionManagerC, cadSelectionManagerVBST>(object);
}

} // namespace TviaCadProxies
