/*
 * Checks the GDI+ image codecs by building pictures in memory, decoding them into a Bitmap and
 * comparing pixels, pixel format, palette, properties and status with known values. Input comes
 * from three sources: files written by libpng or giflib, byte arrays laid out by hand, and the
 * library's own encoders in the round trips. Using a separate library or hand-laid bytes keeps a
 * decoder test from depending on the encoder it is paired with. Each test builds its own data, and
 * nothing mutable is shared between them. Reading a Bitmap's last status also clears it, so the
 * order of status checks matters throughout.
 */
#include "platform/gdiplus/decode_at_least.h"
#include "support.h"

#include "tests/support/byte_writers.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <memory>

namespace {

using namespace gdiplus_test;

// --- Reference files made with the libraries themselves

std::vector<BYTE> LibpngEncode(UINT w, UINT h, png_uint_32 format, const std::vector<BYTE>& pixels,
                               const png_color* colormap = nullptr, int colormapEntries = 0) {
    // The first write passes no buffer and only learns the size needed; the second fills a buffer
    // of that size. A row stride of 0 tells libpng the rows are tightly packed, so pixels must
    // hold w * h pixels with no padding, or one index per pixel when a colour map is given.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap));
    std::vector<BYTE> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap));
    out.resize(size);
    return out;
}

// Gives the reference pixels as ARGB values. BGRA bytes read as a 32-bit integer give 0xAARRGGBB
// only on a little-endian machine, so the comparison with GDI+ pixels relies on that byte order.
std::vector<ARGB> LibpngDecodeBgra(const std::vector<BYTE>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // The output format has to be chosen between the two calls: beginning the read fills in the
    // width, height and the file's own format, and finishing it converts to whatever format is set
    // here.
    image.format = PNG_FORMAT_BGRA;
    std::vector<ARGB> out(size_t{image.width} * image.height);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr));
    return out;
}

// One frame for GiflibEncode: its rectangle on the screen, the delay in hundredths of a second,
// the GIF disposal code (1 leaves the frame in place, 2 restores its area to the background) and
// width * height palette indices, row by row.
struct GifFrame {
    int left, top, width, height;
    int delay;
    int disposal;
    int transparent; // -1 for none
    std::vector<BYTE> indices;
};

// Write callback that appends giflib's output to the vector passed as user data to EGifOpen. It
// must return the full n, because giflib takes any other count as a failed write.
int CollectGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// palette: red, green, blue, white
std::vector<BYTE> GiflibEncode(int w, int h, const std::vector<GifFrame>& frames, int loopCount) {
    std::vector<BYTE> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, CollectGif, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The version has to be set before the screen descriptor, since giflib writes the file
    // signature together with it.
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, map), GIF_OK);
    if (loopCount >= 0) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        // Sub-block id 1, then the count as 16 bits with the low byte first; 300 would be written
        // as 1, 0x2C, 0x01.
        const BYTE loop[3] = {1, BYTE(loopCount & 0xFF), BYTE(loopCount >> 8)};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& f : frames) {
        // The disposal code sits from bit 2 upwards and bit 0 says whether the transparent index
        // counts. Disposal 2 with transparent index 3 gives a first byte of 0x09 and a last byte
        // of 3. The delay lies between them, low byte first. The block applies to the next image,
        // so it is written just before the image descriptor.
        const BYTE control[4] = {BYTE((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)), BYTE(f.delay & 0xFF),
                                 BYTE(f.delay >> 8), BYTE(f.transparent >= 0 ? f.transparent : 0)};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr), GIF_OK);
        // EGifPutLine takes a pointer to non-const pixels and may mask them in place, so it works
        // on a copy and leaves the caller's frame unchanged.
        std::vector<BYTE> line = f.indices;
        for (int y = 0; y < f.height; ++y)
            EGifPutLine(gif, line.data() + y * f.width, f.width);
    }
    // Closing writes the trailer byte and frees the gif handle, so out is complete only after this
    // call. The colour map is still ours to free, as giflib took its own copy for the screen
    // descriptor.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// --- Codec lists

