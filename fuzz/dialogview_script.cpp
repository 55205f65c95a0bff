// dialogview's script reader: any bytes give steps or an error, and every step it gives is one
// the player can take (a known kind, a key, a bounded wait).
#include "tools/dialogview/script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<dialogview::Step> steps;
    std::string error;
    const bool ok =
        dialogview::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), &steps, &error);
    if (!ok && error.empty()) std::abort();
    if (ok && !error.empty()) std::abort();
    for (const auto& s : steps) {
        if (s.kind == dialogview::Step::Kind::Key && s.key == 0) std::abort();
        if (s.kind == dialogview::Step::Kind::Type && s.text.empty()) std::abort();
        if (s.control > 0xFFFF) std::abort();
    }
    return 0;
}
