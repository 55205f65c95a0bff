// Per-object state on shared models: stretching, deformation states shared by equal deformations,
// their release, further devices, and the parameter scale about the model's bottom.
#include "engine/scene/object.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <algorithm>
#include <memory>

using namespace wq5test;

namespace {

// Stretches the slab |x| <= width / 2 to newWidth.
DeformationEntry AlongX(float width, float newWidth) {
    DeformationEntry e;
    e.normal = {1, 0, 0};
    e.width = width;
    e.newWidth = newWidth;
    return e;
}

// The y, z, normal and texture values are distinct markers that a move along x must carry over
// unchanged.
ModelVertex At(float x) {
    ModelVertex v{};
    v.position = {x, 7, 8};
    v.normal = {0, 0, 1};
    v.u = 0.25f;
    v.v2 = 0.5f;
    return v;
}

class ObjectStates : public EngineTest {};

} // namespace

TEST(Deformation, StretchingMovesEachSideOutwards) {
    // Width 2 becomes 4: s = 1; the slab scales linearly, the sides move by s.
    struct Case {
        // Inside the slab x is multiplied by newWidth / width, here 4 / 2 = 2, so 0.5 gives 1.
        // Outside it is shifted by s, so 3 gives 4. At the edge both rules agree: 1 gives 2.
        float x, expected;
    } const cases[] = {{-3, -4}, {-1, -2}, {-0.5f, -1}, {0, 0}, {0.5f, 1}, {1, 2}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const ModelVertex source = At(c.x);
        ModelVertex out{};
        DeformVertices(1, reinterpret_cast<const BYTE*>(&source), AlongX(2, 4),
                       reinterpret_cast<const BYTE*>(&source), reinterpret_cast<BYTE*>(&out),
                       sizeof(ModelVertex));
        EXPECT_FLOAT_EQ(out.position.x, c.expected);
        EXPECT_EQ(out.position.y, 7.0f);
        EXPECT_EQ(out.normal, source.normal);
        EXPECT_EQ(out.u, 0.25f);
        EXPECT_EQ(out.v2, 0.5f);
    }
    // Distances come from the reference vertices, the move goes onto the source's position.
    const ModelVertex reference = At(3), source = At(10);
    // The reference at x = 3 lies outside the slab, so the move is +1 and the source's 10 becomes
    // 11.
    ModelVertex out{};
    DeformVertices(1, reinterpret_cast<const BYTE*>(&reference), AlongX(2, 4),
                   reinterpret_cast<const BYTE*>(&source), reinterpret_cast<BYTE*>(&out),
                   sizeof(ModelVertex));
    EXPECT_FLOAT_EQ(out.position.x, 11.0f);

    DeformationEntry a = AlongX(2, 4), b = a;
    // Deformations are compared by value, so separate but equal entries match; a different flag or
    // another number of entries tells two lists apart.
    EXPECT_TRUE(DeformationEntriesEqual({a, b}, {b, a}));
    b.flag = 1;
    EXPECT_FALSE(DeformationEntriesEqual({a}, {b}));
    EXPECT_FALSE(DeformationEntriesEqual({a}, {a, a}));
}