TEST(CodecLists, CarryThePlatformCodecsInItsOrder) {
    // The codec entries point into these buffers, so both must outlive every use of the lists
    // below.
    std::vector<BYTE> encStorage, decStorage;
    const std::vector<ImageCodecInfo> encoders = CodecList(true, &encStorage);
    const std::vector<ImageCodecInfo> decoders = CodecList(false, &decStorage);
    const std::u16string mimes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff", u"image/png"};
    const GUID formats[] = {ImageFormatBMP, ImageFormatJPEG, ImageFormatGIF, ImageFormatTIFF, ImageFormatPNG};
    ASSERT_EQ(encoders.size(), std::size(mimes));
    ASSERT_EQ(decoders.size(), std::size(mimes));
    for (size_t i = 0; i < std::size(mimes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(encoders[i].MimeType, mimes[i]);
        EXPECT_EQ(encoders[i].FormatID, formats[i]);
        EXPECT_EQ(encoders[i].Clsid, decoders[i].Clsid); // one class per format, both ways
        EXPECT_EQ(encoders[i].DllName, nullptr);
        EXPECT_EQ(encoders[i].Version, 1u);
        EXPECT_NE(encoders[i].Flags & ImageCodecFlagsBuiltin, 0u);
        // Strings and signatures live in the caller's buffer.
        const auto* p = reinterpret_cast<const BYTE*>(encoders[i].CodecName);
        EXPECT_TRUE(p > encStorage.data() && p < encStorage.data() + encStorage.size());
    }
    const CLSID png{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    // The class id is compared with a literal value as well, because the loop only shows that
    // encoders and decoders agree with each other.
    EXPECT_EQ(EncoderFor(u"image/png"), png);
    EXPECT_EQ(std::u16string(encoders[1].FilenameExtension), u"*.JPG;*.JPEG;*.JPE;*.JFIF");
    EXPECT_EQ(std::u16string(encoders[4].CodecName), u"Built-in PNG Codec");
    ASSERT_EQ(decoders[4].SigCount, 1u);
    ASSERT_EQ(decoders[4].SigSize, 8u);
    EXPECT_EQ(std::memcmp(decoders[4].SigPattern, "\x89PNG\r\n\x1A\n", 8), 0);
    EXPECT_EQ(decoders[2].SigCount, 2u);

    UINT count = 0, size = 0;
    GdipGetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    // The count and the size are each made one too small in turn while the other stays right, so
    // both have to be checked. The buffer keeps its full size in both calls.
    EXPECT_EQ(GdipGetImageEncoders(count - 1, size, info), InvalidParameter);
    EXPECT_EQ(GdipGetImageEncoders(count, size - 1, info), InvalidParameter);
}

// --- PNG

TEST(Png, DecodedThroughAStreamGivesLibpngsPixels) {
    std::vector<BYTE> rgba;
    // Fifteen pixels whose channels stay within a byte: the last one, i = 14, is 238, 129, 70 with
    // alpha 252. Alpha climbs from 0 in steps of 18, so partly transparent colours are compared
    // with libpng's result too.
    for (int i = 0; i < 5 * 3; ++i)
        rgba.insert(rgba.end(), {BYTE(i * 17), BYTE(255 - i * 9), BYTE(i * 5), BYTE(i * 18)});
    const std::vector<BYTE> file = LibpngEncode(5, 3, PNG_FORMAT_RGBA, rgba);
    std::unique_ptr<Bitmap> b(Load(file));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetWidth(), 5u);
    EXPECT_EQ(b->GetHeight(), 3u);
    EXPECT_EQ(b->GetPixelFormat(), PixelFormat32bppARGB);
    GUID raw;
    b->GetRawFormat(&raw);
    EXPECT_EQ(raw, ImageFormatPNG);
    EXPECT_EQ(Pixels(*b), LibpngDecodeBgra(file));

    // Without an alpha channel the file is expected as 24 bits per pixel, and GetPixel then
    // reports alpha as 0xFF.
    const std::vector<BYTE> rgb(4 * 2 * 3, 0x5A);
    std::unique_ptr<Bitmap> opaque(Load(LibpngEncode(4, 2, PNG_FORMAT_RGB, rgb)));
    EXPECT_EQ(opaque->GetPixelFormat(), PixelFormat24bppRGB);
    Color c;
    opaque->GetPixel(3, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFF5A5A5Au);
}

TEST(Png, PalettesWithTransparencyStayIndexed) {
    // A colour map with alpha: entry 1 is half transparent.
    const BYTE rgbaMap[] = {255, 0, 0, 255, 0, 0, 255, 128};
    const std::vector<BYTE> indices = {0, 1, 1, 0};
    // Written directly rather than through LibpngEncode, whose colour map type, png_color, has no
    // alpha component.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 2;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, rgbaMap));
    std::vector<BYTE> file(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, indices.data(), 0, rgbaMap));

    std::unique_ptr<Bitmap> b(Load(file));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_TRUE(IsIndexedPixelFormat(b->GetPixelFormat()));
    // The palette size is in bytes and covers the header and a variable number of entries, hence
    // raw storage viewed as a ColorPalette.
    const INT paletteSize = b->GetPaletteSize();
    std::vector<BYTE> storage(static_cast<size_t>(paletteSize));
    auto* palette = reinterpret_cast<ColorPalette*>(storage.data());
    ASSERT_EQ(b->GetPalette(palette, paletteSize), Ok);
    ASSERT_GE(palette->Count, 2u);
    EXPECT_NE(palette->Flags & PaletteFlagsHasAlpha, 0u);
    Color c;
    // Pixel (1, 0) has index 1, whose map bytes 0, 0, 255, 128 become 0x800000FF once alpha moves
    // to the top byte.
    b->GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), 0x800000FFu);
    EXPECT_EQ(b->SetPixel(0, 0, Color(kRed)), InvalidParameter); // indexed pixels are set through LockBits
    EXPECT_NE(b->GetFlags() & ImageFlagsHasAlpha, 0u);
}

