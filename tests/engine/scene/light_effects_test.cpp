/*
 * Pins down how a light becomes camera-facing quads, first as pure computation and then as calls
 * on the engine's device. MakeView turns a view description into the LightEffectView the compute
 * functions take, and PointLight and Directional supply light descriptions that differ from the
 * defaults in a few fields. The early tests compare colours, mirror placement, flare, lens flare
 * and corner positions with values worked out by hand. The LightDrawing fixture then installs
 * small textures, opens a scene and reads the device's call log to see which quads a Light_ draws.
 * In those tests the fixture's SetUp has to finish before any effect is drawn, because it supplies
 * both the textures and the open scene.
 */
#include "engine/render/resources.h"
#include "engine/scene/light_effects.h"
#include "engine/scene/view.h"
#include "platform/d3d9/policy.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A perspective view looking from the eye at the target through a window 2 wide and 1.5 high at
// the target distance; near 1, far 100.
LightEffectView MakeView(D3DXVECTOR3 eye, D3DXVECTOR3 target) {
    // The expectations at the end guard the numbers later tests build on: a half width of 1 and a
    // far distance of 100. If the conversion changed them, the sun's expected width and position
    // further down would be wrong as well.
    ViewDesc desc{};
    desc.eye = eye;
    desc.target = target;
    desc.up = {0, 1, 0};
    desc.extents = desc.baseExtents = {-1, 1, 0.75f, -0.75f};
    desc.nearPlane = 1;
    desc.farPlane = 100;
    View_ view(desc);
    LightEffectView v{};
    EXPECT_EQ(LightEffectViewOf(view, &v), S_OK);
    EXPECT_EQ(v.right, 1.0f);
    EXPECT_EQ(v.farPlane, 100.0f);
    return v;
}

// Intensity 1 leaves the alpha of a lens flare element at its own factor, so a first element with
// alpha 0x1F can be compared directly. What is not set here stays as InitLightDesc leaves it.
LightDesc PointLight(D3DXVECTOR3 position) {
    LightDesc d;
    InitLightDesc(&d);
    d.light.Position = position;
    d.lensFlareIntensity = 1.0f;
    return d;
}

// Built on PointLight so that the lens flare intensity is 1 here too. The direction is the way the
// light travels, so a viewer sees such a light by looking against it.
LightDesc Directional(D3DXVECTOR3 direction) {
    LightDesc d = PointLight({0, 0, 0});
    d.light.Type = D3DLIGHT_DIRECTIONAL;
    d.light.Direction = direction;
    return d;
}

// Eye and target are not set, so the test relies on them starting out equal. The direction of
// sight would then be a vector of length zero, which cannot be normalised, and the conversion has
// to report that instead of handing out a view.
TEST(LightEffects, ViewOfAnEyeOnItsTarget) {
    ViewDesc desc{};
    desc.up = {0, 1, 0};
    desc.extents = {-1, 1, 1, -1};
    desc.nearPlane = 1;
    desc.farPlane = 10;
    View_ view(desc);
    LightEffectView v{};
    EXPECT_EQ(LightEffectViewOf(view, &v), E_FAIL) << "a perspective view without a line of sight";
    EXPECT_EQ(LightEffectViewOf(view, nullptr), E_INVALIDARG);
}

TEST(LightEffects, ColourBytes) {
    struct Case {
        float value;
        BYTE byte;
    };
    // Values are clamped to 0..1 and then rounded to the nearest byte. 0.5 * 255 is 127.5 and must
    // give 128, where plain truncation would give 127. NaN compares false with everything, so a
    // clamp has to be written so that it ends at 0 and not in an undefined conversion. 31 / 255
    // must come back as 31, since the element colours are built from such bytes.
    for (const Case& c : {Case{1.0f, 255}, Case{7.0f, 255}, Case{0.0f, 0}, Case{-2.0f, 0}, Case{NAN, 0},
                          Case{0.5f, 128}, Case{0.2f, 51}, Case{31.0f / 255, 31}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EffectColorByte(c.value), c.byte);
    }
}

