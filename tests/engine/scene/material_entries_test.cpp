/*
 * Checks the material entry functions from the caller's side: refusal before the engine runs,
 * creation from colours, textures and records, reading textures back, comparing, start times,
 * optional texture layers and the texture effect descriptions. The first test has no fixture,
 * while the others run on one derived from TextureTest. Raw pointers filled in by the creating
 * entries are handed to owning pointers, which release them when the scope ends. Outputs are often
 * preset to a wrong value, so that a correct result proves the entry wrote it.
 */
#include "engine/scene/material_entries.h"

#include "engine/render/texture_group.h"
#include "engine/scene/material_array.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/texture_effects.h"
#include "tests/engine/scene/texture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class MaterialEntries : public wq5test::TextureTest {};

// QVReleaseMaterial takes the address of a pointer. Here that is the address of this operator's
// own parameter, so whatever it writes there does not reach the unique_ptr.
struct MaterialReleaser {
    void operator()(Material_* m) const {
        if (m) QVReleaseMaterial(&m);
    }
};
using MaterialPtr = std::unique_ptr<Material_, MaterialReleaser>;

// Uses TEST under a suite name of its own, because GoogleTest does not let TEST and TEST_F share a
// suite. A fixture here would defeat the purpose, since the engine must not be running.
TEST(MaterialEntriesBeforeStart, StartedEntriesRefuseWithoutAnEngine) {
    Material_* m = nullptr;
    MaterialRecord record{};
    int32_t count = 0;
    ModelConstructor_* constructor = nullptr;
    TextureGroup* group = nullptr;
    const BYTE block[28] = {'Q', 'P', 'M', 'A'};
    Material_** array = nullptr;
    DWORD slots = 0;
    // The expected code is E_FAIL even where several arguments are null, so a caller can tell a
    // missing engine from a bad argument, which gives E_INVALIDARG in the tests below.
    EXPECT_EQ(CreateColorMaterial(1, 1, 1, 1, &m), E_FAIL);
    EXPECT_EQ(CreateMaterial(nullptr, nullptr, &m), E_FAIL);
    EXPECT_EQ(CreateMaterialEx(nullptr, nullptr, 0, 0, 0, 0, &m), E_FAIL);
    EXPECT_EQ(CreateMaterialFromRecord(&record, &m), E_FAIL);
    EXPECT_EQ(GetTextureEffectCount(&count), E_FAIL);
    EXPECT_EQ(GetTextureEffectInfo(0, &count, nullptr, nullptr, nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(LoadMaterialArray(block, sizeof block, &array, &slots, nullptr), E_FAIL);
    EXPECT_EQ(CreateModelConstructor(&constructor), E_FAIL);
    EXPECT_EQ(CreateTextureGroup(nullptr, &group), E_FAIL);
    // m went through four creating calls and must still be null after the last of them.
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(constructor, nullptr);
}

TEST_F(MaterialEntries, CreationAndTextureSlots) {
    Material_* raw = nullptr;
    ASSERT_EQ(CreateColorMaterial(0.25f, 0.5f, 0.75f, 0.5f, &raw), S_OK);
    // raw is reused for each creation below, so every material gets its owner before the next call
    // overwrites the pointer.
    MaterialPtr coloured(raw);
    EXPECT_EQ(raw->d3dMaterial.Diffuse.b, 0.75f);
    EXPECT_EQ(raw->d3dMaterial.Diffuse.a, 0.5f);
    EXPECT_FALSE(raw->flags & kMaterialFlag4);

    Texture_* texture = nullptr;
    ASSERT_EQ(CreateColorTexture(RGB(10, 20, 30), &texture, nullptr), S_OK);
    wq5test::TexturePtr owned(texture);
    // The low byte of 0x100 is 0, so the texture goes into the colour slot. Testing the whole
    // number for non-zero would wrongly choose the reflection slot.
    ASSERT_EQ(CreateMaterialEx(nullptr, texture, 1, 1, 1, 0x100, &raw), S_OK);
    MaterialPtr plain(raw);
    EXPECT_EQ(raw->colorTexture, texture) << "only the low byte asks for a reflection";
    EXPECT_EQ(raw->flags & (kMaterialKeepDiffuse | kMaterialFlag4 | kMaterialAlphaTest),
              kMaterialKeepDiffuse | kMaterialFlag4 | kMaterialAlphaTest);
    EXPECT_EQ(raw->Layer(kColorLayer), nullptr) << "no small-texture layer";

    // With 1 in the low byte the same texture lands in the reflection slot, the colour slot stays
    // empty and both strengths start at 1.
    ASSERT_EQ(CreateMaterialEx(nullptr, texture, 0, 0, 0, 1, &raw), S_OK);
    MaterialPtr reflecting(raw);
    EXPECT_EQ(raw->colorTexture, nullptr);
    EXPECT_EQ(raw->reflectionTexture, texture);
    EXPECT_EQ(raw->reflectionOnly, 1);
    EXPECT_EQ(raw->reflectionStrength, 1.0f);
    EXPECT_EQ(raw->bumpStrength, 1.0f);

    // Slot 1 hands out the reflection texture with a reference; other slots are empty.
    const LONG before = texture->refCount;
    Texture_* got = nullptr;
    ASSERT_EQ(GetMaterialTexture(raw, kMaterialTextureReflection, &got), S_OK);
    EXPECT_EQ(got, texture);
    EXPECT_EQ(texture->refCount, before + 1);
    // Gives back the reference GetMaterialTexture added; otherwise the texture would outlive its
    // owner.
    QVReleaseTexture(&got);
    for (int32_t slot : {kMaterialTextureColor, kMaterialTextureBump, kMaterialTextureBumpSource, 4, -1}) {
        // Preset to a real texture, so a null afterwards shows that the entry cleared it. The
        // numbers 4 and -1 also succeed with a null texture instead of failing.
        got = texture;
        EXPECT_EQ(GetMaterialTexture(raw, slot, &got), S_OK);
        EXPECT_EQ(got, nullptr) << slot;
    }
    EXPECT_EQ(GetMaterialTexture(nullptr, 0, &got), E_INVALIDARG);

    MaterialRecord record{};
    record.diffuse = {1, 0, 0, 1};
    record.power = 4;
    ASSERT_EQ(CreateMaterialFromRecord(&record, &raw), S_OK);
    MaterialPtr fromRecord(raw);
    EXPECT_EQ(raw->d3dMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(raw->entry, nullptr);
    // fromRecord already owns the material, so it does not matter here what the refused call does
    // to raw.
    EXPECT_EQ(CreateMaterialFromRecord(nullptr, &raw), E_INVALIDARG);
}

TEST_F(MaterialEntries, EqualityAndTextureTransparency) {
    Material_* a = nullptr;
    Material_* b = nullptr;
    Material_* c = nullptr;
    ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &a), S_OK);
    ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.5f, 1, &b), S_OK);
    ASSERT_EQ(CreateColorMaterial(0.5f, 0.5f, 0.6f, 1, &c), S_OK);
    MaterialPtr pa(a), pb(b), pc(c);
    // Null counts as a value: two nulls are equal, while a null and a material are not.
    struct Case {
        const Material_* x;
        const Material_* y;
        BYTE equal;
    };
    for (const Case& k :
         {Case{a, a, 1}, Case{a, b, 1}, Case{a, c, 0}, Case{a, nullptr, 0}, Case{nullptr, nullptr, 1}}) {
        // 7 is neither of the two answers, so a call that left the output alone would be noticed.
        BYTE equal = 7;
        EXPECT_EQ(MaterialsEqual(k.x, k.y, &equal), S_OK);
        EXPECT_EQ(equal, k.equal);
    }
    EXPECT_EQ(MaterialsEqual(a, b, nullptr), E_INVALIDARG);

    // Only a colour texture with transparent texels lowers an opaque diffuse alpha.
    files.write("holes.png", wq5test::PngBytes(2, 1, {0x00FFFFFF, 0xFFFFFFFF}));
    files.write("solid.png", wq5test::PngBytes(2, 1, {0xFF0000FF, 0xFFFFFFFF}));
    struct Transparency {
        const char* file;
        float alpha;
        float expected;
    };
    // The last row separates "lower when opaque" from "multiply by 0.99", which would turn 0.5
    // into 0.495.
    for (const Transparency& t :
         {Transparency{"M:\\holes.png", 1.0f, 0.99f}, Transparency{"M:\\solid.png", 1.0f, 1.0f},
          Transparency{"M:\\holes.png", 0.5f, 0.5f}}) {
        Texture_* texture = nullptr;
        ASSERT_EQ(LoadTexture(t.file, nullptr, &texture), S_OK);
        wq5test::TexturePtr owned(texture);
        D3DMATERIAL9 colors = kDefaultMaterialColors;
        colors.Diffuse.a = t.alpha;
        Material_* m = nullptr;
        ASSERT_EQ(CreateMaterial(&colors, texture, &m), S_OK);
        MaterialPtr pm(m);
        EXPECT_EQ(UseTextureTransparency(m), S_OK);
        EXPECT_FLOAT_EQ(m->d3dMaterial.Diffuse.a, t.expected) << t.file;
        // baseDiffuse must follow, because it is the colour that returns when a material loses its
        // texture.
        EXPECT_FLOAT_EQ(m->baseDiffuse.a, t.expected) << t.file;
    }
    EXPECT_EQ(UseTextureTransparency(nullptr), E_INVALIDARG);
}

