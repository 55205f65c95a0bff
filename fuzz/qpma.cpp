// QPMA material array reader: whatever a block holds is read within its size; what was read is
// written again, and that block must read back completely and write the same bytes once more.
#include "engine/scene/records/material_array.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The slots and readable records of a decoded array, renumbered without the gaps.
void Compact(const DecodedMaterialArray& decoded, std::vector<int32_t>& entries,
             std::vector<const MaterialRecord*>& records) {
    std::vector<int32_t> numbers(decoded.records.size(), kMaterialArrayNoEntry);
    for (size_t i = 0; i < decoded.records.size(); ++i)
        if (decoded.records[i]) {
            numbers[i] = static_cast<int32_t>(records.size());
            records.push_back(decoded.records[i].get());
        }
    for (int32_t entry : decoded.entries)
        entries.push_back(entry >= 0 && static_cast<size_t>(entry) < numbers.size() ? numbers[entry]
                                                                                    : kMaterialArrayNoEntry);
}

std::vector<BYTE> Encode(const std::vector<int32_t>& entries,
                         const std::vector<const MaterialRecord*>& records) {
    BYTE* block = nullptr;
    DWORD size = 0;
    if (FAILED(EncodeMaterialArray(entries.data(), static_cast<DWORD>(entries.size()), records.data(),
                                   static_cast<DWORD>(records.size()), &block, &size)))
        return {};
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    DecodedMaterialArray decoded;
    if (FAILED(DecodeMaterialArray(data, static_cast<DWORD>(size), &decoded))) return 0;
    if (decoded.usedSize > size) std::abort();
    std::vector<int32_t> entries;
    std::vector<const MaterialRecord*> records;
    Compact(decoded, entries, records);
    const std::vector<BYTE> written = Encode(entries, records);
    if (written.empty()) return 0; // more texts than 16-bit indices reach
    DecodedMaterialArray again;
    if (DecodeMaterialArray(written.data(), static_cast<DWORD>(written.size()), &again) != S_OK ||
        again.usedSize != written.size() || again.entries != entries ||
        again.records.size() != records.size())
        std::abort();
    std::vector<int32_t> entries2;
    std::vector<const MaterialRecord*> records2;
    Compact(again, entries2, records2);
    if (Encode(entries2, records2) != written) std::abort();
    return 0;
}
