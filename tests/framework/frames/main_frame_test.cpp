// The main frame: what closing stores and keeps, the device reset, the floaters' realignment after
// moves, the dock bars, toggling bars, finding the frame from a window and the hooks around the
// adds of its container.
#include "framework/app/window_position.h"
#include "framework/dialogs/arrangement_block.h"
#include "framework/dialogs/container_dialog.h"
#include "framework/frames/main_frame_testing.h"
#include "framework/messages/registered_messages.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/mfc/dialog.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/framework/frames/frame_fixture.h"
#include "tests/framework/toolbars/manager_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace frametest {
namespace {

namespace pt = platform::testing;
namespace fm = framework::messages;

// Keeps the argument of each closing notice in order, so a test sees both how often it was told
// and with what.
class Listener : public CQFCloseListener {
public:
    void OnFrameClosing(int32_t argument) override { told.push_back(argument); }
    std::vector<int32_t> told;
};

// The stored numbers, split at "; ".
std::vector<std::string> Numbers(const std::string& text) {
    // "1; 2; 3" gives three parts. The rest after the last separator is added as well, so an empty
    // text gives one empty part rather than none.
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find("; ", start)) != std::string::npos; start = at + 2)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

using MainFrame = Frames;

TEST_F(MainFrame, ClosingStoresTheTenNumbersOfThePlacementAndLetsTheManagerSave) {
    // The negative left edge is deliberate: it checks that a position off the primary screen
    // survives being stored and read.
    Adopt(new CQFMainFrame, RECT{-30, 40, 670, 540});
    Listener listener;
    frame_->AddCloseListener(&listener);
    // The handle is copied first because the frame object is gone after the close; only the handle
    // can still be asked about.
    const HWND window = frame_->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(window));
    // Keeps the fixture's destructor from reading through a frame that has already freed itself.
    frame_ = nullptr;

    const std::string text = ProfileValue("lastWindowPos", "Main");
    const std::vector<std::string> numbers = Numbers(text);
    ASSERT_EQ(numbers.size(), 10u) << text;
    // Index 6 is the left edge: 4294967296 - 30 = 4294967266. LoadWindowPosition turns it back
    // into -30, as checked below.
    EXPECT_EQ(numbers[6], "4294967266"); // -30 as its unsigned 32-bit value
    WINDOWPLACEMENT read{};
    ASSERT_TRUE(LoadWindowPosition(&read));
    EXPECT_EQ(read.rcNormalPosition.left, -30);
    EXPECT_EQ(read.rcNormalPosition.top, 40);
    EXPECT_EQ(read.rcNormalPosition.right, 670);
    EXPECT_EQ(read.rcNormalPosition.bottom, 540);
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(manager_.saves, 1);
    // One save and one cleanup: the spy counts both, but passes only the cleanup on to the real
    // manager, so no configuration file is written here.
    EXPECT_EQ(manager_.cleanups, 1);
    EXPECT_EQ(listener.told, std::vector<int32_t>{1});
    EXPECT_EQ(app_.documentsClosed, 1);
}

TEST_F(MainFrame, ClosingWhileADocumentRefusesStoresNothingAndKeepsTheWindow) {
    Adopt(new CQFMainFrame);
    Doc* document = nullptr;
    ASSERT_TRUE(Open(Template(), &document));
    ASSERT_TRUE(document);
    // The document's CanCloseFrame now answers FALSE, which has to stop the close before anything
    // is stored, saved or closed.
    document->refuse = true;
    ::SendMessageA(frame_->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_TRUE(frame_->IsWindowVisible());
    EXPECT_EQ(ProfileValue("lastWindowPos", "Main"), "");
    EXPECT_EQ(manager_.saves, 0);
    EXPECT_EQ(app_.documentsClosed, 0);
    // Without an active document, documents that cannot all be saved keep the frame too.
    document->refuse = false;
    // With its only child frame gone the main frame has no active document, so the close now
    // depends on SaveAllModified, which the application answers from saveAll.
    frame_->MDIGetActive()->DestroyWindow();
    app_.saveAll = FALSE;
    ::SendMessageA(frame_->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    EXPECT_EQ(ProfileValue("lastWindowPos", "Main"), "");
}

TEST_F(MainFrame, TheSuspendMessageResetsTheDevicesOnceAndAnswers42) {
    Adopt(new CQFMainFrame);
    int resets = 0;
    // Stands in for the real reset: it counts the calls and reports success, so no graphics device
    // is needed.
    framework::frames::testing::SetDeviceReset([&] {
        ++resets;
        return S_OK;
    });
    const UINT suspend = fm::Register(fm::kSuspendGraphicsDevice);
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, suspend, 0, 0), 42);
    EXPECT_EQ(resets, 1);
    const UINT isMain = fm::Register(fm::kIsMainFrame);
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, isMain, 0, 0), 1);
    // The explorer-drop interface is an address: not handed to a plain send.
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, fm::Register(fm::kGetExplorerDropInterface), 0, 0), 0);
}

