// The stored main-window place, the tooltip delay, HTML Help and the easy-mode switch of the
// framework application.
#include "framework/app/window_position.h"
#include "framework/features/feature_manager.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/frame.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/win32/crt.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

namespace {

// The application as the converter leaves it for these services (its own WinHelp, no splash).
class ShellApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool WantsSplash() override { return false; }
    // Ids arrive by pointer, and a null pointer answers false instead of being read.
    bool HasBehaviour(const int32_t* id) override {
        return id && std::find(behaviours.begin(), behaviours.end(), *id) != behaviours.end();
    }
    bool IsFeatureEnabled(const int32_t* id) override {
        return id && std::find(features.begin(), features.end(), *id) != features.end();
    }
    // Notes the context before answering; 99 is the one context the application claims for itself,
    // which the help test uses to show that HTML Help is then left alone.
    bool HandleHelpContext(uint32_t context) override {
        handled.push_back(context);
        return context == 99;
    }
    std::vector<int32_t> behaviours, features;
    std::vector<uint32_t> handled;
};

class ShellServices : public apptest::ProgramFolder {
protected:
    // The language and skin libraries are put in the program folder before the framework starts.
    // The checks use EXPECT because a constructor cannot return from a failed ASSERT.
    ShellServices() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        EXPECT_TRUE(app_.InitFramework(false, false));
    }
    // Runs while app_ and the program folder still exist, since members and base class are
    // destroyed after this body.
    ~ShellServices() override { app_.ExitInstance(); }
    ShellApp app_;
};

// Writes down the calls in the order they come. The easy-mode test gives ModeFrame the same log,
// so the steps of toolbars and frame appear in one sequence.
class RecordingToolbars : public CQFAppToolbarHost {
public:
    void DockToolbars(CFrameWnd* frame) override { log.push_back(frame ? "dock" : "dock null"); }
    bool GetConfigFileName(CString* name) override {
        log.push_back("config name");
        *name = "toolbars.tbc";
        return true;
    }
    bool SaveConfiguration() override {
        log.push_back("save");
        return true;
    }
    void ResetLayouts() override { log.push_back("reset"); }
    bool ReloadConfiguration(const char* file) override {
        log.push_back(std::string("reload ") + file);
        return true;
    }
    void ApplyMenuCustomisation() override { log.push_back("menus"); }
    std::vector<std::string> log;
};

class ModeFrame : public CFrameWnd, public CQFModeSwitchFrame {
public:
    // The log is borrowed, so it must outlive the frame.
    explicit ModeFrame(std::vector<std::string>* log) : log_(log) {}
    void BeginModeSwitch() override { log_->push_back("begin"); }
    void SyncDialogBarToToolbars(bool take) override { log_->push_back(take ? "sync true" : "sync false"); }
    void EndModeSwitch(bool on) override { log_->push_back(on ? "end on" : "end off"); }

private:
    std::vector<std::string>* log_;
};

TEST_F(ShellServices, TheMainWindowTakesTheStoredPlaceOrIsMaximised) {
    RecordingToolbars toolbars;
    SetAppToolbarHost(&toolbars);
    std::vector<std::string> log;
    // Made with new and never deleted here, because an MFC frame window deletes itself when its
    // window is destroyed.
    auto* frame = new ModeFrame(&log);
    ASSERT_TRUE(frame->Create(nullptr, "Main"));
    app_.m_pMainWnd = frame;

    const WINDOWPLACEMENT stored =
        WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), 0, SW_SHOWNORMAL, {0, 0}, {0, 0}, {40, 30, 640, 430}};
    ASSERT_TRUE(app_.SaveWindowPosition(&stored));
    // Ten numbers: flags, show command, the minimised and maximised points, then the normal
    // rectangle. The structure's length is not stored.
    EXPECT_EQ(std::string(app_.GetProfileString("lastWindowPos", "Main")),
              "0; 1; 0; 0; 0; 0; 40; 30; 640; 430");
    app_.RestoreMainWindowPosition();
    RECT rect{};
    GetWindowRect(frame->m_hWnd, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.bottom, 430);
    EXPECT_FALSE(IsZoomed(frame->m_hWnd));

    // The free functions are the application's operations.
    const WINDOWPLACEMENT other =
        WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), 0, SW_SHOWNORMAL, {0, 0}, {0, 0}, {-50, 30, 640, 430}};
    // A negative coordinate is written as an unsigned 32-bit number, -50 becoming 4294967296 - 50
    // = 4294967246, and must come back as -50.
    ASSERT_TRUE(SaveWindowPosition(other));
    WINDOWPLACEMENT back{};
    ASSERT_TRUE(LoadWindowPosition(&back));
    EXPECT_EQ(back.rcNormalPosition.left, -50);
    EXPECT_EQ(std::string(app_.GetProfileString("lastWindowPos", "Main")),
              "0; 1; 0; 0; 0; 0; 4294967246; 30; 640; 430");

    // Nine numbers are no stored place.
    app_.WriteProfileString("lastWindowPos", "Main", "0; 1; 0; 0; 0; 0; 40; 30; 640");
    WINDOWPLACEMENT read{};
    EXPECT_FALSE(app_.LoadWindowPosition(&read));
    // With no readable place the window is maximised. The toolbars are docked either way, hence
    // two "dock" entries for the two restores.
    app_.RestoreMainWindowPosition();
    EXPECT_TRUE(IsZoomed(frame->m_hWnd));
    EXPECT_EQ(toolbars.log, (std::vector<std::string>{"dock", "dock"}));

    // The application must let go of the frame before it is destroyed, and of the toolbar host
    // before that local object ends, because the fixture still calls ExitInstance afterwards.
    app_.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    SetAppToolbarHost(nullptr);
}

