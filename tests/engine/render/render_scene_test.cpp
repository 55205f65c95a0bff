// RenderScene and the scene pass on the null back end, read from the call log: instance batching,
// the mirror pass sequence, mirror counting, environment lights, lost and reset devices, render to
// texture refusals, outline edges and strips of parts, instance groups and turned objects.
#include "engine/render/render_scene.h"

#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/view.h"
#include "platform/d3d9/policy.h"
#include "platform/user32/user32.h"
#include "platform/win32/threads.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using platform::d3d9::LoggedCall;

// Registering the class again on a later call fails, which does no harm because the earlier
// registration still serves CreateWindowExA. WS_POPUP gives a window without a frame, so its
// client area is exactly width by height.
HWND Window(int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RenderSceneTest";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "RenderSceneTest", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// Matches the whole method name over the whole log, inside and outside scenes, so it can also
// count calls such as Present.
size_t Count(const std::vector<LoggedCall>& log, const std::string& method) {
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const LoggedCall& c) { return c.method == method; }));
}

// The calls between each BeginScene and its EndScene.
std::vector<std::vector<LoggedCall>> Scenes(const std::vector<LoggedCall>& log) {
    // Splits the log into one list per BeginScene, in call order, so that index 0 is the first
    // pass of the frame. Calls outside a pair, such as Present, are dropped, and a pair with
    // nothing between still gives an empty list.
    std::vector<std::vector<LoggedCall>> scenes;
    bool in = false;
    for (const LoggedCall& c : log) {
        if (c.method == "BeginScene") {
            scenes.emplace_back();
            in = true;
        } else if (c.method == "EndScene") {
            in = false;
        } else if (in) {
            // back() is valid here because the flag goes up only after a list has been appended.
            scenes.back().push_back(c);
        }
    }
    return scenes;
}

// Tells whether the state was set to this value at some point in the calls. It does not tell
// whether the value was still in force at a particular draw.
bool HasState(const std::vector<LoggedCall>& calls, DWORD state, DWORD value) {
    return std::any_of(calls.begin(), calls.end(), [&](const LoggedCall& c) {
        return c.method == "SetRenderState" && c.U(0) == state && c.U(1) == value;
    });
}

