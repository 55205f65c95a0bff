// Flat entries over objects and models that do not draw.
#include "engine/render/model_entries.h"

#include "engine/render/all_globals.h"
#include "engine/render/geometry_block.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/records/multilingual_text.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Objects

HRESULT ObjectGetTransform(Object_* object, D3DXMATRIX* matrix) {
    // The engine check comes before the argument check, so a null object gives E_FAIL while the
    // engine is stopped and E_INVALIDARG only once it runs.
    if (!StartedEngine()) return E_FAIL;
    if (!object || !matrix) return E_INVALIDARG;
    object->GetTransform(matrix);
    return S_OK;
}

HRESULT ObjectSetTransform(Object_* object, const D3DXMATRIX* matrix) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        // Only the object is checked: a null matrix is a valid request here, unlike in
        // ObjectGetTransform, and goes on to SetWorldMatrix as it is.
        if (!object) return E_INVALIDARG;
        object->SetWorldMatrix(matrix, 0);
        return S_OK;
    });
}

HRESULT ObjectGetUnscaledWorld(Object_* object, D3DXMATRIX* matrix) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!object || !matrix) return E_INVALIDARG;
        object->GetUnscaledWorld(matrix);
        return S_OK;
    });
}

HRESULT ObjectSetWorldFromBase(Object_* object, const D3DXMATRIX* matrix) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!object) return E_INVALIDARG;
        object->SetWorldFromBase(matrix);
        return S_OK;
    });
}

HRESULT ObjectGetBoundingBox(Object_* object, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!object || !minimum || !maximum) return E_INVALIDARG;
        object->GetWorldBoundingBox(minimum, maximum);
        return S_OK;
    });
}

HRESULT ObjectSetDrawMode(Object_* object, int32_t mode, float factor) {
    if (object) {
        // Both values are stored as given, without a range check, and neither the bounds nor the
        // impostor is touched.
        object->drawMode = mode;
        object->drawFactor = factor;
    }
    return S_OK;
}

HRESULT ObjectEnableModelLights(Object_* object, BOOL on) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    // Folds any nonzero BOOL to 1, so a caller passing 5 stores the same value as one passing
    // TRUE.
    object->lampsOn = on ? 1 : 0;
    return S_OK;
}

HRESULT ObjectIsComplete(Object_* object, BYTE* complete) {
    if (!object || !complete) return E_INVALIDARG;
    *complete = object->drawn;
    return S_OK;
}

HRESULT ObjectRefresh(Object_* object) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    // The bounds are only marked here and not recomputed, whereas the impostor is let go at once.
    object->boundsValid = 0;
    object->ReleaseImpostor();
    return S_OK;
}

HRESULT ObjectRemovePartRecord(Object_* object, uint32_t id) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    // Counts the hits of both lists together. An id found twice in the light-buffer list and once
    // in the scene list gives 3 and S_OK; a second call with the same id then removes nothing and
    // gives E_FAIL.
    size_t removed = 0;
    for (PartOverrideList list : {PartOverrideList::LightBuffer, PartOverrideList::Scene})
        removed +=
            std::erase_if(object->Overrides(list), [id](const PartOverrideEntry& e) { return e.part == id; });
    return removed ? S_OK : E_FAIL;
}

HRESULT ObjectSetAnimationTime(Object_* object, float seconds) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    // The time is stored unclamped. Unlike ObjectRefresh, this leaves the impostor in place and
    // marks only the bounds.
    object->animationTime = seconds;
    object->boundsValid = 0;
    return S_OK;
}

HRESULT ObjectHasPartOverrides(Object_* object, BYTE* hasFirst, BYTE* hasSecond) {
    if (!object) return E_INVALIDARG;
    // The first output stands for the list that ObjectGetLightBufferOverrides hands out, the
    // second for that of ObjectGetSceneOverrides. A null output is skipped without affecting the
    // other.
    if (hasFirst) *hasFirst = object->Overrides(PartOverrideList::LightBuffer).empty() ? 0 : 1;
    if (hasSecond) *hasSecond = object->Overrides(PartOverrideList::Scene).empty() ? 0 : 1;
    return S_OK;
}

HRESULT ObjectGetLightBufferOverrides(Object_* object, UINT* count, uint32_t** parts, int32_t** values,
                                      BYTE** backFaces) {
    return ObjectGetPrimaryFacePlanes(object, count, parts, values, backFaces);
}

