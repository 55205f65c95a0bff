// Replacement materials merged into slots, mode by mode; objects that apply one to every part
// showing a material; the colour scaling of lighting environments.
#include "engine/render/material_merge.h"
#include "engine/scene/object.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/engine/scene/released_ptr.h"

#include <functional>
#include <memory>

using namespace wq5test;

namespace {

// Textures that only need to be told apart.
struct Textures {
    Texture_* t[4];
    // The textures carry no image and are compared by address alone. Each starts with one
    // reference, which this struct owns.
    Textures() {
        for (Texture_*& x : t)
            x = new Texture_(nullptr, nullptr, nullptr, 0, 0, 0);
    }
    // Drops only this struct's references. The test declares its Textures before any material, and
    // the materials are released inside the loop, so their own references are gone by the time
    // this runs.
    ~Textures() {
        for (Texture_* x : t)
            x->Release();
    }
};

D3DCOLORVALUE Color(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// A replacement material whose modes are all 1 (keep the target's) except those given.
Material_* Replacement(std::initializer_list<std::pair<int, int32_t>> modes) {
    // The colour differs from the one the mode test gives its targets, so a value copied by
    // mistake shows up. The caller owns the one reference and must release it.
    auto* m = new Material_(0.9f, 0.8f, 0.7f, 0.6f, 0);
    // The settings block is what makes a material merge property by property. Without one it would
    // simply take the place of the slot's material, as SlotsWithoutARuleTakeTheSource shows.
    m->settingsBlock = std::make_unique<MaterialSettingsBlock>();
    for (int32_t& v : m->settingsBlock->values)
        v = 1;
    m->settingsBlock->extra = 1;
    // Indices below kSettingsValueCount select an entry of values, and any index from there up
    // selects extra, so one list of pairs can address both. The conditional yields the field
    // itself, which is why it can stand on the left of the assignment.
    for (auto [index, mode] : modes)
        (index < kSettingsValueCount ? m->settingsBlock->values[index] : m->settingsBlock->extra) = mode;
    return m;
}

void SetTexture(Texture_*& field, Texture_* texture) {
    // The new reference is taken before the old one is dropped. In the other order, setting a
    // field to the texture it already holds could destroy that texture when the field has its last
    // reference.
    if (texture) texture->AddRef();
    ReleaseHeldTexture(field);
    field = texture;
}

// Mode numbers by property.
enum { kAmbient = 0, kEmissive = 4, kFirst = 6, kThird = 7, kSecond = 8, kSecondStrength = 12, kMirror = 17 };

// Compares exactly, so it fits colours that were copied or set from the same constants. Colours
// that were calculated are compared with EXPECT_NEAR instead.
bool Equal(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class MaterialMerge : public EngineTest {};

} // namespace

// Each row builds a fresh target and a replacement with every mode at 1, adjusts both through its
// functions, merges them and inspects the target. Rows share only the textures, so they can be
// added or reordered freely.
TEST_F(MaterialMerge, ModesDecidePropertyByProperty) {
    Textures tex;
    // T0, T1 and T2 are put into the target's colour, reflection and bump slots, and S into the
    // source. The pointer found after the merge therefore tells which side it came from, or that
    // it moved between slots.
    Texture_* const T0 = tex.t[0];
    Texture_* const T1 = tex.t[1];
    Texture_* const T2 = tex.t[2];
    Texture_* const S = tex.t[3];
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. They live as long as the local array
        // cases, so a row must not be copied somewhere that outlives it.
        std::initializer_list<std::pair<int, int32_t>> modes;
        // Either function may be null in a row, which leaves that material as built; the loop
        // tests for this before calling.
        std::function<void(Material_&)> target, source;
        std::function<void(const Material_&)> check;
    } const cases[] = {
        {"all modes 1: only the fixed steps act",
         {},
         [&](Material_& t) {
             SetTexture(t.colorTexture, T0);
             t.d3dMaterial.Ambient = Color(0.1f, 0.1f, 0.1f);
             t.d3dMaterial.Emissive = Color(0.2f, 0, 0);
             t.flags |= kMaterialBumpFromColor;
         },
         [&](Material_& s) {
             s.flags |= kMaterialAdditiveReflection;
             s.d3dMaterial.Ambient = Color(1, 1, 1);
         },
         [&](const Material_& t) {
             EXPECT_EQ(t.colorTexture, T0);
             EXPECT_TRUE(Equal(t.d3dMaterial.Ambient, Color(0.1f, 0.1f, 0.1f)));
             EXPECT_TRUE(Equal(t.d3dMaterial.Emissive, Color(0.2f, 0, 0)));
             // With a colour texture in place red, green and blue become 1, while alpha still
             // comes from baseDiffuse, so turning the colour white does not change the opacity.
             EXPECT_TRUE(
                 Equal(t.d3dMaterial.Diffuse, Color(1, 1, 1, t.baseDiffuse.a))); // white under a texture
             // The two flags move without any mode asking for it: the source's additive reflection
             // is set on the target, and the target's bump-from-colour goes because the source
             // lacks it.
             EXPECT_EQ(t.flags & kMaterialAdditiveReflection, kMaterialAdditiveReflection);
             EXPECT_EQ(t.flags & kMaterialBumpFromColor, 0u);
         }},
        {"ambient mode 0",
         {{kAmbient, 0}},
         nullptr,
         [&](Material_& s) { s.d3dMaterial.Ambient = Color(1, 0, 1); },
         [&](const Material_& t) { EXPECT_TRUE(Equal(t.d3dMaterial.Ambient, Color(1, 0, 1))); }},
        {"emissive mode 2 into a black target",
         {{kEmissive, 2}},
         nullptr,
         [&](Material_& s) { s.d3dMaterial.Emissive = Color(0, 0.5f, 0); },
         [&](const Material_& t) { EXPECT_TRUE(Equal(t.d3dMaterial.Emissive, Color(0, 0.5f, 0))); }},
        {"emissive mode 2 keeps a coloured one",
         {{kEmissive, 2}},
         [&](Material_& t) { t.d3dMaterial.Emissive = Color(0, 0, 0.1f); },
         [&](Material_& s) { s.d3dMaterial.Emissive = Color(0, 0.5f, 0); },
         [&](const Material_& t) { EXPECT_TRUE(Equal(t.d3dMaterial.Emissive, Color(0, 0, 0.1f))); }},
        {"emissive mode 3 replaces a coloured one",
         {{kEmissive, 3}},
         [&](Material_& t) { t.d3dMaterial.Emissive = Color(0, 0, 0.1f); },
         [&](Material_& s) { s.d3dMaterial.Emissive = Color(0, 0.5f, 0); },
         [&](const Material_& t) { EXPECT_TRUE(Equal(t.d3dMaterial.Emissive, Color(0, 0.5f, 0))); }},
        {"first texture mode 0 without a source texture removes it",
         {{kFirst, 0}},
         [&](Material_& t) { SetTexture(t.colorTexture, T0); },
         nullptr,
         [&](const Material_& t) {
             // Mode 0 copies the slot even when the source has nothing in it, so T0 is replaced by
             // null. With no texture left, diffuse goes back from white to baseDiffuse.
             EXPECT_EQ(t.colorTexture, nullptr);
             EXPECT_TRUE(Equal(t.d3dMaterial.Diffuse, t.baseDiffuse));
         }},
        {"first texture mode 2 fills a target without one",
         {{kFirst, 2}},
         nullptr,
         [&](Material_& s) { SetTexture(s.colorTexture, S); },
         [&](const Material_& t) { EXPECT_EQ(t.colorTexture, S); }},
        {"first texture mode 2 keeps the target's",
         {{kFirst, 2}},
         [&](Material_& t) { SetTexture(t.colorTexture, T0); },
         [&](Material_& s) { SetTexture(s.colorTexture, S); },
         [&](const Material_& t) { EXPECT_EQ(t.colorTexture, T0); }},
        {"mode 5 on second and third texture replaces both",
         {{kSecond, 5}, {kThird, 5}},
         [&](Material_& t) {
             // The source has only a bump texture. As a pair, its empty reflection slot removes T1
             // and its S replaces T2. The next row sets mode 5 on one of the two slots and nothing
             // is taken, so the mode counts only when both have it.
             SetTexture(t.reflectionTexture, T1);
             SetTexture(t.bumpTexture, T2);
         },
         [&](Material_& s) { SetTexture(s.bumpTexture, S); },
         [&](const Material_& t) {
             EXPECT_EQ(t.reflectionTexture, nullptr);
             EXPECT_EQ(t.bumpTexture, S);
         }},
        {"mode 5 on the third texture alone takes nothing",
         {{kThird, 5}},
         [&](Material_& t) { SetTexture(t.bumpTexture, T2); },
         [&](Material_& s) { SetTexture(s.bumpTexture, S); },
         [&](const Material_& t) { EXPECT_EQ(t.bumpTexture, T2); }},
        {"third texture mode 4 when the target is textured",
         {{kThird, 4}},
         [&](Material_& t) {
             // T0 is there to make the target count as textured, which is the condition this row
             // gives mode 4. S then replaces T2.
             SetTexture(t.colorTexture, T0);
             SetTexture(t.bumpTexture, T2);
         },
         [&](Material_& s) { SetTexture(s.bumpTexture, S); },
         [&](const Material_& t) { EXPECT_EQ(t.bumpTexture, S); }},
        {"second-texture strength mode 2 needs a second texture",
         {{kSecondStrength, 2}},
         [&](Material_& t) { SetTexture(t.reflectionTexture, T1); },
         [&](Material_& s) { s.reflectionStrength = 0.25f; },
         [&](const Material_& t) { EXPECT_EQ(t.reflectionStrength, 0.25f); }},
        {"second-texture strength mode 2 without one",
         {{kSecondStrength, 2}},
         nullptr,
         [&](Material_& s) { s.reflectionStrength = 0.25f; },
         [&](const Material_& t) { EXPECT_EQ(t.reflectionStrength, 1.0f); }},
        {"mirror mode 2 into a target without the mirror flag",
         {{kMirror, 2}},
         nullptr,
         [&](Material_& s) {
             // Value and flag travel together: the target has neither, and mode 2 brings over both
             // the 0.8 and the flag.
             s.transparency = 0.8f;
             s.flags |= kMaterialTransparency;
         },
         [&](const Material_& t) {
             EXPECT_EQ(t.transparency, 0.8f);
             EXPECT_EQ(t.flags & kMaterialTransparency, kMaterialTransparency);
             EXPECT_EQ(t.d3dMaterial.Diffuse.a, 1.0f); // the mirror-background switch is off
         }},
        {"mirror mode 3 leaves a target without the flag",
         {{kMirror, 3}},
         nullptr,
         [&](Material_& s) {
             // Same source and same target as in the row before, with only the mode changed from 2
             // to 3. Now the target keeps the default transparency and stays without the flag.
             s.transparency = 0.8f;
             s.flags |= kMaterialTransparency;
         },
         [&](const Material_& t) {
             EXPECT_EQ(t.transparency, kDefaultTransparency);
             EXPECT_EQ(t.flags & kMaterialTransparency, 0u);
         }},
        {"bump from colour with d3: the third texture becomes the first",
         {{kThird, 0}},
         [&](Material_& t) {
             // Three textures compete for the bump slot: T2 already there, S offered by mode 0,
             // and the target's own T0. The source's bump-from-colour flag decides, so T0 wins and
             // the flag is carried over.
             SetTexture(t.colorTexture, T0);
             SetTexture(t.bumpTexture, T2);
         },
         [&](Material_& s) {
             SetTexture(s.bumpTexture, S);
             s.flags |= kMaterialBumpFromColor;
         },
         [&](const Material_& t) {
             EXPECT_EQ(t.bumpTexture, T0);
             EXPECT_EQ(t.flags & kMaterialBumpFromColor, kMaterialBumpFromColor);
         }},
        {"texture arrangement follows the source's slot flag",
         {},
         [&](Material_& t) { SetTexture(t.colorTexture, T0); },
         [&](Material_& s) { s.reflectionOnly = 1; },
         [&](const Material_& t) {
             // All modes are 1, so the target keeps its texture, but reflectionOnly follows the
             // source and T0 moves from the colour slot to the reflection slot.
             EXPECT_EQ(t.colorTexture, nullptr);
             EXPECT_EQ(t.reflectionTexture, T0);
             EXPECT_EQ(t.reflectionOnly, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Materials are reference counted and freed by Release, so they are made with new and not
        // placed on the stack.
        Material_* target = new Material_(0.1f, 0.2f, 0.3f, 0.4f, 0);
        Material_* source = Replacement(c.modes);
        if (c.target) c.target(*target);
        if (c.source) c.source(*source);
        // slot borrows the target's only reference. That works because this merge changes the
        // material in place; a merge that swapped the material would release the target and leave
        // the pointer used below dangling.
        Material_* slot = target;
        MergeReplacementMaterial(&slot, source);
        EXPECT_EQ(slot, target); // merged in place
        // The target takes values from the source and must not keep the source itself.
        EXPECT_EQ(source->refCount, 1);
        c.check(*target);
        target->Release();
        source->Release();
    }
}

TEST_F(MaterialMerge, SlotsWithoutARuleTakeTheSource) {
    Material_* plain = new Material_(1, 0, 0, 1, 0);
    Material_* other = new Material_(0, 1, 0, 1, 0);
    Material_* slot = nullptr;
    MergeReplacementMaterial(&slot, plain);
    EXPECT_EQ(slot, plain);
    // One reference belongs to the test and one to the slot.
    EXPECT_EQ(plain->refCount, 2);
    // A source without settings replaces the slot's material.
    MergeReplacementMaterial(&slot, other);
    EXPECT_EQ(slot, other);
    // Leaving the slot costs plain the slot's reference, so it is back at 1, while other goes from
    // 1 to 2.
    EXPECT_EQ(plain->refCount, 1);
    EXPECT_EQ(other->refCount, 2);
    // A null source empties the slot and gives its reference back, so each material is left with
    // just the reference released below.
    MergeReplacementMaterial(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(other->refCount, 1);
    plain->Release();
    other->Release();
}

TEST_F(MaterialMerge, ObjectsMergeIntoOneCopyPerMaterial) {
    Material_* red = new Material_(1, 0, 0, 1, 0);
    Material_* green = new Material_(0, 1, 0, 1, 0);
    // The cube's twelve triangles are split into three parts of four. Parts 0 and 2 share red, so
    // a replacement of red has to reach two slots that are not neighbours.
    ModelPtr model(BuildModel(ShortVertices(CubeCorners()), CubeTriangles(),
                              {Part(0, 4, red), Part(4, 4, green), Part(8, 4, red)}));
    Object_* object = new Object_(model.get(), nullptr, nullptr, 0);
    Material_* source = Replacement({{kAmbient, 0}});
    source->d3dMaterial.Ambient = Color(0, 0, 1);
    object->ApplyReplacementMaterial(red, source);
    Material_* copy = object->materials[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, red);
    EXPECT_EQ(object->materials[2], copy);
    // One reference for each of the two slots, which confirms they share a single copy.
    EXPECT_EQ(copy->refCount, 2);
    // Part 1 shows green, so its slot stays null and the object goes on using the model's material
    // there.
    EXPECT_EQ(object->materials[1], nullptr);
    EXPECT_TRUE(Equal(copy->d3dMaterial.Ambient, Color(0, 0, 1)));
    EXPECT_FALSE(Equal(red->d3dMaterial.Ambient, Color(0, 0, 1))); // the model's stays

    // Scaling reaches every material the object shows once, also when parts share it.
    copy->d3dMaterial.Ambient = Color(0.2f, 0.4f, 0.6f);
    object->ScaleMaterialColors(1.5f, 1, 1, 1, 1, 1);
    // 0.6 * 1.5 = 0.9. Scaling the shared copy once per part would push it past 0.9.
    EXPECT_NEAR(copy->d3dMaterial.Ambient.b, 0.9f, 1e-6f);
    // Slot 1 has no copy, so the scaling changed the model's own green. Until the colours are
    // restored, that change is visible to whatever else uses this material.
    EXPECT_EQ(green->colorsSaved, 1);
    object->RestoreMaterialColours();
    EXPECT_NEAR(copy->d3dMaterial.Ambient.b, 0.6f, 1e-6f);
    EXPECT_EQ(green->colorsSaved, 0);
    object->Release();
    source->Release();
    red->Release();
    green->Release();
}

TEST_F(MaterialMerge, ColourScalingKeepsTheHueWithinTheLimit) {
    struct Case {
        D3DCOLORVALUE colour;
        // The limit caps the largest channel and the others follow in proportion. For 0.2, 0.4,
        // 0.6 with factor 2 and limit 1, blue would reach 1.2, so the factor is cut to 1 / 0.6 and
        // the result is 1/3, 2/3, 1. Capping each channel alone would give 0.4, 0.8, 1 and shift
        // the hue. The limit also applies at factor 1, taking 0.5 down to 0.25. Black has no
        // largest channel to divide by and must stay black.
        float factor, limit;
        D3DCOLORVALUE expected;
    } const cases[] = {
        {{0.2f, 0.4f, 0.6f, 0.5f}, 1.5f, 1, {0.3f, 0.6f, 0.9f, 0.5f}},
        {{0.2f, 0.4f, 0.6f, 0.5f}, 2, 1, {1 / 3.0f, 2 / 3.0f, 1, 0.5f}},
        {{0.2f, 0.4f, 0.6f, 0.5f}, 0.5f, 1, {0.1f, 0.2f, 0.3f, 0.5f}},
        {{0.5f, 0.5f, 0.5f, 1}, 1, 0.25f, {0.25f, 0.25f, 0.25f, 1}},
        {{0, 0, 0, 1}, 3, 1, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Material_* made = new Material_(0, 0, 0, 1, 0);
        Material_& m = *made;
        m.d3dMaterial.Ambient = c.colour;
        m.d3dMaterial.Diffuse = c.colour;
        m.baseDiffuse = c.colour;
        m.ScaleColors(c.factor, c.limit, c.factor, c.limit, 1, 1);
        for (const D3DCOLORVALUE* got : {&m.d3dMaterial.Ambient, &m.d3dMaterial.Diffuse, &m.baseDiffuse}) {
            EXPECT_NEAR(got->r, c.expected.r, 1e-6f);
            EXPECT_NEAR(got->g, c.expected.g, 1e-6f);
            EXPECT_NEAR(got->b, c.expected.b, 1e-6f);
            // Alpha is not scaled, so it has to match exactly.
            EXPECT_EQ(got->a, c.expected.a);
        }
        // A second scaling without restoring changes nothing; restoring gives the old colours.
        m.ScaleColors(c.factor, c.limit, c.factor, c.limit, 1, 1);
        // In the first row a repeated scaling would take red from 0.3 to 0.333, because blue at
        // 0.9 could still rise to the limit.
        EXPECT_NEAR(m.d3dMaterial.Ambient.r, c.expected.r, 1e-6f);
        // Restoring has to bring back saved values. Dividing by the factor would fail in the
        // second row, where 1/3 divided by 2 is not 0.2.
        m.RestoreColors();
        EXPECT_TRUE(Equal(m.d3dMaterial.Ambient, c.colour));
        EXPECT_TRUE(Equal(m.baseDiffuse, c.colour));
        made->Release();
    }
}
