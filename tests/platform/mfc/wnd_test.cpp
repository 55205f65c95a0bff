// CWnd and its handle maps: creation through the object, self-deleting windows, attaching and
// subclassing existing windows, temporary objects, and the message loop of CWinApp.
#include "platform/mfc/dialog.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows windows from creation to deletion, through binding to existing windows, and through
// modal and application message loops. CSelfDeleting writes its callbacks to g_events and counts
// its live instances in s_alive, so a test can check order and deletion without touching an object
// that is already gone. Tests that compare g_events clear it first, because all tests here share
// it. In the loop tests a message handler or idle callback must end the loop, or RunModalLoop and
// Run would not return.
std::vector<std::string> g_events;

// Notes what it sees of its life; deletes itself when its window goes.
class CSelfDeleting : public CWnd {
public:
    // Readable after the object is gone, which is how the tests see that delete this ran. Each
    // test must leave it at 0, since others compare it with absolute numbers such as 3.
    static int s_alive;
    // Must be set between the constructor and CreateEx, because PreCreateWindow reads it while
    // creation is under way.
    bool m_refuse = false;
    CSelfDeleting() { ++s_alive; }
    ~CSelfDeleting() override { --s_alive; }

    // Runs before the window exists, so a change to cs still shapes it, and returning FALSE stops
    // the creation.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        g_events.push_back("precreate");
        cs.style |= WS_CLIPCHILDREN; // the change reaches the window
        return !m_refuse;
    }

protected:
    int OnCreate(LPCREATESTRUCTA cs) {
        // lpszName must not be null here, as it is joined to a std::string; each creation of this
        // class passes a caption.
        g_events.push_back(std::string("create:") + cs->lpszName);
        // The base result goes back unchanged, because -1 from WM_CREATE would cancel the window.
        return CWnd::OnCreate(cs);
    }
    void OnDestroy() {
        g_events.push_back("destroy");
        CWnd::OnDestroy();
    }
    // The last call the object gets, also after a refused creation. The object must come from new,
    // and nothing may follow delete this, since the members are gone by then.
    void PostNcDestroy() override {
        g_events.push_back("postncdestroy");
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
int CSelfDeleting::s_alive = 0;
BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Windows, ASelfDeletingWindowSeesItsWholeLifeAndGoesWithItsWindow) {
    g_events.clear();
    auto* w = new CSelfDeleting;
    ASSERT_TRUE(w->CreateEx(0, nullptr, "first", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // The handle is copied while w is alive. Once DestroyWindow returns, w dangles, so the later
    // checks use only h, the handle map and the static counter.
    HWND h = w->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(h), w);
    // CreateEx was given WS_POPUP alone, so this bit can only have come from PreCreateWindow.
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(CSelfDeleting::s_alive, 0);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"precreate", "create:first", "destroy", "postncdestroy"}));
}

TEST(Windows, ChildrenThatDeleteThemselvesGoWithTheirParent) {
    g_events.clear();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    for (UINT id = 1; id <= 3; ++id) {
        // No pointer is kept: each child is owned by its window and deletes itself when destroying
        // the parent destroys the children.
        auto* child = new CSelfDeleting;
        ASSERT_TRUE(child->Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, id));
    }
    EXPECT_EQ(CSelfDeleting::s_alive, 3);
    parent.DestroyWindow();
    EXPECT_EQ(CSelfDeleting::s_alive, 0);
    // The parent is a plain CWnd on the stack, so the object outlives its window and must have let
    // go of the handle.
    EXPECT_EQ(parent.m_hWnd, nullptr);
}

