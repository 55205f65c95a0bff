// Selection queries with their query and finished callbacks: identifiers, descriptors, method
// tables and the conversions of script objects. The query callback's one row takes exactly two
// arguments.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/selection_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using Q = cadSelectionQueryC;
using K = cadSelectionQueryCallbackC;
using N = cadSelectionQueryFinishedC;

const proxyMethodEntryS kSelectionQueryTable[] = {
    methodRow<thunkT<&Q::GetName>>("GetName"),
    methodRow<thunkT<&Q::SetName, argString>>("SetName"),
    methodRow<thunkT<&Q::GetPromptText>>("GetPromptText"),
    methodRow<thunkT<&Q::SetPromptText, argString>>("SetPromptText"),
    methodRow<thunkT<&Q::GetHelpText>>("GetHelpText"),
    methodRow<thunkT<&Q::SetHelpText, argString>>("SetHelpText"),
    methodRow<thunkT<&Q::GetBaseType>>("GetBaseType"),
    methodRow<thunkT<&Q::SetBaseType, argString>>("SetBaseType"),
    methodRow<thunkT<&Q::GetMinimumSelectionsRequired>>("GetMinimumSelectionsRequired"),
    methodRow<thunkT<&Q::SetMinimumSelectionsRequired, argInt>>("SetMinimumSelectionsRequired"),
    methodRow<thunkT<&Q::GetMaximumSelectionsRequired>>("GetMaximumSelectionsRequired"),
    methodRow<thunkT<&Q::SetMaximumSelectionsRequired, argInt>>("SetMaximumSelectionsRequired"),
    methodRow<thunkT<&variantAnswerT<&Q::GetSelectionFilter>::row>>("GetSelectionFilter"),
    methodRow<thunkT<&Q::SetSelectionFilter, argObject<cadSelectionFilterC>>>("SetSelectionFilter"),
    methodRow<thunkT<&variantAnswerT<&Q::GetSelectionContext>::row>>("GetSelectionContext"),
    methodRow<thunkT<&variantAnswerT<&Q::GetSelectionQueryCallback>::row>>("GetSelectionQueryCallback"),
    methodRow<thunkT<&Q::SetSelectionQueryCallback, argObject<cadSelectionQueryCallbackC>>>(
        "SetSelectionQueryCallback"),
    methodRow<thunkT<&variantAnswerT<&Q::GetSelectionQueryFinishedCallback>::row>>(
        "GetSelectionQueryFinishedCallback"),
    methodRow<thunkT<&Q::SetSelectionQueryFinishedCallback, argObject<cadSelectionQueryFinishedC>>>(
        "SetSelectionQueryFinishedCallback"),
    methodRow<thunkT<&Q::GetCountSelections>>("GetCountSelections"),
    methodRow<thunkT<&variantAnswerT<&Q::GetSelectionByIndex>::row, argInt>>("GetSelectionByIndex"),
    methodRow<thunkT<&Q::GetSelections>>("GetSelections"),
    methodRow<thunkT<&Q::ClearSelections>>("ClearSelections"),
    methodRow<thunkT<&Q::AddSelection, argObject<cadSelectionC>>>("AddSelection"),
    methodRow<thunkT<&Q::Execute, argVariant>>("Execute"),
    methodRow<thunkT<&Q::OnQueryCallbackFinished, argString, argVariant>>("OnQueryCallbackFinished"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

const proxyMethodEntryS kSelectionQueryCallbackTable[] = {
    methodRow<thunkT<&K::Execute, argObject<cadSelectionQueryC>, argVariant>>("Execute"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

const proxyMethodEntryS kSelectionQueryFinishedTable[] = {
    methodRow<thunkT<&N::OnQueryFinished, argObject<cadSelectionQueryC>, argString, argVariant>>(
        "OnQueryFinished"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryC, kSelectionQueryTable);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryCallbackC, kSelectionQueryCallbackTable);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryFinishedC, kSelectionQueryFinishedTable);

template <> ProxyPtrT<cadSelectionQueryC> dispatchToProxy<cadSelectionQueryC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionQueryC, cadSelectionQueryVBST>(object);
}
template <>
ProxyPtrT<cadSelectionQueryCallbackC>
dispatchToProxy<cadSelectionQueryCallbackC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionQueryCallbackC, cadSelectionQueryCallbackVBST>(object);
}
template <>
ProxyPtrT<cadSelectionQueryFinishedC>
dispatchToProxy<cadSelectionQueryFinishedC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionQueryFinishedC, cadSelectionQueryFinishedVBST>(object);
}

} // namespace TviaCadProxies
