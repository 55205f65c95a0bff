// Any bytes through the STL rescaling of the geometry-format manager: the first byte picks the
// factor, the rest is the file. A scaled binary file keeps its size; a scaled ASCII file keeps its
// lines.
#include "platform/catalog/core/stl_scale.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const double factors[] = {25.4, 0.5, -1, 0, 1e308};
    const double factor = factors[data[0] % 5];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string out;
    if (!platform::catalog::core::ScaleStl(bytes, factor, out)) return 0;
    if (!(factor > 0)) __builtin_trap();
    const bool binary = bytes.size() >= 84 && out.size() == bytes.size();
    if (!binary && std::count(out.begin(), out.end(), '\n') != std::count(bytes.begin(), bytes.end(), '\n'))
        __builtin_trap();
    return 0;
}
