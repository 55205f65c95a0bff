/*
 * Draws small one-colour textures with a tint into an 8 x 8 render target and compares each pixel
 * read back with a colour worked out by hand. The fixture selects the OpenGL back end before the
 * engine starts and owns the target, its surface and the textures the tests make, which it
 * releases before the engine goes down. In the first test the additive draw builds on the pixels
 * left by the replacing draw before it, so the order of those steps matters. The second test
 * expects a draw on a lost device to report failure and leave the target as it was.
 */
#include "engine/render/light_projection.h"

#include "engine/render/all_globals.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/d3d9/policy.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kSize = 8;

class LightTextureQuads : public wq5test::EngineTest {
protected:
    void SetUp() override {
        std::string reason;
        // A skip returns before anything is created, yet TearDown still runs. This is why the
        // surface and the target start as null and are tested there.
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        platform::d3d9::gl::UseOpenGlBackend();
        EngineTest::SetUp();
        device = engine->MainDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &target, nullptr),
                  D3D_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    }
    void TearDown() override {
        for (IDirect3DTexture9* t : made)
            t->Release();
        if (surface) surface->Release();
        if (target) target->Release();
        EngineTest::TearDown();
    }
    // A managed 2 x 2 texture of one colour.
    IDirect3DTexture9* Filled(D3DCOLOR colour) {
        // The returned pointer is borrowed: the one reference sits in made until TearDown, so
        // tests can create textures inside a call and not release them.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Rows are stepped by Pitch, which may be larger than the 8 bytes that two texels take.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = colour;
        t->UnlockRect(0);
        made.push_back(t);
        return t;
    }
    std::vector<D3DCOLOR> Pixels() {
        // A render target in the default pool cannot be locked, so its pixels go through a
        // system-memory surface, which must match it in size and format.
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr),
                  D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(surface, copy), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<D3DCOLOR> out;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                out.push_back(
                    reinterpret_cast<const D3DCOLOR*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x]);
        copy->UnlockRect();
        copy->Release();
        return out;
    }

    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    std::vector<IDirect3DTexture9*> made;
};

::testing::AssertionResult NearRgb(D3DCOLOR expected, D3DCOLOR actual) {
    // The shifts are 0, 8 and 16, so alpha is not compared. A difference of 1 per channel passes
    // as rounding.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((expected >> shift) & 0xFF) -
                     static_cast<int>((actual >> shift) & 0xFF)) > 1)
            return ::testing::AssertionFailure() << std::hex << "expected " << expected << ", got " << actual;
    return ::testing::AssertionSuccess();
}

TEST_F(LightTextureQuads, TintedTexturesReplaceOrAdd) {
    ASSERT_EQ(device->ColorFill(surface, nullptr, 0xFF102030), D3D_OK);
    const float half[3] = {1, 0.5f, 1};
    // Green 0x64 is 100 and halves to 50, or 0x32. Were the quad added to the fill instead, the
    // result would be 0xD85230.
    ASSERT_TRUE(DrawLightTextureQuad(surface, nullptr, Filled(0xFFC86400), half, kSize, kSize, FALSE));
    for (D3DCOLOR p : Pixels())
        ASSERT_TRUE(NearRgb(0xC83200, p)) << "(200, 100, 0) tinted by (1, 0.5, 1) replaces what was there";

    const float white[3] = {1, 1, 1};
    // Added to the (200, 50, 0) left by the draw above, (40, 60, 80) gives (240, 110, 80), which
    // is 0xF06E50.
    ASSERT_TRUE(DrawLightTextureQuad(surface, nullptr, Filled(0xFF283C50), white, kSize, kSize, TRUE));
    for (D3DCOLOR p : Pixels())
        ASSERT_TRUE(NearRgb(0xF06E50, p)) << "(40, 60, 80) added";

    const float bright[3] = {2, 2, 2}; // factors are cut at 255
    // A factor of 2 would be 510 and is cut to 255, which stands for 1.0, so 0x40 stays 0x40 and
    // does not become 0x80.
    ASSERT_TRUE(DrawLightTextureQuad(surface, nullptr, Filled(0xFF404040), bright, kSize, kSize, FALSE));
    for (D3DCOLOR p : Pixels())
        ASSERT_TRUE(NearRgb(0x404040, p));
}

TEST_F(LightTextureQuads, NothingOnALostDevice) {
    ASSERT_EQ(device->ColorFill(surface, nullptr, 0xFF102030), D3D_OK);
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::Lost);
    const float white[3] = {1, 1, 1};
    EXPECT_FALSE(DrawLightTextureQuad(surface, nullptr, Filled(0xFFFFFFFF), white, kSize, kSize, FALSE));
    // The device has to be usable again before Pixels runs, because GetRenderTargetData fails on a
    // lost device.
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::Ok);
    for (D3DCOLOR p : Pixels())
        ASSERT_TRUE(NearRgb(0x102030, p));
}

} // namespace
