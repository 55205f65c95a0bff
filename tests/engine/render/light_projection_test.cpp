/*
 * Checks how large a light image a surface gets, how a part is projected onto that image, and how
 * the window made for light buffers behaves. The projection tests build a one-part rectangle,
 * place it as an object, run the projection on its locked buffers and read back the record, the
 * camera view and the second texture coordinates. Make has to come before SetWorld and Project,
 * which use the object and model it creates. The record belongs to the fixture, so a second
 * Project in one test works on the record the first one filled.
 */
#include "engine/render/light_projection.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The length is divided by the texel size of its kind and cut to a whole count. Small counts go up
// to the next power of two, at least 2: 2 units of kind 0 are 20 texels and give 32. Larger ones
// hold at 512 for long: 513 and 3000 texels both give 512, and 3002 gives 1024.
TEST(LightTextures, SizeByWorldLengthKindAndLimit) {
    struct Case {
        float length;
        int32_t kind;
        uint32_t limit;
        UINT size;
    };
    // A size above the limit is not clamped to the limit but replaced by 512, even where 512 is
    // itself above it, as with the limit 16. NaN and negative lengths end at the smallest size, 2.
    const Case cases[] = {
        {2, 0, 1024, 32},      // 20 texels
        {1, 0, 1024, 16},      // 10 texels
        {0.64f, 1, 1024, 32},  // 25.6 texels: truncated to 25
        {0.015f, 3, 1024, 2},  // 1 texel
        {0, 0, 1024, 2},       // none
        {0.0203f, 2, 1024, 2}, // 2.03 texels: 2
        {5.13f, 2, 1024, 512}, // 513 texels
        {30, 2, 1024, 512},    // 3000 texels
        {30.02f, 2, 1024, 1024},
        {400, 2, 1024, 1024}, // 40000 texels
        {400, 2, 1023, 512},  // above the limit
        {2, 0, 16, 512},      // above a small limit: 512 as well
        {std::numeric_limits<float>::quiet_NaN(), 0, 1024, 2},
        {-3, 0, 1024, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightTextureSize(c.length, c.kind, c.limit), c.size)
            << c.length << " units, kind " << c.kind << ", limit " << c.limit;
    // A kind outside the table still has a texel size, the one that fits the row of kind 3.
    EXPECT_EQ(LightTexelSize(7), 0.015f);
}

// A rectangle of w x h in the plane z = 0 (or y = 0), one part, and an object of it.
class LightProjections : public wq5test::EngineTest {
protected:
    void Make(float w, float h, bool upright = false) {
        auto at = [&](float a, float b) { return upright ? D3DXVECTOR3(a, 0, b) : D3DXVECTOR3(a, b, 0); };
        const std::vector<ShortVertex> v = wq5test::ShortVertices({at(0, 0), at(w, 0), at(w, h), at(0, h)});
        ModelPartEntry part = wq5test::Part(0, 2);
        if (upright) {
            part.mirrorPlane = D3DXPLANE(0, 1, 0, 0); // no planar normal: the mirror plane's
        } else {
            // With a normal and a principal direction given, the image's first axis runs along x
            // and its second along y.
            part.planarNormal = D3DXVECTOR3(0, 0, 1);
            part.principalDirection = D3DXVECTOR3(1, 0, 0);
        }
        HRESULT hr = E_FAIL;
        // The upright indices run the other way round so that the triangles face +y, like the
        // mirror plane: (w, 0, h) x (w, 0, 0) = (0, wh, 0). The flat ones face +z.
        model = wq5test::BuildModel(
            v, upright ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3},
            {part}, &hr);
        ASSERT_EQ(hr, S_OK);
        Object_* o = nullptr;
        ASSERT_EQ(CreateObject(model, &o, nullptr), S_OK);
        object.reset(o);
        model->Release(); // the object holds it
    }
    void SetWorld(const D3DXMATRIX& m) { object->SetWorldMatrix(&m, 1); }

    // Projects part 0 with the section's own buffers.
    bool Project(int32_t kind) {
        ID3DXMesh* mesh = model->Section(0)->mesh;
        BYTE* v = nullptr;
        uint16_t* i = nullptr;
        // Locked for writing, because the projection stores u2 and v2 in place; the indices are
        // only read.
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&i));
        const bool done = ProjectPartToLightBuffer(*object, 0, kind, sizeof(ModelVertex), v, i, record);
        mesh->UnlockIndexBuffer();
        mesh->UnlockVertexBuffer();
        return done;
    }
    // The view is null when no projection succeeded. View and object go before the base class
    // takes down what its SetUp made.
    void TearDown() override {
        if (record.planeView) record.planeView->Release();
        object.reset();
        EngineTest::TearDown();
    }

    // Borrowed after Make, which gives up its own reference: valid only as long as the object
    // lives.
    Model_* model = nullptr;
    wq5test::ObjectPtr object;
    // Starts zeroed, so a test can tell that a failed projection left it alone.
    PartLightBuffer record{};
};

