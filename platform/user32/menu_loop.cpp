// The modal menu loop: popups in windows of their own, tracked with the pointer and the keys until
// an item is chosen or the menu is left; the menu bar's loop over the same popups; and the path
// through the tests' menu script.
#include "platform/user32/menu_table.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <memory>

namespace platform::user32::detail {
namespace {

// This is the default row height. Measure also puts it in WM_MEASUREITEM as the starting height,
// so an owner that sets just the width still gets a normal row.
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 9;
constexpr int kPopupFrame = 3; // the popup's dialog frame, each side
constexpr char kPopupClass[] = "wq5.PopupMenu";
constexpr char kPopupProp[] = "wq5.menu";

// The popup's window keeps a raw pointer to this struct in a property and t_popups holds another,
// so the struct must not move or die while the window is up.
struct Popup {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    // Indexed by item position as the menu stood when Measure ran. The menu can change afterwards,
    // so DrawPopup checks its index against both this list and the fresh item list.
    std::vector<RECT> rects; // item rectangles, client coordinates
    // Client size, without the frame. Code that places the window adds 2 * kPopupFrame in each
    // direction.
    SIZE size{};
    // Position of the highlighted item, or -1 for none.
    int selected = -1;
};
// The popups of the thread that are up, for their window procedure.
thread_local std::vector<Popup*> t_popups;

// The pointer from the property is looked up in t_popups before anything dereferences it. A popup
// already taken off the list, or a window of this class without the property (such as the loop's
// capture window), therefore yields null and paints nothing.
Popup* PopupOf(HWND window) {
    auto* p = static_cast<Popup*>(GetPropA(window, kPopupProp));
    return std::find(t_popups.begin(), t_popups.end(), p) != t_popups.end() ? p : nullptr;
}

// DT_CALCRECT only computes the rectangle and draws nothing. The font must already be selected
// into dc, and since prefixes are processed, the & that marks a mnemonic adds no width.
LONG TextWidth(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

void DrawPopup(HWND window, HDC dc) {
    Popup* p = PopupOf(window);
    if (!p) return;
    RECT client;
    GetClientRect(window, &client);
    // The whole client area is filled on each paint, which is why Select can invalidate the window
    // without asking for an erase.
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    const std::vector<MenuItemView> items = MenuItemsOf(p->menu);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < items.size() && i < p->rects.size(); ++i) {
        const MenuItemView& item = items[i];
        const RECT r = p->rects[i];
        if (item.type & MFT_SEPARATOR) {
            // A two-pixel strip at the middle of the row: a separator from y = 2 to 11 gives (2 +
            // 11) / 2 = 6, so the strip runs from 5 to 7.
            RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        const bool grayed = (item.state & MFS_GRAYED) != 0;
        // The row is drawn selected either through the loop's own selection or through a highlight
        // state stored in the menu itself.
        const bool selected = static_cast<int>(i) == p->selected || (item.state & MFS_HILITE);
        if (item.type & MFT_OWNERDRAW) {
            // For menus, hwndItem carries the menu handle instead of a window. The owner draws the
            // complete row, so the highlight, check mark and arrow below are skipped for it.
            DRAWITEMSTRUCT dis{ODT_MENU,
                               0,
                               item.id,
                               ODA_DRAWENTIRE,
                               static_cast<UINT>((grayed ? ODS_GRAYED : 0) |
                                                 ((item.state & MFS_CHECKED) ? ODS_CHECKED : 0) |
                                                 (selected ? ODS_SELECTED : 0)),
                               reinterpret_cast<HWND>(p->menu),
                               dc,
                               r,
                               item.data};
            Send(p->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Gray is tested first, so a grayed item that is selected keeps gray text on the highlight
        // bar. That can happen because Activate selects an item before it checks whether it can be
        // chosen.
        SetTextColor(dc, GetSysColor(grayed     ? COLOR_GRAYTEXT
                                     : selected ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_MENUTEXT));
        if (item.state & MFS_CHECKED) {
            RECT mark{r.left + 4, r.top, r.left + 18, r.bottom};
            DrawTextA(dc, "\xE2\x9C\x93", -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        // The label starts to the right of the check mark column, which ends at 18, and stops 16
        // short of the right edge to leave room for the submenu arrow. Measure allows for the same
        // 20 on the left.
        RECT text{r.left + 20, r.top, r.right - 16, r.bottom};
        // Without a tab, find returns npos, and substr(0, npos) is the entire text.
        const size_t tab = item.text.find('\t');
        DrawTextA(dc, item.text.substr(0, tab).c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (tab != std::string::npos)
            DrawTextA(dc, item.text.substr(tab + 1).c_str(), -1, &text,
                      DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        if (item.sub) {
            RECT arrow{r.right - 14, r.top, r.right - 4, r.bottom};
            DrawTextA(dc, "\xE2\x96\xB8", -1, &arrow, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
    }
    SelectObject(dc, old);
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawPopup(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    // A click on a popup must not activate it, so the owner stays the active window while its menu
    // is used.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Both Run and ShowPopup call this, so it first looks for the class and registers it just once.
void RegisterPopupClass() {
    WNDCLASSA probe{};
    if (GetClassInfoA(nullptr, kPopupClass, &probe)) return;
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    RegisterClassA(&wc);
}

// Works in two passes, because the rectangles share the width of the widest item. It must run
// before ShowPopup, which relies on rects and size. Example: item, separator, item, with nothing
// wider than the minimum of 80, gives rows at y 2-22, 22-31 and 31-51 and a size of 86 x 55; with
// the frame the window is 92 x 61.
void Measure(Popup& p) {
    const std::vector<MenuItemView> items = MenuItemsOf(p.menu);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    LONG width = 80, y = 2;
    std::vector<SIZE> sizes;
    for (const MenuItemView& item : items) {
        SIZE s{0, (item.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight};
        if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, item.id, 0, static_cast<UINT>(kItemHeight), item.data};
            Send(p.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            s = {static_cast<LONG>(mis.itemWidth), static_cast<LONG>(mis.itemHeight)};
        } else if (!(item.type & MFT_SEPARATOR)) {
            // The label, then the shortcut after a tab at the right.
            const size_t tab = item.text.find('\t');
            // 20 is the label's left offset in DrawPopup, and 24 covers the 16 reserved at the
            // right with some to spare. A label 100 wide needs 144.
            s.cx = TextWidth(dc, item.text.substr(0, tab)) + 20 + 24;
            if (tab != std::string::npos) s.cx += TextWidth(dc, item.text.substr(tab + 1)) + 24;
        }
        width = std::max(width, s.cx);
        sizes.push_back(s);
    }
    p.rects.clear();
    for (const SIZE& s : sizes) {
        p.rects.push_back({2, y, 2 + width, y + s.cy});
        y += s.cy;
    }
    p.size = {width + 4 + 2, y + 2 + 2};
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

// The popup's window at (x, y), shown without activation; its items' screen rectangles are told.
HWND ShowPopup(Popup& p, int x, int y) {
    RegisterPopupClass();
    // The popup is topmost and cannot be activated, so the owner keeps the focus. The size passed
    // is the outer one, hence the frame added on both sides of p.size.
    HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_DLGMODALFRAME,
                             kPopupClass, "", WS_POPUP | WS_CLIPSIBLINGS, x, y, p.size.cx + 2 * kPopupFrame,
                             p.size.cy + 2 * kPopupFrame, nullptr, nullptr, nullptr, nullptr);
    if (!w) return nullptr;
    // The property must be set before the window is shown: UpdateWindow below paints at once, and
    // the paint finds its Popup through this property.
    SetPropA(w, kPopupProp, &p);
    // Item rectangles are in client coordinates, and the client origin on the screen can be asked
    // for only once the window exists.
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    std::vector<RECT> screen;
    for (const RECT& r : p.rects)
        screen.push_back(Offset(r, origin.x, origin.y));
    SetMenuItemRects(p.menu, screen);
    ShowWindow(w, SW_SHOWNA);
    UpdateWindow(w);
    return w;
}

// Takes the nearest monitor, so a point that lies off every screen still gets a usable work area.
RECT WorkAreaAt(POINT p) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

// Where a w x h popup opening from `from` (a bar item: below it; a submenu's item: to its right)
// goes on the work area: to the other side of `from` where it does not fit, then clamped.
POINT Fit(const RECT& from, int w, int h, bool sideways) {
    // Example for a submenu: an item spanning x 200 to 300, a popup 120 wide and a work area
    // ending at 400. Since 300 + 120 = 420 is too far right, the popup goes to 200 - 120 = 80,
    // left of the item.
    const RECT work = WorkAreaAt({from.left, from.top});
    int x = sideways ? from.right : from.left;
    // A submenu starts one frame thickness higher, so that its client area begins level with the
    // top of the parent item.
    int y = sideways ? from.top - kPopupFrame : from.bottom;
    if (x + w > work.right) x = sideways ? from.left - w : work.right - w;
    // A bar popup that does not fit below goes above the bar if there is room there. Otherwise,
    // like a submenu, it is pushed up until its bottom meets the work area's.
    if (y + h > work.bottom) y = !sideways && from.top - h >= work.top ? from.top - h : work.bottom - h;
    // The left and top limits are applied last, so a popup larger than the work area keeps its top
    // left corner visible.
    return {std::max<int>(x, work.left), std::max<int>(y, work.top)};
}

// A popup of TrackPopupMenu at (x, y) after its alignment to the point: to the left of the point
// or above it where it does not fit, then clamped to the work area.
POINT FitAt(int x, int y, int w, int h, POINT point) {
    // The flip uses the original point, not the aligned x and y. With a work area from 0 to 400
    // and a width of 120, a left-aligned popup at 390 moves to 270. For a point at 450 the flip
    // gives 330, which still overhangs, and the clamp brings it to 280.
    const RECT work = WorkAreaAt(point);
    if (x + w > work.right) x = point.x - w;
    if (y + h > work.bottom) y = point.y - h;
    x = std::min<int>(x, work.right - w);
    y = std::min<int>(y, work.bottom - h);
    return {std::max<int>(x, work.left), std::max<int>(y, work.top)};
}

// Decides what the arrow keys stop at and what can be chosen. Select itself does not test it, so
// callers that must not highlight a grayed item check first.
bool Selectable(const MenuItemView& item) {
    return !(item.type & MFT_SEPARATOR) && !(item.state & MFS_GRAYED);
}

// Folds ASCII and Latin-1 capitals, which lie 32 below their small letters: 0xC4 becomes 0xE4.
// 0xD7 is the multiplication sign, not a letter, and stays as it is, as do characters outside
// these ranges.
char32_t Lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

class MenuLoop;
// The innermost loop running on this thread, or null. Run sets it and puts the previous one back,
// so nested menus unwind properly and EndMenu reaches the inner one.
thread_local MenuLoop* t_loop = nullptr;

// One run of a menu: construct it, call OpenAt or SelectBar, then Run. The open popups form a
// stack, levels_, with the outermost at index 0 and each further one being the submenu of an item
// in the level before. Input handlers change the stack and the selections; a choice or a cancel
// goes through End, which just sets flags that Run acts on.
class MenuLoop {
public:
    // bar is null for a free-standing popup menu, and the bar-related branches test for that.
    MenuLoop(HWND owner, UINT flags, HMENU bar)
        : owner_(owner), flags_(flags), notify_(!(flags & TPM_NONOTIFY)), bar_(bar) {}
    // Matters when Run was not reached; after Run the stack is already empty and this does
    // nothing.
    ~MenuLoop() { CloseFrom(0); }

    // The first popup of TrackPopupMenu, placed at (x, y) as the flags align it.
    bool OpenAt(HMENU menu, int x, int y) {
        // Open comes before any placing, because the size is known only after the owner has had
        // WM_INITMENUPOPUP and the items are measured.
        Level* l = Open(menu, 0);
        if (!l) return false;
        const int w = l->popup.size.cx + 2 * kPopupFrame, h = l->popup.size.cy + 2 * kPopupFrame;
        // Keeps the point as given, since x and y are shifted for alignment next and FitAt flips
        // around the original. Centered on x = 500, a popup 92 wide starts at 454.
        const POINT point{x, y};
        if (flags_ & TPM_RIGHTALIGN)
            x -= w;
        else if (flags_ & TPM_CENTERALIGN)
            x -= w / 2;
        if (flags_ & TPM_BOTTOMALIGN)
            y -= h;
        else if (flags_ & TPM_VCENTERALIGN)
            y -= h / 2;
        Place(*l, FitAt(x, y, w, h, point));
        return true;
    }

    // The bar item selected; with open its popup too (with selectFirst its first item selected).
    void SelectBar(int item, bool open, bool selectFirst) {
        const std::vector<MenuItemView> items = MenuItemsOf(bar_);
        if (item < 0 || item >= static_cast<int>(items.size())) return;
        // For the item that is already selected, the highlight and the WM_MENUSELECT are skipped,
        // but its popups are still closed and, if asked, opened anew.
        if (item != barItem_) {
            if (barItem_ >= 0)
                HiliteMenuItem(owner_, bar_, static_cast<UINT>(barItem_), MF_BYPOSITION | MF_UNHILITE);
            barItem_ = item;
            HiliteMenuItem(owner_, bar_, static_cast<UINT>(item), MF_BYPOSITION | MF_HILITE);
            MenuSelect(bar_, items[static_cast<size_t>(item)], item, false);
        }
        CloseFrom(0);
        if (!open || !items[static_cast<size_t>(item)].sub) return;
        RECT anchor{};
        GetMenuItemRect(owner_, bar_, static_cast<UINT>(item), &anchor);
        Level* l = Open(items[static_cast<size_t>(item)].sub, item);
        if (!l) return;
        const int w = l->popup.size.cx + 2 * kPopupFrame, h = l->popup.size.cy + 2 * kPopupFrame;
        Place(*l, Fit(anchor, w, h, false));
        // Nothing is selected yet in the new popup, so one step forward lands on its first
        // selectable item.
        if (selectFirst) Step(levels_.size() - 1, 1);
    }

    // The loop starts with a button held (a press on the bar opened it).
    void SetPressed() { pressed_ = true; }

    // Pumps the thread's messages until End is called, then takes the menu down and returns the
    // chosen command, or 0 for none. The callers deliver the command, after the popups are gone.
    UINT Run() {
        MenuLoop* outer = t_loop;
        t_loop = this;
        // When this is false, the loop ends as soon as the queue is empty instead of blocking in
        // GetMessageA.
        const bool person = PersonAnswers();
        RegisterPopupClass();
        // A window of no size holds the mouse capture for the whole run. Popups come and go as the
        // pointer moves, and a capture held by one of them would be lost when it closes.
        capture_ = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, nullptr, nullptr);
        SetCapture(capture_);
        PresenterGrabPointer(owner_);
        // Where the pointer was for the message that opened the menu.
        const DWORD at = GetMessagePos();
        // The baseline for moved_, which Mouse uses to tell a plain release from one that follows
        // a drag.
        start_ = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        platform::user32::NotifyModalLoop({MSGF_MENU, levels_.empty() ? owner_ : levels_.back()->window});
        while (!done_) {
            MSG msg;
            // Looks without removing, so that the owner hears WM_ENTERIDLE before the loop blocks
            // in GetMessageA.
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (notify_ && IsWindow(owner_))
                    Send(owner_, WM_ENTERIDLE, MSGF_MENU,
                         reinterpret_cast<LPARAM>(levels_.empty() ? nullptr : levels_.back()->window));
                // Nobody to answer: what is queued was all the input there is.
                if (!done_ && !person && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) End(0);
                if (done_) break;
            }
            // GetMessageA returns 0 for WM_QUIT. It is posted again with the same exit code so
            // that the program's outer message loop sees it too.
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                End(0);
                break;
            }
            // A message taken by a message filter hook goes no further, so it reaches neither the
            // menu nor a window procedure.
            if (CallMsgFilterA(&msg, MSGF_MENU)) continue;
            Handle(msg);
            // Handling a message can run foreign code that takes the capture or destroys the
            // owner; either one cancels the menu. The done_ test keeps a command just chosen from
            // being overwritten with 0.
            if (!done_ && (GetCapture() != capture_ || !IsWindow(owner_))) End(0);
        }
        CloseFrom(0);
        if (bar_ && barItem_ >= 0 && IsWindow(owner_))
            HiliteMenuItem(owner_, bar_, static_cast<UINT>(barItem_), MF_BYPOSITION | MF_UNHILITE);
        PresenterGrabPointer(nullptr);
        // Another window may have taken the capture in the meantime, and then it is left alone.
        if (GetCapture() == capture_) ReleaseCapture();
        DestroyWindow(capture_);
        // Flags of 0xFFFF with a null menu are how WM_MENUSELECT reports that the menu has closed.
        if (notify_ && IsWindow(owner_)) Send(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        // An Alt that ended the menu is not the menu key again when it is let go.
        CurrentQueue()->altAlone = false;
        t_loop = outer;
        return command_;
    }

    // Can be called from inside a message handler, through EndMenu, while the loop is deeper in
    // the call stack. It therefore destroys nothing; Run sees done_ when control comes back to it.
    // The last call decides the command.
    void End(UINT command) {
        done_ = true;
        command_ = command;
    }

private:
    // Levels are held by unique_ptr so that a Popup keeps its address when levels_ grows, as the
    // window property and t_popups point at it.
    struct Level {
        Popup popup;
        HWND window = nullptr;
    };

    // The owner is told first, so it can fill or gray the menu before it is measured. Its handler
    // may also destroy the menu, which is why IsMenu is asked after the send. The new level has no
    // window until Place; null means nothing was added.
    Level* Open(HMENU menu, int parentItem) {
        if (notify_)
            Send(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(parentItem, FALSE));
        if (!IsMenu(menu)) return nullptr;
        auto l = std::make_unique<Level>();
        l->popup.menu = menu;
        l->popup.owner = owner_;
        Measure(l->popup);
        levels_.push_back(std::move(l));
        return levels_.back().get();
    }

    void Place(Level& l, POINT at) {
        // Known before the window's first paint.
        t_popups.push_back(&l.popup);
        l.window = ShowPopup(l.popup, at.x, at.y);
    }

    // Closes popups from the innermost outwards and keeps the first `level` of them: 0 closes the
    // whole stack, l + 1 leaves level l as the last.
    void CloseFrom(size_t level) {
        while (levels_.size() > level) {
            Level& l = *levels_.back();
            // Taken off the list before the window is destroyed, so a message arriving during the
            // destruction no longer finds the popup.
            std::erase(t_popups, &l.popup);
            if (l.window) DestroyWindow(l.window);
            if (notify_ && IsWindow(owner_))
                Send(owner_, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.popup.menu), 0);
            levels_.pop_back();
        }
    }

    void MenuSelect(HMENU menu, const MenuItemView& item, int index, bool mouse) {
        if (!notify_) return;
        const UINT flags = (item.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) |
                           (item.state & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT)) | MF_HILITE |
                           (item.sub ? MF_POPUP : 0) | (mouse ? MF_MOUSESELECT : 0);
        // WM_MENUSELECT identifies an item that opens a submenu by its position and other items by
        // their command id.
        const UINT value = item.sub ? static_cast<UINT>(index) : item.id;
        Send(owner_, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(value), static_cast<WORD>(flags)),
             reinterpret_cast<LPARAM>(menu));
    }

    // Returns early when the item is unchanged, so moving the pointer within a row neither
    // repaints nor notifies again. An item of -1 clears the highlight without telling the owner.
    void Select(size_t level, int item, bool mouse) {
        Level& l = *levels_[level];
        if (l.popup.selected == item) return;
        l.popup.selected = item;
        if (l.window) InvalidateRect(l.window, nullptr, FALSE);
        if (item < 0) return;
        const std::vector<MenuItemView> items = MenuItemsOf(l.popup.menu);
        if (item < static_cast<int>(items.size()))
            MenuSelect(l.popup.menu, items[static_cast<size_t>(item)], item, mouse);
    }

    // Moves the selection of a level to the next selectable item in the direction (wrapping).
    void Step(size_t level, int direction) {
        const std::vector<MenuItemView> items = MenuItemsOf(levels_[level]->popup.menu);
        const int n = static_cast<int>(items.size());
        if (n == 0) return;
        int at = levels_[level]->popup.selected;
        // With nothing selected the search starts just outside the list, so going down reaches the
        // first item and going up the last.
        if (at < 0) at = direction > 0 ? -1 : n;
        for (int k = 0; k < n; ++k) {
            // The added n keeps the remainder from being negative: with 3 items, going up from 0
            // gives (-1 % 3 + 3) % 3 = 2. The loop makes at most n tries, so a menu with nothing
            // selectable leaves the selection as it was.
            at = ((at + direction) % n + n) % n;
            if (Selectable(items[static_cast<size_t>(at)])) {
                Select(level, at, false);
                return;
            }
        }
    }

    // Opens the submenu of the level's selected item to its right (nothing when it has none or
    // it is open already).
    Level* OpenSub(size_t level) {
        Level& l = *levels_[level];
        const std::vector<MenuItemView> items = MenuItemsOf(l.popup.menu);
        const int sel = l.popup.selected;
        if (sel < 0 || sel >= static_cast<int>(items.size()) || !items[static_cast<size_t>(sel)].sub)
            return nullptr;
        const HMENU sub = items[static_cast<size_t>(sel)].sub;
        // Returning the open level keeps it in place, with its own selection, while the pointer
        // moves over the parent item.
        if (levels_.size() > level + 1 && levels_[level + 1]->popup.menu == sub)
            return levels_[level + 1].get();
        // A submenu of another item goes first, together with everything opened from it.
        CloseFrom(level + 1);
        // The rectangle is in the popup's client coordinates, while Fit works on the screen.
        RECT anchor = l.popup.rects[static_cast<size_t>(sel)];
        POINT origin{0, 0};
        ClientToScreen(l.window, &origin);
        anchor = Offset(anchor, origin.x, origin.y);
        Level* s = Open(sub, sel);
        if (!s) return nullptr;
        const int w = s->popup.size.cx + 2 * kPopupFrame, h = s->popup.size.cy + 2 * kPopupFrame;
        Place(*s, Fit(anchor, w, h, true));
        return s;
    }

    // Where a screen point is: a popup level (its item, -1 between items), or the bar (level -1).
    bool Hit(POINT pt, int* level, int* item) {
        // Searches from the innermost popup, since a submenu may cover part of its parent. The
        // window rectangle includes the frame, so a point on the frame hits the level with item
        // -1.
        for (size_t i = levels_.size(); i-- > 0;) {
            RECT wr;
            if (!levels_[i]->window || !GetWindowRect(levels_[i]->window, &wr) || !Contains(wr, pt)) continue;
            POINT c = pt;
            ScreenToClient(levels_[i]->window, &c);
            *level = static_cast<int>(i);
            *item = -1;
            const auto& rects = levels_[i]->popup.rects;
            for (size_t k = 0; k < rects.size(); ++k)
                if (Contains(rects[k], c)) *item = static_cast<int>(k);
            return true;
        }
        if (bar_) {
            const int n = GetMenuItemCount(bar_);
            for (int k = 0; k < n; ++k) {
                RECT r;
                if (GetMenuItemRect(owner_, bar_, static_cast<UINT>(k), &r) && Contains(r, pt)) {
                    *level = -1;
                    *item = k;
                    return true;
                }
            }
        }
        return false;
    }

    // Handles presses, moves and releases of the three buttons alike, with the point in screen
    // coordinates.
    void Mouse(UINT message, POINT pt) {
        const bool move = message == WM_MOUSEMOVE;
        const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                          message == WM_MBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                          message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
        const bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
        // Once set, this stays set for the rest of the run. A release chooses an item only if the
        // pointer has moved or a button went down during the menu, so letting go of the click that
        // opened a popup does not pick whatever lies under it.
        if (move && (pt.x != start_.x || pt.y != start_.y)) moved_ = true;
        int level = 0, item = -1;
        if (!Hit(pt, &level, &item)) {
            // A press outside the menu ends it (and is not passed on).
            if (down) End(0);
            if (move && !levels_.empty()) {
                Level& l = *levels_.back();
                const std::vector<MenuItemView> items = MenuItemsOf(l.popup.menu);
                // When the pointer leaves the menu, the innermost highlight is cleared, except on
                // an item that has a submenu.
                if (l.popup.selected >= 0 && l.popup.selected < static_cast<int>(items.size()) &&
                    !items[static_cast<size_t>(l.popup.selected)].sub)
                    Select(levels_.size() - 1, -1, true);
            }
            return;
        }
        if (level < 0) {
            const std::vector<MenuItemView> items = MenuItemsOf(bar_);
            const MenuItemView& it = items[static_cast<size_t>(item)];
            if (down) {
                // A second press on the open item closes the menu.
                if (item == barItem_ && !levels_.empty()) {
                    End(0);
                    return;
                }
                pressed_ = true;
                if (item != barItem_ || levels_.empty()) SelectBar(item, true, false);
                return;
            }
            // Moving along the bar opens the neighbour's popup only if one was open already;
            // otherwise just the highlight moves.
            if (move && item != barItem_ && !(it.type & MFT_SEPARATOR))
                SelectBar(item, !levels_.empty(), false);
            // A bar item without a popup is a command of its own and is chosen on release.
            if (up && item == barItem_ && !it.sub && Selectable(it) && (pressed_ || moved_)) End(it.id);
            return;
        }
        const size_t l = static_cast<size_t>(level);
        const std::vector<MenuItemView> items = MenuItemsOf(levels_[l]->popup.menu);
        const bool selectable = item >= 0 && item < static_cast<int>(items.size()) &&
                                Selectable(items[static_cast<size_t>(item)]);
        if (move || down) {
            if (down) pressed_ = true;
            if (selectable) {
                // The selection must be set first, because OpenSub opens the submenu of the
                // selected item.
                Select(l, item, true);
                if (items[static_cast<size_t>(item)].sub)
                    OpenSub(l);
                else
                    CloseFrom(l + 1);
            } else if (item >= 0 || l + 1 == levels_.size()) {
                // Reached over a separator, a grayed item, or the frame of the innermost popup.
                // The frame of an outer popup is left out, so crossing it on the way to the
                // submenu does not close that submenu.
                CloseFrom(l + 1);
                Select(l, -1, true);
            }
        }
        // Releasing over an item with a submenu chooses nothing, and the submenu stays open.
        if (up && selectable && !items[static_cast<size_t>(item)].sub && (moved_ || pressed_))
            End(items[static_cast<size_t>(item)].id);
    }

    bool SelectedHasSub(size_t level) {
        const std::vector<MenuItemView> items = MenuItemsOf(levels_[level]->popup.menu);
        const int sel = levels_[level]->popup.selected;
        return sel >= 0 && sel < static_cast<int>(items.size()) && items[static_cast<size_t>(sel)].sub;
    }

    // The next bar item in the direction that is not a separator (wrapping).
    int NextBarItem(int direction) {
        // Unlike Step, this also stops at grayed items. If the bar holds nothing but separators,
        // the current item is returned.
        const std::vector<MenuItemView> items = MenuItemsOf(bar_);
        const int n = static_cast<int>(items.size());
        int at = barItem_;
        for (int k = 0; k < n; ++k) {
            at = ((at + direction) % n + n) % n;
            if (!(items[static_cast<size_t>(at)].type & MFT_SEPARATOR)) return at;
        }
        return barItem_;
    }

    // The item of the innermost menu (the bar when no popup is open) taken as Return takes it.
    void Activate(int item) {
        if (levels_.empty()) {
            const std::vector<MenuItemView> items = MenuItemsOf(bar_);
            if (item < 0 || item >= static_cast<int>(items.size())) return;
            if (items[static_cast<size_t>(item)].sub)
                SelectBar(item, true, true);
            else if (Selectable(items[static_cast<size_t>(item)]))
                End(items[static_cast<size_t>(item)].id);
            return;
        }
        // The item is selected before its submenu is opened, as OpenSub depends on it. A grayed
        // item gets the highlight but does not end the menu.
        const size_t l = levels_.size() - 1;
        const std::vector<MenuItemView> items = MenuItemsOf(levels_[l]->popup.menu);
        if (item < 0 || item >= static_cast<int>(items.size())) return;
        const MenuItemView& it = items[static_cast<size_t>(item)];
        if (it.type & MFT_SEPARATOR) return;
        Select(l, item, false);
        if (it.sub) {
            if (OpenSub(l)) Step(levels_.size() - 1, 1);
        } else if (Selectable(it)) {
            End(it.id);
        }
    }

    void Key(WPARAM vk) {
        switch (vk) {
        case VK_ESCAPE:
            // Escape goes back one level. From a bar's last popup it returns to the bar with its
            // item still selected, and the next Escape leaves; a free-standing menu ends with its
            // outermost popup.
            if (levels_.empty())
                End(0);
            else if (levels_.size() == 1 && !bar_)
                End(0);
            else
                CloseFrom(levels_.size() - 1);
            break;
        case VK_MENU:
        case VK_F10:
            End(0);
            break;
        case VK_UP:
        case VK_DOWN:
            if (levels_.empty()) {
                // Opened without a first selection, so that the step below starts from nothing:
                // Down takes the first item, Up the last.
                if (bar_) SelectBar(barItem_, true, false);
                if (!levels_.empty()) Step(0, vk == VK_DOWN ? 1 : -1);
            } else {
                Step(levels_.size() - 1, vk == VK_DOWN ? 1 : -1);
            }
            break;
        case VK_LEFT:
            if (levels_.size() > 1) {
                CloseFrom(levels_.size() - 1);
            } else if (bar_) {
                // Read before SelectBar, which closes the popups. The neighbour's popup opens with
                // its first item selected if one was open here.
                const bool open = !levels_.empty();
                SelectBar(NextBarItem(-1), open, open);
            }
            break;
        case VK_RIGHT:
            if (!levels_.empty() && SelectedHasSub(levels_.size() - 1)) {
                if (OpenSub(levels_.size() - 1)) Step(levels_.size() - 1, 1);
            } else if (bar_) {
                const bool open = !levels_.empty();
                SelectBar(NextBarItem(1), open, open);
            }
            break;
        case VK_RETURN:
            // With nothing selected this passes -1, which Activate ignores.
            Activate(levels_.empty() ? barItem_ : levels_.back()->popup.selected);
            break;
        default:
            break;
        }
    }

    // A mnemonic: the one item with it is taken, several are stepped through; an unknown one is
    // asked of the owner.
    void Char(char32_t c) {
        // Return, Escape and the like also arrive as characters, because Handle translates each
        // key press. Key has dealt with them already.
        if (c < 0x20) return;
        c = Lower(c);
        const HMENU menu = levels_.empty() ? bar_ : levels_.back()->popup.menu;
        if (!menu) return;
        const std::vector<MenuItemView> items = MenuItemsOf(menu);
        std::vector<int> matches;
        for (size_t i = 0; i < items.size(); ++i)
            if (!(items[i].type & MFT_SEPARATOR) && Lower(MenuMnemonic(items[i].text)) == c)
                matches.push_back(static_cast<int>(i));
        const int current = levels_.empty() ? barItem_ : levels_.back()->popup.selected;
        if (matches.empty()) {
            if (!notify_) return;
            const LRESULT r =
                Send(owner_, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(c), levels_.empty() ? 0 : MF_POPUP),
                     reinterpret_cast<LPARAM>(menu));
            // The high word of the WM_MENUCHAR result says what to do, and for execute and select
            // the low word is the item's position.
            switch (HIWORD(static_cast<DWORD>(r))) {
            case MNC_CLOSE:
                End(0);
                break;
            case MNC_EXECUTE:
                Activate(LOWORD(static_cast<DWORD>(r)));
                break;
            case MNC_SELECT:
                if (levels_.empty())
                    SelectBar(LOWORD(static_cast<DWORD>(r)), false, false);
                else
                    Select(levels_.size() - 1, LOWORD(static_cast<DWORD>(r)), false);
                break;
            default:
                break;
            }
            return;
        }
        if (matches.size() == 1) {
            Activate(matches.front());
            return;
        }
        // The matches are in ascending order, so this finds the next one after the current item
        // and wraps at the end. With matches 1, 4 and 6, a current item of 4 leads to 6, 6 leads
        // to 1, and -1 leads to 1.
        auto next = std::upper_bound(matches.begin(), matches.end(), current);
        const int to = next == matches.end() ? matches.front() : *next;
        if (levels_.empty())
            SelectBar(to, false, false);
        else
            Select(levels_.size() - 1, to, false);
    }

    void Handle(MSG& msg) {
        const UINT m = msg.message;
        if ((m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK) ||
            (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) {
            // Non-client mouse messages are numbered in the same order as the client ones, so a
            // shift by the distance between the two ranges is enough: WM_NCLBUTTONDOWN, 0xA1,
            // becomes WM_LBUTTONDOWN, 0x201. The point is taken from msg.pt, in screen
            // coordinates, so the receiving window does not matter.
            const UINT client = m >= WM_MOUSEFIRST ? m : m - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
            Mouse(client, msg.pt);
            return;
        }
        switch (m) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Produces the WM_CHAR or WM_SYSCHAR that later brings a mnemonic to Char.
            TranslateMessage(&msg);
            Key(msg.wParam);
            return;
        case WM_CHAR:
        case WM_SYSCHAR:
            Char(static_cast<char32_t>(msg.wParam));
            return;
        // These are swallowed, so the focus window does not see key releases or wheel turns meant
        // for the menu.
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
        case WM_MOUSEWHEEL:
            return;
        default:
            // Everything else goes to its window as usual, so painting and timers carry on while
            // the menu is up.
            DispatchMessageA(&msg);
            return;
        }
    }

    HWND owner_;
    UINT flags_;
    bool notify_;
    HMENU bar_;
    // Position of the highlighted bar item, or -1 before the first SelectBar.
    int barItem_ = -1;
    std::vector<std::unique_ptr<Level>> levels_;
    HWND capture_ = nullptr;
    POINT start_{};
    bool moved_ = false, pressed_ = false, done_ = false;
    UINT command_ = 0;
};

// The tests' way in: the script answers while the popup is shown.
UINT ScriptedTrack(const std::function<UINT(const MenuTrack&)>& script, HMENU menu, UINT flags, int x, int y,
                   HWND owner) {
    // Runs no message loop and takes no capture: the popup lives on the stack just for the
    // duration of the script call. The position is aligned by the flags but not fitted to the work
    // area, and the script is given the aligned one.
    Popup popup;
    popup.menu = menu;
    popup.owner = owner;
    Measure(popup);
    const int w = popup.size.cx + 2 * kPopupFrame, h = popup.size.cy + 2 * kPopupFrame;
    if (flags & TPM_RIGHTALIGN)
        x -= w;
    else if (flags & TPM_CENTERALIGN)
        x -= w / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= h;
    else if (flags & TPM_VCENTERALIGN)
        y -= h / 2;
    // Must come before ShowPopup, whose immediate paint looks the popup up in this list.
    t_popups.push_back(&popup);
    HWND window = ShowPopup(popup, x, y);
    platform::user32::NotifyModalLoop({MSGF_MENU, window});
    UINT command = script({menu, owner, window, {x, y}, flags});
    // A script that answers with a disabled command gets the same result as one that chooses
    // nothing.
    if (command && !MenuCommandEnabled(menu, command)) command = 0;
    if (window) DestroyWindow(window);
    std::erase(t_popups, &popup);
    return command;
}

} // namespace

// Runs the bar from the item at position `item`. The command is posted rather than sent, so the
// window handles it after the menu's own messages are finished.
void RunMenuBar(HWND window, int item, bool mouse, bool open) {
    HMENU bar = GetMenu(window);
    if (!bar || item < 0 || item >= GetMenuItemCount(bar)) return;
    if (auto script = CurrentMenuScript()) {
        Send(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        RECT rect{};
        GetMenuItemRect(window, bar, static_cast<UINT>(item), &rect);
        UINT command = 0;
        if (HMENU sub = GetSubMenu(bar, item)) {
            // With a script set, TrackPopupMenu takes its scripted path. TPM_RETURNCMD makes it
            // hand the command back instead of posting it, so WM_COMMAND is posted once, below.
            if (open)
                command = static_cast<UINT>(TrackPopupMenu(sub, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                           rect.left, rect.bottom, 0, window, nullptr));
        } else if (!(GetMenuState(bar, static_cast<UINT>(item), MF_BYPOSITION) & MF_GRAYED)) {
            command = GetMenuItemID(bar, item);
        }
        // GetMenuItemID reports an item that has no command id as -1.
        if (command && command != static_cast<UINT>(-1))
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
        return;
    }
    // A bar does not start a loop while another menu loop is running on the thread.
    if (t_loop) return;
    Send(window, WM_ENTERMENULOOP, FALSE, 0);
    Send(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    UINT command = 0;
    {
        MenuLoop loop(window, 0, bar);
        // A menu opened by a press counts as pressed, so dragging to an item and letting go
        // chooses it. One opened by key starts with its first item selected instead.
        if (mouse) loop.SetPressed();
        loop.SelectBar(item, open, open && !mouse);
        command = loop.Run();
    }
    // Handlers that ran during the menu may have destroyed the window.
    if (IsWindow(window)) {
        Send(window, WM_EXITMENULOOP, FALSE, 0);
        if (command) PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    }
}

// Returns the position of the first matching item, or -1. Grayed items match too; both sides are
// lowered, so case does not matter.
int MenuBarItemOf(HWND window, char32_t character) {
    HMENU bar = GetMenu(window);
    if (!bar || !character) return -1;
    const std::vector<MenuItemView> items = MenuItemsOf(bar);
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].type & MFT_SEPARATOR) && Lower(MenuMnemonic(items[i].text)) == Lower(character))
            return static_cast<int>(i);
    return -1;
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
    if (!IsMenu(menu) || !IsWindow(owner)) {
        // If both handles are bad, the menu is the one reported.
        SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    auto script = CurrentMenuScript();
    // One menu at a time on a thread, unless the new one asks to run inside the other.
    if (!script && t_loop && !(flags & TPM_RECURSE)) return FALSE;
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) Send(owner, WM_ENTERMENULOOP, TRUE, 0);
    UINT command = 0;
    if (script) {
        // The scripted path sends the popup messages here; in the other branch MenuLoop sends them
        // as it opens and closes each level.
        if (notify) Send(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
        command = ScriptedTrack(script, menu, flags, x, y, owner);
        if (notify) Send(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    } else {
        MenuLoop loop(owner, flags, nullptr);
        // If the popup cannot be opened, the command stays 0 and the owner still gets its
        // WM_EXITMENULOOP.
        if (loop.OpenAt(menu, x, y)) command = loop.Run();
    }
    if (notify && IsWindow(owner)) Send(owner, WM_EXITMENULOOP, TRUE, 0);
    // With this flag the command id is the return value and no WM_COMMAND is posted; 0 means
    // nothing was chosen.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
    if (!command || !IsWindow(owner)) return FALSE;
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}

// The reserved integer and the rectangle are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
    // Cancels the innermost loop. Its popups stay up until control returns to Run, so code calling
    // this from a message handler still finds them open.
    if (t_loop) t_loop->End(0);
    return TRUE;
}
