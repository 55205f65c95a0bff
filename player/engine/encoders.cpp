// The GDI+ encoder helpers of picture export: the encoder for a file extension and the filter
// text of the save dialog.
#include "player/engine/player_engine.h"

#include "platform/gdiplus/flat.h"
#include "platform/win32/text.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Narrow(const WCHAR* text) {
    if (!text) return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

bool GetImageEncoderList(ImageEncoderList* list) {
    if (!list) return false;
    list->storage.clear();
    list->count = 0;
    UINT count = 0, size = 0;
    if (Gdiplus::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 ||
        size < count * sizeof(Gdiplus::ImageCodecInfo))
        return false;
    list->storage.resize(size);
    if (Gdiplus::GdipGetImageEncoders(
            count, size, reinterpret_cast<Gdiplus::ImageCodecInfo*>(list->storage.data())) != Gdiplus::Ok) {
        list->storage.clear();
        return false;
    }
    list->count = count;
    return true;
}

bool FindEncoderByExtension(const ImageEncoderList& encoders, const char* extension, CLSID* clsid) {
    if (!extension || !clsid) return false;
    const std::string pattern = Upper(std::string("*") + extension);
    for (UINT i = 0; i < encoders.count; ++i) {
        const Gdiplus::ImageCodecInfo& codec = encoders.Items()[i];
        const std::string list = Upper(Narrow(codec.FilenameExtension));
        for (size_t at = list.find(pattern); at != std::string::npos; at = list.find(pattern, at + 1)) {
            const size_t after = at + pattern.size();
            // "*.JP" is the start of "*.JPG", not a pattern of its own.
            if (after == list.size() || list[after] == ';') {
                *clsid = codec.Clsid;
                return true;
            }
        }
    }
    return false;
}

void BuildEncoderFilter(const ImageEncoderList& encoders, std::string* text, char separator) {
    if (!text) return;
    for (UINT i = 0; i < encoders.count; ++i) {
        const Gdiplus::ImageCodecInfo& codec = encoders.Items()[i];
        *text += Narrow(codec.FormatDescription);
        *text += separator;
        *text += Narrow(codec.FilenameExtension);
        *text += separator;
    }
}
