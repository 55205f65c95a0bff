// The two texts of the version check: the version line is only digits, commas and points, and a notice
// always ends with the own version and that line.
#include "player/control/version_check.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string line = player::VersionLine(text);
    if (line.size() > player::kVersionLineLimit) abort();
    for (char c : line)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '.')) abort();
    player::IsNewerVersion(text, {2, 0, 0, 82});
    if (const auto notice = player::UpdateNotice(text, "DE", "2,0,0,82", line)) {
        const std::string tail = "2,0,0,82 --->>> " + line;
        if (notice->size() < tail.size() || notice->compare(notice->size() - tail.size(), tail.size(), tail))
            abort();
    }
    return 0;
}
