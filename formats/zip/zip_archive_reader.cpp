#include "formats/zip/zip_archive_reader.h"

#include "platform/win32/text.h"

#include "platform/base/byte_view.h"
#include "platform/base/little_endian.h"
#include "platform/inflate/inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using platform::base::LoadU16;
using platform::base::LoadU32;

namespace {

// UTF-8 widened, then narrowed to the ANSI code page; a name that does not widen stays as stored.
std::string NameFromUtf8(const std::string& stored) {
    if (stored.empty()) return stored;
    const int length = static_cast<int>(stored.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, stored.data(), length, nullptr, 0);
    if (wide < 1) return stored;
    std::u16string widened(static_cast<size_t>(wide), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, stored.data(), length, widened.data(), wide);
    const int narrow = WideCharToMultiByte(CP_ACP, 0, widened.data(), wide, nullptr, 0, nullptr, nullptr);
    if (narrow < 1) return stored;
    std::string result(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, 0, widened.data(), wide, result.data(), narrow, nullptr, nullptr);
    return result;
}

} // namespace

CZipArchiveReader::CZipArchiveReader(const char* path) : view_(path) {
    ReadMemberList();
}

CZipArchiveReader::CZipArchiveReader(const BYTE* data, DWORD size) : view_(data, size) {
    ReadMemberList();
}

void CZipArchiveReader::ReadMemberList() {
    const BYTE* base = view_.GetCurrentPtr();
    if (!base) return;
    const uint64_t size = view_.GetRemainingSize();
    const platform::base::ByteView archive(base, static_cast<size_t>(size));
    uint64_t offset = 0;
    while (offset < size) {
        uint32_t signature = 0;
        if (!archive.U32At(offset, &signature)) return; // a few stray bytes at the end
        if (signature == kZipCentralHeaderSignature || signature == kZipEndOfDirectorySignature) return;
        if (signature != kZipLocalHeaderSignature) {
            members_.clear();
            return;
        }
        // A header, name, extra field or member that would reach past the archive ends the walk.
        if (!archive.Fits(offset, kZipLocalHeaderSize)) return;
        const BYTE* header = archive.At(offset);
        const uint16_t flags = LoadU16(header + 6), method = LoadU16(header + 8), time = LoadU16(header + 10),
                       date = LoadU16(header + 12), nameLength = LoadU16(header + 26),
                       extraLength = LoadU16(header + 28);
        const uint32_t crc = LoadU32(header + 14), storedSize = LoadU32(header + 18),
                       memberSize = LoadU32(header + 22);
        if (method != kZipMethodStored && method != kZipMethodDeflated) {
            members_.clear();
            return;
        }
        const uint64_t nameOffset = offset + kZipLocalHeaderSize;
        const uint64_t dataOffset = nameOffset + nameLength + extraLength;
        if (!archive.Fits(nameOffset, uint64_t{nameLength} + extraLength) ||
            !archive.Fits(dataOffset, storedSize))
            return;
        ZipMember member;
        member.name.assign(reinterpret_cast<const char*>(archive.At(nameOffset)), nameLength);
        if (flags & kZipFlagUtf8Name) member.name = NameFromUtf8(member.name);
        member.headerOffset = static_cast<uint32_t>(offset);
        member.dataOffset = static_cast<uint32_t>(dataOffset);
        member.size = memberSize;
        member.storedSize = storedSize;
        member.crc32 = crc;
        member.date = date;
        member.time = time;
        member.deflated = method == kZipMethodDeflated;
        members_.push_back(std::move(member));
        offset = dataOffset + storedSize;
    }
}

bool CZipArchiveReader::IsValid() const {
    return view_.IsOpen() && !members_.empty();
}

bool CZipArchiveReader::GetNames(std::vector<std::string>& names) const {
    if (members_.empty()) return false;
    names.reserve(names.size() + members_.size());
    for (const ZipMember& m : members_)
        names.push_back(m.name);
    return true;
}

const ZipMember* CZipArchiveReader::Member(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= members_.size()) return nullptr;
    return &members_[static_cast<size_t>(index)];
}

bool CZipArchiveReader::IsDeflated(int index) const {
    const ZipMember* m = Member(index);
    return m && m->deflated;
}

bool CZipArchiveReader::CheckCrc(const ZipMember& member, const BYTE* data, size_t size) const {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB - 1 per call; members are smaller, but the loop costs nothing.
    for (size_t done = 0; done < size;) {
        const auto step = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
        crc = crc32(crc, data + done, step);
        done += step;
    }
    if (static_cast<uint32_t>(crc) == member.crc32) return true;
    char text[64];
    std::snprintf(text, sizeof text, "CRC-32 is %08X, the header says %08X", static_cast<unsigned>(crc),
                  static_cast<unsigned>(member.crc32));
    lastError_ = "damaged member \"" + member.name + "\": " + text;
    return false;
}

bool CZipArchiveReader::GetStoredMember(int index, const BYTE** data, DWORD* size) const {
    lastError_.clear();
    const ZipMember* m = Member(index);
    if (!m || m->deflated || !data || !size) return false;
    // The walk only lists members that lie within the archive.
    const BYTE* bytes = view_.GetCurrentPtr() + m->dataOffset;
    const DWORD length = m->size < m->storedSize ? m->size : m->storedSize;
    // A stored member whose two sizes differ is damaged already; its CRC then cannot match.
    if (!CheckCrc(*m, bytes, length)) return false;
    *data = bytes;
    *size = length;
    return true;
}

bool CZipArchiveReader::ExtractMember(int index, BYTE** data, DWORD* size) const {
    lastError_.clear();
    if (!data || !size) return false;
    *data = nullptr;
    *size = 0;
    const ZipMember* m = Member(index);
    if (!m || !m->deflated) return false;
    // A size no deflate stream of this length can reach, or one nothing downstream can take, is
    // damage or a bomb: refused before anything is allocated.
    if (m->size > kZipMaxMemberSize || m->size > uint64_t{m->storedSize} * kZipMaxInflateRatio + 1024)
        return false;

    // The block grows with what the stream really yields, so a header that lies about the size
    // costs nothing; the stream must end exactly at the declared size (one byte more is asked for
    // to see that it does not go on).
    const uint32_t wanted = m->size;
    platform::inflate::InflateOptions options;
    options.format = platform::inflate::Format::kRaw;
    options.limit = size_t{wanted} + 1;
    options.firstRoom =
        std::max<uint32_t>(64 * 1024, m->storedSize < 0x10000000u ? m->storedSize * 4u : 0x40000000u);
    std::vector<BYTE> inflated;
    try {
        const platform::base::ByteView stored(view_.GetCurrentPtr() + m->dataOffset, m->storedSize);
        if (platform::inflate::Inflate(stored, options, &inflated) != platform::inflate::Inflated::kEnd ||
            inflated.size() != wanted) {
            lastError_ = "damaged member \"" + m->name + "\": the deflated data does not inflate to its size";
            return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!CheckCrc(*m, inflated.data(), inflated.size())) return false;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[wanted ? wanted : 1]);
    if (!block) return false;
    if (wanted) std::memcpy(block.get(), inflated.data(), wanted);
    *data = block.release();
    *size = wanted;
    return true;
}
