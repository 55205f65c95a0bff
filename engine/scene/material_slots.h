// The flat entries that read and set the material slots of models and objects (one slot per
// model part). They are written once over what they need of models and objects, a `Slots` class
// of static functions:
//
//   using Model = ...; using Object = ...;
//   static DWORD PartCount(const Model&);
//   static uint32_t PartIndex(const Model&, DWORD part);      // the part's part index
//   static Material_* PartMaterial(Model&, DWORD part);        // a reference added, or null
//   static Model* ModelOf(const Object&);                      // no reference; may be null
//   static Material_* SlotMaterial(Object&, DWORD slot, BYTE* fromModel); // own or the model's
//   static HRESULT SetSlotMaterial(Object&, Material_*, DWORD slot);
//   static HRESULT SetPartsMaterial(Object&, Material_*, const uint32_t* parts, DWORD count);
//   static HRESULT ReplaceMaterial(Object&, Material_* old, Material_* fresh);
//
// The model code binds them to Model_ and Object_ and defines the flat entries GetModelMaterial,
// GetObjectMaterials and so on as calls of MaterialSlotEntries<its Slots>.
//
// Every entry answers E_INVALIDARG for a null object, model or required output.
#pragma once

#include "engine/scene/material.h"

template <class Slots> struct MaterialSlotEntries {
    using Model = typename Slots::Model;
    using Object = typename Slots::Object;

    static DWORD ObjectPartCount(const Object& object) {
        const Model* model = Slots::ModelOf(object);
        return model ? Slots::PartCount(*model) : 0;
    }

    // The model's part count.
    static HRESULT GetModelMaterialCount(const Model* model, DWORD* count) {
        if (!model || !count) return E_INVALIDARG;
        *count = Slots::PartCount(*model);
        return S_OK;
    }

    // E_FAIL for a slot not below the part count; else the part's material, a reference added.
    static HRESULT GetModelMaterial(Model* model, DWORD slot, Material_** material) {
        if (!model || !material) return E_INVALIDARG;
        *material = nullptr;
        if (slot >= Slots::PartCount(*model)) return E_FAIL;
        *material = Slots::PartMaterial(*model, slot);
        return S_OK;
    }

    // A new array (ReleasePartArray) of every slot's material (the object's own or the model's), a
    // reference each; null and 0 for an object without parts.
    static HRESULT GetObjectMaterials(Object* object, Material_*** materials, DWORD* count) {
        if (materials) *materials = nullptr;
        if (count) *count = 0;
        if (!object || !materials || !count) return E_INVALIDARG;
        const DWORD n = ObjectPartCount(*object);
        if (n == 0) return S_OK;
        auto* out = new Material_*[n];
        for (DWORD i = 0; i < n; ++i)
            out[i] = Slots::SlotMaterial(*object, i, nullptr);
        *materials = out;
        *count = n;
        return S_OK;
    }

    // E_FAIL for a slot not below the part count; fromModel (optional) tells whether the material
    // is the model's.
    static HRESULT GetObjectMaterial(Object* object, DWORD slot, Material_** material, BYTE* fromModel) {
        if (material) *material = nullptr;
        if (!object || !material) return E_INVALIDARG;
        if (slot >= ObjectPartCount(*object)) return E_FAIL;
        *material = Slots::SlotMaterial(*object, slot, fromModel);
        return S_OK;
    }

    // The slot gets its own copy of what it shows, with the material assigned into it. E_FAIL for a
    // slot not below the part count.
    static HRESULT SetObjectMaterial(Object* object, DWORD slot, Material_* material) {
        if (!object || !material) return E_INVALIDARG;
        if (slot >= ObjectPartCount(*object)) return E_FAIL;
        return Slots::SetSlotMaterial(*object, material, slot);
    }

    // The same for every part whose part index is the number; E_FAIL when the number is not below
    // the part count.
    static HRESULT SetObjectMaterialById(Object* object, uint32_t number, Material_* material) {
        if (!object || !material) return E_INVALIDARG;
        const Model* model = Slots::ModelOf(*object);
        const DWORD n = model ? Slots::PartCount(*model) : 0;
        if (number >= n) return E_FAIL;
        for (DWORD part = 0; part < n; ++part)
            if (Slots::PartIndex(*model, part) == number) {
                const HRESULT hr = Slots::SetSlotMaterial(*object, material, part);
                if (FAILED(hr)) return hr;
            }
        return S_OK;
    }

    // The listed slots get the material as SetObjectMaterial gives it and common group words.
    static HRESULT SetObjectPartsMaterial(Object* object, Material_* material, const uint32_t* parts,
                                          DWORD count) {
        if (!object || !material || (count && !parts)) return E_INVALIDARG;
        return Slots::SetPartsMaterial(*object, material, parts, count);
    }

    // The first slot showing the old material gets its own copy with the new one assigned; later
    // slots showing the old material share that copy.
    static HRESULT ReplaceObjectMaterial(Object* object, Material_* old, Material_* fresh) {
        if (!object || !old || !fresh) return E_INVALIDARG;
        return Slots::ReplaceMaterial(*object, old, fresh);
    }
};