// --- BMP through GDI+

TEST(Bmp, PaletteAndBitFieldFilesDecodeTheRightWayUp) {
    // The pixel data starts at 70: 14 bytes of file header, 40 of info header and four palette
    // entries of 4 bytes, stored blue first. Each 2-byte row is padded to 4, giving 78 bytes in
    // all. The resolution 0x0B13 is 2835 pixels per metre, and 2835 * 0.0254 is about 72.009 dpi,
    // just inside the tolerance used below.
    std::vector<BYTE> eight = {'B',  'M',  78,  0, 0, 0,   0, 0, 0,   0, 70,   0,    0,   0, // file header
                               40,   0,    0,   0, 2, 0,   0, 0, 2,   0, 0,    0,    1,   0,
                               8,    0,    0,   0, 0, 0,   0, 0, 0,   0, 0x13, 0x0B, 0,   0,
                               0x13, 0x0B, 0,   0, 4, 0,   0, 0, 0,   0, 0,    0, // 72 dpi, 4 colours
                               0,    0,    255, 0, 0, 255, 0, 0, 255, 0, 0,    0,    255, 255,
                               255,  0,    2,   3, 0, 0, // bottom row: blue, white
                               0,    1,    0,   0};      // top row: red, green
    std::unique_ptr<Bitmap> b(Load(eight));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetPixelFormat(), PixelFormat8bppIndexed);
    EXPECT_EQ(Pixels(*b), (std::vector<ARGB>{kRed, kGreen, kBlue, kWhite}));
    EXPECT_NEAR(b->GetHorizontalResolution(), 72.0, 0.01);
    GUID raw;
    b->GetRawFormat(&raw);
    EXPECT_EQ(raw, ImageFormatBMP);

    // A 108-byte header with compression 3, meaning bit fields: 14 + 108 puts the pixels at 122,
    // and four 32-bit pixels bring the file to 138.
    std::vector<BYTE> v4 = {'B', 'M', 138, 0, 0, 0, 0, 0, 0,  0,    122,  0,    0,
                            0,   108, 0,   0, 0, 2, 0, 0, 0,  0xFE, 0xFF, 0xFF, 0xFF, // height -2: top-down
                            1,   0,   32,  0, 3, 0, 0, 0, 16, 0,    0,    0};
    // Zeroes the rest of the first 40 header bytes, including both resolution fields, so that the
    // masks land at offset 54 in the order red, green, blue, alpha. The next resize fills the
    // header up to the pixel offset. These positions must match the offsets written above.
    v4.resize(14 + 40, 0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        wq5test::PutU32(v4, mask);
    v4.resize(122, 0);
    for (uint32_t px : {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u})
        wq5test::PutU32(v4, px);
    std::unique_ptr<Bitmap> top(Load(v4));
    ASSERT_EQ(top->GetLastStatus(), Ok);
    EXPECT_EQ(top->GetPixelFormat(), PixelFormat32bppARGB);
    // The rows come back in file order because the height is negative, and the alpha mask makes
    // 0x80 survive in the first pixel.
    EXPECT_EQ(Pixels(*top), (std::vector<ARGB>{0x80FF0000, kGreen, kBlue, 0}));
    EXPECT_EQ(top->GetHorizontalResolution(), 96.0f); // no resolution in the file
}

