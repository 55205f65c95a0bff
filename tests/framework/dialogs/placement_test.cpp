// Where framework dialogs open, and the initial control states that remove items.
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pu = platform::user32;

namespace {

class Placement : public dlgtest::RunningApp {};

CRect WindowRect(CWnd& window) {
    CRect r;
    window.GetWindowRect(&r);
    return r;
}

// A modeless stack dialog placed by mode; its size is the template's.
std::unique_ptr<CQFDialogImpl> OpenStack(int32_t mode, CWnd* parent = nullptr) {
    auto dialog = std::make_unique<CQFDialogImpl>(IDD_STACK, parent);
    dialog->m_placementMode = mode;
    EXPECT_TRUE(dialog->Create(IDD_STACK, parent));
    return dialog;
}

} // namespace

TEST_F(Placement, ModesPutTheDialogWhereTheyShouldInsideTheMonitorsWorkArea) {
    CSize size;
    {
        auto probe = OpenStack(CQFDialogBase::kPlaceTemplate);
        size = WindowRect(*probe).Size();
    }
    const int w = size.cx, h = size.cy;
    struct Case {
        const char* name;
        int32_t mode;
        std::optional<POINT> stored; // "dlgPosDflt"
        POINT cursor;
        std::vector<pu::MonitorConfig> monitors;
        POINT expected;
    };
    const std::vector<pu::MonitorConfig> one{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true}};
    const std::vector<pu::MonitorConfig> leftOfPrimary{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true},
                                                       {{-1280, 0, 0, 1024}, {-1280, 0, 0, 994}, false}};
    const Case cases[] = {
        {"remembered without values: centred",
         5,
         std::nullopt,
         {0, 0},
         one,
         {(1920 - w) / 2, (1080 - h) / 2}},
        {"remembered near the corner: inside", 5, POINT{1900, 1000}, {0, 0}, one, {1920 - w, 1080 - h}},
        {"remembered in the middle", 5, POINT{300, 200}, {0, 0}, one, {300, 200}},
        {"at the cursor", 3, std::nullopt, {640, 480}, one, {640, 480}},
        {"at the cursor on a monitor at negative x",
         3,
         std::nullopt,
         {-100, 990},
         leftOfPrimary,
         {-w, 994 - h}},
        {"centred on the parent, no parent", 1, std::nullopt, {0, 0}, one, {(1920 - w) / 2, (1080 - h) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pu::SetMonitors(c.monitors);
        app_.WriteProfileString("dlgPosDflt", nullptr, nullptr);
        if (c.stored) {
            app_.WriteProfileInt("dlgPosDflt", "dblClkX", c.stored->x);
            app_.WriteProfileInt("dlgPosDflt", "dblClkY", c.stored->y);
        }
        ::SetCursorPos(c.cursor.x, c.cursor.y);
        auto dialog = OpenStack(c.mode);
        EXPECT_EQ(WindowRect(*dialog).TopLeft(), CPoint(c.expected));
    }
}

TEST_F(Placement, TheMainWindowsCornerAndTheStoredPositionOfTheLastClose) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 60, 800, 600,
                              nullptr, nullptr));
    app_.m_pMainWnd = &main;
    {
        auto dialog = OpenStack(CQFDialogBase::kPlaceAtMainWnd);
        EXPECT_EQ(WindowRect(*dialog).TopLeft(), CPoint(120, 60));
        dialog->SetWindowPos(nullptr, 410, 220, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog->m_placementMode = CQFDialogBase::kPlaceRemembered;
        dialog->SaveWindowPosition(1);
    }
    auto next = OpenStack(CQFDialogBase::kPlaceRemembered);
    EXPECT_EQ(WindowRect(*next).TopLeft(), CPoint(410, 220));
    app_.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(Placement, ClampingMovesRightAndBottomFirstThenLeftAndTop) {
    CQFDialogImpl dialog(IDD_STACK);
    const RECT bounds{0, 0, 100, 100};
    struct Case {
        RECT in, out;
    } cases[] = {
        {{90, 95, 120, 130}, {70, 65, 100, 100}}, // past the right and bottom
        {{-20, -5, 10, 25}, {0, 0, 30, 30}},      // before the left and top
        {{-10, -10, 150, 130}, {0, 0, 160, 140}}, // larger: on the left and top edges
        {{10, 10, 20, 20}, {10, 10, 20, 20}},     // inside
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        dialog.ClampRectInto(r, bounds);
        EXPECT_TRUE(r.left == c.out.left && r.top == c.out.top && r.right == c.out.right &&
                    r.bottom == c.out.bottom)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST_F(Placement, RemovingTheBottomRowsShrinksByTheFreedHeightAndRemovingTheTopMovesTheRestUp) {
    auto rowRect = [](CWnd& dialog, int id) {
        CRect r;
        dialog.GetDlgItem(id)->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        return r;
    };
    auto reference = OpenStack(CQFDialogBase::kPlaceTemplate);
    const CRect full = WindowRect(*reference);
    const CRect row1 = rowRect(*reference, IDC_ROW1), row2 = rowRect(*reference, IDC_ROW2);
    const CRect row3 = rowRect(*reference, IDC_ROW3), row4 = rowRect(*reference, IDC_ROW4);

    CQFDialogImpl bottom(IDD_STACK);
    bottom.m_placementMode = CQFDialogBase::kPlaceTemplate;
    bottom.ApplyControlState(IDC_ROW3);
    bottom.ApplyControlState(IDC_ROW4);
    ASSERT_TRUE(bottom.Create(IDD_STACK));
    EXPECT_EQ(bottom.GetDlgItem(IDC_ROW3), nullptr);
    EXPECT_EQ(WindowRect(bottom).Height(), full.Height() - (row4.bottom - row2.bottom));
    EXPECT_EQ(WindowRect(bottom).Width(), full.Width());
    EXPECT_EQ(rowRect(bottom, IDC_ROW1), row1);
    EXPECT_EQ(rowRect(bottom, IDC_ROW2), row2);

    CQFDialogImpl top(IDD_STACK);
    top.m_placementMode = CQFDialogBase::kPlaceTemplate;
    top.ApplyControlState(IDC_ROW1);
    top.HideControlAtStart(IDC_ROW4);
    top.DisableControlAtStart(IDC_ROW3);
    ASSERT_TRUE(top.Create(IDD_STACK));
    const int up = row2.top - row1.top;
    EXPECT_EQ(rowRect(top, IDC_ROW2), CRect(row2.left, row2.top - up, row2.right, row2.bottom - up));
    EXPECT_EQ(rowRect(top, IDC_ROW3).top, row3.top - up);
    EXPECT_EQ(WindowRect(top).Height(), full.Height() - up);
    EXPECT_FALSE(top.GetDlgItem(IDC_ROW3)->IsWindowEnabled());
    EXPECT_FALSE(top.GetDlgItem(IDC_ROW4)->IsWindowVisible());
    EXPECT_TRUE(top.HasInitialControlState(IDC_ROW4));
    EXPECT_FALSE(top.HasInitialControlState(IDC_ROW3)); // disabling is not a state that changes the layout
    EXPECT_FALSE(top.HasInitialControlState(IDC_ROW2));
}

TEST_F(Placement, FitToContentLaysTheDialogOutAroundItsControlsWithTheMargin) {
    CQFDialogImpl dialog(IDD_STACK);
    dialog.m_placementMode = CQFDialogBase::kPlaceTemplate;
    dialog.SetFitToContent(true, 5);
    ASSERT_TRUE(dialog.Create(IDD_STACK));
    const RECT children = dialog.GetChildrenRect(true);
    CRect client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(children.left, 5);
    EXPECT_EQ(children.top, 5);
    EXPECT_EQ(client.right, children.right + 5);
    EXPECT_EQ(client.bottom, children.bottom + 5);
}

namespace {

// Knows item IDC_ROW2 as another window and shows or hides IDC_ROW3 itself.
class Provider : public CQFItemProviderIF, public CQFDialogItemIF {
public:
    CWnd* window = nullptr;
    bool visible = false;
    std::vector<int> shown;
    bool IsDialogVisible(CQFDialogBase*) override { return visible; }
    bool ShowProvidedItem(UINT id, int command) override {
        if (id != IDC_ROW3) return false;
        shown.push_back(command);
        return true;
    }
    CQFDialogItemIF* GetProvidedItem(UINT id) override { return id == IDC_ROW2 ? this : nullptr; }
    CWnd* GetWnd() override { return window; }
};

} // namespace

TEST_F(Placement, AnItemProviderIsAskedBeforeTheDialogsOwnItems) {
    CQFDialogImpl dialog(IDD_STACK);
    ASSERT_TRUE(dialog.Create(IDD_STACK));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "elsewhere", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    Provider provider;
    provider.window = &other;
    dialog.SetItemProvider(&provider);
    EXPECT_EQ(dialog.GetItemWnd(IDC_ROW2), &other);
    EXPECT_EQ(dialog.GetItemWnd(IDC_ROW1)->m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_ROW1));
    dialog.SetItemText(IDC_ROW2, "provided");
    CString text;
    other.GetWindowText(text);
    EXPECT_EQ(text, "provided");
    dialog.ShowItem(IDC_ROW3, false);
    EXPECT_EQ(provider.shown, std::vector<int>{SW_HIDE});
    // The provider took it: the item keeps its visible style.
    EXPECT_NE(::GetWindowLongA(::GetDlgItem(dialog.m_hWnd, IDC_ROW3), GWL_STYLE) & WS_VISIBLE, 0);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dialog.IsDialogShown()); // the provider's answer
    provider.visible = true;
    EXPECT_TRUE(dialog.IsDialogShown());
    provider.window = nullptr; // an item without a window: the dialog's own
    EXPECT_EQ(dialog.GetItemWnd(IDC_ROW2)->m_hWnd, ::GetDlgItem(dialog.m_hWnd, IDC_ROW2));
    dialog.SetItemProvider(nullptr);
    other.DestroyWindow();
}
