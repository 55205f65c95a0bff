// Little-endian byte writers for test fixtures and fuzz seeds, as free functions over a byte
// vector (or a string) and as a builder that chains them.
#pragma once

#include "platform/base/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wq5test {

using Bytes = std::vector<uint8_t>;

// Bytes as lower-case hexadecimal text (digests in expectations).
inline std::string HexText(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// Where the stores write: bytes already written, or new ones at the end.
namespace writers {
template <class Out> uint8_t* At(Out& out, size_t at) {
    return reinterpret_cast<uint8_t*>(out.data()) + at;
}
template <class Out> uint8_t* Grow(Out& out, size_t count) {
    const size_t at = out.size();
    out.resize(at + count);
    return At(out, at);
}
} // namespace writers

template <class Out> void PutU8(Out& out, uint32_t v) {
    out.push_back(static_cast<typename Out::value_type>(v & 0xFF));
}
template <class Out> void PutU16(Out& out, uint32_t v) {
    platform::base::StoreU16(writers::Grow(out, 2), static_cast<uint16_t>(v));
}
template <class Out> void PutU32(Out& out, uint32_t v) {
    platform::base::StoreU32(writers::Grow(out, 4), v);
}
template <class Out> void PutF32(Out& out, float v) {
    PutU32(out, platform::base::FloatBits(v));
}
// The text's bytes, then a zero unless zero is false.
template <class Out> void PutText(Out& out, const std::string& text, bool zero = true) {
    for (char c : text)
        PutU8(out, static_cast<uint8_t>(c));
    if (zero) PutU8(out, 0);
}
// Overwrites bytes already written.
template <class Out> void SetU16(Out& out, size_t at, uint32_t v) {
    platform::base::StoreU16(writers::At(out, at), static_cast<uint16_t>(v));
}
template <class Out> void SetU32(Out& out, size_t at, uint32_t v) {
    platform::base::StoreU32(writers::At(out, at), v);
}
template <class Out> void SetF32(Out& out, size_t at, float v) {
    SetU32(out, at, platform::base::FloatBits(v));
}

// The writers chained: ByteBuilder().U32(2).F32(0.5f).Text("name").bytes
struct ByteBuilder {
    Bytes bytes;

    size_t Size() const { return bytes.size(); }
    ByteBuilder& U8(uint32_t v) { return PutU8(bytes, v), *this; }
    ByteBuilder& U16(uint32_t v) { return PutU16(bytes, v), *this; }
    ByteBuilder& U32(uint32_t v) { return PutU32(bytes, v), *this; }
    ByteBuilder& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteBuilder& F32(float v) { return PutF32(bytes, v), *this; }
    ByteBuilder& Floats(std::initializer_list<float> values) {
        for (float v : values)
            F32(v);
        return *this;
    }
    ByteBuilder& Text(const std::string& text, bool zero = true) { return PutText(bytes, text, zero), *this; }
    ByteBuilder& Zeros(size_t count) { return bytes.insert(bytes.end(), count, 0), *this; }
    ByteBuilder& Append(const Bytes& more) {
        return bytes.insert(bytes.end(), more.begin(), more.end()), *this;
    }
    ByteBuilder& SetU32(size_t at, uint32_t v) { return wq5test::SetU32(bytes, at, v), *this; }
};

// The SZDD-compressed form of `text` using literals only (a flag byte of all ones before each
// 8 bytes).
inline std::string SzddLiterals(const std::string& text) {
    std::string s("SZDD\x88\xF0\x27\x33", 8);
    s += 'A';
    s += '\0';
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((length >> (8 * i)) & 0xFF);
    for (size_t i = 0; i < text.size(); i += 8)
        s += '\xFF' + text.substr(i, 8);
    return s;
}

} // namespace wq5test
