// The model load references of a chunk-496 container, as the database export collects them: any
// bytes are read within their size, and every text collected is a non-empty string.
#include "converter/dbui/db_exporter.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    std::vector<uint8_t> chunk(data, data + size);
    std::vector<CString> texts;
    if (!CollectModelLoadRefs(chunk.data(), static_cast<uint32_t>(size), texts) && !texts.empty()) abort();
    for (const CString& text : texts)
        if (text.IsEmpty() || std::strlen(text.GetString()) != static_cast<size_t>(text.GetLength())) abort();
    if (size && std::memcmp(chunk.data(), data, size) != 0) abort(); // the reader never writes
    return 0;
}
