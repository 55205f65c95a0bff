// The window-free rules of the texture layer and effect pages: file acceptance, layer in force,
// border colour, effect parameter ranges and labels, combo items and the value ranges.
#include "converter/matselector/layer_rules.h"

#include "engine/render/engine_api.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace ms = matselector;
using ms::LayerFileField;
using ms::LayerKind;

namespace {

TEST(LayerRules, FileAcceptance) {
    // The files hold only an "x" and need not be pictures. Whether a file loads is decided by the
    // set below, which lets the rules run without an engine.
    wq5test::TempDir dir;
    const std::string good = dir.write("good.png", "x").string();
    const std::string broken = dir.write("broken.png", "x").string();
    const std::string missing = (dir.path() / "missing.png").string();
    const std::string reference = "*0;1;7;{00000000-0000-0000-0000-000000000001};";
    const std::string badReference = "*0;1;8;{00000000-0000-0000-0000-000000000002};";
    // Only these two load. The broken file exists on disk but is not in the set, while the missing
    // one exists in neither place.
    std::set<std::string> loadable = {good, reference};
    const ms::LayerFileLoads loads = [&](const std::string& file) { return loadable.count(file) != 0; };

    // One row is a text entered in one field of one kind of layer, and whether it may be taken.
    struct Case {
        LayerKind kind;
        LayerFileField field;
        std::string text;
        bool accepted;
    };
    const LayerFileField shown = LayerFileField::kDisplayedName;
    const LayerFileField chosen = LayerFileField::kReference;
    const Case cases[] = {
        {LayerKind::kTexture, shown, good, true},
        {LayerKind::kTexture, shown, reference, true},
        {LayerKind::kTexture, chosen, reference, true},
        {LayerKind::kTexture, shown, missing, false},
        {LayerKind::kTexture, shown, broken, false},        // readable but does not load
        {LayerKind::kTexture, chosen, badReference, false}, // a reference that does not load
        {LayerKind::kTexture, shown, "", false},
        {LayerKind::kObjectTexture, shown, reference, true},
        {LayerKind::kObjectTexture, chosen, good, true},
        // The bump and reflection maps take a reference only in the reference field: their shown
        // name is a database item's name, not a reference.
        {LayerKind::kBumpMap, shown, reference, false},
        {LayerKind::kBumpMap, chosen, reference, true},
        {LayerKind::kBumpMap, shown, good, true},
        {LayerKind::kReflectionMap, shown, reference, false},
        {LayerKind::kReflectionMap, chosen, reference, true},
        {LayerKind::kReflectionMap, chosen, missing, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ms::IsAcceptableLayerFile(c.kind, c.field, c.text, loads), c.accepted)
            << static_cast<int>(c.kind) << " " << static_cast<int>(c.field) << " " << c.text;
    // Without a function to try the loading nothing is accepted, not even the good file.
    EXPECT_FALSE(ms::IsAcceptableLayerFile(LayerKind::kTexture, shown, good, nullptr));

    // Choosing after an edit: the shown name first, then the reference, else nothing.
    std::string file = "kept";
    // The arguments are the shown name before and after the edit, then the reference before and
    // after. Equal pairs mean that nothing was edited: the result is false and the output is left
    // alone.
    EXPECT_FALSE(ms::ChooseLayerFile(LayerKind::kTexture, "a", "a", "b", "b", loads, &file));
    EXPECT_EQ(file, "kept") << "nothing changed, nothing chosen";
    EXPECT_TRUE(ms::ChooseLayerFile(LayerKind::kTexture, "", good, "", reference, loads, &file));
    EXPECT_EQ(file, good);
    // The shown name changed but cannot be used, so the reference, which changed too, takes its
    // place.
    EXPECT_TRUE(ms::ChooseLayerFile(LayerKind::kTexture, "", missing, "", reference, loads, &file));
    EXPECT_EQ(file, reference) << "an unreadable shown name falls back to the changed reference";
    EXPECT_TRUE(ms::ChooseLayerFile(LayerKind::kTexture, good, good, "", reference, loads, &file));
    EXPECT_EQ(file, reference) << "an unchanged shown name is not taken again";
    // The result is true although no file was found: it says that something was edited. The empty
    // output tells the caller that nothing usable is left.
    EXPECT_TRUE(ms::ChooseLayerFile(LayerKind::kTexture, "", missing, reference, reference, loads, &file));
    EXPECT_EQ(file, "") << "an unchanged reference is not a fallback";
    // "Brick" is no readable file, so the shown name is refused and the changed reference is
    // taken.
    EXPECT_TRUE(ms::ChooseLayerFile(LayerKind::kBumpMap, "", "Brick", "", reference, loads, &file));
    EXPECT_EQ(file, reference) << "a database item's shown name defers to its reference";
}

// The starting point of the layer tests: no transform, wrap on both axes and the option byte at 0,
// which counts as off for every kind of layer.
TextureLayer PlainLayer() {
    return IdentityTextureLayer(D3DTADDRESS_WRAP);
}

TEST(LayerRules, LayerInForce) {
    for (LayerKind kind :
         {LayerKind::kTexture, LayerKind::kBumpMap, LayerKind::kReflectionMap, LayerKind::kObjectTexture}) {
        const TextureLayer plain = PlainLayer();
        EXPECT_FALSE(ms::LayerIsInForce(kind, false, plain));
        EXPECT_TRUE(ms::LayerIsInForce(kind, true, plain)) << "an effect keeps the layer";
        // Each variant starts from a fresh plain layer and differs in one thing, so a wrong result
        // points to that condition.
        TextureLayer moved = plain;
        moved.matrix.m[3][0] = 0.5f;
        EXPECT_TRUE(ms::LayerIsInForce(kind, false, moved));
        TextureLayer clamped = plain;
        clamped.addressV = D3DTADDRESS_CLAMP;
        EXPECT_TRUE(ms::LayerIsInForce(kind, false, clamped));
        TextureLayer option = plain;
        option.pointFilter = 1;
        // The expected value depends on the kind: true for the texture layer and false for the
        // other three.
        EXPECT_EQ(ms::LayerIsInForce(kind, false, option), kind == LayerKind::kTexture)
            << "only the texture layer counts its option byte";
    }
}

TEST(LayerRules, BorderColourFollowsTheAddressModes) {
    TextureLayer layer = PlainLayer();
    EXPECT_FALSE(ms::BorderColourApplies(layer));
    layer.addressU = D3DTADDRESS_BORDER;
    EXPECT_TRUE(ms::BorderColourApplies(layer));
    // U goes back to wrap before V is set, so V alone has to bring the colour back.
    layer.addressU = D3DTADDRESS_WRAP;
    layer.addressV = D3DTADDRESS_BORDER;
    EXPECT_TRUE(ms::BorderColourApplies(layer));
    // Mirror is neither wrap nor border, so leaving wrap is not enough for the colour to apply.
    layer.addressV = D3DTADDRESS_MIRROR;
    EXPECT_FALSE(ms::BorderColourApplies(layer));
}

// The effect descriptions come from the engine, so these tests need it running, unlike the plain
// rules in this file.
class EngineEffects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitEngine(nullptr), S_OK); }
    void TearDown() override { ExitEngine(); }
};

