// Outside bytes through the UTF-8 <-> UTF-16 codec under each policy, as UTF-8 and as UTF-16
// units. Checks the properties the callers rely on, not just the absence of crashes.
#include "platform/base/utf.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using platform::base::Malformed;
using platform::base::Utf16ToUtf8;
using platform::base::Utf8ToUtf16;

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

bool HasLoneSurrogate(const std::u16string& text) {
    for (size_t i = 0; i < text.size();) {
        const platform::base::Utf16Step step = platform::base::DecodeUtf16(text.data() + i, text.size() - i);
        if (step.lone) return true;
        i += step.length;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8: strict succeeds exactly when nothing needs replacing, and then agrees with it;
    // replaced text is well formed and comes back unchanged from a round trip.
    std::u16string strict, replaced, lossless;
    const bool wellFormed = Utf8ToUtf16(bytes, Malformed::kReplace, &replaced);
    Require(Utf8ToUtf16(bytes, Malformed::kRefuse, &strict) == wellFormed);
    Require(wellFormed ? strict == replaced : strict.empty());
    Require(!HasLoneSurrogate(replaced));
    Require(replaced.size() <= bytes.size());
    const std::string again = Utf16ToUtf8(replaced, Malformed::kRefuse);
    Require(Utf8ToUtf16(again, Malformed::kRefuse) == replaced);
    if (wellFormed) Require(again == bytes);
    // Lossless differs only where encoded surrogates stood.
    Utf8ToUtf16(bytes, Malformed::kLossless, &lossless);
    if (bytes.find('\xED') == std::string::npos) Require(lossless == replaced);

    // UTF-16 units: lossless survives the round trip whatever the units are; replacing only
    // changes unpaired surrogates, one unit each.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    Require(Utf8ToUtf16(Utf16ToUtf8(units, Malformed::kLossless), Malformed::kLossless) == units);
    const std::u16string repaired = Utf8ToUtf16(Utf16ToUtf8(units, Malformed::kReplace), Malformed::kRefuse);
    Require(repaired.size() == units.size());
    Require(!HasLoneSurrogate(repaired));
    std::string narrow;
    Require(Utf16ToUtf8(units, Malformed::kRefuse, &narrow) == !HasLoneSurrogate(units));
    return 0;
}
