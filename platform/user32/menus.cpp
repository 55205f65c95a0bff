// Menus: trees of items, menu bars in the non-client area, the menu script's record and accelerator
// tables. The popups and the loop that tracks them are in menu_loop.cpp.
#include "platform/testing/seams.h"
#include "platform/user32/menu_table.h"
#include "platform/user32/window_table.h"

#include <algorithm>
#include <cstring>

namespace platform::user32::detail {

// Keeps menus as records in one process-wide table keyed by generated handles; an item names its
// submenu by handle, not by pointer. Functions that edit one item take the shared mutex, find the
// item by position or by command, and change it in place. Edits that can alter a bar then leave
// the locked scope and ask for a redraw of the window recorded in the menu. Drawing a bar first
// lays its items out in screen coordinates, and the same rectangles answer later position queries.
// Accelerator tables live beside the menus and turn key messages into WM_COMMAND, after asking the
// window's menu whether the command is greyed.
HFONT MenuFont();

namespace {

// One entry of a menu, holding its text raw, with "&" prefixes and the tab part, so that each
// reader strips or interprets them as it needs. The submenu is a handle that may outlive its menu,
// so it is looked up again at each use.
struct Item {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;
    std::string text;
    HBITMAP bitmap = nullptr;
    RECT rect{}; // where it was last laid out (screen)
};

// The table owns each record through a unique_ptr, so a Menu pointer stays valid while other menus
// are added and until its own entry is erased.
struct Menu {
    bool popup = false;
    std::vector<Item> items;
    MENUINFO info{sizeof(MENUINFO), 0, 0, 0, nullptr, 0, 0};
    HWND window = nullptr; // the window whose menu bar it is
};

struct Menus {
    std::map<HMENU, std::unique_ptr<Menu>> table;
    // Handles count up in steps of 4: 0x30000, 0x30004 and so on. Menus and accelerator tables are
    // looked up in separate maps, so equal numbers in the two would not clash.
    uintptr_t next = 0x00030000;
    std::function<UINT(const MenuTrack&)> script;
    std::function<void(const platform::user32::ModalLoop&)> modal;
    std::map<HACCEL, std::vector<ACCEL>> accelerators;
    uintptr_t nextAccel = 0x00040000;
};

void ResetMenus();

Menus& M() {
    // Allocated once and not deleted, so the table can still be used while other static objects
    // are destroyed at exit.
    static Menus* m = new Menus;
    // The initializer of a local static runs once, which ties the reset hook to the first use of
    // the table and keeps it from being registered again.
    static const bool registered = (platform::testing::RegisterReset(ResetMenus), true);
    (void)registered;
    return *m;
}

// Leaves both handle counters running, so a handle kept from before the reset finds nothing
// instead of naming a menu created afterwards.
void ResetMenus() {
    std::lock_guard lock(Mutex());
    M().table.clear();
    M().script = nullptr;
    M().modal = nullptr;
    M().accelerators.clear();
}

// Callers hold the mutex, and keep holding it for as long as they use the pointer. An unknown,
// destroyed or null handle gives null.
Menu* FindMenu(HMENU h) {
    auto it = M().table.find(h);
    return it == M().table.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
    std::lock_guard lock(Mutex());
    const HMENU h = reinterpret_cast<HMENU>(M().next);
    M().next += 4;
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    M().table.emplace(h, std::move(m));
    return h;
}

// The item by position, or by command anywhere in the tree (depth first).
bool Locate(HMENU h, UINT item, bool byPosition, Menu** menu, size_t* index) {
    // On failure the two outputs stay unwritten, so callers must test the result before reading
    // them. With a bar of File (submenu with ids 10 and 11) and Help (id 20), command 11 yields
    // the File submenu and index 1, not the bar. The caller holds the mutex.
    Menu* m = FindMenu(h);
    if (!m) return false;
    if (byPosition) {
        if (item >= m->items.size()) return false;
        *menu = m;
        *index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        // Items with a submenu are passed over here, so a plain command at this level or deeper
        // wins over a submenu item of this level that carries the same id. Separators can be found
        // by position but not by command.
        if (!m->items[i].sub && m->items[i].id == item && !(m->items[i].type & MFT_SEPARATOR)) {
            *menu = m;
            *index = i;
            return true;
        }
        if (m->items[i].sub && Locate(m->items[i].sub, item, false, menu, index)) return true;
    }
    // A submenu's own id.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].sub && m->items[i].id == item) {
            *menu = m;
            *index = i;
            return true;
        }
    return false;
}

// Destroys a menu and the tree below it. The caller holds the mutex, and an unknown handle is
// ignored.
void Destroy(HMENU h) {
    Menu* m = FindMenu(h);
    if (!m) return;
    std::vector<HMENU> subs;
    for (const Item& i : m->items)
        if (i.sub) subs.push_back(i.sub);
    // The submenu handles are collected first because erasing frees the items. Erasing before the
    // recursion also means that a handle met a second time finds nothing and ends there.
    M().table.erase(h);
    for (HMENU s : subs)
        Destroy(s);
}

// Builds an item from the older flag-style arguments, where the meaning of the id and text
// parameters depends on the flags.
Item FromFlags(UINT flags, UINT_PTR id, LPCSTR text) {
    Item i;
    if (flags & MF_SEPARATOR) i.type |= MFT_SEPARATOR;
    if (flags & MF_BITMAP) i.type |= MFT_BITMAP;
    if (flags & MF_OWNERDRAW) i.type |= MFT_OWNERDRAW;
    if (flags & MF_MENUBARBREAK) i.type |= MFT_MENUBARBREAK;
    if (flags & MF_MENUBREAK) i.type |= MFT_MENUBREAK;
    if (flags & MF_RIGHTJUSTIFY) i.type |= MFT_RIGHTJUSTIFY;
    // MFS_GRAYED covers both the grayed and the disabled bit, so either flag gives the same state
    // here.
    if (flags & (MF_GRAYED | MF_DISABLED)) i.state |= MFS_GRAYED;
    if (flags & MF_CHECKED) i.state |= MFS_CHECKED;
    if (flags & MF_HILITE) i.state |= MFS_HILITE;
    if (flags & MF_DEFAULT) i.state |= MFS_DEFAULT;
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument carries the submenu handle. Its low 32 bits are kept as
        // the item's id as well, which the by-command search can match.
        i.sub = reinterpret_cast<HMENU>(id);
        i.id = static_cast<UINT>(id);
    } else {
        i.id = static_cast<UINT>(id);
    }
    // For owner-drawn and bitmap items the text argument is an opaque value or a bitmap handle, so
    // it must not be read as a string. Owner draw is tested first and wins when both flags are
    // given.
    if (flags & MF_OWNERDRAW)
        i.data = reinterpret_cast<ULONG_PTR>(text);
    else if (flags & MF_BITMAP)
        i.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (!(flags & MF_SEPARATOR) && text)
        i.text = text;
    return i;
}

