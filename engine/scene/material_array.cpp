// QPMA material arrays of materials.
#include "engine/scene/material_array.h"

#include "engine/render/all_globals.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/records/material_array.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Turns arrays of material pointers into one stored block and back, with plain records as the
// middle form. Saving numbers each distinct pointer, takes one record of it and passes the slot
// numbers and records to the encoder. Loading decodes the block, creates one material per usable
// record, then gives the slots their own references. Listing the names reads just the layout, so
// it creates no material and needs no started engine.
constexpr char* MaterialRecord::*kReplacedNames[] = {
    &MaterialRecord::colorTextureName,
    &MaterialRecord::bumpTextureName,
    &MaterialRecord::reflectionTextureName,
    &MaterialRecord::attachedModelName,
};

// Puts the replacer's text in place of each texture name it maps.
void ReplaceNames(MaterialRecord& record, IP3DMatBlobReplaceName& replacer) {
    for (char* MaterialRecord::*field : kReplacedNames) {
        char*& name = record.*field;
        if (!name) continue;
        const char* replaced = replacer.ReplaceName(name);
        // Pointers are compared, not texts: an equal text at another address is still copied.
        if (!replaced || replaced == name) continue;
        // The copy is made before the old text is deleted, because the answer may point into that
        // text.
        char* copy = CopyName(replaced).release();
        delete[] name;
        name = copy;
    }
}

} // namespace

HRESULT SaveMaterialArray(Material_* const* materials, DWORD count, BYTE** block, DWORD* size,
                          IP3DMatBlobReplaceName* replacer) {
    // A refused call leaves the outputs untouched; after this check they are cleared, so a failed
    // record returns null and 0.
    if (!materials || count == 0 || !block || !size) return E_INVALIDARG;
    *block = nullptr;
    *size = 0;
    std::unordered_map<const Material_*, int32_t> numbers;
    std::vector<int32_t> entries(count, kMaterialArrayNoEntry);
    std::vector<MaterialRecordPtr> records;
    for (DWORD i = 0; i < count; ++i) {
        const Material_* material = materials[i];
        if (!material) continue;
        // The list size is read before the record is appended, so the number is the record's
        // index. Slots A, null, B, A become 0, no entry, 1, 0 with two records.
        auto [it, added] = numbers.emplace(material, static_cast<int32_t>(records.size()));
        if (added) {
            MaterialRecord* record = nullptr;
            if (FAILED(GetMaterialRecord(material, &record))) return E_FAIL;
            // The list owns the record before its names are replaced, so an exception there still
            // frees it.
            records.emplace_back(record);
            if (replacer) ReplaceNames(*record, *replacer);
        }
        entries[i] = it->second;
    }
    // The encoder takes raw pointers; the list above stays their owner until it returns.
    std::vector<const MaterialRecord*> plain;
    plain.reserve(records.size());
    for (const MaterialRecordPtr& record : records)
        plain.push_back(record.get());
    return EncodeMaterialArray(entries.data(), count, plain.data(), static_cast<DWORD>(plain.size()), block,
                               size);
}

HRESULT LoadMaterialArray(const BYTE* block, DWORD size, Material_*** array, DWORD* count, DWORD* usedSize) {
    if (array) *array = nullptr;
    if (count) *count = 0;
    if (usedSize) *usedSize = 0;
    if (!StartedEngine()) return E_FAIL;
    if (!block || !array || !count) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        DecodedMaterialArray decoded;
        HRESULT hr = DecodeMaterialArray(block, size, &decoded);
        if (FAILED(hr)) return hr;

        // The reader's own references go however the load ends: a material that no slot uses goes.
        struct Held {
            std::vector<Material_*> materials;
            ~Held() {
                for (Material_* material : materials)
                    if (material) material->Release();
            }
        } held{std::vector<Material_*>(decoded.records.size(), nullptr)};
        std::vector<Material_*>& materials = held.materials;
        // A material that cannot be created leaves its pointer null and turns the result into
        // S_FALSE, while the others are still made.
        for (size_t i = 0; i < materials.size(); ++i)
            if (decoded.records[i] && FAILED(platform::ThrowIfOutOfMemory(
                                          CreateMaterialFromRecord(decoded.records[i].get(), &materials[i]))))
                hr = S_FALSE;
        const size_t entryCount = decoded.entries.size();
        // The parentheses null the whole array, so slots skipped below need no write; no slots
        // give a null array.
        Material_** out = entryCount ? new Material_*[entryCount]() : nullptr;
        for (size_t i = 0; i < entryCount; ++i) {
            const int32_t index = decoded.entries[i];
            if (index < 0 || static_cast<size_t>(index) >= materials.size() || !materials[index]) continue;
            // A material used by two slots goes from 1 to 3 references here and to 2 when the
            // holder lets go, one per slot.
            materials[index]->AddRef();
            out[i] = materials[index];
        }
        *array = out;
        *count = static_cast<DWORD>(entryCount);
        if (usedSize) *usedSize = decoded.usedSize;
        return hr;
    });
}

HRESULT GetMaterialArrayNames(const BYTE* block, DWORD size, const char*** names, DWORD* count) {
    if (names) *names = nullptr;
    if (count) *count = 0;
    if (!block || !names || !count) return E_INVALIDARG;
    MaterialArrayLayout layout;
    if (const HRESULT hr = ReadMaterialArrayLayout(block, size, &layout); FAILED(hr)) return hr;
    if (layout.strings.empty()) return S_OK;
    // Just the pointer array is allocated, so the caller's block must outlive it.
    auto* out = new const char*[layout.strings.size()];
    std::copy(layout.strings.begin(), layout.strings.end(), out);
    *names = out;
    *count = static_cast<DWORD>(layout.strings.size());
    return S_OK;
}

HRESULT FreeNameArray(const char*** names) {
    if (!names) return E_INVALIDARG;
    // Deleting null does nothing, so freeing an already nulled array again returns S_OK.
    delete[] * names;
    *names = nullptr;
    return S_OK;
}
