// CWnd's tooltip relay on the test clock: with EnableToolTips the mouse over a window reaches its
// OnToolHitTest, the thread's tooltip asks TTN_NEEDTEXT after its delay, and the window's
// ON_NOTIFY_EX entry answers the text.
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/dialog.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "tests/platform/mfc/resources/ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

constexpr UINT kFirst = 101, kSecond = 102;
constexpr UINT kCellTool = 2156; // the tool id of the drawn cell
constexpr UINT kTextAsHeapCopy = 0x40000000;

class CTipped : public CWnd {
public:
    struct Asked {
        UINT handlerId;
        UINT_PTR tool;
        bool toolIsWindow;
    };
    std::vector<Asked> asked;
    mutable int hitTests = 0;
    CRect cell{200, 100, 260, 140}; // a drawn part of the window with a tip of its own
    CButton first, second;

    BOOL Make() {
        if (!CreateEx(0, nullptr, "tipped", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr))
            return FALSE;
        first.Create("First", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), this, kFirst);
        second.Create("Second", WS_CHILD | WS_VISIBLE, CRect(10, 60, 110, 90), this, kSecond);
        EnableToolTips();
        return TRUE;
    }

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override {
        ++hitTests;
        if (cell.PtInRect(point)) {
            pTI->hwnd = m_hWnd;
            pTI->uId = kCellTool;
            pTI->rect = cell;
            pTI->uFlags = kTextAsHeapCopy;
            pTI->lpszText = strdup("The cell"); // the relay frees it
            return kCellTool;
        }
        return CWnd::OnToolHitTest(point, pTI);
    }

protected:
    BOOL OnNeedText(UINT id, NMHDR* hdr, LRESULT* result) {
        auto* info = reinterpret_cast<TOOLTIPTEXT*>(hdr);
        const bool isWindow = (info->uFlags & TTF_IDISHWND) != 0;
        asked.push_back({id, hdr->idFrom, isWindow});
        const int control = isWindow ? ::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom)) : 0;
        std::snprintf(info->szText, sizeof info->szText, "Tip of %d", control);
        *result = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipped, CWnd)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
END_MESSAGE_MAP()

TEST(MfcToolTipRelay, HoverAsksTheHitTestThenTheTextAfterTheDelay) {
    drv::SetTicks(10000);
    CTipped w;
    ASSERT_TRUE(w.Make());
    drv::PumpUntilIdle();

    // No tooltip until the mouse is over the window.
    EXPECT_EQ(AfxGetThreadState()->m_pToolTip, nullptr);
    drv::MoveMouse(w.m_hWnd, {150, 20});
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetToolCount(), 0) << "nothing under the mouse yet";
    tip->SetDelayTime(TTDT_INITIAL, 400);
    const int hitsBefore = w.hitTests;
    drv::MoveMouse(w.first.m_hWnd, {20, 10});
    EXPECT_GT(w.hitTests, hitsBefore) << "the move over the child asked the owner";
    EXPECT_EQ(tip->GetToolCount(), 1);
    // The delay counts from the first move over the tool; moving within it does not restart it.
    drv::MoveMouse(w.first.m_hWnd, {30, 12});
    drv::AdvanceClock(399);
    EXPECT_TRUE(w.asked.empty());
    EXPECT_FALSE(tip->IsWindowVisible());
    drv::AdvanceClock(1);
    ASSERT_EQ(w.asked.size(), 1u);
    EXPECT_EQ(w.asked[0].handlerId, 0u) << "the entry for id 0 takes every tool";
    EXPECT_EQ(w.asked[0].tool, reinterpret_cast<UINT_PTR>(w.first.m_hWnd));
    EXPECT_TRUE(w.asked[0].toolIsWindow);
    EXPECT_TRUE(tip->IsWindowVisible()) << "a tip shows only with the text the handler answered";
    drv::SaveImage(drv::Snapshot(nullptr), "mfc_tooltip_relay_screen");

    // To the second button: its tool replaces the first, whose tip goes at once; the new one
    // waits the initial delay again.
    drv::MoveMouse(w.second.m_hWnd, {20, 10});
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetToolCount(), 1);
    drv::AdvanceClock(399);
    EXPECT_EQ(w.asked.size(), 1u);
    drv::AdvanceClock(1);
    ASSERT_EQ(w.asked.size(), 2u);
    EXPECT_EQ(w.asked[1].tool, reinterpret_cast<UINT_PTR>(w.second.m_hWnd));
    EXPECT_TRUE(tip->IsWindowVisible());

    // Off every tool: the tip goes and nothing more is asked.
    drv::MoveMouse(w.m_hWnd, {150, 20});
    EXPECT_FALSE(tip->IsWindowVisible());
    drv::AdvanceClock(2000);
    EXPECT_EQ(w.asked.size(), 2u);
    EXPECT_FALSE(tip->IsWindowVisible());
}

