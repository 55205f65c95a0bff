// What the scene pass sets on a device before a part: lights (scene lights, headlight, lamps of
// objects, slots kept per device), the start states, fog, clip planes and shadow projection.
#include "engine/render/scene_states.h"

#include "engine/render/render_request.h"
#include "engine/scene/light.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/scene/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Direct3D 9 keeps float render states such as the fog distances as raw bits in a DWORD. Copying
// the four bytes recovers the float, where a cast would convert the integer.
float FromBits(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The request, fits and the lights live as long as one test, so a field set for one call still
// holds for the next one. Set passes the first count entries of lights, so a test must make that
// many lights before it calls Set.
class SceneStatesTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        drawing = engine->devices.defaultDevice;
        device = drawing->d3dDevice;
        request.outLightsFit = &fits;
    }
    // The lights go before the base class takes the engine down. The loop variable is a copy, so
    // the entries of the vector must not be used after this.
    void TearDown() override {
        for (Light_* light : lights)
            QVReleaseLight(&light);
        EngineTest::TearDown();
    }
    // The fixture owns the reference and callers only borrow the pointer. The order of creation is
    // the order in which Set hands the lights over, and so decides their slots.
    Light_* MakeLight(D3DLIGHTTYPE type = D3DLIGHT_DIRECTIONAL) {
        LightDesc desc;
        InitLightDesc(&desc);
        desc.light.Type = type;
        desc.light.Diffuse = {1, 1, 1, 1};
        Light_* light = nullptr;
        EXPECT_EQ(CreateLight(&desc, &light), S_OK);
        lights.push_back(light);
        return light;
    }
    // Slots switched on, as the device answers (slots never set count as off).
    std::vector<DWORD> Enabled(IDirect3DDevice9* d, DWORD upTo = 8) const {
        std::vector<DWORD> on;
        for (DWORD i = 0; i < upTo; ++i) {
            BOOL enabled = FALSE;
            if (SUCCEEDED(d->GetLightEnable(i, &enabled)) && enabled) on.push_back(i);
        }
        return on;
    }
    UINT Set(Device_* on, UINT count, uint32_t mode = 0, Object_* const* objects = nullptr,
             UINT objectCount = 0) {
        return SetSceneLights(on, &request, count, lights.data(), objects, objectCount, mode, nullptr);
    }

    Device_* drawing = nullptr;
    IDirect3DDevice9* device = nullptr;
    RenderRequest request{};
    BYTE fits = 1;
    std::vector<Light_*> lights;
};

TEST_F(SceneStatesTest, AHeadlightTakesOneSlotWhenThereAreNoLights) {
    request.headlight = 1;
    EXPECT_EQ(SetSceneLights(drawing, &request, 0, nullptr, nullptr, 0, 0, nullptr), 1u);
    EXPECT_EQ(Enabled(device), (std::vector<DWORD>{0}));
    D3DLIGHT9 light{};
    ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    // Each component of a unit vector along (-1, -1, -1) is -0.57735; only x is compared.
    EXPECT_NEAR(light.Direction.x, -1 / std::sqrt(3.0f), 1e-6);
    EXPECT_EQ(request.outLightCount, 1u);
    // Without headlight and lights: none.
    request.headlight = 0;
    EXPECT_EQ(SetSceneLights(drawing, &request, 0, nullptr, nullptr, 0, 0, nullptr), 0u);
    EXPECT_TRUE(Enabled(device).empty());
    // Mode 3 always takes the headlight; the viewing direction when there is a view.
    View_* view = nullptr;
    // From (0, 0, 10) to the origin the viewing direction is (0, 0, -10), normalised (0, 0, -1),
    // which is the z expected below.
    const D3DXVECTOR3 eye(0, 0, 10), target(0, 0, 0);
    ASSERT_EQ(CreateView(&eye, &target, nullptr, 0, 2, 2, 1, 100, &view), S_OK);
    request.view = view;
    MakeLight();
    // The headlight flag is 0 and one scene light is passed, yet the result is a single light: in
    // mode 3 the headlight stands in for the scene lights instead of joining them.
    EXPECT_EQ(Set(drawing, 1, 3), 1u);
    ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
    EXPECT_NEAR(light.Direction.z, -1, 1e-6);
    // The request still points to the view, so nothing may be set from this request afterwards.
    QVReleaseView(&view);
}

