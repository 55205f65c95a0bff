/*
 * Walks the headers of a PE image to its section table, finds the resource block and copies the
 * resources listed there into a flat list. ReadPeResources checks the headers and picks the
 * section that holds the block, then gives a Reader the whole file and a window onto the block.
 * Reader recurses through the type, name and language levels, gathering the key parts in one
 * shared BundleEntry that is copied out at the lowest level. Offsets within the tree count from
 * the start of the block, while resource data is given by image address and goes through the
 * section table. A failed check ends the walk and leaves the caller an empty list.
 */
#include "platform/win32/pe_resources.h"

#include "platform/base/little_endian.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

namespace platform::win32 {
namespace {

constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kDirectoryHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 8;
constexpr size_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;

// A view of bytes held elsewhere; the buffer must outlive it.
struct Bytes {
    const uint8_t* data;
    size_t size;
    // Compares length with what remains after offset, so no sum can wrap: with size 100, offset 96
    // and length 8 fail because 8 > 4.
    bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    // Only after Has() said the bytes are there.
    uint16_t U16(size_t offset) const { return base::LoadU16(data + offset); }
    uint32_t U32(size_t offset) const { return base::LoadU32(data + offset); }
};

// One row of the section table: where the section lies in the loaded image and where its raw bytes
// lie in the file.
struct Section {
    uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

class Reader {
public:
    Reader(Bytes file, std::vector<Section> sections, size_t blockOffset, size_t blockSize)
        : file_(file), sections_(std::move(sections)), block_{file.data + blockOffset, blockSize} {}

    // Walks one table and recurses into its subdirectories; level is 0 for types, 1 for names, 2
    // for languages. Since level 2 accepts data entries only, a table that points back to itself
    // cannot recurse without end. On failure the entries already in out stay there until
    // ReadPeResources clears them.
    bool Directory(size_t offset, int level, BundleEntry& current, std::vector<BundleEntry>* out) {
        if (!block_.Has(offset, kDirectoryHeaderSize)) return false;
        // The header counts named and numbered entries separately, but both kinds stand in one
        // array after it. Two u16 counts give at most 131070, so the byte size checked next cannot
        // overflow.
        const size_t count = size_t{block_.U16(offset + 12)} + block_.U16(offset + 14);
        if (!block_.Has(offset + kDirectoryHeaderSize, count * kDirectoryEntrySize)) return false;
        // Directories may share subdirectories; the entries walked are bounded, not only those kept.
        visited_ += count;
        // visited_ runs on across all tables of the walk; with kMaxPeResources at 65536 the limit
        // is 262144 entries.
        if (visited_ > kMaxPeResources * 4) return false;
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = offset + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            const uint32_t name = block_.U32(entry);
            const uint32_t target = block_.U32(entry + 4);
            ResourceKey key;
            // The high bit tells a string name from a number: 0x80000120 is the name at block
            // offset 0x120, 0x00000006 is the id 6.
            if (name & kHighBit) {
                if (!Name(name & ~kHighBit, &key)) return false;
            } else {
                if (name > 0xFFFF) return false;
                key.id = static_cast<uint16_t>(name);
            }
            // Type, name, language: subdirectories above the language, data entries at it.
            const bool isDirectory = (target & kHighBit) != 0;
            if (isDirectory != (level < 2)) return false;
            // The key part is stored before descending, so a data entry finds the type and name of
            // its own path in current, not those of an earlier sibling.
            if (level == 0) {
                current.type = key;
            } else if (level == 1) {
                current.name = key;
            } else {
                if (key.IsName()) return false;
                current.language = key.id;
            }
            if (isDirectory) {
                if (!Directory(target & ~kHighBit, level + 1, current, out)) return false;
            } else {
                if (out->size() >= kMaxPeResources || !Data(target, current, out)) return false;
            }
        }
        return true;
    }

private:
    // A name: a u16 count of UTF-16 units, upper-cased ASCII; other letters are kept as they are.
    bool Name(size_t offset, ResourceKey* key) const {
        if (!block_.Has(offset, 2)) return false;
        const size_t length = block_.U16(offset);
        // The length is checked before the string is allocated; the 2 steps over the count itself.
        if (length == 0 || length > kMaxResourceName || !block_.Has(offset + 2, length * 2)) return false;
        std::u16string text(length, u'\0');
        for (size_t i = 0; i < length; ++i) {
            char16_t c = static_cast<char16_t>(block_.U16(offset + 2 + i * 2));
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            text[i] = c;
        }
        key->name.clear();
        for (size_t i = 0; i < text.size();) {
            // A surrogate pair becomes one code point and an unpaired surrogate becomes U+FFFD, so
            // the key is valid UTF-8 whatever the file holds.
            const base::Utf16Step step = base::DecodeUtf16(text.data() + i, text.size() - i);
            base::AppendUtf8(key->name, step.lone ? char32_t{0xFFFD} : step.codePoint);
            i += step.length;
        }
        return true;
    }

