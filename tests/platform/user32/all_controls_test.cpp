// A dialog with every standard control (IDD_ALL): the tab order, Return and Escape, mnemonics,
// keys that stay with the control that wants them, and snapshots in the normal, focused and
// disabled states.
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

constexpr LPARAM kDisabled = 1; // the init parameter that disables every control

INT_PTR AllProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemTextA(dialog, IDC_ALL_NAME, "Ann Example");
        SetDlgItemTextA(dialog, IDC_ALL_NOTES, "First line\r\nSecond line");
        for (const char* t : {"Apples", "Bananas", "Cherries", "Dates", "Elderberries", "Figs"})
            SendDlgItemMessageA(dialog, IDC_ALL_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, IDC_ALL_LIST, LB_SETCURSEL, 1, 0);
        for (const char* t : {"Solid", "Dashed", "Dotted"})
            SendDlgItemMessageA(dialog, IDC_ALL_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, IDC_ALL_KIND, CB_SETCURSEL, 0, 0);
        for (const char* t : {"8", "10", "12"})
            SendDlgItemMessageA(dialog, IDC_ALL_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, IDC_ALL_SIZE, CB_SETCURSEL, 1, 0);
        for (const char* t : {"Sans", "Serif", "Mono"})
            SendDlgItemMessageA(dialog, IDC_ALL_FONT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageA(dialog, IDC_ALL_FONT, CB_SETCURSEL, 2, 0);
        CheckDlgButton(dialog, IDC_ALL_BOLD, BST_CHECKED);
        CheckRadioButton(dialog, IDC_ALL_LEFT, IDC_ALL_RIGHT, IDC_ALL_LEFT);
        for (int id : {IDC_ALL_BAR, IDC_ALL_VBAR}) {
            SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 30, 0};
            SetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &si, TRUE);
        }
        if (lParam == kDisabled) {
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgCtrlID(c) != IDCANCEL) EnableWindow(c, FALSE);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The owner moves the thumb, as the scroll bar leaves that to it.
        HWND bar = reinterpret_cast<HWND>(lParam);
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(wParam)) {
        case SB_LINEDOWN:
            pos += 5;
            break;
        case SB_LINEUP:
            pos -= 5;
            break;
        case SB_THUMBPOSITION:
            pos = static_cast<short>(HIWORD(wParam));
            break;
        default:
            break;
        }
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The dialog's control that has the focus (a combo box for the edit inside it).
int FocusId(HWND dialog) {
    HWND f = GetFocus();
    while (f && GetParent(f) != dialog)
        f = GetParent(f);
    return f ? GetDlgCtrlID(f) : 0;
}

INT_PTR RunAll(LPARAM param, std::function<void(HWND)> script) {
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        ASSERT_EQ(loop.kind, MSGF_DIALOGBOX);
        script(loop.window);
    });
    const INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ALL), nullptr, AllProc, param);
    drv::OnModalLoop(nullptr);
    return r;
}

TEST(AllControls, TabWalksTheOrderReturnAndEscapeEndTheDialog) {
    std::vector<int> walk, back;
    EXPECT_EQ(RunAll(0,
                     [&](HWND dialog) {
                         walk.push_back(FocusId(dialog));
                         for (int i = 0; i < 12; ++i) {
                             drv::PressKey(VK_TAB);
                             walk.push_back(FocusId(dialog));
                         }
                         drv::PressKey(VK_TAB, {.shift = true});
                         back.push_back(FocusId(dialog));
                         drv::PressKey(VK_TAB, {.shift = true});
                         back.push_back(FocusId(dialog));
                         // The edit the dialog manager focuses has its text selected.
                         drv::PressKey(VK_TAB);
                         drv::PressKey(VK_TAB);
                         DWORD a = 0, b = 0;
                         SendDlgItemMessageA(dialog, IDC_ALL_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                                             reinterpret_cast<LPARAM>(&b));
                         EXPECT_EQ(a, 0u);
                         EXPECT_EQ(b, 11u);
                         drv::PressKey(VK_RETURN);
                     }),
              IDOK);
    EXPECT_EQ(walk, (std::vector<int>{IDC_ALL_NAME, IDC_ALL_NOTES, IDC_ALL_LIST, IDC_ALL_KIND, IDC_ALL_SIZE,
                                      IDC_ALL_FONT, IDC_ALL_BOLD, IDC_ALL_LEFT, IDC_ALL_BAR, IDC_ALL_VBAR,
                                      IDOK, IDCANCEL, IDC_ALL_NAME}));
    EXPECT_EQ(back, (std::vector<int>{IDCANCEL, IDOK}));
    EXPECT_EQ(RunAll(0, [](HWND) { drv::PressKey(VK_ESCAPE); }), IDCANCEL);
}

