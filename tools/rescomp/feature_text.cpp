#include "tools/rescomp/feature_text.h"

#include <zlib.h>

#include <stdexcept>

namespace rescomp {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

} // namespace

std::vector<uint8_t> FeatureStream(const std::vector<FeatureRecord>& records, int32_t version) {
    std::vector<uint8_t> body;
    for (const FeatureRecord& record : records) {
        Put32(body, static_cast<uint32_t>(record.type));
        Put32(body, static_cast<uint32_t>(record.payload.size()));
        body.insert(body.end(), record.payload.begin(), record.payload.end());
    }
    std::vector<uint8_t> stream;
    Put32(stream, static_cast<uint32_t>(version));
    Put32(stream, static_cast<uint32_t>(body.size() + 4));
    stream.insert(stream.end(), body.begin(), body.end());
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, stream.data(), static_cast<uInt>(stream.size()));
    Put32(stream, static_cast<uint32_t>(crc));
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
    Put32(bytes, static_cast<uint32_t>(highest));
}

void MaskPayload::Single(uint32_t number, int32_t mask) {
    Put32(bytes, number);
    Put32(bytes, static_cast<uint32_t>(mask));
}

void MaskPayload::Run(uint32_t first, const std::vector<int32_t>& masks) {
    Put32(bytes, 0x80000000u | static_cast<uint32_t>(masks.size()));
    Put32(bytes, first);
    for (int32_t mask : masks)
        Put32(bytes, static_cast<uint32_t>(mask));
}

} // namespace rescomp
