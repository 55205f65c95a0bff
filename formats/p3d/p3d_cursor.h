// The byte reader and writer of the P3D format family: a bounds-checked little-endian cursor over
// bytes someone else owns, and the growable buffer that records and chunks are built in.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

// Reads little-endian fields from a view (platform/base/byte_cursor.h). Every read checks what
// remains first; a read that does not fit fails and leaves the cursor where it was.
using P3DCursor = platform::base::ByteCursor;

// The 16 bytes of a GUID in its stored order.
bool ReadGuid(P3DCursor& in, GUID* guid);

// A growable byte array that records, sub-records and chunks are written into, field by field.
class P3DByteBuffer {
public:
    const BYTE* Data() const { return bytes_.data(); }
    size_t Size() const { return bytes_.size(); }
    bool Empty() const { return bytes_.empty(); }
    void Clear() { bytes_.clear(); }
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }
    const std::vector<BYTE>& Bytes() const { return bytes_; }
    std::vector<BYTE> Release() { return std::move(bytes_); }
    P3DCursor Cursor() const { return P3DCursor(bytes_.data(), bytes_.size()); }

    void Append(const void* bytes, size_t size) {
        if (!size) return;
        const auto* p = static_cast<const BYTE*>(bytes);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Append(const P3DByteBuffer& other) { Append(other.Data(), other.Size()); }
    void Append8(BYTE value) { bytes_.push_back(value); }
    void Append32(DWORD value) { platform::base::AppendU32(bytes_, value); }
    void AppendI32(INT value) { Append32(static_cast<DWORD>(value)); }
    void AppendFloat(float value) { Append32(platform::base::FloatBits(value)); }
    void AppendFloats(const float* values, size_t count) {
        for (size_t i = 0; i < count; ++i)
            AppendFloat(values[i]);
    }
    void AppendZeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void AppendGuid(const GUID& guid);
    // The text and its terminating zero.
    void AppendZeroTerminated(std::string_view text) {
        Append(text.data(), text.size());
        Append8(0);
    }
    // Overwrites four bytes written earlier.
    void Patch32(size_t offset, DWORD value) {
        if (!platform::base::FitsIn(offset, 4, bytes_.size()))
            throw std::out_of_range("P3DByteBuffer::Patch32");
        platform::base::StoreU32(bytes_.data() + offset, value);
    }

    // CRC-32 of the whole content (zlib's, from 0).
    DWORD Crc32() const;

private:
    std::vector<BYTE> bytes_;
};