TEST(AllControls, MnemonicsAndKeysThatStayWithTheirControl) {
    EXPECT_EQ(RunAll(0,
                     [](HWND dialog) {
                         // A static text's mnemonic focuses the control after it.
                         struct Case {
                             char key;
                             int focus;
                         };
                         for (const Case c :
                              {Case{'I', IDC_ALL_LIST}, Case{'K', IDC_ALL_KIND}, Case{'O', IDC_ALL_NOTES},
                               Case{'F', IDC_ALL_FONT}, Case{'N', IDC_ALL_NAME}}) {
                             drv::PressKey(c.key, {.alt = true});
                             EXPECT_EQ(FocusId(dialog), c.focus) << c.key;
                         }
                         // Return stays in the multi-line edit that asks for it; arrows in the list.
                         drv::PressKey('O', {.alt = true});
                         SendDlgItemMessageA(dialog, IDC_ALL_NOTES, EM_SETSEL, 0, 0);
                         drv::PressKey(VK_RETURN);
                         EXPECT_TRUE(IsWindowVisible(dialog));
                         EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_ALL_NOTES, EM_GETLINECOUNT, 0, 0), 3);
                         drv::PressKey('I', {.alt = true});
                         drv::PressKey(VK_DOWN);
                         EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_ALL_LIST, LB_GETCURSEL, 0, 0), 2);
                         // Plain letters go to the edit that has the focus, not to mnemonics.
                         drv::PressKey('N', {.alt = true});
                         drv::TypeText("bo");
                         char text[32] = {};
                         GetDlgItemTextA(dialog, IDC_ALL_NAME, text, sizeof text);
                         EXPECT_STREQ(text, "bo");
                         EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ALL_BOLD), BST_CHECKED);
                         // Alt+B clicks the check box.
                         drv::PressKey('B', {.alt = true});
                         EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ALL_BOLD), BST_UNCHECKED);
                         // A click goes through the group box to the check box inside it.
                         RECT bold;
                         GetWindowRect(GetDlgItem(dialog, IDC_ALL_BOLD), &bold);
                         POINT at{bold.left + 5, (bold.top + bold.bottom) / 2};
                         ScreenToClient(dialog, &at);
                         drv::Click(dialog, at);
                         EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ALL_BOLD), BST_CHECKED);
                         // A drop-down list takes Return while it is dropped.
                         drv::PressKey('K', {.alt = true});
                         drv::PressKey(VK_F4);
                         EXPECT_TRUE(SendDlgItemMessageA(dialog, IDC_ALL_KIND, CB_GETDROPPEDSTATE, 0, 0));
                         drv::PressKey(VK_DOWN);
                         drv::PressKey(VK_RETURN);
                         EXPECT_TRUE(IsWindowVisible(dialog));
                         EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_ALL_KIND, CB_GETCURSEL, 0, 0), 1);
                         // The scroll bar control steps by its owner's answer.
                         drv::PressKey(VK_TAB);
                         while (FocusId(dialog) != IDC_ALL_BAR)
                             drv::PressKey(VK_TAB);
                         drv::PressKey(VK_RIGHT);
                         EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, IDC_ALL_BAR), SB_CTL), 35);
                         drv::PressKey(VK_RETURN);
                     }),
              IDOK);
}

TEST(AllControls, SnapshotsNormalFocusedAndDisabled) {
    struct Shot {
        const char* name;
        LPARAM param;
        std::function<void(HWND)> arrange;
    };
    const std::vector<Shot> shots = {
        {"all_controls_normal", 0, [](HWND) {}},
        {"all_controls_focused", 0,
         [](HWND dialog) {
             // The notes have the focus, with a selection over their line break.
             drv::PressKey('O', {.alt = true});
             SendDlgItemMessageA(dialog, IDC_ALL_NOTES, EM_SETSEL, 6, 18);
         }},
        {"all_controls_disabled", kDisabled, [](HWND) {}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        drv::Image image;
        RunAll(shot.param, [&](HWND dialog) {
            shot.arrange(dialog);
            image = drv::Snapshot(dialog);
            drv::SaveSnapshot(dialog, shot.name);
            // Every control painted into the dialog: the list's selected row in the highlight
            // colour when enabled, the edit's face in the window colour.
            RECT r;
            HWND list = GetDlgItem(dialog, IDC_ALL_LIST);
            SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
            POINT p{r.right - 4, (r.top + r.bottom) / 2};
            MapWindowPoints(list, nullptr, &p, 1);
            RECT frame;
            GetWindowRect(dialog, &frame);
            const COLORREF row = image.ColorAt(p.x - frame.left, p.y - frame.top);
            EXPECT_EQ(row, GetSysColor(shot.param == kDisabled ? COLOR_WINDOW : COLOR_HIGHLIGHT));
            // Printed (WM_PRINT, each control through WM_PRINTCLIENT), the dialog looks as it
            // does on the screen.
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, image.width, image.height);
            ReleaseDC(nullptr, screen);
            HGDIOBJ old = SelectObject(dc, bitmap);
            EXPECT_TRUE(PrintWindow(dialog, dc, 0));
            int differ = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    differ += GetPixel(dc, x, y) != image.ColorAt(x, y);
            EXPECT_EQ(differ, 0);
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            drv::PumpUntilIdle();
        });
        EXPECT_GT(image.width, 0);
    }
    // The dropped list of a drop-down combo box is a window of its own, on the screen.
    RunAll(0, [](HWND dialog) {
        drv::PressKey('S', {.alt = true});
        drv::PressKey(VK_F4);
        drv::SaveImage(drv::Snapshot(nullptr), "all_controls_dropped_screen");
        COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(GetDlgItem(dialog, IDC_ALL_SIZE), &info);
        EXPECT_TRUE(IsWindowVisible(info.hwndList));
        drv::PressKey(VK_ESCAPE); // closes the list, not the dialog
        EXPECT_FALSE(IsWindowVisible(info.hwndList));
        EXPECT_TRUE(IsWindowVisible(dialog));
        drv::PressKey(VK_ESCAPE);
    });
}

} // namespace
