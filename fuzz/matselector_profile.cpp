// Outside bytes as the material selector's stored profile values, as other versions wrote them:
// the first byte chooses the "Data" record or the preview camera block. A record that decodes is
// normalised (wrap addressing) and encodes again; a camera block decodes only at its full size and
// encodes back to the same bytes.
#include "converter/matselector/matsel_dialog.h"
#include "converter/matselector/selector_globals.h"
#include "engine/scene/records/material_record.h"

#include <cstdint>
#include <cstring>
#include <vector>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    if (data[0] & 1) {
        SelectorCameraBlock block;
        const bool read = DecodeCameraBlock(bytes, length, &block);
        Require(read == (length == kSelectorCameraBlockSize));
        if (read) {
            std::vector<BYTE> again;
            EncodeCameraBlock(block, &again);
            Require(again.size() == length);
            // Every byte but the boolean's comes back as it was (the boolean is any non-zero).
            Require(std::memcmp(again.data(), bytes, 28) == 0 &&
                    std::memcmp(again.data() + 30, bytes + 30, 4) == 0);
        }
        return 0;
    }
    MaterialRecord* record = DecodeStoredSelectorRecord(bytes, length);
    if (!record) return 0;
    for (int layer = 0; layer < 3; ++layer)
        Require(record->layers[layer].addressU != 0 && record->layers[layer].addressV != 0);
    BYTE* blob = nullptr;
    DWORD blobSize = 0;
    if (SUCCEEDED(MaterialRecordToBlob(record, &blob, &blobSize))) delete[] blob;
    FreeMaterialRecord(&record);
    return 0;
}
