// Backgrounds on the OpenGL back end, checked on their pixels: the gradient sky sphere, the
// overlay picture at its pixel rectangle, the stencil-limited fill of mirror passes and the part
// background texture that leaves out opaque texels. The sky is saved as sky_sphere.png.
#include "engine/render/render_request.h"
#include "engine/render/scene_states.h"
#include "engine/scene/background.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "tests/support/pixel_harness.h"

#include <gtest/gtest.h>

namespace {

using wq5test::GlEngineTest;

int Red(D3DCOLOR c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(D3DCOLOR c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(D3DCOLOR c) {
    return static_cast<int>(c & 0xFF);
}

// Each texel goes in low byte first, so 0xFFFF0000 becomes 00 00 FF FF: blue, green, red, alpha,
// as a D3DCOLOR lies in little-endian memory. The caller owns the texture and gets null if the
// creation fails, since EXPECT_EQ does not stop the test.
Texture_* Picture(UINT w, UINT h, D3DCOLOR colour) {
    std::vector<BYTE> bytes;
    for (UINT i = 0; i < w * h; ++i)
        for (int shift : {0, 8, 16, 24})
            bytes.push_back(static_cast<BYTE>(colour >> shift));
    TextureOptions options = kDefaultTextureOptions;
    options.colorKey = 0;
    Texture_* t = nullptr;
    EXPECT_EQ(CreateTextureFromPixels(bytes.data(), nullptr, w, h, &options, &t, nullptr), S_OK);
    return t;
}

TEST_F(GlEngineTest, TheSkySphereIsBlueAboveAndGreenBelow) {
    wq5test::PixelTarget target(drawing, 96, 64);
    View_* view = nullptr;
    // The eye looks level along +x with z up, so the horizon crosses the middle of the picture and
    // the top rows look above it.
    const D3DXVECTOR3 eye(0, 0, 0), at(1, 0, 0), up(0, 0, 1);
    ASSERT_EQ(CreateView(&eye, &at, &up, 0, 1.5f, 1.0f, 0.1f, 100, &view), S_OK);
    BackgroundDesc desc{};
    ASSERT_EQ(InitBackgroundDesc(&desc), S_OK);
    Background_* background = nullptr;
    ASSERT_EQ(CreateBackground(&desc, &background), S_OK);
    RenderRequest request{};
    request.view = view;
    target.Bind();
    target.Clear(0xFFFF00FF); // the depth clear of kind 1 leaves this where the sphere does not draw
    SetSceneDeviceStates(device, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    background->Draw(view, target.Part(), &request, nullptr, nullptr);
    device->EndScene();
    const wq5test::Picture sky = target.Read();
    sky.Save("sky_sphere.png", 4);
    for (UINT x = 0; x < sky.width; x += 8) {
        // Both rows lie two rows in from their edge: in 64 rows these are row 2 and row 61.
        const D3DCOLOR above = sky.At(x, 2), below = sky.At(x, sky.height - 3);
        EXPECT_GT(Blue(above), Green(above)) << x;
        EXPECT_GT(Blue(above), Red(above)) << x;
        EXPECT_GT(Green(below), Blue(below)) << x;
        EXPECT_GT(Green(below), Red(below)) << x;
    }
    // Mask gives one flag per pixel, so equality with an all-false vector means that no pixel kept
    // the clear colour.
    EXPECT_TRUE(sky.Mask([](D3DCOLOR c) { return c == 0xFFFF00FF; }) ==
                std::vector<bool>(sky.pixels.size(), false))
        << "the sphere covers the whole view";
    ReleaseBackground(&background);
    QVReleaseView(&view);
}

TEST_F(GlEngineTest, TheOverlayPictureCoversItsPixelRectangle) {
    wq5test::PixelTarget target(drawing, 128, 480);
    BackgroundDesc desc{};
    desc.overlayPicture = Picture(64, 32, 0xFFFF0000);
    desc.overlayPictureX = 10;
    desc.overlayPictureY = 20;
    Background_* background = nullptr;
    ASSERT_EQ(CreateBackground(&desc, &background), S_OK);
    // The test gives up its reference before drawing, so the draw below works only if the
    // background keeps the texture alive itself.
    QVReleaseTexture(&desc.overlayPicture);
    target.Bind();
    target.Clear(0xFF000000);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(background->DrawOverlayPicture(target.Part(), 480), D3D_OK);
    device->EndScene();
    const wq5test::Picture picture = target.Read();
    picture.Save("overlay_picture.png");
    // The picture's y counts up from the bottom of the 480 rows: its lower edge is at 480 - 20 =
    // 460 and its upper edge at 460 - 32 = 428. In x it runs from 10 to 10 + 64 = 74.
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return Red(c) > 0; }), RECT{10, 428, 74, 460}));
    ReleaseBackground(&background);
}

