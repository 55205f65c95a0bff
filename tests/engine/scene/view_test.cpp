/*
 * Checks views from creation to release: a camera, a window and two depth planes go in, and
 * matrices, frustum planes and aspect corrections come out, compared with hand-computed values.
 * Most tests share one camera on the z axis, so the expected numbers stay simple. A view has a
 * viewport projection only after ApplyTransforms has fitted it to a back buffer part, and a camera
 * change discards it again. The fixture's tests need a running engine, while the last test stops
 * it to see the entry points refuse.
 */
#include "engine/scene/view.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ViewTest = wq5test::EngineTest;

// The eye is 5 away from the target. The perspective numbers depend on that distance, because the
// window's size is measured at the target.
const D3DXVECTOR3 kEye(0, 0, 5);
const D3DXVECTOR3 kOrigin(0, 0, 0);
const D3DXVECTOR3 kUp(0, 1, 0);

// Looks down -z from (0, 0, 5) through a window 4 wide and 2 high; near 1, far 11.
View_* MakeView(BYTE orthographic) {
    View_* view = nullptr;
    // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The caller
    // owns the returned reference and must give it up with QVReleaseView.
    EXPECT_EQ(CreateView(&kEye, &kOrigin, &kUp, orthographic, 4, 2, 1, 11, &view), S_OK);
    return view;
}

void ExpectMatrix(const D3DXMATRIX& m, const D3DXMATRIX& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), expected(r, c), 1e-6) << r << "," << c;
}

// Takes the point as a row vector with w = 1 and divides by the resulting w, so it suits
// perspective matrices too.
D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

} // namespace

