// Writer of "QORN" chunk containers for the reader's fixtures and fuzz seeds (the system itself
// writes none). Every field a damaged file could get wrong can be set by hand.
#pragma once

#include "tests/support/byte_writers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wq5test {

struct QornChunk {
    uint32_t id = 0;
    Bytes data;
    uint32_t reserved = 0;
    // Added to the byte sum in the entry and the chunk header (a checksum that is off).
    int32_t checksumDelta = 0;
    // Written as the data size instead of data.size() when set.
    bool sizeOverride = false;
    uint32_t size = 0;
};

struct QornLayout {
    uint32_t headerSizeField = 28; // the directory lies at this offset, 28 when below
    uint32_t entriesOffset = 12;
    uint32_t stride = 20;
    uint8_t format[16] = {}; // all zero: the reader's own format
    // Written as the entry count instead of the number of chunks when set.
    bool countOverride = false;
    uint32_t count = 0;
};

inline uint32_t ByteSum(const Bytes& data) {
    uint32_t sum = 0;
    for (uint8_t b : data)
        sum += b;
    return sum;
}

inline Bytes WriteQorn(const std::vector<QornChunk>& chunks, const QornLayout& layout = {}) {
    Bytes out;
    PutText(out, "QORN", false);
    for (uint8_t b : layout.format)
        PutU8(out, b);
    PutU32(out, 0);
    PutU32(out, layout.headerSizeField);
    out.resize(layout.headerSizeField < 28 ? 28 : layout.headerSizeField, 0);
    const size_t directory = out.size();
    PutU32(out, layout.entriesOffset);
    PutU32(out, layout.countOverride ? layout.count : static_cast<uint32_t>(chunks.size()));
    PutU32(out, layout.stride);
    out.resize(directory + layout.entriesOffset, 0);
    const size_t entries = out.size();
    const size_t stride = layout.stride < 20 ? 20 : layout.stride;
    out.resize(entries + chunks.size() * stride, 0);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const QornChunk& c = chunks[i];
        const uint32_t size = c.sizeOverride ? c.size : static_cast<uint32_t>(c.data.size());
        const uint32_t sum = ByteSum(c.data) + static_cast<uint32_t>(c.checksumDelta);
        const size_t at = entries + i * stride;
        SetU32(out, at, c.id);
        SetU32(out, at + 4, c.reserved);
        SetU32(out, at + 8, size);
        SetU32(out, at + 12, sum);
        SetU32(out, at + 16, static_cast<uint32_t>(out.size()));
        PutU32(out, c.id);
        PutU32(out, c.reserved);
        PutU32(out, size);
        PutU32(out, sum);
        out.insert(out.end(), c.data.begin(), c.data.end());
    }
    return out;
}

// The data of a string chunk; subHeaderSize and count are written as given when non-negative.
inline Bytes StringChunkData(const std::vector<std::string>& strings, int64_t subHeaderSize = -1,
                             int64_t count = -1) {
    Bytes out;
    const uint32_t own = subHeaderSize < 0 ? 12 : static_cast<uint32_t>(subHeaderSize);
    PutU32(out, 0);
    PutU32(out, own);
    PutU32(out, count < 0 ? static_cast<uint32_t>(strings.size()) : static_cast<uint32_t>(count));
    if (own > 12) out.resize(own, 0);
    for (const std::string& s : strings)
        PutText(out, s);
    return out;
}

// The data of a chunk read through GetChunkData: kind value and payload after a 16-byte sub-header.
inline Bytes DataChunkData(uint32_t kind, const Bytes& payload) {
    Bytes out;
    PutU32(out, 0);
    PutU32(out, 16);
    PutU32(out, kind);
    PutU32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace wq5test
