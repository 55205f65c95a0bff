// The digest that closes a part file's text, shared by its writer and its reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nxopen::model::partfile {

// FNV-1a 64 from the offset basis the files have always used: the standard one without its last
// digit (14695981039346656037). Stored files are read as they are, so it stays.
inline uint64_t Digest(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

} // namespace nxopen::model::partfile
