/*
 * Checks the viewer's life cycle, its scenes and their contents, the camera, file loading and the
 * light rig by calling the implementation directly and reading its state back. The fixture gives
 * each test a new viewer with scene 0 selected and stops the engine afterwards, so tests share
 * nothing. Objects and lights come from the fixture, which keeps one reference to each, and a
 * scene adds its own on top; the expected reference counts follow from that. Expected positions
 * are worked out by hand from the 300 x 200 window and the cube of side 2.
 */
#include "tests/framework/viewer/viewer_fixture.h"

#include "engine/scene/texture.h"
#include "tests/engine/scene/texture_fixture.h"

namespace {

using wq5test::ExpectVec;
using wq5test::ViewerTest;

// Follows one viewer from creation to destruction, with the engine's user count as the measure.
// Destroying the window ends the viewer's use of the engine, but the C++ object stays readable,
// which the checks after DestroyWindow and the fixture's TearDown rely on.
TEST_F(ViewerTest, CreationStartsOneEngineUseAndSceneZeroAndDestructionEndsIt) {
    ASSERT_TRUE(viewer->IsInitialized()); // WM_CREATE ran Initialize
    ASSERT_NE(CurrentEngine(), nullptr);
    EXPECT_EQ(CurrentEngine()->userCount, 1);
    ASSERT_EQ(viewer->Scenes().size(), 1u);
    EXPECT_EQ(viewer->CurrentScene(), viewer->Scenes()[0]);
    EXPECT_EQ(viewer->CurrentScene()->id, 0);
    EXPECT_EQ(viewer->GetSafeHwnd() ? GetParent(viewer->GetSafeHwnd()) : nullptr, host.GetSafeHwnd());
    char name[32] = {};
    GetClassNameA(viewer->GetSafeHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "Q3DViewer");
    C3DViewerWrapper wrapper;
    EXPECT_STREQ(wrapper.LibraryName(), "qorn3DViewer.dll");
    EXPECT_TRUE(wrapper.IsLoaded()); // linked in: nothing to load

    viewer->DestroyWindow();
    EXPECT_FALSE(viewer->IsInitialized());
    EXPECT_EQ(viewer->CurrentScene(), nullptr);
    EXPECT_TRUE(viewer->Scenes().empty());
    EXPECT_EQ(CurrentEngine(), nullptr); // the viewer was the only user
}

// A scene lives until its last reference is released. ReleaseScene takes the address of the
// pointer and nulls it only when the scene has really gone.
TEST_F(ViewerTest, ScenesKeepTheirDefaultsAndLiveByReferences) {
    ViewerScene* scene = nullptr;
    viewer->CreateScene(&scene, 7);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(viewer->CurrentScene(), scene); // creating does not select
    EXPECT_EQ(scene->refCount, 1);
    EXPECT_EQ(scene->animationPeriodMs, 60000u);
    EXPECT_FLOAT_EQ(scene->speedBThousandth, 0.006f);
    EXPECT_TRUE(scene->autoFit && scene->drawable && scene->spinAllowed);
    ExpectVec(scene->camera->eye, 0, -2, 0);
    ExpectVec(scene->camera->target, 0, -1, 0);
    ExpectVec(scene->camera->up, 0, 0, 1);

    viewer->AttachScene(scene);
    viewer->SelectSceneById(7);
    EXPECT_EQ(viewer->CurrentScene(), scene);
    viewer->SetAnimationPeriod(2.5f);
    EXPECT_FLOAT_EQ(viewer->GetAnimationPeriod(), 2.5f);

    // Adds a reference and returns the same scene, so the release that follows only undoes this
    // step.
    ViewerScene* held = viewer->AddSceneRef(scene);
    viewer->ReleaseScene(&held);
    EXPECT_EQ(held, scene); // references remain: kept, pointer not nulled
    // Scene 0 is selected first so that scene 7 is no longer current; the next release is then its
    // last, which nulls the pointer and takes the scene out of the list.
    viewer->SelectSceneById(0);
    viewer->ReleaseScene(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(viewer->Scenes().size(), 1u);
}

TEST_F(ViewerTest, RemovingObjectsAndLightsReportsWhatWasMissing) {
    Object_* a = MakeCube();
    Object_* b = MakeCube(3);
    Object_* stranger = MakeCube(6);
    Object_* both[] = {a, b};
    viewer->AddObjects(both, 2, nullptr);
    // One reference is the fixture's and one the scene's.
    EXPECT_EQ(a->refCount, 2);

    // Removing nothing counts as success, even with a null array.
    EXPECT_TRUE(viewer->RemoveObjects(nullptr, 0));
    // The stranger was not added to the scene. The call reports that with false but still removes
    // a, so false does not mean that the scene is unchanged.
    Object_* mixed[] = {stranger, a};
    EXPECT_FALSE(viewer->RemoveObjects(mixed, 2));
    EXPECT_EQ(viewer->GetObjectCount(), 1);
    EXPECT_EQ(a->refCount, 1);
    Object_* first = viewer->GetObject(0);
    EXPECT_EQ(first, b);
    QVReleaseObject(&first);
    // An index past the end gives null instead of an error.
    EXPECT_EQ(viewer->GetObject(1), nullptr);

    Light_* l1 = MakeLight();
    Light_* l2 = MakeLight();
    Light_* l3 = MakeLight();
    Light_* added[] = {l1, l2, l3};
    viewer->AddLights(added, 3);
    EXPECT_TRUE(viewer->RemoveLights(nullptr, 0));
    // In another order than they were added, so removal has to go by pointer and not by position.
    Light_* reversed[] = {l3, l1, l2};
    EXPECT_TRUE(viewer->RemoveLights(reversed, 3));
    EXPECT_TRUE(viewer->CurrentScene()->lights.empty());
    // The same light a second time: it has left the scene, so the result is false.
    EXPECT_FALSE(viewer->RemoveLights(reversed, 1));
}

// No up vector is passed in any case, so each one also checks the up vector that SetCamera derives
// from the view direction.
TEST_F(ViewerTest, CameraPlacementAndUpVector) {
    struct Case {
        D3DXVECTOR3 eye;
        D3DXVECTOR3 target;
        // When false, SetCamera gets a null target and has to choose one itself.
        bool withTarget;
        // Asks for the target to be drawn in to one unit from the eye along the same direction.
        bool unit;
        D3DXVECTOR3 wantTarget;
        D3DXVECTOR3 wantUp;
    };
    const float s = std::sqrt(0.5f);
    // In the second case the direction from (3, 0, 3) to the origin is (-s, 0, -s) with s about
    // 0.707, so the target is (3 - s, 0, 3 - s). The up vector (-s, 0, s) is at right angles to it
    // and leans to positive z. In the last case d = (0, 0, -5) is parallel to z, so no up vector
    // can be drawn from z; (5, 0, 0) scaled to length 1 gives (1, 0, 0).
    const Case cases[] = {
        {{0, -4, 0}, {}, false, true, {0, -3, 0}, {0, 0, 1}}, // null target: one unit towards the origin
        {{3, 0, 3}, {}, false, true, {3 - s, 0, 3 - s}, {-s, 0, s}}, // looking down at 45 degrees
        {{0, 0, 0}, {0, 5, 0}, true, true, {0, 1, 0}, {0, 0, 1}},    // unit target
        {{0, 0, 0}, {0, 5, 0}, true, false, {0, 5, 0}, {0, 0, 1}},   // target kept
        {{0, 0, 5}, {0, 0, 0}, true, false, {0, 0, 0}, {1, 0, 0}},   // vertical: (-d.z, 0, 0)
    };
    for (const Case& c : cases) {
        viewer->SetCamera(&c.eye, c.withTarget ? &c.target : nullptr, nullptr, c.unit);
        D3DXVECTOR3 eye, target, up;
        viewer->GetCamera(&eye, &target, &up);
        ExpectVec(eye, c.eye.x, c.eye.y, c.eye.z);
        ExpectVec(target, c.wantTarget.x, c.wantTarget.y, c.wantTarget.z);
        ExpectVec(up, c.wantUp.x, c.wantUp.y, c.wantUp.z);
    }
}

// Covers three states in order: an empty scene, the first object and a second one. Only the first
// object added moves the camera, so a view the user has set is not lost with each later addition.
TEST_F(ViewerTest, FittingPlacesTheCameraForEmptyAndFirstObjectsOnly) {
    viewer->FitView();
    D3DXVECTOR3 eye, target;
    viewer->GetCamera(&eye, &target, nullptr);
    ExpectVec(eye, 0, -5, 1.5f);
    const D3DXVECTOR3 toTarget = target - eye;
    // The target lies one unit from the eye towards the origin, so the difference is the unit
    // vector along -eye.
    D3DXVECTOR3 expected = -eye;
    D3DXVec3Normalize(&expected, &expected);
    ExpectVec(toTarget, expected.x, expected.y, expected.z);

    // Puts the camera back on the y axis, so that the fit below changes nothing but y.
    const D3DXVECTOR3 start(0, -2, 0), ahead(0, -1, 0);
    viewer->SetCamera(&start, &ahead, nullptr, true);
    Object_* first = MakeCube();
    viewer->AddObjects(&first, 1, nullptr);
    // Target moved to the box centre with the unit eye offset kept, then F = L / m x D x 1.02 with
    // the 300 x 200 window giving extents 1.5 x 1 (m = 1).
    const float f = 1.0f / 1.0f * 2 * std::sqrt(3.0f) * 1.02f;
    // f is about 3.533, so the eye goes to y = -3.533 and the target, one unit ahead, to -2.533.
    viewer->GetCamera(&eye, &target, nullptr);
    ExpectVec(eye, 0, -f, 0);
    ExpectVec(target, 0, 1 - f, 0);
    float width = 0, height = 0;
    viewer->GetFrustumSize(&width, &height);
    // The width follows the window's shape: 300 / 200 = 1.5 for a height of 1.
    EXPECT_NEAR(width, 1.5f, 1e-5f);
    EXPECT_NEAR(height, 1.0f, 1e-5f);

    Object_* second = MakeCube(10);
    viewer->AddObjects(&second, 1, nullptr);
    D3DXVECTOR3 after;
    viewer->GetCamera(&after, nullptr, nullptr);
    // The second cube reaches x = 11, yet the eye has not moved.
    ExpectVec(after, 0, -f, 0);
    float nearPlane = 0, farPlane = 0;
    viewer->GetNearFar(&nearPlane, &farPlane);
    EXPECT_GT(farPlane, nearPlane);
}

TEST_F(ViewerTest, ARejectedFileWithoutAcceptedFormatsLeavesTheScene) {
    Object_* object = MakeCube();
    viewer->AddObjects(&object, 1, nullptr);
    const std::string junk = dir.write("junk.bin", std::string("not a model at all")).string();
    EXPECT_FALSE(viewer->HasAcceptedFormats());
    EXPECT_FALSE(viewer->LoadFile(junk.c_str(), nullptr));
    EXPECT_EQ(viewer->GetObjectCount(), 1);
    // A mesh in DirectX text loads with no accepted formats, and it is added to the scene instead
    // of replacing what is there.
    EXPECT_TRUE(viewer->LoadFile(cube.c_str(), nullptr));
    EXPECT_EQ(viewer->GetObjectCount(), 2);

    const GUID format{0x04E945C9, 0x2FAB, 0x4AD4, {0xBC, 0xBA, 0x5F, 0x41, 0x86, 0xB4, 0x70, 0x37}};
    // The same format given twice is allowed; the null pointer ends the list.
    const GUID* formats[] = {&format, &format, nullptr};
    viewer->AddAcceptedFormats(formats);
    EXPECT_TRUE(viewer->HasAcceptedFormats());
}

// The three search texts reach the model, material and texture loaders: each kind finds a bare
// name in its own folder only.
TEST_F(ViewerTest, SearchPathsReachTheModelMaterialAndTextureLoaders) {
    const std::string png = wq5test::PngBytes(1, 1, {0xFF808080});
    // write returns the path of the new file, and its parent is the folder to search.
    const std::string models = dir.write("models/box.x", wq5test::CubeX()).parent_path().string();
    const std::string materials = dir.write("materials/grey.png", png).parent_path().string();
    const std::string textures = dir.write("textures/wood.png", png).parent_path().string();
    struct Found {
        bool model, material, texture, materialAsTexture;
    };
    // Tries each loader with a bare file name and releases whatever it got, so that it can be run
    // before and after the folders are set.
    const auto look = [] {
        Model_* model = nullptr;
        Material_* material = nullptr;
        Texture_* texture = nullptr;
        Texture_* misplaced = nullptr;
        // Asked before the material, whose image the texture table keeps once it is loaded.
        const bool materialAsTexture = SUCCEEDED(LoadTexture("grey.png", nullptr, &misplaced)) && misplaced;
        // A loader counts as successful only if it reports success and also hands back an object.
        const Found found{SUCCEEDED(LoadModel("box.x", &model)) && model,
                          SUCCEEDED(LoadMaterialEx("grey.png", &material, FALSE)) && material,
                          SUCCEEDED(LoadTexture("wood.png", nullptr, &texture)) && texture,
                          materialAsTexture};
        if (model) QVReleaseModel(&model);
        if (material) QVReleaseMaterial(&material);
        if (texture) QVReleaseTexture(&texture);
        if (misplaced) QVReleaseTexture(&misplaced);
        return found;
    };
    // With no folders set, none of the bare names is found, so the later successes are due to
    // SetSearchPaths.
    const Found before = look();
    EXPECT_FALSE(before.model);
    EXPECT_FALSE(before.material);
    EXPECT_FALSE(before.texture);

    viewer->SetSearchPaths(models.c_str(), materials.c_str(), textures.c_str(), 0);
    const Found after = look();
    EXPECT_TRUE(after.model);
    EXPECT_TRUE(after.material) << "the second text is the materials' folder";
    EXPECT_TRUE(after.texture);
    EXPECT_FALSE(after.materialAsTexture) << "and not the textures'";

    // A null text leaves that kind's folder as it was.
    viewer->SetSearchPaths(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(look().material);
}

// Reads back the size of the rig used by the last frame, so each change needs a RedrawNow before
// it shows.
TEST_F(ViewerTest, PaintsUseTheGeneratedRigUnlessTheSceneBringsLights) {
    Object_* object = MakeCube();
    viewer->AddObjects(&object, 1, nullptr);
    viewer->RedrawNow();
    // With no lights in the scene the viewer generates four of its own and a headlight.
    ASSERT_EQ(viewer->LastRigSize(), 4u) << "the paint did not reach the renderer";
    EXPECT_TRUE(viewer->LastHeadlight());

    viewer->SetLightBuffers(true);
    viewer->RedrawNow();
    EXPECT_EQ(viewer->LastRigSize(), 2u);
    // Switched back so that the last part differs from the first only by the added light.
    viewer->SetLightBuffers(false);

    Light_* light = MakeLight();
    viewer->AddLights(&light, 1);
    viewer->RedrawNow();
    // A light in the scene takes the place of the generated rig, so the headlight is off.
    EXPECT_FALSE(viewer->LastHeadlight());
    EXPECT_EQ(light->refCount, 2); // the rig is released after the frame, the scene's light kept
}

} // namespace
