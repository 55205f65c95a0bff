// Message boxes as modal dialogs: an icon, the text and a row of buttons in the classic look.
// The call is recorded by platform/win32; this shows it and answers what the user (the modal
// script) chose.
#include "platform/gdi/gdi.h"
#include "platform/testing/seams.h"
#include "platform/user32/control_support.h"
#include "platform/user32/controls.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace {

using namespace platform::user32;

// Present turns a recorded call into an in-memory dialog template, runs it modally through
// SystemDialogBox and returns the id of the button that ended it. While the box is up, BoxProc
// does the work: Layout places the controls at WM_INITDIALOG, WM_COMMAND decides which ids may end
// the box, and WM_PAINT draws the icon. They share one Box, which lives on Present's stack and
// reaches the procedure as the init parameter and later through DWLP_USER. Nothing here runs as a
// message box until InstallMessageBox has registered Present.
constexpr int kButtonWidth = 75, kButtonHeight = 23, kGap = 6, kMargin = 11, kIcon = 32;
constexpr int kMaxTextWidth = 400;
// The text control needs an id that no button uses, so that Layout can find it with GetDlgItem.
constexpr int kTextId = 0xFFFF;

// The text points at a string literal, so copies of a Button own nothing and need no cleanup.
struct Button {
    int id;
    const char* text;
};

// The order of the list is the order on screen, left to right, and the tab order. MB_YESNO |
// MB_HELP gives Yes, No, Help.
std::vector<Button> ButtonsOf(UINT type) {
    std::vector<Button> b;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        b = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        b = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
        break;
    case MB_YESNOCANCEL:
        b = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        b = {{IDYES, "&Yes"}, {IDNO, "&No"}};
        break;
    case MB_RETRYCANCEL:
        b = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_CANCELTRYCONTINUE:
        b = {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
        break;
    // MB_OK and any type not listed land here, so the list is never empty and Layout can count n -
    // 1 gaps.
    default:
        b = {{IDOK, "OK"}};
        break;
    }
    if (type & MB_HELP) b.push_back({IDHELP, "Help"});
    return b;
}

// Both pointers are borrowed from Present's arguments and hold only while its modal call is
// running.
struct Box {
    const platform::testing::MessageBoxCall* call;
    const MSGBOXPARAMSA* params;
    std::vector<Button> buttons;
};

// Gives null until WM_INITDIALOG has stored the pointer; messages can arrive before that, so
// callers check.
Box* BoxOf(HWND dialog) {
    return reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool Has(const Box& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const Button& b) { return b.id == id; });
}

