// nxhost in front of a person: the host's windows on an Xvfb display of the test's own, every step
// through the X server's input (XTest), never through the session's answer queues. The person
// turns to the top view from the View menu, presses Place in the plug-in's menu, picks the top
// face in the graphics window, turns the component in the add-component dialog and presses OK;
// a failing entry shows its reason in a message box; File > Save and the close box end it. nxdump
// then shows the component where it was picked. Each step leaves a picture
// (nxhost_desktop_*.png).
#include "platform/user32/user32.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_desktop.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using wq5::test::ChildProgram;
using wq5::test::XDesktop;

std::string Output(const std::string& command) {
    return wq5test::RunShell(command).output;
}

// Waits for the window and the screen to settle, and keeps a picture of it.
unsigned long Step(XDesktop& desk, const std::string& title, const std::string& picture, ChildProgram& host) {
    const unsigned long w = desk.WaitForWindow(title);
    EXPECT_NE(w, 0u) << title << "\n" << host.Log();
    XDesktop::Save("nxhost_desktop_" + picture, desk.WaitForStill(std::chrono::milliseconds(800)));
    return w;
}

TEST(NxHostDesktop, PickAFaceTurnTheComponentInTheDialogSeeAnErrorAndClose) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path target = dir.path() / "target.prt", component = dir.path() / "bolt.prt",
                   dialog = dir.path() / "add_component.dlx", menus = dir.path() / "menus";
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt", target);
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt", component);
    std::ofstream(dialog)
        << "NX_BLOCK_STYLER 1\nTITLE Add component\nBLOCK refset Enumeration Reference Set\n"
           "BLOCK orient SpecifyOrientation Orientation\n";

    ChildProgram host({WQ5_NXHOST, "--gui", "--variable", "TEST_MENU_FOLDER=" + menus.string(), "--variable",
                       "TEST_DIALOG=" + dialog.string(), "--variable", "TEST_COMPONENT=" + component.string(),
                       "--library", WQ5_PLACE_PLUGIN, "--menus", menus.string(), "--open", target.string()},
                      {"DISPLAY=" + server.display()}, (dir.path() / "nxhost.log").string());
    const unsigned long frame = Step(desk, "NX host - target", "1_opened", host);
    ASSERT_NE(frame, 0u);
    const XDesktop::Box box = desk.BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), closeBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int clientTop = box.y + border + caption + bar;
    const int clientHeight = box.height - 2 * border - caption - bar;
    // The graphics window fills the client area above the listing (140) and the status line (20).
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;

    // View > Top through the keyboard: Alt+V opens the menu, T chooses.
    const platform::testing::Image before = desk.Shot();
    desk.Key("alt+v");
    XDesktop::Save("nxhost_desktop_2_view_menu", desk.WaitForStill());
    desk.Key("t");
    EXPECT_TRUE(desk.WaitForChange(before, 500));
    XDesktop::Save("nxhost_desktop_3_top", desk.WaitForStill(std::chrono::milliseconds(800)));

    // Catalog > Place with the mouse: the bar's third item, its first entry.
    const int barY = clientTop - bar / 2;
    const std::vector<unsigned long> windows = desk.Windows();
    desk.Click(box.x + border + 100, barY);
    unsigned long popup = 0;
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            for (unsigned long w : desk.Windows())
                if (std::find(windows.begin(), windows.end(), w) == windows.end()) popup = w;
            return popup != 0;
        },
        seconds(30)))
        << host.Log();
    XDesktop::Save("nxhost_desktop_4_catalog_menu", desk.WaitForStill());
    const XDesktop::Box menu = desk.BoxOf(popup);
    desk.Click(menu.x + 30, menu.y + 3 + 9);

    // The selection: the status line asks for a face; a click on the top face picks it.
    XDesktop::Save("nxhost_desktop_5_select", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Click(viewX, viewY);
    const unsigned long added = Step(desk, "Add component", "6_dialog", host);
    ASSERT_NE(added, 0u);

    // The orientation turned a quarter about Z: Tab to the origin, the X axis, the Y axis.
    desk.Key("Tab");
    desk.Key("Tab");
    desk.Type("0 1 0");
    desk.Key("Tab");
    desk.Type("-1 0 0");
    desk.Key("Tab");
    XDesktop::Save("nxhost_desktop_7_turned", desk.WaitForStill(added));
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitForNoWindow("Add component")) << host.Log();
    XDesktop::Save("nxhost_desktop_8_placed", desk.WaitForStill(std::chrono::milliseconds(800)));

    // Catalog > Broken: its reason in a message box, which Return closes.
    desk.Click(box.x + border + 100, barY);
    ASSERT_TRUE(wq5::test::WaitUntil([&] { return desk.Windows().size() > windows.size(); }, seconds(30)));
    desk.WaitForStill();
    desk.Click(menu.x + 30, menu.y + 3 + 9 + 18);
    const unsigned long message = Step(desk, "Broken", "9_error", host);
    EXPECT_NE(message, 0u);
    desk.Key("Return");
    EXPECT_TRUE(desk.WaitForNoWindow("Broken")) << host.Log();

    // File > Save, then the close box.
    desk.Key("alt+f");
    desk.WaitForStill();
    desk.Key("s");
    desk.WaitForStill();
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
    const std::string log = host.Log();
    EXPECT_NE(log.find("dialog shown\n"), std::string::npos) << log;
    // One update per axis changed; the origin field left alone is no change.
    EXPECT_NE(log.find("dialog shown\nupdate orient\nupdate orient\nplaced\n"), std::string::npos) << log;
    EXPECT_NE(log.find("placed\ndialog answered 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("The catalog is not reachable."), std::string::npos) << log;

    // Picked on the top face (z 20) near its middle (50, 25), turned as set in the dialog.
    double x = 0, y = 0, z = 0;
    const size_t picked = log.find("picked ");
    ASSERT_NE(picked, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + picked, "picked %lf %lf %lf", &x, &y, &z), 3) << log;
    EXPECT_NEAR(x, 50, 3);
    EXPECT_NEAR(y, 25, 3);
    EXPECT_NEAR(z, 20, 1e-6);
    const std::string dump = Output(std::string(WQ5_NXDUMP) + " " + target.string());
    const size_t at = dump.find("component \"PLACED\" part=\"bolt\"");
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string line = dump.substr(at, dump.find('\n', at) - at);
    EXPECT_NE(line.find(" x=(0,1,0) y=(-1,0,0)"), std::string::npos) << line;
    double origin[3] = {0, 0, 0};
    const size_t o = line.find("origin=(");
    ASSERT_NE(o, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + o, "origin=(%lf,%lf,%lf)", &origin[0], &origin[1], &origin[2]), 3)
        << line;
    EXPECT_NEAR(origin[0], x, 1e-4);
    EXPECT_NEAR(origin[1], y, 1e-4);
    EXPECT_NEAR(origin[2], z, 1e-6);
}

} // namespace

