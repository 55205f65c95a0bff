// Menu script files are outside bytes (written by plug-ins, edited by users, read at start):
// any file must read without harm, every statement kept or reported.
#include "platform/nxopen/ui/menu_script.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nxopen::ui::MenuScript s = nxopen::ui::ReadMenuScript(text);
    // Everything read names itself; the errors are bounded.
    for (const auto& b : s.buttons)
        if (b.name.empty() || b.actions.size() > 16) std::abort();
    for (const auto& a : s.attachments)
        if (a.application.empty()) std::abort();
    if (s.errors.size() > 1000) std::abort();
    return 0;
}
