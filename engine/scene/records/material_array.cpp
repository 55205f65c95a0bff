// Reading and writing QPMA material arrays.
#include "engine/scene/records/material_array.h"

#include "engine/scene/records/blob_cursor.h"
#include "engine/scene/records/material_blob.h"

#include <limits>
#include <map>
#include <string>

namespace {

using records::BlobCursor;
using records::BlobWriter;

// The texture names a material array keeps in its string table.
constexpr char* MaterialRecord::*kArrayNames[] = {
    &MaterialRecord::colorTextureName,
    &MaterialRecord::bumpTextureName,
    &MaterialRecord::reflectionTextureName,
    &MaterialRecord::attachedModelName,
};

// Indices run from 0 to 65 535, so exactly this many texts can be numbered.
constexpr DWORD kMaxStrings = 0x10000; // blobs index the table with 16 bits

} // namespace

// Works from front to back and checks each count against the bytes left before using it to skip or
// reserve. The offsets and counts are stored only at the end; after a failure among the texts,
// strings may already hold some pointers.
HRESULT ReadMaterialArrayLayout(const BYTE* block, DWORD size, MaterialArrayLayout* layout) {
    if (!block || !layout) return E_INVALIDARG;
    *layout = MaterialArrayLayout{};
    BlobCursor in(block, size, 0);
    const uint32_t magic = in.U32();
    const uint32_t version = in.U32();
    in.Skip(4);
    const DWORD entryCount = in.U32();
    const DWORD materialCount = in.U32();
    const DWORD stringCount = in.U32();
    const DWORD stringTableSize = in.U32();
    // One test covers all seven reads, since a failed cursor yields zeros and stays failed.
    if (!in.Ok() || magic != kMaterialArrayMagic || version > kMaterialArrayVersion) return E_FAIL;

    // The tables must lie inside the block, the texts inside their table.
    if (entryCount > in.Remaining() / 4) return E_FAIL;
    // The check above divides the bytes left instead of multiplying the count, so a huge count
    // cannot wrap: with 100 bytes left, at most 25 entries pass.
    in.Skip(size_t{entryCount} * 4);
    const size_t stringsOffset = in.Offset();
    // Even an empty text takes its zero byte, so there cannot be more texts than table bytes. This
    // also bounds the reserve below.
    if (stringTableSize > in.Remaining() || stringCount > stringTableSize) return E_FAIL;
    // The cursor ends with the table, so a last text without its zero byte fails instead of
    // running on into the blobs.
    BlobCursor texts(block, stringsOffset + stringTableSize, stringsOffset);
    layout->strings.reserve(stringCount);
    for (DWORD i = 0; i < stringCount; ++i) {
        const char* text = texts.TextInPlace();
        if (!text) return E_FAIL;
        layout->strings.push_back(text);
    }
    // Every stored blob carries at least the smallest header.
    const size_t blobsOffset = stringsOffset + stringTableSize;
    if (materialCount > (size - blobsOffset) / kMaterialBlobV1HeaderSize) return E_FAIL;

    layout->entryCount = entryCount;
    layout->materialCount = materialCount;
    layout->stringTableSize = stringTableSize;
    layout->stringsOffset = static_cast<DWORD>(stringsOffset);
    layout->blobsOffset = static_cast<DWORD>(blobsOffset);
    return S_OK;
}

HRESULT DecodeMaterialArray(const BYTE* block, DWORD size, DecodedMaterialArray* out) {
    if (!block || !out) return E_INVALIDARG;
    *out = DecodedMaterialArray{};
    MaterialArrayLayout layout;
    if (const HRESULT hr = ReadMaterialArrayLayout(block, size, &layout); FAILED(hr)) return hr;
    bool complete = true;

    BlobCursor entries(block, size, kMaterialArrayHeaderSize);
    out->entries.resize(layout.entryCount);
    for (int32_t& entry : out->entries) {
        entry = entries.I32();
        // With 3 materials, -1 and 0 to 2 are good. A 3 is kept as stored and only turns the
        // result into S_FALSE, so callers must check an entry before indexing with it.
        if (entry != kMaterialArrayNoEntry &&
            (entry < 0 || static_cast<DWORD>(entry) >= layout.materialCount))
            complete = false;
    }

    // All slots exist from the start and begin null, so a blob that fails does not shift the
    // numbers of the later materials.
    out->records.resize(layout.materialCount);
    DWORD position = layout.blobsOffset;
    bool readable = true; // false once a blob could neither be read nor stepped over
    for (MaterialRecordPtr& record : out->records) {
        // Without the length of one blob the start of the next is unknown, so the remaining slots
        // stay null.
        if (!readable) {
            complete = false;
            continue;
        }
        const BYTE* blob = block + position;
        // This cannot wrap: position grows only by sizes that were checked against the bytes
        // remaining.
        const DWORD remaining = size - position;
        MaterialRecord* decoded = nullptr;
        DWORD used = 0;
        if (DecodeMaterialBlob(blob, remaining, &decoded, layout.strings.data(),
                               static_cast<DWORD>(layout.strings.size()), &used)) {
            record.reset(decoded);
            position += used;
            continue;
        }
        // A blob of a kind this reader does not know still says how long it is.
        complete = false;
        // The size field follows the 4-byte version. With 300 bytes left, an unknown blob of size
        // 200 is stepped over, while a size of 4 or 301 ends the reading.
        BlobCursor header(blob, remaining, 4);
        const DWORD blobSize = header.U32();
        if (header.Ok() && blobSize >= kMaterialArrayMinBlobSize && blobSize <= remaining)
            position += blobSize;
        else
            readable = false;
    }
    // Moved only now, because the loop hands this table to each blob. The pointers still lead into
    // block, which must outlive their use.
    out->strings = std::move(layout.strings);
    out->usedSize = position;
    return complete ? S_OK : S_FALSE;
}

