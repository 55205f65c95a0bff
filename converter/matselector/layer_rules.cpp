/*
 * Answers the layer pages' questions with plain functions over constant tables, keeping no state
 * between calls. ChooseLayerFile compares the old and new texts of the two fields and puts a
 * changed one through IsAcceptableLayerFile, where the caller's load callback has the last word.
 * QueryTextureEffect turns the engine's counts and arrays into a fixed-size description, which
 * ClampEffectParameters then applies to a parameter array. The label functions index their tables
 * by effect type and fall back to generic strings.
 */
#include "converter/matselector/layer_rules.h"

#include "converter/matselector/texture_transform.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/util/file_helpers.h"

#include <cmath>

namespace matselector {

namespace {

constexpr uint32_t kGenericFloatLabel = 19147;
constexpr uint32_t kGenericRangeLabel = 19148;
constexpr uint32_t kGenericBoolLabel = 19149;

// Per effect type: the three float labels (0: generic); every range and boolean label is generic.
constexpr std::array<std::array<uint32_t, 3>, 3> kEffectFloatLabels = {{
    {19151, 19152, 0},
    {19156, 19157, 0},
    {19159, 19160, 19161},
}};
// Indexed by effect type in the same order as the rows above, so a newly named type needs an entry
// in both tables.
constexpr std::array<uint32_t, 3> kEffectNames = {19150, 19155, 19158};

uint32_t OrGeneric(uint32_t label, uint32_t generic) {
    return label != 0 ? label : generic;
}

} // namespace

const std::array<ComboItem, 4> kAddressModeItems = {{
    {19182, D3DTADDRESS_WRAP},
    {19183, D3DTADDRESS_MIRROR},
    {19184, D3DTADDRESS_CLAMP},
    {19185, D3DTADDRESS_BORDER},
}};

const std::array<ComboItem, 3> kShadowCastItems = {{{19261, 0}, {19262, 1}, {19263, 2}}};

bool IsDatabaseReference(const std::string& text) {
    // A backward search from position 0 can match only at the very start, which makes this a
    // prefix test: "*0;db" passes, "a*0" does not.
    return text.rfind("*0", 0) == 0;
}

bool IsAcceptableLayerFile(LayerKind kind, LayerFileField field, const std::string& text,
                           const LayerFileLoads& loads) {
    if (text.empty()) return false;
    const bool referenceAllowed = kind == LayerKind::kTexture || kind == LayerKind::kObjectTexture ||
                                  field == LayerFileField::kReference;
    const bool named = (referenceAllowed && IsDatabaseReference(text)) || IsFileReadable(text.c_str());
    // An empty callback refuses the text; calling an empty std::function would throw.
    return named && loads && loads(text);
}

bool ChooseLayerFile(LayerKind kind, const std::string& oldDisplayed, const std::string& newDisplayed,
                     const std::string& oldReference, const std::string& newReference,
                     const LayerFileLoads& loads, std::string* file) {
    const bool displayedChanged = oldDisplayed != newDisplayed;
    const bool referenceChanged = oldReference != newReference;
    if (!displayedChanged && !referenceChanged) return false;
    // A refused displayed name does not bring back an unchanged reference: if just the name
    // changed and it does not load, file ends empty and the result is still true.
    if (displayedChanged && IsAcceptableLayerFile(kind, LayerFileField::kDisplayedName, newDisplayed, loads))
        *file = newDisplayed;
    else if (referenceChanged && IsAcceptableLayerFile(kind, LayerFileField::kReference, newReference, loads))
        *file = newReference;
    else
        file->clear();
    return true;
}

bool LayerIsInForce(LayerKind kind, bool effectOn, const TextureLayer& layer) {
    const bool plain = !effectOn && IsIdentityTextureMatrix(layer.matrix) &&
                       layer.addressU == D3DTADDRESS_WRAP && layer.addressV == D3DTADDRESS_WRAP &&
                       (kind != LayerKind::kTexture || layer.pointFilter == 0);
    return !plain;
}

bool BorderColourApplies(const TextureLayer& layer) {
    return layer.addressU == D3DTADDRESS_BORDER || layer.addressV == D3DTADDRESS_BORDER;
}

bool QueryTextureEffect(int32_t type, TextureEffectInfo* info) {
    *info = TextureEffectInfo{};
    int32_t floatCount = 0, boolCount = 0, reserved = 0;
    const float *defaults = nullptr, *minimums = nullptr, *maximums = nullptr;
    if (FAILED(
            GetTextureEffectInfo(type, &floatCount, &defaults, &minimums, &maximums, &boolCount, &reserved)))
        return false;
    // The pages have three float and three boolean parameter controls; anything beyond stays off.
    info->floatCount = floatCount < 0                          ? 0
                       : floatCount > kTextureEffectParamCount ? kTextureEffectParamCount
                                                               : floatCount;
    info->boolCount = boolCount < 0 ? 0 : boolCount > 3 ? 3 : boolCount;
    // Without all three arrays there are no ranges to copy, so the effect counts as having no
    // float parameters; the boolean count stands.
    if (!defaults || !minimums || !maximums) info->floatCount = 0;
    for (int32_t i = 0; i < info->floatCount; ++i) {
        info->defaults[i] = defaults[i];
        info->minimums[i] = minimums[i];
        info->maximums[i] = maximums[i];
    }
    return true;
}

void ClampEffectParameters(const TextureEffectInfo& info, float* params) {
    // params must hold at least floatCount values. A value out of range goes to the default, not
    // to the nearer limit: with range 0 to 1 and default 0.5, 1.2 becomes 0.5.
    for (int32_t i = 0; i < info.floatCount; ++i)
        if (!(params[i] >= info.minimums[i] && params[i] <= info.maximums[i])) params[i] = info.defaults[i];
}

EffectLabels EffectLabelsOf(int32_t type) {
    EffectLabels labels{};
    for (int i = 0; i < 3; ++i) {
        const bool known = type >= 0 && type < static_cast<int32_t>(kEffectFloatLabels.size());
        // Type 0 gives 19151, 19152 and, for its 0 entry, 19147; type 7 has no row and gives 19147
        // three times.
        labels.floatNames[i] = OrGeneric(known ? kEffectFloatLabels[type][i] : 0, kGenericFloatLabel);
        labels.rangeNames[i] = kGenericRangeLabel;
        labels.boolNames[i] = kGenericBoolLabel;
    }
    return labels;
}

uint32_t EffectNameString(int32_t type) {
    return type >= 0 && type < static_cast<int32_t>(kEffectNames.size()) ? kEffectNames[type]
                                                                         : kEffectNumberedName;
}

float ClampMaterialPower(float power) {
    // The negated test also catches NaN, which fails every comparison. 0.5 gives 1 and 250 gives
    // 100.
    if (!(power >= 1.0f)) return 1.0f;
    return power > 100.0f ? 100.0f : power;
}

float BumpStrengthForMode(bool alternativeMode, float strength) {
    if (alternativeMode && !(strength >= 0.0f && strength <= 1.0f)) return 0.0f;
    return strength;
}

} // namespace matselector
