// Start and stop of the framework connection, the registration of the application object and the
// splash window shown meanwhile.
#include "plugin/TviaCadComm/TviaCadComm.h"

#include "platform/win32/modules.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/server_state.h"

#include <cstdio>

namespace TviaCadComm {

namespace {

// The connection's state, made by static initialisation and kept until the module unloads. The
// application object is let go when the component server stops.
mzComApiPtrT<mzIDispatchC> userApplication;
std::string userApplicationName;
bool frameworkConnected = false;
TviaCadCommCleanupC cleanup;

void ForgetConnection() {
    userApplication.release();
    userApplicationName.clear();
    frameworkConnected = false;
}

const bool kResetRegistered = (mzAddTestResetHook(ForgetConnection), true);

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

mzComPtrT<mzIComApplication> ApplicationObject() {
    mzComPtrT<mzIComApplication> application;
    engineApplicationObject(application);
    return application;
}

} // namespace

// --- The splash window

splashButtonC::splashButtonC(const char* text) {
    HWND under = GetForegroundWindow();
    if (!under) under = GetDesktopWindow();
    RECT r{};
    GetWindowRect(under, &r);
    const int left = r.left + (r.right - r.left) / 2 - 75;
    const int top = r.top + (r.bottom - r.top) / 2 - 20;
    window_ = CreateWindowExA(0, "button", text, WS_POPUP | WS_VISIBLE | BS_FLAT, left, top, 150, 40,
                              GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
}

splashButtonC::~splashButtonC() {
    if (!window_) return;
    ShowWindow(window_, SW_HIDE);
    DestroyWindow(window_);
}

void splashButtonC::addDot() {
    if (!window_) return;
    char text[1024];
    const int length = GetWindowTextA(window_, text, sizeof text);
    std::string dotted(text, static_cast<size_t>(length > 0 ? length : 0));
    dotted += '.';
    setText(dotted.c_str());
}

void splashButtonC::setText(const char* text) {
    if (!window_) return;
    SetWindowTextA(window_, text);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
}

// --- Start and stop

bool TviaCadCommInit(int flags) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "TviaCadCommInit", kTraceLevelDetail);
    TRACE(kTraceLevelDetail, mzComStringC("Module:'") +
                                 moduleFileNameString(reinterpret_cast<const void*>(&TviaCadCommInit)) + "'");
    if (mzComEngineStartup(static_cast<uint32_t>(flags)) != mzStatusOk) return false;
    TRACE(kTraceLevelDetail, "Engine startup complete");
    enableSystemMarshaller(1);
    return true;
}

bool setUserApplication(const mzComPtrT<mzIDispatch>& application, const mzComStringC& name,
                        const mzComStringC& version) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "setUserApplication", kTraceLevelDetail);
    splashButtonC splash("Trovia");
    splash.addDot();
    // Held before anything can fail: a failed registration still knows its object.
    userApplication = mzIDispatchC(mzComPtrT<mzIDispatch>::queryFrom(application.get()));
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return false;
    TRACE(kTraceLevelInfo, "engine OK");
    const mzComPtrT<mzIComApplication> app = ApplicationObject();
    if (!app) return false;
    splash.addDot();
    mzComPtrT<mzIDispatch> framework;
    if (app->framework(framework) != mzStatusOk) return false;
    TRACE(kTraceLevelInfo, "Framework ok");
    if (application) {
        if (app->setApplicationObject(application, 0) != mzStatusOk) return false;
        TRACE(kTraceLevelInfo, "Application Object OK");
        app->framework(framework);
        const mzIDispatchC target(framework);
        const mzComPtrT<mzIUnknown> receiver = mzComPtrT<mzIUnknown>::queryFrom(application.get());
        for (const lifecycleSignalS& s : kLifecycleSignals) {
            const mzComVariantC object = variantFromObject(receiver);
            mzComVariantC answer;
            if (TviaCadXchg::invokeDispatchMethodRaw(target, mzComStringC("connectsignal"), kInvokeMethod,
                                                     answer, s.signal, object, s.receiver) != 0)
                displayLastInvokeException();
        }
    } else {
        TRACE(kTraceLevelInfo, "Skip Application Proxy");
    }
    splash.addDot();
    if (app->registerIdentity(name, version, mzComStringC("tvia"), mzComStringC("ifaces"), name) !=
        mzStatusOk)
        return false;
    splash.addDot();
    userApplicationName = name.toNarrowString();
    TRACE(kTraceLevelInfo, "Application Info OK");
    if (app->completeInitialisation(nullptr) != mzStatusOk) return false;
    splash.addDot();
    TRACE(kTraceLevelInfo, "Init Application Done");
    frameworkConnected = true;
    return true;
}

