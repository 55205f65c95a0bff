// An object shown while it downloads: a COLLADA model of assimp's test models, converted by
// WQ5ConvertObject, trickled by the loopback server into a page's control through ObjectURL.
// Snapshots at a third, two thirds and the end go to snapshots/; the last equals the picture of the
// same file loaded from disk.
#include "cli/convert/convert_programs.h"
#include "engine/render/model_entries.h"
#include "platform/com/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "player/control/control.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"
#include "tools/pagehost/host.h"

#include <atomic>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The factory of the page's controls; the last one made in last.
playertest::ControlFactory gFactory;

const fs::path kTestModels = "/usr/share/assimp/models/Collada";

// The share of pixels that are not the control's BackColor (0xC0C0C0) or the page's frame.
double Covered(const platform::testing::Image& image) {
    if (image.pixels.empty()) return 0;
    const uint32_t frame = image.pixels.front() & 0xFFFFFF;
    size_t other = 0;
    for (uint32_t p : image.pixels)
        if ((p & 0xFFFFFF) != 0xC0C0C0 && (p & 0xFFFFFF) != frame) ++other;
    return static_cast<double>(other) / image.pixels.size();
}

// Pages whose control draws through OpenGL.
class LivePage : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        // The page's controls start the engine on their first paint: drawing through OpenGL.
        platform::d3d9::gl::UseOpenGlBackend();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(gFactory.Register(&cookie_), S_OK);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        CoRevokeClassObject(cookie_);
        player::ReleaseModuleEngine();
        CoUninitialize();
    }
    // Runs a page with one 320 x 240 control "p" and the script.
    static bool RunPage(const std::string& script, pagehost::PageHost& host) {
        pagehost::Page page;
        std::string error;
        const std::string text = "<html><body>\n<object id=\"p\" classid=\"clsid:B1953AD6-C50E-11D3-B020-"
                                 "00A0C9251384\" width=\"320\" height=\"240\"></object>\n<script>" +
                                 script + "</script></body></html>";
        EXPECT_TRUE(pagehost::ParsePage(text, &page, &error)) << error;
        return host.Run(page);
    }
    DWORD cookie_ = 0;
    wq5test::TempDir dir_;
};

class LiveDownload : public LivePage {
protected:
    void SetUp() override {
        if (!fs::exists(kTestModels / "duck.dae")) GTEST_SKIP() << "assimp's test models are not installed";
        LivePage::SetUp();
    }
};

} // namespace

