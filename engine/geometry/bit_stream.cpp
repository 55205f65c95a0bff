/*
 * Writes bit fields into byte buffers, lowest bit first, with WriteBits checking the room before
 * PutBitsUnchecked stores the bits byte by byte.
 */
#include "engine/geometry/bit_stream.h"

void PutBitsUnchecked(BYTE* data, size_t position, uint64_t value, uint32_t count) {
    // Bits are set and cleared, so the result does not depend on what the buffer held.
    while (count != 0) {
        const size_t index = position >> 3;
        const uint32_t shift = static_cast<uint32_t>(position & 7);
        // Takes what fits into the current byte: 10 bits at position 13 go as 3 bits into byte 1
        // (shift 5), then 7 bits into byte 2.
        const uint32_t take = count < 8 - shift ? count : 8 - shift;
        const uint32_t mask = ((1u << take) - 1) << shift;
        data[index] =
            static_cast<BYTE>((data[index] & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask));
        value >>= take;
        position += take;
        count -= take;
    }
}

bool WriteBits(uint32_t value, uint32_t count, BitWriter& writer) {
    if (count > 32) return false;
    const size_t room = writer.BytesAvailable() * 8;
    if (writer.bitPosition + static_cast<size_t>(count) > room) return false;
    PutBitsUnchecked(writer.current, writer.bitPosition, value, count);
    const uint32_t end = writer.bitPosition + count;
    writer.current += end >> 3;
    writer.bitPosition = end & 7;
    writer.lastBits = count;
    return true;
}
