// The run-time object constructor: the primitives' exact grids, contours read from float arrays
// and script arrays, subobject counting and naming, the names record and the limits on what a
// script may ask for.
#include "player/services/object_constructor.h"

#include "engine/render/model_entries.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "platform/com/com_ptr.h"
#include "platform/com/safearray.h"
#include "platform/com/utf16.h"
#include "tests/player/services/script_array.h"
#include "tests/support/bstr.h"
#include "tests/support/com_server.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace player;
using platform::com::ComPtr;

namespace {

using wq5test::Bstr;

// A dispatch object that is not a material.
class Stranger final : public wq5test::DispatchStub {
public:
    // The host tells materials apart by address, so these objects need no behaviour of their own
    // and a script call on one may simply fail.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
};

// What the host saw: the models it was given (a reference each) and their names.
struct HostLog {
    // Holds one counted reference per entry, taken in AddConstructedModel, so a model stays
    // readable after Finish has returned.
    std::vector<Model_*> models;
    std::vector<std::string> names;
    ~HostLog() {
        // Iterates by reference because QVReleaseModel takes the address of the pointer. After a
        // normal TearDown the list is already cleared and this loop has nothing left to do.
        for (Model_*& model : models)
            if (model) QVReleaseModel(&model);
    }
};

// The host: the materials of `materials` count as the control's (by their dispatch pointers).
class FakeHost final : public IObjectConstructorHost {
public:
    // Both the log and the materials are borrowed: no reference is taken here, so the fixture has
    // to keep them alive until the constructor object, which owns this host, is gone.
    FakeHost(HostLog* log, std::vector<std::pair<IDispatch*, Material_*>> materials)
        : log_(log), materials_(std::move(materials)) {}
    Material_* ConstructorMaterial(IDispatch* argument) override {
        // Matches by pointer identity, not by class. That is why two Stranger instances can play
        // opposite roles: the one listed in the pairs counts as a material, the other yields
        // nullptr.
        for (const auto& [object, material] : materials_)
            if (object == argument) return material;
        return nullptr;
    }
    // Stands for the control's language. SubObjectNamesMakeTheNamesRecord stores a name with an
    // empty language and expects it under FR.
    std::string ConstructorLanguage() override { return "FR"; }
    LONG AddConstructedModel(const std::string& name, Model_* model) override {
        // Without a model nothing is logged and the index is -1, the value the repeated Finish is
        // expected to report.
        if (!model) return -1;
        // The log keeps the pointer beyond this call, so it takes its own reference, balanced in
        // TearDown or in the log's destructor.
        QVModelAddRef(model);
        log_->models.push_back(model);
        log_->names.push_back(name);
        // Indices start at 7 (size 1 plus 6), away from the sub-object numbers that start at 0, so
        // a test can see that Finish hands back the host's index and not a count of its own.
        return static_cast<LONG>(log_->models.size()) + 6;
    }

private:
    HostLog* log_;
    std::vector<std::pair<IDispatch*, Material_*>> materials_;
};

// Gives each test a fresh constructor object wired to a FakeHost, plus three ready-made variants
// for the material arguments. Tests drive the object through its interface, then look inside
// through C() and Triangles().
class ObjectConstructorTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The material has to exist before the host is built, because the pair given to FakeHost
        // copies the pointer's value at that moment.
        ASSERT_EQ(CreateColorMaterial(0.8f, 0.2f, 0.2f, 1, &material_), S_OK);
        materialObject_ = new Stranger;
        stranger_ = new Stranger;
        IWQ5ObjectConstructor* made = nullptr;
        ASSERT_EQ(
            CObjectConstructor::Create(
                std::make_unique<FakeHost>(
                    &log_, std::vector<std::pair<IDispatch*, Material_*>>{{materialObject_, material_}}),
                &made),
            S_OK);
        // Set once Create has succeeded. TearDown runs even when an assertion in SetUp fails,
        // hence its null check on this pointer.
        object_ = made;
        VariantInit(&mat_);
        // The variants borrow their dispatch pointers without adding a reference. They must not be
        // passed to VariantClear, since TearDown already gives up the one reference held on each
        // object.
        mat_.vt = VT_DISPATCH;
        mat_.pdispVal = materialObject_;
        VariantInit(&foreign_);
        foreign_.vt = VT_DISPATCH;
        foreign_.pdispVal = stranger_;
        VariantInit(&none_);
        none_.vt = VT_NULL;
    }
    void TearDown() override {
        // The constructor object goes first: its host still points at the log and the material,
        // which are released further down.
        if (object_) object_->Release();
        object_ = nullptr;
        materialObject_->Release();
        stranger_->Release();
        QVReleaseMaterial(&material_);
        for (Model_*& model : log_.models)
            QVReleaseModel(&model);
        // Emptying the list keeps the log's destructor from visiting these entries again. The
        // models are released here, before the engine fixture shuts down.
        log_.models.clear();
        EngineTest::TearDown();
    }
    // The downcast holds because SetUp obtained the pointer from CObjectConstructor::Create. It
    // opens up state that the script interface does not show.
    CObjectConstructor& C() { return *static_cast<CObjectConstructor*>(object_); }
    // Faces are counted as triangles, so a quad counts as two. There is no engine constructor
    // right after Finish, and that reads as zero.
    size_t Triangles() { return C().EngineConstructor() ? C().EngineConstructor()->faces.size() : 0; }

    HostLog log_;
    Material_* material_ = nullptr;
    IDispatch* materialObject_ = nullptr;
    IDispatch* stranger_ = nullptr;
    IWQ5ObjectConstructor* object_ = nullptr;
    // The material, a dispatch object that is none, and null, as a script passes them.
    VARIANT mat_, foreign_, none_;
};

