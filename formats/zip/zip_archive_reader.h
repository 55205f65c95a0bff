// Lists and extracts the members of a ZIP archive that lies completely in memory: a file mapped
// read-only, or a block the caller holds. The local file headers are walked from the start;
// members are stored or deflated; names flagged as UTF-8 are converted to the ANSI code page.
#pragma once

#include "engine/scene/util/mapped_file.h"

#include <string>
#include <vector>

// Record signatures and the parts of a local file header.
constexpr uint32_t kZipLocalHeaderSignature = 0x04034B50;    // "PK" 3 4
constexpr uint32_t kZipCentralHeaderSignature = 0x02014B50;  // "PK" 1 2
constexpr uint32_t kZipEndOfDirectorySignature = 0x06054B50; // "PK" 5 6
constexpr uint32_t kZipLocalHeaderSize = 30;
constexpr uint16_t kZipMethodStored = 0;
constexpr uint16_t kZipMethodDeflated = 8;
constexpr uint16_t kZipFlagUtf8Name = 0x0800;
// Deflate cannot expand data more than about 1032 to 1: a member that claims more is refused
// before anything is allocated for it.
constexpr uint64_t kZipMaxInflateRatio = 1032;
// The largest member that is inflated. Inflating holds the growing block and then the handed-out
// copy, so a member costs at most about twice its size; documents and textures of real archives
// are a few megabytes, and a bomb whose document claims 900 MB is refused before any allocation.
constexpr uint32_t kZipMaxMemberSize = uint32_t{256} << 20;

struct ZipMember {
    std::string name;          // as stored, or converted from UTF-8
    uint32_t headerOffset = 0; // of its local file header
    uint32_t dataOffset = 0;   // header offset + 30 + name length + extra length
    uint32_t size = 0;         // uncompressed
    uint32_t storedSize = 0;   // as it lies in the archive
    uint32_t crc32 = 0;        // as stored; checked when the member is read
    uint32_t date = 0;         // DOS date
    uint32_t time = 0;         // DOS time
    bool deflated = false;
};

class CZipArchiveReader {
public:
    // Maps the file read-only and reads the member list.
    explicit CZipArchiveReader(const char* path);
    // Views the caller's block, which must outlive the reader, and reads the member list.
    CZipArchiveReader(const BYTE* data, DWORD size);
    ~CZipArchiveReader() = default;
    CZipArchiveReader(const CZipArchiveReader&) = delete;
    CZipArchiveReader& operator=(const CZipArchiveReader&) = delete;

    // The view is open and the archive has at least one member.
    bool IsValid() const;
    // Appends every member name in archive order; false when there are none.
    bool GetNames(std::vector<std::string>& names) const;
    // False for an index outside the list.
    bool IsDeflated(int index) const;
    // A stored member: points into the archive (the memory stays the archive's) with its size.
    // False for a deflated member, an index outside the list, or bytes whose CRC-32 is not the
    // one the header states.
    bool GetStoredMember(int index, const BYTE** data, DWORD* size) const;
    // A deflated member: a new[] block of its uncompressed size, filled by a raw inflate that must
    // reach the end of the stream within it; the caller frees it with delete[]. False (null, 0) for
    // a stored member, an index outside the list or damaged data (a stream that does not inflate,
    // or a CRC-32 of the result other than the header's).
    bool ExtractMember(int index, BYTE** data, DWORD* size) const;
    // Why the last GetStoredMember or ExtractMember refused a member (empty after a success).
    const std::string& LastError() const { return lastError_; }

    const std::vector<ZipMember>& Members() const { return members_; }

private:
    void ReadMemberList();
    const ZipMember* Member(int index) const;
    // False, with the error set, when the bytes' CRC-32 is not the member's.
    bool CheckCrc(const ZipMember& member, const BYTE* data, size_t size) const;

    CMappedFile view_;
    std::vector<ZipMember> members_;
    mutable std::string lastError_;
};
