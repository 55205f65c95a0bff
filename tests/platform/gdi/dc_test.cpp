/*
 * Exercises the GDI calls for bitmaps and device contexts by drawing into small bitmaps and
 * reading the stored bytes back. Most drawing tests create DIB sections, fill them through their
 * bits pointer, select them into memory DCs, blit between those and compare pixels in memory. A
 * bitmap can be deleted only when no DC holds it, so the drawing sits in inner blocks whose end
 * releases the DCs before the bitmaps are deleted. The screen setting is shared state, and the
 * last test replaces it.
 */
#include "platform/gdi/bitmap_access.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The test that creates the bitmap has to delete it. The bits pointer refers to the bitmap's own
// pixel memory and must not be used after that.
struct Dib {
    HBITMAP bitmap = nullptr;
    BYTE* bits = nullptr;
};

// A negative height makes a top-down bitmap. The palette may hold at most 256 entries, because
// that is the room reserved behind the header.
Dib MakeDib(LONG width, LONG height, WORD bitCount, const std::vector<RGBQUAD>& palette = {}) {
    // BITMAPINFO declares a single colour, so the header and a full 8-bit colour table are laid
    // out in a byte buffer. Entries that the caller does not supply stay zero.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = width;
    bmi->bmiHeader.biHeight = height;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = bitCount;
    bmi->bmiHeader.biCompression = BI_RGB;
    bmi->bmiHeader.biClrUsed = static_cast<DWORD>(palette.size());
    if (!palette.empty()) std::memcpy(bmi->bmiColors, palette.data(), palette.size() * sizeof(RGBQUAD));
    Dib d;
    void* bits = nullptr;
    d.bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    d.bits = static_cast<BYTE*>(bits);
    return d;
}

// The row counts in memory order, so in a bottom-up bitmap row 0 is the bottom one. The width is
// in pixels; 32-bit rows need no padding, so row 1, x 0 at width 2 lies at byte (1 * 2 + 0) * 4 =
// 8.
uint32_t Pixel32(const Dib& d, size_t storedRow, size_t x, size_t width) {
    uint32_t v;
    std::memcpy(&v, d.bits + (storedRow * width + x) * 4, 4);
    return v;
}

// A memory DC holding the bitmap; deselects and deletes on destruction.
struct MemDc {
    // Must stay declared before old: members are initialised in this order, and old is set by a
    // call that uses dc.
    HDC dc;
    HGDIOBJ old;
    explicit MemDc(HBITMAP b) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b)) {}
    ~MemDc() {
        // Putting the previous bitmap back first releases ours, so that the test can delete it
        // afterwards.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
};

