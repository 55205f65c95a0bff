/*
 * Drives the GDI+ Bitmap and Image classes through pixel access, copying, GDI conversion, saving,
 * loading and library startup, checking both results and status codes. Most tests build a small
 * bitmap with FromPixels, apply one operation and read the result with Pixels, which lists ARGB
 * values row by row from the top. Values such as 1 to 6 serve as pixel labels where only position
 * matters. The injected save failure and the startup count live outside the bitmaps, so the tests
 * that touch them put them back.
 */
#include "support.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/seams.h"

#include "tests/support/stream_stub.h"
#include "tests/support/temp_dir.h"

#include <memory>

namespace {

using namespace gdiplus_test;

TEST(LockBits, Converts24bppTo32bppArgbAndBack) {
    Bitmap b(2, 1, PixelFormat24bppRGB);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    b.SetPixel(0, 0, Color(0x80112233)); // 24 bits keep no alpha
    b.SetPixel(1, 0, Color(0xFF445566));

    BitmapData data{};
    // Asking for both read and write makes the buffer start with the converted pixels and makes
    // UnlockBits convert changes back to 24 bits.
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Width, 2u);
    EXPECT_EQ(data.Stride, 8);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppARGB);
    auto* p = static_cast<BYTE*>(data.Scan0);
    // Each pixel lies in memory as blue, green, red, alpha. The first was set with alpha 0x80 but
    // reads 0xFF, since the bitmap had nowhere to store it.
    EXPECT_EQ(std::vector<BYTE>(p, p + 8),
              (std::vector<BYTE>{0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF}));
    p[4] = 0x99; // blue of the second pixel

    Color c;
    EXPECT_EQ(b.GetPixel(0, 0, &c), WrongState); // busy until unlocked
    BitmapData again{};
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &again), WrongState);
    ASSERT_EQ(b.UnlockBits(&data), Ok);
    EXPECT_EQ(b.UnlockBits(&data), WrongState);
    b.GetPixel(1, 0, &c);
    // The byte changed under the lock has reached the bitmap: 0xFF445566 became 0xFF445599.
    EXPECT_EQ(c.GetValue(), 0xFF445599u);

    // Out of the bitmap, no access mode, unknown format: refused.
    const Rect outside(1, 0, 2, 1);
    // The rectangle starts at x 1 and is 2 wide, so it ends at 3 in a bitmap 2 wide.
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(b.LockBits(nullptr, 0, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppCMYK, &data), InvalidParameter);
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat8bppIndexed, &data), InvalidParameter);

    // The caller's buffer, with a stride of its own.
    BYTE mine[2 * 16] = {};
    BitmapData user{};
    // With the user buffer flag, Scan0 and Stride are inputs and must be set before the lock. The
    // stride of 16 is wider than the 4 bytes that one pixel needs.
    user.Scan0 = mine;
    user.Stride = 16;
    const Rect one(1, 0, 1, 1);
    ASSERT_EQ(b.LockBits(&one, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppPARGB, &user),
              Ok);
    EXPECT_EQ(user.Scan0, mine);
    // The locked pixel is 0xFF445599. Premultiplying by full alpha changes nothing, so blue is
    // still 0x99.
    EXPECT_EQ(mine[0], 0x99);
    EXPECT_EQ(mine[3], 0xFF);
    b.UnlockBits(&user);
}

TEST(Scan0Bitmap, UsesTheCallersMemoryInPlace) {
    // Two rows, stored bottom-up: scan0 points at the last row and the stride is negative.
    uint32_t memory[2][2] = {{0xFF0000FF, 0xFF00FF00}, {0xFFFF0000, 0xFFFFFFFF}};
    // Row y starts at scan0 + y * stride, so row 0 is memory[1] and row 1, 8 bytes earlier, is
    // memory[0].
    Bitmap b(2, 2, -8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(memory[1]));
    ASSERT_EQ(b.GetLastStatus(), Ok);
    Color c;
    b.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    memory[0][1] = 0xFF123456; // bottom-right, changed behind the bitmap's back
    b.GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFF123456u);
    BitmapData data{};
    // A lock in the bitmap's own format hands out the caller's memory itself, with the negative
    // stride kept, and no converted copy.
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Stride, -8);
    EXPECT_EQ(data.Scan0, memory[1]);
    b.UnlockBits(&data);

    // The first value has all five red bits set, the second all six green bits. Both must widen to
    // a full 0xFF, not to 0xF8 or 0xFC.
    uint16_t rgb565[2] = {0xF800, 0x07E0};
    Bitmap sixteen(2, 1, 4, PixelFormat16bppRGB565, reinterpret_cast<BYTE*>(rgb565));
    EXPECT_EQ(Pixels(sixteen), (std::vector<ARGB>{0xFFFF0000, 0xFF00FF00}));
    std::unique_ptr<Image> copy(sixteen.Clone());
    rgb565[0] = 0;
    Color first;
    static_cast<Bitmap*>(copy.get())->GetPixel(0, 0, &first);
    EXPECT_EQ(first.GetValue(), 0xFFFF0000u); // a clone owns its pixels

    // Two 24-bit pixels fit in 6 bytes, but a stride must be a multiple of 4.
    Bitmap oddStride(2, 1, 6, PixelFormat24bppRGB, reinterpret_cast<BYTE*>(memory));
    EXPECT_EQ(oddStride.GetLastStatus(), InvalidParameter);
    // Four 32-bit pixels need 16 bytes a row, so 8 is a multiple of 4 but too short.
    Bitmap shortStride(4, 1, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(memory));
    EXPECT_EQ(shortStride.GetLastStatus(), InvalidParameter);
}

