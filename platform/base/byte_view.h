// A bounded view of bytes someone else owns: a pointer and a size, with checked sub-views and
// checked little-endian (and a few big-endian) loads at an offset. Readers that find their fields
// by offset (archive headers, tables of sections) use it; readers that walk their fields in order
// use ByteCursor.
#pragma once

#include "platform/base/big_endian.h"
#include "platform/base/little_endian.h"

#include <cstddef>
#include <cstdint>

namespace platform::base {

class ByteView {
public:
    constexpr ByteView() = default;
    // Null data is an empty view, whatever the size says.
    constexpr ByteView(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    constexpr const uint8_t* Data() const { return data_; }
    constexpr size_t Size() const { return size_; }
    constexpr bool Empty() const { return size_ == 0; }

    // Whether [offset, offset + length) lies inside the view.
    constexpr bool Fits(uint64_t offset, uint64_t length) const { return FitsIn(offset, length, size_); }
    // The byte at offset, for a caller that checked Fits.
    constexpr const uint8_t* At(uint64_t offset) const { return data_ + offset; }

    // [offset, offset + length) as a view of its own; false (part untouched) when it does not fit.
    constexpr bool Sub(uint64_t offset, uint64_t length, ByteView* part) const {
        if (!Fits(offset, length)) return false;
        *part = ByteView(data_ + offset, static_cast<size_t>(length));
        return true;
    }

    // Loads at an offset; false (value untouched) when the field does not fit.
    constexpr bool U8At(uint64_t at, uint8_t* v) const { return LoadAt(at, v); }
    constexpr bool U16At(uint64_t at, uint16_t* v) const { return LoadAt(at, v); }
    constexpr bool U32At(uint64_t at, uint32_t* v) const { return LoadAt(at, v); }
    constexpr bool U64At(uint64_t at, uint64_t* v) const { return LoadAt(at, v); }
    constexpr bool I16At(uint64_t at, int16_t* v) const { return LoadAt(at, v); }
    constexpr bool I32At(uint64_t at, int32_t* v) const { return LoadAt(at, v); }
    constexpr bool F32At(uint64_t at, float* v) const { return LoadAt(at, v); }
    constexpr bool F64At(uint64_t at, double* v) const { return LoadAt(at, v); }
    // High byte first.
    constexpr bool U16BEAt(uint64_t at, uint16_t* v) const {
        if (!Fits(at, 2)) return false;
        *v = LoadU16BE(data_ + at);
        return true;
    }
    constexpr bool U32BEAt(uint64_t at, uint32_t* v) const {
        if (!Fits(at, 4)) return false;
        *v = LoadU32BE(data_ + at);
        return true;
    }
    // count floats from at; false (values untouched) unless all of them fit.
    constexpr bool F32sAt(uint64_t at, float* values, size_t count) const {
        if (at > size_ || count > (size_ - at) / 4) return false;
        for (size_t i = 0; i < count; ++i)
            values[i] = LoadF32(data_ + at + 4 * i);
        return true;
    }

private:
    template <class T> constexpr bool LoadAt(uint64_t at, T* v) const {
        if (!Fits(at, sizeof(T))) return false;
        *v = Load<T>(data_ + at);
        return true;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace platform::base
