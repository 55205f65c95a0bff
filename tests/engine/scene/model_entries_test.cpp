// The flat object and model entries that do not draw: geometry containers of models, light-source
// slots, face-plane lists and part parameters.
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using wq5test::EngineTest;

class ModelEntriesTest : public EngineTest {
protected:
    Model_* Cube() {
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                            wq5test::CubeTriangles(), {}, &hr);
        EXPECT_EQ(hr, S_OK);
        return model;
    }
};

TEST_F(ModelEntriesTest, ContainerOfAModelDecodesToTheSameTriangles) {
    Model_* cube = Cube();
    cube->points.push_back(ModelPoint{{1, 2, 3}, {0, 0, 1}, 2.0f});
    BYTE* container = nullptr;
    BYTE* dropOut = nullptr;
    DWORD size = 0, dropSize = 0;
    ASSERT_EQ(EncodeModelGeometry(cube, 0, 0, 0, 0.0f, &container, &size, &dropOut, &dropSize), S_OK);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(std::memcmp(container, "QPGY", 4), 0);
    EXPECT_GT(dropSize, 0u);

    for (const bool withDropOut : {false, true}) {
        Model_* back = nullptr;
        ASSERT_EQ(CreateModelFromBuffers(container, size, withDropOut ? dropOut : nullptr, dropSize, &back),
                  S_OK);
        ASSERT_NE(back, nullptr);
        const auto expected = wq5test::ModelTriangles(*cube);
        const auto got = wq5test::ModelTriangles(*back);
        ASSERT_EQ(got.size(), expected.size());
        // 12 bits over the box widened by 1/128 on each side: one step is about 2.03 / 4095;
        // predicted vertices are within two. Corners are matched one to one.
        const float step = 2.0f * (1.0f + 2.0f / 128.0f) / 4095.0f;
        std::vector<bool> used(expected.size(), false);
        for (const auto& g : got) {
            bool found = false;
            for (size_t e = 0; e < expected.size() && !found; ++e)
                for (int turn = 0; turn < 3 && !found && !used[e]; ++turn) {
                    bool near = true;
                    for (int k = 0; k < 9 && near; ++k)
                        near = std::fabs(g[k] - expected[e][(k + 3 * turn) % 9]) <= 2 * step;
                    if (near) found = used[e] = true;
                }
            EXPECT_TRUE(found);
        }
        ASSERT_EQ(back->points.size(), 1u);
        EXPECT_EQ(back->points[0].position, D3DXVECTOR3(1, 2, 3));
        EXPECT_EQ(back->points[0].scale, 2.0f);
        QVReleaseModel(&back);
    }
    delete[] container;
    delete[] dropOut;

    // Without a started engine, and for a model without sections.
    Model_ empty;
    EXPECT_EQ(EncodeModelGeometry(&empty, 0, 0, 0, 0, &container, &size, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(container, nullptr);
    Model_* none = nullptr;
    const BYTE junk[16] = {'Q', 'P', 'G', 'Y'};
    EXPECT_TRUE(FAILED(CreateModelFromBuffers(junk, sizeof junk, nullptr, 0, &none)));
    EXPECT_EQ(none, nullptr);
    QVReleaseModel(&cube);
}

TEST_F(ModelEntriesTest, LightSlotsFollowTheModelsPoints) {
    Model_* cube = Cube();
    cube->points.resize(2);
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(cube, &object, nullptr), S_OK);
    Light_* light = reinterpret_cast<Light_*>(1);
    // Never set: success and no light.
    EXPECT_EQ(ObjectGetLight(object, 1, &light), S_OK);
    EXPECT_EQ(light, nullptr);
    EXPECT_EQ(ObjectGetLight(object, 2, &light), E_FAIL);

    LightDesc desc;
    InitLightDesc(&desc);
    Light_* made = nullptr;
    ASSERT_EQ(CreateLight(&desc, &made), S_OK);
    EXPECT_EQ(ObjectSetLight(object, 2, made), E_FAIL);
    ASSERT_EQ(ObjectSetLight(object, 1, made), S_OK);
    EXPECT_EQ(made->refCount, 2);
    EXPECT_EQ(ObjectSetLight(object, 1, nullptr), S_OK); // changes nothing
    ASSERT_EQ(ObjectGetLight(object, 1, &light), S_OK);
    EXPECT_EQ(light, made);
    EXPECT_EQ(made->refCount, 3);
    QVReleaseLight(&light);

    // A clone holds the light too; releasing the objects gives every reference back.
    Object_* clone = nullptr;
    ASSERT_EQ(CloneObject(&clone, object), S_OK);
    EXPECT_EQ(made->refCount, 3);
    QVReleaseObject(&clone);
    QVReleaseObject(&object);
    EXPECT_EQ(made->refCount, 1);
    QVReleaseLight(&made);
    QVReleaseModel(&cube);
}

TEST_F(ModelEntriesTest, FacePlanesAreKeptPerPart) {
    Model_* cube = Cube();
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(cube, &object, nullptr), S_OK);
    const D3DXPLANE a(0, 0, 1, 2), b(1, 0, 0, -1);
    EXPECT_EQ(ObjectSetPrimaryFacePlane(object, 1, 0, &a, 0), E_FAIL); // one part only
    ASSERT_EQ(ObjectSetPrimaryFacePlane(object, 0, 3, &a, 1), S_OK);
    ASSERT_EQ(ObjectSetPrimaryFacePlane(object, 0, 5, &b, 0), S_OK); // replaces the entry of part 0
    ASSERT_EQ(ObjectSetSecondaryFacePlane(object, 0, 7, &a), S_OK);
    BYTE primary = 0, secondary = 0;
    ASSERT_EQ(ObjectHasFacePlanes(object, &primary, &secondary), S_OK);
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(secondary, 1);
    uint32_t count = 0, *parts = nullptr, *faces = nullptr;
    BYTE* flags = nullptr;
    ASSERT_EQ(ObjectGetPrimaryFacePlanes(object, &count, &parts, &faces, &flags), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(parts[0], 0u);
    EXPECT_EQ(faces[0], 5u);
    EXPECT_EQ(flags[0], 0);
    FreeArray(&parts);
    FreeArray(&faces);
    FreeArray(&flags);
    QVReleaseObject(&object);
    QVReleaseModel(&cube);
}

TEST_F(ModelEntriesTest, FacePlaneGoesThroughTheFacesCorners) {
    Model_* cube = Cube();
    D3DXPLANE plane(9, 9, 9, 9);
    for (uint32_t face = 0; face < 12; ++face) {
        ASSERT_EQ(ModelGetFacePlane(cube, 0, face, &plane), S_OK);
        // Every face of the cube lies on a plane |n . p| = 1 with a unit axis normal.
        const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(plane.d), 1.0f, 1e-5f);
    }
    EXPECT_EQ(ModelGetFacePlane(cube, 0, 12, &plane), E_FAIL);
    EXPECT_EQ(plane, D3DXPLANE(0, 0, 0, 0));
    EXPECT_EQ(ModelGetFacePlane(cube, 1, 0, &plane), E_FAIL);
    QVReleaseModel(&cube);
}

