#include "plugin/cadlink/cadlink.h"

#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/win32/message_box.h"
#include "plugin/TviaCore/TviaCadSystem/TviaCadSystem.h"
#include "plugin/TviaCore/loader/static_registrations.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/processmenu/processmenu.h"
#include "plugin/cadlink/seams.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr char kTraceFile[] = "cadlink\\cadlink";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Copies the installation's NX variables into the environment before anything asks for them.
struct variableImporterC {
    variableImporterC() { importInstallationVariables(); }
};
variableImporterC gImporter __attribute__((init_priority(101)));

// The plug-in's translation bundles and domains join the server-state list at load time, so that the
// framework hands them over when the component server starts and the builders' and proxies' texts,
// the resource texts the framework has none for included, read in the user's language.
const bool gTranslationsRegistered = (registerModuleTranslations(), true);

int gStarted = 0;
int gShutDown = 0;
TviaCadComm::cadIfaceUIC gMenu;
mzIDispatchC gSeamlessHost;
mzIDispatchC gSeamlessWindow;
// The proxy of the complete start-up; the framework holds it as the registered application.
mzComPtrT<myAppProxy> gProxy;

constexpr char kFailure[] = "Unable to initialize the CAD system environment!";

// Runs the body; an exception is logged and passed on.
template <class Body> void Traced(const char* name, Body&& body) {
    const traceSiteS site{kTraceFile, name, __LINE__, name};
    traceRoutine(site, body);
}

uint64_t DefaultParent() {
    void* parent = nullptr;
    UF_CALL(UF_UI_get_default_parent(&parent));
    return reinterpret_cast<uint64_t>(parent);
}

void startup() {
    if (gStarted) return;
    int code = 1;
    try {
        code = UF_initialize();
    } catch (...) {
        code = 1;
    }
    if (code != 0) {
        std::string text = "NX API failed to initialize. Trovia interface will be unavailable.\nPlease "
                           "verify your NX installation.";
        if (code > 1) {
            char message[133] = {};
            UF_get_fail_message(code, message);
            text = std::string("NX API failed to initialize: ") + message;
        }
        MessageBoxA(nullptr, text.c_str(), "NX API Error", MB_OK);
        return;
    }
    UF_CALL(UF_TEXT_set_text_mode(2));
    mzComPtrT<myAppProxy> proxy(new myAppProxy);
    std::string failure = kFailure;
    if (!TviaCadComm::TviaCadCommInit(1)) {
        failure += "\nThe environment variable VELTRA_SETUP is not set or set incorrectly!\n Please verify "
                   "your VELTRA "
                   "installation.";
        proxy->showWindowMessage(mzComStringC::fromUtf8(failure.c_str()));
        return;
    }
    const std::string setup = TviaCadSystem::resolveEnvironment(mzComStringC("%VELTRA_SETUP%")).toUtf8();
    std::error_code ec;
    if (!std::filesystem::exists(setup, ec)) {
        failure += "\nThe environment variable VELTRA_SETUP ('" + setup +
                   "') is not set or set incorrectly!\n" + "Please verify your VELTRA installation.";
        proxy->showWindowMessage(mzComStringC::fromUtf8(failure.c_str()));
        proxy->shutdownCadConnection();
        return;
    }
    const mzComPtrT<mzIDispatch> dispatch =
        mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(proxy.get()));
    if (!TviaCadComm::setUserApplication(dispatch, mzComStringC("cadlink"),
                                         TviaCadComm::versionText(11, 0, 0, 185135)) ||
        !TviaCadComm::TviaCadEnvironmentCheck()) {
        proxy->showWindowMessage(mzComStringC(kFailure));
        proxy->shutdownCadConnection();
        TviaCadComm::TviaCadCommTerm();
        return;
    }
    gMenu = TviaCadComm::getCadIfaceUI();
    if (!gMenu) {
        proxy->showWindowMessage(zTR("Cad-Umgebung defekt!"));
        proxy->shutdownCadConnection();
        TviaCadComm::TviaCadCommTerm();
        return;
    }
    const mzComVariantC list = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"))
                                   .getOption(mzComStringC("UI"), mzComStringC("PrepareMenuAppList"),
                                              mzComVariantC(mzComStringC("")));
    const std::string applications = TviaCadSystem::resolveEnvironment(list.asString()).toUtf8();
    {
        const menuListsS lists = readMenuLists(gMenu);
        processMenuC writer(readMenuOptions());
        writeMenuFiles(writer, lists, applications);
    }
    TviaCadComm::setUIParentWindow(DefaultParent());
    NXOpen::MenuBar::MenuBarManager* bar = NXOpen::Session::GetSession()->MenuBarManager();
    for (int i = 0; i <= 22; ++i)
        bar->AddMenuAction("callback_" + std::to_string(i), &cadlink::menuButtonCallback);
    proxy->registerContextMenu(gMenu.getMenuListForEnvironment(mzComStringC("context")));
    proxy->AfterSetUserApp();
    gProxy = proxy;
    gStarted = 1;
}