TEST_F(ViewTest, CreateStoresTheDescription) {
    // Three units long on purpose: the description must hand back the unit vector (0, 1, 0).
    const D3DXVECTOR3 longUp(0, 3, 0);
    View_* view = nullptr;
    ASSERT_EQ(CreateView(&kEye, &kOrigin, &longUp, 0, 4, 2, 1, 11, &view), S_OK);
    float l, r, t, b;
    ASSERT_EQ(GetViewFrustumExtents(view, &l, &r, &t, &b), S_OK);
    // The window is centred on the line of sight: 4 wide gives -2 to 2, and 2 high gives 1 down to
    // -1.
    EXPECT_EQ((std::vector<float>{l, r, t, b}), (std::vector<float>{-2, 2, 1, -1}));
    ViewDesc desc;
    ASSERT_EQ(GetViewDesc(view, &desc), S_OK);
    EXPECT_EQ(desc.baseExtents.left, -2.0f);
    EXPECT_EQ(desc.baseExtents.bottom, -1.0f);
    EXPECT_EQ(desc.up, kUp);
    EXPECT_EQ(desc.nearPlane, 1.0f);
    EXPECT_EQ(desc.farPlane, 11.0f);
    EXPECT_EQ(desc.orthographic, 0);
    // Each output is optional.
    EXPECT_EQ(GetViewFrustumExtents(view, nullptr, nullptr, nullptr, nullptr), S_OK);
    QVReleaseView(&view);

    // Without a camera the view starts at the default one, never at whatever memory held.
    ASSERT_EQ(CreateView(nullptr, nullptr, nullptr, 1, 2, 2, 0, 1, &view), S_OK);
    D3DXVECTOR3 eye, target, up;
    ASSERT_EQ(GetViewCamera(view, &eye, &target, &up), S_OK);
    EXPECT_EQ(eye, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(target, kOrigin);
    EXPECT_EQ(up, kUp);
    QVReleaseView(&view);

    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    desc = view->Desc();
    EXPECT_EQ(desc.eye, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(desc.extents.right, 1.0f);
    EXPECT_EQ(desc.extents.bottom, -1.0f);
    EXPECT_EQ(desc.baseExtents.top, 1.0f);
    EXPECT_EQ(desc.farPlane, 1.0f);
    EXPECT_EQ(desc.orthographic, 1);
    View_* clone = nullptr;
    // Changes only the local copy. The clone is built from this description, so it gets 7 while
    // the view it came from is not involved.
    desc.farPlane = 7;
    ASSERT_EQ(CloneView(&desc, &clone), S_OK);
    EXPECT_EQ(clone->Desc().farPlane, 7.0f);
    QVReleaseView(&clone);
    QVReleaseView(&view);
}

TEST_F(ViewTest, MatricesAgainstHandValues) {
    View_* ortho = MakeView(1);
    D3DXMATRIX m;
    ASSERT_EQ(ortho->GetViewMatrix(&m), S_OK);
    // A right-handed view matrix with its translation in the last row: the world origin ends up at
    // z = -5, in front of the eye.
    ExpectMatrix(m, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1));
    // Orthographic 4 x 2 window, the description's top going into D3DX's bottom: y is flipped.
    ASSERT_EQ(GetViewViewProjection(ortho, &m), S_OK);
    // x is 2 / 4 = 0.5. Depth is 1 / (1 - 11) = -0.1 per unit, and the offset combines the view's
    // -5 with the projection's own -0.1: -5 * -0.1 - 0.1 = 0.4.
    ExpectMatrix(m, D3DXMATRIX(0.5f, 0, 0, 0, 0, -1, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0.4f, 1));
    D3DXMATRIX inverse;
    ASSERT_EQ(GetViewInverseViewProjection(ortho, &inverse), S_OK);
    // Goes backwards from a corner at depth 0, which lies on the near plane: z = 5 - 1 = 4. The
    // flipped y turns 1 into -1.
    const D3DXVECTOR3 corner = Transform(D3DXVECTOR3(1, 1, 0), inverse);
    EXPECT_NEAR(corner.x, 2, 1e-5);
    EXPECT_NEAR(corner.y, -1, 1e-5);
    EXPECT_NEAR(corner.z, 4, 1e-5);
    QVReleaseView(&ortho);

    // Perspective: the window is scaled to the near plane by near / distance = 0.2.
    View_* perspective = MakeView(0);
    ASSERT_EQ(GetViewViewProjection(perspective, &m), S_OK);
    D3DXMATRIX view;
    ASSERT_EQ(perspective->GetViewMatrix(&view), S_OK);
    D3DXMATRIX inverseView;
    D3DXMatrixInverse(&inverseView, nullptr, &view);
    // The combined matrix is view times projection, so multiplying by the inverse view from the
    // left leaves the projection alone.
    D3DXMATRIX projection = inverseView * m;
    // At the near plane the window is 0.8 by 0.4, which gives 2 * 1 / 0.8 = 2.5 and 2 * 1 / 0.4 =
    // 5, negated by the flip. Both depth terms are 11 / (1 - 11) = -1.1, as near is 1.
    ExpectMatrix(projection, D3DXMATRIX(2.5f, 0, 0, 0, 0, -5, 0, 0, 0, 0, -1.1f, -1, 0, 0, -1.1f, 0));
    QVReleaseView(&perspective);
}

TEST_F(ViewTest, AnEyeOnTheTargetFailsEveryMatrixRead) {
    View_* view = nullptr;
    // With eye and target equal there is no line of sight. Creation still succeeds; the error
    // appears only when a matrix is needed.
    ASSERT_EQ(CreateView(&kOrigin, &kOrigin, &kUp, 0, 4, 2, 1, 11, &view), S_OK);
    D3DXMATRIX m;
    EXPECT_EQ(view->GetViewMatrix(&m), E_FAIL);
    EXPECT_EQ(GetViewViewProjection(view, &m), E_FAIL);
    EXPECT_EQ(GetViewInverseViewProjection(view, &m), E_FAIL);
    wq5test::TestBackBuffer target(RECT{0, 0, 200, 100});
    BackBufferPart_ part(engine->devices.defaultDevice, RECT{0, 0, 200, 100}, &target.buffer, 0, 0);
    EXPECT_EQ(view->ApplyTransforms(&part), E_FAIL);
    EXPECT_EQ(view->GetViewportProjection(&m), E_FAIL);
    std::vector<D3DXPLANE> planes;
    // This call is given no status to check here, so the sign of failure is that nothing was
    // appended.
    view->ComputeFrustumPlanes(&planes);
    EXPECT_TRUE(planes.empty());
    QVReleaseView(&view);

    // Up along the line of sight (a view straight down or up) leaves the picture's sides to the
    // view: the y axis points up in the picture (the x axis for a line of sight along y), and the
    // view works.
    const struct {
        // pictureUp is the world direction that must point up in the picture when the given up
        // vector is parallel to the line of sight, in either sense.
        D3DXVECTOR3 eye, up, pictureUp;
    } along[] = {
        {kEye, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, -5}, {0, 0, 1}, {0, 1, 0}},
        {{0, 5, 0}, {0, -2, 0}, {1, 0, 0}},
    };
    for (const auto& a : along) {
        ASSERT_EQ(CreateView(&a.eye, &kOrigin, &a.up, 1, 4, 2, 1, 11, &view), S_OK);
        ASSERT_EQ(GetViewInverseViewProjection(view, &m), S_OK);
        ASSERT_EQ(GetViewViewProjection(view, &m), S_OK);
        // The engine's projected y runs down the picture.
        D3DXVECTOR3 projected;
        D3DXVec3TransformCoord(&projected, &a.pictureUp, &m);
        // One unit up in a window 2 high should land at -1. The loose bound only has to tell the
        // direction, and x near 0 shows that the picture is not rolled.
        EXPECT_LT(projected.y, -0.4f);
        EXPECT_NEAR(projected.x, 0, 1e-6f);
        // ComputeFrustumPlanes appends, so the planes of the previous round must go first.
        planes.clear();
        view->ComputeFrustumPlanes(&planes);
        EXPECT_EQ(planes.size(), 6u);
        QVReleaseView(&view);
    }
}

