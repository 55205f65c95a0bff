// Resource bundles: the one resource format of the project (docs/resources.md), written by the
// rescomp tool at build time and read by FindResource and friends.
//
//   header    magic "WQ5RES\r\n" (8 bytes), u32 version (1), u32 entry count, u32 names size
//   entries   count x 24 bytes: type key, name key, u16 language, u16 zero, u32 data offset,
//             u32 data size, u32 zero; a key is an integer id (< 0x10000) or 0x80000000 plus the
//             offset of a name in the names block
//   names     each a u16 byte length and that many bytes of upper-case UTF-8
//   data      the resources, each at a multiple of 4 from the start of the file
//
// All numbers are little-endian. The reader checks every count, offset and size against the
// bytes it is given and refuses the bundle when one does not fit.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

inline constexpr char kBundleMagic[8] = {'W', 'Q', '5', 'R', 'E', 'S', '\r', '\n'};
inline constexpr uint32_t kBundleVersion = 1;
inline constexpr size_t kBundleHeaderSize = 20;
inline constexpr size_t kBundleEntrySize = 24;
// Names are at most this long, as resource names of Windows are.
inline constexpr size_t kMaxResourceName = 255;

// A type or name: an integer id, or a name (upper-case, as Windows compares names without case).
struct ResourceKey {
    uint16_t id = 0;
    std::string name; // empty for an id
    bool IsName() const { return !name.empty(); }
    bool operator==(const ResourceKey&) const = default;
    bool operator<(const ResourceKey& o) const {
        if (IsName() != o.IsName()) return !IsName(); // ids first
        return IsName() ? name < o.name : id < o.id;
    }
};
// Keys from what Windows callers pass: MAKEINTRESOURCE values, "#123" strings, or names.
ResourceKey KeyOf(LPCSTR value);
ResourceKey KeyOfWide(LPCWSTR value);

struct BundleEntry {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    std::vector<uint8_t> data;
};

// The bundle's bytes for the entries (sorted by type, name and language; a repeated triple is
// refused by returning an empty vector).
std::vector<uint8_t> WriteBundle(std::vector<BundleEntry> entries);

// A view of a bundle held elsewhere; data pointers point into those bytes.
struct BundleView {
    struct Entry {
        ResourceKey type;
        ResourceKey name;
        uint16_t language;
        const uint8_t* data;
        uint32_t size;
    };
    std::vector<Entry> entries;
};
// False (and an empty view) when the bytes are not a well-formed bundle.
bool ReadBundle(const uint8_t* data, size_t size, BundleView* out);
inline bool LooksLikeBundle(const uint8_t* data, size_t size) {
    return size >= sizeof kBundleMagic &&
           std::string_view(reinterpret_cast<const char*>(data), 8) == std::string_view(kBundleMagic, 8);
}

} // namespace platform::win32
