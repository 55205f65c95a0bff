// GDI+ drawing onto GDI device contexts: a memory DC's bitmap and a window's surface.
#include "platform/gdi/dib.h"
#include "platform/gdi/metafile.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "support.h"

#include <cstring>

namespace {

using namespace gdiplus_test;

// One way of backing the memory DC with pixels. For the compatible bitmap the depth and row order
// are not read, since it gives no pointer to its bits.
struct MemoryCase {
    const char* name;
    WORD bits;
    bool topDown;
    bool dib; // false: a bitmap compatible with the screen
};

// The bytes of pixel (x, y) in a DIB section's bits, BGR first.
const BYTE* PixelBytes(const void* bits, const MemoryCase& c, int width, int height, int x, int y) {
    // DIB rows are padded to a multiple of four bytes: 13 pixels at 24 bits take 39 bytes, and
    // (312 + 31) / 32 * 4 gives 40.
    const int stride = ((width * c.bits + 31) / 32) * 4;
    // A bottom-up DIB stores its last row first, so with height 9 the pixel row y = 3 is stored
    // row 5.
    const int row = c.topDown ? y : height - 1 - y;
    return static_cast<const BYTE*>(bits) + row * stride + x * (c.bits / 8);
}

TEST(FromHdc, FillsTheBitmapSelectedIntoAMemoryDc) {
    const MemoryCase cases[] = {{"32-bit top-down DIB", 32, true, true},
                                {"32-bit bottom-up DIB", 32, false, true},
                                {"24-bit bottom-up DIB", 24, false, true},
                                {"compatible bitmap", 32, true, false}};
    const int width = 13, height = 9;
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP bitmap = nullptr;
        if (c.dib) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = c.topDown ? -height : height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = c.bits;
            info.bmiHeader.biCompression = BI_RGB;
            // The bits belong to the bitmap, so the pointer may be read only until DeleteObject
            // below. It stays null in the other branch, which later turns the byte check off.
            bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        } else {
            // The screen DC is needed here: a new memory DC holds a 1 x 1 monochrome bitmap, and a
            // bitmap compatible with that would have no colours.
            HDC screen = GetDC(nullptr);
            bitmap = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
        }
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        ASSERT_TRUE(PatBlt(dc, 0, 0, width, height, WHITENESS));
        {
            Graphics g(dc);
            ASSERT_EQ(g.GetLastStatus(), Ok);
            SolidBrush red(Color(255, 200, 10, 30));
            ASSERT_EQ(g.FillRectangle(&red, 2, 3, 5, 4), Ok);
            // Seen by GDI while the graphics is still alive: drawing goes straight to the pixels.
            EXPECT_EQ(GetPixel(dc, 2, 3), RGB(200, 10, 30));
            EXPECT_EQ(GetPixel(dc, 6, 6), RGB(200, 10, 30));
        }
        // The fill covers x from 2 to 6 and y from 3 to 6. Two opposite corners are probed, then
        // the nearest pixel beyond the left, right, top and bottom edge, which catches a rectangle
        // that is one pixel off on a side.
        const struct {
            int x, y;
            COLORREF want;
        } samples[] = {{2, 3, RGB(200, 10, 30)},   {6, 6, RGB(200, 10, 30)},   {1, 3, RGB(255, 255, 255)},
                       {7, 3, RGB(255, 255, 255)}, {2, 2, RGB(255, 255, 255)}, {2, 7, RGB(255, 255, 255)}};
        for (const auto& s : samples) {
            SCOPED_TRACE(testing::Message() << "at " << s.x << "," << s.y);
            EXPECT_EQ(GetPixel(dc, s.x, s.y), s.want);
            if (bits) {
                const BYTE* p = PixelBytes(bits, c, width, height, s.x, s.y);
                EXPECT_EQ(RGB(p[2], p[1], p[0]), s.want);
            }
        }
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST(FromHdc, RefusesWhatHasNoPixels) {
    HDC bare = CreateCompatibleDC(nullptr);
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    // GDI+ does not record into metafile DCs here: nothing draws GDI+ into a metafile.
    HDC metafile = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        HDC dc;
    } cases[] = {{"memory DC without a bitmap", bare},
                 {"null DC", nullptr},
                 {"deleted DC", deleted},
                 {"metafile DC", metafile}};
    SolidBrush brush(Color(255, 0, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // FromHDC hands back an object even when it refuses the DC; the failure is only in the
        // status, so the pointer is used without a null check.
        std::unique_ptr<Graphics> g(Graphics::FromHDC(c.dc));
        EXPECT_EQ(g->GetLastStatus(), InvalidParameter);
        EXPECT_EQ(g->FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
    }
    std::unique_ptr<Graphics> none(Graphics::FromHWND(nullptr));
    EXPECT_EQ(none->GetLastStatus(), InvalidParameter);
    EXPECT_EQ(none->FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
    DeleteDC(bare);
    DeleteEnhMetaFile(CloseEnhMetaFile(metafile));
}

// Paints white over the client area, then a green rectangle from (10, 10) to (49, 39). The
// graphics is gone before EndPaint gives up the DC it draws on, and the BeginPaint and EndPaint
// pair validates the window so that WM_PAINT does not keep coming.
LRESULT CALLBACK PaintsWithGdiplus(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT client;
        GetClientRect(w, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            Graphics g(dc);
            SolidBrush green(Color(255, 0, 160, 0));
            g.FillRectangle(&green, 10, 10, 40, 30);
        }
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST(FromHwnd, DrawsOnTheWindowSurfaceThroughItsDcs) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintsWithGdiplus;
    wc.lpszClassName = "GdiplusFromHwndTest";
    ASSERT_TRUE(RegisterClassA(&wc));
    // A popup without a frame, so its client area is the full 120 x 80 and client point (0, 0) is
    // screen point (40, 30).
    HWND w = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 40, 30, 120, 80, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The first WM_PAINT must be handled before the blue fill; painted later, its white background
    // would wipe the blue out.
    platform::testing::PumpUntilIdle();
    {
        std::unique_ptr<Graphics> g(Graphics::FromHWND(w));
        ASSERT_EQ(g->GetLastStatus(), Ok);
        SolidBrush blue(Color(255, 20, 40, 220));
        // Past the right edge too: the window's DC keeps it inside the window.
        ASSERT_EQ(g->FillRectangle(&blue, 70, 40, 100, 30), Ok);
    }
    const platform::testing::Image shot = platform::testing::Snapshot(w);
    platform::testing::SaveImage(shot, "gdiplus_from_hwnd");
    ASSERT_EQ(shot.width, 120);
    const struct {
        int x, y;
        COLORREF want;
    } samples[] = {{10, 10, RGB(0, 160, 0)},      {49, 39, RGB(0, 160, 0)},    {50, 39, RGB(255, 255, 255)},
                   {70, 40, RGB(20, 40, 220)},    {119, 69, RGB(20, 40, 220)}, {69, 40, RGB(255, 255, 255)},
                   {119, 70, RGB(255, 255, 255)}, {5, 75, RGB(255, 255, 255)}};
    for (const auto& s : samples) {
        SCOPED_TRACE(testing::Message() << "at " << s.x << "," << s.y);
        EXPECT_EQ(shot.ColorAt(s.x, s.y), s.want);
    }
    // GDI reads of the window's DC see the same pixels.
    HDC dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 80, 50), RGB(20, 40, 220));
    ReleaseDC(w, dc);
    // The screen beside the window is untouched by the fill that ran past its edge.
    HDC screen = GetDC(nullptr);
    // 125 is five pixels past the window's width and row 50 is inside the blue band of 40 to 69,
    // so an unclipped fill would have shown here.
    EXPECT_NE(GetPixel(screen, 40 + 125, 30 + 50), RGB(20, 40, 220));
    ReleaseDC(nullptr, screen);
    DestroyWindow(w);
}

} // namespace