// --- GIF

TEST(Gif, ThreeFramesReportTheirDelaysAndLoopCount) {
    std::vector<GifFrame> frames;
    // Frame i is filled with palette index i and has a delay of 10 * (i + 1), so a mixed-up frame
    // order would show in the colours and in the delays alike.
    for (int i = 0; i < 3; ++i)
        frames.push_back({0, 0, 2, 2, 10 * (i + 1), 1, -1, std::vector<BYTE>(4, BYTE(i))});
    std::unique_ptr<Bitmap> b(Load(GiflibEncode(2, 2, frames, 0)));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    GUID raw;
    b->GetRawFormat(&raw);
    EXPECT_EQ(raw, ImageFormatGIF);
    ASSERT_EQ(b->GetFrameDimensionsCount(), 1u);
    GUID dimension;
    ASSERT_EQ(b->GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_EQ(dimension, FrameDimensionTime);
    EXPECT_EQ(b->GetFrameCount(&FrameDimensionTime), 3u);

    const UINT delaySize = b->GetPropertyItemSize(PropertyTagFrameDelay);
    // The size covers the PropertyItem header plus one 4-byte LONG for each of the three frames.
    ASSERT_EQ(delaySize, sizeof(PropertyItem) + 12);
    std::vector<BYTE> storage(delaySize);
    auto* item = reinterpret_cast<PropertyItem*>(storage.data());
    ASSERT_EQ(b->GetPropertyItem(PropertyTagFrameDelay, delaySize, item), Ok);
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    EXPECT_EQ(item->length, 12u);
    LONG delays[3];
    std::memcpy(delays, item->value, sizeof delays);
    EXPECT_EQ(delays[0], 10);
    EXPECT_EQ(delays[1], 20);
    EXPECT_EQ(delays[2], 30);

    const UINT loopSize = b->GetPropertyItemSize(PropertyTagLoopCount);
    std::vector<BYTE> loopStorage(loopSize);
    auto* loop = reinterpret_cast<PropertyItem*>(loopStorage.data());
    ASSERT_EQ(b->GetPropertyItem(PropertyTagLoopCount, loopSize, loop), Ok);
    EXPECT_EQ(loop->type, PropertyTagTypeShort);
    EXPECT_EQ(*static_cast<const SHORT*>(loop->value), 0);
    // Just the frame delays and the loop count.
    EXPECT_EQ(b->GetPropertyCount(), 2u);

    const ARGB expected[] = {kRed, kGreen, kBlue};
    for (UINT i = 0; i < 3; ++i) {
        ASSERT_EQ(b->SelectActiveFrame(&FrameDimensionTime, i), Ok);
        Color c;
        b->GetPixel(1, 1, &c);
        EXPECT_EQ(c.GetValue(), expected[i]) << i;
    }
    // Valid indices are 0 to 2, and time is the one dimension the file offers, so a page dimension
    // is refused even for index 0.
    EXPECT_EQ(b->SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);
    EXPECT_EQ(b->SelectActiveFrame(&FrameDimensionPage, 0), InvalidParameter);
}

TEST(Gif, FramesAreComposedWithTheirDisposalAndTransparency) {
    // Frame 0 fills the 3 x 1 screen with red; frame 1 paints green over x = 1..2 except where
    // transparent (index 3); frame 2 follows a "restore to background" frame.
    const std::vector<GifFrame> frames = {
        {0, 0, 3, 1, 0, 1, -1, {0, 0, 0}},
        {1, 0, 2, 1, 0, 2, 3, {1, 3}},
        {0, 0, 1, 1, 0, 1, -1, {2}},
    };
    std::unique_ptr<Bitmap> b(Load(GiflibEncode(3, 1, frames, -1)));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetPropertyItemSize(PropertyTagLoopCount), 0u); // no loop extension in the file
    // A size of 0 is paired with a status, which has to be read before another call on the bitmap
    // replaces it.
    EXPECT_EQ(b->GetLastStatus(), PropertyNotFound);
    b->SelectActiveFrame(&FrameDimensionTime, 1);
    // Frame 1 starts at x = 1: index 1 paints green there, and transparent index 3 lets the red of
    // frame 0 show through at x = 2.
    EXPECT_EQ(Pixels(*b), (std::vector<ARGB>{kRed, kGreen, kRed}));
    b->SelectActiveFrame(&FrameDimensionTime, 2);
    EXPECT_EQ(Pixels(*b), (std::vector<ARGB>{kBlue, 0, 0})); // frame 1's area was cleared
}

