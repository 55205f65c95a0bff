// The byte reader and writer of the P3D format family: a bounds-checked little-endian cursor over
// bytes someone else owns, and the growable buffer that records and chunks are built in.
#pragma once

#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Reads little-endian fields from a view. Every read checks what remains first; a read that does
// not fit fails and leaves the cursor where it was.
class P3DCursor {
public:
    P3DCursor() = default;
    P3DCursor(const BYTE* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t Offset() const { return offset_; }
    // The whole view, whatever has been read of it.
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - offset_; }
    bool AtEnd() const { return offset_ == size_; }
    // The bytes from the position on (null for an empty view).
    const BYTE* Here() const { return data_ ? data_ + offset_ : nullptr; }

    // What remains, as a view of its own (offset 0, size Remaining()).
    P3DCursor Rest() const { return P3DCursor(Here(), Remaining()); }

    bool Skip(size_t bytes) {
        if (bytes > Remaining()) return false;
        offset_ += bytes;
        return true;
    }
    bool Read8(BYTE* value) {
        if (Remaining() < 1) return false;
        *value = data_[offset_++];
        return true;
    }
    bool Read32(DWORD* value) {
        if (Remaining() < 4) return false;
        *value = Load32(data_ + offset_);
        offset_ += 4;
        return true;
    }
    bool ReadI32(INT* value) {
        DWORD bits = 0;
        if (!Read32(&bits)) return false;
        *value = static_cast<INT>(bits);
        return true;
    }
    bool ReadFloat(float* value) {
        DWORD bits = 0;
        if (!Read32(&bits)) return false;
        std::memcpy(value, &bits, 4);
        return true;
    }
    bool ReadFloats(float* values, size_t count) {
        if (count > Remaining() / 4) return false;
        for (size_t i = 0; i < count; ++i)
            ReadFloat(&values[i]);
        return true;
    }
    bool ReadBytes(void* out, size_t bytes) {
        if (bytes > Remaining()) return false;
        if (bytes) std::memcpy(out, data_ + offset_, bytes);
        offset_ += bytes;
        return true;
    }
    bool ReadGuid(GUID* guid);
    // The next bytes as a cursor of their own; this one moves past them.
    bool Take(size_t bytes, P3DCursor* part) {
        if (bytes > Remaining()) return false;
        *part = P3DCursor(Here(), bytes);
        offset_ += bytes;
        return true;
    }
    // The bytes up to the next zero byte (not included); the cursor moves past the zero. False
    // when no zero byte remains.
    bool ReadZeroTerminated(std::string_view* text);

    static DWORD Load32(const BYTE* p) {
        return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
               (static_cast<DWORD>(p[3]) << 24);
    }

private:
    const BYTE* data_ = nullptr;
    size_t size_ = 0;
    size_t offset_ = 0;
};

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
    void Append32(DWORD value) {
        const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                           static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
        Append(b, 4);
    }
    void AppendI32(INT value) { Append32(static_cast<DWORD>(value)); }
    void AppendFloat(float value) {
        DWORD bits;
        std::memcpy(&bits, &value, 4);
        Append32(bits);
    }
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
        for (int i = 0; i < 4; ++i)
            bytes_.at(offset + i) = static_cast<BYTE>(value >> (8 * i));
    }

    // CRC-32 of the whole content (zlib's, from 0).
    DWORD Crc32() const;

private:
    std::vector<BYTE> bytes_;
};
