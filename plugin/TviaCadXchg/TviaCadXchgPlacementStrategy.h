// The base of every placement strategy: a script-callable object that the catalog's placement
// dialog lists and drives by name. It keeps the strategy's options in a script dictionary and the
// dialog's preselections, answers the icons from the "Placement" options of its application, and
// leaves the placement work to the concrete strategies.
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"
#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

namespace TviaCadXchg {

class cadPlacementStrategyC : public proxyObjectC {
public:
    cadPlacementStrategyC();
    ~cadPlacementStrategyC() override;

    virtual unsigned int GetIconName(mzComStringC& pOutResult);
    virtual unsigned int GetIconPreviewName(mzComStringC& pOutResult);
    virtual unsigned int GetName(mzComStringC& pOutResult) = 0;
    // The display name unless a strategy has an internal one.
    virtual unsigned int GetInternalName(mzComStringC& pOutResult);
    virtual unsigned int HasOption(const mzComStringC& pOptionName, bool& pOutResult);
    virtual unsigned int ClearOptions();
    virtual unsigned int GetOption(const mzComStringC& pOptionName, mzComVariantC& pOutResult);
    // Replaces a value the option had.
    virtual unsigned int SetOption(const mzComStringC& pOptionName, const mzComVariantC& value);
    // A description line, optionally followed by a line feed and the user-interaction text.
    virtual unsigned int GetDescription(mzComStringC& pOutResult) = 0;
    virtual unsigned int GetDoExecuteImmediate(int& pOutResult);
    virtual unsigned int GetCanExecuteRepeated(int& pOutResult);
    virtual unsigned int Supports(cadPlacementC placement, bool& pOutResult) = 0;
    virtual unsigned int PrepareExecute(bool& pOutResult) = 0;
    virtual unsigned int Execute(cadPlacementC placement, mzComStringC& placementErrors) = 0;
    virtual unsigned int EndExecute() = 0;

    unsigned int SetCadKey(const mzComStringC& value);
    unsigned int SetIconNameKey(const mzComStringC& value);
    unsigned int SetIconPreviewNameKey(const mzComStringC& value);
    // The preselections as selection proxies, element i at index i (the array sized first).
    unsigned int GetPreselections(pageMemC<ProxyPtrT<TviaCadProxies::cadSelectionC>>& out) const;
    int HasPreselections() const;
    int SetPreselections(const mzComVariantArrayC& preselections);
    // A copy, element by element.
    mzComVariantArrayC preselectionsCopy() const;

    // The adapters of the script entries: the answers the dialog receives, or the entry's
    // proxyExecuteExceptionC.
    mzComStringC scriptInternalName();
    mzComStringC scriptName();
    mzComStringC scriptIconName();
    mzComStringC scriptIconPreviewName();
    mzComStringC scriptDescription();
    mzComStringC scriptUserInteraction();
    int scriptDoExecuteImmediate();
    int scriptCanExecuteRepeated();
    int scriptSupports(const mzIDispatchC& placement);
    mzComStringC scriptExecute(const mzIDispatchC& placement);
    int scriptEndExecute();
    int scriptPrepareExecute();
    int scriptHasOption(const mzComStringC& name);
    int scriptClearOptions();
    mzComVariantC scriptGetOption(const mzComStringC& name);
    int scriptSetOption(const mzComStringC& name, const mzComVariantC& value);

    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

protected:
    mzComStringC cadKey;
    mzComStringC iconNameKey;
    mzComStringC iconPreviewNameKey;
    mzIDispatchC options;
    mzComVariantArrayC preselections;
};

} // namespace TviaCadXchg
