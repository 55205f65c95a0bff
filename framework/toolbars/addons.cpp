// Add-on commands: buttons and menu items from "addOns.ini" (beside the profile file) and from
// plug-ins, their command routing and update, and the web texts of the same file. Starting an
// add-on hands its folder to the shell as the working folder; the process's own current folder is
// never changed.
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/winapp.h"
#include "platform/shell32/shellapi.h"
#include "platform/user32/menus.h"
#include "platform/win32/profile.h"
#include "platform/win32/text.h"

#include <cctype>
#include <cstdio>

namespace {

// Buffer sizes for ReadValue, terminator included. As it also turns down a value that fills the
// buffer, the longest accepted values are 2046 and 198 characters.
constexpr DWORD kAddonValueSize = 2048;
constexpr DWORD kWebValueSize = 200;
constexpr char kWebSection[] = "Web and Community";
// The same string as IDS_VERSION in resource_ids.h; the two numbers must stay equal.
constexpr UINT kStringVersion = 2403;

// A value counts when it is not empty and fits its buffer.
bool ReadValue(const char* section, const char* key, const std::string& ini, DWORD size, std::string* out) {
    std::string buffer(size, '\0');
    const DWORD n = GetPrivateProfileStringA(section, key, "", buffer.data(), size, ini.c_str());
    // GetPrivateProfileStringA returns size - 1 when it had to cut a value, so a result that long
    // can't be told from a cut one and is refused. A missing file, section or key gives the empty
    // default and so 0, which is what ends the numbered loops below. On failure out keeps its old
    // content.
    if (n == 0 || n >= size - 1) return false;
    out->assign(buffer.data(), n);
    return true;
}

// Converts from the system's ANSI code page. With length -1 the count n includes the terminator,
// which the final resize takes off again; if the conversion fails, the single unit reserved is
// taken off and the result is empty.
std::u16string Wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 1), u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

// FromFile can return an object even for a file it could not load, so the status decides, not the
// pointer alone. The caller owns the bitmap.
Gdiplus::Bitmap* LoadBitmapFile(const std::string& path) {
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromFile(Wide(path).c_str());
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// Item data of the items and separators the add-ons put into menus, so that the next insertion
// takes them out first instead of adding a second copy.
constexpr ULONG_PTR kAddonItemData = 0xADD0ADD0;

// Has to follow the insertion at once, with the same position, because later insertions or
// deletions above the item shift it.
void MarkItem(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = kAddonItemData;
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
}

void RemoveMarkedItems(HMENU menu) {
    // Runs backwards, since deleting an item moves the ones behind it down by one and a forward
    // loop would skip the next. Unmarked submenus are searched as well, because the add-ons' items
    // sit inside the popups and not on the bar itself.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.dwItemData == kAddonItemData)
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        else if (info.hSubMenu)
            RemoveMarkedItems(info.hSubMenu);
    }
}

bool IsPopupAt(HMENU menu, int position) {
    // The check for a negative position covers a menu bar without items, where the caller's last
    // index is -1.
    return position >= 0 && GetSubMenu(menu, position) != nullptr;
}

} // namespace

// Replaces only the first "${version}" (10 characters, hence at + 10). A leading "V." and the
// white space after it are cut from the version string: with the default "V.15",
// "tool${version}.exe" becomes "tool15.exe".
std::string ExpandVersion(const std::string& text) {
    const size_t at = text.find("${version}");
    if (at == std::string::npos) return text;
    std::string version;
    if (!LoadAppString(kStringVersion, &version) || version.empty()) version = "V.15";
    if (version.size() >= 2 && std::toupper(static_cast<unsigned char>(version[0])) == 'V' &&
        version[1] == '.')
        version.erase(0, 2);
    version.erase(0, version.find_first_not_of(" \t\r\n"));
    return text.substr(0, at) + version + text.substr(at + 10);
}

// The profile file's path up to and including its last slash: "C:\Data\app.ini" gives "C:\Data\".
// A profile name without a slash gives an empty string; AddonsFile is then a bare file name, which
// the profile functions look for in the Windows folder.
std::string CQFToolBarManager::AddonsFolder() {
    const CWinApp* app = AfxGetApp();
    const std::string profile = app && app->m_pszProfileName ? app->m_pszProfileName : "";
    const size_t slash = profile.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : profile.substr(0, slash + 1);
}

std::string CQFToolBarManager::AddonsFile() {
    return AddonsFolder() + "addOns.ini";
}