// Gives each test its own engine, a 64 x 48 back buffer, a view and a filled request. Tests change
// the request or the objects, render through Logged and judge the frame by the device calls it
// returns.
class RenderSceneTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves the later members null. The test framework then skips the test
    // body but still runs TearDown, which is why TearDown checks the view and the back buffer
    // before releasing them.
    void SetUp() override {
        EngineStartParams params{};
        params.createTinyBackBuffers = 1;
        ASSERT_EQ(InitEngine(&params), S_OK);
        engine = CurrentEngine();
        device = engine->MainDevice();
        ASSERT_EQ(CreateBackBuffer(Window(64, 48), &backBuffer, nullptr), S_OK);
        // The eye is in front on the -y side and 4 above the ground plane. Mirror tests depend on
        // that height: planes below z = 4 that face up are seen, planes above it are not.
        const D3DXVECTOR3 eye(0, -10, 4), at(0, 0, 0), up(0, 0, 1);
        ASSERT_EQ(CreateView(&eye, &at, &up, 0, 8, 6, 0.5f, 100, &view), S_OK);
        request.backBuffer = backBuffer;
        request.view = view;
        request.mirrorLevel = 3;
        request.minMirrorReflectivity = 0.05f;
        request.minTranslucentMirrorReflectivity = 0.2f;
        request.headlight = 1;
    }
    // The engine stops last because the objects, lights, view and back buffer are all released
    // while it still runs.
    void TearDown() override {
        platform::d3d9::EnableCallLog(false);
        held.ReleaseAll();
        for (Light_*& l : lights)
            QVReleaseLight(&l);
        if (view) QVReleaseView(&view);
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        wq5test::StopEngine();
    }

    // Creates a grey material and enters it in the held list, so a test must not release it
    // itself.
    Material_* Plain(float alpha = 1.0f) {
        auto* m = new Material_(0.5f, 0.5f, 0.5f, alpha, 0);
        held.materials.push_back(m);
        return m;
    }
    Model_* Keep(Model_* model) {
        held.models.push_back(model);
        return model;
    }
    // Puts all 12 triangles into a single part, so one cube without outlines takes one triangle
    // draw. Without an argument the part is given a null material.
    Model_* Cube(Material_* material = nullptr) {
        return Keep(wq5test::BuildModel(wq5test::ShortVertices(wq5test::CubeCorners()),
                                        wq5test::CubeTriangles(), {wq5test::Part(0, 12, material)}));
    }
    // A horizontal quad at height z facing up.
    Model_* Floor(float z, Material_* material, float half = 2) {
        // The corners run counter-clockwise seen from above, and both triangles share the diagonal
        // 0-2. As half is half the side length, the default floor measures 4 x 4.
        const std::vector<D3DXVECTOR3> p{
            {-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
        return Keep(wq5test::BuildModel(wq5test::ShortVertices(p), {0, 1, 2, 0, 2, 3},
                                        {wq5test::Part(0, 2, material)}));
    }
    // A mirror floor: its part reflects at the plane z = height.
    Model_* MirrorFloor(float z, float half = 2) {
        // Each mirror floor gets its own material, so the flag and transparency set here do not
        // reach other models of the test.
        Material_* m = Plain();
        m->flags |= kMaterialTransparency;
        m->transparency = 0.7f;
        Model_* model = Floor(z, m, half);
        ModelPartEntry& part = model->parts[0];
        part.typeWord = 0x5000;
        part.hasMirrorPlane = 1;
        // The plane is zero at height z and positive above it. For z = 5 the eye at height 4 gives
        // 4 - 5 = -1, so it lies behind the mirror; for z = -1 it gives 4 + 1 = 5, in front.
        part.mirrorPlane = D3DXPLANE(0, 0, 1, -z);
        return model;
    }
    // Builds the object directly instead of through CreateObject and lets the held list release
    // it.
    Object_* Place(Model_* model, float x = 0, float y = 0, float z = 0) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, z);
        auto* o = new Object_(model, &m, nullptr, 0);
        held.objects.push_back(o);
        return o;
    }
    // Renders with the call log on and returns what the device saw.
    std::vector<LoggedCall> Logged(const std::vector<Object_*>& objects, HRESULT expected = S_OK) {
        // The log is cleared after it is switched on, so the result holds this one frame, and it
        // is copied before logging goes off again. An unexpected result is reported without ending
        // the test, and the calls are still returned.
        platform::d3d9::EnableCallLog(true);
        platform::d3d9::ClearCallLog(device);
        EXPECT_EQ(RenderScene(&request, static_cast<UINT>(objects.size()), objects.data(),
                              static_cast<UINT>(lights.size()), lights.empty() ? nullptr : lights.data()),
                  expected);
        std::vector<LoggedCall> log = platform::d3d9::CallLog(device);
        platform::d3d9::EnableCallLog(false);
        return log;
    }
    // Counts how often the vertex buffer of the model's first section is bound. Objects drawn in
    // one batch share a bind, so the count stands for the number of batches the model was split
    // into.
    size_t Binds(const std::vector<LoggedCall>& log, const Model_* model) {
        const void* buffer = model->Section(0)->vertexBuffer;
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const LoggedCall& c) {
            return c.method == "SetStreamSource" && c.P(1) == buffer;
        }));
    }
    // Counts world matrices set on the device. Batching does not lower this number, since every
    // instance still needs its own matrix.
    static size_t WorldTransforms(const std::vector<LoggedCall>& log) {
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const LoggedCall& c) {
            return c.method == "SetTransform" && c.U(0) == D3DTS_WORLD;
        }));
    }

    AllGlobals_* engine = nullptr;
    IDirect3DDevice9* device = nullptr;
    BackBuffer_* backBuffer = nullptr;
    View_* view = nullptr;
    // Shared by all Logged calls of a test: a flag or pointer set for one frame stays set for the
    // next until the test changes it.
    RenderRequest request{};
    wq5test::HeldParts held;
    // Logged passes these to RenderScene as the caller's lights, and TearDown releases them, so a
    // test only has to append what it creates.
    std::vector<Light_*> lights;
};

TEST_F(RenderSceneTest, RequiredArgumentsAndEngine) {
    Object_* cube = Place(Cube());
    EXPECT_EQ(RenderScene(nullptr, 1, &cube, 0, nullptr), E_INVALIDARG);
    // The empty request is filled step by step: first the back buffer is missing, then only the
    // view, and both are refused.
    RenderRequest none{};
    EXPECT_EQ(RenderScene(&none, 1, &cube, 0, nullptr), E_INVALIDARG);
    none.backBuffer = backBuffer;
    EXPECT_EQ(RenderScene(&none, 1, &cube, 0, nullptr), E_INVALIDARG);
    // Null entries of the object array are skipped.
    Object_* withNull[] = {nullptr, cube};
    EXPECT_EQ(RenderScene(&request, 2, withNull, 0, nullptr), S_OK);
    // The number is the index in the caller's array, not a count of drawn objects: the null entry
    // uses up 0, so the cube gets 1.
    EXPECT_EQ(cube->objectNumber, 1);
}

