#include "libs/proxy/online/commands/prxPlaceDocumentCommand.h"

namespace TviaCadProxies::RIVU {

namespace {
PlaceDocumentCommand::hooksS& hooks() {
    static PlaceDocumentCommand::hooksS installed;
    return installed;
}
} // namespace

PlaceDocumentCommand::PlaceDocumentCommand() {
    SetName(mzComStringC("PlaceDocument"));
    for (const char* parameter : {"MetaDocument", "CadDocument", "CadDocumentFileName", "CadModelDefinition",
                                  "CadModelDefinitionName", "CadModelRepresentation", "CadModelRepresentationName"})
        AddParameterName(mzComStringC(parameter));
}

PlaceDocumentCommand::hooksS PlaceDocumentCommand::setHooks(hooksS replacement) {
    hooksS previous = std::move(hooks());
    hooks() = std::move(replacement);
    return previous;
}

ProxyPtrT<cadCommandC> PlaceDocumentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new PlaceDocumentCommand);
}

int32_t PlaceDocumentCommand::onExecute() {
    return 0;
}

} // namespace TviaCadProxies::RIVU