void CQFToolBarManager::ReadAddons() {
    const std::string ini = AddonsFile();
    const std::string folder = AddonsFolder();
    char section[32];
    // Sections count up from Addon0, and the first one without a title ends the loop: with Addon0
    // and Addon2 but no Addon1, Addon2 is not reached. A missing icon or command skips just that
    // section.
    for (unsigned n = 0;; ++n) {
        std::snprintf(section, sizeof section, "Addon%u", n);
        std::string title, icon, run;
        if (!ReadValue(section, "Title", ini, kAddonValueSize, &title)) break;
        if (!ReadValue(section, "Icon", ini, kAddonValueSize, &icon)) continue;
        Gdiplus::Bitmap* image = LoadBitmapFile(icon);
        // The icon's path is tried as written first, then relative to the folder of addOns.ini.
        if (!image) image = LoadBitmapFile(folder + icon);
        if (!image) continue;
        if (!ReadValue(section, "Run", ini, kAddonValueSize, &run)) {
            delete image;
            continue;
        }
        const auto placement =
            static_cast<int32_t>(GetPrivateProfileIntA(section, "Placement", 1, ini.c_str()));
        // Hands over ownership of image, whether or not a button comes of it.
        AddToolbarAddon(title.c_str(), run.c_str(), image, placement);
    }
    for (unsigned n = 0;; ++n) {
        std::snprintf(section, sizeof section, "Menu%u", n);
        std::string title, run;
        if (!ReadValue(section, "Title", ini, kAddonValueSize, &title)) break;
        if (!ReadValue(section, "Run", ini, kAddonValueSize, &run)) continue;
        const auto placement =
            static_cast<int32_t>(GetPrivateProfileIntA(section, "Placement", 1, ini.c_str()));
        // The profile function returns an unsigned number, so the cast brings negative values
        // back; without an entry the position is -2, counted from the popup's end.
        const auto position =
            static_cast<int32_t>(GetPrivateProfileIntA(section, "Position", -2, ini.c_str()));
        AddMenuAddon(title.c_str(), run.c_str(), placement, position);
    }
    // Comes after both loops because InsertMenuAddons rebuilds the add-on items of a menu from the
    // complete list.
    for (const QFMenuEntry& m : menus_)
        for (HMENU h : m.handles)
            InsertMenuAddons(h);
}

void CQFToolBarManager::AddToolbarAddon(const char* title, const char* run, Gdiplus::Image* image,
                                        int32_t placement) {
    // Takes ownership before the first check, so that each early return frees the image.
    std::unique_ptr<Gdiplus::Image> owned(image);
    CQFWinApp* app = GetQFApp();
    int32_t below = 0;
    const int32_t* ids = app ? app->GetToolbarIdList(&below) : nullptr;
    if (placement <= 0 || !ids || placement < below) return;
    QFToolbarEntry* e = FindToolbar(static_cast<uint32_t>(ids[0]));
    if (!e) return;
    QFToolbarAddon record;
    record.title = title ? title : "";
    record.run = ExpandVersion(run ? run : "");
    record.image = std::move(owned);
    // The command number is the first number of the range plus the index the record is about to
    // get. ExecuteAddonCommand and UpdateAddonCommandUI turn it back into that index, so records
    // must not be removed or reordered while their buttons exist.
    const UINT command = kToolbarAddonFirst + static_cast<UINT>(toolbarAddons_.size());
    if (e->window) e->window->AddAddOnButton(placement, command, record.image.get(), nullptr, nullptr, title);
    // Moving the record moves only the pointer to the image; the address given to the button stays
    // the same, even when the vector grows.
    toolbarAddons_.push_back(std::move(record));
}

// Only records the entry; it shows up in a menu at the next InsertMenuAddons.
void CQFToolBarManager::AddMenuAddon(const char* title, const char* run, int32_t placement,
                                     int32_t position) {
    QFMenuAddon record;
    record.title = title ? title : "";
    record.run = ExpandVersion(run ? run : "");
    record.placement = placement;
    record.position = position;
    menuAddons_.push_back(std::move(record));
}

void CQFToolBarManager::AddPluginContributions(const QFPluginContribution& record) {
    if (!record.items) return;
    for (uint32_t i = 0; i < record.count; ++i) {
        const QFPluginContributionItem& item = record.items[i];
        const char* title = item.title ? item.title : "";
        // A first picture makes the item a toolbar button, none makes it a menu item. Either way
        // run stays empty, which is how the command is later recognised as one for the callback.
        // The record's own image stays empty too, so the plug-in's pictures are not freed with it.
        if (item.images[0]) {
            CQFWinApp* app = GetQFApp();
            int32_t below = 0;
            const int32_t* ids = app ? app->GetToolbarIdList(&below) : nullptr;
            if (item.placement <= 0 || !ids || item.placement < below) continue;
            QFToolbarEntry* e = FindToolbar(static_cast<uint32_t>(ids[0]));
            if (!e) continue;
            QFToolbarAddon addon;
            addon.title = title;
            addon.callback = item.callback;
            addon.data = item.data;
            const UINT command = kToolbarAddonFirst + static_cast<UINT>(toolbarAddons_.size());
            if (e->window)
                e->window->AddAddOnButton(item.placement, command, item.images[0], item.images[1],
                                          item.images[2], title);
            toolbarAddons_.push_back(std::move(addon));
        } else {
            QFMenuAddon addon;
            addon.title = title;
            addon.placement = item.placement;
            addon.position = item.position;
            addon.callback = item.callback;
            addon.data = item.data;
            menuAddons_.push_back(std::move(addon));
        }
    }
}