TEST_F(ViewTest, ViewportProjectionFitsThePartAndReachesTheDevice) {
    View_* view = MakeView(1);
    wq5test::TestBackBuffer target(RECT{0, 0, 200, 100});
    IDirect3DDevice9* device = engine->MainDevice();
    ASSERT_NE(device, nullptr);
    Device_* drawing = engine->devices.defaultDevice;
    BackBufferPart_ whole(drawing, RECT{0, 0, 200, 100}, &target.buffer, 0, 0);
    D3DXMATRIX m;
    // No part has been applied yet, so there is no viewport projection to read.
    EXPECT_EQ(view->GetViewportProjection(&m), E_FAIL);
    EXPECT_EQ(view->GetViewTimesViewportProjection(&m), E_FAIL);

    // A part that covers its back buffer: top and bottom the other way round than the projection.
    ASSERT_EQ(view->ApplyTransforms(&whole), S_OK);
    ASSERT_EQ(view->GetViewportProjection(&m), S_OK);
    // The same view has two signs for y: +1 in the matrix meant for the device, -1 in the one from
    // GetViewViewProjection. Swapping one for the other turns the picture upside down.
    EXPECT_FLOAT_EQ(m._22, 1.0f);
    D3DXMATRIX projection;
    ASSERT_EQ(GetViewViewProjection(view, &projection), S_OK);
    EXPECT_FLOAT_EQ(projection._22, -1.0f);
    D3DMATRIX onDevice;
    ASSERT_EQ(device->GetTransform(D3DTS_PROJECTION, &onDevice), S_OK);
    // Compared exactly: the device must hold the very matrix that the view reports.
    EXPECT_EQ(D3DXMATRIX(onDevice), m);
    ASSERT_EQ(device->GetTransform(D3DTS_VIEW, &onDevice), S_OK);
    D3DXMATRIX viewMatrix;
    ASSERT_EQ(view->GetViewMatrix(&viewMatrix), S_OK);
    EXPECT_EQ(D3DXMATRIX(onDevice), viewMatrix);

    // The top-left quarter of the back buffer shows the top-left quarter of the window.
    BackBufferPart_ quarter(drawing, RECT{0, 0, 100, 50}, &target.buffer, 0, 0);
    ASSERT_EQ(view->ApplyTransforms(&quarter), S_OK);
    ASSERT_EQ(view->GetViewTimesViewportProjection(&m), S_OK);
    // The quarter covers x from -2 to 0 and y from 1 to 0 of the window, stretched over the full
    // range. Its far corner is the window's centre, which therefore lands at (1, -1).
    const D3DXVECTOR3 topLeft = Transform(D3DXVECTOR3(-2, 1, 0), m);
    const D3DXVECTOR3 centre = Transform(kOrigin, m);
    EXPECT_NEAR(topLeft.x, -1, 1e-6);
    EXPECT_NEAR(topLeft.y, 1, 1e-6);
    EXPECT_NEAR(centre.x, 1, 1e-6);
    EXPECT_NEAR(centre.y, -1, 1e-6);

    // New planes reach the viewport projection only when it is built for another part.
    D3DXMATRIX before;
    view->GetViewportProjection(&before);
    view->SetNearFar(2, 22);
    // The same part again, so the stored matrix is kept although the planes have changed. Only the
    // switch to the other part below rebuilds it, with 1 / (2 - 22) = -0.05.
    ASSERT_EQ(view->ApplyTransforms(&quarter), S_OK);
    view->GetViewportProjection(&m);
    EXPECT_EQ(m, before);
    ASSERT_EQ(view->ApplyTransforms(&whole), S_OK);
    view->GetViewportProjection(&m);
    EXPECT_FLOAT_EQ(m._33, 1.0f / (2 - 22));

    // A camera change drops it.
    const D3DXVECTOR3 eye(0, 0, 6);
    // Passing the eye alone is enough to discard the stored matrix; it takes another
    // ApplyTransforms to get one back.
    ASSERT_EQ(SetViewCamera(view, &eye, nullptr, nullptr), S_OK);
    EXPECT_EQ(view->GetViewportProjection(&m), E_FAIL);

    // The two failures differ: a back buffer without any area gives E_FAIL, a part without a back
    // buffer E_INVALIDARG.
    wq5test::TestBackBuffer empty(RECT{});
    BackBufferPart_ none(drawing, RECT{}, &empty.buffer, 0, 0);
    EXPECT_EQ(view->ApplyTransforms(&none), E_FAIL);
    BackBufferPart_ orphan(drawing, RECT{}, nullptr, 0, 0);
    EXPECT_EQ(view->ApplyTransforms(&orphan), E_INVALIDARG);
    QVReleaseView(&view);
}