TEST(DibSection, RowOrderFollowsTheSignOfTheHeight) {
    const Dib topDown = MakeDib(2, -2, 32), bottomUp = MakeDib(2, 2, 32);
    ASSERT_NE(topDown.bitmap, nullptr);
    ASSERT_NE(bottomUp.bitmap, nullptr);
    // The first stored row of a top-down DIB is its top row.
    const uint32_t top[] = {0x11111111, 0x22222222}, bottom[] = {0x33333333, 0x44444444};
    std::memcpy(topDown.bits, top, 8);
    std::memcpy(topDown.bits + 8, bottom, 8);
    {
        // The same coordinates name the same picture row in both DCs, so the copy has to reverse
        // the stored order.
        MemDc src(topDown.bitmap), dst(bottomUp.bitmap);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY));
    }
    // In the bottom-up DIB the top row is stored last.
    EXPECT_EQ(Pixel32(bottomUp, 1, 0, 2), 0x11111111u);
    EXPECT_EQ(Pixel32(bottomUp, 1, 1, 2), 0x22222222u);
    EXPECT_EQ(Pixel32(bottomUp, 0, 0, 2), 0x33333333u);

    DIBSECTION ds{};
    ASSERT_EQ(GetObject(topDown.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmBits, topDown.bits);
    // The header keeps the sign of the height as it was given, while bmHeight above is the plain
    // row count of 2.
    EXPECT_EQ(ds.dsBmih.biHeight, -2);
    BITMAP bm{};
    ASSERT_EQ(GetObject(bottomUp.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmHeight, 2);

    platform::gdi::BitmapPixels px;
    ASSERT_TRUE(platform::gdi::GetBitmapPixels(bottomUp.bitmap, &px));
    // The top row of two 4-byte pixels is stored second, at byte 8. Adding the step of -8 leads to
    // the next row down, at byte 0.
    EXPECT_EQ(px.top, bottomUp.bits + 8);
    EXPECT_EQ(px.rowStep, -8);
    DeleteObject(topDown.bitmap);
    DeleteObject(bottomUp.bitmap);
}

TEST(DibSection, RefusesWhatItCannotHold) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // Starts as a non-null value, so that the check below proves that a failed call clears the
    // pointer.
    void* bits = reinterpret_cast<void*>(1);
    bmi.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // Back to a valid compression, so that the next refusals can come only from the dimensions.
    bmi.bmiHeader.biCompression = BI_RGB;
    // The size of 40,000,000,000 bytes does not fit in 32 bits. Wrapped, it would be
    // 1,345,294,336, which could pass for a possible allocation, so the size must be computed in a
    // wider type.
    bmi.bmiHeader.biWidth = 100000;
    bmi.bmiHeader.biHeight = 100000;  // 40 GB
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    bmi.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(DeviceContext, SelectionReturnsThePreviousObjectAndGuardsDeletion) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    const Dib a = MakeDib(1, 1, 32), b = MakeDib(1, 1, 32);
    // The default bitmap is kept because selecting it again is how this test frees the last bitmap
    // from the DC.
    HGDIOBJ stock = SelectObject(dc, a.bitmap);
    ASSERT_NE(stock, nullptr);
    BITMAP bm{};
    GetObject(stock, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);  // a new memory DC holds a 1 x 1 monochrome bitmap
    EXPECT_EQ(SelectObject(dc, b.bitmap), a.bitmap);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b.bitmap);

    HDC other = CreateCompatibleDC(dc);
    // A bitmap can be in one DC at a time. The refused call returns null and leaves b selected in
    // the first DC, as the next two checks show.
    EXPECT_EQ(SelectObject(other, b.bitmap), nullptr);  // already selected elsewhere
    EXPECT_FALSE(DeleteObject(b.bitmap));               // still selected
    // Has to come before the deletion, which is refused as long as b is selected.
    EXPECT_EQ(SelectObject(dc, stock), b.bitmap);
    EXPECT_TRUE(DeleteObject(b.bitmap));
    EXPECT_EQ(GetObjectType(b.bitmap), 0u);
    EXPECT_EQ(SelectObject(dc, b.bitmap), nullptr);  // a deleted handle is refused

    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    EXPECT_EQ(SelectObject(screen, a.bitmap), nullptr);  // bitmaps go only into memory DCs
    EXPECT_NE(GetCurrentObject(screen, OBJ_FONT), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The first release ended this DC, so a second one reports 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(a.bitmap));
}