// Counts the realignments instead of carrying them out, which leaves the timer as the only thing
// under test.
class Realigning : public CQFMainFrame {
public:
    int realigned = 0;

protected:
    void RealignFloaters() override { ++realigned; }
};

TEST_F(MainFrame, EveryMoveRestartsTheTimerAndTheFloatersRealign100MsAfterTheLast) {
    auto* frame = new Realigning;
    Adopt(frame);
    // Lets a timer started by creating the frame run out, and the count is then cleared, so only
    // the changes below are measured.
    pt::AdvanceClock(200);
    frame->realigned = 0;
    frame->SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pt::AdvanceClock(60);
    frame->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pt::AdvanceClock(60);
    // A change of size restarts the timer just as a move does.
    frame->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    // The changes come at 0, 60 and 120 ms. A timer that did not restart would have fired at 100;
    // the restarted one is still waiting at 219 and fires at 220.
    pt::AdvanceClock(99);
    EXPECT_EQ(frame->realigned, 0);
    pt::AdvanceClock(1);
    EXPECT_EQ(frame->realigned, 1);
    pt::AdvanceClock(500);
    EXPECT_EQ(frame->realigned, 1); // the timer stopped itself
}

TEST_F(MainFrame, StandardDockingMakesTopLeftAndRightDockBarsAndNoBottomOne) {
    Adopt(new CQFMainFrame);
    frame_->EnableStandardDocking();
    for (const UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        // FromHandlePermanent finds only windows that have a lasting C++ object, so the cast
        // proves that the frame made a CQFDockBar and not merely some window with that id.
        CWnd* dock = CWnd::FromHandlePermanent(::GetDlgItem(frame_->m_hWnd, static_cast<int>(id)));
        EXPECT_TRUE(dynamic_cast<CQFDockBar*>(dock)) << std::hex << id;
    }
    EXPECT_EQ(::GetDlgItem(frame_->m_hWnd, static_cast<int>(AFX_IDW_DOCKBAR_BOTTOM)), nullptr);
    EXPECT_EQ(frame_->m_pFloatingFrameClass, RUNTIME_CLASS(CQFMiniDockFrameWnd));
    // Asking again makes no second bar.
    frame_->EnableDockingFor(CBRS_ALIGN_ANY);
    int tops = 0;
    // The children are walked one by one because GetDlgItem stops at the first match and would
    // hide a second bar with the same id.
    for (HWND child = ::GetWindow(frame_->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        tops += ::GetDlgCtrlID(child) == static_cast<int>(AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(tops, 1);
    EXPECT_NE(::GetDlgItem(frame_->m_hWnd, static_cast<int>(AFX_IDW_DOCKBAR_BOTTOM)), nullptr);
}

TEST_F(MainFrame, ToggleBarShowsAndHidesAKnownBarAndLeavesAnUnknownOneAlone) {
    Adopt(new CQFMainFrame);
    frame_->EnableStandardDocking();
    constexpr uint32_t kBar = 7100;
    ASSERT_TRUE(
        manager_.AddToolbar(kBar, tmtest::Description({tmtest::Button(7101, 2), tmtest::Button(7102, 30)})));
    auto* bar = new CQFToolbar;
    ASSERT_TRUE(frame_->CreateToolbar(bar, kBar, 1, 2, CBRS_ALIGN_ANY, CBRS_TOP));
    // The window's control id is the bar's id moved up by kControlBarBase, whereas the frame and
    // manager calls in this test take the plain id 7100.
    EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(CQFMainFrame::kControlBarBase + kBar));
    EXPECT_EQ(frame_->ControlBarOf(kBar), bar);

    // An unknown id must not reach the manager either: an entry there would record visibility for
    // a bar that does not exist.
    frame_->ToggleBar(4711); // no such bar
    EXPECT_TRUE(manager_.barVisible.empty());
    EXPECT_TRUE(bar->IsWindowVisible());

    frame_->ToggleBar(kBar);
    EXPECT_FALSE(bar->IsWindowVisible());
    ASSERT_EQ(manager_.barVisible.size(), 1u);
    // The manager is told the new state, not the old one: the bar was visible, so the first toggle
    // reports false.
    EXPECT_EQ(manager_.barVisible[0], std::make_pair(kBar, false));
    frame_->ToggleBar(kBar);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(manager_.barVisible.back(), std::make_pair(kBar, true));

    // The update check follows the bar.
    class Check : public CCmdUI {
    public:
        void SetCheck(int check) override { checked = check; }
        void Enable(BOOL) override {}
        // Starts at -1, a value that is neither checked nor unchecked, so a command that was not
        // updated cannot pass for one that was.
        int checked = -1;
    } check;
    check.m_nID = kBar;
    frame_->UpdateBarCommand(&check);
    EXPECT_EQ(check.checked, 1);
    check.m_nID = 4711;
    frame_->UpdateBarCommand(&check);
    EXPECT_EQ(check.checked, 0);
    // m_bAutoDelete is not set on this bar, so the test destroys the window and then frees the
    // object itself.
    bar->DestroyWindow();
    delete bar;
}

TEST_F(MainFrame, FindQFMainFrameClimbsParentsAndStopsAtAFloaterThatDoesNotReachTheFrame) {
    Adopt(new CQFMainFrame);
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), frame_, 77));
    CButton control;
    ASSERT_TRUE(control.Create("OK", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 16), &child, 78));
    // The search takes two steps up here, from the button to the child window and from there to
    // the frame.
    EXPECT_EQ(FindQFMainFrame(&control), frame_);

    // A floating dialog of its own: a pop-up without owner, its parents never reach the frame.
    CWnd floater;
    // The null parent is the point of this case: with the frame as owner, the climb could reach
    // it.
    ASSERT_TRUE(floater.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Floater", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                 CRect(100, 100, 300, 200), nullptr, 0));
    CButton inside;
    ASSERT_TRUE(inside.Create("Apply", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 16), &floater, 79));
    EXPECT_EQ(FindQFMainFrame(&inside), nullptr);
    EXPECT_EQ(FindQFMainFrame(static_cast<CWnd*>(nullptr)), nullptr);
    // The windows go from the inside out, each while its C++ object on the stack still exists.
    inside.DestroyWindow();
    floater.DestroyWindow();
    control.DestroyWindow();
    child.DestroyWindow();
}

