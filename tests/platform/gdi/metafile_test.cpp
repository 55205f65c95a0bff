// Enhanced metafiles: drawing recorded and played back gives the pixels of drawing directly, played
// into another rectangle it scales, and bad handles fail.
#include "tests/platform/gdi/drawing_cases.h"

#include "platform/gdi/metafile.h"
#include "platform/gdi/print.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gdi_cases;

namespace {

constexpr int kSize = 96;                // the frame below, in screen pixels
// Frames are given in hundredths of a millimetre, so 2540 is one inch.
constexpr RECT kFrame{0, 0, 2540, 2540}; // 25.4 mm: 96 pixels at 96 dpi
// Playing a picture framed by kFrame into this rectangle is one to one: each recorded pixel lands
// on itself.
constexpr RECT kWhole{0, 0, kSize, kSize};

// Closing uses up the DC, so draw must not keep it. The caller owns the returned metafile and has
// to delete it. The null first argument takes the screen as the reference device.
HENHMETAFILE Record(const std::function<void(HDC)>& draw, const RECT* frame = &kFrame) {
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, frame, nullptr);
    EXPECT_NE(dc, nullptr);
    draw(dc);
    return CloseEnhMetaFile(dc);
}

// Every pixel of two canvases of the same size; the first difference is reported.
void ExpectSamePixels(HDC a, HDC b, int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (GetPixel(a, x, y) != GetPixel(b, x, y)) {
                // The coordinates go out before std::hex takes effect, so they read in decimal and
                // the colours in hexadecimal.
                ADD_FAILURE() << "differs at " << x << "," << y << ": " << std::hex << GetPixel(a, x, y)
                              << " vs " << GetPixel(b, x, y);
                // Going on could add up to 9216 failures for one 96-pixel canvas.
                return;
            }
}

// Draws directly and through a metafile played onto its frame, and compares.
void ExpectPlaysAsDrawn(Target target, int size, const std::function<void(HDC)>& draw) {
    Canvas direct(target, size);
    draw(direct.dc());
    // The same function runs a second time here, so a drawing must give the same result on every
    // call and may not rely on objects left by the first run.
    HENHMETAFILE mf = Record(draw);
    // ASSERT returns from this helper only; a caller that loops over drawings goes on with the
    // next one.
    ASSERT_NE(mf, nullptr);
    Canvas played(target, size);
    // The rectangle is kWhole even for a smaller canvas: a 20-pixel canvas shows the upper left
    // corner of the picture at one to one, where a 20-pixel rectangle would shrink it.
    ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &kWhole));
    ExpectSamePixels(direct.dc(), played.dc(), size);
    EXPECT_TRUE(DeleteEnhMetaFile(mf));
}

// Takes a positive height and negates it, which asks for a character height instead of a cell
// height. The caller owns the font and selects it out before deleting it.
HFONT Font(int height, const char* face = "DejaVu Sans") {
    return CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                       face);
}

