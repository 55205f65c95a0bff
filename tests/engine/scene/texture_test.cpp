/*
 * Follows textures from image files, bytes in memory, pixel arrays, GDI bitmaps and plain colours
 * through the engine's entry functions to the texels on the device. A test typically builds its
 * input, makes the texture and reads the main device's copy back. Search paths, options and cached
 * entries belong to the running engine, so they have to be set before the load they are meant to
 * affect. TexturePtr locals hold the references and let go while the engine still runs, which
 * leaves the raw pointer free to receive the next result.
 */
#include "engine/scene/loader_api.h"
#include "engine/scene/texture.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using wq5test::LevelDesc;
using wq5test::Texels32;
using wq5test::TexturePtr;

class Textures : public wq5test::TextureTest {};

const uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Decodes a saved or handed-out image back into ARGB pixels.
std::vector<uint32_t> PixelsOf(Gdiplus::Bitmap& bitmap) {
    std::vector<uint32_t> out;
    for (UINT y = 0; y < bitmap.GetHeight(); ++y)
        for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
            out.push_back(c.GetValue());
        }
    return out;
}

TEST_F(Textures, ColourKeyMarkLoadAndSave) {
    // The load below asks for key.png in small letters, so the name has to match without regard to
    // case.
    files.write("Maps/Key.png", wq5test::PngBytes(2, 1, {kBlack, kWhite}));
    ASSERT_EQ(SetTextureSearchPaths("M:\\Maps", FALSE), S_OK);
    Texture_* raw = nullptr;
    ASSERT_EQ(LoadTexture("key.png", nullptr, &raw), S_OK);
    TexturePtr texture(raw);
    // Opaque black is marked by lowering its alpha from 0xFF to 0xFE, which tells it apart from
    // other texels; white passes unchanged.
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0xFE000000, kWhite})) << "black is the colour key";
    // Starts at 9, so the 0 expected below must have been written by the call. An alpha of 0xFE is
    // not enough to make the texture count as transparent.
    BYTE transparent = 9;
    EXPECT_EQ(GetTextureAlphaState(raw, &transparent), S_OK);
    EXPECT_EQ(transparent, 0) << "keyed texels count as opaque";
    UINT w = 0, h = 0;
    EXPECT_EQ(raw->GetSourceImageSize(&w, &h), S_OK);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 1u);
    EXPECT_EQ(LevelDesc(raw).Format, D3DFMT_A8R8G8B8);

    // The handed-out bitmap keeps the mark; the saved file has the opaque texel back.
    Gdiplus::Bitmap* bitmap = nullptr;
    ASSERT_EQ(GetTextureBitmap(raw, &bitmap), S_OK);
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<uint32_t>{0xFE000000, kWhite}));
    delete bitmap;
    // Saving raises the mark's 0xFE to 0xFF again, so the key does not end up in the file as a
    // slight transparency.
    ASSERT_EQ(SaveTextureImage(raw, "M:\\out.png", "image/png"), S_OK);
    const std::string saved = wq5test::ReadFileBytes(files.path() / "out.png");
    ASSERT_GT(saved.size(), 8u);
    EXPECT_EQ(saved.substr(1, 3), "PNG");
    Gdiplus::Bitmap back(std::u16string(u"M:\\out.png").c_str());
    EXPECT_EQ(PixelsOf(back), (std::vector<uint32_t>{kBlack, kWhite}));

    EXPECT_EQ(SaveTextureImage(raw, "M:\\out.xyz", "image/x-none"), E_FAIL);
}

TEST_F(Textures, KeptFileBytesAreSavedAsTheFile) {
    // Set before the load, because the bytes are kept while the file is read. GetTextureBitmap
    // then decodes those bytes, so black comes back as 0xFF000000 and not as the marked
    // 0xFE000000.
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    files.write("Key.png", wq5test::PngBytes(2, 1, {kBlack, 0x80FF0000}));
    SetTextureSearchPaths("M:\\", FALSE);
    Texture_* raw = nullptr;
    ASSERT_EQ(LoadTexture("KEY.PNG", nullptr, &raw), S_OK);
    TexturePtr texture(raw);
    BYTE transparent = 0;
    GetTextureAlphaState(raw, &transparent);
    EXPECT_EQ(transparent, 1);
    Gdiplus::Bitmap* bitmap = nullptr;
    ASSERT_EQ(GetTextureBitmap(raw, &bitmap), S_OK);
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<uint32_t>{kBlack, 0x80FF0000})) << "the file's own image";
    delete bitmap;
}