HRESULT ObjectGetSceneOverrides(Object_* object, UINT* count, uint32_t** parts, int32_t** values) {
    return ObjectGetSecondaryFacePlanes(object, count, parts, values);
}

HRESULT ReleaseObjectList(IqornVector<Object_*>* list) {
    if (!list) return S_OK;
    // Read once before the loop, so one decision holds for the whole list even if a release has
    // side effects.
    const bool started = StartedEngine() != nullptr;
    for (size_t i = 0; i < list->Size(); ++i) {
        // A reference to the slot, not a copy of the pointer, so that the null below lands in the
        // list itself. Each slot stands for one reference: an object listed twice is released
        // twice.
        Object_*& object = list->At(i);
        if (object && started) object->Release();
        object = nullptr;
    }
    list->Clear();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Models

HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value) {
    if (!StartedEngine()) return E_FAIL;
    if (!model || !value) return E_INVALIDARG;
    *value = model->modelByte;
    return S_OK;
}

HRESULT ModelGetStatistics(Model_* model, ModelStatistics* statistics, D3DXMATRIX* matrix) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!model) return E_INVALIDARG;
        // Folds every failure code into -9, which still satisfies FAILED, and every success code,
        // S_FALSE included, into S_OK. Callers cannot learn the cause of a failure from the
        // result.
        return SUCCEEDED(model->GetStatistics(statistics, matrix)) ? S_OK : static_cast<HRESULT>(-9);
    });
}

HRESULT ObjectGetSubsetInfo(Object_* object, int32_t subset, int32_t* subobject, int32_t* material,
                            int32_t* texture) {
    // Runs before the checks, so that each early return below leaves -1 in the outputs and not the
    // caller's old values.
    for (int32_t* out : {subobject, material, texture})
        if (out) *out = -1;
    if (!object) return E_INVALIDARG;
    const Model_* model = object->model;
    // The negative test must precede the cast to size_t below, which would turn -1 into a huge
    // index.
    if (!model || subset < 0 || subset >= model->PartCount()) return E_FAIL;
    const ModelPartEntry& part = model->parts[static_cast<size_t>(subset)];
    // Any negative number counts as absent. A part with source index 2 and group words {4, -3}
    // gives subobject 2, material -1 and texture 4.
    const auto orNone = [](int32_t value) { return value < 0 ? -1 : value; };
    if (subobject) *subobject = orNone(part.sourceIndex);
    if (material) *material = orNone(part.groupWords[1]);
    if (texture) *texture = orNone(part.groupWords[0]);
    return S_OK;
}

HRESULT ModelGetPartName(const Model_* model, int32_t subobject, const char* language, std::string* name) {
    if (!model || !language || !name) return E_INVALIDARG;
    // Cleared once the arguments are accepted, so E_FAIL and S_FALSE both leave an empty name,
    // while E_INVALIDARG leaves the string as it was.
    name->clear();
    // The first names record decides: if it has no data the answer is E_FAIL, even when a later
    // record of the same type has some.
    const auto record = std::find_if(model->dataRecords.begin(), model->dataRecords.end(),
                                     [](const ModelDataRecord& r) { return r.type == kDataRecordPartNames; });
    if (record == model->dataRecords.end() || !record->data) return E_FAIL;
    // Tested after the record, so a negative subobject gives S_FALSE only on a model that has
    // names. It also keeps the cast to size_t below from wrapping.
    if (subobject < 0) return S_FALSE;
    const std::optional<std::string> found =
        PickMultilingualText({record->data, record->size}, language, true, static_cast<size_t>(subobject));
    // S_FALSE passes SUCCEEDED, so callers must compare with S_OK or look for an empty name.
    if (!found) return S_FALSE;
    *name = *found;
    return S_OK;
}

HRESULT ModelGetPartSettings(Model_* model, int32_t part, uint32_t* typeWord, PartSettings* settings) {
    return platform::GuardEntry([&]() -> HRESULT {
        // The settings pointer is left out of this check because it is optional; the type word is
        // required.
        if (!model || !typeWord) return E_INVALIDARG;
        if (part < 0 || part >= model->PartCount()) return E_FAIL;
        return model->GetPartSettings(part, typeWord, settings);
    });
}

