// The native check-in: the script object built by the framework's factory, its forwarding members
// and the table through which scripts call it.
#include "TviaCadComm/TviaCadCommUI.h"
#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using C = cadNativeCheckinC;
using BindValueF = int32_t (C::*)(mzComVariantC);
using DocumentValueF = int32_t (C::*)(mzComVariantC);

const proxyMethodEntryS kNativeCheckinTable[] = {
    methodRow<thunkT<&C::BindToCad, argString>>("BindToCad"),
    methodRow<thunkT<static_cast<BindValueF>(&C::BindToScriptingRoot), argVariant>>("BindToScriptingRoot"),
    methodRow<thunkT<static_cast<DocumentValueF>(&C::SetCadDocument), argVariant>>("SetCadDocument"),
    methodRow<thunkT<&C::GetCadDocumentName>>("GetCadDocumentName"),
    methodRow<thunkT<&C::SetCadDocumentName, argString>>("SetCadDocumentName"),
    methodRow<thunkT<&C::GetModelDefinitionName>>("GetModelDefinitionName"),
    methodRow<thunkT<&C::SetModelDefinitionName, argString>>("SetModelDefinitionName"),
    methodRow<thunkT<&C::GetOutputFileName>>("GetOutputFileName"),
    methodRow<thunkT<&C::SetOutputFileName, argString>>("SetOutputFileName"),
    methodRow<thunkT<&C::GetTemporaryFilesDirectory>>("GetTemporaryFilesDirectory"),
    methodRow<thunkT<&C::SetTemporaryFilesDirectory, argString>>("SetTemporaryFilesDirectory"),
    methodRow<thunkT<&C::GetCustomParameters>>("GetCustomParameters"),
    methodRow<thunkT<&C::SetCustomParameters, argDispatch>>("SetCustomParameters"),
    methodRow<thunkT<&C::GetErrors>>("GetErrors"),
    methodRow<thunkT<&C::Execute, argBool>>("Execute"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

// The object the factory's Build answers; an answer without an object leaves null.
mzIDispatchC BuiltCheckin(const mzIDispatchC& factory) {
    return dispatchPtrFromVariant(forwardRaw(factory, "Build", mzComStringC("iface.cadnativecheckin")));
}

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadNativeCheckinC, kNativeCheckinTable);

cadNativeCheckinC::cadNativeCheckinC()
    : cadNativeCheckinC(createDispatchByName(mzComStringC("iface.cadobjectfactory"))) {}

cadNativeCheckinC::cadNativeCheckinC(const mzIDispatchC& factory) : m_dispatch(BuiltCheckin(factory)) {}

int32_t cadNativeCheckinC::BindToCad(mzComStringC cadName) {
    return forwardTyped<int32_t>(m_dispatch, "BindToCad", cadName);
}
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
mzComStringC cadNativeCheckinC::GetCadDocumentName() {
    return forwardTyped<mzComStringC>(m_dispatch, "GetCadDocumentName");
}
int32_t cadNativeCheckinC::SetCadDocumentName(mzComStringC name) {
    return forwardTyped<int32_t>(m_dispatch, "SetCadDocumentName", name);
}
mzComStringC cadNativeCheckinC::GetModelDefinitionName() {
    return forwardTyped<mzComStringC>(m_dispatch, "GetModelDefinitionName");
}
int32_t cadNativeCheckinC::SetModelDefinitionName(mzComStringC name) {
    return forwardTyped<int32_t>(m_dispatch, "SetModelDefinitionName", name);
}
mzComStringC cadNativeCheckinC::GetOutputFileName() {
    return forwardTyped<mzComStringC>(m_dispatch, "GetOutputFileName");
}
int32_t cadNativeCheckinC::SetOutputFileName(mzComStringC name) {
    return forwardTyped<int32_t>(m_dispatch, "SetOutputFileName", name);
}
mzComStringC cadNativeCheckinC::GetTemporaryFilesDirectory() {
    return forwardTyped<mzComStringC>(m_dispatch, "GetTemporaryFilesDirectory");
}
int32_t cadNativeCheckinC::SetTemporaryFilesDirectory(mzComStringC name) {
    return forwardTyped<int32_t>(m_dispatch, "SetTemporaryFilesDirectory", name);
}
mzIDispatchC cadNativeCheckinC::GetCustomParameters() {
    return forwardTyped<mzIDispatchC>(m_dispatch, "GetCustomParameters");
}
int32_t cadNativeCheckinC::SetCustomParameters(mzIDispatchC parameters) {
    return forwardTyped<int32_t>(m_dispatch, "SetCustomParameters", parameters);
}
mzComVariantArrayC cadNativeCheckinC::GetErrors() {
    return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetErrors");
}
pageMemC<mzComStringC> cadNativeCheckinC::GetErrorList() {
    const mzComVariantArrayC errors = GetErrors();
    pageMemC<mzComStringC> list;
    list.resize(errors.count());
    for (int32_t i = 0; i < errors.count(); ++i)
        list[i] = TviaCadComm::variantToString(errors.at(i));
    return list;
}
int32_t cadNativeCheckinC::Execute(bool value) {
    return forwardTyped<int32_t>(m_dispatch, "Execute", int32_t{value ? 1 : 0});
}

} // namespace TviaCadProxies
