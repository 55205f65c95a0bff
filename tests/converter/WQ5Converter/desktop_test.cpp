// WQ5Converter in front of a person: the program runs on an Xvfb display of the test's own and is
// used only through the X server's input (XTest), as a person's mouse and keyboard reach it. The
// File menu opens with the mouse, Open asks for a file whose full path is typed, the sample house
// loads, Ctrl+S saves it as an object file, the window is restored, moved by its title bar and
// closed with its close box; the program ends with 0 and has written its settings. Each step
// leaves a picture of the screen (converter_desktop_*.png).
#include "platform/user32/user32.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_desktop.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using wq5::test::XDesktop;

// The program's folder, as installed, for this test alone: the files beside the program linked
// in (it writes its material database and profile there). The database's own files stay out,
// with the journal files another run may have left beside the program: linked in, they would be
// the new database's.
fs::path ProgramFolder(const fs::path& into) {
    const fs::path built = fs::path(WQ5_CONVERTER).parent_path();
    fs::create_directories(into);
    for (const auto& entry : fs::directory_iterator(built)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Materials.mdb") || name.ends_with(".ini")) continue;
        std::error_code error;
        fs::create_hard_link(entry.path(), into / name, error);
        if (error) fs::copy_file(entry.path(), into / name, fs::copy_options::overwrite_existing);
    }
    return into / fs::path(WQ5_CONVERTER).filename();
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ten numbers of the stored window place ("lastWindowPos"/"Main").
std::vector<long> StoredPlace(const std::string& profile) {
    std::vector<long> numbers;
    const size_t at = profile.find("Main=");
    if (at == std::string::npos) return numbers;
    std::istringstream line(profile.substr(at + 5, profile.find('\n', at) - at - 5));
    std::string part;
    while (std::getline(line, part, ';'))
        numbers.push_back(static_cast<long>(static_cast<int32_t>(std::stoul(part))));
    return numbers;
}

class ConverterDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << server_.failure();
        desk_ = std::make_unique<XDesktop>(server_.display());
        ASSERT_TRUE(desk_->ok());
        program_ = ProgramFolder(dir_.path() / "program");
        // A folder with "_" in its name, so the typed path holds "/", "." and "_".
        house_ = dir_.path() / "sample_house";
        fs::create_directories(house_);
        for (const char* name : {"house.dae", "brick.png", "roof.png"})
            fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / name, house_ / name);
        fs::create_directories(dir_.path() / "appdata");
        fs::create_directories(dir_.path() / "registry");
    }

    std::unique_ptr<wq5::test::ChildProgram> Start() {
        return std::make_unique<wq5::test::ChildProgram>(
            std::vector<std::string>{program_.string()},
            std::vector<std::string>{"DISPLAY=" + server_.display(),
                                     "WQ5_APPDATA_DIR=" + (dir_.path() / "appdata").string(),
                                     "WQ5_REGISTRY_DIR=" + (dir_.path() / "registry").string(),
                                     "LP_NUM_THREADS=2", "LANG=C.UTF-8"},
            (dir_.path() / "converter.log").string());
    }

    // The screen once it is still, kept as converter_desktop_<step>.png. Once a model is open the
    // material preview of the view's panel keeps turning: then the window given (a dialog) is what
    // must be still, or, with none, what the screen shows after a short while.
    void Picture(const std::string& step) {
        XDesktop::Save("converter_desktop_" + step, desk_->WaitForStill());
    }
    void PictureOverTurningPreview(const std::string& step, unsigned long window = 0) {
        XDesktop::Save("converter_desktop_" + step,
                       window != 0 ? desk_->WaitForStill(window)
                                   : desk_->WaitForStill(std::chrono::milliseconds(600), seconds(3)));
    }

    // A window that appears after `before`, the first one mapped since.
    unsigned long NewWindow(const std::vector<unsigned long>& before) {
        unsigned long found = 0;
        wq5::test::WaitUntil(
            [&] {
                for (unsigned long w : desk_->Windows())
                    if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
                return found != 0;
            },
            seconds(30));
        return found;
    }

    wq5::test::XvfbServer server_;
    wq5test::TempDir dir_;
    std::unique_ptr<XDesktop> desk_;
    fs::path program_, house_;
};

