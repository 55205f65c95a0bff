// Drawing calls and the pixels they leave, on every kind of target bitmap.
#include "tests/platform/gdi/drawing_cases.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/surface.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace gdi_cases;

namespace {

// A source DC of 4 x 4 pixels: red with a blue centre 2 x 2.
struct Source {
    // Only the 4 x 4 size matters to the blits; the target kind is fixed, so the source stays the
    // same while the destination varies.
    Canvas canvas{Target::TopDown32, 4};
    Source() {
        RECT all{0, 0, 4, 4}, centre{1, 1, 3, 3};
        HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
        // Red goes down first over all 16 pixels, then blue over x and y 1 to 2, as a RECT leaves
        // out its right and bottom. The other order would bury the blue.
        FillRect(canvas.dc(), &all, red);
        FillRect(canvas.dc(), &centre, blue);
        DeleteObject(red);
        DeleteObject(blue);
    }
};

} // namespace

// Built once, on the first call, so the GetSysColor values in the probes are those of that moment.
// Each draw function expects a fresh white canvas with the default pen, brush, clip and origin.
// Its probes are read through the same DC afterwards, so a case that changes the clip or the
// origin has to put it back.
const std::vector<Case>& gdi_cases::Cases() {
    static const std::vector<Case> cases = {
        {"horizontal line leaves out its end",
         [](HDC dc) {
             WithPen(dc, kRed, 1, [&] {
                 // From x = 2 to 8 the line paints 2 to 7. The probes at 1 and 8 catch a line that
                 // is a pixel too long at either end.
                 MoveToEx(dc, 2, 5, nullptr);
                 LineTo(dc, 8, 5);
             });
         },
         {{2, 5, kRed}, {7, 5, kRed}, {8, 5, kWhite}, {1, 5, kWhite}, {5, 4, kWhite}}},
        {"vertical line leaves out its end",
         [](HDC dc) {
             WithPen(dc, kRed, 1, [&] {
                 // Drawn upwards, so the pixel left out is the top one: y runs from 9 down to 3
                 // and row 2 stays white.
                 MoveToEx(dc, 3, 9, nullptr);
                 LineTo(dc, 3, 2);
             });
         },
         {{3, 9, kRed}, {3, 3, kRed}, {3, 2, kWhite}}},
        {"diagonal line steps one pixel a row",
         [](HDC dc) {
             WithPen(dc, kRed, 1, [&] {
                 MoveToEx(dc, 0, 0, nullptr);
                 LineTo(dc, 5, 5);
             });
         },
         {{0, 0, kRed}, {4, 4, kRed}, {5, 5, kWhite}, {1, 0, kWhite}}},
        {"rectangle: pen outline, brush inside, right and bottom exclusive",
         [](HDC dc) {
             // The box covers x 2 to 9 and y 2 to 7. The outline takes the outermost ring, which
             // leaves the brush x 3 to 8 and y 3 to 6.
             WithPen(dc, kRed, 1, [&] { WithBrush(dc, kBlue, [&] { Rectangle(dc, 2, 2, 10, 8); }); });
         },
         {{2, 2, kRed},
          {9, 2, kRed},
          {9, 7, kRed},
          {2, 7, kRed},
          {3, 3, kBlue},
          {8, 6, kBlue},
          {10, 2, kWhite},
          {2, 8, kWhite}}},
        {"rectangle without a pen fills one pixel less",
         [](HDC dc) {
             // With no outline the last column and row are not handed to the brush: the fill
             // covers x 2 to 8 and y 2 to 6, so (9, 6) and (8, 7) stay white.
             SelectObject(dc, GetStockObject(NULL_PEN));
             WithBrush(dc, kBlue, [&] { Rectangle(dc, 2, 2, 10, 8); });
             SelectObject(dc, GetStockObject(BLACK_PEN));
         },
         {{2, 2, kBlue}, {8, 6, kBlue}, {9, 6, kWhite}, {8, 7, kWhite}}},
        {"FillRect with a system colour index",
         [](HDC dc) {
             RECT r{1, 1, 4, 4};
             // A system colour is passed as its index plus one in place of a handle, so that index
             // 0 doesn't look like a null brush.
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
         },
         {{1, 1, GetSysColor(COLOR_HIGHLIGHT)}, {3, 3, GetSysColor(COLOR_HIGHLIGHT)}, {4, 4, kWhite}}},
        {"FrameRect draws the one-pixel border only",
         [](HDC dc) {
             RECT r{1, 1, 6, 6};
             HBRUSH b = CreateSolidBrush(kGreen);
             // The right and bottom are exclusive here too: the border runs along 1 and 5, and (6,
             // 6) is outside it.
             FrameRect(dc, &r, b);
             DeleteObject(b);
         },
         {{1, 1, kGreen}, {5, 5, kGreen}, {3, 1, kGreen}, {3, 3, kWhite}, {6, 6, kWhite}}},
        {"ellipse: filled centre, corners untouched",
         [](HDC dc) { WithBrush(dc, kBlue, [&] { Ellipse(dc, 0, 0, 12, 12); }); },
         {{6, 6, kBlue}, {0, 0, kWhite}, {11, 11, kWhite}, {6, 0, RGB(0, 0, 0)}}},
        {"polygon fills the inside of its vertices",
         [](HDC dc) {
             // The null pen keeps the default black outline away; otherwise the probe at (8, 0),
             // on the top edge, would read black instead of blue.
             SelectObject(dc, GetStockObject(NULL_PEN));
             const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
             WithBrush(dc, kBlue, [&] { Polygon(dc, tri, 3); });
             SelectObject(dc, GetStockObject(BLACK_PEN));
         },
         {{1, 1, kBlue}, {8, 0, kBlue}, {9, 9, kWhite}, {6, 6, kWhite}}},
        {"wide pen covers its width",
         [](HDC dc) {
             // Five pixels centred on y = 10 cover rows 8 to 12. The white probes at 6 and 14
             // leave one row of slack on each side.
             WithPen(dc, kRed, 5, [&] {
                 MoveToEx(dc, 2, 10, nullptr);
                 LineTo(dc, 16, 10);
             });
         },
         {{9, 8, kRed}, {9, 12, kRed}, {9, 14, kWhite}, {9, 6, kWhite}}},
        {"DrawEdge raised: light and highlight top-left, dark shadow and shadow bottom-right",
         [](HDC dc) {
             RECT r{0, 0, 10, 10};
             // Two nested rings are drawn, the outer on 0 and 9, the inner on 1 and 8. The corners
             // (9, 0) and (0, 9) belong to the dark shadow, so the bottom-right sides win there.
             // Without BF_MIDDLE the inside stays white.
             DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
         },
         {{0, 0, GetSysColor(COLOR_3DLIGHT)},
          {5, 0, GetSysColor(COLOR_3DLIGHT)},
          {1, 1, GetSysColor(COLOR_3DHIGHLIGHT)},
          {9, 9, GetSysColor(COLOR_3DDKSHADOW)},
          {9, 0, GetSysColor(COLOR_3DDKSHADOW)},
          {0, 9, GetSysColor(COLOR_3DDKSHADOW)},
          {8, 8, GetSysColor(COLOR_3DSHADOW)},
          {5, 5, kWhite}}},
        {"DrawEdge sunken with BF_MIDDLE",
         [](HDC dc) {
             RECT r{0, 0, 10, 10};
             // BF_MIDDLE also fills what the two rings enclose with the face colour, hence the
             // probe at (5, 5), which stays white in the raised case.
             DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
         },
         {{0, 0, GetSysColor(COLOR_3DSHADOW)},
          {1, 1, GetSysColor(COLOR_3DDKSHADOW)},
          {9, 9, GetSysColor(COLOR_3DHIGHLIGHT)},
          {8, 8, GetSysColor(COLOR_3DLIGHT)},
          {5, 5, GetSysColor(COLOR_3DFACE)}}},
        {"DrawFocusRect inverts every other pixel of the frame",
         [](HDC dc) {
             RECT r{2, 2, 8, 8};
             // The dots are inverted, not painted: white turns black at x = 2 and 4 of the top
             // row, while x = 3 is skipped.
             DrawFocusRect(dc, &r);
         },
         {{2, 2, RGB(0, 0, 0)}, {3, 2, kWhite}, {4, 2, RGB(0, 0, 0)}, {4, 4, kWhite}}},
        {"DrawFocusRect twice restores the pixels",
         [](HDC dc) {
             RECT r{2, 2, 8, 8};
             DrawFocusRect(dc, &r);
             // The second call hits the same dots and inverts them back, which is how a focus
             // rectangle is taken away. It needs exactly the same rectangle.
             DrawFocusRect(dc, &r);
         },
         {{2, 2, kWhite}, {4, 2, kWhite}}},
        {"TransparentBlt keeps the pixels of the key colour",
         [](HDC dc) {
             Source src;
             // The red border is the key and is skipped. The blue centre at 1 to 2 of the source
             // lands on 11 to 12.
             TransparentBlt(dc, 10, 10, 4, 4, src.canvas.dc(), 0, 0, 4, 4, kRed);
         },
         {{10, 10, kWhite}, {11, 11, kBlue}, {12, 12, kBlue}, {13, 13, kWhite}}},
        {"TransparentBlt stretches to the nearest pixel",
         [](HDC dc) {
             Source src;
             // Each source pixel becomes a 2 x 2 block, so blue columns 1 to 2 cover 2 to 5.
             // Destination pixel 6 comes from source pixel 3, which is red and therefore skipped.
             TransparentBlt(dc, 0, 0, 8, 8, src.canvas.dc(), 0, 0, 4, 4, kRed);
         },
         {{0, 0, kWhite}, {2, 2, kBlue}, {5, 5, kBlue}, {6, 6, kWhite}}},
        {"AlphaBlend with half constant alpha",
         [](HDC dc) {
             Source src;
             // The last field is 0, so no per-pixel alpha is read and 128 of 255 applies to the
             // whole source. Red over white keeps red at 255, while green and blue become 255 *
             // 127 / 255 = 127.
             BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
             AlphaBlend(dc, 0, 0, 4, 4, src.canvas.dc(), 0, 0, 4, 4, bf);
         },
         {{0, 0, RGB(255, 127, 127)}, {1, 1, RGB(127, 127, 255)}}},
        {"the clip rectangle bounds drawing",
         [](HDC dc) {
             IntersectClipRect(dc, 5, 5, 10, 10);
             RECT all{0, 0, 20, 20};
             HBRUSH b = CreateSolidBrush(kGreen);
             FillRect(dc, &all, b);
             DeleteObject(b);
             // The clip is dropped before the probes are read, because GetPixel gives CLR_INVALID
             // for a point outside the clip region.
             SelectClipRgn(dc, nullptr);
         },
         {{5, 5, kGreen}, {9, 9, kGreen}, {4, 5, kWhite}, {10, 9, kWhite}}},
        {"an excluded rectangle stays untouched",
         [](HDC dc) {
             // The reverse of the case before: the hole covers 5 to 9 in both directions, and (10,
             // 10) is the first green pixel past it.
             ExcludeClipRect(dc, 5, 5, 10, 10);
             RECT all{0, 0, 20, 20};
             HBRUSH b = CreateSolidBrush(kGreen);
             FillRect(dc, &all, b);
             DeleteObject(b);
             SelectClipRgn(dc, nullptr);
         },
         {{4, 4, kGreen}, {5, 5, kWhite}, {9, 9, kWhite}, {10, 10, kGreen}}},
        {"the viewport origin moves drawing",
         [](HDC dc) {
             // Logical (0, 0) now lies at device (5, 6), so the 2 x 2 square covers x 5 to 6 and y
             // 6 to 7.
             SetViewportOrgEx(dc, 5, 6, nullptr);
             RECT r{0, 0, 2, 2};
             HBRUSH b = CreateSolidBrush(kGreen);
             FillRect(dc, &r, b);
             DeleteObject(b);
             // GetPixel takes logical coordinates as well; with the origin left moved, every probe
             // would read a pixel (5, 6) away from the one it names.
             SetViewportOrgEx(dc, 0, 0, nullptr);
         },
         {{5, 6, kGreen}, {6, 7, kGreen}, {0, 0, kWhite}, {7, 8, kWhite}}},
        {"PatBlt PATINVERT xors the brush",
         [](HDC dc) { WithBrush(dc, kWhite, [&] { PatBlt(dc, 0, 0, 3, 3, PATINVERT); }); },
         {{0, 0, RGB(0, 0, 0)}, {2, 2, RGB(0, 0, 0)}, {3, 3, kWhite}}},
        {"PolyPolygon steps over a figure of one point",
         [](HDC dc) {
             const POINT points[] = {{0, 0}, {2, 2}, {14, 2}, {2, 14}};
             // The counts split the points in order: the first figure is (0, 0) alone, the second
             // the triangle of the other three. Skipping the first figure still has to use up its
             // point, or the triangle would start one vertex early.
             const INT counts[] = {1, 3};
             WithBrush(dc, kBlue, [&] { PolyPolygon(dc, points, counts, 2); });
         },
         {{5, 5, kBlue}, {1, 1, kWhite}, {12, 12, kWhite}}},
        {"SetPixel sets one pixel",
         [](HDC dc) { SetPixel(dc, 7, 3, kBlue); },
         {{7, 3, kBlue}, {6, 3, kWhite}}},
    };
    return cases;
}

