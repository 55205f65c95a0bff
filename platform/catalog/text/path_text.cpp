#include "platform/catalog/text/path_text.h"

#include <algorithm>
#include <vector>

namespace platform::catalog::text {

namespace {

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

size_t LastSeparator(std::u16string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::u16string_view::npos;
}

// The length of the root: "x:\", "x:", "\\server\share\" or a leading separator.
size_t RootLength(std::u16string_view path) {
    if (path.size() >= 2 && path[1] == u':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t at = 2, parts = 0;
        while (at < path.size() && parts < 2) {
            if (IsSeparator(path[at])) ++parts;
            ++at;
        }
        return at;
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

// Where the extension's dot of the last element stands, or npos.
size_t ExtensionDot(std::u16string_view path) {
    const size_t sep = LastSeparator(path);
    const size_t start =
        sep == std::u16string_view::npos ? (path.size() >= 2 && path[1] == u':' ? 2 : 0) : sep + 1;
    const std::u16string_view element = path.substr(start);
    if (element == u"." || element == u"..") return std::u16string_view::npos;
    const size_t dot = element.rfind(u'.');
    // A leading dot names the file, not its extension, as the filesystem library reads it.
    if (dot == std::u16string_view::npos || dot == 0) return std::u16string_view::npos;
    return start + dot;
}

} // namespace

std::u16string PreferredPath(std::u16string_view path) {
    std::u16string out(path);
    std::replace(out.begin(), out.end(), u'/', u'\\');
    return out;
}

std::u16string ChildPath(std::u16string_view path, std::u16string_view name) {
    std::u16string out = PreferredPath(path);
    const bool noSeparator = out.empty() || out.back() == u':' || out.back() == u'\\' ||
                             (!name.empty() && IsSeparator(name.front()));
    if (!noSeparator) out += u'\\';
    out += PreferredPath(name);
    return out;
}

std::u16string FileName(std::u16string_view path) {
    const size_t sep = LastSeparator(path);
    if (sep != std::u16string_view::npos) return std::u16string(path.substr(sep + 1));
    if (path.size() >= 2 && path[1] == u':') return std::u16string(path.substr(2));
    return std::u16string(path);
}

std::u16string Suffix(std::u16string_view path) {
    const size_t dot = ExtensionDot(path);
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot + 1));
}

std::u16string BaseName(std::u16string_view path) {
    std::u16string name = FileName(path);
    const size_t dot = ExtensionDot(name);
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string WithSuffix(std::u16string_view path, std::u16string_view suffix) {
    const size_t dot = ExtensionDot(path);
    std::u16string out(dot == std::u16string_view::npos ? path : path.substr(0, dot));
    if (!suffix.empty()) {
        if (suffix.front() != u'.') out += u'.';
        out += suffix;
    }
    return out;
}

std::u16string ParentPath(std::u16string_view path) {
    const size_t root = RootLength(path);
    size_t end = path.size();
    // A trailing separator ends an element that is empty.
    if (end > root && IsSeparator(path[end - 1])) return std::u16string(path.substr(0, end - 1));
    while (end > root && !IsSeparator(path[end - 1]))
        --end;
    if (end > root) --end; // the separator before the last element
    return std::u16string(path.substr(0, std::max(end, root)));
}

std::u16string AbsolutePath(std::u16string_view path, std::u16string_view currentFolder) {
    std::u16string full = RootLength(path) > 0 ? std::u16string(path) : ChildPath(currentFolder, path);
    full = PreferredPath(full);
    const size_t root = RootLength(full);
    std::u16string out = full.substr(0, root);
    if (!out.empty() && out.back() != u'\\' && out.back() != u':') out += u'\\';
    std::vector<std::u16string> parts;
    size_t at = root;
    while (at <= full.size()) {
        size_t next = full.find(u'\\', at);
        if (next == std::u16string::npos) next = full.size();
        const std::u16string part = full.substr(at, next - at);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? u"\\" : u"") + parts[i];
    return out;
}

} // namespace platform::catalog::text
