#include "libs/proxy/core/commands/prxLoadTRV3Command.h"

namespace TviaCadProxies::RIVU {

LoadTRV3Command::LoadTRV3Command() {
    SetName(mzComStringC("LoadTRV3"));
    AddParameterName(mzComStringC("FileName"));
    for (const char* result :
         {"MetaDocument", "CadDocument", "CadDocumentFileName", "CadModelDefinition",
          "CadModelDefinitionName", "CadModelRepresentation", "CadModelRepresentationName"})
        AddResultName(mzComStringC(result));
}

ProxyPtrT<cadCommandC> LoadTRV3Command::onClone() {
    return ProxyPtrT<cadCommandC>(new LoadTRV3Command);
}

int32_t LoadTRV3Command::onExecute() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}

} // namespace TviaCadProxies::RIVU