namespace {

// The old calls answered by the person: a screen position is a click on the plate, the menu of
// items takes its highlighted entry with Return, the prompt takes a new text, and the class dialog
// collects its picks until Return instead of ending at the first click.
TEST(NxHostDesktop, APositionAMenuAPromptAndAClassSelectionAnsweredThroughXInput) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path target = dir.path() / "target.prt", menus = dir.path() / "menus";
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt", target);
    ChildProgram host({WQ5_NXHOST, "--gui", "--variable", "TEST_MENU_FOLDER=" + menus.string(), "--library",
                       WQ5_PLACE_PLUGIN, "--menus", menus.string(), "--open", target.string()},
                      {"DISPLAY=" + server.display()}, (dir.path() / "nxhost.log").string());
    const unsigned long frame = desk.WaitForWindow("NX host - target");
    ASSERT_NE(frame, 0u) << host.Log();
    desk.WaitForStill();
    const XDesktop::Box box = desk.BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), closeBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int clientTop = box.y + border + caption + bar;
    const int clientHeight = box.height - 2 * border - caption - bar;
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("t");
    desk.WaitForStill(std::chrono::milliseconds(800));

    // Catalog > Ask: its third entry.
    const std::vector<unsigned long> windows = desk.Windows();
    desk.Click(box.x + border + 100, clientTop - bar / 2);
    unsigned long popup = 0;
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            for (unsigned long w : desk.Windows())
                if (std::find(windows.begin(), windows.end(), w) == windows.end()) popup = w;
            return popup != 0;
        },
        seconds(30)))
        << host.Log();
    desk.WaitForStill();
    const XDesktop::Box menu = desk.BoxOf(popup);
    desk.Click(menu.x + 30, menu.y + 3 + 9 + 36);

    // The position: a click on the plate's top face.
    XDesktop::Save("nxhost_desktop_ask_1_position", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Click(viewX, viewY);
    // The menu of items: Return takes the highlighted "Middle".
    ASSERT_NE(Step(desk, "Which side", "ask_2_menu", host), 0u);
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitForNoWindow("Which side")) << host.Log();
    // The prompt shows "M8"; the person makes it "M10".
    ASSERT_NE(Step(desk, "Thread size", "ask_3_prompt", host), 0u);
    desk.Key("End");
    desk.Key("BackSpace");
    desk.Key("BackSpace");
    desk.Type("M10");
    XDesktop::Save("nxhost_desktop_ask_4_typed", desk.WaitForStill());
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitForNoWindow("Thread size")) << host.Log();
    // The class dialog: one click picks the top face and the dialog stays; Return accepts.
    desk.WaitForStill();
    desk.Click(viewX + 40, viewY + 30);
    XDesktop::Save("nxhost_desktop_ask_5_classes", desk.WaitForStill(std::chrono::milliseconds(800)));
    EXPECT_EQ(host.Log().find("classes "), std::string::npos) << "the first click does not end it";
    desk.Key("Return");
    XDesktop::Save("nxhost_desktop_ask_6_done", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
    const std::string log = host.Log();
    double x = 0, y = 0, z = 0;
    int response = 0;
    const size_t at = log.find("position ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "position %d %lf %lf %lf", &response, &x, &y, &z), 4) << log;
    EXPECT_EQ(response, 1) << "picked";
    EXPECT_NEAR(x, 50, 3);
    EXPECT_NEAR(y, 25, 3);
    EXPECT_NEAR(z, 20, 1e-6);
    EXPECT_NE(log.find("menu 6\n"), std::string::npos) << "the second item: " << log;
    EXPECT_NE(log.find("prompt 5 M10\n"), std::string::npos) << "text entered: " << log;
    EXPECT_NE(log.find("classes 3 1\n"), std::string::npos) << "OK with the one face: " << log;
}

} // namespace