bool loadEnvironment(const mzComPtrT<mzIDispatch>& application, const char* name,
                     const mzComStringC& version) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "loadEnvironment", kTraceLevelDetail);
    userApplication = mzIDispatchC(mzComPtrT<mzIDispatch>::queryFrom(application.get()));
    userApplicationName = name ? name : "";
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return false;
    TRACE(kTraceLevelDetail, "engine OK");
    const mzComPtrT<mzIComApplication> app = ApplicationObject();
    if (!app) return false;
    const mzComStringC identity(userApplicationName.c_str());
    return app->registerIdentity(identity, version, mzComStringC("tvia"), mzComStringC("ifaces"), identity) ==
           mzStatusOk;
}

bool TviaCadEnvironmentCheck() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "check enviroment", kTraceLevelInfo);
    // The reasons of a failed start are written at the failure level, so that ordinary trace
    // settings show them.
    if (!mzIDispatchC::create("iface.contextservice")) {
        TRACE(kTraceLevelError, "contextservice failed");
        return false;
    }
    if (!mzIDispatchC::create("iface.configservice")) {
        TRACE(kTraceLevelError, "configservice failed");
        return false;
    }
    return true;
}

bool TviaCadCommServiceQuit() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "TviaCadCommServiceQuit", kTraceLevelInfo);
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return false;
    TRACE(kTraceLevelInfo, "Checkpoint");
    mzComPtrT<mzIUnknown> app;
    if (engineApplicationObject(app) != mzStatusOk) return false;
    TRACE(kTraceLevelInfo, "Checkpoint");
    const auto service = mzComPtrT<mzIComServiceFramework>::queryFrom(app.get());
    if (!service) return true;
    const mzStatus status = service->quitServiceLoop();
    TRACE(kTraceLevelInfo, "quit was send");
    return status == mzStatusOk;
}

bool TviaCadCommTerm() {
    TRACE(kTraceLevelDetail, "TviaCadCommTerm");
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) == mzStatusOk) {
        TRACE(kTraceLevelInfo, "Checkpoint");
        if (const mzComPtrT<mzIComApplication> app = ApplicationObject()) {
            TRACE(kTraceLevelInfo, "Checkpoint");
            const mzComPtrT<mzIDispatch> held(userApplication.get());
            app->setApplicationObject(held, kApplicationTerminating);
        }
    }
    frameworkConnected = false;
    TRACE(kTraceLevelDetail, "at shutdown");
    return mzComEngineShutdown() == mzStatusOk;
}

mzIDispatchC getFramework() {
    if (!frameworkConnected) return {};
    const mzComPtrT<mzIComApplication> app = ApplicationObject();
    if (!app) return {};
    mzComPtrT<mzIDispatch> framework;
    if (app->framework(framework) != mzStatusOk) return {};
    return mzIDispatchC(framework);
}

mzComPtrT<mzIDispatch> getUserApplication() {
    return mzComPtrT<mzIDispatch>(userApplication.get());
}

mzComStringC vorOruModuleName() {
    return mzComStringC(userApplicationName.c_str());
}

mzComStringC versionText(int major, int minor, int patch, int build) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d Build %d", major, minor, patch, build);
    return mzComStringC(text);
}

} // namespace TviaCadComm
