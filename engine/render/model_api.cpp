// Flat entries on models and objects for the object-file readers and writers.
#include "engine/scene/model_api.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/light.h"
#include "platform/base/entry_guard.h"

#include <cstring>
#include <memory>

// The buffer must come from new BYTE[]. The caller's pointer is set to null afterwards, so calling
// this twice on the same variable is harmless: the second delete[] gets null.
HRESULT FreeEngineBuffer(BYTE** buffer) {
    if (!StartedEngine()) return E_FAIL;
    if (!buffer) return E_INVALIDARG;
    delete[] * buffer;
    *buffer = nullptr;
    return S_OK;
}

// Either pointer may be null. The count must be the number of records in the array, because the
// index data of each record is freed one by one before the array that refers to it goes.
void FreePointList(UINT count, PointRecord* records, BYTE* blob) {
    if (records) {
        for (UINT i = 0; i < count; ++i)
            FreePointRecordIndices(records[i]);
        delete[] records;
    }
    delete[] blob;
}

// ---------------------------------------------------------------------------------------------
// Models

HRESULT ModelGetBoundingBox(Model_* model, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
    // The engine check comes before the argument check, so a null argument yields E_FAIL, not
    // E_INVALIDARG, while the engine is not started.
    if (!StartedEngine()) return E_FAIL;
    if (!model || !minimum || !maximum) return E_INVALIDARG;
    model->GetBoundingBox(minimum, maximum);
    return S_OK;
}

HRESULT ModelGetCreatedAsIs(Model_* model, BYTE* asIs) {
    if (!StartedEngine()) return E_FAIL;
    if (!model || !asIs) return E_INVALIDARG;
    *asIs = model->createdAsIs;
    return S_OK;
}

HRESULT ModelIsTurned(Model_* model, BYTE* turned) {
    if (!model || !turned) return E_INVALIDARG;
    *turned = model->Turned() ? 1 : 0;
    return S_OK;
}

HRESULT ModelGetTrianglePlane(Model_* model, int32_t part, uint32_t face, D3DXPLANE* plane) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model || !plane) return E_INVALIDARG;
        *plane = D3DXPLANE(0, 0, 0, 0);
        // The plane is already zeroed here, so a bad part number leaves the caller with a zero
        // plane as well as E_FAIL. With 3 parts, 0 to 2 pass and -1 or 3 fail; the face number
        // goes on to the model unchecked.
        if (part < 0 || part >= model->PartCount()) return E_FAIL;
        return model->GetTrianglePlane(part, face, false, plane) ? S_OK : E_FAIL;
    });
}

HRESULT ModelGetLights(Model_* model, UINT* count, ModelPoint** copy) {
    return platform::GuardEntry([&]() -> HRESULT {
        // The copy is optional, the count is not. Both outputs are cleared before the model is
        // asked, so neither keeps a stale value from the caller.
        if (!model || !count) return E_INVALIDARG;
        *count = 0;
        if (copy) *copy = nullptr;
        model->GetLightSources(count, copy);
        return S_OK;
    });
}

HRESULT ModelGetPartParams(Model_* model, int32_t part, uint32_t* value, PartSettings* settings) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model || !value) return E_INVALIDARG;
        return model->GetPartSettings(part, value, settings);
    });
}

HRESULT ModelSetPartParams(Model_* model, int32_t part, uint32_t value, const PartSettings* settings) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model) return E_INVALIDARG;
        return model->SetPartSettings(part, value, settings);
    });
}

HRESULT ModelGetPointList(Model_* model, PointRecord** records, UINT* count, BYTE** blob, DWORD* size) {
    return platform::GuardEntry([&]() -> HRESULT {
        // The outputs come in pairs: records with count, blob with size. Either pair may be left
        // out as a whole, but half a pair is refused, for example records given with a null count.
        if (!model || (!records != !count) || (!blob != !size)) return E_INVALIDARG;
        model->GetPointRecords(records, count, blob, size);
        return S_OK;
    });
}

HRESULT ModelHasPointList(Model_* model, BYTE* has) {
    if (!model || !has) return E_INVALIDARG;
    *has = model->pointRecords.empty() ? 0 : 1;
    return S_OK;
}

HRESULT ModelSetPointList(Model_* model, const PointRecord* records, UINT count) {
    return platform::GuardEntry([&]() -> HRESULT {
        // A null array is accepted with a count of 0.
        if (!model || (count && !records)) return E_INVALIDARG;
        model->SetPointRecords(records, count);
        return S_OK;
    });
}

HRESULT ModelSetSerializedPointList(Model_* model, const BYTE* blob, DWORD size) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model) return E_INVALIDARG;
        return model->ReadPointRecords(blob, size) ? S_OK : E_FAIL;
    });
}

// ---------------------------------------------------------------------------------------------
// Objects

namespace {

// The range is the model's point count, not the length of the object's own light list, which may
// be shorter. An object without a model has no valid slot.
bool LightSlotInRange(const Object_& object, UINT slot) {
    return object.model && slot < object.model->points.size();
}

} // namespace

