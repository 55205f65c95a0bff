// The bounds-checked reader and the writer of the scene records (material blobs, QPMA material
// arrays, light and background records): little-endian fields, read field by field.
#pragma once

#include "platform/win32/base.h"

#include <cstring>
#include <string>

namespace records {

// Every read is checked against the end; a failed read leaves the cursor failed and yields zeros.
// Null data reads as no bytes at all.
class BlobCursor {
public:
    BlobCursor(const BYTE* data, size_t size, size_t position = 0)
        : data_(data), size_(data ? size : 0), pos_(position) {
        if (pos_ > size_) ok_ = false;
    }
    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }

    // A position beyond the end fails the cursor.
    void Seek(size_t position) {
        if (position > size_)
            ok_ = false;
        else
            pos_ = position;
    }
    bool Bytes(void* out, size_t n) {
        if (!Has(n)) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return false;
        pos_ += n;
        return true;
    }
    BYTE U8() {
        BYTE v = 0;
        Bytes(&v, 1);
        return v;
    }
    uint16_t U16() {
        BYTE b[2] = {};
        Bytes(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32() {
        BYTE b[4] = {};
        Bytes(b, 4);
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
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
        if (!ok_) return nullptr;
        const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
        if (!end) {
            ok_ = false;
            return nullptr;
        }
        const auto* text = reinterpret_cast<const char*>(data_ + pos_);
        pos_ = static_cast<size_t>(static_cast<const BYTE*>(end) - data_) + 1;
        return text;
    }
    // A text that ends at a zero byte or, without one, at the end of the data.
    std::string TextUpToEnd() {
        if (!ok_ || pos_ == size_) return {};
        const auto* start = reinterpret_cast<const char*>(data_ + pos_);
        const void* zero = std::memchr(start, 0, size_ - pos_);
        const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : size_ - pos_;
        pos_ += zero ? n + 1 : n;
        return std::string(start, n);
    }

private:
    bool Has(size_t n) {
        if (!ok_ || n > size_ - pos_) ok_ = false;
        return ok_;
    }
    const BYTE* data_;
    size_t size_;
    size_t pos_;
    bool ok_ = true;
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
        U8(static_cast<BYTE>(v));
        U8(static_cast<BYTE>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<BYTE>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Text(const char* text) { Bytes(text, std::strlen(text) + 1); }
    void Seek(size_t pos) { pos_ = pos; }
    size_t position() const { return pos_; }

private:
    BYTE* data_;
    size_t pos_ = 0;
};

} // namespace records
