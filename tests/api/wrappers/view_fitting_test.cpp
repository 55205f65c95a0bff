/*
 * Checks the view descriptions and the fitting, zooming and camera operations built on them. The
 * description tests work on plain structs without an engine; the others send a ViewDesc through
 * qvhViewWrapper or qvSimpleView and read back what was stored. Fits are judged from outside:
 * Projected runs the original points through the view's own matrix, and the resulting box must
 * nearly fill the picture without leaving it. The last fixture adds COM and the model importers,
 * and repeats that check on a loaded model.
 */
#include "api/wrappers/view_fitting.h"

#include "api/wrappers/object_wrappers.h"
#include "engine/scene/model_api.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace qornvis;

// NaN fails every ordered comparison, so a repair that only asked whether a value lies beyond a
// limit would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Kind 0 gives a perspective view. The far plane is moved from the default 2 to 1000 so that the
// distances used by the tests stay in front of it.
ViewDesc Perspective(D3DXVECTOR3 eye, D3DXVECTOR3 target) {
    ViewDesc desc;
    InitViewDesc(&desc, 0, 0);
    desc.eye = eye;
    desc.target = target;
    desc.farPlane = 1000;
    return desc;
}

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The box of the points' projection by the view.
void Projected(qvhViewWrapper& view, const std::vector<D3DXVECTOR3>& points, D3DXVECTOR2* low,
               D3DXVECTOR2* high) {
    D3DXMATRIX m;
    // ASSERT_EQ leaves the function without a value, so this helper has to be void and hands the
    // box back through pointers.
    ASSERT_EQ(GetViewViewProjection(view.Get(), &m), S_OK);
    *low = D3DXVECTOR2(1e30f, 1e30f);
    *high = D3DXVECTOR2(-1e30f, -1e30f);
    for (const D3DXVECTOR3& point : points) {
        D3DXVECTOR3 p;
        // The transform divides by w, so x and y come out in the range where the picture spans -1
        // to 1 on both axes, whatever the shape of the extents.
        D3DXVec3TransformCoord(&p, &point, &m);
        low->x = std::min(low->x, p.x), low->y = std::min(low->y, p.y);
        high->x = std::max(high->x, p.x), high->y = std::max(high->y, p.y);
    }
}

std::vector<D3DXVECTOR3> BoxPoints(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
    std::vector<D3DXVECTOR3> points;
    // Bits 0, 1 and 2 of i choose the high side in x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    return points;
}

