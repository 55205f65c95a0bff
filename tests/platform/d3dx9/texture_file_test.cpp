/*
 * Builds small image files in memory, loads them through D3DXCreateTextureFromFileInMemoryEx and
 * compares the resulting texels, formats and image information with known values. The fixture
 * helpers encode PNG, BMP, TGA and DDS bytes; Load supplies defaults for the long argument list
 * and returns the result code with the image information, while the texture comes back through a
 * reference. Later tests cover scaling, colour keys, mip chains, block compression and render
 * targets. Damaged files must give D3DXERR_INVALIDDATA, whereas bad arguments must give
 * D3DERR_INVALIDCALL.
 */
#include "platform/d3d9/policy.h"
#include "platform/d3dx9/d3dx9mesh.h"
#include "platform/d3dx9/d3dx9tex.h"
#include "tests/platform/d3d9/device_fixture.h"
#include "tests/platform/d3dx9/image_fixture.h"

#include <cstring>

using namespace image_fixture;

namespace {

// The information describes the file, not the texture, so its size and format may differ from
// those of the level created.
struct Loaded {
    HRESULT hr;
    D3DXIMAGE_INFO info;
};

// The defaults take the size from the file, make one A8R8G8B8 level and use a key of 0, which
// means no colour key. Usage and pool come last here, although the D3DX call takes them before the
// filters, so check the order when passing arguments by position.
Loaded Load(IDirect3DDevice9* device, const std::vector<BYTE>& file, Com<IDirect3DTexture9>& texture,
            UINT width = 0, UINT height = 0, UINT levels = 1, D3DFORMAT format = D3DFMT_A8R8G8B8,
            DWORD filter = D3DX_DEFAULT, DWORD mipFilter = D3DX_DEFAULT, D3DCOLOR key = 0, DWORD usage = 0,
            D3DPOOL pool = D3DPOOL_MANAGED) {
    Loaded r{};
    r.hr = D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<UINT>(file.size()), width,
                                               height, levels, usage, format, pool, filter, mipFilter, key,
                                               &r.info, nullptr, texture.out());
    return r;
}

D3DSURFACE_DESC Desc(IDirect3DTexture9* t, UINT level = 0) {
    D3DSURFACE_DESC d{};
    t->GetLevelDesc(level, &d);
    return d;
}

// Works on its own copy and sets alpha to 255, which is what a texel should read as when the file
// format stores no alpha.
Argb Opaque(Argb px) {
    for (D3DCOLOR& c : px)
        c |= 0xFF000000u;
    return px;
}

// Three by two texels, row by row from the top. The colours all differ, so a swapped row, column
// or channel shows up, and the mixed alphas reveal whether alpha was kept.
const Argb kSix = {0xFF102030, 0x80405060, 0xFF708090, 0x01A0B0C0, 0xFFD0E0F0, 0x7F0F1F2F};

} // namespace

using D3dxTextureFile = DeviceTest;

