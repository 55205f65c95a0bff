// Objects: slots, references, placement of turned models, clones, bounds (animated, under an extra
// matrix, of empty models), world vertices, lights and face planes of the flat interface.
#include "engine/scene/light.h"
#include "engine/scene/model_api.h"
#include "engine/scene/view.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace wq5test;

namespace {

// The cube in two parts.
Model_* Cube(Material_* material = nullptr, BYTE turned = 0) {
    ModelBuildDesc desc;
    desc.turned = turned;
    return BuildModel(ShortVertices(CubeCorners()), CubeTriangles(),
                      {Part(0, 6, material), Part(6, 6, material)}, nullptr, desc);
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << "element " << i;
}

void ExpectVectorNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// An animation whose one track moves by (10, 0, 0) per second from time 0 to 1.
KeyFrameAnimation_* SlidingAnimation() {
    // The first key keeps its default time and value and is the start of the slide; only the
    // second is set. Halfway, at 0.5, the curve gives x = 5.
    KeyFrameAnimation_* a = NewKeyFrameAnimation();
    a->tracks = std::vector<AnimationTrack>(1);
    auto curve = std::make_unique<AnimationCurve>();
    curve->keys.resize(2);
    curve->keys[1].time = 1;
    curve->keys[1].value = D3DXVECTOR4(10, 0, 0, 0);
    curve->defaults = {0, 1, kRangeConstant, kRangeConstant};
    curve->current = curve->defaults;
    // Tangents are computed from the keys, so this comes after both are set and before the curve
    // moves into its track.
    curve->ComputeTangents();
    a->tracks[0].position = std::move(curve);
    a->bindings = {0};
    EXPECT_EQ(a->FinishBuild(), S_OK);
    return a;
}

struct CountingVisitor : WorldVertexVisitor {
    std::vector<D3DXVECTOR3> points;
    void Point(const D3DXVECTOR3& p) override { points.push_back(p); }
};

class Objects : public EngineTest {};

} // namespace

