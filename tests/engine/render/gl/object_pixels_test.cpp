// Objects drawn by the engine on the OpenGL back end, checked on their pixels: the white pass, an
// unlit texture at one texel per pixel, a directional light, the identification colours of a cube
// and placements cut at their clip planes. The pictures are saved as PNG files.
#include "engine/render/model_draw.h"
#include "engine/render/render_request.h"
#include "engine/render/scene_states.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/support/pixel_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The view is 2 units wide, so 32 pixels give the 16 pixels per unit that EdgeX and EdgeY have
// built in.
constexpr UINT kSize = 32;

// Fixture that builds quads from pixel rectangles, draws them with Draw and reads the picture
// back, so that a test can name the exact pixels it expects. Quad, Place and Plain hand what they
// create to the held parts; the raw pointers they return are good until TearDown releases those.
class ObjectPixels : public wq5test::GlEngineTest {
protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        if (IsSkipped()) return;
        target = std::make_unique<wq5test::PixelTarget>(drawing, kSize, kSize);
        // Orthographic, 16 pixels per unit: world (x, y) lies on pixel (16 x + 16, 16 - 16 y).
        const D3DXVECTOR3 eye(0, 0, 10), at(0, 0, 0), up(0, 1, 0);
        ASSERT_EQ(CreateView(&eye, &at, &up, 1, 2, 2, 1, 100, &view), S_OK);
        request.view = view;
        request.flags = 0;
    }
    // Scene parts, view and target go before the base class tears down the drawing they were made
    // for. The view is still null if SetUp returned early.
    void TearDown() override {
        held.ReleaseAll();
        if (view) QVReleaseView(&view);
        target.reset();
        GlEngineTest::TearDown();
    }
    // World units of the pixel edge x (and y, downwards).
    static float EdgeX(float pixel) { return (pixel - 0.5f) / 16.0f - 1.0f; }
    // Pixel centres lie at whole numbers, so an edge sits half a pixel before its pixel: EdgeX(4)
    // is 3.5 / 16 - 1 = -0.78125, while the centre of pixel 4 is at -0.75. No edge of a whole
    // pixel runs through a centre, which leaves no doubt about the pixels a quad fills.
    static float EdgeY(float pixel) { return 1.0f - (pixel - 0.5f) / 16.0f; }
    // A quad over pixels [x0, x1) x [y0, y1), texture coordinates 0 to 1 from its top left.
    Model_* Quad(float x0, float y0, float x1, float y1, Material_* material) {
        const float l = EdgeX(x0), r = EdgeX(x1), t = EdgeY(y0), b = EdgeY(y1);
        const std::vector<ShortVertex> v{
            {{l, b, 0}, 0, 1}, {{r, b, 0}, 1, 1}, {{r, t, 0}, 1, 0}, {{l, t, 0}, 0, 0}};
        Model_* model = wq5test::BuildModel(v, {0, 1, 2, 0, 2, 3}, {wq5test::Part(0, 2, material)});
        models.push_back(model);
        return model;
    }
    Object_* Place(Model_* model) {
        auto* o = new Object_(model, nullptr, nullptr, 0);
        objects.push_back(o);
        return o;
    }
    Material_* Plain(float r, float g, float b, Texture_* texture = nullptr) {
        // Only the diffuse colour is set; ambient, specular and emissive are black, so a lit pixel
        // owes its colour to diffuse light alone.
        const D3DMATERIAL9 colours{{r, g, b, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        auto* m = new Material_(&colours, texture, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        materials.push_back(m);
        return m;
    }
    // Prepares the part as the scene pass does and draws the objects in the mode.
    wq5test::Picture Draw(const std::vector<Object_*>& drawn, uint32_t mode, D3DCOLOR clear, bool lighting) {
        target->Bind();
        target->Clear(clear);
        SetSceneDeviceStates(device, mode);
        // Set after the scene states, so that the caller's choice of lighting is the one in force
        // for the draw.
        device->SetRenderState(D3DRS_LIGHTING, lighting ? TRUE : FALSE);
        EXPECT_EQ(view->ApplyTransforms(target->Part()), S_OK);
        const D3DXVECTOR3 eye(0, 0, 10);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        for (Object_* o : drawn)
            EXPECT_EQ(DrawObject(o, target->Part(), &eye, mode, &request, nullptr, nullptr), S_OK);
        device->EndScene();
        return target->Read();
    }

    std::unique_ptr<wq5test::PixelTarget> target;
    View_* view = nullptr;
    RenderRequest request{};
    wq5test::HeldParts held;
    // These references bind to members of held, so held has to be declared before them.
    std::vector<Object_*>& objects = held.objects;
    std::vector<Model_*>& models = held.models;
    std::vector<Material_*>& materials = held.materials;
    std::vector<Texture_*>& textures = held.textures;
};

TEST_F(ObjectPixels, TheWhitePassDrawsPureWhite) {
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(0x2040C0, &texture, nullptr), S_OK);
    textures.push_back(texture);
    // Neither the texture nor the material is white, so a pass that let either through would miss
    // the exact colour.
    Object_* object = Place(Quad(4, 6, 20, 14, Plain(0.2f, 0.4f, 0.6f, texture)));
    const wq5test::Picture picture = Draw({object}, 10, 0xFF000000, false);
    picture.Save("white_pass.png", 8);
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c == 0xFFFFFFFF; }), RECT{4, 6, 20, 14}));
    // This mask takes in pixels of any colour but the clear one, so a grey rim around the white
    // area would show.
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c != 0xFF000000; }), RECT{4, 6, 20, 14}));
}