TEST(Gif, StillImageStaysIndexedWithItsTransparentEntry) {
    std::unique_ptr<Bitmap> b(Load(GiflibEncode(2, 1, {{0, 0, 2, 1, 0, 0, 2, {0, 2}}}, -1)));
    ASSERT_EQ(b->GetLastStatus(), Ok);
    EXPECT_EQ(b->GetPixelFormat(), PixelFormat8bppIndexed);
    EXPECT_EQ(b->GetFrameCount(&FrameDimensionTime), 1u);
    // The transparent entry keeps its blue and loses only its alpha, giving 0x000000FF, whereas an
    // area cleared during composition reads as 0.
    EXPECT_EQ(Pixels(*b), (std::vector<ARGB>{kRed, 0x000000FF}));
}

// --- JPEG

// Decoded for a smaller use, a JPEG is scaled by eighths while it decodes, to the smallest size
// not below the one asked for (a side already smaller stays whole); other pictures decode whole.
// The picture's own size is given either way.
TEST(Jpeg, DecodedAtLeastASizeItScalesByEighthsWhileDecoding) {
    std::vector<ARGB> px(128 * 64, Color::MakeARGB(255, 200, 100, 50));
    std::unique_ptr<Bitmap> source(FromPixels(128, 64, px, PixelFormat24bppRGB));
    const std::vector<BYTE> jpeg = SaveToBytes(*source, u"image/jpeg"),
                            png = SaveToBytes(*source, u"image/png");
    // One eighth of 128 x 64 is 16 x 8. Asking for a width of 20 rules that out, so two eighths,
    // 32 x 16, is chosen. In the 64 x 64 case four eighths would satisfy the width, but the 64
    // rows need all eight. A request of 0 x 0 decodes the whole picture, and so does the PNG.
    struct Case {
        const std::vector<BYTE>* bytes;
        UINT atLeastWidth, atLeastHeight, width, height;
    } cases[] = {
        {&jpeg, 16, 8, 16, 8},    // an eighth
        {&jpeg, 20, 8, 32, 16},   // two eighths reach 20
        {&jpeg, 64, 64, 128, 64}, // the height is below 64 already: whole
        {&jpeg, 0, 0, 128, 64},   {&png, 16, 8, 128, 64},
    };
    for (const Case& c : cases) {
        UINT w = 0, h = 0;
        std::unique_ptr<Bitmap> b(platform::gdiplus::DecodeBitmapAtLeast(
            c.bytes->data(), c.bytes->size(), c.atLeastWidth, c.atLeastHeight, &w, &h));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetLastStatus(), Ok);
        EXPECT_EQ(b->GetWidth(), c.width) << c.atLeastWidth;
        EXPECT_EQ(b->GetHeight(), c.height) << c.atLeastWidth;
        // The reported size stays that of the stored picture, even when the bitmap itself is
        // smaller.
        EXPECT_EQ(w, 128u);
        EXPECT_EQ(h, 64u);
        Color centre;
        b->GetPixel(static_cast<INT>(c.width / 2), static_cast<INT>(c.height / 2), &centre);
        // JPEG is lossy, hence the margin of 3. Red and blue are far apart, 200 against 50, so
        // swapped channels would fail.
        EXPECT_NEAR(centre.GetR(), 200, 3);
        EXPECT_NEAR(centre.GetB(), 50, 3);
    }
    const BYTE junk[] = {0xFF, 0xD8, 0xFF, 0};
    // Starting from 1 shows that a failed decode itself sets the width to 0.
    UINT w = 1, h = 1;
    EXPECT_EQ(platform::gdiplus::DecodeBitmapAtLeast(junk, sizeof junk, 8, 8, &w, &h), nullptr);
    EXPECT_EQ(w, 0u);
}

