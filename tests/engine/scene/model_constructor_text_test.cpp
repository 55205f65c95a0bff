#include "engine/scene/model_constructor.h"

#include "engine/scene/model.h"
#include "platform/d3dx9/policy.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

class ExtrudedText : public wq5test::EngineTest {};

constexpr float kExtrusion = 0.3f;

HRESULT AddA(ModelConstructor_& c, const char* face = "DejaVu Sans") {
    return ModelConstructorAddTextWithFont(&c, "A", face, 2, 0.01f, kExtrusion);
}

// Geometric normal of triangle t.
D3DXVECTOR3 Normal(const ModelConstructor_& c, size_t t) {
    const ConstructorVertex* v = &c.vertices[t * 3];
    const D3DXVECTOR3 a(v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z);
    const D3DXVECTOR3 b(v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z);
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &a, &b);
    D3DXVec3Normalize(&n, &n);
    return n;
}

TEST_F(ExtrudedText, LetterGivesFrontBackAndSidesInThreeGroups) {
    ModelConstructor_ c;
    c.current.group = 7; // whatever it was, the text starts the next group and leaves 0
    ASSERT_EQ(AddA(c), S_OK);
    EXPECT_EQ(c.current.group, 0u);
    std::map<uint32_t, size_t> perGroup;
    for (const FaceAttributes& f : c.faces)
        ++perGroup[f.group];
    ASSERT_EQ(perGroup.size(), 3u);
    const size_t front = perGroup[8], back = perGroup[9], sides = perGroup[10];
    EXPECT_GT(front, 0u);
    EXPECT_EQ(front, back);
    EXPECT_GT(sides, 0u);
    for (size_t t = 0; t < c.faces.size(); ++t) {
        const ConstructorVertex* v = &c.vertices[t * 3];
        const D3DXVECTOR3 n = Normal(c, t);
        SCOPED_TRACE(t);
        if (c.faces[t].group == 8) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(v[k].z, 0.0f);
        } else if (c.faces[t].group == 9) {
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(v[k].z, -kExtrusion);
        } else {
            EXPECT_NEAR(n.z, 0.0f, 1e-4f); // walls stand upright
        }
        // Without texture coordinates every vertex gets u = x, v = 1 - y.
        EXPECT_EQ(v[0].u, v[0].x);
        EXPECT_FLOAT_EQ(v[0].v, 1.0f - v[0].y);
    }
    // The two flat faces of the letter look opposite ways.
    EXPECT_LT(Normal(c, 0).z * Normal(c, front).z, 0.0f);

    // The lettering builds into a model.
    Model_* model = nullptr;
    ASSERT_EQ(c.BuildModel(&model, 0, 0), S_OK);
    ASSERT_NE(model, nullptr);
    model->Release();
}

TEST_F(ExtrudedText, ReverseWindingReversesEveryTriangle) {
    ModelConstructor_ plain, reversed;
    ASSERT_EQ(AddA(plain), S_OK);
    ASSERT_EQ(ModelConstructorSetFlag(&reversed, 1), S_OK);
    ASSERT_EQ(AddA(reversed), S_OK);
    ASSERT_EQ(plain.vertices.size(), reversed.vertices.size());
    for (size_t t = 0; t * 3 < plain.vertices.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const ConstructorVertex& a = plain.vertices[t * 3 + k];
            const ConstructorVertex& b = reversed.vertices[t * 3 + 2 - k];
            ASSERT_EQ(a.x, b.x);
            ASSERT_EQ(a.y, b.y);
            ASSERT_EQ(a.z, b.z);
        }
}

TEST_F(ExtrudedText, FailuresAreReportedAndAddNothing) {
    ModelConstructor_ c;
    EXPECT_EQ(ModelConstructorAddTextWithFont(nullptr, "A", "DejaVu Sans", 2, 0.01f, 0.3f), E_INVALIDARG);
    EXPECT_EQ(ModelConstructorAddText(nullptr, "A", nullptr, 0.01f, 0.3f), E_INVALIDARG);
    // Text without outlines: the mesh's own failure.
    EXPECT_EQ(ModelConstructorAddTextWithFont(&c, "", "DejaVu Sans", 2, 0.01f, 0.3f), D3DERR_INVALIDCALL);
    EXPECT_TRUE(c.IsEmpty());
    // A mesh that cannot be read is a failure, not an empty success.
    c.current.group = 3;
    platform::d3dx9::SetMeshLockFailure(D3DERR_INVALIDCALL);
    EXPECT_EQ(AddA(c), D3DERR_INVALIDCALL);
    platform::d3dx9::SetMeshLockFailure(S_OK);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.current.group, 0u);
}

TEST_F(ExtrudedText, LongFaceNameIsCut) {
    // More than the 31 characters a font description holds: the rest is dropped, a font is still
    // found (the first 31 characters name no installed face, so a substitute draws).
    const std::string face = "DejaVu Sans" + std::string(200, 'x');
    ModelConstructor_ c;
    EXPECT_EQ(AddA(c, face.c_str()), S_OK);
    EXPECT_FALSE(c.IsEmpty());
}

TEST(ExtrudedTextWithoutEngine, NeedsADevice) {
    wq5test::StopEngine();
    ModelConstructor_ c;
    EXPECT_EQ(ModelConstructorAddTextWithFont(&c, "A", "DejaVu Sans", 2, 0.01f, 0.3f), E_FAIL);
    EXPECT_TRUE(c.IsEmpty());
}

} // namespace
