// The context menu over the hosted control: WM_CONTEXTMENU shows menu 211 at the point (at the
// client area's centre from the keyboard), the chosen command runs, the popup as it shows is
// written to snapshots/context_menu_1.png (context_menu_3.png switched off), and a host's menu callback adds
// to the menu or vetoes it.
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "player/control/context_menu.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace pt = platform::testing;
using ContextMenuWindowTest = playertest::HostTest;
using ContextMenuOwnHostTest = playertest::OwnHouseTest;

struct Shown {
    int count = 0;
    std::string text;
    POINT at{};
    UINT flags = 0;
};

// The menu script: notes what is shown and chooses the item of that text ("" dismisses).
void Answer(Shown& shown, const std::string& choose, const std::string& snapshot = "") {
    pt::OnMenu([&shown, choose, snapshot](const platform::user32::MenuTrack& t) -> UINT {
        ++shown.count;
        shown.text = playertest::MenuText(t.menu);
        shown.at = t.at;
        shown.flags = t.flags;
        if (!snapshot.empty()) pt::SaveSnapshot(t.popup, snapshot + "_" + std::to_string(shown.count));
        return choose.empty() ? 0 : pt::FindMenuCommand(t.menu, choose);
    });
}

LPARAM ScreenPoint(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return MAKELPARAM(client.x, client.y);
}

TEST_F(ContextMenuWindowTest, TheMenuShowsAtThePointAndItsCommandRuns) {
    playertest::TestHost host(320, 240);
    ShowHouse(host);
    Shown shown;
    Answer(shown, "Wireframe", "context_menu");
    const LPARAM at = ScreenPoint(host.Window(), POINT{100, 80});
    SendMessageA(host.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.Window()), at);
    pt::PumpUntilIdle();
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.at.x, GET_X_LPARAM(at));
    EXPECT_EQ(shown.at.y, GET_Y_LPARAM(at));
    EXPECT_EQ(shown.flags & UINT{TPM_RIGHTBUTTON}, UINT{TPM_RIGHTBUTTON});
    // The host's objects: everything but the object info, which needs the control's own table.
    EXPECT_NE(shown.text.find("Show &all\\tHome #32789\n"), std::string::npos) << shown.text;
    EXPECT_NE(shown.text.find("  Shaded/textured [checked] #32773\n"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.text.find("#32793"), std::string::npos) << shown.text;
    wq5DisplayMode mode{};
    host.Player()->get_DisplayMode(&mode);
    EXPECT_EQ(mode, wq5DispWIRE);

    // From the keyboard the menu comes at the centre, with the new mode checked.
    SendMessageA(host.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.Window()), MAKELPARAM(-1, -1));
    ASSERT_EQ(shown.count, 2);
    EXPECT_EQ(shown.at.y, GET_Y_LPARAM(ScreenPoint(host.Window(), POINT{160, 120})));
    EXPECT_EQ(shown.at.x, GET_X_LPARAM(ScreenPoint(host.Window(), POINT{160, 120})));
    EXPECT_NE(shown.text.find("  Wireframe [checked] #32774\n"), std::string::npos) << shown.text;

    // Switched off, the menu holds only what no bit keeps away.
    host.Player()->put_PopupMenuEnabled(VARIANT_FALSE);
    SendMessageA(host.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.Window()), at);
    ASSERT_EQ(shown.count, 3);
    EXPECT_EQ(shown.text, "&Info... #32770\n");
}

// A right click of the user: the release without a drag brings the menu at the pointer; a
// right-button zoom drag brings none.
TEST_F(ContextMenuWindowTest, ARightClickOpensTheMenuAndARightDragDoesNot) {
    playertest::TestHost host(320, 240);
    ShowHouse(host);
    Shown shown;
    Answer(shown, "");
    POINT at{120, 90};
    ClientToScreen(host.Window(), &at);
    platform::user32::InjectMouseMove(at);
    platform::user32::InjectMouseButton(1, true, at);
    platform::user32::InjectMouseButton(1, false, at);
    pt::PumpUntilIdle();
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.at.x, at.x);
    EXPECT_EQ(shown.at.y, at.y);
    POINT away{at.x, at.y + 40};
    LetDoubleClickTimePass();
    platform::user32::InjectMouseButton(1, true, at);
    platform::user32::InjectMouseMove(POINT{at.x, at.y + 20});
    platform::user32::InjectMouseMove(away);
    platform::user32::InjectMouseButton(1, false, away);
    pt::PumpUntilIdle();
    EXPECT_EQ(shown.count, 1) << "the zoom drag keeps its release";
}

