/*
 * Replaces the selected components of the work assembly with another part and then solves the
 * assembly's constraints again. The execution first settles the replacement from the parameters,
 * then hands the components to an NX replace builder and commits it, reloads the geometry of the
 * component patterns, and runs a constraint session with solve and update. Two guards release the
 * builder and end the constraint session when a step throws. An NX error while a pattern loads
 * does not stop the command: its message comes back in the result "Errors".
 */
#include "plugin/proxy/online/commands/prxReplaceComponentCommand.h"

#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/replace_component.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/online/prxSelection.h"

#include <string>
#include <vector>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxReplaceComponentCommand";

// The null test comes first, so callers can pass the bare pointer of an empty proxy.
bool usable(cadObjectC* object) {
    return object && object->IsValid();
}

// The replacement the parameters name, tried as representation, model definition, document and
// finally file; a representation name the definition lacks falls back to its default one.
catalogModelS resolveReplacement(cadCommandC& command) {
    catalogModelS model;
    model.representation = variantToProxy<cadModelRepresentationC>(
        command.GetParameter(mzComStringC("ReplacementModelRepresentation")));
    model.definition =
        variantToProxy<cadModelDefinitionC>(command.GetParameter(mzComStringC("ReplacementModelDefinition")));
    model.document = variantToProxy<cadDocumentC>(command.GetParameter(mzComStringC("Replacement")));
    model.definitionName = parameterText(command, "ReplacementModelDefinitionName");
    model.representationName = parameterText(command, "ReplacementModelRepresentationName");
    // The most specific parameter wins. With a representation given, the definition, document and
    // names passed beside it do not change which representation is taken, and a differing
    // ReplacementModelRepresentationName is overwritten.
    if (model.representation) {
        model.representationName = model.representation->GetName();
    } else if (model.definition) {
        chooseRepresentation(model, true);
    } else {
        if (!model.document) {
            tag_t part = 0;
            // The file is opened only when no document was passed; a part that is still 0
            // afterwards counts as a failure to open.
            condOpenPart(parameterText(command, "ReplacementFileName"), mzComStringC(), nullptr, part);
            if (!part) failCommand(zTR("Konnte Dokumentendatei nicht öffnen."));
            model.document = ProxyPtrT<cadDocumentC>(new Document(part));
        }
        chooseFromDocument(model, true);
    }
    // All three ways meet in this check. A representation that is missing or no longer valid ends
    // the command, and the lines after it rely on failCommand not returning.
    if (!usable(model.representation.get()))
        failCommand(sharedText("Konnte Familientabelleninstanz nicht finden."));
    // Read back from the representation because the fallback may have chosen another one than the
    // name parameter asked for.
    model.representationName = model.representation->GetName();
    return model;
}

// The file NX replaces with: under Teamcenter the command-line name of the replacement document's
// file, else the replacement part's own path.
std::string replacementFile(const catalogModelS& model, NXOpen::BasePart* replacement) {
    if (isTCActive()) {
        const ProxyPtrT<cadDocumentC> document = documentOf(model);
        if (!document) failCommand(zTR("Konnte Modell im Dokument nicht finden."));
        // The string is held in a local so that the pointer from c_str stays valid during the
        // conversion call.
        const std::string encoded = document->GetFileName().toUtf8();
        char cli[UF_UGMGR_ENCODED_BUFSIZE] = {};
        UF_CALL_CARE(
            UF_UGMGR_convert_file_name_to_cli(encoded.c_str(), cli), __FILE__, __PRETTY_FUNCTION__, __LINE__,
            "UF_UGMGR_convert_file_name_to_cli(Str2NXStr(pCadDocument->getFileName()).GetUTF8Text(), "
            "&cli_name)",
            1);
        return cli;
    }
    return replacement->FullPath().GetUTF8Text();
}

