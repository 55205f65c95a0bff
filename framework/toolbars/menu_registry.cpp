// The menu registry: every menu handle the application shows is registered under its menu id; the
// first handle of an id gives the menu's default tree. Each item of a handle carries its key
// ((menu index + 1) << 16 | item number) as its item data, so overrides reach every copy.
#include "framework/features/feature_manager.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/user32/menus.h"

#include <zlib.h>

namespace {

constexpr UINT kStringSeparatorCaption = 2086;
constexpr char kConfigManagerItem[] = "Konfig-Mgr...";

// Reads the item at a position, not by command id. At most 1023 characters of its text fit the
// buffer, and text stays empty when the call fails, as the buffer starts zeroed.
MENUITEMINFOA ReadItem(HMENU menu, int position, std::string* text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    char buffer[1024] = {};
    info.dwTypeData = buffer;
    info.cch = sizeof buffer;
    GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
    if (text) text->assign(buffer);
    // The buffer ends with this call, so the returned record must not keep pointing at it; callers
    // get the text only through the text argument.
    info.dwTypeData = nullptr;
    return info;
}

// The mask names only the item data, so the item's text, command, type and submenu stay as they
// are.
void SetItemData(HMENU menu, int position, ULONG_PTR data) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
}

// The customisation tree's text of an item: no "&", tabs as three blanks, "%s" as " <..>".
std::string TreeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each "&" goes, even one of a doubled pair, so "&Save" becomes "Save" and "A && B"
        // becomes "A  B" with two blanks.
        if (text[i] == '&') continue;
        if (text[i] == '\t') {
            out += "   ";
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            out += " <..>";
            // Steps over the "s" of "%s". A "%" before another letter or at the end of the text is
            // copied as it is.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Searches depth first and returns a pointer into the given tree, so it holds only as long as that
// tree's vectors stay unchanged; nullptr when no item has the key.
const QFMenuItem* FindByKey(const std::vector<QFMenuItem>& tree, uint32_t key) {
    for (const auto& item : tree) {
        if (item.Key() == key) return &item;
        if (const QFMenuItem* found = FindByKey(item.children, key)) return found;
    }
    return nullptr;
}

} // namespace

// Numbers the items in depth-first order from one running counter, popups and separators included.
// In the first menu, File with Open and a separator, followed by Edit, gives 1, 2, 3 and 4, so
// Edit's key is 0x10004. With into null the handle is only marked, which is how a further handle
// of a known id gets the same keys as the defaults; that needs the same item order.
void CQFToolBarManager::NumberHandle(HMENU menu, uint32_t menuIndex, uint32_t* number,
                                     std::vector<QFMenuItem>* into, uint32_t* crc) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        QFMenuItem item;
        const MENUITEMINFOA info = ReadItem(menu, i, into ? &item.text : nullptr);
        item.number = ++*number;
        item.menuIndex = menuIndex;
        SetItemData(menu, i, item.Key());
        item.popup = info.hSubMenu != nullptr;
        // A popup has no command of its own, so 0 stands in the tree and in the checksum.
        item.command = item.popup ? 0 : static_cast<uint16_t>(info.wID);
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        if (crc) {
            // The checksum takes the command and type bytes, low byte first, and leaves the
            // captions out: a menu with translated texts keeps its fingerprint.
            const uint8_t bytes[6] = {
                static_cast<uint8_t>(item.command),     static_cast<uint8_t>(item.command >> 8),
                static_cast<uint8_t>(info.fType),       static_cast<uint8_t>(info.fType >> 8),
                static_cast<uint8_t>(info.fType >> 16), static_cast<uint8_t>(info.fType >> 24)};
            *crc = static_cast<uint32_t>(crc32(*crc, bytes, sizeof bytes));
        }
        // The submenu must be walked before the item is moved into the tree, because its children
        // are collected in item.children.
        if (info.hSubMenu)
            NumberHandle(info.hSubMenu, menuIndex, number, into ? &item.children : nullptr, crc);
        if (into) into->push_back(std::move(item));
    }
}