TEST_F(Textures, EightBitBmpComesOutFlipped) {
    // Two rows: the top row grey 10 and 20, the bottom row 30 and 40.
    const std::string bmp = wq5test::Bmp8Bytes(2, 2, {10, 20, 30, 40});
    // Palette entry i is grey i, so index 10 becomes 0xFF0A0A0A.
    auto grey = [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; };
    Texture_* raw = nullptr;
    // This entry turns the rows of an 8-bit BMP round: the image's top row, 10 and 20, becomes the
    // texture's second row, and the flipped flag records it.
    ASSERT_EQ(CreateTextureFromFileData(reinterpret_cast<const BYTE*>(bmp.data()),
                                        static_cast<DWORD>(bmp.size()), nullptr, &raw, nullptr),
              S_OK);
    TexturePtr flipped(raw);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{grey(30), grey(40), grey(10), grey(20)}));
    BYTE f = 0;
    EXPECT_EQ(GetTextureFlipped(raw, &f), S_OK);
    EXPECT_EQ(f, 1);

    // The same bytes through the memory entry keep their rows, and are taken as they are.
    ASSERT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(bmp.data()),
                                      static_cast<DWORD>(bmp.size()), nullptr, &raw, nullptr),
              S_OK);
    TexturePtr upright(raw);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{grey(10), grey(20), grey(30), grey(40)}));
    GetTextureFlipped(raw, &f);
    EXPECT_EQ(f, 0);

    // A flipped texture's bitmap is the texture's, even while the file bytes are kept.
    SetEngineOption(kLoaderKindTexture, 1);
    // The kept bytes hold the rows upright and would disagree with the texture. The bitmap is
    // therefore built from the texels, with 30 and 40 first, unlike that of a kept PNG, which
    // comes from the file bytes.
    ASSERT_EQ(CreateTextureFromFileData(reinterpret_cast<const BYTE*>(bmp.data()),
                                        static_cast<DWORD>(bmp.size()), nullptr, &raw, "flip.bmp"),
              S_OK);
    TexturePtr named(raw);
    Gdiplus::Bitmap* bitmap = nullptr;
    ASSERT_EQ(GetTextureBitmap(raw, &bitmap), S_OK);
    EXPECT_EQ(PixelsOf(*bitmap), (std::vector<uint32_t>{grey(30), grey(40), grey(10), grey(20)}));
    delete bitmap;
}

TEST_F(Textures, BmpColoursUsedAbove256IsCut) {
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    // The header claims 300 colours, more than the 256 that an 8-bit index can reach.
    files.write("Many.bmp", wq5test::Bmp8Bytes(1, 1, {7}, 300));
    SetTextureSearchPaths("M:\\", FALSE);
    Texture_* raw = nullptr;
    ASSERT_EQ(LoadTexture("many.bmp", nullptr, &raw), S_OK);
    TexturePtr texture(raw);
    DWORD size = 0;
    const BYTE* data = nullptr;
    ASSERT_EQ(GetTextureSourceData(raw, &size, &data, nullptr), S_OK);
    ASSERT_GT(size, 50u);
    // The colours-used field lies 32 bytes into the info header, which follows the 14-byte file
    // header: 14 + 32 = 46, low byte first. The kept copy itself carries the 256, so a later
    // reader of the bytes gets a count that fits the palette.
    EXPECT_EQ(data[46] | data[47] << 8 | data[48] << 16 | data[49] << 24, 256);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0xFF070707}));
}