TEST(Windows, ARefusedCreationEndsTheObjectWithoutAWindow) {
    g_events.clear();
    // Counted before the attempt, so the check compares a difference and does not depend on
    // windows that already exist.
    const size_t before = platform::user32::WindowCount();
    auto* w = new CSelfDeleting;
    w->m_refuse = true;
    // By the time this returns FALSE, w has deleted itself through PostNcDestroy. Callers must not
    // delete or read it after a failure.
    EXPECT_FALSE(w->CreateEx(0, nullptr, "never", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CSelfDeleting::s_alive, 0);
    EXPECT_EQ(platform::user32::WindowCount(), before);
    // No create or destroy entry appears, because without a window no message ever reached the
    // object.
    EXPECT_EQ(g_events, (std::vector<std::string>{"precreate", "postncdestroy"}));
}

TEST(Windows, AnObjectOnTheStackDestroysItsWindowWhenItGoes) {
    // Declared outside the block so that the handle value can still be tested after the destructor
    // of w has run.
    HWND h = nullptr;
    {
        CWnd w;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        h = w.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

// Closes by destroying itself from its own handler; nothing of it may be touched afterwards.
class CClosing : public CSelfDeleting {
protected:
    // DestroyWindow ends in PostNcDestroy and its delete this, so the object is gone when the call
    // returns. It must stay the last statement of the handler.
    void OnClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClosing, CSelfDeleting)
ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(Windows, AWindowThatDestroysItselfInItsOwnHandlerIsDeletedSafely) {
    g_events.clear();
    auto* w = new CClosing;
    ASSERT_TRUE(w->CreateEx(0, nullptr, "closing", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HWND h = w->m_hWnd;
    // The message is handled before SendMessageA returns, so the window procedure has to unwind
    // through an object deleted beneath it.
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CSelfDeleting::s_alive, 0);
}

// Counts the clicks the button reports to its own object; the button still works as a button.
class CCountingButton : public CButton {
public:
    int m_downs = 0;

protected:
    void OnLButtonDown(UINT flags, CPoint p) {
        ++m_downs;
        // Passes the click on to the control's own procedure; without it the press would be
        // counted but the check box would not toggle.
        CButton::OnLButtonDown(flags, p);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingButton, CButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(Windows, SubclassingRoutesAnExistingControlThroughTheObjectUntilUnsubclassed) {
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // Made with the plain API, so no permanent object belongs to it. For a child window the HMENU
    // argument carries the control id, 77, by which SubclassDlgItem finds it below.
    HWND h = CreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 100, 20,
                             parent.m_hWnd, reinterpret_cast<HMENU>(77), nullptr, nullptr);
    // Kept to show later that unsubclassing puts back exactly this procedure.
    const LONG_PTR original = GetWindowLongPtrA(h, GWLP_WNDPROC);
    // For a window without an object, FromHandle supplies a temporary one, which does not count as
    // permanent.
    CWnd* temporary = CWnd::FromHandle(h);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

    CCountingButton button;
    ASSERT_TRUE(button.SubclassDlgItem(77, &parent));
    // The permanent object now takes precedence over the temporary one handed out before.
    EXPECT_EQ(CWnd::FromHandle(h), &button);
    platform::testing::Click(h, {5, 5});
    EXPECT_EQ(button.m_downs, 1);
    EXPECT_EQ(button.GetCheck(), BST_CHECKED) << "the control's own procedure still runs";
    // A second object cannot take a window that has one.
    CWnd other;
    // Both ways of binding are refused, so button stays the single object of this window.
    EXPECT_FALSE(other.SubclassWindow(h));
    EXPECT_FALSE(other.Attach(h));

    EXPECT_EQ(button.UnsubclassWindow(), h);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), original);
    // The second click toggles the box back from checked to unchecked while m_downs stays at 1:
    // the control still works, but its messages no longer pass through button.
    platform::testing::Click(h, {5, 5});
    EXPECT_EQ(button.m_downs, 1);
    EXPECT_EQ(SendMessageA(h, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Attach binds without subclassing; Detach lets go.
    CWnd attached;
    ASSERT_TRUE(attached.Attach(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &attached);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), original);
    EXPECT_EQ(attached.Detach(), h);
    EXPECT_TRUE(IsWindow(h));
}

TEST(Windows, CommonMembersActOnTheWindow) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "caption", WS_POPUP | WS_BORDER, 10, 20, 200, 100, nullptr, nullptr));
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, "caption");
    w.SetWindowText("other");
    EXPECT_EQ(w.GetWindowTextLength(), 5);
    // Removes the first set of bits and adds the second. The result tells whether the style
    // changed, so adding a bit that is already set gives FALSE below.
    EXPECT_TRUE(w.ModifyStyle(WS_BORDER, WS_CLIPCHILDREN));
    EXPECT_EQ(w.GetStyle() & (WS_BORDER | WS_CLIPCHILDREN), WS_CLIPCHILDREN);
    EXPECT_FALSE(w.ModifyStyle(0, WS_CLIPCHILDREN)) << "no change";
    CRect r;
    w.GetWindowRect(&r);
    // Position plus size: 10 + 200 = 210 and 20 + 100 = 120.
    EXPECT_EQ(r, CRect(10, 20, 210, 120));
    // WS_BORDER was removed above, so the client area equals the window, 100 by 50, and at the
    // origin client point (5, 5) is also screen point (5, 5).
    w.MoveWindow(CRect(0, 0, 100, 50));
    w.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(100, 50));
    CPoint p(5, 5);
    w.ClientToScreen(&p);
    EXPECT_EQ(p, CPoint(5, 5));
    w.CenterWindow();
    w.GetWindowRect(&r);
    // Half of a work area of 1920 by 1080.
    EXPECT_EQ(r.CenterPoint(), CPoint(960, 540)) << "centred on the work area";

    // Centred on an owner smaller than itself near the screen's corner, it stays on the work
    // area instead of reaching past its left and top edges.
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(10, 10, 410, 310), nullptr, 0));
    CWnd big;
    ASSERT_TRUE(big.CreateEx(0, nullptr, "big", WS_POPUP, CRect(0, 0, 800, 600), &owner, 0));
    // The owner's centre is (210, 160). Centring 800 by 600 there would put the corner at (-190,
    // -140), so both coordinates are held at 0.
    big.CenterWindow();
    big.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
    // Now the owner's centre is (1800, 950), and big would reach (2200, 1250). It is moved back
    // until its bottom right corner is (1920, 1080).
    owner.MoveWindow(CRect(1700, 900, 1900, 1000));
    big.CenterWindow();
    big.GetWindowRect(&r);
    EXPECT_EQ(r.BottomRight(), CPoint(1920, 1080));
}

