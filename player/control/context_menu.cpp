/*
 * Turns the loaded menu resource into the menu that is shown, working from a ContextMenuState
 * snapshot alone and never from the control itself. ContextMenu::Build drives everything: it gives
 * ids to the popups of the resource, checks, greys or removes single items, inserts the popups for
 * light sets, viewings and animations, applies the EnabledMenus mask and tidies the separators
 * last. The small helpers above it wrap the user32 calls, by command id or by position. Several
 * steps use another item as the anchor for an insertion, so their order in Build matters. The two
 * lookups between display modes and commands share one table with the menu.
 */
#include "player/control/context_menu.h"

#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "player/control/strings.h"

#include <algorithm>
#include <utility>

namespace player {
namespace {

// Read in both directions, by command and by mode. Each command and each mode occurs once, so both
// lookups have a single answer; a new mode needs only a pair here.
constexpr std::pair<WORD, LONG> kDisplayModeItems[] = {{kMenuShadedTextured, 3}, {kMenuWireframe, 0},
                                                       {kMenuFlatShaded, 1},     {kMenuFlatTextured, 2},
                                                       {kMenuHiddenLine, 4},     {kMenuHiddenLineOpaque, 5}};

// The EnabledMenus bit of each item that has one (the popups are handled by handle).
constexpr std::pair<LONG, WORD> kMaskedItems[] = {{0x1, kMenuShowAll},
                                                  {0x2, kMenuLoadObject},
                                                  {0x4, kMenuSaveImage},
                                                  {0x8, kMenuSaveObject},
                                                  {0x40, kMenuBackground},
                                                  {0x100, kMenuFilter},
                                                  {0x200, kMenuNoControlBars},
                                                  {0x400, kMenuAutoRotation},
                                                  {0x800, kMenuSettings},
                                                  {0x1000, kMenuToggle2D},
                                                  {0x2000, kMenuWalkThrough},
                                                  {0x20000, kMenuShadows},
                                                  {0x40000, kMenuAmbientShadows},
                                                  {0x80000, kMenuReflections}};
// The bits Build tests by name, because the item needs more than a plain removal. Filter, shadows,
// ambient shadows and reflections are also in kMaskedItems; removing an item a second time finds
// nothing and does no harm.
constexpr LONG kMaskAnimations = 0x20, kMaskDisplayMode = 0x80, kMaskFilter = 0x100,
               kMaskPointOfView = 0x8000, kMaskTimeView = 0x10000, kMaskShadows = 0x20000,
               kMaskAmbientShadows = 0x40000, kMaskReflections = 0x80000;

// Takes the text from the control's string table first; the English texts below serve when there
// is no module or LoadStringA returns 0. A text longer than 511 bytes is cut to the buffer.
std::string MenuString(unsigned id) {
    if (HMODULE module = ControlResourceModule()) {
        char text[512];
        const int length = LoadStringA(module, id, text, sizeof text);
        if (length > 0) return std::string(text, static_cast<size_t>(length));
    }
    switch (id) {
    case kStringCancelAnimation:
        return "Cancel &animation";
    case kStringTotalAnimation:
        return "&Total animation";
    case kStringObjectInfo:
        return "Object Info...";
    case kStringPointOfView:
        return "Point of view";
    case kStringDay:
        return "Day";
    case kStringNight:
        return "Night";
    case kStringVariable:
        return "Variable";
    case kStringTimeView:
        return "Time/View";
    default:
        return ControlString(id);
    }
}

// GetMenuState answers -1 for an id that is not in the menu. A search by command also descends
// into submenus, so this finds items inside popups too.
bool Has(HMENU menu, UINT id) {
    return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// Works in submenus as well, and fails quietly when the id is absent. That is why Build calls it
// without asking first whether the item exists.
void Remove(HMENU menu, UINT id) {
    DeleteMenu(menu, id, MF_BYCOMMAND);
}

void Grey(HMENU menu, UINT id, bool grey) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

void Check(HMENU menu, UINT id, bool on) {
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The const_cast only satisfies the LPSTR field: setting a text reads the string and the menu
// keeps its own copy, so a temporary may be passed.
void SetText(HMENU menu, UINT id, const std::string& text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPSTR>(text.c_str());
    SetMenuItemInfoA(menu, id, FALSE, &info);
}

// The flags decide whether item is a command id or a position. A missing item gives an empty
// string.
std::string TextOf(HMENU menu, UINT item, UINT flags) {
    char text[512] = {};
    const int length = GetMenuStringA(menu, item, text, sizeof text, flags);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// The top-level position of an item by command, or of a submenu by handle; -1 when not there.
int PositionOf(HMENU menu, UINT id) {
    // Looks at the top level only and passes over popups, so an item that was moved into a submenu
    // is no longer found here, although the calls by command still reach it.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return i;
    return -1;
}
int PositionOfSubmenu(HMENU menu, HMENU sub) {
    const int count = GetMenuItemCount(menu);
    // Plain items have a null submenu handle, so without the test of sub a null argument would
    // match the first of them.
    for (int i = 0; i < count; ++i)
        if (sub && GetSubMenu(menu, i) == sub) return i;
    return -1;
}
// DeleteMenu also destroys the submenu behind the item, so the handle must not be used after this
// call.
void RemoveSubmenu(HMENU menu, HMENU sub) {
    if (const int at = PositionOfSubmenu(menu, sub); at >= 0)
        DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
}

bool IsSeparator(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

// Leading, doubled and trailing separators go, in the menu and its submenus.
void TidySeparators(HMENU menu) {
    // The count is read anew on each pass and i stays put after a deletion, since the next item
    // moves into its place. For separator, A, separator, separator, B, separator this pass leaves
    // A, separator, B, separator, and the loop below takes the last one.
    for (int i = 0; i < GetMenuItemCount(menu);) {
        if (HMENU sub = GetSubMenu(menu, i)) TidySeparators(sub);
        const bool separator = IsSeparator(menu, i);
        const bool lead = separator && i == 0;
        const bool doubled = separator && i > 0 && IsSeparator(menu, i - 1);
        if (lead || doubled)
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        else
            ++i;
    }
    while (GetMenuItemCount(menu) > 0 && IsSeparator(menu, GetMenuItemCount(menu) - 1))
        DeleteMenu(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
}

// Addresses the popup by position because it has no usable command id yet; GetMenuItemID reports
// -1 for items that open a submenu.
void SetPopupId(HMENU menu, int position, UINT id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    info.wID = id;
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
}

// The animation item: "Start", "Cancel", or the popup of the single animations.
HMENU AdaptAnimationItem(HMENU menu, const ContextMenuState& s) {
    // A running animation comes before every other case: the item keeps its command and only its
    // text changes, so no popup is built.
    if (s.animationPlaying) {
        SetText(menu, kMenuAnimation, MenuString(kStringCancelAnimation));
        return nullptr;
    }
    if (s.animations.empty()) {
        Grey(menu, kMenuAnimation, true);
        return nullptr;
    }
    // The range covering all clips, against which each clip is then judged. With clips 0 to 100, 0
    // to 40 and 40 to 100 it is 0 to 100, and only the first clip counts as whole.
    float first = s.animations.front().start, last = s.animations.front().end;
    for (const MenuAnimation& a : s.animations) {
        first = std::min(first, a.start);
        last = std::max(last, a.end);
    }
    auto whole = [&](const MenuAnimation& a) { return a.start <= first && a.end >= last; };
    const auto partial = std::find_if_not(s.animations.begin(), s.animations.end(), whole);
    // A popup pays only when there is something to choose: a single clip, or clips that all span
    // the full range, keep the plain item.
    if (s.animations.size() < 2 || partial == s.animations.end()) return nullptr;
    // Whole-range animations with the flag of the last one before the first partial one are the
    // total animation again and get no item of their own.
    BYTE wholeFlag = 0;
    // Stays 0 when the very first clip is a partial one. With a whole clip of flag 1, a partial
    // clip and another whole clip of flag 0, the result is 1, so the third clip still gets its own
    // item.
    for (auto it = s.animations.begin(); it != partial; ++it)
        wholeFlag = it->flag;
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, kMenuAnimation, MenuString(kStringTotalAnimation).c_str());
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < s.animations.size(); ++i) {
        const MenuAnimation& a = s.animations[i];
        if (whole(a) && a.flag == wholeFlag) continue;
        // The command comes from the clip's index in the full list, skipped clips included, so the
        // number still identifies the clip: index 1 is 28002 even if index 0 was left out.
        AppendMenuA(popup, MF_STRING, kMenuAnimation + 1 + i, a.name.c_str());
    }
    // Position and text are read before the deletion because both are lost with the item. The
    // popup then takes the same place and text, while the command 28000 lives on inside it.
    const int at = PositionOf(menu, kMenuAnimation);
    const std::string text = TextOf(menu, kMenuAnimation, MF_BYCOMMAND);
    DeleteMenu(menu, static_cast<UINT>(at), MF_BYPOSITION);
    InsertMenuA(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_POPUP | MF_STRING,
                reinterpret_cast<UINT_PTR>(popup), text.c_str());
    return popup;
}

} // namespace

LONG DisplayModeOfCommand(WORD command) {
    for (const auto& [item, mode] : kDisplayModeItems)
        if (item == command) return mode;
    return -1;
}

// 0 is not a command of the table, so Build can use the result directly as its test for a mode
// without an item.
WORD CommandOfDisplayMode(LONG mode) {
    for (const auto& [item, itemMode] : kDisplayModeItems)
        if (itemMode == mode) return item;
    return 0;
}

KeyNames FetchKeyNames() {
    KeyNames names;
    HMODULE user32 = LoadLibraryA("user32.dll");
    if (!user32) return names;
    using MapKey = UINT (*)(UINT, UINT);
    using KeyName = int (*)(LONG, LPSTR, int);
    const auto map =
        reinterpret_cast<MapKey>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "MapVirtualKeyA")));
    const auto name =
        reinterpret_cast<KeyName>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetKeyNameTextA")));
    if (map && name) {
        char text[200] = {};
        // Home is an extended key: without the bit the name would be the keypad's 7.
        const UINT homeScan = map(VK_HOME, 0);
        // GetKeyNameTextA wants the scan code from bit 16 up and the extended flag in bit 24: scan
        // code 0x47 becomes 0x01470000. If the call fails, the blank default stays.
        if (name(static_cast<LONG>((homeScan << 16) | (1u << 24)), text, sizeof text) > 0) names.home = text;
        text[0] = 0;
        const UINT f2Scan = map(VK_F2, 0);
        if (name(static_cast<LONG>(f2Scan << 16), text, sizeof text) > 0) names.f2 = text;
    }
    FreeLibrary(user32);
    return names;
}

void SetMenuItemShortcutText(HMENU menu, UINT item, const std::string& text) {
    const std::string current = TextOf(menu, item, MF_BYCOMMAND);
    const size_t tab = current.find('\t');
    // A missing item has an empty text and therefore no tab, so it ends here too.
    if (tab == std::string::npos || tab == 0) return;
    // "Show all\tHome" with the text "Pos1" becomes "Show all\tPos1"; the tab stays because it
    // separates the label from the shortcut column.
    SetText(menu, item, current.substr(0, tab + 1) + text);
}

ContextMenu::~ContextMenu() {
    // Destroying the root also destroys its submenus, including popup_ and the popups Build
    // inserted, so none of them is destroyed on its own.
    if (root_) DestroyMenu(root_);
}

bool ContextMenu::Build(HMODULE module, const ContextMenuState& s) {
    // A rebuild drops the former menu first and clears both handles, so after a failed load
    // Popup() is null and not a stale handle.
    if (root_) DestroyMenu(root_);
    root_ = popup_ = nullptr;
    root_ = LoadMenuA(module, MAKEINTRESOURCEA(kContextMenuResource));
    HMENU m = root_ ? GetSubMenu(root_, 0) : nullptr;
    if (!m) return false;
    popup_ = m;
    // The popups are found by id from here on: "Display mode" as 4711, the language popup as 1316.
    HMENU displayModes = nullptr, languages = nullptr;
    // The first popup is taken as the display modes by its position, the language popup by the id
    // of its first item. This has to run before Build inserts popups of its own, which could
    // otherwise be taken for the first.
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        HMENU sub = GetSubMenu(m, i);
        if (!sub) continue;
        if (!displayModes) {
            displayModes = sub;
            SetPopupId(m, i, kMenuDisplayModePopup);
        } else if (GetMenuItemID(sub, 0) == kMenuFirstLanguage) {
            languages = sub;
            SetPopupId(m, i, kMenuLanguagePopup);
        }
    }

