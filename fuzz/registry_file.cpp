// Hive files are outside input: any bytes must parse without harm, and what the parser keeps must
// write out to a text that reads back to the same tree.
#include "platform/win32/registry_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace reg = platform::win32::reg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    reg::Key root;
    reg::ParseHive(text, root);
    const std::string once = reg::WriteHive(root);
    reg::Key again;
    reg::ParseReport report = reg::ParseHive(once, again);
    if (report.badLines != 0 || report.headerMissing) std::abort();
    if (reg::WriteHive(again) != once) std::abort();
    return 0;
}
