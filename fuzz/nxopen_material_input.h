// What the fuzz targets of the host's material-library readers share: the input's first line is
// the material asked for, the rest the library; the reader gives a density that is a positive
// finite number, or a refusal with its reason.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz_materials {

template <class Reader> int CheckDensityReader(const uint8_t* data, size_t size, Reader read) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string_view name = input.substr(0, end == std::string_view::npos ? input.size() : end);
    const std::string_view library =
        end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    std::string error;
    const std::optional<double> density = read(library, name, &error);
    const bool ok = density ? std::isfinite(*density) && *density > 0 : !error.empty();
    if (!ok) __builtin_trap();
    return 0;
}

} // namespace fuzz_materials
