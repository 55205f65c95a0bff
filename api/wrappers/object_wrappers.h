// The owning wrappers of objects and models, with the convenience members the converter uses.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "engine/scene/model.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"

#include <functional>
#include <vector>

namespace qornvis {

// Loads a model by name, recognised by content (LoadModelWithOptionsEx), with the loader table's
// cache flag, the 3DS switch and the model option; one reference for the caller. S_OK with a null
// model for recognised data that does not read.
HRESULT LoadModelForWrappers(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption, Model_** model);

class qvhModelWrapper : public qvhClassTemplate<Model_, &QVModelAddRef, &QVReleaseModel> {
public:
    qvhModelWrapper() = default;
    // Loads the model with the default options; empty on failure.
    explicit qvhModelWrapper(const char* fileName);
    qvhModelWrapper(const char* fileName, BYTE cache, BYTE allow3ds, BYTE modelOption = 0);

    // The model's material slots (one per part); 0 when empty.
    int32_t GetMaterialCount() const;
    // The model's light sources; 0 when empty.
    int32_t GetLightCount() const;
    bool IsTurned() const;
    // Minimum x, y, z then maximum x, y, z; false when empty.
    bool GetBoundingBox(float box[6]) const;
};

class qvhObjectWrapper : public qvhClassTemplate<Object_, &QVObjectAddRef, &QVReleaseObject> {
public:
    qvhObjectWrapper() = default;
    // Holds the object with one added reference (none for null).
    qvhObjectWrapper(Object_* object);
    // A new object of the model; empty on failure.
    qvhObjectWrapper(Model_* model, const D3DXMATRIX* world);
    // Loads the model file and places an object of it; empty when the name is null or nothing loads.
    qvhObjectWrapper(const char* fileName, const D3DXMATRIX* world);
    // The same with the load options; with recompute set the normals are rebuilt at the crease
    // angle (radians) before the object is made.
    qvhObjectWrapper(const char* fileName, BYTE cache, BYTE allow3ds, BYTE modelOption, bool recompute,
                     float creaseAngle, const D3DXMATRIX* world);

    // The object's model, into out (empty when this wrapper is).
    bool GetModel(qvhModelWrapper& out) const;
    // The material slots of the object's model.
    int32_t GetMaterialCount() const;
    // Appends the material of every slot (the object's own or the model's); the visitor, when
    // given, gets each slot's flag (1: the model's material). False when empty.
    bool CollectMaterials(std::vector<qvhMaterialWrapper>& materials,
                          const std::function<void(BYTE fromModel)>& visitor = {}) const;
    // The two material group numbers of every part of the model; the part count.
    int32_t VisitPartMaterials(void* context, Model_::PartReferenceVisitor visitor) const;
    bool SetPartMaterialGroups(int32_t count, const std::vector<int32_t>& values);
    // The light of a light slot of the model (empty when the slot has none).
    bool GetLight(UINT slot, qvhLightWrapper& out) const;
    bool SetLight(UINT slot, const qvhLightWrapper& light);
    // Updates the slot's light in place, or gives the slot a new light of the description; false
    // for a slot at or beyond the model's light count.
    bool SetLightDesc(UINT slot, const LightDesc& desc);
    bool IsModelTurned() const;
    // A copy of the object (placed by the matrix when one is given) into out; empty on failure.
    bool Clone(qvhObjectWrapper& out, const D3DXMATRIX* world) const;
    // Replaces the held object by such a copy.
    bool MakeUnique(const D3DXMATRIX* world);
};

// A model constructor is not reference counted: its add-reference does nothing, and its release
// builds the geometry gathered so far into a model that is released at once, deleting the
// constructor. One wrapper only may hold a given constructor, so the wrapper cannot be copied.
HRESULT QVModelConstructorAddRef(ModelConstructor_* constructor);
HRESULT QVReleaseModelConstructor(ModelConstructor_** constructor);

class qvhModelConstructorWrapper
    : public qvhClassTemplate<ModelConstructor_, &QVModelConstructorAddRef, &QVReleaseModelConstructor> {
public:
    // CreateModelConstructor; empty on failure.
    qvhModelConstructorWrapper();
    qvhModelConstructorWrapper(const qvhModelConstructorWrapper&) = delete;
    qvhModelConstructorWrapper& operator=(const qvhModelConstructorWrapper&) = delete;

    // The held constructor's geometry into a model (out is emptied first; empty when no model
    // results); the constructor is consumed either way.
    bool BuildModel(qvhModelWrapper& out, BYTE option = 0);
};

using ObjectWrapperVector = std::vector<qvhObjectWrapper>;
using MaterialVector = std::vector<qvhMaterialWrapper>;

// --- Object lists

// A new[] array of count + 1 object pointers (no references added) whose last entry is null; with
// no objects the count is 0 and the array null. The caller frees it with delete[].
void ToPointerArray(const ObjectWrapperVector& objects, DWORD* count, Object_*** array);
void MakeAllUnique(ObjectWrapperVector& objects);
// The light slots of all the objects' models.
int32_t TotalLightCount(const ObjectWrapperVector& objects);
// The light slot numbered across the objects in order; false beyond the total.
bool SetLightDesc(ObjectWrapperVector& objects, UINT slot, const LightDesc& desc);
inline bool HasFewerThanTwo(const ObjectWrapperVector& objects) {
    return objects.size() < 2;
}

// Every object replaced by an object of its model with normals rebuilt at the crease angle;
// objects that shared a model share the rebuilt one. Placement and the objects' own materials
// are kept.
void ShareModelsAndRecomputeNormals(ObjectWrapperVector& objects, float creaseAngle);

// --- Material lists: materials are equal when they are the same engine material.

// For each material, the group of the first equal one; groups in order of first members.
std::vector<std::vector<size_t>> GroupIdentical(const MaterialVector& materials);
// The first material of each group, appended.
void CollectDistinct(const MaterialVector& materials, IqornVector<qvhMaterialWrapper>& out);
// Every index whose material is the given one.
void IndicesOf(const MaterialVector& materials, const Material_* material, std::vector<size_t>& indices);

} // namespace qornvis
