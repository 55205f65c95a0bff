// Hand-made shell-link files for the tests: the header, then the parts a case asks for, laid out
// field by field as the public format gives them.
#pragma once

#include <cstdint>
#include <string>

namespace shell32test {

inline void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The 76-byte header with the given link flags.
inline std::string LinkHeader(uint32_t flags, uint32_t attributes = 0x20, uint32_t showCommand = 1) {
    std::string out;
    Put32(out, 0x4C);
    out += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    Put32(out, flags);
    Put32(out, attributes);
    out += std::string(24, '\0'); // creation, access and write times
    Put32(out, 1234);             // file size
    Put32(out, 3);                // icon index
    Put32(out, showCommand);
    Put16(out, 0x0641); // hot key
    out += std::string(10, '\0');
    return out;
}

// A LinkInfo with a local volume and base path (flags 1), a share (flags 2) or both; with wide
// texts, the longer header and UTF-16 copies of the base path and suffix (ASCII only) as given.
inline std::string LinkInfo(uint32_t infoFlags, const std::string& localBase, const std::string& suffix,
                            const std::string* wideBase = nullptr, const std::string* wideSuffix = nullptr) {
    const uint32_t headerSize = wideBase ? 0x24 : 0x1C;
    std::string volume;
    Put32(volume, 0x11); // VolumeIDSize
    Put32(volume, 3);    // fixed drive
    Put32(volume, 0xCAFE);
    Put32(volume, 0x10); // label offset
    volume += '\0';
    std::string network;
    Put32(network, 0x14 + 13); // CommonNetworkRelativeLinkSize
    Put32(network, 0);
    Put32(network, 0x14); // net name offset
    Put32(network, 0);
    Put32(network, 0);
    network += std::string("\\\\srv\\share", 11) + std::string(2, '\0');

    std::string body;
    uint32_t volumeOffset = 0, localOffset = 0, networkOffset = 0;
    if (infoFlags & 1) {
        volumeOffset = headerSize + static_cast<uint32_t>(body.size());
        body += volume;
        localOffset = headerSize + static_cast<uint32_t>(body.size());
        body += localBase + '\0';
    }
    if (infoFlags & 2) {
        networkOffset = headerSize + static_cast<uint32_t>(body.size());
        body += network;
    }
    const uint32_t suffixOffset = headerSize + static_cast<uint32_t>(body.size());
    body += suffix + '\0';
    auto wide = [&](const std::string& text) {
        const uint32_t at = headerSize + static_cast<uint32_t>(body.size());
        for (char c : text + '\0') {
            body += c;
            body += '\0';
        }
        return at;
    };
    const uint32_t wideBaseOffset = wideBase ? wide(*wideBase) : 0;
    const uint32_t wideSuffixOffset = wideSuffix ? wide(*wideSuffix) : 0;

    std::string out;
    Put32(out, headerSize + static_cast<uint32_t>(body.size()));
    Put32(out, headerSize);
    Put32(out, infoFlags);
    Put32(out, volumeOffset);
    Put32(out, localOffset);
    Put32(out, networkOffset);
    Put32(out, suffixOffset);
    if (wideBase) {
        Put32(out, wideBaseOffset);
        Put32(out, wideSuffixOffset);
    }
    return out + body;
}

// One string-data entry, UTF-16 (ASCII text only) or ANSI.
inline std::string LinkString(const std::string& text, bool unicode) {
    std::string out;
    Put16(out, static_cast<uint32_t>(text.size()));
    for (char c : text) {
        out += c;
        if (unicode) out += '\0';
    }
    return out;
}

// An ID list of one opaque item.
inline std::string LinkIdList() {
    std::string out;
    Put16(out, 2 + 6 + 2);
    Put16(out, 8);
    out += "\x1F\x50\x01\x02\x03\x04";
    Put16(out, 0);
    return out;
}

} // namespace shell32test