TEST_F(RenderSceneTest, ObjectsOfOneModelAreDrawnAsOneBatchUntilTheirAttributesDiffer) {
    Model_* model = Cube(Plain());
    Object_* a = Place(model, -2);
    Object_* b = Place(model, 0);
    Object_* c = Place(model, 2);
    Logged({a, b, c}); // the first frame sizes the device
    std::vector<LoggedCall> log = Logged({a, b, c});
    // One bind with three matrices and three draws shows what a batch saves: the buffers are set
    // once, while each object is still drawn by its own call.
    EXPECT_EQ(Binds(log, model), 1u);
    EXPECT_EQ(WorldTransforms(log), 3u);
    EXPECT_EQ(Count(log, "DrawIndexedPrimitive"), 3u);

    // Draw factors count once the draw mode is on: another factor splits one object off.
    for (Object_* o : {a, b, c})
        o->drawMode = 1;
    // Objects a and b keep equal factors and stay together while c is drawn apart, which makes two
    // binds for three objects.
    c->drawFactor = 0.5f;
    log = Logged({a, b, c});
    EXPECT_EQ(Binds(log, model), 2u);
    EXPECT_EQ(WorldTransforms(log), 3u);
    for (Object_* o : {a, b, c})
        o->drawMode = 0;

    // A mirrored object, an animated part and a one-sided object each stop the batching.
    D3DXMATRIX flip;
    // A scale of -1 along one axis has a negative determinant and reverses the winding of the
    // triangles, so c cannot share the culling of a and b.
    D3DXMatrixScaling(&flip, -1, 1, 1);
    c->SetWorldMatrix(&flip, 0);
    log = Logged({a, b, c});
    EXPECT_EQ(Binds(log, model), 2u);
    c->SetWorldMatrix(nullptr, 0);
    AnimationTrack track;
    model->parts[0].track = &track;
    log = Logged({a, b, c});
    // The track is a local variable while the model lives until TearDown, so the pointer must be
    // taken out before the test returns.
    model->parts[0].track = nullptr;
    EXPECT_EQ(Binds(log, model), 3u);
    c->hasVisibilityPlane = 1;
    // At the eye, y = -10, the plane gives 10 + 100 = 110, so c remains visible. Three binds are
    // expected although c alone has a plane: one such object ends the batching for a and b too,
    // unlike the mirrored object above.
    c->visibilityPlane = D3DXPLANE(0, -1, 0, 100);
    log = Logged({a, b, c});
    EXPECT_EQ(Binds(log, model), 3u);
    c->hasVisibilityPlane = 0;
    // Outline modes draw every object alone: one edge list each.
    request.flags = 256;
    log = Logged({a, b, c});
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LoggedCall& call) {
                                return call.method == "DrawIndexedPrimitive" && call.U(0) == D3DPT_LINELIST;
                            }),
              3);
}

TEST_F(RenderSceneTest, AGroupLosesADestroyedMemberAndAnEmptyGroupGoes) {
    Model_* model = Cube();
    Object_* leader = Place(model);
    // The member and the other object are kept out of the held list because the test releases them
    // itself to watch the groups change.
    auto* member = new Object_(model, nullptr, nullptr, 0);
    auto* other = new Object_(model, nullptr, nullptr, 0);
    other->drawMode = 1;
    // The result tells whether an existing group took the object in. The first object finds none,
    // so it becomes the leader of a new group and the answer is false.
    EXPECT_FALSE(JoinInstanceGroup(model, leader));
    EXPECT_TRUE(JoinInstanceGroup(model, member));
    EXPECT_FALSE(JoinInstanceGroup(model, other)); // another draw mode leads a group of its own
    ASSERT_EQ(model->instanceGroups.size(), 2u);
    InstanceEntry entry;
    // The leader's list now points at the member. Destroying the member has to remove this entry,
    // or the leader would keep a pointer to a freed object.
    entry.object = member;
    leader->instanceEntries.push_back(entry);
    member->Release();
    ASSERT_EQ(model->instanceGroups.size(), 2u);
    EXPECT_TRUE(model->instanceGroups[0].members.empty());
    EXPECT_TRUE(leader->instanceEntries.empty());
    other->Release();
    // The other object led a group without members, so its release removes that group and leaves
    // the first one alone.
    ASSERT_EQ(model->instanceGroups.size(), 1u);
    // A leader that goes hands its group on; the last one takes the group with it.
    auto* next = new Object_(model, nullptr, nullptr, 0);
    EXPECT_TRUE(JoinInstanceGroup(model, next));
    // Takes the leader out of its groups without destroying it. The object stays in the held list
    // and is released at TearDown.
    model->ReleaseObjectGroups(leader);
    ASSERT_EQ(model->instanceGroups.size(), 1u);
    EXPECT_EQ(model->instanceGroups[0].leader, next);
    next->Release();
    EXPECT_TRUE(model->instanceGroups.empty());
}

