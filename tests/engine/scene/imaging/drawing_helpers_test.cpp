#include "engine/scene/imaging/drawing_helpers.h"
#include "engine/scene/util/file_helpers.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(DrawingHelpers, InvertAndIdentity) {
    const D3DXMATRIX& identity = IdentityMatrix();
    EXPECT_EQ(&identity, &IdentityMatrix()) << "one shared matrix";
    EXPECT_TRUE(D3DXMatrixIsIdentity(&identity));
    D3DXMATRIX out;
    std::memset(&out, 0x7F, sizeof out);
    ASSERT_EQ(InvertMatrix(&out, &identity), &out);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&out));

    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 4, -8);
    scale._41 = 3;
    ASSERT_EQ(InvertMatrix(&out, &scale), &out);
    const D3DXMATRIX product = scale * out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-6) << r << c;
    D3DXMATRIX singular{};
    EXPECT_EQ(InvertMatrix(&out, &singular), nullptr);
}

TEST(DrawingHelpers, FirstField) {
    struct Holder {
        const char* text;
        int value;
    };
    const char* name = "x";
    const Holder holder{name, 5};
    EXPECT_EQ(GetFirstField(&holder), name);
    EXPECT_EQ(GetFirstField<Holder>(nullptr), nullptr);
}

TEST(DrawingHelpers, Checkerboards) {
    Gdiplus::Bitmap target(5, 3, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&target);
    graphics.Clear(Gdiplus::Color(0x00000000));
    const Gdiplus::Color red(0xFFFF0000);
    // Cells of 2: a 4 x 4 pattern, cut at 5 x 3 when asked for 4 x 3.
    FillCheckerboard(graphics, 4, 3, 2, &red, nullptr);
    auto at = [&](INT x, INT y) {
        Gdiplus::Color c;
        target.GetPixel(x, y, &c);
        return c.GetValue();
    };
    const Gdiplus::ARGB grey = 0xFF808080, r = 0xFFFF0000;
    const std::vector<std::vector<Gdiplus::ARGB>> expected = {
        {grey, grey, r, r, 0}, {grey, grey, r, r, 0}, {r, r, grey, grey, 0}};
    for (INT y = 0; y < 3; ++y)
        for (INT x = 0; x < 5; ++x)
            EXPECT_EQ(at(x, y), expected[y][x]) << x << "," << y;

    // Over a whole image, tiled past the first pattern, with the default colours.
    auto* image = new Gdiplus::Bitmap(6, 2, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::CqpImageWrapper holder(image, true);
    FillImageCheckerboard(holder, 1, nullptr, nullptr);
    Gdiplus::Color c;
    image->GetPixel(4, 0, &c);
    EXPECT_EQ(c.GetValue(), grey);
    image->GetPixel(5, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    image->GetPixel(5, 1, &c);
    EXPECT_EQ(c.GetValue(), grey);
    FillImageCheckerboard(holder, 0, nullptr, nullptr); // nothing to draw
}

std::array<Gdiplus::REAL, 6> Elements(const Gdiplus::Graphics& g) {
    Gdiplus::Matrix m;
    std::array<Gdiplus::REAL, 6> e{};
    g.GetTransform(&m);
    m.GetElements(e.data());
    return e;
}

Gdiplus::ARGB PixelAt(Gdiplus::Bitmap& b, INT x, INT y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

HWND MakeWindow(const char* cls, DWORD style, int x, int y, HWND parent) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "", style, x, y, 30, 20, parent, nullptr, nullptr, nullptr);
}

TEST(DrawingHelpers, TransformSaverMovesToTheChildAndRestores) {
    HWND parent = MakeWindow("SaverParent", WS_POPUP, 300, 200, nullptr);
    HWND child = MakeWindow("SaverChild", WS_CHILD, 3, 2, parent);
    Gdiplus::Bitmap target(8, 8, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&target);
    Gdiplus::Matrix zoom(2, 0, 0, 2, 1, 0);
    graphics.SetTransform(&zoom);
    {
        Gdiplus::CqpTransformSaver saver(graphics, child, parent);
        EXPECT_EQ(GetFirstField(&saver), &graphics);
        // The child's position goes first, through the zoom: (-3, -2) x 2, plus the old offset.
        EXPECT_EQ(Elements(graphics), (std::array<Gdiplus::REAL, 6>{2, 0, 0, 2, -5, -4}));
        // The parent's pixel (3, 2) is the child's corner.
        Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
        graphics.FillRectangle(&red, 3, 2, 1, 1);
        EXPECT_EQ(PixelAt(target, 0, 0), 0u);
        EXPECT_EQ(PixelAt(target, 1, 0), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(target, 2, 1), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(target, 3, 2), 0u);
        graphics.ResetTransform(); // what the painting does in between does not survive the saver
    }
    EXPECT_EQ(Elements(graphics), (std::array<Gdiplus::REAL, 6>{2, 0, 0, 2, 1, 0}));
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);

    // Unknown windows leave the transform where it was.
    DestroyWindow(parent);
    {
        Gdiplus::CqpTransformSaver saver(graphics, child, parent);
        EXPECT_EQ(Elements(graphics), (std::array<Gdiplus::REAL, 6>{2, 0, 0, 2, 1, 0}));
    }
}

