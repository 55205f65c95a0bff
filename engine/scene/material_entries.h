// Flat entries that make materials, query and adjust them, copy their optional layers and describe
// the engine's texture effects. Materials are handed out with one reference (QVReleaseMaterial).
//
// Entries marked (started) answer E_FAIL while the engine is not started; all answer E_INVALIDARG
// for a missing required pointer.
#pragma once

#include "engine/scene/material.h"

#include <string>

// (started) A plain coloured material (flag 4 clear).
HRESULT CreateColorMaterial(float red, float green, float blue, float alpha, Material_** material);
// (started) colors may be null (the defaults); the texture, when given, is the colour texture. No
// reflection or bump texture, flags clear, both strengths 1, no small-texture layer.
HRESULT CreateMaterial(const D3DMATERIAL9* colors, Texture_* texture, Material_** material);
// (started) The same with the flags; when the low byte of asReflection is set the texture is the
// reflection texture and the material reflection-only.
HRESULT CreateMaterialEx(const D3DMATERIAL9* colors, Texture_* texture, BYTE keepDiffuse, BYTE flag4,
                         BYTE alphaTest, int32_t asReflection, Material_** material);
// (started) From a record, without load entry; E_FAIL when it cannot be allocated.
HRESULT CreateMaterialFromRecord(const MaterialRecord* record, Material_** material);
// LoadMaterialEx, not as an alternative.
HRESULT LoadMaterial(const char* name, Material_** material);
// The name of the colour texture the material was given but could not load; S_FALSE (and an empty
// name) when it has its texture or none was named.
HRESULT GetMaterialMissingTexture(const Material_* material, std::string* name);

// *equal = 1 for the same pointer or two equivalent materials (Material_::IsEquivalent without the
// texture-layer test), else 0. Only the output is required.
HRESULT MaterialsEqual(const Material_* a, const Material_* b, BYTE* equal);

// Texture slots of GetMaterialTexture.
constexpr int32_t kMaterialTextureColor = 0;
constexpr int32_t kMaterialTextureReflection = 1;
constexpr int32_t kMaterialTextureBump = 2;
constexpr int32_t kMaterialTextureBumpSource = 3; // the height texture the bump map came from
// The texture of a slot with a reference added; null for an empty or unknown slot.
HRESULT GetMaterialTexture(const Material_* material, int32_t slot, Texture_** texture);

// The diffuse alpha a material gets when its colour texture has transparent texels.
constexpr float kTextureTransparencyAlpha = 0.99f;
// With such a texture and a diffuse alpha of 1 or more, the diffuse alpha becomes 0.99.
HRESULT UseTextureTransparency(Material_* material);

// The material's creation time (timeGetTime milliseconds, where its texture effects start) as
// seconds, and set from seconds: truncated towards zero and taken modulo 2^32 like the clock itself
// (a time before the clock's zero wraps); NaN gives 0.
HRESULT GetMaterialStartTime(const Material_* material, float* seconds);
HRESULT SetMaterialStartTime(Material_* material, float seconds);

// With a source: the layer is made when missing, the source copied into it and the bit set in the
// flag word; without one: the layer is freed and the bit cleared. E_INVALIDARG for a null layer
// slot or flag word.
HRESULT SetOptionalTextureLayer(const TextureLayer* source, std::unique_ptr<TextureLayer>* layer,
                                uint32_t bit, uint32_t* flags);

// (started) The number of texture effects (3).
HRESULT GetTextureEffectCount(int32_t* count);
// (started) The parameter count and constant arrays of defaults, minimums and maximums of an
// effect, and its two further values (always 0). Every output may be null and is cleared first;
// E_FAIL for an index outside the table.
HRESULT GetTextureEffectInfo(int32_t index, int32_t* parameterCount, const float** defaults,
                             const float** minimums, const float** maximums, int32_t* a, int32_t* b);