void shutdown() {
    if (gShutDown) return;
    gShutDown = 1;
    if (NXOpen::UI::GetUI()->AskLockStatus() == NXOpen::UI::StatusLock) {
        UF_CALL(UF_UI_cancel_uf_dialog(1));
        NXOpen::UI::GetUI()->UnlockAccess();
        if (cadlink::placement().isPlaceManagerOpen()) {
            cadlink::placement().endPlace();
            cadlink::placement().deinitialize();
        }
    }
    if (gSeamlessWindow) {
        mzComVariantArrayC args;
        mzComVariantC ignored;
        gSeamlessWindow.invokeByName(mzComStringC("shutdown"), kInvokeMethod, args, ignored);
    }
    if (TviaCadComm::getUserApplication() && gProxy) gProxy->shutdownCadConnection();
    if (gMenu) TviaCadComm::TviaCadCommTerm();
    gMenu = TviaCadComm::cadIfaceUIC();
    gSeamlessWindow = mzIDispatchC();
    gSeamlessHost = mzIDispatchC();
    gProxy = mzComPtrT<myAppProxy>();
}

} // namespace

namespace cadlink {

const TviaCadComm::cadIfaceUIC& menuInterface() {
    return gMenu;
}

void setSeamlessObjects(const mzIDispatchC& host, const mzIDispatchC& window) {
    gSeamlessHost = host;
    gSeamlessWindow = window;
}

const mzIDispatchC& seamlessHost() {
    return gSeamlessHost;
}

bool started() {
    return gStarted != 0;
}

int menuEntryFromName(const std::string& name) {
    constexpr std::string_view prefix = "VLT_BTN";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    int64_t value = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int>(value);
}

void resetForTest() {
    gStarted = 0;
    gShutDown = 0;
    gMenu = TviaCadComm::cadIfaceUIC();
    gSeamlessWindow = mzIDispatchC();
    gSeamlessHost = mzIDispatchC();
    gProxy = mzComPtrT<myAppProxy>();
}

} // namespace cadlink

extern "C" {

__attribute__((visibility("default"))) void ufsta(char* /*param*/, int* /*returnCode*/, int /*rlen*/) {
    Traced("ufsta", [] { startup(); });
}

__attribute__((visibility("default"))) void ufusr(char* param, int* /*returnCode*/, int /*rlen*/) {
    Traced("ufusr", [param] {
        startup();
        const int entry = cadlink::menuEntryFromName(param ? param : "");
        // Without the framework menu (a failed start-up) nothing can run.
        if (entry >= 0 && gMenu) cadlink::executeMenuEntry(entry);
    });
}

__attribute__((visibility("default"))) int ufusr_ask_unload(void) {
    return 3;
}

__attribute__((visibility("default"))) void ufusr_cleanup(void) {
    Traced("ufusr_cleanup", [] { shutdown(); });
}

__attribute__((visibility("default"))) int vltLoaderInit(void) {
    Traced("vltLoaderInit", [] { startup(); });
    return 1;
}

__attribute__((visibility("default"))) int vltLoaderCallback(NXOpen::MenuBar::MenuButtonEvent* event) {
    return cadlink::menuButtonCallback(event);
}

__attribute__((visibility("default"))) int vltLoaderDone(void) {
    Traced("vltLoaderDone", [] { shutdown(); });
    return 1;
}
}
