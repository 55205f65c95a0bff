// The viewer's light buffers on the OpenGL back end: a floor under a box, baked with the viewer's
// two-light rig when light buffers are switched on, drawn with its shadows
// (renders/viewer_light_buffers.png), and dropped again when they are switched off.
#include "framework/viewer/viewer_impl.h"

#include "platform/testing/driver/driver.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

class ViewerLightBuffers : public wq5test::SceneFixture {
protected:
    // The bake draws buffers larger than the viewer's window: the devices keep the display's size.
    void SetUp() override {
        tinyBackBuffers = false;
        SceneFixture::SetUp();
    }
    void TearDown() override {
        if (viewer) viewer->Destroy();
        dialog.DestroyWindow();
        SceneFixture::TearDown();
    }
    class Dialog : public CWnd {
    public:
        bool Make() {
            return CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
        }
    };
    // A floor of 4 x 4 units at height 0 whose one part wants a light buffer.
    Object_* LightBufferFloor() {
        Model_* floor = Floor(-2, -2, 2, 2, 0, Plain(1, 1, 1));
        ModelPartEntry& part = floor->parts[0];
        part.hasMirrorPlane = 1;
        part.typeWord = 0x5000;
        part.planarNormal = {0, 0, 1};
        part.principalDirection = {1, 0, 0};
        return Place(floor);
    }
    Dialog dialog;
    qorn3DViewerImpl* viewer = nullptr;
};

TEST_F(ViewerLightBuffers, TheFloorSceneIsBakedShownWithShadowsAndDropped) {
    if (IsSkipped()) return;
    ASSERT_TRUE(dialog.Make());
    viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{50, 50, 350, 250}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    ASSERT_NE(viewer, nullptr);
    Object_* floor = LightBufferFloor();
    Object_* box = Place(Box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1.0f}, Plain(0.8f, 0.2f, 0.2f)));
    Object_* objects[] = {floor, box};
    viewer->AddObjects(objects, 2, nullptr);
    const D3DXVECTOR3 eye(0, -6, 5), target(0, 0, 0);
    viewer->SetCamera(&eye, &target, nullptr, false);
    viewer->FitView();

    viewer->SetLightBuffers(true);
    LightBufferDriver* driver = viewer->LightBuffers();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->Computed());
    EXPECT_FALSE(driver->NeedsCompute(viewer));
    EXPECT_EQ(driver->ObjectCount(), 2u);
    ASSERT_EQ(floor->lightBuffers.size(), 1u);
    ASSERT_NE(floor->lightBuffers[0], nullptr);
    EXPECT_EQ(floor->lightBuffers[0]->computed, 1);

    RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(viewer->LastRigSize(), 2u);
    const platform::testing::Image shot = platform::testing::Snapshot(dialog.GetSafeHwnd());
    std::vector<D3DCOLOR> pixels(shot.pixels.begin(), shot.pixels.end());
    EXPECT_TRUE(
        wq5test::WritePng(wq5test::RenderPath("viewer_light_buffers.png"), shot.width, shot.height, pixels));
    // The white floor shows lit and shadowed grey levels side by side.
    int darkest = 255, brightest = 0;
    for (int y = 50; y < 250; ++y)
        for (int x = 50; x < 350; ++x) {
            const uint32_t c = shot.At(x, y);
            const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            if (std::abs(r - g) > 12 || std::abs(g - b) > 12) continue; // the box and the sky
            darkest = std::min(darkest, r), brightest = std::max(brightest, r);
        }
    EXPECT_GE(brightest - darkest, 60) << "no shadow on the floor";

    viewer->SetLightBuffers(false);
    EXPECT_FALSE(driver->Computed());
    EXPECT_EQ(driver->ObjectCount(), 0u);
    EXPECT_EQ(floor->lightBuffers[0], nullptr); // the part's cache is cleared
    viewer->RedrawNow();
    EXPECT_EQ(viewer->LastRigSize(), 4u);
}

} // namespace
