// The menu loop as a person drives it: keys and the pointer arrive through the queue while the
// loop runs (each step of a test injects them when the loop goes idle, as the owner hears
// WM_ENTERIDLE), the owner is told what happens, and the chosen command comes back.
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace drv = platform::testing;
using platform::user32::InjectKey;
using platform::user32::InjectMouseButton;
using platform::user32::InjectMouseMove;

struct Told {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Told> g_told;
std::deque<std::function<void()>> g_steps; // one per idle moment of the loop
LRESULT g_menuCharAnswer = 0;
int g_idles = 0;

LRESULT Owner(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_UNINITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_COMMAND:
        g_told.push_back({m, wp, lp});
        break;
    case WM_MENUCHAR:
        g_told.push_back({m, wp, lp});
        return g_menuCharAnswer;
    case WM_ENTERIDLE:
        ++g_idles;
        if (wp == MSGF_MENU && !g_steps.empty()) {
            auto step = std::move(g_steps.front());
            g_steps.pop_front();
            step();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int g_pressesBelow = 0;
LRESULT Below(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) ++g_pressesBelow;
    return DefWindowProcA(w, m, wp, lp);
}

void Tap(int vk) {
    InjectKey(vk, true);
    InjectKey(vk, false);
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickAt(POINT p) {
    InjectMouseMove({p.x - 3, p.y});
    InjectMouseMove(p);
    InjectMouseButton(0, true, p);
    InjectMouseButton(0, false, p);
}

// The item's place on the screen while its popup is up.
POINT ItemAt(HMENU menu, UINT index) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, index, &r));
    return Centre(r);
}

class MenuLoop : public ::testing::Test {
protected:
    void SetUp() override {
        g_told.clear();
        g_steps.clear();
        g_menuCharAnswer = 0;
        g_idles = 0;
        g_pressesBelow = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = Owner;
        wc.lpszClassName = "MenuLoopOwner";
        ASSERT_TRUE(RegisterClassA(&wc));
        wc.lpfnWndProc = Below;
        wc.lpszClassName = "MenuLoopBelow";
        ASSERT_TRUE(RegisterClassA(&wc));
        recent_ = CreatePopupMenu();
        AppendMenuA(recent_, MF_STRING, 111, "&One");
        AppendMenuA(recent_, MF_STRING, 112, "&Two");
        file_ = CreatePopupMenu();
        AppendMenuA(file_, MF_STRING, 101, "&Open...\tCtrl+O");
        AppendMenuA(file_, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file_, MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), "&Recent");
        AppendMenuA(file_, MF_STRING | MF_GRAYED, 103, "&Grey");
        AppendMenuA(file_, MF_STRING, 104, "E&xit");
        view_ = CreatePopupMenu();
        AppendMenuA(view_, MF_STRING, 201, "&Toolbar");
        AppendMenuA(view_, MF_STRING, 202, "&Status bar");
        bar_ = CreateMenu();
        AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(file_), "&File");
        AppendMenuA(bar_, MF_POPUP, reinterpret_cast<UINT_PTR>(view_), "&View");
        AppendMenuA(bar_, MF_STRING, 301, "&Help");
        below_ = CreateWindowExA(0, "MenuLoopBelow", "", WS_POPUP | WS_VISIBLE, 600, 0, 400, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        owner_ = CreateWindowExA(0, "MenuLoopOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500,
                                 400, nullptr, bar_, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        SetForegroundWindow(owner_);
        SetFocus(owner_);
        drv::PumpUntilIdle();
        g_told.clear();
    }
    void TearDown() override {
        DestroyWindow(owner_);
        DestroyWindow(below_);
    }

    // TrackPopupMenu of the File menu at (100, 100), answering the command.
    UINT Track(UINT flags = TPM_RETURNCMD) {
        return static_cast<UINT>(
            TrackPopupMenu(file_, flags | TPM_LEFTALIGN | TPM_TOPALIGN, 100, 100, 0, owner_, nullptr));
    }
    std::vector<Told> Of(UINT message) const {
        std::vector<Told> out;
        for (const Told& t : g_told)
            if (t.message == message) out.push_back(t);
        return out;
    }
    std::vector<UINT> Selections() const {
        std::vector<UINT> out;
        for (const Told& t : Of(WM_MENUSELECT))
            if (HIWORD(t.wParam) != 0xFFFF) out.push_back(LOWORD(t.wParam));
        return out;
    }

    HMENU bar_ = nullptr, file_ = nullptr, view_ = nullptr, recent_ = nullptr;
    HWND owner_ = nullptr, below_ = nullptr;
};