// A slot the model has but the object's list does not reach is no error. With 3 model points and
// an empty list, slot 2 gives S_OK and a null light, while slot 3 gives E_FAIL.
HRESULT ObjectGetLight(Object_* object, UINT slot, Light_** light) {
    if (!object || !light) return E_INVALIDARG;
    *light = nullptr;
    if (!LightSlotInRange(*object, slot)) return E_FAIL;
    if (slot < object->pointObjects.size()) {
        *light = object->pointObjects[slot];
        // This reference belongs to the caller, who has to release it.
        QVLightAddRef(*light);
    }
    return S_OK;
}

HRESULT ObjectSetLight(Object_* object, UINT slot, Light_* light) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!object) return E_INVALIDARG;
        if (!LightSlotInRange(*object, slot)) return E_FAIL;
        // The list grows to the model's full point count at the first set, with null in the new
        // slots, so the index below is in range. Growing comes before any reference is taken, so a
        // failed allocation leaves the counts as they were.
        if (object->pointObjects.size() < object->model->points.size())
            object->pointObjects.resize(object->model->points.size(), nullptr);
        // The new light is referenced before the old one is released. In the other order, setting
        // the light that is already in the slot could drop its last reference.
        QVLightAddRef(light);
        QVReleaseLight(&object->pointObjects[slot]);
        object->pointObjects[slot] = light;
        return S_OK;
    });
}

namespace {

// A count of 0 gives a null pointer, so an empty list reaches the caller as count 0 with null
// arrays.
template <class T> std::unique_ptr<T[]> NewArray(size_t count) {
    return std::unique_ptr<T[]>(count ? new T[count] : nullptr);
}

// The copies are handed out only when all of them are made.
HRESULT FacePlanes(Object_* object, PartOverrideList which, UINT* count, uint32_t** parts, int32_t** faces,
                   BYTE** flags) {
    const PartOverrides& list = object->Overrides(which);
    // The arrays stay owned here until the outputs are written, so an allocation that throws frees
    // the earlier ones. After release() the caller owns them and has to free them with delete[].
    auto partCopy = NewArray<uint32_t>(list.size());
    auto faceCopy = NewArray<int32_t>(list.size());
    // Without a flags output no array is made, and the loop must not write to it.
    auto flagCopy = NewArray<BYTE>(flags ? list.size() : 0);
    for (size_t i = 0; i < list.size(); ++i) {
        partCopy[i] = list[i].part;
        faceCopy[i] = list[i].value;
        if (flags) flagCopy[i] = list[i].backFace;
    }
    *count = static_cast<UINT>(list.size());
    *parts = partCopy.release();
    *faces = faceCopy.release();
    if (flags) *flags = flagCopy.release();
    return S_OK;
}

} // namespace

HRESULT ObjectGetPrimaryFacePlanes(Object_* object, UINT* count, uint32_t** parts, int32_t** faces,
                                   BYTE** flags) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!object || !count || !parts || !faces) return E_INVALIDARG;
        return FacePlanes(object, PartOverrideList::LightBuffer, count, parts, faces, flags);
    });
}

HRESULT ObjectGetSecondaryFacePlanes(Object_* object, UINT* count, uint32_t** parts, int32_t** faces) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!object || !count || !parts || !faces) return E_INVALIDARG;
        // This list is handed out without its back-face flags, as the entry has no output for
        // them.
        return FacePlanes(object, PartOverrideList::Scene, count, parts, faces, nullptr);
    });
}

HRESULT ObjectHasFacePlanes(Object_* object, BYTE* primary, BYTE* secondary) {
    if (!object) return E_INVALIDARG;
    if (primary) *primary = object->Overrides(PartOverrideList::LightBuffer).empty() ? 0 : 1;
    if (secondary) *secondary = object->Overrides(PartOverrideList::Scene).empty() ? 0 : 1;
    return S_OK;
}

HRESULT ObjectSetPrimaryFacePlane(Object_* object, uint32_t part, int32_t face, const D3DXPLANE* plane,
                                  BYTE flag) {
    return platform::GuardEntry(
        [&]() -> HRESULT { return SetObjectLightBufferPartOverride(object, part, face, plane, flag); });
}

HRESULT ObjectSetSecondaryFacePlane(Object_* object, uint32_t part, int32_t face, const D3DXPLANE* plane) {
    return platform::GuardEntry(
        [&]() -> HRESULT { return SetObjectPartOverride(object, part, face, plane); });
}

HRESULT ObjectGetRawTransform(Object_* object, D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !matrix) return E_INVALIDARG;
    *matrix = *object->world;
    return S_OK;
}

HRESULT ObjectEnumWorldVertices(Object_* object, WorldVertexVisitor* visitor) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!object || !visitor) return E_INVALIDARG;
        object->EnumWorldVertices(visitor);
        return S_OK;
    });
}

HRESULT ClearObjectPartCaches(UINT count, Object_* const* objects) {
    // An empty call succeeds even with a null array. Null entries inside the array are skipped.
    if (count == 0) return S_OK;
    if (!objects) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        if (objects[i]) objects[i]->DropLightBuffers();
    return S_OK;
}
