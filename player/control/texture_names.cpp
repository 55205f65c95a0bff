/*
 * Turns a texture name from content into ordered lists of places to look, local files in one
 * function and web addresses in the other. Both cut the name at ">" and at folder separators and
 * put the pieces through the containment test before anything is joined to a folder or base.
 * Everything is string work without shared state, and nothing here checks that a file or address
 * exists, so the order of a list is its priority.
 */
#include "player/control/texture_names.h"

#include "player/control/caches.h"

#include <algorithm>
#include <cctype>

namespace player {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The three forms of a candidate file.
void AddForms(std::vector<std::string>& out, const std::string& file) {
    out.push_back(file);
    const size_t separator = file.find_last_of("\\/");
    const size_t dot = file.rfind('.');
    // A dot counts only behind the last separator: "a.b\wall" gives "a.b\wall.jpg", where cutting
    // at any dot would give "a.jpg".
    const std::string stem = dot != std::string::npos && (separator == std::string::npos || dot > separator)
                                 ? file.substr(0, dot)
                                 : file;
    out.push_back(stem + ".jpg");
    out.push_back(stem + ".bms");
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (!out.empty() && !IsSeparator(out.back())) out += '\\';
    out += name;
    return out;
}

} // namespace

bool IsContainedName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front())) return false;
    // A colon anywhere refuses the name, which covers drives and schemes alike.
    if (name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // Whole segments are compared, so "a..b" passes and "a\..\b" fails. The "<=" also lets an
    // empty last segment through the loop, which then ends at size + 1.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> TextureFileCandidates(const std::string& name, const std::string& baseDirectory,
                                               const std::string& texturePath,
                                               const std::vector<std::string>& furtherPaths, bool inhibit) {
    std::vector<std::string> out;
    if (inhibit) return out;
    auto tryBelow = [&](const std::string& folder, std::string_view part) {
        // An empty folder must give nothing, since Join would return the bare relative name.
        if (!folder.empty() && IsContainedName(part)) AddForms(out, Join(folder, part));
    };
    // "wall>Textures\brick.bmp" gives Textures\brick.bmp and then brick.bmp below the base
    // directory; a plain "brick.bmp" has neither mark and gets no candidate here.
    if (!baseDirectory.empty()) {
        if (const size_t gt = name.rfind('>'); gt != std::string::npos)
            tryBelow(baseDirectory, std::string_view(name).substr(gt + 1));
        if (const size_t sep = name.find_last_of("\\/"); sep != std::string::npos)
            tryBelow(baseDirectory, std::string_view(name).substr(sep + 1));
    }
    const size_t lastBackslash = name.rfind('\\');
    const std::string filePart = lastBackslash == std::string::npos ? name : name.substr(lastBackslash + 1);
    std::vector<std::string> paths;
    if (!texturePath.empty()) paths.push_back(texturePath);
    paths.insert(paths.end(), furtherPaths.begin(), furtherPaths.end());
    for (const std::string& path : paths) {
        tryBelow(path, filePart);
        // The name itself, its first ">" a folder separator: relative to the control's folder,
        // never an absolute or network name.
        std::string itself = name;
        // The first ">" counts in this loop, the last one in the base directory step above:
        // "a>b>c.bmp" becomes "a\b>c.bmp" here.
        if (const size_t gt = itself.find('>'); gt != std::string::npos) itself[gt] = '\\';
        if (IsContainedName(itself)) AddForms(out, itself);
        const size_t gt = name.find('>');
        tryBelow(path,
                 gt == std::string::npos ? std::string_view(name) : std::string_view(name).substr(gt + 1));
    }
    return out;
}

bool IsWebAddress(std::string_view address) {
    const size_t colon = address.find("://");
    // Without "://" there is no scheme to compare, so plain file names and the empty text are
    // refused.
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = address.substr(0, colon);
    return EqualNoCase(scheme, "http") || EqualNoCase(scheme, "https");
}

TextureDownload TextureDownloadCandidates(const std::string& name, const std::string& baseDirectory,
                                          const std::string& textureBaseUrl, bool flatTexturePath) {
    TextureDownload d;
    const size_t gt = name.find('>');
    std::string relative = gt == std::string::npos ? name : name.substr(gt + 1);
    // Lower case comes first so that ".BMP" also meets the ".bmp" test below. The unsigned char
    // parameter keeps characters above 127 in the range tolower accepts.
    std::transform(relative.begin(), relative.end(), relative.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (relative.size() >= 4 && relative.ends_with(".bmp")) relative.replace(relative.size() - 4, 4, ".bms");
    std::replace(relative.begin(), relative.end(), '\\', '/');
    d.relativePath = relative;
    const size_t slash = relative.rfind('/');
    d.filePart = slash == std::string::npos ? relative : relative.substr(slash + 1);
    // The relative path and file part are already filled in here, so they are returned even when
    // no address can be.
    if (textureBaseUrl.empty() || !IsContainedName(relative)) return d;
    auto add = [&](const std::string& base, const std::string& part) {
        std::string url = base;
        if (!url.empty() && url.back() != '/') url += '/';
        url += part;
        // A base directory that is a local folder drops out here.
        if (IsWebAddress(url)) d.candidates.push_back(url);
    };
    if (!baseDirectory.empty()) add(baseDirectory, d.filePart);
    add(textureBaseUrl, d.filePart);
    // Skipped when the name has no folder, as it would repeat the address just added.
    if (!flatTexturePath && relative != d.filePart) add(textureBaseUrl, relative);
    return d;
}

} // namespace player