TEST_F(RenderSceneTest, CoplanarMirrorsShareOneGroupAndOnePass) {
    // Two floors on one plane (within the grouping tolerances) under a cube.
    Object_* left = Place(MirrorFloor(0, 1), -1);
    Object_* right = Place(MirrorFloor(0.004f, 1), 1);
    D3DXMATRIX tilt;
    D3DXMatrixRotationY(&tilt, 0.03f); // a normal 0.99955 from the other's
    right->SetWorldMatrix(&tilt, 0);
    Object_* cube = Place(Cube(), 0, 0, 2);
    request.flags = kRenderMirrors;
    // Starts at a value the scene cannot give, so a count of 1 proves that the call wrote it.
    uint32_t count = 99;
    // With this pointer set, the call just counts mirror groups: the log shows neither a scene nor
    // a Present. It has to be null again before a frame can be drawn.
    request.outMirrorCount = &count;
    std::vector<LoggedCall> log = Logged({left, right, cube});
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Count(log, "BeginScene"), 0u);
    EXPECT_EQ(Count(log, "Present"), 0u);
    request.outMirrorCount = nullptr;

    Logged({left, right, cube});
    log = Logged({left, right, cube});
    const auto scenes = Scenes(log);
    // One pre-pass, one pass for the single mirror group and the final pass. Had the two floors
    // not been grouped, there would be four scenes.
    ASSERT_EQ(scenes.size(), 3u);
    // The pre-pass lays down depth and stencil only.
    EXPECT_TRUE(HasState(scenes[0], D3DRS_COLORWRITEENABLE, 0));
    // The mirror pass draws where the stencil holds the group number 2, clipped at the plane.
    EXPECT_TRUE(HasState(scenes[1], D3DRS_STENCILREF, 2));
    EXPECT_TRUE(HasState(scenes[1], D3DRS_STENCILFUNC, D3DCMP_EQUAL));
    // The state is a bit mask, so 2 enables the clip plane with index 1.
    EXPECT_TRUE(HasState(scenes[1], D3DRS_CLIPPLANEENABLE, 2));
    // The final pass draws the mirror surfaces blended over the reflection, then presents.
    EXPECT_TRUE(HasState(scenes[2], D3DRS_ALPHABLENDENABLE, TRUE));
    EXPECT_EQ(Count(log, "Present"), 1u);
    // Materials are put back.
    EXPECT_EQ(left->model->parts[0].material->d3dMaterial.Diffuse.a, 1.0f);

    // A second plane opens a second group and pass.
    Object_* wall = Place(MirrorFloor(0, 1), 0, 3, 1);
    D3DXMATRIX stand;
    // Turns the mirror's normal from (0, 0, 1) to about (0, -0.93, 0.36), which points towards the
    // eye at y = -10.
    D3DXMatrixRotationX(&stand, 1.2f); // facing the eye
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 0, 3, 1);
    // With row vectors the left matrix acts first, so the mirror turns about its own origin and
    // then moves. The other order would swing the offset (0, 3, 1) round the world origin.
    stand = stand * at;
    wall->SetWorldMatrix(&stand, 0);
    request.outMirrorCount = &count;
    Logged({left, right, cube, wall});
    EXPECT_EQ(count, 2u);
}

TEST_F(RenderSceneTest, MirrorsOnWithoutAMirrorInViewDrawOnePass) {
    // The eye lies below the mirror's plane: a one-sided mirror is not seen.
    Object_* floor = Place(MirrorFloor(5));
    Object_* cube = Place(Cube());
    request.flags = kRenderMirrors;
    Logged({floor, cube});
    const std::vector<LoggedCall> log = Logged({floor, cube});
    // Without a visible mirror the pre-pass is left out as well, so the frame has the final pass
    // alone.
    EXPECT_EQ(Count(log, "BeginScene"), 1u);
    // Mirrors in outline modes above 256 are not looked for.
    Object_* seen = Place(MirrorFloor(-1));
    // This floor at z = -1 does face the eye, so the single scene results from the flags and not
    // from the mirror being hidden.
    request.flags = kRenderMirrors | 257;
    EXPECT_EQ(Count(Logged({seen, cube}), "BeginScene"), 1u);
}

TEST_F(RenderSceneTest, AnEnvironmentWithEveryLightOffDrawsWithoutLights) {
    // Zero initialisation leaves every entry of the enabled array off, which is the case under
    // test.
    LightingEnvironment environment{};
    for (float& k : environment.sceneLights.materialAdjustment)
        k = 1;
    request.environment = &environment;
    // The headlight that SetUp turned on is switched off in the request too, so that no light
    // comes from there.
    request.headlight = 0;
    LightDesc desc{};
    desc.light.Type = D3DLIGHT_DIRECTIONAL;
    desc.light.Direction = {0, 0, -1};
    for (int i = 0; i < 2; ++i) {
        Light_* l = nullptr;
        ASSERT_EQ(CreateLight(&desc, &l), S_OK);
        lights.push_back(l);
    }
    Object_* cube = Place(Cube());
    Logged({cube});
    std::vector<LoggedCall> log = Logged({cube});
    for (const LoggedCall& c : log) {
        if (c.method == "LightEnable") {
            // The second argument of LightEnable is the on/off value; the first is the light's
            // index.
            EXPECT_EQ(c.U(1), 0u) << c.Text();
        }
    }
    EXPECT_EQ(request.outLightCount, 0u);
    // Passing the caller's lights through enables them.
    environment.sceneLights.enabled[5] = 1;
    log = Logged({cube});
    // The two are the caller's own lights; the environment's other switches are still off and add
    // nothing.
    EXPECT_EQ(request.outLightCount, 2u);
}

