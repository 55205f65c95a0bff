// The commands that show a catalog model in NX and tell the catalog in which NX context it runs.
#pragma once

#include "plugin/proxy/core/commands/prxCommand.h"

namespace TviaCadProxies::RIVU {

// "DisplayDocument": parameters "CadDocument", "CadDocumentFileName", "CadModelDefinition",
// "CadModelDefinitionName", "CadModelRepresentation", "CadModelRepresentationName", "NewWindow"; no
// results. Makes the named representation's part the displayed part, creating a family instance
// that is not loaded yet.
class DisplayDocumentCommand : public Command {
public:
    DisplayDocumentCommand();

protected:
    ProxyPtrT<cadCommandC> onClone() override;
    int32_t onExecute() override;
};

// "GetCadEnvironment": no parameters; result "Environment", one of "APP", "PART", "ASM",
// "ASMREADONLY", "DRAW".
class GetCadEnvironmentCommand : public Command {
public:
    GetCadEnvironmentCommand();

protected:
    ProxyPtrT<cadCommandC> onClone() override;
    int32_t onExecute() override;
};

} // namespace TviaCadProxies::RIVU
