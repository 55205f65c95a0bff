// What an object stream brings besides its objects, as a control that loads the file shows it: its
// light sets with the current set and the shadow switches, the objects' own lights, the picture
// planes, the background with its pictures (record 280) and the two lists of background overlays.
#include "engine/render/light_buffer_options.h"
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "formats/p3d/p3d_format.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using playertest::OwnHost;
using StreamScene = playertest::OwnHouseTest;

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Light_* MakeLight(D3DLIGHTTYPE type, D3DCOLORVALUE colour) {
    LightDesc desc{};
    InitLightDesc(&desc);
    desc.light.Type = type;
    desc.light.Diffuse = desc.light.Specular = colour;
    desc.light.Direction = {-0.6f, -1.0f, -0.5f}; // onto the faces the viewer sees
    desc.light.Range = 100;
    desc.light.Attenuation0 = 1;
    Light_* light = nullptr;
    EXPECT_EQ(CreateLight(&desc, &light), S_OK);
    return light;
}

// The channels of a picture's pixel (0xAARRGGBB).
struct Rgb {
    int r, g, b;
};
Rgb At(const platform::testing::Image& image, int x, int y) {
    const uint32_t c = image.At(x, y);
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>(c & 0xFF)};
}

TEST_F(StreamScene, TheStreamsLightsPlanesOverlaysAndBackgroundShowWithItsObject) {
    std::vector<Object_*> house = playertest::DecodeObjectFile(house_);
    ASSERT_EQ(house.size(), 1u);
    // The house brings a light of its own for a light slot of its model.
    Object_* object = house[0];
    object->model->points.push_back(ModelPoint{{0, -4, 3}, {1, 1, 1}, 1});
    Light_* lamp = MakeLight(D3DLIGHT_POINT, {0.2f, 0.2f, 1.0f, 1.0f});
    ASSERT_EQ(ObjectSetLight(object, 0, lamp), S_OK);

    // One light set of one warm light; set 0 current, both shadow switches on.
    Light_* warm = MakeLight(D3DLIGHT_DIRECTIONAL, {1.0f, 0.8f, 0.5f, 1.0f});
    const std::vector<LightList> sets{{warm}};
    LightBufOptions options{};
    InitLightBufOptions(&options);
    options.Intensity = 0.6f;
    // Two picture planes (upright squares in the x-z plane before the house), the second showing
    // the background; one overlay behind the scene and
    // one before it, placed in pixels.
    Material_* green = nullptr;
    Material_* blue = nullptr;
    Material_* yellow = nullptr;
    ASSERT_EQ(CreateColorMaterial(0.1f, 0.8f, 0.1f, 1.0f, &green), S_OK);
    ASSERT_EQ(CreateColorMaterial(0.1f, 0.1f, 0.9f, 1.0f, &blue), S_OK);
    ASSERT_EQ(CreateColorMaterial(0.9f, 0.9f, 0.1f, 1.0f, &yellow), S_OK);
    green->d3dMaterial.Emissive = {0.1f, 0.7f, 0.1f, 1.0f}; // seen whatever the light
    P3DTableEntry36 planes[2]{};
    const float placed[2][5] = {{1.0f, 0.4f, 1.2f, 1.2f, 1.2f}, {3.0f, 0.4f, 1.2f, 1.0f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 5; ++k)
            planes[i].values[k] = Bits(placed[i][k]);
        planes[i].material = green;
    }
    planes[1].flags[1] = 1;
    P3DTableEntry76 overlays[2]{};
    const float rects[2][4] = {{250, 300, 10, 40}, {10, 60, 10, 40}};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 4; ++k)
            overlays[i].values[k] = Bits(rects[i][k]);
        overlays[i].moreValues[11] = Bits(1.0f); // reference sizes
        overlays[i].moreValues[12] = Bits(1.0f);
    }
    overlays[0].material = yellow;
    overlays[1].material = blue;
    // The background: the brick picture, named in the record that carries the description.
    Texture_* brick = nullptr;
    const std::string brickFile = std::string(WQ5_SAMPLES_DIR) + "/house/brick.png";
    ASSERT_EQ(LoadTexture(brickFile.c_str(), nullptr, &brick), S_OK);
    BackgroundDesc background{};
    InitBackgroundDesc(&background);
    background.kind = kBackgroundPicture;
    background.textureCount = 1;
    background.textures = &brick;

    P3DWriteParams params{};
    InitP3DWriteParams(&params);
    params.valid |= kP3DValidLightSets | kP3DValidLightBufferOptions | kP3DValidBackground;
    params.lightSets = &sets;
    params.lightBufferOptions = &options;
    params.lightSetWord = player::kStreamAutoShadows | player::kStreamSecondShadowFlag;
    params.entry36Count = 2;
    params.entries36 = planes;
    params.entry76Count = 2;
    params.entry76Value = 1; // the first overlay goes behind the scene, the second before it
    params.entries76 = overlays;
    params.background = &background;
    BYTE* bytes = nullptr;
    DWORD size = 0;
    ASSERT_EQ(P3DEncode(house.data(), 1, &params, &bytes, &size, nullptr, &kP3DFormatObjectConversion), S_OK);
    const std::filesystem::path file = dir_.path() / "scene.z3q";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    for (Object_*& o : house)
        QVReleaseObject(&o);
    for (Light_* light : {lamp, warm})
        QVReleaseLight(&light);
    for (Material_* m : {green, blue, yellow})
        QVReleaseMaterial(&m);
    QVReleaseTexture(&brick);

    OwnHost host(320, 240);
    host.Activate(true);
    BSTR name = wq5test::NewBstr(file.string());
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->LoadObject(name, &ok), S_OK);
    SysFreeString(name);
    ASSERT_TRUE(ok);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_stream_scene");
    player::CPreviewCtrl* control = host.Control();

    // The stream's light set lights the frame instead of the default rig.
    ASSERT_EQ(control->LightSets().size(), 1u);
    ASSERT_EQ(control->LightSets()[0].size(), 1u);
    LightDesc desc{};
    ASSERT_EQ(GetLightDesc(control->LightSets()[0][0], &desc), S_OK);
    EXPECT_FLOAT_EQ(desc.light.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(desc.light.Diffuse.g, 0.8f);
    EXPECT_EQ(control->CurrentLightSet(), 0u);
    EXPECT_NE(std::find(control->LightList().begin(), control->LightList().end(), control->LightSets()[0][0]),
              control->LightList().end());
    EXPECT_TRUE(control->AutoShadowUpdate());
    EXPECT_TRUE(control->SecondShadowFlag());
    EXPECT_FLOAT_EQ(control->ShadowSettings().Intensity, 0.6f);
    // The object's own light is the control's object light, and the object lights the scene.
    ASSERT_EQ(control->ObjectLights().size(), 1u);
    EXPECT_TRUE(control->LightsFromObjects());
    const player::ObjectEntry* entry = control->Objects().Find(0);
    ASSERT_TRUE(entry && entry->object);
    EXPECT_EQ(entry->object->lampsOn, 1);

    // The planes stand where the records put them, as 1 x 1 squares scaled.
    const std::vector<Object_*> planeObjects = control->PicturePlaneObjects();
    ASSERT_EQ(planeObjects.size(), 2u);
    D3DXVECTOR3 low, high;
    ASSERT_EQ(ObjectGetBoundingBox(planeObjects[0], &low, &high), S_OK);
    EXPECT_NEAR((low.x + high.x) / 2, 1.0f, 1e-3f);
    EXPECT_NEAR(high.x - low.x, 1.2f, 1e-3f);
    EXPECT_NEAR(high.z - low.z, 1.2f, 1e-3f);
    EXPECT_NEAR((low.y + high.y) / 2, 0.4f, 1e-3f);

    D3DXMATRIX viewProjection;
    ASSERT_EQ(GetViewViewProjection(control->EngineView(), &viewProjection), S_OK);
    D3DXVECTOR3 centre((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2), projected;
    D3DXVec3TransformCoord(&projected, &centre, &viewProjection);
    const Rgb plane = At(shot, static_cast<int>((projected.x + 1) / 2 * 320),
                         static_cast<int>((projected.y + 1) / 2 * 240));
    EXPECT_GT(plane.g, plane.r + 40);
    EXPECT_GT(plane.g, plane.b + 40);

    // The overlays are laid out in pixels and drawn by the background.
    ASSERT_EQ(control->StreamOverlays(0).size(), 1u);
    ASSERT_EQ(control->StreamOverlays(1).size(), 1u);
    const OverlayItem& front = control->StreamOverlays(1)[0];
    EXPECT_FLOAT_EQ(front.x0, 10);
    EXPECT_FLOAT_EQ(front.x1, 60);
    EXPECT_FLOAT_EQ(front.y0, 10);
    EXPECT_FLOAT_EQ(front.y1, 40);
    const Rgb overlay = At(shot, 35, 25);
    EXPECT_GT(overlay.b, 150);
    EXPECT_LT(overlay.r, 100);
    const Rgb behind = At(shot, 275, 25);
    EXPECT_GT(behind.r, 150);
    EXPECT_GT(behind.g, 150);
    EXPECT_LT(behind.b, 100);

    // The background came with its picture from the record.
    const BackgroundDesc& shown = control->Background();
    EXPECT_EQ(shown.kind, kBackgroundPicture);
    ASSERT_EQ(shown.textureCount, 1u);
    EXPECT_NE(shown.textures[0], nullptr);

    // An unload takes all of it away.
    control->UnloadAll();
    EXPECT_TRUE(control->LightSets().empty());
    EXPECT_TRUE(control->ObjectLights().empty());
    EXPECT_TRUE(control->PicturePlaneObjects().empty());
    EXPECT_TRUE(control->StreamOverlays(0).empty());
    EXPECT_TRUE(control->StreamOverlays(1).empty());
}

} // namespace