TEST(MfcToolTipRelay, AHitTestsOwnTextShowsWithoutAsking) {
    drv::SetTicks(10000);
    CTipped w;
    ASSERT_TRUE(w.Make());
    drv::PumpUntilIdle();
    drv::MoveMouse(w.m_hWnd, {210, 110});
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    ASSERT_NE(tip, nullptr);
    // Moving inside the cell hits the same tool again (a new heap text each time, freed each time).
    drv::MoveMouse(w.m_hWnd, {220, 120});
    drv::AdvanceClock(static_cast<uint32_t>(tip->GetDelayTime(TTDT_INITIAL)));
    EXPECT_TRUE(w.asked.empty());
    ASSERT_TRUE(tip->IsWindowVisible());
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ASSERT_TRUE(tip->SendMessage(TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(ti.uId, kCellTool);
    EXPECT_EQ(ti.uFlags, kTextAsHeapCopy);
    EXPECT_EQ(CRect(ti.rect), w.cell);
    CString text;
    tip->GetText(text, &w, kCellTool);
    EXPECT_STREQ(text, "The cell");
    EXPECT_EQ(tip->GetToolCount(), 1) << "one tool at a time";
    drv::SaveSnapshot(tip->m_hWnd, "mfc_tooltip_relay_cell");
}

TEST(MfcToolTipRelay, WindowsWithoutToolTipsAreLeftAlone) {
    drv::SetTicks(10000);
    CTipped w;
    ASSERT_TRUE(w.Make());
    w.EnableToolTips(FALSE);
    drv::PumpUntilIdle();
    drv::MoveMouse(w.first.m_hWnd, {20, 10});
    drv::AdvanceClock(3000);
    EXPECT_EQ(w.hitTests, 0);
    EXPECT_TRUE(w.asked.empty());
}

TEST(MfcToolTipRelay, ANewOwnerGetsATooltipOfItsOwn) {
    drv::SetTicks(10000);
    auto first = std::make_unique<CTipped>();
    ASSERT_TRUE(first->Make());
    drv::PumpUntilIdle();
    drv::MoveMouse(first->first.m_hWnd, {20, 10});
    ASSERT_NE(AfxGetThreadState()->m_pToolTip, nullptr);
    first.reset(); // the owner and its tooltip's tool go

    CTipped second;
    ASSERT_TRUE(second.Make());
    drv::PumpUntilIdle();
    drv::MoveMouse(second.second.m_hWnd, {20, 10});
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::GetWindow(tip->m_hWnd, GW_OWNER), second.m_hWnd);
    drv::AdvanceClock(static_cast<uint32_t>(tip->GetDelayTime(TTDT_INITIAL)));
    ASSERT_EQ(second.asked.size(), 1u);
    EXPECT_EQ(second.asked[0].tool, reinterpret_cast<UINT_PTR>(second.second.m_hWnd));
}

// A modal dialog's own loop relays too.
class CTippedDialog : public CDialog {
public:
    CTippedDialog() : CDialog(IDD_ORDER) {}
    std::vector<int> asked; // control ids

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        EnableToolTips();
        return TRUE;
    }

protected:
    BOOL OnNeedText(UINT, NMHDR* hdr, LRESULT*) {
        auto* info = reinterpret_cast<TOOLTIPTEXT*>(hdr);
        const int control = ::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom));
        asked.push_back(control);
        std::snprintf(info->szText, sizeof info->szText, "Control %d", control);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTippedDialog, CDialog)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, OnNeedText)
END_MESSAGE_MAP()

TEST(MfcToolTipRelay, AModalDialogAsksForTheTextOfTheControlUnderTheMouse) {
    drv::SetTicks(10000);
    CTippedDialog dlg;
    bool shown = false;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        drv::MoveMouse(GetDlgItem(loop.window, IDOK), {10, 5});
        CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
        if (tip) drv::AdvanceClock(static_cast<uint32_t>(tip->GetDelayTime(TTDT_INITIAL)));
        shown = tip && tip->IsWindowVisible();
        drv::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dlg.asked, (std::vector<int>{IDOK}));
}

} // namespace