// A 6 x 4 source: left half green, right half blue, with a half-transparent top row.
struct Source {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Source() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 6;
        // A negative height stores the rows from the top down, so row 0 in the loop below is the
        // top row.
        info.bmiHeader.biHeight = -4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        auto* px = static_cast<uint32_t*>(bits);
        // Pixels are 0xAARRGGBB with the colour already multiplied by alpha, as AC_SRC_ALPHA
        // expects: 0x80400000 is a red of 0x80 at half opacity, stored as 0x40. Six 4-byte pixels
        // make a row of 24 bytes with no padding, so y * 6 + x is the index.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                px[y * 6 + x] = y == 0 ? 0x80400000u : x < 3 ? 0xFF008000u : 0xFF0000FFu;
        old = SelectObject(dc, bitmap);
    }
    ~Source() {
        // The first bitmap goes back before the delete, because a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// A drawing is run on several DCs within one test, so it makes and deletes its own objects. It
// must also end with the window origin at zero, since the pixels are read through the same DC
// afterwards.
struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

// Drawings that lean on what a metafile must carry: state between calls, objects deleted after
// use, clip and origins, text in its modes, blits of every kind.
const std::vector<Drawing>& Drawings() {
    // Built on the first call and kept, so the returned reference stays valid.
    // PlayedIntoAMetafileItIsRecordedAgain takes entry 0: another drawing put in front changes
    // what that test covers.
    static const std::vector<Drawing> drawings = {
        {"saved states and deleted objects",
         [](HDC dc) {
             const int saved = SaveDC(dc);
             HPEN pen = CreatePen(PS_SOLID, 3, kRed);
             HBRUSH brush = CreateSolidBrush(kBlue);
             SelectObject(dc, pen);
             SelectObject(dc, brush);
             Rectangle(dc, 5, 5, 40, 30);
             // This brings the earlier pen and brush back, so both new objects are unselected when
             // they are deleted. It names the level SaveDC returned, not -1, so playback has to
             // find the matching state even on a target whose own save stack has another depth.
             RestoreDC(dc, saved);
             DeleteObject(pen);
             DeleteObject(brush);
             // New objects may take the deleted ones' addresses; the first drawing must not change.
             HPEN dash = CreatePen(PS_DASH, 1, kGreen);
             SelectObject(dc, dash);
             Ellipse(dc, 20, 20, 80, 60);
             MoveToEx(dc, 0, 90, nullptr);
             LineTo(dc, 95, 70);
             // A stock pen takes the place of dash so that dash can be deleted; the round
             // rectangle then shows that the change of pen was recorded.
             SelectObject(dc, GetStockObject(BLACK_PEN));
             DeleteObject(dash);
             RoundRect(dc, 50, 70, 90, 94, 12, 8);
         }},
        {"clip regions and origins",
         [](HDC dc) {
             IntersectClipRect(dc, 10, 10, 80, 80);
             ExcludeClipRect(dc, 30, 30, 50, 50);
             // The clip set above stays where it is in device pixels when the origin moves. From
             // here logical x lands on x + 6 and y on y + 4, so the fill below reaches from (-4,
             // -6) to (106, 104) and covers the whole clip.
             SetWindowOrgEx(dc, -6, -4, nullptr);
             HBRUSH brush = CreateSolidBrush(kGreen);
             RECT all{-10, -10, 100, 100};
             FillRect(dc, &all, brush);
             SelectClipRgn(dc, nullptr);
             // With the origin still moved, the region lands on (66, 4)-(96, 24) and just fits the
             // 96-pixel canvas.
             HRGN region = CreateRectRgn(60, 0, 90, 20);
             FillRgn(dc, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             FrameRgn(dc, region, brush, 2, 2);
             InvertRgn(dc, region);
             DeleteObject(region);
             DeleteObject(brush);
             const POINT triangle[] = {{5, 90}, {25, 60}, {45, 90}};
             SetPolyFillMode(dc, WINDING);
             Polygon(dc, triangle, 3);
             SetWindowOrgEx(dc, 0, 0, nullptr); // the pixels are compared in device coordinates
         }},
        {"text in its modes",
         [](HDC dc) {
             HFONT font = Font(13);
             HGDIOBJ old = SelectObject(dc, font);
             SetTextColor(dc, kBlue);
             SetBkColor(dc, RGB(255, 255, 0));
             TextOutA(dc, 2, 2, "Opaque", 6);
             SetBkMode(dc, TRANSPARENT);
             SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
             TextOutA(dc, 94, 32, "Right", 5);
             // With TA_UPDATECP the coordinates given to TextOutA are ignored and text starts at
             // the current position, which each call moves on. "dated" therefore joins "Up", and
             // playback must carry the position from one call to the next. The value also resets
             // the alignment to left and top, which are both 0.
             SetTextAlign(dc, TA_UPDATECP);
             MoveToEx(dc, 2, 36, nullptr);
             TextOutA(dc, 0, 0, "Up", 2);
             TextOutA(dc, 0, 0, "dated", 5);
             SetTextAlign(dc, TA_LEFT | TA_TOP);
             RECT box{4, 52, 40, 66};
             // Fixed advances put the letters at x = 4, 13, 22 and 31 whatever their own widths;
             // the fourth advance ends at 40, the right edge of box.
             const INT dx[] = {9, 9, 9, 9};
             ExtTextOutA(dc, 4, 52, ETO_OPAQUE | ETO_CLIPPED, &box, "Wide", 4, dx);
             RECT wrap{44, 50, 94, 94};
             SetTextColor(dc, kRed);
             // A length of -1 reads up to the terminator. The ampersand is not drawn: it
             // underlines the letter after it.
             DrawTextA(dc, "Word wrapped &centred", -1, &wrap, DT_WORDBREAK | DT_CENTER);
             SelectObject(dc, old);
             DeleteObject(font);
         }},
        {"blits of every kind",
         [](HDC dc) {
             // The source bitmap is gone when this function returns, before the metafile is
             // played, so the recording has to hold the pixels themselves and not the handle.
             Source s;
             BitBlt(dc, 2, 2, 6, 4, s.dc, 0, 0, SRCCOPY);
             StretchBlt(dc, 10, 2, 24, 16, s.dc, 0, 0, 6, 4, SRCCOPY);
             StretchBlt(dc, 60, 2, -24, 16, s.dc, 0, 0, 6, 4, NOTSRCCOPY); // mirrored
             // Source pixel (0, 0) lands on (4, 33), so the source covers only (4, 33)-(10, 37) of
             // the 10 x 10 target.
             BitBlt(dc, 2, 30, 10, 10, s.dc, -2, -3, SRCCOPY);             // partly outside the source
             PatBlt(dc, 70, 30, 20, 10, BLACKNESS);
             TransparentBlt(dc, 2, 50, 18, 12, s.dc, 0, 0, 6, 4, kBlue);
             // The first blend takes alpha from each source pixel, so the top row lets the
             // background through. The second leaves the source alpha unused and mixes the whole
             // picture in at 100/255, about 39 percent.
             const BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
             AlphaBlend(dc, 30, 50, 18, 12, s.dc, 0, 0, 6, 4, perPixel);
             const BLENDFUNCTION constant{AC_SRC_OVER, 0, 100, 0};
             AlphaBlend(dc, 60, 50, 18, 12, s.dc, 0, 0, 6, 4, constant);
             SetPixel(dc, 90, 90, kRed);
         }},
        {"window-system helpers",
         [](HDC dc) {
             RECT edge{4, 4, 44, 30};
             // BF_ADJUST shrinks edge to the area inside the border, so the frame drawn next lies
             // within it.
             DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
             FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             RECT face{50, 4, 90, 30};
             // A system colour can stand in for a brush as its index plus one; the one keeps index
             // 0 from looking like a null brush.
             FillRect(dc, &face, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHT + 1)));
             RECT focus{10, 40, 80, 60};
             DrawFocusRect(dc, &focus);
             RECT inverted{20, 70, 60, 90};
             InvertRect(dc, &inverted);
             const POINT points[] = {{62, 66}, {90, 66}, {90, 92}, {70, 80}, {80, 70}, {90, 70}};
             // The counts split the six points into a triangle, a single point and a pair, so
             // shapes without an area are tried too. Their sum must equal the number of points.
             const INT counts[] = {3, 1, 2};
             PolyPolygon(dc, points, counts, 3);
             // Starts from the current position, which nothing above has moved: (0, 0) on a new
             // DC.
             PolylineTo(dc, points, 3);
         }},
    };
    return drawings;
}

