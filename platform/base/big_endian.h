// Big-endian loads and appends over byte pointers, for the formats that keep their numbers high
// byte first (Qt's resource bundles and translations, JPEG 2000 code streams, SQLite headers, the
// toolbar's chunk values). Unchecked like the little-endian ones: the caller has checked.
#pragma once

#include "platform/base/little_endian.h"

#include <cstddef>
#include <cstdint>

namespace platform::base {

constexpr uint16_t LoadU16BE(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
constexpr uint32_t LoadU32BE(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr void StoreU16BE(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
constexpr void StoreU32BE(uint8_t* p, uint32_t v) {
    StoreU16BE(p, static_cast<uint16_t>(v >> 16));
    StoreU16BE(p + 2, static_cast<uint16_t>(v));
}

template <class Out> void AppendU16BE(Out& out, uint16_t v) {
    StoreU16BE(GrowBy(out, 2), v);
}
template <class Out> void AppendU32BE(Out& out, uint32_t v) {
    StoreU32BE(GrowBy(out, 4), v);
}

} // namespace platform::base