// The fields of a MENUITEMINFO that its mask names.
void Apply(Item& i, const MENUITEMINFOA& info) {
    // The type is set before the text because the text test below reads it. MFT_BITMAP is dropped,
    // since a bitmap is held in its own field.
    if (info.fMask & (MIIM_FTYPE | MIIM_TYPE)) i.type = info.fType & ~MFT_BITMAP;
    if (info.fMask & MIIM_STATE) i.state = info.fState;
    if (info.fMask & MIIM_ID) i.id = info.wID;
    if (info.fMask & MIIM_SUBMENU) i.sub = info.hSubMenu;
    if (info.fMask & MIIM_DATA) i.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP) i.bitmap = info.hbmpItem;
    if ((info.fMask & (MIIM_STRING | MIIM_TYPE)) && !(i.type & (MFT_SEPARATOR | MFT_OWNERDRAW)))
        i.text = info.dwTypeData ? info.dwTypeData : "";
}

// Redraws the bar after an edit. Callers pass the menu they were given, not the one the search
// ended in, so a change deep in a submenu still reaches the window recorded in the bar's root
// menu.
void Changed(HMENU h) {
    HWND window = nullptr;
    {
        std::lock_guard lock(Mutex());
        if (Menu* m = FindMenu(h)) window = m->window;
    }
    // Runs after the mutex is released, because redrawing goes on to call window functions. A menu
    // with no recorded window causes no redraw.
    if (window && IsWindow(window)) DrawMenuBar(window);
}

