// Clicks on framework toolbars: when commands run, radio groups, auto-repeat, flags, command UI,
// the left-screen-edge allowance, hit masks and the bar's identity.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace drv = platform::testing;

namespace {

// A bar that keeps its designed places (horizontal, not customizable), filled from the items.
CQFToolbar* Bar(tbtest::ToolbarWindow& w, const std::vector<QFToolbarItemRecord>& items, int x = 0) {
    CQFToolbar* bar = w.Make(0, 0, x, 0, 300, 30, false);
    if (!bar) return nullptr;
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, items, {}, {}, {{0xFFFFFFFF, 3900, 0, 0}}, 0, 0, 400, 0, 0,
                       700);
    drv::PumpUntilIdle();
    return bar;
}

void Press(CQFToolbar* bar, int x, int y) {
    ::SendMessageA(bar->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drv::PumpUntilIdle();
}
void Release(CQFToolbar* bar, int x, int y) {
    ::SendMessageA(bar->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    drv::PumpUntilIdle();
}

TEST(Toolbar, CommandsRunOnPressOrOnReleaseInside) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(4701, 10, 3910, 0), tbtest::Item(4702, 40, 3911, 3921)});
    ASSERT_NE(bar, nullptr);
    // Without a down image: on the press, and not again on the release.
    Press(bar, 20, 12);
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4701});
    Release(bar, 20, 12);
    EXPECT_TRUE(w.TakeCommands().empty());
    // With one: on a release inside only.
    Press(bar, 50, 12);
    EXPECT_TRUE(w.TakeCommands().empty());
    EXPECT_TRUE(bar->GetButtonFlags(1) & QFTBI_DOWN);
    Release(bar, 50, 12);
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4702});
    EXPECT_FALSE(bar->GetButtonFlags(1) & QFTBI_DOWN);
    Press(bar, 50, 12);
    Release(bar, 150, 12);
    EXPECT_TRUE(w.TakeCommands().empty());
    EXPECT_EQ(bar->PressedIndex(), -1);
}

TEST(Toolbar, RadioPressChecksAndReleasingOutsideRestores) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar =
        Bar(w, {tbtest::Item(4701, 10, 3910, 3920, 0x6), tbtest::Item(4702, 36, 3911, 3921, 0x10002),
                tbtest::Item(4703, 62, 3912, 3922, 0x2), tbtest::Item(4704, 100, 3913, 3923, 0x6)});
    ASSERT_NE(bar, nullptr);
    Press(bar, 20, 12);
    EXPECT_TRUE(bar->GetButtonFlags(0) & QFTBI_CHECKED);
    EXPECT_FALSE(bar->GetButtonFlags(1) & QFTBI_CHECKED);
    Release(bar, 250, 12);
    EXPECT_FALSE(bar->GetButtonFlags(0) & QFTBI_CHECKED);
    EXPECT_TRUE(bar->GetButtonFlags(1) & QFTBI_CHECKED);
    EXPECT_TRUE(w.TakeCommands().empty());
    // Released inside: the item stays checked and its command runs; the next group is untouched.
    drv::Click(bar->m_hWnd, {70, 12});
    EXPECT_TRUE(bar->GetButtonFlags(2) & QFTBI_CHECKED);
    EXPECT_FALSE(bar->GetButtonFlags(1) & QFTBI_CHECKED);
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4703});
    // The checked item clicked again runs again.
    drv::Click(bar->m_hWnd, {70, 12});
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4703});
    drv::Click(bar->m_hWnd, {110, 12});
    EXPECT_TRUE(bar->GetButtonFlags(2) & QFTBI_CHECKED);
}

TEST(Toolbar, AutoRepeatRunsOnTheTestClock) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(4701, 10, 3910, 3920, QFTBI_REPEAT)});
    ASSERT_NE(bar, nullptr);
    Press(bar, 20, 12);
    EXPECT_EQ(w.TakeCommands().size(), 1u); // at 0 ms
    drv::AdvanceClock(499);
    EXPECT_TRUE(w.TakeCommands().empty());
    for (uint32_t step : {1u, 90u, 90u}) { // 500, 590 and 680 ms
        drv::AdvanceClock(step);
        EXPECT_EQ(w.TakeCommands().size(), 1u) << step;
    }
    drv::AdvanceClock(89);
    EXPECT_TRUE(w.TakeCommands().empty());
    Release(bar, 20, 12);
    drv::AdvanceClock(1000);
    EXPECT_TRUE(w.TakeCommands().empty()); // neither the timer nor the release runs it
}