TEST_F(ObjectStates, EqualDeformationsShareOneStateUntilItsLastObjectGoes) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    QPXMesh_* section = model->Section(0);
    ObjectPtr a(new Object_(model.get(), nullptr, nullptr, 0));
    ObjectPtr b(new Object_(model.get(), nullptr, nullptr, 0));
    ObjectPtr c(new Object_(model.get(), nullptr, nullptr, 0));
    ObjectPtr plain(new Object_(model.get(), nullptr, nullptr, 0));
    // The cube's sides at x = 1 and -1 lie outside the slab of width 1. Width 3 moves them by (3 -
    // 1) / 2 = 1 and width 5 by 2, which gives the maxima 2 and 3 checked below.
    a->SetDeformations({AlongX(1, 3)});
    b->SetDeformations({AlongX(1, 3)});
    c->SetDeformations({AlongX(1, 5)});

    a->MakeCurrent();
    EXPECT_EQ(model->currentObject, a.get());
    IDirect3DVertexBuffer9* shared = section->CurrentVertexBuffer();
    // The deformed vertices have a buffer of their own; the section's vertexBuffer stays at rest
    // for objects without a deformation.
    EXPECT_NE(shared, section->vertexBuffer);
    EXPECT_FLOAT_EQ(model->currentMax.x, 2.0f); // the sides moved by 1
    EXPECT_FLOAT_EQ(model->parts[0].currentMin.x, -2.0f);
    EXPECT_EQ(model->restMax.x, 1.0f);
    b->MakeCurrent();
    EXPECT_EQ(section->CurrentVertexBuffer(), shared);
    c->MakeCurrent();
    IDirect3DVertexBuffer9* own = section->CurrentVertexBuffer();
    EXPECT_NE(own, shared);
    EXPECT_FLOAT_EQ(model->currentMax.x, 3.0f);
    // Three deformed objects need two states, because a and b have equal entries. The plain object
    // has none.
    ASSERT_EQ(model->deformationStates.size(), 2u);
    EXPECT_EQ(model->deformationStates[0]->objects, (std::vector<Object_*>{a.get(), b.get()}));
    EXPECT_EQ(section->stateBuffers.size(), 2u);

    // Selecting again costs no build and brings back the stored boxes.
    a->MakeCurrent();
    EXPECT_EQ(section->stateBuffers.size(), 2u);
    EXPECT_FLOAT_EQ(model->currentMax.x, 2.0f);
    // The model is shared, so an object without a deformation must switch it back to the rest
    // vertices and box, or it would show what the last current object left there.
    plain->MakeCurrent();
    EXPECT_EQ(section->CurrentVertexBuffer(), section->vertexBuffer);
    EXPECT_EQ(model->currentMax, model->restMax);

    // The object's box follows its deformation.
    c->ComputeBoundingBox(nullptr);
    EXPECT_FLOAT_EQ(c->boxMax.x, 3.0f);

    // The state lives while one of its objects does; the later states move down and keep theirs.
    a.reset();
    EXPECT_EQ(model->deformationStates.size(), 2u);
    // Release returns the count that remains, so this pair reads the count without changing it.
    shared->AddRef();
    EXPECT_EQ(shared->Release(), 1u); // only the state holds it
    // b was the last user, so the first state goes and shared must not be used from here on. c's
    // state moves from index 1 to 0, and the section's stateBuffers have to shift in step with it.
    b.reset();
    ASSERT_EQ(model->deformationStates.size(), 1u);
    ASSERT_EQ(section->stateBuffers.size(), 1u);
    EXPECT_EQ(section->stateBuffers[0].vertices, own);
    c->MakeCurrent();
    EXPECT_EQ(section->CurrentVertexBuffer(), own);
}

TEST_F(ObjectStates, FurtherDevicesGetTheStatesInUse) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    ObjectPtr object(new Object_(model.get(), nullptr, nullptr, 0));
    object->SetDeformations({AlongX(1, 3)});
    object->MakeCurrent();
    IDirect3DDevice9* second = SecondDevice(*engine);
    ASSERT_NE(second, nullptr);
    auto* data = static_cast<DeviceSpecificModelData_*>(model->DeviceDataFor(second));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->meshes.size(), 1u);
    QPXMesh_* section = data->meshes[0];
    ASSERT_EQ(section->stateBuffers.size(), 1u);
    // The new data shows the current object's state at once.
    EXPECT_EQ(section->CurrentVertexBuffer(), section->stateBuffers[0].vertices);
    void* bytes = nullptr;
    ASSERT_EQ(section->CurrentVertexBuffer()->Lock(0, 0, &bytes, D3DLOCK_READONLY), S_OK);
    float largest = -1e10f;
    for (UINT i = 0; i < section->mesh->GetNumVertices(); ++i)
        largest = std::max(largest, static_cast<const ModelVertex*>(bytes)[i].position.x);
    section->CurrentVertexBuffer()->Unlock();
    EXPECT_FLOAT_EQ(largest, 2.0f);
    // The end of the last object clears the state's buffers in the data of further devices too,
    // not just in the model's main section.
    object.reset();
    EXPECT_TRUE(section->stateBuffers.empty());
    model->ReleaseOtherDeviceData();
    second->Release();
}

