// ChooseColorA: the basic colours, the caller's 16 custom colours, the red, green and blue boxes
// and a sample of the colour, as a dialog of the window system.
#include "platform/comdlg32/commdlg.h"
#include "platform/comdlg32/extended_error.h"
#include "platform/user32/dialog_template.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using platform::user32::DialogTemplate;
using platform::user32::StandardItem;

// Lets the user pick a colour in a modal dialog and hands it back through the caller's record.
// ChooseColorA checks the record, keeps a ColorDialog on its stack and runs the template built by
// Controls; DialogProc finds that state again through a window property. Swatch clicks and typing
// in the boxes both end in the state's colour, which DrawSwatch compares with the swatches to mark
// the chosen one. The result is written on OK, while custom colours go into the caller's array as
// they are added.
constexpr int kBasic = 48, kCustom = 16, kColumns = 8;
constexpr int kSample = 0x2C0;
constexpr DWORD kRecordSize32 = 36; // the record in a 32-bit program

// Seven columns of hues (red, orange, yellow, green, cyan, blue, violet) from light to dark in
// six rows, and a column of greys from white to black.
COLORREF BasicColour(int i) {
    static constexpr std::array<COLORREF, kColumns - 1> kHues = {
        RGB(255, 0, 0),   RGB(255, 128, 0), RGB(255, 255, 0), RGB(0, 192, 0),
        RGB(0, 192, 192), RGB(0, 0, 255),   RGB(160, 0, 192)};
    const int column = i % kColumns, row = i / kColumns;
    if (column == kColumns - 1) {
        const auto g = static_cast<BYTE>(255 - row * 51);
        return RGB(g, g, g);
    }
    const COLORREF hue = kHues[static_cast<size_t>(column)];
    // Parts of 255: rows 0 to 2 mix in 192, 128 and 64 of white, row 3 is the pure hue, rows 4 and
    // 5 take off 70 and 140. Red gives (255, 192, 192) in row 0 and (115, 0, 0) in row 5.
    const int white = row < 3 ? (3 - row) * 64 : 0, black = row > 3 ? (row - 3) * 70 : 0;
    auto mix = [&](int c) {
        return static_cast<BYTE>(std::clamp(c + (255 - c) * white / 255 - c * black / 255, 0, 255));
    };
    return RGB(mix(GetRValue(hue)), mix(GetGValue(hue)), mix(GetBValue(hue)));
}

// The state of one ChooseColorA call. cc is the caller's record, and nextCustom, 0 to 15, is the
// cell the next Add fills.
struct ColorDialog {
    CHOOSECOLORA* cc = nullptr;
    COLORREF colour = 0;
    int nextCustom = 0;
    bool updating = false;
};

// Null for messages that come before WM_INITDIALOG has set the property, and again once WM_DESTROY
// has removed it.
ColorDialog* StateOf(HWND dialog) {
    return reinterpret_cast<ColorDialog*>(GetPropA(dialog, "WQ5.ColorDialog"));
}

void ShowColour(HWND dialog, ColorDialog& d) {
    // SetDlgItemInt makes the box send EN_CHANGE before it returns. Without this flag the first
    // one would rebuild d.colour from the new red and the old green and blue, and the other two
    // boxes would then be given their old values.
    d.updating = true;
    SetDlgItemInt(dialog, COLOR_RED, GetRValue(d.colour), FALSE);
    SetDlgItemInt(dialog, COLOR_GREEN, GetGValue(d.colour), FALSE);
    SetDlgItemInt(dialog, COLOR_BLUE, GetBValue(d.colour), FALSE);
    d.updating = false;
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
}

BYTE Component(HWND dialog, int id) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    // An empty box counts as 0, and 300 as 255.
    return static_cast<BYTE>(ok ? std::min<UINT>(v, 255) : 0);
}

COLORREF SwatchColour(const ColorDialog& d, int id) {
    if (id >= COLOR_BASIC_FIRST && id < COLOR_BASIC_FIRST + kBasic)
        return BasicColour(id - COLOR_BASIC_FIRST);
    if (id >= COLOR_CUSTOM_FIRST && id < COLOR_CUSTOM_FIRST + kCustom)
        return d.cc->lpCustColors[id - COLOR_CUSTOM_FIRST];
    return d.colour;
}

