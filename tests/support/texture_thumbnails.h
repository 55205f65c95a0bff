// The pictures of a folder that the image decoders read (Debian's assimp test models, for
// instance), each drawn into a square thumbnail of the given edge, in file-name order.
#pragma once

#include "platform/base/utf.h"
#include "platform/gdiplus/gdiplus.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wq5test {

inline std::vector<std::pair<std::string, std::unique_ptr<Gdiplus::Bitmap>>>
TextureThumbnails(const char* folder, int edgeX, int edgeY) {
    std::vector<std::pair<std::string, std::unique_ptr<Gdiplus::Bitmap>>> found;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::u16string wide = platform::base::Utf8ToUtf16(file.string());
        std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(wide.c_str()));
        if (!picture || picture->GetLastStatus() != Gdiplus::Ok || picture->GetWidth() == 0) continue;
        auto thumbnail = std::make_unique<Gdiplus::Bitmap>(edgeX, edgeY, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(thumbnail.get());
        graphics.DrawImage(picture.get(), 0, 0, edgeX, edgeY);
        found.emplace_back(file.filename().string(), std::move(thumbnail));
    }
    return found;
}

} // namespace wq5test
