/*
 * Packs the materials and part group words of a list of objects into one byte block, and applies
 * such a block to objects again. Building writes one entry per object into a part table and one
 * material per slot into an array. Applying walks both with running indexes, since the table names
 * no object, so the objects must come in the same order and with the same slot counts as when the
 * block was built. The layout reader runs first and hands out pointers into the caller's bytes,
 * which must outlive them.
 */
#include "converter/app/material_file.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "platform/base/little_endian.h"
#include "platform/win32/files.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace {

uint32_t ReadWord(const BYTE* p) {
    return platform::base::LoadU32(p);
}

void AppendWord(std::vector<BYTE>& out, uint32_t value) {
    platform::base::AppendU32(out, value);
}

// The three leading fields go out low byte first and the last eight bytes as they stand, so
// kMaterialFileId starts F9 4D C6 E2 51 9F 13 4F in the file, whatever the memory layout of GUID.
void AppendGuid(std::vector<BYTE>& out, const GUID& id) {
    AppendWord(out, id.Data1);
    out.push_back(static_cast<BYTE>(id.Data2));
    out.push_back(static_cast<BYTE>(id.Data2 >> 8));
    out.push_back(static_cast<BYTE>(id.Data3));
    out.push_back(static_cast<BYTE>(id.Data3 >> 8));
    out.insert(out.end(), id.Data4, id.Data4 + 8);
}

bool StartsWithIdentifier(const BYTE* data, size_t size) {
    if (size < 16) return false;
    std::vector<BYTE> id;
    AppendGuid(id, kMaterialFileId);
    return std::memcmp(data, id.data(), 16) == 0;
}

// The context must be a std::vector<int32_t>. Two words per call give the pairs that
// ApplyMaterialFile expects behind each part count.
void CollectPartWords(void* context, int32_t first, int32_t second) {
    auto* words = static_cast<std::vector<int32_t>*>(context);
    words->push_back(first);
    words->push_back(second);
}

// A negative count becomes 0 here; cast directly, it would turn into a huge slot number.
DWORD SlotCount(const qornvis::qvhObjectWrapper& object) {
    const int32_t count = object.GetMaterialCount();
    return count > 0 ? static_cast<DWORD>(count) : 0;
}

// Gives the objects the array's materials in slot order; false when the array does not read.
bool ApplyMaterialArray(const BYTE* data, size_t size, qornvis::ObjectWrapperVector& objects,
                        MaterialFileApplied* applied) {
    // The loader takes a 32-bit size, and a larger one would be cut short by the cast below.
    if (size > std::numeric_limits<DWORD>::max()) return false;
    Material_** materials = nullptr;
    DWORD count = 0;
    if (FAILED(LoadMaterialArray(data, static_cast<DWORD>(size), &materials, &count, nullptr))) return false;
    DWORD next = 0;
    for (qornvis::qvhObjectWrapper& object : objects) {
        const DWORD slots = SlotCount(object);
        // next never passes count, so the subtraction cannot wrap. With 5 materials and two
        // objects of 3 slots, the first takes 0 to 2; the second finds 2 left and ends the loop.
        if (count - next < slots) break;
        for (DWORD slot = 0; slot < slots; ++slot, ++next)
            if (materials[next]) SetObjectMaterial(object.Get(), slot, materials[next]);
        // Counts objects reached, even one without slots or with only null entries, which leave
        // the slot's present material alone.
        ++applied->materialObjects;
    }
    if (materials) ReleasePartArray(&materials, count);
    return true;
}

} // namespace

MaterialFileRead ReadMaterialFileLayout(const BYTE* data, size_t size, MaterialFileLayout* layout) {
    *layout = MaterialFileLayout{};
    if (!StartsWithIdentifier(data, size)) {
        layout->materialArray = data;
        layout->materialArraySize = size;
        return MaterialFileRead::kOk;
    }
    layout->identified = true;
    // An identified file can still end inside its header. This test also keeps the subtraction of
    // the header size below from wrapping.
    if (size < kMaterialFileHeaderSize) return MaterialFileRead::kTruncated;
    if (ReadWord(data + 16) != kMaterialFileVersion) return MaterialFileRead::kWrongVersion;
    // Dividing the space left avoids an overflow in 4N: a 40-byte file has room for (40 - 24) / 4
    // = 4 words, so a count of 5 is refused.
    const uint32_t words = ReadWord(data + 20);
    // 24 + 4N must lie inside the file before the table or the array behind it is touched.
    if (words > (size - kMaterialFileHeaderSize) / 4) return MaterialFileRead::kTruncated;
    layout->partTable = data + kMaterialFileHeaderSize;
    layout->partWords = words;
    layout->materialArray = layout->partTable + size_t{words} * 4;
    layout->materialArraySize = size - kMaterialFileHeaderSize - size_t{words} * 4;
    return MaterialFileRead::kOk;
}

