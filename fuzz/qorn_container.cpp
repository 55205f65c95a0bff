// Any bytes as a "QORN" container in memory: header, directory, strings, every chunk id of the
// table kinds (and a few others) read as a data chunk, then the blob table. Every text, payload and
// blob handed out must be readable to its end.
#include "persistence/container/reader/reader.h"
#include "persistence/tables/blob_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFFu) return 0;
    // A block of exactly the input's size, so a read past the container is a fault.
    std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    persistence::CqpStorageMem storage(block.get(), static_cast<UINT>(size), 0);
    persistence::CqpLoader loader(&storage, nullptr, 0, "fuzz");
    if (!loader.LoadAll(false)) {
        if (loader.HasChunk(1) || loader.GetStringText(100) != nullptr) __builtin_trap();
        return 0;
    }
    for (uint32_t id = 100; id < 164; ++id) {
        const char* text = loader.GetStringText(id);
        if (text == nullptr) break;
        volatile size_t length = std::strlen(text);
        (void)length;
    }
    static constexpr uint32_t kIds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,         9,
                                        10, 16, 17, 18, 19, 20, 21, 22, 0xFFFFFFFF};
    for (uint32_t id : kIds) {
        uint32_t kind = 0, payloadSize = 0;
        void* payload = nullptr;
        if (loader.GetChunkData(id, kind, payload, payloadSize)) {
            if (payload == nullptr || payloadSize >= size) __builtin_trap();
            volatile uint8_t sum = 0;
            for (uint32_t k = 0; k < payloadSize; ++k)
                sum = static_cast<uint8_t>(sum + static_cast<uint8_t*>(payload)[k]);
            std::free(payload);
        } else if (payload != nullptr) {
            __builtin_trap();
        }
    }
    // The blob table from its chunk: every blob handed out lies in a block of its size.
    persistence::CBlobID blobs;
    blobs.LoadFromChunk(&loader, 19);
    for (unsigned long id = 1; id <= blobs.GetCount(); ++id) {
        const persistence::BlobObjTyp& blob = blobs.GetEntry(id);
        if ((blob.data == nullptr) != (blob.size == 0) || blob.size >= size) __builtin_trap();
        if (blob.size) {
            volatile BYTE last = blob.data[blob.size - 1];
            (void)last;
        }
    }
    return 0;
}
