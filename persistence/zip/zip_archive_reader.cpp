/*
 * Lists the members of a zip archive held in a file or in memory and hands out their bytes. Both
 * constructors walk the local headers once to fill members_, and a member's index is its place in
 * that list. Stored members are given as a pointer into the view, while deflated ones are inflated
 * into a new block; IsDeflated tells which of the two calls applies. Offsets in the list count
 * from the view's current position, so that position must not move afterwards.
 */
#include "persistence/zip/zip_archive_reader.h"

#include "platform/win32/text.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Little-endian reads within the archive; every read checks the bytes that are left.
class ZipCursor {
public:
    ZipCursor(const BYTE* data, uint64_t size) : data_(data), size_(size) {}

    // Subtracting from size_ instead of adding to offset keeps the test from wrapping. With size_
    // 100, a 4-byte read at 98 asks whether 4 <= 2 and is refused.
    bool Fits(uint64_t offset, uint64_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
    bool Read16(uint64_t offset, uint16_t* value) const {
        if (!Fits(offset, 2)) return false;
        const BYTE* p = data_ + offset;
        *value = static_cast<uint16_t>(p[0] | (p[1] << 8));
        return true;
    }
    bool Read32(uint64_t offset, uint32_t* value) const {
        if (!Fits(offset, 4)) return false;
        const BYTE* p = data_ + offset;
        *value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        return true;
    }
    // Makes no check of its own, so callers test the range with Fits first.
    const BYTE* At(uint64_t offset) const { return data_ + offset; }

private:
    // Borrowed from the archive view, not owned.
    const BYTE* data_;
    uint64_t size_;
};

// UTF-8 widened, then narrowed to the ANSI code page; a name that does not widen stays as stored.
std::string NameFromUtf8(const std::string& stored) {
    if (stored.empty()) return stored;
    const int length = static_cast<int>(stored.size());
    // Each conversion runs twice, first to learn the length and then to fill the string. Lengths
    // are passed explicitly, so no terminator is counted. On code page 1252 the stored bytes C3 A9
    // become one UTF-16 unit and then the single byte E9.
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
    const ZipCursor cursor(base, size);
    uint64_t offset = 0;
    // Each pass reads one local header and steps over its name, extra field and data. Running out
    // of bytes keeps the members found so far, while an unknown signature or method empties the
    // list, so IsValid then answers false. A 30-byte header at 0 with an 8-byte name, no extra
    // field and 100 stored bytes puts the data at 38 and the next header at 138.
    while (offset < size) {
        uint32_t signature = 0;
        if (!cursor.Read32(offset, &signature)) return; // a few stray bytes at the end
        if (signature == kZipCentralHeaderSignature || signature == kZipEndOfDirectorySignature) return;
        if (signature != kZipLocalHeaderSignature) {
            members_.clear();
            return;
        }
        // A header, name, extra field or member that would reach past the archive ends the walk.
        if (!cursor.Fits(offset, kZipLocalHeaderSize)) return;
        uint16_t flags = 0, method = 0, time = 0, date = 0, nameLength = 0, extraLength = 0;
        uint32_t crc = 0, storedSize = 0, memberSize = 0;
        // These reads need no check of their results because the Fits test above covers the whole
        // header.
        cursor.Read16(offset + 6, &flags);
        cursor.Read16(offset + 8, &method);
        cursor.Read16(offset + 10, &time);
        cursor.Read16(offset + 12, &date);
        cursor.Read32(offset + 14, &crc);
        cursor.Read32(offset + 18, &storedSize);
        cursor.Read32(offset + 22, &memberSize);
        cursor.Read16(offset + 26, &nameLength);
        cursor.Read16(offset + 28, &extraLength);
        if (method != kZipMethodStored && method != kZipMethodDeflated) {
            members_.clear();
            return;
        }
        const uint64_t nameOffset = offset + kZipLocalHeaderSize;
        const uint64_t dataOffset = nameOffset + nameLength + extraLength;
        if (!cursor.Fits(nameOffset, uint64_t{nameLength} + extraLength) ||
            !cursor.Fits(dataOffset, storedSize))
            return;
        ZipMember member;
        member.name.assign(reinterpret_cast<const char*>(cursor.At(nameOffset)), nameLength);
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
    // Names are appended in member order, so a name's index equals its member index only if the
    // vector came in empty.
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

// The pointer leads into the archive view, so the caller must not free it or use it after the view
// is gone.
bool CZipArchiveReader::GetStoredMember(int index, const BYTE** data, DWORD* size) const {
    const ZipMember* m = Member(index);
    if (!m || m->deflated || !data || !size) return false;
    // The walk only lists members that lie within the archive.
    *data = view_.GetCurrentPtr() + m->dataOffset;
    *size = m->size < m->storedSize ? m->size : m->storedSize;
    return true;
}

// On success the caller owns the block and frees it with delete[]. A failure past the null check
// leaves the outputs at null and 0.
bool CZipArchiveReader::ExtractMember(int index, BYTE** data, DWORD* size) const {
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
    // costs nothing; the stream must end exactly at the declared size.
    const uint32_t wanted = m->size;
    // The first block is four times the stored size, at least 64 KB and at most the declared size;
    // the cap on storedSize keeps the product within 32 bits. With 100,000 stored and 1,000,000
    // declared bytes the block starts at 400,000, doubles to 800,000 and then, being over half,
    // goes straight to 1,000,000.
    uint32_t capacity = std::min<uint32_t>(
        wanted,
        std::max<uint32_t>(64 * 1024, m->storedSize < 0x10000000u ? m->storedSize * 4u : 0x40000000u));
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[capacity ? capacity : 1]);
    if (!block) return false;

    z_stream stream{};
    // Negative window bits select raw deflate, because zip members carry no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(view_.GetCurrentPtr() + m->dataOffset);
    stream.avail_in = m->storedSize;
    stream.next_out = block.get();
    stream.avail_out = capacity;
    bool ended = false;
    for (;;) {
        const int rc = inflate(&stream, Z_FINISH);
        if (rc == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (stream.avail_out != 0 || capacity == wanted) break; // damaged, or more than declared
        if (rc != Z_BUF_ERROR && rc != Z_OK) break;
        const uint32_t grown = capacity > wanted / 2 ? wanted : capacity * 2;
        std::unique_ptr<BYTE[]> bigger(new (std::nothrow) BYTE[grown]);
        if (!bigger) break;
        std::memcpy(bigger.get(), block.get(), capacity);
        block = std::move(bigger);
        stream.next_out = block.get() + capacity;
        stream.avail_out = grown - capacity;
        capacity = grown;
    }
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (!ended || produced != wanted) return false;
    *data = block.release();
    *size = wanted;
    return true;
}
