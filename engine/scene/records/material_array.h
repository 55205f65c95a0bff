// The QPMA material array: a list of material slots stored with the materials they use, as P3D
// files and the converter keep them. Little-endian 32-bit fields:
//
//   0  "QPMA"                 16  material count M
//   4  version (1; 0 reads)   20  string count S
//   8  0, not read            24  string table size T
//  12  entry count N          28  N entries: the material number of each slot, -1 for none
//
// then the string table (S zero-terminated texts, T bytes) and M material blobs, each as long as
// its own header says. The blobs name their textures by index into the string table.
//
// This layer works on records and needs no engine; engine/scene/material_array.h makes materials.
#pragma once

#include "engine/scene/records/material_record.h"

#include <memory>
#include <vector>

constexpr uint32_t kMaterialArrayMagic = 0x414D5051; // "QPMA"
constexpr uint32_t kMaterialArrayVersion = 1;
constexpr DWORD kMaterialArrayHeaderSize = 28;
constexpr int32_t kMaterialArrayNoEntry = -1;
// A failed blob is stepped over by its size field when that field covers at least this much.
constexpr DWORD kMaterialArrayMinBlobSize = 8;

struct MaterialRecordDeleter {
    void operator()(MaterialRecord* record) const { FreeMaterialRecord(&record); }
};
using MaterialRecordPtr = std::unique_ptr<MaterialRecord, MaterialRecordDeleter>;

// Where the parts of a block lie; the texts are pointers into the block.
struct MaterialArrayLayout {
    DWORD entryCount = 0;
    DWORD materialCount = 0;
    DWORD stringTableSize = 0;
    DWORD stringsOffset = 0;
    DWORD blobsOffset = 0;
    std::vector<const char*> strings;
};

// Reads the header, checks that the entry table and the string table lie inside the size, that the
// string table holds its S texts and that the rest can hold M blobs. E_INVALIDARG for null
// arguments, E_FAIL for a wrong magic, a version above 1 or a table that does not fit.
HRESULT ReadMaterialArrayLayout(const BYTE* block, DWORD size, MaterialArrayLayout* layout);

struct DecodedMaterialArray {
    std::vector<int32_t> entries;           // as stored
    std::vector<MaterialRecordPtr> records; // one per material; null where the blob could not be read
    std::vector<const char*> strings;       // into the block
    DWORD usedSize = 0;                     // header, tables and the blobs read or stepped over
};

// Decodes a block of `size` bytes; nothing beyond it is read. S_OK when every blob was read and
// every entry names a material or none; S_FALSE when a blob could not be read (its material stays
// null; a readable size field steps over it, else the blobs after it are not read) or an entry
// names no stored material; failures of ReadMaterialArrayLayout otherwise.
HRESULT DecodeMaterialArray(const BYTE* block, DWORD size, DecodedMaterialArray* out);

// Writes a block (new[], the caller frees it) of the entries (each -1 or below materialCount) and
// the records. Every texture name of the records goes once into the string table, in byte order.
// E_INVALIDARG for null arrays with a count, a null record or an entry out of range; E_FAIL when
// there are more than 65 536 texts or the block would pass 4 GiB.
HRESULT EncodeMaterialArray(const int32_t* entries, DWORD entryCount, const MaterialRecord* const* records,
                            DWORD materialCount, BYTE** block, DWORD* size);
