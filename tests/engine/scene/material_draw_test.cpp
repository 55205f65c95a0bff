// Applying a material to the device: the identification states, the lighting material of each pass
// kind, alternatives, transparency, the decal stage and the hand-off to the replacement effect.
#include "tests/engine/scene/material_draw_fixture.h"

#include "platform/d3dx9/d3dx9effect.h"

#include <cmath>

namespace {

using wq5test::MaterialDrawTest;

// The tolerance absorbs expected values rounded to four decimals, such as 0.8996, and the steps of
// 8-bit colours.
void ExpectColour(const D3DCOLORVALUE& c, float r, float g, float b, float a, const char* what) {
    EXPECT_NEAR(c.r, r, 1e-4) << what;
    EXPECT_NEAR(c.g, g, 1e-4) << what;
    EXPECT_NEAR(c.b, b, 1e-4) << what;
    EXPECT_NEAR(c.a, a, 1e-4) << what;
}

// Masks of the request's alternative choice.
class Masks final : public AlternativeSelector {
public:
    explicit Masks(std::vector<uint32_t> masks) : masks_(std::move(masks)) {}
    uint32_t Count() const override { return static_cast<uint32_t>(masks_.size()); }
    // Points into the vector, so the selector has to live as long as the request refers to it.
    const uint32_t* Key(uint32_t index) const override { return &masks_[index]; }

private:
    std::vector<uint32_t> masks_;
};

TEST_F(MaterialDrawTest, IdentifierPassesSetExactlyTheTenIdentificationStates) {
    Material_* material = MakeMaterial(Colour(0x0000FF), Colour(0x00FF00));
    // The light map and both textures are there to show that they are ignored: the exact list
    // below leaves no room for a texture or material call.
    context.lightMap = Colour(0x808080);
    for (uint32_t kind : {kPassIdentifierA, kPassIdentifierB}) {
        context.pass = kind | 0x7000; // the renderer's bits above the kind are ignored
        context.identificationColor = 0x12345678;
        EXPECT_EQ(Apply(material), 1);
        // The order counts, and the log prints numbers in decimal: 305419896 is 0x12345678, stored
        // as the texture factor. Stage 0 then selects that factor for colour and alpha, and stage
        // 1 is switched off.
        const std::vector<std::string> expected{
            "SetTextureStageState(0,24,0)", "SetRenderState(60,305419896)", "SetSamplerState(0,1,3)",
            "SetSamplerState(0,2,3)",       "SetTextureStageState(0,11,0)", "SetTextureStageState(0,2,3)",
            "SetTextureStageState(0,5,3)",  "SetTextureStageState(0,1,2)",  "SetTextureStageState(0,4,2)",
            "SetTextureStageState(1,1,1)"};
        std::vector<std::string> text;
        for (const auto& call : log)
            text.push_back(call.Text());
        EXPECT_EQ(text, expected);
        EXPECT_FALSE(table.entries[0].tested) << "no validation";
    }
}

TEST_F(MaterialDrawTest, LightingMaterialOfEachPass) {
    // Every fill value below follows from this factor: 1 - 0.75 gives the ambient 0.25, and an
    // alpha of 0.5 becomes 0.5 * 0.75 = 0.375.
    request.fillFactor = 0.75f;
    context.request = &request;

    // Kind 3, opaque, no alpha test: no texture fetched, black with ambient 1 - fill.
    Material_* opaque = MakeMaterial(Colour(0x0000FF));
    context.pass = kPassFill;
    EXPECT_EQ(Apply(opaque), 1);
    EXPECT_TRUE(Calls("SetTexture").empty());
    D3DMATERIAL9 m = Applied();
    ExpectColour(m.Diffuse, 0, 0, 0, 1, "opaque fill diffuse");
    ExpectColour(m.Ambient, 0.25f, 0.25f, 0.25f, 0, "opaque fill ambient");
    ExpectColour(m.Specular, 0, 0, 0, 0, "opaque fill specular");

    // Kind 3, alpha mode 0, alpha 0.5: the diffuse goes to the ambient.
    Material_* translucent = MakeMaterial(Colour(0x0000FF), nullptr, nullptr, 0.5f);
    EXPECT_EQ(Apply(translucent), 1);
    m = Applied();
    EXPECT_NEAR(m.Diffuse.a, 0.375f, 1e-6);
    // The diffuse plus 0.25 for each channel: 0.8 + 0.25 = 1.05, 0.6 + 0.25 = 0.85 and 0.4 + 0.25
    // = 0.65. Red shows that the sum is not clamped to 1. The ambient alpha keeps the material's
    // 0.5.
    ExpectColour(m.Ambient, 1.05f, 0.85f, 0.65f, 0.5f, "fill ambient");
    EXPECT_FALSE(Calls("SetTexture").empty()) << "a translucent fill draws its texture";
    // Alpha modes 1 and 2.
    translucent->alphaMode = 1;
    Apply(translucent);
    EXPECT_EQ(Applied().Diffuse.a, 0.0f);
    translucent->alphaMode = 2;
    Apply(translucent);
    EXPECT_EQ(Applied().Diffuse.a, 1.0f);

    // Standard with highlight and draw factor.
    context.pass = kPassStandard;
    Material_* plain = MakeMaterial(nullptr, nullptr, nullptr, 0.5f);
    object->highlight = 1;
    object->highlightColor[0] = 1;
    object->highlightColor[1] = object->highlightColor[2] = 0;
    object->drawMode = 0x301; // only the low byte counts
    object->drawFactor = 0.5f;
    Apply(plain);
    m = Applied();
    // Each channel is the mean of the material and highlight colours: (0.8 + 1) / 2 = 0.9, 0.6 / 2
    // = 0.3 and 0.4 / 2 = 0.2.
    ExpectColour(m.Diffuse, 0.9f, 0.3f, 0.2f, 0.35f, "highlight");
    ExpectColour(m.Ambient, 0, 0, 0, 0, "highlight ambient");
    ExpectColour(m.Specular, 0, 0, 0, 0, "highlight specular");
    ExpectColour(m.Emissive, 0, 0, 0, 0, "highlight emissive");

    // A light map blackens diffuse and ambient; the highlight does not show.
    context.lightMap = Colour(0x808080);
    Apply(plain);
    m = Applied();
    ExpectColour(m.Diffuse, 0, 0, 0, 0.5f, "light-mapped diffuse");
    ExpectColour(m.Ambient, 0, 0, 0, 1, "light-mapped ambient");
    ExpectColour(m.Specular, 0.2f, 0.2f, 0.2f, 1, "light-mapped specular");
    // The object and context are shared by all applications in this test, so they are put back
    // before the tinted cases.
    object->highlight = 0;
    object->drawMode = 0;
    context.lightMap = nullptr;

    // Kind 0x103: the tint, no reflection or bump stage.
    Material_* tinted = MakeMaterial(Colour(0x0000FF), Colour(0x00FF00), Colour(0xFF0000));
    context.pass = kPassTinted;
    request.tintColour = 0x80FF0000;
    Apply(tinted);
    m = Applied();
    // The tint's alpha, 0x80 / 255 = 0.502, weighs the material and the remaining 0.498 weighs the
    // tint. Red is 0.8 * 0.502 + 1 * 0.498 = 0.8996, green 0.6 * 0.502 = 0.3012 and blue 0.4 *
    // 0.502 = 0.2008.
    ExpectColour(m.Diffuse, 0.8996f, 0.3012f, 0.2008f, 1, "tinted diffuse");
    ExpectColour(m.Emissive, 0.1f, 0.1f, 0.1f, 1, "emissive keeps");
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BLENDFACTORALPHA));
    // The material has reflection and bump textures, so a disabled stage 1 shows that this kind
    // leaves them out.
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    // Without a request the tint is 0: black.
    context.request = nullptr;
    Apply(tinted);
    m = Applied();
    ExpectColour(m.Diffuse, 0, 0, 0, 1, "untinted diffuse");
    ExpectColour(m.Ambient, 0, 0, 0, 1, "untinted ambient");
    // Starts at 1 so that the 0 checked below must have been read from the device.
    DWORD factor = 1;
    device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(factor, 0u);
}