TEST_F(MainFrame, ALoneDockedBarFillsItsDockBarAndAFloatedBarGetsTheFramesMiniFrame) {
    Adopt(new CQFMainFrame);
    frame_->EnableStandardDocking();
    constexpr uint32_t kBar = 7200;
    ASSERT_TRUE(
        manager_.AddToolbar(kBar, tmtest::Description({tmtest::Button(7201, 2), tmtest::Button(7202, 30)})));
    auto* bar = new CQFToolbar;
    // The bar frees itself when its window is destroyed, so the DestroyWindow at the end of the
    // test is its whole cleanup.
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(frame_->CreateToolbar(bar, kBar, 0, 0, CBRS_ALIGN_ANY, CBRS_TOP));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bar->ShowWindow(SW_SHOW);
    frame_->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    auto* top = dynamic_cast<CQFDockBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(frame_->m_hWnd, static_cast<int>(AFX_IDW_DOCKBAR_TOP))));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->VisibleCount(), 1);
    RECT dock{}, placed{};
    ::GetClientRect(top->m_hWnd, &dock);
    ::GetWindowRect(bar->m_hWnd, &placed);
    ::MapWindowPoints(nullptr, top->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    // A client rectangle starts at 0, so dock.right is the dock bar's width.
    EXPECT_EQ(placed.right - placed.left, dock.right); // as wide as the dock bar

    frame_->FloatBar(bar, 300, 260, CBRS_ALIGN_TOP);
    // A floating bar sits in the dock bar inside the mini frame, so the mini frame is two parents
    // up.
    auto* mini = dynamic_cast<CQFMiniDockFrameWnd*>(bar->GetParent()->GetParent());
    ASSERT_TRUE(mini);
    EXPECT_EQ(top->VisibleCount(), 0);
    const DWORD style = mini->GetStyle();
    // Here all bits of the style must be present, while the next check is met by any bit of
    // kMoveFrameStyle.
    EXPECT_EQ(style & CQFMiniDockFrameWnd::kMiniFrameStyle, CQFMiniDockFrameWnd::kMiniFrameStyle);
    EXPECT_NE(style & CQFMiniDockFrameWnd::kMoveFrameStyle, 0u); // the bar has no dynamic size
    EXPECT_EQ(mini->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    EXPECT_TRUE(mini->IsWindowVisible());
    RECT at{};
    mini->GetWindowRect(&at);
    EXPECT_EQ(at.left, 300);
    EXPECT_EQ(at.top, 260);
    // Floated again with a matching alignment the same mini frame only moves.
    frame_->FloatBar(bar, 340, 280, CBRS_ALIGN_TOP);
    // The mini frame is reused because its dock bar is already aligned to the top; only its
    // position changes, from 300 to 340.
    EXPECT_EQ(bar->GetParent()->GetParent(), mini);
    mini->GetWindowRect(&at);
    EXPECT_EQ(at.left, 340);
    // A vertical float gets a dock bar aligned left.
    frame_->FloatBar(bar, 100, 100, CBRS_ALIGN_RIGHT);
    auto* vertical = dynamic_cast<CQFMiniDockFrameWnd*>(bar->GetParent()->GetParent());
    ASSERT_TRUE(vertical);
    EXPECT_NE(vertical, mini);
    // The request says right, yet the dock bar is aligned left: the mini frame keeps only the
    // vertical direction of the request, not its side. The change from horizontal to vertical also
    // needs a new mini frame.
    EXPECT_EQ(vertical->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    // A floating bar hidden and shown by ShowBar takes its mini frame along, as ToggleBar does.
    frame_->ShowBar(kBar, false);
    EXPECT_FALSE(bar->IsWindowVisible());
    // The mini frame must go with the bar, or an empty floating window would stay on the screen.
    EXPECT_FALSE(vertical->IsWindowVisible());
    frame_->ShowBar(kBar, true);
    EXPECT_TRUE(vertical->IsWindowVisible());
    EXPECT_TRUE(bar->IsWindowVisible());
    bar->DestroyWindow();
}

// Records what an update handler does to a command. Both fields start at -1, which differs from
// TRUE and FALSE, so a handler that was not reached shows up.
class Check : public CCmdUI {
public:
    void SetCheck(int check) override { checked = check; }
    void Enable(BOOL on) override { enabled = on; }
    int checked = -1;
    BOOL enabled = -1;
};

TEST_F(MainFrame, ABarDestroyedWhileDockedLeavesItsDockBar) {
    Adopt(new CQFMainFrame);
    frame_->EnableStandardDocking();
    constexpr uint32_t kBar = 7300;
    ASSERT_TRUE(manager_.AddToolbar(kBar, tmtest::Description({tmtest::Button(7301, 2)})));
    auto* top = dynamic_cast<CQFDockBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(frame_->m_hWnd, static_cast<int>(AFX_IDW_DOCKBAR_TOP))));
    ASSERT_TRUE(top);
    // Makes a self-deleting bar with the same id each time. The second call is possible because
    // the first bar is destroyed before it.
    const auto make = [&] {
        auto* bar = new CQFToolbar;
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(frame_->CreateToolbar(bar, kBar, 0, 0, CBRS_ALIGN_ANY, CBRS_TOP));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        bar->ShowWindow(SW_SHOW);
        return bar;
    };
    CQFToolbar* docked = make();
    frame_->DockControlBar(docked, AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(top->GetDockedCount(), 1);
    docked->DestroyWindow();
    // The count must drop at once. The bar has freed itself by now, so an entry left in the dock
    // bar would point at a dead object.
    EXPECT_EQ(top->GetDockedCount(), 0);
    frame_->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER); // lays the dock bars out
    // Runs the layout after the bar is gone: this is where an entry left behind would be used.
    frame_->RecalcLayout();
    EXPECT_EQ(top->VisibleCount(), 0);

    CQFToolbar* floating = make();
    frame_->FloatBar(floating, 300, 260, CBRS_ALIGN_TOP);
    auto* mini = dynamic_cast<CQFMiniDockFrameWnd*>(floating->GetParent()->GetParent());
    ASSERT_TRUE(mini);
    floating->DestroyWindow();
    EXPECT_EQ(mini->m_wndDockBar.GetDockedCount(), 0);
    // The same check for the dock bar inside a mini frame. The mini frame outlives its bar here,
    // so the test destroys it explicitly.
    mini->RecalcLayout();
    mini->DestroyWindow();
}

