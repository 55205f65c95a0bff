// The directory reader behind ReadObjectFileHeader, over any source of the file's bytes, so that
// it can be fed from memory.
#pragma once

#include "player/engine/player_engine.h"

#include <functional>

// Reads length bytes at offset into buffer; false when they cannot all be read.
using ObjectFileReader = std::function<bool(uint64_t offset, void* buffer, size_t length)>;

// The directory of a jqo or lmo file of fileSize bytes. The same results as ReadObjectFileHeader,
// without the file opening; the outputs must be given.
HRESULT ParseObjectFileDirectory(uint64_t fileSize, const ObjectFileReader& read, UINT* count,
                                 ObjectFileEntry** entries);