class CUpdateTarget : public CCmdTarget {
public:
    int check = 0;
    bool enable = true;
    void OnUpdate(CCmdUI* ui) {
        ui->Enable(enable);
        ui->SetCheck(check);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
ON_UPDATE_COMMAND_UI(4701, OnUpdate)
END_MESSAGE_MAP()

TEST(Toolbar, FlagsAndCommandUi) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(4701, 10, 3910, 3920), tbtest::Item(4702, 40, 3911, 3921, 0x6)});
    ASSERT_NE(bar, nullptr);
    const int before = bar->RedrawCount();
    bar->SetButtonFlags(0, bar->GetButtonFlags(0));
    EXPECT_EQ(bar->RedrawCount(), before);
    bar->SetButtonFlags(0, QFTBI_DOWN);
    EXPECT_EQ(bar->RedrawCount(), before + 1);
    for (int bad : {-1, 2, 100}) {
        EXPECT_EQ(bar->GetButtonFlags(bad), 0u);
        EXPECT_EQ(bar->GetGroupPosition(kToolbarItem, bad), -1);
        EXPECT_EQ(bar->GetElementUserValue(kToolbarItem, bad), 0);
    }
    EXPECT_EQ(bar->GetElementUserValue(4, 0), -1);

    CUpdateTarget target;
    target.enable = false;
    target.check = 1;
    bar->UpdateItems(&target, FALSE);
    EXPECT_EQ(bar->GetButtonFlags(0) & (QFTBI_DISABLED | QFTBI_DOWN), QFTBI_DISABLED | QFTBI_DOWN);
    target.enable = true;
    target.check = 0;
    bar->UpdateItems(&target, FALSE);
    EXPECT_EQ(bar->GetButtonFlags(0) & (QFTBI_DISABLED | QFTBI_DOWN), 0u);
    // 0x80000 through SetCheck hides the item, and hidden items are asked no more.
    target.check = static_cast<int>(QFTBI_HIDDEN);
    bar->UpdateItems(&target, FALSE);
    EXPECT_TRUE(bar->GetButtonFlags(0) & QFTBI_HIDDEN);
    // SetCheck during the item's own press changes nothing.
    CQFToolCmdUI ui;
    ui.toolbar = bar;
    ui.m_nIndex = 1;
    Press(bar, 50, 12);
    const uint32_t pressed = bar->GetButtonFlags(1);
    ui.SetCheck(0);
    EXPECT_EQ(bar->GetButtonFlags(1), pressed);
    Release(bar, 50, 12);
    ui.SetCheck(2);
    EXPECT_TRUE(bar->GetButtonFlags(1) & QFTBI_INDETERMINATE);
}

TEST(Toolbar, LeftScreenEdgeAllowanceHitsTheFirstItem) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(4701, 3, 3910, 0)});
    ASSERT_NE(bar, nullptr);
    // Away from the edge the pixels before the item are empty bar.
    EXPECT_EQ(bar->HitTestItem(0, 12), -1);
    w.parent.MoveWindow(0, 100, 640, 400);
    EXPECT_EQ(bar->HitTestItem(0, 12), 0);
    drv::Click(bar->m_hWnd, {0, 12});
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4701});
}

TEST(Toolbar, HitMaskFromTheNormalImagesAlpha) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5003, 0, 20, 20, 200, 30);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetItemCount(), 1);
    EXPECT_EQ(bar->Item(0).width, 8);
    EXPECT_EQ(bar->Item(0).hitMask.size(), 8u);
    EXPECT_EQ(bar->HitTestItem(2, 2), 0);
    EXPECT_EQ(bar->HitTestItem(2, 7), 0);
    EXPECT_EQ(bar->HitTestItem(6, 2), -1);
    EXPECT_EQ(bar->HitTestItem(9, 2), -1);
}

TEST(Toolbar, IdentityAndNativeMessages) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 400, 40);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, WM_QFTB_IDENTIFY, 0, 0), 42);
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, WM_USER + 24, 0, 0), 0); // TB_BUTTONCOUNT
    char name[64] = {};
    ::GetClassNameA(bar->m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "qfCustomizableToolbar");
    // A bar without a background and without both combo and no-background styles fails to load.
    CQFToolbar* bare = w.Make(0, 0, 0, 50, 100, 30, false);
    ASSERT_NE(bare, nullptr);
    QFToolbarResource empty;
    EXPECT_FALSE(bare->LoadFromResource(empty, 0));
    EXPECT_FALSE(bare->LoadResource(5999));
}

} // namespace

