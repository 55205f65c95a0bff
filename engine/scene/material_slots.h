// The flat entries that read and set the material slots of models and objects: one slot per model
// part, which an object can fill with a material of its own (object.h). Every entry answers
// E_INVALIDARG for a null object, model or required output; none needs a started engine.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>

class Material_;
class Model_;
class Object_;
class Texture_;

// The model's part count.
HRESULT GetModelMaterialCount(const Model_* model, DWORD* count);
// E_FAIL for a slot not below the part count (*material null); else the part's material, a
// reference added.
HRESULT GetModelMaterial(Model_* model, DWORD slot, Material_** material);
// A new array (ReleasePartArray) of every slot's material (the object's own or the model's), a
// reference each; null and 0 for an object without parts.
HRESULT GetObjectMaterials(Object_* object, Material_*** materials, DWORD* count);
// E_FAIL for a slot not below the part count; fromModel (optional) tells whether the material is
// the model's.
HRESULT GetObjectMaterial(Object_* object, DWORD slot, Material_** material, BYTE* fromModel);
// The slot gets its own copy of what it shows, with the material assigned into it; the object's
// light texture goes. E_FAIL for a slot not below the part count.
HRESULT SetObjectMaterial(Object_* object, DWORD slot, Material_* material);
// The same for every part whose part index is the number, in part order; E_FAIL when the number is
// not below the part count.
HRESULT SetObjectMaterialById(Object_* object, uint32_t number, Material_* material);
// The listed parts (indices outside the model are skipped) get the material as SetObjectMaterial
// gives it and common material group numbers.
HRESULT SetObjectPartsMaterial(Object_* object, Material_* material, const int32_t* parts, DWORD count);
// The first slot showing the old material gets its own copy with the new one assigned; later slots
// showing the old material share that copy.
HRESULT ReplaceObjectMaterial(Object_* object, Material_* old, Material_* fresh);
// Every part whose texture index (the part's first group word) is the index shows the texture as
// its colour texture: the part's slot gets its own copy of what it shows with the texture put in
// (a null texture takes the colour texture away). E_INVALIDARG for a negative index; E_FAIL when
// no part has the index.
HRESULT ObjectSetTextureByIndex(Object_* object, int32_t textureIndex, Texture_* texture);
// Puts the texture into the material's colour texture field (one reference; the old one released)
// and lets the diffuse colour follow it: white under a texture unless the material keeps its
// diffuse colour, its own colour without one.
void SetMaterialColorTexture(Material_* material, Texture_* texture);
