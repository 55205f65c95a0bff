/*
 * Checks how D3DX adjusts a requested texture to what the device supports, and how it copies
 * between surfaces. The requirement tests pass sizes, level counts and formats by pointer and
 * compare the adjusted values, one of them on a device with restricted caps. The surface test
 * fills sources with known colours, copies them with different filters, keys, rectangles and
 * formats, and reads single texels back. Render targets are read through a system-memory copy.
 */
#include "platform/d3dx9/d3dx9tex.h"

#include "tests/platform/d3d9/device_fixture.h"

#include <cstring>

using namespace platform::d3d9;

namespace {

// Works for lockable surfaces with 4 bytes per texel. The lock is checked with EXPECT because the
// ASSERT macros return without a value and so cannot be used in a function that returns one.
DWORD Texel(IDirect3DSurface9* s, int x, int y) {
    D3DLOCKED_RECT l{};
    EXPECT_EQ(s->LockRect(&l, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD v = 0;
    std::memcpy(&v, static_cast<BYTE*>(l.pBits) + y * l.Pitch + x * 4, 4);
    s->UnlockRect();
    return v;
}

// Writes through the pitch, as rows may be padded. The colour callback is a plain function
// pointer, so a lambda passed here cannot capture anything.
void Fill(IDirect3DSurface9* s, UINT w, UINT h, DWORD (*colour)(UINT, UINT)) {
    D3DLOCKED_RECT l{};
    ASSERT_EQ(s->LockRect(&l, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            const DWORD c = colour(x, y);
            std::memcpy(static_cast<BYTE*>(l.pBits) + y * l.Pitch + x * 4, &c, 4);
        }
    s->UnlockRect();
}

} // namespace

using D3dxTexture = DeviceTest;

TEST_F(D3dxTexture, RequirementsFollowTheDevice) {
    // The first four fields are the request and the last four the expected answer. A default width
    // becomes 256 and a height of 0 becomes 1; a full chain from 256 has 9 levels. A width of 9000
    // is cut to 8192, which is 2 to the 13th, so the 20 levels asked for shrink to 14.
    struct Case {
        UINT w, h, levels;
        D3DFORMAT format;
        UINT ew, eh, elevels;
        D3DFORMAT eformat;
    } cases[] = {
        {1, 1, D3DX_DEFAULT, D3DFMT_A8R8G8B8, 1, 1, 1, D3DFMT_A8R8G8B8},
        {D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN, 256, 1, 9, D3DFMT_A8R8G8B8},
        {100, 30, 3, D3DFMT_X8R8G8B8, 100, 30, 3, D3DFMT_X8R8G8B8},
        {9000, 16, 20, D3DFMT_A8R8G8B8, 8192, 16, 14, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        // The call overwrites its arguments, so it works on copies and leaves the table alone.
        UINT w = c.w, h = c.h, levels = c.levels;
        D3DFORMAT format = c.format;
        ASSERT_EQ(D3DXCheckTextureRequirements(device_, &w, &h, &levels, 0, &format, D3DPOOL_MANAGED),
                  D3D_OK);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(levels, c.elevels);
        EXPECT_EQ(format, c.eformat);
    }
    Com<IDirect3DTexture9> texture;
    ASSERT_EQ(
        D3DXCreateTexture(device_, 1, 1, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.out()),
        D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
}

// Builds its own device instead of using the fixture, because the restricted adapter has to be in
// place before Direct3DCreate9 is called.
TEST(D3dxTextureCaps, PowerOfTwoDevicesAndMissingFormats) {
    AdapterConfig a = DefaultAdapter();
    a.caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
    a.textureFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    SetAdapters({a});
    Com<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp = WindowedParams(16, 16);
    Com<IDirect3DDevice9> device;
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, device.out()),
        D3D_OK);
    UINT w = 100, h = 30, levels = 0;
    D3DFORMAT format = D3DFMT_R8G8B8;
    ASSERT_EQ(D3DXCheckTextureRequirements(device.get(), &w, &h, &levels, 0, &format, D3DPOOL_MANAGED),
              D3D_OK);
    // Sizes round up to the next power of two, 100 to 128 and 30 to 32, and the chain from 128
    // down to 1 has 8 levels.
    EXPECT_EQ(w, 128u);
    EXPECT_EQ(h, 32u);
    EXPECT_EQ(levels, 8u);
    // The device lacks the 24-bit format; of the two it offers, the one without alpha matches the
    // request.
    EXPECT_EQ(format, D3DFMT_X8R8G8B8);
    Com<IDirect3DTexture9> texture;
    // Creating the texture directly must apply the same adjustments as the check.
    ASSERT_EQ(D3DXCreateTexture(device.get(), 100, 30, 0, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, texture.out()),
              D3D_OK);
    D3DSURFACE_DESC d{};
    texture->GetLevelDesc(0, &d);
    EXPECT_EQ(d.Width, 128u);
    EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
}

TEST_F(D3dxTexture, SurfaceCopiesFilterConvertAndKey) {
    // A rendered 4 x 4 texture (not lockable) copied into a managed texture without filtering.
    Com<IDirect3DTexture9> rendered, managed;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     rendered.out(), nullptr),
              D3D_OK);
    Com<IDirect3DSurface9> rt, dst;
    rendered->GetSurfaceLevel(0, rt.out());
    device_->ColorFill(rt.get(), nullptr, 0xFF102030);
    // The right and bottom edges are exclusive, so this covers texels 0 and 1 in both directions.
    const RECT corner{0, 0, 2, 2};
    device_->ColorFill(rt.get(), &corner, 0xFF000000);
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.out(), nullptr),
              D3D_OK);
    managed->GetSurfaceLevel(0, dst.out());
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, nullptr, rt.get(), nullptr, nullptr,
                                         D3DX_FILTER_NONE, 0),
              D3D_OK);
    EXPECT_EQ(Texel(dst.get(), 3, 3), 0xFF102030u);
    EXPECT_EQ(Texel(dst.get(), 0, 0), 0xFF000000u);
    // With the colour key, opaque black becomes transparent black.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(dst.get(), nullptr, nullptr, rt.get(), nullptr, nullptr,
                                         D3DX_FILTER_POINT, 0xFF000000),
              D3D_OK);
    EXPECT_EQ(Texel(dst.get(), 1, 1), 0x00000000u);
    EXPECT_EQ(Texel(dst.get(), 2, 1), 0xFF102030u);

    // Scaling 4 x 4 to 2 x 2: point takes pixel centres, box averages the quarter.
    Com<IDirect3DSurface9> sys, small;
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, sys.out(), nullptr),
        D3D_OK);
    // The largest value is 3 * 40 + 3 * 10 = 150, so the pattern stays within the blue byte and
    // encodes the position of the texel.
    Fill(sys.get(), 4, 4, [](UINT x, UINT y) { return 0xFF000000u | (x * 40 + y * 10); });
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, small.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small.get(), nullptr, nullptr, sys.get(), nullptr, nullptr,
                                         D3DX_FILTER_POINT, 0),
              D3D_OK);
    // The centre of target texel (1, 0) maps to (1.5 * 2, 0.5 * 2), which picks source texel (3,
    // 1) with the value 130.
    EXPECT_EQ(Texel(small.get(), 1, 0), 0xFF000000u | (3 * 40 + 1 * 10));
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small.get(), nullptr, nullptr, sys.get(), nullptr, nullptr,
                                         D3DX_FILTER_BOX, 0),
              D3D_OK);
    // Source columns and rows 2 and 3 average to 100 + 25 = 125.
    EXPECT_EQ(Texel(small.get(), 1, 1), 0xFF000000u | ((2 + 3) * 40 / 2 + (2 + 3) * 10 / 2));
    // Into a rectangle of a default-pool surface (through a copy), converting to 5:6:5.
    Com<IDirect3DSurface9> target;
    ASSERT_EQ(device_->CreateRenderTarget(8, 8, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, FALSE, target.out(),
                                          nullptr),
              D3D_OK);
    // The rectangle is 4 x 4 like the source, so the copy needs no scaling.
    const RECT into{4, 4, 8, 8};
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(target.get(), nullptr, &into, rt.get(), nullptr, nullptr,
                                         D3DX_FILTER_NONE, 0),
              D3D_OK);
    Com<IDirect3DSurface9> readBack;
    device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, readBack.out(), nullptr);
    device_->GetRenderTargetData(target.get(), readBack.get());
    D3DLOCKED_RECT l{};
    readBack->LockRect(&l, nullptr, D3DLOCK_READONLY);
    WORD texel;
    // Texel (7, 7) received source texel (3, 3), which lies outside the black corner; a 5:6:5
    // texel takes 2 bytes.
    std::memcpy(&texel, static_cast<BYTE*>(l.pBits) + 7 * l.Pitch + 7 * 2, 2);
    readBack->UnlockRect();
    // The channels shrink to 2, 8 and 6, which pack to 0x1106.
    EXPECT_EQ(texel, (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3));
    // Reaches 2 texels past the 8 x 8 target and must be refused, not clipped.
    const RECT outside{6, 6, 10, 10};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(target.get(), nullptr, &outside, rt.get(), nullptr, nullptr,
                                         D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL);
}
