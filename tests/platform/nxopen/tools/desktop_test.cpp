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
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using wq5::test::ChildProgram;
using wq5::test::XDesktop;

std::string Output(const std::string& command) {
    return wq5test::RunShell(command).output;
}

// The colour channels of a pixel of the screen.
struct Rgb {
    int r, g, b;
};
Rgb At(const platform::testing::Image& image, int x, int y) {
    const uint32_t p = image.At(x, y);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}
// The model is drawn grey and dark (its edges); the view's background is blue-grey.
bool IsModel(const Rgb& c) {
    return c.b - c.r < 12;
}
bool IsHighlight(const Rgb& c) {
    return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 80;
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
    const platform::testing::Image top = desk.WaitForStill(std::chrono::milliseconds(800));
    XDesktop::Save("nxhost_desktop_3_top", top);
    // The shaded plate covers the middle of the view; above it the background shows.
    EXPECT_TRUE(IsModel(At(top, viewX, viewY)));
    EXPECT_FALSE(IsModel(At(top, viewX, clientTop + 8)));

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

    // The selection: the status line asks for a face; the top face lights up under the pointer
    // and a click picks it.
    XDesktop::Save("nxhost_desktop_5_select", desk.WaitForStill(std::chrono::milliseconds(800)));
    const platform::testing::Image asked = desk.Shot();
    desk.MoveTo(viewX, viewY);
    EXPECT_TRUE(desk.WaitForChange(asked, 500)) << "the face under the pointer lights up";
    const platform::testing::Image lit = desk.WaitForStill(std::chrono::milliseconds(400));
    XDesktop::Save("nxhost_desktop_5_lit", lit);
    EXPECT_TRUE(IsHighlight(At(lit, viewX, viewY)))
        << std::hex << lit.At(viewX, viewY) << " under the pointer";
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

namespace {

// The box of the model's pixels in the graphics window of the picture (its client area above the
// listing window, less a margin for the window's edge).
XDesktop::Box ModelBox(const platform::testing::Image& image, int left, int top, int right, int bottom) {
    int x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (IsModel(At(image, x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return {x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1)};
}

// The host's views of the block (100 x 50 x 20) from the View menu show it from that side, fitted:
// from the top 2 : 1, from the front 5 : 1, from the right 2.5 : 1; after the wheel zoomed in,
// View > Fit shows it as before.
TEST(NxHostDesktop, TheViewsShowThePartFromTheirSideAndFitShowsItAllAgain) {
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
    const int left = box.x + border + 6, right = box.x + box.width - border - 6;
    const int top = clientTop + 6, bottom = clientTop + clientHeight - 160 - 6;
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;

    struct Side {
        const char* key;
        const char* name;
        double ratio; // width : height of the block seen from there
    };
    // "i" marks both Right and Isometric: it moves to Right, Return chooses it.
    const Side sides[] = {{"r", "front", 5.0}, {"i Return", "right", 2.5}, {"t", "top", 2.0}};
    XDesktop::Box fitted;
    for (const Side& side : sides) {
        const platform::testing::Image before = desk.WaitForStill();
        desk.Key("alt+v");
        desk.WaitForStill();
        std::istringstream keys(side.key);
        for (std::string key; keys >> key;)
            desk.Key(key);
        EXPECT_TRUE(desk.WaitForChange(before, 500)) << side.name;
        const platform::testing::Image shot = desk.WaitForStill(std::chrono::milliseconds(800));
        XDesktop::Save(std::string("nxhost_desktop_view_") + side.name, shot);
        fitted = ModelBox(shot, left, top, right, bottom);
        ASSERT_GT(fitted.height, 0) << side.name;
        EXPECT_NEAR(static_cast<double>(fitted.width) / fitted.height, side.ratio, side.ratio * 0.06)
            << side.name;
        // Fitted: the model fills most of the view's width or height, and sits in its middle.
        EXPECT_TRUE(fitted.width > (right - left) * 0.8 || fitted.height > (bottom - top) * 0.8) << side.name;
        EXPECT_NEAR(fitted.x + fitted.width / 2.0, viewX, 4) << side.name;
        EXPECT_NEAR(fitted.y + fitted.height / 2.0, viewY, 4) << side.name;
    }

    // Two turns of the wheel away from the person (1.25 times each) with the pointer a little
    // inside the part's left end: the part grows about that point, its left end moving out by
    // the growth of its distance from the pointer.
    const platform::testing::Image before = desk.WaitForStill();
    const int zoomX = fitted.x + 16;
    desk.MoveTo(zoomX, viewY);
    for (int k = 0; k < 2; ++k)
        desk.Click(zoomX, viewY, 4);
    EXPECT_TRUE(desk.WaitForChange(before, 500));
    const platform::testing::Image zoomed = desk.WaitForStill(std::chrono::milliseconds(800));
    XDesktop::Save("nxhost_desktop_view_zoomed", zoomed);
    const XDesktop::Box grown = ModelBox(zoomed, left, top, right, bottom);
    EXPECT_NEAR(grown.x, zoomX - 16 * 1.25 * 1.25, 3);
    EXPECT_EQ(grown.x + grown.width, right) << "past the view's right edge";
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("f");
    EXPECT_TRUE(desk.WaitForChange(zoomed, 500));
    const platform::testing::Image fit = desk.WaitForStill(std::chrono::milliseconds(800));
    XDesktop::Save("nxhost_desktop_view_fit", fit);
    const XDesktop::Box again = ModelBox(fit, left, top, right, bottom);
    EXPECT_NEAR(again.x, fitted.x, 2);
    EXPECT_NEAR(again.y, fitted.y, 2);
    EXPECT_NEAR(again.width, fitted.width, 2);
    EXPECT_NEAR(again.height, fitted.height, 2);

    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
}

} // namespace

namespace {

// Edges offered alone (Catalog > Edge): seen from the top, the block's far top edge lights up with
// the pointer 3 pixels inside the face, not 9 pixels inside (nothing there is offered); a click
// picks it, answered with the edge and the point on it.
TEST(NxHostDesktop, AnEdgeLightsUpWithinAFewPixelsAndAClickPicksIt) {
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
    const int left = box.x + border + 6, right = box.x + box.width - border - 6;
    const int top = clientTop + 6, bottom = clientTop + clientHeight - 160 - 6;
    const int viewX = box.x + box.width / 2;
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("t");
    const XDesktop::Box block =
        ModelBox(desk.WaitForStill(std::chrono::milliseconds(800)), left, top, right, bottom);
    ASSERT_GT(block.height, 20);

    // Catalog > Edge: its fourth entry.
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
    desk.Click(menu.x + 30, menu.y + 3 + 9 + 54);
    const platform::testing::Image asked = desk.WaitForStill(std::chrono::milliseconds(800));

    // Somewhere along the edge's line, away from the pointer, the edge is drawn lit or not.
    const auto edgeLit = [&](const platform::testing::Image& shot) {
        for (int y = block.y - 2; y <= block.y + 2; ++y)
            if (IsHighlight(At(shot, viewX - block.width / 4, y))) return true;
        return false;
    };
    EXPECT_FALSE(edgeLit(asked));
    desk.MoveTo(viewX, block.y + 3);
    EXPECT_TRUE(desk.WaitForChange(asked, 50)) << "the edge lights up";
    const platform::testing::Image near = desk.WaitForStill(std::chrono::milliseconds(400));
    XDesktop::Save("nxhost_desktop_edge_1_near", near);
    EXPECT_TRUE(edgeLit(near));
    EXPECT_FALSE(IsHighlight(At(near, viewX, block.y + block.height / 2))) << "the face is not offered";
    desk.MoveTo(viewX, block.y + 9);
    EXPECT_TRUE(desk.WaitForChange(near, 50)) << "the edge goes dark again";
    const platform::testing::Image away = desk.WaitForStill(std::chrono::milliseconds(400));
    XDesktop::Save("nxhost_desktop_edge_2_away", away);
    EXPECT_FALSE(edgeLit(away));
    desk.Click(viewX, block.y + 3);
    XDesktop::Save("nxhost_desktop_edge_3_picked", desk.WaitForStill(std::chrono::milliseconds(400)));
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();

    const std::string log = host.Log();
    int response = 0, ends = 0;
    double a[3], b[3], at[3];
    ASSERT_EQ(std::sscanf(log.c_str() + log.find("edge "),
                          "edge %d %d (%lf %lf %lf) (%lf %lf %lf) at %lf %lf %lf", &response, &ends, &a[0],
                          &a[1], &a[2], &b[0], &b[1], &b[2], &at[0], &at[1], &at[2]),
              11)
        << log;
    EXPECT_EQ(response, 4) << "object selected: " << log;
    EXPECT_EQ(ends, 2) << log;
    // The edge from (0, 50, 20) to (100, 50, 20), either way round; picked near its middle.
    EXPECT_NEAR(std::min(a[0], b[0]), 0, 1e-6) << log;
    EXPECT_NEAR(std::max(a[0], b[0]), 100, 1e-6) << log;
    for (const double* p : {a, b}) {
        EXPECT_NEAR(p[1], 50, 1e-6) << log;
        EXPECT_NEAR(p[2], 20, 1e-6) << log;
    }
    EXPECT_NEAR(at[0], 50, 3) << log;
    EXPECT_NEAR(at[1], 50, 0.5) << log;
    EXPECT_NEAR(at[2], 20, 0.5) << log;
}

} // namespace