TEST_F(D3dxTextureFile, FilesAtSizeZeroKeepTheirSizeAndTexels) {
    std::vector<RGBQUAD> palette;
    std::vector<BYTE> indices;
    // Gives each texel a palette entry of its own, so the indices are simply 0 to 5.
    for (D3DCOLOR c : kSix) {
        indices.push_back(static_cast<BYTE>(palette.size()));
        // RGBQUAD stores blue, green, red and a reserved byte, and blue is the low byte of a
        // D3DCOLOR.
        palette.push_back({static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
    }
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        Argb texels;
        D3DFORMAT infoFormat;
        D3DXIMAGE_FILEFORMAT fileFormat;
    } cases[] = {
        {"png", Png(3, 2, kSix), kSix, D3DFMT_A8R8G8B8, D3DXIFF_PNG},
        {"bmp24", Bmp24(3, 2, kSix), Opaque(kSix), D3DFMT_R8G8B8, D3DXIFF_BMP},
        {"bmp v4 top-down", BmpV4TopDown(3, 2, kSix), kSix, D3DFMT_A8R8G8B8, D3DXIFF_BMP},
        {"bmp8", platform::gdi::EncodeBmp(3, 2, 8, indices.data(), 3, palette.data(), 6, 0, 0), Opaque(kSix),
         D3DFMT_P8, D3DXIFF_BMP},
        {"bmp8 top-down", Bmp8TopDown(3, 2, indices, kSix), Opaque(kSix), D3DFMT_P8, D3DXIFF_BMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IDirect3DTexture9> t;
        const Loaded r = Load(device_, c.file, t);
        ASSERT_EQ(r.hr, D3D_OK);
        EXPECT_EQ(Desc(t.get()).Width, 3u);
        EXPECT_EQ(Desc(t.get()).Height, 2u);
        EXPECT_EQ(Desc(t.get()).Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(Texels(t.get()), c.texels);
        EXPECT_EQ(r.info.Width, 3u);
        EXPECT_EQ(r.info.Height, 2u);
        EXPECT_EQ(r.info.Depth, 1u);
        EXPECT_EQ(r.info.MipLevels, 1u);
        EXPECT_EQ(r.info.Format, c.infoFormat);
        EXPECT_EQ(r.info.ResourceType, D3DRTYPE_TEXTURE);
        EXPECT_EQ(r.info.ImageFileFormat, c.fileFormat);

        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), static_cast<UINT>(c.file.size()), &info),
                  D3D_OK);
        // A byte comparison works because the structure is seven 32-bit fields without padding.
        // Both calls must describe the file identically.
        EXPECT_EQ(std::memcmp(&info, &r.info, sizeof info), 0);
    }
}

TEST_F(D3dxTextureFile, UnknownFormatFollowsTheFile) {
    struct Case {
        std::vector<BYTE> file;
        D3DFORMAT texture;
    } cases[] = {
        {Png(3, 2, kSix), D3DFMT_A8R8G8B8},
        {Bmp24(3, 2, kSix), D3DFMT_R8G8B8},
        {Tga(3, 2, kSix, {8, true, false, false, false}), D3DFMT_A8R8G8B8}, // palettes are not kept
    };
    for (const Case& c : cases) {
        Com<IDirect3DTexture9> t;
        // With D3DFMT_UNKNOWN the loader picks the texture format from the file instead of
        // converting to a requested one.
        ASSERT_EQ(Load(device_, c.file, t, 0, 0, 1, D3DFMT_UNKNOWN).hr, D3D_OK);
        EXPECT_EQ(Desc(t.get()).Format, c.texture);
    }
}

// The adapter list is replaced before DeviceTest::SetUp runs, so that a device created there sees
// the power-of-two restriction. In the other order the cap would come too late for it.
class D3dxTextureFilePow2 : public DeviceTest {
protected:
    void SetUp() override {
        auto adapter = platform::d3d9::DefaultAdapter();
        adapter.caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
        platform::d3d9::SetAdapters({adapter});
        DeviceTest::SetUp();
    }
};

TEST_F(D3dxTextureFilePow2, NonPowerOfTwoImagesAreBoxFilteredUp) {
    const Argb row = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    Argb px = row;
    px.insert(px.end(), row.begin(), row.end());
    Com<IDirect3DTexture9> t;
    const Loaded r = Load(device_, BmpV4TopDown(3, 2, px), t, 0, 0, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_BOX);
    ASSERT_EQ(r.hr, D3D_OK);
    ASSERT_EQ(Desc(t.get()).Width, 4u);
    ASSERT_EQ(Desc(t.get()).Height, 2u);
    // Each texel averages what it covers: [0, .75) red, [.75, 1.5) a quarter red and half green...
    const Argb expected = {0xFFFF0000, 0xFF55AA00, 0xFF00AA55, 0xFF0000FF};
    const Argb texels = Texels(t.get());
    EXPECT_EQ(Argb(texels.begin(), texels.begin() + 4), expected);
    EXPECT_EQ(Argb(texels.begin() + 4, texels.end()), expected);
    EXPECT_EQ(r.info.Width, 3u); // the file's size
}