TEST_F(MaterialDrawTest, ShadeModeAndAlphaTestFollowTheKindAndFlags) {
    Material_* material = MakeMaterial();
    material->flags |= kMaterialAlphaTest;
    for (uint32_t kind : {kPassFlat, kPassUntexturedFlat, kPassStandard, kPassUntextured, 7u}) {
        context.pass = kind;
        Apply(material);
        // 0 is not a Direct3D shade mode, so a state that was not read cannot pass for flat or
        // Gouraud.
        DWORD shade = 0, test = 0;
        device->GetRenderState(D3DRS_SHADEMODE, &shade);
        device->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
        EXPECT_EQ(shade,
                  static_cast<DWORD>(kind == kPassFlat || kind == kPassUntexturedFlat ? D3DSHADE_FLAT
                                                                                      : D3DSHADE_GOURAUD))
            << kind;
        EXPECT_EQ(test, 1u);
        // The material has no textures, so this holds for the standard and flat kinds too.
        EXPECT_TRUE(Calls("SetTexture").empty()) << "untextured kinds fetch nothing";
    }
}

TEST_F(MaterialDrawTest, AlternativesByCategoryAndByMask) {
    Texture_* colour = Colour(0x0000FF);
    Texture_* seven = Colour(0x00FF00);
    Texture_* five = Colour(0xFF0000);
    for (auto [t, category] : {std::pair{seven, 7}, std::pair{five, 5}}) {
        // The list entry gets a reference of its own, beside the one the fixture drops in
        // TearDown. Seven is added before five, and the mask case below depends on that order.
        t->AddRef();
        colour->alternatives.emplace_back(t, category);
    }
    Material_* material = MakeMaterial(colour);
    context.request = &request;

    // Without a selector the category has to equal the mask. Had the mask been applied as bits, 7
    // & 5 = 5 would have picked seven, which comes first.
    request.alternativeMask = 5;
    Apply(material);
    EXPECT_EQ(Bound(0), five->DefaultTexture()) << "the category's texture";

    // With the key 4, 6 & 4 = 4 is compared with 7 & 4 = 4 and 5 & 4 = 4. Both alternatives match,
    // so the first in the list wins.
    Masks masks({4});
    request.alternativeMask = 6;
    request.alternativeSelector = &masks;
    Apply(material);
    EXPECT_EQ(Bound(0), seven->DefaultTexture()) << "the first whose category & 4 equals 6 & 4";

    // With the selector gone, 6 has to equal a category again, and neither 7 nor 5 does.
    request.alternativeSelector = nullptr;
    Apply(material);
    EXPECT_EQ(Bound(0), colour->DefaultTexture()) << "no match keeps the texture";
    EXPECT_EQ(colour->alternatives.size(), 2u) << "the replacement holds for the call only";
}