TEST(Jpeg, QualityChangesTheSizeAndIsChecked) {
    std::vector<ARGB> px;
    // Smooth gradients that reach 252 in each channel without wrapping round a byte.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            px.push_back(Color::MakeARGB(255, BYTE(x * 4), BYTE(y * 4), BYTE((x + y) * 2)));
    std::unique_ptr<Bitmap> source(FromPixels(64, 64, px, PixelFormat24bppRGB));
    source->SetResolution(200, 200);
    // The parameter block holds the address of quality, a by-value argument, so it is valid only
    // during this call; the save has to finish inside the lambda.
    auto withQuality = [&](LONG quality) {
        EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
        return SaveToBytes(*source, u"image/jpeg", &params);
    };
    const std::vector<BYTE> low = withQuality(10), high = withQuality(90);
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(high[0], 0xFF);
    EXPECT_EQ(high[1], 0xD8);

    std::unique_ptr<Bitmap> decoded(Load(high));
    ASSERT_EQ(decoded->GetLastStatus(), Ok);
    EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_NEAR(decoded->GetHorizontalResolution(), 200.0, 0.5);
    const std::vector<ARGB> back = Pixels(*decoded);
    // Averages the absolute difference over the three colour bytes of each pixel and leaves alpha
    // out. With 64 * 64 * 3 = 12288 samples, a limit of 4 allows a total below 49152.
    double error = 0;
    for (size_t i = 0; i < px.size(); ++i)
        for (int k = 0; k < 3; ++k)
            error += std::abs(int((back[i] >> (8 * k)) & 0xFF) - int((px[i] >> (8 * k)) & 0xFF));
    EXPECT_LT(error / (px.size() * 3), 4.0);

    IStream* s = nullptr;
    // TRUE hands the memory to the stream, so the Release at the end frees both.
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    const CLSID jpeg = EncoderFor(u"image/jpeg");
    // The values just outside the 0..100 range.
    for (LONG bad : {-1, 101}) {
        EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &bad};
        EXPECT_EQ(source->Save(s, &jpeg, &params), InvalidParameter);
    }
    // The number 50 would be a valid quality, so the refusal comes from the declared type alone.
    BYTE asByte = 50;
    EncoderParameters wrongType{};
    wrongType.Count = 1;
    wrongType.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeByte, &asByte};
    EXPECT_EQ(source->Save(s, &jpeg, &wrongType), InvalidParameter);
    // All three refused saves used this one stream, so an empty stream shows that the parameters
    // are checked before any output.
    EXPECT_TRUE(StreamBytes(s).empty()); // nothing was written
    s->Release();
}