    if (s.keys.home != " ") {
        SetMenuItemShortcutText(m, kMenuShowAll, s.keys.home);
        SetMenuItemShortcutText(m, kMenuWalkThrough, s.keys.f2);
    }

    Grey(m, kMenuLoadObject, !s.loadObjectAllowed);
    Check(m, kMenuNoControlBars, s.controlBarsHidden);
    Check(m, kMenuAutoRotation, s.autoRotation);
    Check(m, kMenuWalkThrough, s.walkThrough);
    if (const WORD mode = CommandOfDisplayMode(s.displayMode)) Check(m, mode, true);
    // The opaque hidden-line item is offered only while that mode is already active.
    if (s.displayMode != 5) Remove(m, kMenuHiddenLineOpaque);

    if (!s.hasRecordTable) {
        Remove(m, kMenuObjectInfo);
    } else {
        if (s.objectsShown) SetText(m, kMenuObjectInfo, MenuString(kStringObjectInfo));
        Grey(m, kMenuObjectInfo, !s.linkAddress);
    }

    Check(m, kMenuFilter, s.filterOn);

    if (s.shadowSupport) {
        if (s.mask & kMaskShadows)
            Check(m, kMenuShadows, s.shadowsOn);
        else
            Remove(m, kMenuShadows);
        if ((s.mask & kMaskAmbientShadows) && s.ambientAvailable)
            Check(m, kMenuAmbientShadows, s.ambientOn);
        else
            Remove(m, kMenuAmbientShadows);
    } else {
        Remove(m, kMenuShadows);
        Remove(m, kMenuAmbientShadows);
    }

