// The menu registry: item keys on every handle, the default tree and its fingerprint, the
// customisation tree's texts, overrides on every handle and the configuration manager's item.
#include "framework/features/feature_manager.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "tests/framework/toolbars/manager_fixture.h"

#include <gtest/gtest.h>

namespace {

using tmtest::Fixture;
namespace ff = framework::features;

// Reads by position, so items that open a submenu are reached the same way as commands. The zeroed
// structure makes a failed read come out as 0.
ULONG_PTR ItemData(HMENU menu, int position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
    return info.dwItemData;
}

// Returns the raw menu text with its ampersands, cut at 127 characters; a missing item gives an
// empty string.
std::string Text(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Owns the menu handles of a test. They belong to no window, so nothing else destroys them; a
// handle made in the test itself is pushed into handles for the same reason. This destructor runs
// before the base's, while the manager still exists.
struct Menus : Fixture {
    Menus() : Fixture(false) {}
    ~Menus() {
        for (HMENU h : handles)
            DestroyMenu(h);
    }
    HMENU Load() {
        handles.push_back(LoadMenuA(nullptr, MAKEINTRESOURCEA(7000)));
        return handles.back();
    }
    std::vector<HMENU> handles;
};

TEST(MenuRegistry, ASecondHandleKeepsTheDefaultsAndGetsTheSameKeys) {
    Menus m;
    HMENU first = m.Load(), second = m.Load();
    m.manager.RegisterMenu(7000, first);
    // A copy, not a reference: the comparisons below need the state from before the second handle
    // was registered.
    const QFMenuEntry entry = m.manager.Menus()[0];
    EXPECT_EQ(entry.name, "Main menu");
    ASSERT_EQ(entry.defaults.size(), 2u);
    EXPECT_EQ(entry.defaults[0].children.size(), 5u);
    EXPECT_TRUE(entry.defaults[0].children[2].separator);
    // Numbers start at 1 and go down into a submenu before the next sibling: File is 1, its five
    // children are 2, 3, 4, 5 and 7, the item inside the fourth child is 6, and so the second top
    // menu is 8.
    EXPECT_EQ(entry.defaults[1].number, 8u) << "pre-order numbers";
    m.manager.RegisterMenu(7000, second);
    ASSERT_EQ(m.manager.GetMenuCount(), 1);
    EXPECT_EQ(m.manager.Menus()[0].fingerprint, entry.fingerprint);
    EXPECT_EQ(m.manager.Menus()[0].defaults.size(), entry.defaults.size());
    EXPECT_TRUE(m.manager.IsMenuRegistered(7000, second));
    EXPECT_FALSE(m.manager.IsMenuRegistered(7001, second));
    for (HMENU h : {first, second}) {
        // An item's key holds the menu's place in the registry, counted from 1, in the high word
        // and the pre-order number in the low word. 0x10008 is item 8 of the first menu; the first
        // item of a second menu gets 0x20001.
        EXPECT_EQ(ItemData(h, 1), 0x10008u);
        EXPECT_EQ(ItemData(GetSubMenu(h, 0), 0), 0x10002u);
        EXPECT_EQ(ItemData(GetSubMenu(GetSubMenu(h, 0), 3), 0), 0x10006u);
        MENUINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIM_MENUDATA;
        GetMenuInfo(h, &info);
        // The menu handle itself carries the id it was registered under.
        EXPECT_EQ(info.dwMenuData, 7000u);
    }
    // Another structure gives another fingerprint.
    HMENU other = CreateMenu();
    AppendMenuA(other, MF_STRING, 1, "One");
    m.handles.push_back(other);
    m.manager.RegisterMenu(7001, other);
    EXPECT_NE(m.manager.Menus()[1].fingerprint, entry.fingerprint);
    EXPECT_EQ(ItemData(other, 0), 0x20001u) << "the second menu";
}

TEST(MenuRegistry, TheTreeShowsPlainTextsAndRemovedOverridesLeaveEveryHandle) {
    Menus m;
    HMENU first = m.Load(), second = m.Load();
    m.manager.RegisterMenu(7000, first);
    m.manager.RegisterMenu(7000, second);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "tree", WS_POPUP, 0, 0, 200, 300, nullptr, nullptr));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &parent, 1));
    struct Sink : CQFMenuOverrideSink {
        void Reset() override { records.clear(); }
        void Add(const QFMenuOverride& o) override { records.push_back(o); }
        // The sink starts with a record so that an empty list after the call proves Reset ran.
        std::vector<QFMenuOverride> records{{"stale", 1, false}};
    } sink;
    ASSERT_TRUE(m.manager.FillMenuTree(0, &tree, false, &sink));
    EXPECT_TRUE(sink.records.empty());
    HTREEITEM file = tree.GetRootItem();
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(tree.GetItemText(file), "File");
    HTREEITEM open = tree.GetChildItem(file);
    EXPECT_STREQ(tree.GetItemText(open), "Open   Ctrl+O");
    EXPECT_EQ(tree.GetItemData(open), 0x10002u);
    // The separator is the third child of File, two siblings after Open; it has a line in the tree
    // because it is numbered like other items.
    HTREEITEM separator = tree.GetNextSiblingItem(tree.GetNextSiblingItem(open));
    EXPECT_STREQ(tree.GetItemText(separator), "(separator)");
    HTREEITEM view = tree.GetNextSiblingItem(file);
    // The menu text is "&Zoom %s": the tree drops the ampersand and shows the placeholder as <..>.
    EXPECT_STREQ(tree.GetItemText(tree.GetChildItem(view)), "Zoom  <..>");
    // The first argument is an index into the registered menus; only index 0 exists here.
    EXPECT_FALSE(m.manager.FillMenuTree(3, &tree, false, &sink));

    // "Recent" (item 5) is removed with its submenu from both handles.
    struct Source : CQFMenuOverrideSource {
        size_t GetOverrideCount() override { return 1; }
        // The key 0x10005 alone selects the item (menu 1, item 5); the text stays empty and the
        // last value marks it as removed.
        QFMenuOverride GetOverride(size_t) override { return {"", 0x10005, true}; }
    } source;
    // Without a tree control the structure stays as it is and only the overrides are applied.
    ASSERT_TRUE(m.manager.ApplyMenuTree(0, nullptr, &source));
    for (HMENU h : {first, second}) {
        HMENU fileMenu = GetSubMenu(h, 0);
        ASSERT_EQ(GetMenuItemCount(fileMenu), 4);
        EXPECT_EQ(Text(fileMenu, 3), "E&xit");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetSubMenu(fileMenu, i), nullptr) << i;
    }
    // Without a tree control the call still reports the overrides, so the removal just applied
    // comes back as one record.
    ASSERT_TRUE(m.manager.FillMenuTree(0, nullptr, false, &sink));
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_TRUE(sink.records[0].removed);

    // A restructured tree: the view menu alone, rebuilt on every handle from the tree control.
    tree.DeleteAllItems();
    HTREEITEM top = tree.InsertItem("Ansicht", TVI_ROOT, TVI_LAST);
    tree.SetItemData(top, 0x10008);
    // A tree line carries just a text and a key. The texts become the new menu texts, while the
    // key 0x10009 leads back to the item's command 4011, so a line without the right key could not
    // be turned into its command again.
    tree.SetItemData(tree.InsertItem("Zoom", top, TVI_LAST), 0x10009);
    ASSERT_TRUE(m.manager.ApplyMenuTree(0, &tree, &source));
    for (HMENU h : {first, second}) {
        // The same handles are refilled, so whoever holds one sees the new content.
        ASSERT_EQ(GetMenuItemCount(h), 1);
        EXPECT_EQ(Text(h, 0), "Ansicht");
        EXPECT_EQ(GetMenuItemID(GetSubMenu(h, 0), 0), 4011u);
        EXPECT_EQ(ItemData(GetSubMenu(h, 0), 0), 0x10009u);
    }
    EXPECT_TRUE(m.manager.Menus()[0].restructured);
    parent.DestroyWindow();
}

