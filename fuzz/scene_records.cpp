// Light record, light block, background record and background settings record readers: every
// input goes to each reader. What a reader accepts must lie inside the input, and what is written
// again from it must read back to the same record.
#include "engine/scene/records/background_record.h"
#include "engine/scene/records/light_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes of the record written from what a light record reads as, or empty.
std::vector<BYTE> LightRoundTrip(const BYTE* data, DWORD size, DWORD* used) {
    LightDesc desc;
    *used = 0;
    if (FAILED(DecodeLightRecord(data, size, &desc, used))) return {};
    BYTE* record = nullptr;
    DWORD recordSize = 0;
    if (FAILED(EncodeLightRecord(&desc, &record, &recordSize)) || recordSize != kLightRecordSize)
        std::abort();
    std::vector<BYTE> bytes(record, record + recordSize);
    FreeBuffer(&record);
    return bytes;
}

void LightRecord(const BYTE* data, DWORD size) {
    DWORD used = 0;
    const std::vector<BYTE> first = LightRoundTrip(data, size, &used);
    if (first.empty()) return;
    if (used > size || (used != 0 && used < kLightRecordHeaderSize)) std::abort();
    DWORD againUsed = 0;
    const std::vector<BYTE> second =
        LightRoundTrip(first.data(), static_cast<DWORD>(first.size()), &againUsed);
    if (againUsed != kLightRecordSize || second.size() != first.size()) std::abort();
    // auxValue is stored as 1 - value and may round; every other byte must come back.
    constexpr size_t kAuxValue = 149;
    if (std::memcmp(first.data(), second.data(), kAuxValue) != 0) std::abort();
}

void LightBlock(const BYTE* data, DWORD size) {
    std::vector<LightBlockPair> pairs;
    float ambient = 0;
    if (FAILED(ReadLightBlock(data, size, &pairs, &ambient))) return;
    uint32_t count;
    std::memcpy(&count, data, 4);
    if (pairs.size() != count || 4 + uint64_t{count} * kLightBlockEntrySize > size) std::abort();
}

void BackgroundRecord(const BYTE* data, DWORD size) {
    BackgroundDesc desc;
    BackgroundRecordInfo info;
    if (FAILED(DecodeBackgroundRecord(data, size, &desc, &info))) return;
    if (info.size < kBackgroundRecordSize || info.size > size) std::abort();
    // The writer reads only the overlay picture's presence.
    static int picture;
    desc.textureCount = info.textureCount;
    desc.overlayPicture = info.hasOverlayPicture ? reinterpret_cast<Texture_*>(&picture) : nullptr;
    BYTE* record = nullptr;
    DWORD recordSize = 0;
    if (FAILED(CreateBackgroundRecord(&desc, &record, &recordSize)) || recordSize != kBackgroundRecordSize)
        std::abort();
    // Every field comes back as it was read; the presence byte as 0 or 1.
    constexpr size_t kKind = 8, kPresence = 115, kReserved = 132;
    std::vector<BYTE> expected(data + kKind, data + kReserved);
    expected[kPresence - kKind] = info.hasOverlayPicture ? 1 : 0;
    const bool same = std::memcmp(record, kBackgroundRecordMagic, 4) == 0 &&
                      std::memcmp(record + kKind, expected.data(), expected.size()) == 0;
    delete[] record;
    if (!same) std::abort();
}

void SettingsRecord(const BYTE* data, DWORD size) {
    BackgroundDesc desc;
    std::string name;
    if (FAILED(ReadBackgroundSettingsRecord(data, size, &desc, &name))) return;
    if (name.size() > size - kBackgroundSettingsMinSize) std::abort();
    for (const D3DCOLORVALUE* c : {&desc.colorA, &desc.colorB, &desc.colorC, &desc.colorD})
        if (c->r > 1.0f || c->g > 1.0f || c->b > 1.0f) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    const auto n = static_cast<DWORD>(size);
    // Readers get their own copy, exactly as long as the input, so that a read past its end shows.
    const std::vector<BYTE> copy(data, data + size);
    const BYTE* bytes = copy.empty() ? reinterpret_cast<const BYTE*>("") : copy.data();
    LightRecord(bytes, n);
    LightBlock(bytes, n);
    BackgroundRecord(bytes, n);
    SettingsRecord(bytes, n);
    return 0;
}
