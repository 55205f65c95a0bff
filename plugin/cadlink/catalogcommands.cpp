// What the catalog asks of NX while the user works: load a neutral model file, switch the export
// mode around the stored selections, run the native check-in and take its changes back, and show
// the catalog's embedded window in a resource-bar tab.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/cadlink.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/build2d/build2d.h"
#include "plugin/geomcore/build3d/build3d.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/m2d/document.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr char kTraceFile[] = "cadlink\\catalogcommands";

mzComStringC Text(const mzComVariantC& value) {
    mzComStringC text;
    value.getString(text);
    return text;
}

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& source, const mzComStringC& message) {
    TviaCadXchg::displayCreationWarningI(level, source, message, cadlink::moduleName(), __FILE__, __func__,
                                         __LINE__);
}

// NX cannot take the file now: the placement engine's export warning.
int RefuseExport() {
    Warn(TviaCadXchg::warnFailure, mzComStringC("Placement engine"),
         TviaCadComm::translateResourceText(mzComStringC("Msg_3dExport_004")).arg(mzComStringC("NX")) + "\n" +
             TviaCadComm::translateResourceText(mzComStringC("Msg_3dExport_005")));
    return 0;
}

bool IsDrawing(const metaObjectC& document) {
    return document.isNamed(m2dFigureC::tag()) || document.isNamed(m2dDrawingC::tag());
}

// The seamless tab's activation, which needs nothing of the proxy: NX may call it at any time.
int ActivateSeamless(int tab) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "seamlessTabActivated"};
    return traceRoutine(site, [&]() -> int {
        if (tab == 0) return 0;
        if (cadlink::seamlessHost()) return 1;
        NXOpen::ResourceBarManager* bar = NXOpen::UI::GetUI()->ResourceBarManager();
        void* handle = bar->GetWindowHandle(tab);
        const mzIDispatchC host = mzIDispatchC::create("seamless.application");
        if (!host) return 0;
        mzComVariantArrayC args;
        args.append(mzComVariantC(mzComStringC("RIVU")));
        mzComVariantC answer;
        if (host.invokeByName(mzComStringC("createSeamlessWindow"), kInvokeMethod, args, answer) !=
            mzStatusOk)
            return 0;
        mzComPtrT<mzIDispatch> made;
        answer.getDispatch(made);
        const mzIDispatchC window(made);
        if (!window) return 0;
        // Kept only with its window, so that a later activation can try again.
        cadlink::setSeamlessObjects(host, window);
        mzComVariantArrayC parent;
        parent.append(mzComVariantC(static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle))));
        mzComVariantC ignored;
        window.invokeByName(mzComStringC("setParentWindowHandle"), kInvokeMethod, parent, ignored);
        window.invokeByName(mzComStringC("show"), kInvokeMethod, mzComVariantArrayC(), ignored);
        bar->SetTabVisibility(tab, true);
        return 1;
    });
}

} // namespace

int myAppProxy::loadTRV3() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::loadTRV3"};
    return traceRoutine(site, [&]() -> int {
        const mzComStringC fileName =
            Text(cadlink::runRootCommand("DisplayOpenFileDialog",
                                         {{"Title", mzComVariantC(zTR("TRV3 Datei laden"))},
                                          {"Folder", mzComVariantC(mzComStringC())}},
                                         {"FileName"})
                     .at(0));
        if (fileName.length() == 0) return 0;
        const std::unique_ptr<metaObjectC> document = cadlink::documentFromFile(fileName);
        // A file that is no document never reaches the catalog's export handler.
        if (!document->getNode()) return RefuseExport();
        if (NXOpen::UI::GetUI()->AskLockStatus() == NXOpen::UI::StatusLock) return RefuseExport();
        if (UF_UI_cancel_uf_dialog(1) == 1) return RefuseExport();
        if (cadlink::placement().isPlaceManagerOpen()) cadlink::placement().endPlace();
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        NXOpen::BasePart* work = parts->BaseWork();
        NXOpen::BasePart* display = parts->BaseDisplay();
        if (IsDrawing(*document)) {
            const std::unique_ptr<metaObjectC> drawing = cadlink::documentFromFile(fileName);
            const m2dDocumentC view(drawing->getNode(), 0);
            NXOpen::Session::GetSession()->ApplicationSwitchImmediate("UG_APP_DRAFTING");
            mzComStringC resultFile;
            nxCreation3dS options = nxCreation3dS::createForLocal();
            return createInternal2D(view, resultFile, options);
        }
        const mzComStringC environment =
            Text(cadlink::runRootCommand("GetCadEnvironment", {}, {"Environment"}).at(0));
        const mzComStringC mode = Text(cadlink::runRootCommand("GetExportMode", {}, {"Mode"}).at(0));
        const mzComStringC command =
            Text(cadlink::runRootCommand("GetExportHandler",
                                         {{"Format", mzComVariantC(mzComStringC("META3DV2"))},
                                          {"SubFormat", mzComVariantC(mzComStringC("positive"))},
                                          {"Mode", mzComVariantC(mode)},
                                          {"Environment", mzComVariantC(environment)}},
                                         {"CommandName"})
                     .at(0));
        // No handler named: no command takes the file.
        if (command.trimmed().length() == 0) return RefuseExport();
        // The catalog names the command that takes the file: it runs inside the framework's trust.
        cadlink::runRootCommand(command.toUtf8().c_str(), {{"FileName", mzComVariantC(fileName)}});
        NXOpen::PartLoadStatus* status = nullptr;
        if (display) parts->SetDisplay(display, true, false, &status);
        if (work) parts->SetWork(work);
        if (status) status->Dispose();
        return 0;
    });
}