TEST_F(MenuLoop, ArrowsPassOverSeparatorsAndGreyItemsAndEnterChooses) {
    // Down from nothing selects the first item; the separator and the grey item are passed over,
    // the selection wraps, Right opens the submenu at its first item.
    for (int vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN})
        g_steps.push_back([vk] { Tap(vk); });
    EXPECT_EQ(Track(), 112u);
    EXPECT_TRUE(g_steps.empty());
    // The submenu is told by its index; commands by their ids.
    EXPECT_EQ(Selections(), (std::vector<UINT>{101, 2, 104, 101, 104, 2, 111, 112}));
    const auto popups = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), file_);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[1].wParam), recent_);
    EXPECT_EQ(LOWORD(popups[1].lParam), 2);
    EXPECT_EQ(Of(WM_UNINITMENUPOPUP).size(), 2u);
    // Entered and left once, the selection cleared at the end; nothing posted with TPM_RETURNCMD.
    ASSERT_FALSE(g_told.empty());
    EXPECT_EQ(g_told.front().message, WM_ENTERMENULOOP);
    EXPECT_EQ(g_told.back().message, WM_EXITMENULOOP);
    drv::PumpUntilIdle();
    EXPECT_TRUE(Of(WM_COMMAND).empty());
    EXPECT_GT(g_idles, 0);
}

TEST_F(MenuLoop, EscapeAndLeftCloseTheSubmenuFirst) {
    for (int vk : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_RIGHT, VK_LEFT})
        g_steps.push_back([vk] { Tap(vk); });
    size_t uninitBeforeLast = 0;
    g_steps.push_back([&] {
        // Both closings of the submenu left the File menu up.
        uninitBeforeLast = Of(WM_UNINITMENUPOPUP).size();
        Tap(VK_ESCAPE);
    });
    EXPECT_EQ(Track(), 0u);
    EXPECT_EQ(uninitBeforeLast, 2u);
    EXPECT_EQ(Of(WM_UNINITMENUPOPUP).size(), 3u);
    EXPECT_TRUE(g_steps.empty());
}

TEST_F(MenuLoop, MnemonicsChooseAndAnUnknownOneIsAskedOfTheOwner) {
    struct Case {
        std::vector<int> keys;
        LRESULT menuChar;
        UINT chosen;
        bool asked;
    };
    const Case cases[] = {
        {{'X'}, 0, 104, false},      // one item with the letter: chosen
        {{'R', 'T'}, 0, 112, false}, // a submenu opens, then its item
        {{'G'}, 0, 0, false},        // a grey item is not chosen
        {{'Q'}, static_cast<LRESULT>(MAKELONG(0, MNC_EXECUTE)), 101, true}, // the owner answers with an item
        {{'Q', VK_ESCAPE}, static_cast<LRESULT>(MAKELONG(0, MNC_IGNORE)), 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        g_told.clear();
        g_menuCharAnswer = c.menuChar;
        for (int vk : c.keys)
            g_steps.push_back([vk] { Tap(vk); });
        EXPECT_EQ(Track(), c.chosen);
        const auto asked = Of(WM_MENUCHAR);
        EXPECT_EQ(!asked.empty(), c.asked);
        if (!asked.empty()) {
            EXPECT_EQ(LOWORD(asked[0].wParam), 'q');
            EXPECT_EQ(reinterpret_cast<HMENU>(asked[0].lParam), file_);
        }
        g_steps.clear();
    }
}

TEST_F(MenuLoop, ThePointerOpensSubmenusAndAClickChooses) {
    // Hovering over "Recent" opens it; a click on its second item is the command, posted.
    g_steps.push_back([this] { InjectMouseMove(ItemAt(file_, 2)); });
    g_steps.push_back([this] {
        drv::SaveImage(drv::Snapshot(nullptr), "user32_menu_loop_submenu");
        ClickAt(ItemAt(recent_, 1));
    });
    EXPECT_EQ(Track(0), static_cast<UINT>(TRUE));
    drv::PumpUntilIdle();
    const auto commands = Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 112);
}