TEST_F(ConverterDesktop, OpenSaveMoveAndCloseWithTheMouseAndTheKeyboard) {
    auto program = Start();
    const unsigned long frame = desk_->WaitForWindow("WQ5Converter");
    ASSERT_NE(frame, 0u) << program->Log();
    Picture("1_started");
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU), box = GetSystemMetrics(SM_CXSIZE) - 2;
    XDesktop::Box place = desk_->BoxOf(frame);

    // Alt+F opens File from the keyboard, under its name in the bar; Escape closes the popup, a
    // second one leaves the bar.
    std::vector<unsigned long> before = desk_->Windows();
    desk_->Key("alt+f");
    const unsigned long keyed = NewWindow(before);
    ASSERT_NE(keyed, 0u) << program->Log();
    const XDesktop::Box keyedBox = desk_->BoxOf(keyed);
    EXPECT_NEAR(keyedBox.x, place.x + border, 8);
    EXPECT_NEAR(keyedBox.y, place.y + border + caption + bar, 8);
    Picture("2_file_menu_from_the_keyboard");
    desk_->Key("Escape");
    desk_->Key("Escape");
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            const auto now = desk_->Windows();
            return std::find(now.begin(), now.end(), keyed) == now.end();
        },
        seconds(30)));

    // File, in the menu bar, with the mouse; then Open... in its popup.
    before = desk_->Windows();
    desk_->Click(place.x + border + 14, place.y + border + caption + bar / 2);
    const unsigned long menu = NewWindow(before);
    ASSERT_NE(menu, 0u) << program->Log();
    Picture("2_file_menu");
    const XDesktop::Box popup = desk_->BoxOf(menu);
    desk_->Click(popup.x + 40, popup.y + 3 + 2 + 10);
    const unsigned long open = desk_->WaitForWindow("Open a model");
    ASSERT_NE(open, 0u) << program->Log();
    Picture("3_open_dialog");

    // The full path typed into the file name box, then Return; the load options take Return too.
    const std::string path = (house_ / "house.dae").string();
    desk_->Type(path);
    Picture("4_path_typed");
    desk_->Key("Return");
    ASSERT_TRUE(desk_->WaitForNoWindow("Open a model")) << program->Log();
    ASSERT_NE(desk_->WaitForWindow("Load options"), 0u) << program->Log();
    Picture("5_load_options");
    desk_->Key("Return");
    ASSERT_TRUE(desk_->WaitForNoWindow("Load options")) << program->Log();
    // The house shows in the document's view: its bricks and roof are the colourful part of the
    // frame.
    const auto colourful = [&] {
        const platform::testing::Image shot = desk_->Shot(frame);
        size_t n = 0;
        for (uint32_t p : shot.pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            n += std::max({r, g, b}) - std::min({r, g, b}) > 40;
        }
        return n;
    };
    EXPECT_TRUE(wq5::test::WaitUntil([&] { return colourful() > 5000; }, seconds(60))) << program->Log();
    PictureOverTurningPreview("6_house_loaded");

    // Ctrl+S: the save dialog proposes the name with the object file's extension; Return saves.
    desk_->Key("ctrl+s");
    const unsigned long save = desk_->WaitForWindow("Save");
    ASSERT_NE(save, 0u) << program->Log();
    PictureOverTurningPreview("7_save_dialog", save);
    desk_->Key("Return");
    EXPECT_TRUE(wq5::test::WaitUntil(
        [&] { return fs::exists(house_ / "house.z3q") && fs::file_size(house_ / "house.z3q") > 0; },
        seconds(120)))
        << program->Log();
    ASSERT_TRUE(desk_->WaitForNoWindow("Save"));
    PictureOverTurningPreview("8_saved");

    // The maximise box fills the screen, the same box restores the place, and the title bar
    // moves the window.
    place = desk_->BoxOf(frame);
    const auto maximiseBox = [&](const XDesktop::Box& b) {
        desk_->Click(b.x + b.width - border - 2 - box - 2 - box / 2, b.y + border + 2 + (caption - 5) / 2);
    };
    maximiseBox(place);
    ASSERT_TRUE(wq5::test::WaitUntil([&] { return desk_->BoxOf(frame).width > place.width; }, seconds(30)));
    PictureOverTurningPreview("9_maximised");
    maximiseBox(desk_->BoxOf(frame));
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            const XDesktop::Box now = desk_->BoxOf(frame);
            return now.x == place.x && now.y == place.y && now.width == place.width;
        },
        seconds(30)));
    place = desk_->BoxOf(frame);
    const int grabX = place.x + place.width / 2, grabY = place.y + border + caption / 2;
    desk_->Drag(grabX, grabY, grabX + 120, grabY + 70);
    ASSERT_TRUE(wq5::test::WaitUntil(
        [&] {
            const XDesktop::Box now = desk_->BoxOf(frame);
            return now.x == place.x + 120 && now.y == place.y + 70;
        },
        seconds(30)))
        << desk_->BoxOf(frame).x << ", " << desk_->BoxOf(frame).y;
    place = desk_->BoxOf(frame);
    PictureOverTurningPreview("10_moved");

    // The close box ends the program with 0; the settings and the place it was moved to are
    // written as it ends.
    desk_->Click(place.x + place.width - border - 2 - box / 2, place.y + border + 2 + (caption - 5) / 2);
    EXPECT_EQ(program->Wait(seconds(60)), 0) << program->Log();
    const std::string settings = Read(dir_.path() / "appdata" / "WQ5Converter" / "WQ5Converter.ini");
    EXPECT_NE(settings.find("[P3DParams]"), std::string::npos) << settings;
    const std::vector<long> stored = StoredPlace(Read(program_.parent_path() / "WQ5Converter.ini"));
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[6], place.x);
    EXPECT_EQ(stored[7], place.y);
    EXPECT_EQ(stored[8], place.x + place.width);
    EXPECT_EQ(stored[9], place.y + place.height);
}

} // namespace

