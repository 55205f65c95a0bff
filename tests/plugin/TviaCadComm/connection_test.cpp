// Start and stop of the framework connection, the registration with its lifecycle signals, the
// splash window and the application proxy as the framework calls it.
#include "tests/plugin/TviaCadComm/framework_fixture.h"

#include "platform/win32/modules.h"

namespace {

using namespace wq5test;
using namespace TviaCadComm;

// A class "button" of the process's own module takes the place of the system class, so that a test
// sees every text the splash window is given and the one it has when it goes.
Lines g_splashTexts;
std::string g_splashTextAtEnd;
LRESULT SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && lParam) g_splashTexts.push_back(reinterpret_cast<const char*>(lParam));
    if (message == WM_DESTROY) {
        char text[1024];
        GetWindowTextA(window, text, sizeof text);
        g_splashTextAtEnd = text;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void WatchSplash() {
    g_splashTexts.clear();
    g_splashTextAtEnd.clear();
    WNDCLASSA c{};
    c.lpfnWndProc = SplashProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "button";
    ASSERT_NE(RegisterClassA(&c), 0);
}

const Lines kRegistration{
    "engine op8",
    "app op7",
    "app op4 0 object",
    "app op7",
    "call framework connectsignal(\"commandLineInitialized()\", object, \"OncommandLineInitialized\")",
    "call framework connectsignal(\"guiInitialized()\", object, \"OnGuiInitialized\")",
    "call framework connectsignal(\"scriptingInitialized()\", object, \"OnScriptingInitialized\")",
    "call framework connectsignal(\"applicationInitialized()\", object, \"OnApplicationInitialized\")",
    "call framework connectsignal(\"applicationTerminated()\", object, \"OnApplicationTerminated\")",
    "app op3 cadlink,1.2.3 Build 4,tvia,ifaces,cadlink",
    "app op8 null",
};

// Showing the failed signal asks for the application object again.
Lines FailedSignal() {
    Lines calls = kRegistration;
    calls.insert(calls.begin() + 6, "engine op8");
    return calls;
}
const Lines kFailedSignal = FailedSignal();

class Connection : public FrameworkTest {};

TEST_F(Connection, StartRegistrationAndStopMakeTheFrameworksCallsInOrder) {
    struct Case {
        const char* name;
        bool proxy;
        const char* failing; // an operation the framework fails, or null
        bool registered;
        Lines calls;
        const char* splash; // the text just before the splash goes
    } cases[] = {
        {"complete", true, nullptr, true, kRegistration, "Trovia....."},
        {"null proxy", false, nullptr, true,
         Lines{"engine op8", "app op7", "app op3 cadlink,1.2.3 Build 4,tvia,ifaces,cadlink", "app op8 null"},
         "Trovia....."},
        {"no framework object", true, "app op7", false, Lines{"engine op8", "app op7"}, "Trovia.."},
        {"identity refused", true, "app op3", false, Lines(kRegistration.begin(), kRegistration.end() - 1),
         "Trovia..."},
        {"a failed signal", true, "call framework connectsignal(\"guiInitialized()\"", true, kFailedSignal,
         "Trovia....."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.control()->reset();
        core.control()->setLoggerLevel(kTraceLoggerDefault, kTraceLevelInfo);
        WatchSplash();
        if (c.failing) core.control()->failCalls(c.failing);
        ASSERT_TRUE(TviaCadCommInit(1));
        const size_t from = JournalSize();
        const bool registered = setUserApplication(c.proxy ? NewAppProxy() : mzComPtrT<mzIDispatch>(),
                                                   mzComStringC("cadlink"), versionText(1, 2, 3, 4));
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(Journal(from, {"engine op8", "app ", "call framework"}), c.calls);
        EXPECT_EQ(g_splashTextAtEnd, c.splash);
        EXPECT_FALSE(IsWindow(GetForegroundWindow())) << "the splash is gone";
        EXPECT_EQ(Logged("Skip Application Proxy"), !c.proxy);
        EXPECT_EQ(static_cast<bool>(getFramework()), c.registered);
        if (c.registered) {
            EXPECT_EQ(vorOruModuleName().toUtf8(), "cadlink");
        }
        // A failed signal is shown and the others are connected all the same.
        EXPECT_EQ(Journal(from, {"shown exception"}).size(), c.failing && c.registered ? 1u : 0u);
        EXPECT_EQ(static_cast<bool>(getUserApplication()), c.proxy) << "held also after a failure";

        EXPECT_TRUE(TviaCadCommTerm());
        EXPECT_EQ(Journal(from, {"app op4 128"}), Lines{c.proxy ? "app op4 128 object" : "app op4 128 null"});
        EXPECT_FALSE(getFramework()) << "nothing after the stop";
        EXPECT_TRUE(Logged("at shutdown"));
        UnregisterClassA("button", GetModuleHandleA(nullptr));
    }
}

TEST_F(Connection, StartsAndStopsAreCounted) {
    EXPECT_TRUE(TviaCadCommInit(1));
    EXPECT_FALSE(TviaCadCommInit(1));
    EXPECT_EQ(core.journal("start"), Lines{"start 1"});
    EXPECT_EQ(core.journal("marshaller"), Lines{"marshaller 1"}) << "only the start that started";
    ASSERT_TRUE(setUserApplication(NewAppProxy(), mzComStringC("cadlink"), versionText(1, 0, 0, 0)));
    EXPECT_FALSE(TviaCadCommTerm());
    EXPECT_FALSE(getFramework()) << "the connection ended, though the engine runs";
    EXPECT_TRUE(TviaCadCommTerm());
    EXPECT_FALSE(TviaCadCommTerm()) << "a count of 0 changes nothing";
    EXPECT_EQ(vorOruModuleName().toUtf8(), "cadlink") << "the name outlives the stop";
}

TEST_F(Connection, StartAndStopRecordsAtTheConnectionLevel) {
    core.control()->setLoggerLevel(kTraceLoggerDefault, kTraceLevelDetail);
    ASSERT_TRUE(TviaCadCommInit(1));
    EXPECT_TRUE(TviaCadCommTerm());
    const Lines records = Messages(kTraceLevelDetail);
    ASSERT_GE(records.size(), 6u);
    EXPECT_EQ(records[0], "Enter Frame TviaCadCommInit");
    EXPECT_EQ(records[1].rfind("Module:'", 0), 0u);
    EXPECT_EQ(records[2], "Engine startup complete");
    EXPECT_EQ(Messages(kTraceLevelInfo), Lines{}) << "nothing below the channel's level";
    EXPECT_TRUE(Logged("TviaCadCommTerm"));
    EXPECT_TRUE(Logged("at shutdown"));
}

TEST_F(Connection, TheEnvironmentCheckNeedsBothServicesAndSaysWhyAtTheFailureLevel) {
    ASSERT_TRUE(TviaCadCommInit(1));
    EXPECT_TRUE(TviaCadEnvironmentCheck());
    core.control()->failCalls("create iface.contextservice");
    const size_t from = JournalSize();
    EXPECT_FALSE(TviaCadEnvironmentCheck());
    EXPECT_EQ(Journal(from, {"create"}), Lines{"create iface.contextservice"})
        << "the second is not looked for";
    EXPECT_EQ(Messages(kTraceLevelError), Lines{"contextservice failed"});
    core.control()->failCalls(nullptr);
    core.control()->failCalls("create iface.configservice");
    EXPECT_FALSE(TviaCadEnvironmentCheck());
    EXPECT_EQ(Messages(kTraceLevelError), (Lines{"contextservice failed", "configservice failed"}));
}

TEST_F(Connection, TheServiceQuitIsAskedWhereTheFrameworkOffersIt) {
    ASSERT_TRUE(TviaCadCommInit(1));
    EXPECT_TRUE(TviaCadCommServiceQuit());
    EXPECT_EQ(core.journal("app quit"), Lines{"app quit"});
    core.control()->setEngineOptions(kCoreEngineNoServiceFramework);
    EXPECT_TRUE(TviaCadCommServiceQuit()) << "nothing to ask";
    EXPECT_EQ(core.journal("app quit").size(), 1u);
}

TEST_F(Connection, TheSplashIsCentredOnTheForegroundWindow) {
    struct Case {
        RECT under;
        RECT splash;
    } cases[] = {
        {{100, 200, 500, 400}, {225, 280, 375, 320}},
        {{0, 0, 301, 41}, {75, 0, 225, 40}}, // halves rounded toward zero
        {{-400, -300, -100, -100}, {-325, -220, -175, -180}},
    };
    for (const Case& c : cases) {
        const HWND under = CreateWindowExA(0, "button", "host", WS_POPUP | WS_VISIBLE, c.under.left,
                                           c.under.top, c.under.right - c.under.left,
                                           c.under.bottom - c.under.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(SetForegroundWindow(under));
        {
            splashButtonC splash("Trovia");
            RECT r{};
            ASSERT_TRUE(GetWindowRect(splash.window(), &r));
            EXPECT_EQ(r.left, c.splash.left);
            EXPECT_EQ(r.top, c.splash.top);
            EXPECT_EQ(r.right, c.splash.right);
            EXPECT_EQ(r.bottom, c.splash.bottom);
            EXPECT_EQ(GetParent(splash.window()), nullptr) << "owned by the desktop";
            splash.addDot();
            EXPECT_EQ(GetForegroundWindow(), splash.window());
            char text[64];
            GetWindowTextA(splash.window(), text, sizeof text);
            EXPECT_STREQ(text, "Trovia.");
        }
        DestroyWindow(under);
    }
    // Without a foreground window the desktop (the primary monitor, 1920 x 1080) is the reference.
    splashButtonC splash("x");
    RECT r{};
    GetWindowRect(splash.window(), &r);
    EXPECT_EQ(r.left, 960 - 75);
    EXPECT_EQ(r.top, 540 - 20);
}

class ApplicationProxy : public FrameworkTest {};

TEST_F(ApplicationProxy, TheFrameworksSignalsReachTheProxysMethods) {
    ASSERT_TRUE(TviaCadCommInit(1));
    testAppProxyC* proxy = nullptr;
    ASSERT_TRUE(setUserApplication(NewAppProxy(&proxy), mzComStringC("cadlink"), versionText(1, 0, 0, 0)));
    for (const lifecycleSignalS& s : kLifecycleSignals)
        EXPECT_EQ(core.control()->raiseSignal(s.signal), 1) << s.signal;
    EXPECT_EQ(proxy->received,
              (Lines{"OnCommandLineInitialized", "OnGuiInitialized", "OnScriptingInitialized",
                     "OnApplicationInitialized", "OnApplicationTerminated"}));
    EXPECT_EQ(core.journal("signal commandLineInitialized()"),
              Lines{"signal commandLineInitialized() -> OncommandLineInitialized 0"});
    EXPECT_TRUE(TviaCadCommTerm());
    EXPECT_EQ(core.control()->raiseSignal("guiInitialized()"), -1) << "the framework let the receivers go";
}

TEST_F(ApplicationProxy, ScriptsReachItsMethodsAndGetObjectsByClassName) {
    ASSERT_TRUE(TviaCadCommInit(1));
    testAppProxyC* raw = nullptr;
    const mzIDispatchC proxy(NewAppProxy(&raw));
    struct Case {
        const char* method;
        uint32_t kind;
        const char* argument;
        const char* answer; // "object", "null" or the value's text
    } cases[] = {
        {"CadName", kInvokeGet, nullptr, "TestCad"},
        {"cadversion", kInvokeGet, nullptr, "1.0"},
        {"OnGuiInitialized", kInvokeMethod, nullptr, "0"},
        {"GetObject", kInvokeMethod, "scripting.dictionary", "object"},
        {"CreateObject", kInvokeMethod, "scripting.dictionary", "object"},
        {"GetObject", kInvokeMethod, "no.such.class", "null"},
        {"CreateObject", kInvokeMethod, "no.such.class", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        mzComVariantArrayC args;
        if (c.argument) args.append(mzComVariantC(mzComStringC(c.argument)));
        mzComVariantC result;
        ASSERT_EQ(proxy.invokeByName(mzComStringC(c.method), c.kind, args, result), 0u) << "raises nothing";
        const std::string answer(c.answer);
        if (answer == "object")
            EXPECT_TRUE(result.isDispatch());
        else if (answer == "null")
            EXPECT_FALSE(result.hasObject());
        else
            EXPECT_EQ(result.asString().toUtf8(), answer);
    }
    EXPECT_EQ(core.journal("createex"),
              (Lines{"createex 0000:scripting.dictionary 0 0", "createex 0000:no.such.class 0 0"}))
        << "GetObject creates in the extended form";
    EXPECT_EQ(raw->received, Lines{"OnGuiInitialized"});
    mzComPtrT<mzIUnknown> message;
    ASSERT_EQ(proxy->queryInterface(mzIComAppMessageIface::iid(), message), 0u);
    EXPECT_EQ(message.get(), static_cast<mzIUnknown*>(static_cast<mzIComAppMessageIface*>(raw)));
    int32_t reply = 7;
    EXPECT_EQ(static_cast<mzIComAppMessageIface*>(raw)->showMessageBox(mzComStringC("m"), 1, reply), 1u);
    EXPECT_EQ(reply, 7);
    mzComPtrT<mzIUnknown> extended;
    EXPECT_NE(proxy->queryInterface(mzIComAppMessageIfaceExt::iid(), extended), 0u);
}

TEST_F(ApplicationProxy, LoopsAndTheConnectionCountNeedTheConnection) {
    ASSERT_TRUE(TviaCadCommInit(1));
    testAppProxyC* proxy = nullptr;
    const mzComPtrT<mzIDispatch> held = NewAppProxy(&proxy);
    int count = -1;
    EXPECT_EQ(proxy->getExternalConnectionCount(count), 1u);
    EXPECT_EQ(proxy->eventLoop(), 1u);
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(setUserApplication(held, mzComStringC("cadlink"), versionText(1, 0, 0, 0)));
    core.control()->setExternalConnections(3);
    EXPECT_EQ(proxy->getExternalConnectionCount(count), 0u);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(Logged("Connections:3"));
    EXPECT_EQ(proxy->eventLoop(), 0u);
    EXPECT_EQ(proxy->serviceLoop(), 0u);
    EXPECT_EQ(core.journal("call framework EventLoop"), Lines{"call framework EventLoop()"});
    EXPECT_EQ(core.journal("call framework ServiceLoop"), Lines{"call framework ServiceLoop()"});
}

} // namespace