TEST_F(Objects, SlotsAndReferences) {
    Material_* material = new Material_(1, 0, 0, 1, 0);
    ModelPtr model(Cube());
    // Later counts are compared with the value taken here, not with fixed numbers, so references
    // held by the builder or the fixture do not matter.
    const LONG modelCount = model->refCount;

    // Without a material every slot shows the model's.
    Object_* plain = nullptr;
    ASSERT_EQ(CreateObject(model.get(), &plain, nullptr), S_OK);
    ObjectPtr plainHeld(plain);
    EXPECT_EQ(plain->materials, (std::vector<Material_*>{nullptr, nullptr}));
    EXPECT_EQ(plain->lightBuffers.size(), 2u);
    EXPECT_EQ(model->refCount, modelCount + 1);
    EXPECT_EQ(model->liveInstances, 1);

    // With one, every slot holds it: its count rises by the number of parts.
    const LONG materialCount = material->refCount;
    {
        ObjectPtr own(new Object_(model.get(), nullptr, material, 0));
        EXPECT_EQ(own->materials, (std::vector<Material_*>{material, material}));
        EXPECT_EQ(material->refCount, materialCount + 2);
        EXPECT_EQ(model->instances, (std::vector<Object_*>{plain, own.get()}));
        BYTE fromModel = 9;
        Material_* shown = own->GetPartMaterial(1, &fromModel);
        EXPECT_EQ(shown, material);
        EXPECT_EQ(fromModel, 0);
        // GetPartMaterial hands out a reference of its own. Without this Release the count after
        // the block would be one too high.
        shown->Release();
    }
    EXPECT_EQ(material->refCount, materialCount);
    EXPECT_EQ(model->instances, (std::vector<Object_*>{plain}));
    EXPECT_EQ(model->liveInstances, 1);
    material->Release();

    // The flat entries test their arguments.
    Object_* out = reinterpret_cast<Object_*>(1);
    EXPECT_EQ(CreateObject(nullptr, &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CreateObject(model.get(), nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(QVReleaseObject(nullptr), E_INVALIDARG);
    EXPECT_EQ(QVObjectAddRef(nullptr), S_OK);
}

TEST_F(Objects, TheLastObjectOfAModelNobodyHoldsTakesTheModelWithIt) {
    Material_* material = new Material_(0, 1, 0, 1, 0);
    Model_* model = Cube(material);
    EXPECT_EQ(material->refCount, 3); // ours and one per part
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model, &object, nullptr), S_OK);
    // This gives up the test's only reference, and the object's keeps the model alive. From here
    // on the model is watched through the material's count, since its two parts hold two of the
    // three references.
    ASSERT_EQ(QVReleaseModel(&model), S_OK);
    EXPECT_EQ(material->refCount, 3); // the object keeps the model
    ASSERT_EQ(QVReleaseObject(&object), S_OK);
    EXPECT_EQ(object, nullptr);
    // The object's end released the model, and the model's two parts gave back their references: 3
    // - 2 = 1, which is ours.
    EXPECT_EQ(material->refCount, 1);
    material->Release();
}

TEST_F(Objects, TurnedModelsAreTurnedOnceAlsoInClones) {
    ModelPtr model(Cube(nullptr, 1));
    D3DXMATRIX placement, turn;
    D3DXMatrixTranslation(&placement, 5, 0, 0);
    D3DXMatrixRotationZ(&turn, D3DX_PI);
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model.get(), &object, &placement), S_OK);
    ObjectPtr held(object);
    // With row vectors the left factor acts first: (1, 0, 0) is turned to (-1, 0, 0) and then
    // moved to (4, 0, 0). In the other order the placement would be turned as well, and the model
    // would stand at x = -5.
    ExpectMatrixNear(*object->world, turn * placement);
    D3DXMATRIX given;
    // GetTransform takes the turn out again, so a caller reads back the matrix given at creation;
    // the raw transform keeps the turn.
    object->GetTransform(&given);
    ExpectMatrixNear(given, placement);
    D3DXMATRIX raw;
    ASSERT_EQ(ObjectGetRawTransform(object, &raw), S_OK);
    ExpectMatrixNear(raw, turn * placement);

    object->animationTime = 0.5f;
    Object_* clone = nullptr;
    // The clone must take the world matrix as it is, turn included. If it were turned again, the
    // two half turns would cancel and the clone would stand unturned.
    ASSERT_EQ(CloneObject(&clone, object), S_OK);
    ObjectPtr cloneHeld(clone);
    EXPECT_EQ(clone->refCount, 1);
    ExpectMatrixNear(*clone->world, *object->world);
    EXPECT_EQ(clone->animationTime, 0.5f);
    EXPECT_EQ(model->liveInstances, 2);

    // A world matrix beyond the determinant limit leaves the object at the identity.
    D3DXMATRIX huge;
    // The determinant is 1e5 cubed, or 1e15. World matrix, inverse and determinant are then reset
    // together, so they still match each other; the earlier placement is lost, and the model's
    // turn is not applied either.
    D3DXMatrixScaling(&huge, 1e5f, 1e5f, 1e5f);
    object->SetWorldMatrix(&huge, 1);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrixNear(*object->world, identity);
    ExpectMatrixNear(*object->inverseWorld, identity);
    EXPECT_EQ(object->determinant, 1.0f);
}

TEST_F(Objects, BoundingBoxes) {
    ModelPtr model(Cube());
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, 0, 0, 3);
    ObjectPtr object(new Object_(model.get(), &placement, nullptr, 0));
    object->ComputeBoundingBox(nullptr);
    EXPECT_EQ(object->boundsValid, 1);
    ExpectVectorNear(object->boxMin, {-1, -1, 2});
    ExpectVectorNear(object->boxMax, {1, 1, 4});
    ExpectVectorNear(object->sphereCenter, {0, 0, 3});
    // The radius is half the diagonal of the box: sqrt(1 + 1 + 1) = 1.7320508.
    EXPECT_NEAR(object->sphereRadius, 1.7320508f, 1e-5f);

    // Under an extra matrix: the box moves, the world matrix does not.
    D3DXMATRIX extra;
    D3DXMatrixScaling(&extra, 2, 1, 1);
    // The extra matrix acts after the placement and doubles x only, so z keeps its range of 2 to
    // 4. The result replaces the bounds stored in the object.
    object->ComputeBoundingBox(&extra);
    ExpectVectorNear(object->boxMin, {-2, -1, 2});
    ExpectVectorNear(object->boxMax, {2, 1, 4});
    ExpectMatrixNear(*object->world, placement);

    // Moving marks the box stale; the world box is recomputed when asked for.
    object->SetWorldMatrix(nullptr, 0);
    EXPECT_EQ(object->boundsValid, 0);
    D3DXVECTOR3 mn, mx;
    object->GetWorldBoundingBox(&mn, &mx);
    ExpectVectorNear(mn, {-1, -1, -1});

    // A model without vertices has radius 0.
    ModelPtr empty(new Model_(nullptr));
    ObjectPtr nothing(new Object_(empty.get(), nullptr, nullptr, 0));
    nothing->ComputeBoundingBox(nullptr);
    EXPECT_EQ(nothing->sphereRadius, 0.0f);
    EXPECT_EQ(nothing->boundsValid, 1);
}

