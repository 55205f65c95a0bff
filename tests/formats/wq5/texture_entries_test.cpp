// Texture entries of the table: names that trim to one, the choice between source bytes and their
// re-encoding, the rows of 8-bit BMP sources, textures that must not be embedded, and the preview.
#include "tests/formats/wq5/wq5_fixture.h"

#include "formats/wq5/wq5_dump.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

using namespace wq5c;

// Parse problems are not reported here; callers assert l.whole, printing l.problem, before they
// look at the entries.
Wq5Listing ListingOf(const std::filesystem::path& path) {
    const Bytes file = FileBytes(path);
    return ReadWq5Listing(platform::base::ByteView(file.data(), file.size()));
}

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The source has 1000 bytes, so the limit is 800: a re-encoding of 800 leaves the source in place
// and one of 799 replaces it. Size 0 is below the limit too but stands for a failure, so it must
// not win.
TEST(TextureImageChoice, TheReencodingWinsOnlyBelowEightyPercent) {
    const Bytes source(1000, 0x42);
    struct Case {
        size_t reencoded;
        bool keepsSource;
    } cases[] = {{800, true}, {799, false}, {0, true} /* a failed re-encoding */, {1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reencoded);
        const Bytes reencoded(c.reencoded, 0x17);
        EXPECT_EQ(ChooseTextureImage(platform::base::ByteView(source.data(), source.size()), reencoded),
                  c.keepsSource ? source : reencoded);
    }
    // Without source bytes the re-encoding is all there is.
    EXPECT_EQ(ChooseTextureImage({}, Bytes(5, 1)), Bytes(5, 1));
}

TEST(TextureImageChoice, EightBitBmpRowsAreReversedOnlyWhenTheHeaderFitsTheBytes) {
    // Three rows of five pixels (stride 8), top row first: 1..5, 6..10, 11..15.
    std::vector<BYTE> pixels(15);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i + 1);
    const Bytes bmp = ToBytes(wq5test::Bmp8Bytes(5, 3, pixels));
    // The pixels start after the 14-byte file header, the 40-byte info header and a palette of 256
    // entries of 4 bytes, that is at 1078.
    const size_t offset = 14 + 40 + 1024;
    // The empty re-encoding forces the choice of the source, so any difference from bmp comes from
    // the row reversal alone.
    const Bytes flipped = ChooseTextureImage(platform::base::ByteView(bmp.data(), bmp.size()), {});
    ASSERT_EQ(flipped.size(), bmp.size());
    // Whole strides of 8 are compared, padding included. Output row 0 at 1078 must equal source
    // row 2 at 1094, and the middle row stays where it is.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Bytes(flipped.begin() + offset + 8 * row, flipped.begin() + offset + 8 * row + 8),
                  Bytes(bmp.begin() + offset + 8 * (2 - row), bmp.begin() + offset + 8 * (2 - row) + 8));
    // Each call works on a fresh copy, so every case below has just one wrong field. In a BMP the
    // pixel offset is at byte 10, the width at 18 and the height at 22, all little-endian.
    auto patched = [&](size_t at, uint32_t value) {
        Bytes b = bmp;
        platform::base::StoreU32(b.data() + at, value);
        return b;
    };
    // The pixel data is 3 rows of 8, or 24 bytes. Four rows would need 32; a width of 9 gives a
    // stride of 12 and needs 36. 0xFFFFFFFD is -3 when read as a signed height.
    const Bytes damaged[] = {
        patched(22, 4),          // one row more than the bytes hold
        patched(18, 9),          // rows wider than the bytes hold
        patched(18, 0x7FFFFFFF), // far wider
        patched(22, 0xFFFFFFFD), // a negative height
        patched(10, 0x7FFFFFF0), // pixels beyond the end
    };
    for (const Bytes& b : damaged)
        EXPECT_EQ(ChooseTextureImage(platform::base::ByteView(b.data(), b.size()), {}), b);
    // A compressed or 24-bit BMP is kept as it is.
    Bytes rle = bmp;
    // Byte 30 is the low byte of the compression field, and 1 means RLE8, whose rows have no fixed
    // stride to swap by.
    rle[30] = 1;
    EXPECT_EQ(ChooseTextureImage(platform::base::ByteView(rle.data(), rle.size()), {}), rle);
}