// The cases fit (sin a cos e, -cos a cos e, -sin e), where a is azimuth plus offset and e is the
// elevation. For a = pi/4 + pi/4 and e = 0 that gives (1, 0, 0); for e = pi/2 the azimuth no
// longer matters and the sun shines straight down.
TEST_F(RenderSceneTest, SunAndFillFollowAzimuthAndElevation) {
    struct Case {
        float azimuth, offset, elevation;
        D3DXVECTOR3 sun;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {0, 0, 0, {0, -1, 0}},
        {D3DX_PI / 2, 0, 0, {1, 0, 0}},
        {D3DX_PI / 4, D3DX_PI / 4, 0, {1, 0, 0}},
        {0, 0, D3DX_PI / 4, {0, -s, -s}},
        {D3DX_PI, 0, D3DX_PI / 2, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        LightingEnvironment e{};
        e.sunAzimuth = c.azimuth;
        e.sunAzimuthOffset = c.offset;
        e.sunElevation = c.elevation;
        const D3DXVECTOR3 d = SunDirection(e);
        EXPECT_NEAR(d.x, c.sun.x, 1e-5f);
        EXPECT_NEAR(d.y, c.sun.y, 1e-5f);
        EXPECT_NEAR(d.z, c.sun.z, 1e-5f);
    }
    // The result is not of unit length, here about 0.64, so the comparison with a built light
    // below normalises both sides first.
    const D3DXVECTOR3 fill = FillDirection({0.3f, -0.6f, -0.2f});
    EXPECT_NEAR(fill.x, 0.0f, 1e-6f);
    EXPECT_NEAR(fill.y, 0.5f, 1e-6f);
    EXPECT_NEAR(fill.z, -0.4f, 1e-6f);
    // A given direction wins over the angles.
    const float given[3] = {1, 2, 3};
    LightingEnvironment e{};
    // A non-zero azimuth is set so that the angles would give another answer if they were used.
    // The given direction comes back unnormalised.
    e.sunAzimuth = 1;
    e.sunDirection = given;
    EXPECT_EQ(SunDirection(e), D3DXVECTOR3(1, 2, 3));

    // The built lights shine along those directions, in the order sun, fill, head, top, extras.
    e = {};
    e.sunElevation = D3DX_PI / 4;
    // This also turns on entry 5, which passes the caller's lights through. None are given, so the
    // count below stays at four built lights plus one extra.
    for (BYTE& on : e.sceneLights.enabled)
        on = 1;
    const D3DXVECTOR3 extras[] = {{1, 1, 5}};
    e.extraLightPositions = extras;
    e.extraLightCount = 1;
    UINT count = 0;
    Light_* const* built = nullptr;
    BuildEnvironmentLights(kSceneLightSet, &e, view, 0, nullptr, &count, &built);
    ASSERT_EQ(count, 5u);
    // Normalises the direction, so the checks compare where a light points and not how long its
    // vector is.
    auto direction = [](const Light_* l) {
        D3DXVECTOR3 d(l->desc.light.Direction);
        D3DXVec3Normalize(&d, &d);
        return d;
    };
    const D3DXVECTOR3 sun = direction(built[0]);
    EXPECT_NEAR(sun.y, -s, 1e-5f);
    EXPECT_NEAR(sun.z, -s, 1e-5f);
    D3DXVECTOR3 expectedFill = FillDirection(SunDirection(e));
    D3DXVec3Normalize(&expectedFill, &expectedFill);
    const D3DXVECTOR3 fillBuilt = direction(built[1]);
    // The dot product of two unit vectors is 1 just when they point the same way.
    EXPECT_NEAR(D3DXVec3Dot(&expectedFill, &fillBuilt), 1.0f, 1e-5f);
    EXPECT_NEAR(direction(built[3]).z, -1.0f, 1e-5f);
    EXPECT_EQ(D3DXVECTOR3(built[4]->desc.light.Position), D3DXVECTOR3(1, 1, 5));
    ReleaseEnvironmentLights(kSceneLightSet, &e, view, 0, nullptr, &count, &built);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(built, nullptr);
}

TEST_F(RenderSceneTest, ALostDeviceSkipsItsPartAndANotResetOneIsResetOnTheDeviceThread) {
    Object_* cube = Place(Cube());
    Logged({cube});
    // A lost device cannot be reset yet, so the frame skips it and still returns S_OK, the result
    // Logged expects by default.
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::Lost);
    std::vector<LoggedCall> log = Logged({cube});
    EXPECT_EQ(Count(log, "BeginScene"), 0u);

    // Zero is never a valid thread id, so the comparison below also fails if no reset takes place.
    DWORD resetThread = 0;
    // Requests that are not resets pass through the hook as well, hence the test of r.reset before
    // the thread is noted.
    platform::d3d9::SetDeviceRequestHook([&](const platform::d3d9::DeviceRequest& r) {
        if (r.reset) resetThread = GetCurrentThreadId();
        return D3D_OK;
    });
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::NotReset);
    log = Logged({cube});
    EXPECT_EQ(resetThread, engine->devices.queue.ThreadId());
    EXPECT_NE(resetThread, GetCurrentThreadId());
    // The frame that finds the device ready for a reset also draws after resetting it; no frame is
    // lost.
    EXPECT_EQ(Count(log, "BeginScene"), 1u);
    EXPECT_EQ(platform::d3d9::GetCooperativeLevel(device), platform::d3d9::CooperativeLevel::Ok);

    // A reset that fails makes the frame fail; the next frame tries again.
    platform::d3d9::SetDeviceRequestHook(
        [](const platform::d3d9::DeviceRequest&) { return D3DERR_INVALIDCALL; });
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::NotReset);
    // Unlike a lost device, a refused reset is reported to the caller, and nothing is drawn.
    log = Logged({cube}, E_FAIL);
    EXPECT_EQ(Count(log, "BeginScene"), 0u);
    // The device is still marked as not reset. With the hook gone the next frame can reset it and
    // draw.
    platform::d3d9::SetDeviceRequestHook(nullptr);
    EXPECT_EQ(Count(Logged({cube}), "BeginScene"), 1u);
}