TEST_F(MaterialDrawTest, TransparencyDecidesTheOpacityWhenAsked) {
    Material_* material = MakeMaterial(nullptr, nullptr, nullptr, 0.6f);
    material->flags |= kMaterialTransparency;
    material->transparency = 0.3f;
    context.plainLayer = 1;
    Apply(material);
    // The plain layer gives 0.6 * 0.5 = 0.3, the same number as the transparency set above. The
    // second application tells them apart: 1 - 0.3 = 0.7, with no halving to 0.35.
    EXPECT_NEAR(Applied().Diffuse.a, 0.3f, 1e-6) << "without the flag the plain layer halves";
    context.useTransparency = 1;
    Apply(material);
    EXPECT_NEAR(Applied().Diffuse.a, 0.7f, 1e-6);
}

TEST_F(MaterialDrawTest, TheAverageColourReplacesTheDiffuseOfUntexturedKinds) {
    // A COLORREF keeps red in its lowest byte, so 0x336699 is red 0x99, green 0x66 and blue 0x33.
    // The texture has one colour, so its average is exactly that colour.
    Material_* material = MakeMaterial(Colour(0x336699));
    request.averageColour = 1;
    context.request = &request;
    context.pass = kPassUntextured;
    Apply(material);
    ExpectColour(Applied().Diffuse, 0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f, 1, "average colour");
}

