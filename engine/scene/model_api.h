// Flat entries on models and objects that the object-file readers and writers use: bounds, flags,
// light slots, point records, part parameters, face planes and buffers the engine hands out.
// Entries marked (started) give E_FAIL while the engine is not started.
#pragma once

#include "engine/scene/model.h"
#include "engine/scene/object.h"

class Light_;

// (started) delete[]s a buffer the engine made and nulls the slot; E_INVALIDARG for a null slot.
HRESULT FreeEngineBuffer(BYTE** buffer);
// Frees what ModelGetPointList handed out: the records with their index arrays, and the blob.
void FreePointList(UINT count, PointRecord* records, BYTE* blob);

// (started) The model's rest bounding box. E_INVALIDARG for a null argument.
HRESULT ModelGetBoundingBox(Model_* model, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
// (started) The created-as-is flag (no crease processing wanted).
HRESULT ModelGetCreatedAsIs(Model_* model, BYTE* asIs);
HRESULT ModelIsTurned(Model_* model, BYTE* turned);
// The plane through the corners of a face of the part's mesh section, read from the model's own
// vertices (the output is zeroed first). Faces are numbered within the section, as picks report
// them. E_INVALIDARG for a null model or output; E_FAIL for a part out of range or a face that is
// not below the section's face count or cannot be read.
HRESULT ModelGetTrianglePlane(Model_* model, int32_t part, uint32_t face, D3DXPLANE* plane);
// The number of light slots (model points) and, when asked, a new[] copy of them (x and y
// negated for a turned model). E_INVALIDARG for a null model or count.
HRESULT ModelGetLights(Model_* model, UINT* count, ModelPoint** copy);
// The type word and settings of one part. E_INVALIDARG for a null model or value; E_FAIL out of
// range.
HRESULT ModelGetPartParams(Model_* model, int32_t part, uint32_t* value, PartSettings* settings);
HRESULT ModelSetPartParams(Model_* model, int32_t part, uint32_t value, const PartSettings* settings);
// New[] copies of the point records and/or their blob; a pair whose partner is missing is
// E_INVALIDARG. Free with FreePointList.
HRESULT ModelGetPointList(Model_* model, PointRecord** records, UINT* count, BYTE** blob, DWORD* size);
HRESULT ModelHasPointList(Model_* model, BYTE* has);
// Replaces the point records by deep copies. E_INVALIDARG for a null model, or records missing for
// a non-zero count.
HRESULT ModelSetPointList(Model_* model, const PointRecord* records, UINT count);
// Replaces the point records from their blob; E_FAIL when it cannot be read (the records read
// before the damage stay).
HRESULT ModelSetSerializedPointList(Model_* model, const BYTE* blob, DWORD size);

// The light the object holds for a light slot of its model (one reference added, or null).
// E_INVALIDARG for a null object or output; E_FAIL for a slot beyond the model's points.
HRESULT ObjectGetLight(Object_* object, UINT slot, Light_** light);
// Holds the light (one reference; null empties the slot) for the slot; the same errors.
HRESULT ObjectSetLight(Object_* object, UINT slot, Light_* light);
// The face planes: the primary list is the one applied while light buffers are computed, the
// secondary the one applied while the scene is drawn (the part-override lists). New[] arrays.
HRESULT ObjectGetPrimaryFacePlanes(Object_* object, UINT* count, uint32_t** parts, int32_t** faces,
                                   BYTE** flags);
HRESULT ObjectGetSecondaryFacePlanes(Object_* object, UINT* count, uint32_t** parts, int32_t** faces);
HRESULT ObjectHasFacePlanes(Object_* object, BYTE* primary, BYTE* secondary);
HRESULT ObjectSetPrimaryFacePlane(Object_* object, uint32_t part, int32_t face, const D3DXPLANE* plane,
                                  BYTE flag);
HRESULT ObjectSetSecondaryFacePlane(Object_* object, uint32_t part, int32_t face, const D3DXPLANE* plane);
// (started) The stored world matrix as it is (with a turned model's turn and the parameter scale).
HRESULT ObjectGetRawTransform(Object_* object, D3DXMATRIX* matrix);
// Every vertex of the object's model as the object shows it, in world space.
HRESULT ObjectEnumWorldVertices(Object_* object, WorldVertexVisitor* visitor);
// Drops the light-buffer data of every object (null entries are passed over); 0 for count 0,
// E_INVALIDARG for a null array. Works without a started engine.
HRESULT ClearObjectPartCaches(UINT count, Object_* const* objects);
