// Writing engine objects into one P3D object file in memory: models (each encoded once, with all
// the instances that use it), material arrays and light sets (byte-equal ones stored once),
// textures with their image form chosen, the optional file-level data of the options, chunks
// compressed and the closing digest.
#pragma once

#include "engine/scene/object.h"
#include "engine/scene/qorn_vector.h"
#include "formats/p3d/codec/p3d_write_params.h"

#include <functional>
#include <string>

// Called with the progress (0 to 1); false cancels the encoding.
using P3DProgress = std::function<bool(float)>;

// Encodes count objects (null entries are skipped; an object's index is its slot in the file).
// params may be null (no option valid, no callback, no optional data, no texture limits). On
// success *data is a new[] buffer of *size bytes (FreeP3DBuffer) and the result S_OK; on failure
// (a cancelled progress, a refused oversized texture, a null format GUID or output) E_FAIL and no
// buffer. After success, networkRoots (may be null) gets the texture key names that are network
// paths whose root no item of the list shares.
HRESULT P3DEncode(Object_* const* objects, DWORD count, const P3DWriteParams* params, BYTE** data,
                  DWORD* size, IqornVector<std::string>* networkRoots, const GUID* formatGuid,
                  const P3DProgress& progress = {});

struct P3DBuffer {
    BYTE* data;
    DWORD size;
};
// Frees the buffer's data and nulls it (the size argument is not used); E_POINTER for null.
HRESULT FreeP3DBuffer(P3DBuffer* buffer, DWORD size);

// Keeps the loaded bytes of textures (engine option 0), so that the encoder can store a texture's
// own source file.
HRESULT P3DSetKeepTextureSource(BYTE flag);
