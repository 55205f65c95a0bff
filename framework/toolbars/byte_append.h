// Little-endian numbers appended to a growing byte vector: the configuration file's blocks and the
// byte form of the default records that fingerprints are taken over.
#pragma once

#include "platform/base/little_endian.h"

#include <cstdint>
#include <vector>

namespace framework::toolbars {

inline void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    platform::base::StoreU32(bytes.data() + bytes.size() - 4, value);
}

inline void AppendU16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 2);
    platform::base::StoreU16(bytes.data() + bytes.size() - 2, static_cast<uint16_t>(value));
}

} // namespace framework::toolbars