// Every add of the frame's container passes the frame's hooks: the one before (which may change
// the arguments or veto the add) and, after a successful add, the one after.
TEST_F(MainFrame, EveryAddOfTheContainerPassesTheFramesHooksInOrder) {
    struct Frame : CQFMainFrame {
        bool WantsDialogBar() override { return true; }
        bool BeforeAddDialog(QFDialogAddArgs* args) override { return Note("add", args); }
        bool BeforeAddDialogAsTab(QFDialogAddArgs* args) override { return Note("tab", args); }
        bool BeforeInsertDialog(QFDialogAddArgs* args) override { return Note("insert", args); }
        void AfterAddDialog(const QFDialogAddArgs& args) override {
            calls.push_back("after " + std::to_string(args.id));
        }
        // Notes the id as it arrived, then renumbers it, then compares the new id with the veto.
        // With renumber 5 and veto 9, id 5 is noted as 5, becomes 77 and passes; id 9 is noted and
        // refused.
        bool Note(const char* what, QFDialogAddArgs* args) {
            calls.push_back(std::string(what) + " " + std::to_string(args->id));
            if (args->id == renumber) args->id = 77;
            return args->id != veto;
        }
        std::vector<std::string> calls;
        // -1 matches none of the ids used here, so by default nothing is renumbered or refused.
        int renumber = -1, veto = -1;
    };
    auto* frame = new Frame;
    Adopt(frame);
    ASSERT_TRUE(frame->HasDialogBar());
    CQFMultiDlgContainer& container = frame->DialogBar();
    // Each page is a real child window on the heap. The test frees only the refused one, since the
    // container did not take it.
    const auto page = [&] {
        auto* window = new CWnd;
        window->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 80, frame->m_hWnd, nullptr);
        return window;
    };
    frame->renumber = 5;
    frame->veto = 9;
    EXPECT_TRUE(container.AddDialog(5, page(), 0, nullptr, 0)); // added as 77
    EXPECT_TRUE(container.InsertDialog(0, 6, page(), 0, nullptr, 0));
    // The first argument names the page to join. It has to be 77, because the page asked for as 5
    // is known to the container only under its new id.
    EXPECT_TRUE(container.AddDialogAsTab(77, 7, page(), 0, nullptr, 0));
    CWnd* refused = page();
    EXPECT_FALSE(container.AddDialog(9, refused, 0, nullptr, 0));
    // "add 9" has no "after" entry: the hook after an add runs only when the add succeeded. "after
    // 77" shows that it receives the changed arguments.
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"add 5", "after 77", "insert 6", "after 6", "tab 7",
                                                      "after 7", "add 9"}));
    EXPECT_GE(container.IndexOfId(77), 0);
    EXPECT_LT(container.IndexOfId(5), 0);
    EXPECT_LT(container.IndexOfId(9), 0);
    refused->DestroyWindow();
    delete refused;
}