TEST_F(MenuLoop, AGreyItemIsNotChosenAndAPressOutsideEndsTheMenuUnseen) {
    g_steps.push_back([this] { ClickAt(ItemAt(file_, 3)); }); // "Grey"
    g_steps.push_back([this] { ClickAt(ItemAt(file_, 1)); }); // the separator
    g_steps.push_back([] { ClickAt({800, 300}); });           // on the window below, outside the menu
    g_steps.push_back([this] { ClickAt(ItemAt(file_, 0)); }); // too late: the menu is gone
    EXPECT_EQ(Track(), 0u);
    EXPECT_EQ(g_steps.size(), 1u);
    EXPECT_EQ(g_pressesBelow, 0);
}

TEST_F(MenuLoop, WithoutInputTheMenuEndsAtOnce) {
    // No person answers a test program: the loop ends once nothing is queued.
    EXPECT_EQ(Track(), 0u);
    EXPECT_EQ(g_told.front().message, WM_ENTERMENULOOP);
    EXPECT_EQ(g_told.back().message, WM_EXITMENULOOP);
}

TEST_F(MenuLoop, TheMenuBarOpensWithAClickAndFollowsThePointer) {
    RECT fileItem{}, viewItem{};
    ASSERT_TRUE(GetMenuItemRect(owner_, bar_, 0, &fileItem));
    ASSERT_TRUE(GetMenuItemRect(owner_, bar_, 1, &viewItem));
    // Over "View" with File's popup open: View's popup replaces it; its first item chosen.
    g_steps.push_back([&] { InjectMouseMove(Centre(viewItem)); });
    g_steps.push_back([this] {
        drv::SaveImage(drv::Snapshot(nullptr), "user32_menu_bar_view");
        ClickAt(ItemAt(view_, 0));
    });
    POINT p = Centre(fileItem);
    ScreenToClient(owner_, &p);
    drv::Click(owner_, p);
    const auto popups = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[0].wParam), file_);
    EXPECT_EQ(reinterpret_cast<HMENU>(popups[1].wParam), view_);
    ASSERT_FALSE(Of(WM_INITMENU).empty());
    EXPECT_EQ(reinterpret_cast<HMENU>(Of(WM_INITMENU)[0].wParam), bar_);
    EXPECT_EQ(Of(WM_ENTERMENULOOP)[0].wParam, static_cast<WPARAM>(FALSE));
    const auto commands = Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 201);
    // The bar's item is no longer shown selected.
    EXPECT_FALSE(GetMenuState(bar_, 1, MF_BYPOSITION) & MF_HILITE);
}

TEST_F(MenuLoop, TheMenuBarKeys) {
    struct Case {
        const char* name;
        std::function<void()> open; // the keys that start the loop
        std::vector<int> keys;      // then, one per idle moment
        UINT command;
    };
    const Case cases[] = {
        // Alt alone selects "File" without opening it; Right moves to "View", Down opens it.
        {"alt", [] { Tap(VK_MENU); }, {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, 202},
        // Alt with a mnemonic opens that item's popup at its first item.
        {"alt+v",
         [] {
             InjectKey(VK_MENU, true);
             Tap('V');
             InjectKey(VK_MENU, false);
         },
         {VK_RETURN},
         201},
        // F10 as Alt; Left from the first item wraps to "Help", a command of the bar itself.
        {"f10", [] { Tap(VK_F10); }, {VK_LEFT, VK_RETURN}, 301},
        // A mnemonic of the bar while it is selected.
        {"alt h", [] { Tap(VK_MENU); }, {'H'}, 301},
        // Escape in an open popup goes back to the bar; a second one leaves.
        {"escape", [] { Tap(VK_MENU); }, {VK_DOWN, VK_ESCAPE, VK_ESCAPE}, 0},
        // Alt again leaves the bar.
        {"alt alt", [] { Tap(VK_MENU); }, {VK_MENU}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_told.clear();
        for (int vk : c.keys)
            g_steps.push_back([vk] { Tap(vk); });
        c.open();
        drv::PumpUntilIdle();
        EXPECT_TRUE(g_steps.empty());
        const auto commands = Of(WM_COMMAND);
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(LOWORD(commands[0].wParam), c.command);
        } else {
            EXPECT_TRUE(commands.empty());
        }
        EXPECT_EQ(Of(WM_EXITMENULOOP).size(), 1u);
        g_steps.clear();
    }
}

TEST_F(MenuLoop, AltWithAnotherKeyBetweenIsNoMenuKey) {
    InjectKey(VK_MENU, true);
    Tap(VK_F5);
    InjectKey(VK_MENU, false);
    drv::PumpUntilIdle();
    EXPECT_TRUE(Of(WM_ENTERMENULOOP).empty());
}

} // namespace