void DrawSwatch(const ColorDialog& d, const DRAWITEMSTRUCT& di) {
    RECT r = di.rcItem;
    // The sample has the current colour by definition, so it is not marked. Several swatches are
    // marked at once when they hold the same colour.
    const bool chosen =
        di.CtlID != static_cast<UINT>(kSample) && SwatchColour(d, static_cast<int>(di.CtlID)) == d.colour;
    FrameRect(di.hDC, &r, static_cast<HBRUSH>(GetStockObject(chosen ? BLACK_BRUSH : GRAY_BRUSH)));
    const auto shrink = [&r] { r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; };
    shrink();
    if (chosen) {
        FrameRect(di.hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        shrink();
    }
    HBRUSH fill = CreateSolidBrush(SwatchColour(d, static_cast<int>(di.CtlID)));
    FillRect(di.hDC, &r, fill);
    DeleteObject(fill);
}

void Redraw(HWND dialog) {
    // The mark may leave one swatch and appear on others, so all are redrawn. No erase is needed,
    // since DrawSwatch covers the whole rectangle.
    for (int i = 0; i < kBasic; ++i)
        InvalidateRect(GetDlgItem(dialog, COLOR_BASIC_FIRST + i), nullptr, FALSE);
    for (int i = 0; i < kCustom; ++i)
        InvalidateRect(GetDlgItem(dialog, COLOR_CUSTOM_FIRST + i), nullptr, FALSE);
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, FALSE);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ColorDialog* d = message == WM_INITDIALOG ? reinterpret_cast<ColorDialog*>(lParam) : StateOf(dialog);
    if (!d) return FALSE;
    if (message == WM_INITDIALOG) SetPropA(dialog, "WQ5.ColorDialog", d);
    // The hook goes first, and a nonzero answer ends the message here. At WM_INITDIALOG it gets
    // the caller's record, because lParam then holds the private ColorDialog.
    if ((d->cc->Flags & CC_ENABLEHOOK) && d->cc->lpfnHook) {
        const LPARAM hookParam = message == WM_INITDIALOG ? reinterpret_cast<LPARAM>(d->cc) : lParam;
        if (const auto r = static_cast<INT_PTR>(d->cc->lpfnHook(dialog, message, wParam, hookParam)))
            return r;
    }
    switch (message) {
    case WM_INITDIALOG:
        ShowColour(dialog, *d);
        return TRUE;
    case WM_DRAWITEM:
        DrawSwatch(*d, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code == EN_CHANGE && (id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE)) {
            if (d->updating) return TRUE;
            // The boxes are not rewritten, which leaves the user's typing and caret alone: 300
            // stays visible while it counts as 255.
            d->colour = RGB(Component(dialog, COLOR_RED), Component(dialog, COLOR_GREEN),
                            Component(dialog, COLOR_BLUE));
            Redraw(dialog);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        if (id == IDOK) {
            d->cc->rgbResult = d->colour;
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == COLOR_ADD) {
            // This goes straight into the caller's array, so it stays even if the dialog is then
            // cancelled. After cell 15 comes cell 0.
            d->cc->lpCustColors[d->nextCustom] = d->colour;
            d->nextCustom = (d->nextCustom + 1) % kCustom;
            Redraw(dialog);
        } else if (id == pshHelp) {
            if (d->cc->hwndOwner)
                SendMessageA(d->cc->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(dialog), reinterpret_cast<LPARAM>(d->cc));
        } else if (id >= COLOR_BASIC_FIRST && id < COLOR_CUSTOM_FIRST + kCustom) {
            // Basic ids end at 0x2FF and custom ones start at 0x300, so one test covers both.
            // Picking a custom cell also makes it the one the next Add overwrites.
            if (id >= COLOR_CUSTOM_FIRST) d->nextCustom = id - COLOR_CUSTOM_FIRST;
            d->colour = SwatchColour(*d, id);
            ShowColour(dialog, *d);
            Redraw(dialog);
        }
        return TRUE;
    }
    case WM_DESTROY:
        RemovePropA(dialog, "WQ5.ColorDialog");
        return FALSE;
    default:
        return FALSE;
    }
}

