// Material creation, queries, layer copies and texture-effect descriptions.
#include "engine/scene/material_entries.h"

#include "engine/render/all_globals.h"
#include "engine/scene/texture_effects.h"
#include "platform/base/entry_guard.h"

#include <cmath>
#include <new>

// The output is set to null before the guarded part, and the pointer is stored only once the
// constructor has finished, so a material that could not be made leaves null there.
HRESULT CreateColorMaterial(float red, float green, float blue, float alpha, Material_** material) {
    if (!StartedEngine()) return E_FAIL;
    if (!material) return E_INVALIDARG;
    *material = nullptr;
    return platform::GuardEntry([&] {
        *material = new Material_(red, green, blue, alpha, 0);
        return S_OK;
    });
}

HRESULT CreateMaterial(const D3DMATERIAL9* colors, Texture_* texture, Material_** material) {
    // Zero for asReflection sends the texture to the colour role in CreateMaterialEx, which also
    // makes the engine and output checks.
    return CreateMaterialEx(colors, texture, 0, 0, 0, 0, material);
}

HRESULT CreateMaterialEx(const D3DMATERIAL9* colors, Texture_* texture, BYTE keepDiffuse, BYTE flag4,
                         BYTE alphaTest, int32_t asReflection, Material_** material) {
    if (!StartedEngine()) return E_FAIL;
    if (!material) return E_INVALIDARG;
    // Only the low byte counts: 0x101 asks for a reflection material, 0x100 does not.
    const bool reflection = (asReflection & 0xFF) != 0;
    *material = nullptr;
    // The one texture fills exactly one of two roles, colour or reflection, and the last argument
    // repeats the choice so that the material knows it is reflection-only.
    return platform::GuardEntry([&] {
        *material = new Material_(colors, reflection ? nullptr : texture, reflection ? texture : nullptr,
                                  nullptr, keepDiffuse, flag4, alphaTest, 1.0f, 1.0f, 0, reflection ? 1 : 0);
        return S_OK;
    });
}

HRESULT CreateMaterialFromRecord(const MaterialRecord* record, Material_** material) {
    if (!StartedEngine()) return E_FAIL;
    if (!record || !material) return E_INVALIDARG;
    *material = nullptr;
    return platform::GuardEntry([&] {
        *material = new Material_(*record, nullptr);
        return S_OK;
    });
}

HRESULT LoadMaterial(const char* name, Material_** material) {
    return LoadMaterialEx(name, material, FALSE);
}

HRESULT GetMaterialMissingTexture(const Material_* material, std::string* name) {
    if (!material || !name) return E_INVALIDARG;
    *name = material->colorTexture ? std::string() : material->missingColorTexture;
    // An empty name covers both cases, a texture that is present and one that was never named, so
    // the caller can't tell them apart from S_FALSE.
    return name->empty() ? S_FALSE : S_OK;
}

HRESULT MaterialsEqual(const Material_* a, const Material_* b, BYTE* equal) {
    if (!equal) return E_INVALIDARG;
    *equal = 0;
    // The pointer test comes first, so two null materials count as equal; one null against a
    // material leaves 0. Both answer S_OK.
    if (a == b)
        *equal = 1;
    else if (a && b)
        *equal = a->IsEquivalent(*b, false) ? 1 : 0;
    return S_OK;
}

HRESULT GetMaterialTexture(const Material_* material, int32_t slot, Texture_** texture) {
    if (!material || !texture) return E_INVALIDARG;
    // The getters add the reference the caller must release. An unknown slot is no error: it gives
    // null with S_OK, just as an empty slot does.
    switch (slot) {
    case kMaterialTextureColor:
        *texture = material->GetColorTexture();
        break;
    case kMaterialTextureReflection:
        *texture = material->GetReflectionTexture();
        break;
    case kMaterialTextureBump:
        *texture = material->GetBumpTexture();
        break;
    case kMaterialTextureBumpSource:
        *texture = material->GetBumpSource();
        break;
    default:
        *texture = nullptr;
        break;
    }
    return S_OK;
}

HRESULT UseTextureTransparency(Material_* material) {
    if (!material) return E_INVALIDARG;
    if (material->colorTexture && material->colorTexture->HasTransparentTexels() &&
        material->d3dMaterial.Diffuse.a >= 1.0f) {
        // Both copies of the alpha change together because SetMaterialColorTexture restores the
        // diffuse colour from baseDiffuse. An alpha of 0.5 is left alone, and a second call finds
        // 0.99 and does nothing.
        material->d3dMaterial.Diffuse.a = kTextureTransparencyAlpha;
        material->baseDiffuse.a = kTextureTransparencyAlpha; // the record keeps it
    }
    return S_OK;
}

// The division is done in double and rounded once. A float still has steps of half a second near
// the clock's end: 4294967295 ms comes out as 4294967.5.
HRESULT GetMaterialStartTime(const Material_* material, float* seconds) {
    if (!material || !seconds) return E_INVALIDARG;
    *seconds = static_cast<float>(static_cast<double>(material->creationTime) / 1000.0);
    return S_OK;
}

HRESULT SetMaterialStartTime(Material_* material, float seconds) {
    if (!material) return E_INVALIDARG;
    const float ms = seconds * 1000.0f;
    // Out-of-range conversions are undefined in C++; clamp into 64 bits, then wrap like the clock.
    int64_t whole = 0;
    // NaN has to be caught first: its comparisons are all false, so it would otherwise reach the
    // cast in the last branch.
    if (std::isnan(ms))
        whole = 0;
    else if (ms >= 9.2e18f)
        whole = INT64_MAX;
    else if (ms <= -9.2e18f)
        whole = INT64_MIN;
    else
        whole = static_cast<int64_t>(ms);
    // Going through the unsigned 64-bit type keeps the low 32 bits: 2.5 seconds give 2500, -1
    // second gives 4294966296.
    material->creationTime = static_cast<DWORD>(static_cast<uint64_t>(whole));
    return S_OK;
}

HRESULT SetOptionalTextureLayer(const TextureLayer* source, std::unique_ptr<TextureLayer>* layer,
                                uint32_t bit, uint32_t* flags) {
    if (!layer || !flags) return E_INVALIDARG;
    if (source) {
        // A layer that already exists is overwritten in place and keeps its address. The bit is
        // set after the copy, so it is not set for a layer that could not be made.
        if (!*layer) *layer = std::make_unique<TextureLayer>();
        **layer = *source;
        *flags |= bit;
    } else {
        layer->reset();
        *flags &= ~bit;
    }
    return S_OK;
}

HRESULT GetTextureEffectCount(int32_t* count) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!count) return E_INVALIDARG;
    *count = engine->texEffectCount;
    return S_OK;
}

HRESULT GetTextureEffectInfo(int32_t index, int32_t* parameterCount, const float** defaults,
                             const float** minimums, const float** maximums, int32_t* a, int32_t* b) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // Clearing comes before the index test, so a bad index leaves zeros and nulls behind, not old
    // values.
    for (int32_t* value : {parameterCount, a, b})
        if (value) *value = 0;
    for (const float** array : {defaults, minimums, maximums})
        if (array) *array = nullptr;
    if (index < 0 || index >= engine->texEffectCount || !engine->texEffects || !engine->texEffects[index])
        return E_FAIL;
    engine->texEffects[index]->GetInfo(parameterCount, defaults, minimums, maximums, a, b);
    return S_OK;
}