// The test never needs this to run: the export only has to be present at its ordinal, with a
// matching signature.
int32_t RunConfig(void*, CFeatureManager*) {
    return 0;
}
int32_t InvokeConfig(intptr_t, CFeatureManager*, intptr_t) {
    return 0;
}

TEST(MenuRegistry, WithTheConfigurationManagerEveryHandleEndsWithItsItem) {
    // Registered before any menu, because the item is expected as soon as a menu is registered.
    platform::win32::RegisterLinkedModule(
        ff::kConfigManagerLibrary,
        {platform::win32::Export("run", &RunConfig, ff::kRunConfigOrdinal),
         platform::win32::Export("invoke", &InvokeConfig, ff::kInvokeConfigOrdinal)});
    ASSERT_TRUE(GetFeatureManager()->IsConfigManagerAvailable());
    Menus m;
    m.manager.AddMenuAddon("Add-on", "", 1, -1);
    HMENU first = m.Load(), second = m.Load();
    m.manager.RegisterMenu(7000, first);
    m.manager.RegisterMenu(7000, second);
    // Registering a handle again must not insert the configuration item or the add-on a second
    // time; the counts of 3 below would show it.
    m.manager.RegisterMenu(7000, second);
    for (HMENU h : {first, second}) {
        ASSERT_EQ(GetMenuItemCount(h), 3);
        EXPECT_EQ(Text(h, 2), "Konfig-Mgr...");
        EXPECT_EQ(GetMenuItemID(h, 2), kConfigManagerCommand);
        // Placement 1 goes into the last menu before the configuration manager's item; position
        // -1 of its one item is the top, closed by a separator.
        HMENU view = GetSubMenu(h, 1);
        // Add-on, separator and the menu's own Zoom item make three.
        ASSERT_EQ(GetMenuItemCount(view), 3);
        EXPECT_EQ(Text(view, 0), "Add-on");
        EXPECT_EQ(Text(view, 2), "&Zoom %s");
    }
    EXPECT_EQ(m.manager.Menus()[0].defaults.size(), 2u) << "the item is not part of the defaults";
}

} // namespace
