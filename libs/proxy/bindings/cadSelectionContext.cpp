// Selection contexts and their finished callbacks: identifiers, descriptors, method tables and the
// conversions of script objects. A context's descriptor names the query-finished callback's as its
// base, whose row serves "OnQueryFinished" on contexts.
#include "TviaCadComm/TviaCadComm.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/selection_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using C = cadSelectionContextC;
using D = cadSelectionContextFinishedC;
using Q = argObject<cadSelectionQueryC>;

// No callback is an object value that holds no object, not an empty value.
mzComVariantC ContextFinishedCallbackRow(C& context) {
    const ProxyPtrT<cadSelectionContextFinishedC> callback = context.GetContextFinishedCallback();
    if (!callback) return TviaCadComm::variantFromObject(static_cast<mzIUnknown*>(nullptr));
    return proxyToVariant(callback);
}

const proxyMethodEntryS kSelectionContextTable[] = {
    methodRow<thunkT<&C::GetName>>("GetName"),
    methodRow<thunkT<&C::SetName, argString>>("SetName"),
    methodRow<thunkT<&C::GetFirstQueryName>>("GetFirstQueryName"),
    methodRow<thunkT<&C::SetFirstQueryName, argString>>("SetFirstQueryName"),
    methodRow<thunkT<&variantAnswerT<&C::GetWorkflowCallback>::row>>("GetWorkflowCallback"),
    methodRow<thunkT<&C::SetWorkflowCallback, argObject<cadSelectionWorkflowC>>>("SetWorkflowCallback"),
    methodRow<thunkT<&ContextFinishedCallbackRow>>("GetContextFinishedCallback"),
    methodRow<thunkT<&C::SetContextFinishedCallback, argObject<cadSelectionContextFinishedC>>>(
        "SetContextFinishedCallback"),
    methodRow<thunkT<&C::GetCountSelectionQueries>>("GetCountSelectionQueries"),
    methodRow<thunkT<&variantAnswerT<&C::GetSelectionQueryByName>::row, argString>>(
        "GetSelectionQueryByName"),
    methodRow<thunkT<&variantAnswerT<&C::GetSelectionQueryByIndex>::row, argInt>>("GetSelectionQueryByIndex"),
    methodRow<thunkT<&C::AddSelectionQuery, Q>>("AddSelectionQuery"),
    methodRow<thunkT<&C::RemoveSelectionQuery, Q>>("RemoveSelectionQuery"),
    methodRow<thunkT<&C::ClearSelectionQueries>>("ClearSelectionQueries"),
    methodRow<thunkT<&C::ClearSelections>>("ClearSelections"),
    methodRow<thunkT<&C::GetCountSelectionsByQuery, Q>>("GetCountSelectionsByQuery"),
    methodRow<thunkT<&C::GetCountSelectionsByQueryName, argString>>("GetCountSelectionsByQueryName"),
    methodRow<thunkT<&C::GetSelectionsByQuery, Q>>("GetSelectionsByQuery"),
    methodRow<thunkT<&C::GetSelectionsByQueryName, argString>>("GetSelectionsByQueryName"),
    methodRow<thunkT<&variantAnswerT<&C::GetSelectionByQueryAndIndex>::row, Q, argInt>>(
        "GetSelectionByQueryAndIndex"),
    methodRow<thunkT<&variantAnswerT<&C::GetSelectionByQueryNameAndIndex>::row, argString, argInt>>(
        "GetSelectionByQueryNameAndIndex"),
    methodRow<thunkT<&C::Execute, argVariant>>("Execute"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

const proxyMethodEntryS kSelectionContextFinishedTable[] = {
    methodRow<thunkT<&D::OnContextFinished, argObject<cadSelectionContextC>, argString, argVariant>>(
        "OnContextFinished"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextC, kSelectionContextTable);
TVIA_CAD_DEFINE_INTERFACE(cadSelectionContextFinishedC, kSelectionContextFinishedTable);

template <>
ProxyPtrT<cadSelectionContextC> dispatchToProxy<cadSelectionContextC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionContextC, cadSelectionContextVBST>(object);
}
template <>
ProxyPtrT<cadSelectionContextFinishedC>
dispatchToProxy<cadSelectionContextFinishedC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionContextFinishedC, cadSelectionContextFinishedVBST>(object);
}

} // namespace TviaCadProxies
