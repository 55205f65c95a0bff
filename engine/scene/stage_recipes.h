// Texture-stage recipes: the fixed stage layouts a material is drawn with, one per feature code, their
// choice by the textures that take part, and their validation against the device, kept per device
// in the StageValidationTable so that a device is asked once per code.
#pragma once

#include "engine/scene/material_draw.h"

#include <cstddef>
#include <vector>

struct TextureLayer;

// Feature bits of a recipe code.
constexpr uint32_t kFeatureColour = 0x01;     // C: colour texture
constexpr uint32_t kFeatureReflection = 0x02; // R: reflection map
constexpr uint32_t kFeatureBump = 0x04;       // U: bump map, or the second colour layer in layered recipes
constexpr uint32_t kFeatureAdditive = 0x08;   // A: additive reflection; layered: modulating second layer
constexpr uint32_t kFeatureLightMap = 0x10;   // L: light map on the second coordinate set
constexpr uint32_t kFeatureDecal = 0x20;      // D: a decal stage in front
constexpr uint32_t kFeatureLayered = 0x40;    // Y: layered mode

// What one application of a material hands to the recipes: the device textures that take part (a
// null texture is absent), the switches of the start code, the coordinate source of the colour
// texture and the layers to apply.
struct StageWork {
    Material_* material = nullptr;
    MaterialDrawContext* context = nullptr;
    IDirect3DBaseTexture9* colour = nullptr;
    IDirect3DBaseTexture9* reflection = nullptr;
    IDirect3DBaseTexture9* bump = nullptr; // the bump source in layered mode
    IDirect3DBaseTexture9* lightMap = nullptr;
    bool additive = false; // reflection present and material flag 0x100
    bool decal = false;
    DWORD baseCoords = 0; // D3DTSS_TCI_PASSTHRU, or camera-space position for a projected layer
    TextureLayer* colourLayer = nullptr; // null under the plain-layer flag
    uint32_t passKind = 0;
};

// The start code of the working values (A and Y as the material says).
uint32_t StartFeatureCode(const StageWork& work);
// The recipes tried, first to last (kept without allocation: they are listed on every call).
struct StageRecipeList {
    static constexpr size_t kCapacity = 24;
    uint32_t codes[kCapacity];
    size_t count = 0;
    void Add(uint32_t code) {
        if (count < kCapacity) codes[count++] = code;
    }
    const uint32_t* begin() const { return codes; }
    const uint32_t* end() const { return codes + count; }
    std::vector<uint32_t> ToVector() const { return {begin(), end()}; }
};
// The candidates for a feature set after the reduction (A: additive reflection); the layered
// recipes get their A bit from the material's modulating flag.
StageRecipeList StageRecipeCandidates(uint32_t features, bool layeredModulate);
// Sets the recipe's stages (its blend check included) on the device and writes the stage outputs;
// the device stage of its terminator.
DWORD LayOutStageRecipe(StageWork& work, uint32_t code);
// Reduction, candidates, validation and fallbacks; the number of passes to draw.
int32_t ChooseStageRecipe(StageWork& work);

// The texture factor forms of a value v = truncate(value x 255).
DWORD AlphaFactor(float value);
DWORD GreyFactor(float value);
DWORD WhiteFactor(float value);
