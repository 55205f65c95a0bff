// The "ComboBox" control in its three kinds: simple (an edit over a list that always shows),
// drop-down (an edit and a list that drops) and drop-down list (a selection field and a list
// that drops). The items live in the list box; the combo box keeps the field and the drop state
// and tells its parent with the CBN_* notifications.
#include "platform/user32/control_support.h"
#include "platform/user32/controls.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace platform::user32::detail;

// Runs the combo box as a window that owns a list box and, except in the drop-down list kind, an
// edit. ComboBoxProc finds the window's state, tries painting, then offers the message to four
// handlers until one answers. Item messages are translated and sent to the list, which holds the
// items and the selection; the children report back through WM_COMMAND. Drop and Close move the
// list in and out of view, and ShowSelection and ReportSelection bring the field and the parent up
// to date. Notifications run the parent's code, which may destroy the combo box, so the state is
// looked up again before further use.
constexpr int kEditId = 1001; // the ids the combo box gives its edit and list
constexpr int kListId = 1000;
constexpr int kEdge = 2; // the sunken edge around the field

// One of these exists per combo box, from WM_NCCREATE to WM_NCDESTROY. A reference to it must not
// be used after the window is gone.
struct ComboState {
    DWORD kind = CBS_DROPDOWN;
    HWND edit = nullptr, list = nullptr;
    bool dropped = false;
    bool focused = false;
    bool settingText = false; // the combo box itself is changing the edit's text
    // Full height of the field with its edges, in pixels. It is 0 until Create has run, and
    // WM_WINDOWPOSCHANGING relies on that.
    int fieldHeight = 0;
    // The most height the dropped list may take; Drop makes it shorter when the items need less.
    int listHeight = 0;
    // A lower limit for the list's width; 0 leaves it as wide as the combo box.
    int droppedWidth = 0;
    // The selection a cancelled drop goes back to.
    int selBeforeDrop = -1;
    int reported = -1; // the selection the parent last heard of
    HFONT font = nullptr;
};

// Find returns null once WM_NCDESTROY has called Forget, which is what the checks after
// notifications test for.
StateTable<ComboState>& States() {
    static StateTable<ComboState> t;
    return t;
}

DWORD Style(HWND w) {
    return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
}

bool Drops(const ComboState& s) {
    return s.kind != CBS_SIMPLE;
}

// The field's parts in client coordinates.
struct Parts {
    // item is the inner area without the button. In the simple kind button stays empty and item
    // equals inner.
    RECT field, inner, item, button;
};
// Example: a client width of 100, a field height of 24 and a scroll bar width of 17 give inner {2,
// 2, 98, 22}, button {81, 2, 98, 22} and item {2, 2, 81, 22}.
Parts PartsOf(HWND w, const ComboState& s) {
    RECT rc;
    GetClientRect(w, &rc);
    Parts p{};
    p.field = {0, 0, rc.right, std::min<LONG>(rc.bottom, s.fieldHeight)};
    // The lower limits keep the rectangle from turning inside out when the window is smaller than
    // its edges.
    p.inner = {kEdge, kEdge, std::max(kEdge, static_cast<int>(p.field.right) - kEdge),
               std::max(kEdge, static_cast<int>(p.field.bottom) - kEdge)};
    p.item = p.inner;
    if (Drops(s)) {
        // The button gives way in a narrow window, so that it does not start left of the inner
        // area.
        const int bw = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), p.inner.right - p.inner.left);
        p.button = {p.inner.right - bw, p.inner.top, p.inner.right, p.inner.bottom};
        p.item.right = p.button.left;
    }
    return p;
}

// Without a list the answer is CB_ERR, which has the same value as LB_ERR, so callers test one
// error for both cases.
LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    return s.list ? SendMessageA(s.list, message, wParam, lParam) : CB_ERR;
}

