// Start-up and shut-down of the framework application.
#include "framework/app/focus_bar_grips.h"
#include "framework/app/plugin_manager.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/seams.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

namespace pt = platform::testing;

namespace {

// Each Cleanup call appends the cleaner's name to a log owned by the test, so the order of entries
// is the order in which the application ran its cleaners. The log is only borrowed and must
// outlive the cleaner.
class LoggingCleaner : public CQFCleaner {
public:
    LoggingCleaner(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void Cleanup() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Hook 1 of the plug-in double has run when its count says so.
int Hook1Calls(CQFWinAppImpl& app) {
    // A result of -1 means no plug-in is loaded, which keeps that case apart from a loaded plug-in
    // whose hook has run zero times.
    if (!app.PluginManager() || app.PluginManager()->Records().empty()) return -1;
    // The counter lives inside the plug-in library, so it is read through an export of the loaded
    // module. The lookup result is called directly, so record 0 must be a plug-in that exports
    // this function.
    const auto calls = reinterpret_cast<int (*)(int)>(
        GetProcAddress(app.PluginManager()->Records()[0].module, "test_hook_calls"));
    return calls(1);
}

// The language and skin libraries are placed in the constructor, so they are in the program folder
// before a test body creates its application object.
class Startup : public apptest::ProgramFolder {
protected:
    Startup() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    }
};

} // namespace

TEST_F(Startup, MayInitializeFalseStopsAfterTheProfileChoice) {
    apptest::CWq5ConverterApp app;
    app.mayInitialize = false;
    const HINSTANCE resources = AfxGetResourceHandle();
    EXPECT_FALSE(app.InitInstance());
    // The profile path is already set although start-up was refused, while the language list, the
    // skin and the resource handle checked below are still untouched.
    EXPECT_EQ(std::filesystem::path(app.m_pszProfileName), Folder() / "WQ5Converter.ini");
    EXPECT_TRUE(app.LanguageIds().empty());
    EXPECT_EQ(app.SkinLibrary(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), resources);
    EXPECT_EQ(pt::MessageBoxCalls().size(), 0u);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 1); // GDI+ stays started
    // A refused InitInstance still leaves GDI+ started, so ExitInstance has to run here too to
    // bring the start count from 1 back to 0.
    app.ExitInstance();
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 0);
}

TEST_F(Startup, ExitRunsHookOneThenTheCleanersThenTheRestInOrder) {
    // The plug-in is registered before InitInstance, because the records checked right after
    // start-up come from that registration.
    apptest::RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Spy", "15", WQ5_PLUGIN_ACCEPTING);
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.PluginManager()->Records().size(), 1u);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 1);
    // A missing list counts as 0, so the check fails with a readable value instead of
    // dereferencing null.
    EXPECT_EQ(app.m_pRecentFileList ? app.m_pRecentFileList->GetSize() : 0, 4);
    std::string help = app.m_pszHelpFilePath;
    EXPECT_EQ(std::filesystem::path(help), Folder() / "WQ5Converter.chm");

    // This cleaner samples the plug-in's counter at the moment the cleaners run. It is registered
    // first, so an entry of 1 proves that hook 1 had run once before any cleaner did.
    struct HookCheck : CQFCleaner {
        CQFWinAppImpl* app;
        std::vector<std::string>* log;
        void Cleanup() override {
            log->push_back("cleaner sees hook 1 run " + std::to_string(Hook1Calls(*app)));
        }
    } hookCheck;
    hookCheck.app = &app;
    hookCheck.log = &app.log;
    LoggingCleaner first(&app.log, "first"), second(&app.log, "second"), gone(&app.log, "gone");
    app.RegisterCleaner(&hookCheck);
    app.RegisterCleaner(&first);
    app.RegisterCleaner(&second);
    // The same cleaner is registered twice on purpose: the list keeps duplicates, and "first"
    // appears both before and after the others in the expected log.
    app.RegisterCleaner(&first);
    app.RegisterCleaner(&gone);
    app.UnregisterCleaner(&gone);
    LoggingCleaner stranger(&app.log, "stranger");
    // Removing a cleaner that was never registered must leave the other entries alone.
    app.UnregisterCleaner(&stranger);

    app.ExitInstance();
    // The last entry is written when ExitSystem runs and shows the GDI+ start count already at 0,
    // so GDI+ is shut down after the cleaners and before that step.
    EXPECT_EQ(app.log, (std::vector<std::string>{"cleaner sees hook 1 run 1", "first", "second", "first",
                                                 "ExitSystem with GDI+ starts 0"}));
    // The plug-in's record and module are still used after ExitInstance, so both have to stay
    // valid until the application object goes away.
    const auto argument = reinterpret_cast<uintptr_t (*)()>(
        GetProcAddress(app.PluginManager()->Records()[0].module, "test_last_argument"));
    // The hook receives the address of the CQFWinApp base. The cast matters because a base
    // subobject may lie at another address than the whole object.
    EXPECT_EQ(argument(), reinterpret_cast<uintptr_t>(static_cast<CQFWinApp*>(&app)));
    const auto calls = platform::system_modules::HtmlHelpCalls();
    // This stops the test before front and back are used on an empty list, and two entries are
    // needed for initialising and uninitialising to be separate calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().command, HH_INITIALIZE);
    EXPECT_EQ(calls.back().command, HH_UNINITIALIZE);
}