TEST_F(ShellServices, AStoredPlaceFarBeyondAnyScreenMaximisesTheMainWindow) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    app_.m_pMainWnd = &main;
    struct Case {
        const char* stored;
        bool taken;
    };
    // Numbers from 2147483648 up read as negative, so the first place spans the whole 32-bit
    // range, whose width overflows, and the second has its corners reversed. 1000001 lies just
    // past the limit, while 4293967296 is -1000000 and, with 1000000 on the right, is still taken.
    for (const Case& c : {Case{"0; 1; 0; 0; 0; 0; 2147483648; 2147483648; 2147483647; 2147483647", false},
                          Case{"0; 1; 0; 0; 0; 0; 2147483647; 2147483647; 2147483648; 2147483648", false},
                          Case{"0; 1; 0; 0; 0; 0; 0; 0; 1000001; 400", false},
                          Case{"0; 1; 0; 0; 0; 0; 4293967296; 0; 1000000; 400", true}}) {
        SCOPED_TRACE(c.stored);
        // Undoes the maximising of the case before, which would otherwise decide this one.
        ShowWindow(main.m_hWnd, SW_RESTORE);
        ASSERT_TRUE(app_.WriteProfileString("lastWindowPos", "Main", c.stored));
        app_.RestoreMainWindowPosition();
        EXPECT_EQ(IsZoomed(main.m_hWnd) != FALSE, !c.taken);
        if (c.taken) {
            RECT rect{};
            ASSERT_TRUE(GetWindowRect(main.m_hWnd, &rect));
            EXPECT_EQ(rect.left, -1000000);
            EXPECT_EQ(rect.right, 1000000);
        }
    }
    app_.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// Counts the delay sends a tooltip gets.
int g_delaySends = 0;
// The tooltip's own procedure, kept so that the counting one can pass messages on and the delay
// really changes.
WNDPROC g_tipProc = nullptr;
LRESULT CALLBACK CountingTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TTM_SETDELAYTIME && wParam == TTDT_INITIAL) ++g_delaySends;
    return CallWindowProcA(g_tipProc, window, message, wParam, lParam);
}

