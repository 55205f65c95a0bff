// A viewer in a dialog, drawn through the OpenGL back end: the dialog painted by the window system
// shows the 3D view inside it (renders/viewer_dialog.png).
#include "engine/viewer/viewer_impl.h"

#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/pixel_harness.h"
#include "tests/support/pixels.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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

} // namespace