TEST_F(ViewTest, FrustumPlanes) {
    View_* ortho = MakeView(1);
    std::vector<D3DXPLANE> planes(1); // planes are appended
    ortho->ComputeFrustumPlanes(&planes);
    ASSERT_EQ(planes.size(), 7u);
    // Near z = 4, far z = -6, left x = -2, right x = 2, then y = -1 and y = 1; normals inwards.
    const D3DXPLANE expected[] = {{0, 0, -1, 4}, {0, 0, 1, 6}, {1, 0, 0, 2},
                                  {-1, 0, 0, 2}, {0, 1, 0, 1}, {0, -1, 0, 1}};
    // Index i + 1 skips the plane that was there before. The coefficients are compared directly,
    // so the normals must have unit length: (0, 0, 1, 6) gives z + 6, which is zero on the far
    // plane.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(planes[i + 1].a, expected[i].a, 1e-5);
        EXPECT_NEAR(planes[i + 1].b, expected[i].b, 1e-5);
        EXPECT_NEAR(planes[i + 1].c, expected[i].c, 1e-5);
        EXPECT_NEAR(planes[i + 1].d, expected[i].d, 1e-4);
    }
    QVReleaseView(&ortho);

    View_* perspective = MakeView(0);
    planes.clear();
    perspective->ComputeFrustumPlanes(&planes);
    ASSERT_EQ(planes.size(), 6u);
    const D3DXVECTOR3 inside(0.1f, 0.1f, 0);
    // At distance 5 the window reaches only to y = 1, while x and depth are well within range. So
    // exactly one plane, the upper one, may reject this point.
    const D3DXVECTOR3 outside(0, 3, 0); // above the window at the target distance
    int outsideCount = 0;
    for (const D3DXPLANE& plane : planes) {
        EXPECT_GT(D3DXPlaneDotCoord(&plane, &inside), 0);
        outsideCount += D3DXPlaneDotCoord(&plane, &outside) < 0;
    }
    EXPECT_EQ(outsideCount, 1);
    QVReleaseView(&perspective);
}