TEST_F(LiveDownload, AConvertedModelGrowsWhileItsBytesArrive) {
    fs::copy_file(kTestModels / "duck.dae", dir_.path() / "duck.dae");
    fs::copy_file(kTestModels / "duckCM.tga", dir_.path() / "duckCM.tga");
    const std::string source = (dir_.path() / "duck.dae").string();
    const char* argv[] = {"WQ5ConvertObject", source.c_str()};
    std::ostringstream converted;
    ASSERT_EQ(RunConvertObject(2, argv, "WQ5ConvertObject", converted, &ConvertObjectFromConsole), 0);
    const fs::path file = dir_.path() / "duck.z3q";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 1000u);

    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse answer;
    answer.body = bytes;
    answer.bytesPerSecond = std::max<uint64_t>(bytes.size() / 3, 1); // about three seconds
    // The server holds just short of three quarters of the file until the model shows, so a slow
    // machine cannot let the client take the rest in one go before the test looks.
    answer.holdAfter = (bytes.size() * 3 - 1) / 4;
    answer.release = std::make_shared<std::atomic<bool>>(false);
    server.Route("/duck.z3q", answer);

    std::ostringstream out, errors;
    pagehost::HostSettings settings;
    const std::string folder = dir_.path().string();
    settings.safeFolders.push_back(std::u16string(folder.begin(), folder.end()));
    platform::testing::Image third, twoThirds, end;
    bool thirdShowsPanel = false;
    bool drawnBefore75 = false;
    int loaded = 0;
    {
        pagehost::PageHost host(settings, out, errors);
        gFactory.last = nullptr;
        ASSERT_TRUE(RunPage("", host)) << errors.str();
        player::CPreviewCtrl* control = gFactory.last;
        ASSERT_NE(control, nullptr);
        std::vector<playertest::Received> log;
        auto* counter = new playertest::EventSink("live", &log);
        counter->onEvent = [&](DISPID id) { loaded += id == 5; };
        const DWORD cookie = playertest::Connect(control, DIID__WQ5PlayerEvents, counter);
        ASSERT_NE(cookie, 0u);
        std::string error;
        ASSERT_TRUE(host.RunScript("p.ObjectURL = \"" + server.Url("/duck.z3q") + "\";", &error)) << error;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto holdDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && loaded == 0) {
            host.Pump();
            const size_t received = control->MainLoadReceived();
            if (!answer.release->load()) {
                if (!control->HostObjects().empty()) {
                    drawnBefore75 = received <= answer.holdAfter;
                    answer.release->store(true);
                } else if (std::chrono::steady_clock::now() >= holdDeadline) {
                    answer.release->store(true); // nothing shown from the held part: the check fails
                }
            }
            if (third.pixels.empty() && received * 3 >= bytes.size()) {
                third = platform::testing::Snapshot(host.Window());
                // Nothing of the model drawn yet: the download panel fills the middle instead.
                thirdShowsPanel = control->PanelShown();
            } else if (twoThirds.pixels.empty() && received * 3 >= bytes.size() * 2) {
                twoThirds = platform::testing::Snapshot(host.Window());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 20; ++i)
            host.Pump();
        end = platform::testing::Snapshot(host.Window());
        playertest::Disconnect(control, DIID__WQ5PlayerEvents, cookie);
        host.Close();
        counter->Release();
    }
    platform::testing::SaveImage(third, "live_duck_third");
    platform::testing::SaveImage(twoThirds, "live_duck_two_thirds");
    platform::testing::SaveImage(end, "live_duck_end");
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(drawnBefore75);
    EXPECT_LE(thirdShowsPanel ? 0.0 : Covered(third), Covered(end));
    EXPECT_GT(Covered(end), 0.02);

    // The same file from disk gives the same picture.
    platform::testing::Image fromDisk;
    {
        pagehost::PageHost host(settings, out, errors);
        ASSERT_TRUE(RunPage("p.LoadObject(\"" + file.string() + "\");", host)) << errors.str();
        for (int i = 0; i < 20; ++i)
            host.Pump();
        fromDisk = platform::testing::Snapshot(host.Window());
        host.Close();
    }
    platform::testing::SaveImage(fromDisk, "live_duck_from_disk");
    ASSERT_EQ(fromDisk.pixels.size(), end.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < end.pixels.size(); ++i)
        if (end.pixels[i] != fromDisk.pixels[i]) ++differing;
    EXPECT_LT(differing, end.pixels.size() / 100);
}

TEST_F(LivePage, ABackgroundPictureArrivesAndFillsTheControl) {
    // Dark above, light below, so the picture's orientation shows too.
    std::vector<BYTE> grey(16 * 16, 220);
    std::fill(grey.begin(), grey.begin() + 8 * 16, BYTE{40});
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse picture;
    picture.body = wq5test::Bmp8Bytes(16, 16, grey);
    server.Route("/back.bmp", picture);
    std::ostringstream out, errors;
    platform::testing::Image shown;
    {
        pagehost::PageHost host(pagehost::HostSettings{}, out, errors);
        gFactory.last = nullptr;
        ASSERT_TRUE(RunPage("p.BackPictureURL = \"" + server.Url("/back.bmp") + "\";", host)) << errors.str();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && server.Requests().empty()) {
            host.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Until both halves of the picture show in the control's middle column.
        const auto showsPicture = [](const platform::testing::Image& image) {
            bool dark = false, light = false;
            for (int y = 0; y < image.height; ++y) {
                const BYTE r = GetRValue(image.ColorAt(image.width / 2, y));
                dark = dark || r == 40;
                light = light || r == 220;
            }
            return dark && light;
        };
        for (;;) {
            host.Pump();
            shown = platform::testing::Snapshot(host.Window());
            if (showsPicture(shown) || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        host.Close();
    }
    platform::testing::SaveImage(shown, "live_background_picture");
    ASSERT_FALSE(shown.pixels.empty());
    // The control's middle column, a quarter from its top and from its bottom.
    int top = -1, bottom = -1;
    const int x = shown.width / 2;
    for (int y = 0; y < shown.height; ++y) {
        const COLORREF c = shown.ColorAt(x, y);
        if (GetRValue(c) == 40 || GetRValue(c) == 220) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0);
    ASSERT_GT(bottom - top, 100);
    EXPECT_NEAR(GetRValue(shown.ColorAt(x, top + (bottom - top) / 4)), 40, 8);
    EXPECT_NEAR(GetRValue(shown.ColorAt(x, bottom - (bottom - top) / 4)), 220, 8);
}