TEST_F(Objects, TheBoxOfAnAnimatedModelFollowsTheObjectsTime) {
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles()));
    KeyFrameAnimation_* animation = SlidingAnimation();
    model->AttachPartRecords(animation, 0);
    ReleaseKeyFrameAnimation(&animation);
    ASSERT_NE(model->parts[0].track, nullptr);

    ObjectPtr early(new Object_(model.get(), nullptr, nullptr, 0));
    ObjectPtr late(new Object_(model.get(), nullptr, nullptr, 0));
    // Both objects share one model and differ only in their time: 0.5 along the track is x = 5, so
    // the box of late runs from 4 to 6.
    late->animationTime = 0.5f;
    for (auto [object, x] : {std::pair{early.get(), 0.0f}, std::pair{late.get(), 5.0f}}) {
        object->ComputeBoundingBox(nullptr);
        ExpectVectorNear(object->boxMin, {x - 1, -1, -1}, 1e-4f);
        ExpectVectorNear(object->boxMax, {x + 1, 1, 1}, 1e-4f);
    }
}

TEST_F(Objects, WorldVerticesAndTheFlatEntries) {
    ModelPtr model(Cube());
    D3DXMATRIX placement;
    D3DXMatrixTranslation(&placement, 10, 0, 0);
    ObjectPtr object(new Object_(model.get(), &placement, nullptr, 0));
    CountingVisitor visitor;
    ASSERT_EQ(ObjectEnumWorldVertices(object.get(), &visitor), S_OK);
    // Both parts draw from one section, yet each of its vertices is visited once, not once per
    // part.
    ASSERT_EQ(visitor.points.size(), model->Section(0)->mesh->GetNumVertices());
    for (const D3DXVECTOR3& p : visitor.points) {
        EXPECT_NEAR(std::fabs(p.x - 10), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f);
    }

    Model_* got = nullptr;
    ASSERT_EQ(ObjectGetModel(object.get(), &got), S_OK);
    EXPECT_EQ(got, model.get());
    QVReleaseModel(&got);
    D3DXVECTOR3 mn, mx;
    ASSERT_EQ(ModelGetBoundingBox(model.get(), &mn, &mx), S_OK);
    EXPECT_EQ(mn, D3DXVECTOR3(-1, -1, -1));
    EXPECT_EQ(ModelGetBoundingBox(model.get(), nullptr, &mx), E_INVALIDARG);

    // The plane of a face of the -z side.
    D3DXPLANE plane;
    ASSERT_EQ(ModelGetTrianglePlane(model.get(), 0, 0, &plane), S_OK);
    // The normal may point either way. For z = -1 the equation c * z + d = 0 makes d equal to c,
    // and with c = 1 or -1 the product d * c is 1.
    EXPECT_NEAR(std::fabs(plane.c), 1.0f, 1e-5f);
    EXPECT_NEAR(plane.d * plane.c, 1.0f, 1e-5f); // z = -1
    // Faces are numbered within the section: the second part's first face is face 6 of it.
    D3DXPLANE second, same;
    ASSERT_EQ(ModelGetTrianglePlane(model.get(), 1, 6, &second), S_OK);
    // The part does not limit the face either: part 0 has faces 0 to 5, and face 6 still succeeds
    // for it.
    ASSERT_EQ(ModelGetTrianglePlane(model.get(), 0, 6, &same), S_OK);
    EXPECT_EQ(second, same);
    EXPECT_NE(second, plane);
    ModelVertex corners[3];
    ASSERT_EQ(model->GetTriangleVertices(1, 6, false, corners), S_OK);
    for (const ModelVertex& c : corners)
        EXPECT_NEAR(D3DXPlaneDotCoord(&second, &c.position), 0.0f, 1e-5f);
    // Part 2 is one past the last, part -1 lies below the first, and face 12 is one past the
    // cube's 12 triangles. The plane is first set to ones, so the zeros prove that a failed call
    // clears it.
    for (auto [part, face] : {std::pair{2, 0u}, std::pair{-1, 0u}, std::pair{0, 12u}}) {
        plane = D3DXPLANE(1, 1, 1, 1);
        EXPECT_EQ(ModelGetTrianglePlane(model.get(), part, face, &plane), E_FAIL);
        EXPECT_EQ(plane, D3DXPLANE(0, 0, 0, 0));
    }
    EXPECT_EQ(ModelGetTrianglePlane(nullptr, 0, 0, &plane), E_INVALIDARG);
    EXPECT_EQ(ModelGetTrianglePlane(model.get(), 0, 0, nullptr), E_INVALIDARG);

    // Engine entries refuse to run without an engine.
    StopEngine();
    EXPECT_EQ(ModelGetBoundingBox(model.get(), &mn, &mx), E_FAIL);
    Object_* out = nullptr;
    EXPECT_EQ(CreateObject(model.get(), &out, nullptr), E_FAIL);
    D3DXMATRIX raw;
    EXPECT_EQ(ObjectGetRawTransform(object.get(), &raw), E_FAIL);
    BYTE turned = 9;
    EXPECT_EQ(ModelIsTurned(model.get(), &turned), S_OK);
    EXPECT_EQ(turned, 0);
    // Dropping the light-buffer records needs no engine; null entries are passed over.
    object->lightBuffers[1] = new PartLightBuffer();
    Object_* const listed[] = {nullptr, object.get()};
    // A null list is accepted with a count of 0. With a count of 2 it is refused, and the record
    // stays in its slot.
    EXPECT_EQ(ClearObjectPartCaches(0, nullptr), S_OK);
    EXPECT_EQ(ClearObjectPartCaches(2, nullptr), E_INVALIDARG);
    EXPECT_NE(object->lightBuffers[1], nullptr);
    EXPECT_EQ(ClearObjectPartCaches(2, listed), S_OK);
    EXPECT_EQ(object->lightBuffers[1], nullptr);
}

