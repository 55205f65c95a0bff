// The texture-entry choice over arbitrary source bytes: the first two bytes give the size of the
// re-encoding, the rest is the source (an 8-bit BMP whose rows are put in the other order, or any
// other image bytes).
#include "formats/wq5/container_writer.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 20) return 0;
    const size_t reencodedSize = data[0] | size_t{data[1]} << 8;
    const platform::base::ByteView source(data + 2, size - 2);
    const std::vector<uint8_t> reencoded(reencodedSize, 0xA5);
    const std::vector<uint8_t> image = ChooseTextureImage(source, reencoded);
    if (image != reencoded && image.size() != source.Size()) abort();
    // Kept source bytes change only when they are an 8-bit BMP whose rows were reversed.
    if (image != reencoded && source.Size() > 0 &&
        std::memcmp(image.data(), source.Data(), source.Size()) != 0 &&
        (source.Size() <= 54 || source.Data()[0] != 'B' || source.Data()[1] != 'M'))
        abort();
    return 0;
}
