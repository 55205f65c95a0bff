// Any bytes through the BMP reader.
#include "platform/gdi/bmp.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::gdi::DecodedBmp out;
    platform::gdi::BmpLimits limits;
    // The limits the GDI+ layer applies to an input of this size.
    limits.maxPixels = std::clamp<uint64_t>(uint64_t{size} * 16384, uint64_t{1} << 23, uint64_t{1} << 28);
    if (platform::gdi::DecodeBmp(data, size, &out, limits) != platform::gdi::BmpResult::Ok) return 0;
    if (out.pixels.size() != out.stride * out.height || out.width == 0) __builtin_trap();
    // Touch the first and last byte so that a wrong size shows up as a bad access.
    volatile BYTE sink = out.pixels.front();
    sink = out.pixels.back();
    (void)sink;
    return 0;
}