// The first handle of an id creates the entry with its default tree and fingerprint; later ones
// are only marked and added to the handle list. A null handle is ignored.
void CQFToolBarManager::RegisterMenu(uint32_t id, HMENU menu) {
    if (!menu) return;
    // Numbering a handle registered again would overwrite the marks of its add-on items.
    RemoveMenuAddons(menu);
    auto known = std::find_if(menus_.begin(), menus_.end(), [&](const QFMenuEntry& m) { return m.id == id; });
    uint32_t number = 0;
    if (known != menus_.end()) {
        if (std::find(known->handles.begin(), known->handles.end(), menu) == known->handles.end())
            known->handles.push_back(menu);
        // The index of the existing entry goes into the keys, so they equal those of the default
        // tree.
        NumberHandle(menu, static_cast<uint32_t>(known - menus_.begin()), &number, nullptr, nullptr);
    } else {
        QFMenuEntry entry;
        entry.id = id;
        std::string name;
        if (LoadAppString(id, &name)) entry.name = name.substr(0, name.find('\n'));
        uint32_t crc = 0xFFFFFFFF;
        // The entry is not in the list yet; the present size is the index it gets from push_back
        // below.
        NumberHandle(menu, static_cast<uint32_t>(menus_.size()), &number, &entry.defaults, &crc);
        entry.fingerprint = crc;
        entry.current = entry.defaults;
        entry.handles.push_back(menu);
        menus_.push_back(std::move(entry));
    }
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = id;
    SetMenuInfo(menu, &info);
    // A handle registered again keeps its one item.
    const int count = GetMenuItemCount(menu);
    // On a first registration this item comes after the numbering, so it is in neither the default
    // tree nor the fingerprint. GetMenuItemID gives -1 for a popup at the end, so the item is then
    // appended as well.
    if (GetFeatureManager()->IsConfigManagerAvailable() &&
        (count == 0 || GetMenuItemID(menu, count - 1) != kConfigManagerCommand))
        AppendMenuA(menu, MF_STRING, kConfigManagerCommand, kConfigManagerItem);
    InsertMenuAddons(menu);
}

// The handle counts only under the id asked for; registered under another id it gives false.
bool CQFToolBarManager::IsMenuRegistered(uint32_t id, HMENU menu) {
    for (const auto& m : menus_)
        if (m.id == id) return std::find(m.handles.begin(), m.handles.end(), menu) != m.handles.end();
    return false;
}

bool CQFToolBarManager::GetMenuName(int index, CString* text) {
    if (index < 0 || index >= GetMenuCount()) return false;
    // The name is empty when the id has no string; the result is still true, as the index is
    // valid.
    if (text) *text = menus_[static_cast<size_t>(index)].name.c_str();
    return true;
}

// Changes a live handle in place, matching items by the key in their item data, and goes down into
// the submenus that remain.
void CQFToolBarManager::ApplyOverridesToHandle(HMENU menu, const std::vector<QFMenuOverride>& overrides) {
    // Runs from the last item to the first, because a deletion moves the later items up by one and
    // a forward loop would skip one.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const MENUITEMINFOA info = ReadItem(menu, i, nullptr);
        const QFMenuOverride* match = nullptr;
        // The search does not stop at the first hit, so of several overrides with one key the last
        // counts.
        for (const auto& o : overrides)
            if (o.key == info.dwItemData) match = &o;
        if (match && match->removed) {
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            // DeleteMenu also destroys a submenu of the item, so info.hSubMenu must not be used
            // after it.
            continue;
        }
        if (match) {
            MENUITEMINFOA change{};
            change.cbSize = sizeof change;
            change.fMask = MIIM_STRING;
            change.dwTypeData = const_cast<char*>(match->text.c_str());
            SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &change);
        }
        if (info.hSubMenu) ApplyOverridesToHandle(info.hSubMenu, overrides);
    }
}

// Empties the handle and fills it from the tree. The handle itself stays the same, so a window
// that shows it need not be given a new one.
void CQFToolBarManager::RebuildHandle(HMENU menu, const std::vector<QFMenuItem>& tree) {
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    for (const QFMenuItem& node : tree) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
        info.fType = node.separator ? MFT_SEPARATOR : MFT_STRING;
        info.wID = node.command;
        // The key is put back on the new item, so that later overrides still find it.
        info.dwItemData = node.Key();
        info.dwTypeData = const_cast<char*>(node.text.c_str());
        // The popup flag keeps a submenu that has no children a submenu; without it the item would
        // turn into a plain command.
        if (node.popup || !node.children.empty()) {
            info.fMask |= MIIM_SUBMENU;
            // Once inserted, the new submenu belongs to its parent menu and is destroyed with it.
            info.hSubMenu = CreatePopupMenu();
            RebuildHandle(info.hSubMenu, node.children);
        }
        InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    }
}

