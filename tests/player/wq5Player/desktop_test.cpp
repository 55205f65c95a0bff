// The stand-alone viewer in front of a person: rundll32 shows an object file on an Xvfb display of
// the test's own, and everything after that comes through the X server's input (XTest). The house
// turns under a drag, the right button opens the viewer's menu and an item of it is chosen, the
// close box ends the program with 0. Each step leaves a picture of the screen
// (viewer_desktop_*.png).
#include "platform/user32/user32.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_desktop.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using wq5::test::ChildProgram;
using wq5::test::XDesktop;

TEST(ViewerDesktop, TurnTheHouseChooseFromItsMenuAndClose) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path folder = dir.path() / "sample_house";
    fs::create_directories(folder);
    for (const char* texture : {"brick.png", "roof.png"})
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / texture, folder / texture);
    const fs::path object = folder / "house.z3q";
    {
        ChildProgram convert({WQ5_CONVERT_OBJECT,
                              (fs::path(WQ5_SAMPLES_DIR) / "house" / "house.dae").string(), object.string()},
                             {}, (dir.path() / "convert.log").string());
        ASSERT_EQ(convert.Wait(seconds(120)), 0) << convert.Log();
    }
    const std::vector<std::string> environment = {"WQ5_REGISTRY_DIR=" + (dir.path() / "registry").string(),
                                                  "DISPLAY=" + server.display(), "LP_NUM_THREADS=2"};
    fs::create_directories(dir.path() / "registry");
    {
        ChildProgram registration({WQ5_RUNDLL32, std::string(WQ5_PLAYER_OCX) + ",DllRegisterServer"},
                                  environment, (dir.path() / "register.log").string());
        ASSERT_EQ(registration.Wait(seconds(60)), 0) << registration.Log();
    }
    ChildProgram viewer({WQ5_RUNDLL32, std::string(WQ5_PLAYER_OCX) + ",DisplayObject", object.string()},
                        environment, (dir.path() / "viewer.log").string());
    const unsigned long frame = desk.WaitForWindow("house.z3q");
    ASSERT_NE(frame, 0u) << viewer.Log();
    const platform::testing::Image shown = desk.WaitForStill(std::chrono::milliseconds(1000));
    XDesktop::Save("viewer_desktop_1_shown", shown);
    // Placed on the display's screen, all of it in view.
    const XDesktop::Box place = desk.BoxOf(frame);
    EXPECT_GE(place.x, 0);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.x + place.width, 1280);
    EXPECT_LE(place.y + place.height, 1024);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              box = GetSystemMetrics(SM_CXSIZE) - 2;
    const int cx = place.x + place.width / 2, cy = place.y + place.height / 2;

    // A drag with the left button turns the house.
    desk.Drag(cx - 80, cy, cx + 80, cy + 20, 16);
    EXPECT_TRUE(desk.WaitForChange(shown, 500));
    const platform::testing::Image turned = desk.WaitForStill(std::chrono::milliseconds(1000));
    XDesktop::Save("viewer_desktop_2_turned", turned);
    EXPECT_GT(wq5::test::DifferingPixels(shown, turned), 500u);

    // The right button opens the viewer's menu where the pointer is; "Show all" (after the first
    // item and a separator) is chosen.
    const std::vector<unsigned long> before = desk.Windows();
    desk.Click(cx, cy, 3);
    unsigned long menu = 0;
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            for (unsigned long w : desk.Windows())
                if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
            return menu != 0;
        },
        seconds(30)))
        << viewer.Log();
    XDesktop::Save("viewer_desktop_3_menu", desk.WaitForStill());
    const XDesktop::Box popup = desk.BoxOf(menu);
    EXPECT_GE(popup.x, cx - 2);
    EXPECT_GE(popup.y, cy - 2);
    desk.Click(popup.x + 40, popup.y + 3 + 2 + 20 + 9 + 10);
    EXPECT_TRUE(wq5::test::WaitUntil(
        [&] {
            const auto now = desk.Windows();
            return std::find(now.begin(), now.end(), menu) == now.end();
        },
        seconds(30)));
    XDesktop::Save("viewer_desktop_4_chosen", desk.WaitForStill(std::chrono::milliseconds(1000)));

    // The close box ends the viewer.
    desk.Click(place.x + place.width - border - 2 - box / 2, place.y + border + 2 + (caption - 5) / 2);
    EXPECT_EQ(viewer.Wait(seconds(60)), 0) << viewer.Log();
}

} // namespace
