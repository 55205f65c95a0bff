// Model blobs (formats/importers/records/model_blob_format.h gives the layout): read by
// LoadModelEx, written from a model, and the buffers the blob operations hand out.
#pragma once

#include "formats/importers/records/model_blob_format.h"

class Model_;
struct LoadEntry;

// The model-blob path of LoadModelEx: the geometry block with the animation after the name list
// (when the blob is long enough; a damaged one is dropped), the materials the list names, and the
// kind-4 records of the name. S_OK without a model for a blob whose lengths reach past its data.
HRESULT ReadModelBlobData(const BYTE* data, DWORD size, const char* name, BYTE modelOption, LoadEntry* entry,
                          Model_** model);

// The geometry encoder's settings of EncodeModelBlob: position, weight and texture-coordinate bits,
// the untextured-subsets switch and the crease angle (pi / 6).
constexpr DWORD kBlobPositionBits = 15;
constexpr DWORD kBlobWeightBits = 0;
constexpr DWORD kBlobTextureBits = 14;
constexpr BYTE kBlobUntexturedSubsets = 1;
constexpr float kBlobCreaseAngle = 0.5235988f;

// The blob of a model (new[]; FreeBufferIfAny): its geometry container, the name list (null: none;
// the material names of its parts, as the material loader knows them), its animation as QPAN and
// the container's drop-out data. E_INVALIDARG for a null model or output; E_FAIL when the model
// cannot be encoded.
HRESULT EncodeModelBlobEx(Model_* model, const char* nameList, DWORD positionBits, DWORD weightBits,
                          DWORD textureBits, BYTE untexturedSubsets, float creaseAngle, BYTE compact,
                          BYTE** buffer, DWORD* size);
HRESULT EncodeModelBlob(Model_* model, const char* nameList, BYTE** buffer, DWORD* size);
HRESULT EncodeModelBlobWithOptions(Model_* model, const char* nameList, DWORD positionBits, DWORD weightBits,
                                   DWORD textureBits, BYTE untexturedSubsets, float creaseAngle,
                                   BYTE** buffer, DWORD* size);

// Deletes a buffer the blob operations returned (array delete) and nulls the pointer; S_OK.
HRESULT FreeBufferIfAny(BYTE** buffer);
