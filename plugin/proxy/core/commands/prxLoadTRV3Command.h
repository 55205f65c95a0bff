// The command that builds a catalog model file in the running NX session and hands the built part
// back to the script as document, model definition and model representation.
#pragma once

#include "plugin/proxy/core/commands/prxCommand.h"

#include <memory>

class metaObjectC;

namespace TviaCadProxies::RIVU {

// "LoadTRV3": parameter "FileName"; results "MetaDocument", "CadDocument", "CadDocumentFileName",
// "CadModelDefinition", "CadModelDefinitionName", "CadModelRepresentation",
// "CadModelRepresentationName". The user interface stays locked and "ModelSaved" quiet while it
// builds; in assembly mode the displayed assembly and work component come back afterwards.
class LoadTRV3Command : public Command {
public:
    LoadTRV3Command();
    ~LoadTRV3Command() override;

protected:
    ProxyPtrT<cadCommandC> onClone() override;
    int32_t onExecute() override;

private:
    // The tree of the last model file read: the "MetaDocument" result refers to it until the next
    // run.
    std::unique_ptr<metaObjectC> m_document;
};

} // namespace TviaCadProxies::RIVU