TEST_F(ObjectPixels, AnUnlitTextureAtOneTexelPerPixelIsExact) {
    std::vector<BYTE> bytes;
    std::vector<D3DCOLOR> texels;
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            // Red tells the column and green the row, so the 16 texels all differ, and the largest
            // values (197, 240, 98) fit a byte. Texel (1, 2) has red 77, green 140 and blue 5 + 31
            // * 3 = 98.
            const D3DCOLOR c = D3DCOLOR_ARGB(255, 17 + 60 * x, 240 - 50 * y, 5 + 31 * (x ^ y));
            texels.push_back(c);
            // Lowest byte first gives blue, green, red, alpha in memory: 98, 140, 77, 255 for that
            // texel.
            for (int shift : {0, 8, 16, 24})
                bytes.push_back(static_cast<BYTE>(c >> shift));
        }
    TextureOptions options = kDefaultTextureOptions;
    options.colorKey = 0;
    Texture_* texture = nullptr;
    ASSERT_EQ(CreateTextureFromPixels(bytes.data(), nullptr, 4, 4, &options, &texture, nullptr), S_OK);
    textures.push_back(texture);
    // The centre of pixel 9 has u = 0.5 / 4, the centre of texel 0, so no neighbour is blended in
    // and the comparison can demand a tolerance of 0.
    Object_* object = Place(Quad(9, 5, 13, 9, Plain(0.3f, 0.3f, 0.3f, texture)));
    const wq5test::Picture picture = Draw({object}, 0, 0xFF000000, false);
    picture.Save("unlit_texture.png", 8);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_TRUE(wq5test::NearColour(texels[y * 4 + x], picture.At(9 + x, 5 + y), 0))
                << x << ", " << y;
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c != 0xFF000000; }), RECT{9, 5, 13, 9}));
}

TEST_F(ObjectPixels, ADirectionalLightGivesDiffuseTimesNDotL) {
    Object_* object = Place(Quad(2, 2, 30, 30, Plain(0.8f, 0.6f, 0.4f)));
    LightDesc desc;
    InitLightDesc(&desc);
    desc.light.Type = D3DLIGHT_DIRECTIONAL;
    desc.light.Diffuse = {1, 1, 1, 1};
    desc.light.Ambient = desc.light.Specular = {0, 0, 0, 0};
    Light_* light = nullptr;
    ASSERT_EQ(CreateLight(&desc, &light), S_OK);
    for (float angle : {0.0f, 60.0f, 75.0f}) {
        const float a = angle * D3DX_PI / 180;
        // The quad faces +z and the vector points the way the light travels. At 60 degrees the
        // cosine is 0.5, so the expected colour is (0.4, 0.3, 0.2).
        light->desc.light.Direction = {-std::sin(a), 0, -std::cos(a)}; // N . L = cos a
        Light_* const lights[1] = {light};
        target->Bind();
        SetSceneLights(drawing, &request, 1, lights, nullptr, 0, 0, nullptr);
        const wq5test::Picture picture = Draw({object}, 0, 0xFF000000, true);
        if (angle == 60.0f) picture.Save("directional_light.png", 8);
        const float k = std::cos(a);
        EXPECT_TRUE(
            wq5test::NearColour(wq5test::ColourOf(0.8f * k, 0.6f * k, 0.4f * k), picture.At(16, 16), 2, true))
            << angle;
        EXPECT_TRUE(wq5test::NearColour(picture.At(16, 16), picture.At(3, 28), 0)) << "flat: one colour";
    }
    // The light is not among the held parts, so the test releases it itself.
    QVReleaseLight(&light);
}