TEST_F(GlEngineTest, TheInnerStencilFillColoursOnlyStencilZeroAndOne) {
    wq5test::PixelTarget target(drawing, 32, 8);
    target.Bind();
    target.Clear(0xFF000000);
    // Four columns of stencil 0, 1, 2 and 3.
    for (DWORD s = 0; s < 4; ++s) {
        // Column s covers x from 8s to 8s + 8, so s = 1 is 8 to 16. Clearing the stencil alone
        // leaves the black colour in place for the checks at the end.
        const D3DRECT column{static_cast<LONG>(8 * s), 0, static_cast<LONG>(8 * s + 8), 8};
        ASSERT_EQ(device->Clear(1, &column, D3DCLEAR_STENCIL, 0, 1.0f, s), D3D_OK);
    }
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Red should reach the columns of stencil 0 and 1, x from 0 to 16, and leave those of 2 and 3
    // black.
    EXPECT_EQ(StencilColorFill(device, 0xFFFF0000, 1), S_OK);
    // The filled pixels are at stencil 0 now: a plain fill (reference 1) colours them again.
    EXPECT_EQ(StencilColorFill(device, 0xFF00FF00, 0), S_OK);
    device->EndScene();
    const wq5test::Picture picture = target.Read();
    picture.Save("stencil_fill.png", 8);
    // Green has to replace the red completely: a column that the second fill missed would still be
    // red and break this rectangle.
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c == 0xFF00FF00; }), RECT{0, 0, 16, 8}));
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c == 0xFF000000; }), RECT{16, 0, 32, 8}));
}

TEST_F(GlEngineTest, ThePartBackgroundQuadLeavesOutOpaqueTexels) {
    wq5test::PixelTarget target(drawing, 16, 16);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The 2 x 1 texture is stretched over 16 pixels, so this texel falls on x 0 to 7 and the next
    // one on x 8 to 15. The checks sample x = 3 and x = 12, well inside each half.
    static_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFFFF0000; // opaque: left out
    static_cast<D3DCOLOR*>(locked.pBits)[1] = 0x8000FF00;
    texture->UnlockRect(0);
    target.Bind();
    target.Clear(0xFF0000FF);
    // Point sampling keeps the two texels apart. A linear filter would mix their alphas across the
    // middle and blur the line between drawn and left out.
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(DrawPartBackgroundTexture(device, RECT{0, 0, 16, 16}, texture), D3D_OK);
    device->EndScene();
    const wq5test::Picture picture = target.Read();
    picture.Save("part_background.png", 8);
    EXPECT_TRUE(wq5test::NearColour(0xFF0000FF, picture.At(3, 8), 0)) << "the opaque texel is not drawn";
    // Alpha 0x80 is 128/255, so green becomes 128 (0x80) and the blue behind it keeps 127 (0x7F).
    // The tolerance of 1 allows for rounding in the blend.
    EXPECT_TRUE(wq5test::NearColour(0xFF00807F, picture.At(12, 8), 1, true)) << "the other blends";
    DWORD reference = 0;
    device->GetRenderState(D3DRS_ALPHAREF, &reference);
    // The draw leaves its alpha reference set. 254 separates an opaque alpha of 255 from every
    // lower one, such as the 0x80 of the second texel.
    EXPECT_EQ(reference, 254u);
    texture->Release();
}

} // namespace