class Metafile : public ::testing::TestWithParam<Target> {};

// The shared cases run on 20-pixel canvases, the drawings of this file on the full 96 pixels.
TEST_P(Metafile, EveryDrawingCasePlaysBackAsDrawnDirectly) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ExpectPlaysAsDrawn(GetParam(), 20, c.draw);
    }
    for (const Drawing& d : Drawings()) {
        SCOPED_TRACE(d.name);
        ExpectPlaysAsDrawn(GetParam(), kSize, d.draw);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Metafile,
                         ::testing::Values(Target::TopDown32, Target::BottomUp24, Target::Device),
                         [](const auto& info) { return Name(info.param); });

// A red box (10, 10)-(50, 30) and a blue one-pixel line below it.
void Boxes(HDC dc) {
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT box{10, 10, 50, 30};
    FillRect(dc, &box, red);
    // FillRect takes the brush as an argument and never selects it, so it can go at once; the pen
    // below has to be selected out first.
    DeleteObject(red);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ oldPen = SelectObject(dc, blue);
    MoveToEx(dc, 10, 40, nullptr);
    // LineTo leaves out its end point: the line covers x = 10 to 49, the same columns as the box.
    LineTo(dc, 50, 40);
    SelectObject(dc, oldPen);
    DeleteObject(blue);
}