TEST_F(Objects, LightSlotsFollowTheModelsPoints) {
    const float light[8] = {0, 0, 1, 1, 2, 3, 0, 0};
    ModelBuildDesc desc;
    // Eight floats describe one light source, so the model has one light point and the object one
    // light slot: index 0 is valid, index 1 is not.
    desc.lightSources = light;
    desc.lightSourceCount = 1;
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), {}, nullptr, desc));
    ObjectPtr object(new Object_(model.get(), nullptr, nullptr, 0));
    UINT count = 0;
    ASSERT_EQ(ModelGetLights(model.get(), &count, nullptr), S_OK);
    EXPECT_EQ(count, 1u);

    Light_* lamp = new Light_();
    Light_* got = reinterpret_cast<Light_*>(1);
    // An empty slot is no error: the call succeeds and gives null. An index past the slots fails
    // and gives null too, so only the result code tells the two apart.
    EXPECT_EQ(ObjectGetLight(object.get(), 0, &got), S_OK);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(ObjectSetLight(object.get(), 1, lamp), E_FAIL);
    ASSERT_EQ(ObjectSetLight(object.get(), 0, lamp), S_OK);
    EXPECT_EQ(lamp->refCount, 2);
    EXPECT_EQ(ObjectGetLight(object.get(), 1, &got), E_FAIL);
    EXPECT_EQ(got, nullptr);
    ASSERT_EQ(ObjectGetLight(object.get(), 0, &got), S_OK);
    EXPECT_EQ(got, lamp);
    QVReleaseLight(&got);
    {
        ObjectPtr clone(object->Clone());
        // The three references are ours, the object's slot and the clone's slot: a clone takes the
        // lights along and holds them itself.
        EXPECT_EQ(lamp->refCount, 3);
    }
    object.reset();
    EXPECT_EQ(lamp->refCount, 1);
    QVReleaseLight(&lamp);
}