TEST_F(MainFrame, TheContainerAndHelpCommandsFollowTheToolbarModeAndFeature231) {
    struct Frame : CQFMainFrame {
        bool WantsDialogBar() override { return true; }
    };
    Adopt(new Frame);
    ASSERT_TRUE(frame_->HasDialogBar());
    Check check;
    check.m_nID = CQFMainFrame::kDialogBarId;
    frame_->UpdateBarCommand(&check);
    EXPECT_EQ(check.enabled, TRUE);
    // The expected check is read from the docked bar itself, so the test does not depend on
    // whether the bar starts out visible.
    EXPECT_EQ(check.checked, frame_->DialogBar().DockedBar().IsVisible() ? 1 : 0);
    const int before = check.checked;
    frame_->ToggleBar(CQFMainFrame::kDialogBarId);
    frame_->UpdateBarCommand(&check);
    EXPECT_NE(check.checked, before);
    EXPECT_EQ(manager_.barVisible.back().first, CQFMainFrame::kDialogBarId);
    // No mode of the visibility commands: the command is disabled.
    manager_.SetVisibilityMasks(0xFFFFFFFF, 0);
    frame_->UpdateBarCommand(&check);
    EXPECT_EQ(check.enabled, FALSE);

    // The dialog bar takes the pages dragged out of container dialogs; they ask the main window.
    const UINT explorerDrop = fm::Register(fm::kGetExplorerDropInterface);
    // The pointer is converted to the interface type before its address is compared. In a class
    // with several bases the interface may lie at another address than the object, and the message
    // carries the interface's address.
    CQFDialogContainerFloatIF* bar = &frame_->DialogBar();
    EXPECT_EQ(fm::SendWithAddresses(frame_->m_hWnd, explorerDrop, 0, 0), reinterpret_cast<LRESULT>(bar));
    // The same message sent plainly gets 0, since the answer is an address and is handed out only
    // through SendWithAddresses.
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, explorerDrop, 0, 0), 0);
    CQFContainerDlg dialog(0);
    // The dialog is given no handler: it finds the dialog bar through the application's main
    // window, which Adopt has set.
    EXPECT_EQ(dialog.GetFloatHandler(), bar);

    // Context help is offered unless feature 231 is on.
    Check help;
    help.m_nID = CQFMainFrame::kContextHelpCommand;
    frame_->OnCmdMsg(help.m_nID, CN_UPDATE_COMMAND_UI, &help, nullptr);
    EXPECT_EQ(help.enabled, TRUE);
    // The application looks features up in this list, so adding 231 takes effect with the next
    // update and needs no restart of the frame.
    app_.features.push_back(231);
    frame_->OnCmdMsg(help.m_nID, CN_UPDATE_COMMAND_UI, &help, nullptr);
    EXPECT_EQ(help.enabled, FALSE);
}