namespace {

// The toolbar's material button with the empty conversion database of a first start: the dialog
// shows whole on the screen (centred on the main window and kept on the work area), the material is
// named and saved into the database, whose list then shows it.
TEST_F(ConverterDesktop, TheMaterialButtonMakesADatabaseMaterial) {
    auto program = Start();
    const unsigned long frame = desk_->WaitForWindow("WQ5Converter");
    ASSERT_NE(frame, 0u) << program->Log();
    desk_->WaitForStill();
    const XDesktop::Box place = desk_->BoxOf(frame);
    const int border = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION),
              bar = GetSystemMetrics(SM_CYMENU);
    // The toolbar's fourth button: a new database material.
    desk_->Click(place.x + border + 74, place.y + border + caption + bar + 10);
    const unsigned long dialog = desk_->WaitForWindow("Material");
    ASSERT_NE(dialog, 0u) << program->Log();
    const XDesktop::Box box = desk_->BoxOf(dialog);
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 1280);
    EXPECT_LE(box.y + box.height, 1024);
    // The name field once the dialog has settled, then Return for OK; the database's save dialog
    // proposes the name.
    desk_->WaitForStill();
    desk_->Click(box.x + 190, box.y + 61);
    desk_->Type("Red_brick");
    Picture("material_dialog");
    desk_->Key("Return");
    ASSERT_TRUE(desk_->WaitForNoWindow("Material", seconds(30)) || desk_->WaitForWindow("Materials") != 0);
    const unsigned long save = desk_->WaitForWindow("Materials");
    ASSERT_NE(save, 0u) << program->Log();
    Picture("material_save_dialog");
    desk_->Key("Return");
    ASSERT_TRUE(desk_->WaitForNoWindow("Materials")) << program->Log();
    Picture("material_saved");
    desk_->Key("alt+F4");
    EXPECT_EQ(program->Wait(seconds(60)), 0) << program->Log();
    EXPECT_NE(Read(program_.parent_path() / "Materials.mdb").find("Red_brick"), std::string::npos);
}

} // namespace
