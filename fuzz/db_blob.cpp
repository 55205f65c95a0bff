// Outside bytes as the value of a binary database column. A value either reads as exactly the
// length its header states or as no data, never longer than the bound of binary fields (1 MiB
// here), the same into a block of the stated length as into a vector, and what reads back encodes
// to a value that reads the same.
#include "persistence/db/blob.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    persistence::db::SetMaxBlobSize(1 << 20);
    const platform::base::ByteView value(data, size);
    std::vector<uint8_t> out = {1, 2, 3};
    const bool ok = persistence::db::DecodeBlob(value, &out);
    size_t length = 0;
    const bool stated = persistence::db::BlobDataLength(value, &length);
    Require(!ok || stated);
    Require(!stated || (length > 0 && length <= persistence::db::MaxBlobSize()));
    if (stated) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[length]);
        const bool into = persistence::db::DecodeBlobInto(value, block.get(), length);
        Require(into == ok && (!into || std::equal(out.begin(), out.end(), block.get())));
    }
    if (!ok) {
        Require(out.empty());
        return 0;
    }
    Require(size >= 8 && out.size() == (data[4] | data[5] << 8 | data[6] << 16 | uint32_t{data[7]} << 24));
    const std::vector<uint8_t> again = persistence::db::EncodeBlob(out.data(), out.size());
    std::vector<uint8_t> back;
    Require(persistence::db::DecodeBlob(platform::base::ByteView(again.data(), again.size()), &back) &&
            back == out);
    return 0;
}