TEST_F(D3dxTextureFile, ColorKeyClearsExactlyTheMatchingTexels) {
    // The second texel differs from the key only in alpha and the third only in its lowest blue
    // bit; both must survive, so all 32 bits take part in the comparison.
    const Argb px = {0xFF000000, 0xFE000000, 0xFF000001, 0xFF000000};
    Com<IDirect3DTexture9> t;
    ASSERT_EQ(Load(device_, BmpV4TopDown(4, 1, px), t, 0, 0, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE,
                   D3DX_DEFAULT, 0xFF000000)
                  .hr,
              D3D_OK);
    EXPECT_EQ(Texels(t.get()), (Argb{0, 0xFE000000, 0xFF000001, 0}));

    // The key applies before filtering: a keyed texel averages in as transparent black.
    ASSERT_EQ(Load(device_, BmpV4TopDown(2, 1, {0xFF000000, 0xFFFFFFFF}), t, 1, 1, 1, D3DFMT_A8R8G8B8,
                   D3DX_FILTER_BOX, D3DX_DEFAULT, 0xFF000000)
                  .hr,
              D3D_OK);
    // Transparent black and opaque white average to 127.5 in all four channels, which rounds to
    // 0x80. Keying after the filter would have found no match and left the texel opaque.
    EXPECT_EQ(Texels(t.get()), Argb{0x80808080});
}

TEST_F(D3dxTextureFile, MipChainsEndInTheAverageColour) {
    // Quadrants A B / C D of a 4 x 4 image.
    const D3DCOLOR a = 0xFF400000, b = 0xFF004000, c = 0xFF000040, d = 0x00404040;
    Argb px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px.push_back(y < 2 ? (x < 2 ? a : b) : (x < 2 ? c : d));
    for (DWORD filter : {D3DX_FILTER_BOX, D3DX_FILTER_TRIANGLE}) {
        SCOPED_TRACE(filter);
        Com<IDirect3DTexture9> t;
        ASSERT_EQ(Load(device_, BmpV4TopDown(4, 4, px), t, 0, 0, 0, D3DFMT_A8R8G8B8, filter, filter).hr,
                  D3D_OK);
        // Zero levels asks for the whole chain: 4, 2 and 1 texels wide.
        ASSERT_EQ(t->GetLevelCount(), 3u);
        EXPECT_EQ(Desc(t.get(), 2).Width, 1u);
        // Alpha is 3 * 255 / 4 = 191 (0xBF), and each colour channel is (0x40 + 0x40) / 4 = 0x20.
        // Quadrant d is transparent yet adds its full colour, so the average is not weighted by
        // alpha.
        EXPECT_EQ(Texels(t.get(), 2), Argb{0xBF202020});
        // Only the box filter keeps the quadrants apart at level 1; the triangle filter also draws
        // on neighbouring texels.
        if (filter == D3DX_FILTER_BOX) {
            EXPECT_EQ(Texels(t.get(), 1), (Argb{a, b, c, d}));
        }
    }
}

