// The "data:" URLs a page hands the control as its background picture: only a Base64 URL of an
// encoder's MIME type gives bytes, those bytes written as a URL again read back the same, and the
// picture decoder takes whatever they hold.
#include "player/control/picture_export.h"
#include "player/engine/player_engine.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string mime;
    const std::optional<std::vector<BYTE>> bytes = player::DecodeDataUrlBytes(text, &mime);
    if (!bytes) return 0;
    if (text.compare(0, 5, "data:") != 0 || !player::FindEncoderByMimeType(mime, nullptr)) abort();
    std::string again = "data:" + mime + ";base64,";
    Base64Encode(bytes->data(), bytes->size(), again);
    const std::optional<std::vector<BYTE>> back = player::DecodeDataUrlBytes(again);
    if (!back || *back != *bytes) abort();
    std::unique_ptr<Gdiplus::Bitmap> picture(player::DecodeDataUrlImage(text));
    if (picture && (picture->GetWidth() == 0 || picture->GetHeight() == 0)) abort();
    return 0;
}
