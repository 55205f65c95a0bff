// The material, triangle, depth-range, shadow-scene and jqo helpers on small engine models: a cube
// whose parts carry texture, material and sub-object numbers, placed by a world matrix.
#include "player/engine/player_engine.h"

#include "engine/scene/material_entries.h"
#include "engine/scene/model_api.h"
#include "formats/importers/model_loader.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using wq5test::Part;

// Calls the object, material and model helpers on a small cube and compares their answers with
// values worked out by hand. Cube builds a model and an object, Colour a material and LookingDownZ
// a camera; each stores its result in the fixture and returns a borrowed pointer, which a test
// must not release. What the functions under test hand out belongs to the test, which releases it
// or adds it to held. TearDown gives everything back before the base class ends its own set-up,
// and the last test runs without the fixture.
class ObjectHelpers : public wq5test::EngineTest {
protected:
    // The base class comes last, so that views and held parts are released while its set-up still
    // stands.
    void TearDown() override {
        views.clear();
        held.ReleaseAll();
        wq5test::EngineTest::TearDown();
    }
    Material_* Colour(float r, float g, float b, float a) {
        Material_* m = nullptr;
        EXPECT_EQ(CreateColorMaterial(r, g, b, a, &m), S_OK);
        held.materials.push_back(m);
        return m;
    }
    // The cube in three parts of four triangles: texture indices 1, 2, 3, material indices 5, 7,
    // 5, sub-objects 0, 1, 0.
    Object_* Cube(const D3DXMATRIX* world = nullptr) {
        std::vector<ModelPartEntry> parts{Part(0, 4, Colour(1, 0, 0, 1)), Part(4, 4, Colour(0, 1, 0, 1)),
                                          Part(8, 4, Colour(0, 0, 1, 1))};
        // Parts 0 and 2 share a material index and a sub-object, which lets the tests show that
        // one lookup stops at the first match and the other lists both.
        const int32_t textures[] = {1, 2, 3}, materials[] = {5, 7, 5}, subObjects[] = {0, 1, 0};
        for (size_t i = 0; i < parts.size(); ++i) {
            // ObjectFindMaterialById looks for groupWords[1] and answers with groupWords[0];
            // ObjectFindPartsBySubObject compares sourceIndex.
            parts[i].groupWords[0] = textures[i];
            parts[i].groupWords[1] = materials[i];
            parts[i].sourceIndex = subObjects[i];
        }
        HRESULT hr = E_FAIL;
        Model_* model = wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                            wq5test::CubeTriangles(), parts, &hr);
        EXPECT_EQ(hr, S_OK);
        held.models.push_back(model);
        Object_* object = nullptr;
        // A null world leaves the cube centred on the origin.
        EXPECT_EQ(CreateObject(model, &object, world), S_OK);
        held.objects.push_back(object);
        return object;
    }
    // The window is 2 by 2 at the target, so world x and y from -1 to 1 fill the picture. A
    // positive eyeZ looks towards negative z.
    View_* LookingDownZ(float eyeZ) {
        const D3DXVECTOR3 eye(0, 0, eyeZ), target(0, 0, 0), up(0, 1, 0);
        View_* view = nullptr;
        EXPECT_EQ(CreateView(&eye, &target, &up, 0, 2, 2, 1, 100, &view), S_OK);
        views.emplace_back(view);
        return view;
    }
    struct ViewRelease {
        // QVReleaseView gets the address of the parameter, a copy, so the pointer inside the
        // unique_ptr is not touched.
        void operator()(View_* v) const { QVReleaseView(&v); }
    };
    wq5test::HeldParts held;
    std::vector<std::unique_ptr<View_, ViewRelease>> views;
};

MaterialRecord* RecordOf(const Material_* m) {
    MaterialRecord* r = nullptr;
    EXPECT_EQ(GetMaterialRecord(m, &r), S_OK);
    return r;
}

