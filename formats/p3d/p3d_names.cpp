/*
 * Turns the names in a P3D file into either the index of a record the file carries or a relative
 * path below the file's own folder, and gives a reason for the names it refuses. Resolve asks the
 * map of embedded names first, so a name that would be refused as a path still resolves when a
 * record carries it. All of it is text work: no function here looks at the disk. AddEmbedded has
 * to run before the lookups that should find its names.
 */
#include "formats/p3d/p3d_names.h"

#include <vector>

namespace {

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// Bytes outside a to z stay as they are, so the result does not depend on the locale.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

bool Refuse(P3DNameRefusal why, P3DNameRefusal* refusal) {
    if (refusal) *refusal = why;
    return false;
}

} // namespace

const char* P3DNameRefusalText(P3DNameRefusal refusal) {
    switch (refusal) {
    case P3DNameRefusal::kNone:
        return "accepted";
    case P3DNameRefusal::kEmpty:
        return "empty name";
    case P3DNameRefusal::kAbsolute:
        return "absolute path";
    case P3DNameRefusal::kNetwork:
        return "network path";
    case P3DNameRefusal::kDrive:
        return "drive or stream name";
    case P3DNameRefusal::kParent:
        return "parent folder";
    case P3DNameRefusal::kLoaderReference:
        return "loader reference";
    }
    return "?";
}

// name must not be a view of *relative, which is cleared before name is read.
bool NormaliseP3DLocalName(std::string_view name, std::string* relative, P3DNameRefusal* refusal) {
    if (refusal) *refusal = P3DNameRefusal::kNone;
    relative->clear();
    if (!name.empty() && name[0] == '*') return Refuse(P3DNameRefusal::kLoaderReference, refusal);
    // Tested before the single separator, or "\\host\a" would be reported as absolute instead of
    // network.
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
        return Refuse(P3DNameRefusal::kNetwork, refusal);
    if (!name.empty() && IsSeparator(name[0])) return Refuse(P3DNameRefusal::kAbsolute, refusal);
    if (name.find(':') != std::string_view::npos) return Refuse(P3DNameRefusal::kDrive, refusal);
    std::vector<std::string_view> parts;
    size_t start = 0;
    // With "<=", an empty name or a trailing separator gives one last empty part, which is
    // dropped. "tex\.\wood//a.bmp" leaves tex, wood and a.bmp, joined as "tex/wood/a.bmp".
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
        if (part == "..") return Refuse(P3DNameRefusal::kParent, refusal);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) return Refuse(P3DNameRefusal::kEmpty, refusal);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) *relative += '/';
        *relative += parts[i];
    }
    return true;
}

std::string P3DFileFolder(std::string_view filePath) {
    const size_t last = filePath.find_last_of("\\/");
    if (last == std::string_view::npos) return std::string();
    // A file in the root keeps the root's separator.
    return std::string(filePath.substr(0, last ? last : 1));
}

P3DNameResolver::P3DNameResolver(std::string_view filePath) : folder_(P3DFileFolder(filePath)) {}

void P3DNameResolver::AddEmbedded(std::string_view name, size_t recordIndex) {
    if (name.empty()) return;
    // emplace leaves an existing key alone, which is what makes the first record win.
    embedded_.emplace(Upper(name), recordIndex);
}

bool P3DNameResolver::FindEmbedded(std::string_view name, size_t* recordIndex) const {
    const auto found = embedded_.find(Upper(name));
    if (found == embedded_.end()) return false;
    *recordIndex = found->second;
    return true;
}

std::string P3DNameResolver::PathBesideFile(std::string_view name, P3DNameRefusal* refusal) const {
    std::string relative;
    if (!NormaliseP3DLocalName(name, &relative, refusal)) return std::string();
    if (folder_.empty()) return relative;
    return IsSeparator(folder_.back()) ? folder_ + relative : folder_ + '/' + relative;
}

P3DNameResolver::Result P3DNameResolver::Resolve(std::string_view name) const {
    Result result;
    if (FindEmbedded(name, &result.recordIndex)) {
        result.kind = Result::Kind::kEmbedded;
        return result;
    }
    result.path = PathBesideFile(name, &result.refusal);
    // An accepted name has at least one non-empty part, so an empty path can only mean a refusal.
    result.kind = result.path.empty() ? Result::Kind::kRefused : Result::Kind::kBesideFile;
    return result;
}