TEST_F(D3dxTextureFile, TgaLayoutsGiveTheSameTexels) {
    // Colours every layout stores exactly (5-bit channels of 0 or 31), with runs for RLE.
    const Argb px = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0x00FFFFFF, 0xFF0000FF, 0xFF0000FF};
    const Argb grey = {0xFF000000, 0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF404040, 0xFF404040};
    // The source is a pointer to one of the two images above, and the expected texels are made
    // opaque for the layouts that drop alpha. The 16-bit layout keeps its single alpha bit, which
    // is enough for alphas of 0 and 255.
    struct Case {
        int bits;
        bool mapped;
        const Argb* source;
        Argb expected;
        D3DFORMAT infoFormat;
    } kinds[] = {
        {32, false, &px, px, D3DFMT_A8R8G8B8}, {24, false, &px, Opaque(px), D3DFMT_R8G8B8},
        {16, false, &px, px, D3DFMT_A1R5G5B5}, {8, true, &px, Opaque(px), D3DFMT_P8},
        {8, false, &grey, grey, D3DFMT_L8},
    };
    for (const Case& k : kinds)
        for (int variant = 0; variant < 8; ++variant) {
            // The three low bits of the variant switch the three remaining layout flags, so 0 to 7
            // covers every combination. Variant 5, for example, sets the first and third flags and
            // leaves the second clear.
            const TgaLayout layout{k.bits, k.mapped, (variant & 1) != 0, (variant & 2) != 0,
                                   (variant & 4) != 0};
            SCOPED_TRACE(testing::Message()
                         << k.bits << (k.mapped ? " mapped" : "") << " variant " << variant);
            Com<IDirect3DTexture9> t;
            const Loaded r = Load(device_, Tga(3, 2, *k.source, layout), t);
            ASSERT_EQ(r.hr, D3D_OK);
            EXPECT_EQ(Texels(t.get()), k.expected);
            EXPECT_EQ(r.info.Format, k.infoFormat);
            EXPECT_EQ(r.info.ImageFileFormat, D3DXIFF_TGA);
        }
}

TEST_F(D3dxTextureFile, DdsLevelsAndFormatsComeFromTheFile) {
    // Two levels; the second is not the average of the first, so its texel shows where it came from.
    const Argb top = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    const std::vector<BYTE> file = Dds(2, 2, D3DFMT_A8R8G8B8, {Bytes32(top), Bytes32({0x12345678})});
    Com<IDirect3DTexture9> t;
    // D3DX_FROM_FILE takes the level count from the file, so the stored second level is loaded and
    // not generated.
    Loaded r = Load(device_, file, t, 0, 0, D3DX_FROM_FILE, D3DFMT_UNKNOWN);
    ASSERT_EQ(r.hr, D3D_OK);
    ASSERT_EQ(t->GetLevelCount(), 2u);
    EXPECT_EQ(Desc(t.get()).Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texels(t.get(), 1), Argb{0x12345678});
    EXPECT_EQ(r.info.MipLevels, 2u);
    EXPECT_EQ(r.info.ImageFileFormat, D3DXIFF_DDS);

    D3DXIMAGE_INFO info{};
    // Only the image information is requested here; no texture is created from this file.
    const std::vector<BYTE> cube = Dds(2, 2, D3DFMT_A8R8G8B8, {Bytes32(top)}, 0xFE00);
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(cube.data(), static_cast<UINT>(cube.size()), &info), D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
}