TEST(DrawingHelpers, TransformedCanvasFitsTheWorldIntoThePixels) {
    // 40 x 20 pixels at (100, 50); the world (0, 0)-(4, 1) fits at 10 pixels per unit, centred.
    const RECT pixels{100, 50, 140, 70};
    struct Case {
        const char* what;
        int zoom;
        Gdiplus::PointF corner1, corner2;
        bool sub;
        std::array<Gdiplus::REAL, 6> world; // world to pixels
        Gdiplus::RectF region;              // the picture in world units
    };
    const RECT subRect{110, 50, 130, 70}; // 20 x 20 pixels, 10 from the left
    const Case cases[] = {
        {"fitted by height", 0, {0, 0}, {4, 1}, false, {10, 0, 0, -10, 0, 15}, {0, -0.5f, 4, 2}},
        {"corners in either order", 0, {4, 1}, {0, 0}, false, {10, 0, 0, -10, 0, 15}, {0, -0.5f, 4, 2}},
        {"zoomed about the world origin",
         2000,
         {0, 0},
         {4, 1},
         false,
         {20, 0, 0, -20, 0, 15},
         {0, -0.25f, 2, 1}},
        {"into a sub-rectangle", 0, {0, 0}, {4, 1}, true, {5, 0, 0, -5, 10, 12.5f}, {-2, -1.5f, 8, 4}},
        {"a world without height", 0, {0, 0}, {4, 0}, false, {10, 0, 0, -10, 0, 10}, {0, -1, 4, 2}},
        {"a world without extent", 0, {1, 1}, {1, 1}, false, {1, 0, 0, 1, 0, 0}, {0, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransformedCanvas canvas(pixels, c.zoom, c.corner1, c.corner2, c.sub ? &subRect : nullptr);
        ASSERT_NE(canvas.GetGraphics(), nullptr);
        const std::array<Gdiplus::REAL, 6> world = Elements(*canvas.GetGraphics());
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(world[i], c.world[i], 1e-5) << "element " << i;
        Gdiplus::RectF bounds;
        ASSERT_EQ(canvas.GetRegion()->GetBounds(&bounds, canvas.GetGraphics()), Gdiplus::Ok);
        EXPECT_NEAR(bounds.X, c.region.X, 1e-5);
        EXPECT_NEAR(bounds.Y, c.region.Y, 1e-5);
        EXPECT_NEAR(bounds.Width, c.region.Width, 1e-5);
        EXPECT_NEAR(bounds.Height, c.region.Height, 1e-5);
        EXPECT_EQ(canvas.GetGraphics()->GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(canvas.GetRegion()->GetLastStatus(), Gdiplus::Ok);
    }
}

TEST(DrawingHelpers, TransformedCanvasDrawsIntoTheTargetAtItsRectangle) {
    TransformedCanvas canvas(RECT{100, 50, 140, 70}, 0, {0, 0}, {4, 1});
    // The world square (1, 0)-(2, 1): pixels 10..19 across; y upwards, so rows 6..15 (the
    // square's top edge at world 1 is row 5's sample point, not inside it).
    Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
    ASSERT_EQ(canvas.GetGraphics()->FillRectangle(&red, 1.0f, 0.0f, 1.0f, 1.0f), Gdiplus::Ok);
    Gdiplus::Bitmap target(160, 80, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&target);
    canvas.DrawTo(graphics);
    EXPECT_EQ(canvas.GetGraphics(), nullptr) << "drawing ends the canvas' graphics";
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
    for (INT y = 40; y < 80; ++y)
        for (INT x = 90; x < 150; ++x) {
            const bool inside = x >= 110 && x < 120 && y >= 56 && y < 66;
            ASSERT_EQ(PixelAt(target, x, y), inside ? 0xFFFF0000u : 0u) << x << "," << y;
        }

    // A canvas without pixels cannot draw; the failure goes to the target, nothing is thrown.
    TransformedCanvas empty(RECT{5, 5, 5, 9}, 0, {0, 0}, {1, 1});
    ASSERT_NE(empty.GetGraphics(), nullptr);
    EXPECT_NE(empty.GetGraphics()->GetLastStatus(), Gdiplus::Ok);
    empty.DrawTo(graphics);
    EXPECT_NE(graphics.GetLastStatus(), Gdiplus::Ok);
}

} // namespace
