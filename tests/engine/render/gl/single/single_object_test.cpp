// RenderSingleObject on the OpenGL back end: one object under the headlight, drawn into an
// off-screen target as the impostor builder photographs objects.
#include "tests/engine/render/gl/scene_fixture.h"

#include <algorithm>
#include <memory>

namespace {

using wq5test::ProjectToPixel;

constexpr int kSize = 128;
constexpr D3DCOLOR kClear = 0xFF000000;

int Red(D3DCOLOR c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

class SingleObject : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpenWindow(kSize, kSize);
        LookAt(eye, {0, 0, 0}, 0.4f);
        const D3DMATERIAL9 colours{
            {0.8f, 0.3f, 0.2f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        auto* m = new Material_(&colours, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        held.materials.push_back(m);
        box = Place(Box({-1, -1, -1}, {1, 1, 1}, m));
        // The first drawing fits the device to the window; the target is made after it.
        ASSERT_EQ(RenderSingleObject(backBuffer, view, 0, kClear, box), S_OK);
        target = std::make_unique<wq5test::PixelTarget>(drawing, kSize, kSize);
    }
    void TearDown() override {
        target.reset();
        if (window) DestroyWindow(window);
        SceneFixture::TearDown();
    }
    D3DCOLOR At(const wq5test::Picture& p, const D3DXVECTOR3& world) {
        const D3DXVECTOR3 px = ProjectToPixel(view, world, kSize, kSize);
        return p.At(static_cast<UINT>(px.x), static_cast<UINT>(px.y));
    }

    const D3DXVECTOR3 eye{-10, -6, 4};
    Object_* box = nullptr;
    std::unique_ptr<wq5test::PixelTarget> target;
};

// The light comes from the eye's direction: near each corner in view the box shows the lighting of
// that corner's normal (the cube's corners are shared, so its normals point out of the corners).
TEST_F(SingleObject, HeadlightShinesFromTheEye) {
    target->Clear(0xFF00FF00);
    ASSERT_EQ(RenderSingleObject(backBuffer, view, 0, kClear, box), S_OK);
    const wq5test::Picture p = target->Read();
    ASSERT_EQ(p.width, static_cast<UINT>(kSize));
    p.Save("single_object_box.png", 2);
    D3DXVECTOR3 toEye = eye;
    D3DXVec3Normalize(&toEye, &toEye);
    const D3DXVECTOR3 corners[] = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, -1}};
    for (const D3DXVECTOR3& c : corners) {
        D3DXVECTOR3 n;
        D3DXVec3Normalize(&n, &c);
        const float lit = 0.8f * std::max(0.0f, D3DXVec3Dot(&n, &toEye)) + 0.1f;
        EXPECT_NEAR(Red(At(p, c * 0.95f)), lit * 255, 20) << c.x << " " << c.y << " " << c.z;
    }
    // The background is the clear colour, also where the target held something else.
    EXPECT_EQ(p.At(0, 0) | 0xFF000000, kClear);
    EXPECT_EQ(p.At(kSize - 1, kSize - 1) | 0xFF000000, kClear);
}

TEST_F(SingleObject, RefusesBadCallsWithoutDrawing) {
    target->Clear(0xFF00FF00);
    // A device asking for a resize is left asking: the call never reached the devices.
    drawing->needsResize = 1;
    EXPECT_EQ(RenderSingleObject(backBuffer, view, 6, kClear, box), E_FAIL);
    EXPECT_EQ(drawing->needsResize, 1);
    drawing->needsResize = 0;
    EXPECT_EQ(RenderSingleObject(nullptr, view, 0, kClear, box), E_INVALIDARG);
    EXPECT_EQ(RenderSingleObject(backBuffer, nullptr, 0, kClear, box), E_INVALIDARG);
    EXPECT_EQ(RenderSingleObject(backBuffer, view, 0, kClear, nullptr), E_INVALIDARG);
    const wq5test::Picture p = target->Read();
    EXPECT_EQ(p.At(kSize / 2, kSize / 2) | 0xFF000000, 0xFF00FF00u);
    EXPECT_EQ(p.At(0, 0) | 0xFF000000, 0xFF00FF00u);
}

} // namespace