TEST_F(Textures, ColourTextureBytesAndCache) {
    Texture_* red = nullptr;
    // The colour has red in its low byte, as a COLORREF does, while a texel in memory is B, G, R,
    // A. 0x0000FF therefore sets the third byte.
    ASSERT_EQ(CreateColorTexture(0x0000FF, &red, nullptr), S_OK);
    TexturePtr owned(red);
    IDirect3DTexture9* d3d = red->DefaultTexture();
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(d3d->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* texel = static_cast<const BYTE*>(locked.pBits);
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 255);
    EXPECT_EQ(texel[3], 255);
    d3d->UnlockRect(0);
    // Without a name there is no loader entry to share, and without an image there is no source
    // size to report.
    EXPECT_EQ(red->entry, nullptr);
    EXPECT_EQ(red->GetSourceImageSize(nullptr, nullptr), E_FAIL);

    Texture_* a = nullptr;
    Texture_* b = nullptr;
    ASSERT_EQ(CreateColorTexture(0x123456, &a, "Plain Blue"), S_OK);
    // The name matches without regard to case, so this returns the first texture with one more
    // reference. The white asked for here is ignored: 0x123456 still reads as 0xFF563412.
    ASSERT_EQ(CreateColorTexture(0xFFFFFF, &b, "plain blue"), S_OK);
    EXPECT_EQ(a, b) << "cached by name";
    EXPECT_EQ(a->refCount, 2);
    EXPECT_EQ(Texels32(b), (std::vector<uint32_t>{0xFF563412}));
    // Releasing drops one reference and clears the pointer passed in; a still holds the other.
    QVReleaseTexture(&b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(a->refCount, 1);
    QVReleaseTexture(&a);
}

TEST_F(Textures, LoadAlongSearchPathsAndFromTheCache) {
    files.write("Maps/Tex/Wood.png", wq5test::PngBytes(4, 2, std::vector<uint32_t>(8, 0xFF808080)));
    files.write("Other/Wood.png", wq5test::PngBytes(1, 1, {kWhite}));
    files.write("Maps/Broken.png", "not an image at all");
    // The first folder does not exist, so the search has to go on to the second.
    ASSERT_EQ(SetTextureSearchPaths("M:\\Nowhere;M:\\Maps", FALSE), S_OK);
    Texture_* first = nullptr;
    Texture_* second = nullptr;
    ASSERT_EQ(LoadTexture("tex\\wood.png", nullptr, &first), S_OK);
    ASSERT_EQ(LoadTexture("TEX\\WOOD.PNG", nullptr, &second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    char* reference = nullptr;
    ASSERT_EQ(first->GetLoadNames(nullptr, &reference), S_OK);
    // The reported form is the search folder, a > and the name below that folder, in capitals. The
    // string is a new[] copy that the caller deletes.
    EXPECT_STREQ(reference, "M:\\MAPS>TEX\\WOOD.PNG");
    delete[] reference;
    EXPECT_NEAR(first->horizontalResolution, 96.0f, 0.1f) << "GDI+ read the file";

    // Released twice, the texture waits in the cache and comes back with count 1.
    Texture_* kept = first;
    QVReleaseTexture(&first);
    QVReleaseTexture(&second);
    ASSERT_EQ(LoadTexture("tex\\wood.png", nullptr, &first), S_OK);
    // kept is a bare address without a reference; the match shows that the cached texture came
    // back.
    EXPECT_EQ(first, kept);
    EXPECT_EQ(first->refCount, 1);
    QVReleaseTexture(&first);

    // The folder searched first wins; the reported form goes to its folder again.
    ASSERT_EQ(SetTextureSearchPaths("M:\\Other;M:\\Maps", FALSE), S_OK);
    // The earlier result must not answer the next load, which has to find the file again. Width 4
    // tells the 4 x 2 image from the 1 x 1 one in Other.
    ASSERT_EQ(InvalidateLoaderKind(kLoaderKindTexture), S_OK);
    ASSERT_EQ(LoadTexture("M:\\MAPS>TEX\\WOOD.PNG", nullptr, &first), S_OK);
    EXPECT_EQ(wq5test::LevelDesc(first).Width, 4u);
    QVReleaseTexture(&first);

    // Not null beforehand, so the null expected below proves that a failed load clears the
    // caller's pointer.
    Texture_* none = reinterpret_cast<Texture_*>(1);
    EXPECT_EQ(LoadTexture(" ", nullptr, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(LoadTexture("missing.png", nullptr, &none), E_FAIL);
    EXPECT_NE(LoadTexture("broken.png", nullptr, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    // referenceName can be null, so the pointer is tested before a string is built from it.
    for (LoadEntry* e : engine->loaders.Entries())
        EXPECT_EQ(e->referenceName.get() &&
                      std::string(e->referenceName.get()).find("BROKEN") != std::string::npos,
                  false)
            << "an entry that does not decode is dropped";
    EXPECT_EQ(LoadTexture(nullptr, nullptr, &none), E_INVALIDARG);
}

TEST_F(Textures, OversizedImagesAreReducedPerDimension) {
    // The engine is stopped before the adapter caps change and started again afterwards, so its
    // device and textures are made under the new limit.
    wq5test::StopEngine();
    auto adapters = platform::d3d9::Adapters();
    adapters[0].caps.MaxTextureWidth = 4;
    platform::d3d9::SetAdapters(adapters);
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    // One colour throughout, so shrinking leaves texel 0 at the same value.
    const std::string png = wq5test::PngBytes(8, 2, std::vector<uint32_t>(16, 0xFF204060));
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(png.data()),
                                      static_cast<DWORD>(png.size()), nullptr, &raw, nullptr),
              S_OK);
    TexturePtr texture(raw);
    // Width 8 is cut to 4 while height 2 is within its limit and stays, so the proportions are not
    // kept.
    EXPECT_EQ(wq5test::LevelDesc(raw).Width, 4u);
    EXPECT_EQ(wq5test::LevelDesc(raw).Height, 2u);
    UINT w = 0, h = 0;
    raw->GetSourceImageSize(&w, &h);
    EXPECT_EQ(w, 8u) << "the source size is the image's";
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(Texels32(raw)[0], 0xFF204060u);
}

// A JPEG larger than the device takes is decoded no larger than its texture (by eighths, then
// reduced to the cap), and reports its own size, as a PNG does.
TEST_F(Textures, AnOversizedJpegIsDecodedAtTheTextureSize) {
    wq5test::StopEngine();
    auto adapters = platform::d3d9::Adapters();
    adapters[0].caps.MaxTextureWidth = 16;
    adapters[0].caps.MaxTextureHeight = 16;
    platform::d3d9::SetAdapters(adapters);
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    Gdiplus::Bitmap source(256, 64, Gdiplus::PixelFormat24bppRGB);
    for (INT y = 0; y < 64; ++y)
        for (INT x = 0; x < 256; ++x)
            source.SetPixel(x, y, Gdiplus::Color(255, 0x20, 0x40, 0x60));
    CLSID jpeg{};
    ASSERT_GE(FindImageEncoder(u"image/jpeg", &jpeg), 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(EncodeImageToMemory(jpeg, 95, &source, &data, &size));
    // The encoder returns a new[] array; this owner frees it even when an assertion leaves the
    // test early.
    const std::unique_ptr<BYTE[]> bytes(data);
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromMemory(bytes.get(), size, nullptr, &raw, nullptr), S_OK);
    TexturePtr texture(raw);
    // 256 and 64 are both capped at 16, which turns a 4:1 image into a square texture.
    EXPECT_EQ(wq5test::LevelDesc(raw).Width, 16u);
    EXPECT_EQ(wq5test::LevelDesc(raw).Height, 16u);
    UINT w = 0, h = 0;
    raw->GetSourceImageSize(&w, &h);
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 64u);
    const uint32_t texel = Texels32(raw)[0];
    // JPEG is lossy, so a channel may be off by a few steps.
    EXPECT_NEAR(static_cast<int>((texel >> 16) & 0xFF), 0x20, 4);
    EXPECT_NEAR(static_cast<int>(texel & 0xFF), 0x60, 4);
}

TEST_F(Textures, ImagesGdiplusCannotReadGoToD3dx) {
    // A TGA file: 1 x 1, 32 bits, uncompressed true colour; D3DX applies the colour key itself.
    const BYTE tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 0, 0, 0, 255};
    Texture_* raw = nullptr;
    // The pixel is the last four bytes, opaque black as B, G, R, A. D3DX clears a keyed texel to
    // 0, where the GDI+ path marks it as 0xFE000000.
    ASSERT_EQ(CreateTextureFromMemory(tga, sizeof tga, nullptr, &raw, nullptr), S_OK);
    TexturePtr texture(raw);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0})) << "keyed by D3DX: transparent black";
    EXPECT_EQ(raw->horizontalResolution, 72.0f);
    ASSERT_TRUE(raw->sourceInfo);
    EXPECT_EQ(raw->sourceInfo->ImageFileFormat, D3DXIFF_TGA);

    const BYTE junk[] = {1, 2, 3};
    // The texture above stays with its owner, so raw can take a non-null value that the failing
    // call has to clear.
    raw = reinterpret_cast<Texture_*>(1);
    EXPECT_EQ(CreateTextureFromMemory(junk, sizeof junk, nullptr, &raw, "junk"), E_FAIL);
    EXPECT_EQ(raw, nullptr);
    LoadEntry* entry = nullptr;
    EXPECT_NE(engine->loaders.ResolveName(kLoaderKindTexture, "junk", true, &entry), 0)
        << "the memory entry went with the failure";
}

