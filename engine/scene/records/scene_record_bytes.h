// Little-endian field access for the light and background records: a reader that checks every
// read against the end of its data, and a writer into a zeroed buffer of fixed size.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <cstring>
#include <string>

namespace scene_records {

class RecordReader {
public:
    RecordReader(const BYTE* data, size_t size) : data_(data), size_(data ? size : 0) {}

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }

    void Seek(size_t position) {
        if (position > size_)
            ok_ = false;
        else
            pos_ = position;
    }
    bool Bytes(void* out, size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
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
    BYTE U8() {
        BYTE v = 0;
        Bytes(&v, 1);
        return v;
    }
    uint32_t U32() {
        BYTE b[4];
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
    D3DVECTOR Vector() {
        D3DVECTOR v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    D3DCOLORVALUE Color() {
        D3DCOLORVALUE c;
        c.r = F32();
        c.g = F32();
        c.b = F32();
        c.a = F32();
        return c;
    }
    D3DLIGHT9 Light() {
        D3DLIGHT9 l;
        // A type with the top bit set is no light type and lies outside the enumeration's values.
        const uint32_t type = U32();
        l.Type = static_cast<D3DLIGHTTYPE>(type > 0x7FFFFFFFu ? 0u : type);
        l.Diffuse = Color();
        l.Specular = Color();
        l.Ambient = Color();
        l.Position = Vector();
        l.Direction = Vector();
        l.Range = F32();
        l.Falloff = F32();
        l.Attenuation0 = F32();
        l.Attenuation1 = F32();
        l.Attenuation2 = F32();
        l.Theta = F32();
        l.Phi = F32();
        return l;
    }

private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Writes fields in order into a buffer the caller made large enough.
class RecordWriter {
public:
    explicit RecordWriter(BYTE* out) : out_(out) {}

    size_t position() const { return pos_; }
    void Bytes(const void* data, size_t n) {
        std::memcpy(out_ + pos_, data, n);
        pos_ += n;
    }
    void U8(BYTE v) { out_[pos_++] = v; }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_[pos_++] = static_cast<BYTE>(v >> (8 * i));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Vector(const D3DVECTOR& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Color(const D3DCOLORVALUE& c) {
        F32(c.r);
        F32(c.g);
        F32(c.b);
        F32(c.a);
    }
    void Light(const D3DLIGHT9& l) {
        U32(static_cast<uint32_t>(l.Type));
        Color(l.Diffuse);
        Color(l.Specular);
        Color(l.Ambient);
        Vector(l.Position);
        Vector(l.Direction);
        F32(l.Range);
        F32(l.Falloff);
        F32(l.Attenuation0);
        F32(l.Attenuation1);
        F32(l.Attenuation2);
        F32(l.Theta);
        F32(l.Phi);
    }

private:
    BYTE* out_;
    size_t pos_ = 0;
};

} // namespace scene_records
