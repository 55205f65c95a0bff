// A dialog template with every common control, opened modally through the dialog manager:
// the tab order, Return, and pictures in the normal, focused and disabled states.
#include "fixture.h"
#include "platform/testing/seams.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/modules.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

namespace drv = platform::testing;

// Fills the controls once, before the dialog is shown, and ends the dialog on OK or Cancel. The
// data set here is what the test's pictures and its check of the count's text depend on.
INT_PTR CommonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dialog, IDC_LIST);
        const char* columns[] = {"Name", "Size"};
        for (int c = 0; c < 2; ++c) {
            // The fields are given by position: mask, format, width, text, text length and
            // subitem. The first column is 100 wide and the second 70.
            LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, c ? 70 : 100, const_cast<LPSTR>(columns[c]), 0, 0};
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        }
        const char* rows[][2] = {{"chair.p3d", "12 KB"}, {"table.p3d", "48 KB"}, {"lamp.p3d", "7 KB"}};
        for (int r = 0; r < 3; ++r) {
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.pszText = const_cast<LPSTR>(rows[r][0]);
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // An insert sets only the first column. The same struct is then reused with subitem 1
            // and new text, and the row goes in wParam.
            item.iSubItem = 1;
            item.pszText = const_cast<LPSTR>(rows[r][1]);
            SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
        }
        LVITEMA state{};
        // stateMask names the bits to change and state gives their new values, so setting both
        // alike turns the two bits on. They go to row 1, and the test's down arrow moves on from
        // there.
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));

        HWND tree = GetDlgItem(dialog, IDC_TREE);
        // Returns the new item's handle so that later calls can hang children under it. TVI_LAST
        // keeps siblings in the order they are added.
        auto add = [&](HTREEITEM parent, const char* text, int children) {
            TVINSERTSTRUCTA insert{};
            insert.hParent = parent;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
            insert.item.pszText = const_cast<LPSTR>(text);
            insert.item.cChildren = children;
            return reinterpret_cast<HTREEITEM>(
                SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        };
        HTREEITEM scene = add(TVI_ROOT, "Scene", 0);
        add(scene, "Camera", 0);
        HTREEITEM lights = add(scene, "Lights", 0);
        add(lights, "Sun", 0);
        // Marked as having children although none is inserted, unlike the other items.
        add(TVI_ROOT, "Materials", 1);
        // Expanding comes after the inserts, because an item without children has nothing to open.
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(scene));
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(lights));

        HWND tabs = GetDlgItem(dialog, IDC_TABS);
        const char* pages[] = {"General", "Texture", "Light"};
        for (int i = 0; i < 3; ++i) {
            TCITEMA item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(pages[i]), 0, -1, 0};
            SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        HWND slider = GetDlgItem(dialog, IDC_SLIDER);
        SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageA(slider, TBM_SETPOS, TRUE, 4);
        // The range goes in before the position, so that 12 is judged against 0 to 99. The up-down
        // passes the number on to its buddy edit, where the test reads it.
        SendMessageA(GetDlgItem(dialog, IDC_SPIN), UDM_SETRANGE32, 0, 99);
        SendMessageA(GetDlgItem(dialog, IDC_SPIN), UDM_SETPOS32, 0, 12);
        SendMessageA(GetDlgItem(dialog, IDC_PROGRESS), PBM_SETPOS, 60, 0);
        // TRUE leaves the first focus to the dialog manager, which gives it to the first tab stop;
        // the recorded order begins there.
        return TRUE;
    }
    case WM_COMMAND:
        // The button's id becomes the result of DialogBoxParamA. Commands from other controls also
        // arrive here and end nothing.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT OwnerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST(CommonControlsDialog, OpensModallyWalksTheTabOrderAndPaintsEachState) {
    platform::testing::SetTicks(100000);
    InitCommonControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "CommonOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "CommonOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600,
                                 400, nullptr, nullptr, nullptr, nullptr);
    std::vector<int> order;
    // The checks inside the callback would pass unnoticed if it never ran, so this flag is tested
    // after the dialog closes.
    bool ran = false;
    // DialogBoxParamA does not return until the dialog ends, so the steps are registered
    // beforehand and run from inside its modal loop. They must finish by closing the dialog, which
    // the last Return does.
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        ran = true;
        HWND dialog = loop.window;
        // The up-down found its buddy (the edit before it) and shows its number.
        HWND spin = GetDlgItem(dialog, IDC_SPIN);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)),
                  GetDlgItem(dialog, IDC_COUNT));
        char text[8] = {};
        GetDlgItemTextA(dialog, IDC_COUNT, text, sizeof text);
        EXPECT_STREQ(text, "12");
        drv::SaveSnapshot(dialog, "dialog_common_normal");
        order.push_back(GetDlgCtrlID(GetFocus()));
        // The starting focus and six Tab presses give the seven ids compared at the end. The
        // up-down and the progress bar are not among them, so Tab passes over both.
        for (int i = 0; i < 6; ++i) {
            drv::PressKey(VK_TAB);
            order.push_back(GetDlgCtrlID(GetFocus()));
        }
        // The caption's mnemonic focuses the list view after it; its selection shows in the
        // highlight colour.
        drv::PressKey('I', {.alt = true});
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_LIST);
        drv::PressKey(VK_DOWN); // the selection moves with the arrow keys
        drv::SaveSnapshot(dialog, "dialog_common_focused");
        // OK and Cancel stay enabled, since the dialog still has to be closed from the keyboard.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) != IDOK && GetDlgCtrlID(c) != IDCANCEL) EnableWindow(c, FALSE);
        // The list view had the focus and is now disabled, so the focus moves to OK, where Return
        // can act.
        SetFocus(GetDlgItem(dialog, IDOK));
        drv::SaveSnapshot(dialog, "dialog_common_disabled");
        drv::PressKey(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_COMMON), owner, CommonProc, 0), IDOK);
    // The callback holds references to this test's locals, so it is removed before they go out of
    // scope.
    drv::OnModalLoop(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(order, (std::vector<int>{IDC_LIST, IDC_TREE, IDC_TABS, IDC_SLIDER, IDC_COUNT, IDOK, IDCANCEL}));
    DestroyWindow(owner);
}

} // namespace
