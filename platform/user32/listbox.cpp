// The "ListBox" control and the "ComboLBox" list of combo boxes: items with their data, sorted
// or in insertion order, single, multiple and extended selection, owner draw, the LBN_*
// notifications and the classic look.
#include "platform/user32/control_support.h"
#include "platform/user32/controls.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using namespace platform::user32::detail;

// Keeps the items and selection of a list window in a state record looked up by window handle,
// made at WM_NCCREATE and dropped at WM_NCDESTROY. The window procedure offers a message to one
// group handler after another until one answers. User input goes through a common selection
// routine, and a change it reports becomes a notification to the parent or the combo box;
// selection set by program messages is not notified. Sorting, measuring, drawing and deleting can
// call out to the owner window, which may destroy the list, so several paths look the state up
// again afterwards.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    UINT height = 0; // owner draw variable only
};

// The indices caret, anchor and pressed use -1 for none. Insert and Delete shift caret and anchor
// so that they stay with their items, and top is the first row shown.
struct ListState {
    std::vector<Item> items;
    int caret = -1;  // the focus item
    int anchor = -1; // where an extended range starts
    int top = 0;
    // Height of a row without its own height; HeightOf raises zero to 1.
    UINT itemHeight = 0;
    HFONT font = nullptr;
    bool tracking = false;
    // Whether Ctrl was down when the drag began, so that later moves keep treating it as a Ctrl
    // drag.
    bool ctrlTrack = false;
    // The item last reached by the drag, which lets moves within one row be ignored.
    int pressed = -1;
    HWND combo = nullptr;   // the combo box a "ComboLBox" belongs to
    bool scrollBar = false; // made with WS_VSCROLL: the bar shows while there is more to see
};

StateTable<ListState>& States() {
    static StateTable<ListState> t;
    return t;
}