TEST_F(MaterialEntries, StartTimeInSecondsAndLayerCopies) {
    Material_* raw = nullptr;
    ASSERT_EQ(CreateColorMaterial(1, 1, 1, 1, &raw), S_OK);
    MaterialPtr m(raw);
    struct Case {
        float seconds;
        DWORD ms;
    };
    // Seconds become whole milliseconds in a DWORD. Converting NaN or an out-of-range float
    // directly to an integer is undefined in C++, so these rows fix the results: -0.001 s is -1 ms
    // and wraps to 4294967295, and 5000000000 - 4294967296 = 705032704.
    const Case cases[] = {
        {1.5f, 1500},
        {0.0f, 0},
        {2.0009f, 2000},        // truncated
        {-0.001f, 0xFFFFFFFFu}, // before the clock's zero
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {5e6f, 705032704u}, // 5e9 ms, modulo 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetMaterialStartTime(raw, c.seconds), S_OK);
        EXPECT_EQ(raw->creationTime, c.ms) << c.seconds;
    }
    // The loop left the last row's time behind. 1.5 s is stored as 1500 ms and divides back
    // exactly, so plain equality holds.
    SetMaterialStartTime(raw, 1.5f);
    float seconds = 0;
    EXPECT_EQ(GetMaterialStartTime(raw, &seconds), S_OK);
    EXPECT_EQ(seconds, 1.5f);
    EXPECT_EQ(GetMaterialStartTime(raw, nullptr), E_INVALIDARG);

    TextureLayer layer = IdentityTextureLayer(3);
    layer.effectSpeed = 2;
    // The slot and its flag change together: a layer fills the slot and sets the flag, a null
    // empties the slot and clears it.
    ASSERT_EQ(SetOptionalTextureLayer(&layer, &raw->layers[kBumpLayer], kMaterialLayer1, &raw->flags), S_OK);
    ASSERT_NE(raw->Layer(kBumpLayer), nullptr);
    EXPECT_TRUE(TextureLayersEqual(*raw->Layer(kBumpLayer), layer));
    EXPECT_TRUE(raw->flags & kMaterialLayer1);
    // Comparing addresses shows that the second call reuses the allocation instead of making a new
    // layer.
    TextureLayer* kept = raw->Layer(kBumpLayer);
    layer.addressU = 1;
    ASSERT_EQ(SetOptionalTextureLayer(&layer, &raw->layers[kBumpLayer], kMaterialLayer1, &raw->flags), S_OK);
    EXPECT_EQ(raw->Layer(kBumpLayer), kept) << "an existing layer is overwritten in place";
    EXPECT_EQ(kept->addressU, 1);
    ASSERT_EQ(SetOptionalTextureLayer(nullptr, &raw->layers[kBumpLayer], kMaterialLayer1, &raw->flags), S_OK);
    EXPECT_EQ(raw->Layer(kBumpLayer), nullptr);
    EXPECT_FALSE(raw->flags & kMaterialLayer1);
}

