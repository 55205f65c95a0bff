// Add-on commands of "addOns.ini" and of plug-ins: which sections count, where menu items go, what
// starting one records, the callbacks of plug-in items and the web texts.
#include "platform/testing/driver/driver.h"
#include "platform/user32/menus.h"
#include "platform/win32/launch.h"
#include "platform/win32/paths.h"
#include "tests/framework/toolbars/manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using tmtest::Button;
using tmtest::Description;
using tmtest::Fixture;

// The application with the add-on behaviours, its profile in the test folder and the add-on
// toolbar 6101 on the frame.
struct Addons : Fixture {
    Addons() : Fixture(false) {
        app.behaviours = {kBehaviourAddons, kBehaviourSearchButtons, kBehaviourWebLinks};
        profile = Path("app.ini");
        app.m_pszProfileName = profile.c_str();
        app.toolbarIds = {6101};
        manager.AddToolbar(6101, Description({Button(1, 0)}));
        bar = Attach(6101);
        platform::testing::Image icon;
        icon.width = icon.height = 16;
        icon.pixels.assign(256, 0xFF3060C0);
        platform::testing::WritePng(icon, Path("icon.png"));
    }
    ~Addons() { app.m_pszProfileName = nullptr; }
    void Ini(const std::string& text) { dir.write("addOns.ini", text); }
    std::string profile;
    CQFToolbar* bar = nullptr;
};

TEST(Addons, TheFirstSectionWithoutATitleEndsTheListAndIncompleteOnesAreSkipped) {
    Addons a;
    a.Ini("[Addon0]\nIcon=icon.png\nRun=a.exe\n"
          "[Addon1]\nTitle=Second\nIcon=icon.png\nRun=b.exe\n"
          "[Menu0]\nTitle=No run\n"
          "[Menu1]\nTitle=Runs\nRun=c.exe\n"
          "[Menu3]\nTitle=After a gap\nRun=d.exe\n");
    a.manager.RebuildToolbars();
    EXPECT_TRUE(a.manager.ToolbarAddons().empty());
    ASSERT_EQ(a.manager.MenuAddons().size(), 1u);
    EXPECT_EQ(a.manager.MenuAddons()[0].title, "Runs");

    a.Ini("[Addon0]\nTitle=Missing icon\nIcon=none.png\nRun=a.exe\n"
          "[Addon1]\nTitle=Found\nIcon=icon.png\nRun=b.exe\n");
    a.manager.RebuildToolbars();
    ASSERT_EQ(a.manager.ToolbarAddons().size(), 1u);
    EXPECT_EQ(a.manager.ToolbarAddons()[0].title, "Found");
    EXPECT_GE(a.bar->FindCommandIndex(kToolbarAddonFirst), 0) << "the button is on the add-on toolbar";

    a.app.behaviours.erase(kBehaviourAddons);
    Fixture without(false);
    without.app.m_pszProfileName = a.profile.c_str();
    without.manager.RebuildToolbars();
    EXPECT_TRUE(without.manager.ToolbarAddons().empty()) << "no behaviour 133";
    without.app.m_pszProfileName = nullptr;
}

TEST(Addons, MenuItemsGoWhereTheirPositionSays) {
    struct Case {
        const char* keys;
        std::vector<std::string> expected; // the five own items 1 to 5, "-" a separator
    };
    const Case cases[] = {
        {"", {"1", "2", "3", "-", "Add", "4", "5"}},
        {"Position=10\n", {"1", "2", "3", "4", "-", "Add", "5"}},
        {"Position=0\n", {"Add", "-", "1", "2", "3", "4", "5"}},
        {"Position=-9\n", {"Add", "-", "1", "2", "3", "4", "5"}},
        {"Placement=2\nPosition=1\n", {"1", "-", "Add", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        Addons a;
        a.Ini(std::string("[Menu0]\nTitle=Add\nRun=x.exe\n") + c.keys);
        a.manager.RebuildToolbars();
        HMENU bar = CreateMenu();
        for (int menu = 0; menu < 2; ++menu) {
            HMENU popup = CreatePopupMenu();
            for (int i = 1; i <= 5; ++i)
                AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(100 + i), std::to_string(i).c_str());
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), menu == 0 ? "First" : "Last");
        }
        a.manager.RegisterMenu(7100, bar);
        // Placement 1: the last top-level menu; placement 2: the one at index 0.
        HMENU target = GetSubMenu(bar, std::string(c.keys).find("Placement=2") != std::string::npos ? 0 : 1);
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(target); ++i) {
            char text[32] = {};
            GetMenuStringA(target, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            items.push_back(GetMenuState(target, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR ? "-"
                                                                                                     : text);
        }
        EXPECT_EQ(items, c.expected) << c.keys;
        a.manager.RebuildToolbars();
        EXPECT_EQ(GetMenuItemCount(target), static_cast<int>(c.expected.size()))
            << "a rebuild inserts no second copy";
        const auto add = std::find(items.begin(), items.end(), "Add") - items.begin();
        EXPECT_EQ(GetMenuItemID(target, static_cast<int>(add)), kMenuAddonFirst) << c.keys;
        DestroyMenu(bar);
    }
}