TEST_F(EngineEffects, ParametersArePulledIntoTheEffectsRange) {
    ms::TextureEffectInfo info;
    ASSERT_TRUE(ms::QueryTextureEffect(2, &info));
    EXPECT_EQ(info.floatCount, 3);
    EXPECT_EQ(info.boolCount, 0);
    // The first value is above its range and the second below, and both become the default of 1
    // instead of the nearest limit. The 50 is inside and stays.
    float params[3] = {5000, 0.005f, 50};
    ms::ClampEffectParameters(info, params);
    EXPECT_EQ(params[0], 1.0f);
    EXPECT_EQ(params[1], 1.0f) << "below the minimum 0.01";
    EXPECT_EQ(params[2], 50.0f);

    // Type 2 to 0: two parameters, 0 to 1000 each; the third is left alone (its control is off).
    ASSERT_TRUE(ms::QueryTextureEffect(0, &info));
    EXPECT_EQ(info.floatCount, 2);
    // The 7 is out of reach because the loop over the parameters ends at the effect's count, which
    // is 2 here.
    float fromTwo[3] = {5000, 1000, 7};
    ms::ClampEffectParameters(info, fromTwo);
    EXPECT_EQ(fromTwo[0], 1.0f);
    EXPECT_EQ(fromTwo[1], 1000.0f) << "the maximum is inside";
    EXPECT_EQ(fromTwo[2], 7.0f);

    ASSERT_TRUE(ms::QueryTextureEffect(1, &info));
    // Comparisons with NaN are false, so a check that looks only for "too small" or "too large"
    // would let it through. The value has to be proven inside the range to be kept.
    float low[3] = {0.5f, std::numeric_limits<float>::quiet_NaN(), 3};
    ms::ClampEffectParameters(info, low);
    EXPECT_EQ(low[0], 1.0f);
    EXPECT_EQ(low[1], 1.0f) << "NaN is outside every range";

    EXPECT_FALSE(ms::QueryTextureEffect(3, &info));
    EXPECT_FALSE(ms::QueryTextureEffect(-1, &info));
    // A failed query clears the description, so the counts of type 1 from the call before do not
    // stay behind.
    EXPECT_EQ(info.floatCount, 0);
}

