// The point-array pool (reuse and growth, simultaneous leases, the scale rule) and the list of
// polygons with holes (adding, replacing, paths by polygon identifier, drawing with outline and
// hole pens and by edge value), drawn into 64 x 64 bitmaps.
#include "api/wrappers/point_pool.h"
#include "api/wrappers/polygon_list.h"
#include "tests/api/wrappers/canvas.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wq5test;
using namespace Gdiplus;
using qornvis::CQVPolHolList;

namespace {

TEST(PointPool, ReusesAndGrowsEntries) {
    CPNC2ArrayPool pool;
    int32_t first = -1;
    PNC2ArrayLease lease;
    ASSERT_TRUE(pool.Acquire(4, &first, &lease));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(pool.GetEntry(0).capacity, 4u);
    lease.points[3] = PointF(7, 8);
    pool.Return(first);
    EXPECT_EQ(pool.GetFirstFree(), 0);

    // A larger request takes the same entry, grown, its old contents kept.
    int32_t again = -1;
    ASSERT_TRUE(pool.Acquire(10, &again, &lease));
    EXPECT_EQ(again, 0);
    EXPECT_EQ(pool.GetEntryCount(), 1u);
    EXPECT_EQ(pool.GetEntry(0).capacity, 10u);
    EXPECT_EQ(lease.points[3].X, 7);
    EXPECT_EQ(pool.GetFirstFree(), -1);

    // Two leases at once use two entries; returning both chains them, last returned first.
    int32_t second = -1;
    PNC2ArrayLease other;
    ASSERT_TRUE(pool.Acquire(2, &second, &other));
    EXPECT_EQ(second, 1);
    EXPECT_NE(other.points, lease.points);
    pool.Return(again);
    pool.Return(second);
    pool.Return(second); // a second return changes nothing
    EXPECT_EQ(pool.GetFirstFree(), 1);
    EXPECT_EQ(pool.GetEntry(1).nextFree, 0);
    EXPECT_EQ(pool.GetEntry(0).nextFree, -1);
    // Small requests no longer allocate.
    ASSERT_TRUE(pool.Acquire(2, &second, &other));
    ASSERT_TRUE(pool.Acquire(2, &again, &lease));
    EXPECT_EQ(pool.GetEntryCount(), 2u);
}

TEST(PointPool, ScaleRule) {
    const D3DXVECTOR2 points[] = {{1000, -250}, {3, 0.5f}};
    struct Case {
        float scale;
        float x0, y0, x1;
    } cases[] = {{0, 1000, -250, 3}, {1000, 1000, -250, 3}, {2000, 500, -125, 1.5f}, {500, 2000, -500, 6}};
    CPNC2ArrayPool pool;
    for (const Case& c : cases) {
        PNC2ArrayLease lease;
        ASSERT_TRUE(pool.ConvertPoints(&lease, points, 2, c.scale));
        EXPECT_FLOAT_EQ(lease.points[0].X, c.x0) << c.scale;
        EXPECT_FLOAT_EQ(lease.points[0].Y, c.y0) << c.scale;
        EXPECT_FLOAT_EQ(lease.points[1].X, c.x1) << c.scale;
        pool.Return(lease.index);
    }
    EXPECT_EQ(pool.GetEntryCount(), 1u);
}

// A ring: the square (8, 8) - (56, 56) with the hole (24, 24) - (40, 40); the points carry edge
// values, the contours their values (contour 0's names the polygon).
struct Ring {
    std::vector<PolygonPoint> points{{8, 8},   {56, 8},  {56, 56}, {8, 56},
                                     {24, 24}, {40, 24}, {40, 40}, {24, 40}};
    std::vector<uint32_t> sizes{4, 4};
    std::vector<uintptr_t> edges{1, 2, 1, 3, 0, 0, 0, 1};
    std::vector<uintptr_t> loops{7, 8};
    PolygonWithHoles record;

    explicit Ring(float shift = 0) {
        for (PolygonPoint& p : points)
            p.x += shift;
        record.points = points.data();
        record.loopCount = 2;
        record.loopSizes = sizes.data();
        record.edgeValues = edges.data();
        record.loopValues = loops.data();
    }
};

TEST(PolygonList, AddCopiesOnlyRecordsWithContours) {
    CQVPolHolList list;
    PolygonWithHoles empty;
    list.Add(empty);
    EXPECT_EQ(list.GetCount(), 0u);
    // Sizes without a sizes array, or points that cannot be there, are no contours either.
    PolygonWithHoles broken;
    broken.loopCount = 3;
    list.Add(broken);
    EXPECT_EQ(list.GetCount(), 0u);

    {
        Ring ring;
        list.SetCached(std::make_unique<qornvis::CQVPolHolCached>(), 5);
        list.Add(ring.record);
        EXPECT_EQ(list.GetCached(), nullptr);
        EXPECT_EQ(list.GetCachedKey(), -1);
    } // the caller's arrays are gone
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntries()[0].points[7].y, 40);
    EXPECT_EQ(list.GetEntries()[0].loopValues[1], 8u);

