// Bramo object files (.jqo, .lmo) and object blobs, the database form of the same objects.
//
// Bramo file header (256 bytes, little-endian): byte 0 not examined; bytes 1-8 one of the version
// texts; at 24 up to four 16-byte data-record descriptors (none when the u32 at 24 is 0; with
// 0xFFFFFFFF at 72 the u32 at 76 is the file offset of the descriptors after the third and the
// u32 at 80 their total count); at 92 header flags (bits 3, 4, 5: the model switches); at 108 the
// model value; at 121 the object name; at 220, 224 and 228 the geometry block's file offset,
// length and checksum (the byte sum, or the byte sum plus 1).
//
// Object blob: u32 0xA7B6C5D4, u32 0, u32 geometry block length, u32 name-list length, 32 bytes
// not read, the name list (zero-terminated names ending with an empty name: the texture names by
// index), then the geometry block, which has no texture-name section.
#pragma once

#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/object_body.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kBramoHeaderSize = 256;
inline constexpr char kBramoVersionTexts[4][9] = {"JQO V1.0", "JQO V1.1", "LMO V1.0", "LMO V1.1"};
constexpr uint32_t kBramoMoreDescriptors = 0xFFFFFFFF;
constexpr size_t kDataRecordDescriptorSize = 16;
constexpr size_t kBramoHeaderDescriptors = 4;

constexpr uint32_t kObjectBlobMagic = 0xA7B6C5D4;
constexpr size_t kObjectBlobHeaderSize = 48;

// Data record types with a meaning for the geometry block's model.
constexpr uint32_t kRecordTypeAnimation = 20;
constexpr uint32_t kRecordTypeTextureTable = 256;
constexpr uint32_t kRecordTypeKeepObjectsApart = 0x10000;

struct DataRecordDescriptor {
    uint32_t type = 0;
    uint32_t offset = 0; // from the start of the file (or of the record buffer)
    uint32_t size = 0;
    uint32_t reserved = 0;
};

// Three switches from the header flags, the model value and whether they are valid.
struct ModelSwitches {
    BYTE switches[3] = {};
    uint32_t value = 0;
    BYTE valid = 0;
};

struct BramoFile {
    ModelSwitches switches;
    std::string objectName;
    // Only descriptors whose bytes lie inside the file.
    std::vector<DataRecordDescriptor> descriptors;
    uint32_t blockOffset = 0;
    uint32_t blockLength = 0;
};

bool IsBramoObjectData(const BYTE* data, DWORD size);
bool IsObjectBlob(const BYTE* data, DWORD size);

// The header, its descriptors and the geometry block's place and checksum. False for data that
// is no Bramo file, a descriptor table or geometry block outside the file, or a wrong checksum.
bool ReadBramoFile(const BYTE* data, size_t size, BramoFile* file);

// What a geometry block turned out to be: a block of its own or an embedded object body.
struct SplitBlock {
    bool isObjectBody = false;
    PolygonGeometry geometry; // a plain block
    ObjectBody body;          // an embedded object body
};
// Reads a block (or the object body it embeds). False when it does not fit its length.
bool SplitGeometryBlock(const BYTE* block, size_t length, bool withTextureNames, SplitBlock* out);

struct ObjectBlobView {
    const BYTE* nameList = nullptr;
    uint32_t nameListLength = 0;
    const BYTE* block = nullptr;
    uint32_t blockLength = 0;
};
// False when the blob's name list or geometry block reaches beyond the data.
bool ReadObjectBlob(const BYTE* data, size_t size, ObjectBlobView* view);

// The names of a list of zero-terminated names that ends with an empty name; a name that runs past
// the list's end is not taken.
std::vector<std::string> SplitNameList(const BYTE* list, size_t length);

// One entry of the embedded texture table (record type 256).
struct EmbeddedTextureEntry {
    uint16_t textureIndex = 0; // bits 0-14 of the reference
    bool solidColour = false;  // bit 15 of the reference
    uint32_t colour = 0;       // 0xRRGGBB, for a solid colour
    int32_t sameAs = -1;       // an earlier entry whose texture this one uses
    const BYTE* image = nullptr;
    uint32_t imageSize = 0;
};
// u16 count, count entries of a u16 reference and a u32 value, then the images back to back in
// entry order. Entries whose image runs past the record, and references to an entry that is not
// an earlier one, keep no image. False when the entry table itself does not fit.
bool ReadEmbeddedTextureTable(const BYTE* data, size_t size, std::vector<EmbeddedTextureEntry>* entries);
