/*
 * Shows a catalog model as NX's displayed part and reports the NX context to the catalog. The
 * display command narrows its parameters down to one representation, turns that representation's
 * tag into a part and, when the tag is not a part, finds or creates the family instance by name.
 * The environment command asks the scripting root, the assemblies toggle and the active document
 * in turn and stores one word as its result. Errors the commands detect leave through
 * failCommand().
 */
#include "plugin/proxy/core/commands/prxDisplayDocumentCommand.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelRepresentation.h"

namespace TviaCadProxies::RIVU {

namespace {

bool usable(cadObjectC* object) {
    return object && object->IsValid();
}

// Null for tag 0 and also for a tag whose object is not a part. onExecute() uses the second case
// to recognise a family instance that has no loaded part.
NXOpen::BasePart* basePartOf(tag_t tag) {
    return tag ? dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(tag)) : nullptr;
}

// The part of a family instance that is not loaded: found when NX has it, else made from the
// family in the folder of the document's file and saved there.
NXOpen::BasePart* familyInstancePart(tag_t instance, const catalogModelS& model) {
    // A representation named like its definition is refused before any family query; only one with
    // a name of its own is looked up or created as an instance.
    if (model.representationName.compare(model.definitionName) == 0)
        failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    tag_t family = 0;
    int index = -1;
    // Supplies the two values that creation needs further down: the family's tag and the index of
    // the member within it.
    UF_FAM_ask_instance_data(instance, &family, &index);
    const ProxyPtrT<cadDocumentC> document = documentOf(model);
    if (!document) failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    // The pool is the folder of the document's file: "C:/pool/screw.prt" gives "C:/pool".
    const mzComStringC poolDir = mzComPathC(document->GetFileName()).parentPath().toString();
    const std::string poolText = poolDir.toUtf8();
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    // FindObject throws when no loaded part matches, so the handler below is the ordinary route
    // for an instance that still has to be made, not just an error path.
    try {
        NXOpen::BasePart* loaded = parts->FindObject(Str2NXStr(model.representationName));
        UF_CALL_CARE(UF_PART_set_family_save_dir(family, poolText.c_str()), __FILE__, __PRETTY_FUNCTION__,
                     __LINE__, "UF_PART_set_family_save_dir(family, (char*)Str2NXStr(poolDir).GetUTF8Text())",
                     1);
        return loaded;
    } catch (const NXOpen::NXException&) {
        // Has to come before the creation, because NX takes the folder for new family members from
        // this setting.
        UF_CALL_CARE(UF_PART_set_family_save_dir(family, poolText.c_str()), __FILE__, __PRETTY_FUNCTION__,
                     __LINE__, "UF_PART_set_family_save_dir(family, (char*)Str2NXStr(poolDir).GetUTF8Text())",
                     1);
        tag_t partTag = 0, familyInstance = 0;
        UF_CALL_CARE(UF_PART_create_family_instance(family, index, &partTag, &familyInstance), __FILE__,
                     __PRETTY_FUNCTION__, __LINE__,
                     "UF_PART_create_family_instance(family, index, &partTag, &familyInstance)", 1);
        // The new part is reported by tag. If the tag yields no part, nothing is saved and the
        // null goes back to onExecute(), which raises the error.
        NXOpen::BasePart* made = basePartOf(partTag);
        if (made)
            made->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse)
                ->Dispose();
        return made;
    }
}

} // namespace

DisplayDocumentCommand::DisplayDocumentCommand() {
    SetName(mzComStringC("DisplayDocument"));
    // onExecute() reads its parameters by these exact strings, so a name changed here must change
    // there as well.
    for (const char* parameter :
         {"CadDocument", "CadDocumentFileName", "CadModelDefinition", "CadModelDefinitionName",
          "CadModelRepresentation", "CadModelRepresentationName", "NewWindow"})
        AddParameterName(mzComStringC(parameter));
}

ProxyPtrT<cadCommandC> DisplayDocumentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new DisplayDocumentCommand);
}