TEST_F(ModelEntriesTest, PartParamsRoundTripAndRangeChecks) {
    Model_* cube = Cube();
    PartSettings in{D3DXPLANE(0, 0, 1, -1), D3DXPLANE(1, 0, 0, 0), 1, 1};
    ASSERT_EQ(ModelSetPartParams(cube, 0, 0x1234, &in), S_OK);
    uint32_t value = 0;
    PartSettings out{};
    ASSERT_EQ(ModelGetPartParams(cube, 0, &value, &out), S_OK);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(out.partPlane, in.partPlane);
    EXPECT_EQ(out.lightBuffer, 1);
    EXPECT_EQ(ModelGetPartParams(cube, 1, &value, &out), E_FAIL);
    EXPECT_EQ(ModelGetPartParams(cube, 0, nullptr, &out), E_INVALIDARG);
    QVReleaseModel(&cube);
}

TEST(ModelEntries, SupportedFileFilter) {
    const char* filter = nullptr;
    ASSERT_EQ(GetSupportedFileFilter(0, &filter), S_OK);
    EXPECT_STREQ(filter, "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d");
    ASSERT_EQ(GetSupportedFileFilter(1, &filter), S_OK);
    EXPECT_STREQ(filter, "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj");
    EXPECT_EQ(GetSupportedFileFilter(1, nullptr), E_INVALIDARG);
    Model_* model = nullptr;
    BYTE* block = nullptr;
    DWORD size = 0;
    EXPECT_EQ(EncodeModelGeometry(model, 0, 0, 0, 0, &block, &size, nullptr, nullptr), E_FAIL); // not started
}

} // namespace