TEST_F(Startup, WithoutAPluginManagerEveryExitStepStillRuns) {
    apptest::CWq5ConverterApp app;
    // With these arguments no plug-in manager is created, so the hook call below returns false and
    // the exit steps must cope with a null manager.
    ASSERT_TRUE(app.InitFramework(false, false));
    EXPECT_EQ(app.PluginManager(), nullptr);
    EXPECT_FALSE(app.CallPluginHooks(1, 0));
    LoggingCleaner cleaner(&app.log, "cleaner");
    app.RegisterCleaner(&cleaner);
    app.ExitInstance();
    EXPECT_EQ(app.log, (std::vector<std::string>{"cleaner", "ExitSystem with GDI+ starts 0"}));
}

TEST_F(Startup, AFailedMessageRegistrationStopsStartUpWithAMessage) {
    // The failure is set up before InitInstance, which registers the messages. The direct call
    // below confirms that registration now yields 0.
    framework::messages::testing::FailRegistration(framework::messages::kIsDialogImpl);
    EXPECT_EQ(framework::messages::Register(framework::messages::kIsDialogImpl), 0u);
    apptest::CWq5ConverterApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(pt::MessageBoxCalls().size(), 1u);
    EXPECT_NE(pt::MessageBoxCalls()[0].text.find("QF_WM_ISDIALOGIMPL"), std::string::npos);
    // Start-up stops before GDI+ is started, so this test has nothing to shut down.
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 0);
}

TEST_F(Startup, TheCallWindowHookRealignsGripsOfMovedTargets) {
    apptest::CWq5ConverterApp app;
    ASSERT_TRUE(app.InitFramework(true, false));
    const UINT realign = framework::messages::Register(framework::messages::kFocusBarGripRealign);
    HWND frame =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 200, frame, nullptr, nullptr, nullptr);
    // The target is a grandchild of the frame, so moving the frame must be recognised through two
    // parent levels.
    HWND target = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 50, panel, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND grip = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    // The grip list is shared with the hook rather than owned by this test, so it is emptied again
    // before the windows are destroyed.
    FocusBarGrips().push_back({grip, target});
    // Counts the realign messages waiting for the grip and removes them, so each call reports only
    // what arrived since the previous one.
    const auto realigns = [&] {
        int count = 0;
        MSG msg;
        while (PeekMessageA(&msg, grip, realign, realign, PM_REMOVE))
            ++count;
        return count;
    };
    // Discards whatever the window creation queued, so the next count belongs to the move alone.
    realigns();
    SetWindowPos(frame, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(realigns(), 1);
    SetWindowPos(other, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(realigns(), 0);
    ShowWindow(target, SW_SHOW);
    // Showing a window may cause more than one realignment, so only a lower bound is checked.
    EXPECT_GE(realigns(), 1);
    FocusBarGrips().clear();
    // Destroying the frame also destroys its descendants, panel and target.
    for (HWND w : {grip, other, frame})
        DestroyWindow(w);
    app.ExitInstance();
}