TEST(Addons, RunningAnAddonStartsItInItsFolderWithoutChangingTheCurrentOne) {
    Addons a;
    a.Ini("[Menu0]\nTitle=Setup\nRun=setup${version}.exe\n");
    a.manager.RebuildToolbars();
    ASSERT_EQ(a.manager.MenuAddons().size(), 1u);
    EXPECT_EQ(a.manager.MenuAddons()[0].run, "setup16.exe") << "string 2403 is V.16";
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    const size_t launches = platform::win32::Launches().size();
    a.manager.ExecuteAddonCommand(kMenuAddonFirst);
    ASSERT_EQ(platform::win32::Launches().size(), launches + 1);
    const platform::win32::Launch& launch = platform::win32::Launches().back();
    EXPECT_EQ(launch.api, "ShellExecuteA");
    EXPECT_EQ(launch.file, "setup16.exe");
    EXPECT_EQ(std::filesystem::path(launch.directory), std::filesystem::path(a.dir.path().string() + "/"));
    char after[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    a.manager.ExecuteAddonCommand(kMenuAddonFirst + 3); // beyond the list
    EXPECT_EQ(platform::win32::Launches().size(), launches + 1);
}

TEST(Addons, VersionTextsLoseTheirPrefix) {
    Fixture f(false);
    EXPECT_EQ(ExpandVersion("a${version}b${version}"), "a16b${version}");
    EXPECT_EQ(ExpandVersion("plain"), "plain");
}

struct Calls {
    std::vector<int32_t> codes;
    std::vector<CCmdUI*> uis;
    void* data = nullptr;
};
void Callback(void* block) {
    auto* b = static_cast<QFAddonCallbackBlock*>(block);
    auto* calls = static_cast<Calls*>(b->data);
    calls->codes.push_back(b->code);
    calls->uis.push_back(b->cmdUI);
}

class RecordingUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int) override {}
    void SetText(LPCSTR) override {}
    bool enabled = false;
};

TEST(Addons, APluginMenuItemWithoutRunCallsItsCallback) {
    Addons a;
    a.Ini("[Menu0]\nTitle=From the file\nRun=x.exe\n");
    Calls calls;
    QFPluginContributionItem items[1] = {
        {&Callback, &calls, "Plug-in item", {nullptr, nullptr, nullptr}, 1, -1}};
    a.app.hooks = [&](int32_t index, uintptr_t argument) {
        if (index != 6) return false;
        auto* record = reinterpret_cast<QFPluginContribution*>(argument);
        record->count = 1;
        record->items = items;
        return true;
    };
    a.manager.RebuildToolbars();
    ASSERT_EQ(a.manager.MenuAddons().size(), 2u);
    EXPECT_EQ(a.manager.MenuAddons()[1].title, "Plug-in item");
    const UINT command = kMenuAddonFirst + 1;
    a.manager.ExecuteAddonCommand(command);
    RecordingUI ui;
    a.manager.UpdateAddonCommandUI(command, &ui);
    EXPECT_EQ(calls.codes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(calls.uis, (std::vector<CCmdUI*>{nullptr, &ui}));
    EXPECT_FALSE(ui.enabled);
    a.manager.UpdateAddonCommandUI(kMenuAddonFirst, &ui);
    EXPECT_TRUE(ui.enabled) << "an item with a run is enabled";
}

TEST(Addons, WebTextsNeedTheirBehaviours) {
    Addons a;
    a.Ini("[Web and Community]\nSearchButton0URL=https://a.example\nSearchButton0Text=A\n"
          "SearchButton1URL=https://b.example\nSearchButton2URL=https://c.example\nSearchButton2Text=C\n"
          "StartAss Link=https://start.example\nWeb Title=Community\nWeb Icon=icon.png\n");
    std::vector<std::string> titles, addresses;
    ASSERT_TRUE(a.manager.GetSearchButtons(&titles, &addresses));
    EXPECT_EQ(titles, (std::vector<std::string>{"A"})) << "button 1 has no text: the list ends";
    EXPECT_EQ(addresses, (std::vector<std::string>{"https://a.example"}));
    std::string text = "old";
    EXPECT_TRUE(a.manager.GetStartAssistantLink(&text));
    EXPECT_EQ(text, "https://start.example");
    EXPECT_FALSE(a.manager.GetStartAssistantDescription(&text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(a.manager.GetWebTitle(&text));
    EXPECT_EQ(text, "Community");
    std::unique_ptr<Gdiplus::Bitmap> icon(a.manager.GetWebIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 16u);
    a.app.behaviours.clear();
    EXPECT_FALSE(a.manager.GetSearchButtons(&titles, &addresses));
    EXPECT_TRUE(titles.empty());
    EXPECT_FALSE(a.manager.GetWebTitle(&text));
    EXPECT_EQ(a.manager.GetWebIcon(), nullptr);
}

} // namespace
