// The dialog manager: modal loops, keyboard navigation, default buttons, dialog units and the
// "Button" and "Static" controls, on the IDD_TABS template of the test resources.
#include "platform/gdi/gdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/user32/standard_controls.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"
#include "resources/ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;

std::vector<int> g_clicks;         // ids of BN_CLICKED other than IDOK / IDCANCEL
std::vector<UINT> g_drawItems;     // itemState of each WM_DRAWITEM of an owner-drawn button
HBRUSH g_dialogBrush;              // the answer to WM_CTLCOLORDLG when set
constexpr LPARAM kFocusCancel = 1; // the init parameter that has WM_INITDIALOG focus Cancel itself

INT_PTR TabsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        CheckRadioButton(dialog, IDC_SMALL, IDC_LARGE, IDC_SMALL);
        if (lParam != kFocusCancel) return TRUE;
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
        } else {
            g_clicks.push_back(LOWORD(wParam));
        }
        return TRUE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(g_dialogBrush);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_BUTTON || item->itemAction != ODA_DRAWENTIRE) return FALSE;
        g_drawItems.push_back(item->itemState);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Runs the scripts in turn as modal loops start (nested loops take the next one).
class Scripts {
public:
    explicit Scripts(std::vector<std::function<void(HWND)>> scripts) : scripts_(std::move(scripts)) {
        drv::OnModalLoop([this](const platform::user32::ModalLoop& loop) {
            ASSERT_EQ(loop.kind, MSGF_DIALOGBOX);
            ASSERT_LT(next_, scripts_.size());
            scripts_[next_++](loop.window);
        });
    }
    ~Scripts() { drv::OnModalLoop(nullptr); }
    size_t ran() const { return next_; }

private:
    std::vector<std::function<void(HWND)>> scripts_;
    size_t next_ = 0;
};

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND Owner() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DialogOwner";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "DialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400,
                           nullptr, nullptr, nullptr, nullptr);
}

int FocusId() {
    return GetDlgCtrlID(GetFocus());
}

TEST(Dialogs, ModalTemplateWalksTheTabOrderAndEndsWithOkOrCancel) {
    HWND owner = Owner();
    struct Case {
        int key;
        INT_PTR result;
    };
    for (const Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
        g_clicks.clear();
        std::vector<int> forward, backward;
        Scripts scripts({[&](HWND dialog) {
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(GetActiveWindow(), dialog);
            // The first tab stop has the focus; Tab passes the static texts, the group box, the
            // unchecked radio button and the disabled button, and wraps.
            forward.push_back(FocusId());
            for (int i = 0; i < 5; ++i) {
                drv::PressKey(VK_TAB);
                forward.push_back(FocusId());
            }
            for (int i = 0; i < 2; ++i) {
                drv::PressKey(VK_TAB, {.shift = true});
                backward.push_back(FocusId());
            }
            for (int i = 0; i < 4; ++i)
                drv::PressKey(VK_TAB); // to Bold, past Cancel, Apply and Small
            // Return goes to the default button, not to the focus.
            EXPECT_EQ(FocusId(), IDC_BOLD);
            drv::PressKey(c.key);
            EXPECT_FALSE(IsWindowVisible(dialog));
        }});
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), owner, TabsProc, 0), c.result);
        EXPECT_EQ(scripts.ran(), 1u);
        EXPECT_EQ(forward, (std::vector<int>{IDC_APPLY, IDC_SMALL, IDC_BOLD, IDOK, IDCANCEL, IDC_APPLY}));
        EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, IDOK}));
        EXPECT_TRUE(g_clicks.empty());
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    DestroyWindow(owner);
}

