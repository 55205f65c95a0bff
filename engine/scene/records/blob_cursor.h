// The bounds-checked reader and the writer of the scene records (material blobs, QPMA material
// arrays, light and background records): little-endian fields, read field by field.
#pragma once

#include "platform/base/byte_cursor.h"
#include "platform/win32/base.h"

#include <cstring>
#include <string>
#include <string_view>

namespace records {

// The bounds-checked cursor of platform/base with the records' policy: a read that does not fit
// fails the cursor and yields zeros, and so does every later read; Ok() tells at the end. Null
// data reads as no bytes at all; a start beyond the end fails the cursor.
class BlobCursor : public platform::base::ByteCursor {
public:
    BlobCursor(const BYTE* data, size_t size, size_t position = 0)
        : ByteCursor(data, size, platform::base::ShortRead::kFail) {
        Seek(position);
    }

    // A zero-terminated text that must end inside the data; a new[] copy.
    char* Text() {
        const char* text = TextInPlace();
        if (!text) return nullptr;
        const size_t n = std::strlen(text);
        char* copy = new char[n + 1];
        std::memcpy(copy, text, n + 1);
        return copy;
    }
    // The same text left where it is.
    const char* TextInPlace() {
        std::string_view text;
        return CString(&text) ? text.data() : nullptr;
    }
    // A text that ends at a zero byte or, without one, at the end of the data.
    std::string TextUpToEnd() {
        if (!Ok() || AtEnd()) return {};
        const auto* start = reinterpret_cast<const char*>(Here());
        const void* zero = std::memchr(start, 0, Remaining());
        const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : Remaining();
        Skip(zero ? n + 1 : n);
        return std::string(start, n);
    }
};

// Writes into a buffer the caller sized beforehand.
class BlobWriter {
public:
    explicit BlobWriter(BYTE* data) : data_(data) {}
    void Bytes(const void* p, size_t n) {
        if (n) std::memcpy(data_ + pos_, p, n);
        pos_ += n;
    }
    void U8(BYTE v) { data_[pos_++] = v; }
    void U16(uint16_t v) {
        platform::base::StoreU16(data_ + pos_, v);
        pos_ += 2;
    }
    void U32(uint32_t v) {
        platform::base::StoreU32(data_ + pos_, v);
        pos_ += 4;
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(platform::base::FloatBits(v)); }
    void Text(const char* text) { Bytes(text, std::strlen(text) + 1); }
    void Seek(size_t pos) { pos_ = pos; }
    size_t position() const { return pos_; }

private:
    BYTE* data_;
    size_t pos_ = 0;
};

} // namespace records