// The builder is destroyed however the replacement ends, so a failed commit leaves no builder
// behind in NX.
struct builderGuardC {
    // A plain pointer to an object that NX manages: it is released with Destroy, not with delete.
    NXOpen::Assemblies::ReplaceComponentBuilder* builder;
    explicit builderGuardC(NXOpen::Assemblies::ReplaceComponentBuilder* b) : builder(b) {}
    // A copy would call Destroy a second time on the same builder.
    builderGuardC(const builderGuardC&) = delete;
    builderGuardC& operator=(const builderGuardC&) = delete;
    ~builderGuardC() {
        // An exception leaving a destructor would end the process, so a failing Destroy has to be
        // caught here.
        try {
            builder->Destroy();
        } catch (...) {
            // The failure that ends the command is already on its way out.
        }
    }
};

// A solve or update that fails still clears the network and ends the constraint session, so NX
// is not left constraining the work assembly.
struct constraintSessionC {
    NXOpen::Positioning::ComponentPositioner* positioner;
    // Set only from EstablishNetwork until the regular clear; null tells the destructor that there
    // is no network to clear.
    NXOpen::Positioning::Network* network = nullptr;
    bool ended = false;
    explicit constraintSessionC(NXOpen::Positioning::ComponentPositioner* p) : positioner(p) {}
    constraintSessionC(const constraintSessionC&) = delete;
    constraintSessionC& operator=(const constraintSessionC&) = delete;
    ~constraintSessionC() {
        if (ended) return;
        try {
            // Same order as the regular path: the network is cleared first, then the constraint
            // session is ended.
            if (network) positioner->ClearNetwork();
            positioner->EndAssemblyConstraints();
        } catch (...) {
            // The failure that ends the command is already on its way out.
        }
    }
};

} // namespace

ReplaceComponentCommand::ReplaceComponentCommand() {
    SetName(mzComStringC("ReplaceComponents"));
    for (const char* parameter : {"MetaDocument", "Components", "Replacement", "ReplacementFileName",
                                  "ReplacementModelDefinition", "ReplacementModelDefinitionName",
                                  "ReplacementModelRepresentation", "ReplacementModelRepresentationName"})
        AddParameterName(mzComStringC(parameter));
    AddResultName(mzComStringC("Errors"));
}

ProxyPtrT<cadCommandC> ReplaceComponentCommand::onClone() {
    return ProxyPtrT<cadCommandC>(new ReplaceComponentCommand);
}