// A loader that answers names from a table and names alternatives for some.
struct AlternativesLoader {
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<LoaderAlternativeStruct_TYP>> alternatives;
    Loader_* loader = nullptr;
    ~AlternativesLoader() {
        // The engine is asked for first, so a test that has stopped it does not call DestroyLoader
        // without one.
        if (loader && CurrentEngine()) DestroyLoader(&loader);
    }
    // The bytes and the name are handed over as new[] copies, which Free deletes, so the map keeps
    // its own. A name outside the map gets kLoaderNotMine and leaves the outputs untouched.
    static int Read(const LoaderRequest* r, BYTE** data, DWORD* size, char** name, DWORD*) {
        auto& self = *static_cast<AlternativesLoader*>(r->userData);
        auto it = self.files.find(r->name);
        if (it == self.files.end()) return kLoaderNotMine;
        *data = new BYTE[it->second.size()];
        std::copy(it->second.begin(), it->second.end(), *data);
        *size = static_cast<DWORD>(it->second.size());
        *name = CopyName(r->name).release();
        return 0;
    }
    static void Free(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
        delete[] data;
        delete[] name;
    }
    static int Alternatives(void* user, const char* name, IqornVector<LoaderAlternativeStruct_TYP>* out) {
        auto& self = *static_cast<AlternativesLoader*>(user);
        auto it = self.alternatives.find(name);
        if (it == self.alternatives.end()) return kLoaderNotMine;
        for (const auto& a : it->second)
            out->PushBack(a);
        return 0;
    }
    // The callbacks get this object as user data, so it must stay at its address until its loader
    // is destroyed. A failing ASSERT_EQ leaves just this method, not the test that called it.
    void Register() {
        const LoaderCallbacks callbacks{Read, Free, nullptr, this, nullptr, Alternatives, nullptr};
        ASSERT_EQ(CreateLoader(kLoaderKindTexture, &callbacks, TRUE, &loader), S_OK);
    }
};