D3DXVECTOR3 Through(const D3DXMATRIX& m, D3DXVECTOR3 p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(LightProjections, APlanarPartGetsItsBoxSizeViewAndCoordinates) {
    Make(1, 0.5f);
    D3DXMATRIX scale, shift;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&shift, 10, 0, 0);
    // Row vectors take the left matrix first: (1, 0.5, 0) is scaled to (2, 1, 0), then moved to
    // (12, 1, 0). At kind 0 the edges are 20 and 10 texels, hence 32 x 16.
    SetWorld(scale * shift); // world edges 2 x 1
    ASSERT_TRUE(Project(0));
    EXPECT_EQ(record.width, 32u);
    EXPECT_EQ(record.height, 16u);

    ExpectNear(Through(record.projection, {1, 0.5f, 0}), {1, 1, 0});
    ExpectNear(Through(record.worldProjection, {12, 1, 0}), {1, 1, 0});
    ExpectNear(Through(record.worldProjection, {10, 0, 0}), {0, 0, 0});
    ExpectNear(Through(record.inverseWorldProjection, {0.5f, 0.5f, 0}), {11, 0.5f, 0});

    View_* view = record.planeView;
    ASSERT_NE(view, nullptr);
    D3DXVECTOR3 eye, target, up;
    ASSERT_EQ(GetViewCamera(view, &eye, &target, &up), S_OK);
    ExpectNear(target, {11, 0.5f, 0});
    // The carried normal keeps its scale of 2, which puts the eye 2 units from the target.
    ExpectNear(eye, {11, 0.5f, 2}); // the normal carried by the world matrix
    ExpectNear(up, {0, 1, 0});
    ViewDesc d{};
    ASSERT_EQ(GetViewDesc(view, &d), S_OK);
    EXPECT_EQ(d.orthographic, 1);
    EXPECT_NEAR(d.extents.right - d.extents.left, 2 * 0.999f, 1e-5f);
    EXPECT_NEAR(d.extents.top - d.extents.bottom, 0.999f, 1e-5f);
    EXPECT_FLOAT_EQ(d.nearPlane, 0.01f);
    EXPECT_FLOAT_EQ(d.farPlane, 1.01f);

    // v2 runs against y: over the height of 0.5 it falls from 1 at y = 0 to 0 at y = 0.5.
    for (const ModelVertex& v : wq5test::SectionVertices(model->Section(0))) {
        EXPECT_NEAR(v.u2, v.position.x, 1e-5f);
        EXPECT_NEAR(v.v2, 1 - 2 * v.position.y, 1e-5f);
    }

    // The engine's limit: a width above it becomes 512.
    engine->lightBufferWidthLimit = 16;
    // The width of 32 exceeds 16 and is replaced; the height of 16 only equals the limit and
    // stays.
    ASSERT_TRUE(Project(0));
    EXPECT_EQ(record.width, 512u);
    EXPECT_EQ(record.height, 16u);
}

TEST_F(LightProjections, WithoutPlanarNormalTheMirrorPlaneDecides) {
    Make(3, 2, true); // in the plane y = 0
    ASSERT_TRUE(Project(1));
    EXPECT_EQ(record.width, 128u);  // 120 texels along the first axis (-1, 0, 0)
    EXPECT_EQ(record.height, 128u); // 80 texels along z
    ExpectNear(Through(record.projection, {3, 0, 0}), {0, 0, 0}); // the first axis points to -x
    ExpectNear(Through(record.projection, {0, 0, 2}), {1, 1, 0});
}

TEST_F(LightProjections, DegeneratePartsAndBadArguments) {
    Make(0.0006f, 0.0006f);
    EXPECT_FALSE(Project(0)) << "an extent below 0.001";
    EXPECT_EQ(record.planeView, nullptr);
    EXPECT_EQ(record.width, 0u);
    for (const ModelVertex& v : wq5test::SectionVertices(model->Section(0)))
        EXPECT_EQ(v.u2, 0.0f) << "no coordinates written";

    // Room for one vertex of 40 bytes. The calls below vary the part number, the vertex pointer
    // and the stride in turn.
    BYTE vertices[40] = {};
    const uint16_t indices[3] = {};
    EXPECT_FALSE(ProjectPartToLightBuffer(*object, 1, 0, 40, vertices, indices, record)) << "no such part";
    EXPECT_FALSE(ProjectPartToLightBuffer(*object, 0, 0, 40, nullptr, indices, record));
    EXPECT_FALSE(ProjectPartToLightBuffer(*object, 0, 0, 20, vertices, indices, record)) << "stride";
}

TEST(LightBufferWindows, AHiddenPopupOfTheSize) {
    auto window = std::make_unique<CQVBackBWnd>(64, 32);
    const HWND handle = window->Window();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window->width, 64);
    EXPECT_EQ(window->height, 32);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(handle, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 32);
    // The border takes nothing from the client area.
    ASSERT_TRUE(GetClientRect(handle, &r));
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.bottom, 32);
    {
        CQVBackBWnd second(8, 8);
        EXPECT_NE(second.Window(), nullptr) << "the class is registered once and used again";
    }
    // The handle was copied earlier, so it can still be asked about once its owner is gone.
    window.reset();
    EXPECT_FALSE(IsWindow(handle)) << "destroyed with the object";
}

} // namespace