TEST_F(SceneStatesTest, LightsBeyondTheDeviceSlotsAreSetButLeftOff) {
    engine->devices.maxActiveLights = 4;
    for (int i = 0; i < 5; ++i)
        MakeLight();
    // The result counts the lights set on the device, not those switched on: with a limit of 4,
    // slot 4 is filled but stays off, the result is 5 and fits drops to 0.
    EXPECT_EQ(Set(drawing, 5), 5u);
    EXPECT_EQ(fits, 0);
    EXPECT_EQ(request.outLightCount, 5u);
    EXPECT_EQ(Enabled(device), (std::vector<DWORD>{0, 1, 2, 3}));
    D3DLIGHT9 fifth{};
    EXPECT_EQ(device->GetLight(4, &fifth), D3D_OK) << "set all the same";
    EXPECT_EQ(lights[4]->rendererValue, 4) << "the light remembers its slot";
    // Software vertex processing (-1) takes any number.
    engine->devices.maxActiveLights = -1;
    // The call before left 0 here. Starting from 1 again shows that a call without a limit does
    // not clear it.
    fits = 1;
    EXPECT_EQ(Set(drawing, 5), 5u);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(Enabled(device).size(), 5u);
}

TEST_F(SceneStatesTest, EachDeviceSwitchesOffTheSlotsItsOwnLastPartUsed) {
    for (int i = 0; i < 4; ++i)
        MakeLight();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.Windowed = TRUE;
    pp.BackBufferWidth = pp.BackBufferHeight = 8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Device_ second;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                &second.d3dDevice),
              D3D_OK);
    // The first device has slots 0 to 3 on when the second one sets a single light. If both shared
    // one count of used slots, the next call on the first device would find 1 there and leave
    // slots 1 to 3 burning.
    EXPECT_EQ(Set(drawing, 4), 4u);
    EXPECT_EQ(Set(&second, 1), 1u);
    EXPECT_EQ(Set(drawing, 1), 1u);
    EXPECT_EQ(Enabled(device), (std::vector<DWORD>{0})) << "no stale slot on the first device";
    EXPECT_EQ(Enabled(second.d3dDevice), (std::vector<DWORD>{0}));
    second.d3dDevice->Release();
    d3d->Release();
}

TEST_F(SceneStatesTest, ModesWithoutLightsSwitchEverySlotOff) {
    for (int i = 0; i < 3; ++i)
        MakeLight();
    EXPECT_EQ(Set(drawing, 3), 3u);
    for (uint32_t mode : {6u, 8u, 9u, 256u, 258u}) {
        // The lights are set again for every mode, so that each mode has three slots to switch off
        // and does not pass on the work of the mode before.
        EXPECT_EQ(Set(drawing, 3), 3u);
        EXPECT_EQ(Set(drawing, 3, mode), 0u) << mode;
        EXPECT_TRUE(Enabled(device).empty()) << mode;
    }
}

TEST_F(SceneStatesTest, ObjectLampsBecomePointLightsOrTheirHeldLights) {
    Model_* model = wq5test::BuildModel(wq5test::ShortVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2});
    // The first point tests the computed lamp: its colour (0.5, 0.25, 1) and its strength 0.75 are
    // both doubled by the light scale, which gives green 0.5 and alpha 1.5. The object's placement
    // moves x from 1 to 11.
    model->points = {ModelPoint{{1, 2, 3}, {0.5f, 0.25f, 1.0f}, 0.75f}, ModelPoint{{0, 0, 1}, {1, 1, 1}, 1}};
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 10, 0, 0);
    auto* object = new Object_(model, &moved, nullptr, 0);
    object->lampsOn = 1;
    Light_* held = MakeLight(D3DLIGHT_POINT);
    // The light is in two places, the fixture's list and the object's pointObjects, and each gets
    // a reference of its own.
    QVLightAddRef(held);
    // Entries pair with the model's points by index. Null makes a point light from the point's own
    // data, while a held light is used itself and moved to the point.
    object->pointObjects = {nullptr, held};
    const float scale = 2.0f;
    request.lightScale = &scale;
    MakeLight();
    Object_* const objects[1] = {object};
    // lights[0] is the held light, so it goes in twice: as scene light in slot 0 and as lamp of
    // the second point in slot 2. With the computed lamp in slot 1 that makes 3, and rendererValue
    // keeps the later slot, 2.
    EXPECT_EQ(Set(drawing, 1, 0, objects, 1), 3u);
    D3DLIGHT9 lamp{};
    ASSERT_EQ(device->GetLight(1, &lamp), D3D_OK);
    EXPECT_EQ(lamp.Type, D3DLIGHT_POINT);
    EXPECT_EQ(lamp.Range, 10000.0f);
    EXPECT_EQ(lamp.Attenuation0, 1.0f);
    EXPECT_EQ(lamp.Position.x, 11.0f);
    EXPECT_EQ(lamp.Position.z, 3.0f);
    EXPECT_EQ(lamp.Diffuse.g, 0.5f) << "the source colour times the light scale";
    EXPECT_EQ(lamp.Diffuse.a, 1.5f);
    EXPECT_EQ(lamp.Ambient.r, 0.0f);
    EXPECT_EQ(held->desc.light.Position.x, 10.0f) << "the held light moves to its source";
    EXPECT_EQ(held->rendererValue, 2);
    EXPECT_EQ(Enabled(device), (std::vector<DWORD>{0, 1, 2}));
    // Other modes leave the lamps out.
    EXPECT_EQ(Set(drawing, 1, 7, objects, 1), 1u);
    object->Release();
    model->Release();
}