TEST_F(Objects, FacePlanesAreThePartOverrideLists) {
    ModelPtr model(Cube());
    ObjectPtr object(new Object_(model.get(), nullptr, nullptr, 0));
    const D3DXPLANE plane(0, 0, 1, 2);
    BYTE primary = 9, secondary = 9;
    ASSERT_EQ(ObjectHasFacePlanes(object.get(), &primary, &secondary), S_OK);
    EXPECT_EQ(primary + secondary, 0);

    // The primary list takes parts of the model only; the secondary one any part number.
    EXPECT_EQ(ObjectSetPrimaryFacePlane(object.get(), 5, 0, &plane, 1), E_FAIL);
    EXPECT_EQ(ObjectSetPrimaryFacePlane(object.get(), 1, 3, &plane, 1), S_OK);
    // Setting a part again replaces its entry: the list still has one, now with face 4 and flag 0.
    EXPECT_EQ(ObjectSetPrimaryFacePlane(object.get(), 1, 4, &plane, 0), S_OK); // the same part again
    EXPECT_EQ(ObjectSetSecondaryFacePlane(object.get(), 5, 7, &plane), S_OK);
    EXPECT_EQ(ObjectSetPrimaryFacePlane(nullptr, 0, 0, &plane, 0), E_INVALIDARG);
    EXPECT_EQ(ObjectSetSecondaryFacePlane(object.get(), 0, 0, nullptr), E_INVALIDARG);

    UINT count = 0;
    // The getters allocate these arrays for the caller, who frees them with delete[]. They must be
    // freed before the pointers are used again for the second list.
    uint32_t* parts = nullptr;
    int32_t* faces = nullptr;
    BYTE* flags = nullptr;
    ASSERT_EQ(ObjectGetPrimaryFacePlanes(object.get(), &count, &parts, &faces, &flags), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(parts[0], 1u);
    EXPECT_EQ(faces[0], 4);
    EXPECT_EQ(flags[0], 0);
    delete[] parts;
    delete[] faces;
    delete[] flags;
    ASSERT_EQ(ObjectGetSecondaryFacePlanes(object.get(), &count, &parts, &faces), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(parts[0], 5u);
    EXPECT_EQ(faces[0], 7);
    delete[] parts;
    delete[] faces;
    ASSERT_EQ(ObjectHasFacePlanes(object.get(), &primary, &secondary), S_OK);
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(secondary, 1);

    // Applying a list forces the parts' type and light-buffer plane; restoring puts them back
    // (the back-face byte stays). Entries beyond the parts are skipped.
    model->parts[1].typeWord = 0x123;
    // The overrides are written into the model's parts, which all its objects share, so an apply
    // needs its restore before another object uses the parts.
    EXPECT_EQ(object->ApplyPartOverrides(PartOverrideList::LightBuffer), 1u);
    EXPECT_EQ(model->parts[1].typeWord, kPartTypeForced);
    EXPECT_EQ(model->parts[1].hasMirrorPlane, 1);
    EXPECT_EQ(model->parts[1].mirrorPlane, plane);
    EXPECT_EQ(object->RestorePartOverrides(PartOverrideList::LightBuffer), 1u);
    EXPECT_EQ(model->parts[1].typeWord, 0x123u);
    object->Overrides(PartOverrideList::LightBuffer)[0].backFace = 1;
    object->ApplyPartOverrides(PartOverrideList::LightBuffer);
    EXPECT_EQ(model->parts[1].renderState.backFace, 1);
    object->RestorePartOverrides(PartOverrideList::LightBuffer);
    EXPECT_EQ(model->parts[1].typeWord, 0x123u);
    EXPECT_EQ(model->parts[1].hasMirrorPlane, 0);
    EXPECT_EQ(model->parts[1].renderState.backFace, 1);
    // The result counts the entries of the list: the one for part 5 is included although the model
    // has only parts 0 and 1.
    EXPECT_EQ(object->ApplyPartOverrides(PartOverrideList::Scene), 1u);
}

TEST_F(Objects, SharedMaterialGroupNumbers) {
    using Groups = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* name;
        // A pair holds a part's groupWords[0] and groupWords[1]; a first number of -1 means none.
        // Listed parts keep a number that they all have and no other part has. Otherwise they get
        // the largest in use plus 1, as 2 + 1 = 3 in the second case.
        Groups before;
        // Index 7 in the last case names no part and is passed over. Part 1 shares its second
        // number with part 0, which renews both numbers: the first from -1 to 0, the second from 0
        // to 1.
        std::vector<int32_t> listed;
        Groups after;
    } const cases[] = {
        {"exactly one group keeps its numbers",
         {{0, 0}, {0, 0}, {1, 1}, {2, 2}},
         {0, 1},
         {{0, 0}, {0, 0}, {1, 1}, {2, 2}}},
        {"part of a group gets new numbers",
         {{0, 0}, {0, 0}, {1, 1}, {2, 2}},
         {0},
         {{3, 3}, {0, 0}, {1, 1}, {2, 2}}},
        {"a shared first number alone renews it", {{0, 0}, {0, 1}, {1, 2}}, {0}, {{2, 0}, {0, 1}, {1, 2}}},
        {"parts of several groups get new numbers",
         {{0, 0}, {1, 1}, {2, 2}},
         {0, 1},
         {{3, 3}, {3, 3}, {2, 2}}},
        {"no first number is shared by being none", {{-1, 0}, {-1, 5}}, {0}, {{-1, 0}, {-1, 5}}},
        {"none counts as no number when renewing", {{-1, 0}, {-1, 0}}, {1, 7}, {{-1, 0}, {0, 1}}},
    };
    Material_* red = new Material_(1, 0, 0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ModelPartEntry> parts;
        for (size_t p = 0; p < c.before.size(); ++p)
            parts.push_back(Part(static_cast<uint32_t>(p * 2), 2));
        ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(), parts));
        ASSERT_EQ(model->PartCount(), static_cast<int32_t>(c.before.size()));
        for (size_t p = 0; p < c.before.size(); ++p) {
            model->parts[p].groupWords[0] = c.before[p].first;
            model->parts[p].groupWords[1] = c.before[p].second;
        }
        ObjectPtr object(new Object_(model.get(), nullptr, nullptr, 0));
        // The material goes into the object's own slots, but the group numbers belong to the parts
        // of the shared model, so the call changes them for its other objects too.
        ASSERT_EQ(object->SetPartsMaterial(red, c.listed.data(), c.listed.size()), S_OK);
        Groups after;
        for (const ModelPartEntry& part : model->parts)
            after.emplace_back(part.groupWords[0], part.groupWords[1]);
        EXPECT_EQ(after, c.after);
        for (size_t p = 0; p < c.before.size(); ++p) {
            const bool listed =
                std::find(c.listed.begin(), c.listed.end(), static_cast<int32_t>(p)) != c.listed.end();
            EXPECT_EQ(object->materials[p] != nullptr, listed) << "part " << p;
        }
    }
    red->Release();
}

