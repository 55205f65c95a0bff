#include "libs/proxy/online/commands/prxReplaceComponentCommand.h"

namespace TviaCadProxies::RIVU {

ReplaceComponentCommand::ReplaceComponentCommand() {
    SetName(mzComStringC("ReplaceComponents"));
    for (const char* parameter : {"MetaDocument", "Components", "Replacement", "ReplacementFileName",
                                  "ReplacementModelDefinition", "ReplacementModelDefinitionName",
                                  "ReplacementModelRepresentation", "ReplacementModelRepresentationName"})
        AddParameterName(mzComStringC(parameter));
    AddResultName(mzComStringC("Errors"));
}

ProxyPtrT<cadCommandC> ReplaceComponentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new ReplaceComponentCommand);
}

int32_t ReplaceComponentCommand::onExecute() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}

} // namespace TviaCadProxies::RIVU