namespace {

// The parameter is the kind of bitmap, so each TEST_P below runs once for every target listed in
// the instantiation.
class Drawing : public ::testing::TestWithParam<Target> {};

TEST_P(Drawing, CallsLeaveTheExpectedPixels) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new canvas for each case keeps pixels and DC state of one case from reaching the next.
        Canvas canvas(GetParam());
        c.draw(canvas.dc());
        for (const Probe& p : c.probes)
            EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
}

// The ink of text lies within its measured extent, to the pixel.
TEST_P(Drawing, TextInkMatchesItsExtent) {
    for (const char* text : {"Hello", "Window 42", "Ag"}) {
        SCOPED_TRACE(text);
        Canvas canvas(GetParam(), 120);
        // A negative height asks for the size of the characters, not of the whole cell. The cell
        // is therefore usually taller than 16 pixels, which is why the extent is measured and not
        // assumed.
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                 0, "Arial");
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc(), text, static_cast<int>(strlen(text)), &extent));
        SetBkMode(canvas.dc(), TRANSPARENT);
        ASSERT_TRUE(TextOutA(canvas.dc(), 10, 10, text, static_cast<int>(strlen(text))));
        // The start values lie outside the 120 x 120 canvas, so the first ink pixel replaces them
        // all. With no ink, left stays 1000 and the check below fails. Anything not pure white
        // counts, including the pale edges of antialiased strokes.
        int left = 1000, right = -1, top = 1000, bottom = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (GetPixel(canvas.dc(), x, y) != kWhite) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(left, 10, 1);
        // right is the last inked column, so one is added to compare it with the exclusive end of
        // the extent. A pixel of slack allows for the side bearings of the letters.
        EXPECT_NEAR(right + 1, 10 + extent.cx, 1);
        EXPECT_GE(top, 10);
        EXPECT_LE(bottom, 10 + extent.cy);
        // The font is taken out of the DC before it is deleted.
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
    }
}