std::string ItemText(const ComboState& s, int i) {
    const LRESULT n = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return {};
    // An owner-drawn list without LBS_HASSTRINGS holds a data value per item instead of text, so
    // LB_GETTEXT would not yield a string. Such items read as empty.
    const bool strings =
        !(GetWindowLongA(s.list, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ||
        (GetWindowLongA(s.list, GWL_STYLE) & LBS_HASSTRINGS);
    if (!strings) return {};
    // The extra character is room for the terminator that LB_GETTEXT writes; the resize below
    // drops it again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

int CurSel(const ComboState& s) {
    return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0));
}

// Shows the selected item in the field: the edit's text, or the field repainted.
void ShowSelection(HWND w, ComboState& s) {
    const int i = CurSel(s);
    if (s.edit) {
        // While the flag is set, the edit's EN_CHANGE and EN_UPDATE are not passed on, so the
        // parent hears of edits by the user and not of this one.
        s.settingText = true;
        SetWindowTextA(s.edit, i >= 0 ? ItemText(s, i).c_str() : "");
        s.settingText = false;
        if (GetFocus() == s.edit) SendMessageA(s.edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(w, nullptr, FALSE);
}

void ReportSelection(HWND w, ComboState& s) {
    const int i = CurSel(s);
    // Comparing with the last reported value lets several paths call this for one change while the
    // parent is told once.
    if (i == s.reported) return;
    // Stored before the notification, so that a nested call from the parent's handler does not
    // report the same selection again.
    s.reported = i;
    NotifyParent(w, CBN_SELCHANGE);
}

void Close(HWND w, ComboState& s, bool ok);

void Drop(HWND w, ComboState& s) {
    if (!Drops(s) || s.dropped || !s.list) return;
    NotifyParent(w, CBN_DROPDOWN); // the parent may fill the list now
    // The handler may have destroyed the combo box, and then s is no longer valid.
    if (!States().Find(w)) return;
    // Read after CBN_DROPDOWN, since a parent that fills the list there may also change the
    // selection.
    s.selBeforeDrop = CurSel(s);
    RECT wr;
    GetWindowRect(w, &wr);
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    int itemsHeight = 0;
    // Sums the real item heights, as they may differ. An empty list is measured as one item, so
    // that it does not drop with no height.
    for (int i = 0; i < std::max(1, count); ++i)
        itemsHeight += static_cast<int>(
            std::max<LRESULT>(1, ToList(s, LB_GETITEMHEIGHT, static_cast<WPARAM>(count ? i : 0), 0)));
    // The 2 is for the list's border. With a limit of 100 and items of 16 pixels, 3 items give 50
    // and 10 items give 100 rather than 162. The outer limit keeps room for at least one item.
    const int height = std::max(static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0)) + 2,
                                std::min(s.listHeight, itemsHeight + 2));
    const int width = std::max<int>(wr.right - wr.left, s.droppedWidth);
    // The list is a popup, so it is placed in screen coordinates, right below the combo box.
    SetWindowPos(s.list, HWND_TOPMOST, wr.left, wr.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (s.selBeforeDrop >= 0) ToList(s, LB_SETTOPINDEX, static_cast<WPARAM>(s.selBeforeDrop), 0);
    s.dropped = true;
    // With the capture, the list also gets mouse clicks made outside it.
    SetCapture(s.list);
    InvalidateRect(w, nullptr, FALSE);
}

// Hides the list. With ok the present selection stands; otherwise the one from before the drop
// returns. It does nothing when the list is not dropped, so callers need not check.
void Close(HWND w, ComboState& s, bool ok) {
    if (!s.dropped) return;
    // Cleared first: releasing the capture or hiding the list can lead back here, and the nested
    // call then returns at once.
    s.dropped = false;
    if (GetCapture() == s.list) ReleaseCapture();
    ShowWindow(s.list, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    // The old selection is put back before any notification, so a parent that asks for it during
    // CBN_SELENDCANCEL gets the right one.
    if (!ok && CurSel(s) != s.selBeforeDrop) ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s.selBeforeDrop), 0);
    NotifyParent(w, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!States().Find(w)) return;
    NotifyParent(w, CBN_CLOSEUP);
    if (!States().Find(w)) return;
    ShowSelection(w, s);
    // Comes last, so CBN_SELCHANGE follows CBN_CLOSEUP. After a cancel nothing is sent if the
    // restored selection is the one last reported.
    ReportSelection(w, s);
}

// A step through the list from the keyboard; the field follows at once.
void Step(HWND w, ComboState& s, int to) {
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    if (count == 0) return;
    // Callers may pass a position outside the list. With 5 items and the last one selected, the
    // down key asks for 5, gets 4, and the next test ends the step without a notification.
    to = std::clamp(to, 0, count - 1);
    if (to == CurSel(s)) return;
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
    ShowSelection(w, s);
    ReportSelection(w, s);
}

void KeyDown(HWND w, ComboState& s, WPARAM key) {
    const int cur = CurSel(s);
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    switch (key) {
    case VK_F4:
        if (s.dropped)
            Close(w, s, true);
        else
            Drop(w, s);
        return;
    // Close ignores the key when the list is not showing, as it does for Escape below.
    case VK_RETURN:
        Close(w, s, true);
        return;
    case VK_ESCAPE:
        Close(w, s, false);
        return;
    case VK_UP:
        // With nothing selected, both arrow keys choose the first item.
        Step(w, s, cur < 0 ? 0 : cur - 1);
        return;
    case VK_DOWN:
        Step(w, s, cur < 0 ? 0 : cur + 1);
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        const int h = std::max<int>(1, static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0)));
        // One item less than fits, so that a page overlaps the last: height 100 and items of 16
        // give 6 - 1 = 5.
        const int page = std::max(1, s.listHeight / h - 1);
        Step(w, s, (cur < 0 ? 0 : cur) + (key == VK_PRIOR ? -page : page));
        return;
    }
    case VK_HOME:
        // With an edit, Home and End belong to the text cursor and not to the list.
        if (!s.edit) Step(w, s, 0);
        return;
    case VK_END:
        if (!s.edit) Step(w, s, count - 1);
        return;
    default:
        return;
    }
}

