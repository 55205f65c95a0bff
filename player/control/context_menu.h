// The viewer control's context menu: menu 211 adapted to the object, the control's settings and
// the EnabledMenus mask, the names of the Home and F2 keys in the user's keyboard layout, and the
// command numbers the menu carries.
#pragma once

#include "platform/user32/user32.h"

#include <iterator>
#include <string>
#include <vector>

namespace player {

inline constexpr WORD kContextMenuResource = 211;

enum ContextMenuCommand : WORD {
    kMenuLoadObject = 32768,
    kMenuInfo = 32770,
    kMenuBackground = 32771,
    kMenuShadedTextured = 32773,
    kMenuWireframe = 32774,
    kMenuFlatShaded = 32775,
    kMenuFlatTextured = 32776,
    kMenuHiddenLine = 32777,
    kMenuHiddenLineOpaque = 32778,
    kMenuNoControlBars = 32779,
    kMenuSettings = 32784,
    kMenuSaveObject = 32785,
    kMenuSaveImage = 32787,
    kMenuFilter = 32788,
    kMenuShowAll = 32789,
    kMenuAutoRotation = 32790,
    kMenuToggle2D = 32791,
    kMenuWalkThrough = 32792,
    kMenuObjectInfo = 32793,
    kMenuShadows = 32794,
    kMenuAmbientShadows = 32795,
    kMenuReflections = 32796,
    kMenuDay = 32797, // light sets 0, 1 and 2
    kMenuNight = 32798,
    kMenuVariable = 32799,
    kMenuAnimation = 28000,    // the whole animation; 28001 + n the n-th
    kMenuFirstViewing = 29000, // + the viewing's position
    kMenuFirstLanguage = 1400, // + the language code's position
    kMenuLastLanguage = 1500,
    kMenuDisplayModePopup = 4711, // the id the "Display mode" popup is given so it can go by id
    kMenuLanguagePopup = 1316,
};

// The texts the building takes from the string table.
enum ContextMenuStringId : unsigned {
    kStringCancelAnimation = 120,
    kStringTotalAnimation = 144,
    kStringObjectInfo = 1307,
    kStringPointOfView = 29000,
    kStringDay = 32797,
    kStringNight = 32798,
    kStringVariable = 32799,
    kStringTimeView = 32800,
};

// The language codes of the language popup, in the order of their commands from 1400.
inline constexpr const char* kMenuLanguageCodes[] = {
    "BE", "BG", "BL", "CS", "CN", "DA", "DE", "EL", "EN", "ES", "ET", "FI", "FR",
    "GR", "HU", "IS", "IN", "IT", "LT", "LV", "NL", "NO", "JP", "PL", "PO", "PT",
    "RO", "RU", "SK", "SP", "SQ", "SV", "TR", "UK", "US", "XX", "XY"};
inline constexpr size_t kMenuLanguageCount = std::size(kMenuLanguageCodes);

// The display mode each display-mode command sets.
LONG DisplayModeOfCommand(WORD command); // -1 for another command
WORD CommandOfDisplayMode(LONG mode);    // 0 for a mode without an item

// The names of Home and F2 in the keyboard layout, from user32 loaded by name. Without user32 or
// its functions Home is " " (one blank): the accelerator texts then stay as the menu has them.
struct KeyNames {
    std::string home = " ";
    std::string f2;
};
KeyNames FetchKeyNames();

// Keeps the item's text up to and including its first tab and puts text after it; an item
// without a tab, or whose text starts with the tab, stays as it is.
void SetMenuItemShortcutText(HMENU menu, UINT item, const std::string& text);

struct MenuAnimation {
    std::string name;
    float start = 0, end = 0;
    BYTE flag = 0;
};

// Everything the menu depends on, read from the control when the menu is asked for.
struct ContextMenuState {
    LONG mask = -1; // EnabledMenus; 0 when the popup menu is switched off
    bool loadObjectAllowed = true;
    bool controlBarsHidden = false;
    bool autoRotation = false;
    bool walkThrough = false;
    LONG displayMode = 3;
    bool hasRecordTable = true; // the control shows objects of its own table
    bool objectsShown = false;
    bool linkAddress = false; // the record under the mouse (or any record) has a link address
    bool filterOn = false;
    bool shadowSupport = false;
    bool shadowsOn = false;
    bool ambientAvailable = false;
    bool ambientOn = false;
    bool reflectionsAvailable = false;
    bool reflectionsOn = false;
    bool hasLightSets = false;
    size_t currentLightSet = 0;
    bool saveAllowed = true;
    std::vector<std::string> viewings;
    std::vector<MenuAnimation> animations;
    bool animationPlaying = false;
    bool previewExists = false;
    bool previewShown = false;
    std::string menuNameFor3D, menuNameForPreview;
    bool languageMenu = false;
    std::string language;
    KeyNames keys;
};

// The menu as it is shown: the popup of the loaded menu (destroyed with it).
class ContextMenu {
public:
    ContextMenu() = default;
    ~ContextMenu();
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;
    HMENU Popup() const { return popup_; }
    // Builds the menu from the module's menu 211 for the state; false when the module has none.
    bool Build(HMODULE module, const ContextMenuState& state);

private:
    HMENU root_ = nullptr;
    HMENU popup_ = nullptr;
};

} // namespace player
