/*
 * Combines regions and compares their bounds, emptiness and point tests with expected values, then
 * applies the same kind of combination to a drawing clip and reads the result from pixels. Each
 * table case starts from a fresh region over the same square, so cases do not affect each other.
 * The clip test is sequential instead: its steps share one Graphics, and Save and Restore bracket
 * the part that moves the world.
 */
#include "support.h"

#include <functional>
#include <memory>

namespace {

using namespace gdiplus_test;

struct Probe {
    REAL x, y;
    bool inside;
};

TEST(Region, CombinationsGiveTheirBoundsAndPoints) {
    const RectF a(0, 0, 10, 10), b(5, 5, 10, 10);
    // Centre (10, 5), half axes 10 and 5. The probe (0.5, 0.5) gives 0.95² + 0.9² = 1.71, above 1
    // and so outside, although it lies in the bounding box; (9.5, 9.5) gives about 0.81 and is
    // inside.
    GraphicsPath ellipse;
    ellipse.AddEllipse(0.0f, 0.0f, 20.0f, 10.0f);
    struct Case {
        const char* what;
        std::function<void(Region&)> combine;
        RectF bounds;
        std::vector<Probe> probes;
    };
    // Exclude keeps the region's part outside the argument, Complement the argument's part outside
    // the region. Hence the same two squares give bounds starting at 0 in one case and at 5 in the
    // other.
    const Case cases[] = {
        {"union",
         [&](Region& r) { r.Union(b); },
         {0, 0, 15, 15},
         {{2, 2, true}, {12, 12, true}, {12, 2, false}}},
        {"intersect",
         [&](Region& r) { r.Intersect(b); },
         {5, 5, 5, 5},
         {{7, 7, true}, {2, 2, false}, {12, 12, false}}},
        {"exclude",
         [&](Region& r) { r.Exclude(b); },
         {0, 0, 10, 10},
         {{2, 2, true}, {7, 7, false}, {12, 12, false}}},
        {"xor", [&](Region& r) { r.Xor(b); }, {0, 0, 15, 15}, {{2, 2, true}, {7, 7, false}, {12, 12, true}}},
        {"complement",
         [&](Region& r) { r.Complement(b); },
         {5, 5, 10, 10},
         {{12, 12, true}, {7, 7, false}, {2, 2, false}}},
        {"exclude a full-height strip: tight bounds",
         [&](Region& r) { r.Exclude(RectF(0, 0, 5, 10)); },
         {5, 0, 5, 10},
         {{7, 5, true}, {2, 5, false}}},
        {"intersect apart: empty",
         [&](Region& r) { r.Intersect(RectF(20, 20, 5, 5)); },
         {0, 0, 0, 0},
         {{2, 2, false}, {22, 22, false}}},
        {"union then exclude the middle",
         [&](Region& r) {
             // The hole spans 4 to 11 both ways, which leaves the outer edges and so the bounds
             // untouched.
             r.Union(b);
             r.Exclude(RectF(4, 4, 7, 7));
         },
         {0, 0, 15, 15},
         {{2, 2, true}, {7, 7, false}, {14, 14, true}}},
        {"a path intersected",
         [&](Region& r) { r.Intersect(&ellipse); },
         {0, 0, 10, 10},
         {{5, 5, true}, {0.5f, 0.5f, false}, {9.5f, 9.5f, true}}},
        {"half-open edges",
         [](Region&) {},
         {0, 0, 10, 10},
         {{0, 0, true}, {10, 5, false}, {9.99f, 9.99f, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region r(a);
        c.combine(r);
        // The lambdas return nothing, so a failed combination shows only in the region's last
        // status.
        ASSERT_EQ(r.GetLastStatus(), Ok);
        RectF bounds;
        ASSERT_EQ(r.GetBounds(&bounds, nullptr), Ok);
        EXPECT_NEAR(bounds.X, c.bounds.X, 1e-4);
        EXPECT_NEAR(bounds.Y, c.bounds.Y, 1e-4);
        EXPECT_NEAR(bounds.Width, c.bounds.Width, 1e-4);
        EXPECT_NEAR(bounds.Height, c.bounds.Height, 1e-4);
        EXPECT_EQ(r.IsEmpty(nullptr), c.bounds.Width == 0 ? TRUE : FALSE);
        for (const Probe& p : c.probes)
            EXPECT_EQ(r.IsVisible(p.x, p.y), p.inside ? TRUE : FALSE) << p.x << ", " << p.y;
    }

    // An infinite region with a hole keeps the infinite bounds; a path region alone is its path.
    Region infinite;
    EXPECT_TRUE(infinite.IsInfinite(nullptr));
    infinite.Exclude(a);
    EXPECT_FALSE(infinite.IsInfinite(nullptr));
    EXPECT_FALSE(infinite.IsVisible(5.0f, 5.0f));
    EXPECT_TRUE(infinite.IsVisible(50.0f, -50.0f));
    RectF bounds;
    infinite.GetBounds(&bounds, nullptr);
    // -4194304 is -2^22, the left edge GDI+ reports for an infinite region.
    EXPECT_EQ(bounds.X, -4194304.0f);
    Region path(&ellipse);
    EXPECT_TRUE(path.IsVisible(10.0f, 5.0f));
    EXPECT_FALSE(path.IsVisible(19.5f, 0.5f));
    Matrix shift(1, 0, 0, 1, 100, 0);
    path.Transform(&shift);
    EXPECT_TRUE(path.IsVisible(110.0f, 5.0f));
    EXPECT_FALSE(path.IsVisible(10.0f, 5.0f));
}

TEST(Clip, LimitsEveryDrawingAndStaysInDeviceSpace) {
    constexpr ARGB kInk = 0xFF2050A0;
    Bitmap target(20, 20, PixelFormat32bppARGB);
    Graphics g(&target);
    ASSERT_EQ(g.SetClip(RectF(5, 5, 10, 10)), Ok);
    ASSERT_EQ(g.ExcludeClip(RectF(8, 8, 4, 4)), Ok);
    SolidBrush ink{Color(kInk)};
    ASSERT_EQ(g.FillRectangle(&ink, 0, 0, 20, 20), Ok);
    struct Expect {
        int x, y;
        bool inked;
    };
    // The clip covers pixels 5 to 14 without 8 to 11. The probes take its first and last pixel,
    // the neighbours just outside, and one in the hole.
    const Expect fills[] = {{6, 6, true},  {5, 5, true},  {14, 14, true},
                            {9, 9, false}, {4, 4, false}, {15, 15, false}};
    for (const Expect& e : fills) {
        Color c;
        target.GetPixel(e.x, e.y, &c);
        EXPECT_EQ(c.GetValue() == kInk, e.inked) << e.x << ", " << e.y;
    }
    // Lines and Clear are clipped too.
    Pen red(Color(0xFFFF0000), 1);
    g.DrawLine(&red, 0.0f, 2.0f, 19.0f, 2.0f);
    Color c;
    target.GetPixel(10, 2, &c);
    EXPECT_EQ(c.GetValue(), 0u);
    ASSERT_EQ(g.Clear(Color(0xFFFFFFFF)), Ok);
    target.GetPixel(6, 6, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    target.GetPixel(9, 9, &c);
    EXPECT_EQ(c.GetValue(), 0u);

    // A later transform leaves the clip where it is; GetClip answers in world units.
    const GraphicsState before = g.Save();
    g.TranslateTransform(2, 0);
    RectF bounds;
    ASSERT_EQ(g.GetClipBounds(&bounds), Ok);
    // World x is device x minus 2 after the translation, so the clip's left edge at device 5 reads
    // as 3.
    EXPECT_EQ(bounds.X, 3);
    EXPECT_EQ(bounds.Width, 10);
    EXPECT_FALSE(g.IsClipEmpty());
    // In device space this square starts at x = 2 and ends at 3, left of the clip, so nothing
    // remains.
    g.SetClip(RectF(0, 0, 1, 1), CombineModeIntersect);
    EXPECT_TRUE(g.IsClipEmpty());
    ASSERT_EQ(g.Restore(before), Ok);
    EXPECT_FALSE(g.IsClipEmpty());
    ASSERT_EQ(g.GetClipBounds(&bounds), Ok);
    // Reading 5 rather than 3 shows that Restore brought back the transform as well as the clip.
    EXPECT_EQ(bounds.X, 5);
    g.ResetClip();
    ASSERT_EQ(g.GetClipBounds(&bounds), Ok);
    EXPECT_EQ(bounds.X, -4194304.0f);
    // Starts finite, so the infinite answer below must come from GetClip.
    Region clip(RectF(0, 0, 1, 1));
    ASSERT_EQ(g.GetClip(&clip), Ok);
    EXPECT_TRUE(clip.IsInfinite(&g));
}

} // namespace