// A float array of the given bounds (dimension 1 first) holding 0, 1, 2, ...
SAFEARRAY* FloatArray(std::vector<ULONG> counts) {
    // Lower bounds are 0 and a bound may have zero elements, which gives a valid array without
    // data.
    std::vector<SAFEARRAYBOUND> bounds;
    for (ULONG c : counts)
        bounds.push_back({c, 0});
    // A SAFEARRAY stores its first dimension contiguously. With bounds {5, n}, the five values of
    // one point are therefore neighbours in memory, and field f of point i holds 5 * i + f.
    SAFEARRAY* array = SafeArrayCreate(VT_R4, static_cast<UINT>(bounds.size()), bounds.data());
    void* data = nullptr;
    if (array && SUCCEEDED(SafeArrayAccessData(array, &data))) {
        // The element count is the product of the bounds. For {5, 0} it is 0, so the loop below
        // writes nothing.
        size_t total = 1;
        for (ULONG c : counts)
            total *= c;
        for (size_t i = 0; i < total; ++i)
            static_cast<float*>(data)[i] = static_cast<float>(i);
        SafeArrayUnaccessData(array);
    }
    return array;
}

} // namespace

TEST(ConstructorShapes, SphereGridsHaveTheExactFacesInOrder) {
    const float center[3] = {1, 2, 3};
    struct Case {
        uint32_t ntheta, nphi;
        std::vector<uint32_t> quads, triangles;
    };
    // Vertices are numbered ring by ring, nphi to a ring. In the 4 x 4 case the quads join rings 1
    // to 3, and the caps fan out from the first vertex of each pole ring: 0, and 4 * 4 = 16. Two
    // rows leave no room for quads, and with one column the neighbour wraps to itself, giving
    // triangles with repeated corners.
    const Case cases[] = {
        {4,
         4,
         {4, 5, 9,  8,  5, 6,  10, 9,  6,  7,  11, 10, 7,  4, 8,  11,
          8, 9, 13, 12, 9, 10, 14, 13, 10, 11, 15, 14, 11, 8, 12, 15},
         {0, 5, 4, 0, 6, 5, 0, 7, 6, 0, 4, 7, 12, 13, 16, 13, 14, 16, 14, 15, 16, 15, 12, 16}},
        {2, 4, {}, {0, 5, 4, 0, 6, 5, 0, 7, 6, 0, 4, 7, 4, 5, 8, 5, 6, 8, 6, 7, 8, 7, 4, 8}},
        {2, 1, {}, {0, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ntheta << " x " << c.nphi);
        const IndexedMesh mesh = SphereMesh(center, c.ntheta, c.nphi, 2, 2, 1);
        // There is one ring more than ntheta, and the poles are full rings too: 4 x 4 gives 5 * 4
        // = 20 vertices, 2 x 1 gives 3.
        EXPECT_EQ(mesh.VertexCount(), (c.ntheta + 1) * c.nphi);
        EXPECT_EQ(mesh.quads, c.quads);
        EXPECT_EQ(mesh.triangles, c.triangles);
        // Ring 0 lies at the south pole, the last ring at the north pole (rz = 1).
        EXPECT_NEAR(mesh.positions[2], 2.0f, 1e-5f);
        // Centre z is 3 and the z radius is 1, so the poles lie at 2 and 4.
        EXPECT_NEAR(mesh.positions[(mesh.VertexCount() - 1) * 3 + 2], 4.0f, 1e-5f);
        EXPECT_FLOAT_EQ(mesh.texCoords[0], -0.5f);
    }
    // The equator of the 4 x 4 grid: column 1 at longitude 90 degrees, radius ry.
    const IndexedMesh mesh = SphereMesh(center, 4, 4, 2, 3, 1);
    // Ring 2 of 4 is the equator, so the vertex is 2 * 4 + 1 = 9. At 90 degrees x stays at the
    // centre's 1, y is 2 + 3 = 5, and the second texture coordinate is column 1 of 4, or 0.25.
    EXPECT_NEAR(mesh.positions[(2 * 4 + 1) * 3 + 0], 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.positions[(2 * 4 + 1) * 3 + 1], 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mesh.texCoords[(2 * 4 + 1) * 2 + 1], 0.25f);
}

TEST(ConstructorShapes, FacesPointOutwards) {
    // The normal of each face (from its first three corners) points away from the solid's centre.
    const auto outwards = [](const float* a, const float* b, const float* c, const float* centre) {
        const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of the two edges turns the corner order into a direction, so swapping
        // two corners flips the result.
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const float d[3] = {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
        // The comparison is strict: a face with no area has a zero normal and fails as well.
        return n[0] * d[0] + n[1] * d[1] + n[2] * d[2] > 0;
    };
    const float centre[3] = {0, 0, 0};
    // The sizes are full extents around the centre, so the faces lie at half of them: x at 1, y at
    // 2 and z at 3 on either side. Each face lists its corners as consecutive x, y, z, which is
    // why corners start at 0, 3 and 6.
    const auto faces = CuboidFaces(centre, 2, 4, 6);
    for (const auto& face : faces)
        EXPECT_TRUE(outwards(&face[0], &face[3], &face[6], centre));
    // Top first, bottom second, then x0, x1, y1, y0.
    EXPECT_FLOAT_EQ(faces[0][2], 3);
    EXPECT_FLOAT_EQ(faces[1][2], -3);
    EXPECT_FLOAT_EQ(faces[2][0], -1);
    EXPECT_FLOAT_EQ(faces[3][0], 1);
    EXPECT_FLOAT_EQ(faces[4][1], 2);
    EXPECT_FLOAT_EQ(faces[5][1], -2);

    const float c0[3] = {0, 0, 0}, c1[3] = {0, 0, 2}, axis[3] = {0, 0, 2}, middle[3] = {0, 0, 1};
    float u[3], w[3];
    ASSERT_TRUE(AxisFrame(axis, u, w));
    const CylinderShape cylinder = CylinderGeometry(c0, c1, u, w, 8, 1, 1);
    const auto checkBand = [&](const IndexedMesh& band, bool facingAxis) {
        // Four indices make one quad, and its first three corners are enough to fix the
        // orientation.
        for (size_t f = 0; f < band.quads.size(); f += 4) {
            const float* a = &band.positions[band.quads[f] * 3];
            const float* b = &band.positions[band.quads[f + 1] * 3];
            const float* c = &band.positions[band.quads[f + 2] * 3];
            // For the inner wall of a ring the expectation is reversed, since its visible side
            // looks towards the axis.
            EXPECT_EQ(outwards(a, b, c, middle), !facingAxis) << "face " << f / 4;
        }
    };
    // Checked before the loop over the band, because checkBand would pass on a band without quads.
    ASSERT_EQ(cylinder.side.quads.size(), 8u * 4);
    checkBand(cylinder.side, false);
    EXPECT_TRUE(outwards(&cylinder.bottom.positions[0], &cylinder.bottom.positions[3],
                         &cylinder.bottom.positions[6], middle));
    EXPECT_TRUE(
        outwards(&cylinder.top.positions[0], &cylinder.top.positions[3], &cylinder.top.positions[6], middle));
    // The side's texture runs along the bottom ring and up the axis.
    EXPECT_FLOAT_EQ(cylinder.side.texCoords[1], 0);
    // Eight segments have nine columns, the first point being repeated at the seam with its own
    // texture coordinate. Vertex 9 thus starts the upper ring, where the second coordinate equals
    // the axis length of 2.
    EXPECT_FLOAT_EQ(cylinder.side.texCoords[9 * 2 + 1], 2);
    // Vertex 8 closes the bottom ring. Its first coordinate is the length of the eight chords,
    // each 2 * sin(pi / 8) at radius 1, about 6.12 in total and not the circle's 6.28.
    EXPECT_NEAR(cylinder.side.texCoords[8 * 2], 8 * 2 * std::sin(3.1415927f / 8), 1e-4);

    const RingShape ring = RingGeometry(c0, c1, u, w, 8, 2, 1, 2, 1);
    checkBand(ring.outer, false);
    checkBand(ring.inner, true);
    // A ring's cap is one polygon with two contours of eight points, the outer circle and the
    // hole.
    EXPECT_EQ(ring.bottom.contourSizes, (std::vector<uint32_t>{8, 8}));
    EXPECT_EQ(ring.top.contourSizes, (std::vector<uint32_t>{8, 8}));

    // A frame needs an axis.
    const float none[3] = {0, 0, 0}, notFinite[3] = {NAN, 0, 1};
    EXPECT_FALSE(AxisFrame(none, u, w));
    EXPECT_FALSE(AxisFrame(notFinite, u, w));
}

TEST_F(ObjectConstructorTest, SpheresAddTheirGridAndRefuseCountsBelowRange) {
    ASSERT_EQ(object_->AddSphere(mat_, 0, 0, 0, 4, 4, 1, 0, 0), S_OK);
    // The 4 x 4 grid has 8 quads, counted as 16 triangles, and 8 cap triangles: 24.
    EXPECT_EQ(Triangles(), 8u * 2 + 8);
    ASSERT_EQ(object_->AddSphere(mat_, 0, 0, 0, 2, 4, 1, 0, 0), S_OK);
    // Two rows give caps alone, 8 more triangles, for a total of 32 that the refused calls below
    // must leave unchanged.
    EXPECT_EQ(Triangles(), 8u * 2 + 8 + 8);
    struct Case {
        VARIANT mat;
        LONG ntheta, nphi;
        float r;
        HRESULT expected;
    };
    // ntheta must be at least 2 and nphi at least 1. The 65535 x 65535 grid would need 65536 *
    // 65535 vertices, more than four billion, and is refused. The last two rows show that a zero
    // radius is decided first: it succeeds even without a material or with zero counts.
    const Case cases[] = {
        {mat_, 1, 4, 1, E_INVALIDARG},
        {mat_, 0, 4, 1, E_INVALIDARG},
        {mat_, -3, 4, 1, E_INVALIDARG},
        {mat_, 4, 0, 1, E_INVALIDARG},
        {mat_, 4, -1, 1, E_INVALIDARG},
        {mat_, 65535, 65535, 1, E_INVALIDARG},
        {foreign_, 4, 4, 1, E_INVALIDARG},
        {none_, 4, 4, 1, E_INVALIDARG},
        {none_, 4, 4, 0, S_OK},
        {mat_, 0, 0, 0, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ntheta << " x " << c.nphi << " r " << c.r);
        EXPECT_EQ(object_->AddSphere(c.mat, 0, 0, 0, c.ntheta, c.nphi, c.r, 0, 0), c.expected);
        EXPECT_EQ(Triangles(), 8u * 2 + 8 + 8) << "nothing was added";
    }
    // The tube primitives need one segment and an axis.
    for (LONG n : {0, -1, 65536}) {
        // The side has a material, so a part is really wanted and the segment count alone causes
        // the refusal.
        EXPECT_EQ(object_->AddCylinder(none_, none_, mat_, 0, 0, 0, 0, 0, 1, n, 1, 0), E_INVALIDARG);
        EXPECT_EQ(object_->AddRing(none_, none_, mat_, 0, 0, 0, 0, 0, 1, n, 2, 1, 0, 0), E_INVALIDARG);
    }
    // Both ends are the same point, so the axis has length zero and no frame can be built from it.
    EXPECT_EQ(object_->AddCylinder(none_, none_, mat_, 1, 1, 1, 1, 1, 1, 8, 1, 0), E_INVALIDARG);
    EXPECT_EQ(object_->AddRing(none_, none_, mat_, 1, 1, 1, 1, 1, 1, 8, 2, 1, 0, 0), E_INVALIDARG);
    // A zero (outer) radius adds nothing, whatever else is wrong.
    EXPECT_EQ(object_->AddCylinder(none_, none_, mat_, 1, 1, 1, 1, 1, 1, 0, 0, 0), S_OK);
    EXPECT_EQ(object_->AddRing(none_, none_, mat_, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0), S_OK);
    EXPECT_EQ(Triangles(), 8u * 2 + 8 + 8);
}

TEST_F(ObjectConstructorTest, PrimitivesAddOnlyThePartsWithAMaterial) {
    struct Case {
        const char* what;
        // The three primitives take different arguments. Wrapping each call lets the loop vary
        // just the materials, in the order bottom, top, side.
        std::function<HRESULT(VARIANT, VARIANT, VARIANT)> add;
        size_t bottom, top, side; // triangles of each part
    };
    // With 8 segments a cylinder cap is an octagon of 8 - 2 = 6 triangles and the side is 8 quads,
    // 16 triangles. A ring cap has 16 points and one hole, so 16 + 2 - 2 = 16 triangles, and its
    // two walls give 32. A cuboid has 2 triangles per face and four side faces.
    const Case cases[] = {
        {"cuboid",
         [&](VARIANT b, VARIANT t, VARIANT m) { return object_->AddCuboid(b, t, m, 0, 0, 0, 1, 2, 3); }, 2, 2,
         8},
        {"cylinder",
         [&](VARIANT b, VARIANT t, VARIANT m) {
             return object_->AddCylinder(b, t, m, 0, 0, 0, 0, 0, 2, 8, 1, 0);
         },
         6, 6, 16},
        {"ring",
         [&](VARIANT b, VARIANT t, VARIANT m) {
             return object_->AddRing(b, t, m, 0, 0, 0, 0, 0, 2, 8, 2, 1, 0, 0);
         },
         16, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine constructor keeps collecting across all calls, so the checks compare growth
        // rather than totals.
        size_t before = Triangles();
        ASSERT_EQ(c.add(mat_, mat_, mat_), S_OK);
        EXPECT_EQ(Triangles() - before, c.bottom + c.top + c.side);
        before = Triangles();
        // An open top: a foreign object counts as no material.
        ASSERT_EQ(c.add(mat_, foreign_, mat_), S_OK);
        EXPECT_EQ(Triangles() - before, c.bottom + c.side);
        before = Triangles();
        // Unlike AddSphere, which refuses a missing material, these primitives accept having no
        // part to draw and add nothing.
        ASSERT_EQ(c.add(none_, none_, none_), S_OK);
        EXPECT_EQ(Triangles(), before);
    }
}

TEST_F(ObjectConstructorTest, ContoursReadFromFloatArraysAndScriptArrays) {
    struct Case {
        const char* what;
        std::vector<ULONG> bounds;
        LONG numPoints;
        HRESULT expected;
    };
    // A two-dimensional array needs exactly 5 in the first dimension and at least numPoints in the
    // second; a flat one needs at least 5 * numPoints values, so 49 are too few for ten points.
    // Three dimensions are refused even when the element count fits.
    const Case cases[] = {
        {"5 x 10", {5, 10}, 10, S_OK},
        {"4 x 10", {4, 10}, 10, E_INVALIDARG},
        {"6 x 10", {6, 10}, 10, E_INVALIDARG},
        {"5 x 9 for ten", {5, 9}, 10, E_INVALIDARG},
        {"5 x 12 for ten", {5, 12}, 10, S_OK},
        {"50 values", {50}, 10, S_OK},
        {"49 values", {49}, 10, E_INVALIDARG},
        {"5 x 2 x 1", {5, 2, 1}, 2, E_INVALIDARG},
        {"negative count", {5, 10}, -1, E_INVALIDARG},
        {"count past the limit", {5, 10}, 65537, E_INVALIDARG},
        {"no points of an empty array", {5, 0}, 0, S_OK},
        {"points of an empty array", {5, 0}, 1, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts three points into the contour first, so an empty contour after a refusal shows that
        // the old points were dropped and not merely never set.
        ASSERT_EQ(object_->SetPoint(2, 1, 1, 1, 0, 0), S_OK);
        VARIANT points;
        VariantInit(&points);
        points.vt = VT_ARRAY | VT_R4;
        points.parray = FloatArray(c.bounds);
        ASSERT_NE(points.parray, nullptr);
        EXPECT_EQ(object_->SetContur(c.numPoints, points), c.expected);
        ASSERT_FALSE(C().Contours().empty());
        const auto& contour = C().Contours()[0];
        if (c.expected == S_OK) {
            ASSERT_EQ(contour.size(), static_cast<size_t>(c.numPoints));
            // Memory order, five floats a point.
            if (c.numPoints == 10) {
                // Point 9 starts at value 9 * 5 = 45, so x is 45 and v, the fifth field, is 49.
                // Point 1 starts at 5, which makes its y 6.
                EXPECT_FLOAT_EQ(contour[9].x, 45);
                EXPECT_FLOAT_EQ(contour[9].v, 49);
                EXPECT_FLOAT_EQ(contour[1].y, 6);
            }
        } else {
            EXPECT_TRUE(contour.empty()) << "an unusable array leaves the contour empty";
        }
        // A locked array cannot be destroyed, so a lock left behind would also make the
        // VariantClear below fail to free it.
        EXPECT_EQ(points.parray->cLocks, 0u) << "the caller's array is left unlocked";
        VariantClear(&points);
    }

    // By reference, and inside a variant given by reference.
    SAFEARRAY* array = FloatArray({5, 3});
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_ARRAY | VT_R4 | VT_BYREF;
    // The variants refer to the local array pointer without owning it. The array is destroyed
    // once, by the SafeArrayDestroy below, and neither variant is cleared.
    byRef.pparray = &array;
    EXPECT_EQ(object_->SetHoleContur(1, 3, byRef), S_OK);
    VARIANT outer;
    VariantInit(&outer);
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = &byRef;
    EXPECT_EQ(object_->SetHoleContur(2, 3, outer), S_OK);
    // Contour 0 remains from the loop above, emptied by its last case; holes 1 and 2 bring the
    // count to three.
    ASSERT_EQ(C().Contours().size(), 3u);
    EXPECT_EQ(C().Contours()[1].size(), 3u);
    // Point 2 starts at value 10 and z is its third field, hence 12.
    EXPECT_FLOAT_EQ(C().Contours()[2][2].z, 12);
    SafeArrayDestroy(array);

    // Other types are refused; a negative hole index does nothing.
    VARIANT other;
    VariantInit(&other);
    other.vt = VT_I4;
    EXPECT_EQ(object_->SetContur(1, other), E_INVALIDARG);
    // The same variant was refused one call earlier. Success here shows that the negative index
    // ends the call before the argument's type matters.
    EXPECT_EQ(object_->SetHoleContur(-1, 1, other), S_OK);
    // Ten elements are exactly enough for two points, so the element type is the one reason left
    // for refusing the array.
    SAFEARRAY* integers = SafeArrayCreateVector(VT_I4, 0, 10);
    other.vt = VT_ARRAY | VT_I4;
    other.parray = integers;
    EXPECT_EQ(object_->SetContur(2, other), E_INVALIDARG);
    SafeArrayDestroy(integers);

    // A script array: the last 5 x numPoints elements; a value that does not convert is skipped.
    std::vector<VARIANT> values =
        playertest::Numbers({99, 98, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1});
    // The list above has 19 numbers; the twentieth element is a string, to show that values are
    // converted. Three points take the last 15 elements, 5 to 19, so the leading 99 and 98 are
    // passed over and the string becomes v of the last point.
    values.resize(20);
    VariantInit(&values[19]);
    values[19].vt = VT_BSTR;
    values[19].bstrVal = SysAllocString(u"1");
    auto* script = new playertest::ScriptArray<20>(values);
    VARIANT scripted;
    VariantInit(&scripted);
    scripted.vt = VT_DISPATCH;
    scripted.pdispVal = script;
    EXPECT_EQ(object_->SetContur(3, scripted), S_OK);
    ASSERT_EQ(C().Contours()[0].size(), 3u);
    EXPECT_FLOAT_EQ(C().Contours()[0][0].x, 0);
    EXPECT_FLOAT_EQ(C().Contours()[0][2].v, 1);
    EXPECT_FLOAT_EQ(C().Contours()[0][2].u, 1);
    // Fewer elements than asked for: not a script array of points, and not a float array either.
    EXPECT_EQ(object_->SetContur(5, scripted), E_INVALIDARG);
    EXPECT_TRUE(C().Contours()[0].empty());
    values[18].vt = VT_BSTR; // "1" converts
    // Element 18 is u of the third point. Without it 14 of the 15 values remain, enough for two
    // whole points, and the remainder forms none.
    values[18].bstrVal = SysAllocString(u"x");
    auto* broken = new playertest::ScriptArray<20>(values);
    scripted.pdispVal = broken;
    EXPECT_EQ(object_->SetContur(3, scripted), S_OK);
    EXPECT_EQ(C().Contours()[0].size(), 2u) << "the value that does not convert is skipped";
    for (VARIANT& v : values)
        VariantClear(&v);
    script->Release();
    broken->Release();
}

TEST_F(ObjectConstructorTest, PointsAndPolygons) {
    // Too few points add nothing and leave the points in place.
    ASSERT_EQ(object_->SetPoint(0, 0, 0, 0, 0, 0), S_OK);
    ASSERT_EQ(object_->SetPoint(1, 1, 0, 0, 1, 0), S_OK);
    EXPECT_EQ(object_->AddTriangle(mat_), S_OK);
    EXPECT_EQ(Triangles(), 0u);
    EXPECT_EQ(C().Contours()[0].size(), 2u);
    ASSERT_EQ(object_->SetPoint(2, 1, 1, 0, 1, 1), S_OK);
    // Three points are too few for a quadrilateral. The call still succeeds and keeps them, so the
    // AddTriangle that follows can use them up.
    EXPECT_EQ(object_->AddQuadriliteral(mat_), S_OK);
    EXPECT_EQ(Triangles(), 0u);
    EXPECT_EQ(object_->AddTriangle(mat_), S_OK);
    EXPECT_EQ(Triangles(), 1u);
    EXPECT_TRUE(C().Contours().empty());
    // A point far out grows the contour with zero points.
    ASSERT_EQ(object_->SetPoint(3, 0, 1, 0, 0, 1), S_OK);
    // Index 3 on an empty list creates points 0 to 3. Point 0 is meant to be the origin and so
    // needs no call of its own; points 1 and 2 are filled in below, after the last one.
    EXPECT_EQ(C().Contours()[0].size(), 4u);
    EXPECT_FLOAT_EQ(C().Contours()[0][1].x, 0);
    ASSERT_EQ(object_->SetPoint(1, 1, 0, 0, 1, 0), S_OK);
    ASSERT_EQ(object_->SetPoint(2, 1, 1, 0, 1, 1), S_OK);
    EXPECT_EQ(object_->AddQuadriliteral(mat_), S_OK);
    // The quadrilateral adds two triangles to the one already there.
    EXPECT_EQ(Triangles(), 3u);

    // A square with a square hole (the hole's orientation tells its role): eight triangles.
    const float outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Runs clockwise, while the outer square runs counterclockwise.
    const float hole[4][2] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    for (LONG i = 0; i < 4; ++i) {
        ASSERT_EQ(object_->SetHolePoint(0, i, outer[i][0], outer[i][1], 0, 0, 0), S_OK);
        // Hole index 2 leaves contour 1 empty in between, so the polygon must also cope with a gap
        // in the list.
        ASSERT_EQ(object_->SetHolePoint(2, i, hole[i][0], hole[i][1], 0, 0, 0), S_OK);
    }
    EXPECT_EQ(object_->AddPolygonWithHoles(mat_), S_OK);
    // Eight points and one hole give 8 + 2 - 2 = 8 triangles.
    EXPECT_EQ(Triangles(), 3u + 8);
    EXPECT_TRUE(C().Contours().empty());

    // Indices past 65 535 are refused rather than growing the lists.
    struct Case {
        LONG hole, point;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, 65535, S_OK},      {0, 65536, E_INVALIDARG}, {65536, 0, E_INVALIDARG},     {-1, 0, E_INVALIDARG},
        {0, -1, E_INVALIDARG}, {65535, 0, S_OK},         {0x7FFFFFFF, 0, E_INVALIDARG}};
    for (const Case& c : cases)
        EXPECT_EQ(object_->SetHolePoint(c.hole, c.point, 0, 0, 0, 0, 0), c.expected)
            << c.hole << " " << c.point;
    // Index 65535 was accepted and grew the list to 65536 contours; the refused larger indices did
    // not extend it.
    EXPECT_EQ(C().Contours().size(), 65536u);
    // All contours together hold at most kMaxTotalPoints points.
    HRESULT last = S_OK;
    // Contour 0 already holds 65536 points from the cases above and each accepted call adds as
    // many again. The loop stops at the first refusal, which has to come before hole 40 or the
    // check below it fails.
    for (LONG hole = 1; hole < 40 && SUCCEEDED(last); ++hole)
        last = object_->SetHolePoint(hole, 65535, 0, 0, 0, 0, 0);
    EXPECT_EQ(last, E_INVALIDARG);
    size_t total = 0;
    for (const auto& contour : C().Contours())
        total += contour.size();
    EXPECT_LE(total, CObjectConstructor::kMaxTotalPoints);
}

TEST_F(ObjectConstructorTest, SubObjectsCountFromZeroAndRestartAfterFinish) {
    LONG index = -1;
    EXPECT_EQ(object_->CloseSubObject(nullptr), E_POINTER);
    // Closing needs no geometry: empty sub-objects are numbered as well.
    for (LONG expected : {0, 1, 2}) {
        ASSERT_EQ(object_->CloseSubObject(&index), S_OK);
        EXPECT_EQ(index, expected);
    }
    ASSERT_EQ(object_->CloseSubObjectAndSetLogTypeAndInfo(7, 9, &index), S_OK);
    EXPECT_EQ(index, 3);
    // The first argument, 7, ends up in codeB and the second, 9, in codeA. The variant without the
    // second argument sets codeA back to 0 instead of keeping the 9.
    EXPECT_EQ(C().EngineConstructor()->current.codeA, 9);
    EXPECT_EQ(C().EngineConstructor()->current.codeB, 7);
    ASSERT_EQ(object_->CloseSubObjectAndSetLogType(5, &index), S_OK);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(C().EngineConstructor()->current.codeA, 0);
    EXPECT_EQ(C().EngineConstructor()->current.codeB, 5);
    // Finish needs some geometry to deliver a model, as the empty run at the end of this test
    // shows.
    ASSERT_EQ(object_->AddCuboid(mat_, mat_, mat_, 0, 0, 0, 1, 1, 1), S_OK);

    Bstr name("Room");
    // The null pointer is refused before anything is consumed, since the next Finish still
    // delivers the cuboid.
    EXPECT_EQ(object_->Finish(name.value, 0, nullptr), E_POINTER);
    ASSERT_EQ(object_->Finish(name.value, 0, &index), S_OK);
    EXPECT_EQ(index, 7);
    ASSERT_EQ(log_.names, std::vector<std::string>{"Room"});
    EXPECT_EQ(C().EngineConstructor(), nullptr) << "the engine constructor was consumed";
    ASSERT_EQ(object_->CloseSubObject(&index), S_OK);
    EXPECT_EQ(index, 0);
    // Finish twice in a row: the second builds from a fresh, empty constructor, which gives no model.
    ASSERT_EQ(object_->Finish(name.value, 0, &index), S_OK);
    ASSERT_EQ(object_->Finish(name.value, 0, &index), S_OK);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(log_.models.size(), 1u);
}

TEST_F(ObjectConstructorTest, SubObjectNamesMakeTheNamesRecord) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The last name is split into two literals because a hex escape takes in all hex digits that
    // follow: written together, \x01b would be the single character 0x1B. The expected records
    // below are split for the same reason.
    Bstr en("EN"), de("de"), none(""), box("Box"), kiste("Kiste"), boite("Boîte"), shelf("Shelf"), eng("ENG"),
        cut("a\x01"
            "b");
    EXPECT_EQ(object_->SetSubObjectName(0, en.value, box.value, nullptr), E_POINTER);
    ASSERT_EQ(object_->SetSubObjectName(0, en.value, box.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    ASSERT_EQ(object_->SetSubObjectName(0, de.value, kiste.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    // An entry is the language in capitals, the name and \x01; a zero byte ends the sub-object and
    // another ends the record. DE comes before EN although EN was set first. The explicit length,
    // 8 + 6 + 2 = 16, is needed because a plain C string would stop at the first zero.
    const std::string expected("DEKiste\x01"
                               "ENBox\x01\x00\x00",
                               16);
    const std::vector<BYTE> record = C().NamesRecord();
    EXPECT_EQ(std::string(record.begin(), record.end()), expected);

    // Refused: a negative index, one past the limit, a language of three letters, a name with the
    // record's separator. An empty language is the control's.
    const struct {
        LONG index;
        BSTR language, name;
        bool stored;
    } cases[] = {{-1, en.value, shelf.value, false},
                 {65536, en.value, shelf.value, false},
                 {1, eng.value, shelf.value, false},
                 {1, en.value, cut.value, false},
                 {2, none.value, boite.value, true}};
    for (const auto& c : cases) {
        // Preset to true, so a refusal has to write false itself. The call returns S_OK in either
        // case and reports the outcome through this flag.
        ok = VARIANT_TRUE;
        ASSERT_EQ(object_->SetSubObjectName(c.index, c.language, c.name, &ok), S_OK);
        EXPECT_EQ(ok != VARIANT_FALSE, c.stored) << c.index;
    }
    const std::vector<BYTE> three = C().NamesRecord();
    // The second zero byte after ENBox now closes sub-object 1, which stayed empty because its
    // names were refused. The FR entry takes 9 bytes, as the accented letter needs two in UTF-8,
    // giving 16 + 9 + 2 = 27.
    EXPECT_EQ(std::string(three.begin(), three.end()), std::string("DEKiste\x01"
                                                                   "ENBox\x01\x00\x00"
                                                                   "FRBo\xC3\xAEte\x01\x00\x00",
                                                                   27));

    // The finished model reads its names back.
    ASSERT_EQ(object_->AddCuboid(mat_, mat_, mat_, 0, 0, 0, 1, 1, 1), S_OK);
    LONG index = -1;
    Bstr name("Named");
    ASSERT_EQ(object_->Finish(name.value, 0, &index), S_OK);
    ASSERT_EQ(log_.models.size(), 1u);
    std::string text;
    EXPECT_EQ(ModelGetPartName(log_.models[0], 0, "DE", &text), S_OK);
    EXPECT_EQ(text, "Kiste");
    // No sub-object was closed in this test, yet the name for index 2 can be read: names are kept
    // by index, whether or not such a part was built.
    EXPECT_EQ(ModelGetPartName(log_.models[0], 2, "FR", &text), S_OK);
    EXPECT_EQ(text, "Boîte");
    // The names went with the object.
    EXPECT_TRUE(C().NamesRecord().empty());
}

TEST_F(ObjectConstructorTest, ScriptsReachTheMembersByName) {
    // Through IDispatch with the optional radii left out, as a page calls it.
    DISPID id = 0;
    // Written in lower case on purpose: script names are looked up without regard to case.
    LPOLESTR names[1] = {const_cast<LPOLESTR>(u"addsphere")};
    ASSERT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 13);
    VARIANT args[7];
    for (VARIANT& a : args)
        VariantInit(&a);
    // Last argument first: r, nphi, ntheta, z, y, x, mat.
    args[0].vt = VT_R8, args[0].dblVal = 1.5;
    args[1].vt = VT_I4, args[1].lVal = 4;
    args[2].vt = VT_I4, args[2].lVal = 4;
    args[3].vt = VT_I4, args[3].lVal = 0;
    args[4].vt = VT_I4, args[4].lVal = 0;
    args[5].vt = VT_I4, args[5].lVal = 0;
    args[6].vt = VT_DISPATCH, args[6].pdispVal = materialObject_;
    // Seven positional arguments and no named ones; the trailing optional parameters are left out
    // by passing fewer arguments.
    DISPPARAMS params{args, nullptr, 7, 0};
    ASSERT_EQ(object_->Invoke(13, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    // The same 16 + 8 triangles as the direct call with a 4 x 4 grid, here with whole numbers
    // passed for the coordinates and a double for the radius.
    EXPECT_EQ(Triangles(), 24u);
    // Sets nphi to 0. Called directly this returns E_INVALIDARG; through Invoke it arrives as
    // DISP_E_EXCEPTION with the original code in scode.
    args[1].lVal = 0;
    EXCEPINFO excep{};
    EXPECT_EQ(object_->Invoke(13, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &excep, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_INVALIDARG);
    // The caller of Invoke owns the strings in EXCEPINFO. SysFreeString accepts null, so fields
    // that were not filled need no check.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    // Safe for scripting.
    ComPtr<IObjectSafety> safety;
    ASSERT_EQ(object_->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.GetAddressOf())),
              S_OK);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
}