// Turns "Save &As\tF12" into "Save As" and "A && B" into "A & B".
std::string Plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            // The character after "&" is copied without being looked at, which is how "&&" leaves
            // one "&". A lone "&" at the very end fails the length test and is kept.
            out += text[++i];
            continue;
        }
        if (text[i] == '\t') break;
        out += text[i];
    }
    return out;
}

LONG TextWidth(HDC dc, const std::string& text) {
    // DT_CALCRECT makes DrawTextA grow the rectangle to the text without drawing anything.
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// Lays the bar's items out left to right (right-justified ones at the right), in screen coordinates.
void LayoutBar(HWND window, HMENU h, const RECT& screenBar) {
    // The screen's device context serves only for measuring. The old font is selected back before
    // the context is released at the end.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    std::lock_guard lock(Mutex());
    Menu* m = FindMenu(h);
    if (m) {
        LONG x = screenBar.left;
        std::vector<size_t> right;
        // Once one item is right-justified, the items after it count as right-justified too, so
        // the group moves as a block and keeps its order.
        bool justify = false;
        for (size_t i = 0; i < m->items.size(); ++i) {
            Item& item = m->items[i];
            if (item.type & MFT_RIGHTJUSTIFY) justify = true;
            // The width is that of the label without prefixes and tab part, plus 14 pixels of
            // padding, so a label 26 pixels wide takes 40.
            const LONG w = (item.type & MFT_SEPARATOR) ? 8 : TextWidth(dc, Plain(item.text)) + 14;
            item.rect = {x, screenBar.top, x + w, screenBar.bottom};
            x += w;
            if (justify) right.push_back(i);
        }
        if (!right.empty()) {
            // The shift is the free space left on the bar. With a bar from 100 to 500 and items at
            // 100-140 and 140-190, a right-justified second item moves by 310 to 450-500. When the
            // items already fill the bar, nothing moves.
            const LONG shift = screenBar.right - x;
            if (shift > 0)
                for (size_t i : right)
                    m->items[i].rect = Offset(m->items[i].rect, shift, 0);
        }
        // Records the window, so that later edits of this menu know which bar to redraw.
        m->window = window;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

} // namespace

int MenuBarHeight(HWND, int) {
    return GetSystemMetrics(SM_CYMENU);
}

// Paints the bar into a window device context; `bar` is relative to the window's top left corner.
// The background is filled even when the window has no menu.
void DrawMenuBarInto(HWND window, HDC dc, const RECT& bar) {
    HMENU menu = GetMenu(window);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    if (!menu) return;
    RECT wr;
    GetWindowRect(window, &wr);
    // Item rectangles are stored in screen coordinates, so the bar is moved by the window's origin
    // here and each rectangle is moved back before drawing.
    LayoutBar(window, menu, Offset(bar, wr.left, wr.top));
    std::vector<Item> items;
    {
        std::lock_guard lock(Mutex());
        // Works on a copy, so the mutex is not held during the drawing calls.
        if (Menu* m = FindMenu(menu)) items = m->items;
    }
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (const Item& item : items) {
        if (item.type & MFT_SEPARATOR) continue;
        RECT r = Offset(item.rect, -wr.left, -wr.top);
        if (item.state & MFS_HILITE) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Grey takes precedence over highlight for the text colour, so a highlighted disabled item
        // gets the highlight background with grey text.
        SetTextColor(dc, GetSysColor((item.state & MFS_GRAYED)   ? COLOR_GRAYTEXT
                                     : (item.state & MFS_HILITE) ? COLOR_HIGHLIGHTTEXT
                                                                 : COLOR_MENUTEXT));
        DrawTextA(dc, item.text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, old);
}

// Returns copies, so the caller can walk them without the mutex and is not disturbed by later
// edits; it also does not see those edits.
std::vector<MenuItemView> MenuItemsOf(HMENU menu) {
    std::vector<MenuItemView> out;
    std::lock_guard lock(Mutex());
    if (const Menu* m = FindMenu(menu))
        for (const Item& i : m->items)
            out.push_back({i.type, i.state, i.id, i.sub, i.data, i.text});
    return out;
}

void SetMenuItemRects(HMENU menu, const std::vector<RECT>& screenRects) {
    std::lock_guard lock(Mutex());
    // Pairs rectangles with items by index and stops at the shorter list, in case the menu changed
    // since its items were read.
    if (Menu* m = FindMenu(menu))
        for (size_t i = 0; i < m->items.size() && i < screenRects.size(); ++i)
            m->items[i].rect = screenRects[i];
}

std::function<UINT(const MenuTrack&)> CurrentMenuScript() {
    std::lock_guard lock(Mutex());
    // Hands out a copy, so the caller can run the script without holding the mutex.
    return M().script;
}

bool MenuCommandEnabled(HMENU menu, UINT command) {
    std::lock_guard lock(Mutex());
    Menu* m;
    size_t i;
    // The search comes first because the outputs are unset when it fails. The submenu test is
    // needed since the search can also match the id of an item that opens a submenu.
    return Locate(menu, command, false, &m, &i) && !(m->items[i].state & MFS_GRAYED) && !m->items[i].sub;
}

std::string MenuLabel(const std::string& text) {
    return Plain(text);
}

// Finds "x" for "E&xit" and "f" for "&File". The scan ends at the tab, so an "&" in the shortcut
// part does not count.
char32_t MenuMnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\t') break;
        if (text[i] != '&') continue;
        // A doubled "&" is a literal character, so both are skipped and the search goes on behind
        // them.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        if (c < 0x80) return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // A character beyond ASCII: its UTF-8 sequence, lower case left to the caller's compare.
        char32_t v = 0;
        // The lead byte tells how many continuation bytes follow, and the mask below keeps its
        // payload bits. For the bytes C3 84 one byte follows: C3 & 1F is 3, and 3 shifted left by
        // 6 plus 4 gives U+00C4.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        v = c & (0x3F >> more);
        for (size_t k = i + 2; more > 0 && k < text.size(); --more, ++k)
            v = (v << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
        return v;
    }
    return 0;
}

void DestroyMenuOfWindow(HMENU menu) {
    std::lock_guard lock(Mutex());
    Destroy(menu);
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;
using platform::user32::MenuTrack;

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard lock(Mutex());
    if (!FindMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard lock(Mutex());
    return FindMenu(menu) ? TRUE : FALSE;
}

// Inserts before the item that is found. By command that item may sit in a submenu, and the new
// one then goes into that submenu.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    {
        std::lock_guard lock(Mutex());
        Menu* m = FindMenu(menu);
        if (!m) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        Item i = FromFlags(flags, id, item);
        // A popup item must name an existing menu, otherwise nothing is inserted.
        if (i.sub && !FindMenu(i.sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        Menu* target = m;
        // The end of the given menu is the default place. It stands for position -1, for a
        // position past the end and for a command that is not found.
        size_t at = m->items.size();
        if (position != static_cast<UINT>(-1)) {
            Menu* found;
            size_t index;
            if (Locate(menu, position, (flags & MF_BYPOSITION) != 0, &found, &index)) {
                target = found;
                at = index;
            } else if (!(flags & MF_BYPOSITION)) {
                at = m->items.size();
            }
        }
        target->items.insert(target->items.begin() + static_cast<ptrdiff_t>(at), std::move(i));
    }
    Changed(menu);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
    return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, id, item);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t i;
        if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, &m, &i)) return FALSE;
        // The item is replaced as a whole, so a check mark or grey state that the new flags do not
        // repeat is lost.
        Item next = FromFlags(flags, id, item);
        // The old submenu is destroyed with its tree unless the new item names the same one, in
        // which case it must survive.
        if (m->items[i].sub && m->items[i].sub != next.sub) Destroy(m->items[i].sub);
        m->items[i] = std::move(next);
    }
    Changed(menu);
    return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
    // Accepts the structure with or without its last member, hbmpItem, as older callers pass the
    // shorter size.
    if (!info ||
        (info->cbSize != sizeof(MENUITEMINFOA) && info->cbSize != sizeof(MENUITEMINFOA) - sizeof(HBITMAP))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard lock(Mutex());
        Menu* m = FindMenu(menu);
        if (!m) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        Item i;
        if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) i.type = info->fType & ~MFT_BITMAP;
        if (info->fMask & MIIM_STATE) i.state = info->fState;
        if (info->fMask & MIIM_ID) i.id = info->wID;
        if (info->fMask & MIIM_SUBMENU) i.sub = info->hSubMenu;
        if (info->fMask & MIIM_DATA) i.data = info->dwItemData;
        if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData &&
            !(i.type & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            i.text = info->dwTypeData;
        if (info->fMask & MIIM_BITMAP) i.bitmap = info->hbmpItem;
        Menu* target = m;
        size_t at = m->items.size();
        Menu* found;
        size_t index;
        // Position -1 skips the search and appends, as does an item that cannot be found.
        if (item != static_cast<UINT>(-1) && Locate(menu, item, byPosition != FALSE, &found, &index)) {
            target = found;
            at = index;
        }
        target->items.insert(target->items.begin() + static_cast<ptrdiff_t>(at), std::move(i));
    }
    Changed(menu);
    return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
    if (!info) return FALSE;
    std::lock_guard lock(Mutex());
    Menu* m;
    size_t index;
    if (!Locate(menu, item, byPosition != FALSE, &m, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const Item& i = m->items[index];
    // MFT_BITMAP is not kept in the stored type, so it is put back from the bitmap field, and only
    // for callers using the older MIIM_TYPE mask.
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
        info->fType = i.type | (i.bitmap && (info->fMask & MIIM_TYPE) ? MFT_BITMAP : 0);
    if (info->fMask & MIIM_STATE) info->fState = i.state;
    if (info->fMask & MIIM_ID) info->wID = i.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = i.sub;
    if (info->fMask & MIIM_DATA) info->dwItemData = i.data;
    if (info->fMask & MIIM_BITMAP) info->hbmpItem = i.bitmap;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // On entry cch is the buffer size with the terminator, on return the length without it.
        // "Open" with cch 3 gives "Op" and cch 2. Without a buffer cch becomes 4, so the caller
        // must add one for the terminator before asking again.
        if (info->dwTypeData && info->cch) {
            const size_t n = std::min<size_t>(i.text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, i.text.data(), n);
            info->dwTypeData[n] = 0;
            info->cch = static_cast<UINT>(n);
        } else {
            info->cch = static_cast<UINT>(i.text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
    if (!info) return FALSE;
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t index;
        if (!Locate(menu, item, byPosition != FALSE, &m, &index)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        Apply(m->items[index], *info);
    }
    Changed(menu);
    return TRUE;
}

namespace {
// Removes an item for both RemoveMenu and DeleteMenu. Without `destroy` the submenu stays in the
// table and its handle can be used again.
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroy) {
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t i;
        if (!Locate(menu, position, (flags & MF_BYPOSITION) != 0, &m, &i)) return FALSE;
        // Read before the erase, which moves the following items down to this index.
        const HMENU sub = m->items[i].sub;
        m->items.erase(m->items.begin() + static_cast<ptrdiff_t>(i));
        if (destroy && sub) Destroy(sub);
    }
    Changed(menu);
    return TRUE;
}
} // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Take(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Take(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    // The negative test comes before the cast, which would otherwise turn -1 into a huge index.
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const Item& i = m->items[static_cast<size_t>(position)];
    return i.sub ? static_cast<UINT>(-1) : i.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
    std::lock_guard lock(Mutex());
    Menu* m;
    size_t i;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, &m, &i)) return 0;
    const std::string& s = m->items[i].text;
    // Without a usable buffer the answer is the full length. This also guarantees that size is at
    // least 1 below, so size - 1 cannot wrap around.
    if (!text || size <= 0) return static_cast<int>(s.size());
    const size_t n = std::min(s.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, s.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard lock(Mutex());
    Menu* m;
    size_t i;
    if (!Locate(menu, item, (flags & MF_BYPOSITION) != 0, &m, &i)) return static_cast<UINT>(-1);
    const Item& it = m->items[i];
    UINT state = it.type | it.state;
    if (it.sub) {
        const Menu* sub = FindMenu(it.sub);
        // The submenu's item count goes above the low byte: three items and no other flags give
        // 0x300 | MF_POPUP, which is 0x310. A submenu handle that is no longer in the table counts
        // as zero items.
        state |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return state;
}

// Returns the earlier check state, or -1 when the item is not found. No redraw is asked for, since
// the bar's drawing does not show check marks.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    DWORD previous;
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t i;
        if (!Locate(menu, item, (check & MF_BYPOSITION) != 0, &m, &i)) return static_cast<DWORD>(-1);
        previous = m->items[i].state & MFS_CHECKED;
        if (check & MF_CHECKED)
            m->items[i].state |= MFS_CHECKED;
        else
            m->items[i].state &= ~MFS_CHECKED;
    }
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    UINT previous;
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t i;
        if (!Locate(menu, item, (enable & MF_BYPOSITION) != 0, &m, &i)) return -1;
        previous = m->items[i].state & MFS_GRAYED;
        // Both bits are cleared and then set one by one from the flags, so MF_ENABLED, which is
        // zero, enables the item. The caller gets the earlier bits back.
        m->items[i].state = (m->items[i].state & ~MFS_GRAYED) | ((enable & MF_GRAYED) ? MF_GRAYED : 0) |
                            ((enable & MF_DISABLED) ? MF_DISABLED : 0);
    }
    Changed(menu);
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard lock(Mutex());
    Menu* m = nullptr;
    size_t a, b, c;
    const bool byPosition = (flags & MF_BYPOSITION) != 0;
    if (!Locate(menu, first, byPosition, &m, &a)) return FALSE;
    Menu* mb;
    // Positions are comparable only within one menu, so first, last and the item to check must be
    // found in the same one.
    if (!Locate(menu, last, byPosition, &mb, &b) || mb != m) return FALSE;
    Menu* mc;
    if (!Locate(menu, check, byPosition, &mc, &c) || mc != m) return FALSE;
    // The ends may come in either order. With ids 10 to 12 at positions 2 to 4 and 11 to check,
    // positions 2 to 4 are cleared and 3 is set. An item to check outside the range leaves the
    // whole range unchecked.
    for (size_t i = std::min(a, b); i <= std::max(a, b); ++i) {
        m->items[i].state &= ~MFS_CHECKED;
        if (i == c) m->items[i].state |= MFS_CHECKED, m->items[i].type |= MFT_RADIOCHECK;
    }
    return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::lock_guard lock(Mutex());
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    // Clears the old default first, so that at most one item of this menu is marked; submenus are
    // left alone. Item -1 stops after this step and means no default.
    for (Item& i : m->items)
        i.state &= ~MFS_DEFAULT;
    if (item == static_cast<UINT>(-1)) return TRUE;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (byPosition ? i == item : m->items[i].id == item) {
            m->items[i].state |= MFS_DEFAULT;
            return TRUE;
        }
    return FALSE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    if (!m) return static_cast<UINT>(-1);
    // Looks only at this menu's own items and answers with the first one marked.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
    return static_cast<UINT>(-1);
}

