// The rules of the material selector's texture layer and effect pages that need no window: which
// typed file a layer takes, when a layer is in force, when its border colour applies, how effect
// parameters are pulled into their effect's range, the labels of the effect controls and the items
// of the enumeration combos.
#pragma once

#include "engine/scene/records/material_record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace matselector {

// The four texture layers, in the order of MaterialRecord::layers.
enum class LayerKind : int32_t { kTexture = 0, kBumpMap = 1, kReflectionMap = 2, kObjectTexture = 3 };

// The two file fields of a layer page: the displayed name (a database item's name or a path the
// user types) and the reference as chosen (a path or a database reference).
enum class LayerFileField { kDisplayedName, kReference };

// Whether a file loads as the layer's kind (a texture, or a model for the object texture).
using LayerFileLoads = std::function<bool(const std::string& file)>;

// A text that names an item of an open database ("*0;db;row;guid;").
bool IsDatabaseReference(const std::string& text);

// Whether a layer may take the text of one of its fields: a database reference (texture and object
// texture in both fields; bump and reflection maps only in the reference field) or a readable
// file, and in every case one that loads.
bool IsAcceptableLayerFile(LayerKind kind, LayerFileField field, const std::string& text,
                           const LayerFileLoads& loads);

// The file a layer takes after its fields were edited: the new displayed name when it changed and
// is acceptable, else the new reference when it changed and is acceptable, else empty. False (and
// file untouched) when neither text changed.
bool ChooseLayerFile(LayerKind kind, const std::string& oldDisplayed, const std::string& newDisplayed,
                     const std::string& oldReference, const std::string& newReference,
                     const LayerFileLoads& loads, std::string* file);

// A layer is off exactly when its effect is off, its matrix is the identity, both address modes
// wrap and, for the texture layer, its option byte is 0.
bool LayerIsInForce(LayerKind kind, bool effectOn, const TextureLayer& layer);

// The border colour applies while either address mode is border (4).
bool BorderColourApplies(const TextureLayer& layer);

// What the engine reports of one texture effect.
struct TextureEffectInfo {
    int32_t floatCount = 0;
    int32_t boolCount = 0;
    std::array<float, kTextureEffectParamCount> defaults{};
    std::array<float, kTextureEffectParamCount> minimums{};
    std::array<float, kTextureEffectParamCount> maximums{};
};

// The engine's description of effect type (it must be started); false for a type it lacks.
bool QueryTextureEffect(int32_t type, TextureEffectInfo* info);

// Each of the effect's float parameters outside its range takes its default (a NaN too).
void ClampEffectParameters(const TextureEffectInfo& info, float* params);

// String numbers of the nine labels of an effects page: three float-parameter names, their three
// range labels and three boolean-parameter names. Types without their own row use the generic
// labels throughout.
struct EffectLabels {
    std::array<uint32_t, 3> floatNames;
    std::array<uint32_t, 3> rangeNames;
    std::array<uint32_t, 3> boolNames;
};
EffectLabels EffectLabelsOf(int32_t type);

// The string of an effect's name; types beyond the named ones use string 19146 with type + 1.
uint32_t EffectNameString(int32_t type);
constexpr uint32_t kEffectNumberedName = 19146;

// --- Enumeration combo items
struct ComboItem {
    uint32_t stringId;
    int32_t value;
};
// Wrap, mirror, clamp, border.
extern const std::array<ComboItem, 4> kAddressModeItems;
// No shadow casting and the two casting options.
extern const std::array<ComboItem, 3> kShadowCastItems;

// --- Value ranges of the pages
// The material power the colours page keeps: 1 to 100 (NaN gives 1).
float ClampMaterialPower(float power);
// The bump strength in the mode the bump page shows: alternative mode edits a share from 0 to 1
// and a value outside it becomes 0; the normal mode keeps the value (its field takes -5 to 5).
float BumpStrengthForMode(bool alternativeMode, float strength);
constexpr float kBumpStrengthMinimum = -5.0f;
constexpr float kBumpStrengthMaximum = 5.0f;

} // namespace matselector
