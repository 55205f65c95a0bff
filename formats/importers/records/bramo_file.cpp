// Bramo object file headers, object blobs, geometry block splitting and the embedded texture table.
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/import_cursor.h"

#include <cstring>

namespace {

// Checks Bramo files, object blobs and embedded texture tables and finds their parts, without
// building a model. ReadBramoFile yields offsets and ReadObjectBlob pointers, and the block either
// one finds goes to SplitGeometryBlock. Ranges taken from the data are checked before the bytes
// behind them are read. Block, name-list and image pointers refer to the caller's buffer, which
// must outlive them.
constexpr size_t kDescriptorsOffset = 24;
// The fourth descriptor starts at 24 + 3 * 16 = 72. With the marker in its type field, its next
// two fields, at 76 and 80, hold the table offset and the count instead.
constexpr size_t kFourthDescriptorType = 72;
constexpr size_t kMoreDescriptorsOffset = 76;
constexpr size_t kDescriptorCountOffset = 80;
constexpr size_t kHeaderFlagsOffset = 92;
constexpr size_t kModelValueOffset = 108;
constexpr size_t kObjectNameOffset = 121;
constexpr size_t kBlockOffsetOffset = 220;
constexpr size_t kBlockLengthOffset = 224;
constexpr size_t kChecksumOffset = 228;

// Reads 16 bytes without a check; callers establish the range first.
DataRecordDescriptor DescriptorAt(const BYTE* p) {
    return {LoadU32(p), LoadU32(p + 4), LoadU32(p + 8), LoadU32(p + 12)};
}

} // namespace

bool IsBramoObjectData(const BYTE* data, DWORD size) {
    // This size test also covers the fixed header reads in ReadBramoFile, the last of which ends
    // at byte 232.
    if (!data || size < kBramoHeaderSize) return false;
    // Eight characters are compared from byte 1 on, without the terminator of the text.
    for (const char* version : kBramoVersionTexts)
        if (std::memcmp(data + 1, version, 8) == 0) return true;
    return false;
}

bool IsObjectBlob(const BYTE* data, DWORD size) {
    return data && size >= kObjectBlobHeaderSize && LoadU32(data) == kObjectBlobMagic &&
           LoadU32(data + 4) == 0;
}

bool ReadBramoFile(const BYTE* data, size_t size, BramoFile* file) {
    *file = BramoFile{};
    // The limit is tested before the cast, since a size of 4 GB + 256 would otherwise narrow to
    // 256.
    if (size > UINT32_MAX || !IsBramoObjectData(data, static_cast<DWORD>(size))) return false;
    const uint32_t flags = LoadU32(data + kHeaderFlagsOffset);
    // Bits 3, 4 and 5 become switches 0, 1 and 2: flags of 0x28 give 1, 0, 1.
    for (int i = 0; i < 3; ++i)
        file->switches.switches[i] = static_cast<BYTE>((flags >> (3 + i)) & 1);
    file->switches.value = LoadU32(data + kModelValueOffset);
    file->switches.valid = 1;
    const char* name = reinterpret_cast<const char*>(data + kObjectNameOffset);
    // The name field ends where the block offset begins, at most 99 characters; a name that fills
    // it needs no terminator.
    file->objectName.assign(name, strnlen(name, kBlockOffsetOffset - kObjectNameOffset));

    // Descriptors: up to four in the header, or three and the rest at a file offset.
    std::vector<DataRecordDescriptor> all;
    // A zero first type means no descriptors, whatever the other slots hold.
    if (LoadU32(data + kDescriptorsOffset) != 0) {
        if (LoadU32(data + kFourthDescriptorType) == kBramoMoreDescriptors) {
            const uint32_t count = LoadU32(data + kDescriptorCountOffset);
            const uint32_t offset = LoadU32(data + kMoreDescriptorsOffset);
            // The marker takes the fourth slot, so a file with it names at least three descriptors.
            if (count < 3 || !FitsIn(offset, uint64_t{count - 3} * kDataRecordDescriptorSize, size))
                return false;
            // With a count of 5, three descriptors come from the header and two from the table at
            // the offset.
            for (size_t i = 0; i < 3; ++i)
                all.push_back(DescriptorAt(data + kDescriptorsOffset + i * kDataRecordDescriptorSize));
            for (size_t i = 0; i < count - 3; ++i)
                all.push_back(DescriptorAt(data + offset + i * kDataRecordDescriptorSize));
        } else {
            // The count runs to the last slot with a non-zero type, so gaps are kept: types 20, 0,
            // 256, 0 give three descriptors, the middle one with type 0.
            size_t count = 1;
            for (size_t i = 1; i < kBramoHeaderDescriptors; ++i)
                if (LoadU32(data + kDescriptorsOffset + i * kDataRecordDescriptorSize) != 0) count = i + 1;
            for (size_t i = 0; i < count; ++i)
                all.push_back(DescriptorAt(data + kDescriptorsOffset + i * kDataRecordDescriptorSize));
        }
    }
    // A record whose bytes lie outside the file is left out.
    for (const DataRecordDescriptor& d : all)
        if (FitsIn(d.offset, d.size, size)) file->descriptors.push_back(d);

    file->blockOffset = LoadU32(data + kBlockOffsetOffset);
    file->blockLength = LoadU32(data + kBlockLengthOffset);
    // The range has to hold before the checksum walks over the block.
    if (!FitsIn(file->blockOffset, file->blockLength, size)) return false;
    const uint32_t sum = GeometryBlockChecksum(data + file->blockOffset, file->blockLength);
    return GeometryChecksumMatches(LoadU32(data + kChecksumOffset), sum);
}

