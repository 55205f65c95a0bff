// The drawing chart: dash styles, caps, joins, inset pens, gradients, a tiled texture, a turned
// image, filled shapes and clips on one page, written as PNG (where WQ5_SNAPSHOT_DIR says) and checked
// at the pixels that decide each feature.
#include "support.h"

#include "platform/gdi/draw.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace gdiplus_test;

constexpr ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
               kGreen = 0xFF00A000, kYellow = 0xFFFFD000, kMid = 0xFF800080;

constexpr REAL kDashLeft[3] = {10, 140, 270}; // one column per pen width
constexpr REAL kDashWidth[3] = {1, 3, 6};
constexpr REAL kCapEnd = 540;
constexpr REAL kJoinLeft = 10;

REAL DashRow(int style) {
    return 20.0f + 22.0f * static_cast<REAL>(style);
}
REAL CapRow(int i) {
    return 20.0f + 20.0f * static_cast<REAL>(i);
}

const LineCap kCaps[] = {LineCapFlat,        LineCapSquare,        LineCapRound,
                         LineCapTriangle,    LineCapNoAnchor,      LineCapSquareAnchor,
                         LineCapRoundAnchor, LineCapDiamondAnchor, LineCapArrowAnchor};
const LineJoin kJoins[] = {LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped};