TEST(DeviceContext, CompatibleBitmapsTakeTheDepthOfTheSelectedBitmap) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
    HBITMAP mono = CreateCompatibleBitmap(memory, 3, 2);  // the memory DC still holds its mono bitmap
    BITMAP bm{};
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Three pixels of 4 bytes give 12. The bits pointer below is null because a device-dependent
    // bitmap does not expose its memory.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBits, nullptr);
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Three 1-bit pixels fit in one byte, which is rounded up to 2; a DIB row would take 4.
    EXPECT_EQ(bm.bmWidthBytes, 2);  // rows of device-dependent bitmaps are WORD-aligned
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(BitBlt, ConvertsBetweenFormats) {
    // Entry 0 is red and entry 1 white, in the order blue, green, red, reserved.
    const Dib palette8 = MakeDib(2, 1, 8, {{0, 0, 255, 0}, {255, 255, 255, 0}});
    palette8.bits[0] = 0, palette8.bits[1] = 1;
    const Dib rgb24 = MakeDib(2, 1, 24);
    const BYTE px24[] = {10, 20, 30, 40, 50, 60};
    std::memcpy(rgb24.bits, px24, 6);
    const Dib out = MakeDib(4, 1, 32);
    // Created without initial pixels, so its content is tested only after the blit has written
    // both.
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    {
        MemDc a(palette8.bitmap), b(rgb24.bitmap), o(out.bitmap), m(mono);
        ASSERT_TRUE(BitBlt(o.dc, 0, 0, 2, 1, a.dc, 0, 0, SRCCOPY));
        // The request is 5 x 5, but only two columns remain right of x = 2 and the source is 2 x
        // 1, so two pixels are copied.
        ASSERT_TRUE(BitBlt(o.dc, 2, 0, 5, 5, b.dc, 0, 0, SRCCOPY));  // clipped to both bitmaps
        ASSERT_TRUE(BitBlt(m.dc, 0, 0, 2, 1, a.dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(o.dc, 0, 0, 1, 1, a.dc, 0, 0, PATCOPY));  // brushes come later
    }
    EXPECT_EQ(Pixel32(out, 0, 0, 4), 0xFFFF0000u);  // red from the palette
    EXPECT_EQ(Pixel32(out, 0, 1, 4), 0xFFFFFFFFu);
    // The bytes 10, 20, 30 are blue, green, red, which reads as 0x1E140A. The mask leaves out the
    // fourth byte, for which a 24-bit source has no value.
    EXPECT_EQ(Pixel32(out, 0, 2, 4) & 0xFFFFFF, 0x1E140Au);
    EXPECT_EQ(Pixel32(out, 0, 3, 4) & 0xFFFFFF, 0x3C3228u);
    platform::gdi::BitmapPixels px;
    ASSERT_TRUE(platform::gdi::GetBitmapPixels(mono, &px));
    // The leftmost pixel is the highest bit, so red then white gives the bits 01, which is 0x40
    // under the mask 0xC0.
    EXPECT_EQ(px.top[0] & 0xC0, 0x40);  // only white becomes 1 in a monochrome bitmap
    DeleteObject(mono);
    for (const Dib* d : {&palette8, &rgb24, &out}) DeleteObject(d->bitmap);
}

TEST(StretchBlt, ScalesByNearestPixelAndMirrorsNegativeExtents) {
    const Dib src = MakeDib(2, -1, 32), dst = MakeDib(4, -1, 32);
    const uint32_t two[] = {0xFF000001, 0xFF000002};
    std::memcpy(src.bits, two, 8);
    {
        MemDc s(src.bitmap), d(dst.bitmap);
        // Doubling the width makes each source pixel cover two target pixels: 1, 1, 2, 2. The
        // mirrored call below gives 2, 2, 1, 1.
        ASSERT_TRUE(StretchBlt(d.dc, 0, 0, 4, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
        EXPECT_EQ(Pixel32(dst, 0, 0, 4), 0xFF000001u);
        EXPECT_EQ(Pixel32(dst, 0, 1, 4), 0xFF000001u);
        EXPECT_EQ(Pixel32(dst, 0, 2, 4), 0xFF000002u);
        ASSERT_TRUE(StretchBlt(d.dc, 4, 0, -4, 1, s.dc, 0, 0, 2, 1, SRCCOPY));  // x from 4 back to 0: mirrored
        EXPECT_EQ(Pixel32(dst, 0, 0, 4), 0xFF000002u);
        EXPECT_EQ(Pixel32(dst, 0, 3, 4), 0xFF000001u);
    }
    DeleteObject(src.bitmap);
    DeleteObject(dst.bitmap);
}

TEST(DeviceCaps, ReportTheScreenSetting) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHBLT, 0);
    // Sets width, height, bits per pixel and dpi. The DC opened earlier must report the new
    // values, so the capabilities are looked up at each call; the checks for 96 dpi have to come
    // before this line.
    platform::gdi::SetScreen({1280, 1024, 16, 120});
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
    // 1280 pixels * 25.4 / 120 = 270.9, rounded to 271.
    EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), 271);  // millimetres at 120 dpi
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    ReleaseDC(nullptr, screen);
}

}  // namespace