int32_t DisplayDocumentCommand::onExecute() {
    catalogModelS model;
    model.document = variantToProxy<cadDocumentC>(GetParameter(mzComStringC("CadDocument")));
    model.definition = variantToProxy<cadModelDefinitionC>(GetParameter(mzComStringC("CadModelDefinition")));
    model.representation =
        variantToProxy<cadModelRepresentationC>(GetParameter(mzComStringC("CadModelRepresentation")));
    const mzComStringC fileName = parameterText(*this, "CadDocumentFileName");
    model.definitionName = parameterText(*this, "CadModelDefinitionName");
    model.representationName = parameterText(*this, "CadModelRepresentationName");

    // The most specific usable parameter wins: representation, then definition, then document,
    // then file name. With a valid definition and a file name both given, the file is not opened.
    if (!usable(model.representation.get())) {
        if (usable(model.definition.get())) {
            // No fallback here: an unknown representation name fails the command instead of
            // showing a different variant.
            chooseRepresentation(model, false);
        } else {
            if (!usable(model.document.get())) {
                NXOpen::BasePart* opened = nullptr;
                try {
                    NXOpen::PartLoadStatus* status = nullptr;
                    opened = NXOpen::Session::GetSession()->Parts()->OpenBase(
                        Str2NXStr(canonicalPartPath(fileName)), &status);
                    // The load status belongs to the caller and has to be disposed. It starts as
                    // null, so it is released only if NX supplied one.
                    if (status) status->Dispose();
                } catch (const NXOpen::NXException& e) {
                    failCommand(zTR("Konnte Dokumentendatei nicht öffnen.") +
                                mzComStringC::fromUtf8(e.Message()));
                }
                if (!opened) failCommand(zTR("Konnte Dokumentendatei nicht öffnen."));
                // Wrapping the opened part as a document lets the file route continue exactly like
                // a document given as a parameter.
                model.document = ProxyPtrT<cadDocumentC>(new Document(opened->Tag()));
            }
            chooseFromDocument(model, false);
        }
    }

    // The tag is available only from the plug-in's own representation class; another
    // implementation of the interface ends in the error below.
    auto* native = dynamic_cast<ModelRepresentation*>(model.representation.get());
    if (!native) failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    NXOpen::BasePart* part = basePartOf(native->tag());
    if (!part) {
        // A representation passed in directly skipped the resolution above, so its name may still
        // be empty, and familyInstancePart() searches by that name.
        if (model.representationName.length() == 0)
            model.representationName = model.representation->GetName();
        part = familyInstancePart(native->tag(), model);
    }
    if (!part) failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    NXOpen::PartLoadStatus* status = nullptr;
    // The new part takes the place of the one displayed so far, and the status is released as
    // after opening.
    NXOpen::Session::GetSession()->Parts()->SetActiveDisplay(
        part, NXOpen::PartCollection::DisplayPartOptionReplaceExisting, 0, &status);
    if (status) status->Dispose();
    return 1;
}

GetCadEnvironmentCommand::GetCadEnvironmentCommand() {
    SetName(mzComStringC("GetCadEnvironment"));
    AddResultName(mzComStringC("Environment"));
}

ProxyPtrT<cadCommandC> GetCadEnvironmentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new GetCadEnvironmentCommand);
}

namespace {

// "APP" is the answer whenever the context cannot be determined: no root, no active document, no
// definition, no constants or an unlisted model type.
const char* cadEnvironment() {
    const ProxyPtrT<cadScriptingRootC> root = getNXScriptingRoot();
    if (!root || !root->HasActiveDocument()) return "APP";
    // Tested before the model type, so with the toggle at 1 the answer is "PART" whatever kind of
    // document is active.
    if (assembliesToggleState() == 1) return "PART";
    const ProxyPtrT<cadDocumentC> document = root->GetActiveDocument();
    const ProxyPtrT<cadModelDefinitionC> definition = document ? document->GetRootModelDefinition() : nullptr;
    const ProxyPtrT<cadConstantFactoryC> constants = root->GetConstantFactory();
    if (!definition || !constants) return "APP";
    const int32_t type = definition->GetModelType();
    // A document of type PART counts as an assembly here as well, because the toggle has already
    // shown assembly mode.
    if (type == constants->GetModelTypeConstant(mzComStringC("PART")) ||
        type == constants->GetModelTypeConstant(mzComStringC("ASSEMBLY"))) {
        const ProxyPtrT<cadModelRepresentationC> representation = definition->GetDefaultRepresentation();
        if (representation) {
            const mzComVariantArrayC identities =
                representation->GetAttributesFilteredByName(mzComStringC("MIdent"));
            if (identities.count() > 0) {
                // Only the first "MIdent" attribute decides: a non-empty text gives "ASMREADONLY",
                // while an empty first one gives "ASM" even if a second has a value.
                const ProxyPtrT<cadAttributeC> first = variantToProxy<cadAttributeC>(identities.at(0));
                mzComStringC value;
                if (first && first->GetValue().toString(value) == mzStatusOk && value.length() > 0)
                    return "ASMREADONLY";
            }
        }
        return "ASM";
    }
    if (type == constants->GetModelTypeConstant(mzComStringC("DRAWING"))) return "DRAW";
    return "APP";
}

} // namespace

int32_t GetCadEnvironmentCommand::onExecute() {
    // The result name must match the one declared in the constructor. The command succeeds with 1
    // even when the answer is "APP".
    SetResult(mzComStringC("Environment"), mzComVariantC(cadEnvironment()));
    return 1;
}

} // namespace TviaCadProxies::RIVU
