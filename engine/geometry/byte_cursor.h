// A bounds-checked little-endian cursor over the bytes of geometry containers, blocks and drop-out
// streams. Every read checks the remaining bytes first; a failed read leaves the cursor unchanged.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The cursor refers to the caller's bytes without owning them, so they must outlive it. offset_
// never exceeds size_, which keeps Remaining from wrapping below zero.
class GeometryByteCursor {
public:
    GeometryByteCursor(const BYTE* data, size_t size) : data_(data), size_(size) {}

    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }
    const BYTE* Here() const { return data_ + offset_; }

    bool Skip(size_t bytes) {
        // Comparing with Remaining, instead of adding bytes to offset_, cannot overflow for a huge
        // length taken from a file.
        if (bytes > Remaining()) return false;
        offset_ += bytes;
        return true;
    }
    bool Read8(BYTE* value) {
        if (Remaining() < 1) return false;
        *value = data_[offset_++];
        return true;
    }
    bool Read16(uint16_t* value) {
        if (Remaining() < 2) return false;
        *value = static_cast<uint16_t>(data_[offset_] | (data_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool Read32(uint32_t* value) {
        if (Remaining() < 4) return false;
        *value = Load32(data_ + offset_);
        offset_ += 4;
        return true;
    }
    bool ReadFloat(float* value) {
        uint32_t bits = 0;
        if (!Read32(&bits)) return false;
        // Copies the bit pattern; a pointer cast would break the aliasing rules.
        std::memcpy(value, &bits, 4);
        return true;
    }
    bool ReadBytes(void* out, size_t bytes) {
        if (bytes > Remaining()) return false;
        std::memcpy(out, data_ + offset_, bytes);
        offset_ += bytes;
        return true;
    }

    // No bounds check here: the caller guarantees four bytes. Each byte is widened to unsigned
    // before the shift, as a promoted int would be shifted into its sign bit. The bytes 78 56 34
    // 12 give 0x12345678.
    static uint32_t Load32(const BYTE* p) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

private:
    const BYTE* data_;
    size_t size_;
    size_t offset_ = 0;
};

// Little-endian stores into a buffer the writer sized itself.
inline void StoreLE16(BYTE* p, uint32_t v) {
    // Stores the low 16 bits and drops the rest, so 0x12345 is written as 45 23.
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void StoreLE32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}
inline uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
inline float BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