// --- Round trips

TEST(Encoders, RoundTripPixels) {
    struct Case {
        const char16_t* mime;
        bool alpha; // the format keeps alpha
        int tolerance;
        GUID raw;
    };
    const Case cases[] = {
        {u"image/png", true, 0, ImageFormatPNG},
        {u"image/tiff", true, 1, ImageFormatTIFF},
        {u"image/bmp", false, 0, ImageFormatBMP},
        {u"image/gif", false, 0, ImageFormatGIF},
    };
    // Six colours fit a GIF palette, so GIF can be held to a tolerance of 0 like PNG and BMP.
    const std::vector<ARGB> opaque = {kRed, kGreen, kBlue, kWhite, 0xFF102030, 0xFF808080};
    const std::vector<ARGB> translucent = {0x80FF0000, 0xFF00FF00, 0x400000FF,
                                           kWhite,     0xC0102030, 0xFF808080};
    for (const Case& c : cases) {
        // Ten characters is the length of image/tiff. For the nine-character names the range takes
        // in the terminating zero and still ends inside the literal; a shorter name would read
        // past it.
        SCOPED_TRACE(std::string(c.mime, c.mime + 10));
        const std::vector<ARGB>& source = c.alpha ? translucent : opaque;
        std::unique_ptr<Bitmap> b(FromPixels(3, 2, source));
        b->SetResolution(300, 300);
        std::unique_ptr<Bitmap> back(Load(SaveToBytes(*b, c.mime)));
        ASSERT_EQ(back->GetLastStatus(), Ok);
        GUID raw;
        back->GetRawFormat(&raw);
        EXPECT_EQ(raw, c.raw);
        // GIF has no field for dots per inch, so the 300 dpi cannot come back.
        if (c.raw != ImageFormatGIF) {
            EXPECT_NEAR(back->GetHorizontalResolution(), 300.0, 0.5);
        }
        const std::vector<ARGB> px = Pixels(*back);
        ASSERT_EQ(px.size(), source.size());
        for (size_t i = 0; i < px.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(int((px[i] >> (8 * k)) & 0xFF), int((source[i] >> (8 * k)) & 0xFF), c.tolerance)
                    << "pixel " << i << " byte " << k;
    }
}

TEST(Encoders, GifQuantisesManyColoursAndKeepsTransparency) {
    std::vector<ARGB> px;
    // All three channels repeat after 256 steps, so the 400 pixels hold 256 different opaque
    // colours. Pixel 261 keeps the colour that pixel 5 loses, and the transparent pixel adds one
    // more entry: 257 in all, one more than a GIF palette can hold.
    for (int i = 0; i < 400; ++i)
        px.push_back(Color::MakeARGB(255, BYTE(i), BYTE(i * 7), BYTE(i * 13)));
    px[5] = 0x00000000;
    std::unique_ptr<Bitmap> b(FromPixels(20, 20, px));
    std::unique_ptr<Bitmap> back(Load(SaveToBytes(*b, u"image/gif")));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    const std::vector<ARGB> out = Pixels(*back);
    EXPECT_EQ(out[5] >> 24, 0u);
    // Six evenly spaced levels over 0..255 lie 51 apart, so the nearest is at most 25 away: 76,
    // for instance, goes to 51. Pixel 5 is left out because only its alpha is required to survive.
    for (size_t i = 0; i < out.size(); ++i) {
        if (i == 5) continue;
        for (int k = 0; k < 3; ++k) // the 6 x 6 x 6 cube is at most 26 away from any colour
            EXPECT_LE(std::abs(int((out[i] >> (8 * k)) & 0xFF) - int((px[i] >> (8 * k)) & 0xFF)), 26) << i;
    }
}

// --- Refusals

TEST(Decoders, RefuseUnreadableDataWithAStatus) {
    const std::vector<BYTE> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG header claiming 60000 x 60000 pixels, followed by nothing.
    std::vector<BYTE> forged = pngSignature;
    // 0xEA60 is 60000, and 8, 6 mean 8 bits per channel with RGBA, so the pixels alone would take
    // 60000 * 60000 * 4 bytes, about 14.4 GB.
    const BYTE ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 6, 0, 0, 0};
    forged.insert(forged.end(), std::begin(ihdr), std::end(ihdr));
    // A PNG checksum covers the chunk type and data but not the length, so it starts at offset 4
    // and spans 4 + 13 bytes, and is stored high byte first. A correct checksum keeps this case
    // about the claimed size rather than a damaged chunk. The IDAT below follows the same rule
    // with 4 + 2 bytes.
    const uLong crc = crc32(crc32(0, nullptr, 0), ihdr + 4, 17);
    for (int k = 3; k >= 0; --k)
        forged.push_back(BYTE(crc >> (8 * k)));
    const BYTE idat[] = {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9C};
    forged.insert(forged.end(), std::begin(idat), std::end(idat));
    const uLong idatCrc = crc32(crc32(0, nullptr, 0), idat + 4, 6);
    for (int k = 3; k >= 0; --k)
        forged.push_back(BYTE(idatCrc >> (8 * k)));

    std::unique_ptr<Bitmap> good(FromPixels(2, 2, {kRed, kGreen, kBlue, kWhite}));
    const std::vector<BYTE> png = SaveToBytes(*good, u"image/png");
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        Status expected;
    };
    // Damaged or incomplete data is expected as InvalidParameter, and only the well-formed header
    // with a huge size as OutOfMemory. The GIF declares a 2 x 2 screen but has no image, and the
    // TIFF places its first directory at offset 8, exactly where the file ends.
    const Case cases[] = {
        {"empty", {}, InvalidParameter},
        {"text", {'h', 'e', 'l', 'l', 'o'}, InvalidParameter},
        {"png signature only", pngSignature, InvalidParameter},
        {"truncated png",
         std::vector<BYTE>(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2)),
         InvalidParameter},
        {"forged png size", forged, OutOfMemory},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, InvalidParameter},
        {"gif header only", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0}, InvalidParameter},
        {"tiff header only", {'I', 'I', 42, 0, 8, 0, 0, 0}, InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Bitmap> b(Load(c.bytes));
        // The order of these checks counts: the first read returns the load error and clears it,
        // the second sees Ok, and GetWidth then sets a new error because there is no image. Load
        // must return an object even when decoding fails, since the status is read from it.
        EXPECT_EQ(b->GetLastStatus(), c.expected);
        EXPECT_EQ(b->GetLastStatus(), Ok); // reading the status clears it
        EXPECT_EQ(b->GetWidth(), 0u);
        EXPECT_EQ(b->GetLastStatus(), InvalidParameter); // no image behind the object
    }
}

} // namespace