// Tools are the child controls, except the one that answers a tool id of its own.
class CTipOwner : public CWnd {
public:
    // Asks the base first and replaces one id, so 12 becomes 1200 while 11 and the -1 for no tool
    // pass through.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override {
        const INT_PTR id = CWnd::OnToolHitTest(point, info);
        return id == 12 ? 1200 : id;
    }
};

TEST(Windows, TooltipHitTestsFindTheControlUnderTheMouse) {
    CTipOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // Button 11 covers x from 0 to 90 and button 12 from 100 to 190, both 30 high, which leaves
    // the lower part of the owner empty.
    for (int id : {11, 12})
        CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, (id - 11) * 100, 0, 90, 30, owner.m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    const struct {
        POINT at;
        INT_PTR id;
    } cases[] = {{{10, 10}, 11}, {{110, 10}, 1200}, {{50, 80}, -1}};
    // Passing null for the tool information asks for the id alone.
    for (const auto& c : cases)
        EXPECT_EQ(owner.OnToolHitTest(CPoint(c.at), nullptr), c.id) << c.at.x;
    // The return value is the former state: off before this call, on before the one that switches
    // it off.
    EXPECT_FALSE(owner.EnableToolTips(TRUE));
    EXPECT_TRUE(owner.m_nFlags & WF_TOOLTIPS);
    EXPECT_TRUE(owner.EnableToolTips(FALSE));
}

// --- A window's own modal loop

class CIdleEnder : public CWnd {
public:
    int m_kicks = 0;

protected:
    // count is the number of idle passes so far. Pass 0 returns nonzero and so asks for another;
    // pass 1 ends the loop with 7 and asks for no more. That makes two kicks.
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        ++m_kicks;
        if (count == 1) EndModalLoop(7);
        return count == 0; // more idle work only after the first
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdleEnder, CWnd)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST(ModalLoops, AWindowsOwnLoopIdlesUntilEndModalLoop) {
    CIdleEnder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "modal", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    int told = 0;
    // The comparison adds 1 only when the loop belongs to w, so told also shows that the callback
    // ran once.
    platform::testing::OnModalLoop(
        [&](const platform::user32::ModalLoop& loop) { told += loop.window == w.m_hWnd; });
    EXPECT_EQ(w.RunModalLoop(), 7);
    EXPECT_EQ(w.m_kicks, 2);
    EXPECT_EQ(told, 1);
    // Both flags must be down again, or the second RunModalLoop on this window would start from
    // stale state.
    EXPECT_FALSE(w.m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL));
    // Without idle messages nothing ends it but a message.
    platform::testing::OnModalLoop(
        [&](const platform::user32::ModalLoop&) { PostMessageA(w.m_hWnd, WM_KICKIDLE, 0, 1); });
    // With MLF_NOKICKIDLE the loop sends no kicks, so the posted one is the only one. Its count of
    // 1 goes straight to EndModalLoop(7), and m_kicks moves from 2 to 3.
    EXPECT_EQ(w.RunModalLoop(MLF_NOKICKIDLE), 7);
    EXPECT_EQ(w.m_kicks, 3);
}

