/*
 * Loads a catalog model file, builds or inserts what it describes in NX and publishes the tree and
 * the resulting part as command results. onExecute() locks the NX interface, silences
 * "ModelSaved", parses the file into m_document and branches on the name of the root node.
 * Afterwards it hands the tree to a script object, fills the part results and restores the earlier
 * display. A session object undoes the lock and the event change on the way out, and NX errors are
 * translated into the commands' own exceptions.
 */
#include "plugin/proxy/core/commands/prxLoadTRV3Command.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_ui.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/featureLib/featureLib.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/parametric/buildnxparam.h"
#include "plugin/meta/auxiliary/objnames.h"
#include "plugin/meta/auxiliary/shelldoc.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelRepresentation.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace TviaCadProxies::RIVU {

namespace {

// The order matters: each even index names an object result and the following odd index its text.
// The loop that blanks the results in onExecute() relies on these pairs.
constexpr const char* kPartResults[] = {"CadDocument",
                                        "CadDocumentFileName",
                                        "CadModelDefinition",
                                        "CadModelDefinitionName",
                                        "CadModelRepresentation",
                                        "CadModelRepresentationName"};

// The meta tree counts UTF-16 units in an int: a larger file cannot be one document.
constexpr std::streamoff kLargestModelFile = 0x3fffffff;

// The model file's tree, owned by the view. A file that cannot be read or parsed is the caller's
// error.
std::unique_ptr<metaObjectC> readModelFile(const mzComStringC& fileName) {
    const std::string path = fileName.toUtf8();
    std::ifstream in(path, std::ios::binary);
    // -1 stands for a file that could not be opened or measured; it fails the range test below and
    // ends in the same error as an empty file.
    std::streamoff size = -1;
    if (in) {
        in.seekg(0, std::ios::end);
        size = in.tellg();
        in.seekg(0, std::ios::beg);
    }
    std::string text;
    // The limit is 1073741823 bytes, so a file of exactly 1 GiB is one byte too large; its text
    // stays empty and the error below is raised.
    if (size > 0 && size <= kLargestModelFile) {
        text.resize(static_cast<size_t>(size));
        // A short read discards everything, so a truncated text never reaches the parser.
        if (!in.read(text.data(), size)) text.clear();
    }
    if (text.empty()) failCommand(mzComStringC("Cannot read the catalog model file '") + fileName + "'.");
    auto document = std::make_unique<metaObjectC>(text.c_str(), 1, 1);
    // Parsing reports failure through a missing node, not through an exception.
    if (!document->getNode())
        failCommand(mzComStringC("Cannot read the catalog model file '") + fileName + "'.");
    return document;
}

// The user interface lock and the quiet "ModelSaved" event of one build: the lock is released
// and the event switched back on (only when it was on) on every way out.
class buildSessionC {
public:
    // The object releases the lock but does not take it, so it may be created only after
    // UF_UI_lock_ug_access() has succeeded.
    buildSessionC() = default;
    // A copy would release the lock and restore the event a second time.
    buildSessionC(const buildSessionC&) = delete;
    buildSessionC& operator=(const buildSessionC&) = delete;
    ~buildSessionC() {
        try {
            finish();
        } catch (...) {
            // An error is already on its way out; the event's failure cannot replace it.
        }
    }

    void quietModelSaved() {
        const ProxyPtrT<cadScriptingRootC> root = getNXScriptingRoot();
        if (!root) return;
        events_ = root->GetEventManager();
        if (!events_) return;
        const ProxyPtrT<cadEventC> event = events_->GetEvent(mzComStringC("ModelSaved"));
        // The state has to be read before the event is disabled; afterwards it would look switched
        // off and finish() would leave it that way.
        wasEnabled_ = event && event->IsEnabled();
        events_->DisableEvent(mzComStringC("ModelSaved"));
    }

    void finish() {
        if (finished_) return;
        // Set before the work, so the destructor does not repeat a finish() that threw halfway.
        finished_ = true;
        // Unlocking comes first, so a failure while restoring the event cannot leave NX locked.
        UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM);
        if (events_ && wasEnabled_) events_->EnableEvent(mzComStringC("ModelSaved"));
    }

private:
    ProxyPtrT<cadEventManagerC> events_;
    bool wasEnabled_ = false;
    bool finished_ = false;
};