// Three words and a 10-byte array give 24 + 12 + 10 = 46 bytes. The word count must fit 32 bits,
// as it is stored in one word.
std::vector<BYTE> ComposeMaterialFile(const std::vector<int32_t>& partTable, const BYTE* materialArray,
                                      size_t materialArraySize) {
    std::vector<BYTE> out;
    out.reserve(kMaterialFileHeaderSize + partTable.size() * 4 + materialArraySize);
    AppendGuid(out, kMaterialFileId);
    AppendWord(out, kMaterialFileVersion);
    AppendWord(out, static_cast<uint32_t>(partTable.size()));
    for (int32_t word : partTable)
        AppendWord(out, static_cast<uint32_t>(word));
    if (materialArraySize) out.insert(out.end(), materialArray, materialArray + materialArraySize);
    return out;
}

MaterialFileApplied ApplyMaterialFile(const BYTE* data, size_t size, qornvis::ObjectWrapperVector& objects) {
    MaterialFileApplied applied;
    MaterialFileLayout layout;
    if (!data || ReadMaterialFileLayout(data, size, &layout) != MaterialFileRead::kOk) return applied;
    if (!ApplyMaterialArray(layout.materialArray, layout.materialArraySize, objects, &applied))
        return applied;
    // Set before the part table is looked at, so a bare array or a bad table entry still counts as
    // read.
    applied.read = true;
    if (!layout.identified) return applied;
    uint32_t at = 0;
    for (qornvis::qvhObjectWrapper& object : objects) {
        if (at >= layout.partWords) break;
        const uint32_t parts = ReadWord(layout.partTable + size_t{at} * 4);
        ++at;
        const uint32_t left = layout.partWords - at;
        // An entry is a count and then two words per part. With 7 table words, 6 remain after the
        // first count, so 3 parts fit and 4 stop the loop. Halving what is left keeps parts * 2
        // from overflowing, and a negative count, read as a large unsigned one, fails here too.
        if (parts > left / 2) break;
        std::vector<int32_t> words(size_t{parts} * 2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<int32_t>(ReadWord(layout.partTable + (at + i) * 4));
        at += parts * 2;
        if (!object.SetPartMaterialGroups(static_cast<int32_t>(parts), words)) break;
        ++applied.partObjects;
    }
    return applied;
}

// On failure *bytes keeps its old content. Objects without a single slot between them count as a
// failure, even if they have part words.
bool BuildMaterialFile(const qornvis::ObjectWrapperVector& objects, IP3DMatBlobReplaceName* replacer,
                       std::vector<BYTE>* bytes) {
    std::vector<int32_t> partTable;
    std::vector<Material_*> materials;
    for (const qornvis::qvhObjectWrapper& object : objects) {
        std::vector<int32_t> words;
        const int32_t parts = object.VisitPartMaterials(&words, &CollectPartWords);
        partTable.push_back(parts);
        partTable.insert(partTable.end(), words.begin(), words.end());
        for (DWORD slot = 0; slot < SlotCount(object); ++slot) {
            Material_* material = nullptr;
            GetObjectMaterial(object.Get(), slot, &material, nullptr);
            // An empty slot is stored as null, since leaving it out would shift the materials
            // after it into wrong slots.
            materials.push_back(material);
        }
    }
    BYTE* block = nullptr;
    DWORD size = 0;
    const HRESULT encoded = materials.empty()
                                ? E_INVALIDARG
                                : SaveMaterialArray(materials.data(), static_cast<DWORD>(materials.size()),
                                                    &block, &size, replacer);
    // The references taken in the slot loop are given back whether or not encoding worked, but not
    // before it, because the encoder reads these materials.
    for (Material_*& material : materials)
        if (material) QVReleaseMaterial(&material);
    if (FAILED(encoded) || !block) {
        delete[] block;
        return false;
    }
    *bytes = ComposeMaterialFile(partTable, block, size);
    delete[] block;
    return true;
}

std::vector<BYTE> ReadWholeFile(const std::string& path, size_t maxSize) {
    // Opening at the end makes tellg return the length, so the limit is checked before memory is
    // taken; the read then has to seek back to 0. An empty file gives the same answer as an
    // unreadable one.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff length = in.tellg();
    if (length <= 0 || static_cast<unsigned long long>(length) > maxSize) return {};
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return {};
    return bytes;
}