DialogTemplate Controls(const CHOOSECOLORA& cc) {
    constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
    DialogTemplate t = platform::user32::SystemDialogFrame("Color", DS_CENTER, 222, 186);
    t.items.push_back(StandardItem(-1, kStatic, SS_LEFT, "&Basic colors:", 7, 6, 100, 8));
    // Only the first swatch has WS_TABSTOP and WS_GROUP, so Tab stops at the grid once and the
    // arrow keys move within it. Cell 9 is column 1, row 1, at x 7 + 18 = 25 and y 16 + 14 = 30.
    for (int i = 0; i < kBasic; ++i)
        t.items.push_back(StandardItem(COLOR_BASIC_FIRST + i, kButton,
                                       BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0u), "",
                                       7 + (i % kColumns) * 18, 16 + (i / kColumns) * 14, 14, 11));
    t.items.push_back(StandardItem(-1, kStatic, SS_LEFT, "&Custom colors:", 7, 104, 100, 8));
    for (int i = 0; i < kCustom; ++i)
        t.items.push_back(StandardItem(COLOR_CUSTOM_FIRST + i, kButton,
                                       BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0u), "",
                                       7 + (i % kColumns) * 18, 114 + (i / kColumns) * 14, 14, 11));
    t.items.push_back(StandardItem(kSample, kButton, BS_OWNERDRAW | WS_DISABLED, "", 160, 16, 55, 40));
    const char* labels[] = {"&Red:", "&Green:", "Bl&ue:"};
    const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    // Each label comes right before its box, because a static control's access key moves the focus
    // to the control after it.
    for (int i = 0; i < 3; ++i) {
        t.items.push_back(StandardItem(-1, kStatic, SS_RIGHT, labels[i], 156, 66 + i * 16, 26, 8));
        t.items.push_back(StandardItem(ids[i], kEdit,
                                       ES_NUMBER | WS_BORDER | WS_TABSTOP | (i == 0 ? WS_GROUP : 0u), "", 185,
                                       64 + i * 16, 30, 12));
    }
    t.items.push_back(StandardItem(COLOR_ADD, kButton, BS_PUSHBUTTON | WS_TABSTOP, "&Add to Custom Colors", 7,
                                   146, 142, 14));
    t.items.push_back(
        StandardItem(IDOK, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "OK", 7, 166, 44, 14));
    t.items.push_back(StandardItem(IDCANCEL, kButton, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 56, 166, 44, 14));
    if (cc.Flags & CC_SHOWHELP)
        t.items.push_back(
            StandardItem(pshHelp, kButton, BS_PUSHBUTTON | WS_TABSTOP, "&Help", 105, 166, 44, 14));
    return t;
}

} // namespace

BOOL ChooseColorA(LPCHOOSECOLORA cc) {
    platform::comdlg32::SetExtendedError(0);
    if (!cc || (cc->lStructSize != sizeof(CHOOSECOLORA) && cc->lStructSize != kRecordSize32)) {
        platform::comdlg32::SetExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // SwatchColour and the Add button index this array without a test of their own.
    if (!cc->lpCustColors) {
        platform::comdlg32::SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cc->Flags & CC_ENABLEHOOK) && !cc->lpfnHook) {
        platform::comdlg32::SetExtendedError(CDERR_NOHOOK);
        return FALSE;
    }
    ColorDialog d;
    d.cc = cc;
    d.colour = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    // The call is modal, so d on this stack outlives the dialog that points to it.
    const INT_PTR r =
        platform::user32::SystemDialogBox(nullptr, Controls(*cc), cc->hwndOwner, DialogProc,
                                          reinterpret_cast<LPARAM>(&d), MSGF_DIALOGBOX, IDCANCEL);
    if (r == -1) platform::comdlg32::SetExtendedError(CDERR_INITIALIZATION);
    return r == IDOK ? TRUE : FALSE;
}
