// The reader of shell-link (.lnk) files in their public binary form.
//
// A link is outside input: every size, count and offset is checked against the bytes it lies in
// before use, and a file that does not hold together is refused as a whole. Of the target forms
// only the local one is taken: a link whose LinkInfo names a network share (or whose local path
// is itself a UNC path) reads, but is marked as a network target, and has no local path.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::shell32 {

// LinkFlags bits the reader looks at.
inline constexpr uint32_t kHasLinkTargetIdList = 0x1;
inline constexpr uint32_t kHasLinkInfo = 0x2;
inline constexpr uint32_t kHasName = 0x4;
inline constexpr uint32_t kHasRelativePath = 0x8;
inline constexpr uint32_t kHasWorkingDir = 0x10;
inline constexpr uint32_t kHasArguments = 0x20;
inline constexpr uint32_t kHasIconLocation = 0x40;
inline constexpr uint32_t kIsUnicode = 0x80;
inline constexpr uint32_t kForceNoLinkInfo = 0x100;

// LinkInfoFlags.
inline constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
inline constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x2;

inline constexpr uint32_t kLinkHeaderSize = 0x4C;

struct LinkData {
    uint32_t flags = 0;
    uint32_t fileAttributes = 0;
    uint32_t fileSize = 0;
    int32_t iconIndex = 0;
    uint32_t showCommand = 0;
    uint16_t hotKey = 0;
    // LocalBasePath + CommonPathSuffix of the LinkInfo; empty when there is none.
    std::string localPath;
    // The LinkInfo names a share, not a local volume.
    bool networkTarget = false;
    // The string data, UTF-8.
    std::string name;
    std::string relativePath;
    std::string workingDir;
    std::string arguments;
    std::string iconLocation;
};

// Null when the bytes are not a well-formed link.
std::optional<LinkData> ParseLink(std::span<const uint8_t> bytes);

} // namespace platform::shell32