TEST_F(RenderSceneTest, ATranslucentMirrorSceneSurvivesALostDevice) {
    BYTE on = 1;
    // The switch is not part of the request, so it keeps its value across frames and is turned off
    // at the end of the test.
    ExchangeDiffuseAlphaSwitch(&on);
    Model_* model = MirrorFloor(0);
    model->parts[0].material->d3dMaterial.Diffuse.a = 0.5f;
    Object_* floor = Place(model);
    Object_* cube = Place(Cube(), 0, 0, 2);
    request.flags = kRenderMirrors;
    Logged({floor, cube});
    // Makes sure the background texture exists before the reset, so that the next frame really
    // tests a device reset with that texture in place.
    ASSERT_NE(backBuffer->parts[0]->backgroundTexture, nullptr);
    platform::d3d9::SetCooperativeLevel(device, platform::d3d9::CooperativeLevel::NotReset);
    // The frame after the reset must again run a pre-pass, at least one mirror pass and the final
    // pass, not a reduced picture.
    EXPECT_GE(Count(Logged({floor, cube}), "BeginScene"), 3u);
    EXPECT_EQ(platform::d3d9::GetCooperativeLevel(device), platform::d3d9::CooperativeLevel::Ok);
    // The model's own alpha must be unchanged after the mirror passes and the reset.
    EXPECT_EQ(model->parts[0].material->d3dMaterial.Diffuse.a, 0.5f);
    BYTE off = 0;
    ExchangeDiffuseAlphaSwitch(&off);
}

TEST_F(RenderSceneTest, RenderToTextureNeedsExactlyOnePart) {
    Object_* cube = Place(Cube());
    Logged({cube});
    wq5test::TestBackBuffer two(backBuffer->screenRect);
    Device_* d = engine->devices.defaultDevice;
    // The two parts are 32 wide and sit side by side at x = 0 and x = 32, together covering the 64
    // x 48 screen rectangle.
    two.buffer.parts.push_back(new BackBufferPart_(d, RECT{0, 0, 32, 48}, &two.buffer, 0, 0));
    two.buffer.parts.push_back(new BackBufferPart_(d, RECT{0, 0, 32, 48}, &two.buffer, 32, 0));
    request.backBuffer = &two.buffer;
    // A deliberately wrong non-null pointer that is never followed. It shows that the refused call
    // sets the output to null and does not leave the old value.
    Texture_* texture = reinterpret_cast<Texture_*>(&two);
    request.outTexture = &texture;
    EXPECT_EQ(RenderScene(&request, 1, &cube, 0, nullptr), E_FAIL);
    EXPECT_EQ(texture, nullptr);
    // One part gives a texture of its size.
    request.backBuffer = backBuffer;
    EXPECT_EQ(RenderScene(&request, 1, &cube, 0, nullptr), S_OK);
    ASSERT_NE(texture, nullptr);
    IDirect3DTexture9* d3d = texture->DefaultTexture();
    ASSERT_NE(d3d, nullptr);
    D3DSURFACE_DESC desc{};
    d3d->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);
    // The returned texture belongs to the caller, so the test releases it.
    texture->Release();
}

TEST_F(RenderSceneTest, ATurnedModelIsDrawnRotatedByPiAndItsOwnerKeepsItsMatrix) {
    Model_* model = Cube();
    // The flag has to be set before CreateObject, because the object's raw matrix already contains
    // the turn when it is read below.
    model->modelFlags[0] = 1;
    D3DXMATRIX placed;
    D3DXMatrixTranslation(&placed, 3, 0, 0);
    Object_* object = nullptr;
    ASSERT_EQ(CreateObject(model, &object, &placed), S_OK);
    held.objects.push_back(object);
    D3DXMATRIX owner, raw, turn;
    ASSERT_EQ(ObjectGetTransform(object, &owner), S_OK);
    ASSERT_EQ(ObjectGetRawTransform(object, &raw), S_OK);
    D3DXMatrixRotationZ(&turn, D3DX_PI);
    // The turn comes first, about the model's own z axis, so the object stays at (3, 0, 0).
    // Multiplied the other way round it would land at (-3, 0, 0).
    const D3DXMATRIX expected = turn * placed;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(owner.m[i / 4][i % 4], placed.m[i / 4][i % 4], 1e-6f);
        EXPECT_NEAR(raw.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-6f);
    }
    Logged({object});
    const std::vector<LoggedCall> log = Logged({object});
    // Guards the loop: without it the test would pass even if no world matrix had been set.
    bool seen = false;
    for (const LoggedCall& c : log)
        if (c.method == "SetTransform" && c.U(0) == D3DTS_WORLD) {
            seen = true;
            // Argument 0 is the transform state, so matrix element i is found at argument i + 1.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(c.F(static_cast<size_t>(i) + 1), expected.m[i / 4][i % 4], 1e-6);
        }
    EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------------------------------------