TEST_F(D3dxTextureFile, DxtBlocksAreKeptOrDecoded) {
    // Red and blue end points; rows use palette entries 0, 1, 2 and 3.
    const std::vector<BYTE> fourColour = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    // End points in the other order: entry 2 is their mean, entry 3 transparent black.
    const std::vector<BYTE> threeColour = {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF};
    // DXT5: alpha end points 255 and 0, the eight alpha entries across the first two rows.
    std::vector<BYTE> dxt5 = {0xFF, 0x00, 0x88, 0xC6, 0xFA, 0, 0, 0};
    // A DXT5 block is 16 bytes: the 8 alpha bytes come first and the colour half follows.
    dxt5.insert(dxt5.end(), fourColour.begin(), fourColour.end());
    const auto rows = [](D3DCOLOR r0, D3DCOLOR r1, D3DCOLOR r2, D3DCOLOR r3) {
        Argb out;
        for (D3DCOLOR c : {r0, r1, r2, r3})
            out.insert(out.end(), 4, c);
        return out;
    };
    // The two middle palette entries lie a third and two thirds of the way between the end points:
    // (2 * 255 + 0) / 3 = 170 (0xAA) and 255 / 3 = 85 (0x55).
    Argb alpha = rows(0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA);
    // As the first alpha end point is the larger, six steps of a seventh lie between them: 6 * 255
    // / 7 rounds to 219, 5 * 255 / 7 to 182, and so on down to 36.
    const int alphas[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    // Only the first eight texels change. The other eight use alpha entry 0 and so keep 255.
    for (int i = 0; i < 8; ++i)
        alpha[i] = (alpha[i] & 0xFFFFFF) | (static_cast<D3DCOLOR>(alphas[i]) << 24);
    struct Case {
        D3DFORMAT format;
        std::vector<BYTE> block;
        Argb texels;
    } cases[] = {
        {D3DFMT_DXT1, fourColour, rows(0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA)},
        {D3DFMT_DXT1, threeColour, rows(0xFF0000FF, 0xFFFF0000, 0xFF800080, 0)},
        {D3DFMT_DXT5, dxt5, alpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<BYTE> file = Dds(4, 4, c.format, {c.block});
        Com<IDirect3DTexture9> kept;
        ASSERT_EQ(Load(device_, file, kept, 0, 0, 1, D3DFMT_UNKNOWN).hr, D3D_OK);
        EXPECT_EQ(Desc(kept.get()).Format, c.format);
        D3DLOCKED_RECT l{};
        ASSERT_EQ(kept->LockRect(0, &l, nullptr, D3DLOCK_READONLY), D3D_OK);
        // A 4 x 4 image is a single block, so the comparison needs no row pitch.
        EXPECT_EQ(std::memcmp(l.pBits, c.block.data(), c.block.size()), 0);
        kept->UnlockRect(0);

        Com<IDirect3DTexture9> decoded;
        // The same file loaded with the default A8R8G8B8 has to be decoded.
        ASSERT_EQ(Load(device_, file, decoded).hr, D3D_OK);
        EXPECT_EQ(Texels(decoded.get()), c.texels);
    }
}

TEST_F(D3dxTextureFile, DxtFormatsAreEncodedOnRequest) {
    // Two 4 x 4 blocks: solid red, and green with transparent black texels.
    Argb px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            px.push_back(x < 4 ? 0xFFFF0000 : (x + y) % 2 ? 0xFF00FF00 : 0);
    // The round trip can be exact because the channels are only 0 or 255. The transparent texels
    // must be black, since that is the only transparent colour DXT1 can express.
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        SCOPED_TRACE(format);
        Com<IDirect3DTexture9> t;
        ASSERT_EQ(Load(device_, Png(8, 4, px), t, 0, 0, 1, format).hr, D3D_OK);
        D3DLOCKED_RECT l{};
        ASSERT_EQ(t->LockRect(0, &l, nullptr, D3DLOCK_READONLY), D3D_OK);
        const auto* bytes = static_cast<const BYTE*>(l.pBits);
        // Two blocks of 8 bytes for DXT1 or 16 for the others, lying in one row of blocks. They
        // are copied out before UnlockRect, after which the pointer is no longer valid.
        const std::vector<BYTE> blocks(bytes, bytes + 2 * (format == D3DFMT_DXT1 ? 8 : 16));
        t->UnlockRect(0);
        Com<IDirect3DTexture9> back;
        // Wrapping the encoded blocks in a DDS file lets the loader decode them, so this check
        // relies on the decoding tested above.
        ASSERT_EQ(Load(device_, Dds(8, 4, format, {blocks}), back).hr, D3D_OK);
        EXPECT_EQ(Texels(back.get()), px);
    }
}

TEST_F(D3dxTextureFile, UnlockableTexturesAreFilledThroughACopy) {
    Com<IDirect3DTexture9> t;
    ASSERT_EQ(Load(device_, BmpV4TopDown(3, 2, kSix), t, 0, 0, 1, D3DFMT_A8R8G8B8, D3DX_DEFAULT, D3DX_DEFAULT,
                   0, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT)
                  .hr,
              D3D_OK);
    Com<IDirect3DSurface9> level, copy;
    ASSERT_EQ(t->GetSurfaceLevel(0, level.out()), D3D_OK);
    // GetRenderTargetData needs a system-memory surface of the same size and format; the render
    // target itself cannot be locked.
    ASSERT_EQ(
        device_->CreateOffscreenPlainSurface(3, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, copy.out(), nullptr),
        D3D_OK);
    ASSERT_EQ(device_->GetRenderTargetData(level.get(), copy.get()), D3D_OK);
    D3DLOCKED_RECT l{};
    ASSERT_EQ(copy->LockRect(&l, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are compared one by one, 3 texels * 4 bytes = 12, because the pitch may be larger than
    // that.
    for (UINT y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(static_cast<BYTE*>(l.pBits) + y * l.Pitch, &kSix[y * 3], 12), 0);
    copy->UnlockRect();
}

TEST_F(D3dxTextureFile, UnreadableBytesFailCleanly) {
    const std::vector<BYTE> png = Png(3, 2, kSix), bmp = Bmp24(3, 2, kSix);
    const std::vector<BYTE> tga = Tga(3, 2, kSix, {32, false, false, false, false});
    const std::vector<BYTE> rle = Tga(3, 2, kSix, {32, false, false, false, true});
    const std::vector<BYTE> dds = Dds(2, 2, D3DFMT_A8R8G8B8, {Bytes32(Argb(4, 0))});
    std::vector<BYTE> badIndex = Tga(3, 2, kSix, {8, true, false, false, false});
    // The uncompressed index data ends the file, so this alters the index of one texel.
    badIndex.back() = 200; // beyond the six map entries
    std::vector<BYTE> hugeDds = Dds(2, 2, D3DFMT_A8R8G8B8, {});
    // A DDS file holds its height at byte 12 and its width at byte 16, low byte first, so both
    // become 65535. At 4 bytes a texel that is about 17 GB, more than 32 bits can count, while the
    // file holds no texels.
    hugeDds[12] = hugeDds[13] = hugeDds[16] = hugeDds[17] = 0xFF;
    // Keeps the first bytes of a file; the number to keep must not exceed its size.
    const auto cut = [](const std::vector<BYTE>& v, size_t keep) {
        return std::vector<BYTE>(v.begin(), v.begin() + keep);
    };
    struct Case {
        const char* name;
        std::vector<BYTE> file;
    } cases[] = {
        {"png cut", cut(png, png.size() / 2)},
        {"bmp cut", cut(bmp, bmp.size() - 4)},
        {"tga cut", cut(tga, tga.size() - 1)},
        {"tga rle cut", cut(rle, rle.size() - 1)},
        {"dds cut", cut(dds, dds.size() - 1)},
        {"dds header only", cut(dds, 60)},
        {"dds without texels", hugeDds},
        {"tga index beyond the map", badIndex},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0,   0, 0, ',', 0,
                 0,   0,   0,   1,   0,   1,   0, 0, 2, 2, 'D', 1, 0, ';'}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com<IDirect3DTexture9> t;
        EXPECT_EQ(Load(device_, c.file, t).hr, D3DXERR_INVALIDDATA);
        // A failed load must leave the texture pointer empty.
        EXPECT_FALSE(t);
    }
    Com<IDirect3DTexture9> t;
    // The pointer is good but the size is 0, which counts as a bad argument and not as bad data.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, png.data(), 0, 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                                  nullptr, t.out()),
              D3DERR_INVALIDCALL);
    // The D3DX filter kinds run from 1 for NONE to 5 for BOX, so 0 and 6 lie just outside on
    // either side.
    for (DWORD filter : {0u, 6u})
        EXPECT_EQ(Load(device_, png, t, 0, 0, 1, D3DFMT_A8R8G8B8, filter).hr, D3DERR_INVALIDCALL);
    EXPECT_FALSE(t);
}
