// Any bytes through the QFTOOLBAR reader, taken as the resource's words as a bar would get them.
#include "framework/controls/toolbar/toolbar_resource.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint16_t> words(size / 2);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 2);
    QFToolbarResource r;
    const bool ok = ParseToolbarResource(words.data(), words.size(), &r);
    // Every record takes at least ten words, so the records can never outnumber them.
    const size_t records = r.items.size() + r.controls.size() + r.images.size() + r.gradients.size() +
                           r.stateImageSets.size() + r.placedImageSets.size();
    if (records * 10 > words.size()) __builtin_trap();
    if (ok && words.size() < 16) __builtin_trap();
    for (const auto& item : r.items)
        if (item.groupBits > 8) __builtin_trap();
    return 0;
}
