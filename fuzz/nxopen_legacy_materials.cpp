// Legacy material libraries are outside bytes (a file NX's environment names): any bytes give a
// density that is a positive finite number, or a refusal with its reason.
#include "platform/nxopen/model/legacy_materials.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first line is the material asked for, the rest the library.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string_view name = input.substr(0, end == std::string_view::npos ? input.size() : end);
    const std::string_view bytes = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    std::string error;
    const auto density = nxopen::model::LegacyDensity(bytes, name, &error);
    if (density)
        Require(std::isfinite(*density) && *density > 0);
    else
        Require(!error.empty());
    return 0;
}