TEST_F(ObjectPixels, ACubeInTheIdentifierModeShowsItsFacingPart) {
    // A unit cube, half a pixel off the grid so that its square covers whole pixels 8 to 23.
    const float h = 0.5f, dx = -1.0f / 32, dy = 1.0f / 32;
    // The left side lies at -0.5 - 1/32 = -0.53125, which is pixel position 7.5, and the right
    // side at 23.5.
    std::vector<ShortVertex> corners;
    for (const D3DXVECTOR3& c : wq5test::CubeCorners())
        corners.push_back({{c.x * h + dx, c.y * h + dy, c.z * h}, 0, 0});
    // All six faces share one material, so only the part number can tell them apart in the
    // picture.
    Material_* shared = Plain(0.5f, 0.5f, 0.5f);
    std::vector<ModelPartEntry> parts;
    for (uint32_t face = 0; face < 6; ++face)
        parts.push_back(wq5test::Part(2 * face, 2, shared));
    models.push_back(wq5test::BuildModel(corners, wq5test::CubeTriangles(), parts));
    Object_* cube = Place(models.back());
    cube->objectNumber = 0;
    const wq5test::Picture picture = Draw({cube}, 8, 0x00000000, false);
    picture.Save("cube_identifiers.png", 8, true);
    // The face at z = +1 (corners 4 to 7) is the second quad: part 1.
    const D3DCOLOR facing = EncodeIdColor(0, 1);
    EXPECT_TRUE(picture.Covers(picture.Mask([&](D3DCOLOR c) { return c == facing; }), RECT{8, 8, 24, 24}));
    EXPECT_TRUE(picture.Covers(picture.Mask([](D3DCOLOR c) { return c != 0; }), RECT{8, 8, 24, 24}));
}

TEST_F(ObjectPixels, ClippedPlacementsAreCutAtTheirPlanes) {
    Object_* object = Place(Quad(4, 4, 28, 28, Plain(1, 1, 1)));
    // Two placements of the quad, one kept left of pixel 12, one right of pixel 20 (world planes;
    // the third plane of each keeps everything).
    InstanceEntry left;
    left.clippedPlacement = 1;
    // A plane keeps the points where its value is not negative: -x + EdgeX(12) >= 0 holds up to x
    // = -0.28125, so pixel 11 (centre -0.3125) stays and pixel 12 (centre -0.25) goes.
    left.clipPlanes[0] = D3DXPLANE(-1, 0, 0, EdgeX(12));
    left.clipPlanes[1] = left.clipPlanes[2] = D3DXPLANE(0, 0, 0, 1);
    D3DXMatrixIdentity(&left.world);
    D3DXMatrixIdentity(&left.textureMatrix);
    InstanceEntry right = left;
    right.clipPlanes[0] = D3DXPLANE(1, 0, 0, -EdgeX(20));
    object->instanceEntries = {left, right};
    const wq5test::Picture picture = Draw({object}, 0, 0xFF000000, false);
    picture.Save("clipped_placements.png", 8);
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            // Pixels 12 to 19 lie on the quad but in neither placement, so they must keep the
            // clear colour.
            const bool inside = y >= 4 && y < 28 && ((x >= 4 && x < 12) || (x >= 20 && x < 28));
            EXPECT_EQ(picture.At(x, y) != 0xFF000000, inside) << x << ", " << y;
        }
    object->instanceEntries.clear();
}

} // namespace
