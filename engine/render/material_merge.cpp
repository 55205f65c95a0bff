// Merging replacement materials into material slots, and the colour scaling of lighting
// environments.
#include "engine/render/material_merge.h"

#include <algorithm>

namespace {

// Settings-block words, in order.
enum Mode : int {
    kModeAmbient,
    kModeBaseColor,
    kModeBaseAlpha,
    kModeSpecular,
    kModeEmissive,
    kModePower,
    kModeColorTexture,
    kModeBumpTexture,
    kModeReflectionTexture,
    kModeColorLayers,
    kModeReflectionLayer,
    kModeBumpLayer,
    kModeReflectionStrength,
    kModeBumpStrength,
    kModeKeepDiffuse,
    kModeAlphaTest,
    kModeFlag4,
    kModeTransparency,
    kModeLayered,
    kModeLayeredModulate,
    kModeLayeredReflection,
};
// Ties the list to the settings block's size: adding or removing a mode without changing the count
// stops the build.
static_assert(kModeLayeredReflection + 1 == kReplacementModeCount);

// These are the values a mode word can hold. One that no test matches, such as 1, keeps what the
// target has.
constexpr int32_t kTake = 0;
constexpr int32_t kWhenTargetLacks = 2;
constexpr int32_t kWhenTargetHas = 3;
constexpr int32_t kWhenTargetTextured = 4;
// Used by the bump and reflection modes only: the item follows the decision made for a partner
// texture.
constexpr int32_t kWithPartner = 5;

int32_t ModeOf(const MaterialSettingsBlock& block, int mode) {
    // A mode past the end of the values array is read from the extra field.
    return mode < kSettingsValueCount ? block.values[mode] : block.extra;
}

// Whether a mode of the plain kinds (0, 2, 3) takes the value.
bool Takes(int32_t mode, bool targetHas) {
    return mode == kTake || (mode == kWhenTargetLacks && !targetHas) || (mode == kWhenTargetHas && targetHas);
}

bool NotBlack(const D3DCOLORVALUE& c) {
    return c.r != 0.0f || c.g != 0.0f || c.b != 0.0f;
}

void TakeTexture(Texture_*& target, Texture_* source) {
    // The new reference is taken before the old one is dropped, so a texture that is both source
    // and target survives. A null source empties the target.
    if (source) source->AddRef();
    ReleaseHeldTexture(target);
    target = source;
}

// The layer copy: the target gets the source's layer (or loses its own) and the flag follows.
void TakeLayer(Material_& target, const Material_& source, int index) {
    const TextureLayer* layer = source.Layer(index);
    if (layer) {
        // The layer is copied by value into the target's own object, so the two materials never
        // share one.
        if (!target.layers[index]) target.layers[index] = std::make_unique<TextureLayer>();
        *target.layers[index] = *layer;
        target.flags |= kMaterialLayerFlags[index];
    } else {
        target.layers[index].reset();
        target.flags &= ~kMaterialLayerFlags[index];
    }
}

void TakeFlag(Material_& target, const Material_& source, uint32_t bit) {
    // Copies the bit whether set or clear: target 0110 and source 0001 with bit 0010 give 0100.
    target.flags = (target.flags & ~bit) | (source.flags & bit);
}

// Scales the colour but lowers the factor when the brightest channel would pass the limit, which
// keeps the channels' proportions. (0.8, 0.4, 0.2) with k = 2 and limit 1 would reach 1.6, so k
// becomes 1.25 and the result is (1, 0.5, 0.25). Alpha is not touched. Black never reaches the
// division as long as the limit is not negative.
void ScaleColor(D3DCOLORVALUE& c, float k, float limit) {
    const float m = std::max({c.r, c.g, c.b});
    if (m * k > limit) k = limit / m;
    c.r = std::min(c.r * k, limit);
    c.g = std::min(c.g * k, limit);
    c.b = std::min(c.b * k, limit);
}

// Works through the modes in a fixed order, and the order matters: many tests look at what the
// target holds at that moment, so earlier steps decide later ones. The source must have a settings
// block and must be another material than the target.
void Merge(Material_& t, const Material_& s) {
    const MaterialSettingsBlock& block = *s.settingsBlock;
    auto mode = [&](int m) { return ModeOf(block, m); };

    // The colour texture moves to the field the source keeps it in.
    if ((!t.reflectionTexture || t.reflectionOnly) && t.reflectionOnly != s.reflectionOnly) {
        if (t.reflectionOnly) {
            ReleaseHeldTexture(t.colorTexture);
            // The pointer moves together with its reference, so there is no AddRef and the old
            // field is cleared. The condition above skips the move when the target holds a
            // separate reflection texture that it would overwrite.
            t.colorTexture = t.reflectionTexture;
            t.reflectionTexture = nullptr;
        } else {
            ReleaseHeldTexture(t.reflectionTexture);
            t.reflectionTexture = t.colorTexture;
            t.colorTexture = nullptr;
        }
        t.reflectionOnly = s.reflectionOnly;
    }

    // Colours, power, the colour texture and the colour layers.
    if (mode(kModeAmbient) == kTake) t.d3dMaterial.Ambient = s.d3dMaterial.Ambient;
    // Only baseDiffuse is written; the device's Diffuse is rebuilt from it near the end, once
    // texture and flags are settled. A base of (0.2, 0.3, 0.4, 0.5) under a colour texture becomes
    // (1, 1, 1, 0.5) unless the keep-diffuse flag is set.
    if (mode(kModeBaseColor) == kTake) {
        t.baseDiffuse.r = s.baseDiffuse.r;
        t.baseDiffuse.g = s.baseDiffuse.g;
        t.baseDiffuse.b = s.baseDiffuse.b;
    }
    if (mode(kModeBaseAlpha) == kTake) t.baseDiffuse.a = s.baseDiffuse.a;
    if (mode(kModeSpecular) == kTake) t.d3dMaterial.Specular = s.d3dMaterial.Specular;
    // A black emissive colour counts as the target having none.
    if (Takes(mode(kModeEmissive), NotBlack(t.d3dMaterial.Emissive)))
        t.d3dMaterial.Emissive = s.d3dMaterial.Emissive;
    if (mode(kModePower) == kTake) t.d3dMaterial.Power = s.d3dMaterial.Power;
    if (Takes(mode(kModeColorTexture), t.colorTexture != nullptr)) {
        TakeTexture(t.colorTexture, s.colorTexture);
        // The missing name is kept only while there is no texture; a non-empty name still counts
        // as textured for the diffuse colour below.
        t.missingColorTexture = t.colorTexture ? std::string() : s.missingColorTexture;
    }
    if (Takes(mode(kModeColorLayers), t.Layer(kColorLayer) != nullptr)) {
        TakeLayer(t, s, kColorLayer);
        // The fourth layer has no mode of its own and follows the colour layer's decision.
        TakeLayer(t, s, kFourthLayer);
    }

    // The paired decisions of the bump (third) and the reflection (second) texture.
    const bool textured = t.colorTexture != nullptr;
    // Unlike Takes, mode 0 counts here only if the source has the texture.
    auto decide = [&](int32_t m, bool sourceHas, bool targetHas) {
        return (m == kTake && sourceHas) || (m == kWhenTargetLacks && !targetHas) ||
               (m == kWhenTargetHas && targetHas) || (m == kWhenTargetTextured && textured);
    };
    const int32_t bumpMode = mode(kModeBumpTexture);
    const int32_t reflectionMode = mode(kModeReflectionTexture);
    // Both decisions are fixed before either texture changes. With bump mode 5, reflection mode 0
    // and a source reflection texture, d3 is false and d2 true, so the bump texture is taken along
    // with the reflection. If both modes are 5, both are true and both textures are taken.
    const bool d3 = bumpMode == kWithPartner
                        ? reflectionMode == kWithPartner
                        : decide(bumpMode, s.bumpTexture != nullptr, t.bumpTexture != nullptr);
    const bool d2 = reflectionMode == kWithPartner ? d3
                                                   : decide(reflectionMode, s.reflectionTexture != nullptr,
                                                            t.reflectionTexture != nullptr);
    auto takes = [&](int32_t m, bool targetHas, bool partner) {
        return m == kWithPartner ? partner : Takes(m, targetHas) || (m == kWhenTargetTextured && textured);
    };

    if (takes(bumpMode, t.bumpTexture != nullptr, d2)) TakeTexture(t.bumpTexture, s.bumpTexture);
    // Each layer's partner is its own texture's decision, d2 here and d3 for the bump layer, while
    // each texture's partner is the other texture.
    if (takes(mode(kModeReflectionLayer), t.Layer(kReflectionLayer) != nullptr, d2))
        TakeLayer(t, s, kReflectionLayer);
    if (takes(reflectionMode, t.reflectionTexture != nullptr, d3))
        TakeTexture(t.reflectionTexture, s.reflectionTexture);
    if (takes(mode(kModeBumpLayer), t.Layer(kBumpLayer) != nullptr, d3)) TakeLayer(t, s, kBumpLayer);

    // For the strengths, mode 2 takes the source's value when the merged target has the texture,
    // the reverse of its sense in Takes. The two flags below read mode 2 the same way, against the
    // colour texture.
    const int32_t reflectionStrengthMode = mode(kModeReflectionStrength);
    if (reflectionStrengthMode == kTake ||
        (reflectionStrengthMode == kWhenTargetLacks && t.reflectionTexture))
        t.reflectionStrength = s.reflectionStrength;
    const int32_t bumpStrengthMode = mode(kModeBumpStrength);
    if (bumpStrengthMode == kTake || (bumpStrengthMode == kWhenTargetLacks && t.bumpTexture))
        t.bumpStrength = s.bumpStrength;
    const bool texturedNow = t.colorTexture != nullptr;
    for (auto [m, bit] :
         {std::pair{kModeKeepDiffuse, kMaterialKeepDiffuse}, std::pair{kModeAlphaTest, kMaterialAlphaTest}})
        if (mode(m) == kTake || (mode(m) == kWhenTargetLacks && texturedNow)) TakeFlag(t, s, bit);
    if (mode(kModeFlag4) == kTake) TakeFlag(t, s, kMaterialFlag4);
    if (Takes(mode(kModeTransparency), (t.flags & kMaterialTransparency) != 0)) {
        // The value and its flag move together, so the flag never describes the other material's
        // transparency.
        t.transparency = s.transparency;
        TakeFlag(t, s, kMaterialTransparency);
    }
    if (Takes(mode(kModeLayered), (t.flags & kMaterialLayered) != 0)) TakeFlag(t, s, kMaterialLayered);
    if (mode(kModeLayeredModulate) == kTake) TakeFlag(t, s, kMaterialLayeredModulate);
    if (mode(kModeLayeredReflection) == kTake) TakeFlag(t, s, kMaterialLayeredReflection);

    // The white override under a colour texture (or one that is missing).
    if ((t.colorTexture || !t.missingColorTexture.empty()) && !(t.flags & kMaterialKeepDiffuse))
        t.d3dMaterial.Diffuse = {1.0f, 1.0f, 1.0f, t.baseDiffuse.a};
    else
        t.d3dMaterial.Diffuse = t.baseDiffuse;
    TakeFlag(t, s, kMaterialAdditiveReflection);
    // Bump from colour follows the source only with d3; the bump stage then takes the colour
    // texture itself.
    t.flags &= ~kMaterialBumpFromColor;
    // The colour texture must already be merged, as the target's own result is shared, not the
    // source's.
    if (d3 && (s.flags & kMaterialBumpFromColor) && t.colorTexture) {
        // Two fields now hold the same texture and each needs its own reference. It is added first
        // because the bump field may already hold this texture.
        t.colorTexture->AddRef();
        ReleaseHeldTexture(t.bumpTexture);
        t.bumpTexture = t.colorTexture;
        t.flags |= kMaterialBumpFromColor;
    }
    // Transparency materials keep their diffuse alpha only with the engine's switch.
    if (!DiffuseAlphaSwitch() && (s.flags & kMaterialTransparency)) t.d3dMaterial.Diffuse.a = 1.0f;
}

} // namespace

