// The directory reader of jqo and lmo headers: any bytes as a whole file, read through the reader
// callback that refuses every read outside them. An answer's entries are all handed out, and an
// extension table's entries lie inside the file.
#include "player/engine/object_files.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ObjectFileReader read = [&](uint64_t offset, void* buffer, size_t length) {
        if (offset > size || length > size - offset) abort(); // the parser must check first
        std::memcpy(buffer, data + offset, length);
        return true;
    };
    UINT count = 0;
    ObjectFileEntry* entries = nullptr;
    const HRESULT hr = ParseObjectFileDirectory(size, read, &count, &entries);
    std::unique_ptr<ObjectFileEntry[]> owned(entries);
    if (hr != S_OK && hr != E_FAIL) abort();
    if (hr != S_OK && (count || entries)) abort();
    if ((count != 0) != (entries != nullptr)) abort();
    if (count > 4 && (count - 3) * 16ull > size) abort();
    // Every entry handed out is readable.
    volatile uint32_t sum = 0;
    for (UINT i = 0; i < count; ++i)
        sum = sum + entries[i].type + entries[i].offset + entries[i].size + entries[i].reserved;
    return 0;
}
