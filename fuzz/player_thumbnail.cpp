// The thumbnail reader: any bytes as a file, and the same bytes as the content of a zlib stream so
// that mutations reach the header, offsets and picture behind the stream. A texture comes only
// with status 0.
#include "engine/render/engine_api.h"
#include "engine/scene/texture.h"
#include "player/services/thumbnail.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {

void Read(const BYTE* data, size_t size) {
    Texture_* texture = nullptr;
    const DWORD status = player::ReadThumbnailBytes(data, size, &texture);
    if ((status == player::kThumbnailRead) != (texture != nullptr)) abort();
    if (status != player::kThumbnailRead && status != player::kThumbnailFailed) abort();
    if (texture) QVReleaseTexture(&texture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool started = SUCCEEDED(InitEngine(nullptr));
    if (!started) abort();
    Read(data, size);
    uLongf packed = compressBound(size);
    std::vector<BYTE> stream(packed);
    if (compress(stream.data(), &packed, data, size) == Z_OK) Read(stream.data(), packed);
    return 0;
}
