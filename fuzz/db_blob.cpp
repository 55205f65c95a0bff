// Outside bytes as the value of a binary database column. A value either reads as exactly the
// length its header states or as no data, and what reads back encodes to a value that reads the
// same.
#include "persistence/db/blob.h"

#include <cstdint>
#include <vector>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out = {1, 2, 3};
    const bool ok = persistence::db::DecodeBlob(platform::base::ByteView(data, size), &out);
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
