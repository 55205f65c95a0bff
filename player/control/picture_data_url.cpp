// "data:" URLs of pictures: the control writes them for BitmapDone and reads them as background
// pictures. A URL read here comes from a script or a page, so its parts are checked before any
// byte is decoded.
#include "engine/scene/blob_stream.h"
#include "platform/base/utf.h"
#include "platform/com/stream.h"
#include "player/control/picture_export.h"
#include "player/engine/player_engine.h"

#include <cstring>
#include <memory>

namespace player {

namespace {

// The largest URL the control decodes: a picture of 48 MiB.
constexpr size_t kMaxDataUrlLength = size_t{64} << 20;
// It starts at the semicolon that ends the MIME type, so "data:image/png;charset=x;base64," is
// refused: its first semicolon is followed by another parameter.
constexpr std::string_view kBase64Marker = ";base64,";

bool IsBase64Character(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Base64 text: the alphabet and white space, then at most two "=" (with white space) at the end.
bool IsBase64Text(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (IsBase64Character(static_cast<unsigned char>(text[i])) ||
                               IsSpace(static_cast<unsigned char>(text[i]))))
        ++i;
    // A third "=" fails the count, falls through to the white-space test and is refused there, as
    // is any letter after the first "=": "QQ= =" passes, "QQ===" and "QQ=Q" do not. Empty text
    // passes.
    int padding = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=' && ++padding <= 2) continue;
        if (!IsSpace(c)) return false;
    }
    return true;
}

// Walks the GDI+ encoders in list order and stops at the first one the test accepts. The class id
// may be null when only the existence of an encoder matters, and it stays untouched when nothing
// matches.
template <typename Test> bool FindEncoder(Test test, CLSID* clsid) {
    ImageEncoderList encoders;
    if (!GetImageEncoderList(&encoders)) return false;
    for (UINT i = 0; i < encoders.count; ++i) {
        const Gdiplus::ImageCodecInfo& codec = encoders.Items()[i];
        // A string view cannot be built from a null pointer.
        if (!codec.MimeType) continue;
        const std::string mime = platform::base::Utf16ToUtf8(
            std::u16string_view(reinterpret_cast<const char16_t*>(codec.MimeType)));
        if (test(codec, mime)) {
            if (clsid) *clsid = codec.Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

// The comparison is exact and minds the case: "image/PNG" does not find "image/png".
bool FindEncoderByMimeType(const std::string& mimeType, CLSID* clsid) {
    return FindEncoder(
        [&](const Gdiplus::ImageCodecInfo&, const std::string& mime) { return mime == mimeType; }, clsid);
}

// Empty when no installed encoder has this class id, which EncodeImageAsDataUrl takes as a
// refusal.
std::string EncoderMimeType(const CLSID& clsid) {
    std::string found;
    FindEncoder(
        [&](const Gdiplus::ImageCodecInfo& codec, const std::string& mime) {
            if (std::memcmp(&codec.Clsid, &clsid, sizeof clsid) != 0) return false;
            found = mime;
            return true;
        },
        nullptr);
    return found;
}

std::optional<std::string> EncodeImageAsDataUrl(Gdiplus::Image* image, const CLSID& encoder) {
    const std::string mime = EncoderMimeType(encoder);
    if (!image || mime.empty()) return std::nullopt;
    IStream* stream = nullptr;
    // TRUE makes the stream own its memory block: the last Release frees it, so the bytes must be
    // encoded before that.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return std::nullopt;
    std::optional<std::string> url;
    HGLOBAL memory = nullptr;
    ULARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    // The position after Save is the length of the picture. The size of the block will not do for
    // that, as it can be larger than what was written.
    if (image->Save(stream, &encoder, nullptr) == Gdiplus::Ok &&
        SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &end)) &&
        SUCCEEDED(GetHGlobalFromStream(stream, &memory)) && memory && end.QuadPart <= GlobalSize(memory)) {
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
        if (bytes || end.QuadPart == 0) {
            std::string text = "data:" + mime + ";base64,";
            Base64Encode(bytes, static_cast<size_t>(end.QuadPart), text);
            url = std::move(text);
        }
        if (bytes) GlobalUnlock(memory);
    }
    stream->Release();
    return url;
}

// The cheap checks of length, prefix, type and alphabet come before the decoding. The MIME type is
// handed out on success alone, and a caller that does not want it passes null.
std::optional<std::vector<BYTE>> DecodeDataUrlBytes(std::string_view text, std::string* mimeType) {
    if (text.size() > kMaxDataUrlLength || text.size() < 5 || text.substr(0, 5) != "data:")
        return std::nullopt;
    const size_t semicolon = text.find(';', 5);
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string mime(text.substr(5, semicolon - 5));
    // Only the Base64 form carries a picture; any other parameter list is no picture.
    if (text.substr(semicolon, kBase64Marker.size()) != kBase64Marker ||
        !FindEncoderByMimeType(mime, nullptr))
        return std::nullopt;
    const std::string_view data = text.substr(semicolon + kBase64Marker.size());
    if (!IsBase64Text(data)) return std::nullopt;
    // The view need not end in a zero, but the decoder takes a C string.
    const std::string terminated(data);
    BYTE* decoded = nullptr;
    size_t length = 0;
    if (!Base64Decode(terminated.c_str(), &decoded, &length) || !decoded) return std::nullopt;
    // Frees the decoder's array on every way out, also when building the vector throws.
    std::unique_ptr<BYTE[]> owner(decoded);
    if (mimeType) *mimeType = mime;
    return std::vector<BYTE>(decoded, decoded + length);
}

// The caller owns the bitmap. Null stands for a refused URL, an empty picture or bytes GDI+ cannot
// read.
Gdiplus::Bitmap* DecodeDataUrlImage(std::string_view text) {
    std::optional<std::vector<BYTE>> bytes = DecodeDataUrlBytes(text);
    // The stream takes its length as a DWORD, so a larger size would be cut by the cast below.
    if (!bytes || bytes->empty() || bytes->size() > 0xFFFFFFFFu) return nullptr;
    auto* owned = new BYTE[bytes->size()];
    std::memcpy(owned, bytes->data(), bytes->size());
    // The stream owns the copy from here on.
    auto* stream = new CSimpleBlobStream(owned, static_cast<DWORD>(bytes->size()), 1);
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    // Gives up this function's reference; GDI+ holds its own while the bitmap still reads from the
    // stream.
    stream->Release();
    // GDI+ can return an object for unreadable data, and its status is what tells the failure.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

} // namespace player