TEST_F(ObjectHelpers, HighlightMixesTheColourAndKeepsTheStamp) {
    // Alpha is raised to 0.7 when it is lower and kept otherwise.
    const struct { float alpha, wantAlpha; } cases[] = {{0.3f, 0.7f}, {0.9f, 0.9f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        Material_* white = Colour(1, 1, 1, c.alpha);
        white->creationTime = 12345;
        Material_* lit = nullptr;
        ASSERT_EQ(MakeHighlightMaterialRecord(white, 1, 0, 0, &lit), S_OK);
        held.materials.push_back(lit);
        MaterialRecord* r = RecordOf(lit);
        // White and the highlight red are mixed half and half: green and blue are (1 + 0) / 2 =
        // 0.5.
        EXPECT_FLOAT_EQ(r->diffuse.r, 1);
        EXPECT_FLOAT_EQ(r->diffuse.g, 0.5f);
        EXPECT_FLOAT_EQ(r->diffuse.b, 0.5f);
        EXPECT_FLOAT_EQ(r->diffuse.a, c.wantAlpha);
        EXPECT_EQ(r->ambient.r + r->ambient.a + r->specular.g + r->emissive.b, 0);
        EXPECT_EQ(r->keepDiffuse, 1);
        EXPECT_EQ(lit->creationTime, 12345u);
        FreeMaterialRecord(&r);
    }
    Material_* out = nullptr;
    EXPECT_EQ(MakeHighlightMaterialRecord(nullptr, 1, 0, 0, &out), E_INVALIDARG);
    EXPECT_EQ(MakeHighlightMaterialRecord(Colour(1, 1, 1, 1), 1, 0, 0, nullptr), E_INVALIDARG);
}

TEST_F(ObjectHelpers, FindMaterialByIdTakesTheFirstPartAndTheObjectsOwnMaterial) {
    Object_* cube = Cube();
    Material_* found = nullptr;
    int32_t texture = 0;
    ASSERT_EQ(ObjectFindMaterialById(cube, 5, &found, &texture), S_OK);
    EXPECT_EQ(texture, 1); // parts 0 and 2 share index 5: the first one answers
    EXPECT_EQ(found, cube->model->parts[0].material);
    // The lookup adds a reference for the caller, so it is given back before found is used again.
    QVReleaseMaterial(&found);
    // Either output may be null when the caller does not want it; the call for own below leaves
    // out the texture index.
    ASSERT_EQ(ObjectFindMaterialById(cube, 7, nullptr, &texture), S_OK);
    EXPECT_EQ(texture, 2);

    Material_* own = Colour(0.2f, 0.2f, 0.2f, 1);
    cube->materials.resize(3, nullptr);
    // A material at the part's index in the object's own list goes before the model's.
    cube->materials[0] = own;
    // held keeps the first reference; the object's list needs one of its own.
    own->AddRef();
    ASSERT_EQ(ObjectFindMaterialById(cube, 5, &found, nullptr), S_OK);
    EXPECT_EQ(found, own);
    QVReleaseMaterial(&found);

    // found carries no reference here, so the failing call may simply overwrite it with null.
    found = own;
    texture = 9;
    EXPECT_EQ(ObjectFindMaterialById(cube, 6, &found, &texture), E_FAIL);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(texture, -1);
    EXPECT_EQ(ObjectFindMaterialById(nullptr, 5, &found, &texture), E_INVALIDARG);
}

TEST_F(ObjectHelpers, PartsBySubObject) {
    Object_* cube = Cube();
    // A sub-object that no part carries is a success with count 0 and a null array.
    const struct {
        int32_t subObject;
        std::vector<UINT> parts;
    } cases[] = {{0, {0, 2}}, {1, {1}}, {4, {}}};
    for (const auto& c : cases) {
        UINT count = 99;
        UINT* indices = nullptr;
        ASSERT_EQ(ObjectFindPartsBySubObject(cube, c.subObject, &count, &indices), S_OK);
        // The array comes from new[] and is the caller's to free.
        std::unique_ptr<UINT[]> owned(indices);
        EXPECT_EQ(std::vector<UINT>(indices, indices + count), c.parts);
        if (c.parts.empty()) {
            EXPECT_EQ(indices, nullptr);
        }
    }
    UINT count = 0;
    UINT* indices = nullptr;
    EXPECT_EQ(ObjectFindPartsBySubObject(cube, 0, nullptr, &indices), E_INVALIDARG);
    EXPECT_EQ(ObjectFindPartsBySubObject(cube, 0, &count, nullptr), E_INVALIDARG);
    EXPECT_EQ(ObjectFindPartsBySubObject(nullptr, 0, &count, &indices), E_INVALIDARG);
}

TEST_F(ObjectHelpers, TriangleInWorldSpace) {
    D3DXMATRIX world;
    // The shift by 10 tells world from model space: corners come back at x = 9 or 11, while their
    // texture coordinates stay at -1 or 1.
    D3DXMatrixTranslation(&world, 10, 0, 0);
    Object_* cube = Cube(&world);
    D3DXVECTOR3 points[3];
    D3DXVECTOR2 uv[3];
    D3DXPLANE plane;
    ASSERT_EQ(ObjectGetTriangle(cube, 0, 0, points, uv, &plane), S_OK);
    for (int i = 0; i < 3; ++i) {
        // The cube's corners are at +-1 with their x and y as texture coordinates.
        EXPECT_FLOAT_EQ(std::fabs(points[i].x - 10), 1);
        EXPECT_FLOAT_EQ(uv[i].x, points[i].x - 10);
        EXPECT_FLOAT_EQ(uv[i].y, points[i].y);
        EXPECT_NEAR(D3DXPlaneDotCoord(&plane, &points[i]), 0, 1e-5);
    }
    EXPECT_NEAR(std::fabs(plane.c), 1, 1e-5); // the first quad lies in z = -1
    // Each output is optional, even all three at once.
    EXPECT_EQ(ObjectGetTriangle(cube, 0, 0, nullptr, nullptr, nullptr), S_OK);
    // The first number is the part, 0 to 2 here, the second the triangle within it, 0 to 3.
    EXPECT_EQ(ObjectGetTriangle(cube, 3, 0, points, uv, &plane), E_FAIL);
    EXPECT_EQ(ObjectGetTriangle(cube, 0, 4000, points, uv, &plane), E_FAIL);
    EXPECT_EQ(ObjectGetTriangle(nullptr, 0, 0, points, uv, &plane), E_INVALIDARG);
}

TEST_F(ObjectHelpers, NearAndFarHoldTheVisibleObjects) {
    View_* view = LookingDownZ(10);
    Object_* cube = Cube();
    D3DXMATRIX far;
    D3DXMatrixTranslation(&far, 0, 0, -20);
    Object_* distant = Cube(&far);
    D3DXMATRIX aside;
    D3DXMatrixTranslation(&aside, 500, 0, 0);
    Object_* hidden = Cube(&aside); // outside the view: not counted
    // The distance from the cube's centre to a corner. The near cube lies 10 from the eye, giving
    // 10 - 1.732 = 8.268; the distant one 30, giving 30 + 1.732 = 31.732.
    const float r = std::sqrt(3.0f);
    Object_* const objects[] = {cube, nullptr, distant, hidden};
    float nearPlane = 0, farPlane = 0;
    ASSERT_EQ(ComputeNearFarPlanes(view, 4, objects, &nearPlane, &farPlane), S_OK);
    EXPECT_NEAR(nearPlane, 10 - r, 1e-3);
    EXPECT_NEAR(farPlane, 30 + r, 1e-3);

    // An object around the eye: near stays positive, one hundredth of the depth range.
    View_* inside = LookingDownZ(0.5f);
    Object_* const around[] = {cube};
    // The nearest point would be 0.5 - 1.732 = -1.232, behind the eye, and the farthest is 2.232;
    // the range of 3.464 gives a near plane of 0.03464.
    ASSERT_EQ(ComputeNearFarPlanes(inside, 1, around, &nearPlane, &farPlane), S_OK);
    EXPECT_NEAR(farPlane, 0.5f + r, 1e-3);
    EXPECT_NEAR(nearPlane, ((0.5f + r) - (0.5f - r)) * 0.01f, 1e-4);
    EXPECT_GT(nearPlane, 0);

    ASSERT_EQ(ComputeNearFarPlanes(view, 0, objects, &nearPlane, &farPlane), S_OK);
    EXPECT_FLOAT_EQ(nearPlane, 0.05f);
    EXPECT_FLOAT_EQ(farPlane, 1.0f);
    EXPECT_EQ(ComputeNearFarPlanes(nullptr, 1, objects, &nearPlane, &farPlane), E_INVALIDARG);
    EXPECT_FLOAT_EQ(nearPlane, 0.05f);
}

TEST_F(ObjectHelpers, TypedPartsForShadows) {
    // The low 16 bits alone do not decide: 0x2000 counts as typed and 0x12000 does not. The low 12
    // bits make no difference between 0x2000 and 0x2FFF.
    const struct {
        uint32_t typeWord;
        bool typed;
    } cases[] = {{0, false},       {0x2000, true},     {0x2FFF, true},     {0x4000, false},
                 {0x13001, true},  {0x80000000, true}, {0x80000ABC, true}, {0x80001000, false},
                 {0x12000, false}, {0xB123, true}};
    for (const auto& c : cases) {
        Object_* cube = Cube();
        cube->model->parts[1].typeWord = c.typeWord;
        // A null entry is passed over and the search goes on.
        Object_* const objects[] = {nullptr, cube};
        // Starting from the opposite answer shows that the call writes the flag.
        bool flag = !c.typed;
        ASSERT_EQ(ObjectsHaveTypedParts(2, objects, &flag), S_OK);
        EXPECT_EQ(flag, c.typed) << std::hex << c.typeWord;
    }
    bool flag = true;
    // A null list is accepted only with a count of 0.
    EXPECT_EQ(ObjectsHaveTypedParts(0, nullptr, &flag), S_OK);
    EXPECT_FALSE(flag);
    EXPECT_EQ(ObjectsHaveTypedParts(1, nullptr, &flag), E_FAIL);
    EXPECT_EQ(ObjectsHaveTypedParts(1, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ObjectHelpers, BackgroundProjectionShowsThePictureBehindEachPoint) {
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(10, 20, 30), &texture, "back.png"), S_OK);
    held.textures.push_back(texture);
    TextureGroupDesc desc{};
    desc.kind = kBackgroundPicture;
    desc.textureCount = 1;
    desc.textures = &texture;
    desc.colorA = D3DCOLORVALUE{1, 0.5f, 0.25f, 1};
    TextureGroup* group = nullptr;
    ASSERT_EQ(CreateTextureGroup(&desc, &group), S_OK);
    View_* view = LookingDownZ(10);
    Object_* cube = Cube();
    Material_* material = nullptr;
    ASSERT_EQ(CreateBackgroundProjectionMaterial(cube, view, group, &material), S_OK);
    held.materials.push_back(material);
    EXPECT_EQ(material->colorTexture, texture);
    MaterialRecord* r = RecordOf(material);
    EXPECT_FLOAT_EQ(r->diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(r->ambient.g, 0.3f);
    EXPECT_EQ(r->hasLayer[kColorLayer], 1);
    EXPECT_EQ(r->layers[kColorLayer].addressU, D3DTADDRESS_CLAMP);
    // Channels are scaled by 255 and cut off: 0.5 gives 127 (7F) and 0.25 gives 63 (3F), with
    // alpha in the top byte.
    EXPECT_EQ(r->layers[kColorLayer].borderColor, 0xFFFF7F3Fu);
    // World points through the texture matrix (divided by w): the view's middle shows the middle
    // of the picture, its top left corner (x = -1, y = 1 at the target distance) the picture's.
    const D3DXMATRIX m(r->layers[kColorLayer].matrix);
    // s is (x + 1) / 2, so x = 0.5 gives 0.75; t runs downwards, so y = 1 gives 0.
    const struct {
        D3DXVECTOR3 point;
        float s, t;
    } cases[] = {
        {{0, 0, 0}, 0.5f, 0.5f}, {{-1, 1, 0}, 0, 0}, {{1, -1, 0}, 1, 1}, {{0.5f, 0, 0}, 0.75f, 0.5f}};
    for (const auto& c : cases) {
        D3DXVECTOR4 p;
        // D3DXVec3Transform leaves w undivided, so the division follows by hand.
        D3DXVec3Transform(&p, &c.point, &m);
        EXPECT_NEAR(p.x / p.w, c.s, 1e-4);
        EXPECT_NEAR(p.y / p.w, c.t, 1e-4);
    }
    FreeMaterialRecord(&r);

    Material_* none = nullptr;
    EXPECT_EQ(CreateBackgroundProjectionMaterial(cube, nullptr, group, &none), E_INVALIDARG);
    EXPECT_EQ(CreateBackgroundProjectionMaterial(nullptr, view, group, &none), E_INVALIDARG);
    TextureGroupDesc sky{};
    sky.kind = kBackgroundSphere;
    sky.textureCount = 1;
    sky.textures = &texture;
    TextureGroup* sphere = nullptr;
    ASSERT_EQ(CreateTextureGroup(&sky, &sphere), S_OK);
    // A sphere background cannot be projected this way: the call fails and leaves no material.
    EXPECT_EQ(CreateBackgroundProjectionMaterial(cube, view, sphere, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // held does not know the groups, so they are released by hand.
    ReleaseTextureGroup(&sphere);
    ReleaseTextureGroup(&group);
}

// A jqo file of one unit square.
wq5test::Bytes SquareJqo() {
    PolygonGeometry g;
    PolygonMaterial m;
    m.colour[0] = 1;
    m.diffuseFactor = 1;
    g.materials = {m};
    g.objects.resize(1);
    g.objects[0].faceCount = 1;
    g.normals = {{0, 0, 1}};
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : xy) {
        PolygonVertex v;
        v.x = p[0];
        v.y = p[1];
        g.vertices.push_back(v);
    }
    PolygonFace quad;
    quad.flags = kPolygonFaceQuad;
    for (uint32_t i = 0; i < 4; ++i)
        quad.corners[i] = i;
    g.faces = {quad};
    wq5test::BramoFileLayout layout;
    layout.objectName = "square";
    layout.block = wq5test::WriteGeometryBlock(g, true);
    return wq5test::WriteBramoFile(layout);
}

TEST_F(ObjectHelpers, JqoFromMemory) {
    const wq5test::Bytes jqo = SquareJqo();
    Model_* model = nullptr;
    ASSERT_EQ(LoadJqoModelFromMemory(jqo.data(), static_cast<DWORD>(jqo.size()), &model, 1), S_OK);
    ASSERT_NE(model, nullptr);
    held.models.push_back(model);
    EXPECT_EQ(model->name, "square");
    EXPECT_EQ(model->createdAsIs, 1);
    EXPECT_EQ(model->parts.size(), 1u);

    // An empty buffer is a success without a model, and the start value 1 shows that the call sets
    // null itself.
    model = reinterpret_cast<Model_*>(1);
    EXPECT_EQ(LoadJqoModelFromMemory(nullptr, 0, &model, 0), S_OK);
    EXPECT_EQ(model, nullptr);
    wq5test::Bytes damaged = jqo;
    damaged[1] = 'X'; // no jqo file
    EXPECT_EQ(LoadJqoModelFromMemory(damaged.data(), static_cast<DWORD>(damaged.size()), &model, 0), E_FAIL);
    damaged = jqo;
    damaged.back() ^= 0x55; // the geometry block's checksum no longer holds
    EXPECT_EQ(LoadJqoModelFromMemory(damaged.data(), static_cast<DWORD>(damaged.size()), &model, 0), E_FAIL);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(LoadJqoModelFromMemory(jqo.data(), static_cast<DWORD>(jqo.size()), nullptr, 0), E_INVALIDARG);
}

TEST(ObjectHelpersWithoutEngine, DeviceFunctionsFail) {
    Model_* model = nullptr;
    const BYTE data[4] = {};
    EXPECT_EQ(LoadJqoModelFromMemory(data, 4, &model, 0), E_FAIL);
    UINT count = 0;
    UINT* indices = nullptr;
    // The missing engine is found before the null object, which gives E_INVALIDARG in the fixture
    // tests.
    EXPECT_EQ(ObjectFindPartsBySubObject(nullptr, 0, &count, &indices), E_FAIL);
}

} // namespace