    Ring other(100);
    for (int i = 0; i < 20; ++i)
        list.Add(other.record);
    ASSERT_EQ(list.GetCount(), 21u);
    EXPECT_EQ(list.GetEntries()[0].points[0].x, 8);
    EXPECT_EQ(list.GetEntries()[20].points[0].x, 108);

    // SetEntries copies, SetOwned takes; null or empty arrays change nothing or clear.
    list.SetEntries(nullptr, 3);
    EXPECT_EQ(list.GetCount(), 21u);
    list.SetEntries(&other.record, 1);
    EXPECT_EQ(list.GetCount(), 1u);
    list.SetOwned(CopyPolygonWithHolesArray(&other.record, 1), 1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.IsOwned());
    list.SetOwned(nullptr, 0);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(PolygonList, ReferenceCountStartsAtZero) {
    auto* list = new CQVPolHolList;
    EXPECT_EQ(list->GetRefCount(), 0);
    EXPECT_EQ(list->AddRef(), 1);
    Ring ring;
    list->Add(ring.record);
    EXPECT_EQ(list->Release(), 0); // destroyed, with its copies (ASan checks)
}

TEST(PolygonList, AddToPathByPolygonIdentifier) {
    CQVPolHolList list;
    Ring a, b(4);
    b.loops[0] = 9;
    list.Add(a.record);
    list.Add(b.record);
    struct Case {
        uintptr_t id;
        INT points;
    } cases[] = {{0, 16}, {7, 8}, {9, 8}, {5, 0}};
    for (const Case& c : cases) {
        GraphicsPath path;
        list.AddToPath(&path, 0, c.id);
        EXPECT_EQ(path.GetPointCount(), c.points) << c.id;
        if (c.points == 0) continue;
        std::vector<BYTE> types(static_cast<size_t>(c.points));
        path.GetPathTypes(types.data(), c.points);
        EXPECT_EQ(types[3] & 0x80, 0x80); // every contour is a closed figure
        EXPECT_EQ(types[4] & 0x7F, 0);
    }
    // Scale 2000 halves the coordinates.
    GraphicsPath half;
    list.AddToPath(&half, 2000, 7);
    std::vector<PointF> points(8);
    half.GetPathPoints(points.data(), 8);
    EXPECT_FLOAT_EQ(points[1].X, 28);
    EXPECT_FLOAT_EQ(points[4].Y, 12);
}

TEST(PolygonList, DrawsOutlinesAndHolesWithTheirPens) {
    CQVPolHolList list;
    Ring ring;
    list.Add(ring.record);
    const Pen outline(Color(255, 255, 0, 0), 3);
    const Pen hole(Color(255, 0, 0, 255), 3);
    Canvas canvas;
    list.Draw(&canvas.graphics, 0, &outline, &hole, 0);
    EXPECT_EQ(canvas.At(32, 8), 0xFFFF0000u);  // outline, first edge
    EXPECT_EQ(canvas.At(8, 32), 0xFFFF0000u);  // outline, closing edge
    EXPECT_EQ(canvas.At(32, 24), 0xFF0000FFu); // hole
    EXPECT_EQ(canvas.At(24, 32), 0xFF0000FFu); // hole, closing edge
    EXPECT_EQ(canvas.At(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.At(32, 32), 0xFFFFFFFFu);

    // Scale 2000: the same ring at half size.
    Canvas half;
    list.Draw(&half.graphics, 2000, &outline, &hole, 0);
    EXPECT_EQ(half.At(16, 4), 0xFFFF0000u);
    EXPECT_EQ(half.At(16, 12), 0xFF0000FFu);
    EXPECT_EQ(half.At(32, 8), 0xFFFFFFFFu);
}

TEST(PolygonList, DrawsOnlyTheEdgesThatCarryTheEdgeValue) {
    CQVPolHolList list;
    Ring ring;
    list.Add(ring.record);
    const Pen outline(Color(255, 255, 0, 0), 3);
    const Pen hole(Color(255, 0, 0, 255), 3);
    // The middle of every edge: outline top, right, bottom, left; hole top, right, bottom, left.
    const int probes[8][2] = {{32, 8}, {56, 32}, {32, 56}, {8, 32}, {32, 24}, {40, 32}, {32, 40}, {24, 32}};
    struct Case {
        uintptr_t value;
        bool drawn[8];
    } cases[] = {
        {1, {true, false, true, false, false, false, false, true}}, // the hole's closing edge too
        {2, {false, true, false, false, false, false, false, false}},
        {3, {false, false, false, true, false, false, false, false}}, // the outline's closing edge
        {4, {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        list.Draw(&canvas.graphics, 0, &outline, &hole, c.value);
        for (int i = 0; i < 8; ++i) {
            const int x = probes[i][0], y = probes[i][1];
            EXPECT_EQ(canvas.Inked(x, y), c.drawn[i]) << "value " << c.value << " edge " << i;
            if (c.drawn[i]) {
                EXPECT_EQ(canvas.At(x, y), i < 4 ? 0xFFFF0000u : 0xFF0000FFu);
            }
        }
    }
}

} // namespace