TEST_F(ViewTest, AspectHelpers) {
    View_* view = nullptr;
    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    // The offset of the rectangle must not matter: the aspect is (210 - 10) / (120 - 20) = 2.
    wq5test::TestBackBuffer target(RECT{10, 20, 210, 120}); // 200 x 100
    BackBuffer_& buffer = target.buffer;
    float w = 100, h = 100;
    // With TRUE the height is kept and the width becomes 100 * 2 = 200. With FALSE the width is
    // kept and the height becomes 100 / 2 = 50.
    ASSERT_EQ(FitToViewportAspect(view, &buffer, TRUE, &w, &h), S_OK);
    EXPECT_EQ(w, 200.0f);
    EXPECT_EQ(h, 100.0f);
    w = h = 100;
    ASSERT_EQ(FitToViewportAspect(view, &buffer, FALSE, &w, &h), S_OK);
    EXPECT_EQ(w, 100.0f);
    EXPECT_EQ(h, 50.0f);
    float out = -1;
    // This one divides by the aspect, 2 / 2 = 1, and its inverse multiplies, 2 * 2 = 4.
    EXPECT_EQ(ScaleByViewportAspect(view, &buffer, 2, &out), S_OK);
    EXPECT_EQ(out, 1.0f);
    EXPECT_EQ(ScaleByInverseViewportAspect(view, &buffer, 2, &out), S_OK);
    EXPECT_EQ(out, 4.0f);

    // Either side being zero is an error, so neither direction may divide by it. The output is
    // still written, as 0 in place of the -1 set before.
    for (const RECT rect : {RECT{0, 0, 0, 100}, RECT{0, 0, 100, 0}}) {
        buffer.screenRect = rect;
        EXPECT_EQ(FitToViewportAspect(view, &buffer, TRUE, &w, &h), E_FAIL);
        out = -1;
        EXPECT_EQ(ScaleByViewportAspect(view, &buffer, 2, &out), E_FAIL);
        EXPECT_EQ(out, 0.0f);
        out = -1;
        EXPECT_EQ(ScaleByInverseViewportAspect(view, &buffer, 2, &out), E_FAIL);
        EXPECT_EQ(out, 0.0f);
    }
    // The rectangle is still 100 x 0 from the loop, which alone would give E_FAIL. E_INVALIDARG
    // shows that the null view is noticed first.
    EXPECT_EQ(FitToViewportAspect(nullptr, &buffer, TRUE, &w, &h), E_INVALIDARG);
    EXPECT_EQ(ScaleByViewportAspect(view, nullptr, 2, &out), E_INVALIDARG);
    QVReleaseView(&view);
}

TEST_F(ViewTest, References) {
    View_* view = nullptr;
    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    // The view now has two references, one from creation and one from here, and needs two
    // releases.
    ASSERT_EQ(QVViewAddRef(view), S_OK);
    EXPECT_EQ(QVViewAddRef(nullptr), S_OK);
    View_* second = view;
    // Clears only the pointer it was given. The variable view keeps its value and still holds the
    // remaining reference.
    EXPECT_EQ(QVReleaseView(&second), S_OK);
    EXPECT_EQ(second, nullptr);
    D3DXMATRIX m;
    EXPECT_EQ(GetViewViewProjection(view, &m), S_OK); // still alive
    EXPECT_EQ(QVReleaseView(&view), S_OK);
    EXPECT_EQ(view, nullptr);
    // A pointer to a null view is accepted, so releasing twice through one variable is harmless; a
    // null address is not accepted.
    EXPECT_EQ(QVReleaseView(&view), S_OK);
    EXPECT_EQ(QVReleaseView(nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateDefaultView(nullptr), E_INVALIDARG);
    EXPECT_EQ(GetViewDesc(nullptr, nullptr), E_INVALIDARG);
}

// A plain TEST, because the fixture would provide a running engine. StopEngine comes first so that
// the result does not depend on what ran earlier.
TEST(View, FlatEntriesNeedAStartedEngine) {
    wq5test::StopEngine();
    View_* view = nullptr;
    EXPECT_EQ(CreateDefaultView(&view), E_FAIL);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(CreateView(nullptr, nullptr, nullptr, 1, 1, 1, 0, 1, &view), E_FAIL);
    // The same call on a null view gives S_OK while the engine runs.
    EXPECT_EQ(QVReleaseView(&view), E_FAIL);
    wq5test::TestBackBuffer target(RECT{0, 0, 1, 1});
    float w = 1, h = 1;
    // The view is null as well, yet the answer is E_FAIL and not E_INVALIDARG: the engine check
    // comes before the argument check.
    EXPECT_EQ(FitToViewportAspect(nullptr, &target.buffer, TRUE, &w, &h), E_FAIL);
}