TEST_F(Textures, AlternativesLoadWithTheTexture) {
    // Declared ahead of the TexturePtr locals, so it is destroyed after them and still exists
    // while they release their textures.
    AlternativesLoader loader;
    loader.files["BASE"] = wq5test::PngBytes(1, 1, {0xFF112233});
    loader.files["WINTER"] = wq5test::PngBytes(1, 1, {kWhite});
    // MISSING has no file, so of the two names one is left, and its number 3 comes through as the
    // second member of the pair.
    loader.alternatives["BASE"] = {{"WINTER", 3}, {"MISSING", 4}};
    loader.alternatives["WINTER"] = {{"BASE", 1}}; // alternatives of alternatives are not loaded
    loader.Register();
    Texture_* raw = nullptr;
    ASSERT_EQ(LoadTexture("BASE", nullptr, &raw), S_OK);
    TexturePtr base(raw);
    ASSERT_EQ(raw->alternatives.size(), 1u) << "a failed alternative is skipped";
    EXPECT_EQ(raw->alternatives[0].second, 3);
    // Borrowed from base, which holds the reference, so there is no release here.
    Texture_* winter = raw->alternatives[0].first;
    EXPECT_EQ(Texels32(winter), (std::vector<uint32_t>{kWhite}));
    EXPECT_TRUE(winter->alternatives.empty());

    // Colour textures with a name ask for theirs too, and make them in the same colour.
    loader.alternatives["SWATCH"] = {{"SWATCH-2", 9}};
    Texture_* swatch = nullptr;
    // SWATCH-2 has no file either; it is made from the colour, not loaded. Green is the middle
    // byte, so 0x00FF00 keeps its digits whichever end red is on.
    ASSERT_EQ(CreateColorTexture(0x00FF00, &swatch, "SWATCH"), S_OK);
    TexturePtr owned(swatch);
    ASSERT_EQ(swatch->alternatives.size(), 1u);
    EXPECT_EQ(Texels32(swatch->alternatives[0].first), (std::vector<uint32_t>{0xFF00FF00}));
}

