#include "engine/geometry/bit_stream.h"

uint32_t PeekBitsUnchecked(const BYTE* data, size_t size, size_t position, uint32_t count) {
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

void PutBitsUnchecked(BYTE* data, size_t position, uint64_t value, uint32_t count) {
    // Bits are set and cleared, so the result does not depend on what the buffer held.
    while (count != 0) {
        const size_t index = position >> 3;
        const uint32_t shift = static_cast<uint32_t>(position & 7);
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

bool ReadBits(uint32_t count, BitReader& reader, uint32_t* value) {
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