// Outline edges and strips

class Outlines : public RenderSceneTest {
protected:
    // The view from a corner of the cube (-1..1), looking at its centre.
    void FromCorner(BYTE orthographic = 0) {
        const D3DXVECTOR3 eye(5, -6, 4), at(0, 0, 0), up(0, 0, 1);
        // The request still holds the old pointer after this. A test that renders must store the
        // new view in it first.
        QVReleaseView(&view);
        ASSERT_EQ(CreateView(&eye, &at, &up, orthographic, 4, 3, 0.5f, 100, &view), S_OK);
    }
    // The corner positions of an edge list's edges.
    static std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> EdgeEnds(const Model_& model,
                                                                     const ModelPartEntry& part) {
        // The edge list is flat: entries 0 and 1 are the first edge, 2 and 3 the second. Its
        // indices refer to the vertices of the part's mesh section.
        const std::vector<ModelVertex> v = wq5test::SectionVertices(model.Section(part.meshIndex));
        std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> ends;
        for (size_t i = 0; i + 1 < part.silhouetteEdges.size(); i += 2)
            ends.emplace_back(v[part.silhouetteEdges[i]].position, v[part.silhouetteEdges[i + 1]].position);
        return ends;
    }
};

TEST_F(Outlines, AClosedCubeFromACornerHasSixOutlineEdges) {
    Model_* model = Cube(Plain());
    Object_* object = Place(model);
    for (BYTE orthographic : {0, 1}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        FromCorner(orthographic);
        // The build call takes a view but no object, so the object to outline has to be made
        // current beforehand.
        object->MakeCurrent();
        ASSERT_TRUE(model->BuildSilhouetteEdges(view));
        const ModelPartEntry& part = model->parts[0];
        // A cube has 12 edges; leaving out three at the near and three at the far corner leaves 6,
        // stored as 12 indices.
        ASSERT_EQ(part.silhouetteEdges.size(), 12u);
        // The outline of a cube seen from (+x, -y, +z) leaves out the three edges at the near corner
        // (1, -1, 1) and at the far corner (-1, 1, -1), and takes every other cube edge.
        for (const auto& [a, b] : EdgeEnds(*model, part)) {
            const D3DXVECTOR3 d = b - a;
            EXPECT_NEAR(D3DXVec3Length(&d), 2.0f, 1e-5f); // a cube edge, not a face diagonal
            for (const D3DXVECTOR3& corner : {D3DXVECTOR3(1, -1, 1), D3DXVECTOR3(-1, 1, -1)}) {
                EXPECT_NE(a, corner);
                EXPECT_NE(b, corner);
            }
        }
        model->FreeSilhouetteEdges();
        EXPECT_TRUE(part.silhouetteEdges.empty());

        // Strips: one record for each face with an outline edge, starting with one.
        ASSERT_TRUE(model->BuildSilhouetteStrips(view));
        // Each record takes four indices and has one length, so record r starts at index 4 * r.
        ASSERT_EQ(part.silhouetteStrips.size(), 4 * part.silhouetteStripLengths.size());
        // Adds up the lengths of all strips. The six outline edges are each met from two faces,
        // which makes 12 segments.
        size_t segments = 0;
        const std::vector<ModelVertex> v = wq5test::SectionVertices(model->Section(0));
        for (size_t r = 0; r < part.silhouetteStripLengths.size(); ++r) {
            const uint16_t* record = part.silhouetteStrips.data() + 4 * r;
            // The record closes on its first index, as in a, b, c, a. A length of n uses the first
            // n + 1 indices, so length 1 draws a-b and length 3 goes all the way round.
            EXPECT_EQ(record[0], record[3]);
            const BYTE length = part.silhouetteStripLengths[r];
            EXPECT_GE(length, 1);
            segments += length;
            // Every segment of the strip is an outline edge (no corner at the near or far corner).
            for (BYTE k = 0; k < length; ++k)
                for (uint16_t i : {record[k], record[k + 1]})
                    for (const D3DXVECTOR3& corner : {D3DXVECTOR3(1, -1, 1), D3DXVECTOR3(-1, 1, -1)})
                        EXPECT_NE(v[i].position, corner);
        }
        // Each outline edge is in one front and one back face.
        EXPECT_EQ(segments, 12u);
        model->FreeSilhouetteStrips();
    }
}