void Paint(HWND w, HDC dc) {
    ComboState* sp = States().Find(w);
    if (!sp) return;
    const Parts p = PartsOf(w, *sp);
    const bool enabled = IsWindowEnabled(w);
    RECT edge = p.field;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    if (sp->kind == CBS_SIMPLE) return; // the edit and the list paint themselves
    HBRUSH brush = ControlBrush(w, dc, sp->edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX,
                                enabled ? COLOR_WINDOW : COLOR_BTNFACE, COLOR_WINDOWTEXT);
    // ControlBrush is given a WM_CTLCOLOR message to ask with, which can run the parent's code, so
    // the state is fetched anew before use.
    if (!(sp = States().Find(w))) return;
    ComboState& s = *sp;
    FillRect(dc, &p.item, brush);
    // The drop button: raised, flat and pushed while the list shows.
    RECT b = p.button;
    if (s.dropped) {
        FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT in{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
        FillRect(dc, &in, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        DrawEdge(dc, &b, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    {
        // The arrow moves one pixel right and down while the list shows, to look pushed in.
        const LONG cx = (b.left + b.right) / 2 + (s.dropped ? 1 : 0),
                   cy = (b.top + b.bottom) / 2 + (s.dropped ? 1 : 0);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // Four shrinking lines make the triangle. LineTo leaves out its end point, so the lines
        // are 7, 5, 3 and 1 pixels wide.
        for (int i = 0; i < 4; ++i) {
            MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
            LineTo(dc, cx + 4 - i, cy - 1 + i);
        }
        // The pen must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if (s.edit) return;
    // The selection field of a drop-down list.
    const int sel = CurSel(s);
    // While the list is down the highlight belongs to the item there, so the field is drawn plain.
    const bool focused = GetFocus() == w && !s.dropped;
    RECT item{p.item.left + 1, p.item.top + 1, p.item.right - 1, p.item.bottom - 1};
    const DWORD style = Style(w);
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // With no selection, itemID is -1 as an unsigned number and the item data is 0.
        // ODS_COMBOBOXEDIT tells the owner that it is drawing the field and not a list item.
        DRAWITEMSTRUCT dis{
            ODT_COMBOBOX,
            static_cast<UINT>(GetDlgCtrlID(w)),
            static_cast<UINT>(sel),
            ODA_DRAWENTIRE,
            ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED),
            w,
            dc,
            item,
            sel >= 0 ? static_cast<ULONG_PTR>(ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0};
        // Whatever font, colours or clipping the owner sets are undone afterwards.
        const int saved = SaveDC(dc);
        if (HWND parent = GetParent(w))
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        RestoreDC(dc, saved);
        return;
    }
    const int saved = SaveDC(dc);
    SelectObject(dc, FontOrSystem(s.font));
    SetBkMode(dc, TRANSPARENT);
    if (focused) {
        FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (sel >= 0) {
        const std::string text = ItemText(s, sel);
        RECT t{item.left + 1, item.top, item.right - 1, item.bottom};
        // DT_NOPREFIX shows an "&" in the item as it is instead of underlining the next letter.
        DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (focused) DrawFocusRect(dc, &item);
    RestoreDC(dc, saved);
}

// Builds the children during WM_CREATE. The field height comes first, because the places of both
// children and the list's height follow from it.
void Create(HWND w, ComboState& s, const CREATESTRUCTA* cs) {
    const DWORD style = static_cast<DWORD>(cs->style);
    // The kind sits in the low two bits of the style; none set counts as simple.
    s.kind = (style & 3) ? (style & 3) : CBS_SIMPLE;
    const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    int field = FontHeight(w, nullptr);
    if (ownerDraw) {
        // The selection field's height comes from the owner (item -1).
        MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                              static_cast<UINT>(GetDlgCtrlID(w)),
                              static_cast<UINT>(-1),
                              0,
                              static_cast<UINT>(field),
                              0};
        if (HWND parent = GetParent(w))
            SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        // An owner that does not answer leaves the font height it was given.
        field = static_cast<int>(mis.itemHeight);
    }
    // The item height plus two edges and 4 pixels of space: 16 gives 24. CB_GETITEMHEIGHT takes
    // the same amounts off again.
    s.fieldHeight = field + 2 * kEdge + 4;
    // The height asked for at creation includes the dropped list: 124 with a field of 24 leaves
    // 100. If too little is left, the list still gets one item and its border.
    s.listHeight = std::max(cs->cy - s.fieldHeight, field + 2);
    // The scroll bar styles are the list's: the combo box itself has none.
    DWORD listStyle = LBS_NOTIFY | LBS_COMBOBOX | WS_BORDER | (style & WS_VSCROLL);
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
    if (style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    HINSTANCE instance = cs->hInstance;
    if (s.kind == CBS_SIMPLE) {
        // In the simple kind the list is a visible child filling the space under the field.
        s.list = CreateWindowExA(0, "ComboLBox", "", listStyle | WS_CHILD | WS_VISIBLE, 0, s.fieldHeight,
                                 cs->cx, std::max(0, cs->cy - s.fieldHeight), w,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListId)), instance, w);
    } else {
        // Here it is a popup, so the parent's edges do not clip it. It starts hidden, and Drop
        // sets its place and size.
        s.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", listStyle | WS_POPUP, 0,
                                 0, cs->cx, s.listHeight, w, nullptr, instance, w);
    }
    if (s.list) AttachListToCombo(s.list, w);
    if (s.kind != CBS_DROPDOWNLIST) {
        RECT rc{0, 0, cs->cx, s.fieldHeight};
        // Room for the drop button. With a width of 100 and a button of 17 the edit runs from 3 to
        // 80, the same place WM_SIZE works out from PartsOf.
        const int bw = s.kind == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
        RECT e{rc.left + kEdge + 1, rc.top + kEdge + 1, rc.right - kEdge - bw - 1, rc.bottom - kEdge - 1};
        s.edit =
            CreateWindowExA(0, "Edit", cs->lpszName ? cs->lpszName : "",
                            WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0u), e.left,
                            e.top, std::max<LONG>(0, e.right - e.left), std::max<LONG>(0, e.bottom - e.top),
                            w, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kEditId)), instance, nullptr);
        if (s.edit) AttachEditToCombo(s.edit, w);
    }
    // Shrinks the window to the field alone; the rest of the height was kept in listHeight above.
    if (s.kind != CBS_SIMPLE)
        SetWindowPos(w, nullptr, 0, 0, cs->cx, s.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsOwnChild(HWND w, const ComboState& s, HWND other) {
    return other && (other == w || other == s.edit || other == s.list);
}

} // namespace

namespace platform::user32 {

namespace {

// The combo box's own window messages: creation, destruction, size, font, focus, the mouse and keys.
std::optional<LRESULT> ComboWindowMessage(HWND w, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Without this the combo box would show scroll bars of its own. Create reads the style for
        // the list from the creation structure instead.
        SetWindowLongA(w, GWL_STYLE,
                       GetWindowLongA(w, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_CREATE:
        Create(w, s, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        // -1 makes the window's creation fail, as a combo box without its list has nowhere to keep
        // items.
        return s.list ? 0 : -1;
    case WM_DESTROY:
        // The popup list is not a child window, so it is destroyed here; the simple kind's list
        // goes with its parent.
        if (s.list && IsWindow(s.list) && s.kind != CBS_SIMPLE) DestroyWindow(s.list);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_NCDESTROY:
        // From here on s is no longer valid, so the rest works with the window handle alone.
        States().Forget(w);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        // A taller size is the dropped list's; the field keeps its own height.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // With a field of 24, a resize to 124 sets the list height to 100 and leaves the window at
        // 24. A resize to 10 also ends at 24 but does not touch the list height.
        if (pos && !(pos->flags & SWP_NOSIZE) && Drops(s) && s.fieldHeight && pos->cy != s.fieldHeight) {
            if (pos->cy > s.fieldHeight) s.listHeight = pos->cy - s.fieldHeight;
            pos->cy = s.fieldHeight;
        }
        return DefWindowProcA(w, message, wParam, lParam);
    }
    case WM_SIZE: {
        const Parts p = PartsOf(w, s);
        if (s.edit)
            MoveWindow(s.edit, p.item.left + 1, p.item.top + 1,
                       std::max<LONG>(0, p.item.right - p.item.left - 2),
                       std::max<LONG>(0, p.item.bottom - p.item.top - 2), TRUE);
        if (s.kind == CBS_SIMPLE && s.list)
            MoveWindow(s.list, 0, s.fieldHeight, LOWORD(lParam), std::max(0, HIWORD(lParam) - s.fieldHeight),
                       TRUE);
        return 0;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // While the list shows, Enter and Escape close it. Claiming them keeps a dialog from
        // taking them for its default or cancel button.
        if (s.dropped && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        if (s.edit) SendMessageA(s.edit, WM_SETFONT, wParam, lParam);
        if (s.list) SendMessageA(s.list, WM_SETFONT, wParam, lParam);
        // For the owner-drawn kinds the field height came from the owner, so a new font does not
        // change it.
        if (!(Style(w) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
            const int field = FontHeight(w, s.font) + 2 * kEdge + 4;
            if (field != s.fieldHeight) {
                RECT wr;
                GetWindowRect(w, &wr);
                const int total = s.kind == CBS_SIMPLE ? wr.bottom - wr.top : field;
                // Must be set before SetWindowPos: WM_WINDOWPOSCHANGING would otherwise compare
                // with the old height, force that back and take any extra as list height.
                s.fieldHeight = field;
                SetWindowPos(w, nullptr, 0, 0, wr.right - wr.left, total,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        if (LOWORD(lParam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE:
        if (s.edit) EnableWindow(s.edit, wParam != 0);
        if (s.list) EnableWindow(s.list, wParam != 0);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // The edit reports the focus with EN_SETFOCUS, and CBN_SETFOCUS is sent from there, so it
        // is not sent here as well.
        if (s.edit) {
            SetFocus(s.edit);
            return 0;
        }
        s.focused = true;
        InvalidateRect(w, nullptr, FALSE);
        NotifyParent(w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s.edit) return 0;
        // Focus that moves to the list or the edit has not left the combo box, so nothing closes
        // and the parent is not told.
        if (IsOwnChild(w, s, reinterpret_cast<HWND>(wParam))) return 0;
        Close(w, s, false);
        if (!States().Find(w)) return 0;
        s.focused = false;
        InvalidateRect(w, nullptr, FALSE);
        NotifyParent(w, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const Parts p = PartsOf(w, s);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!Drops(s)) return 0;
        // In a box with an edit just the button drops the list; a drop-down list answers to a
        // click anywhere.
        if (s.edit && !Inside(p.button, at.x, at.y)) return 0;
        if (GetFocus() != (s.edit ? s.edit : w)) SetFocus(s.edit ? s.edit : w);
        // Moving the focus runs notifications, and their handlers may destroy the window.
        if (!States().Find(w)) return 0;
        if (s.dropped)
            Close(w, s, true);
        else
            Drop(w, s);
        return 0;
    }
    case WM_KEYDOWN:
        KeyDown(w, s, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with an arrow key opens or closes the list instead of moving the selection.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (s.dropped)
                Close(w, s, true);
            else
                Drop(w, s);
            return 0;
        }
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_CHAR: {
        if (s.edit || wParam < ' ') return 0;
        const char text[2] = {static_cast<char>(wParam), 0};
        // The search starts after the current item and wraps round, so typing one letter again and
        // again goes through the items that begin with it.
        const LRESULT i =
            ToList(s, LB_FINDSTRING, static_cast<WPARAM>(CurSel(s)), reinterpret_cast<LPARAM>(text));
        if (i != LB_ERR) Step(w, s, static_cast<int>(i));
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The children's notifications, and the text of the edit field or the selection.
std::optional<LRESULT> ComboTextMessage(HWND w, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // The sender is told by its window handle and not by its id, as the popup list was created
        // without one.
        const auto from = reinterpret_cast<HWND>(lParam);
        const WORD code = HIWORD(wParam);
        if (from && from == s.edit) {
            switch (code) {
            case EN_CHANGE:
                if (!s.settingText) NotifyParent(w, CBN_EDITCHANGE);
                break;
            case EN_UPDATE:
                if (!s.settingText) NotifyParent(w, CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS:
                s.focused = true;
                SendMessageA(s.edit, EM_SETSEL, 0, -1);
                NotifyParent(w, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                // Leaving the edit cancels an open list, so a selection not yet accepted is undone
                // before CBN_KILLFOCUS.
                Close(w, s, false);
                if (!States().Find(w)) return 0;
                s.focused = false;
                NotifyParent(w, CBN_KILLFOCUS);
                break;
            default:
                break;
            }
            return 0;
        }
        if (from && from == s.list) {
            switch (code) {
            case LBN_SELCHANGE:
                // A choice in the dropped list accepts it, and Close then updates the field and
                // the parent. In the simple kind nothing closes, so both are done here and the
                // focus returns to the edit.
                if (s.dropped) {
                    Close(w, s, true);
                } else {
                    if (s.edit && GetFocus() != s.edit) SetFocus(s.edit);
                    ShowSelection(w, s);
                    ReportSelection(w, s);
                }
                break;
            case LBN_SELCANCEL:
                Close(w, s, false);
                break;
            case LBN_DBLCLK:
                if (!Drops(s)) NotifyParent(w, CBN_DBLCLK);
                break;
            default:
                break;
            }
            return 0;
        }
        return 0;
    }
    case WM_SETTEXT:
        DefWindowProcA(w, message, wParam, lParam);
        if (s.edit) {
            s.settingText = true;
            SetWindowTextA(s.edit, lParam ? reinterpret_cast<const char*>(lParam) : "");
            s.settingText = false;
            return TRUE;
        } else {
            // A drop-down list has no free text: setting it selects the item with exactly that
            // text, or fails with CB_ERR and leaves the selection alone.
            const LRESULT i = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (i == LB_ERR) return CB_ERR;
            ToList(s, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            // Recorded without a notification, as the program made this change itself.
            s.reported = static_cast<int>(i);
            InvalidateRect(w, nullptr, FALSE);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (s.edit) return SendMessageA(s.edit, message, wParam, lParam);
        const int sel = CurSel(s);
        const std::string text = sel >= 0 ? ItemText(s, sel) : std::string();
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminator, so "Hello" with 4 gives "Hel" and returns 3. The test for
        // 0 above keeps the subtraction from wrapping round.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        text.copy(out, n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case CB_LIMITTEXT:
        if (!s.edit) return CB_ERR;
        SendMessageA(s.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s.edit) return CB_ERR;
        return SendMessageA(s.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!s.edit) return CB_ERR;
        // The halves are widened with their sign, so 0xFFFF becomes -1. A start of 0 and an end of
        // -1 select the whole text.
        SendMessageA(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int16_t>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<int16_t>(HIWORD(lParam))));
        return TRUE;
    default:
        return std::nullopt;
    }
}

// The items of the list, passed on to it, and the selection.
std::optional<LRESULT> ComboListMessage(HWND w, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_ADDSTRING:
        return ToList(s, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
        return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT r = ToList(s, LB_DELETESTRING, wParam, lParam);
        if (States().Find(w)) {
            // Deleting can shift or clear the selection. Taking the new index as reported keeps a
            // later Close from sending CBN_SELCHANGE for it.
            s.reported = CurSel(s);
            InvalidateRect(w, nullptr, FALSE);
        }
        return r;
    }
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT, 0, 0);
        if (!States().Find(w)) return CB_OKAY;
        s.reported = -1;
        // With no items there is no selection, so this also empties the edit.
        ShowSelection(w, s);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return CurSel(s);
    case CB_SETCURSEL: {
        const LRESULT r = ToList(s, LB_SETCURSEL, wParam, 0);
        // A selection set by the program is not announced; it becomes the value that later changes
        // by the user are compared with.
        s.reported = CurSel(s);
        ShowSelection(w, s);
        return r;
    }
    case CB_SELECTSTRING: {
        const LRESULT r = ToList(s, LB_SELECTSTRING, wParam, lParam);
        // When no item matches, the selection and the text in the field stay as they were.
        if (r != LB_ERR) {
            s.reported = CurSel(s);
            ShowSelection(w, s);
        }
        return r;
    }
    case CB_GETLBTEXT:
        return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA:
        return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
        return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX:
        return ToList(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return ToList(s, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_SETITEMHEIGHT:
        // Item -1 means the selection field; other values are list items and go to the list.
        if (static_cast<int32_t>(wParam) == -1) {
            if (LOWORD(lParam) == 0) return CB_ERR;
            s.fieldHeight = LOWORD(lParam) + 2 * kEdge + 4;
            RECT wr;
            GetWindowRect(w, &wr);
            // The simple kind keeps its whole height, while the others become as tall as the new
            // field. fieldHeight is already updated, so WM_WINDOWPOSCHANGING lets this size
            // through.
            SetWindowPos(w, nullptr, 0, 0, wr.right - wr.left, Drops(s) ? s.fieldHeight : wr.bottom - wr.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(w, nullptr, TRUE);
            return CB_OKAY;
        }
        return ToList(s, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (static_cast<int32_t>(wParam) == -1) return s.fieldHeight - 2 * kEdge - 4;
        return ToList(s, LB_GETITEMHEIGHT, wParam, 0);
    default:
        return std::nullopt;
    }
}

// The dropped list: showing it, its state, rectangle and width, and the parts of the box.
std::optional<LRESULT> ComboDropMessage(HWND w, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop(w, s);
        else
            Close(w, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped ? TRUE : FALSE;
    // Gives the field and the list together in screen coordinates, with the list at its full
    // allowed height even if Drop would make it shorter: a field of 24 and a list of 100 give 124.
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        RECT wr;
        GetWindowRect(w, &wr);
        *reinterpret_cast<RECT*>(lParam) = {wr.left, wr.top,
                                            wr.left + std::max<LONG>(wr.right - wr.left, s.droppedWidth),
                                            wr.top + s.fieldHeight + (Drops(s) ? s.listHeight : 0)};
        return TRUE;
    }
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(w, &wr);
        return std::max<LRESULT>(wr.right - wr.left, s.droppedWidth);
    }
    case CB_SETDROPPEDWIDTH: {
        // Takes effect at the next drop; a list already showing keeps its width.
        s.droppedWidth = static_cast<int>(wParam);
        RECT wr;
        GetWindowRect(w, &wr);
        return std::max<LRESULT>(wr.right - wr.left, s.droppedWidth);
    }
    case CB_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<PCOMBOBOXINFO>(lParam);
        // The caller must fill in cbSize beforehand; any other size is refused and nothing is
        // written.
        if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
        const Parts p = PartsOf(w, s);
        info->rcItem = p.item;
        info->rcButton = p.button;
        info->stateButton = !Drops(s) ? STATE_SYSTEM_INVISIBLE : s.dropped ? STATE_SYSTEM_PRESSED : 0;
        info->hwndCombo = w;
        // A drop-down list has no edit, so the combo box itself stands for the item window.
        info->hwndItem = s.edit ? s.edit : w;
        info->hwndList = s.list;
        return TRUE;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LRESULT ComboBoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is made at WM_NCCREATE. Messages that arrive before that or after WM_NCDESTROY
    // find none and get the default handling.
    ComboState* sp = message == WM_NCCREATE ? States().Make(w) : States().Find(w);
    if (!sp) return DefWindowProcA(w, message, wParam, lParam);
    ComboState& s = *sp;
    if (LRESULT painted = 0; PaintMessage(w, message, wParam, Paint, &painted)) return painted;
    // An empty result means "not mine" and passes the message on; any value, 0 included, ends the
    // search. A handler that may have destroyed the window must therefore return a value, or the
    // next one would get an invalid s.
    for (auto handler : {ComboWindowMessage, ComboTextMessage, ComboListMessage, ComboDropMessage})
        if (std::optional<LRESULT> result = handler(w, s, message, wParam, lParam)) return *result;
    return DefWindowProcA(w, message, wParam, lParam);
}

} // namespace platform::user32

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    // Asks by message, so the answer comes from the window's own procedure, which also checks
    // cbSize.
    if (!IsWindow(combo) || !info) return FALSE;
    return static_cast<BOOL>(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}