TEST(Dialogs, ArrowsMnemonicsAndTheFocusedPushButton) {
    HWND owner = Owner();
    g_clicks.clear();
    Scripts scripts({[&](HWND dialog) {
        drv::PressKey(VK_TAB);
        ASSERT_EQ(FocusId(), IDC_SMALL);
        // Arrows move within the group and check the auto radio button they reach; the checked one
        // is the group's tab stop.
        drv::PressKey(VK_DOWN);
        EXPECT_EQ(FocusId(), IDC_LARGE);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LARGE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SMALL), BST_UNCHECKED);
        drv::PressKey(VK_DOWN); // wraps within the group
        EXPECT_EQ(FocusId(), IDC_SMALL);
        drv::PressKey(VK_UP);
        EXPECT_EQ(FocusId(), IDC_LARGE);
        EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDC_APPLY), FALSE),
                  GetDlgItem(dialog, IDC_LARGE));
        // Alt+B and a plain "b" (the focus takes no characters) toggle the check box; "n" names a
        // static text, which hands the focus to the control after it.
        drv::PressKey('B', {.alt = true});
        EXPECT_EQ(FocusId(), IDC_BOLD);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_BOLD), BST_CHECKED);
        drv::PressKey('B');
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_BOLD), BST_UNCHECKED);
        drv::PressKey('B');
        drv::PressKey('N');
        EXPECT_EQ(FocusId(), IDC_APPLY);
        // A focused push button shows as the default one and takes Return; DM_GETDEFID stays.
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_APPLY, WM_GETDLGCODE, 0, 0),
                  DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDOK, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
        EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
        drv::PressKey(VK_RETURN);
        drv::PressKey(VK_SPACE);
        drv::PressKey('A', {.alt = true});
        EXPECT_EQ(g_clicks, (std::vector<int>{IDC_LARGE, IDC_SMALL, IDC_LARGE, IDC_BOLD, IDC_BOLD, IDC_BOLD,
                                              IDC_APPLY, IDC_APPLY, IDC_APPLY}));
        // Clicks: the disabled button does nothing, the check box toggles.
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDC_OFF), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        drv::Click(dialog, {r.left + 3, r.top + 3});
        GetWindowRect(GetDlgItem(dialog, IDC_BOLD), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        drv::Click(dialog, {r.left + 5, r.top + 5});
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_BOLD), BST_UNCHECKED);
        EXPECT_EQ(g_clicks.size(), 10u);
        // Return with the focus on the check box goes to the default button.
        drv::PressKey(VK_RETURN);
    }});
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), owner, TabsProc, 0), IDOK);
    DestroyWindow(owner);
}

TEST(Dialogs, NestedModalLoopsDisableEachOwnerInTurn) {
    HWND owner = Owner();
    INT_PTR inner = 0;
    Scripts scripts({[&](HWND outer) {
                         inner = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), outer, TabsProc, 0);
                         EXPECT_TRUE(IsWindowEnabled(outer));
                         EXPECT_FALSE(IsWindowEnabled(owner));
                         EXPECT_EQ(GetActiveWindow(), outer);
                         EXPECT_EQ(FocusId(), IDC_APPLY);
                         drv::PressKey(VK_TAB); // off the push button, so that Return means IDOK
                         drv::PressKey(VK_RETURN);
                     },
                     [&](HWND dialog) {
                         EXPECT_FALSE(IsWindowEnabled(GetWindow(dialog, GW_OWNER)));
                         EXPECT_FALSE(IsWindowEnabled(owner));
                         SendMessageA(dialog, WM_CLOSE, 0, 0); // the close box means IDCANCEL
                         drv::PumpUntilIdle();
                     }});
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), owner, TabsProc, 0), IDOK);
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(scripts.ran(), 2u);
    // A procedure that sets the focus itself and answers FALSE keeps its choice.
    {
        Scripts own({[&](HWND) {
            EXPECT_EQ(FocusId(), IDCANCEL);
            drv::PressKey(VK_RETURN); // Return presses the focused push button
        }});
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), owner, TabsProc, kFocusCancel),
                  IDCANCEL);
    }
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A missing template, or a control that cannot be made, makes no dialog and no loop, unless
    // the template says DS_NOFAILCREATE (through the indirect call, on a copy of the bytes).
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), owner, TabsProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_BROKEN), owner, TabsProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_BROKEN), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
    std::vector<uint8_t> copy(bytes, bytes + SizeofResource(nullptr, r));
    constexpr size_t kStyle = 12; // after the version, signature, help id and extended style
    DWORD style;
    std::memcpy(&style, copy.data() + kStyle, sizeof style);
    style |= DS_NOFAILCREATE;
    std::memcpy(copy.data() + kStyle, &style, sizeof style);
    Scripts more({[&](HWND dialog) {
        EXPECT_EQ(GetDlgItem(dialog, 521), nullptr);
        EXPECT_EQ(FocusId(), IDOK);
        drv::PressKey(VK_RETURN);
    }});
    EXPECT_EQ(
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), owner, TabsProc, 0),
        IDOK);
    DestroyWindow(owner);
}

// IDD_TABS's bytes at another place and with other styles (DLGTEMPLATEEX: style at 12, x and y
// at 18 and 20).
std::vector<uint8_t> TabsTemplateAt(int16_t x, int16_t y, DWORD addStyle) {
    HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_TABS), RT_DIALOG);
    EXPECT_NE(r, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, r)));
    std::vector<uint8_t> copy(bytes, bytes + SizeofResource(nullptr, r));
    DWORD style;
    std::memcpy(&style, copy.data() + 12, sizeof style);
    style |= addStyle;
    std::memcpy(copy.data() + 12, &style, sizeof style);
    std::memcpy(copy.data() + 18, &x, sizeof x);
    std::memcpy(copy.data() + 20, &y, sizeof y);
    return copy;
}

