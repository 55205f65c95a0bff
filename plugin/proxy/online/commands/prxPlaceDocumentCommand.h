// The online command with which the catalog puts the chosen part into the NX assembly being edited.
#pragma once

#include "plugin/proxy/core/commands/prxCommand.h"

#include <functional>

class m3dDocumentC;

namespace TviaCadProxies::RIVU {

// "PlaceDocument": parameters "MetaDocument", "CadDocument", "CadDocumentFileName",
// "CadModelDefinition", "CadModelDefinitionName", "CadModelRepresentation",
// "CadModelRepresentationName"; no results. A 2D document builds the drawing; a 3D one closes the
// catalog's open placement dialog and goes to NX's native placement.
class PlaceDocumentCommand : public Command {
public:
    PlaceDocumentCommand();

    // What the plug-in provides above this layer: whether its placement manager has the catalog's
    // placement dialog open, ending that placement, and the native placement (0 placed or started).
    struct hooksS {
        std::function<bool()> placeManagerOpen;
        std::function<void()> endPlace;
        std::function<unsigned int(const m3dDocumentC&, const mzComStringC&, mzComStringC&)> nativePlacement;
    };
    // Installs the hooks and answers those they replace.
    static hooksS setHooks(hooksS hooks);

protected:
    ProxyPtrT<cadCommandC> onClone() override;
    int32_t onExecute() override;
};

} // namespace TviaCadProxies::RIVU
