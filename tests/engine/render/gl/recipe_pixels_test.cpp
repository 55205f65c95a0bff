// Texture-stage recipes on real pixels: quads drawn with a material on the OpenGL back end show
// the stage formulas' values at the texel centres. The whole sheet is saved as recipes.png.
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/stage_recipes.h"
#include "engine/scene/texture.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/support/pixel_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Draws one quad per table entry with a freshly built material, then reads the sheet back and
// compares the pixel at each texel centre with a value computed on the CPU. A case ties together a
// recipe code, the textures and flags that should select it, and a formula for its colour. The
// texel functions serve both sides: they fill the textures and feed the formulas. The fixture owns
// the textures and materials through one holder, so they outlive the scene and are released before
// the engine stops. States and textures must be set before a case's draw, and reading waits until
// the scene has ended.
constexpr UINT kTexels = 4;
constexpr UINT kScale = 9; // pixels per texel: pixel 9 t + 4 lies on the centre of texel t
// The quad takes 4 * 9 = 36 pixels and a margin of 2 on each side makes 40, so the sheet is 200 by
// 80 pixels.
constexpr UINT kCell = kTexels * kScale + 4;
constexpr UINT kColumns = 5;
// Columns times rows must be at least the number of cases, or quads fall outside the target.
constexpr UINT kRows = 2;
constexpr D3DCOLOR kBackground = 0xFF202020;

struct Rgba {
    float r, g, b, a;
};
Rgba operator*(Rgba x, Rgba y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
Rgba Lerp(Rgba x, Rgba y, float t) { // x t + y (1 - t)
    return {x.r * t + y.r * (1 - t), x.g * t + y.g * (1 - t), x.b * t + y.b * (1 - t),
            x.a * t + y.a * (1 - t)};
}
// Stands for the saturation of a texture stage. It has to be applied where the stage does it: for
// green 0.98 + 0.4 * 0.50 = 1.18, clamping first and then multiplying by 0.7 gives 0.70, not 0.83.
Rgba Clamped(Rgba x) {
    auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {c(x.r), c(x.g), c(x.b), c(x.a)};
}
Rgba Of(D3DCOLOR c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
}
D3DCOLOR ToColour(Rgba x) {
    return wq5test::ColourOf(x.r, x.g, x.b, x.a);
}

// The texels of the test textures, row by row.
D3DCOLOR ColourTexel(UINT x, UINT y) {
    // Red grows with the column (40 to 220) and green falls with the row (250 to 70), so a
    // flipped, swapped or shifted texture changes the colours. The values stay within a byte for x
    // and y up to 3.
    return D3DCOLOR_ARGB(255, 40 + 60 * x, 250 - 60 * y, 30 + 40 * ((x + y) % 4));
}
D3DCOLOR SecondTexel(UINT x, UINT y) {
    // Alpha varies too (60, 120, 180 or 240), because the layered formula weighs the second layer
    // with it.
    return D3DCOLOR_ARGB(60 + 60 * ((x + 2 * y) % 4), 200 - 40 * y, 50 + 50 * x, 220);
}
D3DCOLOR MaskTexel(UINT x, UINT y) {
    // A checkerboard in alpha alone: texel (0, 0) has 0, texel (1, 0) has 255, and the colour is
    // white in both.
    return (x + y) % 2 ? 0xFFFFFFFF : 0x00FFFFFF;
}
// This and the light map become 1 x 1 textures, so the result doesn't depend on which texture
// coordinates a stage uses.
constexpr D3DCOLOR kReflection = 0xFF4080C0;
constexpr D3DCOLOR kLightMap = 0xFFB09070;
constexpr Rgba kDiffuse{0.8f, 0.7f, 0.6f, 1.0f}; // the material's emissive colour, lit without lights

struct SheetCase {
    const char* name;
    uint32_t code; // the recipe the device is expected to use
    // Letters name what the case uses: C colour, R reflection, L light map, U flat bump map, Y
    // second layer in the bump slot, D decal mask.
    const char* textures;
    uint32_t flags;
    uint32_t pass;
    // Gets the colour texel, the second layer's texel and the mask's alpha, and returns the pixel
    // before rounding to 8 bits.
    std::function<Rgba(Rgba c, Rgba u, float mask)> expected;
};

class RecipePixels : public wq5test::GlEngineTest {
protected:
    void SetUp() override {
        GlEngineTest::SetUp();
        if (IsSkipped()) return;
        model = wq5test::BuildModel(wq5test::ShortVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 2});
        object = new Object_(model, nullptr, nullptr, 0);
    }
    void TearDown() override {
        // Direct3D objects go before the base class shuts the engine down. The null checks cover a
        // skipped or half-finished test.
        held.ReleaseAll();
        if (mask) mask->Release();
        if (object) object->Release();
        if (model) model->Release();
        GlEngineTest::TearDown();
    }
    Texture_* Texture(UINT w, UINT h, const std::function<D3DCOLOR(UINT, UINT)>& texel) {
        std::vector<BYTE> bytes;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const D3DCOLOR c = texel(x, y);
                // Lowest byte first: 0xFF4080C0 is stored as C0 80 40 FF.
                for (int shift : {0, 8, 16, 24})
                    bytes.push_back(static_cast<BYTE>(c >> shift)); // B, G, R, A
            }
        TextureOptions options = kDefaultTextureOptions;
        options.colorKey = 0;
        options.mipLevels = 1;
        Texture_* t = nullptr;
        // An EXPECT, since ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(CreateTextureFromPixels(bytes.data(), nullptr, w, h, &options, &t, nullptr), S_OK);
        textures.push_back(t);
        return t;
    }

    Model_* model = nullptr;
    Object_* object = nullptr;
    IDirect3DTexture9* mask = nullptr;
    wq5test::HeldParts held;
    // These two refer into held, which must be declared before them; whatever is pushed here is
    // released by held.ReleaseAll.
    std::vector<Material_*>& materials = held.materials;
    std::vector<Texture_*>& textures = held.textures;
};