// The effect colour is the sum of the colours whose use flag is set, scaled so that its largest
// component becomes 1. A false result means there is nothing to show, and the tests look at the
// colour only after a true one.
TEST(LightEffects, EffectColourSumsTheColoursThatCount) {
    LightDesc d = PointLight({0, 0, 0});
    D3DXVECTOR3 color;
    ASSERT_TRUE(LightEffectColor(d, &color));
    EXPECT_EQ(color, D3DXVECTOR3(1, 1, 1)) << "ambient, diffuse and specular grey add up to white";

    d.light.Diffuse = {1, 0.5f, 0, 1};
    // With ambient and specular switched off the sum is the diffuse colour alone, so the expected
    // values can be read straight from the next assignments.
    d.useAmbient = d.useSpecular = 0;
    ASSERT_TRUE(LightEffectColor(d, &color));
    EXPECT_EQ(color, D3DXVECTOR3(1, 0.5f, 0));
    // The largest component is 0.5, so everything is divided by 0.5: (0.5, 0.25, 0) becomes (1,
    // 0.5, 0), the same colour as before. Brightness is lost and only the hue stays.
    d.light.Diffuse = {0.5f, 0.25f, 0, 1};
    ASSERT_TRUE(LightEffectColor(d, &color));
    EXPECT_EQ(color, D3DXVECTOR3(1, 0.5f, 0)) << "brought up to the largest component";

    d.useDiffuse = 0;
    EXPECT_FALSE(LightEffectColor(d, &color)) << "no colour counts";
    d.useDiffuse = 1;
    // The flag is set but the sum is zero. Scaling to the largest component would divide by zero
    // here, so black has to be turned down before that step.
    d.light.Diffuse = {0, 0, 0, 1};
    EXPECT_FALSE(LightEffectColor(d, &color)) << "black";
}

