// Outside bytes as a feature resource and as a settings blob: the first byte picks which, the rest
// is the packed stream. Nothing is written to disk. Whatever loads, a mask answers alike through
// IsEnabled and GetMask; settings only ever restrict the loaded masks, and a rejected blob leaves
// them as loaded.
#include "framework/features/feature_stream.h"
#include "framework/features/feature_manager.h"
#include "tools/rescomp/feature_text.h"

#include <cstdint>
#include <vector>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CQBFeatureManagerInterface* m = GetFeatureManager();
    const platform::base::ByteView packed(data + 1, size - 1);
    constexpr uint32_t kProbe = 64;
    if (data[0] & 1) {
        framework::features::LoadFeatureResourceBytes(packed, "", "");
        for (uint32_t i = 0; i <= kProbe; ++i)
            Require(m->IsEnabled(i) == (m->GetMask(i) != 0));
        return 0;
    }
    // Known loaded masks: feature i has the bits of 0x5A5A5A5A rotated by i.
    static const std::vector<uint8_t> resource = [] {
        std::vector<int32_t> masks;
        for (uint32_t i = 0; i < kProbe; ++i)
            masks.push_back(
                static_cast<int32_t>((0x5A5A5A5Au << (i % 32)) | (0x5A5A5A5Au >> ((32 - i % 32) % 32))));
        rescomp::MaskPayload payload(kProbe - 1);
        payload.Run(0, masks);
        return rescomp::PackFeatureStream(rescomp::FeatureStream({{0x5A, payload.bytes}}));
    }();
    framework::features::LoadFeatureResourceBytes({resource.data(), resource.size()}, "", "");
    std::vector<int32_t> loaded(kProbe);
    for (uint32_t i = 0; i < kProbe; ++i)
        loaded[i] = m->GetMask(i);
    for (int round = 0; round < 2; ++round) {
        const bool applied = m->ApplySettings(packed.Data(), packed.Size(), nullptr, nullptr);
        for (uint32_t i = 0; i < kProbe; ++i) {
            const int32_t mask = m->GetMask(i);
            Require(applied ? (mask & ~loaded[i]) == 0 : mask == loaded[i]);
        }
    }
    return 0;
}
