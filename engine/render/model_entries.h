// Flat entries over objects and models that do not draw, beside those of engine/scene/model_api.h:
// placement, bounds, draw mode and animation time, part overrides, point records, geometry
// containers of models, model data records, and the arrays the engine hands out. Each checks its
// arguments and forwards to the object or model.
//
// Entries marked (started) answer E_FAIL while the engine is not started; the others work on the
// objects they are given. Arrays handed out are new[] arrays freed with FreeArray, FreeArrays,
// FreePointList or FreeEngineBuffer.
#pragma once

#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"

#include <vector>

// --- Objects

// (started) The matrix the owner gave (Object_::GetTransform).
HRESULT ObjectGetTransform(Object_* object, D3DXMATRIX* matrix);
// (started) Places the object by the matrix (identity for null), with the model's turn.
HRESULT ObjectSetTransform(Object_* object, const D3DXMATRIX* matrix);
// (started)
HRESULT ObjectGetUnscaledWorld(Object_* object, D3DXMATRIX* matrix);
HRESULT ObjectSetWorldFromBase(Object_* object, const D3DXMATRIX* matrix);
// (started) The world-space bounding box.
HRESULT ObjectGetBoundingBox(Object_* object, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
// A null object is ignored; always S_OK.
HRESULT ObjectSetDrawMode(Object_* object, int32_t mode, float factor);
// (started) Stores the time and marks the bounds stale.
HRESULT ObjectSetAnimationTime(Object_* object, float seconds);
// (started) The object's model lights (its model's light points) light the scene, or not.
HRESULT ObjectEnableModelLights(Object_* object, BOOL on);
// Whether the object was drawn at full quality by the last frame that drew it (no feature left
// out); E_INVALIDARG for null arguments.
HRESULT ObjectIsComplete(Object_* object, BYTE* complete);
// (started) The object changed (its materials, say): its bounds are stale and the pictures made of
// it (the impostor atlas) are made anew when next needed.
HRESULT ObjectRefresh(Object_* object);
// (started) Removes the object's per-part records (the part-override entries of both lists) of
// the part with that id; E_FAIL when it has none.
HRESULT ObjectRemovePartRecord(Object_* object, uint32_t id);

// Whether the two part-override lists are non-empty (either output may be null).
HRESULT ObjectHasPartOverrides(Object_* object, BYTE* hasFirst, BYTE* hasSecond);
// Count and new[] arrays of part number and value of every entry of the first (light-buffer)
// part-override list, and of its back-face bytes when asked; free with FreeArrays.
HRESULT ObjectGetLightBufferOverrides(Object_* object, UINT* count, uint32_t** parts, int32_t** values,
                                      BYTE** backFaces);
// The same for the second (scene) list, without back-face bytes.
HRESULT ObjectGetSceneOverrides(Object_* object, UINT* count, uint32_t** parts, int32_t** values);
// What the subset (the part of that index) of the object's model stands for: the subobject it
// came from (its source index), its material index and its texture index (the part's two group
// words: material second, texture first; -1 untextured). Each -1 when absent; E_FAIL for a subset
// not below the part count (the outputs -1 too). Any output may be null.
HRESULT ObjectGetSubsetInfo(Object_* object, int32_t subset, int32_t* subobject, int32_t* material,
                            int32_t* texture);

// Releases every object of the list (only while the engine is started), clears the items, then
// clears the list. Always S_OK.
HRESULT ReleaseObjectList(IqornVector<Object_*>* list);

// --- Models

// The name of the subobject in the language from the model's names record (type 65536): the
// universal "XX" entry when the language has none, except for the language "XY". E_FAIL when the
// model has no names record; S_FALSE with an empty name when the subobject has no entry there.
HRESULT ModelGetPartName(const Model_* model, int32_t subobject, const char* language, std::string* name);

// (started) The byte setting the geometry container stores.
HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value);