void DrawChart(Bitmap& page) {
    Graphics g(&page);
    g.Clear(Color(kWhite));
    g.SetSmoothingMode(SmoothingModeAntiAlias);

    // Dash styles 0 to 4 and a custom pattern, at three widths.
    const REAL custom[] = {4, 1, 1, 1};
    for (int style = 0; style <= 5; ++style)
        for (int w = 0; w < 3; ++w) {
            Pen pen(Color(kBlack), kDashWidth[w]);
            if (style == DashStyleCustom)
                pen.SetDashPattern(custom, 4);
            else
                pen.SetDashStyle(static_cast<DashStyle>(style));
            g.DrawLine(&pen, kDashLeft[w], DashRow(style), kDashLeft[w] + 120, DashRow(style));
        }

    // Every cap at both ends of a thick line.
    for (int i = 0; i < 9; ++i) {
        Pen pen(Color(kBlack), 8);
        pen.SetStartCap(kCaps[i]);
        pen.SetEndCap(kCaps[i]);
        g.DrawLine(&pen, kCapEnd - 100, CapRow(i), kCapEnd, CapRow(i));
    }

    // Every join at the top of a V.
    for (int i = 0; i < 4; ++i) {
        Pen pen(Color(kBlack), 10);
        pen.SetLineJoin(kJoins[i]);
        const REAL x = kJoinLeft + 80.0f * static_cast<REAL>(i);
        const PointF v[3] = {{x, 250}, {x + 30, 210}, {x + 60, 250}};
        g.DrawLines(&pen, v, 3);
    }

    // A centred and an inset pen on the same kind of rectangle, with a thin outline of the shape.
    Pen centred(Color(kRed), 8), inset(Color(kRed), 8), thin(Color(kBlack), 1);
    inset.SetAlignment(PenAlignmentInset);
    g.DrawRectangle(&centred, 340.0f, 190.0f, 60.0f, 40.0f);
    g.DrawRectangle(&inset, 420.0f, 190.0f, 60.0f, 40.0f);
    g.DrawRectangle(&thin, 340.0f, 190.0f, 60.0f, 40.0f);
    g.DrawRectangle(&thin, 420.0f, 190.0f, 60.0f, 40.0f);

    // The four gradient modes, red to blue.
    for (int mode = 0; mode < 4; ++mode) {
        const RectF r(10.0f + 90.0f * static_cast<REAL>(mode), 270, 80, 60);
        LinearGradientBrush brush(r, Color(kRed), Color(kBlue), static_cast<LinearGradientMode>(mode));
        g.FillRectangle(&brush, r);
    }

    // A 2 x 2 checker of 8-pixel texels, tiled.
    std::unique_ptr<Bitmap> checker(FromPixels(2, 2, {kBlack, kYellow, kYellow, kBlack}));
    TextureBrush texture(checker.get());
    Matrix eight(8, 0, 0, 8, 380, 270);
    texture.SetTransform(&eight);
    g.FillRectangle(&texture, 380.0f, 270.0f, 96.0f, 64.0f);

    // An image, green on the left and blue on the right, turned by 30 degrees.
    std::vector<ARGB> halves(60 * 30);
    for (size_t i = 0; i < halves.size(); ++i)
        halves[i] = i % 60 < 30 ? kGreen : kBlue;
    std::unique_ptr<Bitmap> image(FromPixels(60, 30, halves));
    g.TranslateTransform(560, 270);
    g.RotateTransform(30);
    g.DrawImage(image.get(), 0, 0, 60, 30);
    g.ResetTransform();

    // Shapes: an ellipse, a quarter pie, a star filled by each rule, an arc, a Bezier and a
    // closed cardinal spline.
    SolidBrush green{Color(kGreen)}, blue{Color(kBlue)};
    g.FillEllipse(&green, 10.0f, 360.0f, 80.0f, 50.0f);
    g.FillPie(&blue, 100.0f, 360.0f, 60.0f, 60.0f, 0.0f, 90.0f);
    Pen outline(Color(kBlack), 2);
    g.DrawPie(&outline, 100.0f, 360.0f, 60.0f, 60.0f, 0.0f, 90.0f);
    for (int k = 0; k < 2; ++k) {
        const REAL cx = 210.0f + 80.0f * static_cast<REAL>(k), cy = 390;
        PointF star[5];
        for (int i = 0; i < 5; ++i) {
            const double a = (-90.0 + 144.0 * i) * M_PI / 180.0;
            star[i] =
                PointF(cx + 30 * static_cast<REAL>(std::cos(a)), cy + 30 * static_cast<REAL>(std::sin(a)));
        }
        g.FillPolygon(&green, star, 5, k == 0 ? FillModeAlternate : FillModeWinding);
    }
    g.DrawArc(&outline, 340.0f, 360.0f, 60.0f, 40.0f, 180.0f, 180.0f);
    g.DrawBezier(&outline, PointF(420, 400), PointF(440, 350), PointF(470, 430), PointF(490, 370));
    const PointF blob[4] = {{520, 370}, {580, 365}, {590, 410}, {530, 415}};
    Pen dashed(Color(kBlue), 3);
    dashed.SetDashStyle(DashStyleDash);
    g.DrawClosedCurve(&dashed, blob, 4);

    // Clipping: a gradient disc inside a clip with a rectangle excluded, and a path clip.
    const GraphicsState state = g.Save();
    g.SetClip(RectF(10, 440, 120, 60));
    g.ExcludeClip(RectF(50, 455, 40, 30));
    LinearGradientBrush sweep(RectF(0, 430, 140, 80), Color(kRed), Color(kBlue),
                              LinearGradientModeHorizontal);
    g.FillEllipse(&sweep, 0.0f, 430.0f, 140.0f, 80.0f);
    g.Restore(state);
    GraphicsPath ring(FillModeAlternate);
    ring.AddEllipse(160.0f, 440.0f, 80.0f, 60.0f);
    ring.AddEllipse(180.0f, 455.0f, 40.0f, 30.0f);
    g.SetClip(&ring);
    g.FillRectangle(&texture, 150.0f, 430.0f, 100.0f, 80.0f);
    g.ResetClip();

    // Text in the nine alignments: on the left a short label, on the right a label too long for
    // its cell, trimmed with an ellipsis on one line. Cells are outlined in grey.
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    Font font(FontFamily::GenericSansSerif(), 11, FontStyleRegular, UnitPixel);
    SolidBrush ink{Color(kBlack)};
    Pen cellOutline(Color(0xFFB0B0B0), 1);
    const WCHAR* names[] = {u"Near", u"Center", u"Far"};
    for (int trimmed = 0; trimmed < 2; ++trimmed)
        for (int line = 0; line < 3; ++line)
            for (int align = 0; align < 3; ++align) {
                const RectF cell(10.0f + trimmed * 320 + align * 102, 530.0f + line * 62, 98, 56);
                g.DrawRectangle(&cellOutline, cell);
                StringFormat format(trimmed ? StringFormatFlagsNoWrap : 0);
                format.SetAlignment(static_cast<StringAlignment>(align));
                format.SetLineAlignment(static_cast<StringAlignment>(line));
                if (trimmed) format.SetTrimming(StringTrimmingEllipsisCharacter);
                std::u16string text = std::u16string(names[align]) + u" / " + names[line];
                if (trimmed) text += u" with a tail too long";
                g.DrawString(text.c_str(), -1, &font, cell, &format, &ink);
            }
}

struct Sample {
    const char* what;
    int x, y;
    ARGB want;
    int tolerance;
};