int32_t ReplaceComponentCommand::onExecute() {
    // Resolved before the components are looked at, so an unusable replacement fails the command
    // even when there is nothing to replace.
    const catalogModelS model = resolveReplacement(*this);
    mzComVariantArrayC components;
    // No usable array or an empty one counts as success with nothing done; the result "Errors" is
    // not set on this way out.
    if (GetParameter(mzComStringC("Components")).toVariantArray(components) != mzStatusOk ||
        components.count() == 0)
        return 1;

    NXOpen::Session* session = NXOpen::Session::GetSession();
    NXOpen::BasePart* workPart = session->Parts()->BaseWork();
    if (!workPart) failCommand(zTR("Konnte Modell im Dokument nicht finden."));
    // Two casts have to succeed: the proxy must be a ModelRepresentation to give a tag, and the
    // object behind that tag must be a part. Either one failing leaves replacement null.
    auto* native = dynamic_cast<ModelRepresentation*>(model.representation.get());
    NXOpen::BasePart* replacement =
        native ? dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(native->tag())) : nullptr;
    if (!replacement) failCommand(sharedText("Konnte Familientabelleninstanz nicht finden."));

    NXOpen::Assemblies::ReplaceComponentBuilder* builder = nullptr;
    {
        traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                          "workPart->AssemblyManager()->CreateReplaceComponentBuilder()", kTraceLevelInfo);
        builder = workPart->AssemblyManager()->CreateReplaceComponentBuilder();
    }
    {
        // The guard's block ends right after the commit, so the builder is already destroyed when
        // the patterns and constraints are handled.
        const builderGuardC destroy{builder};
        builder->SetComponentNameType(
            NXOpen::Assemblies::ReplaceComponentBuilder::ComponentNameOptionAsSpecified);
        // Only the components added below are replaced; other occurrences of the same part stay as
        // they are.
        builder->SetReplaceAllOccurrences(false);
        builder->SetReplacementPart(replacementFile(model, replacement).c_str());
        for (int32_t i = 0; i < components.count(); ++i) {
            const ProxyPtrT<cadSelectionC> selection = variantToProxy<cadSelectionC>(components.at(i));
            // Entries that are no valid selection, or whose native object is no component, are
            // passed over without a message. Of three entries with one selected face, two
            // components are added.
            if (!selection || !selection->IsValid()) continue;
            auto* nativeSelection = dynamic_cast<Selection*>(selection.get());
            auto* component = nativeSelection
                                  ? dynamic_cast<NXOpen::Assemblies::Component*>(nativeSelection->native())
                                  : nullptr;
            if (component) builder->ComponentsToReplace()->Add(component);
        }
        {
            traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "repBuilder->Commit()",
                              kTraceLevelInfo);
            builder->Commit();
        }
    }

    std::vector<mzComStringC> errors;
    for (NXOpen::Assemblies::ComponentPattern* pattern : workPart->ComponentAssembly()->ComponentPatterns()) {
        // The try stands inside the loop so that one failing pattern does not keep the others from
        // loading. With three patterns and an NX error in the second, the third is still loaded
        // and errors holds one message.
        try {
            pattern->LoadRelatedGeometry();
        } catch (const NXOpen::NXException& e) {
            const mzComStringC message = mzComStringC::fromUtf8(e.Message());
            TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnFailure, mzComStringC("Replace"), message,
                                                 mzComStringC::fromUtf8(moduleTranslationDomain()),
                                                 kTraceFile, __func__, __LINE__);
            errors.push_back(message);
        }
    }
    if (traceAdmits(g_traceDefault, kTraceLevelInfo))
        traceWrite(g_traceDefault, kTraceLevelInfo, kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                   mzComStringC("Checkpoint"));

    // The update below takes this mark, so it is set before the constraint work begins and deleted
    // only once the update has returned.
    const NXOpen::Session::UndoMarkId updateUndo =
        session->SetUndoMark(NXOpen::Session::MarkVisibilityVisible, "Create Constraints");
    NXOpen::Positioning::ComponentPositioner* positioner = workPart->ComponentAssembly()->Positioner();
    {
        traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "positioner->BeginAssemblyConstraints()",
                          kTraceLevelInfo);
        positioner->BeginAssemblyConstraints();
    }
    // Made only after BeginAssemblyConstraints has returned, so a begin that throws is not
    // followed by an end.
    constraintSessionC constraining{positioner};
    NXOpen::Positioning::Network* network = positioner->EstablishNetwork();
    constraining.network = network;
    {
        traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "network->Solve()", kTraceLevelInfo);
        network->Solve();
    }
    // Reset before the call: if ClearNetwork throws, the guard still ends the session but does not
    // try to clear the network again.
    constraining.network = nullptr;
    positioner->ClearNetwork();
    {
        traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                          "theSession->UpdateManager()->DoUpdate(updateUndo)", kTraceLevelInfo);
        session->UpdateManager()->DoUpdate(updateUndo);
    }
    session->DeleteUndoMark(updateUndo, "");
    {
        traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "positioner->EndAssemblyConstraints()",
                          kTraceLevelInfo);
        // Marked before the call for the same reason, so a throwing end is not repeated by the
        // guard.
        constraining.ended = true;
        positioner->EndAssemblyConstraints();
    }

    // On this path "Errors" is set even when every pattern loaded, then as an empty array. The
    // command answers 1 in both cases, so a script has to look at the array to learn of pattern
    // failures.
    mzComVariantArrayC list;
    for (const mzComStringC& error : errors)
        list.append(mzComVariantC(error));
    SetResult(mzComStringC("Errors"), mzComVariantC(list));
    return 1;
}

} // namespace TviaCadProxies::RIVU
