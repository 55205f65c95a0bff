// Bit streams of geometry blocks: least significant bit first, the first bit of a stream being
// bit 0 of its first byte; an n-bit field is assembled with its first bit as bit 0 of the value.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>

// Writes into a caller's zero-filled buffer; never past its end.
struct BitWriter {
    BitWriter(BYTE* data, size_t size) : current(data), end(data + size) {}

    size_t BytesAvailable() const { return static_cast<size_t>(end - current); }

    BYTE* current;            // the byte that receives the next bit
    BYTE* end;                // one past the last writable byte
    uint32_t bitPosition = 0; // 0 to 7, inside *current
    uint32_t lastBits = 0;    // bits of the latest write
};

// Reads from a caller's buffer; a read that would pass its end fails, and so does any read
// (also one of zero bits) that starts at or beyond the end.
struct BitReader {
    BitReader(const BYTE* data, size_t size) : current(data), end(data + size) {}

    size_t BytesAvailable() const { return static_cast<size_t>(end - current); }
    bool AtEnd() const { return current >= end; }

    const BYTE* current;      // the byte that holds the next bit
    const BYTE* end;          // one past the last readable byte
    uint32_t bitPosition = 0; // 0 to 7, inside *current
    uint32_t lastBits = 0;    // bits of the latest read (the statistics add them up)
};

// Writes the low count bits (0 to 32) of value; false, with nothing written, when they do not fit.
bool WriteBits(uint32_t value, uint32_t count, BitWriter& writer);
// Reads count bits (0 to 32); false, with the reader unchanged, when they are not all there.
// Defined below, inline: a block's decoder reads a field or more per vertex.
inline bool ReadBits(uint32_t count, BitReader& reader, uint32_t* value);

// The number of significant bits of x: 0 for 0, 1 for 1, 2 for 2 and 3, 3 for 4 to 7, ...
constexpr uint32_t BitLength(uint32_t x) {
    uint32_t n = 0;
    for (; x != 0; x >>= 1)
        ++n;
    return n;
}

// Bit access on plain byte buffers, shared by the bit streams and the symbol tables. Positions are
// bit offsets from data; the caller has checked that [position, position + count) lies inside.
void PutBitsUnchecked(BYTE* data, size_t position, uint64_t value, uint32_t count);
// PeekBitsUnchecked(data, size, position, count) reads count (0 to 32) bits; it is defined below,
// with ReadBits, where the block decoder's loops can inline it.

inline uint32_t PeekBitsUnchecked(const BYTE* data, size_t size, size_t position, uint32_t count) {
    if (count == 0) return 0;
    // Gather the (at most five) bytes that hold the field, then cut it out.
    const size_t first = position >> 3;
    const uint32_t shift = static_cast<uint32_t>(position & 7);
    const size_t bytes = (shift + count + 7) >> 3;
    uint64_t window = 0;
    if (first < size && size - first >= 8) {
        // Eight bytes at once (a fixed count the compiler reads as one load); the mask below
        // keeps only the field's bits.
        for (size_t i = 0; i < 8; ++i)
            window |= static_cast<uint64_t>(data[first + i]) << (8 * i);
        window >>= shift;
        return static_cast<uint32_t>(window & ((uint64_t{1} << count) - 1));
    }
    for (size_t i = 0; i < bytes && first + i < size; ++i)
        window |= static_cast<uint64_t>(data[first + i]) << (8 * i);
    window >>= shift;
    return static_cast<uint32_t>(window & ((uint64_t{1} << count) - 1));
}

inline bool ReadBits(uint32_t count, BitReader& reader, uint32_t* value) {
    if (count > 32 || reader.AtEnd()) return false;
    const size_t available = reader.BytesAvailable();
    if (reader.bitPosition + static_cast<size_t>(count) > available * 8) return false;
    *value = PeekBitsUnchecked(reader.current, available, reader.bitPosition, count);
    const uint32_t end = reader.bitPosition + count;
    reader.current += end >> 3;
    reader.bitPosition = end & 7;
    reader.lastBits = count;
    return true;
}