    HMENU lightSets = nullptr;
    if (s.hasLightSets && (s.mask & kMaskTimeView)) {
        lightSets = CreatePopupMenu();
        // The same number serves as command and as string id, since the day, night and variable
        // strings have the ids of their commands.
        for (WORD id : {kMenuDay, kMenuNight, kMenuVariable})
            AppendMenuA(lightSets, MF_STRING, id, MenuString(id).c_str());
        // The index is capped at 2, so light set 5 marks the third item just as light set 2 does.
        CheckMenuRadioItem(lightSets, kMenuDay, kMenuVariable,
                           kMenuDay + static_cast<UINT>(std::min<size_t>(s.currentLightSet, 2)),
                           MF_BYCOMMAND);
        // Reflections is the anchor here, so this block must come before the one that may remove
        // that item. Without the anchor, position -1 appends the popup at the end.
        const int after = PositionOf(m, kMenuReflections);
        InsertMenuA(m, after >= 0 ? static_cast<UINT>(after + 1) : static_cast<UINT>(-1),
                    MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(lightSets),
                    MenuString(kStringTimeView).c_str());
    }

    if (s.reflectionsAvailable && (s.mask & kMaskReflections))
        Check(m, kMenuReflections, s.reflectionsOn);
    else
        Remove(m, kMenuReflections);

