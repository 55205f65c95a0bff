// The shipped plug-in in nxhost's windows, driven as a person drives them: an Xvfb display of the
// test's own, every step through the X server's input (XTest), never through the session's answer
// queues. Over a copy of the sample installation the person opens the drilled plate of the samples
// (built into a part with cadbuild), weighs it from the Tools menu, zooms with the wheel, measures
// the plate from its top face to its bottom face, opens the Trovia menu and closes the host with
// its close box. Each step leaves a picture (cadlink_desktop_*.png).
#include "platform/user32/user32.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_desktop.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using wq5::test::ChildProgram;
using wq5::test::XDesktop;

void Save(XDesktop& desk, const std::string& picture,
          std::chrono::milliseconds quiet = std::chrono::milliseconds(800)) {
    XDesktop::Save("cadlink_desktop_" + picture, desk.WaitForStill(quiet));
}

// The window that appeared since the list was taken (a menu, a dialog), or 0.
unsigned long NewWindow(XDesktop& desk, const std::vector<unsigned long>& before) {
    unsigned long found = 0;
    wq5::test::WaitUntil(
        [&] {
            for (unsigned long w : desk.Windows())
                if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
            return found != 0;
        },
        seconds(30));
    return found;
}

TEST(CadlinkDesktop, WeighZoomMeasureAndCloseWithThePlugIn) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path inst = dir.path() / "inst", setup = dir.path() / "setup", user = dir.path() / "user";
    fs::create_directories(inst / "bin" / "x86" / "64");
    fs::copy_file(WQ5_TEST_CORE_MODULE, inst / "bin" / "x86" / "64" / "TviaCore.dll");
    fs::copy(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "setup", setup, fs::copy_options::recursive);
    fs::create_directories(user);
    const std::string environment = "VELTRA='" + inst.string() + "' VELTRA_SETUP='" + setup.string() +
                                    "' VELTRA_USER='" + user.string() + "' VELTRA_NOSTARTENV=1 ";
    // The first start writes NX's menu files; the drilled plate becomes a part. The sample Weigh
    // entry weighs the part named "block", so the plate is opened under that name.
    ASSERT_EQ(std::system((environment + "'" + WQ5_NXHOST + "' --library '" + WQ5_CADLINK_MODULE +
                           "' </dev/null >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("'" + std::string(WQ5_CADBUILD) + "' '" +
                           (fs::path(WQ5_SAMPLES_DIR) / "parts" / "drilledplate.part").string() +
                           "' --pool '" + (dir.path() / "pool").string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    fs::copy_file(dir.path() / "pool" / "drilledplate.prt", dir.path() / "block.prt");

    ChildProgram host({WQ5_NXHOST, "--gui", "--menus", (user / "menus").string(), "--variable",
                       "MT_MASS_ALLOWED_TYPES=STD;NORM", "--variable", "MT_VELTRA_PART_TYPE=std",
                       "--variable", "MT_MASS_REFSET=Entire Part", "--variable",
                       "MT_VELTRA_DENSITY_FILE=" + (setup / "density.txt").string(), "--library",
                       WQ5_CADLINK_MODULE, "--open", (dir.path() / "block.prt").string()},
                      {"DISPLAY=" + server.display(), "VELTRA=" + inst.string(),
                       "VELTRA_SETUP=" + setup.string(), "VELTRA_USER=" + user.string(),
                       "VELTRA_NOSTARTENV=1", "LC_ALL=en_US.UTF-8"},
                      (dir.path() / "nxhost.log").string());
    const unsigned long frame = desk.WaitForWindow("NX host - block");
    ASSERT_NE(frame, 0u) << host.Log();
    Save(desk, "1_opened");
    const XDesktop::Box box = desk.BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), closeBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int clientTop = box.y + border + caption + bar, barY = clientTop - bar / 2;
    const int clientHeight = box.height - 2 * border - caption - bar;
    // The graphics window fills the client area above the listing (140) and the status line (20).
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;
    std::vector<unsigned long> windows = desk.Windows();

    // Tools > Weigh with the mouse: the mass exit's lines appear in the listing window.
    const int toolsX = box.x + border + 150;
    desk.Click(toolsX, barY);
    const unsigned long tools = NewWindow(desk, windows);
    ASSERT_NE(tools, 0u) << host.Log();
    Save(desk, "2_tools_menu", std::chrono::milliseconds(400));
    const XDesktop::Box toolsMenu = desk.BoxOf(tools);
    desk.Click(toolsMenu.x + 30, toolsMenu.y + 3 + 9 + 18);
    Save(desk, "3_weighed");

    // The top view through the keyboard, then the wheel zooms about the plate's middle.
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("t");
    Save(desk, "4_top");
    const platform::testing::Image before = desk.Shot();
    desk.MoveTo(viewX, viewY);
    for (int k = 0; k < 2; ++k)
        desk.Click(viewX, viewY, 4);
    EXPECT_TRUE(desk.WaitForChange(before, 500)) << "the wheel zoomed";
    Save(desk, "5_zoomed");

    // Tools > Measure: the status line asks for two objects; the top face is picked (it lights up
    // under the pointer), the view turned over by a drag, and the bottom face picked.
    desk.Click(toolsX, barY);
    ASSERT_TRUE(wq5::test::WaitUntil([&] { return desk.Windows().size() > windows.size(); }, seconds(30)));
    desk.WaitForStill(std::chrono::milliseconds(400));
    desk.Click(toolsMenu.x + 30, toolsMenu.y + 3 + 9);
    const platform::testing::Image asked = desk.WaitForStill();
    desk.MoveTo(viewX + 30, viewY + 20);
    EXPECT_TRUE(desk.WaitForChange(asked, 20000)) << "the face under the pointer lights up";
    Save(desk, "6_measure_top_face");
    desk.Click(viewX + 30, viewY + 20);
    desk.WaitForStill();
    desk.Drag(viewX - 100, viewY - 157, viewX - 100, viewY + 157, 20);
    const platform::testing::Image turned = desk.WaitForStill();
    desk.MoveTo(viewX + 30, viewY + 20);
    EXPECT_TRUE(desk.WaitForChange(turned, 20000)) << "the bottom face lights up";
    Save(desk, "7_measure_bottom_face");
    desk.Click(viewX + 30, viewY + 20);
    Save(desk, "8_measured");

    // The Trovia menu: Open and Place.
    desk.Click(box.x + border + 100, barY);
    const unsigned long trovia = NewWindow(desk, desk.Windows());
    (void)trovia;
    desk.WaitForStill(std::chrono::milliseconds(400));
    Save(desk, "9_trovia_menu", std::chrono::milliseconds(400));

    // The close box ends the host.
    desk.Key("Escape");
    desk.WaitForStill();
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
    const std::string log = host.Log();
    EXPECT_NE(log.find("Masscalc exit - exact mass value : 0.300683 rounded to 0.3"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Distance: 10 mm"), std::string::npos) << log;
}

} // namespace

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The whole session of a catalog user, over the demo's kind of installation (the sample setup with
// the catalog's script package, the core and meta-tree modules): the drilled plate (built as the
// person's own part, without a catalog identity: the plug-in refuses to change catalog parts) is
// weighed from the Tools menu, Trovia > Place builds the catalog's bolt and opens NX's
// add-component dialog through the manual strategy the plug-in registered at start-up, a click on
// the plate's top face puts the bolt's origin there, the axes are typed, OK places it; Measure
// takes the plate's top and bottom faces; File > Save and the close box end the host. nxdump shows
// the bolt where it was picked, turned as typed. Each step leaves a picture (cadlink_place_*.png).
TEST(CadlinkDesktop, WeighPlaceByPickingMeasureAndCloseWithThePlugIn) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    XDesktop desk(server.display());
    ASSERT_TRUE(desk.ok());
    wq5test::TempDir dir;
    const fs::path inst = dir.path() / "inst", setup = dir.path() / "setup", user = dir.path() / "user";
    fs::create_directories(inst / "bin" / "x86" / "64");
    fs::copy_file(WQ5_TEST_CORE_MODULE, inst / "bin" / "x86" / "64" / "TviaCore.dll");
    fs::copy_file(WQ5_TEST_METATREE_MODULE, inst / "bin" / "x86" / "64" / "TviaMetaApi.dll");
    fs::copy(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "setup", setup, fs::copy_options::recursive);
    fs::copy(fs::path(WQ5_SOURCE_DIR) / "platform" / "catalog" / "script" / "package",
             setup / "scripts" / "package", fs::copy_options::recursive);
    fs::create_directories(user);
    const std::string environment = "VELTRA='" + inst.string() + "' VELTRA_SETUP='" + setup.string() +
                                    "' VELTRA_USER='" + user.string() + "' VELTRA_NOSTARTENV=1 ";
    ASSERT_EQ(std::system((environment + "'" + WQ5_NXHOST + "' --library '" + WQ5_CADLINK_MODULE +
                           "' </dev/null >/dev/null 2>&1")
                              .c_str()),
              0);
    {
        std::ifstream in(fs::path(WQ5_SAMPLES_DIR) / "parts" / "drilledplate.part");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string identity = " MIDENT{\"drilledplate-ident\"}";
        const size_t at = text.find(identity);
        ASSERT_NE(at, std::string::npos);
        text.erase(at, identity.size());
        std::ofstream(dir.path() / "drilledplate.part") << text;
    }
    ASSERT_EQ(
        std::system(("'" + std::string(WQ5_CADBUILD) + "' '" + (dir.path() / "drilledplate.part").string() +
                     "' --pool '" + (dir.path() / "pool").string() + "' >/dev/null 2>&1")
                        .c_str()),
        0);
    const fs::path target = dir.path() / "block.prt";
    fs::copy_file(dir.path() / "pool" / "drilledplate.prt", target);

    ChildProgram host({WQ5_NXHOST, "--gui", "--menus", (user / "menus").string(), "--variable",
                       "MT_MASS_ALLOWED_TYPES=STD;NORM", "--variable", "MT_VELTRA_PART_TYPE=std",
                       "--variable", "MT_MASS_REFSET=Entire Part", "--variable",
                       "MT_VELTRA_DENSITY_FILE=" + (setup / "density.txt").string(), "--library",
                       WQ5_CADLINK_MODULE, "--open", target.string()},
                      {"DISPLAY=" + server.display(), "VELTRA=" + inst.string(),
                       "VELTRA_SETUP=" + setup.string(), "VELTRA_USER=" + user.string(),
                       "VELTRA_NOSTARTENV=1", "LC_ALL=en_US.UTF-8"},
                      (dir.path() / "nxhost.log").string());
    const unsigned long frame = desk.WaitForWindow("NX host - block");
    ASSERT_NE(frame, 0u) << host.Log();
    XDesktop::Save("cadlink_place_1_opened", desk.WaitForStill(std::chrono::milliseconds(800)));
    const XDesktop::Box box = desk.BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), closeBox = GetSystemMetrics(SM_CXSIZE) - 2;
    const int clientTop = box.y + border + caption + bar, barY = clientTop - bar / 2;
    const int clientHeight = box.height - 2 * border - caption - bar;
    // The graphics window fills the client area above the listing (140) and the status line (20).
    const int viewX = box.x + box.width / 2, viewY = clientTop + (clientHeight - 160) / 2;
    const int troviaX = box.x + border + 100, toolsX = box.x + border + 150;
    const std::vector<unsigned long> windows = desk.Windows();

    // Tools > Weigh.
    desk.Click(toolsX, barY);
    const unsigned long tools = NewWindow(desk, windows);
    ASSERT_NE(tools, 0u) << host.Log();
    desk.WaitForStill(std::chrono::milliseconds(400));
    const XDesktop::Box toolsMenu = desk.BoxOf(tools);
    desk.Click(toolsMenu.x + 30, toolsMenu.y + 3 + 9 + 18);
    XDesktop::Save("cadlink_place_2_weighed", desk.WaitForStill(std::chrono::milliseconds(800)));

    // The top view, then Trovia > Place: its second entry.
    desk.Key("alt+v");
    desk.WaitForStill();
    desk.Key("t");
    desk.WaitForStill(std::chrono::milliseconds(800));
    desk.Click(troviaX, barY);
    const unsigned long trovia = NewWindow(desk, windows);
    ASSERT_NE(trovia, 0u) << host.Log();
    XDesktop::Save("cadlink_place_3_trovia_menu", desk.WaitForStill(std::chrono::milliseconds(400)));
    const XDesktop::Box troviaMenu = desk.BoxOf(trovia);
    desk.Click(troviaMenu.x + 30, troviaMenu.y + 3 + 9 + 18);

    // NX's add-component dialog (over the view's top left). The axes typed first turn the bolt a
    // quarter about Z (Tab moves to the X axis; each field left is an update, after which the dialog
    // shows the values anew, so the person waits for it); then a click on the top face, right of
    // and above its middle, moves the bolt's origin there, and Return presses OK.
    const unsigned long added = desk.WaitForWindow("Add Component");
    const platform::testing::Image shown = desk.WaitForStill(std::chrono::milliseconds(800));
    XDesktop::Save("cadlink_place_4_dialog", shown);
    ASSERT_NE(added, 0u) << host.Log();
    desk.Key("Tab");
    desk.Key("Tab");
    desk.WaitForStill(added);
    desk.Type("0 1 0");
    // OK with the X axis along the Y axis: NX refuses the insertion, the plug-in's handler answers
    // that nothing was placed, and the dialog stays for the person to go on.
    desk.Key("Return");
    XDesktop::Save("cadlink_place_5_refused", desk.WaitForStill(std::chrono::milliseconds(800)));
    ASSERT_NE(desk.WaitForWindow("Add Component", seconds(5)), 0u) << host.Log();
    desk.WaitForStill(added);
    desk.Key("Tab");
    desk.WaitForStill(added);
    desk.Type("-1 0 0");
    desk.Key("Tab");
    const platform::testing::Image typed = desk.WaitForStill(std::chrono::milliseconds(800));
    XDesktop::Save("cadlink_place_6_turned", typed);
    const int pickX = viewX + (box.width - 2 * border) / 8, pickY = viewY - (clientHeight - 160) / 8;
    desk.Click(pickX, pickY);
    EXPECT_TRUE(desk.WaitForChange(typed, 50)) << "the handle moved";
    XDesktop::Save("cadlink_place_7_picked", desk.WaitForStill(std::chrono::milliseconds(800)));
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitForNoWindow("Add Component")) << host.Log();
    XDesktop::Save("cadlink_place_8_placed", desk.WaitForStill(std::chrono::milliseconds(800)));
    ASSERT_NE(desk.WaitForWindow("NX host - block", seconds(5)), 0u) << "the host goes on: " << host.Log();

    // Tools > Measure from the top face to the bottom face, away from the bolt.
    desk.Click(toolsX, barY);
    ASSERT_TRUE(wq5::test::WaitUntil([&] { return desk.Windows().size() > windows.size(); }, seconds(30)))
        << host.Log();
    desk.WaitForStill(std::chrono::milliseconds(400));
    desk.Click(toolsMenu.x + 30, toolsMenu.y + 3 + 9);
    const platform::testing::Image asked = desk.WaitForStill();
    desk.MoveTo(viewX + 30, viewY + 20);
    EXPECT_TRUE(desk.WaitForChange(asked, 20000)) << "the face under the pointer lights up";
    desk.Click(viewX + 30, viewY + 20);
    desk.WaitForStill();
    desk.Drag(viewX - 100, viewY - 157, viewX - 100, viewY + 157, 20);
    const platform::testing::Image turned = desk.WaitForStill();
    desk.MoveTo(viewX + 30, viewY + 20);
    EXPECT_TRUE(desk.WaitForChange(turned, 20000)) << "the bottom face lights up";
    desk.Click(viewX + 30, viewY + 20);
    XDesktop::Save("cadlink_place_9_measured", desk.WaitForStill(std::chrono::milliseconds(800)));

    // File > Save, then the close box.
    desk.Key("alt+f");
    desk.WaitForStill();
    desk.Key("s");
    desk.WaitForStill();
    desk.Click(box.x + box.width - border - 2 - closeBox / 2, box.y + border + 2 + (caption - 5) / 2);
    ASSERT_EQ(host.Wait(seconds(60)), 0) << host.Log();
    const std::string log = host.Log();
    EXPECT_NE(log.find("Masscalc exit - exact mass value : 0.300683 rounded to 0.3"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Distance: 10 mm"), std::string::npos) << log;

    // The bolt on the top face (z 10) where it was picked: right of (x over 40) and above (y over 25)
    // the plate's middle, inside the plate, turned as typed.
    const std::string dump =
        Output("'" + std::string(WQ5_NXDUMP) + "' --no-bodies '" + target.string() + "'");
    const size_t at = dump.find("part=\"bolt\"");
    ASSERT_NE(at, std::string::npos) << dump << log;
    EXPECT_EQ(dump.find("part=\"bolt\"", at + 1), std::string::npos)
        << "the refused OK placed nothing: " << dump;
    const size_t start = dump.rfind('\n', at) + 1;
    const std::string line = dump.substr(start, dump.find('\n', at) - start);
    EXPECT_NE(line.find(" x=(0,1,0) y=(-1,0,0)"), std::string::npos) << line;
    double origin[3] = {0, 0, 0};
    const size_t o = line.find("origin=(");
    ASSERT_NE(o, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + o, "origin=(%lf,%lf,%lf)", &origin[0], &origin[1], &origin[2]), 3)
        << line;
    EXPECT_GT(origin[0], 42) << line;
    EXPECT_LT(origin[0], 80) << line;
    EXPECT_GT(origin[1], 27) << line;
    EXPECT_LT(origin[1], 50) << line;
    EXPECT_NEAR(origin[2], 10, 1e-6) << line;
}

} // namespace