TEST_F(RecipePixels, QuadsShowTheStageFormulasAtTexelCentres) {
    const float reflection = 0.4f, bump = 0.25f;
    // The weights are read back from the packed factors, so the expected colours include their
    // rounding to 8 bits.
    const float f = (AlphaFactor(1 - reflection) >> 24) / 255.0f; // colour weight of 0x03 and 0x13
    const float g = (GreyFactor(reflection) & 0xFF) / 255.0f;     // additive weight
    const float fb = (AlphaFactor(bump) >> 24) / 255.0f;          // second layer weight
    const Rgba r = Of(kReflection), l = Of(kLightMap);
    auto rgb = [](Rgba x) { return Rgba{x.r, x.g, x.b, 1}; };
    // Recipes with a light map multiply by l in place of kDiffuse. The flat bump map of 0x15
    // leaves the formula of 0x11 unchanged.
    const SheetCase cases[] = {
        {"0x01 C", 0x01, "C", 0, 0, [&](Rgba c, Rgba, float) { return c * kDiffuse; }},
        {"0x03 C R", 0x03, "CR", 0, 0, [&](Rgba c, Rgba, float) { return rgb(Lerp(c, r, f) * kDiffuse); }},
        {"0x0B C R additive", 0x0B, "CR", kMaterialAdditiveReflection, 0,
         [&](Rgba c, Rgba, float) {
             return rgb(Clamped({c.r + g * r.r, c.g + g * r.g, c.b + g * r.b, 1}) * kDiffuse);
         }},
        {"0x11 C L", 0x11, "CL", 0, 0, [&](Rgba c, Rgba, float) { return rgb(c * l); }},
        {"0x13 C R L", 0x13, "CRL", 0, 0, [&](Rgba c, Rgba, float) { return rgb(Lerp(c, r, f) * l); }},
        {"0x15 C U L", 0x15, "CUL", 0, 0, [&](Rgba c, Rgba, float) { return rgb(c * l); }},
        {"0x43 layered", 0x43, "CY", kMaterialLayered, 0,
         [&](Rgba c, Rgba u, float) {
             // The layer's own alpha scales the weight: alpha 60 / 255 with fb = 0.25 gives about
             // 0.06. The base is lit by kDiffuse, the layer isn't.
             const float a = u.a * fb;
             return Rgba{u.r * a + c.r * kDiffuse.r * (1 - a), u.g * a + c.g * kDiffuse.g * (1 - a),
                         u.b * a + c.b * kDiffuse.b * (1 - a), 1};
         }},
        {"0x4B layered modulate", 0x4B, "CY", kMaterialLayered | kMaterialLayeredModulate, 0,
         [&](Rgba c, Rgba u, float) {
             // Fading towards white weakens the modulation: u.r = 0.78 with fb = 0.25 multiplies
             // by 0.25 * 0.78 + 0.75 = 0.95.
             const Rgba white{1, 1, 1, 1};
             return rgb(Lerp(u, white, fb) * c * kDiffuse);
         }},
        {"0x21 decal mask", 0x21, "CD", 0, 0,
         [&](Rgba c, Rgba, float m) { return rgb(Lerp(c * kDiffuse, Of(kBackground), m)); }},
        {"kind 10 0x00", 0x00, "C", 0, kPassLightMapOnly,
         [&](Rgba, Rgba, float) {
             // White although the material has a colour texture: this pass shows the light map,
             // and the case binds none.
             return Rgba{1, 1, 1, 1};
         }},
    };

    Texture_* colour = Texture(kTexels, kTexels, ColourTexel);
    Texture_* second = Texture(kTexels, kTexels, SecondTexel);
    Texture_* reflectionMap = Texture(1, 1, [](UINT, UINT) { return kReflection; });
    Texture_* light = Texture(1, 1, [](UINT, UINT) { return kLightMap; });
    Texture_* flat = Texture(1, 1, [](UINT, UINT) { return 0xFF808080; });
    Texture_* bumpMap = nullptr; // a flat height map: no perturbation
    ASSERT_EQ(GetBumpTexture(flat, &bumpMap, D3DFMT_V8U8), S_OK);
    textures.push_back(bumpMap);
    Texture_* layeredBump = nullptr; // stands for the second layer
    ASSERT_EQ(GetBumpTexture(second, &layeredBump, D3DFMT_V8U8), S_OK);
    textures.push_back(layeredBump);
    ASSERT_EQ(device->CreateTexture(kTexels, kTexels, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mask, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(mask->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < kTexels; ++y)
        for (UINT x = 0; x < kTexels; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                MaskTexel(x, y);
    mask->UnlockRect(0);

    wq5test::PixelTarget target(drawing, kColumns * kCell, kRows * kCell);
    target.Clear(kBackground);
    // Starts zeroed, and each case has its own code, so an entry found valid was marked by that
    // case.
    StageValidationTable table{};
    MaterialDrawContext context;
    context.device = device;
    context.validation = &table;
    context.object = object;
    D3DMATRIX projection{};
    // Maps sheet pixels to clip space: x = 0, 100, 200 become -1, 0, 1, and y = 0, 40, 80 become
    // 1, 0, -1, since picture rows run downwards.
    projection._11 = 2.0f / static_cast<float>(kColumns * kCell);
    projection._22 = -2.0f / static_cast<float>(kRows * kCell);
    projection._33 = projection._44 = 1;
    projection._41 = -1;
    projection._42 = 1;
    const D3DMATRIX identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // With no ambient light and no lights enabled, lighting reduces to the emissive colour, which
    // makes kDiffuse the vertex colour.
    device->SetRenderState(D3DRS_AMBIENT, 0);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);

    ASSERT_EQ(device->BeginScene(), D3D_OK);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SheetCase& c = cases[i];
        const std::string letters = c.textures;
        auto has = [&](char letter) { return letters.find(letter) != std::string::npos; };
        // The 0.3 diffuse must not show up; a recipe that picked it up would miss the expected
        // value.
        const D3DMATERIAL9 colours{
            {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {kDiffuse.r, kDiffuse.g, kDiffuse.b, 1}, 10};
        auto* material = new Material_(&colours, has('C') ? colour : nullptr, nullptr, nullptr, 1, 0, 0,
                                       reflection, bump, 0, 0);
        materials.push_back(material);
        material->flags |= c.flags;
        if (has('R')) {
            material->reflectionTexture = reflectionMap;
            // The map is shared, so the material gets a reference besides the one in textures.
            reflectionMap->AddRef();
        }
        if (has('U') || has('Y')) {
            material->bumpTexture = has('Y') ? layeredBump : bumpMap;
            material->bumpTexture->AddRef();
        }
        context.pass = c.pass;
        context.lightMap = has('L') ? light : nullptr;
        DecalLayer decal;
        decal.maskTexture = mask;
        // Reset for each case, before the material applies its states, so that blending left on by
        // the previous one doesn't carry over.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        EXPECT_EQ(material->ApplyDeviceStates(&context, has('D') ? &decal : nullptr), 1) << c.name;
        EXPECT_TRUE(table.entries[c.code | (has('D') ? kFeatureDecal : 0)].valid) << c.name;

        // Direct3D 9 puts pixel centres at integers, so a quad covering pixels 2 to 37 starts at
        // 1.5. Pixel 6 is then at (6 - 1.5) / 36 = 0.125, the centre of texel 0.
        const float x0 = static_cast<float>((i % kColumns) * kCell + 2) - 0.5f;
        const float y0 = static_cast<float>((i / kColumns) * kCell + 2) - 0.5f;
        const float s = static_cast<float>(kTexels * kScale);
        // Both texture coordinate sets are the same, so stages reading either one see the same
        // texel.
        const ModelVertex quad[4] = {{{x0, y0, 0.5f}, {0, 0, -1}, 0, 0, 0, 0},
                                     {{x0 + s, y0, 0.5f}, {0, 0, -1}, 1, 0, 1, 0},
                                     {{x0, y0 + s, 0.5f}, {0, 0, -1}, 0, 1, 0, 1},
                                     {{x0 + s, y0 + s, 0.5f}, {0, 0, -1}, 1, 1, 1, 1}};
        device->SetFVF(kModelFVF);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), D3D_OK)
            << c.name;
    }
    device->EndScene();

    const wq5test::Picture sheet = target.Read();
    ASSERT_EQ(sheet.width, kColumns * kCell);
    EXPECT_TRUE(sheet.Save("recipes.png", 4));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SheetCase& c = cases[i];
        for (UINT ty = 0; ty < kTexels; ++ty)
            for (UINT tx = 0; tx < kTexels; ++tx) {
                // Must match the quad's placement above. Case 6, texel 1: 40 + 2 + 9 + 4 = 55.
                const UINT px = static_cast<UINT>((i % kColumns) * kCell + 2) + kScale * tx + kScale / 2;
                const UINT py = static_cast<UINT>((i / kColumns) * kCell + 2) + kScale * ty + kScale / 2;
                const float m = (MaskTexel(tx, ty) >> 24) / 255.0f;
                const D3DCOLOR want =
                    ToColour(c.expected(Of(ColourTexel(tx, ty)), Of(SecondTexel(tx, ty)), m));
                EXPECT_TRUE(wq5test::NearColour(want, sheet.At(px, py), 2, true))
                    << c.name << " texel " << tx << ", " << ty;
            }
    }
}

} // namespace
