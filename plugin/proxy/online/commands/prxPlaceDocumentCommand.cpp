/*
 * Places the catalog document that a script passes as a meta object into the current NX session.
 * The execution turns the parameter into a meta-tree node, whose name picks the path: FIGURE or
 * DRAWING is built as a 2D drawing, anything else goes to the native 3D placement. That placement
 * is reached through process-wide hooks, which must be installed before a 3D document can be
 * placed. The answer is 1 for success and 0 for a refusal already shown as a warning; failures
 * throw.
 */
#include "plugin/proxy/online/commands/prxPlaceDocumentCommand.h"

#include "platform/nxopen/uf_drf.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/build2d/build2d.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"

namespace TviaCadProxies::RIVU {
// The meta-tree node of the script's meta object (prxPlaceDocumentMeta.cpp: the variant service's
// native matrix and the model's share a name, so the two sides live in two files).
metaTreePtrT placeDocumentMetaNode(const mzComVariantC& value);
} // namespace TviaCadProxies::RIVU

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxPlaceDocumentCommand";
constexpr char kSource[] = "Proxy engine";

// The static inside the function is made on first use and shared by every command object, clones
// included.
PlaceDocumentCommand::hooksS& hooks() {
    static PlaceDocumentCommand::hooksS installed;
    return installed;
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& text, int line) {
    TviaCadXchg::displayCreationWarningI(level, mzComStringC(kSource), text,
                                         mzComStringC::fromUtf8(moduleTranslationDomain()), kTraceFile,
                                         __PRETTY_FUNCTION__, line);
}

} // namespace

PlaceDocumentCommand::PlaceDocumentCommand() {
    SetName(mzComStringC("PlaceDocument"));
    for (const char* parameter :
         {"MetaDocument", "CadDocument", "CadDocumentFileName", "CadModelDefinition",
          "CadModelDefinitionName", "CadModelRepresentation", "CadModelRepresentationName"})
        AddParameterName(mzComStringC(parameter));
}

PlaceDocumentCommand::hooksS PlaceDocumentCommand::setHooks(hooksS replacement) {
    // The former hooks go back to the caller, who can reinstall them with a second call.
    hooksS previous = std::move(hooks());
    hooks() = std::move(replacement);
    return previous;
}

ProxyPtrT<cadCommandC> PlaceDocumentCommand::onClone() {
    // The clone gets its name and parameter names from the constructor; values set on this object
    // are not carried over here.
    return ProxyPtrT<cadCommandC>(new PlaceDocumentCommand);
}

int32_t PlaceDocumentCommand::onExecute() {
    const metaTreePtrT node = placeDocumentMetaNode(GetParameter(mzComStringC("MetaDocument")));
    const metaObjectC view(node, 0);
    nxCreation3dS options = nxCreation3dS::createForLocal();
    tag_t drawing = 0;
    UF_DRAW_ask_current_drawing(&drawing);

    if (view.isNamed("FIGURE") || view.isNamed("DRAWING")) {
        const m2dDocumentC document(node, 0);
        // drawing is still 0 when the session has no current drawing, and then the display state
        // is left alone.
        if (drawing) UF_DRAW_set_display_state(2);
        mzComStringC fileName;
        if (createInternal2D(document, fileName, options) != 1)
            throw cadExceptionC(-1, zTR("Export"),
                                mzComStringC("'") + fileName + mzComStringC("': ") + options.errorText);
        return 1;
    }

    if (drawing) UF_DRAW_set_display_state(1);
    if (assembliesToggleState() == 1) {
        Warn(TviaCadXchg::warnPartFileMissing,
             mzComStringC("No placement possible outside of assembly mode."), __LINE__);
        return 0;
    }
    const ProxyPtrT<cadDocumentC> cadDocument =
        variantToProxy<cadDocumentC>(GetParameter(mzComStringC("CadDocument")));
    const mzComStringC fileName = cadDocument ? cadDocument->GetFileName() : mzComStringC();
    const hooksS& plugin = hooks();
    // A catalog placement still open is ended before the native one starts; if either hook is not
    // installed, this step is skipped.
    if (plugin.placeManagerOpen && plugin.placeManagerOpen() && plugin.endPlace) plugin.endPlace();

    const m3dPartC part(node, 0);
    if (part.isNegativeModel()) {
        Warn(TviaCadXchg::warnCreationFailed, zTR("Negativbauteile können nicht direkt exportiert werden."),
             __LINE__);
        return 0;
    }
    mzComStringC errors;
    // Without an installed native placement the result is 1, so the command fails below with an
    // empty error text instead of reporting success.
    const unsigned int result =
        plugin.nativePlacement ? plugin.nativePlacement(m3dDocumentC(node, 0), fileName, errors) : 1u;
    if (result == 0) return 1;
    const mzComStringC failed = resourceText("Msg_placement_016");
    Warn(TviaCadXchg::warnFailure, failed + mzComStringC(" ") + errors, __LINE__);
    throw cadExceptionC(-1, zTR("Platzierung"),
                        mzComStringC("'") + fileName + mzComStringC("': ") + failed + mzComStringC(" ") +
                            errors);
}

} // namespace TviaCadProxies::RIVU