TEST_F(SceneStatesTest, FillDeviceLightScalesMirrorsAndRepairsTheLight) {
    LightDesc desc;
    InitLightDesc(&desc);
    desc.light.Type = D3DLIGHT_SPOT;
    desc.light.Position = {1, 2, 3};
    desc.light.Direction = {0, 1, 0};
    desc.light.Diffuse = {1, 0.5f, 0.25f, 0.8f};
    desc.light.Specular = {1, 1, 1, 1};
    desc.light.Ambient = {0.5f, 0.5f, 0.5f, 1};
    // With all three attenuations at zero the falloff would divide by zero, so the constant term
    // is expected to come out as 1.
    desc.light.Attenuation0 = desc.light.Attenuation1 = desc.light.Attenuation2 = 0;
    desc.light.Theta = 1.0f;
    // Direct3D wants the inner angle Theta no larger than the outer angle Phi. Here 1.0 exceeds
    // 0.5, so the soft edge is brought down to 0.95 x 0.5 = 0.475.
    desc.light.Phi = 0.5f;
    desc.spotSoftEdge = 1;
    desc.useDiffuse = 1;
    desc.useSpecular = 0;
    desc.useAmbient = 1;
    desc.colorScale = 2;
    D3DLIGHT9 out{};
    FillDeviceLight(desc, &out, 0.5f, nullptr);
    EXPECT_EQ(out.Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(out.Theta, 0.95f * 0.5f);
    EXPECT_EQ(out.Diffuse.g, 0.5f) << "intensity x factor = 1";
    EXPECT_EQ(out.Diffuse.a, 0.8f);
    EXPECT_EQ(out.Specular.r, 0.0f) << "its switch is off";
    // Switching a colour off blackens red, green and blue but leaves alpha at 1.
    EXPECT_EQ(out.Specular.a, 1.0f);
    // Without the penumbra byte the cone is hard: theta = phi.
    desc.spotSoftEdge = 0;
    FillDeviceLight(desc, &out, 1, nullptr);
    EXPECT_EQ(out.Theta, 0.5f);
    // A mirror reflects position and direction.
    D3DXMATRIX mirror;
    // The mirror is the plane y = 0, so the position (1, 2, 3) goes to y = -2 and the direction
    // (0, 1, 0) to (0, -1, 0).
    const D3DXPLANE plane(0, 1, 0, 0);
    D3DXMatrixReflect(&mirror, &plane);
    FillDeviceLight(desc, &out, 1, &mirror);
    EXPECT_FLOAT_EQ(out.Position.y, -2.0f);
    EXPECT_FLOAT_EQ(out.Direction.y, -1.0f);
}

TEST_F(SceneStatesTest, DeviceStatesOfAPart) {
    SetSceneDeviceStates(device, 0);
    DWORD v = 0;
    device->GetRenderState(D3DRS_ZFUNC, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    device->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 254u);
    device->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 0u);
    device->GetSamplerState(4, D3DSAMP_ADDRESSV, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DTADDRESS_WRAP));
    device->GetSamplerState(4, D3DSAMP_MAGFILTER, &v);
    EXPECT_EQ(v, static_cast<DWORD>(engine->magFilter));
    // Mode 3 turns the depth test round: a pixel passes only when it lies behind the stored depth.
    SetSceneDeviceStates(device, 3);
    device->GetRenderState(D3DRS_ZFUNC, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DCMP_GREATER));
}

