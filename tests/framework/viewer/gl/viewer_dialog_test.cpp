// A viewer in a dialog, drawn through the OpenGL back end: the dialog painted by the window system
// shows the 3D view inside it (renders/viewer_dialog.png), and a half-turn orbit by mouse shows an
// L-shaped model from behind (renders/viewer_orbit_before.png, viewer_orbit_after.png).
#include "framework/viewer/viewer_impl.h"

#include "converter/drivers/conversion_drivers.h"
#include "converter/drivers/object_file_format.h"
#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "tests/support/pixel_harness.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// DirectX text of boxes (minimum, maximum, in the engine's right-handed z-up space) in one mesh,
// written as DirectX files are: left-handed with y up, (x, z, y), faces wound the other way.
std::string BoxesX(const std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>>& boxes) {
    std::ostringstream vertices, faces;
    static constexpr int kFaces[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                          {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    int base = 0;
    for (const auto& [low, high] : boxes) {
        for (int i = 0; i < 8; ++i) {
            const bool x = i == 1 || i == 2 || i == 5 || i == 6, y = (i & 3) >= 2, z = i >= 4;
            vertices << (x ? high.x : low.x) << ';' << (z ? high.z : low.z) << ';' << (y ? high.y : low.y)
                     << ';' << (base + i + 1 < static_cast<int>(boxes.size()) * 8 ? "," : ";") << '\n';
        }
        for (int f = 0; f < 12; ++f)
            faces << "3;" << base + kFaces[f][0] << ',' << base + kFaces[f][2] << ',' << base + kFaces[f][1]
                  << ';' << (base + 8 == static_cast<int>(boxes.size()) * 8 && f == 11 ? ";" : ",") << '\n';
        base += 8;
    }
    return "xof 0303txt 0032\nMesh boxes {\n" + std::to_string(base) + ";\n" + vertices.str() +
           std::to_string(boxes.size() * 12) + ";\n" + faces.str() + "}\n";
}

// Which pixels of the viewer's part of the snapshot differ from its corner (the background).
std::vector<bool> Coverage(const platform::testing::Image& shot, const RECT& r) {
    const uint32_t background = shot.At(r.left + 1, r.top + 1);
    std::vector<bool> mask;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t c = shot.At(x, y);
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8)
                d += std::abs(static_cast<int>((c >> shift) & 255) -
                              static_cast<int>((background >> shift) & 255));
            mask.push_back(d > 24);
        }
    return mask;
}

void SaveShot(const platform::testing::Image& shot, const std::string& name) {
    std::vector<D3DCOLOR> pixels(shot.pixels.begin(), shot.pixels.end());
    EXPECT_TRUE(wq5test::WritePng(wq5test::RenderPath(name), shot.width, shot.height, pixels));
}

class Dialog : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
    }
};

// COM for the XML reader of COLLADA files.
class ViewerDialog : public wq5test::GlEngineTest {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        GlEngineTest::SetUp();
    }
    void TearDown() override {
        if (viewer) viewer->Destroy();
        dialog.DestroyWindow();
        GlEngineTest::TearDown();
        CoUninitialize();
    }
    Dialog dialog;
    qorn3DViewerImpl* viewer = nullptr;
};

