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

// Whether the two part-override lists are non-empty (either output may be null).
HRESULT ObjectHasPartOverrides(Object_* object, BYTE* hasFirst, BYTE* hasSecond);

// Releases every object of the list (only while the engine is started), clears the items, then
// clears the list. Always S_OK.
HRESULT ReleaseObjectList(IqornVector<Object_*>* list);

// --- Models

// (started) The byte setting the geometry container stores.
HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value);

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

// --- Model data records (what an importer read for the model)

// The model's own array of typed data records (it stays the model's; null when empty).
HRESULT GetModelDataRecords(Model_* model, const ModelDataRecord** records, UINT* count);
HRESULT ApplyModelDataRecord(Model_* model, const ModelDataRecord* record);

// --- Arrays and texts

// Frees the array and nulls the pointer; E_INVALIDARG for null.
template <class T> HRESULT FreeArray(T** array) {
    if (!array) return E_INVALIDARG;
    delete[] * array;
    *array = nullptr;
    return S_OK;
}
// The file types the engine's loaders read: with the flag the 3DS and project files too.
HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter);