TEST_F(MainFrame, AModalFloaterKeepsTheFrameInactiveAndOpenAndHelpGoesOnlyForMenus) {
    Adopt(new CQFMainFrame);
    CWnd floater;
    ASSERT_TRUE(floater.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Floater", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                 CRect(100, 100, 300, 200), frame_, 0));
    frame_->SetModalFloater(&floater);
    // MA_NOACTIVATE keeps a click on the frame from taking the activation away from the modal
    // floater.
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    ::SendMessageA(frame_->m_hWnd, WM_SYSCOMMAND, 0xF060, 0); // SC_CLOSE only beeps
    EXPECT_TRUE(::IsWindow(frame_->m_hWnd));
    // The empty entry shows that the close stopped before the window position was stored.
    EXPECT_EQ(ProfileValue("lastWindowPos", "Main"), "");
    frame_->SetModalFloater(nullptr);
    EXPECT_NE(::SendMessageA(frame_->m_hWnd, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);

    // Help for a window other than the help button is swallowed.
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = 1234;
    // The answer 1 marks the help request as handled, so the default handling does not pass it on.
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 1);
    floater.DestroyWindow();

    // A floater that goes while it is set frees the frame again: clicks activate it, deactivating
    // the application tells nobody, and the close command closes.
    auto* gone = new CWnd;
    ASSERT_TRUE(gone->CreateEx(WS_EX_TOOLWINDOW, nullptr, "Floater", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               CRect(100, 100, 300, 200), frame_, 0));
    frame_->SetModalFloater(gone);
    // The floater's window goes without SetModalFloater(nullptr) first. The frame has to drop its
    // pointer by itself, because the object is deleted next and the messages below would otherwise
    // reach it.
    gone->DestroyWindow();
    delete gone;
    EXPECT_EQ(frame_->GetModalFloater(), nullptr);
    EXPECT_NE(::SendMessageA(frame_->m_hWnd, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    ::SendMessageA(frame_->m_hWnd, WM_ACTIVATEAPP, FALSE, 0);
    const HWND window = frame_->m_hWnd;
    ::SendMessageA(window, WM_SYSCOMMAND, 0xF060, 0);
    // The queue is emptied first, so that a close which is finished by posted messages has also
    // taken effect before the check.
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(window));
    frame_ = nullptr;
}

// A toolbar file written while the frame has its dialog bar carries the bar's arrangement as the
// application's block; the visibility pairs read back reach the frame's bars.
TEST_F(MainFrame, AToolbarFileHoldsTheDialogBarAndItsVisibilityPairsReachTheBars) {
    struct Frame : CQFMainFrame {
        bool WantsDialogBar() override { return true; }
    };
    Adopt(new Frame);
    frame_->EnableStandardDocking();
    constexpr uint32_t kBar = 7100;
    ASSERT_TRUE(manager_.AddToolbar(kBar, tmtest::Description({tmtest::Button(7101, 2)})));
    auto* bar = new CQFToolbar;
    ASSERT_TRUE(frame_->CreateToolbar(bar, kBar, 1, 2, CBRS_ALIGN_ANY, CBRS_TOP));
    // Recorded before the file is written, so the file's pair for this bar says hidden.
    manager_.SetBarVisible(kBar, false);

    const std::string path = (Folder() / "bars.tbc").string();
    ASSERT_TRUE(manager_.WriteConfiguration(path.c_str()));
    EXPECT_FALSE(manager_.HasHeldBlock(50)) << "the block is written once";
    const std::string text = wq5test::ReadFileBytes(path);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // Reads four bytes, lowest first. The top byte is cast before the shift because bytes are
    // widened to int, where a value of 128 or more would be shifted into the sign bit.
    const auto u32 = [&](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    ASSERT_GT(text.size(), 16u);
    // The number at offset 12 is the size of the visibility pairs, which start at 16. With a
    // single pair of 8 bytes the next block would start at 24.
    const size_t appBlock = 16 + u32(12); // after the visibility pairs
    // The block's eight bytes of id and size are read only after this check, and its content only
    // after the size has been checked against the end of the file.
    ASSERT_GT(text.size(), appBlock + 8);
    ASSERT_EQ(u32(appBlock), 50u);
    const uint32_t size = u32(appBlock + 4);
    ASSERT_LE(appBlock + 8 + size, text.size());
    QFArrangement arrangement;
    ASSERT_TRUE(ReadArrangementBlock(bytes + appBlock + 8, size, &arrangement));
    EXPECT_FALSE(arrangement.containers.empty()) << "the docked container at least";

    // Shown again, then the file's pairs applied: the frame hides the bar they name.
    manager_.SetBarVisible(kBar, true);
    bar->ShowWindow(SW_SHOW);
    ASSERT_TRUE(manager_.ReadConfiguration(path.c_str()));
    manager_.ApplyVisibility();
    // The state in the manager and the window on the screen are checked separately, since
    // ApplyVisibility has to carry the one over to the other.
    EXPECT_FALSE(manager_.IsBarVisible(kBar));
    EXPECT_FALSE(bar->IsWindowVisible());
    // Pairs handed over directly reach the frame the same way.
    const uint8_t show[] = {
        static_cast<uint8_t>(kBar & 0xFF), static_cast<uint8_t>(kBar >> 8), 0, 0, 1, 0, 0, 0};
    manager_.SetVisibilityPairs(show, sizeof show);
    EXPECT_TRUE(bar->IsWindowVisible());
    bar->DestroyWindow();
    delete bar;
}

TEST_F(MainFrame, TheToolbarLayoutCommandsWriteAndReloadTheChosenFile) {
    Adopt(new CQFMainFrame);
    const std::string path = (Folder() / "mine.tbc").string();
    // The command below does not return until its file dialog closes, so the dialog is served from
    // inside its own message loop: the callback types the path and presses Enter.
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ::SetDlgItemTextA(loop.window, edt1, path.c_str());
        pt::PressKey(VK_RETURN);
    });
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kSaveLayoutCommand, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kLoadLayoutCommand, 0);
    // The spy only notes the file name, so the layout is not loaded; what counts is that the
    // chosen path arrives unchanged.
    EXPECT_EQ(manager_.reloaded, std::vector<std::string>{path});
    // A cancelled dialog changes nothing.
    pt::OnModalLoop([](const platform::user32::ModalLoop& loop) {
        if (loop.kind == MSGF_DIALOGBOX) pt::PressKey(VK_ESCAPE);
    });
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kLoadLayoutCommand, 0);
    EXPECT_EQ(manager_.reloaded.size(), 1u);
    // The callback outlives the test body unless it is removed here.
    pt::OnModalLoop(nullptr);
}

