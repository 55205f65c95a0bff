// A framework dialog with a focus-bar grip inside a host window, in the running application: the
// items of its focus bar stand for the dialog's fields (clicks, command UI, the taking over of
// check states and combo texts, the cursor), the external dialog holds the bar, and the grip
// opens it and places it beside the host (mirrored at the screen's left edge). The bar beside its
// dialog is written as "focus_bar_beside_dialog.png".
#include "framework/app/focus_bar_grips.h"
#include "framework/controls/check_box.h"
#include "framework/controls/qf_combo.h"
#include "framework/controls/qf_edit.h"
#include "framework/controls/toolbar/focus_bar.h"
#include "framework/controls/toolbar/focusbar/external_focus_bar.h"
#include "framework/controls/toolbar/focusbar/focus_bar_grip.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/focusbar/resources/ids.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace fm = framework::messages;
namespace drv = platform::testing;

namespace {

// Asks the external dialog which window it belongs to; the answer is written through an address
// passed in wParam.
const UINT kFocusBarGetOwner = fm::Register(fm::kFocusBarGetOwner);

// Bound to no variable: its exchange reports success and moves nothing, so the field's text is
// whatever a test puts into the window.
class CNameEdit : public CQFEdit {
public:
    LRESULT OnExchange(bool, bool) override { return 1; }
};

// List indexes start at 0 and the bound values at 1. CB_SETCURSEL with 0, 1 and 2 therefore picks
// "Draft", "Normal" and "Best", while the start value 2 of quality means "Normal".
class CQualityBox : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    explicit CQualityBox(int32_t* bound) : CQFComboBoxTempl(bound) {}
    void AddItems() override {
        AddItem("Draft", 1);
        AddItem("Normal", 2);
        AddItem("Best", 3);
    }
};

// The fields dialog: its controls bound as a derived dialog binds them, and a grip made where the
// dialog control helpers make it. It records the displays its fields (and the bar) report and the
// commands it is posted.
class CFieldsDialog : public CQFDialogImpl {
public:
    // The controls created with new are handed over and not deleted anywhere in this class; the
    // combo box is a member and goes with the dialog.
    explicit CFieldsDialog(CWnd* parent) : CQFDialogImpl(IDD_FB_FIELDS, parent) {
        AddControl(new CNameEdit, IDC_FB_NAME, nullptr, 0);
        AddControl(new CQFCheckBox(&shadows, nullptr, nullptr), IDC_FB_SHADOWS, nullptr, 0);
        AddControl(&qualityBox_, IDC_FB_QUALITY, nullptr, 0); // combo boxes do not delete themselves
        // The pair shares mesh, with 0 for coarse and 1 for fine. As mesh starts at 0, coarse is
        // the button found checked when the dialog opens.
        AddControl(new CQFRadioBtn(&mesh, 4, 0, nullptr, nullptr), IDC_FB_COARSE, nullptr, 0);
        AddControl(new CQFRadioBtn(&mesh, 4, 1, nullptr, nullptr), IDC_FB_FINE, nullptr, 0);
        AddControl(new CQFCheckBox(&locked, nullptr, nullptr), IDC_FB_LOCKED, nullptr, 0);
    }
    // Runs before the base class destructor, so the grip is deleted while the base part of its
    // dialog still exists. If the window was never created, grip is null and the delete does
    // nothing.
    ~CFieldsDialog() override { delete grip; }

    CQFFocusbarGrip* grip = nullptr;
    // Holds the wParam of each reported display. It is a window handle in integer form, which lets
    // a test tell a report from the bar apart from one by a field.
    std::vector<WPARAM> displays;
    std::vector<UINT> commands;
    int32_t shadows = 0, quality = 2, mesh = 0, locked = 0;

protected:
    CQualityBox qualityBox_{&quality};