namespace {

// A parent that enables right-click command 9100 (and no other).
class CRightClickParent : public tbtest::CCommandParent {
public:
    void OnUpdate(CCmdUI* ui) { ui->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRightClickParent, tbtest::CCommandParent)
ON_UPDATE_COMMAND_UI(9100, OnUpdate)
END_MESSAGE_MAP()

TEST(Toolbar, RightClicksResizeRequestsAndOverlays) {
    tbtest::ToolbarWindow w;
    CRightClickParent owner;
    owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 60, nullptr, nullptr);
    HWND fixed = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, owner.m_hWnd,
                                   reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, owner.m_hWnd,
                      reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    auto bar = std::make_unique<CQFToolbar>();
    ASSERT_TRUE(bar->CreateBar(&owner, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, 7200));
    bar->MoveWindow(0, 0, 400, 30);
    QFToolbarControlRecord c1{1001, 0xFFFFFFFF, {100, 2, 140, 22}, 0, 0, 0};
    QFToolbarControlRecord c2{1002, 0xFFFFFFFF, {150, 2, 250, 22}, 40, 20, 2};
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, {tbtest::Item(4701, 2, 3910, 3920), tbtest::Item(4702, 30)},
                       {c1, c2}, {}, {{0xFFFFFFFF, 3903, 0, 0}}, 0, 0, 400, 0, 0, 400);
    drv::PumpUntilIdle();
    // No right-click command, a disabled one, an enabled one.
    drv::Click(bar->m_hWnd, {10, 12}, drv::Button::Right);
    bar->SetRightClickCommand(4702, 9200);
    drv::Click(bar->m_hWnd, {40, 12}, drv::Button::Right);
    drv::PumpUntilIdle();
    EXPECT_TRUE(owner.commands.empty());
    bar->SetRightClickCommand(4701, 9100);
    drv::Click(bar->m_hWnd, {10, 12}, drv::Button::Right);
    drv::PumpUntilIdle();
    EXPECT_EQ(owner.commands, std::vector<UINT>{9100});
    owner.commands.clear();

    // Resize requests: only a resizable control takes one, never below its minimum.
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, WM_QFTB_RESIZE_CONTROL, 1001, MAKELPARAM(80, 20)), 0);
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, WM_QFTB_RESIZE_CONTROL, 1002, MAKELPARAM(20, 20)), 1);
    EXPECT_EQ(bar->Control(1).rect.right - bar->Control(1).rect.left, 40);
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, WM_QFTB_RESIZE_CONTROL, 1002, MAKELPARAM(120, 20)), 1);
    EXPECT_EQ(bar->Control(1).curWidth, 120);

    // Overlays on: controls hidden and presses swallowed; off: the controls come back.
    ::SendMessageA(bar->m_hWnd, WM_QFTB_OVERLAYS, TRUE, 0);
    EXPECT_FALSE(::IsWindowVisible(fixed));
    drv::Click(bar->m_hWnd, {10, 12});
    drv::PumpUntilIdle();
    EXPECT_TRUE(owner.commands.empty());
    ::SendMessageA(bar->m_hWnd, WM_QFTB_OVERLAYS, FALSE, 0);
    EXPECT_TRUE(::IsWindowVisible(fixed));
    drv::Click(bar->m_hWnd, {10, 12});
    drv::PumpUntilIdle();
    EXPECT_EQ(owner.commands, std::vector<UINT>{4701});
    bar->DestroyWindow();
    EXPECT_EQ(bar->GetItemCount(), 0); // a destroyed window keeps no elements
    owner.DestroyWindow();
}

} // namespace

namespace {

// A parent that keeps the status texts a bar sends it.
class CStatusParent : public tbtest::CCommandParent {
public:
    std::vector<std::string> texts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_QFTB_STATUS) {
            texts.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        }
        return CCommandParent::WindowProc(message, wParam, lParam);
    }
};

