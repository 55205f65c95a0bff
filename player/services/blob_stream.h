// The memory stream of the dialogs' pictures: the engine's CSimpleBlobStream (engine/scene/
// blob_stream.h) over one block, or over one resource of a module.
#pragma once

#include "engine/scene/blob_stream.h"

namespace player {

// A stream over the resource `name` of type "IMAGE", else of type HTML, in `module` (the bytes
// stay the module's); E_FAIL and no stream when there is none.
HRESULT OpenResourceStream(HMODULE module, const char* name, IStream** stream);

} // namespace player