TEST(ViewDescriptions, DefaultsAndRepairs) {
    ViewDesc ortho, persp;
    InitViewDesc(&ortho, 1, 7);
    ExpectVec(ortho.eye, 0, 0, 1);
    ExpectVec(ortho.up, 0, 1, 0);
    EXPECT_EQ(ortho.nearPlane, 0.0f);
    EXPECT_EQ(ortho.reserved, 7);
    InitViewDesc(&persp, 0, 0);
    // The default eye is the direction (-1, -2, 1) scaled to length one, since 1 + 4 + 1 = 6.
    const float s = 1 / std::sqrt(6.0f);
    ExpectVec(persp.eye, -s, -2 * s, s);
    ExpectVec(persp.up, 0, 0, 1);
    EXPECT_FLOAT_EQ(persp.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(persp.farPlane, 2.0f);

    ViewDesc bad = persp;
    bad.eye.y = kNaN;
    bad.target.x = kReasonablePointLimit; // the limits themselves are out
    bad.up.z = -std::numeric_limits<float>::infinity();
    bad.extents.top = 200000;
    bad.extents.bottom = kNaN;
    bad.baseExtents.left = -100000;
    bad.nearPlane = kNaN;
    bad.farPlane = 1e9f;
    EXPECT_TRUE(SanitiseViewDesc(&bad));
    // One bad component replaces the whole vector: x and z of this eye were usable, yet they go
    // too.
    ExpectVec(bad.eye, 1, 0, 0);
    ExpectVec(bad.target, 0, 0, 0);
    ExpectVec(bad.up, 0, 0, 1);
    // Repaired extents keep top above bottom: the picture stays upright.
    EXPECT_EQ(bad.extents.top, 1.0f);
    EXPECT_EQ(bad.extents.bottom, -1.0f);
    EXPECT_EQ(bad.baseExtents.left, -1.0f);
    EXPECT_FLOAT_EQ(bad.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(bad.farPlane, 100.0f);

    ViewDesc good = persp;
    // An eye 30 km out, as the fit of a 10 km model puts it.
    good.eye = D3DXVECTOR3(30000, -999999, 0);
    // Extents have a narrower range than points: -100000 was repaired above and -99999 stays,
    // while the eye may lie at -999999.
    good.extents.left = -99999;
    SanitiseViewDesc(&good);
    ExpectVec(good.eye, 30000, -999999, 0);
    EXPECT_EQ(good.extents.left, -99999.0f);
}

TEST(ViewDescriptions, NearFarClampStaysInItsRange) {
    for (float distance : {0.0f, 0.01f, 0.5f, 1.0f, 3.0f, 50.0f, 1e6f})
        for (float nearPlane : {-5.0f, 0.0f, 0.05f, 0.5f, 0.8f, 2.0f, 40.0f, 1e6f})
            for (float farPlane : {-10.0f, 0.0f, 0.3f, 5.0f, 1e5f}) {
                float n = nearPlane, f = farPlane;
                ClampNearFar(distance, &n, &f);
                // Near ends up between 0.075 and 10, and far at least 0.5 behind it and never
                // below the far plane passed in. The lower bound outranks the distance: at
                // distance 0 or 0.01 the near plane lies beyond the target.
                EXPECT_GE(n, 0.075f);
                EXPECT_LE(n, 10.0f);
                EXPECT_GE(f, n + 0.5f);
                EXPECT_GE(f, farPlane);
            }
    float n = 0.9f, f = 0;
    ClampNearFar(100, &n, &f);
    EXPECT_FLOAT_EQ(n, 0.8f); // softened above 0.75
    n = 0.5f;
    // With the target only 0.2 away, a near plane at 0.5 would cut it off, so near is pulled in to
    // just short of the target.
    ClampNearFar(0.2f, &n, &f);
    EXPECT_FLOAT_EQ(n, 0.19f);
}

TEST(ViewDescriptions, BoxHelpers) {
    Box3 box{};
    // The flag starts the box at this point instead of joining it to the zeros already there. Had
    // the zeros counted, minZ would be 0 and the z side 5 instead of 2, which the four bounds
    // below would not show but the diagonal does.
    AccumulateBox(&box, D3DXVECTOR3(1, 2, 3), true);
    AccumulateBox(&box, D3DXVECTOR3(-1, 5, 3), false);
    AccumulateBox(&box, D3DXVECTOR3(0, 0, 5), false);
    EXPECT_EQ(box.minX, -1.0f);
    EXPECT_EQ(box.minY, 0.0f);
    EXPECT_EQ(box.maxY, 5.0f);
    EXPECT_EQ(box.maxZ, 5.0f);
    EXPECT_FLOAT_EQ(BoxDiagonal(box), std::sqrt(4.0f + 25.0f + 4.0f));
    Box3 empty;
    empty.SetEmpty();
    EXPECT_EQ(BoxDiagonal(empty), 0.0f);
}

class ViewFitting : public wq5test::EngineTest {};

TEST_F(ViewFitting, TheWrapperRepairsWhatReachesTheEngine) {
    qvhViewWrapper view;
    ViewDesc desc = Perspective({5, 0, 0}, {0, 0, 0});
    desc.eye.x = kNaN;
    desc.extents.right = 200000;
    // The repair works on the way in: SetDesc succeeds despite the NaN, and the description read
    // back from the engine is already mended.
    ASSERT_TRUE(view.SetDesc(desc));
    ViewDesc stored;
    ASSERT_EQ(GetViewDesc(view.Get(), &stored), S_OK);
    ExpectVec(stored.eye, 1, 0, 0);
    EXPECT_EQ(stored.extents.right, 1.0f);

    qvhViewWrapper clone;
    // Emptied first, because a default-constructed wrapper already holds a view and would be valid
    // without any cloning.
    clone.Attach(nullptr, false);
    EXPECT_TRUE(view.CloneView(&clone));
    ASSERT_TRUE(clone.IsValid());
    EXPECT_NE(clone.Get(), view.Get());
    ExpectVec(clone.Get()->Desc().eye, 1, 0, 0);

    qvhViewWrapper empty;
    empty.Release();
    EXPECT_FALSE(empty.SetDesc(desc));
    EXPECT_FALSE(empty.Zoom(Box3{0, 0, 0, 1, 1, 1}, 0.5f));
    EXPECT_FALSE(empty.SetAspect(2, true));
    // A failed clone also empties its destination, which until now held the view cloned above.
    EXPECT_FALSE(empty.CloneView(&clone));
    EXPECT_FALSE(clone.IsValid());
    qvSimpleView simple(empty);
    EXPECT_FALSE(simple.valid);
    EXPECT_FALSE(simple.SetHeight(3));
    // A simple view made from an empty wrapper still carries a usable default description, and the
    // refused SetHeight has left it alone.
    EXPECT_EQ(simple.desc.extents.top, 1.0f);
}

TEST_F(ViewFitting, ZoomRefusesTooCloseAndTooFar) {
    const Box3 box{-2, -2, -2, 2, 2, 2}; // diagonal about 6.9
    // A refusal in one direction leaves the other open. From 0.05, closing in to 0.025 is refused
    // but backing off to 0.1 is accepted; from 400, going out to 800 is refused but coming in to
    // 200 is accepted.
    struct Case {
        float distance, factor;
        bool accepted;
    } cases[] = {
        {0.05f, 0.5f, false}, {0.05f, 2.0f, true}, {5, 0.5f, true},
        {400, 2.0f, false},   {400, 0.5f, true},   {5, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " x" << c.factor);
        qvhViewWrapper view;
        ASSERT_TRUE(view.SetDesc(Perspective({c.distance, 0, 0}, {0, 0, 0})));
        const ViewDesc before = view.Get()->Desc();
        EXPECT_EQ(view.Zoom(box, c.factor), c.accepted);
        const ViewDesc after = view.Get()->Desc();
        // An accepted zoom scales the eye's distance and the extents by the same factor: 5 with
        // factor 0.5 gives an eye at 2.5 and half the width. A refused one must change neither.
        const float expected = c.accepted ? c.distance * c.factor : c.distance;
        EXPECT_NEAR(after.eye.x, expected, 1e-4f);
        EXPECT_NEAR(after.extents.right - after.extents.left,
                    (before.extents.right - before.extents.left) * (c.accepted ? c.factor : 1), 1e-5f);
    }
    qvhViewWrapper view;
    // A factor of 0 would put the eye on the target and shrink the extents to nothing.
    EXPECT_FALSE(view.Zoom(box, 0));
}

TEST_F(ViewFitting, FitToPointsFillsTheViewWithASmallMargin) {
    const std::vector<D3DXVECTOR3> points = BoxPoints({10, -3, 0}, {30, 5, 4});
    for (BYTE kind : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(kind));
        ViewDesc desc;
        InitViewDesc(&desc, kind, 0);
        // The order is left, right, top, bottom, so this window is 4 wide and 2 high.
        desc.extents = desc.baseExtents = {-2, 2, 1, -1}; // wide
        qvhViewWrapper view(desc);
        // The fit gets a copy, so the projection below is measured with the original corners
        // whatever happens to the list.
        std::vector<D3DXVECTOR3> copy = points;
        qornVectorWrapper<D3DXVECTOR3> list(copy);
        const D3DXVECTOR3 direction(1, -1, 0.5f);
        ASSERT_TRUE(view.FitToPoints(list, &direction));
        D3DXVECTOR2 low, high;
        Projected(view, points, &low, &high);
        EXPECT_NEAR((low.x + high.x) / 2, 0, 1e-3f);
        EXPECT_NEAR((low.y + high.y) / 2, 0, 1e-3f);
        // The box is centred, so its high side alone gives the margin, and the axis with the
        // larger value is the one that limits the fit. A value of 0.9 leaves 0.1 of a side of 2,
        // which is 5 %.
        const float limiting = std::max(high.x, high.y);
        EXPECT_LT(limiting, 1.0f);
        EXPECT_GT(limiting, 0.9f); // margin under 5 % of the side
        const ViewDesc fitted = view.Get()->Desc();
        ExpectVec(fitted.up, 0, 0, 1);
        EXPECT_GT(fitted.extents.right - fitted.extents.left, fitted.extents.top - fitted.extents.bottom);
    }
    qvhViewWrapper view;
    qornVector<D3DXVECTOR3> none;
    EXPECT_FALSE(view.FitToPoints(none, nullptr));
    EXPECT_FALSE(view.FitToObjects(0, nullptr, nullptr));
}

// A box of any size from a millimetre to ten kilometres, seen from any direction (along the axes
// too), fills the fitted view and lies wholly between its near and far planes.
TEST_F(ViewFitting, FitsModelsOfEverySizeFromEveryDirection) {
    // The offset boxes test rounding as well as size. Near 200 neighbouring floats are about
    // 0.000015 apart, so a side of 0.01 is only some 650 steps long.
    const struct {
        const char* what;
        D3DXVECTOR3 low, high;
    } boxes[] = {
        {"1 mm", {0, 0, 0}, {0.001f, 0.0005f, 0.0008f}},
        {"2 cm", {-0.01f, -0.01f, -0.01f}, {0.01f, 0.01f, 0.01f}},
        {"2 cm far from the origin", {100, 200, 3}, {100.02f, 200.01f, 3.02f}},
        {"10 km", {-5000, -5000, 0}, {5000, 5000, 300}},
        {"10 km in map coordinates", {40000, 80000, 0}, {50000, 90000, 2000}},
    };
    // The two directions along z are parallel to the usual up vector (0, 0, 1), so the fit has to
    // choose another one for them.
    const D3DXVECTOR3 directions[] = {{-1, -2, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0},  {0, 0, 1}, {0, 0, -1}};
    for (const auto& b : boxes) {
        for (const D3DXVECTOR3& direction : directions) {
            SCOPED_TRACE(std::string(b.what) + " from " + std::to_string(direction.x) + "," +
                         std::to_string(direction.y) + "," + std::to_string(direction.z));
            const std::vector<D3DXVECTOR3> points = BoxPoints(b.low, b.high);
            ViewDesc desc;
            InitViewDesc(&desc, 0, 0);
            desc.extents = desc.baseExtents = {-4.0f / 3, 4.0f / 3, 1, -1};
            qvhViewWrapper view(desc);
            std::vector<D3DXVECTOR3> copy = points;
            qornVectorWrapper<D3DXVECTOR3> list(copy);
            ASSERT_TRUE(view.FitToPoints(list, &direction));
            const ViewDesc fitted = view.Get()->Desc();
            // The eye lies the given way from the target (no repair sent it elsewhere), and the
            // up vector is off the line of sight.
            const D3DXVECTOR3 sight = fitted.target - fitted.eye;
            D3DXVECTOR3 side;
            D3DXVec3Cross(&side, &sight, &fitted.up);
            // For a unit up vector this ratio is the sine of the angle between up and the line of
            // sight. Near zero, the view matrix would have no defined right axis.
            EXPECT_GT(D3DXVec3Length(&side), 0.001f * D3DXVec3Length(&sight));
            // The direction runs from the target to the eye, hence the minus sign. A dot product
            // above 0.999 allows about 2.5 degrees of deviation.
            D3DXVECTOR3 expected = direction, actual = -sight;
            D3DXVec3Normalize(&expected, &expected);
            D3DXVec3Normalize(&actual, &actual);
            EXPECT_GT(D3DXVec3Dot(&expected, &actual), 0.999f);
            // Every corner is in front of the near plane and before the far one, and in the picture.
            D3DXVECTOR3 d;
            D3DXVec3Normalize(&d, &sight);
            for (const D3DXVECTOR3& p : points) {
                const D3DXVECTOR3 offset = p - fitted.eye;
                // Depth is measured along the line of sight, not as the distance from the eye,
                // because the near and far planes stand at right angles to it.
                const float depth = D3DXVec3Dot(&offset, &d);
                EXPECT_GT(depth, fitted.nearPlane);
                EXPECT_LT(depth, fitted.farPlane);
            }
            D3DXVECTOR2 low, high;
            Projected(view, points, &low, &high);
            // All four sides count here, since this test does not ask for a centred box. The lower
            // bound of 0.85 allows a margin of 7.5 % of the side.
            const float limiting = std::max({high.x, high.y, -low.x, -low.y});
            EXPECT_LT(limiting, 1.0f);
            EXPECT_GT(limiting, 0.85f);
        }
    }
}

TEST_F(ViewFitting, CentringStopsAfterFourCorrections) {
    // Points a hundred times further than the target: each sideways move, measured at the
    // target's depth, mends about a hundredth of the offset.
    std::vector<D3DXVECTOR3> points = BoxPoints({-101, 4, -1}, {-99, 6, 1});
    qornVectorWrapper<D3DXVECTOR3> list(points);
    qvhViewWrapper view(Perspective({1, 0, 0}, {0, 0, 0}));
    // The result is the number of moves made. Each one leaves about 99 % of the offset, so after
    // four some 96 % remains and the loop ends on its limit, not because the points are centred.
    EXPECT_EQ(CentreProjectedPoints(view.Get(), list, 4), 4);
    D3DXVECTOR2 low, high;
    Projected(view, points, &low, &high);
    const D3DXVECTOR2 c = (low + high) * 0.5f;
    EXPECT_GT(std::max(std::fabs(c.x), std::fabs(c.y)), 0.0001f);

    // An orthographic view centres in one move.
    ViewDesc ortho;
    InitViewDesc(&ortho, 1, 0);
    ortho.eye = D3DXVECTOR3(0, 0, 50);
    ortho.farPlane = 100;
    qvhViewWrapper flat(ortho);
    std::vector<D3DXVECTOR3> square = BoxPoints({0.2f, 0.3f, 0}, {0.6f, 0.5f, 1});
    qornVectorWrapper<D3DXVECTOR3> squareList(square);
    // Without perspective a sideways move shifts points at every depth equally, so the first
    // correction is exact and the other three allowed moves are not needed.
    EXPECT_EQ(CentreProjectedPoints(flat.Get(), squareList, 4), 1);
}

TEST_F(ViewFitting, AdaptToBackBufferModes) {
    wq5test::TestBackBuffer buffer(RECT{0, 0, 400, 200}); // W 400, H 200
    // The window's ratio is 3 and the buffer's is 2. Keeping the width gives a height of 3 / 2 =
    // 1.5, keeping the height gives a width of 1 x 2 = 2; modes 2 and 3 pick whichever of these
    // grows or shrinks the window.
    struct Case {
        int mode;
        float width, height;
    } cases[] = {
        {0, 3, 1.5f}, // keeps the width
        {1, 2, 1},    // keeps the height
        {2, 3, 1.5f}, // grows the short side
        {3, 2, 1},    // shrinks the long side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ViewDesc desc = Perspective({5, 0, 0}, {0, 0, 0});
        desc.extents = desc.baseExtents = {1, 4, 2, 1}; // 3 wide, 1 high, centre (2.5, 1.5)
        qvhViewWrapper view(desc);
        ASSERT_TRUE(view.AdaptToBackBuffer(&buffer.buffer, c.mode));
        const ViewDesc after = view.Get()->Desc();
        EXPECT_FLOAT_EQ(after.extents.right - after.extents.left, c.width);
        EXPECT_FLOAT_EQ(after.extents.top - after.extents.bottom, c.height);
        // Left plus right is twice the centre, 2 x 2.5, so the window is resized about its middle:
        // in mode 1 it runs from 1.5 to 3.5.
        EXPECT_FLOAT_EQ(after.extents.left + after.extents.right, 5.0f);
        EXPECT_FLOAT_EQ(after.extents.top + after.extents.bottom, 3.0f);
        EXPECT_EQ(after.baseExtents.left, after.extents.left);
        EXPECT_EQ(after.baseExtents.top, after.extents.top);
    }
    qvhViewWrapper view;
    // Only modes 0 to 3 exist, and the buffer of height 0 below has no ratio to adapt to.
    EXPECT_FALSE(view.AdaptToBackBuffer(&buffer.buffer, 4));
    wq5test::TestBackBuffer flat(RECT{0, 0, 400, 0});
    EXPECT_FALSE(view.AdaptToBackBuffer(&flat.buffer, 0));
}

TEST_F(ViewFitting, SimpleViewCameraOperations) {
    qvhViewWrapper view(Perspective({0, -10, 0}, {0, 0, 0}));
    qvSimpleView simple(view);
    ASSERT_TRUE(simple.valid);
    EXPECT_EQ(simple.GetTypeCode(), 123);

    D3DXVECTOR3 target, right, up;
    ASSERT_TRUE(simple.GetBasis(&target, &right, &up));
    ExpectVec(right, 1, 0, 0);
    ExpectVec(up, 0, 0, 1);
    // Eye and target move together along right and up, so the line of sight keeps its direction
    // and length.
    simple.Pan(2, 1);
    ExpectVec(simple.desc.eye, 2, -10, 1);
    ExpectVec(simple.desc.target, 2, 0, 1);

    simple.SetCamera({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    simple.Orbit(float(M_PI / 2), 0, false, nullptr); // a quarter turn about z
    ExpectVec(simple.desc.eye, 10, 0, 0, 1e-4f);
    ExpectVec(simple.desc.target, 0, 0, 0);
    // With the flag set the eye stays and the target swings around it, ending 10 straight above or
    // below; the test accepts either sign.
    simple.Orbit(0, float(M_PI / 2), true, nullptr); // look down/up about the eye
    ExpectVec(simple.desc.eye, 10, 0, 0, 1e-4f);
    EXPECT_NEAR(std::fabs(simple.desc.target.z), 10, 1e-4f);
    const D3DXVECTOR3 centre(10, 0, 5);
    simple.SetCamera({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // An explicit centre moves both eye and target. A half turn about the vertical axis through
    // (10, 0) maps (x, y) to (20 - x, -y), so the eye (0, -10) goes to (20, 10); the centre's
    // height of 5 has no effect.
    simple.Orbit(float(M_PI), 0, false, &centre);
    ExpectVec(simple.desc.eye, 20, 10, 0, 1e-4f);
    ExpectVec(simple.desc.target, 20, 0, 0, 1e-4f);

    simple.SetExtentsRect({-3, -1}, {5, 2});
    EXPECT_EQ(simple.desc.extents.top, 2.0f);
    EXPECT_EQ(simple.desc.baseExtents.bottom, -1.0f);
    D3DXVECTOR2 lo, hi;
    simple.GetExtentsRect(&lo, &hi);
    EXPECT_EQ(lo.x, -3.0f);
    EXPECT_EQ(hi.y, 2.0f);
    // Scaling is about the window's centre, not about 0: -3 to 5 has its centre at 1, and half of
    // the width of 8 gives -1 to 3. The base extents follow.
    simple.ScaleExtents(0.5f);
    EXPECT_FLOAT_EQ(simple.desc.extents.left, -1.0f);
    EXPECT_FLOAT_EQ(simple.desc.baseExtents.right, 3.0f);
    ASSERT_TRUE(simple.SetAspect(2, true)); // 4 wide, 1.5 high: width > 2 x 1.5 grows the height
    EXPECT_FLOAT_EQ(simple.desc.extents.top - simple.desc.extents.bottom, 2.0f);

    D3DXMATRIX vp;
    ASSERT_TRUE(simple.GetViewProjection(&vp));
    D3DXVECTOR2 onExtents;
    simple.ProjectToExtents(&onExtents, simple.desc.target, vp);
    // The target lies on the axis, at extent coordinate 0 however off-centre the window is.
    EXPECT_NEAR(onExtents.x, 0.0f, 1e-4f);
    EXPECT_NEAR(onExtents.y, 0.0f, 1e-4f);
    D3DXVECTOR2 corner;
    ASSERT_TRUE(simple.GetBasis(&target, &right, &up));
    // Extents are measured in world units in the plane through the target, so a point 3 to the
    // right and 1.5 up from it must come back as those same numbers.
    simple.ProjectToExtents(&corner, simple.desc.target + right * 3 + up * 1.5f, vp);
    EXPECT_NEAR(corner.x, 3.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 1.5f, 1e-3f);
}

TEST_F(ViewFitting, PackedStateBytes) {
    qvhViewWrapper view(Perspective({1, 2, 3}, {4, 5, 6}));
    qvSimpleView simple(view);
    simple.desc.orthographic = 1;
    simple.desc.reserved = 0x5a;
    simple.desc.farPlane = 77;
    BYTE record[130];
    // The fill value makes bytes that SaveState does not write recognisable; the checks on bytes
    // 7, 86 to 121 and 123 rely on it.
    std::memset(record, 0xee, sizeof record);
    simple.SaveState(record);
    EXPECT_EQ(record[7], 0xee);
    EXPECT_EQ(record[8], 1);
    float eyeX, farPlane;
    // The floats start at the odd offset 9, so they are copied out bytewise instead of being read
    // through a float pointer. The far plane is number 18, at 9 + 72 = 81, and ends just before
    // the orthographic byte at 85.
    std::memcpy(&eyeX, record + 9, 4);
    std::memcpy(&farPlane, record + 9 + 18 * 4, 4);
    EXPECT_EQ(eyeX, 1.0f);
    EXPECT_EQ(farPlane, 77.0f);
    EXPECT_EQ(record[85], 1);
    for (int i = 86; i < 122; ++i)
        EXPECT_EQ(record[i], 0xee) << i;
    EXPECT_EQ(record[122], 0x5a);
    EXPECT_EQ(record[123], 0xee);

    // Loading starts from an invalid simple view, so the valid flag and the values checked below
    // can only come from the record.
    qvhViewWrapper none;
    none.Release();
    qvSimpleView loaded(none);
    loaded.LoadState(record);
    EXPECT_EQ(loaded.valid, 1);
    ExpectVec(loaded.desc.eye, 1, 2, 3);
    ExpectVec(loaded.desc.target, 4, 5, 6);
    EXPECT_EQ(loaded.desc.baseExtents.bottom, simple.desc.baseExtents.bottom);
    EXPECT_EQ(loaded.desc.farPlane, 77.0f);
    EXPECT_EQ(loaded.desc.orthographic, 1);
    EXPECT_EQ(loaded.desc.reserved, 0x5a);
}

} // namespace

namespace {

// The world vertices of an object, as the fit sees them.
class Collect final : public WorldVertexVisitor {
public:
    void Point(const D3DXVECTOR3& point) override { points.push_back(point); }
    std::vector<D3DXVECTOR3> points;
};

class DuckFitting : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // CoInitialize returns S_FALSE when COM is already initialised on the thread, so this also
        // requires that an earlier test has balanced its calls.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        InstallModelImporters();
    }
    void TearDown() override {
        // The engine goes first, so COM is still available while it shuts down.
        EngineTest::TearDown();
        CoUninitialize();
    }
};

TEST_F(DuckFitting, FitToObjectsFramesTheDuckWithSmallMargins) {
    const char* duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    if (!std::filesystem::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    Model_* model = nullptr;
    ASSERT_EQ(LoadModelEx(duck, 0, 1, 0, &model, 1, 1), S_OK);
    ASSERT_NE(model, nullptr);
    qvhObjectWrapper object(model, nullptr);
    // The object is used from here on without the test's own model reference, so it has to keep
    // the model alive itself.
    QVReleaseModel(&model);
    ASSERT_TRUE(object.IsValid());
    Collect collect;
    ASSERT_EQ(ObjectEnumWorldVertices(object.Get(), &collect), S_OK);
    // A load that produced only a handful of vertices would make the margin checks below say
    // little.
    ASSERT_GT(collect.points.size(), 1000u);

    struct Case {
        D3DXVECTOR3 direction;
        float aspect;
    };
    // The aspects cover square, wide and tall windows, so the tight axis is not bound to be the
    // same in each case.
    for (const Case& c : {Case{{-1, -2, 1}, 1.0f}, Case{{1, 2, -0.5f}, 1.6f}, Case{{0.2f, -0.3f, 1}, 0.75f},
                          Case{{3, -1, 0.2f}, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        ViewDesc desc;
        InitViewDesc(&desc, 0, 0);
        desc.extents = desc.baseExtents = {-c.aspect, c.aspect, 1, -1};
        qvhViewWrapper view(desc);
        Object_* objects[1] = {object.Get()};
        ASSERT_TRUE(view.FitToObjects(1, objects, &c.direction));
        D3DXVECTOR2 low, high;
        Projected(view, collect.points, &low, &high);
        // Inside the picture, and on the limiting axis each margin is under 5 % of the side.
        EXPECT_GT(low.x, -1.0f);
        EXPECT_GT(low.y, -1.0f);
        EXPECT_LT(high.x, 1.0f);
        EXPECT_LT(high.y, 1.0f);
        const float marginX = std::min(low.x + 1, 1 - high.x) / 2,
                    marginY = std::min(low.y + 1, 1 - high.y) / 2;
        // Both spreads are already relative to the picture's sides, so the larger one marks the
        // axis that limits the fit.
        const bool xLimits = high.x - low.x > high.y - low.y;
        // The wider of the two gaps is tested, so the model must be nearly centred as well as
        // large. With low.x at -0.94 and high.x at 0.96 the gaps are 0.06 and 0.04, and 0.06 / 2 =
        // 0.03 passes. marginX and marginY hold the narrower gaps and serve only the message.
        EXPECT_LT(xLimits ? std::max(low.x + 1, 1 - high.x) / 2 : std::max(low.y + 1, 1 - high.y) / 2, 0.05f)
            << marginX << " " << marginY;
    }
}

} // namespace
