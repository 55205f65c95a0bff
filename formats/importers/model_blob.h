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

// Deletes a buffer the blob operations returned (array delete) and nulls the pointer; S_OK.
HRESULT FreeBufferIfAny(BYTE** buffer);