TEST(Bitmap, CreationChecksSizesAndFormats) {
    // The pixels would take 100000 * 100000 * 4 = 40,000,000,000 bytes, more than 32 bits can
    // count. The size must be refused, not wrapped round to a small allocation.
    Bitmap huge(100000, 100000, PixelFormat32bppARGB);
    EXPECT_EQ(huge.GetLastStatus(), OutOfMemory);
    Bitmap empty(0, 5, PixelFormat32bppARGB);
    EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
    Bitmap cmyk(1, 1, PixelFormat32bppCMYK);
    EXPECT_EQ(cmyk.GetLastStatus(), InvalidParameter);

    Bitmap b(3, 2);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(b.GetType(), ImageTypeBitmap);
    EXPECT_EQ(b.GetHorizontalResolution(), 96.0f);
    EXPECT_NE(b.GetFlags() & ImageFlagsHasAlpha, 0u);
    GUID raw;
    b.GetRawFormat(&raw);
    EXPECT_EQ(raw, ImageFormatMemoryBMP);
    EXPECT_EQ(b.SetResolution(0, 72), InvalidParameter);
    EXPECT_EQ(b.GetPropertyCount(), 0u);
    // A size of 0 alone does not tell why, so the reason is read from the last status straight
    // afterwards.
    EXPECT_EQ(b.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
    EXPECT_EQ(b.GetLastStatus(), PropertyNotFound);
    EXPECT_EQ(b.GetFrameCount(&FrameDimensionPage), 1u);

    // Nine 1-bit pixels need a second byte, and index 8 is the first pixel in it. A new bitmap
    // holds index 0 everywhere, which is black.
    Bitmap mono(9, 1, PixelFormat1bppIndexed);
    EXPECT_EQ(Pixels(mono)[8], 0xFF000000u);
    // ColorPalette already declares one entry, so two colours take one ARGB more.
    EXPECT_EQ(mono.GetPaletteSize(), static_cast<INT>(sizeof(ColorPalette) + sizeof(ARGB)));
}

TEST(Clone, CopiesAreasInAnyFormatAndRefusesOutsideOnes) {
    std::unique_ptr<Bitmap> b(FromPixels(3, 2, {1, 2, 3, 4, 5, 6}));
    // Columns 1 and 2 of the rows 1 2 3 and 4 5 6 give 2, 3, 5, 6. These values have alpha 0, and
    // a copy in the same format must still keep their colour bits.
    std::unique_ptr<Bitmap> area(b->Clone(Rect(1, 0, 2, 2), PixelFormat32bppARGB));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Pixels(*area), (std::vector<ARGB>{2, 3, 5, 6}));
    // Takes the pixel at (0, 1), which is 4. Going through 24 bits drops its alpha, so it comes
    // back opaque as 0xFF000004.
    std::unique_ptr<Bitmap> rgb(b->Clone(0, 1, 1, 1, PixelFormat24bppRGB));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(Pixels(*rgb), (std::vector<ARGB>{0xFF000004}));

    EXPECT_EQ(b->Clone(Rect(2, 0, 2, 1), PixelFormat32bppARGB), nullptr);
    EXPECT_EQ(b->GetLastStatus(), OutOfMemory);                             // as the platform reports it
    EXPECT_EQ(b->Clone(Rect(0, 0, 1, 1), PixelFormat8bppIndexed), nullptr); // no palette to map onto
}