TEST(Dialogs, TopLevelDialogsStayOnTheWorkAreaAndDsCenterTakesTheOwnersMonitor) {
    platform::user32::SetMonitors({{{0, 0, 1600, 1000}, {0, 0, 1600, 960}, true},
                                   {{1600, 0, 2880, 1024}, {1600, 0, 2880, 1000}, false}});
    const auto make = [](const std::vector<uint8_t>& bytes, HWND owner) {
        return CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), owner,
                                          TabsProc, 0);
    };
    const auto rectOf = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    };
    // Past the left and the bottom edge: moved back inside the primary monitor's work area.
    HWND off = make(TabsTemplateAt(-300, 2000, 0), nullptr);
    ASSERT_NE(off, nullptr);
    RECT r = rectOf(off);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 960);
    DestroyWindow(off);
    // DS_CENTER: the middle of the owner's monitor's work area, not of the owner.
    HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 2600, 800, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND centred = make(TabsTemplateAt(0, 0, DS_CENTER), owner);
    ASSERT_NE(centred, nullptr);
    r = rectOf(centred);
    EXPECT_NEAR((r.left + r.right) / 2, 1600 + 640, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 500, 1);
    DestroyWindow(centred);
    // Without an owner, the primary monitor's.
    centred = make(TabsTemplateAt(0, 0, DS_CENTER), nullptr);
    r = rectOf(centred);
    EXPECT_NEAR((r.left + r.right) / 2, 800, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 480, 1);
    DestroyWindow(centred);
    DestroyWindow(owner);
}