// Records the model file in the catalog's export history through its command
// "AddExportHistoryEntry"; a catalog without that command keeps no history.
void addExportHistoryEntry(const metaObjectC& root) {
    mzComStringC name;
    if (root.isNamed("CHECKINOUT")) {
        int32_t ok = 0;
        name = pShellHeaderC(root.getNode(), 0).getDocument().getCadIdent(ok);
    } else {
        name = getNameLimited(root, -1);
    }
    const ProxyPtrT<cadScriptingRootC> scriptingRoot = getNXScriptingRoot();
    if (!scriptingRoot) return;
    const ProxyPtrT<cadCommandManagerC> manager = scriptingRoot->GetCommandManager();
    if (!manager) return;
    const ProxyPtrT<cadCommandC> command =
        manager->GetCommand(scriptingRoot, mzComStringC("AddExportHistoryEntry"));
    if (!command) return;
    command->SetParameter(mzComStringC("Name"), mzComVariantC(name));
    command->SetParameter(mzComStringC("DisplayName"), mzComVariantC(name));
    // Passed with 0 and without disown(), so m_document remains the owner of the tree; onExecute()
    // passes 1 when it hands the tree over.
    command->SetParameter(mzComStringC("MetaDocument"),
                          variantFromDispatchPtr(TviaCadXchg::getDispatchFromMetaObject(root.getNode(), 0)));
    // A failure of the history command is not caught here and therefore ends the load.
    command->Execute();
}

NXOpen::BasePart* findPart(const mzComStringC& name) {
    if (name.length() == 0) return nullptr;
    try {
        // FindObject throws when nothing matches; the handler turns that into null so callers can
        // test the part.
        return NXOpen::Session::GetSession()->Parts()->FindObject(Str2NXStr(name));
    } catch (const NXOpen::NXException&) {
        return nullptr;
    }
}

} // namespace

LoadTRV3Command::~LoadTRV3Command() = default;

LoadTRV3Command::LoadTRV3Command() {
    SetName(mzComStringC("LoadTRV3"));
    AddParameterName(mzComStringC("FileName"));
    AddResultName(mzComStringC("MetaDocument"));
    for (const char* result : kPartResults)
        AddResultName(mzComStringC(result));
}

ProxyPtrT<cadCommandC> LoadTRV3Command::onClone() {
    return ProxyPtrT<cadCommandC>(new LoadTRV3Command);
}

