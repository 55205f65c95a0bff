/*
 * Answers questions about files and folders, creates missing folders, edits path text and converts
 * between string lists and ";"-separated text. The folder functions build on one another: a
 * missing folder is created by stepping up through its parents until one exists or can be made,
 * then creating downwards as the calls return. Nothing is kept between calls.
 */
#include "engine/scene/util/file_helpers.h"

#include "platform/win32/files.h"
#include "platform/win32/shell.h"

#include <cstring>

bool IsDirectory(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const char* path) {
    if (!path) return false;
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const char* path) {
    return path && IsDirectory(path);
}

bool IsFileReadable(const char* path) {
    if (!path) return false;
    // Sharing only reading makes this fail while another handle has the file open for writing. A
    // folder fails too, as opening one needs a backup flag.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

namespace {

// PathRemoveFileSpecA only shortens its buffer, so a buffer of the path's own size is enough.
bool ParentOf(const char* path, std::string& parent) {
    std::vector<char> buffer(path, path + std::strlen(path) + 1);
    // False at a root such as "C:\", where nothing can be removed. A bare name leaves an empty
    // parent and is refused below; both end the recursion of EnsureDirectoryExists.
    if (!PathRemoveFileSpecA(buffer.data())) return false;
    parent = buffer.data();
    return !parent.empty();
}

} // namespace

bool EnsureDirectoryExists(const char* path) {
    if (!path) return false;
    // For "a\b\c" with only "a" present, creating "c" fails, the recursive call makes "a\b", and
    // the last line then creates "c". A plain file in the way gives false.
    if (IsDirectory(path) || CreateDirectoryA(path, nullptr)) return true;
    std::string parent;
    if (!ParentOf(path, parent) || !EnsureDirectoryExists(parent.c_str())) return false;
    return CreateDirectoryA(path, nullptr) != 0;
}

bool FileExistsOrCreateParentFolder(const char* path) {
    if (!path) return false;
    if (FileExists(path)) return true;
    std::string parent;
    if (!ParentOf(path, parent)) return false;
    // True here means only that the folder is ready; the file itself is still missing.
    return EnsureDirectoryExists(parent.c_str());
}

std::string CombinePath(const char* folder, const char* name) {
    char buffer[MAX_PATH];
    // The shell's join refuses results that do not fit, and so does this.
    if ((folder && std::strlen(folder) >= MAX_PATH) || (name && std::strlen(name) >= MAX_PATH)) return {};
    return PathCombineA(buffer, folder, name) ? std::string(buffer) : std::string();
}

std::string RemoveExtension(const char* path) {
    if (!path) return {};
    const char* extension = PathFindExtensionA(path);
    // Without an extension the pointer is at the terminator, so the whole path is copied.
    return std::string(path, static_cast<size_t>(extension - path));
}

std::string RenameExtension(const char* path, const char* extension) {
    if (!path) return {};
    // The extension brings its own dot: "a.obj" with ".txt" gives "a.txt", and null just strips.
    return RemoveExtension(path) + (extension ? extension : "");
}

void SplitStringList(StringList& list, const char* text) {
    list.clear();
    if (!text) return;
    // The added ";" closes the last piece, so "a;;b" yields "a" and "b" without a special case
    // after the loop.
    const std::string all = std::string(text) + ';';
    size_t start = 0;
    for (size_t end; (end = all.find(';', start)) != std::string::npos; start = end + 1)
        if (end > start) list.push_back(all.substr(start, end - start));
}

void JoinStringList(const StringList& list, std::string& out) {
    out.clear();
    for (const std::string& s : list) {
        if (s.empty()) continue;
        if (!out.empty()) out += ';';
        out += s;
    }
}

std::string JoinStringList(const StringList& list) {
    std::string out;
    JoinStringList(list, out);
    return out;
}

bool AppendNonEmpty(StringList& list, const std::string& text) {
    if (text.empty()) return false;
    list.push_back(text);
    return true;
}

void CompactPathList(StringList& list) {
    if (list.size() < 2) {
        list.resize(2);
        return;
    }
    // {"a", "b", "", "c"} becomes {"a", "b;c"}.
    for (size_t i = 2; i < list.size(); ++i)
        if (!list[i].empty()) list[1] += ";" + list[i];
    list.resize(2);
}