TEST_F(SceneStatesTest, FogStartsAndEndsRelativeToTheScene) {
    const float colour[4] = {1, 0, 0, 1};
    Fog_ fog(10, 50, colour, 0, 0);
    EXPECT_EQ(fog.packedColour, 0xFFFF0000u);
    // The scene begins at 5, so the fog starts at 5 + 10 = 15. The second distance counts from
    // that start, not from the scene's: 15 + 50 = 65.
    ApplyFog(&fog, 5, 200, device);
    DWORD v = 0;
    device->GetRenderState(D3DRS_FOGSTART, &v);
    EXPECT_EQ(FromBits(v), 15.0f);
    device->GetRenderState(D3DRS_FOGEND, &v);
    EXPECT_EQ(FromBits(v), 65.0f);
    device->GetRenderState(D3DRS_FOGTABLEMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DFOG_LINEAR));
    device->GetRenderState(D3DRS_FOGCOLOR, &v);
    EXPECT_EQ(v, 0xFFFF0000u);
    // With this switch the end is counted from the far distance instead: 200 + 50 = 250.
    fog.endFromFar = 1;
    fog.Apply(5, 200, device);
    device->GetRenderState(D3DRS_FOGEND, &v);
    EXPECT_EQ(FromBits(v), 250.0f);
}

TEST_F(SceneStatesTest, ClipPlanesOfTheRequestAndTheMirror) {
    const D3DXPLANE user(1, 0, 0, 0), extra[2] = {D3DXPLANE(0, 1, 0, 0), D3DXPLANE(0, 0, 1, 0)};
    request.extraClipPlanes = extra;
    // Each kind of plane has fixed slots: the request's own plane takes 0, the mirror 1 and the
    // extra planes 2 onwards. A single extra plane therefore gives the mask 1 << 2 = 4, even with
    // slots 0 and 1 empty.
    EXPECT_EQ(SetSceneClipPlanes(device, &request, nullptr), 4u) << "count 0 with planes counts as one";
    float plane[4] = {};
    device->GetClipPlane(2, plane);
    EXPECT_EQ(plane[1], 1.0f);
    request.clipPlane = &user;
    request.extraClipPlaneCount = 2;
    const D3DXPLANE mirror(0, 0, 1, -2);
    // All four slots are in use, so the mask is 1 + 2 + 4 + 8 = 15. The mirror plane (0, 0, 1, -2)
    // is stored negated as (0, 0, -1, 2), which keeps the side where z is at most 2.
    EXPECT_EQ(SetSceneClipPlanes(device, &request, &mirror), 15u);
    device->GetClipPlane(1, plane);
    EXPECT_EQ(plane[2], -1.0f);
    EXPECT_EQ(plane[3], 2.0f);
    DWORD mask = 0;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &mask);
    EXPECT_EQ(mask, 15u);
    // More planes than the device takes are left out.
    std::vector<D3DXPLANE> many(100, D3DXPLANE(0, 1, 0, 0));
    request.extraClipPlanes = many.data();
    request.extraClipPlaneCount = 100;
    // 0x3D is binary 111101: the request's plane in bit 0, no mirror in bit 1, and extra planes in
    // bits 2 to 5. The other 96 find no slot.
    EXPECT_EQ(SetSceneClipPlanes(device, &request, nullptr), 0x3Du) << "planes 2 to 5 of six";
    EXPECT_EQ(SetSceneClipPlanes(device, nullptr, nullptr), 0u);
}

TEST_F(SceneStatesTest, ShadowProjectionPointAndColour) {
    Light_* sun = MakeLight(D3DLIGHT_DIRECTIONAL);
    sun->desc.light.Direction = {0, 0, -1};
    sun->desc.light.Diffuse = {0.25f, 0.5f, 1, 1};
    D3DXVECTOR4 point, colour;
    GetShadowProjection(sun, &point, &colour);
    // A directional light has no position, so the point lies 200 units against its direction: (0,
    // 0, -1) gives (0, 0, 200). The colour is one minus the diffuse colour, (1 - 0.25, 1 - 0.5, 1
    // - 1), with alpha 0.5.
    EXPECT_EQ(point, D3DXVECTOR4(0, 0, 200, 1));
    EXPECT_EQ(colour, D3DXVECTOR4(0.75f, 0.5f, 0, 0.5f));
    Light_* bulb = MakeLight(D3DLIGHT_POINT);
    bulb->desc.light.Position = {1, 2, 3};
    GetShadowProjection(bulb, &point, &colour);
    EXPECT_EQ(point, D3DXVECTOR4(1, 2, 3, 1));
}

} // namespace
