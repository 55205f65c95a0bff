// Flat entries over objects and models that do not draw: placement, bounds, the light-source slots
// and their lights, face-plane lists, part settings, point lists, geometry encoding, and the arrays
// the engine hands out. Each checks its arguments and forwards to the object or model.
//
// Entries marked (started) answer E_FAIL while the engine is not started; the others work on the
// objects they are given. Arrays handed out are new[] arrays freed with FreeArray, FreeArrays,
// FreePointList or FreeEngineBuffer.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"

class Light_;

// --- Objects

// (started) The matrix the owner gave (Object_::GetTransform).
HRESULT ObjectGetTransform(Object_* object, D3DXMATRIX* matrix);
// (started) Places the object by the matrix (identity for null), with the model's turn.
HRESULT ObjectSetTransform(Object_* object, const D3DXMATRIX* matrix);
// (started) The matrix the owner gave, without the turn rotation of a turned model.
HRESULT ObjectGetRawTransform(Object_* object, D3DXMATRIX* matrix);
// (started)
HRESULT ObjectGetUnscaledWorld(Object_* object, D3DXMATRIX* matrix);
HRESULT ObjectSetWorldFromBase(Object_* object, const D3DXMATRIX* matrix);
// (started) The world-space bounding box.
HRESULT ObjectGetBoundingBox(Object_* object, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
HRESULT ObjectEnumWorldVertices(Object_* object, WorldVertexVisitor* visitor);
// A null object is ignored; always S_OK.
HRESULT ObjectSetDrawMode(Object_* object, int32_t mode, float factor);
// (started) Stores the time and marks the bounds stale.
HRESULT ObjectSetAnimationTime(Object_* object, float seconds);

// The light of a light-source slot with a reference added, or null. E_FAIL for a slot not below
// the model's point count.
HRESULT ObjectGetLight(Object_* object, uint32_t slot, Light_** light);
// Stores the light (a reference added) in the slot; a null light changes nothing. The slot array
// is made on first use.
HRESULT ObjectSetLight(Object_* object, uint32_t slot, Light_* light);

// Face-plane lists. Each output of ObjectHasFacePlanes may be null.
HRESULT ObjectHasFacePlanes(Object_* object, BYTE* primary, BYTE* secondary);
// New[] arrays of part, face and (optional) flag of every primary entry; FreeArrays.
HRESULT ObjectGetPrimaryFacePlanes(Object_* object, uint32_t* count, uint32_t** parts, uint32_t** faces,
                                   BYTE** flags);
HRESULT ObjectGetSecondaryFacePlanes(Object_* object, uint32_t* count, uint32_t** parts, uint32_t** faces);
// Replaces the entry of the same part or appends one. E_FAIL without a model, or (primary) for a
// part not below the part count.
HRESULT ObjectSetPrimaryFacePlane(Object_* object, uint32_t part, uint32_t face, const D3DXPLANE* plane,
                                  BYTE flag);
HRESULT ObjectSetSecondaryFacePlane(Object_* object, uint32_t part, uint32_t face, const D3DXPLANE* plane);

// Whether the two part-override lists are non-empty (either output may be null).
HRESULT ObjectHasPartOverrides(Object_* object, BYTE* hasFirst, BYTE* hasSecond);

// Releases every object of the list (only while the engine is started), clears the items, then
// clears the list. Always S_OK.
HRESULT ReleaseObjectList(IqornVector<Object_*>* list);

// --- Models

// (started) The rest bounding box.
HRESULT ModelGetBoundingBox(Model_* model, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
// The point count (the light-source slots) and a new[] copy of the points when asked (FreeArray).
HRESULT ModelGetLights(Model_* model, UINT* count, ModelPoint** points);
HRESULT ModelIsTurned(Model_* model, BYTE* turned);
// (started) The byte setting the geometry container stores.
HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value);

// The plane (a, b, c, d) through the three corners of a face of a part, from the model's own
// vertices; zeroed first. E_FAIL for a part out of range or a face that cannot be read.
HRESULT ModelGetFacePlane(Model_* model, uint32_t part, uint32_t face, D3DXPLANE* plane);

// The type word and settings of a part (the P3D file stores them as a 32-bit value and a 34-byte
// record). E_FAIL for a part out of range.
HRESULT ModelGetPartParams(Model_* model, uint32_t part, uint32_t* value, PartSettings* settings);
HRESULT ModelSetPartParams(Model_* model, uint32_t part, uint32_t value, const PartSettings* settings);

// The point records and/or their serialised form, as new[] copies (FreePointList). A count
// without records, or a size without a blob, is E_INVALIDARG.
HRESULT ModelGetPointList(Model_* model, PointRecord** records, UINT* count, BYTE** blob, DWORD* size);
HRESULT ModelSetPointList(Model_* model, const PointRecord* records, UINT count);
// E_FAIL for a blob that does not read.
HRESULT ModelReadPointRecords(Model_* model, const BYTE* blob, DWORD size);
HRESULT ModelHasPointRecords(Model_* model, BYTE* has);
// Frees what ModelGetPointList handed out (each record's index list, the records, the blob).
HRESULT FreePointList(UINT count, PointRecord** records, BYTE** blob);

// --- Geometry containers

// Encodes every section of the model on the main device into a QPGY container (and the drop-out
// data when both of its outputs are given), new[] arrays the caller frees. A section without a
// Direct3D mesh stores a length of 0. Bit counts of 0 take the encoder's defaults. E_FAIL for a
// model without sections or a section the block encoder refuses.
HRESULT EncodeGeometryBlock(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            BYTE untexturedSubsets, float creaseAngle, BYTE** container, DWORD* containerSize,
                            BYTE** dropOut, DWORD* dropOutSize);
// (started) E_INVALIDARG for a null model or container output; optional outputs cleared first.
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
// (started) The same for buffers the engine made.
HRESULT FreeEngineBuffer(BYTE** buffer);
// The file types the engine's loaders read: with the flag the 3DS and project files too.
HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter);