TEST_F(MaterialEntries, TextureEffectDescriptions) {
    int32_t count = 0;
    ASSERT_EQ(GetTextureEffectCount(&count), S_OK);
    EXPECT_EQ(count, kTextureEffectCount);
    for (int32_t index = 0; index < count; ++index) {
        // None of the expected results is -1, so a value that was not written fails the checks
        // below.
        int32_t parameters = -1, a = -1, b = -1;
        const float* defaults = nullptr;
        const float* minimums = nullptr;
        const float* maximums = nullptr;
        ASSERT_EQ(GetTextureEffectInfo(index, &parameters, &defaults, &minimums, &maximums, &a, &b), S_OK);
        EXPECT_GT(parameters, 0) << index;
        EXPECT_NE(defaults, nullptr);
        EXPECT_NE(maximums, nullptr);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        // Each output may be null, so a caller can ask for just the values it needs.
        EXPECT_EQ(GetTextureEffectInfo(index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    }
    // The count itself is the first index past the end, and -1 lies below the range.
    for (int32_t index : {kTextureEffectCount, -1}) {
        int32_t parameters = 5, a = 5;
        // Just some non-null address to be cleared; it is compared and never read through.
        const float* defaults = reinterpret_cast<const float*>(&parameters);
        EXPECT_EQ(GetTextureEffectInfo(index, &parameters, &defaults, nullptr, nullptr, &a, nullptr), E_FAIL);
        EXPECT_EQ(parameters, 0) << "outputs are cleared first";
        EXPECT_EQ(defaults, nullptr);
        EXPECT_EQ(a, 0);
    }
    EXPECT_EQ(GetTextureEffectCount(nullptr), E_INVALIDARG);
}

} // namespace
