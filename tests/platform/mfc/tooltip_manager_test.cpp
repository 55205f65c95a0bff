// The application's tooltip manager: the thread tooltip of CWnd's relay takes the class and look
// the manager gives the default type, and a CMFCToolTipCtrl sizes itself to its label (and
// description) and draws with the theme's or the record's colours.
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/tooltip_manager.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

namespace drv = platform::testing;

// A window with one button and tooltips switched on. The tip's text is not stored in the tooltip
// but asked for through OnNeedText when it is wanted.
class CTipOwner : public CWnd {
public:
    CButton button;
    std::string text = "Open the material";

    // It answers FALSE when the window cannot be made, and then neither the button nor the
    // tooltips are set up.
    BOOL Make() {
        if (!CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr))
            return FALSE;
        button.Create("Open", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), this, 101);
        EnableToolTips();
        return TRUE;
    }

protected:
    BOOL OnNeedText(UINT, NMHDR* hdr, LRESULT* result) {
        auto* info = reinterpret_cast<TOOLTIPTEXT*>(hdr);
        // The record's buffer has a fixed size, so a longer text is cut to fit and still
        // terminated.
        std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
        *result = 0;
        // TRUE marks the notification as handled, which stops its routing to other handlers.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTipOwner, CWnd)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
END_MESSAGE_MAP()

// Hovers the owner's button until the thread's tooltip shows; answers it.
CToolTipCtrl* ShowTip(CTipOwner& owner) {
    drv::PumpUntilIdle();
    // The first move over the button makes the relay create the thread's tooltip, so the pointer
    // is read only after it.
    drv::MoveMouse(owner.button.m_hWnd, {20, 10});
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    if (!tip) return nullptr;
    // The second move gives the tooltip that now exists a mouse message of its own. The clock is
    // then advanced by exactly the tip's initial delay, so no real waiting is needed.
    drv::MoveMouse(owner.button.m_hWnd, {22, 12});
    drv::AdvanceClock(static_cast<uint32_t>(tip->GetDelayTime(TTDT_INITIAL)));
    return tip->IsWindowVisible() ? tip : nullptr;
}

// The class of the thread's tooltip for each set-up of the manager.
TEST(MfcTooltipManager, TheDefaultTypesClassMakesTheRelaysTooltip) {
    struct Case {
        const char* what;
        bool manager;
        UINT types;
        const CRuntimeClass* runtimeClass;
        // Tells whether the tip must be a CMFCToolTipCtrl; in the other cases a tooltip still has
        // to appear, but a plain one.
        bool feature;
    };
    const Case cases[] = {
        {"no manager", false, 0, nullptr, false},
        {"all types", true, AFX_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CMFCToolTipCtrl), true},
        {"the default type", true, AFX_TOOLTIP_TYPE_DEFAULT, RUNTIME_CLASS(CMFCToolTipCtrl), true},
        {"other types only", true, 0x0002 | 0x0004, RUNTIME_CLASS(CMFCToolTipCtrl), false},
        {"no class", true, AFX_TOOLTIP_TYPE_ALL, nullptr, false},
        {"not a tooltip class", true, AFX_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CWnd), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drv::SetTicks(10000);
        // Each case has an application of its own, so the manager's settings do not carry over.
        // The owner is declared after it and is destroyed first.
        CWinAppEx app(TRUE);
        CMFCToolTipInfo params;
        params.m_bVislManagerTheme = TRUE;
        if (c.manager) app.GetTooltipManager()->SetTooltipParams(c.types, c.runtimeClass, &params);
        CTipOwner owner;
        ASSERT_TRUE(owner.Make());
        CToolTipCtrl* tip = ShowTip(owner);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->IsKindOf(RUNTIME_CLASS(CMFCToolTipCtrl)), c.feature);
        // The cast is valid only for the cases expected to have this class.
        if (c.feature) {
            EXPECT_TRUE(static_cast<CMFCToolTipCtrl*>(tip)->GetParams().m_bVislManagerTheme);
        }
        // The tooltip timing of the application works on whichever class it is.
        tip->SetDelayTime(TTDT_INITIAL, 25);
        EXPECT_EQ(tip->GetDelayTime(TTDT_INITIAL), 25);
        // The tooltip belongs to the thread and would outlive the case. It is deleted through a
        // copy of the pointer and the thread's pointer is cleared, so that the next case makes one
        // of its own class.
        CToolTipCtrl* held = AfxGetThreadState()->m_pToolTip;
        CTooltipManager::DeleteToolTip(held);
        AfxGetThreadState()->m_pToolTip = nullptr;
    }
    // The last application went out of scope with the loop.
    EXPECT_EQ(afxTooltipManager, nullptr) << "the application's manager goes with it";
}

// Looks for a pixel of the colour in the rectangle.
bool HasColour(const drv::Image& image, const CRect& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.ColorAt(x, y) == colour) return true;
    return false;
}