// An empty slot, or a source that is null or has no settings block, makes the slot share the
// source itself with a new reference; a null source therefore empties it. Otherwise the slot's
// material is changed in place, which every other holder of it sees, and the source is not
// retained. Merging a material into itself does nothing.
void MergeReplacementMaterial(Material_** slot, Material_* source) {
    if (!slot) return;
    if (!*slot) {
        if (source) source->AddRef();
        *slot = source;
        return;
    }
    if (!source || !source->settingsBlock) {
        if (source) source->AddRef();
        ReleaseHeldPart(*slot);
        *slot = source;
        return;
    }
    // 3 to 11.
    if (*slot != source) Merge(**slot, *source);
}

void Material_::ScaleColors(float ka, float la, float kd, float ld, float ks, float ls) {
    // A second call before RestoreColors does nothing, so factors do not compound and the saved
    // originals are not overwritten by scaled ones.
    if (colorsSaved) return;
    savedAmbient = d3dMaterial.Ambient;
    savedDiffuse = d3dMaterial.Diffuse;
    savedSpecular = d3dMaterial.Specular;
    savedBase = baseDiffuse;
    ScaleColor(d3dMaterial.Ambient, ka, la);
    ScaleColor(d3dMaterial.Diffuse, kd, ld);
    ScaleColor(d3dMaterial.Specular, ks, ls);
    // Scaled like Diffuse because Merge rebuilds Diffuse from this colour.
    ScaleColor(baseDiffuse, kd, ld);
    colorsSaved = 1;
}

// Writes back all four saved colours, so changes made to them since ScaleColors are lost; without
// a save it does nothing.
void Material_::RestoreColors() {
    if (!colorsSaved) return;
    d3dMaterial.Ambient = savedAmbient;
    d3dMaterial.Diffuse = savedDiffuse;
    d3dMaterial.Specular = savedSpecular;
    baseDiffuse = savedBase;
    // Allows the next ScaleColors to save and scale again.
    colorsSaved = 0;
}