    if (!s.saveAllowed) Remove(m, kMenuSaveObject);
    Grey(m, kMenuSaveImage, !s.objectsShown);

    HMENU viewings = nullptr;
    if (!s.viewings.empty() && (s.mask & kMaskPointOfView)) {
        viewings = CreatePopupMenu();
        for (size_t i = 0; i < s.viewings.size(); ++i)
            AppendMenuA(viewings, MF_STRING, kMenuFirstViewing + i, s.viewings[i].c_str());
        // Has to precede the animation step: that step may move the animation command into a popup
        // or remove it, and PositionOf would no longer find the anchor.
        const int before = PositionOf(m, kMenuAnimation);
        InsertMenuA(m, before >= 0 ? static_cast<UINT>(before) : static_cast<UINT>(-1),
                    MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(viewings),
                    MenuString(kStringPointOfView).c_str());
    }

    HMENU animations = nullptr;
    if (s.mask & kMaskAnimations)
        animations = AdaptAnimationItem(m, s);
    else
        Remove(m, kMenuAnimation);

    Grey(m, kMenuShowAll, !s.objectsShown);
    // While the preview is shown the item stays usable even without pictures, so that there is a
    // way back to the 3D view.
    Grey(m, kMenuToggle2D, !s.previewExists && !s.previewShown);

