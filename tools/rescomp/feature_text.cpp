#include "tools/rescomp/feature_text.h"

#include "platform/base/little_endian.h"

#include <zlib.h>

#include <stdexcept>

namespace rescomp {

std::vector<uint8_t> FeatureStream(const std::vector<FeatureRecord>& records, int32_t version) {
    std::vector<uint8_t> body;
    for (const FeatureRecord& record : records) {
        platform::base::AppendU32(body, static_cast<uint32_t>(record.type));
        platform::base::AppendU32(body, static_cast<uint32_t>(record.payload.size()));
        body.insert(body.end(), record.payload.begin(), record.payload.end());
    }
    std::vector<uint8_t> stream;
    platform::base::AppendU32(stream, static_cast<uint32_t>(version));
    platform::base::AppendU32(stream, static_cast<uint32_t>(body.size() + 4));
    stream.insert(stream.end(), body.begin(), body.end());
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, stream.data(), static_cast<uInt>(stream.size()));
    platform::base::AppendU32(stream, static_cast<uint32_t>(crc));
    return stream;
}

std::vector<uint8_t> PackFeatureStream(const std::vector<uint8_t>& stream) {
    uLongf length = compressBound(static_cast<uLong>(stream.size()));
    std::vector<uint8_t> out(2 + length);
    out[0] = 0xFF;
    out[1] = 0xD8;
    if (compress2(out.data() + 2, &length, stream.data(), static_cast<uLong>(stream.size()), 9) != Z_OK)
        throw std::runtime_error("the feature stream could not be compressed");
    out.resize(2 + length);
    return out;
}

MaskPayload::MaskPayload(int32_t highest) {
    platform::base::AppendU32(bytes, static_cast<uint32_t>(highest));
}

void MaskPayload::Single(uint32_t number, int32_t mask) {
    platform::base::AppendU32(bytes, number);
    platform::base::AppendU32(bytes, static_cast<uint32_t>(mask));
}

void MaskPayload::Run(uint32_t first, const std::vector<int32_t>& masks) {
    platform::base::AppendU32(bytes, 0x80000000u | static_cast<uint32_t>(masks.size()));
    platform::base::AppendU32(bytes, first);
    for (int32_t mask : masks)
        platform::base::AppendU32(bytes, static_cast<uint32_t>(mask));
}

} // namespace rescomp