std::vector<Sample> Samples() {
    std::vector<Sample> s;
    // Dashes: pattern lengths are in pen widths, from the line's start.
    for (int w = 0; w < 3; ++w) {
        const auto at = [&](double widths) {
            return static_cast<int>(kDashLeft[w] + widths * kDashWidth[w] + 0.5 * kDashWidth[w] - 0.5);
        };
        const int dash = static_cast<int>(DashRow(DashStyleDash)),
                  dot = static_cast<int>(DashRow(DashStyleDot));
        if (kDashWidth[w] >= 3) {
            s.push_back({"solid line", at(3.5), static_cast<int>(DashRow(DashStyleSolid)), kBlack, 0});
            s.push_back({"dash", at(1), dash, kBlack, 0});
            s.push_back({"dash gap", at(3), dash, kWhite, 0});
            s.push_back({"dot", at(0), dot, kBlack, 0});
            s.push_back({"dot gap", at(1), dot, kWhite, 0});
            s.push_back({"dash-dot gap after the dot", at(5), static_cast<int>(DashRow(DashStyleDashDot)),
                         kWhite, 0});
            s.push_back({"dash-dot-dot second dot", at(6), static_cast<int>(DashRow(DashStyleDashDotDot)),
                         kBlack, 0});
            s.push_back({"custom long dash", at(3), static_cast<int>(DashRow(DashStyleCustom)), kBlack, 0});
            s.push_back({"custom first gap", at(4), static_cast<int>(DashRow(DashStyleCustom)), kWhite, 0});
        }
    }
    // Caps, looked at beyond the line's end (the pen is 8 wide, anchors 16).
    const int e = static_cast<int>(kCapEnd);
    const auto row = [](int i) { return static_cast<int>(CapRow(i)); };
    s.push_back({"flat: nothing past the end", e + 2, row(0), kWhite, 0});
    s.push_back({"square: half a width past the end", e + 2, row(1) + 3, kBlack, 0});
    s.push_back({"round: on the axis", e + 2, row(2), kBlack, 0});
    s.push_back({"round: not in the corner", e + 3, row(2) + 4, kWhite, 0});
    s.push_back({"triangle: on the axis", e + 1, row(3), kBlack, 0});
    s.push_back({"triangle: not off the axis", e + 2, row(3) + 3, kWhite, 0});
    s.push_back({"no anchor", e + 2, row(4), kWhite, 0});
    s.push_back({"square anchor corner", e + 6, row(5) + 6, kBlack, 0});
    s.push_back({"round anchor", e + 4, row(6) + 5, kBlack, 0});
    s.push_back({"round anchor: not its corner", e + 7, row(6) + 7, kWhite, 0});
    s.push_back({"diamond tip", e + 6, row(7), kBlack, 0});
    s.push_back({"diamond: not its corner", e + 5, row(7) + 5, kWhite, 0});
    s.push_back({"arrow tip", e + 6, row(8), kBlack, 0});
    s.push_back({"arrow barb behind the end", e - 6, row(8) + 6, kBlack, 0});
    s.push_back({"arrow: not beside its tip", e + 5, row(8) + 5, kWhite, 0});
    s.push_back({"start caps too", e - 100 - 2, row(1) + 3, kBlack, 0});
    // Joins at the top of the V (apex at y 210, pen 10: miter tip near 201.7, bevel edge at 207).
    for (int i = 0; i < 4; ++i) {
        const int apex = static_cast<int>(kJoinLeft) + 80 * i + 30;
        const bool miter = kJoins[i] == LineJoinMiter || kJoins[i] == LineJoinMiterClipped;
        s.push_back({"join at 203", apex, 203, miter ? kBlack : kWhite, 0});
        s.push_back({"join at 206", apex, 206, kJoins[i] == LineJoinBevel ? kWhite : kBlack, 0});
        s.push_back({"inside the V", apex, 225, kWhite, 0});
    }
    // Inset pens stay inside the shape, centred ones straddle it.
    s.push_back({"centred pen outside the edge", 337, 210, kRed, 0});
    s.push_back({"centred pen inside the edge", 342, 210, kRed, 0});
    s.push_back({"centred pen ends at half its width", 346, 210, kWhite, 0});
    s.push_back({"inset pen: nothing outside", 417, 210, kWhite, 0});
    s.push_back({"inset pen inside", 426, 210, kRed, 0});
    s.push_back({"inset pen ends at its width", 430, 210, kWhite, 0});
    // Gradients: red at the start, blue at the end, the mix half-way. Anti-aliased fills half
    // cover the pixels on their top and left edges (pixel centres lie on whole coordinates).
    s.push_back({"horizontal start", 11, 300, kRed, 8});
    s.push_back({"horizontal end", 89, 300, kBlue, 8});
    s.push_back({"horizontal middle", 50, 280, kMid, 4});
    s.push_back({"vertical start", 150, 271, kRed, 8});
    s.push_back({"vertical end", 150, 329, kBlue, 8});
    s.push_back({"vertical middle", 110, 300, kMid, 5});
    s.push_back({"forward diagonal start", 191, 271, kRed, 8});
    s.push_back({"forward diagonal end", 269, 329, kBlue, 8});
    s.push_back({"forward diagonal, other corner", 269, 271, kMid, 8});
    s.push_back({"backward diagonal start", 359, 271, kRed, 8});
    s.push_back({"backward diagonal end", 281, 329, kBlue, 8});
    s.push_back({"backward diagonal, other corner", 281, 271, kMid, 8});
    // The texture repeats every 16 pixels (texels of 8) from the brush's origin.
    s.push_back({"texel (0, 0)", 384, 274, kBlack, 0});
    s.push_back({"texel (1, 0)", 392, 274, kYellow, 0});
    s.push_back({"texel (0, 1)", 384, 282, kYellow, 0});
    s.push_back({"tile repeats", 400, 290, kBlack, 0});
    s.push_back({"texture stops at the rectangle", 477, 300, kWhite, 0});
    // The turned image: world (15, 15) is green, (45, 15) blue.
    s.push_back({"turned image, left half", 565, 290, kGreen, 0});
    s.push_back({"turned image, right half", 591, 305, kBlue, 0});
    s.push_back({"above the turned image", 600, 272, kWhite, 0});
    // Shapes.
    s.push_back({"ellipse centre", 50, 385, kGreen, 0});
    s.push_back({"outside the ellipse's corner", 13, 363, kWhite, 0});
    s.push_back({"pie quarter", 145, 405, kBlue, 0});
    s.push_back({"not the pie's other quarters", 115, 375, kWhite, 0});
    s.push_back({"alternate star: empty centre", 210, 390, kWhite, 0});
    s.push_back({"alternate star: a point", 210, 368, kGreen, 0});
    s.push_back({"winding star: full centre", 290, 390, kGreen, 0});
    // Clips: inside, outside the clip rectangle, in the excluded rectangle; the path clip's hole.
    s.push_back({"inside the clip", 30, 470, kRed, 90});
    s.push_back({"outside the clip rectangle", 5, 470, kWhite, 0});
    s.push_back({"just outside the clip's bottom edge", 70, 500, kWhite, 0});
    s.push_back({"the clip's last row", 70, 499, kMid, 20});
    s.push_back({"in the excluded rectangle", 70, 470, kWhite, 0});
    s.push_back({"the excluded rectangle's edge is drawn", 49, 470, kMid, 40});
    s.push_back({"in the ring", 170, 470, kYellow, 0});
    s.push_back({"in the ring's hole", 200, 470, kWhite, 0});
    s.push_back({"outside the ring", 155, 445, kWhite, 0});
    // Text: the far-aligned label stays right of the near one's reach, and trimmed labels stop
    // inside their cells.
    s.push_back({"left of a far-aligned label", 222, 540, kWhite, 0});
    s.push_back({"right of a near-aligned label", 100, 540, kWhite, 0});
    s.push_back({"between trimmed cells", 430, 540, kWhite, 0});
    return s;
}

