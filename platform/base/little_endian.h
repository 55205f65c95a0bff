// Little-endian loads and stores over byte pointers: how every reader and writer of the system's
// files turns bytes into numbers and back. The caller has made sure the bytes are there (a
// ByteView or ByteCursor check, or a buffer it sized itself); nothing here checks. The appends
// grow a byte vector or string by the stored number.
//
// Loads are written byte by byte, which compilers turn into one unaligned move on little-endian
// hosts and which is right on any other.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace platform::base {

// Whether [offset, offset + length) lies inside size bytes. In 64 bits, so no sum wraps.
constexpr bool FitsIn(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// --- Loads

constexpr uint8_t LoadU8(const uint8_t* p) {
    return p[0];
}
constexpr uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
constexpr uint32_t LoadU32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
constexpr uint64_t LoadU64(const uint8_t* p) {
    return uint64_t{LoadU32(p)} | (uint64_t{LoadU32(p + 4)} << 32);
}
constexpr int8_t LoadI8(const uint8_t* p) {
    return static_cast<int8_t>(p[0]);
}
constexpr int16_t LoadI16(const uint8_t* p) {
    return static_cast<int16_t>(LoadU16(p));
}
constexpr int32_t LoadI32(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}
constexpr int64_t LoadI64(const uint8_t* p) {
    return static_cast<int64_t>(LoadU64(p));
}
constexpr float LoadF32(const uint8_t* p) {
    return std::bit_cast<float>(LoadU32(p));
}
constexpr double LoadF64(const uint8_t* p) {
    return std::bit_cast<double>(LoadU64(p));
}

// --- Stores

constexpr void StoreU8(uint8_t* p, uint8_t v) {
    p[0] = v;
}
constexpr void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
constexpr void StoreU64(uint8_t* p, uint64_t v) {
    StoreU32(p, static_cast<uint32_t>(v));
    StoreU32(p + 4, static_cast<uint32_t>(v >> 32));
}
constexpr void StoreI8(uint8_t* p, int8_t v) {
    p[0] = static_cast<uint8_t>(v);
}
constexpr void StoreI16(uint8_t* p, int16_t v) {
    StoreU16(p, static_cast<uint16_t>(v));
}
constexpr void StoreI32(uint8_t* p, int32_t v) {
    StoreU32(p, static_cast<uint32_t>(v));
}
constexpr void StoreI64(uint8_t* p, int64_t v) {
    StoreU64(p, static_cast<uint64_t>(v));
}
constexpr void StoreF32(uint8_t* p, float v) {
    StoreU32(p, std::bit_cast<uint32_t>(v));
}
constexpr void StoreF64(uint8_t* p, double v) {
    StoreU64(p, std::bit_cast<uint64_t>(v));
}

// --- Appends: the stored bytes at the end of a growing buffer (a vector of bytes or a string).

template <class Out> uint8_t* GrowBy(Out& out, size_t count) {
    const size_t at = out.size();
    out.resize(at + count);
    return reinterpret_cast<uint8_t*>(out.data()) + at;
}
template <class Out> void AppendU8(Out& out, uint8_t v) {
    StoreU8(GrowBy(out, 1), v);
}
template <class Out> void AppendU16(Out& out, uint16_t v) {
    StoreU16(GrowBy(out, 2), v);
}
template <class Out> void AppendU32(Out& out, uint32_t v) {
    StoreU32(GrowBy(out, 4), v);
}
template <class Out> void AppendU64(Out& out, uint64_t v) {
    StoreU64(GrowBy(out, 8), v);
}
template <class Out> void AppendF32(Out& out, float v) {
    StoreF32(GrowBy(out, 4), v);
}

// The bits of a float and back, for codecs that compare or hash them.
constexpr uint32_t FloatBits(float v) {
    return std::bit_cast<uint32_t>(v);
}
constexpr float BitsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The load of one type by name, for code written once over several (ByteView, ByteCursor).
template <class T> constexpr T Load(const uint8_t* p) {
    if constexpr (std::is_same_v<T, uint8_t>)
        return LoadU8(p);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return LoadU16(p);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return LoadU32(p);
    else if constexpr (std::is_same_v<T, uint64_t>)
        return LoadU64(p);
    else if constexpr (std::is_same_v<T, int8_t>)
        return LoadI8(p);
    else if constexpr (std::is_same_v<T, int16_t>)
        return LoadI16(p);
    else if constexpr (std::is_same_v<T, int32_t>)
        return LoadI32(p);
    else if constexpr (std::is_same_v<T, int64_t>)
        return LoadI64(p);
    else if constexpr (std::is_same_v<T, float>)
        return LoadF32(p);
    else {
        static_assert(std::is_same_v<T, double>, "a fixed-width integer, float or double");
        return LoadF64(p);
    }
}

} // namespace platform::base
