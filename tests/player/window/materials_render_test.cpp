// What a person sees of the material members: the sample house with a replaced material and a
// replaced texture, and lit by a second light set. The pictures go to snapshots/.
#include "engine/render/engine_api.h"
#include "engine/scene/light.h"
#include "platform/com/object.h"
#include "platform/com/utf16.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "player/control/private.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/player/support/own_host.h"
#include "tests/support/bstr.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using playertest::OwnHost;

using wq5test::Bstr;

// The pixels that differ by more than 24 in a channel.
size_t Changed(const platform::testing::Image& a, const platform::testing::Image& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                         static_cast<int>((b.pixels[i] >> shift) & 0xFF)) > 24) {
                ++changed;
                break;
            }
    return changed;
}

// The sums of red and of another channel (8: green, 0: blue) over the pixels that are not the
// grey background.
std::pair<double, double> RedAnd(const platform::testing::Image& image, int shift) {
    double red = 0, other = 0;
    for (uint32_t p : image.pixels) {
        if ((p & 0xFFFFFF) == 0xC0C0C0) continue;
        red += (p >> 16) & 0xFF;
        other += (p >> shift) & 0xFF;
    }
    return {red, other};
}
std::pair<double, double> RedGreen(const platform::testing::Image& image) {
    return RedAnd(image, 8);
}
std::pair<double, double> RedBlue(const platform::testing::Image& image) {
    return RedAnd(image, 0);
}

Light_* DirectionalLight(float r, float g, float b) {
    LightDesc desc{};
    desc.light.Type = D3DLIGHT_DIRECTIONAL;
    desc.light.Diffuse = {r, g, b, 1};
    desc.light.Ambient = {r * 0.3f, g * 0.3f, b * 0.3f, 1};
    desc.light.Direction = {-0.4f, -0.5f, -0.75f};
    desc.useDiffuse = desc.useAmbient = 1;
    desc.colorScale = 1;
    Light_* light = nullptr;
    EXPECT_EQ(CreateLight(&desc, &light), S_OK);
    return light;
}

class MaterialsRender : public playertest::OwnHouseTest {};

TEST_F(MaterialsRender, AReplacedMaterialAndTextureShowOnTheHouse) {
    OwnHost host(320, 240);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    ShowHouse(host);
    const platform::testing::Image before = host.Paint();
    platform::testing::SaveImage(before, "player_materials_before");
    IWQ5Player2* player = host.Player();
    LONG subsets = 0;
    ASSERT_EQ(player->GetSubsetCount(&subsets), S_OK);
    ASSERT_GE(subsets, 2);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Part 0 blue, its texture mixed with the colour (the replacement keeps the part's texture);
    // part 1 the walls' picture.
    ASSERT_EQ(player->ReplaceMaterial(-2, RGB(40, 60, 230), RGB(255, 255, 255), 0, 1, 0.4f, 0.3f,
                                      wq5MatFlagMixTexCol, &ok),
              S_OK);
    EXPECT_TRUE(ok);
    Bstr brick(std::string(WQ5_SAMPLES_DIR) + "/house/brick.png");
    ASSERT_EQ(player->ReplaceTexture(-3, brick.value, &ok), S_OK);
    EXPECT_TRUE(ok);
    const platform::testing::Image after = host.Paint();
    platform::testing::SaveImage(after, "player_materials_replaced");
    EXPECT_GT(Changed(before, after), 2000u);
    const auto [red, blue] = RedBlue(after);
    const auto [redBefore, blueBefore] = RedBlue(before);
    EXPECT_GT(blue / red, 1.3 * (blueBefore / redBefore)) << "the blue part takes the place of a red one";
}

TEST_F(MaterialsRender, ASwitchedLightSetLightsTheHouseInItsColour) {
    OwnHost host(320, 240);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    ShowHouse(host);
    player::IWQ5PlayerPrivate4* hostInterface = nullptr;
    ASSERT_EQ(host.Player()->QueryInterface(player::IID_IWQ5PlayerPrivate4,
                                            reinterpret_cast<void**>(&hostInterface)),
              S_OK);
    std::vector<std::vector<Light_*>> sets = {{DirectionalLight(1, 1, 1)},
                                              {DirectionalLight(1, 0.15f, 0.1f)}};
    ASSERT_EQ(hostInterface->SetLightSets(&sets), S_OK);
    hostInterface->Release();
    for (auto& set : sets)
        for (Light_*& light : set)
            QVReleaseLight(&light);
    ASSERT_EQ(host.Player()->SelectLightSet(0), S_OK);
    const platform::testing::Image white = host.Paint();
    platform::testing::SaveImage(white, "player_light_set_white");
    ASSERT_EQ(host.Player()->SelectLightSet(1), S_OK);
    const platform::testing::Image red = host.Paint();
    platform::testing::SaveImage(red, "player_light_set_red");
    const auto [r0, g0] = RedGreen(white);
    const auto [r1, g1] = RedGreen(red);
    EXPECT_GT(r1 / g1, 1.3 * (r0 / g0)) << "the red set turns the picture red";
    // A number beyond the sets changes nothing.
    ASSERT_EQ(host.Player()->SelectLightSet(2), S_OK);
    EXPECT_EQ(Changed(red, host.Paint()), 0u);
}

// Records the arguments of every MaterialDragMove (first to last).
class DragSink final : public playertest::EventsDispatch {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        if (dispid != 16 || params->cArgs != 14) return S_OK;
        std::vector<double> args;
        for (UINT i = params->cArgs; i-- > 0;)
            args.push_back(params->rgvarg[i].vt == VT_I4 ? params->rgvarg[i].lVal : params->rgvarg[i].fltVal);
        moves.push_back(args);
        return S_OK;
    }
    std::vector<std::vector<double>> moves;
};