bool CQFToolBarManager::FillMenuTree(int index, CTreeCtrl* tree, bool useDefault, CQFMenuOverrideSink* sink) {
    if (index < 0 || index >= GetMenuCount()) return false;
    const QFMenuEntry& m = menus_[static_cast<size_t>(index)];
    if (sink) {
        // The sink is reset even for the default view, which has no overrides to list.
        sink->Reset();
        if (!useDefault)
            for (const auto& o : m.overrides)
                sink->Add(o);
    }
    if (!tree) return true;
    std::string separator;
    if (!LoadAppString(kStringSeparatorCaption, &separator)) separator = "----";
    HTREEITEM first = nullptr;
    auto insert = [&](auto&& self, const std::vector<QFMenuItem>& nodes, HTREEITEM parent, bool top) -> void {
        for (const QFMenuItem& node : nodes) {
            // A separator has no text of its own to show, so below the top level it gets a
            // caption.
            const std::string text = (!top && node.separator) ? separator : TreeText(node.text);
            HTREEITEM item = tree->InsertItem(text.c_str(), parent, TVI_LAST);
            tree->SetItemData(item, node.Key());
            if (top && !first) first = item;
            self(self, node.children, item, false);
            // Expanding has to wait until the children are in, as the control does not expand an
            // item without any.
            tree->Expand(item, TVE_EXPAND);
        }
    };
    insert(insert, useDefault ? m.defaults : m.current, TVI_ROOT, true);
    // Expanding can scroll the control, so the view is brought back to the first item.
    if (first) tree->EnsureVisible(first);
    return true;
}

// Overrides are applied first, to the handles as they are. With a tree the menu is then built anew
// from it; without one the call ends after the overrides.
bool CQFToolBarManager::ApplyMenuTree(int index, CTreeCtrl* tree, CQFMenuOverrideSource* source) {
    if (index < 0 || index >= GetMenuCount()) return false;
    QFMenuEntry& m = menus_[static_cast<size_t>(index)];
    m.overrides.clear();
    if (source)
        for (size_t i = 0, n = source->GetOverrideCount(); i < n; ++i)
            m.overrides.push_back(source->GetOverride(i));
    for (HMENU h : m.handles)
        ApplyOverridesToHandle(h, m.overrides);
    if (!tree) return true;
    m.restructured = true;
    auto build = [&](auto&& self, HTREEITEM parent, std::vector<QFMenuItem>* into) -> void {
        for (HTREEITEM t = tree->GetChildItem(parent); t; t = tree->GetNextSiblingItem(t)) {
            const uint32_t key = static_cast<uint32_t>(tree->GetItemData(t));
            QFMenuItem node;
            node.text = static_cast<const char*>(tree->GetItemText(t));
            // Takes the menu index back out of the key: 0x30005 gives 3 - 1 = 2. A high half of 0
            // would wrap round, so the next line tests for it.
            const uint32_t menuIndex = (key >> 16) - 1;
            if ((key >> 16) != 0 && menuIndex < menus_.size())
                if (const QFMenuItem* d = FindByKey(menus_[menuIndex].defaults, key)) {
                    // The tree control supplies only text, order and nesting; command and type
                    // come from the defaults of the menu named in the key, which may be another
                    // menu than this one.
                    node.number = d->number;
                    node.menuIndex = d->menuIndex;
                    node.command = d->command;
                    node.separator = d->separator;
                    node.popup = d->popup;
                    // The control shows a caption for a separator, which must not become its text.
                    if (d->separator) node.text.clear();
                }
            self(self, t, &node.children);
            into->push_back(std::move(node));
        }
    };
    m.current.clear();
    build(build, TVI_ROOT, &m.current);
    m.hasOverrides = true;
    for (HMENU h : m.handles)
        RebuildHandle(h, m.current);
    return true;
}
