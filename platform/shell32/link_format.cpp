/*
 * Turns the bytes of a shell link into a LinkData. ParseLink checks the fixed header, then moves
 * one cursor through the optional sections in file order, each announced by a flag. A section must
 * be consumed even when its content is not wanted, because the next one starts where it ends. Any
 * section that does not fit makes the whole parse fail, and the half-filled result is dropped.
 */
#include "platform/shell32/link_format.h"

#include "platform/base/byte_cursor.h"
#include "platform/base/byte_view.h"
#include "platform/base/utf.h"

#include <cstring>
#include <string_view>

namespace platform::shell32 {

namespace {

using base::ByteCursor;
using base::ByteView;

// {00021401-0000-0000-C000-000000000046} as it lies in the file.
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The short header is 28 bytes; the long one adds two offsets for Unicode texts and takes 36.
constexpr uint32_t kLinkInfoHeaderShort = 0x1C;
constexpr uint32_t kLinkInfoHeaderLong = 0x24;
constexpr uint32_t kVolumeIdMinSize = 0x10;

// A NUL-terminated ANSI text at an offset of the block; false unless the NUL lies inside it.
bool AnsiAt(ByteView block, uint32_t offset, std::string* out) {
    // An offset equal to the size is refused too, so the search below has at least one byte.
    if (offset >= block.Size()) return false;
    const auto* start = block.At(offset);
    const void* nul = std::memchr(start, 0, block.Size() - offset);
    if (!nul) return false;
    out->assign(reinterpret_cast<const char*>(start), static_cast<const uint8_t*>(nul) - start);
    return true;
}

// A NUL-terminated UTF-16 text at an offset of the block.
bool UnicodeAt(ByteView block, uint32_t offset, std::string* out) {
    std::u16string text;
    // The position is 64 bits wide, so an offset near the 32-bit limit cannot wrap round. Running
    // off the block without a zero unit fails.
    for (uint64_t at = offset;; at += 2) {
        uint16_t unit = 0;
        if (!block.U16At(at, &unit)) return false;
        if (unit == 0) break;
        text.push_back(static_cast<char16_t>(unit));
    }
    *out = base::Utf16ToUtf8(text);
    return true;
}

bool IsUncPath(std::string_view path) {
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// The ID list is skipped: every item size must add up to the list's size, ending in the zero
// terminal item.
bool SkipIdList(ByteCursor& in) {
    uint16_t listSize = 0;
    ByteCursor list;
    if (!in.U16(&listSize) || !in.Sub(listSize, &list)) return false;
    for (;;) {
        uint16_t itemSize = 0;
        if (!list.U16(&itemSize)) return false;
        // The zero item must also be the last thing in the list; bytes after it make the list
        // invalid.
        if (itemSize == 0) return list.AtEnd();
        // An item's size counts its own two-byte field. A list of 8 bytes can hold one item of 6,
        // four of them content, and the terminal 2. A size of 1 is refused before the subtraction
        // can wrap.
        if (itemSize < 2 || !list.Skip(itemSize - 2u)) return false;
    }
}

// With use false the section is still checked and consumed, but link is left alone.
bool ReadLinkInfo(ByteCursor& in, bool use, LinkData& link) {
    uint32_t size = 0;
    // The size is only peeked at, because it counts its own four bytes and the offsets in the
    // section are measured from there.
    if (!ByteView(in.Here(), in.Remaining()).U32At(0, &size) || size < kLinkInfoHeaderShort) return false;
    ByteCursor info;
    if (!in.Sub(size, &info)) return false;
    const ByteView block = info.View();
    uint32_t headerSize = 0, infoFlags = 0, volumeOffset = 0, localOffset = 0, networkOffset = 0,
             suffixOffset = 0;
    // These reads need no check: the block has at least 28 bytes, and the last field ends there.
    block.U32At(4, &headerSize);
    block.U32At(8, &infoFlags);
    block.U32At(12, &volumeOffset);
    block.U32At(16, &localOffset);
    block.U32At(20, &networkOffset);
    block.U32At(24, &suffixOffset);
    if (headerSize < kLinkInfoHeaderShort || headerSize > size) return false;
    // A header between the two known sizes is refused, since it would cut the Unicode offsets
    // short.
    if (headerSize != kLinkInfoHeaderShort && headerSize < kLinkInfoHeaderLong) return false;
    uint32_t localOffsetUnicode = 0, suffixOffsetUnicode = 0;
    if (headerSize >= kLinkInfoHeaderLong) {
        block.U32At(28, &localOffsetUnicode);
        block.U32At(32, &suffixOffsetUnicode);
    }

    std::string local, suffix;
    if (infoFlags & kVolumeIdAndLocalBasePath) {
        uint32_t volumeSize = 0;
        // The volume block must start after the header and lie whole inside the section.
        if (volumeOffset < headerSize || !block.U32At(volumeOffset, &volumeSize) ||
            volumeSize < kVolumeIdMinSize || !block.Fits(volumeOffset, volumeSize))
            return false;
        // A nonzero Unicode offset takes precedence over the ANSI text.
        const bool read = localOffsetUnicode ? UnicodeAt(block, localOffsetUnicode, &local)
                                             : AnsiAt(block, localOffset, &local);
        if (!read) return false;
    }
    if (infoFlags & kCommonNetworkRelativeLinkAndPathSuffix) {
        uint32_t networkSize = 0;
        if (networkOffset < headerSize || !block.U32At(networkOffset, &networkSize) || networkSize < 0x14 ||
            !block.Fits(networkOffset, networkSize))
            return false;
    }
    // The suffix is present in either form (empty for a plain local path).
    if (infoFlags & (kVolumeIdAndLocalBasePath | kCommonNetworkRelativeLinkAndPathSuffix)) {
        const bool read = suffixOffsetUnicode ? UnicodeAt(block, suffixOffsetUnicode, &suffix)
                                              : AnsiAt(block, suffixOffset, &suffix);
        if (!read) return false;
    }
    if (!use) return true;
    if (infoFlags & kVolumeIdAndLocalBasePath) {
        // A base path that starts with two separators counts as a network target, and localPath
        // stays empty.
        if (IsUncPath(local)) {
            link.networkTarget = true;
        } else {
            link.localPath = local;
            // A separator goes in only between two non-empty parts: "C:\work" and "a.txt" give
            // "C:\work\a.txt", while "C:\" gets no second one.
            if (!suffix.empty() && !link.localPath.empty() && link.localPath.back() != '\\' &&
                link.localPath.back() != '/')
                link.localPath += '\\';
            link.localPath += suffix;
        }
    } else if (infoFlags & kCommonNetworkRelativeLinkAndPathSuffix) {
        link.networkTarget = true;
    }
    return true;
}

bool ReadString(ByteCursor& in, bool unicode, std::string* out) {
    uint16_t count = 0;
    const uint8_t* chars = nullptr;
    // The count is in characters, not bytes, and no NUL follows: a count of 5 takes 10 bytes in
    // Unicode and 5 otherwise.
    if (!in.U16(&count) || !in.Span(uint64_t{count} * (unicode ? 2 : 1), &chars)) return false;
    if (!unicode) {
        out->assign(reinterpret_cast<const char*>(chars), count);
        return true;
    }
    std::u16string text(count, u'\0');
    const ByteView view(chars, uint64_t{count} * 2);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t unit = 0;
        view.U16At(uint64_t{i} * 2, &unit);
        text[i] = static_cast<char16_t>(unit);
    }
    *out = base::Utf16ToUtf8(text);
    return true;
}

} // namespace

std::optional<LinkData> ParseLink(std::span<const uint8_t> bytes) {
    ByteCursor in(bytes.data(), bytes.size());
    // This one check covers the fixed-offset header reads below, whose results are therefore not
    // tested.
    if (!in.Has(kLinkHeaderSize)) return std::nullopt;
    const ByteView header(in.Here(), kLinkHeaderSize);
    uint32_t headerSize = 0;
    header.U32At(0, &headerSize);
    if (headerSize != kLinkHeaderSize || std::memcmp(header.At(4), kLinkClsid, sizeof kLinkClsid) != 0)
        return std::nullopt;
    LinkData link;
    header.U32At(20, &link.flags);
    header.U32At(24, &link.fileAttributes);
    header.U32At(52, &link.fileSize);
    header.I32At(56, &link.iconIndex);
    header.U32At(60, &link.showCommand);
    header.U16At(64, &link.hotKey);
    in.Skip(kLinkHeaderSize);

    if ((link.flags & kHasLinkTargetIdList) && !SkipIdList(in)) return std::nullopt;
    if ((link.flags & kHasLinkInfo) && !ReadLinkInfo(in, !(link.flags & kForceNoLinkInfo), link))
        return std::nullopt;
    const bool unicode = (link.flags & kIsUnicode) != 0;
    // The table is in the order the strings lie in the file; reordering it would read each text
    // into the wrong field.
    const std::pair<uint32_t, std::string*> strings[] = {
        {kHasName, &link.name},
        {kHasRelativePath, &link.relativePath},
        {kHasWorkingDir, &link.workingDir},
        {kHasArguments, &link.arguments},
        {kHasIconLocation, &link.iconLocation},
    };
    for (const auto& [flag, out] : strings)
        if ((link.flags & flag) && !ReadString(in, unicode, out)) return std::nullopt;
    // Extra data blocks follow; nothing here needs them.
    return link;
}

} // namespace platform::shell32