TEST(RotateFlip, MovesPixelsAsTheTypeSays) {
    // The width is the one after the move: a quarter turn makes 3 x 2 into 2 x 3. The turn comes
    // before the flip, so Rotate90FlipX first gives 4 1 / 5 2 / 6 3 and then 1 4 / 2 5 / 3 6.
    struct Case {
        RotateFlipType type;
        INT width;
        std::vector<ARGB> expected;
    };
    // The source, 3 x 2:  1 2 3 / 4 5 6
    const Case cases[] = {
        {Rotate90FlipNone, 2, {4, 1, 5, 2, 6, 3}},   {Rotate180FlipNone, 3, {6, 5, 4, 3, 2, 1}},
        {Rotate270FlipNone, 2, {3, 6, 2, 5, 1, 4}},  {RotateNoneFlipX, 3, {3, 2, 1, 6, 5, 4}},
        {Rotate90FlipX, 2, {1, 4, 2, 5, 3, 6}},      {RotateNoneFlipY, 3, {4, 5, 6, 1, 2, 3}},
        {RotateNoneFlipNone, 3, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::unique_ptr<Bitmap> b(FromPixels(3, 2, {1, 2, 3, 4, 5, 6}));
        ASSERT_EQ(b->RotateFlip(c.type), Ok);
        EXPECT_EQ(b->GetWidth(), static_cast<UINT>(c.width));
        EXPECT_EQ(Pixels(*b), c.expected);
    }
    // Sub-byte pixels move too.
    Bitmap mono(3, 1, PixelFormat1bppIndexed);
    BitmapData data{};
    mono.LockBits(nullptr, ImageLockModeWrite, PixelFormat1bppIndexed, &data);
    // The highest bit of a byte is the leftmost pixel, so after the horizontal flip the white
    // pixel must be the third of three, not the eighth of the byte.
    static_cast<BYTE*>(data.Scan0)[0] = 0x80; // the first pixel white
    mono.UnlockBits(&data);
    mono.RotateFlip(RotateNoneFlipX);
    EXPECT_EQ(Pixels(mono), (std::vector<ARGB>{0xFF000000, 0xFF000000, 0xFFFFFFFF}));
}

TEST(HBitmap, RoundTripsThroughGdiOverTheBackground) {
    std::unique_ptr<Bitmap> b(FromPixels(2, 1, {0x80FF0000, 0xFF0000FF}));
    HBITMAP hbm = nullptr;
    // The bitmap is blended over the given background, here white. The caller owns the resulting
    // handle and deletes it.
    ASSERT_EQ(b->GetHBITMAP(Color(0xFFFFFFFF), &hbm), Ok);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(hbm, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    // A negative height means rows are stored from the top down, so bmBits starts at the top left
    // pixel.
    EXPECT_EQ(ds.dsBmih.biHeight, -1);
    const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    // Alpha 0x80 is 128 of 255. White adds 255 - 128 = 127 to each channel, so blue and green are
    // 127 and red is 128 + 127 = 255.
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 4),
              (std::vector<BYTE>{127, 127, 255, 255})); // red half over white

    std::unique_ptr<Bitmap> back(Bitmap::FromHBITMAP(hbm, nullptr));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    // The format read back has no alpha, so the blended colours come out opaque.
    EXPECT_EQ(back->GetPixelFormat(), PixelFormat32bppRGB);
    EXPECT_EQ(Pixels(*back), (std::vector<ARGB>{0xFFFF7F7F, 0xFF0000FF}));
    DeleteObject(hbm);
    // The cast selects the constructor that takes a bitmap handle.
    Bitmap none(static_cast<HBITMAP>(nullptr), nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

TEST(HIcon, TakesTheIconsAlphaOrElseItsMask) {
    // Rows of the 1-bit mask are padded to 16 bits; a set bit lets the screen show through.
    const BYTE maskBits[] = {0xA0, 0x00, 0x40, 0x00};
    // 0xA0 is binary 1010 0000, which sets pixels 0 and 2 of the top row; 0x40 sets pixel 1 of the
    // bottom row. Those three are the transparent ones in the first case below.
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, maskBits);
    struct Case {
        const char* name;
        std::vector<uint32_t> color;
        std::vector<ARGB> expected;
    };
    // With alpha 0 in every colour pixel, the mask decides: set bits become 0, the others opaque.
    // Once some pixel has alpha, all values are taken as they are. The first pixel then stays
    // 0x80112233 although its mask bit is set, and 0x00778899 keeps its colour bits.
    for (const Case& c : {
             Case{"no alpha: the mask decides",
                  {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x00102030},
                  {0x00000000, 0xFF445566, 0x00000000, 0xFFAABBCC, 0x00000000, 0xFF102030}},
             Case{"alpha: the mask is ignored",
                  {0x80112233, 0xFF445566, 0x00778899, 0x40AABBCC, 0xFFDDEEFF, 0x00102030},
                  {0x80112233, 0xFF445566, 0x00778899, 0x40AABBCC, 0xFFDDEEFF, 0x00102030}},
         }) {
        HBITMAP color = CreateBitmap(3, 2, 1, 32, c.color.data());
        ICONINFO info{TRUE, 0, 0, mask, color};
        // CreateIconIndirect copies both bitmaps, so they still belong to the test. That lets the
        // one mask serve both cases and be deleted after the loop.
        HICON icon = CreateIconIndirect(&info);
        ASSERT_NE(icon, nullptr) << c.name;
        std::unique_ptr<Bitmap> b(Bitmap::FromHICON(icon));
        ASSERT_EQ(b->GetLastStatus(), Ok) << c.name;
        EXPECT_EQ(b->GetPixelFormat(), PixelFormat32bppARGB) << c.name;
        EXPECT_EQ(b->GetWidth(), 3u) << c.name;
        EXPECT_EQ(b->GetHeight(), 2u) << c.name;
        EXPECT_EQ(Pixels(*b), c.expected) << c.name;
        DestroyIcon(icon);
        DeleteObject(color);
        // A destroyed icon is no icon any more.
        Bitmap gone(icon);
        EXPECT_EQ(gone.GetLastStatus(), InvalidParameter) << c.name;
    }
    DeleteObject(mask);
    Bitmap none(static_cast<HICON>(nullptr));
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromHICON(nullptr, nullptr), InvalidParameter);
}