// Relies on OPAQUE being the background mode of a new DC. The cell's first and last pixels must be
// green and the column just past its width white, so the fill is neither short nor too wide.
TEST_P(Drawing, OpaqueTextFillsItsCellWithTheBackground) {
    Canvas canvas(GetParam(), 60);
    SetBkColor(canvas.dc(), kGreen);
    SetTextColor(canvas.dc(), kBlue);
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), "ii", 2, &extent);
    TextOutA(canvas.dc(), 5, 5, "ii", 2);
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), kGreen);
    EXPECT_EQ(GetPixel(canvas.dc(), 5 + extent.cx - 1, 5 + extent.cy - 1), kGreen);
    EXPECT_EQ(GetPixel(canvas.dc(), 5 + extent.cx, 5), kWhite);
}

TEST_P(Drawing, DrawTextPlacesByItsFlags) {
    Canvas canvas(GetParam(), 100);
    RECT r{0, 0, 100, 40};
    // DT_CALCRECT writes the measured size into its rectangle and draws nothing, so it works on a
    // copy and leaves r whole for the real drawing.
    RECT calc = r;
    const int h = DrawTextA(canvas.dc(), "Mid", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.bottom - calc.top, h);
    SIZE extent{};
    GetTextExtentPoint32A(canvas.dc(), "Mid", 3, &extent);
    EXPECT_EQ(calc.right - calc.left, extent.cx);
    SetBkMode(canvas.dc(), TRANSPARENT);
    DrawTextA(canvas.dc(), "Mid", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    int left = 1000, right = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (GetPixel(canvas.dc(), x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
    // Only the horizontal placing is checked: the text should start at half of the space left over
    // in the 100 pixels.
    EXPECT_NEAR(left, (100 - extent.cx) / 2, 1);
    EXPECT_NEAR(right + 1, (100 - extent.cx) / 2 + extent.cx, 1);
    // Word breaks make more lines; the prefix character is taken out.
    RECT narrow{0, 0, 30, 100};
    const int one = DrawTextA(canvas.dc(), "a", -1, &narrow, DT_CALCRECT);
    // The call above shrank the rectangle to fit "a"; without a reset the words would be wrapped
    // to that width instead of 30.
    narrow = {0, 0, 30, 100};
    // In 30 pixels no two of the words fit side by side, so each takes a line and the height is
    // three times that of one line.
    EXPECT_EQ(DrawTextA(canvas.dc(), "aaa bbb ccc", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 3 * one);
    RECT a{0, 0, 100, 20}, b{0, 0, 100, 20};
    // The "&" only marks the next letter for an underline and takes no room, so both strings must
    // measure the same width.
    DrawTextA(canvas.dc(), "&File", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawTextA(canvas.dc(), "File", -1, &b, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(a.right, b.right);
}

TEST_P(Drawing, IconsDrawThroughTheirMask) {
    Canvas canvas(GetParam());
    // A 4 x 4 icon: blue where the mask is 0, the screen where it is 1 (the left column).
    HDC screen = GetDC(nullptr);
    // Made from the screen DC to get the screen's colour format; a new memory DC holds a
    // monochrome bitmap and would yield one.
    HBITMAP color = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HDC tmp = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(tmp, color);
    RECT all{0, 0, 4, 4}, column{0, 0, 1, 4};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(tmp, &all, blue);
    // The icon is drawn as screen AND mask, then XOR colour. Where the mask is 1 the colour has to
    // be black, or the XOR would change the screen pixel that should show through.
    FillRect(tmp, &column, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Selecting the mask also releases the colour bitmap, and the later return of the old bitmap
    // releases the mask. Both are thus free of any DC when the icon is made from them.
    SelectObject(tmp, mask);
    FillRect(tmp, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(tmp, &column, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(tmp, old);
    DeleteDC(tmp);
    DeleteObject(blue);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    // CreateIconIndirect copies both bitmaps, so the originals can go while the icon is still in
    // use.
    DeleteObject(mask);
    DeleteObject(color);
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size: it covers 2 to 5, with
    // the see-through column at x = 2.
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 2), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc(), 6, 6), kWhite);
    ICONINFO back{};
    // GetIconInfo hands out new bitmaps that belong to the caller, hence the two DeleteObject
    // calls below.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_TRUE(back.fIcon);
    BITMAP bm{};
    GetObject(back.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    // An icon is not a GDI object, so its handle has no GDI object type and needs DestroyIcon. The
    // second destroy must fail, as the handle is already gone.
    EXPECT_EQ(GetObjectType(icon), 0u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

// The last argument names each run after its target, so a failure shows the bitmap kind instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Targets, Drawing,
                         ::testing::Values(Target::TopDown32, Target::BottomUp32, Target::BottomUp24,
                                           Target::Device),
                         [](const auto& info) { return Name(info.param); });

// The cases side by side, four times enlarged, and a few lines of text, as an image to look at
// (written where WQ5_SNAPSHOT_DIR says), and what the sheet shows read back.
TEST(DrawingSheet, WrittenForALook) {
    constexpr int kCell = 20, kScale = 4, kGap = 4, kColumns = 6, kText = 160;
    const std::vector<Case>& cases = Cases();
    // Rounds up so that a partly filled last row gets its space: 23 cases in 6 columns give 28 / 6
    // = 4 rows.
    const int rows = static_cast<int>((cases.size() + kColumns - 1) / kColumns);
    platform::testing::Image sheet;
    sheet.width = kGap + kColumns * (kCell * kScale + kGap);
    sheet.height = kGap + rows * (kCell * kScale + kGap) + kText + kGap;
    // Grey fills the gaps and any unused cells; the gap check further down relies on this very
    // colour.
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0xFF808080u);
    // A COLORREF has red in its lowest byte, while the sheet has blue there and alpha on top, so
    // the channels are placed one by one: kRed, 0x0000FF, becomes 0xFFFF0000.
    const auto put = [&](int x, int y, COLORREF c) {
        sheet.pixels[static_cast<size_t>(y) * sheet.width + x] =
            0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Canvas canvas(Target::TopDown32);
        cases[i].draw(canvas.dc());
        // A cell is 80 pixels plus a gap of 4. Case 7 falls in column 1 of row 1, so both left and
        // top are 4 + 84 = 88. The check loop below repeats this sum and has to change with it.
        const int left = kGap + static_cast<int>(i % kColumns) * (kCell * kScale + kGap);
        const int top = kGap + static_cast<int>(i / kColumns) * (kCell * kScale + kGap);
        for (int y = 0; y < kCell * kScale; ++y)
            for (int x = 0; x < kCell * kScale; ++x)
                put(left + x, top + y, GetPixel(canvas.dc(), x / kScale, y / kScale));
    }
    Canvas text(Target::TopDown32, kText);
    SetBkMode(text.dc(), TRANSPARENT);
    // The lines start at y = 4 and 28, which leaves y at 52 for the box. The ink bands checked
    // later assume these 24-pixel steps.
    int y = 4;
    for (int weight : {FW_NORMAL, FW_BOLD}) {
        HFONT font = CreateFontA(-16, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                                 "Arial");
        HGDIOBJ old = SelectObject(text.dc(), font);
        TextOutA(text.dc(), 4, y, "Hello, Window 42", 16);
        y += 24;
        SelectObject(text.dc(), old);
        DeleteObject(font);
    }
    RECT box{4, y, kText - 4, y + 40};
    FrameRect(text.dc(), &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawTextA(text.dc(), "&Centred", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT edge{4, y + 50, 60, y + 80};
    DrawEdge(text.dc(), &edge, EDGE_RAISED, BF_RECT);
    RECT sunken{70, y + 50, 126, y + 80};
    DrawEdge(text.dc(), &sunken, EDGE_SUNKEN, BF_RECT);
    // Directly under the last row of cells; the sheet's height reserves kText rows and a closing
    // gap for it.
    const int textTop = kGap + rows * (kCell * kScale + kGap);
    for (int ty = 0; ty < kText; ++ty)
        for (int tx = 0; tx < kText; ++tx)
            put(kGap + tx, textTop + ty, GetPixel(text.dc(), tx, ty));
    // Saved ahead of the checks, so there is an image to look at even when one of them fails.
    platform::testing::SaveImage(sheet, "gdi_drawing_cases");

    // Each cell shows its case enlarged: every probe's pixel is a block of 4 x 4 of its colour.
    const auto colour = [&](int x, int y) {
        // Undoes the packing done by put, so the result compares directly with a probe's COLORREF.
        const uint32_t p = sheet.pixels[static_cast<size_t>(y) * sheet.width + x];
        return static_cast<COLORREF>(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Probe (2, 5) covers columns 8 to 11 and rows 20 to 23 of its cell. Testing the first and
        // last pixel of that diagonal catches a wrong scale or offset. A probe must stay below 20
        // in both directions to fall in its own cell.
        const int left = kGap + static_cast<int>(i % kColumns) * (kCell * kScale + kGap);
        const int top = kGap + static_cast<int>(i / kColumns) * (kCell * kScale + kGap);
        for (const Probe& p : cases[i].probes)
            for (int corner : {0, kScale - 1})
                EXPECT_EQ(colour(left + p.x * kScale + corner, top + p.y * kScale + corner), p.expected)
                    << p.x << ", " << p.y;
        EXPECT_EQ(colour(left - 1, top), RGB(128, 128, 128)) << "the gap between cells";
    }

    // The text block: ink of each line, of the framed box inside its frame, and its rows.
    struct Ink {
        // The same scheme as in the extent test: bounds start beyond the canvas, and a count of 0
        // marks an area without ink.
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
    };
    // Reads the text canvas itself, not its copy in the sheet. Right and bottom of the area are
    // exclusive, those of the result inclusive.
    const auto inkIn = [&](RECT r) {
        Ink ink;
        for (int iy = r.top; iy < r.bottom; ++iy)
            for (int ix = r.left; ix < r.right; ++ix)
                if (GetPixel(text.dc(), ix, iy) != kWhite) {
                    ink.left = std::min(ink.left, ix), ink.right = std::max(ink.right, ix);
                    ink.top = std::min(ink.top, iy), ink.bottom = std::max(ink.bottom, iy);
                    ++ink.count;
                }
        return ink;
    };
    const Ink normal = inkIn({0, 4, kText, 28}), bold = inkIn({0, 28, kText, 52});
    EXPECT_NEAR(normal.left, 4, 2);
    EXPECT_NEAR(bold.left, 4, 2);
    EXPECT_GT(bold.right, normal.right) << "bold strokes are wider";
    // Bold has to ink over a quarter more pixels, which a merely wider spacing of the same strokes
    // would not reach.
    EXPECT_GT(bold.count, normal.count * 5 / 4);
    // One pixel is trimmed from each side to keep the black frame out of the ink.
    const Ink centred = inkIn({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
    // Without ink the bounds are only start values and the position checks below would mean
    // nothing, so the test stops here.
    ASSERT_GT(centred.count, 0);
    EXPECT_NEAR(centred.left - box.left, box.right - 1 - centred.right, 2) << "centred across";
    EXPECT_NEAR(centred.top - box.top, box.bottom - 1 - centred.bottom, 3) << "centred up and down";
    // "&" prefixes the C: its underline is the lowest row of ink, under the first letter only.
    const Ink underline = inkIn({box.left + 1, centred.bottom, box.right - 1, centred.bottom + 1});
    EXPECT_NEAR(underline.left, centred.left, 2);
    EXPECT_LT(underline.right - underline.left, (centred.right - centred.left) / 4);
    // Raised and sunken edges: light against shadow at the outer top-left corner.
    EXPECT_EQ(GetPixel(text.dc(), edge.left, edge.top), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(text.dc(), edge.right - 1, edge.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(text.dc(), sunken.left, sunken.top), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(text.dc(), sunken.right - 1, sunken.bottom - 1), GetSysColor(COLOR_3DHIGHLIGHT));
}

TEST(Screen, TheScreenDcHasPixels) {
    HDC screen = GetDC(nullptr);
    // SetPixel returns the colour it really set, so this also shows that the screen's format holds
    // blue exactly.
    EXPECT_EQ(SetPixel(screen, 100, 200, kBlue), kBlue);
    EXPECT_EQ(GetPixel(screen, 100, 200), kBlue);
    // The neighbour shows that one pixel only was set, and expects a screen that is black where
    // nothing has drawn.
    EXPECT_EQ(GetPixel(screen, 101, 200), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(screen, -1, 0), CLR_INVALID);
    ReleaseDC(nullptr, screen);
}

TEST(SavedStates, RestoreBringsBackAttributesAndClip) {
    Canvas canvas(Target::TopDown32);
    HDC dc = canvas.dc();
    SetTextColor(dc, kRed);
    const int level = SaveDC(dc);
    SetTextColor(dc, kBlue);
    IntersectClipRect(dc, 0, 0, 2, 2);
    // The second save holds blue text, the 2 x 2 clip and the opaque mode; only the mode changes
    // after it.
    SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    // -1 goes back to the latest save and uses it up: the mode is opaque again, while the blue
    // text and the clip, set before that save, remain.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), kBlue);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 2);
    // A positive level goes back to that very save, from before the blue and the clip, so the clip
    // box is the whole 20-pixel canvas again.
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetTextColor(dc), kRed);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    // The restores have used up every saved state, so there is no level 1 to go back to.
    EXPECT_FALSE(RestoreDC(dc, 1));
}

TEST(Objects, SelectedPensAndBrushesAreNotDeleted) {
    Canvas canvas(Target::TopDown32);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    // Deleting a pen that is still selected is refused and leaves it current; it succeeds once the
    // old pen is back.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    SelectObject(canvas.dc(), old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(GetStockObject(DC_BRUSH)), OBJ_BRUSH);
    // System brushes belong to the system: deleting one reports success but must not destroy it,
    // as the next line shows.
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_WINDOW)), OBJ_BRUSH);
}

TEST(Objects, HatchedBrushesDrawTheirLinesAndTheBackgroundOnlyWhenOpaque) {
    struct Case {
        int hatch;
        // Tells whether a pixel lies on a hatch line. The pattern repeats every 8 pixels from the
        // DC's origin, not from the corner of the filled shape.
        bool (*on)(int x, int y);
    };
    const Case cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return y % 8 == 0; }},
        {HS_VERTICAL, [](int x, int) { return x % 8 == 0; }},
        {HS_FDIAGONAL, [](int x, int y) { return x % 8 == y % 8; }},
        {HS_BDIAGONAL, [](int x, int y) { return x % 8 + y % 8 == 7; }},
        {HS_CROSS, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {HS_DIAGCROSS, [](int x, int y) { return x % 8 == y % 8 || x % 8 + y % 8 == 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hatch);
        Canvas canvas(Target::TopDown32);
        HDC dc = canvas.dc();
        const RECT all{0, 0, 16, 16};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        HBRUSH hatch = CreateHatchBrush(c.hatch, kRed);
        ASSERT_NE(hatch, nullptr);
        // In this first pass the gaps between the lines must leave the white below untouched; in
        // the opaque pass they take the background colour.
        SetBkMode(dc, TRANSPARENT);
        FillRect(dc, &all, hatch);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, kBlue);
        // Rectangle fills inside its one-pixel black outline.
        HGDIOBJ old = SelectObject(dc, hatch);
        // Covers 7 to 15, outline included. Starting off a multiple of 8 shows that the lines keep
        // their place and don't shift with the shape.
        Rectangle(dc, 7, 7, 16, 16);
        SelectObject(dc, old);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 8 && y >= 8 && x < 15 && y < 15, edge = !inside && x >= 7 && y >= 7;
                // The order matters, as the outline covers hatch lines and hatch lines cover the
                // background. For HS_HORIZONTAL (9, 8) is red, (9, 9) blue, (1, 1) white and (7,
                // 8) black.
                const COLORREF expected = edge         ? RGB(0, 0, 0)
                                          : c.on(x, y) ? kRed
                                          : inside     ? kBlue
                                                       : RGB(255, 255, 255);
                ASSERT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
            }
        DeleteObject(hatch);
        DeleteObject(white);
    }
    // The hatch styles run from 0 to 5, so 6 is the first invalid one.
    EXPECT_EQ(CreateHatchBrush(6, kRed), nullptr);
    const LOGBRUSH logical{BS_HATCHED, kRed, HS_CROSS};
    HBRUSH indirect = CreateBrushIndirect(&logical);
    EXPECT_NE(indirect, nullptr);
    DeleteObject(indirect);
}

} // namespace