int32_t ModelVisitPartMaterials(Model_* model, void* context, Model_::PartReferenceVisitor visitor) {
    return model ? model->VisitPartReferences(context, visitor) : 0;
}

bool ModelSetPartMaterialGroups(Model_* model, int32_t count, const int32_t* values, size_t valueCount) {
    return model && model->SetPartReferences(count, values, valueCount);
}

HRESULT ModelSetPartMaterials(Model_* model, Material_* const* materials, UINT count) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        // An empty list is refused here, whereas CreateModelFromObjects takes a count of 0 as
        // success.
        if (!model || !materials || count == 0) return E_INVALIDARG;
        return model->ApplyPartMaterialRecords(materials, count);
    });
}

HRESULT ModelSetNameList(Model_* model, const char* names) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model) return E_INVALIDARG;
        // The old list goes before the new one is read, so names must not point into the model's
        // own nameList.
        model->nameList.clear();
        model->nameCount = 0;
        // Each step passes one name and its zero. For "Ab", "Cd" and the closing empty name, it
        // copies 3 bytes twice and stops at offset 6 with nameCount 2. The zeros are copied to
        // keep the names apart; the closing empty name is not. A block that starts with the empty
        // name acts like null.
        for (const char* name = names; name && *name; name += std::strlen(name) + 1) {
            model->nameList.append(name, std::strlen(name) + 1);
            ++model->nameCount;
        }
        return S_OK;
    });
}

HRESULT ModelSetTextureDetail(Model_* model, float detail) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!model) return E_INVALIDARG;
        // The comparison has to come first, since std::min(detail, 1.0f) would return a NaN
        // unchanged. So 0.3 stays 0.3, 4 becomes 1 and -2 becomes 0.
        model->textureDetail = detail > 0 ? std::min(detail, 1.0f) : 0.0f; // NaN counts as 0
        return S_OK;
    });
}

HRESULT ModelSetTextEntries(Model_* model, const std::vector<ModelTextEntry>& entries) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!model) return E_INVALIDARG;
        model->SetTextEntries(entries);
        return S_OK;
    });
}

HRESULT ModelSetScaleRatios(Model_* model, float a, float b, float c, float d, float endParameter) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!StartedEngine()) return E_FAIL;
        if (!model) return E_INVALIDARG;
        // A zero divisor makes its factor 1 instead of infinity. With a = 4, b = 2, c = 3, d = 1
        // the scale is (6, 6, 3); with d = 0 it is (2, 2, 1).
        const float s = d == 0 ? 1.0f : c / d;
        const float ratio = b == 0 ? 1.0f : a / b;
        model->SetParameterScale(0, D3DXVECTOR3(ratio * s, ratio * s, s), endParameter, D3DXVECTOR3(1, 1, 1));
        return S_OK;
    });
}

HRESULT CreateModelFromObjects(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles,
                               BYTE mergeParts, Model_** model) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model) return E_INVALIDARG;
        *model = nullptr;
        // Tested before the array pointer, so a null array with count 0 succeeds. As success can
        // come with a null model, callers must check the pointer as well as the result.
        if (count == 0) return S_OK;
        if (!objects) return E_INVALIDARG;
        // The search stops at the first object with parts and skips null entries and objects
        // without a model. It only decides whether to merge: the whole array, null entries
        // included, goes on to MergeObjectsToModel.
        bool anyParts = false;
        for (UINT i = 0; i < count && !anyParts; ++i)
            anyParts = objects[i] && objects[i]->model && objects[i]->model->PartCount() > 0;
        if (!anyParts) return S_OK;
        return MergeObjectsToModel(objects, count, maxVertices, maxTriangles, model, mergeParts);
    });
}

HRESULT ModelReadPointRecords(Model_* model, const BYTE* blob, DWORD size) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model) return E_INVALIDARG;
        // A null blob counts as one that does not read: it gives E_FAIL, not E_INVALIDARG, and
        // ReadPointRecords is not called.
        return blob && model->ReadPointRecords(blob, size) ? S_OK : E_FAIL;
    });
}