DWORD Style(HWND w) {
    return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
}
bool OwnerDraw(HWND w) {
    return (Style(w) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// Only an owner-draw list without LBS_HASSTRINGS holds no text; its items consist of the data
// value alone.
bool HasStrings(HWND w) {
    return !OwnerDraw(w) || (Style(w) & LBS_HASSTRINGS);
}
bool Variable(HWND w) {
    return (Style(w) & LBS_OWNERDRAWVARIABLE) != 0;
}
bool MultiSel(HWND w) {
    return (Style(w) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
int Count(const ListState& s) {
    return static_cast<int>(s.items.size());
}
// Takes intptr_t so that an index from a message can be checked before it is narrowed to int.
bool Valid(const ListState& s, intptr_t i) {
    return i >= 0 && i < static_cast<intptr_t>(s.items.size());
}

// Who hears of the list: the combo box for its list, the parent otherwise.
HWND Owner(HWND w, const ListState& s) {
    // For a combo box's list this is the parent of the combo box, which receives the measure,
    // compare, draw and delete messages. Selection notices take the other path, through Notify to
    // the combo box itself.
    return s.combo ? GetParent(s.combo) : GetParent(w);
}
UINT OwnerDrawType(const ListState& s) {
    return s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
}
// The owner sees the combo box's id and window rather than the list's, matching the ODT_COMBOBOX
// type.
UINT OwnerDrawId(HWND w, const ListState& s) {
    return static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : w));
}
HWND OwnerDrawWindow(HWND w, const ListState& s) {
    return s.combo ? s.combo : w;
}

// A combo box hears every code, whatever the list's style. For a plain list the focus codes always
// go out, and the rest need LBS_NOTIFY.
void Notify(HWND w, const ListState& s, WORD code) {
    if (s.combo) {
        SendMessageA(s.combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(w));
        return;
    }
    const bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
    if (always || (Style(w) & LBS_NOTIFY)) NotifyParent(w, code);
}

// Callers pass -1 to get the common row height. The result is at least 1, which keeps the
// divisions by it in VisibleCount and FitRows defined.
UINT HeightOf(HWND w, const ListState& s, int i) {
    if (Variable(w) && Valid(s, i) && s.items[static_cast<size_t>(i)].height)
        return s.items[static_cast<size_t>(i)].height;
    return std::max<UINT>(1, s.itemHeight);
}

// The rectangle of an item in client coordinates (above the client area for items before the top).
RECT ItemRect(HWND w, const ListState& s, int i) {
    RECT rc;
    GetClientRect(w, &rc);
    int y = 0;
    // Positions are summed from the top row because heights may differ. With rows of 16 and top 3,
    // item 5 starts at y 32 and item 1 at y -32.
    if (i >= s.top) {
        for (int k = s.top; k < i; ++k)
            y += static_cast<int>(HeightOf(w, s, k));
    } else {
        for (int k = i; k < s.top; ++k)
            y -= static_cast<int>(HeightOf(w, s, k));
    }
    return {rc.left, y, rc.right, y + static_cast<int>(HeightOf(w, s, i))};
}

// Counts the rows from the top that fit whole; a row cut at the bottom does not count. If none
// does, as in an empty list, the client height is divided by the common row height. The result is
// at least 1, so paging always has a step.
int VisibleCount(HWND w, const ListState& s) {
    RECT rc;
    GetClientRect(w, &rc);
    int n = 0, y = 0;
    for (int i = s.top; i < Count(s) && y + static_cast<int>(HeightOf(w, s, i)) <= rc.bottom; ++i, ++n)
        y += static_cast<int>(HeightOf(w, s, i));
    return std::max(1, n ? n : rc.bottom / static_cast<int>(HeightOf(w, s, -1)));
}

int ItemAt(HWND w, const ListState& s, POINT p, bool* outside) {
    RECT rc;
    GetClientRect(w, &rc);
    *outside = !Inside(rc, p.x, p.y);
    int y = 0;
    for (int i = s.top; i < Count(s); ++i) {
        const int h = static_cast<int>(HeightOf(w, s, i));
        // A point above the client area answers the item before the top one, so dragging upwards
        // scrolls the list one row at a time through EnsureVisible.
        if (p.y < y + h) return p.y < 0 ? std::max(0, s.top - 1) : i;
        y += h;
    }
    *outside = true;
    return Count(s) - 1;
}

// A list without LBS_NOINTEGRALHEIGHT is as high as a whole number of its rows (one at least), so
// no row shows cut; the dropped lists of combo boxes are sized by their combo box.
void FitRows(HWND w, const ListState& s) {
    if ((Style(w) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) || (Style(w) & WS_POPUP)) return;
    RECT rc, wr;
    GetClientRect(w, &rc);
    GetWindowRect(w, &wr);
    const int row = static_cast<int>(HeightOf(w, s, -1));
    // A client height of 100 with rows of 16 becomes 96, and a height of 10 becomes 16 so that one
    // row remains.
    const int fitted = std::max(row, rc.bottom / row * row);
    // Stopping when the height already fits spares a needless resize.
    if (fitted == rc.bottom) return;
    // The borders keep their size: the window height changes by just the difference between the
    // old and the fitted client height.
    SetWindowPos(w, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - rc.bottom + fitted,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The range ends at the last index and the page is the number of whole rows. Windows hides the bar
// when the page covers the range, unless LBS_DISABLENOSCROLL asks for a disabled bar instead.
void UpdateScrollBar(HWND w, ListState& s) {
    if (!s.scrollBar) return;
    SCROLLINFO si{sizeof si,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(s) - 1),
                  static_cast<UINT>(VisibleCount(w, s)),
                  s.top,
                  0};
    if (Style(w) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(w, SB_VERT, &si, TRUE);
}

void SetTop(HWND w, ListState& s, int top) {
    // The last allowed top still fills the view: 10 items with 4 whole rows give 6. Callers may
    // therefore pass values out of range, such as top - 1 at the start or the item count for the
    // end.
    const int last = std::max(0, Count(s) - VisibleCount(w, s));
    top = std::clamp(top, 0, std::max(0, std::max(last, 0)));
    if (top == s.top) return;
    s.top = top;
    UpdateScrollBar(w, s);
    InvalidateRect(w, nullptr, TRUE);
}

// An item above the view becomes the top row. For one below, the top advances row by row until the
// item's bottom edge fits, since heights may differ.
void EnsureVisible(HWND w, ListState& s, int i) {
    if (!Valid(s, i)) return;
    if (i < s.top) {
        SetTop(w, s, i);
        return;
    }
    RECT rc;
    GetClientRect(w, &rc);
    // The test against top ends the scrolling when the item has become the first row, even if it
    // is taller than the client area.
    while (i > s.top && ItemRect(w, s, i).bottom > rc.bottom)
        SetTop(w, s, s.top + 1);
}

// Compares byte by byte with case folded by the C library; when one text begins with the other,
// the shorter comes first. So "ab" equals "AB" and precedes "abc".
int CompareText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast to unsigned char is required, since tolower is undefined for negative values
        // other than EOF.
        const int x = std::tolower(static_cast<unsigned char>(a[i])),
                  y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

// Where a new item goes in a sorted list: after the items that compare equal or less.
size_t SortedPlace(HWND w, const ListState& s, const Item& item) {
    // With no greater item found, the new one goes to the end.
    size_t at = s.items.size();
    for (size_t i = 0; i < s.items.size(); ++i) {
        int c;
        // Lists with strings are compared here; without strings only the owner knows the order of
        // the data values. Adding "b" to "a", "B", "c" gives 1, 0 and -1, so it lands at index 2.
        if (HasStrings(w)) {
            c = CompareText(item.text, s.items[i].text);
        } else {
            // The new item has no index yet and is passed as -1; only its data identifies it to
            // the owner.
            COMPAREITEMSTRUCT cis{
                OwnerDrawType(s), OwnerDrawId(w, s),    OwnerDrawWindow(w, s), static_cast<UINT>(-1),
                item.data,        static_cast<UINT>(i), s.items[i].data,       0};
            HWND owner = Owner(w, s);
            c = owner ? static_cast<int>(
                            SendMessageA(owner, WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)))
                      : 0;
        }
        if (c < 0) {
            at = i;
            break;
        }
    }
    return at;
}

// Asks the owner for a height, offering the current common height as the default. A valid index
// stores the answer in that item, otherwise it becomes the common height. An answer of zero is
// raised to 1.
void Measure(HWND w, ListState& s, int index) {
    MEASUREITEMSTRUCT mis{OwnerDrawType(s),
                          OwnerDrawId(w, s),
                          static_cast<UINT>(index),
                          0,
                          s.itemHeight,
                          Valid(s, index) ? s.items[static_cast<size_t>(index)].data : 0};
    RECT rc;
    GetClientRect(w, &rc);
    mis.itemWidth = static_cast<UINT>(rc.right);
    if (HWND owner = Owner(w, s))
        SendMessageA(owner, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (Valid(s, index))
        s.items[static_cast<size_t>(index)].height = std::max<UINT>(1, mis.itemHeight);
    else
        s.itemHeight = std::max<UINT>(1, mis.itemHeight);
}

// The lParam is a string to copy, or the data value itself in a list without strings. An unsorted
// position that is negative or past the end appends. Returns the index where the item went, or
// LB_ERR if the window is gone after a call to the owner.
LRESULT Insert(HWND w, ListState& s, intptr_t where, LPARAM lParam, bool sorted) {
    Item item;
    if (HasStrings(w))
        item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    else
        item.data = static_cast<ULONG_PTR>(lParam);
    size_t at;
    if (sorted)
        at = SortedPlace(w, s, item);
    else if (where < 0 || where > Count(s))
        at = s.items.size();
    else
        at = static_cast<size_t>(where);
    // SortedPlace may have sent WM_COMPAREITEM, during which the owner can destroy the list.
    if (!IsWindow(w)) return LB_ERR;
    s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    const int i = static_cast<int>(at);
    // Items from the insertion point on move down by one, so inserting at 2 turns caret 4 into 5,
    // while -1 stays -1.
    if (s.caret >= i) ++s.caret;
    if (s.anchor >= i) ++s.anchor;
    // The item must already be in the list here, because Measure stores the height by index.
    if (Variable(w)) Measure(w, s, i);
    if (!IsWindow(w)) return LB_ERR;
    UpdateScrollBar(w, s);
    InvalidateRect(w, nullptr, TRUE);
    return i;
}

void TellDeleted(HWND w, const ListState& s, int i) {
    const Item& item = s.items[static_cast<size_t>(i)];
    // Items whose data is zero are dropped without WM_DELETEITEM.
    if (!item.data) return;
    DELETEITEMSTRUCT dis{OwnerDrawType(s), OwnerDrawId(w, s), static_cast<UINT>(i), OwnerDrawWindow(w, s),
                         item.data};
    if (HWND owner = Owner(w, s))
        SendMessageA(owner, WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// The owner is told while the item still exists, and only then is it erased. Returns the number of
// items left.
LRESULT Delete(HWND w, ListState& s, intptr_t i) {
    if (!Valid(s, i)) return LB_ERR;
    TellDeleted(w, s, static_cast<int>(i));
    // The owner may have destroyed the list or removed items while handling WM_DELETEITEM, so both
    // the state and the index are checked again before erasing.
    ListState* still = States().Find(w);
    if (!still || !Valid(*still, i)) return LB_ERR;
    s.items.erase(s.items.begin() + i);
    // Losing the caret item leaves a single-selection list with no caret. With multiple selection
    // the caret keeps its index, or moves to the new last item: deleting 4 of 5 items' last one
    // (index 4) gives 3.
    if (s.caret == i)
        s.caret = MultiSel(w) ? std::min<int>(static_cast<int>(i), Count(s) - 1) : -1;
    else if (s.caret > i)
        --s.caret;
    if (s.anchor >= i) s.anchor = std::max(-1, s.anchor - 1);
    // Fewer items may leave the top row past the end, which would show nothing.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - 1));
    UpdateScrollBar(w, s);
    InvalidateRect(w, nullptr, TRUE);
    return Count(s);
}

void Reset(HWND w, ListState& s) {
    for (int i = 0; i < Count(s); ++i)
        TellDeleted(w, s, i);
    // The WM_DELETEITEM messages may have ended the window and its state with it.
    if (!States().Find(w)) return;
    s.items.clear();
    s.caret = s.anchor = -1;
    s.top = 0;
    UpdateScrollBar(w, s);
    InvalidateRect(w, nullptr, TRUE);
}

int Selected(HWND w, const ListState& s) {
    // With multiple selection the answer is the caret, whether or not that item is selected.
    if (MultiSel(w)) return s.caret;
    for (int i = 0; i < Count(s); ++i)
        if (s.items[static_cast<size_t>(i)].selected) return i;
    return -1;
}

// Single selection: only this item (none for -1); answers whether anything changed.
bool SelectOnly(HWND w, ListState& s, int i) {
    bool changed = false;
    for (int k = 0; k < Count(s); ++k) {
        const bool on = k == i;
        if (s.items[static_cast<size_t>(k)].selected != on) {
            s.items[static_cast<size_t>(k)].selected = on;
            changed = true;
        }
    }
    // A moved caret counts as a change even when the selected flags stay the same.
    if (s.caret != i) changed = true;
    s.caret = i;
    if (changed) InvalidateRect(w, nullptr, TRUE);
    return changed;
}

// Takes its ends in either order and cuts them to the list, so a range reaching past the last item
// is harmless. An empty list changes nothing.
void SelectRange(HWND w, ListState& s, int from, int to, bool on) {
    if (from > to) std::swap(from, to);
    for (int k = std::max(0, from); k <= std::min(to, Count(s) - 1); ++k)
        s.items[static_cast<size_t>(k)].selected = on;
    InvalidateRect(w, nullptr, TRUE);
}

// Searches each item once, starting after the given index and wrapping round, so that index itself
// comes last. With 4 items and after 2 the order is 3, 0, 1, 2. An index out of range starts at 0.
LRESULT Find(const ListState& s, bool hasStrings, intptr_t after, const char* text, bool exact) {
    if (s.items.empty()) return LB_ERR;
    const std::string wanted = text ? text : "";
    const int n = Count(s);
    const int start = after < 0 || after >= n ? 0 : static_cast<int>(after) + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const Item& item = s.items[static_cast<size_t>(i)];
        // Without strings the text pointer is not followed; its value is compared with the item
        // data.
        const bool match = hasStrings
                               ? (exact ? CompareText(item.text, wanted) == 0 : StartsWith(item.text, wanted))
                               : item.data == reinterpret_cast<ULONG_PTR>(text);
        if (match) return i;
    }
    return LB_ERR;
}

void Paint(HWND w, HDC dc) {
    ListState* sp = States().Find(w);
    if (!sp) return;
    const bool enabled = IsWindowEnabled(w);
    HWND colourFrom = sp->combo ? sp->combo : w;
    HBRUSH brush = ControlBrush(colourFrom, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW, COLOR_WINDOWTEXT);
    // Asking for the brush may run the parent's code, so the state is looked up again before a
    // reference to it is kept.
    if (!(sp = States().Find(w))) return;
    ListState& s = *sp;
    RECT rc;
    GetClientRect(w, &rc);
    FillRect(dc, &rc, brush);
    const int saved = SaveDC(dc);
    SelectObject(dc, FontOrSystem(s.font));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Taken after the colour request and the disabled case, so that unselected rows return to this
    // colour after a highlighted one.
    const COLORREF textColor = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    const bool focused =
        GetFocus() == w || (s.combo && (GetFocus() == s.combo || IsChild(s.combo, GetFocus())));
    for (int i = s.top; i < Count(s); ++i) {
        RECT r = ItemRect(w, s, i);
        // Only rows starting below the client area end the loop; a row cut at the bottom is still
        // drawn.
        if (r.top >= rc.bottom) break;
        const Item& item = s.items[static_cast<size_t>(i)];
        // Lists of combo boxes draw no focus mark on their items.
        const bool caretHere = focused && i == s.caret && !s.combo;
        if (OwnerDraw(w)) {
            DRAWITEMSTRUCT dis{OwnerDrawType(s),
                               OwnerDrawId(w, s),
                               static_cast<UINT>(i),
                               ODA_DRAWENTIRE,
                               (item.selected ? ODS_SELECTED : 0u) | (caretHere ? ODS_FOCUS : 0u) |
                                   (enabled ? 0u : ODS_DISABLED),
                               OwnerDrawWindow(w, s),
                               dc,
                               r,
                               item.data};
            // Whatever the owner selects or sets in the device context is undone before the next
            // row.
            const int inner = SaveDC(dc);
            if (HWND owner = Owner(w, s))
                SendMessageA(owner, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(dc, inner);
            // The owner may have destroyed the list while drawing, so no further item may be read.
            if (!(sp = States().Find(w))) break;
            continue;
        }
        if (item.selected && enabled) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, textColor);
        }
        RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
        DrawTextA(dc, item.text.c_str(), -1, &t,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      ((Style(w) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0u));
        if (caretHere) DrawFocusRect(dc, &r);
    }
    if (focused && !s.combo && s.caret < 0 && Count(s) == 0 && !OwnerDraw(w)) {
        // An empty focused list shows the focus on its first row.
        RECT r{rc.left, rc.top, rc.right, rc.top + static_cast<int>(HeightOf(w, s, -1))};
        DrawFocusRect(dc, &r);
    }
    RestoreDC(dc, saved);
}

// What the user's keys and clicks do to the selection; answers whether it changed.
bool UserSelect(HWND w, ListState& s, int i, bool shift, bool control, bool toggle) {
    if (!Valid(s, i)) return false;
    const DWORD style = Style(w);
    bool changed = false;
    // Without selection the caret still moves, but no change is reported and so no LBN_SELCHANGE
    // follows.
    if (style & LBS_NOSEL) {
        s.caret = i;
    } else if (style & LBS_MULTIPLESEL) {
        if (toggle) {
            s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
            changed = true;
        }
        s.caret = i;
    } else if (style & LBS_EXTENDEDSEL) {
        // The ranges below are cleared and set again, so only a comparison with the earlier flags
        // tells whether the final selection differs.
        std::vector<bool> before;
        for (const Item& item : s.items)
            before.push_back(item.selected);
        // Shift selects from the anchor to the item and leaves the anchor in place, so the range
        // can grow and shrink. With anchor 2, going to 5 and then to 3 ends with 2 and 3 selected.
        // Ctrl as well keeps what was selected elsewhere.
        if (shift) {
            if (s.anchor < 0) s.anchor = i;
            if (!control) SelectRange(w, s, 0, Count(s) - 1, false);
            SelectRange(w, s, s.anchor, i, true);
        } else if (control) {
            if (toggle) s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
            s.anchor = i;
        } else {
            SelectRange(w, s, 0, Count(s) - 1, false);
            s.items[static_cast<size_t>(i)].selected = true;
            s.anchor = i;
        }
        s.caret = i;
        for (size_t k = 0; k < s.items.size(); ++k)
            changed = changed || before[k] != s.items[k].selected;
    } else {
        changed = SelectOnly(w, s, i);
    }
    EnsureVisible(w, s, i);
    InvalidateRect(w, nullptr, TRUE);
    return changed;
}

void KeyDown(HWND w, ListState& s, WPARAM key) {
    if ((Style(w) & LBS_WANTKEYBOARDINPUT) && !s.combo) {
        const LRESULT r = SendMessageA(GetParent(w), WM_VKEYTOITEM,
                                       MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(s.caret)),
                                       reinterpret_cast<LPARAM>(w));
        // -2 means the parent has dealt with the key. The state is checked too, since the parent's
        // handler may have destroyed the list.
        if (r == -2 || !States().Find(w)) return;
        // An index from the parent replaces the list's own movement; a negative answer other than
        // -2 goes on to the normal handling.
        if (r >= 0) {
            if (UserSelect(w, s, static_cast<int>(r), false, false, false)) Notify(w, s, LBN_SELCHANGE);
            return;
        }
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // One row less than a page keeps a row of the old view in sight; with 6 whole rows the caret
    // moves by 5.
    const int page = std::max(1, VisibleCount(w, s) - 1);
    const int from = s.caret < 0 ? 0 : s.caret;
    int to;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        // Without a caret the first arrow key goes to item 0 instead of moving from it.
        to = s.caret < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = s.caret < 0 ? 0 : from + 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = Count(s) - 1;
        break;
    case VK_SPACE: {
        const DWORD style = Style(w);
        // The space bar flips the caret item with LBS_MULTIPLESEL, and with LBS_EXTENDEDSEL only
        // while Ctrl is held. In other lists it does nothing.
        if ((style & LBS_MULTIPLESEL) || ((style & LBS_EXTENDEDSEL) && control)) {
            if (UserSelect(w, s, from, false, true, true)) Notify(w, s, LBN_SELCHANGE);
        }
        return;
    }
    default:
        return;
    }
    if (Count(s) == 0) return;
    // The steps above may overshoot, so Up on item 0 stays there and Page Down stops at the last
    // item.
    to = std::clamp(to, 0, Count(s) - 1);
    const bool multiple = (Style(w) & LBS_MULTIPLESEL) != 0;
    // These moves carry the caret alone, so that the user can reach another item and flip it with
    // the space bar without losing the selection.
    if (multiple || ((Style(w) & LBS_EXTENDEDSEL) && control && !shift)) {
        s.caret = to;
        EnsureVisible(w, s, to);
        InvalidateRect(w, nullptr, TRUE);
        return;
    }
    if (UserSelect(w, s, to, shift, false, false)) Notify(w, s, LBN_SELCHANGE);
}

} // namespace

namespace platform::user32 {

namespace detail {
// Sets or replaces the combo box after creation; a list without state is ignored. WM_CREATE sets
// the same field when the creation parameter carries the combo box.
void AttachListToCombo(HWND list, HWND combo) {
    if (ListState* s = States().Find(list)) s->combo = combo;
}
} // namespace detail

namespace {

// The list's own window messages: creation, destruction, font, size, focus and keys.
std::optional<LRESULT> ListWindowMessage(HWND w, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The order matters: the combo box decides who is asked to measure, the font height is the
    // default offered to that owner, and the row height must be settled before the window is
    // fitted and the scroll bar is set.
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && (cs->style & LBS_COMBOBOX) && cs->lpCreateParams)
            s.combo = static_cast<HWND>(cs->lpCreateParams);
        s.scrollBar = cs && (cs->style & WS_VSCROLL);
        s.itemHeight = static_cast<UINT>(FontHeight(w, nullptr));
        // The list is still empty, so index 0 is not valid and the answer becomes the common row
        // height.
        if (Style(w) & LBS_OWNERDRAWFIXED) Measure(w, s, 0);
        FitRows(w, s);
        UpdateScrollBar(w, s);
        return 0;
    }
    case WM_NCDESTROY:
        // The state reference is dead after this, so nothing but the default procedure may follow.
        States().Forget(w);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_DESTROY:
        // The items are reported here, while the state still exists; WM_NCDESTROY drops it later.
        for (int i = 0; i < Count(s); ++i)
            TellDeleted(w, s, i);
        return DefWindowProcA(w, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // In an owner-draw list a new font does not replace the row height.
        if (!OwnerDraw(w)) s.itemHeight = static_cast<UINT>(FontHeight(w, s.font));
        FitRows(w, s);
        UpdateScrollBar(w, s);
        if (LOWORD(lParam)) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
        UpdateScrollBar(w, s);
        return 0;
    case WM_ENABLE:
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // A multiple-selection list needs a caret for the keys to act on; giving it one selects
        // nothing.
        if (s.caret < 0 && Count(s) > 0 && MultiSel(w)) s.caret = 0;
        InvalidateRect(w, nullptr, TRUE);
        Notify(w, s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(w, nullptr, TRUE);
        Notify(w, s, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(w, s, wParam);
        return 0;
    case WM_CHAR: {
        // A character goes to the next item whose text starts with it.
        if (!HasStrings(w) || wParam < ' ') return 0;
        const char text[2] = {static_cast<char>(wParam), 0};
        // Starting after the caret lets a repeated letter step through the items that begin with
        // it and wrap round to the first.
        const LRESULT i = Find(s, true, s.caret, text, false);
        if (i != LB_ERR && UserSelect(w, s, static_cast<int>(i), false, false, false))
            Notify(w, s, LBN_SELCHANGE);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The mouse and the scroll bar.
std::optional<LRESULT> ListMouseMessage(HWND w, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool outside = false;
        const int i = ItemAt(w, s, p, &outside);
        if (s.combo) {
            // The dropped list of a combo box: a press outside it closes it.
            RECT rc;
            GetClientRect(w, &rc);
            // The client rectangle decides here rather than the outside flag, which is also set
            // for the blank area below the last row; a press there keeps the list open.
            if (!Inside(rc, p.x, p.y)) {
                SendMessageA(s.combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCANCEL), reinterpret_cast<LPARAM>(w));
                return 0;
            }
            s.tracking = true;
            if (!outside) SelectOnly(w, s, i);
            return 0;
        }
        if (GetFocus() != w) SetFocus(w);
        // Moving the focus sends messages that may have destroyed the list.
        if (!States().Find(w)) return 0;
        // The first click of the pair has already made the selection, so the second only reports
        // the double click.
        if (message == WM_LBUTTONDBLCLK) {
            Notify(w, s, LBN_DBLCLK);
            return 0;
        }
        // A press on the blank area below the last row takes the focus but leaves the selection
        // alone.
        if (outside || i < 0) return 0;
        s.tracking = true;
        s.ctrlTrack = (wParam & MK_CONTROL) != 0;
        s.pressed = i;
        // The capture keeps moves coming when the pointer leaves the window, which is what makes
        // scrolling by dragging possible.
        SetCapture(w);
        if (UserSelect(w, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true))
            Notify(w, s, LBN_SELCHANGE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // The dropped list of a combo box follows the pointer; other lists only a press.
        if (!s.tracking && !(s.combo && (Style(w) & WS_POPUP))) return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool outside = false;
        const int i = ItemAt(w, s, p, &outside);
        if (s.combo) {
            if (!outside) SelectOnly(w, s, i); // the dropped list follows the pointer
            return 0;
        }
        // Moves inside the same row would repeat the selection work for nothing.
        if (i == s.pressed || i < 0) return 0;
        s.pressed = i;
        // Dragging must not flip items in a list where each click flips one.
        if (Style(w) & LBS_MULTIPLESEL) return 0;
        // With extended selection a drag acts like Shift and stretches the range from the anchor
        // set by the press; with single selection the chosen item follows the pointer.
        if (UserSelect(w, s, i, (Style(w) & LBS_EXTENDEDSEL) != 0, s.ctrlTrack, false))
            Notify(w, s, LBN_SELCHANGE);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (s.combo) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT rc;
            GetClientRect(w, &rc);
            const bool wasTracking = s.tracking;
            s.tracking = false;
            // The release of the press that dropped the list leaves it open.
            if (Inside(rc, p.x, p.y) && wasTracking)
                SendMessageA(s.combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(w));
            return 0;
        }
        if (!s.tracking) return 0;
        s.tracking = false;
        ReleaseCapture();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture ends a drag in a plain list, so later moves no longer select.
        if (!s.combo) {
            s.tracking = false;
        } else if ((Style(w) & WS_POPUP) && IsWindowVisible(w)) {
            // A dropped list that loses the mouse closes, as a press outside it would.
            SendMessageA(s.combo, WM_COMMAND, MAKEWPARAM(0, LBN_SELCANCEL), reinterpret_cast<LPARAM>(w));
        }
        return 0;
    case WM_VSCROLL: {
        const int page = VisibleCount(w, s);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            SetTop(w, s, s.top - 1);
            break;
        case SB_LINEDOWN:
            SetTop(w, s, s.top + 1);
            break;
        case SB_PAGEUP:
            SetTop(w, s, s.top - page);
            break;
        case SB_PAGEDOWN:
            SetTop(w, s, s.top + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(w, s, static_cast<short>(HIWORD(wParam)));
            break;
        case SB_TOP:
            SetTop(w, s, 0);
            break;
        case SB_BOTTOM:
            // The item count is past the end on purpose; SetTop cuts it to the last full view.
            SetTop(w, s, Count(s));
            break;
        default:
            break;
        }
        return 0;
    }
    default:
        return std::nullopt;
    }
}

// The items: adding, deleting, their texts and data, and finding them.
std::optional<LRESULT> ListItemMessage(HWND w, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
        return Insert(w, s, -1, lParam, (Style(w) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        // LB_INSERTSTRING ignores LBS_SORT. The cast through int32_t makes a 32-bit -1 that
        // arrives as 0xFFFFFFFF in a 64-bit wParam negative again, and a negative index appends.
        return Insert(w, s, static_cast<intptr_t>(static_cast<int32_t>(wParam)), lParam, false);
    case LB_DELETESTRING:
        return Delete(w, s, static_cast<intptr_t>(static_cast<int32_t>(wParam)));
    case LB_RESETCONTENT:
        Reset(w, s);
        return 0;
    case LB_GETCOUNT:
        return Count(s);
    case LB_GETTEXT: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        // The message carries no buffer size, so the caller must provide room for LB_GETTEXTLEN
        // plus the terminator, or for one data value in a list without strings.
        if (!Valid(s, i) || !lParam) return LB_ERR;
        const Item& item = s.items[static_cast<size_t>(i)];
        if (!HasStrings(w)) {
            std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
            return sizeof item.data;
        }
        std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        return HasStrings(w) ? static_cast<LRESULT>(s.items[static_cast<size_t>(i)].text.size())
                             : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_SETITEMDATA: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        s.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }
    case LB_GETITEMDATA: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        return static_cast<LRESULT>(s.items[static_cast<size_t>(i)].data);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(s, HasStrings(w), static_cast<intptr_t>(static_cast<int32_t>(wParam)),
                    reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    default:
        return std::nullopt;
    }
}

// The selection, the caret and the anchor.
std::optional<LRESULT> ListSelectionMessage(HWND w, ListState& s, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    switch (message) {
    case LB_SETCURSEL: {
        if (MultiSel(w)) return LB_ERR;
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        // An index of -1 clears the selection and still answers LB_ERR, as the Windows message
        // does.
        if (!Valid(s, i)) {
            SelectOnly(w, s, -1);
            return LB_ERR;
        }
        SelectOnly(w, s, static_cast<int>(i));
        EnsureVisible(w, s, static_cast<int>(i));
        return i;
    }
    case LB_GETCURSEL:
        return Selected(w, s);
    case LB_SETSEL: {
        if (!MultiSel(w)) return LB_ERR;
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(lParam));
        // -1 stands for the whole list and moves neither caret nor anchor.
        if (i == -1) {
            SelectRange(w, s, 0, Count(s) - 1, wParam != 0);
            return 0;
        }
        if (!Valid(s, i)) return LB_ERR;
        s.items[static_cast<size_t>(i)].selected = wParam != 0;
        s.caret = static_cast<int>(i);
        // Deselecting an item moves the caret to it but keeps the old anchor.
        if (wParam) s.anchor = static_cast<int>(i);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        return s.items[static_cast<size_t>(i)].selected ? 1 : 0;
    }
    case LB_GETSELCOUNT: {
        if (!MultiSel(w)) return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& item) { return item.selected; });
    }
    case LB_GETSELITEMS: {
        if (!MultiSel(w)) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Writes at most wParam indices, in ascending order, and returns how many it wrote; a null
        // buffer gives 0.
        for (int i = 0; i < Count(s) && n < static_cast<int>(wParam) && out; ++i)
            if (s.items[static_cast<size_t>(i)].selected) out[n++] = i;
        return n;
    }
    case LB_SELITEMRANGE:
        if (!MultiSel(w)) return LB_ERR;
        SelectRange(w, s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return 0;
    case LB_SELITEMRANGEEX: {
        if (!MultiSel(w)) return LB_ERR;
        const auto a = static_cast<int>(static_cast<int32_t>(wParam)),
                   b = static_cast<int>(static_cast<int32_t>(lParam));
        // The order of the ends chooses the action: 2 to 5 selects these items, 5 to 2 deselects
        // the same ones.
        SelectRange(w, s, a, b, a <= b);
        return 0;
    }
    case LB_SELECTSTRING: {
        const LRESULT i = Find(s, HasStrings(w), static_cast<intptr_t>(static_cast<int32_t>(wParam)),
                               reinterpret_cast<const char*>(lParam), false);
        if (i == LB_ERR) return LB_ERR;
        // With multiple selection the found item joins the others; otherwise it replaces the
        // current one.
        if (MultiSel(w)) {
            s.items[static_cast<size_t>(i)].selected = true;
            s.caret = static_cast<int>(i);
        } else {
            SelectOnly(w, s, static_cast<int>(i));
        }
        EnsureVisible(w, s, static_cast<int>(i));
        return i;
    }
    case LB_SETCARETINDEX: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        // In a single-selection list caret and selection go together, so moving the caret selects
        // the item.
        if (!MultiSel(w)) {
            SelectOnly(w, s, static_cast<int>(i));
        } else {
            s.caret = static_cast<int>(i);
            InvalidateRect(w, nullptr, TRUE);
        }
        EnsureVisible(w, s, static_cast<int>(i));
        return 0;
    }
    case LB_GETCARETINDEX:
        // A single-selection list answers its selected item, and 0 when nothing is selected.
        return MultiSel(w) ? s.caret : std::max(0, Selected(w, s));
    case LB_SETANCHORINDEX: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!Valid(s, i)) return LB_ERR;
        s.anchor = static_cast<int>(i);
        return 0;
    }
    case LB_GETANCHORINDEX:
        return s.anchor;
    default:
        return std::nullopt;
    }
}

// The rows: the top item, item rectangles and heights, and the item at a point.
std::optional<LRESULT> ListLayoutMessage(HWND w, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        // Index 0 is accepted for an empty list, as it is for LB_GETITEMRECT, which then answers
        // where a first row would be.
        if (!Valid(s, i) && !(i == 0 && s.items.empty())) return LB_ERR;
        SetTop(w, s, static_cast<int>(i));
        return 0;
    }
    case LB_GETITEMRECT: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (!lParam || (!Valid(s, i) && !(i == 0 && s.items.empty()))) return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(w, s, static_cast<int>(i));
        return 1;
    }
    case LB_SETITEMHEIGHT: {
        const UINT h = LOWORD(lParam);
        // Heights from 1 to 255 are accepted; zero would leave a row without any area.
        if (h == 0 || h > 255) return LB_ERR;
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        // Only a variable-height list uses the index; elsewhere the height applies to all rows and
        // the index is ignored.
        if (Variable(w)) {
            if (!Valid(s, i)) return LB_ERR;
            s.items[static_cast<size_t>(i)].height = h;
        } else {
            s.itemHeight = h;
        }
        UpdateScrollBar(w, s);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    }
    case LB_GETITEMHEIGHT: {
        const auto i = static_cast<intptr_t>(static_cast<int32_t>(wParam));
        if (Variable(w) && !Valid(s, i)) return LB_ERR;
        return static_cast<LRESULT>(HeightOf(w, s, static_cast<int>(i)));
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = ItemAt(w, s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
        // The low word is the nearest item and the high word is 1 for a point outside. An empty
        // list gives item 0 with the outside mark, since -1 would not fit the word.
        return MAKELONG(static_cast<WORD>(std::max(0, i)), outside ? 1 : 0);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

LRESULT ListBoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WM_NCCREATE makes the state. Messages before it, or after WM_NCDESTROY has dropped it,
    // find none and go to the default procedure.
    ListState* sp = message == WM_NCCREATE ? States().Make(w) : States().Find(w);
    if (!sp) return DefWindowProcA(w, message, wParam, lParam);
    ListState& s = *sp;
    // While the scroll bar is being dragged it gets the messages first, so its mouse moves do not
    // select items.
    if (TrackingWindowScrollBar(w) && WindowScrollBarTrackMessage(w, message, lParam)) return 0;
    if (LRESULT painted = 0; PaintMessage(w, message, wParam, Paint, &painted)) return painted;
    // A handler answers nullopt only for messages it does not know and has then done nothing, so
    // the state reference is still good for the next one. A new case must return a value once it
    // has acted, as the window may be gone by then.
    for (auto handler :
         {ListWindowMessage, ListMouseMessage, ListItemMessage, ListSelectionMessage, ListLayoutMessage})
        if (std::optional<LRESULT> result = handler(w, s, message, wParam, lParam)) return *result;
    return DefWindowProcA(w, message, wParam, lParam);
}

LRESULT ComboListProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only this message differs from a plain list; a click in the dropped list must not activate
    // it.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE; // the combo box keeps the focus
    return ListBoxProc(w, message, wParam, lParam);
}

} // namespace platform::user32