TEST(ModalLoops, ADialogInItsOwnLoopTakesKeysThroughIsDialogMessage) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(100)); // the order dialog of the test resources
    dlg.ShowWindow(SW_SHOW);
    HWND name = ::GetDlgItem(dlg.m_hWnd, 1001);
    ::SetFocus(name);
    platform::testing::OnModalLoop(
        [&](const platform::user32::ModalLoop&) { PostMessageA(name, WM_KEYDOWN, VK_ESCAPE, 0); });
    // Escape was posted to the edit field, not the dialog. IsDialogMessage turns it into the
    // cancel command, which ends the loop with IDCANCEL.
    EXPECT_EQ(dlg.RunModalLoop(), IDCANCEL);
    dlg.DestroyWindow();
}

// --- The application's message loop

class CLoopWindow : public CWnd {
public:
    int m_keysSeen = 0, m_idleUpdates = 0, m_userMessages = 0;
    // Sees each message before it is dispatched. TRUE drops the message, so OnKeyDown, which fails
    // the test, must not be reached for 'E'.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == 'E') {
            ++m_keysSeen;
            return TRUE; // eaten: never dispatched
        }
        return CWnd::PreTranslateMessage(msg);
    }

protected:
    LRESULT OnIdleUpdate(WPARAM, LPARAM) {
        ++m_idleUpdates;
        return 0;
    }
    LRESULT OnUser(WPARAM, LPARAM) {
        ++m_userMessages;
        return 0;
    }
    void OnKeyDown(UINT, UINT, UINT) { ADD_FAILURE() << "an eaten key was dispatched"; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoopWindow, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_MESSAGE(WM_USER, OnUser)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CLoopApp : public CWinAppEx {
public:
    CLoopWindow m_window;
    int m_idleCalls = 0;
    BOOL InitInstance() override {
        if (!m_window.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &m_window;
        return TRUE;
    }
    // Keeps the quit message from being posted again if OnIdle runs once more before the loop has
    // read it.
    bool m_quitPosted = false;
    BOOL OnIdle(LONG count) override {
        ++m_idleCalls;
        const BOOL more = CWinAppEx::OnIdle(count);
        // The queue's messages are done once the loop idles: end it then.
        if (!more && !m_quitPosted) {
            PostQuitMessage(3);
            m_quitPosted = true;
        }
        // Returning the base answer unchanged lets the framework finish its own idle passes before
        // the quit is posted.
        return more;
    }
    // Its result is what Run returns, so the test sees 17 and not the 3 given to PostQuitMessage.
    int ExitInstance() override {
        CWinAppEx::ExitInstance();
        return 17;
    }
};

TEST(Application, TheLoopTranslatesThroughTheWindowsDispatchesAndIdlesUntilQuit) {
    CLoopApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(AfxGetMainWnd(), &app.m_window);
    SetFocus(app.m_window.m_hWnd);
    // The eaten key sits between two user messages; the second one arriving shows that the loop
    // carries on after dropping a message.
    PostMessageA(app.m_window.m_hWnd, WM_USER, 0, 0);
    PostMessageA(app.m_window.m_hWnd, WM_KEYDOWN, 'E', 0);
    PostMessageA(app.m_window.m_hWnd, WM_USER, 0, 0);
    EXPECT_EQ(app.Run(), 17);
    EXPECT_EQ(app.m_window.m_userMessages, 2);
    EXPECT_EQ(app.m_window.m_keysSeen, 1);
    // Lower bounds, since the number of idle passes depends on how much idle work the framework
    // reports.
    EXPECT_GE(app.m_idleCalls, 2);
    EXPECT_GE(app.m_window.m_idleUpdates, 1);
    // The last message read is the quit message, which still carries the posted code 3.
    EXPECT_EQ(app.m_msgCur.wParam, 3u);
}

} // namespace