    // The data entry itself lies in the block, but the bytes it names are given by image address
    // and may lie in another section, hence the lookup through FileOffset.
    bool Data(size_t offset, const BundleEntry& current, std::vector<BundleEntry>* out) const {
        if (!block_.Has(offset, kDataEntrySize)) return false;
        const uint32_t rva = block_.U32(offset);
        const uint32_t size = block_.U32(offset + 4);
        size_t fileOffset = 0;
        if (!FileOffset(rva, size, &fileOffset)) return false;
        BundleEntry entry = current;
        entry.data.assign(file_.data + fileOffset, file_.data + fileOffset + size);
        out->push_back(std::move(entry));
        return true;
    }

    // The file bytes of an address range, which must lie inside one section's raw bytes.
    bool FileOffset(uint32_t rva, uint32_t size, size_t* offset) const {
        for (const Section& s : sections_) {
            if (rva < s.virtualAddress) continue;
            // Taken in 64 bits so that adding size cannot wrap. For a section at 0x3000 with 0x400
            // raw bytes at file offset 0x1200, address 0x3010 is 0x10 inside and maps to 0x1210.
            const uint64_t inside = uint64_t{rva} - s.virtualAddress;
            if (inside + size > s.rawSize) continue;
            if (!file_.Has(s.rawOffset, s.rawSize)) return false;
            *offset = s.rawOffset + static_cast<size_t>(inside);
            return true;
        }
        return false;
    }

    Bytes file_;
    std::vector<Section> sections_;
    Bytes block_;
    size_t visited_ = 0;
};

} // namespace

bool ReadPeResources(const uint8_t* data, size_t size, std::vector<BundleEntry>* out) {
    out->clear();
    const Bytes file{data, size};
    // 0x40 bytes is the length of the DOS header, whose last field, at 0x3C, gives the offset of
    // the PE header.
    if (!file.Has(0, 0x40) || !LooksLikePe(data, size)) return false;
    const size_t pe = file.U32(0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte file header; the optional header follows
    // them.
    if (!file.Has(pe, 24) || std::memcmp(data + pe, "PE\0\0", 4) != 0) return false;
    const size_t sectionCount = file.U16(pe + 6);
    const size_t optionalSize = file.U16(pe + 20);
    const size_t optional = pe + 24;
    if (!file.Has(optional, optionalSize) || optionalSize < 2) return false;
    const uint16_t magic = file.U16(optional);
    // Where the number of data directories stands in the optional header, which differs between
    // PE32 and PE32+. The resource slot follows at 92 + 4 + 2 * 8 = 112 or at 108 + 4 + 2 * 8 =
    // 128.
    size_t countAt = 0;
    if (magic == 0x10B)
        countAt = 92;
    else if (magic == 0x20B)
        countAt = 108;
    else
        return false;
    if (optionalSize < countAt + 4) return false;
    const uint32_t directories = file.U32(optional + countAt);
    const size_t resourceAt = countAt + 4 + kResourceDirectoryIndex * 8;
    // The section table begins where the declared size of the optional header ends, so that size
    // must be used rather than a fixed one.
    const size_t sectionsAt = optional + optionalSize;
    if (!file.Has(sectionsAt, sectionCount * kSectionHeaderSize)) return false;
    std::vector<Section> sections;
    for (size_t i = 0; i < sectionCount; ++i) {
        const size_t s = sectionsAt + i * kSectionHeaderSize;
        sections.push_back({file.U32(s + 12), file.U32(s + 8), file.U32(s + 16), file.U32(s + 20)});
    }
    // A header too short to have a resource slot is still a valid image, one without resources.
    if (directories <= kResourceDirectoryIndex || optionalSize < resourceAt + 8) return true;
    const uint32_t rva = file.U32(optional + resourceAt);
    const uint32_t blockSize = file.U32(optional + resourceAt + 4);
    if (rva == 0 && blockSize == 0) return true;
    // The resource block as its section holds it (a section's raw bytes may be shorter than the
    // size the directory gives: the rest of the block does not exist in the file).
    for (const Section& s : sections) {
        if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize) continue;
        if (!file.Has(s.rawOffset, s.rawSize)) return false;
        const size_t inside = rva - s.virtualAddress;
        // If the directory claims 0x1000 bytes and the section has 0x600 left, Reader sees 0x600,
        // and an offset beyond them fails its Has() check.
        const size_t available = std::min<size_t>(blockSize, s.rawSize - inside);
        Reader reader(file, sections, s.rawOffset + inside, available);
        BundleEntry current;
        if (!reader.Directory(0, 0, current, out)) {
            out->clear();
            return false;
        }
        // A type, name and language given twice makes the directory ambiguous.
        std::set<std::tuple<ResourceKey, ResourceKey, uint16_t>> seen;
        // Name() has already upper-cased ASCII letters, so names that differ only in that case
        // count as duplicates here.
        for (const BundleEntry& e : *out)
            if (!seen.insert({e.type, e.name, e.language}).second) {
                out->clear();
                return false;
            }
        return true;
    }
    // A resource block was declared, but its address lies in no section's raw bytes.
    return false;
}

} // namespace platform::win32
