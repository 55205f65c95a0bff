#include "libs/proxy/core/commands/prxDisplayDocumentCommand.h"

namespace TviaCadProxies::RIVU {

DisplayDocumentCommand::DisplayDocumentCommand() {
    SetName(mzComStringC("DisplayDocument"));
    for (const char* parameter :
         {"CadDocument", "CadDocumentFileName", "CadModelDefinition", "CadModelDefinitionName",
          "CadModelRepresentation", "CadModelRepresentationName", "NewWindow"})
        AddParameterName(mzComStringC(parameter));
}

ProxyPtrT<cadCommandC> DisplayDocumentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new DisplayDocumentCommand);
}

int32_t DisplayDocumentCommand::onExecute() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}

GetCadEnvironmentCommand::GetCadEnvironmentCommand() {
    SetName(mzComStringC("GetCadEnvironment"));
    AddResultName(mzComStringC("Environment"));
}

ProxyPtrT<cadCommandC> GetCadEnvironmentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new GetCadEnvironmentCommand);
}

int32_t GetCadEnvironmentCommand::onExecute() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}

} // namespace TviaCadProxies::RIVU