TEST_F(MaterialDrawTest, TheDecalStageHoldsTheMaskInTheTemporaryRegister) {
    IDirect3DTexture9* mask = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mask, nullptr), D3D_OK);
    DecalLayer decal;
    decal.maskTexture = mask;
    // The first two numbers scale u and v and the last two shift them. The shift is expected in
    // both the third and fourth matrix rows.
    const float transform[4] = {2, 3, 0.25f, 0.5f};
    std::copy(transform, transform + 4, decal.maskTransform);
    Material_* layerMaterial = MakeMaterial();
    decal.material = layerMaterial;
    Material_* material = MakeMaterial(Colour(0x0000FF));
    // A light map normally blackens the diffuse, so the colours checked at the end show that the
    // decal material prevents this. Both materials have the same colours, so the numbers cannot
    // tell which one supplied them.
    context.lightMap = Colour(0x808080);

    Apply(material, &decal);
    D3DMATRIX m{};
    device->GetTransform(D3DTS_TEXTURE0, &m);
    EXPECT_EQ(m._11, 2);
    EXPECT_EQ(m._22, 3);
    EXPECT_EQ(m._31, 0.25f);
    EXPECT_EQ(m._41, 0.25f);
    EXPECT_EQ(m._32, 0.5f);
    EXPECT_EQ(m._42, 0.5f);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 1u);
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_BORDER));
    // The mask goes to the temporary register so that it survives the later stages, which write to
    // the current one.
    EXPECT_EQ(Stage(0, D3DTSS_RESULTARG), D3DTA_TEMP);
    EXPECT_EQ(Stage(1, D3DTSS_RESULTARG), D3DTA_CURRENT);
    EXPECT_EQ(Bound(0), mask);
    // The mask takes device stage 0 and moves the others up by one. The recorded numbers leave
    // that out: colorStage 0 is device stage 1, where the colour texture is bound below.
    EXPECT_EQ(context.colorStage, 0) << "outputs count without the decal stage";
    EXPECT_EQ(context.lightMapStage, 1);
    EXPECT_EQ(Bound(1), material->colorTexture->DefaultTexture());
    // A light map with a decal material without colour texture: the decal material's colours.
    ExpectColour(Applied().Diffuse, 0.8f, 0.6f, 0.4f, 1, "decal material colours");
    // This test created the mask outside the fixture's lists, so it has to drop the reference
    // itself.
    mask->Release();
}

TEST_F(MaterialDrawTest, TheEffectReceivesTheStageSetUp) {
    // The effect is found through these names, so the source declares just the variables and the
    // technique that the test needs. Material has 17 floats to match D3DMATERIAL9.
    const char source[] = "struct TexTraf { int iSource; int iTrafType; float4x4 matTraf; };\n"
                          "TexTraf textrafs[7];\n"
                          "int iTexTrafNum;\n"
                          "float Material[17];\n"
                          "technique DX9FixedFuncReplacementEffect { pass P0 { } }\n";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(
        D3DXCreateEffect(device, source, sizeof source - 1, nullptr, nullptr, 0, nullptr, &effect, nullptr),
        D3D_OK);
    context.effect = effect;
    Material_* material = MakeMaterial(Colour(0x0000FF), Colour(0x00FF00));
    context.lightMap = Colour(0x808080);

    Apply(material); // 0x13: reflection, colour, light map
    // Starting at -1, a value that could not be read fails the checks.
    INT count = -1, value = -1;
    effect->GetInt("iTexTrafNum", &count);
    EXPECT_EQ(count, 3);
    // Stage 0 holds the reflection with source 2, stage 1 the colour texture with source 0 and
    // stage 2 the light map with source 1.
    const INT sources[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "textrafs[%d].iSource", i);
        effect->GetInt(name, &value);
        EXPECT_EQ(value, sources[i]) << i;
        std::snprintf(name, sizeof name, "textrafs[%d].iTrafType", i);
        effect->GetInt(name, &value);
        EXPECT_EQ(value, 1) << "COUNT2 on stage " << i;
        // The device stage now reads its own coordinate set, keeping only the projected flag.
        EXPECT_EQ(Stage(static_cast<DWORD>(i), D3DTSS_TEXCOORDINDEX), static_cast<DWORD>(i));
        // The transform is now described in the effect's textrafs, and none of these stages is
        // projected, so no flag remains.
        EXPECT_EQ(Stage(static_cast<DWORD>(i), D3DTSS_TEXTURETRANSFORMFLAGS), 0u);
    }
    float applied[17] = {};
    effect->GetValue("Material", applied, sizeof applied);
    // Compares bytes, not rounded values: the effect has to hold exactly the material that the
    // application recorded in appliedMaterial.
    EXPECT_EQ(std::memcmp(applied, &material->appliedMaterial, sizeof applied), 0);

    // The identification kinds leave the effect alone.
    effect->SetInt("iTexTrafNum", 42);
    context.pass = kPassIdentifierA;
    Apply(material);
    effect->GetInt("iTexTrafNum", &count);
    EXPECT_EQ(count, 42);
    // Comes after the last Apply, because the context still points to the effect until then.
    effect->Release();
}

} // namespace