TEST(MetafileScaling, PlayedIntoAnotherRectangleTheDrawingScales) {
    HENHMETAFILE mf = Record(Boxes);
    ASSERT_NE(mf, nullptr);
    struct Case {
        RECT rect;
        std::vector<Probe> probes;
    };
    // Probes sit on both sides of each edge. At twice the size the box becomes (20, 20)-(100, 60),
    // so (99, 59) is its last red pixel. The line moves from y = 40 to 80 but stays one pixel
    // thick, hence white at 81. At half the size, moved by (100, 50), the box is (105, 55)-(125,
    // 65). With left and right swapped, x lands on 192 - 2x, so the box covers columns 92 to 171.
    const std::vector<Case> cases = {
        {{0, 0, 192, 192}, // twice the size
         {{20, 20, kRed},
          {99, 59, kRed},
          {19, 20, kWhite},
          {100, 59, kWhite},
          {99, 60, kWhite},
          {20, 80, kBlue},
          {98, 80, kBlue},
          {60, 81, kWhite}}},
        {{100, 50, 148, 98}, // half the size, moved
         {{105, 55, kRed},
          {124, 64, kRed},
          {104, 55, kWhite},
          {125, 64, kWhite},
          {110, 70, kBlue},
          {10, 10, kWhite}}},
        {{192, 0, 0, 192}, // mirrored across
         {{171, 20, kRed}, {92, 59, kRed}, {172, 20, kWhite}, {91, 59, kWhite}, {100, 80, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right);
        // A new canvas for each rectangle keeps the ink of one case out of the next; 200 pixels
        // hold the largest rectangle of 192.
        Canvas canvas(Target::TopDown32, 200);
        ASSERT_TRUE(PlayEnhMetaFile(canvas.dc(), mf, &c.rect));
        for (const Probe& p : c.probes)
            EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
    DeleteEnhMetaFile(mf);
}

// The ink box of what is drawn in a colour other than white.
RECT InkOf(HDC dc, int size) {
    // The box starts inside out, so the first coloured pixel sets all four sides. Right and bottom
    // are exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6}. A blank canvas returns the
    // starting values, with right less than left.
    RECT ink{size, size, -1, -1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (GetPixel(dc, x, y) != kWhite) {
                ink.left = std::min<LONG>(ink.left, x), ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1), ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

TEST(MetafileScaling, TextGrowsWithThePicture) {
    const auto draw = [](HDC dc) {
        HFONT font = Font(16);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 4, 4, "Hello", 5);
        SelectObject(dc, old);
        DeleteObject(font);
    };
    HENHMETAFILE mf = Record(draw);
    Canvas once(Target::TopDown32, 200), twice(Target::TopDown32, 200);
    PlayEnhMetaFile(once.dc(), mf, &kWhole);
    const RECT big{0, 0, 2 * kSize, 2 * kSize};
    PlayEnhMetaFile(twice.dc(), mf, &big);
    const RECT a = InkOf(once.dc(), 200), b = InkOf(twice.dc(), 200);
    const double w = double(b.right - b.left) / (a.right - a.left),
                 h = double(b.bottom - b.top) / (a.bottom - a.top);
    // Glyphs drawn at another size are not exact multiples in pixels: a word 40 wide may come out
    // 74 to 86 wide.
    EXPECT_NEAR(w, 2.0, 0.15);
    EXPECT_NEAR(h, 2.0, 0.15);
    EXPECT_NEAR(b.left, 2 * a.left, 2);
    DeleteEnhMetaFile(mf);
}

// Without a frame the picture is framed by what was drawn: it fills the rectangle it is played into.
TEST(MetafileScaling, WithoutAFrameTheBoundsFrameThePicture) {
    HENHMETAFILE mf = Record(Boxes, nullptr);
    Canvas canvas(Target::TopDown32, 120);
    // The target is square and the drawing is wider than high, so the two axes stretch by
    // different factors. The 10 pixels left around it would show ink that strays outside.
    const RECT rect{10, 10, 110, 110};
    ASSERT_TRUE(PlayEnhMetaFile(canvas.dc(), mf, &rect));
    const RECT ink = InkOf(canvas.dc(), 120);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 110);
    EXPECT_LE(ink.bottom, 110);
    EXPECT_GT(ink.right - ink.left, 90); // the drawing is 41 wide and 31 high: stretched across
    EXPECT_GT(ink.bottom - ink.top, 80);
    DeleteEnhMetaFile(mf);
}

// The clip of the DC the picture is played into bounds it; the DC's own state comes back after.
TEST(MetafilePlayback, KeepsTheTargetsClipAndState) {
    HENHMETAFILE mf = Record([](HDC dc) {
        SetTextColor(dc, kRed);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        RECT all{0, 0, kSize, kSize};
        IntersectClipRect(dc, 0, 0, 60, kSize); // intersected with the target's clip, not replacing it
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    });
    Canvas canvas(Target::TopDown32, kSize);
    // Together with the recorded clip this leaves columns 20 to 59. If the recorded clip replaced
    // this one, column 19 would turn black as well.
    IntersectClipRect(canvas.dc(), 20, 0, kSize, kSize);
    SetTextColor(canvas.dc(), kGreen);
    HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    ASSERT_TRUE(PlayEnhMetaFile(canvas.dc(), mf, &kWhole));
    // The clip goes before the pixels are read, because GetPixel answers CLR_INVALID outside it.
    SelectClipRgn(canvas.dc(), nullptr);
    EXPECT_EQ(GetPixel(canvas.dc(), 19, 5), kWhite);
    EXPECT_EQ(GetPixel(canvas.dc(), 20, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 59, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 60, 5), kWhite);
    // The recording sets red text and selects another brush; neither may remain on the target.
    EXPECT_EQ(GetTextColor(canvas.dc()), kGreen);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    DeleteEnhMetaFile(mf);
}

// The target's own origins move the picture as they move direct drawing, clips included.
TEST(MetafilePlayback, FollowsTheTargetsOrigins) {
    for (const Drawing& d : Drawings()) {
        SCOPED_TRACE(d.name);
        Canvas direct(Target::TopDown32, kSize), played(Target::TopDown32, kSize);
        for (HDC dc : {direct.dc(), played.dc()})
            SetViewportOrgEx(dc, 7, -5, nullptr);
        d.draw(direct.dc());
        HENHMETAFILE mf = Record(d.draw);
        ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &kWhole));
        // GetPixel takes logical coordinates: with the origin still at 7, x = 90 would read column
        // 97, outside the canvas, and the left columns would never be compared.
        for (HDC dc : {direct.dc(), played.dc()})
            SetViewportOrgEx(dc, 0, 0, nullptr);
        ExpectSamePixels(direct.dc(), played.dc(), kSize);
        DeleteEnhMetaFile(mf);
    }
}

// A metafile played into a metafile DC is recorded again.
TEST(MetafilePlayback, PlayedIntoAMetafileItIsRecordedAgain) {
    HENHMETAFILE inner = Record(Drawings()[0].draw);
    // Both recordings use kFrame and both playbacks kWhole, so two passes are still one to one and
    // can be compared with direct drawing.
    HENHMETAFILE outer = Record([&](HDC dc) { PlayEnhMetaFile(dc, inner, &kWhole); });
    Canvas direct(Target::TopDown32, kSize), played(Target::TopDown32, kSize);
    Drawings()[0].draw(direct.dc());
    ASSERT_TRUE(PlayEnhMetaFile(played.dc(), outer, &kWhole));
    ExpectSamePixels(direct.dc(), played.dc(), kSize);
    DeleteEnhMetaFile(inner);
    DeleteEnhMetaFile(outer);
}

// Made for a printer, the metafile DC answers the printer's capabilities and its frame is in the
// printer's pixels (150 dpi: 21 mm are 124 pixels).
TEST(MetafilePlayback, MadeForAPrinterItTakesThePrintersUnits) {
    HDC printer = CreateDCW(u"WINSPOOL", u"Any printer", nullptr, nullptr);
    const RECT frame{0, 0, 2100, 2100};
    HDC dc = CreateEnhMetaFileW(printer, nullptr, &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
    Boxes(dc);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    DeleteDC(printer);
    Canvas direct(Target::TopDown32, 124), played(Target::TopDown32, 124);
    Boxes(direct.dc());
    // 21 / 25.4 * 150 is 124, so this playback is one to one. Had the frame been measured at 96
    // dpi, it would be 79 pixels and the boxes would come out about 1.6 times too large.
    const RECT rect{0, 0, 124, 124};
    ASSERT_TRUE(PlayEnhMetaFile(played.dc(), mf, &rect));
    ExpectSamePixels(direct.dc(), played.dc(), 124);
    DeleteEnhMetaFile(mf);
}

TEST(MetafileHandles, BadHandlesAnswerFailure) {
    Canvas canvas(Target::TopDown32);
    EXPECT_EQ(CreateEnhMetaFileA(nullptr, "picture.emf", nullptr, nullptr), nullptr); // no disk metafiles
    EXPECT_EQ(
        CreateEnhMetaFileW(reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234)), nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(CloseEnhMetaFile(nullptr), nullptr);
    EXPECT_EQ(CloseEnhMetaFile(canvas.dc()), nullptr); // not a metafile DC: stays usable
    EXPECT_EQ(GetObjectType(canvas.dc()), OBJ_MEMDC);

    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &kFrame, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & (RC_STRETCHBLT | RC_BITMAP64), RC_STRETCHBLT | RC_BITMAP64);
    EXPECT_TRUE(Rectangle(dc, 1, 1, 5, 5));
    EXPECT_EQ(GetPixel(dc, 2, 2), CLR_INVALID); // a metafile DC has no pixels to read
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
    // A null region, source or icon fails while recording, yet the DC stays in use: it still
    // closes into a metafile that plays.
    EXPECT_FALSE(FillRgn(dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(GetObjectType(mf), OBJ_ENHMETAFILE);
    EXPECT_EQ(GetObjectType(dc), 0u); // closing deleted the DC
    EXPECT_EQ(CloseEnhMetaFile(dc), nullptr);
    // DeleteObject refuses a metafile and leaves it whole, which the successful playback below
    // depends on.
    EXPECT_FALSE(DeleteObject(mf));

    const RECT rect{0, 0, 10, 10};
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), mf, nullptr));
    EXPECT_FALSE(PlayEnhMetaFile(nullptr, mf, &rect));
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), nullptr, &rect));
    // A valid handle of another kind, cast to HENHMETAFILE, is refused as well.
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), reinterpret_cast<HENHMETAFILE>(canvas.dc()), &rect));
    EXPECT_TRUE(PlayEnhMetaFile(canvas.dc(), mf, &rect));
    // The first delete ends the metafile; the same handle must then fail both for a second delete
    // and for playback.
    EXPECT_TRUE(DeleteEnhMetaFile(mf));
    EXPECT_FALSE(DeleteEnhMetaFile(mf));
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), mf, &rect));
    EXPECT_FALSE(DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(canvas.dc())));
}