// Returns 1 when a part resulted or the file is a drawing, 0 when nothing was built, or the
// feature library's own value when that lies below featLib::resultNothing.
int32_t LoadTRV3Command::onExecute() {
    // Taken before the session object exists, so a lock that was not obtained is not released
    // either.
    if (UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM) != UF_UI_LOCK_SET) {
        UF_UI_set_status(zTR("NX kann nicht gesperrt werden").toUtf8().c_str());
        failCommand(resourceText("Msg_3dExport_004").arg(mzComStringC("NX")));
    }
    try {
        // Declared inside the try block: unwinding destroys it before a handler runs, so NX is
        // already unlocked when the error is translated.
        buildSessionC session;
        session.quietModelSaved();

        const mzComStringC fileName = parameterText(*this, "FileName");
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        // Both are remembered before the build, which may change them, and are used to restore the
        // view near the end.
        NXOpen::Assemblies::Component* workComponent = parts->WorkComponent();
        NXOpen::BasePart* displayed = parts->BaseDisplay();
        nxCreation3dS options = nxCreation3dS::createForLocal();

        // Frees the tree of an earlier run before the new file is read, so a failed read leaves no
        // outdated tree behind.
        m_document.reset();
        m_document = readModelFile(fileName);
        metaObjectC& root = *m_document;
        NXOpen::BasePart* part = nullptr;
        bool success = false;
        const bool drawing = root.isNamed("FIGURE") || root.isNamed("DRAWING");
        if (root.isNamed("CHECKINOUT")) {
            addExportHistoryEntry(root);
            const mzComPathC path(fileName);
            if (path.exists()) {
                featLib library(path);
                const int inserted = library.startFeatLib();
                // Values below resultNothing end the command at once, without setting any results.
                // Other values continue with no part, which gives blank part results and the
                // return value 0.
                if (inserted < featLib::resultNothing) {
                    session.finish();
                    return inserted;
                }
            }
        } else if (drawing) {
            // A drawing builds nothing in NX: it counts as success without a part, and its tree is
            // passed on as "MetaDocument".
            success = true;
        } else if (root.isNamed("PDOC")) {
            nxParametricDocument::Create(options, root);
            // The parametric build reports its outcome through options.resultFile; an empty or
            // unknown name gives no part and so no success.
            part = findPart(options.resultFile);
            UF_DISP_set_display(UF_DISP_UNSUPPRESS_DISPLAY);
            UF_DISP_regenerate_display();
            success = part != nullptr;
        } else {
            addExportHistoryEntry(root);
            const m3dPartC document(root.getNode(), 0);
            if (document.isNegativeModel()) {
                // A negative model gets no part of its own: the current work part becomes the
                // result, and without one the command fails.
                part = parts->BaseWork();
                if (!part) failCommand(resourceText("Msg_3dExport_006"));
                if (root.isNamed("PART")) document.swapBaseAndCut();
            } else {
                mzComStringC built;
                // Nonzero means success here. On 0 the user sees the error text and the command
                // carries on to return 0 instead of raising.
                if (createInternal3D(m3dDocumentC(root.getNode(), 0), built, options) != 0) {
                    part = findPart(built);
                } else {
                    TviaCadComm::displayMessage(options.errorText);
                }
            }
            success = part != nullptr;
        }

        // The script object takes the tree over (it releases it when the results let it go); without
        // one the command keeps it until its next run.
        const mzIDispatchC metaDocument = TviaCadXchg::getDispatchFromMetaObject(root.getNode(), 1);
        // Without this, the script object and m_document would both release the same tree.
        if (metaDocument) root.disown();
        SetResult(mzComStringC("MetaDocument"), variantFromDispatchPtr(metaDocument));
        if (part) {
            // Definition and document are derived from this one representation, so all six results
            // describe the same part.
            const ProxyPtrT<cadModelRepresentationC> representation(new ModelRepresentation(part->Tag()));
            const ProxyPtrT<cadModelDefinitionC> definition = representation->GetOwner();
            const ProxyPtrT<cadDocumentC> document = definition->GetDocument();
            SetResult(mzComStringC("CadDocument"), proxyToVariant(document));
            SetResult(mzComStringC("CadDocumentFileName"), mzComVariantC(document->GetFileName()));
            SetResult(mzComStringC("CadModelDefinition"), proxyToVariant(definition));
            SetResult(mzComStringC("CadModelDefinitionName"), mzComVariantC(definition->GetName()));
            SetResult(mzComStringC("CadModelRepresentation"), proxyToVariant(representation));
            SetResult(mzComStringC("CadModelRepresentationName"), mzComVariantC(representation->GetName()));
        } else {
            // Steps through the name pairs: i = 0 blanks the document and its file name, 2 the
            // definition, 4 the representation. Objects become empty variants and texts become "",
            // so each result is set even without a part.
            for (int i = 0; i < 6; i += 2) {
                SetResult(mzComStringC(kPartResults[i]), mzComVariantC());
                SetResult(mzComStringC(kPartResults[i + 1]), mzComVariantC(mzComStringC()));
            }
        }

        if (!drawing) {
            // Only in assembly mode, with something displayed beforehand, is the earlier view
            // restored; otherwise the display stays as the build left it.
            if (displayed && assembliesToggleState() == 0) {
                NXOpen::PartLoadStatus* status = nullptr;
                parts->SetActiveDisplay(displayed, NXOpen::PartCollection::DisplayPartOptionAllowAdditional,
                                        0, &status);
                if (status) status->Dispose();
                // A negative model may have gone into the displayed part itself, which stays shown.
                if (part && part != displayed) part->Undisplay();
                // The previous status has been disposed, so the pointer is cleared before it is
                // tested again after the next call.
                status = nullptr;
                // Follows the display change because a work component is set within the displayed
                // part.
                parts->SetWorkComponent(workComponent, NXOpen::PartCollection::RefsetOptionCurrent,
                                        NXOpen::PartCollection::WorkComponentOptionVisible, &status);
                if (status) status->Dispose();
            }
            NXOpen::Session* nx = NXOpen::Session::GetSession();
            if (std::string(nx->ApplicationName().GetUTF8Text()) == "UG_APP_DRAFTING")
                nx->ApplicationSwitchImmediate("UG_APP_MODELING");
        }
        // Called explicitly so that a failure to restore the event reaches the handlers below; the
        // destructor would swallow it.
        session.finish();
        return success ? 1 : 0;
    } catch (const cadExceptionC&) {
        // Exceptions that already carry their own text pass unchanged; without these rethrows the
        // catch-all at the end would replace them with its general message.
        throw;
    } catch (const NXOpen::NXException& e) {
        // Keeps NX's error code and message under the category "NXOpen", which sets them apart
        // from the commands' own "NX" errors.
        throw cadExceptionC(e.ErrorCode(), mzComStringC("NXOpen"), mzComStringC::fromUtf8(e.Message()));
    } catch (const mzComPtrT<mzIException>&) {
        throw;
    } catch (const proxyExecuteComExceptionC&) {
        // A proxy's own script error (the document's, the representation's) passes as it is.
        throw;
    } catch (...) {
        throw cadExceptionC(-1, mzComStringC("NX"), resourceText("Msg_3dExport_001"));
    }
}

} // namespace TviaCadProxies::RIVU
