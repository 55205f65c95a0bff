// The plug-in side of the catalog's place-manager dialog: it configures the dialog, registers and
// unregisters the placement strategies it offers, locks, unlocks and closes it, reports a finished
// placement, asks which document is being placed into which assembly, puts two-way questions to the
// user, and analyses the placed document's negative parts. The manager never holds the dialog: every
// request is a named command of the scripting root's command manager, run anew on each call; the
// dialog calls back by name through "OnDialogClosed".
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacementStrategy.h"
#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCore/loader/proxy_ptr.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

// The model views (plugin/meta/m3d/document.h, plugin/meta/auxiliary/shelldoc.h) are only named here, so
// that users of the variant service's native value types can include this header too.
class m3dDocumentC;
class m3dPartC;
class pShellDocBaseC;

namespace TviaCadXchg {

using TviaCadProxies::cadCommandManagerC;
using TviaCadProxies::cadDocumentC;
using TviaCadProxies::cadModelDefinitionC;
using TviaCadProxies::cadModelRepresentationC;
using TviaCadProxies::cadOptionManagerC;
using TviaCadProxies::cadScriptingRootC;

// Where the manager finds the scripting root's command and option managers. Without a seam set the
// root answers them itself; the seam stands in while the scripting root's own managers are not
// built, and tests put the catalog's place-manager dialog behind it.
class placeManagerSeamC {
public:
    virtual ~placeManagerSeamC() = default;
    virtual ProxyPtrT<cadCommandManagerC> commandManager(const ProxyPtrT<cadScriptingRootC>& root) = 0;
    virtual ProxyPtrT<cadOptionManagerC> optionManager(const ProxyPtrT<cadScriptingRootC>& root) = 0;
};
// Installs the seam (null: the root's own managers) and answers the one it replaces.
placeManagerSeamC* setPlaceManagerSeam(placeManagerSeamC* seam);

class cadPlacementManager2C : public proxyObjectC {
public:
    cadPlacementManager2C();
    ~cadPlacementManager2C() override;

    // The dialog closed; the script method "OnDialogClosed" raises "Error in OnDialogClosed" when
    // this answers non-zero. 0 here.
    virtual unsigned int OnDialogClosed();

    unsigned int InternalInitialize(ProxyPtrT<cadScriptingRootC> pScriptingRoot, int iAutoRepeatMode,
                                    int iNegativePartsMode);
    // Unregisters every strategy the dialog lists, last first, and resets its configuration.
    unsigned int InternalDeinitialize();
    unsigned int RegisterStrategy(ProxyPtrT<cadPlacementStrategyC> strategy);
    unsigned int UnregisterStrategy(ProxyPtrT<cadPlacementStrategyC> strategy);
    unsigned int LockUI();
    unsigned int UnlockUI();
    unsigned int EndPlace();
    unsigned int NotifyPlacementFinished(int succeeded);
    bool isPlaceManagerOpen();
    bool isPlaceManagerLocked();

    ProxyPtrT<cadDocumentC> GetCadPlacedDocument();
    mzComStringC GetCadPlacedDocumentFileName();
    // The model definition, else the document's root model definition.
    ProxyPtrT<cadModelDefinitionC> GetCadPlacedModelDefinition();
    mzComStringC GetCadPlacedModelDefinitionName();
    // The representation, else the default one of the placed model definition.
    ProxyPtrT<cadModelRepresentationC> GetCadPlacedModelRepresentation();
    mzComStringC GetCadPlacedModelRepresentationName();
    ProxyPtrT<cadDocumentC> GetCadTargetAssemblyDocument();
    ProxyPtrT<cadModelDefinitionC> GetCadTargetAssemblyModelDefinition();
    ProxyPtrT<cadModelRepresentationC> GetCadTargetAssemblyModelRepresentation();
    // Views on the placed document's meta node; they do not own it (no node when the dialog gives
    // no meta object).
    m3dDocumentC GetM3dDocument();
    pShellDocBaseC GetShellDocument();

    // The user's choice: 1 "Yes", 0 "No", -1 "Abort" or no answer; true when nothing was chosen.
    bool askFillPattern(int& choice);
    bool askCreateDrillings(int& choice);

    // --- The placed document's negative parts. Status 0, or 1 when a nested step failed.
    unsigned int HasModelNegativeParts(bool& pResult);
    unsigned int InternalHasModelNegativeParts(const m3dDocumentC& document, bool& pResult);
    // Appends the negative parts, depth first in member order, once per occurrence.
    unsigned int GetModelNegativeParts(pageMemC<m3dPartC>& results);
    unsigned int InternalGetModelNegativeParts(const m3dDocumentC& document, pageMemC<m3dPartC>& pResults);
    // Whether the placed document is itself a negative part (an assembly never is).
    bool IsNegativeObjectPlacement();
    // How far the negative parts reach beyond the connection point along its direction, in the
    // target's units; 0 without negative parts (the placement is then not read). A target unit
    // factor of 0 is refused: offset 0, status 1.
    unsigned int CalculatePartConnectionPlacementOffset(const cadPlacementC& placement,
                                                        double targetUnitFactor, double& pOutResult);

    // The script entry of "OnDialogClosed": 1, or the execute error.
    int scriptOnDialogClosed();

    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

private:
    ProxyPtrT<cadScriptingRootC> scriptingRoot_;
};

} // namespace TviaCadXchg