TEST(Thumbnail, IsResampledToTheAskedSize) {
    // One flat colour keeps the expected result independent of the resampling filter. Being
    // opaque, it is also the same premultiplied or not.
    std::unique_ptr<Bitmap> b(FromPixels(4, 4, std::vector<ARGB>(16, 0xFF336699)));
    std::unique_ptr<Image> thumb(b->GetThumbnailImage(2, 3));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->GetWidth(), 2u);
    EXPECT_EQ(thumb->GetHeight(), 3u);
    EXPECT_EQ(thumb->GetPixelFormat(), PixelFormat32bppPARGB);
    EXPECT_EQ(Pixels(*static_cast<Bitmap*>(thumb.get())), std::vector<ARGB>(6, 0xFF336699));
    // Asking for 0 by 0 selects the default thumbnail size.
    std::unique_ptr<Image> standard(b->GetThumbnailImage(0, 0));
    EXPECT_EQ(standard->GetWidth(), 120u);
}

TEST(Files, SaveAndLoadByPathWithEitherSeparator) {
    wq5test::TempDir dir;
    std::unique_ptr<Bitmap> b(FromPixels(2, 1, {0xFF010203, 0xFF040506}));
    const std::string folder = dir.path().string();
    // Widens the path one char at a time, which is right only for an ASCII path.
    std::u16string path(folder.begin(), folder.end());
    path += u"\\picture.png";
    const CLSID png = EncoderFor(u"image/png");
    ASSERT_EQ(b->Save(path.c_str(), &png), Ok);
    // Looks the file up by its native path, which proves that the backslash was taken as a
    // separator and not as part of a file name.
    EXPECT_FALSE(wq5test::ReadFileBytes(dir.path() / "picture.png").empty());

    std::unique_ptr<Bitmap> back(Bitmap::FromFile(path.c_str()));
    ASSERT_EQ(back->GetLastStatus(), Ok);
    EXPECT_EQ(Pixels(*back), Pixels(*b));

    const std::u16string missing = path + u".missing";
    // FromFile returns an object even on failure, and its status carries the error. A missing file
    // and a file that cannot be decoded give different codes.
    std::unique_ptr<Image> absent(Image::FromFile(missing.c_str()));
    EXPECT_EQ(absent->GetLastStatus(), Win32Error);
    dir.write("garbage.png", "not a picture");
    const std::string garbage = (dir.path() / "garbage.png").string();
    std::unique_ptr<Image> bad(Image::FromFile(std::u16string(garbage.begin(), garbage.end()).c_str()));
    EXPECT_EQ(bad->GetLastStatus(), OutOfMemory); // what the platform reports for unreadable files
}

