// The document: its files and model definitions; script documents answer "cadDocumentC".
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kDocumentTable[] = {
    methodRow<thunkT<&cadDocumentC::GetFileName>>("GetFileName"),
    methodRow<thunkT<&cadDocumentC::GetAuxiliaryFileNames>>("GetAuxiliaryFileNames"),
    methodRow<thunkT<&cadDocumentC::GetRootModelDefinition>>("GetRootModelDefinition"),
    methodRow<thunkT<&cadDocumentC::GetModelDefinitionByName, argString>>("GetModelDefinitionByName"),
    methodRow<thunkT<&cadDocumentC::GetModelDefinitions>>("GetModelDefinitions"),
    methodRow<thunkT<&cadDocumentC::IsModified>>("IsModified"),
    methodRow<thunkT<&cadDocumentC::Save>>("Save"),
    methodRow<thunkT<&cadDocumentC::SaveAs, argString>>("SaveAs"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDocumentC, kDocumentTable);

template <> ProxyPtrT<cadDocumentC> dispatchToProxy<cadDocumentC>(const mzIDispatchC& object) {
    return typedToProxy<cadDocumentC, cadDocumentVBST>(object);
}

} // namespace TviaCadProxies