// The material drag over a square whose texture runs from 0 to 1 with x and y: the point under
// the window's centre, its texture coordinates and the part's numbers.
TEST_F(MaterialsRender, TheMaterialDragReportsTheTextureCoordinatesUnderThePointer) {
    const wq5test::Bytes container =
        wq5test::WriteObjectContainer(wq5test::WriteObjectBody(wq5test::SquareLayout()), true);
    const std::string square =
        dir_.write("square.wq5", std::string(container.begin(), container.end())).string();
    OwnHost host(200, 200);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    Bstr file(square);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->LoadObject(file.value, &ok), S_OK);
    ASSERT_TRUE(ok);
    platform::testing::SaveImage(host.Paint(), "player_material_drag_square");
    auto* sink = new DragSink;
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink);
    player::CPreviewCtrl* control = host.Control();
    EXPECT_FALSE(control->MaterialDragAt(POINT{2, 2}, 16, false)) << "the background";
    const POINT points[] = {{100, 100}, {125, 105}, {80, 95}, {100, 125}};
    for (const POINT& p : points)
        ASSERT_TRUE(control->MaterialDragAt(p, 16, false)) << p.x << "," << p.y;
    ASSERT_EQ(sink->moves.size(), 4u);
    for (size_t i = 0; i < sink->moves.size(); ++i) {
        const std::vector<double>& m = sink->moves[i];
        EXPECT_EQ(m[0], 16);
        EXPECT_EQ(m[1], 0) << "material index";
        EXPECT_EQ(m[2], -1) << "untextured";
        EXPECT_EQ(m[4], 0) << "entry 0";
        EXPECT_NEAR(m[7], 0.0, 1e-4) << "on the square's plane";
        EXPECT_EQ(m[8], points[i].x);
        EXPECT_EQ(m[9], points[i].y);
        // The square's texture coordinates are its x and y.
        EXPECT_NEAR(m[12], m[5], 1e-4) << i;
        EXPECT_NEAR(m[13], m[6], 1e-4) << i;
        EXPECT_GT(m[5], 0.0);
        EXPECT_LT(m[5], 1.0);
        EXPECT_GT(m[6], 0.0);
        EXPECT_LT(m[6], 1.0);
    }
    EXPECT_GT(std::hypot(sink->moves[1][5] - sink->moves[0][5], sink->moves[1][6] - sink->moves[0][6]), 0.05);
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

// A container's embedded picture is the texture of its square: left half red, right half blue, on
// screen instead of the material's grey.
TEST_F(MaterialsRender, AContainersEmbeddedPictureIsItsObjectsTexture) {
    std::vector<uint32_t> pixels(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[static_cast<size_t>(y * 8 + x)] = x < 4 ? 0xFFE02020u : 0xFF2020E0u;
    const std::string png = wq5test::PngBytes(8, 8, pixels);
    wq5test::BodyLayout layout = wq5test::SquareLayout();
    layout.textureNames = {"halves.png"};
    layout.materials[0].texture = 0;
    layout.materials[0].flags = 1; // textured
    layout.records.push_back(
        {256, wq5test::WriteTextureList({{0, false, -1, 0, wq5test::Bytes(png.begin(), png.end())}})});
    const wq5test::Bytes container = wq5test::WriteObjectContainer(wq5test::WriteObjectBody(layout), true);
    const std::string file =
        dir_.write("halves.wq5", std::string(container.begin(), container.end())).string();
    OwnHost host(200, 200);
    host.Activate(true);
    ASSERT_NE(host.Window(), nullptr);
    Bstr name(file);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->LoadObject(name.value, &ok), S_OK);
    ASSERT_TRUE(ok);
    host.Paint(); // the first paint sets the scene and its view up; the viewing comes after
    VARIANT_BOOL dummy = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->SetViewing3D(0.5f, 0.5f, 0, 0.5f, -1.0f, 2.5f, 0.3f, &dummy), S_OK);
    const platform::testing::Image shot = host.Paint();
    platform::testing::SaveImage(shot, "player_container_texture");
    ASSERT_EQ(host.Control()->EntryTextures(0).size(), 1u);
    // Left of the middle red, right of it blue (the picture may show mirrored, never grey).
    const uint32_t left = shot.At(80, 100), right = shot.At(120, 100);
    const auto red = [](uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
    const auto blue = [](uint32_t c) { return static_cast<int>(c & 0xFF); };
    EXPECT_GT(std::abs(red(left) - blue(left)), 60) << std::hex << left;
    EXPECT_GT(std::abs(red(right) - blue(right)), 60) << std::hex << right;
    EXPECT_NE(red(left) > blue(left), red(right) > blue(right)) << "the two halves differ";
}

} // namespace