    if (s.languageMenu && languages) {
        // The popup arrives with one item of command 1400, which takes the first code; the others
        // are appended behind it. "DE" has index 6 and so gets command 1406, which is turned back
        // into the index when chosen.
        SetText(languages, kMenuFirstLanguage, kMenuLanguageCodes[0]);
        for (size_t i = 1; i < kMenuLanguageCount; ++i)
            AppendMenuA(languages, MF_STRING, kMenuFirstLanguage + i, kMenuLanguageCodes[i]);
        for (size_t i = 0; i < kMenuLanguageCount; ++i)
            if (s.language == kMenuLanguageCodes[i])
                Check(languages, static_cast<UINT>(kMenuFirstLanguage + i), true);
    } else if (languages) {
        RemoveSubmenu(m, languages);
    }

    // The display-mode popup and "Filter" go together: with the filter bit alone the item takes
    // the popup's place.
    const bool modesWanted = (s.mask & kMaskDisplayMode) != 0, filterWanted = (s.mask & kMaskFilter) != 0;
    if (filterWanted && !modesWanted) {
        const int popupAt = PositionOfSubmenu(m, displayModes);
        const int filterAt = PositionOf(m, kMenuFilter);
        if (popupAt >= 0 && filterAt >= 0) {
            // Text, check mark and greying are saved before the item is deleted, so the new item
            // looks the same. Deleting Filter first keeps popupAt valid, which relies on Filter
            // standing below the popup.
            const std::string text = TextOf(m, kMenuFilter, MF_BYCOMMAND);
            const UINT state = GetMenuState(m, kMenuFilter, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED);
            DeleteMenu(m, static_cast<UINT>(filterAt), MF_BYPOSITION);
            DeleteMenu(m, static_cast<UINT>(popupAt), MF_BYPOSITION);
            InsertMenuA(m, static_cast<UINT>(popupAt), MF_BYPOSITION | MF_STRING | state, kMenuFilter,
                        text.c_str());
        }
        // The popup was destroyed with its item, so the handle is cleared to keep the removal
        // below from using it.
        displayModes = nullptr;
    } else if (modesWanted && !filterWanted) {
        const int filterAt = PositionOf(m, kMenuFilter);
        // The separator directly above Filter goes with it. The shift in positions does not
        // matter, as Filter itself is then removed by command.
        if (filterAt > 0 && IsSeparator(m, filterAt - 1))
            DeleteMenu(m, static_cast<UINT>(filterAt - 1), MF_BYPOSITION);
        Remove(m, kMenuFilter);
    }
    if (!modesWanted && displayModes) RemoveSubmenu(m, displayModes);
    // A mask of -1 keeps everything, 0 drops each item of the table. Items without a bit there,
    // such as object info, are not affected by this loop.
    for (const auto& [bit, id] : kMaskedItems)
        if (!(s.mask & bit)) Remove(m, id);
    if (!(s.mask & kMaskAnimations) && animations) RemoveSubmenu(m, animations);
    if (!(s.mask & kMaskPointOfView) && viewings) RemoveSubmenu(m, viewings);
    if (!(s.mask & kMaskTimeView) && lightSets) RemoveSubmenu(m, lightSets);
    if (Has(m, kMenuToggle2D)) {
        // The item names the view it leads to, so the 3D name is used while the preview is shown.
        // A name set in the state wins over the string table.
        const std::string& name = s.previewShown ? s.menuNameFor3D : s.menuNameForPreview;
        const std::string text = !name.empty()    ? name
                                 : s.previewShown ? ControlString(kStringMenuFor3D)
                                                  : ControlString(kStringMenuForPreview);
        SetText(m, kMenuToggle2D, text);
    }

    // Comes last because the removals and insertions above can leave separators side by side or at
    // either end.
    TidySeparators(m);
    return true;
}

} // namespace player