TEST_F(MainFrame, ALayoutFileThatCannotBeWrittenOrReadIsReported) {
    Adopt(new CQFMainFrame);
    const std::string path = (Folder() / "mine.tbc").string();
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // The error messages may run a dialog loop as well. Checking for the file name field
        // limits the callback to the file dialogs.
        if (loop.kind != MSGF_DIALOGBOX || !::GetDlgItem(loop.window, edt1)) return;
        ::SetDlgItemTextA(loop.window, edt1, path.c_str());
        pt::PressKey(VK_RETURN);
    });
    platform::testing::SetMessageBoxAnswer(IDOK);
    // Taken as a base so that boxes[before] is the failed save and boxes[before + 1] the failed
    // load, whatever was shown earlier.
    const size_t before = platform::testing::MessageBoxCalls().size();
    // The file is written beside its place first: a folder there makes the write fail.
    std::filesystem::create_directory(path + ".new");
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kSaveLayoutCommand, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    { std::ofstream(path) << "not a layout"; }
    // The failure comes from the spy's answer, not from the file's content, which nothing here
    // parses.
    manager_.reloadAnswer = false;
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kLoadLayoutCommand, 0);
    EXPECT_EQ(manager_.reloaded, std::vector<std::string>{path});
    auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), before + 2);
    EXPECT_EQ(boxes[before].text, "The toolbar layout could not be saved to \"" + path + "\".");
    EXPECT_EQ(boxes[before + 1].text, "The toolbar layout could not be read from \"" + path + "\".");
    for (size_t i = before; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    // A layout that is written and read tells nothing.
    std::filesystem::remove(path + ".new");
    std::filesystem::remove(path);
    manager_.reloadAnswer = true;
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kSaveLayoutCommand, 0);
    frame_->SendMessage(WM_COMMAND, CQFMainFrame::kLoadLayoutCommand, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(manager_.reloaded.size(), 2u);
    // The count still stands at the two errors from before, so the successful save and load showed
    // no message.
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), before + 2);
    pt::OnModalLoop(nullptr);
}

} // namespace
} // namespace frametest