::testing::AssertionResult Near(ARGB want, ARGB got, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((want >> shift) & 0xFF), b = static_cast<int>((got >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "want " << want << ", got " << got;
    }
    return ::testing::AssertionSuccess();
}

void WriteSnapshot(Bitmap& page, const std::string& name) {
    const char* dir = std::getenv("WQ5_SNAPSHOT_DIR");
    if (!dir) return;
    const std::vector<BYTE> png = SaveToBytes(page, u"image/png");
    std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST(Chart, DecisivePixels) {
    Bitmap page(640, 720, PixelFormat32bppARGB);
    DrawChart(page);
    WriteSnapshot(page, "gdiplus_chart");
    for (const Sample& s : Samples()) {
        Color c;
        ASSERT_EQ(page.GetPixel(s.x, s.y, &c), Ok);
        EXPECT_TRUE(Near(s.want, c.GetValue(), s.tolerance)) << s.what << " at " << s.x << ", " << s.y;
    }
}

} // namespace

namespace {

TEST(Pen, StylesCapsJoinsAndAlignmentRoundTrip) {
    Pen pen(Color(kBlack), 2);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
    EXPECT_EQ(pen.GetDashPatternCount(), 0);
    ASSERT_EQ(pen.SetDashStyle(DashStyleDashDot), Ok);
    REAL pattern[4] = {};
    ASSERT_EQ(pen.GetDashPatternCount(), 4);
    ASSERT_EQ(pen.GetDashPattern(pattern, 4), Ok);
    EXPECT_EQ(std::vector<REAL>(pattern, pattern + 4), (std::vector<REAL>{3, 1, 1, 1}));
    const REAL custom[] = {2, 0.5f};
    ASSERT_EQ(pen.SetDashPattern(custom, 2), Ok);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    ASSERT_EQ(pen.SetLineCap(LineCapRound, LineCapArrowAnchor, DashCapTriangle), Ok);
    EXPECT_EQ(pen.GetStartCap(), LineCapRound);
    EXPECT_EQ(pen.GetEndCap(), LineCapArrowAnchor);
    EXPECT_EQ(pen.GetDashCap(), DashCapTriangle);
    ASSERT_EQ(pen.SetLineJoin(LineJoinBevel), Ok);
    EXPECT_EQ(pen.GetLineJoin(), LineJoinBevel);
    EXPECT_FLOAT_EQ(pen.GetMiterLimit(), 10);
    ASSERT_EQ(pen.SetAlignment(PenAlignmentInset), Ok);
    EXPECT_EQ(pen.GetAlignment(), PenAlignmentInset);
    ASSERT_EQ(pen.SetDashOffset(1.5f), Ok);
    EXPECT_FLOAT_EQ(pen.GetDashOffset(), 1.5f);
    EXPECT_EQ(pen.GetLastStatus(), Ok);

    // Refused values leave the pen as it was and are kept as its last status.
    const REAL zero[] = {1, 0};
    EXPECT_EQ(pen.SetDashPattern(zero, 2), InvalidParameter);
    EXPECT_EQ(pen.SetDashStyle(static_cast<DashStyle>(6)), InvalidParameter);
    EXPECT_EQ(pen.SetStartCap(static_cast<LineCap>(4)), InvalidParameter);
    EXPECT_EQ(pen.SetDashCap(static_cast<DashCap>(1)), InvalidParameter);
    EXPECT_EQ(pen.SetWidth(-1), InvalidParameter);
    EXPECT_EQ(pen.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    EXPECT_EQ(pen.GetStartCap(), LineCapRound);
    EXPECT_EQ(pen.GetDashCap(), DashCapTriangle);
}

TEST(LinearGradientBrush, KeepsItsColoursAndRefusesEmptyGradients) {
    LinearGradientBrush brush(RectF(1, 2, 30, 40), Color(kRed), Color(kBlue), LinearGradientModeVertical);
    Color colours[2];
    ASSERT_EQ(brush.GetLinearColors(colours), Ok);
    EXPECT_EQ(colours[0].GetValue(), kRed);
    EXPECT_EQ(colours[1].GetValue(), kBlue);
    RectF r;
    ASSERT_EQ(brush.GetRectangle(&r), Ok);
    EXPECT_EQ(r.Width, 30);
    EXPECT_EQ(brush.GetType(), BrushTypeLinearGradient);
    std::unique_ptr<Brush> copy(brush.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), BrushTypeLinearGradient);
    LinearGradientBrush flat(RectF(0, 0, 0, 5), Color(kRed), Color(kBlue), LinearGradientModeHorizontal);
    EXPECT_EQ(flat.GetLastStatus(), OutOfMemory);
    LinearGradientBrush point(PointF(3, 3), PointF(3, 3), Color(kRed), Color(kBlue));
    EXPECT_EQ(point.GetLastStatus(), OutOfMemory);
}

// Without anti-aliasing a shape's pixels are all or nothing; with it the edge pixels are between.
TEST(Smoothing, NoneIsAliasedAndAntiAliasShadesTheEdge) {
    for (const SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        Bitmap target(40, 40, PixelFormat32bppARGB);
        Graphics g(&target);
        g.SetSmoothingMode(mode);
        Pen pen(Color(kBlack), 3);
        pen.SetDashStyle(DashStyleDash);
        ASSERT_EQ(g.DrawLine(&pen, 2.0f, 3.0f, 37.0f, 30.0f), Ok);
        SolidBrush brush{Color(kBlack)};
        ASSERT_EQ(g.FillEllipse(&brush, 5.0f, 20.0f, 13.3f, 11.7f), Ok);
        int partial = 0, full = 0;
        for (const ARGB p : Pixels(target)) {
            const ARGB a = p >> 24;
            partial += a != 0 && a != 255;
            full += a == 255;
        }
        EXPECT_GT(full, 20);
        if (mode == SmoothingModeNone)
            EXPECT_EQ(partial, 0);
        else
            EXPECT_GT(partial, 10);
    }
}

} // namespace

namespace {

// A cached bitmap draws the pixels DrawImage draws at the same place, translated only.
TEST(CachedBitmap, DrawsLikeDrawImageAtTranslatedPositions) {
    std::vector<ARGB> px(12);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i % 3 == 0 ? 0x80FF0000 : i % 3 == 1 ? kGreen : 0;
    std::unique_ptr<Bitmap> source(FromPixels(4, 3, px));
    Bitmap a(10, 8, PixelFormat32bppARGB), b(10, 8, PixelFormat32bppARGB);
    Graphics ga(&a), gb(&b);
    ga.Clear(Color(kWhite));
    gb.Clear(Color(kWhite));
    CachedBitmap cached(source.get(), &ga);
    ASSERT_EQ(cached.GetLastStatus(), Ok);
    ga.TranslateTransform(2, 1);
    ASSERT_EQ(ga.DrawCachedBitmap(&cached, 3, 2), Ok);
    ASSERT_EQ(gb.DrawImage(source.get(), 5, 3), Ok);
    EXPECT_EQ(Pixels(a), Pixels(b));
    ga.RotateTransform(10);
    EXPECT_EQ(ga.DrawCachedBitmap(&cached, 0, 0), WrongState);
    EXPECT_EQ(ga.GetLastStatus(), WrongState);
}

} // namespace

namespace {

// Aliased gradient fills of 32-bit bitmaps take a direct path; they agree with cairo's fills of
// 24-bit ones, the ends included (a repeating gradient must not wrap early at its end).
TEST(LinearGradientBrush, DirectFillsAgreeWithCairo) {
    for (int mode = 0; mode < 4; ++mode)
        for (const WrapMode wrap : {WrapModeTile, WrapModeTileFlipXY}) {
            SCOPED_TRACE(mode * 10 + wrap);
            Bitmap direct(48, 30, PixelFormat32bppARGB), viaCairo(48, 30, PixelFormat24bppRGB);
            Graphics gd(&direct), gc(&viaCairo);
            // The fill covers about two periods each way; no pixel samples a period's exact end.
            const RectF r(4.3f, 3.2f, 20.5f, 12.25f);
            LinearGradientBrush brush(r, Color(kRed), Color(kBlue), static_cast<LinearGradientMode>(mode));
            ASSERT_EQ(brush.SetWrapMode(wrap), Ok);
            ASSERT_EQ(gd.FillRectangle(&brush, 2, 1, 44, 28), Ok);
            ASSERT_EQ(gc.FillRectangle(&brush, 2, 1, 44, 28), Ok);
            const std::vector<ARGB> a = Pixels(direct), b = Pixels(viaCairo);
            int worst = 0;
            for (size_t i = 0; i < a.size(); ++i)
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                     static_cast<int>((b[i] >> shift) & 0xFF)));
            EXPECT_LE(worst, 2);
        }
}

} // namespace

namespace {

// GDI text drawn through GetHDC lands in the bitmap; pixels GDI did not touch keep their values.
TEST(GetHDC, GdiDrawsIntoTheSameBitmap) {
    Bitmap page(80, 30, PixelFormat32bppARGB);
    Graphics g(&page);
    g.Clear(Color(0x80FFFFFF)); // translucent: untouched pixels must keep it exactly
    HDC dc = g.GetHDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(g.GetHDC(), nullptr);
    EXPECT_EQ(g.GetLastStatus(), ObjectBusy);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutW(dc, 4, 4, u"GDI", 3));
    g.ReleaseHDC(dc);
    EXPECT_EQ(g.GetLastStatus(), Ok);
    int ink = 0, kept = 0;
    for (const ARGB p : Pixels(page)) {
        ink += p == 0xFF000000u;
        kept += p == 0x80FFFFFFu;
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(kept, 80 * 30 / 2);
    Color corner;
    page.GetPixel(79, 29, &corner);
    EXPECT_EQ(corner.GetValue(), 0x80FFFFFFu);
}

} // namespace