TEST_F(ShellServices, TheTooltipDelayIsSentOnlyWhenItChanges) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    g_tipProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tip.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingTipProc)));
    CToolTipCtrl* previous = AfxGetThreadState()->m_pToolTip;
    // The application works on the thread's current tooltip, so the test's own takes that place;
    // the earlier one is put back before tip is destroyed.
    AfxGetThreadState()->m_pToolTip = &tip;

    struct Case {
        int32_t timing;
        int before; // the control's initial delay
        bool sent;
        int after;
    };
    const int standard = static_cast<int>(GetDoubleClickTime());
    // Timing 0 wants 25, timing 2 the long delay, which reads back as 32767, and timing 3 wants 1.
    // Timing 1 replaces just the short or the long delay by the double-click time, so a delay of
    // 400 is kept without a send.
    for (const Case& c :
         {Case{0, 25, false, 25}, Case{0, 400, true, 25}, Case{2, kLongToolTipDelay, false, 32767},
          Case{2, 400, true, 32767}, Case{1, 400, false, 400}, Case{1, 25, true, standard},
          Case{1, kLongToolTipDelay, true, standard}, Case{3, 400, true, 1}}) {
        SCOPED_TRACE(c.timing * 100000 + c.before);
        // A different timing comes first so that the call under test is a change. The delay is
        // then set by hand and the counter cleared last, since both steps may send the counted
        // message.
        app_.SetToolTipTiming(c.timing == 0 ? 1 : 0);
        tip.SetDelayTime(TTDT_INITIAL, c.before);
        g_delaySends = 0;
        app_.SetToolTipTiming(c.timing);
        EXPECT_EQ(g_delaySends, c.sent ? 1 : 0);
        EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), c.after);
        EXPECT_EQ(app_.GetToolTipTiming(), c.timing);
        // The default of -5 would show up if the timing had not been stored.
        EXPECT_EQ(app_.GetProfileInt("Global", "ToolTipTiming", -5), static_cast<UINT>(c.timing));
    }
    // Shown first, since hiding a hidden tooltip would prove nothing.
    ShowWindow(tip.m_hWnd, SW_SHOWNOACTIVATE);
    app_.HideToolTip();
    EXPECT_FALSE(IsWindowVisible(tip.m_hWnd));

    AfxGetThreadState()->m_pToolTip = previous;
    tip.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ShellServices, HelpRequestsReachHtmlHelpWithTheirIds) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    app_.m_pMainWnd = &main;
    const std::string helpFile = app_.m_pszHelpFilePath;
    struct Case {
        DWORD prompt;
        std::vector<int32_t> features;
        DWORD_PTR data;
        UINT command;
        UINT htmlCommand; // 0: no call
        DWORD_PTR htmlData;
        const char* diagnostic;
    };
    // Data 0x10005 asks for context 5, but a nonzero prompt context goes first, so 0x30007 gives
    // 7. Context 99 is claimed by the application and makes no call, feature 90 turns a context
    // request into the index, and the unknown command 7 leaves just a diagnostic.
    for (const Case& c : {
             Case{0, {}, 0x10005, 1, HH_HELP_CONTEXT, 5, "Calling HtmlHelp for context 5 (0x5)\n"},
             Case{0x30007, {}, 0x10005, 1, HH_HELP_CONTEXT, 7, "Calling HtmlHelp for context 7 (0x7)\n"},
             Case{0, {}, 99, 1, 0, 0, ""},
             Case{0, {}, 0, 3, HH_DISPLAY_INDEX, 0, ""},
             Case{0, {}, 0, 11, HH_DISPLAY_TOC, 0, ""},
             Case{0, {90}, 0x10005, 1, HH_DISPLAY_INDEX, 0, ""},
             Case{0, {}, 0, 7, 0, 0, "WinApp->WinHelp called with unknown command: 7\n"},
         }) {
        SCOPED_TRACE(c.command * 1000 + c.data);
        // Calls recorded for the case before must go, as the count is compared with one; the
        // program path is set again after the reset.
        platform::testing::ResetAll();
        framework::app::testing::SetProgramPath(Program().string());
        platform::win32::ClearDebugOutput();
        app_.m_dwPromptContext = c.prompt;
        app_.features = c.features;
        app_.WinHelp(c.data, c.command);
        const auto calls = platform::system_modules::HtmlHelpCalls();
        if (c.htmlCommand == 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].command, c.htmlCommand);
            EXPECT_EQ(calls[0].data, c.htmlData);
            EXPECT_EQ(calls[0].caller, main.m_hWnd);
            EXPECT_EQ(calls[0].file, helpFile);
        }
        EXPECT_EQ(platform::win32::DebugOutput(), c.diagnostic);
    }
    // This list is not cleared between the cases. With feature 90 the context 5 is not offered a
    // second time, and the commands 3, 11 and 7 do not ask the handler at all.
    EXPECT_EQ(app_.handled, (std::vector<uint32_t>{5, 7, 99}));
    app_.m_dwPromptContext = 0;
    app_.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(ShellServices, AHelpPopupShowsTheStringUpToItsLineBreak) {
    struct Case {
        uint32_t id;
        bool found;
        const char* text;
    };
    // The id is found with or without 0x10000 added. A break at the very start does not cut the
    // text, which would leave nothing to show, and an id without a string answers false and opens
    // no popup.
    for (const Case& c :
         {Case{60110, true, "First line of the help"}, Case{0x10000 + 60110, true, "First line of the help"},
          Case{60111, true, "\nStarts with a break"}, Case{60199, false, ""}}) {
        SCOPED_TRACE(c.id);
        platform::testing::ResetAll();
        framework::app::testing::SetProgramPath(Program().string());
        EXPECT_EQ(app_.ShowHelpPopup(nullptr, c.id, 30, 40), c.found);
        const auto calls = platform::system_modules::HtmlHelpCalls();
        ASSERT_EQ(calls.size(), c.found ? 1u : 0u);
        // Without a call there is no first entry to look at.
        if (!c.found) continue;
        EXPECT_EQ(calls[0].command, HH_DISPLAY_TEXT_POPUP);
        EXPECT_EQ(calls[0].popupText, c.text);
        // The text is passed directly, so no module or string id is given; -1 in the colours and
        // margins asks HTML Help for its defaults.
        EXPECT_EQ(calls[0].popupInstance, nullptr);
        EXPECT_EQ(calls[0].popupStringId, 0u);
        EXPECT_EQ(calls[0].popupPoint.x, 30);
        EXPECT_EQ(calls[0].popupPoint.y, 40);
        EXPECT_EQ(calls[0].popupForeground, static_cast<COLORREF>(-1));
        EXPECT_EQ(calls[0].popupBackground, static_cast<COLORREF>(-1));
        EXPECT_EQ(calls[0].popupMargins.left, -1);
        EXPECT_EQ(calls[0].popupMargins.bottom, -1);
        EXPECT_TRUE(calls[0].popupFont.empty());
    }
}