void DrawIcon(HDC dc, UINT icon) {
    if (!icon) return;
    const int x = kMargin, y = kMargin;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HFONT font = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT glyph{x, y, x + kIcon, y + kIcon};
    switch (icon) {
    case MB_ICONERROR: {
        SetDCPenColor(dc, RGB(128, 0, 0));
        SetDCBrushColor(dc, RGB(255, 0, 0));
        Ellipse(dc, x, y, x + kIcon, y + kIcon);
        // The stock DC pen draws one-pixel lines, so the thick cross needs a pen of its own,
        // deselected again before it is deleted.
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 22, y + 10, nullptr);
        LineTo(dc, x + 10, y + 22);
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
    }
    case MB_ICONWARNING: {
        SetDCPenColor(dc, RGB(0, 0, 0));
        SetDCBrushColor(dc, RGB(255, 255, 0));
        const POINT triangle[3] = {
            {x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x + 1, y + kIcon - 2}};
        Polygon(dc, triangle, 3);
        SetTextColor(dc, RGB(0, 0, 0));
        // The mark is centred vertically, so lowering the top by 6 moves it down by 3, into the
        // wider part of the triangle.
        glyph.top += 6;
        DrawTextA(dc, "!", 1, &glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    default: { // question and information: a white disc with a blue mark
        SetDCPenColor(dc, RGB(0, 0, 128));
        SetDCBrushColor(dc, RGB(255, 255, 255));
        Ellipse(dc, x, y, x + kIcon, y + kIcon);
        SetTextColor(dc, RGB(0, 0, 255));
        DrawTextA(dc, icon == MB_ICONQUESTION ? "?" : "i", 1, &glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    }
    // GDI objects must be out of the DC before they are deleted; the stock pen and brush need no
    // deletion.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// Sizes the box to its text and buttons, in pixels, and centres it on the owner or the work area.
void Layout(HWND dialog, const Box& box) {
    const bool icon = (box.call->type & MB_ICONMASK) != 0;
    HWND text = GetDlgItem(dialog, kTextId);
    HDC dc = GetDC(dialog);
    // Measuring has to use the dialog's own font, or the text control would get a size that does
    // not match what it draws.
    HGDIOBJ old = SelectObject(
        dc, detail::FontOrSystem(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0))));
    // The width goes in as the wrapping limit and comes back as the width the text takes.
    // DT_NOPREFIX matches the control's SS_NOPREFIX, so an ampersand is measured as it is drawn.
    RECT measured{0, 0, kMaxTextWidth, 0};
    DrawTextA(dc, box.call->text.c_str(), -1, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    const int textW = measured.right - measured.left, textH = measured.bottom - measured.top;
    const int textX = icon ? kMargin + kIcon + kMargin : kMargin + 1;
    // Text lower than the icon is centred beside it: a height of 13 gives 11 + (32 - 13) / 2 = 20.
    // Taller text starts at the margin.
    const int textY = icon && textH < kIcon ? kMargin + (kIcon - textH) / 2 : kMargin;
    const int n = static_cast<int>(box.buttons.size());
    const int rowW = n * kButtonWidth + (n - 1) * kGap;
    // The buttons go below whichever reaches further down. With the 13-pixel line above, the text
    // ends at 33 and the icon at 43, so the row starts at 58 and the client height is 92.
    const int contentBottom = std::max(textY + textH, icon ? kMargin + kIcon : 0);
    const int rowY = contentBottom + 15;
    // A lone OK with a short text needs 75 + 22 = 97 pixels, so the minimum of 120 applies and the
    // button starts at (120 - 75) / 2 = 22.
    const int clientW = std::max({textX + textW + kMargin + 1, rowW + 2 * kMargin, 120});
    const int clientH = rowY + kButtonHeight + kMargin;
    MoveWindow(text, textX, textY, textW, textH, FALSE);
    int x = (clientW - rowW) / 2;
    for (const Button& b : box.buttons) {
        MoveWindow(GetDlgItem(dialog, b.id), x, rowY, kButtonWidth, kButtonHeight, FALSE);
        x += kButtonWidth + kGap;
    }
    // The sizes so far are for the client area; the frame and caption are added for SetWindowPos,
    // which takes the outer size.
    RECT frame{0, 0, clientW, clientH};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT area{};
    HWND owner = box.call->owner;
    // The root ancestor is used so that a box owned by a child control is centred on the whole
    // top-level window. An owner that is gone counts as none.
    if (owner && IsWindow(owner))
        GetWindowRect(GetAncestor(owner, GA_ROOT), &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* box = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Layout(dialog, *box);
        const int def = platform::win32::DefaultMessageBoxButton(box->call->type);
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(def), 0);
        SetFocus(GetDlgItem(dialog, def));
        // FALSE tells the dialog manager to keep the focus set above; TRUE would let it choose the
        // first control itself.
        return FALSE;
    }
    case WM_COMMAND: {
        const Box* box = BoxOf(dialog);
        // BN_CLICKED is 0, so the IDCANCEL that the dialog manager sends for Escape passes this
        // test as well.
        if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
        const int id = LOWORD(wParam);
        // Help leaves the box open. The callback takes precedence over the owner, and with neither
        // the click has no effect.
        if (id == IDHELP) {
            HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, dialog, box->call->helpId, {}};
            GetCursorPos(&help.MousePos);
            if (box->params->lpfnMsgBoxCallback)
                box->params->lpfnMsgBoxCallback(&help);
            else if (box->call->owner)
                SendMessageA(box->call->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
            return TRUE;
        }
        // MB_YESNO also has two buttons, but neither is Help, so Escape leaves it open.
        if (id == IDCANCEL && !Has(*box, IDCANCEL)) {
            // Escape and the close box answer a box that has only OK; others need a choice.
            if (box->buttons.size() == 1 ||
                (box->buttons.size() == 2 && Has(*box, IDHELP) && Has(*box, IDOK)))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        // An id without a button in this box is swallowed, so a stray IDOK cannot end a Yes/No
        // box.
        if (Has(*box, id)) EndDialog(dialog, id);
        return TRUE;
    }
    case WM_PAINT: {
        const Box* box = BoxOf(dialog);
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a Box, since they validate the update region;
        // otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(dialog, &ps);
        if (box) DrawIcon(dc, box->call->type & MB_ICONMASK);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int Present(const platform::testing::MessageBoxCall& call, const MSGBOXPARAMSA& params, int fallback) {
    // The dialog keeps a raw pointer to this local, which works because SystemDialogBox is modal
    // and returns before it goes out of scope.
    Box box{&call, &params, ButtonsOf(call.type)};
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    if (call.type & (MB_SYSTEMMODAL | MB_TOPMOST)) t.exStyle |= WS_EX_TOPMOST;
    t.title = call.caption;
    t.hasFont = true;
    t.pointSize = 8;
    t.weight = FW_NORMAL;
    t.face = "MS Shell Dlg";
    // Items get no position or size here; Layout sets them once the dialog exists and its font can
    // be measured.
    auto item = [](DWORD id, WORD cls, DWORD style, const std::string& text) {
        DialogItemTemplate i;
        i.id = id;
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.windowClass.present = true;
        i.windowClass.ordinal = cls;
        i.title.present = true;
        i.title.text = text;
        return i;
    };
    // Ordinal 0x82 is the predefined static class and 0x80, below, the button class.
    t.items.push_back(item(kTextId, 0x82, SS_LEFT | SS_NOPREFIX | WS_GROUP, call.text));
    const int def = platform::win32::DefaultMessageBoxButton(call.type);
    bool first = true;
    // WS_GROUP on the first button alone puts the whole row in one group, so the arrow keys move
    // among the buttons.
    for (const Button& b : box.buttons) {
        t.items.push_back(item(
            static_cast<DWORD>(b.id), 0x80,
            (b.id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (first ? WS_GROUP : 0u), b.text));
        first = false;
    }
    const INT_PTR r = SystemDialogBox(params.hInstance, t, call.owner, BoxProc,
                                      reinterpret_cast<LPARAM>(&box), MSGF_MESSAGEBOX, fallback);
    // Button ids are positive, so 0 or -1 means the dialog failed and the fallback is the answer.
    return r <= 0 ? fallback : static_cast<int>(r);
}

} // namespace

namespace platform::user32 {
// whenIdle stays empty when a person answers, so no automatic answer is passed on; otherwise it
// yields unanswered, captured by value.
INT_PTR SystemDialogBox(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        int kind, INT_PTR unanswered) {
    // On a display a person answers; a test's script answers, or the fallback for it.
    const bool person = detail::PersonAnswers();
    std::function<INT_PTR()> whenIdle;
    if (!person) whenIdle = [unanswered] { return unanswered; };
    return detail::ModalDialogFromTemplate(instance, t, owner, proc, param, kind, whenIdle);
}
} // namespace platform::user32

namespace platform::user32::detail {
void InstallMessageBox() {
    platform::win32::SetMessageBoxPresenter(Present);
}
} // namespace platform::user32::detail
