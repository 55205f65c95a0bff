// The drawing helpers: colour and font texts read from the program's string resources, placements,
// vertex handles, quadrilaterals, arcs and the back buffer of a window.
#include "framework/util/drawing_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/crt.h"
#include "tests/framework/util/resources/ids.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace persistence::util;
using Gdiplus::PointF;

TEST(ColorSpec, ThreeNumbersAndNothingElse) {
    struct Case {
        UINT id;
        bool ok;
        COLORREF color;
        Gdiplus::ARGB argb;
    };
    // The two colour formats order their bytes differently: COLORREF is 0x00BBGGRR, ARGB is
    // 0xAARRGGBB. IDS_SKY is red 0, green 0x80, blue 0xFF, hence 0x00FF8000 in one and 0xFF0080FF
    // in the other, with full alpha added.
    const Case cases[] = {
        {IDS_RED, true, 0x000000FF, 0xFFFF0000},
        {IDS_SKY, true, 0x00FF8000, 0xFF0080FF},
        {IDS_WRAPPING, true, 0x002CFF00, 0xFF00FF2C},
        {IDS_TWO_NUMBERS, false, 0, 0},
        {IDS_FOUR_NUMBERS, false, 0, 0},
        {IDS_NO_DIGITS, false, 0, 0},
        {IDS_MISSING, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Recognisable start values, so that an untouched output can be told from a written one.
        COLORREF color = 0x12345678;
        Gdiplus::Color argb(0x11223344);
        EXPECT_EQ(LoadColorSpec(c.id, &color), c.ok);
        EXPECT_EQ(LoadColorSpecARGB(c.id, &argb), c.ok);
        EXPECT_EQ(GetColorSpecOr(c.id, Gdiplus::Color(0xFF010203)).GetValue(), c.ok ? c.argb : 0xFF010203);
        // After a failure only the ARGB output is required to be unchanged; the COLORREF one is
        // not checked.
        if (c.ok) {
            EXPECT_EQ(color, c.color);
            EXPECT_EQ(argb.GetValue(), c.argb);
        } else {
            EXPECT_EQ(argb.GetValue(), 0x11223344u); // a failure leaves the colour alone
        }
    }
}

TEST(FontSpec, SizeWithOptionalWeight) {
    struct Case {
        UINT id;
        bool ok;
        int size, weight;
    };
    // A -1 stands where nothing was stored. A missing weight counts as 400, but a weight of 0 is
    // an error: the call fails with the size 12 already written and the weight untouched.
    const Case cases[] = {
        {IDS_SIZE_ONLY, true, 12, 400}, {IDS_SIZE_AND_WEIGHT, true, 12, 700}, {IDS_TRAILING, true, 9, 600},
        {IDS_ZERO_SIZE, false, -1, -1}, {IDS_ZERO_WEIGHT, false, 12, -1},     {IDS_MISSING, false, -1, -1},
        {IDS_FACE, false, -1, -1},      {IDS_HUGE_SIZE, false, -1, -1}, // would wrap to 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int size = -1, weight = -1;
        EXPECT_EQ(LoadFontSpec(c.id, &size, &weight), c.ok);
        EXPECT_EQ(size, c.size); // stored once read, even when the weight fails
        EXPECT_EQ(weight, c.weight);
        // The fallback replaces the pair as a whole: for IDS_ZERO_WEIGHT the result is (8, 100),
        // not (12, 100), although the size could be read.
        const auto pair = GetFontSpecOr(c.id, {8, 100});
        EXPECT_EQ(pair, c.ok ? std::pair(c.size, c.weight) : std::pair(8, 100));
    }
}

TEST(FontSpec, FontsMeasuredAgainstTheScreenWithoutAMainWindow) {
    // A precondition: with no main window the resolution has to come from the screen, which the
    // height check below relies on.
    ASSERT_EQ(GetAppMainWnd(), nullptr);
    LOGFONTA description;
    // Filled with junk so that a field the function forgets to set shows up; the zeros expected
    // below must have been written.
    std::memset(&description, 0x5A, sizeof description);
    ASSERT_TRUE(MakeLogFontFromResource(IDS_LONG_FACE, -20, &description));
    EXPECT_EQ(description.lfHeight, -20);
    EXPECT_EQ(description.lfWidth, 0);
    EXPECT_EQ(description.lfWeight, 400);
    EXPECT_EQ(description.lfItalic, 0);
    EXPECT_EQ(description.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(description.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(description.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(description.lfPitchAndFamily, VARIABLE_PITCH);
    // lfFaceName has room for 32 characters including the final zero, so a longer name is cut.
    EXPECT_EQ(std::string(description.lfFaceName), "An Extremely Long Face Name Bey"); // 31 characters
    EXPECT_FALSE(MakeLogFontFromResource(IDS_MISSING, -20, &description));

    CFont font;
    ASSERT_TRUE(CreateFontFromSpec(IDS_FACE, IDS_SIZE_AND_WEIGHT, font));
    LOGFONTA made{};
    ASSERT_GT(::GetObjectA(font.m_hObject, sizeof made, &made), 0);
    HDC screen = ::GetDC(nullptr);
    // A negative height asks for the character height without internal leading. Points become
    // pixels by the screen's resolution: at 96 dots per inch 12 points are 12 * 96 / 72 = 16,
    // stored as -16.
    EXPECT_EQ(made.lfHeight, -MulDiv(12, ::GetDeviceCaps(screen, LOGPIXELSY), 72));
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_EQ(made.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(std::string(made.lfFaceName), "DejaVu Sans");
    CFont unused;
    EXPECT_FALSE(CreateFontFromSpec(IDS_MISSING, IDS_SIZE_ONLY, unused));
    EXPECT_FALSE(CreateFontFromSpec(IDS_FACE, IDS_ZERO_SIZE, unused));
    // Neither failure, whether from the face or the size, left a font in the object.
    EXPECT_EQ(unused.m_hObject, nullptr);

    Gdiplus::Font* plus = CreateGdiplusFontFromSpec(IDS_FACE, IDS_SIZE_ONLY);
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->IsAvailable());
    // The caller owns the font it gets back.
    delete plus;
    EXPECT_EQ(CreateGdiplusFontFromSpec(IDS_MISSING, IDS_SIZE_ONLY), nullptr);
    EXPECT_EQ(CreateGdiplusFontFromSpec(IDS_FACE, IDS_ZERO_WEIGHT), nullptr);
}

TEST(Placement, ForwardAndInverseWithAndWithoutRotation) {
    for (float angle : {0.0f, 0.7f, -2.5f}) {
        SCOPED_TRACE(angle);
        // The values are scale x and y, angle, offset x and y, and the inverse switch. The point
        // (3, 8) is scaled to (6, 4), turned by the angle and then moved by (10, -4); at angle 0
        // it lands on (16, 0).
        PlacementTransform t{2.0f, 0.5f, angle, 10.0f, -4.0f, 0};
        const PointF p(3.0f, 8.0f);
        PointF forward, back;
        TransformPlacementPoint(forward, p, t);
        const float c = std::cos(angle), s = std::sin(angle);
        EXPECT_NEAR(forward.X, 10.0f + 6.0f * c - 4.0f * s, 1e-4);
        EXPECT_NEAR(forward.Y, -4.0f + 4.0f * c + 6.0f * s, 1e-4);
        // The same values now run backwards: move back, turn back, divide by the scales. This
        // gives the starting point again only because neither scale is 0.
        t.inverse = 1;
        TransformPlacementPoint(back, forward, t);
        EXPECT_NEAR(back.X, p.X, 1e-4);
        EXPECT_NEAR(back.Y, p.Y, 1e-4);
    }
}

TEST(VertexHandles, ModesAndSettings) {
    const PointF first(0, 0), second(4, 2);
    PolygonVertex v;
    v.x = 1;
    v.y = 1;
    // The half mode stores the factor 0.9 but does not use it: the first handle is half the way
    // from first to second, (4, 2) / 2 = (2, 1), and the second handle is its opposite. Handles
    // are offsets from the vertex, not positions.
    const HandleSettings half{kHandleSmoothHalf, 0.9f};
    UpdateVertexHandles(v, &half, &first, &second);
    EXPECT_EQ(v.handleMode, kHandleSmoothHalf);
    EXPECT_FLOAT_EQ(v.handleFactor, 0.9f);
    EXPECT_FLOAT_EQ(v.firstHandle.X, 2);
    EXPECT_FLOAT_EQ(v.firstHandle.Y, 1);
    EXPECT_FLOAT_EQ(v.secondHandle.X, -2);
    EXPECT_FLOAT_EQ(v.secondHandle.Y, -1);

    // Mode 1 uses the factor; a missing point is the vertex itself.
    const HandleSettings smooth{kHandleSmooth, 0.25f};
    // With no first point the vertex (1, 1) takes its place: (4 - 1, 2 - 1) * 0.25 = (0.75, 0.25).
    UpdateVertexHandles(v, &smooth, nullptr, &second);
    EXPECT_FLOAT_EQ(v.firstHandle.X, 0.75f);
    EXPECT_FLOAT_EQ(v.firstHandle.Y, 0.25f);

    // An unknown mode keeps the handles; the corner clears them.
    v.handleMode = 7;
    // Without settings the mode already stored in the vertex decides, here the unknown 7.
    UpdateVertexHandles(v, nullptr, &first, &second);
    EXPECT_FLOAT_EQ(v.firstHandle.X, 0.75f);
    const HandleSettings corner{kHandleCorner, 0};
    UpdateVertexHandles(v, &corner, &first, &second);
    EXPECT_FLOAT_EQ(v.firstHandle.X, 0);
    EXPECT_FLOAT_EQ(v.secondHandle.Y, 0);
}

TEST(Quad, ScaledByAThousandOverTheDivisor) {
    const PointF in[4] = {{1, 2}, {3, 4}, {-5, 6}, {0, -8}};
    PointF out[4];
    // The factor is 1000 / 500 = 2, so -5 becomes -10 and -8 becomes -16.
    ScaleQuadPoints(out, in, 500);
    EXPECT_FLOAT_EQ(out[2].X, -10);
    EXPECT_FLOAT_EQ(out[3].Y, -16);
    // A divisor of 0 means no scaling; the points are copied as they are.
    ScaleQuadPoints(out, in, 0);
    EXPECT_FLOAT_EQ(out[1].X, 3);
    EXPECT_FLOAT_EQ(out[1].Y, 4);
}

std::vector<PointF> Points(const Gdiplus::GraphicsPath& path) {
    std::vector<PointF> points(static_cast<size_t>(path.GetPointCount()));
    if (!points.empty()) path.GetPathPoints(points.data(), static_cast<INT>(points.size()));
    return points;
}

// An arc of the given radii about the centre, from start over sweep (radians).
EllipticArc Arc(float radiusX, float radiusY, float centreX, float centreY, float start, float sweep) {
    EllipticArc arc;
    arc.radiusX = radiusX;
    arc.radiusY = radiusY;
    arc.centreX = centreX;
    arc.centreY = centreY;
    arc.startAngle = start;
    arc.sweepAngle = sweep;
    return arc;
}

TEST(Arc, AccessorsAndAFullEllipse) {
    EllipticArc arc = Arc(40, 20, 100, 50, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(arc.GetRadiusY(), 20);
    EXPECT_FLOAT_EQ(arc.GetStartAngle(), 1.0f);
    // A circle takes radius x for both directions, whatever radius y holds; the stored 20 is not
    // lost and counts again once the flag is cleared.
    arc.circle = 1;
    EXPECT_FLOAT_EQ(arc.GetRadiusY(), 40);
    arc.circle = 0;
    // The flag overrides the stored angles 1.0 and 0.5 in the accessors: start 0, sweep two pi.
    arc.fullEllipse = 1;
    EXPECT_FLOAT_EQ(arc.GetStartAngle(), 0);
    EXPECT_FLOAT_EQ(arc.GetSweepAngle(), 6.2831855f);

    // Whatever start and sweep it holds, the full ellipse begins and ends on the +x axis and
    // reaches every side of its box. Divisor 2000 halves everything.
    Gdiplus::GraphicsPath path;
    // With the halving the centre is (50, 25) and the radii are 20 and 10, so the path starts at
    // (70, 25) and its box runs from 30 to 70 across and 15 to 35 down.
    arc.AddToPath(path, 2000);
    const auto points = Points(path);
    ASSERT_GE(points.size(), 5u);
    EXPECT_NEAR(points.front().X, 70, 1e-3);
    EXPECT_NEAR(points.front().Y, 25, 1e-3);
    EXPECT_NEAR(points.back().X, 70, 1e-2);
    EXPECT_NEAR(points.back().Y, 25, 1e-2);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Curve control points are in the list too, but for an ellipse split at its axes they stay
    // within the box, so the extremes are those of the curve.
    for (const PointF& p : points) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    EXPECT_NEAR(minX, 30, 1e-2);
    EXPECT_NEAR(minY, 15, 1e-2);
    EXPECT_NEAR(maxY, 35, 1e-2);
}

TEST(Arc, RotationTurnsOnlyTheNewArc) {
    Gdiplus::GraphicsPath path;
    // A line that is in the path beforehand; turning the whole path instead of the new part would
    // move its points.
    path.AddLine(0.0f, 0.0f, 10.0f, 0.0f);
    EllipticArc arc = Arc(40, 20, 100, 50, 0, 0.1f);
    arc.rotation = 1.5707964f; // a quarter turn
    arc.AddToPath(path, 0);
    EXPECT_EQ(path.GetLastStatus(), Gdiplus::Ok);
    const auto points = Points(path);
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points[0].X, 0, 1e-3);
    EXPECT_NEAR(points[1].X, 10, 1e-3);
    EXPECT_NEAR(points[1].Y, 0, 1e-3);
    // The arc's start (centre + radius x on the x axis) turned a quarter about the centre.
    EXPECT_NEAR(points[2].X, 100, 1e-2);
    // The unturned start is (140, 50). A quarter turn puts it 40 above or below the centre; the
    // check accepts either direction.
    EXPECT_NEAR(std::abs(points[2].Y - 50), 40, 1e-2);
}

TEST(Arc, DrawLeavesTheWorldTransformAsItWas) {
    Gdiplus::Bitmap bitmap(64, 64, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // The caller's own transform, which Draw has to combine with the arc's rotation and then put
    // back.
    graphics.TranslateTransform(3, 4);
    Gdiplus::Pen pen(Gdiplus::Color(0xFFFF0000), 2);
    EllipticArc arc = Arc(20, 10, 28, 28, 0, 0);
    arc.fullEllipse = 1;
    arc.rotation = 0.5f;
    arc.Draw(graphics, pen, 1000);
    Gdiplus::Matrix m;
    graphics.GetTransform(&m);
    Gdiplus::REAL e[6];
    m.GetElements(e);
    // A rotation of 0.5 left behind would show here as about 0.88 and 0.48 instead of 1 and 0.
    EXPECT_NEAR(e[0], 1, 1e-5);
    EXPECT_NEAR(e[1], 0, 1e-5);
    EXPECT_NEAR(e[4], 3, 1e-4);
    EXPECT_NEAR(e[5], 4, 1e-4);
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color centre;
    // The centre (28, 28) is moved by the translation (3, 4) to pixel (31, 32).
    bitmap.GetPixel(31, 32, &centre);
    EXPECT_EQ(centre.GetAlpha(), 0); // the inside stays empty
}

TEST(BackBuffer, NullWindowDoesNothingAndAStoppedEngineFails) {
    qornvis::qvhBackBufferWrapper wrapper;
    // A null window counts as success yet leaves the wrapper empty, so a result of 0 alone does
    // not promise a back buffer.
    EXPECT_EQ(CreateBackBufferForWindow(wrapper, nullptr, nullptr), 0);
    EXPECT_EQ(wrapper.Get(), nullptr);
    HWND window =
        ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    // The window is valid here; what is lacking is a started engine, as InitEngine has not been
    // called in this test.
    EXPECT_EQ(CreateBackBufferForWindow(wrapper, window, nullptr), E_FAIL);
    EXPECT_EQ(wrapper.Get(), nullptr);
    ::DestroyWindow(window);
}

// A shared target is tried first; a target that cannot be shared still gives the window a back
// buffer of its own, and a failure keeps the wrapper's old one.
TEST(BackBuffer, ASharedTargetIsTriedFirstAndAnOwnBufferIsTheFallback) {
    // Declared first so that it is destroyed after both wrappers.
    wq5test::EngineStopper stop;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    HWND window =
        ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    qornvis::qvhBackBufferWrapper target;
    ASSERT_EQ(CreateBackBufferForWindow(target, window, nullptr), 0);
    ASSERT_NE(target.Get(), nullptr);
    EXPECT_EQ(target.Get()->shared, nullptr);
    EXPECT_EQ(target.Get()->refCount, 1) << "the wrapper holds the engine's one reference";

    qornvis::qvhBackBufferWrapper sharing;
    ASSERT_EQ(CreateBackBufferForWindow(sharing, window, target.Get()), 0);
    ASSERT_NE(sharing.Get(), nullptr);
    EXPECT_EQ(sharing.Get()->shared, target.Get());
    EXPECT_EQ(sharing.Get()->refCount, 1);
    // One reference belongs to the target's wrapper and one to the back buffer that shares it,
    // which keeps the target alive as long as it is shared.
    EXPECT_EQ(target.Get()->refCount, 2);

    BackBuffer_* const before = sharing.Get();
    // The address of a local variable, not a back buffer; it serves only as a target that sharing
    // must refuse.
    BackBuffer_* stale = reinterpret_cast<BackBuffer_*>(&window);
    ASSERT_EQ(CreateBackBufferForWindow(sharing, window, stale), 0);
    // Only the pointer values are compared, because the old back buffer may already be freed and
    // must not be read.
    EXPECT_NE(sharing.Get(), before) << "the old back buffer is replaced";
    EXPECT_EQ(sharing.Get()->shared, nullptr) << "a back buffer of its own";
    EXPECT_EQ(target.Get()->refCount, 1) << "the replaced one let its target go";

    // A handle whose window is destroyed makes both attempts fail, the shared one and the
    // fallback.
    HWND gone =
        ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(gone);
    BackBuffer_* const kept = sharing.Get();
    EXPECT_EQ(CreateBackBufferForWindow(sharing, gone, target.Get()), E_FAIL);
    EXPECT_EQ(sharing.Get(), kept);
    // The sharing wrapper lets go before its former target, and both before the window they draw
    // to is destroyed.
    sharing.Release();
    target.Release();
    ::DestroyWindow(window);
}

} // namespace
