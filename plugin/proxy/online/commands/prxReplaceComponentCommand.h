// The online command that swaps components of the work assembly for another catalog part.
#pragma once

#include "plugin/proxy/core/commands/prxCommand.h"

namespace TviaCadProxies::RIVU {

// "ReplaceComponents": parameters "MetaDocument", "Components", "Replacement",
// "ReplacementFileName", "ReplacementModelDefinition", "ReplacementModelDefinitionName",
// "ReplacementModelRepresentation", "ReplacementModelRepresentationName"; result "Errors", the
// messages of component patterns whose geometry could not be reloaded.
class ReplaceComponentCommand : public Command {
public:
    ReplaceComponentCommand();

protected:
    ProxyPtrT<cadCommandC> onClone() override;
    int32_t onExecute() override;
};

} // namespace TviaCadProxies::RIVU