BOOL GetMenuInfo(HMENU menu, LPMENUINFO info) {
    if (!info || info->cbSize != sizeof(MENUINFO)) return FALSE;
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    const DWORD mask = info->fMask;
    if (mask & MIM_STYLE) info->dwStyle = m->info.dwStyle;
    if (mask & MIM_MAXHEIGHT) info->cyMax = m->info.cyMax;
    if (mask & MIM_BACKGROUND) info->hbrBack = m->info.hbrBack;
    if (mask & MIM_HELPID) info->dwContextHelpID = m->info.dwContextHelpID;
    if (mask & MIM_MENUDATA) info->dwMenuData = m->info.dwMenuData;
    return TRUE;
}

BOOL SetMenuInfo(HMENU menu, LPCMENUINFO info) {
    if (!info || info->cbSize != sizeof(MENUINFO)) return FALSE;
    std::lock_guard lock(Mutex());
    // Copies just the members the mask names, and is shared by the menu itself and, on request,
    // its submenus.
    const auto apply = [&](Menu& m) {
        if (info->fMask & MIM_STYLE) m.info.dwStyle = info->dwStyle;
        if (info->fMask & MIM_MAXHEIGHT) m.info.cyMax = info->cyMax;
        if (info->fMask & MIM_BACKGROUND) m.info.hbrBack = info->hbrBack;
        if (info->fMask & MIM_HELPID) m.info.dwContextHelpID = info->dwContextHelpID;
        if (info->fMask & MIM_MENUDATA) m.info.dwMenuData = info->dwMenuData;
    };
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    apply(*m);
    if (info->fMask & MIM_APPLYTOSUBMENUS) {
        // Walks the tree with an explicit list instead of recursion. Handles whose menu is gone
        // are skipped.
        std::vector<HMENU> pending;
        for (const Item& i : m->items)
            if (i.sub) pending.push_back(i.sub);
        while (!pending.empty()) {
            Menu* s = FindMenu(pending.back());
            pending.pop_back();
            if (!s) continue;
            apply(*s);
            for (const Item& i : s->items)
                if (i.sub) pending.push_back(i.sub);
        }
    }
    return TRUE;
}

BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite) {
    {
        std::lock_guard lock(Mutex());
        Menu* m;
        size_t i;
        if (!Locate(menu, item, (hilite & MF_BYPOSITION) != 0, &m, &i)) return FALSE;
        if (hilite & MF_HILITE)
            m->items[i].state |= MFS_HILITE;
        else
            m->items[i].state &= ~MFS_HILITE;
    }
    if (window) DrawMenuBar(window);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    // On Windows a child window's menu value is its control id and not a menu, so child windows
    // report none.
    if (!w || (w->style & WS_CHILD)) return nullptr;
    return w->menu;
}

BOOL SetMenu(HWND window, HMENU menu) {
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w || (w->style & WS_CHILD)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (menu && !FindMenu(menu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        // The old menu is detached before the new one is attached; in the other order, setting the
        // same menu again would leave it without its window. The old menu is not destroyed and
        // stays with the caller.
        if (Menu* old = FindMenu(w->menu)) old->window = nullptr;
        w->menu = menu;
        if (Menu* m = FindMenu(menu)) m->window = window;
    }
    // A menu appearing or going changes the space left for the client area, so the frame must be
    // recalculated. Null is a valid menu here and takes the bar away.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    if (!GetMenu(window)) return FALSE;
    // Only invalidates the frame; the bar is painted when the window next handles its non-client
    // painting.
    return RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

HMENU GetSystemMenu(HWND, BOOL) {
    return nullptr;
}

// `item` is a position here, not a command. For popups the answer is the rectangle stored while
// the popup was last shown.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect) {
    if (!rect) return FALSE;
    bool bar = false;
    if (window) {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        bar = w && w->menu == menu;
    }
    if (bar) {
        // Lay out the bar where it is now.
        RECT wr;
        GetWindowRect(window, &wr);
        DWORD style, ex;
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(window);
            style = w->style;
            ex = w->exStyle;
        }
        // Scroll bars and the sunken edges lie inside the menu bar, so their styles are removed to
        // get only the insets outside it.
        const RECT above = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL),
                                           ex & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
        const int frame = above.left;
        // With the window at 100, 50, insets of 4 at the left and 23 at the top, and a menu height
        // of 19, the bar starts at 104, 73 and ends at y 92.
        RECT barRect{wr.left + frame, wr.top + above.top, wr.right - frame,
                     wr.top + above.top + GetSystemMetrics(SM_CYMENU)};
        LayoutBar(window, menu, barRect);
    }
    std::lock_guard lock(Mutex());
    const Menu* m = FindMenu(menu);
    if (!m || item >= m->items.size()) return FALSE;
    *rect = m->items[item].rect;
    // An item that has not been laid out yet has an empty rectangle and is reported as a failure.
    return !Empty(*rect);
}