TEST_F(Textures, BumpMapsFromHeights) {
    // Heights (blue bytes) 0, 64, 200 in one row of three, then 10, 20, 30.
    const std::vector<BYTE> pixels = {0,  0, 0, 255, 64, 0, 0, 255, 200, 0, 0, 255,
                                      10, 0, 0, 255, 20, 0, 0, 255, 30,  0, 0, 255};
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 3, 2, nullptr, &raw, nullptr), S_OK);
    TexturePtr height(raw);
    Texture_* bump = nullptr;
    // A du is the left neighbour minus the right one, wrapping at the edges. With two rows the
    // neighbours above and below are the same texel, so dv comes out as 0.
    ASSERT_EQ(GetBumpTexture(raw, &bump, D3DFMT_V8U8), S_OK);
    EXPECT_EQ(raw->refCount, 2) << "the bump map holds its source";
    IDirect3DTexture9* d3d = bump->DefaultTexture();
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(d3d->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* v = static_cast<const signed char*>(locked.pBits);
    // Texel (0, 0): du = h(2,0) - h(1,0) = 136 -> low byte -120; dv = h(0,1) - h(0,1) = 10 - 10 = 0.
    EXPECT_EQ(v[0], static_cast<signed char>(200 - 64));
    EXPECT_EQ(v[1], 0);
    // Texel (1, 0): du = 0 - 200; dv = h(1,1) - h(1,1) = 0.
    EXPECT_EQ(v[2], static_cast<signed char>(-200));
    // Texel (0, 1): du = h(2,1) - h(1,1) = 10; dv = h(0,0) - h(0,0) = 0.
    const auto* row1 = v + locked.Pitch;
    EXPECT_EQ(row1[0], 10);
    d3d->UnlockRect(0);

    Texture_* again = nullptr;
    ASSERT_EQ(GetBumpTexture(raw, &again, D3DFMT_X8L8V8U8), S_OK);
    EXPECT_EQ(again, bump) << "the first bump map, whatever the format";
    EXPECT_EQ(wq5test::LevelDesc(again).Format, D3DFMT_V8U8);
    // Both references to the one bump map must go before a map in another format can be made,
    // which the calls further down rely on.
    QVReleaseTexture(&again);
    QVReleaseTexture(&bump);
    EXPECT_EQ(raw->refCount, 1) << "the last release of the bump map let go of its source";
    EXPECT_EQ(raw->bumpTexture, nullptr);

    // The other layouts: X8L8V8U8 carries the luminance, L6V5U5 packs the top bits.
    ASSERT_EQ(GetBumpTexture(raw, &bump, D3DFMT_X8L8V8U8), S_OK);
    std::vector<uint32_t> x8 = Texels32(bump);
    EXPECT_EQ(x8[2] >> 16 & 0xFF, 10u) << "height 200 is above 128";
    EXPECT_EQ(x8[0] >> 16 & 0xFF, 127u);
    QVReleaseTexture(&bump);
    ASSERT_EQ(GetBumpTexture(raw, &bump, D3DFMT_L6V5U5), S_OK);
    ASSERT_EQ(bump->DefaultTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const WORD word = *static_cast<const WORD*>(locked.pBits);
    // U takes the low five bits from the top of the slope's byte: 136 >> 3 = 17. Luminance takes
    // the top six bits: 127 / 4 = 31.
    EXPECT_EQ(word & 31, (136 >> 3) & 31);
    EXPECT_EQ(word >> 10, 127 / 4);
    bump->DefaultTexture()->UnlockRect(0);
    QVReleaseTexture(&bump);

    // A 16-bit source has no height byte.
    TextureOptions options = kDefaultTextureOptions;
    options.format = D3DFMT_R5G6B5;
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 3, 2, &options, &raw, nullptr), S_OK);
    TexturePtr narrow(raw);
    EXPECT_EQ(GetBumpTexture(raw, &bump, D3DFMT_V8U8), E_FAIL);
}

TEST_F(Textures, AverageColour) {
    TextureOptions options = kDefaultTextureOptions;
    options.format = D3DFMT_R5G6B5;
    const std::vector<BYTE> red(2 * 2 * 4, 0);
    std::vector<BYTE> pixels = red;
    // Sets bytes 2 and 3 of each pixel, which are red and alpha in B, G, R, A order; blue and
    // green stay 0.
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i + 2] = pixels[i + 3] = 255;
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 2, 2, &options, &raw, nullptr), S_OK);
    TexturePtr r565(raw);
    float c[4] = {9, 9, 9, 9};
    ASSERT_EQ(raw->GetAverageColor(&c[0], &c[1], &c[2], &c[3]), S_OK);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 0.0f) << "no alpha in R5G6B5";

    // A8R8G8B8: half the texels transparent white, measured on the smallest level.
    pixels = {255, 255, 255, 255, 255, 255, 255, 0};
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 2, 1, nullptr, &raw, nullptr), S_OK);
    TexturePtr argb(raw);
    ASSERT_EQ(raw->GetAverageColor(nullptr, nullptr, &c[2], &c[3]), S_OK);
    EXPECT_NEAR(c[2], 1.0f, 1e-6);
    // Alpha 255 and 0 blend to 127.5, which a byte cannot hold exactly, hence a wider tolerance
    // than for the colour.
    EXPECT_NEAR(c[3], 0.5f, 0.01);
    EXPECT_EQ(raw->averageColorValid, 1);

    options.format = D3DFMT_A4R4G4B4;
    ASSERT_EQ(CreateTextureFromPixels(pixels.data(), nullptr, 2, 1, &options, &raw, nullptr), S_OK);
    TexturePtr other(raw);
    // A4R4G4B4 carries both colour and alpha, yet the average is refused with an error rather than
    // estimated.
    EXPECT_EQ(raw->GetAverageColor(&c[0], nullptr, nullptr, nullptr), E_FAIL);
}