TEST_F(Objects, SmallOnScreen) {
    // A band of n triangles around the z axis.
    auto band = [](uint32_t n) {
        // A band of n triangles needs n + 2 corners, as each triangle takes three consecutive
        // ones. z alternates between -1 and 1 to give the band its width.
        std::vector<D3DXVECTOR3> corners;
        for (uint32_t i = 0; i < n + 2; ++i)
            corners.push_back({std::cos(i * 0.1f), std::sin(i * 0.1f), i % 2 ? 1.0f : -1.0f});
        std::vector<uint32_t> triangles;
        for (uint32_t k = 0; k < n; ++k)
            triangles.insert(triangles.end(), {k, k + 1, k + 2});
        return BuildModel(ShortVertices(corners), triangles);
    };
    const D3DXVECTOR3 eye(0, 0, 5), target(0, 0, 0), up(0, 1, 0);
    View_* view = nullptr;
    ASSERT_EQ(CreateView(&eye, &target, &up, 0, 4, 2, 1, 100, &view), S_OK);
    // The two bands lie on either side of the limit on triangles: 39 are too few for an object to
    // count as small, 40 are enough.
    ModelPtr few(band(39)), enough(band(40));
    ObjectPtr fewObject(new Object_(few.get(), nullptr, nullptr, 0));
    ObjectPtr inFront(new Object_(enough.get(), nullptr, nullptr, 0));
    D3DXMATRIX behind;
    D3DXMatrixTranslation(&behind, 0, 0, 20);
    ObjectPtr behindObject(new Object_(enough.get(), &behind, nullptr, 0));

    // Even a limit of 1e9 pixels does not make the object with 39 triangles small. The next
    // object, at z = 20, is behind the eye at z = 5, which looks towards 0; it counts as small
    // even for a limit of 0.001.
    EXPECT_FALSE(fewObject->IsSmallOnScreen(1e9f, 100, 100, view));
    EXPECT_TRUE(behindObject->IsSmallOnScreen(1e-3f, 100, 100, view));
    const float diameter = inFront->ProjectedDiameter(100, 100, view);
    EXPECT_GT(diameter, 1.0f);
    // The comparison is strict: a diameter equal to the limit is not small, while a limit one
    // percent higher makes it so.
    EXPECT_FALSE(inFront->IsSmallOnScreen(diameter, 100, 100, view));
    EXPECT_TRUE(inFront->IsSmallOnScreen(diameter * 1.01f, 100, 100, view));
    // Twice the viewport, twice the pixels.
    EXPECT_NEAR(inFront->ProjectedDiameter(200, 200, view), 2 * diameter, 1e-3f * diameter);
    QVReleaseView(&view);
}