int myAppProxy::ReplaceAsmPart() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::ReplaceAsmPart"};
    return traceRoutine(site, [&]() -> int {
        cadlink::runRootCommand("SetExportMode", {{"Mode", mzComVariantC(int32_t{1})}});
        cadlink::runRootCommand("GetStoredSelections", {}, {"Selections"});
        cadlink::runRootCommand("SetExportMode", {{"Mode", mzComVariantC(int32_t{0})}});
        return 0;
    });
}

int myAppProxy::nativeCheckIn() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::nativeCheckIn"};
    return traceRoutine(site, [&]() -> int {
        UF_UNDO_mark_id_t mark = 0;
        const bool marked = UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark)) == 0;
        std::unique_ptr<cadlink::nativeCheckinSeamI> checkin = cadlink::newNativeCheckin();
        checkin->bindToCad(mzComStringC("iface.rivu"));
        checkin->execute(true);
        const std::vector<mzComStringC> errors = checkin->getErrors();
        if (!errors.empty()) {
            mzComStringC text;
            for (const mzComStringC& error : errors)
                text += error + "\n";
            Warn(TviaCadXchg::warnFailure, mzComStringC("File conversion"), text);
        }
        // Whatever the check-in did to NX is taken back, also when it failed; without a mark of
        // its own there is nothing to go back to.
        if (marked) UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
        checkin.reset();
        if (marked) UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
        return errors.empty() ? 1 : 0;
    });
}

int myAppProxy::startSeamless() {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "myAppProxy::startSeamless"};
    return traceRoutine(site, [&]() -> int {
        NXOpen::ResourceBarManager* bar = NXOpen::UI::GetUI()->ResourceBarManager();
        if (seamlessTab_ == 0) {
            mzComStringC title;
            TviaCadComm::getGlobalOptions(mzComStringC("cadlink"))
                .getOption(mzComStringC("UI"), mzComStringC("ToolbarName"), mzComVariantC(mzComStringC()))
                .getString(title);
            if (title.compare(mzComStringC("Trovia"), 0) == 0) title = mzComStringC("Seamless");
            mzComStringC icon;
            bool found = false;
            const TviaCadComm::cadIfaceUIEntriesC list =
                cadlink::menuInterface().getMenuListForEnvironment(mzComStringC("toolbar"));
            const int32_t count = list.count();
            for (int32_t i = 0; i < count && !found; ++i)
                if (list.item(i).getDisplayText().compare(title, 0) == 0) {
                    icon = list.item(i).getExtraLargeIcon();
                    found = true;
                }
            if (!found)
                icon = TviaCadSystem::resolveEnvironment(mzComStringC("%VELTRA_USER%")) +
                       "/seamless_CAD_32x32.bmp";
            std::error_code ec;
            if (!std::filesystem::exists(icon.toUtf8(), ec))
                Warn(TviaCadXchg::warnValueReplaced, title,
                     mzComStringC("Can't open ") + title + " icon file at " + icon);
            seamlessTab_ = bar->Create(Str2NXStr(title), Str2NXStr(icon));
            bar->RegisterActivationCallback(seamlessTab_, [](int tab) { ActivateSeamless(tab); });
        }
        bar->ActivateTab(seamlessTab_);
        seamlessTabActivated(seamlessTab_);
        return 1;
    });
}

int myAppProxy::seamlessTabActivated(int tab) {
    return ActivateSeamless(tab);
}