HRESULT EncodeMaterialArray(const int32_t* entries, DWORD entryCount, const MaterialRecord* const* records,
                            DWORD materialCount, BYTE** block, DWORD* size) {
    if (!block || !size) return E_INVALIDARG;
    *block = nullptr;
    *size = 0;
    if ((entryCount && !entries) || (materialCount && !records)) return E_INVALIDARG;
    for (DWORD i = 0; i < entryCount; ++i)
        if (entries[i] != kMaterialArrayNoEntry &&
            (entries[i] < 0 || static_cast<DWORD>(entries[i]) >= materialCount))
            return E_INVALIDARG;
    for (DWORD i = 0; i < materialCount; ++i)
        if (!records[i]) return E_INVALIDARG;

    // The texts, numbered in byte order.
    std::map<std::string, uint16_t> texts;
    // A text already present is not added again. The material's own name is not among these
    // fields; it stays inside its blob.
    for (DWORD i = 0; i < materialCount; ++i)
        for (char* MaterialRecord::*field : kArrayNames)
            if (const char* name = records[i]->*field) texts.emplace(name, 0);
    // This must come before the numbering, where a 16-bit counter would otherwise give two texts
    // the same index.
    if (texts.size() > kMaxStrings) return E_FAIL;
    MaterialNameIndexMap numbers;
    uint64_t tableSize = 0;
    uint16_t number = 0;
    for (auto& [text, index] : texts) {
        // The map runs in sorted order: "b.tga", "a.tga", "b.tga" give a.tga 0 and b.tga 1, with a
        // table of 12 bytes.
        index = number++;
        numbers.emplace(text, index);
        tableSize += text.size() + 1;
    }

    // The blobs are made first because the block's size depends on theirs. The smart pointers free
    // the finished ones if a later one fails.
    std::vector<std::unique_ptr<BYTE[]>> blobs(materialCount);
    std::vector<DWORD> blobSizes(materialCount);
    uint64_t total = kMaterialArrayHeaderSize + uint64_t{entryCount} * 4 + tableSize;
    for (DWORD i = 0; i < materialCount; ++i) {
        BYTE* blob = nullptr;
        if (!EncodeMaterialBlob(*records[i], &numbers, &blob, &blobSizes[i])) return E_FAIL;
        blobs[i].reset(blob);
        total += blobSizes[i];
    }
    if (total > std::numeric_limits<DWORD>::max()) return E_FAIL;

    // BlobWriter checks no bounds, so total must cover every byte written below.
    auto* data = new BYTE[total];
    BlobWriter w(data);
    w.U32(kMaterialArrayMagic);
    w.U32(kMaterialArrayVersion);
    w.U32(0);
    w.U32(entryCount);
    w.U32(materialCount);
    w.U32(static_cast<uint32_t>(texts.size()));
    w.U32(static_cast<uint32_t>(tableSize));
    for (DWORD i = 0; i < entryCount; ++i)
        w.I32(entries[i]);
    // Walks the same map in the same order as the numbering, so each text's place in the table
    // matches the index in the blobs.
    for (const auto& entry : texts)
        w.Text(entry.first.c_str());
    for (DWORD i = 0; i < materialCount; ++i)
        w.Bytes(blobs[i].get(), blobSizes[i]);
    *block = data;
    *size = static_cast<DWORD>(total);
    return S_OK;
}