namespace {

// The add-component dialog's orientation is a handle in the graphics window: with the dialog open
// a click on the model moves the origin there (one update), and OK places the component at it.
TEST(NxHostDesktop, AClickOnTheModelMovesTheDialogsOrientationThere) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path target = dir.path() / "target.prt", component = dir.path() / "bolt.prt",
                   dialog = dir.path() / "add_component.dlx", menus = dir.path() / "menus";
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt", target);
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt", component);
    std::ofstream(dialog)
        << "NX_BLOCK_STYLER 1\nTITLE Add component\nBLOCK refset Enumeration Reference Set\n"
           "BLOCK orient SpecifyOrientation Orientation\n";
    ChildProgram host({WQ5_NXHOST, "--gui", "--variable", "TEST_MENU_FOLDER=" + menus.string(), "--variable",
                       "TEST_DIALOG=" + dialog.string(), "--variable", "TEST_COMPONENT=" + component.string(),
                       "--library", WQ5_PLACE_PLUGIN, "--menus", menus.string(), "--open", target.string()},
                      {"DISPLAY=" + server.display()}, (dir.path() / "nxhost.log").string());
    const unsigned long frame = desk.WaitForWindow("NX host - target");
    ASSERT_NE(frame, 0u) << host.Log();
    desk.WaitForStill();
    const XDesktop::Box box = desk.BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), closeBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int clientTop = box.y + border + caption + bar;
    const int clientHeight = box.height - 2 * border - caption - bar;
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("t");
    desk.WaitForStill(std::chrono::milliseconds(800));
    const std::vector<unsigned long> windows = desk.Windows();
    desk.Click(box.x + border + 100, clientTop - bar / 2);
    unsigned long popup = 0;
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            for (unsigned long w : desk.Windows())
                if (std::find(windows.begin(), windows.end(), w) == windows.end()) popup = w;
            return popup != 0;
        },
        seconds(30)))
        << host.Log();
    desk.WaitForStill();
    const XDesktop::Box menu = desk.BoxOf(popup);
    desk.Click(menu.x + 30, menu.y + 3 + 9);
    desk.WaitForStill(std::chrono::milliseconds(800));
    desk.Click(viewX, viewY);
    const unsigned long added = Step(desk, "Add component", "handle_1_dialog", host);
    ASSERT_NE(added, 0u);
    // A click on the top face, a quarter of the block's length to the right of its middle.
    const platform::testing::Image before = desk.WaitForStill();
    desk.Click(viewX + (box.width - 2 * border) / 5, viewY);
    EXPECT_TRUE(desk.WaitForChange(before, 50)) << "the handle moved";
    XDesktop::Save("nxhost_desktop_handle_2_moved", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitForNoWindow("Add component")) << host.Log();
    XDesktop::Save("nxhost_desktop_handle_3_placed", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Key("alt+f");
    desk.WaitForStill();
    desk.Key("s");
    desk.WaitForStill();
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
    const std::string log = host.Log();
    EXPECT_NE(log.find("dialog shown\nupdate orient\nplaced\n"), std::string::npos) << log;
    const std::string dump = Output(std::string(WQ5_NXDUMP) + " " + target.string());
    const size_t at = dump.find("component \"PLACED\" part=\"bolt\"");
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string line = dump.substr(at, dump.find('\n', at) - at);
    double origin[3] = {0, 0, 0};
    const size_t o = line.find("origin=(");
    ASSERT_NE(o, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + o, "origin=(%lf,%lf,%lf)", &origin[0], &origin[1], &origin[2]), 3)
        << line;
    EXPECT_GT(origin[0], 60) << "moved right of the pick at the middle (50): " << line;
    EXPECT_NEAR(origin[1], 25, 3) << line;
    EXPECT_NEAR(origin[2], 20, 1e-6) << "on the top face: " << line;
    EXPECT_NE(line.find(" x=(1,0,0) y=(0,1,0)"), std::string::npos) << "not turned: " << line;
}

} // namespace