// (started) The model's statistics record; -9 when the statistics cannot be had.
HRESULT ModelGetStatistics(Model_* model, ModelStatistics* statistics, D3DXMATRIX* matrix);
// The type word and (optional) settings of a part; E_FAIL for a part not below the part count.
HRESULT ModelGetPartSettings(Model_* model, int32_t part, uint32_t* typeWord, PartSettings* settings);
// Calls the visitor with the two material group numbers of every part; the part count (0 for a
// null model).
int32_t ModelVisitPartMaterials(Model_* model, void* context, Model_::PartReferenceVisitor visitor);
// The parts' material group numbers from a list of values; false for a null model.
bool ModelSetPartMaterialGroups(Model_* model, int32_t count, const int32_t* values, size_t valueCount);
// (started) The parts' materials from records of materials.
HRESULT ModelSetPartMaterials(Model_* model, Material_* const* materials, UINT count);
// (started)
HRESULT ModelSetTextEntries(Model_* model, const std::vector<ModelTextEntry>& entries);
// Replaces the model's name list with a copy of the block (consecutive zero-terminated names ended
// by an empty name), or drops it for null. Needs no started engine.
HRESULT ModelSetNameList(Model_* model, const char* names);
// (started) The texture detail, clamped to 0..1.
HRESULT ModelSetTextureDetail(Model_* model, float detail);
// (started) s = c / d (1 when d is 0); the objects of the model scale by (a / b x s, a / b x s, s)
// (a / b taken as 1 when b is 0) from parameter 0 to the end parameter.
HRESULT ModelSetScaleRatios(Model_* model, float a, float b, float c, float d, float endParameter);
// One model of the placed geometry of all the objects. Count 0, or objects whose models have no
// parts: S_OK and no model.
HRESULT CreateModelFromObjects(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles,
                               BYTE mergeParts, Model_** model);

// Replaces the point records from their blob; E_FAIL for a blob that does not read.
HRESULT ModelReadPointRecords(Model_* model, const BYTE* blob, DWORD size);
HRESULT ModelHasPointRecords(Model_* model, BYTE* has);

// --- Geometry containers

// (started) EncodeGeometryBlock (engine/render/geometry_block.h). E_INVALIDARG for a null model or
// container output; optional outputs cleared first.
HRESULT EncodeModelGeometryEx(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                              BYTE untexturedSubsets, float creaseAngle, BYTE** container,
                              DWORD* containerSize, BYTE** dropOut, DWORD* dropOutSize);
// The same with the untextured-subsets switch off.
HRESULT EncodeModelGeometry(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            float creaseAngle, BYTE** container, DWORD* containerSize, BYTE** dropOut,
                            DWORD* dropOutSize);
// A model from a geometry container and its optional drop-out data, with one reference; the
// decoder's failure code (and no model) when the container does not decode. E_INVALIDARG for
// missing bytes, size or output.
HRESULT CreateModelFromBuffers(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                               Model_** model);
// The same for the first bytes of a container that is still arriving: the model holds the blocks
// that are whole among those bytes (S_FALSE when blocks are missing), and fails when none is.
// Only a reader that knows the bytes are a prefix may take such a model.
HRESULT CreateModelFromBufferPrefix(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                                    Model_** model);

// --- Model data records (what an importer read for the model)

// The model's own array of typed data records (it stays the model's; null when empty).
HRESULT GetModelDataRecords(Model_* model, const ModelDataRecord** records, UINT* count);
// A record of type 20 is a key-frame animation (QPAN or the object container's animation block,
// told apart by the QPAN magic) attached with the model's binding mode; one that does not read
// leaves the model without animation, an empty one changes nothing. Every other type goes to
// Model_::ApplyDataRecord.
HRESULT ApplyModelDataRecord(Model_* model, const ModelDataRecord* record);

// --- Arrays and texts

// Frees the array and nulls the pointer; E_INVALIDARG for null.
template <class T> HRESULT FreeArray(T** array) {
    if (!array) return E_INVALIDARG;
    delete[] * array;
    *array = nullptr;
    return S_OK;
}
// Frees two or three arrays and nulls their pointers; the third may be null.
template <class A, class B, class C = BYTE> HRESULT FreeArrays(A** first, B** second, C** third = nullptr) {
    if (!first || !second) return E_INVALIDARG;
    FreeArray(first);
    FreeArray(second);
    if (third) FreeArray(third);
    return S_OK;
}
// Deletes an engine object through its virtual destructor and nulls the pointer.
template <class T> HRESULT DeleteEngineObject(T** object) {
    if (!object) return S_OK;
    delete *object;
    *object = nullptr;
    return S_OK;
}
// The file types the engine's loaders read: with the flag the 3DS and project files too.
HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter);