TEST_F(ObjectStates, ParameterScaleAboutTheBottom) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, 5, 0, 0);
    ObjectPtr object(new Object_(model.get(), &placement, nullptr, 0));

    // Nothing happens while the range is empty or reversed.
    model->SetParameterScale(10, {1, 1, 1}, 10, {1, 1, 3});
    object->SetScaleParameter(5);
    EXPECT_EQ(*object->world, placement);

    model->SetParameterScale(0, {1, 1, 1}, 10, {1, 1, 3});
    struct Case {
        // Between the ends the scale is linear: 5 of 10 gives 1 + (3 - 1) * 0.5 = 2. Beyond them
        // the parameter is held at the nearer end, so -5 gives 1 and 20 gives 3.
        float parameter, zScale;
    } const cases[] = {{-5, 1}, {0, 1}, {5, 2}, {10, 3}, {20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        object->SetScaleParameter(c.parameter);
        EXPECT_EQ(object->boundsValid, 0);
        object->ComputeBoundingBox(nullptr);
        EXPECT_NEAR(object->boxMin.z, -1.0f, 1e-5f); // the bottom stays
        // The cube is 2 high and starts at -1, so scale 3 puts the top at -1 + 6 = 5.
        EXPECT_NEAR(object->boxMax.z, -1.0f + 2 * c.zScale, 1e-5f);
        EXPECT_NEAR(object->boxMin.x, 4.0f, 1e-5f);
        D3DXMATRIX m;
        object->GetUnscaledWorld(&m);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m[i], placement[i], 1e-5f);
        object->GetTransform(&m);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m[i], placement[i], 1e-5f);
    }
    // A scale with a zero component changes nothing.
    model->SetParameterScale(0, {0, 1, 1}, 10, {1, 1, 3});
    // The top stays at 5, from scale 3 of the last case. Had the new range been taken, parameter
    // -1 would be held at its start and give scale 1 with the top at 1.
    object->SetScaleParameter(-1);
    object->ComputeBoundingBox(nullptr);
    EXPECT_NEAR(object->boxMax.z, 5.0f, 1e-5f);
}

TEST_F(ObjectStates, HitTestsSeeTheVerticesTheObjectShows) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    ObjectPtr object(new Object_(model.get(), nullptr, nullptr, 0));
    object->SetDeformations({AlongX(1, 3)});
    object->MakeCurrent();
    QPXMesh_* section = model->Section(0);
    // Largest x in the section's mesh or in the buffer the object shows: 1 marks the rest
    // vertices, 2 the deformed ones.
    auto largestX = [&](bool ofMesh) {
        void* bytes = nullptr;
        if (ofMesh)
            section->mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
        else
            section->CurrentVertexBuffer()->Lock(0, 0, &bytes, D3DLOCK_READONLY);
        float largest = -1e10f;
        for (UINT i = 0; i < section->mesh->GetNumVertices(); ++i)
            largest = std::max(largest, static_cast<const ModelVertex*>(bytes)[i].position.x);
        if (ofMesh)
            section->mesh->UnlockVertexBuffer();
        else
            section->CurrentVertexBuffer()->Unlock();
        return largest;
    };
    void* locked = nullptr;
    ASSERT_EQ(section->CurrentVertexBuffer()->Lock(0, 0, &locked, D3DLOCK_READONLY), S_OK);
    // The swap exchanges the vertices of the mesh and the current buffer while the caller holds a
    // lock. The caller passes the address of its pointer because that lock is renewed inside; one
    // Unlock still ends it.
    section->SwapVertexData(&locked);
    ASSERT_NE(locked, nullptr); // taken again for the caller
    section->CurrentVertexBuffer()->Unlock();
    EXPECT_FLOAT_EQ(largestX(true), 2.0f);
    EXPECT_FLOAT_EQ(largestX(false), 1.0f);
    // A second swap undoes the first; null says that the caller holds no lock.
    section->SwapVertexData(nullptr);
    EXPECT_FLOAT_EQ(largestX(true), 1.0f);
    EXPECT_FLOAT_EQ(largestX(false), 2.0f);
}