TEST_F(Textures, PixelArraysAndBitmapHandles) {
    // Without a palette: B, G, R, A with the colour key marked.
    const std::vector<BYTE> bgra = {0, 0, 0, 255, 1, 2, 3, 4};
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(bgra.data(), nullptr, 2, 1, nullptr, &raw, "pixels.src"), S_OK);
    TexturePtr plain(raw);
    // The words are little-endian, so bytes 1, 2, 3, 4 read as 0x04030201 and the alpha of 4 is
    // kept.
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0xFE000000, 0x04030201}));
    char* reference = nullptr;
    raw->GetLoadNames(nullptr, &reference);
    // Pixels from memory have no search folder, so the reference is the name alone, in capitals.
    EXPECT_STREQ(reference, "PIXELS.SRC");
    delete[] reference;

    // With a palette: one index per pixel, rows of any width.
    std::vector<RGBQUAD> palette(256);
    // RGBQUAD is blue, green, red, reserved, so this is 0xFF1E140A: alpha becomes 0xFF and the
    // reserved 0 is not used for it. Entry 6 is black and gets the key mark.
    palette[5] = RGBQUAD{10, 20, 30, 0};
    palette[6] = RGBQUAD{0, 0, 0, 0};
    const std::vector<BYTE> indices = {5, 6, 6, 5, 5, 6}; // 3 x 2
    ASSERT_EQ(CreateTextureFromPixels(indices.data(), palette.data(), 3, 2, nullptr, &raw, nullptr), S_OK);
    TexturePtr paletted(raw);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0xFF1E140A, 0xFE000000, 0xFE000000, 0xFF1E140A,
                                                    0xFF1E140A, 0xFE000000}));

    // The raw copy: no image description, the bytes as they are.
    TextureOptions raw_copy = kDefaultTextureOptions;
    // This format skips the colour key as well, so black stays 0xFF000000. Palette indices are
    // stored as they are instead of being looked up, which gives D3DFMT_P8.
    raw_copy.format = kRawCopyFormat;
    ASSERT_EQ(CreateTextureFromPixels(bgra.data(), nullptr, 2, 1, &raw_copy, &raw, nullptr), S_OK);
    TexturePtr copied(raw);
    EXPECT_EQ(Texels32(raw), (std::vector<uint32_t>{0xFF000000, 0x04030201}));
    EXPECT_EQ(raw->GetSourceImageSize(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(wq5test::LevelDesc(raw).Format, D3DFMT_A8R8G8B8);
    ASSERT_EQ(CreateTextureFromPixels(indices.data(), palette.data(), 3, 2, &raw_copy, &raw, nullptr), S_OK);
    TexturePtr p8(raw);
    EXPECT_EQ(wq5test::LevelDesc(raw).Format, D3DFMT_P8);

    EXPECT_EQ(CreateTextureFromPixels(bgra.data(), nullptr, 0, 1, nullptr, &raw, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateTextureFromPixels(nullptr, nullptr, 1, 1, nullptr, &raw, nullptr), E_INVALIDARG);
    // Such an image would need 2^62 bytes, which wraps to 0 in 32 bits. It has to be refused
    // before the pixels are read, since the array holds 8 bytes.
    EXPECT_EQ(CreateTextureFromPixels(bgra.data(), nullptr, 0x40000000, 0x40000000, nullptr, &raw, nullptr),
              E_INVALIDARG);

    // A GDI bitmap: 2 x 1, a red and a black pixel.
    const uint32_t gdiPixels[2] = {0x00FF0000, 0x00000000};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, gdiPixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(CreateTextureFromBitmapHandle(bitmap, nullptr, &raw, "from.gdi"), S_OK);
    TexturePtr fromBitmap(raw);
    const std::vector<uint32_t> texels = Texels32(raw);
    ASSERT_EQ(texels.size(), 2u);
    // The high byte of these GDI pixels carries no alpha, so the comparison masks it out.
    EXPECT_EQ(texels[0] & 0xFFFFFF, 0xFF0000u);
    ASSERT_EQ(CreateTextureFromBitmapHandle(bitmap, &raw_copy, &raw, nullptr), S_OK);
    TexturePtr rawBitmap(raw);
    EXPECT_EQ(wq5test::LevelDesc(raw).Format, D3DFMT_X8R8G8B8);
    // The handle stays the caller's: two textures were made from it, and it is still deleted here.
    DeleteObject(bitmap);
    EXPECT_EQ(CreateTextureFromBitmapHandle(nullptr, nullptr, &raw, nullptr), E_INVALIDARG);
}

TEST_F(Textures, FurtherDevicesGetCopies) {
    // None of these pixels is black, so no key mark alters them and the copy can be compared byte
    // for byte.
    const std::vector<BYTE> bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(bgra.data(), nullptr, 3, 1, nullptr, &raw, nullptr), S_OK);
    TexturePtr texture(raw);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice9* second = nullptr;
    ASSERT_EQ(engine->devices.direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &second),
              D3D_OK);
    auto* data = static_cast<DeviceSpecificTextureData_*>(raw->GetDeviceData(second, nullptr, nullptr));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->device, second);
    ASSERT_NE(data->texture, nullptr);
    EXPECT_EQ(data->texture->GetLevelCount(), raw->DefaultTexture()->GetLevelCount());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(data->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(locked.pBits, bgra.data(), bgra.size()), 0);
    data->texture->UnlockRect(0);
    EXPECT_EQ(raw->GetDeviceData(second, nullptr, nullptr), data) << "made once";
    // The main device's data lives in defaultData, outside the deviceData list, which is why the
    // list counts one after both requests.
    EXPECT_EQ(raw->GetDeviceData(engine->MainDevice(), nullptr, nullptr), raw->defaultData.get());
    EXPECT_EQ(raw->deviceData.size(), 1u);
    // Drops the copy before the second device is released, since it holds a texture made on that
    // device. The data pointer must not be used from here on.
    raw->DropDeviceData();
    EXPECT_TRUE(raw->deviceData.empty());
    EXPECT_NE(raw->DefaultTexture(), nullptr);
    second->Release();
}

