// The packed form shared by feature resources and settings blobs: 0xFF 0xD8, then a zlib stream of
// version (1), size, records and a CRC-32 over the three (docs/features.md).
#pragma once

#include "platform/base/byte_view.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace framework::features {

enum class Unpacked : uint8_t {
    kForeign,      // no 0xFF 0xD8 start, or not even a version could be inflated
    kOtherVersion, // a version other than 1
    kDamaged,      // a cut or damaged stream, a size that does not fit, or a checksum mismatch
    kOk,
};

// Inflates and checks the stream before anything uses it; with kOk, *records holds the records.
Unpacked UnpackFeatureStream(platform::base::ByteView packed, std::vector<uint8_t>* records);

// Calls visit for every record (type, payload) in order. False when a record runs past the end or
// visit answered false; the records before it have been visited.
bool WalkFeatureRecords(platform::base::ByteView records,
                        const std::function<bool(int32_t type, platform::base::ByteView payload)>& visit);

// The resource load on bytes already found (what LoadFromResource does after the look-up).
void LoadFeatureResourceBytes(platform::base::ByteView packed, const char* toolbarLayoutPath,
                              const char* menuLayoutPath);

} // namespace framework::features
