// The kind of a dropped file and the one name of a drop block.
#include "platform/shell32/shellapi.h"
#include "platform/user32/drop.h"
#include "player/control/drop_target.h"

#include <algorithm>
#include <cctype>

namespace player {

DropKind ClassifyDropFile(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return DropKind::None;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* object : {"jqo", "kvz", "wq5", "z3q", "yrd"})
        if (extension == object) return DropKind::Object;
    for (const char* texture : {"bmp", "jpg", "png"})
        if (extension == texture) return DropKind::Texture;
    for (const char* material : {"ini", "qpm"})
        if (extension == material) return DropKind::Material;
    return DropKind::None;
}

std::optional<std::string> ReadSingleDropFile(HGLOBAL block) {
    if (!block) return std::nullopt;
    // The shell's reader keeps every name inside the block's own size and to its NUL.
    auto drop = reinterpret_cast<HDROP>(block);
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) != 1) return std::nullopt;
    const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
    if (length == 0 || length >= kDropFileNameLimit) return std::nullopt;
    char name[kDropFileNameLimit] = {};
    if (DragQueryFileA(drop, 0, name, sizeof name) != length) return std::nullopt;
    return std::string(name, length);
}

} // namespace player