TEST_F(Textures, FlatEntriesCheckTheEngineAndArguments) {
    Texture_* raw = nullptr;
    ASSERT_EQ(CreateColorTexture(0, &raw, nullptr), S_OK);
    TexturePtr texture(raw);
    BYTE flag = 9;
    EXPECT_EQ(SetTextureNoEmbed(raw, 1), S_OK);
    EXPECT_EQ(GetTextureNoEmbed(raw, &flag), S_OK);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetTextureNoEmbed(nullptr, &flag), E_INVALIDARG);
    EXPECT_EQ(GetTextureAlphaState(raw, nullptr), E_INVALIDARG);
    // Release takes the address of a pointer, and a null address is an argument error. Adding a
    // reference to a null texture does nothing and succeeds.
    EXPECT_EQ(QVReleaseTexture(nullptr), E_INVALIDARG);
    EXPECT_EQ(QVTextureAddRef(nullptr), S_OK);
    EXPECT_EQ(SetTextureSearchPaths("M:\\A", TRUE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindTexture)->record.recurse, TRUE);
    // FALSE is not stored here; changing recurse through this entry takes a different path text.
    EXPECT_EQ(SetTextureSearchPaths("M:\\A", FALSE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindTexture)->record.recurse, TRUE)
        << "the same text changes nothing";
    // Null stands for no search paths and is stored as an empty string.
    EXPECT_EQ(SetTextureSearchPaths(nullptr, FALSE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindTexture)->record.searchPaths, "");
    EXPECT_EQ(SetCurrentTextureFolder("m:\\maps"), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindTexture)->record.currentFolder, "M:\\MAPS");
    EXPECT_EQ(UnregisterTextureFileLoader(), S_OK);
    // With the file loader unregistered there is nothing to hold the paths, until the next call
    // registers one with its own.
    EXPECT_EQ(SetTextureSearchPaths("M:\\A", TRUE), E_FAIL);
    EXPECT_EQ(RegisterTextureFileLoader("M:\\B", FALSE), S_OK);
    EXPECT_EQ(engine->DefaultLoader(kLoaderKindTexture)->record.searchPaths, "M:\\B");
    EXPECT_EQ(FindImageEncoder(u"image/PNG", nullptr), -1) << "MIME types compare exactly";

    // The deleter calls into the engine, so the reference has to go before the engine stops.
    texture.reset();
    wq5test::StopEngine();
    // Without an engine the entries answer E_FAIL, which sets this case apart from the
    // E_INVALIDARG for bad arguments.
    EXPECT_EQ(CreateColorTexture(0, &raw, nullptr), E_FAIL);
    EXPECT_EQ(LoadTexture("x", nullptr, &raw), E_FAIL);
    EXPECT_EQ(GetTextureFlipped(raw, &flag), E_FAIL);
}

} // namespace