TEST_F(Objects, MergingObjectsIntoOneWorldSpaceModel) {
    Material_* red = new Material_(1, 0, 0, 1, 0);
    Material_* green = new Material_(0, 1, 0, 1, 0);
    Material_* blue = new Material_(0, 0, 1, 1, 0);
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(),
                              {Part(0, 4, red), Part(4, 4, green), Part(8, 4, red)}));
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 0, 0, 10);
    ObjectPtr a(new Object_(model.get(), nullptr, nullptr, 0));
    ObjectPtr b(new Object_(model.get(), &moved, nullptr, 0));
    Object_* const both[] = {a.get(), b.get()};

    struct Case {
        BYTE merge;
        // With merging, equal materials join across parts and objects: red has 2 objects * 2 parts
        // * 4 = 16 triangles, green 2 * 4 = 8. Without it the six source parts stay separate.
        std::vector<uint32_t> triangles; // per part of the merged model
    } const cases[] = {{1, {16, 8}}, {0, {4, 4, 4, 4, 4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.merge));
        Model_* merged = nullptr;
        ASSERT_EQ(MergeObjectsToModel(both, 2, 0x5000, 0x5000, &merged, c.merge), S_OK);
        ModelPtr held(merged);
        std::vector<uint32_t> triangles;
        for (const ModelPartEntry& part : merged->parts)
            triangles.push_back(part.triangleCount);
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_EQ(merged->parts[0].material, red);
        EXPECT_EQ(merged->parts[1].material, green);
        EXPECT_EQ(merged->restMin, D3DXVECTOR3(-1, -1, -1));
        EXPECT_EQ(merged->restMax, D3DXVECTOR3(1, 1, 11));
        EXPECT_EQ(ModelTriangles(*merged).size(), 24u);
    }

    // Mirror planes go into world space; an object's own material replaces the model's.
    model->parts[0].hasMirrorPlane = 1;
    model->parts[0].mirrorPlane = D3DXPLANE(0, 0, 1, -1);
    ASSERT_EQ(b->SetSlotMaterial(blue, 1), S_OK);
    Model_* merged = nullptr;
    ASSERT_EQ(MergeObjectsToModel(both, 2, 0, 0, &merged, 1), S_OK);
    ModelPtr held(merged);
    // The order is a's part 0 with its plane, a's green part, the last red part of both objects
    // joined, b's part 0 with its moved plane, and b's part 1. Parts join only if both material
    // and plane agree.
    ASSERT_EQ(merged->PartCount(), 5); // b's part 0 has a plane of its own, its part 1 a material
    const ModelPartEntry* moveds = nullptr;
    for (const ModelPartEntry& part : merged->parts)
        if (part.hasMirrorPlane && part.mirrorPlane.d != -1.0f) moveds = &part;
    ASSERT_NE(moveds, nullptr);
    EXPECT_NEAR(moveds->mirrorPlane.c, 1.0f, 1e-6f);
    EXPECT_NEAR(moveds->mirrorPlane.d, -11.0f, 1e-5f);
    EXPECT_EQ(merged->parts[4].material, b->materials[1]);

    Model_* none = reinterpret_cast<Model_*>(1);
    EXPECT_EQ(MergeObjectsToModel(both, 0, 0, 0, &none, 1), S_OK);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(MergeObjectsToModel(nullptr, 2, 0, 0, &none, 1), E_INVALIDARG);
    EXPECT_EQ(MergeObjectsToModel(both, 2, 0, 0, nullptr, 1), E_INVALIDARG);
    for (Material_* m : {red, green, blue})
        m->Release();
}

