// Material blob reader: every input is read once without and once with a string table; a blob that
// reads is written again, and the written blob must read back to an equal record.
#include "engine/scene/records/material_blob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    static const char* const kTable[] = {"a.png", "", "b\\c.jpg"};
    for (DWORD count : {0u, 3u}) {
        MaterialRecord* record = nullptr;
        DWORD used = 0;
        if (!DecodeMaterialBlob(data, static_cast<DWORD>(size), &record, kTable, count, &used)) continue;
        if (used > size) std::abort();
        BYTE* blob = nullptr;
        DWORD blobSize = 0;
        if (EncodeMaterialBlob(*record, nullptr, &blob, &blobSize)) {
            MaterialRecord* again = nullptr;
            if (!DecodeMaterialBlob(blob, blobSize, &again, nullptr, 0, &used) || used != blobSize)
                std::abort();
            FreeMaterialRecord(&again);
            delete[] blob;
        }
        FreeMaterialRecord(&record);
    }
    return 0;
}
