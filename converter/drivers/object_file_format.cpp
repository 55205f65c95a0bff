/*
 * Derives object file names from source paths, tests paths for the object extension and builds the
 * file dialog filter. The path functions rest on ExtensionDot, so a dot in a folder name never
 * counts as an extension.
 */
#include "converter/drivers/object_file_format.h"

#include "api/wrappers/wrapper_helpers.h"

#include <cctype>

namespace {

// The position of the extension's dot, or npos when the last component has none.
size_t ExtensionDot(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("\\/");
    // In "a.b/car" the last dot, at 1, lies before the slash at 3, so it belongs to the folder.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}

} // namespace

std::string MakeObjectFileName(const std::string& path) {
    const size_t dot = ExtensionDot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + kObjectFileFormat.extensionWithDot;
}

const char* GetObjectFileExtension() {
    return kObjectFileFormat.extension;
}

const std::string& GetObjectFileFilter() {
    // The text of the first call is kept, even when it is the fallback.
    static const std::string filter = [] {
        std::string name = LoadResourceString(kObjectFileFilterStringId);
        if (name.empty()) name = "Z3Q Object";
        return name + kObjectFileFormat.filterTail;
    }();
    return filter;
}

bool HasNoObjectFileExtension(const std::string& path) {
    const size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return true;
    const std::string extension = path.substr(dot);
    const std::string wanted = kObjectFileFormat.extensionWithDot;
    if (extension.size() != wanted.size()) return true;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(extension[i])) != wanted[i]) return true;
    return false;
}