TEST(MfcTooltipManager, TheTipSizesToItsLabelAndDrawsTheThemesColours) {
    drv::SetTicks(10000);
    CWinAppEx app(TRUE);
    CMFCToolTipInfo params;
    params.m_bVislManagerTheme = TRUE;
    params.m_clrFill = RGB(255, 0, 0); // the theme wins over the record
    app.GetTooltipManager()->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CMFCToolTipCtrl), &params);
    CTipOwner owner;
    ASSERT_TRUE(owner.Make());
    auto* tip = static_cast<CMFCToolTipCtrl*>(ShowTip(owner));
    ASSERT_NE(tip, nullptr);
    CString shown;
    tip->GetWindowText(shown);
    EXPECT_STREQ(shown, "Open the material");

    // Bold label: wider than the plain text, and the tip is the label and its padding.
    CClientDC dc(tip);
    ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    // Measured in the normal weight, as a lower bound for the bold label.
    const CSize plain = dc.GetTextExtent(shown);
    CRect client;
    tip->GetClientRect(&client);
    // The padding is 4 pixels on each side, 8 together. For a plain width of 90 the tip has to be
    // wider than 98 and narrower than 143.
    EXPECT_GT(client.Width(), plain.cx + 8);
    EXPECT_LT(client.Width(), plain.cx * 3 / 2 + 8);
    EXPECT_EQ(client.Height(), plain.cy + 8);

    const drv::Image image = drv::Snapshot(tip->m_hWnd);
    drv::SaveSnapshot(tip->m_hWnd, "mfc_tooltip_manager_theme");
    ASSERT_EQ(image.width, client.Width());
    // The corner pixel belongs to the border, while (2, 2) lies in the padding, where only the
    // fill can be.
    EXPECT_EQ(image.ColorAt(0, 0), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(image.ColorAt(2, 2), ::GetSysColor(COLOR_INFOBK));
    EXPECT_TRUE(
        HasColour(image, CRect(4, 4, client.right - 4, client.bottom - 4), ::GetSysColor(COLOR_INFOTEXT)));
    // The record's red fill must not show anywhere, which proves that the theme took over.
    EXPECT_FALSE(HasColour(image, client, RGB(255, 0, 0)));
}

TEST(MfcTooltipManager, WithoutTheThemeTheRecordsColoursAndTheDescriptionDraw) {
    drv::SetTicks(10000);
    CWinAppEx app(TRUE);
    // The theme flag is not set this time, so the colours below are the ones expected in the
    // drawing.
    CMFCToolTipInfo params;
    params.m_clrFill = RGB(255, 255, 255);
    params.m_clrFillGradient = RGB(200, 220, 255);
    params.m_clrText = RGB(0, 0, 160);
    params.m_clrBorder = RGB(0, 120, 0);
    params.m_bDrawSeparator = TRUE;
    params.m_nMaxDescrWidth = 120;
    app.GetTooltipManager()->SetTooltipParams(AFX_TOOLTIP_TYPE_DEFAULT, RUNTIME_CLASS(CMFCToolTipCtrl),
                                              &params);
    CTipOwner owner;
    ASSERT_TRUE(owner.Make());
    // ShowTip is not used because the description has to be set after the tooltip is created but
    // before it is shown and takes its size.
    drv::PumpUntilIdle();
    drv::MoveMouse(owner.button.m_hWnd, {20, 10});
    // The cast gives null both when there is no tooltip and when it has another class, so the next
    // check covers both.
    auto* tip = dynamic_cast<CMFCToolTipCtrl*>(AfxGetThreadState()->m_pToolTip);
    ASSERT_NE(tip, nullptr);
    tip->SetDescription("Picks a material from the library and shows it in the preview box.");
    drv::AdvanceClock(static_cast<uint32_t>(tip->GetDelayTime(TTDT_INITIAL)));
    ASSERT_TRUE(tip->IsWindowVisible());

    CRect client;
    tip->GetClientRect(&client);
    CClientDC dc(tip);
    ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    const CSize line = dc.GetTextExtent(CString("Ag"));
    EXPECT_LE(client.Width(), 4 + 120 + 4 + 40) << "the description wraps at its width";
    // Three lines at least: one for the label and two or more for the description, which shows
    // that it wrapped.
    EXPECT_GE(client.Height(), 4 + line.cy * 3 + 4) << "a label and a wrapped description";

    const drv::Image image = drv::Snapshot(tip->m_hWnd);
    drv::SaveSnapshot(tip->m_hWnd, "mfc_tooltip_manager_description");
    // The border is one pixel wide, so the gradient's first row is 1 and its last is bottom - 2.
    EXPECT_EQ(image.ColorAt(0, 0), RGB(0, 120, 0));
    EXPECT_EQ(image.ColorAt(1, 1), RGB(255, 255, 255)) << "the gradient starts at the fill";
    EXPECT_EQ(image.ColorAt(1, client.bottom - 2), RGB(200, 220, 255)) << "and ends at the gradient colour";
    // The label's band and the one below it are searched separately, so a missing description is
    // not hidden by the label's text.
    EXPECT_TRUE(HasColour(image, CRect(4, 4, client.right - 4, 4 + line.cy), RGB(0, 0, 160)));
    EXPECT_TRUE(HasColour(image, CRect(4, 4 + line.cy, client.right - 4, client.bottom - 4), RGB(0, 0, 160)));
    // The separator between label and description is a line of the border colour.
    EXPECT_TRUE(HasColour(image, CRect(4, 4 + line.cy, 6, 4 + line.cy + 4), RGB(0, 120, 0)));
}

} // namespace
