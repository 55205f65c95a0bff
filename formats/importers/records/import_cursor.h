// The bounds-checked little-endian cursor of the importers' byte readers. Every read checks the
// bytes left first; a failed read leaves the cursor where it was. Offsets and lengths taken from
// files are checked with FitsIn before anything points into the data.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Whether [offset, offset + length) lies inside size bytes (in 64 bits, so no sum wraps).
constexpr bool FitsIn(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

inline uint16_t LoadLE16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadLE32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline float LoadLEFloat(const BYTE* p) {
    const uint32_t bits = LoadLE32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline void PutLE16(BYTE* p, uint32_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutLE32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

class ImportCursor {
public:
    ImportCursor() = default;
    ImportCursor(const BYTE* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t Size() const { return size_; }
    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }
    const BYTE* Data() const { return data_; }
    const BYTE* Here() const { return data_ + offset_; }
    bool AtEnd() const { return offset_ == size_; }

    bool Seek(uint64_t offset) {
        if (offset > size_) return false;
        offset_ = static_cast<size_t>(offset);
        return true;
    }
    bool Skip(uint64_t bytes) {
        if (bytes > Remaining()) return false;
        offset_ += static_cast<size_t>(bytes);
        return true;
    }
    bool U8(BYTE* value) {
        if (Remaining() < 1) return false;
        *value = data_[offset_++];
        return true;
    }
    bool U16(uint16_t* value) {
        if (Remaining() < 2) return false;
        *value = LoadLE16(data_ + offset_);
        offset_ += 2;
        return true;
    }
    bool I16(int16_t* value) {
        uint16_t bits;
        if (!U16(&bits)) return false;
        *value = static_cast<int16_t>(bits);
        return true;
    }
    bool U32(uint32_t* value) {
        if (Remaining() < 4) return false;
        *value = LoadLE32(data_ + offset_);
        offset_ += 4;
        return true;
    }
    bool I32(int32_t* value) {
        uint32_t bits;
        if (!U32(&bits)) return false;
        *value = static_cast<int32_t>(bits);
        return true;
    }
    bool F32(float* value) {
        if (Remaining() < 4) return false;
        *value = LoadLEFloat(data_ + offset_);
        offset_ += 4;
        return true;
    }
    bool F32s(float* values, size_t count) {
        if (count > Remaining() / 4) return false;
        for (size_t i = 0; i < count; ++i)
            values[i] = LoadLEFloat(data_ + offset_ + 4 * i);
        offset_ += 4 * count;
        return true;
    }
    bool Bytes(void* out, size_t bytes) {
        if (bytes > Remaining()) return false;
        if (bytes) std::memcpy(out, data_ + offset_, bytes);
        offset_ += bytes;
        return true;
    }
    // The next bytes as a view into the data.
    bool Span(uint64_t bytes, const BYTE** view) {
        if (bytes > Remaining()) return false;
        *view = data_ + offset_;
        offset_ += static_cast<size_t>(bytes);
        return true;
    }
    // A cursor over the next bytes; this one moves past them.
    bool Sub(uint64_t bytes, ImportCursor* sub) {
        const BYTE* view = nullptr;
        if (!Span(bytes, &view)) return false;
        *sub = ImportCursor(view, static_cast<size_t>(bytes));
        return true;
    }
    // A zero-terminated text that ends inside the data; the cursor moves past its zero.
    bool CString(std::string* text) {
        const void* zero = Remaining() ? std::memchr(data_ + offset_, 0, Remaining()) : nullptr;
        if (!zero) return false;
        const size_t length = static_cast<const BYTE*>(zero) - (data_ + offset_);
        text->assign(reinterpret_cast<const char*>(data_ + offset_), length);
        offset_ += length + 1;
        return true;
    }

private:
    const BYTE* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
};