TEST(LayerRules, EffectLabelsAndNames) {
    struct Case {
        int32_t type;
        std::array<uint32_t, 3> floats;
        uint32_t name;
    };
    // 19147 marks a parameter the type does not use: the third one for types 0 and 1, and all
    // three for types 3 and -1, which are not known effects.
    const Case cases[] = {
        {0, {19151, 19152, 19147}, 19150},  {1, {19156, 19157, 19147}, 19155},
        {2, {19159, 19160, 19161}, 19158},  {3, {19147, 19147, 19147}, 19146},
        {-1, {19147, 19147, 19147}, 19146},
    };
    for (const Case& c : cases) {
        const ms::EffectLabels labels = ms::EffectLabelsOf(c.type);
        EXPECT_EQ(labels.floatNames, c.floats) << c.type;
        // The range and option labels are the same for every type in the table.
        EXPECT_EQ(labels.rangeNames, (std::array<uint32_t, 3>{19148, 19148, 19148}));
        EXPECT_EQ(labels.boolNames, (std::array<uint32_t, 3>{19149, 19149, 19149}));
        EXPECT_EQ(ms::EffectNameString(c.type), c.name);
    }
}

TEST(LayerRules, ComboItems) {
    // The values are the Direct3D address modes from wrap, 1, to border, 4, so the item at index i
    // holds i + 1. That is why the page tests pick border with index 3.
    const std::pair<uint32_t, int32_t> address[] = {{19182, 1}, {19183, 2}, {19184, 3}, {19185, 4}};
    for (size_t i = 0; i < ms::kAddressModeItems.size(); ++i) {
        EXPECT_EQ(ms::kAddressModeItems[i].stringId, address[i].first);
        EXPECT_EQ(ms::kAddressModeItems[i].value, address[i].second);
    }
    for (size_t i = 0; i < ms::kShadowCastItems.size(); ++i) {
        EXPECT_EQ(ms::kShadowCastItems[i].stringId, 19261 + i);
        // Here the value equals the index, so a selection can be read as the value itself.
        EXPECT_EQ(ms::kShadowCastItems[i].value, static_cast<int32_t>(i));
    }
}

TEST(LayerRules, ValueRanges) {
    // Pairs of the given and the kept power. The range is 1 to 100 with both ends included, and a
    // value outside goes to the nearest end: 250 becomes 100 and -3 becomes 1. Effect parameters
    // fall back to a default instead.
    const std::pair<float, float> powers[] = {{0, 1},     {250, 100}, {14, 14}, {1, 1},
                                              {100, 100}, {-3, 1},    {0.5f, 1}};
    for (const auto& [power, kept] : powers)
        EXPECT_EQ(ms::ClampMaterialPower(power), kept) << power;
    // NaN has no nearest end and becomes the lower one.
    EXPECT_EQ(ms::ClampMaterialPower(std::numeric_limits<float>::quiet_NaN()), 1.0f);

    // The first argument is the alternative mode, where the strength is a share from 0 to 1 and
    // any other value becomes 0, so 1.5 gives 0 and not 1.
    EXPECT_EQ(ms::BumpStrengthForMode(true, 0.4f), 0.4f);
    EXPECT_EQ(ms::BumpStrengthForMode(true, 1.5f), 0.0f);
    EXPECT_EQ(ms::BumpStrengthForMode(true, -0.1f), 0.0f);
    // The normal mode has no such range and keeps even a negative strength.
    EXPECT_EQ(ms::BumpStrengthForMode(false, -3.0f), -3.0f);
}

} // namespace