    // Replaces the base step altogether, so the grip is made here without consulting an
    // application option, and this override makes no static wrappers.
    void MakeGripAndStaticWrappers() override { grip = new CQFFocusbarGrip(this); }
    void UpdateDisplay(WPARAM wParam, LPARAM) override { displays.push_back(wParam); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // An lParam of 0 marks a command that comes from no control; a control's notification
        // carries its window handle there. Without the test, edits and buttons would fill the list
        // with their own notifications. Both sorts still go on to the base class.
        if (lParam == 0) commands.push_back(LOWORD(wParam));
        return CQFDialogImpl::OnCommand(wParam, lParam);
    }
};

// Each test starts with the host on screen, the dialog inside it and the bar already open. Helpers
// address items by command id and turn that into an index or a point when needed.
class FocusBarTest : public dlgtest::RunningApp {
protected:
    // At x = 400 there is room for the bar on the host's left. The wrapper macro is needed because
    // an ASSERT failing inside Open returns from Open alone, and the set-up would otherwise carry
    // on.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Open(400)); }
    void TearDown() override { Close(); }

    // The host window at hostX with the dialog inside, the grip opened.
    void Open(int hostX) {
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, hostX, 100,
                                   300, 220, nullptr, nullptr));
        dialog_ = std::make_unique<CFieldsDialog>(&host_);
        ASSERT_TRUE(dialog_->Create(IDD_FB_FIELDS, &host_));
        dialog_->MoveWindow(0, 0, 300, 220);
        // Lets the work queued by creating and moving the windows finish before the grip and its
        // bar are examined.
        drv::PumpUntilIdle();
        ASSERT_NE(dialog_->grip, nullptr);
        ASSERT_NE(dialog_->grip->ExternalBar(), nullptr);
        bar_ = dialog_->grip->ExternalBar()->Focusbar();
        ASSERT_NE(bar_, nullptr);
        // Six fields and the two commands reset and help make eight items.
        ASSERT_EQ(bar_->GetItemCount(), 8);
        // The bar is opened the way a user does it, with a click inside the grip, and then checked
        // both as the grip's state and as a visible window.
        drv::Click(dialog_->grip->m_hWnd, {3, 3});
        ASSERT_TRUE(dialog_->grip->IsOpen());
        ASSERT_TRUE(dialog_->grip->ExternalBar()->IsWindowVisible());
        // Drops what was reported while opening, so a test that expects no field to change can
        // require an empty list.
        dialog_->displays.clear();
    }
    // Can be called twice, which happens when a test closes the dialog itself and TearDown
    // follows: the smart pointer is empty by then and the host's handle is cleared. The dialog's
    // window is destroyed before its object, and bar_ is reset because the bar does not outlive
    // the grip it was taken from.
    void Close() {
        if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
        dialog_.reset();
        if (host_.m_hWnd) host_.DestroyWindow();
        bar_ = nullptr;
    }
    int Index(UINT command) const { return bar_->FindCommandIndex(command); }
    uint32_t Flags(UINT command) const { return bar_->GetButtonFlags(Index(command)); }
    // In the bar's client coordinates, as the mouse messages and driver calls below expect.
    POINT Centre(UINT command) const {
        const RECT r = bar_->Item(Index(command)).Rect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickItem(UINT command) { drv::Click(bar_->m_hWnd, Centre(command)); }
    // Only the button-down half of a click. It is sent synchronously and leaves the item held, so
    // a test can look at the state between press and release.
    void Press(UINT command) {
        const POINT p = Centre(command);
        bar_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    // Takes a point rather than a command, so the button can also be let go outside the item that
    // was pressed.
    void Release(POINT p) { bar_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
    HWND Field(UINT id) const { return ::GetDlgItem(dialog_->m_hWnd, static_cast<int>(id)); }
    // Runs one command update at once, so a test decides exactly when the items catch up with the
    // controls.
    void Pass() { bar_->UpdateCommandUI(AfxGetMainWnd(), FALSE); }
    // The screen around the host and the bar, written for a look.
    void SaveScene(const char* name) {
        RECT host = ScreenRect(host_), bar = ScreenRect(*dialog_->grip->ExternalBar());
        const drv::Image screen = drv::Snapshot(nullptr);
        // Cuts out the rectangle around both windows with a margin of 10 pixels, limited to the
        // screen. For a host 300 wide at x = 400 with the bar on its left, the right edge is 700 +
        // 10 = 710; for a host at x = 0 the left edge would be -10 and becomes 0.
        const int left = std::max(0, static_cast<int>(std::min(host.left, bar.left)) - 10);
        const int top = std::max(0, static_cast<int>(std::min(host.top, bar.top)) - 10);
        const int right = std::min(screen.width, static_cast<int>(std::max(host.right, bar.right)) + 10);
        const int bottom = std::min(screen.height, static_cast<int>(std::max(host.bottom, bar.bottom)) + 10);
        drv::Image part;
        part.width = right - left;
        part.height = bottom - top;
        // Pixels are appended row by row from the top, matching the width and height set just
        // before.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                part.pixels.push_back(screen.At(x, y));
        drv::SaveImage(part, name);
    }
    RECT ScreenRect(CWnd& w) const {
        RECT r;
        w.GetWindowRect(&r);
        return r;
    }

    CWnd host_;
    std::unique_ptr<CFieldsDialog> dialog_;
    // Borrowed from the grip's external dialog, not owned; valid between Open and Close.
    CQFFocusbar* bar_ = nullptr;
};

TEST_F(FocusBarTest, ItemsKnowTheirControlsAndItemsWithoutOneAreToolbarItems) {
    ASSERT_TRUE(bar_->TableValid());
    struct Case {
        UINT command;
        int32_t kind;
    };
    // Covers each kind of item. An item whose command belongs to no field of the dialog counts as
    // having no control, which makes it behave as an ordinary toolbar button.
    for (const Case& c : {Case{IDC_FB_NAME, CQFFocusbar::kEditField},
                          {IDC_FB_SHADOWS, CQFFocusbar::kCheckBox},
                          {IDC_FB_QUALITY, CQFFocusbar::kComboBox},
                          {IDC_FB_COARSE, CQFFocusbar::kRadioButton},
                          {IDC_FB_LOCKED, CQFFocusbar::kCheckBox},
                          {IDC_FB_RESET, CQFFocusbar::kNoControl},
                          {IDC_FB_HELP, CQFFocusbar::kNoControl}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(bar_->GetControlKind(Index(c.command)), c.kind);
    }
    // The second argument is a mask of kinds, so one call can ask about several: the check box
    // falls within 2 | 4 and the edit field does not.
    EXPECT_TRUE(bar_->IsControlKind(Index(IDC_FB_SHADOWS), 2 | 4));
    EXPECT_FALSE(bar_->IsControlKind(Index(IDC_FB_NAME), 2 | 4));

    // An item with a down picture is pressed (0x20000) and runs its command on the release inside.
    Press(IDC_FB_RESET);
    EXPECT_EQ(Flags(IDC_FB_RESET) & QFTBI_DOWN, QFTBI_DOWN);
    // Commands arrive through the message queue, so the queue has to be emptied before an empty
    // list proves that the press ran nothing.
    drv::PumpUntilIdle();
    EXPECT_TRUE(dialog_->commands.empty());
    Release(Centre(IDC_FB_RESET));
    drv::PumpUntilIdle();
    EXPECT_EQ(dialog_->commands, std::vector<UINT>{IDC_FB_RESET});
    EXPECT_EQ(Flags(IDC_FB_RESET) & (QFTBI_DOWN | QFTBI_CHECKED), 0u);
    // A release outside undoes the press and runs nothing.
    dialog_->commands.clear();
    Press(IDC_FB_RESET);
    // MAKELPARAM keeps the low 16 bits of each coordinate. -50 becomes 0xFFCE, which is -50 again
    // when read as a signed 16-bit number, so the point really lies outside the bar.
    Release({-50, -50});
    drv::PumpUntilIdle();
    EXPECT_TRUE(dialog_->commands.empty());
    EXPECT_EQ(Flags(IDC_FB_RESET) & (QFTBI_DOWN | QFTBI_CHECKED), 0u);
    // Without a down picture the command runs at the press.
    Press(IDC_FB_HELP);
    drv::PumpUntilIdle();
    EXPECT_EQ(dialog_->commands, std::vector<UINT>{IDC_FB_HELP});
    Release(Centre(IDC_FB_HELP));
    drv::PumpUntilIdle();
    // Still a single entry: the release must not run the command a second time after the press
    // already did.
    EXPECT_EQ(dialog_->commands, std::vector<UINT>{IDC_FB_HELP});
    // No field changed on the way.
    EXPECT_TRUE(dialog_->displays.empty());
}

TEST_F(FocusBarTest, ClickingACheckBoxItemChecksAndUnchecksTheBox) {
    ASSERT_EQ(::SendMessageA(Field(IDC_FB_SHADOWS), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickItem(IDC_FB_SHADOWS);
    EXPECT_EQ(::SendMessageA(Field(IDC_FB_SHADOWS), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Compares the whole flag word and not just one bit, so a pressed or hot state left behind by
    // the click would show as well.
    EXPECT_EQ(Flags(IDC_FB_SHADOWS), QFTBI_CHECKED);
    ASSERT_FALSE(dialog_->displays.empty());
    // Looks at the first report alone, because the test does not fix how many follow. The first
    // has to name the bar's window as the source.
    EXPECT_EQ(dialog_->displays.front(), reinterpret_cast<WPARAM>(bar_->m_hWnd));
    dialog_->displays.clear();
    ClickItem(IDC_FB_SHADOWS);
    EXPECT_EQ(::SendMessageA(Field(IDC_FB_SHADOWS), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Flags(IDC_FB_SHADOWS), 0u);
    ASSERT_FALSE(dialog_->displays.empty());
    EXPECT_EQ(dialog_->displays.front(), reinterpret_cast<WPARAM>(bar_->m_hWnd));
    // A finished click must let passes take over control states again; they are held off while an
    // item is pressed.
    EXPECT_TRUE(bar_->SyncAllowed());
}

TEST_F(FocusBarTest, EditComboAndRadioItemsFocusOrSelectTheirFields) {
    ::SetWindowTextA(Field(IDC_FB_NAME), "Pavilion");
    ClickItem(IDC_FB_NAME);
    EXPECT_EQ(::GetFocus(), Field(IDC_FB_NAME));
    DWORD start = 0, end = 0;
    ::SendMessageA(Field(IDC_FB_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // "Pavilion" has 8 characters, so a selection from 0 to 8 is the whole text: the click both
    // focuses the field and selects its content.
    EXPECT_EQ(end, 8u);
    // The click moves the focus but leaves no check mark on the item, unlike a click on a check
    // box or radio item.
    EXPECT_EQ(Flags(IDC_FB_NAME) & QFTBI_CHECKED, 0u);

    ClickItem(IDC_FB_QUALITY);
    EXPECT_EQ(::GetFocus(), Field(IDC_FB_QUALITY));
    EXPECT_EQ(Flags(IDC_FB_QUALITY) & QFTBI_CHECKED, 0u);

    // A click on the item of an unchecked radio button selects it, and the other button of its
    // group and that button's item clear; a second click keeps it selected.
    ASSERT_EQ(::SendMessageA(Field(IDC_FB_COARSE), BM_GETCHECK, 0, 0), BST_CHECKED);
    ASSERT_EQ(::SendMessageA(Field(IDC_FB_FINE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The second round is there because toggling, as a check box item does, would clear the button
    // again.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        ClickItem(IDC_FB_FINE);
        EXPECT_EQ(::SendMessageA(Field(IDC_FB_FINE), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(::SendMessageA(Field(IDC_FB_COARSE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(Flags(IDC_FB_FINE) & QFTBI_CHECKED, QFTBI_CHECKED);
        EXPECT_EQ(Flags(IDC_FB_COARSE) & QFTBI_CHECKED, 0u);
    }
    EXPECT_FALSE(dialog_->displays.empty());
}

TEST_F(FocusBarTest, ADisabledControlDisablesItsItemAtTheNextPass) {
    ::EnableWindow(Field(IDC_FB_LOCKED), FALSE);
    // Disabling the window does not reach the bar by itself; the item keeps its old state until a
    // pass runs.
    EXPECT_EQ(Flags(IDC_FB_LOCKED) & QFTBI_DISABLED, 0u);
    // The grip's refresh runs the pass 100 ms after it is asked for.
    dialog_->grip->RefreshSoon();
    // The driver's clock is moved by hand, which makes the limit exact: nothing at 99 ms, the pass
    // at 99 + 1 = 100 ms.
    drv::AdvanceClock(99);
    EXPECT_EQ(Flags(IDC_FB_LOCKED) & QFTBI_DISABLED, 0u);
    drv::AdvanceClock(1);
    EXPECT_EQ(Flags(IDC_FB_LOCKED) & QFTBI_DISABLED, QFTBI_DISABLED);
    ClickItem(IDC_FB_LOCKED);
    EXPECT_EQ(::SendMessageA(Field(IDC_FB_LOCKED), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Flags(IDC_FB_LOCKED) & QFTBI_CHECKED, 0u);
    // -1 means no item is held, so the click on the disabled item did not even begin a press.
    EXPECT_EQ(bar_->PressedIndex(), -1);
    EXPECT_TRUE(dialog_->displays.empty());
    ::EnableWindow(Field(IDC_FB_LOCKED), TRUE);
    Pass();
    EXPECT_EQ(Flags(IDC_FB_LOCKED) & QFTBI_DISABLED, 0u);
}

TEST_F(FocusBarTest, PassesTakeOverCheckStatesAndComboTextsExceptDuringAPress) {
    ::SendMessageA(Field(IDC_FB_SHADOWS), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageA(Field(IDC_FB_QUALITY), CB_SETCURSEL, 2, 0);
    Pass();
    EXPECT_EQ(Flags(IDC_FB_SHADOWS) & QFTBI_CHECKED, QFTBI_CHECKED);
    EXPECT_EQ(bar_->Item(Index(IDC_FB_QUALITY)).displayText, L"Best");

    // The pressed item is the edit field's, while the states changed below belong to two other
    // items. This shows that a press holds off the taking over for the whole bar and not just for
    // the item under the mouse.
    Press(IDC_FB_NAME);
    EXPECT_FALSE(bar_->SyncAllowed());
    ::SendMessageA(Field(IDC_FB_SHADOWS), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageA(Field(IDC_FB_QUALITY), CB_SETCURSEL, 0, 0);
    // The controls now say unchecked and "Draft", yet the items must keep checked and "Best" until
    // the button is released and another pass runs.
    Pass();
    EXPECT_EQ(Flags(IDC_FB_SHADOWS) & QFTBI_CHECKED, QFTBI_CHECKED);
    EXPECT_EQ(bar_->Item(Index(IDC_FB_QUALITY)).displayText, L"Best");
    Release(Centre(IDC_FB_NAME));
    Pass();
    EXPECT_EQ(Flags(IDC_FB_SHADOWS) & QFTBI_CHECKED, 0u);
    EXPECT_EQ(bar_->Item(Index(IDC_FB_QUALITY)).displayText, L"Draft");
}

TEST_F(FocusBarTest, TheCursorChangesOnlyOverItemsOfEnabledControls) {
    CQFWinApp* app = GetQFApp();
    ASSERT_NE(app, nullptr);
    const HCURSOR item = app->LoadAppCursor(IDC_FOCUS_BAR_ITEM);
    ASSERT_NE(item, nullptr);
    ::EnableWindow(Field(IDC_FB_LOCKED), FALSE);
    // Brings the item flags in line with the window that was just disabled.
    Pass();
    struct Case {
        UINT command;
        bool itemCursor;
    };
    // Items with and without the special cursor are mixed, so it has to be set, taken away and set
    // again. Reset is refused for having no control, locked for having a disabled one.
    for (const Case& c : {Case{IDC_FB_NAME, true},
                          {IDC_FB_RESET, false},
                          {IDC_FB_SHADOWS, true},
                          {IDC_FB_LOCKED, false},
                          {IDC_FB_QUALITY, true}}) {
        SCOPED_TRACE(c.command);
        drv::MoveMouse(bar_->m_hWnd, Centre(c.command));
        EXPECT_EQ(bar_->OverEnabledControl(), c.itemCursor);
        // Compares handles, which relies on the bar showing the very cursor handle that
        // LoadAppCursor returned to the test.
        EXPECT_EQ(::GetCursor() == item, c.itemCursor);
    }
}

TEST_F(FocusBarTest, TheBarFillsTheExternalDialogAndTheDialogNamesItsOwner) {
    CQFExternalFocusBarDlg* external = dialog_->grip->ExternalBar();
    // A new size after opening, to see that the bar follows a resize and does not merely fit the
    // size it was made with.
    external->MoveWindow(50, 50, 140, 330);
    drv::PumpUntilIdle();
    CRect client, bar;
    external->GetClientRect(&client);
    bar_->GetWindowRect(&bar);
    // The bar's rectangle is read in screen coordinates and the client rectangle starts at 0,0, so
    // the two can be compared only after this conversion.
    external->ScreenToClient(&bar);
    EXPECT_EQ(bar, client);
    EXPECT_EQ(external->ResourceId(), static_cast<uint32_t>(IDD_FB_FIELDS));

    CWnd* owner = nullptr;
    // The helper passes the address along with the message; an answer of 0 means that the owner
    // was written.
    EXPECT_EQ(fm::SendWithAddresses(external->m_hWnd, kFocusBarGetOwner, reinterpret_cast<WPARAM>(&owner), 0),
              0);
    EXPECT_EQ(owner, dialog_.get());
    // The address is written only for a sender of this process.
    owner = nullptr;
    // The same message and address sent without the helper: the answer is not 0, and owner keeps
    // the null set just before, which shows that nothing was written.
    EXPECT_NE(external->SendMessage(kFocusBarGetOwner, reinterpret_cast<WPARAM>(&owner), 0), 0);
    EXPECT_EQ(owner, nullptr);

    CQFToolbar* found = nullptr;
    int index = -1;
    // Finds an item by its command and hands back both the bar and the index in it, or false for a
    // command that no item has.
    EXPECT_TRUE(dialog_->grip->FindButton(IDC_FB_QUALITY, &found, &index));
    EXPECT_EQ(found, bar_);
    EXPECT_EQ(index, Index(IDC_FB_QUALITY));
    EXPECT_FALSE(dialog_->grip->FindButton(4799, &found, &index));
}

TEST_F(FocusBarTest, TheGripPlacesTheBarLeftOfTheHostAndFollowsIt) {
    CQFFocusbarGrip* grip = dialog_->grip;
    CQFExternalFocusBarDlg* external = grip->ExternalBar();
    EXPECT_FALSE(grip->IsMirrored());
    RECT host = ScreenRect(host_), bar = ScreenRect(*external), dialog = ScreenRect(*dialog_);
    // There is a gap of 3 pixels: with the host at x = 400 the bar ends at 397, and after the move
    // to 420 it ends at 417.
    EXPECT_EQ(bar.right, host.left - 3);
    EXPECT_EQ(bar.top, dialog.top);
    EXPECT_EQ(bar.bottom - bar.top, dialog.bottom - dialog.top);
    EXPECT_EQ(ScreenRect(*grip).left, dialog.left);

    // The window hook realigns the grip when the host moves.
    host_.MoveWindow(420, 130, 300, 220);
    drv::PumpUntilIdle();
    host = ScreenRect(host_);
    bar = ScreenRect(*external);
    EXPECT_EQ(bar.right, host.left - 3);
    // The dialog sits at 0,0 in a host without a frame, so the bar's top equals the host's new y.
    EXPECT_EQ(bar.top, 130);

    // A second click closes it.
    drv::Click(grip->m_hWnd, {3, 3});
    EXPECT_FALSE(grip->IsOpen());
    EXPECT_FALSE(external->IsWindowVisible());
    // A grip outside its parent's rectangle keeps the bar hidden.
    drv::Click(grip->m_hWnd, {3, 3});
    EXPECT_TRUE(external->IsWindowVisible());
    // Lifts the dialog 30 pixels above the top of the host, which takes the grip at its upper
    // corner out of the host's area although the grip itself is still open.
    dialog_->MoveWindow(0, -30, 300, 220);
    drv::PumpUntilIdle();
    EXPECT_FALSE(external->IsWindowVisible());

    // A grip leaves the application's list with its dialog.
    const HWND window = grip->m_hWnd;
    const auto listed = [&] {
        return std::any_of(FocusBarGrips().begin(), FocusBarGrips().end(),
                           [&](const FocusBarGrip& g) { return g.grip == window; });
    };
    EXPECT_TRUE(listed());
    Close();
    EXPECT_FALSE(listed());
}

TEST_F(FocusBarTest, AtTheLeftScreenEdgeTheBarGoesRightAndTheGripIsMirrored) {
    // The fixture has already opened a scene at x = 400, and host_ can stand for one window at a
    // time, so it must be closed before the next one is created.
    Close();
    ASSERT_NO_FATAL_FAILURE(Open(0));
    CQFFocusbarGrip* grip = dialog_->grip;
    EXPECT_TRUE(grip->IsMirrored());
    const RECT host = ScreenRect(host_), bar = ScreenRect(*grip->ExternalBar());
    // On the left the bar would have to end at 0 - 3 = -3, off the screen. It starts 3 pixels
    // right of the host instead, at 300 + 3 = 303.
    EXPECT_EQ(bar.left, host.right + 3);
    CRect client, place;
    dialog_->GetClientRect(&client);
    grip->GetWindowRect(&place);
    dialog_->ScreenToClient(&place);
    // The mirrored grip touches the right edge of the dialog's client area, where the normal one
    // lies at the left edge.
    EXPECT_EQ(place.left, client.Width() - place.Width());
    EXPECT_EQ(place.top, 0);

    // The picture is the grip picture flipped: its dark spine is on the right now.
    Gdiplus::Image* original = LoadApplicationImage(IDB_FOCUS_BAR_GRIP, nullptr);
    ASSERT_NE(original, nullptr);
    auto* shown = dynamic_cast<Gdiplus::Bitmap*>(grip->CurrentImage());
    ASSERT_NE(shown, nullptr);
    auto* source = dynamic_cast<Gdiplus::Bitmap*>(original);
    ASSERT_NE(source, nullptr);
    const int width = static_cast<int>(original->GetWidth());
    // Three sample rows stand for the whole picture; in each of them every pixel is compared.
    for (int y : {0, 10, 22}) {
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color a, b;
            source->GetPixel(x, y, &a);
            // Column x of the source must reappear at width - 1 - x, so column 0 is matched with
            // the last column.
            shown->GetPixel(width - 1 - x, y, &b);
            ASSERT_EQ(a.GetValue(), b.GetValue()) << x << "," << y;
        }
    }
    const drv::Image screen = drv::Snapshot(dialog_->m_hWnd);
    Gdiplus::Color spine;
    source->GetPixel(1, 10, &spine);
    // Source column 1 lands in column width - 2 of the flipped picture. As place.right is one past
    // the last column, that is place.right - 2 in the dialog. Row 10 needs no offset because the
    // grip's top is 0. This checks what is really painted, not just the stored bitmap.
    EXPECT_EQ(screen.At(place.right - 2, 10), spine.GetValue());

    SaveScene("focus_bar_at_screen_edge");
}

// A look: the bar left of its host, with the shadows box checked through the bar, a quality
// chosen, the fine mesh selected and the locked box disabled.
TEST_F(FocusBarTest, PictureOfTheBarBesideItsDialog) {
    ClickItem(IDC_FB_SHADOWS);
    ::SendMessageA(Field(IDC_FB_QUALITY), CB_SETCURSEL, 1, 0);
    ClickItem(IDC_FB_FINE);
    ::EnableWindow(Field(IDC_FB_LOCKED), FALSE);
    // The combo selection and the disabled box were changed directly in the controls, so a pass is
    // needed before the items show them.
    Pass();
    // Lets pending painting finish; the scene is read from the screen, so anything not yet drawn
    // would be missing from the picture.
    drv::PumpUntilIdle();
    EXPECT_EQ(bar_->Item(Index(IDC_FB_QUALITY)).displayText, L"Normal");
    SaveScene("focus_bar_beside_dialog");
}

} // namespace
