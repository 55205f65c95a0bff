// JPEG-2000 code stream decoder and size probe.
#include "formats/codec/jpeg2000.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UINT width = 0, height = 0;
    GetJpeg2000ImageSize(data, size, &width, &height);
    // A smaller pixel limit than the codec's own keeps each run fast; the checks are the same.
    Jpeg2000ArgbImage image;
    if (DecodeJpeg2000Pixels(data, size, &image, uint64_t{1} << 18)) {
        if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    }
    return 0;
}