namespace platform::user32 {
void SetMenuScript(std::function<UINT(const MenuTrack&)> script) {
    std::lock_guard lock(Mutex());
    M().script = std::move(script);
}

void SetModalScript(std::function<void(const ModalLoop&)> script) {
    std::lock_guard lock(Mutex());
    M().modal = std::move(script);
}

void NotifyModalLoop(const ModalLoop& loop) {
    std::function<void(const ModalLoop&)> script;
    {
        std::lock_guard lock(Mutex());
        // Copied under the mutex and called after it is released, so the script can itself use
        // menu and window functions.
        script = M().modal;
    }
    if (script) script(loop);
}
} // namespace platform::user32

// --- Accelerators

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(Mutex());
    const HACCEL h = reinterpret_cast<HACCEL>(M().nextAccel);
    M().nextAccel += 4;
    // The entries are copied, so the caller may free its array right away.
    M().accelerators.emplace(h, std::vector<ACCEL>(entries, entries + count));
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard lock(Mutex());
    return M().accelerators.erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
    std::lock_guard lock(Mutex());
    auto it = M().accelerators.find(table);
    if (it == M().accelerators.end()) return 0;
    const int n = static_cast<int>(it->second.size());
    // A null buffer asks for the number of entries.
    if (!entries) return n;
    const int copied = std::min(n, count);
    std::copy_n(it->second.begin(), copied, entries);
    return copied;
}