// Named entries are the object's own: the caller frees its records at once, and ASan would see
// any array the object still shared with them.
TEST_F(Objects, NamedEntriesAreDeepCopies) {
    ModelPtr model(Cube());
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model.get(), &object, nullptr), S_OK);
    ObjectPtr held(object);

    // One array holds two contours: the first 4 points are one loop, the next 3 the other.
    // edgeValues has one entry per point, 4 + 3 = 7, and loopValues one per contour.
    auto* points = new PolygonPoint[7]{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}};
    auto* sizes = new uint32_t[2]{4, 3};
    auto* edges = new uintptr_t[7]{1, 2, 3, 4, 5, 6, 7};
    auto* loops = new uintptr_t[2]{42, 43};
    PolygonWithHoles records[2];
    records[0].points = points;
    records[0].loopCount = 2;
    records[0].loopSizes = sizes;
    records[0].edgeValues = edges;
    records[0].loopValues = loops;
    records[0].userPointer = 9;
    records[1].userPointer = 10; // no contours
    D3DXMATRIX matrices[2];
    D3DXMatrixTranslation(&matrices[0], 1, 2, 3);
    D3DXMatrixScaling(&matrices[1], 2, 2, 2);

    object->SetNamedEntries(records, matrices, 2);
    delete[] points;
    delete[] sizes;
    delete[] edges;
    delete[] loops;
    matrices[0]._41 = 100;

    ASSERT_EQ(object->namedEntryCount, 2u);
    const PolygonWithHoles& kept = object->namedEntries[0];
    ASSERT_EQ(kept.loopCount, 2u);
    EXPECT_EQ(kept.loopSizes[1], 3u);
    // Point 6 is the last of the second contour, so a copy that stopped after the first 4 points
    // would fail here.
    EXPECT_EQ(kept.points[6].x, 2);
    EXPECT_EQ(kept.points[6].y, 2);
    EXPECT_EQ(kept.edgeValues[6], 7u);
    EXPECT_EQ(kept.vertexValues, nullptr);
    EXPECT_EQ(kept.loopValues[0], 42u);
    EXPECT_EQ(kept.userPointer, 9u);
    EXPECT_EQ(object->namedEntries[1].points, nullptr);
    EXPECT_EQ(object->namedEntries[1].userPointer, 10u);
    // D3DXMATRIX itself does not ask for this alignment, so the allocation has to provide it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object->namedEntryMatrices) % 16, 0u);
    EXPECT_EQ(object->namedEntryMatrices[0]._41, 1.0f);
    EXPECT_EQ(object->namedEntryMatrices[1]._22, 2.0f);

    // Replacing frees the old copies, also when the new entries are the object's own; a count of
    // 0 leaves none.
    object->SetNamedEntries(object->namedEntries, nullptr, 1);
    ASSERT_EQ(object->namedEntryCount, 1u);
    EXPECT_EQ(object->namedEntries[0].points[6].y, 2);
    // records[0] still points to the arrays freed above and can no longer be copied; records[1]
    // has no arrays, so it can.
    object->SetNamedEntries(records + 1, nullptr, 1);
    EXPECT_EQ(object->namedEntryCount, 1u);
    EXPECT_EQ(object->namedEntryMatrices, nullptr);
    // With a count of 0 no record is copied, so the freed arrays behind records[0] do not matter.
    object->SetNamedEntries(records, matrices, 0);
    EXPECT_EQ(object->namedEntryCount, 0u);
    EXPECT_EQ(object->namedEntries, nullptr);
}