TEST_F(ViewerDialog, ThePaintedDialogShowsTheDuck) {
    if (IsSkipped()) return;
    const char* duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    if (!std::filesystem::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    ASSERT_TRUE(dialog.Make());
    viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{50, 50, 350, 250}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->LoadFile(duck, nullptr));
    viewer->GetFrameStats(nullptr, nullptr);
    RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    int frames = 0;
    viewer->GetFrameStats(&frames, nullptr);
    EXPECT_GE(frames, 1);

    const platform::testing::Image shot = platform::testing::Snapshot(dialog.GetSafeHwnd());
    ASSERT_EQ(shot.width, 400);
    std::vector<D3DCOLOR> pixels(shot.pixels.begin(), shot.pixels.end());
    EXPECT_TRUE(wq5test::WritePng(wq5test::RenderPath("viewer_dialog.png"), shot.width, shot.height, pixels));
    // Inside the viewer: the duck's yellow in front of the background; outside: the dialog's own.
    int yellow = 0;
    for (int y = 50; y < 250; ++y)
        for (int x = 50; x < 350; ++x) {
            const uint32_t c = shot.At(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            if (r > 120 && g > 90 && b < r / 2) ++yellow;
        }
    EXPECT_GT(yellow, 300 * 200 / 20);
    EXPECT_EQ(shot.At(10, 10), shot.At(390, 290));
}

// A model the viewer fits on loading fills its window whatever its size: the near plane never
// cuts a model of a few millimetres away.
TEST_F(ViewerDialog, FittedModelsOfEverySizeFillTheWindow) {
    if (IsSkipped()) return;
    const struct {
        const char* name;
        float size;
        D3DXVECTOR3 at;
    } cases[] = {{"2 mm", 0.002f, {0, 0, 0}}, {"2 cm", 0.02f, {1, 2, 0}}, {"10 km", 10000, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wq5test::TempDir dir;
        const D3DXVECTOR3 half(c.size / 2, c.size / 2, c.size / 2);
        const std::string model = dir.write("box.x", BoxesX({{c.at - half, c.at + half}})).string();
        ASSERT_TRUE(dialog.Make());
        viewer = static_cast<qorn3DViewerImpl*>(
            C3DViewerWrapper().CreateViewer(RECT{50, 50, 350, 250}, &dialog, 0, WS_CHILD | WS_VISIBLE));
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(viewer->LoadFile(model.c_str(), nullptr));
        RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const platform::testing::Image shot = platform::testing::Snapshot(dialog.GetSafeHwnd());
        if (c.size < 0.01f) SaveShot(shot, "viewer_fitted_2mm.png");
        const RECT part{50, 50, 350, 250};
        const std::vector<bool> covered = Coverage(shot, part);
        const int drawn = int(std::count(covered.begin(), covered.end(), true));
        EXPECT_GT(drawn, 300 * 200 / 8);
        // The middle of the box is drawn, not cut away.
        EXPECT_TRUE(covered[100 * 300 + 150]);
        viewer->Destroy();
        viewer = nullptr;
        dialog.DestroyWindow();
    }
}

TEST_F(ViewerDialog, AHalfTurnOrbitMirrorsAnLShapedModel) {
    if (IsSkipped()) return;
    // An L standing in the x-z plane, thin in y: seen from the front and, after half a turn about
    // the vertical through its centre, from behind, where its outline is mirrored left to right.
    wq5test::TempDir dir;
    const std::string model =
        dir.write("ell.x",
                  BoxesX({{{-1, -0.1f, -1}, {-0.4f, 0.1f, 1}}, {{-0.4f, -0.1f, -1}, {1, 0.1f, -0.4f}}}))
            .string();
    ASSERT_TRUE(dialog.Make());
    viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{50, 50, 350, 250}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->LoadFile(model.c_str(), nullptr));
    const RECT part{50, 50, 350, 250};
    const platform::testing::Image before = platform::testing::Snapshot(dialog.GetSafeHwnd());
    SaveShot(before, "viewer_orbit_before.png");

    // Extended navigation orbits by the cursor's offset: 200 pixels a radian. The first move stays
    // within the drag threshold, the 628 pixels after it turn by 3.14 radians.
    platform::testing::SetTicks(50000);
    SetForegroundWindow(dialog.GetSafeHwnd());
    HWND window = viewer->GetSafeHwnd();
    platform::testing::MoveMouse(window, {100, 100});
    POINT press{100, 100};
    ClientToScreen(window, &press);
    platform::user32::InjectMouseButton(0, true, press);
    platform::testing::PumpUntilIdle();
    int x = 100 + 4;
    platform::testing::MoveMouse(window, {x, 100});
    for (int moved = 0; moved < 628; moved += 4) {
        x += 4;
        platform::testing::MoveMouse(window, {x, 100});
    }
    platform::testing::AdvanceTicks(600); // slow release: no spin
    POINT release{x, 100};
    ClientToScreen(window, &release);
    platform::user32::InjectMouseButton(0, false, release);
    platform::testing::PumpUntilIdle();
    float spin = 1;
    viewer->GetSpin(&spin, nullptr, nullptr);
    EXPECT_EQ(spin, 0.0f);

    const platform::testing::Image after = platform::testing::Snapshot(dialog.GetSafeHwnd());
    SaveShot(after, "viewer_orbit_after.png");
    const std::vector<bool> front = Coverage(before, part), back = Coverage(after, part);
    const int width = part.right - part.left, height = part.bottom - part.top;
    int covered = 0, mirrored = 0, unmirrored = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const bool f = front[row * width + column];
            covered += f;
            mirrored += f != back[row * width + (width - 1 - column)];
            unmirrored += f != back[row * width + column];
        }
    EXPECT_GT(covered, width * height / 10) << "the model is not in view";
    // Edges may fall a pixel apart (the turn is 628 pixels, not 200 pi); an L is not its own mirror.
    EXPECT_LT(mirrored, covered / 10) << "the view from behind is not the mirrored outline";
    EXPECT_GT(unmirrored, covered / 3) << mirrored;
}

TEST_F(ViewerDialog, TheConvertedDuckLoadsWithItsFormatAndSavesAsPng) {
    if (IsSkipped()) return;
    const char* duck = "/usr/share/assimp/models/Collada/duck.dae";
    if (!std::filesystem::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    wq5test::TempDir dir;
    const std::string converted = (dir.path() / "duck.z3q").string();
    P3DParams params{};
    InitP3DParams(&params);
    ASSERT_TRUE(ConvertObjectFile(duck, converted, params, nullptr, nullptr));

    ASSERT_TRUE(dialog.Make());
    viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{50, 50, 350, 250}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->LoadFile(converted.c_str(), nullptr)) << "no accepted formats";
    const GUID* formats[] = {&kP3DFormatGuid, nullptr};
    viewer->AddAcceptedFormats(formats);
    ASSERT_TRUE(viewer->LoadFile(converted.c_str(), nullptr));
    EXPECT_GE(viewer->GetObjectCount(), 1);

    const std::string png = wq5test::RenderPath("viewer_duck.png");
    ASSERT_TRUE(viewer->SavePicture(nullptr, png.c_str(), 400, 300, "image/png", 4, nullptr));
    platform::testing::Image picture;
    ASSERT_TRUE(platform::testing::ReadPng(png, &picture));
    ASSERT_EQ(picture.width, 400);
    int yellow = 0;
    for (uint32_t c : picture.pixels) {
        const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        if (r > 120 && g > 90 && b < r / 2) ++yellow;
    }
    EXPECT_GT(yellow, 400 * 300 / 20) << "no duck in the picture";
}

} // namespace