TEST_F(Outlines, AnOpenQuadHasBorderEdgesOnlyWhereItIsSeenOrTwoSided) {
    Material_* material = Plain();
    const std::vector<D3DXVECTOR3> p{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    // Wound to face +y.
    Model_* model = Keep(
        wq5test::BuildModel(wq5test::ShortVertices(p), {0, 1, 2, 0, 2, 3}, {wq5test::Part(0, 2, material)}));
    Object_* object = Place(model);
    object->MakeCurrent();
    struct Case {
        const char* what;
        D3DXVECTOR3 eye;
        uint32_t flags;
        size_t edges;
    };
    const Case cases[] = {
        {"from the front", {0, 5, 0.5f}, 0, 4},
        {"from behind", {0, -5, 0.5f}, 0, 0},
        {"from behind, two-sided", {0, -5, 0.5f}, kMaterialFlag4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        material->flags = c.flags;
        const D3DXVECTOR3 at(0, 0, 0), up(0, 0, 1);
        QVReleaseView(&view);
        ASSERT_EQ(CreateView(&c.eye, &at, &up, 0, 4, 3, 0.5f, 100, &view), S_OK);
        ASSERT_TRUE(model->BuildSilhouetteEdges(view));
        // Four edges give 8 indices. The diagonal between the two triangles is not counted, since
        // both face the same way. The case expecting none follows one that filled the list, so a
        // build must replace the earlier edges.
        EXPECT_EQ(model->parts[0].silhouetteEdges.size(), 2 * c.edges);
    }
}

TEST_F(Outlines, EdgesBetweenPartsAlwaysCountAndNoDeviceDataGivesNone) {
    // Two coplanar quads seen from behind, one part each: only the shared edge is outlined, in both;
    // from the front each has its three borders besides.
    const std::vector<D3DXVECTOR3> p{{-1, 0, -1}, {-1, 0, 1}, {0, 0, 1}, {0, 0, -1}, {1, 0, 1}, {1, 0, -1}};
    Model_* model = Keep(wq5test::BuildModel(wq5test::ShortVertices(p), {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5},
                                             {wq5test::Part(0, 2, Plain()), wq5test::Part(2, 2, Plain())}));
    Object_* object = Place(model);
    object->MakeCurrent();
    for (float side : {-5.0f, 5.0f}) {
        const D3DXVECTOR3 eye(0, side, 0.3f), at(0, 0, 0), up(0, 0, 1);
        QVReleaseView(&view);
        ASSERT_EQ(CreateView(&eye, &at, &up, 0, 4, 3, 0.5f, 100, &view), S_OK);
        ASSERT_TRUE(model->BuildSilhouetteEdges(view));
        // From behind there is the shared edge alone, 2 indices; from the front three borders join
        // it, (1 + 3) * 2 = 8.
        const size_t expected = side < 0 ? 2 : 8;
        EXPECT_EQ(model->parts[0].silhouetteEdges.size(), expected);
        EXPECT_EQ(model->parts[1].silhouetteEdges.size(), expected);
    }
    // A model without any mesh data must be refused with false, as must a null view below.
    Model_* empty = Keep(new Model_(nullptr));
    EXPECT_FALSE(empty->BuildSilhouetteEdges(view));
    EXPECT_FALSE(model->BuildSilhouetteEdges(nullptr));
}

TEST_F(Outlines, OutlineModesDrawLinesInTheEdgeColour) {
    Model_* model = Cube(Plain());
    Object_* object = Place(model);
    FromCorner();
    // FromCorner released the view that the request pointed to, so the new one has to be stored
    // before rendering.
    request.view = view;
    // In this ARGB value red is 0x20, green 0x40 and blue 0x80. Three different values let the
    // check below notice swapped channels.
    request.edgeColour = 0xFF204080;
    request.flags = 256;
    Logged({object});
    std::vector<LoggedCall> log = Logged({object});
    // The edge list as one line list of six lines, in an unlit edge-coloured material.
    size_t lines = 0;
    // Argument 5 of DrawIndexedPrimitive is the primitive count, so this adds up lines, not draw
    // calls.
    for (const LoggedCall& c : log)
        if (c.method == "DrawIndexedPrimitive" && c.U(0) == D3DPT_LINELIST) lines += c.U(5);
    EXPECT_EQ(lines, 6u);
    bool edgeMaterial = false;
    // The 17 values follow D3DMATERIAL9: diffuse, ambient, specular and emissive with four floats
    // each, then the power. Elements 12 and 14 are therefore the emissive red and blue, which show
    // the edge colour without any light.
    for (const LoggedCall& c : log)
        if (c.method == "SetMaterial" && c.args.size() >= 17)
            edgeMaterial |=
                std::abs(c.F(12) - 0x20 / 255.0) < 1e-6 && std::abs(c.F(14) - 0x80 / 255.0) < 1e-6;
    EXPECT_TRUE(edgeMaterial);
    EXPECT_TRUE(model->parts[0].silhouetteEdges.empty()); // freed after the object

    // Strips: each record's lines, its triangle and its lines again.
    request.flags = 258;
    log = Logged({object});
    size_t strips = 0, triangles = 0;
    for (const LoggedCall& c : log)
        if (c.method == "DrawIndexedPrimitive") (c.U(0) == D3DPT_LINESTRIP ? strips : triangles) += 1;
    EXPECT_GT(strips, 0u);
    // Lines are drawn before and after the triangle of each record, so their number must be even.
    EXPECT_EQ(strips % 2, 0u);
    // With three records, for example, there are 6 strip draws and 3 + 1 = 4 triangle draws.
    EXPECT_EQ(triangles, strips / 2 + 1); // the part's triangles once, then one per record
}

} // namespace