// A stream that can only be appended to, as the engine's write stream.
class AppendOnlyStream final : public wq5::test::StreamStub<IStream> {
public:
    std::vector<BYTE> bytes;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are fixed because the stream lives on the stack of the test; no Release may
    // delete it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Reports success with no bytes, as at the end of a stream, so code that tried to read would
    // get nothing back.
    HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* read) override {
        if (read) *read = 0;
        return S_OK;
    }
    // Accepts every write whole and in order. The caller may pass null when it does not want the
    // count.
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* written) override {
        bytes.insert(bytes.end(), static_cast<const BYTE*>(pv), static_cast<const BYTE*>(pv) + cb);
        if (written) *written = cb;
        return S_OK;
    }
};

TEST(Save, NeedsOnlyWriteAndReportsInjectedFailures) {
    std::unique_ptr<Bitmap> b(FromPixels(2, 2, {1, 2, 3, 4}));
    AppendOnlyStream sink;
    const CLSID png = EncoderFor(u"image/png");
    ASSERT_EQ(b->Save(&sink, &png), Ok);
    // Equal bytes show that saving neither seeks back to patch the file nor relies on another
    // stream call succeeding.
    EXPECT_EQ(sink.bytes, SaveToBytes(*b, u"image/png"));

    platform::gdiplus::testing::SetSaveFailure(Win32Error);
    AppendOnlyStream failing;
    EXPECT_EQ(b->Save(&failing, &png), Win32Error);
    // A failed save must leave the stream untouched, with no partial picture in it.
    EXPECT_TRUE(failing.bytes.empty());
    EXPECT_EQ(b->GetLastStatus(), Win32Error);
    // Cleared here so that the next save, and those in later tests, report their own result.
    platform::gdiplus::testing::SetSaveFailure(Ok);

    const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // No encoder has this identifier, so the save is refused for that reason alone.
    EXPECT_EQ(b->Save(&failing, &unknown), UnknownImageFormat);
}

TEST(Load, ReadsFromTheStreamPositionAndKeepsNoStream) {
    std::unique_ptr<Bitmap> b(FromPixels(1, 1, {0xFFABCDEF}));
    std::vector<BYTE> bytes = {'j', 'u', 'n', 'k'};
    const std::vector<BYTE> png = SaveToBytes(*b, u"image/png");
    bytes.insert(bytes.end(), png.begin(), png.end());
    IStream* s = StreamOver(bytes);
    LARGE_INTEGER four;
    four.QuadPart = 4;
    // Places the stream just after the four junk bytes. A loader that went back to the start would
    // find no PNG signature there.
    s->Seek(four, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<Bitmap> loaded(new Bitmap(s));
    // Release returning 0 means that the test held the last reference. The pixels are read only
    // after this, so nothing may depend on the stream any more.
    EXPECT_EQ(s->Release(), 0u); // the bitmap holds no reference
    ASSERT_EQ(loaded->GetLastStatus(), Ok);
    EXPECT_EQ(Pixels(*loaded), (std::vector<ARGB>{0xFFABCDEF}));
}

TEST(Startup, NestsScopesWithTokens) {
    GdiplusStartupInput input;
    EXPECT_EQ(input.GdiplusVersion, 1u);
    ULONG_PTR outer = 0, inner = 0;
    ASSERT_EQ(GdiplusStartup(&outer, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&inner, &input, nullptr), Ok);
    EXPECT_NE(outer, inner);
    // The counts 2, 1 and 0 hold only if no other startup scope is open in the process when this
    // test runs.
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 2);
    GdiplusShutdown(inner);
    GdiplusShutdown(inner); // a second shutdown of one token changes nothing
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 1);
    GdiplusShutdown(outer);
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), 0);

    GdiplusStartupInput future;
    future.GdiplusVersion = 4;
    ULONG_PTR token = 0;
    EXPECT_EQ(GdiplusStartup(&token, &future, nullptr), UnsupportedGdiplusVersion);
    // The second argument suppresses the background thread. The caller then has to run the
    // notification hooks itself, so a null output is refused, while the same input with an output
    // succeeds.
    GdiplusStartupInput quiet(nullptr, TRUE);
    EXPECT_EQ(GdiplusStartup(&token, &quiet, nullptr), InvalidParameter);
    GdiplusStartupOutput output{};
    ASSERT_EQ(GdiplusStartup(&token, &quiet, &output), Ok);
    EXPECT_NE(output.NotificationHook, nullptr);
    GdiplusShutdown(token);
}

} // namespace