bool SplitGeometryBlock(const BYTE* block, size_t length, bool withTextureNames, SplitBlock* out) {
    out->isObjectBody = false;
    out->geometry = PolygonGeometry{};
    out->body = ObjectBody{};
    const size_t tag = sizeof kEmbeddedObjectBodyTag;
    // The length test covers the tag and the magic after it, so both comparisons stay inside the
    // block. A tag without the magic is read as plain geometry.
    if (length >= tag + 4 && std::memcmp(block, kEmbeddedObjectBodyTag, tag) == 0 &&
        std::memcmp(block + tag, kObjectBodyMagic, 4) == 0) {
        // Set before the body is read, so it is true even when that read fails; callers must test
        // the result first.
        out->isObjectBody = true;
        return ReadObjectBody(block + tag, length - tag, &out->body);
    }
    return ReadGeometryBlock(block, length, withTextureNames, &out->geometry);
}

bool ReadObjectBlob(const BYTE* data, size_t size, ObjectBlobView* view) {
    *view = ObjectBlobView{};
    if (size > UINT32_MAX || !IsObjectBlob(data, static_cast<DWORD>(size))) return false;
    view->blockLength = LoadU32(data + 8);
    view->nameListLength = LoadU32(data + 12);
    // The name list is checked before the block because the block starts behind it: a list of 20
    // bytes puts the block at 68. The start is kept in 64 bits so that a huge list length cannot
    // wrap.
    if (!FitsIn(kObjectBlobHeaderSize, view->nameListLength, size)) return false;
    const uint64_t blockStart = kObjectBlobHeaderSize + uint64_t{view->nameListLength};
    if (!FitsIn(blockStart, view->blockLength, size)) return false;
    view->nameList = data + kObjectBlobHeaderSize;
    view->block = data + blockStart;
    return true;
}

std::vector<std::string> SplitNameList(const BYTE* list, size_t length) {
    std::vector<std::string> names;
    ImportCursor c(list, length);
    std::string name;
    // Position matters, because a name's index is its texture index. Reading stops at the first
    // empty name, so the result has no empty entries.
    while (c.CString(&name) && !name.empty())
        names.push_back(name);
    return names;
}

bool ReadEmbeddedTextureTable(const BYTE* data, size_t size, std::vector<EmbeddedTextureEntry>* entries) {
    entries->clear();
    ImportCursor c(data, size);
    uint16_t count = 0;
    // Each entry takes 6 bytes, so a count of 3 needs 18. With this checked, the reads in the loop
    // below need no test of their own.
    if (!c.U16(&count) || uint64_t{count} * 6 > c.Remaining()) return false;
    entries->resize(count);
    // The values are set aside because the images start only after the whole table, which takes a
    // second pass.
    std::vector<uint32_t> values(count);
    for (size_t i = 0; i < count; ++i) {
        uint16_t reference = 0;
        c.U16(&reference);
        c.U32(&values[i]);
        EmbeddedTextureEntry& e = (*entries)[i];
        // A reference of 0x8005 is texture 5 with a solid colour.
        e.textureIndex = reference & 0x7FFF;
        e.solidColour = (reference & 0x8000) != 0;
    }
    // Images follow back to back in entry order; one that runs past the record ends them.
    bool imagesLeft = true;
    for (size_t i = 0; i < count; ++i) {
        EmbeddedTextureEntry& e = (*entries)[i];
        const uint32_t value = values[i];
        if (e.solidColour) {
            e.colour = value & 0xFFFFFF;
        } else if (value & 0x80000000u) {
            const uint32_t position = value & 0x7FFFFFFF;
            // A value of 0x80000002 in entry 5 gives sameAs 2. In entries 0 to 2 it points at no
            // earlier entry, and sameAs stays -1.
            if (position < i) e.sameAs = static_cast<int32_t>(position);
        } else if (imagesLeft) {
            // Images have no offsets of their own, so after one that does not fit the start of the
            // next is unknown. Later colours and back references are still filled in, and the
            // function still returns true.
            if (!c.Span(value, &e.image)) {
                e.image = nullptr;
                imagesLeft = false;
            } else {
                e.imageSize = value;
            }
        }
    }
    return true;
}
