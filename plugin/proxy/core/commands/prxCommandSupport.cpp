/*
 * Resolves a catalog model to a usable representation and supplies the commands' texts, parameter
 * reading and error exit. chooseFromDocument() settles the model definition and passes on to
 * chooseRepresentation(); both write the objects and names they chose back into the struct, where
 * later steps read them. Whatever cannot be resolved leaves through failCommand() as an exception,
 * so a normal return means the model is complete.
 */
#include "plugin/proxy/core/commands/prxCommandSupport.h"

#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

namespace TviaCadProxies::RIVU {

int assembliesToggleState() {
    NXOpen::MenuBar::MenuButton* button =
        NXOpen::Session::GetSession()->MenuBarManager()->GetButtonFromName("UG_APP_ASSEMBLIES");
    if (!button) return 1;
    return button->ToggleStatus() == NXOpen::MenuBar::MenuButton::ToggleOn ? 1 : 0;
}

mzComStringC resourceText(const char* text) {
    const mzComStringC translated = TviaCadComm::translateResourceText(
        mzComStringC(text), mzComStringC::fromUtf8(moduleTranslationDomain()));
    // An empty translation falls back to the identifier, so an untranslated message shows up as,
    // for instance, "Msg_3dExport_001" instead of a blank.
    return translated.length() > 0 ? translated : mzComStringC(text);
}

mzComStringC sharedText(const char* text) {
    const mzComStringC translated = TviaCadComm::translateVorOruText(text);
    return translated.length() > 0 ? translated : mzComStringC(text);
}

void failCommand(const mzComStringC& text) {
    throw cadExceptionC(-1, mzComStringC("NX"), text);
}

mzComStringC parameterText(cadCommandC& command, const char* name) {
    mzComStringC text;
    // A value that cannot be converted also reads as "", so callers cannot tell it from a
    // parameter that was left empty.
    if (command.GetParameter(mzComStringC(name)).toString(text) != mzStatusOk) return mzComStringC();
    return text;
}

namespace {
bool usable(const ProxyPtrT<cadObjectC>& object) {
    return object && object->IsValid();
}
} // namespace

// The definition must already be set, since it is used without a check. If the name "A" is absent,
// the call raises without the fallback; with it, the default representation is taken.
void chooseRepresentation(catalogModelS& model, bool fallBackToDefault) {
    if (model.representationName.length() == 0) {
        model.representation = model.definition->GetDefaultRepresentation();
    } else {
        model.representation = model.definition->GetRepresentationByName(model.representationName);
        if (!usable(ProxyPtrT<cadObjectC>(model.representation.get())) && fallBackToDefault) {
            if (traceAdmits(g_traceDefault, kTraceLevelInfo))
                traceWrite(g_traceDefault, kTraceLevelInfo, "prxCommandSupport", __PRETTY_FUNCTION__,
                           __LINE__,
                           mzComStringC("Switching Back To Default Model Representation, Since Requested "
                                        "Representation Is Not Present."));
            model.representation = model.definition->GetDefaultRepresentation();
        }
    }
    // Covers the named, default and fallback routes alike, so an invalid default representation is
    // an error too.
    if (!usable(ProxyPtrT<cadObjectC>(model.representation.get())))
        failCommand(sharedText("Konnte Familientabelleninstanz nicht finden."));
    // Stores the name of what was really chosen, which after a fallback differs from the requested
    // one.
    model.representationName = model.representation->GetName();
}

// The document must be set by the caller; it is used without a check.
void chooseFromDocument(catalogModelS& model, bool fallBackToDefault) {
    model.definition = model.definitionName.length() > 0
                           ? model.document->GetModelDefinitionByName(model.definitionName)
                           : model.document->GetRootModelDefinition();
    if (!usable(ProxyPtrT<cadObjectC>(model.definition.get())))
        failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    model.definitionName = model.definition->GetName();
    chooseRepresentation(model, fallBackToDefault);
}

ProxyPtrT<cadDocumentC> documentOf(const catalogModelS& model) {
    if (model.document) return model.document;
    // A definition without a document ends the search with null; the representation is not tried
    // after it. The model itself is left unchanged.
    if (model.definition) return model.definition->GetDocument();
    if (model.representation) {
        const ProxyPtrT<cadModelDefinitionC> owner = model.representation->GetOwner();
        if (owner) return owner->GetDocument();
    }
    return {};
}

} // namespace TviaCadProxies::RIVU