// The arguments after the size are the pixel offset, the width and the row count. With 8 bytes,
// three rows of stride 4 need 12, and two rows from offset 4 end at 12. Offset 9 already lies
// behind the end. The last check shows that the refused calls left the bytes as the first flip had
// made them.
TEST(TextureImageChoice, FlipImageRowsChecksItsRows) {
    Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(FlipImageRows(rows.data(), rows.size(), 0, 3, 2)); // stride 4
    EXPECT_EQ(rows, Bytes({5, 6, 7, 8, 1, 2, 3, 4}));
    EXPECT_FALSE(FlipImageRows(rows.data(), rows.size(), 0, 3, 3));
    EXPECT_FALSE(FlipImageRows(rows.data(), rows.size(), 4, 3, 2));
    EXPECT_FALSE(FlipImageRows(rows.data(), rows.size(), 9, 1, 1));
    EXPECT_EQ(rows, Bytes({5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST_F(ContainerTest, MakeTextureImageEntryKeepsTheSourceUnlessTheReencodingIsSmaller) {
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    const std::string png = wq5test::PngBytes(8, 8, Noise(8, 8));
    // The re-encoding is made exactly 80 percent of the PNG, rounded down, on the first pass and
    // one byte less on the second, which tests the same limit through the entry.
    for (const size_t smaller : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(smaller);
        Texture_* texture = NamedTexture("ENTRY" + std::to_string(smaller) + ".PNG", png);
        // The fixture still releases its own reference at the end, so without this one the texture
        // would be released once too often.
        texture->AddRef(); // the entry takes one reference over
        const size_t reencodedSize = 8 * png.size() / 10 - smaller;
        // Starts as true so that the check for false also proves that the callback ran. The
        // callback stands in for the encoder and only supplies a result of the wanted size.
        bool askedPng = true;
        auto entry = MakeTextureImageEntry(
            3, "ENTRY.PNG", texture, 85, false,
            [&](platform::base::ByteView source, Texture_*, LONG quality, bool asPng, Bytes* out) {
                EXPECT_EQ(source.Size(), png.size());
                EXPECT_EQ(quality, 85);
                askedPng = asPng;
                out->assign(reencodedSize, 0x33);
                return true;
            });
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(askedPng);
        EXPECT_EQ(entry->textureIndex, 3u);
        EXPECT_EQ(entry->size, entry->image.size());
        if (smaller)
            EXPECT_EQ(entry->image, Bytes(reencodedSize, 0x33));
        else
            EXPECT_EQ(entry->image, ToBytes(png));
    }
    EXPECT_EQ(MakeTextureImageEntry(0, "none", nullptr, 85, false), nullptr);
}

// Both names stay in the list and both get an entry, but the second entry has the reference flag
// with 0 in its other bits where the first has a plain size, so the image is stored once.
TEST_F(ContainerTest, NamesThatDifferInBlanksShareOneImage) {
    const std::string png = wq5test::PngBytes(8, 8, Noise(8, 8, 3));
    Texture_* plain = NamedTexture("WOOD.PNG", png);
    Texture_* blanks = NamedTexture(" WOOD.PNG ", png);
    Model_* model = QuadModel({CubeSides()[0], CubeSides()[1]}, {{1, ColouredMaterial(1, 1, 1, plain)},
                                                                 {1, ColouredMaterial(1, 1, 1, blanks)}});
    const auto path = dir.path() / "blanks.wq5";
    ASSERT_EQ(Write(path, {Place(model)}), S_OK);
    const Wq5Listing l = ListingOf(path);
    ASSERT_TRUE(l.whole) << l.problem;
    ASSERT_EQ(l.textureNames.size(), 2u);
    ASSERT_EQ(l.textures.size(), 2u);
    EXPECT_EQ(l.textures[0].sizeWord & kWq5TextureReference, 0u);
    EXPECT_EQ(l.textures[1].sizeWord, kWq5TextureReference | 0u);
    EXPECT_NE(l.textures[0].textureIndex, l.textures[1].textureIndex);
}

TEST_F(ContainerTest, ANoEmbedTextureGetsNoEntry) {
    Texture_* texture = NamedTexture("SECRET.PNG", wq5test::PngBytes(8, 8, Noise(8, 8, 4)));
    ASSERT_EQ(SetTextureNoEmbed(texture, 1), S_OK);
    const auto path = dir.path() / "secret.wq5";
    ASSERT_EQ(Write(path, {Place(QuadModel(CubeSides(), {{6, ColouredMaterial(1, 1, 1, texture)}}))}), S_OK);
    const Wq5Listing l = ListingOf(path);
    ASSERT_TRUE(l.whole) << l.problem;
    EXPECT_EQ(l.textureNames, std::vector<std::string>{"SECRET.PNG"}) << "the name stays in the list";
    EXPECT_TRUE(l.textures.empty());
    EXPECT_TRUE(l.records.empty());
}

TEST_F(ContainerTest, APreviewHolderGivesAJpegPreviewRecord) {
    // Red grows with x and green with y in steps of 16. The largest value is 15 * 16 = 240, so
    // neither runs over into the next colour byte.
    Gdiplus::Bitmap picture(16, 16, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.SetPixel(x, y, Gdiplus::Color(0xFF000000u | (x * 16) << 16 | (y * 16) << 8));
    // The holder only points to the picture, which must therefore live until the write is done.
    // The write reports back through status.
    Wq5PreviewHolder holder{&picture, 0};
    const auto path = dir.path() / "preview.wq5";
    ASSERT_EQ(Write(path, {Place(QuadModel(CubeSides(), {{6, ColouredMaterial(0.5f, 0.5f, 0.5f)}}))}, TRUE,
                    {}, &holder),
              S_OK);
    EXPECT_EQ(holder.status, 0);
    const Wq5Listing l = ListingOf(path);
    ASSERT_TRUE(l.whole) << l.problem;
    // The record is a 4-byte length at 40 followed by the JPEG from 44, which begins with the
    // marker FF D8. The objects come straight after it: a preview of 1000 bytes puts them at 1044.
    EXPECT_EQ(l.previewOffset, 40u);
    // An assertion, because the bytes at 44 and 45 read below belong to the preview only if it is
    // longer than that.
    ASSERT_GT(l.previewSize, 2u);
    EXPECT_EQ(platform::base::LoadU32(l.body.data() + 40), l.previewSize);
    EXPECT_EQ(l.body[44], 0xFF);
    EXPECT_EQ(l.body[45], 0xD8) << "JPEG bytes";
    EXPECT_EQ(l.objectOffset, 44u + l.previewSize);
}

} // namespace
