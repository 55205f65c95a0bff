// The material slot entries over models and objects.
#include "engine/scene/material_slots.h"

#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"

namespace {

// An object without a model counts as having no parts. The slot checks below then fail before
// anything reads object.model.
DWORD PartCountOf(const Object_& object) {
    return object.model ? static_cast<DWORD>(object.model->parts.size()) : 0;
}

} // namespace

HRESULT GetModelMaterialCount(const Model_* model, DWORD* count) {
    if (!model || !count) return E_INVALIDARG;
    *count = static_cast<DWORD>(model->parts.size());
    return S_OK;
}

HRESULT GetModelMaterial(Model_* model, DWORD slot, Material_** material) {
    if (!model || !material) return E_INVALIDARG;
    *material = nullptr;
    // The slot is unsigned, so this one comparison also turns away a negative number that was
    // converted to DWORD.
    if (slot >= model->parts.size()) return E_FAIL;
    *material = model->GetPartMaterial(static_cast<int32_t>(slot));
    return S_OK;
}

HRESULT GetObjectMaterials(Object_* object, Material_*** materials, DWORD* count) {
    // Whichever outputs were given are cleared before the argument check, so they hold null and 0
    // even when the call answers E_INVALIDARG.
    if (materials) *materials = nullptr;
    if (count) *count = 0;
    if (!object || !materials || !count) return E_INVALIDARG;
    const DWORD n = PartCountOf(*object);
    if (n == 0) return S_OK;
    auto* out = new Material_*[n];
    for (DWORD i = 0; i < n; ++i)
        out[i] = object->GetPartMaterial(static_cast<int32_t>(i), nullptr);
    *materials = out;
    *count = n;
    return S_OK;
}

// On both failure paths fromModel is left untouched; it means something only after S_OK.
HRESULT GetObjectMaterial(Object_* object, DWORD slot, Material_** material, BYTE* fromModel) {
    if (material) *material = nullptr;
    if (!object || !material) return E_INVALIDARG;
    if (slot >= PartCountOf(*object)) return E_FAIL;
    *material = object->GetPartMaterial(static_cast<int32_t>(slot), fromModel);
    return S_OK;
}

HRESULT SetObjectMaterial(Object_* object, DWORD slot, Material_* material) {
    if (!object || !material) return E_INVALIDARG;
    if (slot >= PartCountOf(*object)) return E_FAIL;
    return object->SetSlotMaterial(material, static_cast<int32_t>(slot));
}

HRESULT SetObjectMaterialById(Object_* object, uint32_t number, Material_* material) {
    if (!object || !material) return E_INVALIDARG;
    const DWORD n = PartCountOf(*object);
    if (number >= n) return E_FAIL;
    // Several parts can carry the same number, so the loop does not stop at the first. A failure
    // ends it, and parts already set keep the new material. S_OK also comes back when no part
    // carries the number.
    for (DWORD part = 0; part < n; ++part)
        if (static_cast<uint32_t>(object->model->parts[part].partIndex) == number) {
            const HRESULT hr = object->SetSlotMaterial(material, static_cast<int32_t>(part));
            if (FAILED(hr)) return hr;
        }
    return S_OK;
}

HRESULT SetObjectPartsMaterial(Object_* object, Material_* material, const int32_t* parts, DWORD count) {
    // A null list is accepted as long as count is 0.
    if (!object || !material || (count && !parts)) return E_INVALIDARG;
    if (!object->model) return E_FAIL;
    return object->SetPartsMaterial(material, parts, count);
}

HRESULT ReplaceObjectMaterial(Object_* object, Material_* old, Material_* fresh) {
    if (!object || !old || !fresh) return E_INVALIDARG;
    if (!object->model) return E_FAIL;
    object->ApplyReplacementMaterial(old, fresh);
    return S_OK;
}

void SetMaterialColorTexture(Material_* material, Texture_* texture) {
    if (!material) return;
    // The new reference is taken before the old one is dropped. If the same texture is set again
    // and the material holds its last reference, the other order would destroy it.
    if (texture) texture->AddRef();
    if (material->colorTexture) material->colorTexture->Release();
    material->colorTexture = texture;
    // With the name gone, GetMaterialMissingTexture answers S_FALSE, also after the texture was
    // taken away.
    material->missingColorTexture.clear();
    // Starting from baseDiffuse undoes an earlier whitening, and only red, green and blue turn
    // white. A base of (0.2, 0.4, 0.6, 0.99) becomes (1, 1, 1, 0.99) under a texture and returns
    // to itself without one.
    material->d3dMaterial.Diffuse = material->baseDiffuse;
    if (texture && !(material->flags & kMaterialKeepDiffuse))
        material->d3dMaterial.Diffuse.r = material->d3dMaterial.Diffuse.g = material->d3dMaterial.Diffuse.b =
            1.0f;
}

HRESULT ObjectSetTextureByIndex(Object_* object, int32_t textureIndex, Texture_* texture) {
    if (!object || textureIndex < 0) return E_INVALIDARG;
    const DWORD n = PartCountOf(*object);
    bool any = false;
    for (DWORD part = 0; part < n; ++part) {
        if (object->model->parts[part].groupWords[0] != textureIndex) continue;
        Material_* shown = object->GetPartMaterial(static_cast<int32_t>(part), nullptr);
        if (!shown) continue;
        // The texture goes into a clone, because the material shown may be the model's and shared
        // with other objects or parts.
        Material_* copy = shown->Clone();
        shown->Release();
        if (!copy) continue;
        SetMaterialColorTexture(copy, texture);
        // The call stands to the left of the || on purpose: the other way round, the first success
        // would keep later parts from being set.
        any = SUCCEEDED(object->SetSlotMaterial(copy, static_cast<int32_t>(part))) || any;
        copy->Release();
    }
    // E_FAIL also means that parts had the index but none of them could be changed.
    return any ? S_OK : E_FAIL;
}