TEST(Dialogs, ModelessDialogUnitsDefaultIdAndItemHelpers) {
    g_drawItems.clear();
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), nullptr, TabsProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog)); // the template has no WS_VISIBLE
    // Controls sit where the template's dialog units say, in the dialog font's units.
    RECT units{86, 99, 86 + 50, 99 + 14};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
    EXPECT_EQ(ok.left, units.left);
    EXPECT_EQ(ok.top, units.top);
    EXPECT_EQ(ok.right, units.right);
    EXPECT_EQ(ok.bottom, units.bottom);
    RECT client;
    GetClientRect(dialog, &client);
    RECT size{0, 0, 200, 120};
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // Base units from the template's 8-point font: its height, an average width between.
    HDC dc = GetDC(dialog);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(dialog, dc);
    RECT base{0, 0, 4, 8};
    MapDialogRect(dialog, &base);
    EXPECT_EQ(base.bottom, tm.tmHeight);
    EXPECT_GT(base.right, 3);
    EXPECT_LT(base.right, tm.tmHeight);

    // DM_SETDEFID moves the default look; WM_NEXTDLGCTL with a handle focuses it.
    SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDCANCEL, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDOK, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    ShowWindow(dialog, SW_SHOW);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_BOLD)), TRUE);
    EXPECT_EQ(FocusId(), IDC_BOLD);
    SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(FocusId(), IDOK);
    SendMessageA(dialog, WM_NEXTDLGCTL, 1, FALSE);
    EXPECT_EQ(FocusId(), IDC_BOLD);
    // Group walks skip what is disabled; a group of one answers its control.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDC_BOLD), FALSE), GetDlgItem(dialog, IDC_BOLD));
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDC_LARGE), TRUE),
              GetDlgItem(dialog, IDC_SMALL));

    struct IntCase {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    };
    for (const IntCase c :
         {IntCase{"42", FALSE, TRUE, 42}, IntCase{" -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
          IntCase{"-7", FALSE, FALSE, 0}, IntCase{"4294967295", FALSE, TRUE, 4294967295u},
          IntCase{"4294967296", FALSE, FALSE, 0}, IntCase{"2147483648", TRUE, FALSE, 0},
          IntCase{"-2147483648", TRUE, TRUE, 0x80000000u}, IntCase{"12a", FALSE, FALSE, 0},
          IntCase{"", FALSE, FALSE, 0}}) {
        SetDlgItemTextA(dialog, IDC_COUNT, c.text);
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, IDC_COUNT, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dialog, IDC_COUNT, static_cast<UINT>(-12), TRUE);
    char text[16];
    GetDlgItemTextA(dialog, IDC_COUNT, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    // Only the check boxes and radio buttons keep a check.
    CheckDlgButton(dialog, IDC_BOLD, BST_INDETERMINATE);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_BOLD), BST_CHECKED);
    CheckDlgButton(dialog, IDC_APPLY, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_APPLY), BST_UNCHECKED);
    // An owner-drawn button leaves its drawing to the dialog, with its state.
    HWND drawn = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 5, 5, 20,
                                 20, dialog, reinterpret_cast<HMENU>(600), nullptr, nullptr);
    drv::PumpUntilIdle();
    SetFocus(drawn);
    drv::PumpUntilIdle();
    EnableWindow(drawn, FALSE);
    drv::PumpUntilIdle();
    EXPECT_EQ(g_drawItems, (std::vector<UINT>{0, ODS_FOCUS, ODS_DISABLED}));
    EXPECT_EQ(SendMessageA(drawn, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    // The dialog's background is what its procedure answers to WM_CTLCOLORDLG; the controls keep
    // the face colour they ask their parent for.
    g_dialogBrush = CreateSolidBrush(RGB(200, 30, 30));
    InvalidateRect(dialog, nullptr, TRUE);
    const drv::Image red = drv::Snapshot(dialog);
    DeleteObject(g_dialogBrush);
    g_dialogBrush = nullptr;
    RECT frame, apply;
    GetWindowRect(dialog, &frame);
    POINT corner{0, 0};
    ClientToScreen(dialog, &corner);
    EXPECT_EQ(red.ColorAt(corner.x - frame.left + 2, corner.y - frame.top + 2), RGB(200, 30, 30));
    GetWindowRect(GetDlgItem(dialog, IDC_APPLY), &apply);
    EXPECT_EQ(red.ColorAt(apply.left - frame.left + 5, apply.top - frame.top + 5),
              GetSysColor(COLOR_BTNFACE));
    DestroyWindow(dialog);
    EXPECT_FALSE(MapDialogRect(dialog, &base));
}

TEST(Dialogs, SnapshotsInNormalFocusedAndDisabledStates) {
    HWND owner = Owner();
    Scripts scripts({[&](HWND dialog) {
        drv::SaveSnapshot(dialog, "dialog_tabs_normal");
        drv::PressKey(VK_TAB);
        drv::PressKey(VK_TAB); // Bold has the focus
        CheckDlgButton(dialog, IDC_BOLD, BST_CHECKED);
        const drv::Image focused = drv::Snapshot(dialog);
        drv::SaveImage(focused, "dialog_tabs_focused");
        EnableWindow(GetDlgItem(dialog, IDC_SMALL), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_APPLY), FALSE);
        const drv::Image disabled = drv::Snapshot(dialog);
        drv::SaveImage(disabled, "dialog_tabs_disabled");
        // The dialog is filled with the button face, and the controls drew something of their own.
        RECT apply;
        GetWindowRect(GetDlgItem(dialog, IDC_APPLY), &apply);
        RECT frame;
        GetWindowRect(dialog, &frame);
        const int x = apply.left - frame.left, y = apply.top - frame.top;
        EXPECT_EQ(focused.ColorAt(x - 2, y - 2), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(focused.ColorAt(x, y), GetSysColor(COLOR_3DLIGHT)); // the raised edge
        int changed = 0;
        for (int yy = y; yy < y + (apply.bottom - apply.top); ++yy)
            for (int xx = x; xx < x + (apply.right - apply.left); ++xx)
                changed += focused.At(xx, yy) != disabled.At(xx, yy);
        EXPECT_GT(changed, 10); // the caption went grey
        drv::PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), owner, TabsProc, 0), IDCANCEL);
    DestroyWindow(owner);
}

// A dialog procedure answers a list box's questions and the colour messages with its own value,
// every other message it handles through DWLP_MSGRESULT.
INT_PTR AnsweringProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return -2; // handled, the list box does nothing more
    case WM_COMPAREITEM:
        return -1;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_NOTIFY:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 5);
        return TRUE;
    default:
        return FALSE;
    }
}

TEST(Dialogs, ListBoxQuestionsAndColoursAnswerTheProceduresValueOthersItsMessageResult) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_TABS), nullptr, AnsweringProc, 0);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        UINT message;
        LRESULT answer;
    } cases[] = {
        {WM_VKEYTOITEM, -2},  {WM_CHARTOITEM, -2},
        {WM_COMPAREITEM, -1}, {WM_CTLCOLORDLG, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH))},
        {WM_NOTIFY, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SendMessageA(dialog, c.message, 0, 0), c.answer);
    }
    DestroyWindow(dialog);
}

} // namespace