TEST_F(ShellServices, EasyModeNeedsBehaviour232) {
    RecordingToolbars toolbars;
    SetAppToolbarHost(&toolbars);
    auto* frame = new ModeFrame(&toolbars.log);
    ASSERT_TRUE(frame->Create(nullptr, "Main"));
    app_.m_pMainWnd = frame;

    // The stored 1 has no effect without the behaviour, and switching off then neither calls the
    // toolbars nor changes the stored value. The default 7 tells a stored value from a missing
    // one.
    app_.WriteProfileInt("EasyMode", "UseEasyMode", 1);
    EXPECT_FALSE(app_.IsEasyModeOn());
    app_.SetEasyMode(false);
    EXPECT_TRUE(toolbars.log.empty());
    EXPECT_EQ(app_.GetProfileInt("EasyMode", "UseEasyMode", 7), 1u);

    // The stored 1 counts as soon as the behaviour is there, without another switch.
    app_.behaviours = {232};
    EXPECT_TRUE(app_.IsEasyModeOn());
    app_.SetEasyMode(false);
    EXPECT_FALSE(app_.IsEasyModeOn());
    EXPECT_EQ(app_.GetProfileInt("EasyMode", "UseEasyMode", 7), 0u);
    // The mask for 7 is 0x1 with easy mode off and must be 0x4 once it is on.
    EXPECT_EQ(GetFeatureManager()->GetMask(7), 0x1);
    // Drops the steps of switching off, so that the comparison below sees the switch on alone.
    toolbars.log.clear();
    app_.SetEasyMode(true);
    EXPECT_TRUE(app_.IsEasyModeOn());
    EXPECT_EQ(app_.GetProfileInt("EasyMode", "UseEasyMode", 7), 1u);
    // The easy interface's feature resource (332) is loaded.
    EXPECT_EQ(GetFeatureManager()->GetMask(7), 0x4);
    // The order matters: the configuration is saved before the layouts are reset, then reloaded
    // from the file name asked for in between, and the frame's begin and end enclose the whole
    // switch.
    EXPECT_EQ(toolbars.log,
              (std::vector<std::string>{"begin", "save", "config name", "reset", "reload toolbars.tbc",
                                        "sync true", "menus", "end on"}));

    app_.m_pMainWnd = nullptr;
    frame->DestroyWindow();
    SetAppToolbarHost(nullptr);
}

// Unlike ShellServices this fixture starts no framework, so a test can look at the application
// before its start-up.
class StartupTiming : public apptest::ProgramFolder {};

TEST_F(StartupTiming, ApplyingTheTimingBeforeAnyoneAskedForItTakesTheStoredOne) {
    ShellApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    CToolTipCtrl* previous = AfxGetThreadState()->m_pToolTip;
    AfxGetThreadState()->m_pToolTip = &tip;
    // Differs from the expected 25, so the check shows that the delay was really applied.
    tip.SetDelayTime(TTDT_INITIAL, 400);
    // Nothing stored: timing 0, the short delay.
    app.ApplyToolTipTiming();
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 25);
    AfxGetThreadState()->m_pToolTip = previous;
    tip.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(StartupTiming, Feature4WritesNothingBeforeTheProfileIsChosen) {
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    ShellApp app;
    app.features = {4};
    const std::string before = "before.ini";
    // A profile name from before start-up: a setting written too early would create this file,
    // whose absence is checked after InitInstance.
    CWinApp::SetText(&app.m_pszProfileName, (Folder() / before).string().c_str());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(std::filesystem::exists(Folder() / before));
    EXPECT_EQ(app.GetToolTipTiming(), 0);
    // Later changes are stored in the chosen file.
    app.SetToolTipTiming(2);
    EXPECT_EQ(app.GetProfileInt("Global", "ToolTipTiming", 0), 2u);
    // InitInstance has replaced the earlier name, so the timing 2 went to the file in the program
    // folder.
    EXPECT_EQ(std::filesystem::path(app.m_pszProfileName), Folder() / "WQ5Converter.ini");
    app.ExitInstance();
}

} // namespace
