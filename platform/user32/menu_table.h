// What the menu loop (menu_loop.cpp) reads of the menu table (menus.cpp). Internal to the folder.
#pragma once

#include "platform/user32/menus.h"
#include "platform/user32/seams.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::user32::detail {

struct MenuItemView {
    UINT type = 0, state = 0, id = 0;
    HMENU sub = nullptr;
    ULONG_PTR data = 0;
    std::string text;
};

// The items of a menu as they are now (empty for a handle that is no menu).
std::vector<MenuItemView> MenuItemsOf(HMENU menu);
// Where the items of a popup are on the screen while it is up (GetMenuItemRect answers them).
void SetMenuItemRects(HMENU menu, const std::vector<RECT>& screenRects);
// The script that answers TrackPopupMenu in tests (empty without one).
std::function<UINT(const MenuTrack&)> CurrentMenuScript();
// A command of the menu tree that exists, is enabled and opens no submenu.
bool MenuCommandEnabled(HMENU menu, UINT command);
HFONT MenuFont();
// The text as shown: "&" prefixes taken out ("&&" stays one "&"), up to the tab.
std::string MenuLabel(const std::string& text);
// The lower-cased mnemonic character of an item text (0 without one).
char32_t MenuMnemonic(const std::string& text);

// The menu bar's loop for its window (nonclient.cpp, defproc.cpp): opened by a press on bar item
// `item` (mouse), or from the keyboard with the item selected and, with `open`, its popup open.
void RunMenuBar(HWND window, int item, bool mouse, bool open);
// The bar item whose mnemonic is the character (-1 for none).
int MenuBarItemOf(HWND window, char32_t character);

} // namespace platform::user32::detail