void CQFToolBarManager::InsertAddonGroup(HMENU popup, int32_t placement) {
    bool first = true, closeWithSeparator = false;
    int last = -1;
    for (size_t index = 0; index < menuAddons_.size(); ++index) {
        const QFMenuAddon& a = menuAddons_[index];
        if (a.placement != placement) continue;
        // Counted anew for each add-on, since every insertion lengthens the popup. With 5 items
        // and two add-ons at -2, the first puts a separator at 3 and itself at 4; the count is
        // then 7, so the second goes to 5, right behind the first and still ahead of the last two
        // original items.
        const int count = GetMenuItemCount(popup);
        int p;
        if (a.position < 0)
            p = std::max(0, count + a.position);
        else if (a.position >= count)
            p = count - 1;
        else
            p = a.position;
        // An empty popup gives count - 1 = -1 for a position of 0 or more; the item then goes to
        // the top.
        p = std::max(p, 0);
        if (first) {
            first = false;
            if (p > 0) {
                InsertMenuA(popup, static_cast<UINT>(p), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
                MarkItem(popup, p);
                ++p;
            } else {
                // At the top there is nothing to divide the group from, so the separator goes
                // below the item inserted last instead of above the first.
                closeWithSeparator = true;
            }
        }
        // Index counts through the whole list and not through this placement's group, so that the
        // command leads back to the right record.
        InsertMenuA(popup, static_cast<UINT>(p), MF_BYPOSITION | MF_STRING, kMenuAddonFirst + index,
                    a.title.c_str());
        MarkItem(popup, p);
        last = p;
    }
    if (closeWithSeparator && last >= 0) {
        InsertMenuA(popup, static_cast<UINT>(last + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        MarkItem(popup, last + 1);
    }
}

void CQFToolBarManager::RemoveMenuAddons(HMENU menuBar) {
    RemoveMarkedItems(menuBar);
}

// Placement 1 means the last popup of the bar, 2 the first from the left, 3 the second and so on.
// Removing the marked items first lets this run repeatedly on the same menu; it comes before the
// test for an empty list, so that old items go even when no add-on is left.
void CQFToolBarManager::InsertMenuAddons(HMENU menuBar) {
    if (!menuBar) return;
    RemoveMarkedItems(menuBar);
    if (menuAddons_.empty()) return;
    int last = GetMenuItemCount(menuBar) - 1;
    auto any = [&](int32_t placement) {
        return std::any_of(menuAddons_.begin(), menuAddons_.end(),
                           [&](const QFMenuAddon& a) { return a.placement == placement; });
    };
    if (any(1)) {
        // A configuration manager command at the end of the bar is passed over, so that placement
        // 1 still finds the popup before it.
        if (last >= 0 && GetMenuItemID(menuBar, last) == kConfigManagerCommand) --last;
        if (IsPopupAt(menuBar, last)) InsertAddonGroup(GetSubMenu(menuBar, last), 1);
    }
    // Stops before last, so the item at that index is not filled from here. Bar entries that are
    // plain commands have no popup and are passed over.
    for (int i = 0; i < last; ++i)
        if (any(i + 2) && IsPopupAt(menuBar, i)) InsertAddonGroup(GetSubMenu(menuBar, i), i + 2);
}

void CQFToolBarManager::ExecuteAddonCommand(UINT command) {
    const std::string* run = nullptr;
    void (*callback)(void*) = nullptr;
    void* data = nullptr;
    // The toolbar range lies above the menu range and is tested first; a number below both, or
    // past the end of its list, does nothing.
    if (command >= kToolbarAddonFirst) {
        const size_t index = command - kToolbarAddonFirst;
        if (index >= toolbarAddons_.size()) return;
        run = &toolbarAddons_[index].run;
        callback = toolbarAddons_[index].callback;
        data = toolbarAddons_[index].data;
    } else if (command >= kMenuAddonFirst) {
        const size_t index = command - kMenuAddonFirst;
        if (index >= menuAddons_.size()) return;
        run = &menuAddons_[index].run;
        callback = menuAddons_[index].callback;
        data = menuAddons_[index].data;
    } else {
        return;
    }
    // A command line wins over a callback. The block lives on the stack, so the callback must not
    // keep its address after returning.
    if (run->empty() && callback) {
        QFAddonCallbackBlock block{kAddonExecute, data, nullptr};
        callback(&block);
        return;
    }
    CWinApp* app = AfxGetApp();
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    const std::string folder = AddonsFolder();
    // The whole run text goes in as the file to open, with no separate parameters, and the null
    // verb stands for the default action. Without a known folder no working folder is passed.
    ShellExecuteA(owner, nullptr, run->c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(),
                  SW_SHOWDEFAULT);
}

void CQFToolBarManager::UpdateAddonCommandUI(UINT command, CCmdUI* cmdUI) {
    const std::string* run = nullptr;
    void (*callback)(void*) = nullptr;
    void* data = nullptr;
    if (command >= kToolbarAddonFirst && command - kToolbarAddonFirst < toolbarAddons_.size()) {
        const QFToolbarAddon& a = toolbarAddons_[command - kToolbarAddonFirst];
        run = &a.run;
        callback = a.callback;
        // The menu branch needs its own upper limit here, because a toolbar number past the end of
        // its list fails the first condition and comes on to this one. Unknown commands leave
        // cmdUI untouched.
        data = a.data;
    } else if (command >= kMenuAddonFirst && command < kToolbarAddonFirst &&
               command - kMenuAddonFirst < menuAddons_.size()) {
        const QFMenuAddon& a = menuAddons_[command - kMenuAddonFirst];
        run = &a.run;
        callback = a.callback;
        data = a.data;
    } else {
        return;
    }
    // A callback sets the state itself through cmdUI; other add-on commands are simply enabled.
    if (run->empty() && callback) {
        QFAddonCallbackBlock block{kAddonUpdate, data, cmdUI};
        callback(&block);
    } else if (cmdUI) {
        cmdUI->Enable(TRUE);
    }
}

bool CQFToolBarManager::GetSearchButtons(std::vector<std::string>* titles,
                                         std::vector<std::string>* addresses) {
    titles->clear();
    addresses->clear();
    if (!HasBehaviour(&kBehaviourSearchButtons)) return false;
    const std::string ini = AddonsFile();
    char key[40];
    // Reads SearchButton0URL and SearchButton0Text, then number 1 and so on, up to 100 pairs,
    // stopping at the first incomplete one. Both values are read before either is stored, so
    // titles and addresses keep the same length and order.
    for (unsigned n = 0; n < 100; ++n) {
        std::string url, text;
        std::snprintf(key, sizeof key, "SearchButton%uURL", n);
        if (!ReadValue(kWebSection, key, ini, kWebValueSize, &url)) break;
        std::snprintf(key, sizeof key, "SearchButton%uText", n);
        if (!ReadValue(kWebSection, key, ini, kWebValueSize, &text)) break;
        titles->push_back(text);
        addresses->push_back(url);
    }
    return !addresses->empty();
}

namespace {
bool WebValue(int32_t behaviour, const char* key, const std::string& ini, std::string* text) {
    // ReadValue leaves its output alone on failure, so clearing it here makes sure that false
    // comes with an empty text.
    text->clear();
    return HasBehaviour(&behaviour) && ReadValue(kWebSection, key, ini, kWebValueSize, text);
}
} // namespace

bool CQFToolBarManager::GetStartAssistantLink(std::string* text) {
    // Depends on the same behaviour switch as the search buttons, not on the one for web links.
    return WebValue(kBehaviourSearchButtons, "StartAss Link", AddonsFile(), text);
}

bool CQFToolBarManager::GetStartAssistantDescription(std::string* text) {
    return WebValue(kBehaviourSearchButtons, "StartAss Description", AddonsFile(), text);
}

bool CQFToolBarManager::GetWebTitle(std::string* text) {
    return WebValue(kBehaviourWebLinks, "Web Title", AddonsFile(), text);
}

// The caller owns the bitmap and has to check its status, as a file that can't be loaded may still
// give an object. Null means that the behaviour is off or no icon is named.
Gdiplus::Bitmap* CQFToolBarManager::GetWebIcon() {
    std::string icon;
    if (!WebValue(kBehaviourWebLinks, "Web Icon", AddonsFile(), &icon)) return nullptr;
    // Relative to the folder of addOns.ini, without making that folder the current one.
    return Gdiplus::Bitmap::FromFile(Wide(AddonsFolder() + icon).c_str());
}
