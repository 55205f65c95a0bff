// Parts the engine owns itself: the default material and the light-effect textures.
#include "engine/render/all_globals.h"
#include "engine/render/resources.h"
#include "engine/scene/material.h"

namespace {

// Light textures keep their size and a full chain; opaque black becomes transparent.
constexpr TextureOptions kLightTextureOptions{0,
                                              0,
                                              0,
                                              D3DFMT_A8R8G8B8,
                                              static_cast<int32_t>(D3DX_FILTER_TRIANGLE),
                                              static_cast<int32_t>(D3DX_FILTER_TRIANGLE),
                                              0xFF000000};

// A non-empty list marks the set as loaded, so a repeated call returns at once. The first call
// takes the ids firstId to firstId + count - 1 in order.
void LoadLightTextures(std::vector<LoadedPart_*>& list, int firstId, int count) {
    if (!list.empty()) return;
    for (int id = firstId; id < firstId + count; ++id) {
        Texture_* texture = nullptr;
        const std::vector<BYTE>* bytes = engine::FindResourceBytes(kLightTextureResourceType, id);
        if (bytes && !bytes->empty())
            CreateTextureFromMemory(bytes->data(), static_cast<DWORD>(bytes->size()), &kLightTextureOptions,
                                    &texture, nullptr);
        // A missing or empty resource still gets its null entry. Entry i therefore stands for id
        // firstId + i, and readers of the list have to expect null.
        list.push_back(texture);
    }
}

} // namespace

Material_* AllGlobals_::GetDefaultMaterial() {
    // Made at the first request and kept in defaultMaterial; later calls return the same object,
    // and no reference is added here for the caller.
    if (!defaultMaterial) defaultMaterial = new Material_(0.5f, 0.5f, 0.5f, 1.0f, 0);
    return static_cast<Material_*>(defaultMaterial);
}

void AllGlobals_::LoadLightEffectTexturesA() {
    LoadLightTextures(lightEffectTexturesA, kLightTexturesAFirstId, kLightTexturesACount);
}

void AllGlobals_::LoadLightEffectTexturesB() {
    LoadLightTextures(lightEffectTexturesB, kLightTexturesBFirstId, kLightTexturesBCount);
}
