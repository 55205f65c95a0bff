// Feature resources ("JPEG" 331 and 332): the packed stream the feature manager reads, made from
// the text form of a resource script (docs/resources.md).
#pragma once

#include <cstdint>
#include <vector>

namespace rescomp {

struct FeatureRecord {
    int32_t type = 0; // 0x5A masks, 0x5B menu layout, 0x5C toolbar layout
    std::vector<uint8_t> payload;
};

// The inflated stream: version, size, the records, and the CRC-32 over the three.
std::vector<uint8_t> FeatureStream(const std::vector<FeatureRecord>& records, int32_t version = 1);
// 0xFF 0xD8 and the zlib stream of the bytes.
std::vector<uint8_t> PackFeatureStream(const std::vector<uint8_t>& stream);

// A masks payload: the highest feature number, then pairs; Single and Run append to it.
struct MaskPayload {
    explicit MaskPayload(int32_t highest);
    void Single(uint32_t number, int32_t mask);
    void Run(uint32_t first, const std::vector<int32_t>& masks);
    std::vector<uint8_t> bytes;
};

} // namespace rescomp