TEST(LightEffects, MirrorPlaneHidesOrReflects) {
    // The plane z = 0 with its normal along +z. The signed distance of a point is simply its z, so
    // positive z is the side that the mirror shows.
    const D3DXPLANE floor(0, 0, 1, 0);
    struct Case {
        const char* what;
        LightDesc desc;
        bool shown;
        D3DXVECTOR3 position, direction;
    };
    // A light at z 2 is 2 in front of the plane and moves by twice that distance to z -2, while
    // one at z -2 lies behind it and is hidden. A directional light has no useful position, so its
    // direction decides: (0, 0, -1) runs against the normal and is reflected to (0, 0, 1), while
    // (0, 0, 1) comes from behind. The point light's direction is reflected as well.
    const Case cases[] = {
        {"point light above", PointLight({1, 2, 2}), true, {1, 2, -2}, {0, 0, 1}},
        {"point light below", PointLight({1, 2, -2}), false, {}, {}},
        {"sun shining down", Directional({0, 0, -1}), true, {0, 0, 0}, {0, 0, 1}},
        {"sun from below", Directional({0, 0, 1}), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These are filled only when the light is shown, which is why the loop leaves before
        // reading them for a hidden light.
        D3DXVECTOR3 p, d;
        ASSERT_EQ(MirroredLightPlacement(c.desc, &floor, &p, &d), c.shown);
        if (!c.shown) continue;
        EXPECT_NEAR(p.x, c.position.x, 1e-6);
        EXPECT_NEAR(p.z, c.position.z, 1e-6);
        EXPECT_NEAR(d.z, c.direction.z, 1e-6);
    }
    D3DXVECTOR3 p, d;
    // This is the light that the floor hid above. Without a plane nothing is tested or reflected,
    // so it comes back where it was.
    ASSERT_TRUE(MirroredLightPlacement(PointLight({1, 2, -2}), nullptr, &p, &d));
    EXPECT_EQ(p, D3DXVECTOR3(1, 2, -2)) << "no mirror: as placed";
}

// A point light's flare is a quad of the light's own size at the light's own position. A
// directional light has no position, so its flare is placed far away along the direction it comes
// from and enlarged to stay visible there.
TEST(LightEffects, FlareSitsAtTheLightOrOnTheFarPlane) {
    const LightEffectView view = MakeView({0, 0, 10}, {0, 0, 0});
    LightDesc point = PointLight({1, 2, 3});
    // Flare types are offset by 2 from the texture list: type 4 gives index 2 here, and type 3
    // gives index 1 in the drawing test below.
    point.flareType = 4;
    point.flareSize = 2;
    LightBillboard flare;
    ASSERT_TRUE(ComputeFlare(point, view, nullptr, &flare));
    EXPECT_EQ(flare.centre, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(flare.width, 2.0f);
    EXPECT_EQ(flare.texture, 2u) << "flare type 4 shows texture 2";
    // The alpha 0.5 becomes 128, or 0x80, by the same rounding as in ColourBytes. The colour part
    // is white because the default ambient, diffuse and specular colours sum to white.
    EXPECT_EQ(flare.color, 0x80FFFFFFu) << "alpha from flareAlpha 0.5";
    EXPECT_TRUE(flare.depthTest);

    // The sun behind the viewer's back: on the far plane straight ahead, scaled by far / width.
    LightDesc sun = Directional({0, 0, 1});
    ASSERT_TRUE(ComputeFlare(sun, view, nullptr, &flare));
    EXPECT_NEAR(flare.centre.x, 0, 1e-3);
    EXPECT_NEAR(flare.centre.y, 0, 1e-3);
    // The viewer stands at z 10 and looks along -z, so a far distance of 100 puts the far plane at
    // z -90. The bounds leave room for a position slightly in front of the plane, where the quad
    // is not clipped by it.
    EXPECT_LT(flare.centre.z, -85.0f);
    EXPECT_GT(flare.centre.z, -91.0f);
    // The window is 2 wide and the far distance is 100, so the factor is 100 / 2 = 50 on the
    // default flare size.
    EXPECT_EQ(flare.width, 50.0f);
    // Light travelling along -z goes the same way as the line of sight, so its source lies at the
    // viewer's back and there is no flare to place.
    EXPECT_FALSE(ComputeFlare(Directional({0, 0, -1}), view, nullptr, &flare)) << "a sun the view turns from";
}

TEST(LightEffects, LensFlareElements) {
    const LightEffectView view = MakeView({0, 0, 10}, {0, 0, 0});
    struct Case {
        int32_t type;
        size_t count;
    };
    // The type picks a fixed row of elements: 2, 4 or 6 of them for types 2, 3 and 4. Other
    // values, below or above, give an empty result and not an error.
    for (const Case& c : {Case{2, 2}, Case{3, 4}, Case{4, 6}, Case{1, 0}, Case{0, 0}, Case{5, 0}}) {
        SCOPED_TRACE(c.type);
        LightDesc d = PointLight({3, 0, 0});
        d.lensFlareType = c.type;
        EXPECT_EQ(ComputeLensFlare(d, view, nullptr).size(), c.count);
    }

    LightDesc d = PointLight({3, 0, 0});
    d.lensFlareType = 3;
    d.lensFlareSize = 10;
    // A colour with three different components shows whether each channel is multiplied by its own
    // component. Its largest component is already 1, so no scaling interferes.
    d.light.Diffuse = {1, 0.25f, 0, 1};
    d.useAmbient = d.useSpecular = 0;
    const std::vector<LightBillboard> flare = ComputeLensFlare(d, view, nullptr);
    ASSERT_EQ(flare.size(), 4u);
    // Element factors 0x1FFFFFFF, 0x2FFF1F1F, 0x2FFFFFFF, 0x2F1F1FFF times the colour (1, 0.25, 0).
    EXPECT_EQ(flare[0].color, 0x1FFF4000u);
    // Each byte of the factor is multiplied and rounded. In 0x2FFF1F1F green is 0x1F, and 31 *
    // 0.25 = 7.75 gives 8. In the first element green is 255 * 0.25 = 63.75, which gives 64, or
    // 0x40. Alpha keeps the factor's own byte because the intensity is 1.
    EXPECT_EQ(flare[1].color, 0x2FFF0800u);
    EXPECT_EQ(flare[3].color, 0x2F1F0800u);
    EXPECT_EQ(flare[0].width, 20.0f) << "size factor 2 times lensFlareSize";
    // Here the size factor is 0.5, so 0.5 * 10 = 5. Sizes follow lensFlareSize, not the flareSize
    // that the plain flare uses.
    EXPECT_EQ(flare[2].height, 5.0f);
    EXPECT_EQ(flare[1].texture, 1u);
    // Unlike the plain flare, which is tested against depth, these quads are meant to lie over
    // whatever the scene has drawn.
    EXPECT_FALSE(flare[0].depthTest);
    // The line runs through the target across the sight, towards the light for positive steps.
    EXPECT_LT(flare[0].centre.x, 0.0f);
    // The light sits at x 3, so elements with a positive step are on its side of the target and
    // the first one, with a negative step, is opposite.
    EXPECT_GT(flare[3].centre.x, 0.0f);
    for (const LightBillboard& b : flare) {
        EXPECT_EQ(b.centre.y, 0.0f);
        EXPECT_EQ(b.centre.z, 0.0f);
    }
    // Elements 2 and 3 stand at steps 0.2 and 0.7 along the line. Comparing their ratio checks the
    // steps without fixing how long the line is.
    EXPECT_NEAR(flare[2].centre.x / flare[3].centre.x, 0.2f / 0.7f, 1e-6);
}

// In the other lens flare tests the target is the origin, so a computation that mixed up a
// position with an offset from the target would still pass them. Moving eye, target and light
// together exposes that.
TEST(LightEffects, LensFlareMovesWithTheScene) {
    // The same scene moved away from the origin shows the same flare, moved.
    const D3DXVECTOR3 shift(100, -50, 7);
    LightDesc d = PointLight({3, 1, 0});
    d.lensFlareType = 4;
    const std::vector<LightBillboard> here = ComputeLensFlare(d, MakeView({0, 0, 10}, {0, 0, 0}), nullptr);
    d.light.Position = D3DXVECTOR3(3, 1, 0) + shift;
    const std::vector<LightBillboard> there =
        ComputeLensFlare(d, MakeView(D3DXVECTOR3(0, 0, 10) + shift, shift), nullptr);
    ASSERT_EQ(here.size(), there.size());
    for (size_t i = 0; i < here.size(); ++i) {
        SCOPED_TRACE(i);
        const D3DXVECTOR3 moved = there[i].centre - shift;
        // The tolerance is wider than elsewhere because the shifted coordinates are around 100,
        // where a float has fewer digits left for small differences.
        EXPECT_NEAR(moved.x, here[i].centre.x, 1e-3);
        EXPECT_NEAR(moved.y, here[i].centre.y, 1e-3);
        EXPECT_NEAR(moved.z, here[i].centre.z, 1e-3);
        EXPECT_EQ(there[i].color, here[i].color);
    }
}

TEST(LightEffects, LensFlareIntensityOfSunsAndSpots) {
    const LightEffectView view = MakeView({0, 0, 10}, {0, 0, 0});
    // A spot light seen at angle a off its axis; theta 0.5, phi 1.0.
    auto spot = [](float a, BYTE softEdge) {
        // The light stands on the line of sight at z -5 and the viewer at z 10, so the way from
        // light to viewer is (0, 0, 1). The dot product with this direction is cos(a), which makes
        // a the angle off the axis.
        LightDesc d = Directional({-std::sin(a), 0, std::cos(a)});
        d.light.Type = D3DLIGHT_SPOT;
        d.light.Position = {0, 0, -5};
        // Theta and Phi are full cone angles, so the half angles that a is compared with are 0.25
        // and 0.5. That places 0.4 between the inner and the outer cone and 0.6 outside both.
        d.light.Theta = 0.5f;
        d.light.Phi = 1.0f;
        d.light.Falloff = 1.0f;
        d.spotSoftEdge = softEdge;
        d.lensFlareType = 2;
        return d;
    };
    struct Case {
        const char* what;
        LightDesc desc;
        int alpha; // of the first element, factor 0x1F; -1: nothing drawn
    };
    // Full strength is 0x1F, or 31. At 0.4 the cosine is about 0.921, so a hard-edged spot gives
    // 28.55, rounded to 29. With the soft edge it also fades between the half angles: (0.4 - 0.25)
    // / 0.25 = 0.6 is lost, 0.4 remains, and 28.55 * 0.4 = 11.4 gives 11. A light that contributes
    // nothing gives no elements at all, not transparent ones.
    const Case cases[] = {
        {"sun in view", Directional({0, 0, 1}), 31},
        {"sun behind", Directional({0, 0, -1}), -1},
        {"spot on axis", spot(0, 1), 31},
        {"spot inside its cone", spot(0.4f, 0), 29},  // 31 cos 0.4
        {"spot in its soft edge", spot(0.4f, 1), 11}, // 31 cos 0.4 (1 - 0.15 / 0.25)
        {"spot outside its cone", spot(0.6f, 0), -1},
    };
    // Taken by value because the next step writes to it: the two suns have no lens flare type of
    // their own yet.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        c.desc.lensFlareType = 2;
        const std::vector<LightBillboard> flare = ComputeLensFlare(c.desc, view, nullptr);
        if (c.alpha < 0) {
            EXPECT_TRUE(flare.empty());
            continue;
        }
        ASSERT_EQ(flare.size(), 2u);
        EXPECT_EQ(static_cast<int>(flare[0].color >> 24), c.alpha);
    }
}

TEST(LightEffects, BillboardFacesTheCamera) {
    const LightEffectView view = MakeView({0, 0, 10}, {0, 0, 0});
    BillboardVertex corners[4];
    BillboardCorners(view, {1, 2, 3}, 4, 2, corners);
    // The quad is centred on (1, 2, 3), so a width of 4 spans x from -1 to 3 and a height of 2
    // spans y from 1 to 3. The corners run around the edge, which a triangle fan needs; listed row
    // by row, the two triangles would overlap. Here u grows with x and v with y.
    const BillboardVertex expected[4] = {
        {-1, 1, 3, 0, 0}, {3, 1, 3, 1, 0}, {3, 3, 3, 1, 1}, {-1, 3, 3, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-6);
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-6);
        EXPECT_EQ(corners[i].u, expected[i].u);
        EXPECT_EQ(corners[i].v, expected[i].v);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing on the engine's device, with the light textures of the resources

class LightDrawing : public wq5test::EngineTest {
protected:
    // The base SetUp comes first because both the resources and the device belong to the engine it
    // starts. The images are single white pixels, so only their presence matters. Id 201 is left
    // out on purpose for the test of a missing texture.
    void SetUp() override {
        EngineTest::SetUp();
        const std::string png = wq5test::PngBytes(1, 1, {0xFFFFFFFF});
        for (int id = 200; id <= 206; ++id)
            if (id != 201)
                engine::SetResource(kLightTextureResourceType, id, std::vector<BYTE>(png.begin(), png.end()));
        device = engine->MainDevice();
        ASSERT_NE(device, nullptr);
        // The renderer draws the effects inside its scene.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Switched on last, after the setup's own work on the device, so that the log is about
        // what the test draws.
        platform::d3d9::EnableCallLog(true);
    }
    // The scene is closed while the engine still owns the device. The check for null matters
    // because this also runs when SetUp stopped early at a failed assertion.
    void TearDown() override {
        platform::d3d9::EnableCallLog(false);
        if (device) device->EndScene();
        EngineTest::TearDown();
    }
    // Gives copies of the logged calls in the order they were made, so they stay usable after the
    // log is cleared.
    std::vector<platform::d3d9::LoggedCall> Calls(const std::string& method) {
        std::vector<platform::d3d9::LoggedCall> out;
        for (const auto& call : platform::d3d9::CallLog(device))
            if (call.method == method) out.push_back(call);
        return out;
    }
    // The texture factors of the quads drawn, in order.
    std::vector<uint64_t> DrawnColors() {
        // A quad gets its colour through the texture factor render state and not through its
        // vertices, so that state has to be set once per quad. The closing comparison with the
        // number of draws catches a quad that reuses the colour of the one before.
        std::vector<uint64_t> colors;
        for (const auto& call : platform::d3d9::CallLog(device))
            if (call.method == "SetRenderState" && call.U(0) == D3DRS_TEXTUREFACTOR)
                colors.push_back(call.U(1));
        EXPECT_EQ(Calls("DrawPrimitive").size(), colors.size());
        return colors;
    }
    // Borrowed from the engine and not released here. It must not be used after the base TearDown.
    IDirect3DDevice9* device = nullptr;
    // Initialised when the fixture object is built, before SetUp runs, so MakeView has to work
    // without help from SetUp.
    const LightEffectView view = MakeView({0, 0, 10}, {0, 0, 0});
};

TEST_F(LightDrawing, FlareIsOneQuadOfItsTexture) {
    LightDesc d = PointLight({0, 0, 0});
    d.flareType = 3;
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&d, &light), S_OK);
    ASSERT_EQ(light->DrawFlare(device, &view, nullptr), S_OK);
    EXPECT_EQ(DrawnColors(), (std::vector<uint64_t>{0x80FFFFFF}));
    const auto fans = Calls("DrawPrimitive");
    ASSERT_EQ(fans.size(), 1u);
    // A fan of two triangles over four corners is one quad, matching the corner order of
    // BillboardCorners.
    EXPECT_EQ(fans[0].U(0), static_cast<uint64_t>(D3DPT_TRIANGLEFAN));
    EXPECT_EQ(fans[0].U(2), 2u);
    ASSERT_EQ(engine->lightEffectTexturesB.size(), 4u);
    auto* texture = static_cast<Texture_*>(engine->lightEffectTexturesB[1]);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Calls("SetTexture").front().P(1), texture->DefaultTexture());

    // Left for the next draw: lighting and the depth test on, no texture transform; the flare did
    // not write depth.
    DWORD value = 0;
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, TRUE);
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, TRUE);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    EXPECT_EQ(value, FALSE);
    device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTTFF_DISABLE));

    // No flare, a texture the list does not have, a mirror that hides the light.
    platform::d3d9::ClearCallLog(device);
    // Type 0 is below the first texture and type 6 would be index 4 in a list of four. Having
    // nothing to draw is a normal outcome, so the result stays S_OK and only the log shows the
    // difference.
    for (int32_t type : {kNoFlare, 0, 6}) {
        light->desc.flareType = type;
        EXPECT_EQ(light->DrawFlare(device, &view, nullptr), S_OK);
    }
    // A valid flare type again, so that in the next call only the mirror can be what keeps the
    // quad away. The light is moved behind the floor by writing to the description directly.
    light->desc.flareType = 2;
    light->desc.light.Position = {0, 0, -1};
    const D3DXPLANE floor(0, 0, 1, 0);
    const D3DXPLANE* mirror = &floor;
    EXPECT_EQ(light->DrawFlare(device, &view, &mirror), S_OK);
    // Without a view there is no camera for a quad to face, so nothing is drawn, and this too is
    // no error.
    EXPECT_EQ(light->DrawFlare(device, nullptr, nullptr), S_OK);
    EXPECT_TRUE(Calls("DrawPrimitive").empty());
    // The mirror is passed as a pointer to a pointer, so either level may be null. With a null
    // plane the light behind the floor is drawn after all, which gives the single draw expected
    // next.
    const D3DXPLANE* noPlane = nullptr;
    EXPECT_EQ(light->DrawFlare(device, &view, &noPlane), S_OK);
    EXPECT_EQ(Calls("DrawPrimitive").size(), 1u) << "a mirror pointer without a plane is no mirror";
    QVReleaseLight(&light);
}

TEST_F(LightDrawing, LensFlareEndsAtAMissingTexture) {
    // Resource 201, texture 1 of the first list, is missing: type 3 uses it for its second element.
    Light_* light = nullptr;
    LightDesc d = PointLight({3, 0, 0});
    ASSERT_EQ(CreateLight(&d, &light), S_OK);
    // Set after creation, directly on the light, so one light can serve both types.
    light->desc.lensFlareType = 3;
    ASSERT_EQ(light->DrawLensFlare(device, &view, nullptr), S_OK);
    // The elements go out in order and drawing ends at the first one without a texture. Type 3 has
    // four elements and the second is affected, so the two after it are not drawn either, and the
    // call still succeeds.
    EXPECT_EQ(DrawnColors(), (std::vector<uint64_t>{0x1FFFFFFF}));
    platform::d3d9::ClearCallLog(device);
    light->desc.lensFlareType = 2; // textures 0 and 2
    ASSERT_EQ(light->DrawLensFlare(device, &view, nullptr), S_OK);
    EXPECT_EQ(DrawnColors(), (std::vector<uint64_t>{0x1FFFFFFF, 0x2FFFFFFF}));
    QVReleaseLight(&light);
}

} // namespace