// The metafile drawings drawn directly, played back, and played at twice the size, side by side
// (written where WQ5_SNAPSHOT_DIR says), and what each row shows read back.
TEST(MetafileSheet, WrittenForALook) {
    constexpr int kGap = 4;
    const std::vector<Drawing>& drawings = Drawings();
    platform::testing::Image sheet;
    // 4 + 2 * 100 + 192 + 4 = 400 pixels: two columns of 96, one of 192 and gaps of 4. Each row is
    // as high as the doubled picture plus a gap.
    sheet.width = kGap + (kSize + kGap) * 2 + 2 * kSize + kGap;
    sheet.height = kGap + static_cast<int>(drawings.size()) * (2 * kSize + kGap);
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0xFF808080u);
    const auto copy = [&](HDC dc, int size, int left, int top) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                // COLORREF keeps red in its low byte, while the image holds 0xAARRGGBB, so the
                // channels are put together anew and made opaque: 0x000000FF becomes 0xFFFF0000.
                sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left + x] =
                    0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
    };
    for (size_t i = 0; i < drawings.size(); ++i) {
        const int top = kGap + static_cast<int>(i) * (2 * kSize + kGap);
        Canvas direct(Target::TopDown32, kSize), played(Target::TopDown32, kSize),
            big(Target::TopDown32, 2 * kSize);
        drawings[i].draw(direct.dc());
        HENHMETAFILE mf = Record(drawings[i].draw);
        PlayEnhMetaFile(played.dc(), mf, &kWhole);
        const RECT twice{0, 0, 2 * kSize, 2 * kSize};
        PlayEnhMetaFile(big.dc(), mf, &twice);
        DeleteEnhMetaFile(mf);
        // The columns start at x = 4, 104 and 204.
        copy(direct.dc(), kSize, kGap, top);
        copy(played.dc(), kSize, 2 * kGap + kSize, top);
        copy(big.dc(), 2 * kSize, 3 * kGap + 2 * kSize, top);

        // What the row shows: the played copy is the drawing, and twice the size it covers twice
        // the box (give or take a dash: patterns keep their length in pixels) with the same
        // colours wherever the drawing has an area of one colour.
        SCOPED_TRACE(drawings[i].name);
        ExpectSamePixels(direct.dc(), played.dc(), kSize);
        const RECT ink = InkOf(direct.dc(), kSize), bigInk = InkOf(big.dc(), 2 * kSize);
        EXPECT_NEAR(bigInk.left, 2 * ink.left, 8);
        EXPECT_NEAR(bigInk.top, 2 * ink.top, 8);
        EXPECT_NEAR(bigInk.right, 2 * ink.right, 8);
        EXPECT_NEAR(bigInk.bottom, 2 * ink.bottom, 8);
        int plain = 0, differing = 0;
        // Only a pixel whose 3 x 3 neighbourhood has one colour is compared, since edges and thin
        // lines do not simply double. The loop leaves out the border so that the neighbours stay
        // on the canvas. Pixel (10, 20) is looked up at (20, 40).
        for (int y = 1; y + 1 < kSize; ++y)
            for (int x = 1; x + 1 < kSize; ++x) {
                const COLORREF c = GetPixel(direct.dc(), x, y);
                bool same = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        same = same && GetPixel(direct.dc(), x + dx, y + dy) == c;
                if (!same) continue;
                ++plain;
                if (GetPixel(big.dc(), 2 * x, 2 * y) != c) ++differing;
            }
        // One plain pixel in a hundred may differ; the division rounds down, so with fewer than
        // 100 none may.
        EXPECT_LE(differing, plain / 100) << differing << " of " << plain;
    }
    // The loop above has no ASSERT, so the sheet is written even when a row fails.
    platform::testing::SaveImage(sheet, "gdi_metafile_direct_played_scaled");
}

} // namespace