HRESULT ModelHasPointRecords(Model_* model, BYTE* has) {
    if (!model || !has) return E_INVALIDARG;
    *has = model->pointRecords.empty() ? 0 : 1;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Geometry containers

HRESULT EncodeModelGeometryEx(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                              BYTE untexturedSubsets, float creaseAngle, BYTE** container,
                              DWORD* containerSize, BYTE** dropOut, DWORD* dropOutSize) {
    return platform::GuardEntry([&]() -> HRESULT {
        // The drop-out outputs are cleared ahead of every check. The container and its size are
        // not, so after an early return they still hold the caller's old values and must not be
        // freed on that account.
        if (dropOut) *dropOut = nullptr;
        if (dropOutSize) *dropOutSize = 0;
        if (!StartedEngine()) return E_FAIL;
        if (!model || !container || !containerSize) return E_INVALIDARG;
        return EncodeGeometryBlock(model, positionBits, weightBits, textureBits,
                                   untexturedSubsets ? TRUE : FALSE, creaseAngle, container, containerSize,
                                   dropOut, dropOutSize);
    });
}

HRESULT EncodeModelGeometry(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            float creaseAngle, BYTE** container, DWORD* containerSize, BYTE** dropOut,
                            DWORD* dropOutSize) {
    return EncodeModelGeometryEx(model, positionBits, weightBits, textureBits, 0, creaseAngle, container,
                                 containerSize, dropOut, dropOutSize);
}

namespace {

// Shared body of the two creation entries, which differ only in the prefix flag handed to the
// constructor.
HRESULT ModelFromContainer(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                           Model_** model, bool prefix) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (model) *model = nullptr;
        if (!container || !size || !model) return E_INVALIDARG;
        // Starts as a failure, so a constructor that returns without setting its result is not
        // taken for a success.
        HRESULT hr = E_FAIL;
        // The constructor reports through hr, as it cannot return a code. Without drop-out bytes
        // the size is forced to 0, whatever the caller passed.
        auto* made =
            new Model_(0, container, size, dropOut, dropOut ? dropOutSize : 0, nullptr, nullptr, &hr, prefix);
        // The object exists even when decoding failed, and its one reference has to be given back
        // with Release. S_FALSE is no failure, so a model with blocks missing is kept and its code
        // reaches the caller.
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
        *model = made;
        return hr;
    });
}

} // namespace

HRESULT CreateModelFromBuffers(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                               Model_** model) {
    return ModelFromContainer(container, size, dropOut, dropOutSize, model, false);
}

HRESULT CreateModelFromBufferPrefix(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                                    Model_** model) {
    return ModelFromContainer(container, size, dropOut, dropOutSize, model, true);
}

HRESULT GetModelDataRecords(Model_* model, const ModelDataRecord** records, UINT* count) {
    // The pointer handed out leads into the model's dataRecords, so it must not be freed and holds
    // only until those records change or the model goes.
    if (!model || !records || !count) return E_INVALIDARG;
    *records = model->dataRecords.empty() ? nullptr : model->dataRecords.data();
    *count = static_cast<UINT>(model->dataRecords.size());
    return S_OK;
}

HRESULT ApplyModelDataRecord(Model_* model, const ModelDataRecord* record) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!model || !record) return E_INVALIDARG;
        if (record->type != kDataRecordAnimation) {
            model->ApplyDataRecord(*record);
            return S_OK;
        }
        // A key-frame animation (QPAN, or the container's animation block): attached with the model's
        // binding mode; one that does not read leaves the model without animation.
        if (!record->data || record->size == 0) return S_OK;
        // The result may be null when the data does not read; it is still passed to
        // AttachPartRecords, which is how the model loses its former animation.
        KeyFrameAnimation_* animation = ReadAnimationRecord(record->data, record->size);
        // Covers only an exception out of the attach step. The normal path needs the release of
        // its own below, which gives back this function's reference and leaves the model with the
        // one it took.
        const platform::UndoOnThrow release([&] { ReleaseKeyFrameAnimation(&animation); });
        model->AttachPartRecords(animation, model->BindingMode());
        ReleaseKeyFrameAnimation(&animation);
        return S_OK;
    });
}

// ---------------------------------------------------------------------------------------------
// Arrays and texts

HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter) {
    // The text handed out is a string literal: it lasts as long as the program and must not go to
    // FreeArray.
    if (!filter) return E_INVALIDARG;
    *filter = withImports ? "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj"
                          : "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d";
    return S_OK;
}