// Returns 1 when the message was used up, and the caller then must not dispatch it. The first
// entry that matches decides.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg) {
    if (!msg || !window) return 0;
    const UINT m = msg->message;
    const bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool chr = m == WM_CHAR || m == WM_SYSCHAR;
    if (!key && !chr) return 0;
    std::vector<ACCEL> entries;
    {
        std::lock_guard lock(Mutex());
        auto it = M().accelerators.find(table);
        if (it == M().accelerators.end()) {
            SetLastError(ERROR_INVALID_ACCEL_HANDLE);
            return 0;
        }
        // A copy lets the command handler run without the mutex, and even destroy the table.
        entries = it->second;
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // The SYS messages count as Alt being held, in addition to the key state.
    const bool alt = GetKeyState(VK_MENU) < 0 || m == WM_SYSKEYDOWN || m == WM_SYSCHAR;
    for (const ACCEL& a : entries) {
        const bool virt = (a.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries match only key-down messages and character entries only character
        // messages, so one keystroke is not matched by the wrong kind.
        if (virt != key || a.key != msg->wParam) continue;
        // Shift and Ctrl are compared exactly, so an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S. Character entries skip this test, as the character already reflects those
        // keys.
        if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control)) continue;
        if (((a.fVirt & FALT) != 0) != alt) continue;
        // A command whose menu item is disabled is not sent, as on Windows.
        if (HMENU menu = GetMenu(window)) {
            const UINT state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
            // The test for -1 must come first: that value has every bit set, so a command that is
            // not in the menu would look greyed and its accelerator would be lost.
            if (state != static_cast<UINT>(-1) && (state & MF_GRAYED)) return 1;
        }
        // The 1 in the high word tells the handler that the command came from an accelerator; a
        // menu choice has 0 there.
        Send(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
