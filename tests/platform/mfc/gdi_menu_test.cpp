// The DC and GDI object wrappers drawing in WM_PAINT, owner-drawn buttons drawn through
// reflection, and CMenu.
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

namespace {

// Paints a window and an owner-drawn child button and checks the result by pixel, then follows GDI
// handles and menus through the wrapper objects that stand for them. The colours here serve both
// the drawing code and the checks, so an exact comparison holds. The menu test builds on itself:
// item positions, text and states set early are relied on later, and its owner window receives the
// draw and measure requests that must find their way to a menu object.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 0);

// Paints a red band, a blue frame and a green owner-drawn button child.
class CPainter : public CWnd {
protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        dc.FillSolidRect(0, 0, client.Width(), 10, kRed);
        // Declared after dc, so it is destroyed before dc and must be out of the DC by then.
        CPen pen(PS_SOLID, 1, kBlue);
        CPen* old = dc.SelectObject(&pen);
        // Rectangle fills with the current brush; the null brush keeps the white background inside
        // the frame.
        CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        // Right and bottom are exclusive, so the frame covers x 20 to 59 and y 20 to 49; (20, 30)
        // is on its left edge and (40, 35) inside it.
        dc.Rectangle(20, 20, 60, 50);
        dc.SelectObject(old);
        (void)oldBrush;
        CSize extent = dc.GetTextExtent("Wide text");
        EXPECT_GT(extent.cx, extent.cy);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPainter, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CGreenButton : public CButton {
public:
    int m_draws = 0;
    void DrawItem(DRAWITEMSTRUCT* item) override {
        ++m_draws;
        CDC* dc = CDC::FromHandle(item->hDC);
        CBrush green(kGreen);
        // rcItem is in the button's own coordinates. The button starts at (70, 40), so the test's
        // point (90, 55) is (20, 15) here, the middle of its 40 by 30 area.
        dc->FillRect(&item->rcItem, &green);
    }
};

TEST(Drawing, WrappersDrawInWmPaintAndOwnerDrawnButtonsDrawThroughReflection) {
    CPainter w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "paint", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
    CGreenButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(70, 40, 110, 70), &w, 9));
    const auto image = platform::testing::Snapshot(w.m_hWnd);
    platform::testing::SaveImage(image, "mfc_painter");
    EXPECT_EQ(image.ColorAt(5, 5), kRed);
    EXPECT_EQ(image.ColorAt(20, 30), kBlue) << "the frame's left edge";
    EXPECT_EQ(image.ColorAt(40, 35), RGB(255, 255, 255)) << "the null brush left the inside";
    EXPECT_EQ(image.ColorAt(90, 55), kGreen);
    // At least one, not exactly one: a window may be asked to paint more than once.
    EXPECT_GE(button.m_draws, 1);
}

TEST(Drawing, TemporaryWrappersStandForHandlesAndGoAtIdleTime) {
    HBRUSH brush = CreateSolidBrush(kBlue);
    CBrush* temporary = CBrush::FromHandle(brush);
    EXPECT_EQ(CGdiObject::FromHandle(brush), temporary) << "the temporary is of the handle's kind";
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hObject, brush);
    EXPECT_EQ(CBrush::FromHandle(brush), temporary) << "one temporary per handle";
    // Frees the temporary wrappers, so temporary must not be used after this; the brush handle
    // itself is still valid.
    platform::mfc::DeleteTempMaps();
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH) << "the handle outlives its wrapper";
    {
        CBrush owner;
        // From here the handle belongs to owner, whose destructor deletes the brush at the end of
        // this block.
        ASSERT_TRUE(owner.Attach(brush));
        EXPECT_EQ(CGdiObject::FromHandle(brush), &owner);
    }
    EXPECT_EQ(GetObjectType(brush), 0u) << "the owning wrapper deleted it";
}

// Counts draw requests and answers measuring with a fixed height that the test looks for.
class COwnerMenu : public CMenu {
public:
    int m_draws = 0;
    void DrawItem(DRAWITEMSTRUCT*) override { ++m_draws; }
    void MeasureItem(MEASUREITEMSTRUCT* item) override { item->itemHeight = 23; }
};

TEST(Menus, CMenuBuildsTracksAndFindsItsObjectAgain) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 2026, "&Open"));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 2407, "&Close"));
    // Goes in front of the others, giving First, Open, separator, Close; hence four items and 2407
    // at position 3.
    EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 2000, "First"));
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(3), 2407u);
    CString text;
    // The length counts the ampersand but not the terminator.
    EXPECT_EQ(menu.GetMenuString(2026, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, "&Open");
    menu.EnableMenuItem(2407, MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(2407, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);

    // Arranged before tracking starts, because TrackPopupMenu does not return until the menu is
    // closed.
    platform::testing::ChooseMenuItem("Open");
    // TPM_RETURNCMD makes the result the chosen id instead of a success flag.
    EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner)), 2026u);

    // CCmdUI on a menu item: by position.
    CCmdUI ui;
    ui.m_pMenu = &menu;
    // Position 1 is the Open item, since First was inserted before it.
    ui.m_nIndex = 1;
    ui.m_nID = 2026;
    ui.SetCheck(1);
    ui.SetText("Re&open");
    ui.Enable(FALSE);
    EXPECT_EQ(menu.GetMenuState(2026, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), MF_CHECKED | MF_GRAYED);
    EXPECT_EQ(menu.GetMenuString(2026, text, MF_BYCOMMAND), 7);
    EXPECT_EQ(text, "Re&open");

    // An owner-drawn item draws through its menu object when the owner is asked to draw it.
    COwnerMenu drawn;
    ASSERT_TRUE(drawn.CreatePopupMenu());
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    // For menus this field carries the menu handle, not a window, and it is what leads back to
    // drawn.
    item.hwndItem = reinterpret_cast<HWND>(drawn.m_hMenu);
    owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(drawn.m_draws, 1);
    // Measuring names only the item: the menu that holds it answers.
    ASSERT_TRUE(drawn.AppendMenu(MF_OWNERDRAW, 4711, nullptr));
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 4711;
    owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemHeight, 23u);
    // Detaching also gives up ownership, so the test has to destroy the handle itself.
    HMENU h = menu.Detach();
    EXPECT_NE(CMenu::FromHandle(h), &menu) << "a detached menu is no longer the object's";
    EXPECT_TRUE(DestroyMenu(h));
}

} // namespace