// The 2D display: the preview picture in place of the house whether the page asked for it before
// the picture arrived or after, the menu's item offering the way back, and the house again after
// it; a request taken back before any picture arrived leaves the house when one comes.
TEST_F(ContextMenuWindowTest, TheTwoDimensionalDisplayShowsThePreviewPictureWhenItIsThere) {
    enum class Order { After, Before, TakenBack };
    const struct {
        Order order;
        const char* name;
    } cases[] = {{Order::After, "control_2d_display"},
                 {Order::Before, "control_2d_display_asked_first"},
                 {Order::TakenBack, "control_2d_display_taken_back"}};
    const std::string brick = std::string(WQ5_SAMPLES_DIR) + "/house/brick.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playertest::TestHost host(320, 240);
        ShowHouse(host);
        player::CPreviewCtrl* control = host.Control();
        const pt::Image house = host.Paint();
        if (c.order != Order::After) {
            ASSERT_EQ(control->Show2DView(VARIANT_TRUE), S_OK);
            EXPECT_TRUE(control->Showing2DView()) << "the request holds without a picture";
            EXPECT_EQ(host.Paint().At(160, 120), house.At(160, 120)) << "the house until a picture comes";
        }
        if (c.order == Order::TakenBack) {
            ASSERT_EQ(control->Show2DView(VARIANT_FALSE), S_OK);
            EXPECT_FALSE(control->Showing2DView());
        }
        ASSERT_TRUE(control->LoadBackgroundPictureFile(brick));
        if (c.order == Order::After) {
            ASSERT_EQ(control->Show2DView(VARIANT_TRUE), S_OK);
        }
        const pt::Image shown = host.Paint();
        pt::SaveImage(shown, c.name);
        if (c.order == Order::TakenBack) {
            EXPECT_FALSE(control->Showing2DView());
            EXPECT_EQ(shown.At(160, 120), house.At(160, 120));
            continue;
        }
        EXPECT_TRUE(control->Showing2DView());
        // The house stood in the middle; there the picture shows now.
        EXPECT_NE(shown.At(160, 120), house.At(160, 120));
        player::ContextMenu menu;
        ASSERT_TRUE(control->BuildContextMenu(menu));
        EXPECT_NE(playertest::MenuText(menu.Popup()).find("Switch to 3D/object display #32791\n"),
                  std::string::npos);
        EXPECT_TRUE(control->ContextMenuCommand(player::kMenuToggle2D));
        EXPECT_FALSE(control->Showing2DView());
        EXPECT_EQ(host.Paint().At(160, 120), house.At(160, 120));
    }
}

struct HostMenu {
    bool veto = false;
    int filled = 0;
    std::vector<WORD> commands;
};

TEST_F(ContextMenuWindowTest, AHostsCallbacksFillOrVetoTheMenu) {
    playertest::TestHost host(320, 240);
    ShowHouse(host);
    platform::com::ComPtr<player::IWQ5ContextCallbacks> callbacks;
    ASSERT_EQ(host.Player()->QueryInterface(player::IID_IWQ5ContextCallbacks,
                                            reinterpret_cast<void**>(callbacks.GetAddressOf())),
              S_OK);
    HostMenu hostMenu;
    callbacks->SetContextCallbacks(
        &hostMenu,
        [](void* data, HMENU menu) {
            auto* h = static_cast<HostMenu*>(data);
            ++h->filled;
            if (h->veto) {
                while (GetMenuItemCount(menu) > 0)
                    DeleteMenu(menu, 0, MF_BYPOSITION);
                return;
            }
            AppendMenuA(menu, MF_STRING, 40001, "Host command");
        },
        [](void* data, WORD, WORD command, HWND, BOOL*) {
            static_cast<HostMenu*>(data)->commands.push_back(command);
        });
    Shown shown;
    Answer(shown, "Host command");
    const LPARAM at = ScreenPoint(host.Window(), POINT{100, 80});
    SendMessageA(host.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.Window()), at);
    pt::PumpUntilIdle();
    EXPECT_EQ(hostMenu.filled, 1);
    ASSERT_EQ(shown.count, 1);
    EXPECT_NE(shown.text.find("Host command #40001\n"), std::string::npos) << shown.text;
    EXPECT_EQ(hostMenu.commands, std::vector<WORD>{40001});

    hostMenu.veto = true;
    SendMessageA(host.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host.Window()), at);
    EXPECT_EQ(hostMenu.filled, 2);
    EXPECT_EQ(shown.count, 1) << "an emptied menu is not shown";
    callbacks->SetContextCallbacks(nullptr, nullptr, nullptr);
}

// "&Load object..." asks with the open dialog titled by its string, starting in the last object
// folder; the folder of the file chosen there is where the next dialog starts.
TEST_F(ContextMenuOwnHostTest, TheLoadDialogStartsWhereTheLastChosenObjectLies) {
    playertest::OwnHost host(320, 240);
    host.Activate(true);
    ASSERT_EQ(host.Player()->put_LoadObjectMenuEnabled(VARIANT_TRUE), S_OK);
    const std::filesystem::path chosen(house_);
    const std::string file = chosen.string();

    std::vector<std::string> titles, listings;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        char title[64] = {};
        GetWindowTextA(loop.window, title, sizeof title);
        if (std::string(title) != "Load object") return;
        titles.push_back(title);
        std::string listing;
        HWND list = GetDlgItem(loop.window, lst1);
        for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
            char item[MAX_PATH] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            listing += std::string(item) + "\n";
        }
        listings.push_back(listing);
        if (titles.size() == 1) {
            pt::TypeText(file);
            pt::PressKey(VK_RETURN);
        } else {
            pt::PressKey(VK_ESCAPE);
        }
    });
    SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(player::kMenuLoadObject, 0), 0);
    pt::PumpUntilIdle();
    EXPECT_EQ(host.Control()->ObjectFolder(), chosen.parent_path().string());
    SendMessageA(host.Window(), WM_COMMAND, MAKEWPARAM(player::kMenuLoadObject, 0), 0);
    pt::PumpUntilIdle();
    pt::OnModalLoop(nullptr);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(listings[1].find(chosen.filename().string() + "\n"), std::string::npos) << listings[1];
}

} // namespace