TEST(Toolbar, ToolTipsFromTheCommandsStrings) {
    tbtest::ToolbarWindow w;
    CStatusParent parent;
    parent.CreateEx(0, nullptr, "Tips", WS_POPUP | WS_VISIBLE, 0, 0, 400, 60, nullptr, nullptr);
    auto bar = std::make_unique<CQFToolbar>();
    ASSERT_TRUE(bar->CreateBar(&parent, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, 7300));
    bar->MoveWindow(0, 0, 200, 40);
    ASSERT_TRUE(bar->LoadResource(5001));
    drv::PumpUntilIdle();
    const QFToolbarItem& open = bar->Item(0);
    TOOLINFOA ti{};
    // An item: its index as the tool, the tip and the status text from string 4701.
    EXPECT_EQ(bar->OnToolHitTest(CPoint(open.x + 5, open.y + 5), &ti), 0);
    ASSERT_NE(ti.lpszText, nullptr);
    EXPECT_STREQ(ti.lpszText, "Open");
    EXPECT_EQ(ti.uId, 4701u);
    EXPECT_EQ(ti.hwnd, bar->m_hWnd);
    ::free(ti.lpszText);
    ASSERT_FALSE(parent.texts.empty());
    EXPECT_EQ(parent.texts.back(), "Opens a drawing");
    // The forward arrow: tool 2177 with the arrows' tip.
    const RECT arrow = bar->ForwardArrow();
    ASSERT_LT(arrow.left, arrow.right);
    ti = {};
    EXPECT_EQ(bar->OnToolHitTest(CPoint(arrow.left + 2, arrow.top + 2), &ti), 2177);
    EXPECT_STREQ(ti.lpszText, "More buttons");
    ::free(ti.lpszText);
    // Empty space: no tool, and the parent is told the status text is gone.
    ti = {};
    EXPECT_EQ(bar->OnToolHitTest(CPoint(5, 39), &ti), -1);
    EXPECT_EQ(parent.texts.back(), "");
    bar->DestroyWindow();
    parent.DestroyWindow();
}

// Each hit test first gives the thread's tooltip control the application's delay; a tool under
// the mouse asks to hear when the mouse leaves the bar (which resets the status text), the empty
// part of the bar cancels that.
TEST(Toolbar, HitTestsApplyTheTooltipDelayAndFollowTheMouseOut) {
    tbtest::ToolbarWindow w;
    CStatusParent parent;
    parent.CreateEx(0, nullptr, "Tips", WS_POPUP | WS_VISIBLE, 0, 0, 400, 60, nullptr, nullptr);
    auto bar = std::make_unique<CQFToolbar>();
    ASSERT_TRUE(bar->CreateBar(&parent, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, 7300));
    bar->MoveWindow(0, 0, 200, 40);
    ASSERT_TRUE(bar->LoadResource(5001));
    drv::PumpUntilIdle();
    const QFToolbarItem& open = bar->Item(0);
    const CPoint onItem(open.x + 5, open.y + 5);
    POINT inside = onItem;
    ::ClientToScreen(bar->m_hWnd, &inside);
    const auto hit = [&](CPoint point) {
        TOOLINFOA ti{};
        const INT_PTR tool = bar->OnToolHitTest(point, &ti);
        ::free(ti.lpszText);
        return tool;
    };

    // The thread's tooltip control gets the application's delay (timing 0: the short one). The
    // control is the test's only while nothing is pumped: the relay owns what the thread holds.
    {
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&parent));
        CToolTipCtrl* previous = AfxGetThreadState()->m_pToolTip;
        AfxGetThreadState()->m_pToolTip = &tip;
        w.app.SetToolTipTiming(0);
        tip.SetDelayTime(TTDT_INITIAL, 400);
        EXPECT_EQ(hit(onItem), 0);
        EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 25);
        AfxGetThreadState()->m_pToolTip = previous;
        tip.DestroyWindow();
    }
    drv::PumpUntilIdle();
    const auto resets = [&] { return std::count(parent.texts.begin(), parent.texts.end(), std::string()); };

    // The mouse already outside the bar: the leave comes at once and takes the status text away.
    ::SetCursorPos(700, 700);
    drv::PumpUntilIdle();
    EXPECT_EQ(hit(onItem), 0);
    EXPECT_EQ(parent.texts.back(), "Opens a drawing");
    drv::PumpUntilIdle();
    EXPECT_EQ(parent.texts.back(), "");

    // Over the tool, then over nothing: the tracking is cancelled, so leaving the bar afterwards
    // tells nothing more.
    ::SetCursorPos(inside.x, inside.y);
    drv::PumpUntilIdle();
    EXPECT_EQ(hit(onItem), 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(parent.texts.back(), "Opens a drawing");
    EXPECT_EQ(hit(CPoint(5, 39)), -1);
    drv::PumpUntilIdle();
    const auto before = resets();
    drv::MoveMouse(parent.m_hWnd, POINT{700, 700});
    drv::PumpUntilIdle();
    EXPECT_EQ(resets(), before);

    bar->DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
