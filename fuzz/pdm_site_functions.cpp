// The site-function configuration is outside input: any bytes must parse or be refused with a
// line number, and what parses must read back the same from its own printed form.
#include "platform/nxopen/pdm/site_functions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nxopen::pdm::SiteFunctions functions;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!nxopen::pdm::ParseSiteFunctions(text, &functions, &error)) {
        if (!error.starts_with("line ")) std::abort();
        return 0;
    }
    std::string printed;
    for (const auto& [function, code] : functions.outputs)
        printed += std::to_string(function) + " = " + std::to_string(code) + "\n";
    nxopen::pdm::SiteFunctions again;
    if (!nxopen::pdm::ParseSiteFunctions(printed, &again, &error) || again.outputs != functions.outputs)
        std::abort();
    return 0;
}
