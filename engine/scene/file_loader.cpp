// The default file loader.
#include "engine/scene/file_loader.h"

#include "platform/base/entry_guard.h"
#include "platform/win32/files.h"
#include "platform/win32/paths.h"

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace {

// Finds a requested file by trying folders in a fixed order and reads it whole into memory.
// DefaultFileLoaderRead upper-cases the name and walks its candidates through ReadWholeFile;
// Search does the same down a folder tree. In that chain kLoaderNotFound means try the next place,
// while success or a read failure ends the search at once. Buffers pass to the caller and are
// given back through DefaultFileLoaderFree.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '\\';
    return folder;
}

std::string WithoutSeparator(std::string folder) {
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

// The non-empty entries of a ";" list.
std::vector<std::string> Entries(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    // The bound includes list.size(), and start then moves past it, which ends the loop. A;;B
    // yields A and B, and an empty list yields nothing.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// What identifies a folder on disk, so that one reached again through a link is not searched twice.
std::string FolderIdentity(const std::string& folder) {
    platform::win32::HostPath host;
    // A folder that cannot be mapped is identified by its upper-cased text, so two spellings that
    // differ only in case count as one.
    if (platform::win32::MapToHost(folder, host) != ERROR_SUCCESS) return Upper(folder);
    std::error_code error;
    const auto canonical = std::filesystem::canonical(host.path, error);
    return error ? host.path : canonical.string();
}

int Search(const std::string& folder, const std::string& subFolder, const std::string& file, BYTE** data,
           DWORD* size, char** reportedName, std::set<std::string>& searched, int depth) {
    const int result = ReadWholeFile(folder, subFolder, file, data, size, reportedName);
    if (result != kLoaderNotFound) return result;
    // insert reports false for a folder seen before, which stops a link loop. At the depth limit
    // the folder's own file was already tried above, but its sub-folders are not listed.
    if (depth >= kMaxSearchDepth || !searched.insert(FolderIdentity(folder + subFolder)).second)
        return kLoaderNotFound;

    std::vector<std::string> folders;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + subFolder + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return kLoaderNotFound;
    const platform::UndoOnThrow close([&] { FindClose(find); });
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
            folders.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    // Names are collected first and the handle is closed before the recursion, so a deep walk does
    // not hold one open find handle per level.
    FindClose(find);

    for (const std::string& name : folders) {
        const int r =
            Search(folder, subFolder + name + '\\', file, data, size, reportedName, searched, depth + 1);
        if (r != kLoaderNotFound) return r;
    }
    return kLoaderNotFound;
}

} // namespace

int ReadWholeFile(const std::string& folder, const std::string& subFolder, const std::string& file,
                  BYTE** data, DWORD* size, char** reportedName) {
    const bool fileHasFolder =
        subFolder.empty() && !folder.empty() && file.compare(0, folder.size(), folder) == 0;
    const std::string path = fileHasFolder ? file : folder + subFolder + file;
    if (path.empty()) return kLoaderNotFound;

    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kLoaderNotFound;
    DWORD high = 0;
    // INVALID_FILE_SIZE can also be a real low half, so GetLastError has to tell a failure from a
    // size.
    const DWORD low = GetFileSize(handle, &high);
    // A file of 4 GiB or more does not fit the entry's size.
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) {
        CloseHandle(handle);
        return kLoaderReadFailed;
    }
    std::unique_ptr<BYTE[]> buffer;
    // An empty file is a success with a null buffer and size 0.
    if (low) {
        buffer.reset(new (std::nothrow) BYTE[low]);
        if (!buffer) {
            CloseHandle(handle);
            return kLoaderReadFailed;
        }
        DWORD total = 0;
        // ReadFile may deliver less than asked, so the loop goes on until low bytes are in; a read
        // of 0 bytes means the file ended early and makes the whole read fail.
        while (total < low) {
            DWORD read = 0;
            if (!ReadFile(handle, buffer.get() + total, low - total, &read, nullptr) || read == 0) break;
            total += read;
        }
        if (total != low) {
            CloseHandle(handle);
            return kLoaderReadFailed;
        }
    }
    CloseHandle(handle);

    OwnedName reported = CopyName(path.c_str());
    if (!folder.empty()) reported[folder.size() - 1] = '>';
    *data = buffer.release();
    *size = low;
    *reportedName = reported.release();
    return kLoaderLoaded;
}

int SearchFolderTree(const std::string& folder, const std::string& subFolder, const std::string& file,
                     BYTE** data, DWORD* size, char** reportedName) {
    std::set<std::string> searched;
    return Search(folder, subFolder, file, data, size, reportedName, searched, 0);
}

int DefaultFileLoaderRead(const LoaderRequest* request, BYTE** data, DWORD* size, char** reportedName,
                          DWORD* cookie) {
    const char* name = request ? request->name : nullptr;
    if (!name || name[0] == '*' || std::string_view(name) == " ") return kLoaderNotFound;
    const auto* record = static_cast<const DefaultFileLoaderRecord*>(request->userData);
    *reportedName = nullptr;
    *cookie = 0;
    if (!record) return kLoaderNotFound;

    const std::string upper = Upper(name);
    const std::vector<std::string> entries = Entries(Upper(record->searchPaths));
    std::string rest = upper;

    // A name this loader reported before: read it from the folder it names first, when that
    // folder is one of the search paths (written with or without a closing separator).
    if (const size_t mark = upper.find('>'); mark != std::string::npos) {
        const std::string prefix = upper.substr(0, mark);
        size_t start = mark + 1;
        while (start < upper.size() && IsSeparator(upper[start]))
            ++start;
        rest = upper.substr(start);
        for (const std::string& entry : entries) {
            // The reported prefix lost its separator to the mark, so both sides are compared
            // without one.
            if (WithoutSeparator(entry) != WithoutSeparator(prefix)) continue;
            const int r = ReadWholeFile(WithSeparator(prefix), "", rest, data, size, reportedName);
            if (r != kLoaderNotFound) return r;
            break;
        }
    }

    // Without a mark, rest is still the whole name, so C:\MAPS\A.PNG is also found here through
    // the folder test in ReadWholeFile.
    for (const std::string& entry : entries) {
        const int r = ReadWholeFile(WithSeparator(entry), "", rest, data, size, reportedName);
        if (r != kLoaderNotFound) return r;
    }

    if (rest.empty()) return kLoaderNotFound;
    const size_t lastSeparator = rest.find_last_of("\\/");
    // The next two searches drop the folders in the name: TEX\WOOD.PNG is looked for as WOOD.PNG.
    const std::string fileName = lastSeparator == std::string::npos ? rest : rest.substr(lastSeparator + 1);
    if (!record->currentFolder.empty()) {
        const int r = ReadWholeFile(WithSeparator(Upper(record->currentFolder)), "", fileName, data, size,
                                    reportedName);
        if (r != kLoaderNotFound) return r;
    }

    if (record->recurse & 0xFF) {
        for (const std::string& entry : entries) {
            const int r = SearchFolderTree(WithSeparator(entry), "", fileName, data, size, reportedName);
            if (r != kLoaderNotFound) return r;
        }
    }

    // A relative name with folders ("./../X/TOP.TGA") is relative to the model's folder, never to
    // the process's current folder.
    const bool relative = !rest.empty() && !IsSeparator(rest[0]) && !(rest.size() > 1 && rest[1] == ':');
    if (!record->currentFolder.empty() && relative && lastSeparator != std::string::npos &&
        upper.find('>') == std::string::npos)
        return ReadWholeFile(WithSeparator(Upper(record->currentFolder)), "", rest, data, size, reportedName);

    std::string path = upper;
    // The mark stood for a separator, so C:\MAPS>TEX\WOOD.PNG is opened as C:\MAPS\TEX\WOOD.PNG.
    // The empty folder argument keeps ReadWholeFile from putting a new mark in the reported name.
    if (const size_t mark = path.find('>'); mark != std::string::npos) path[mark] = '\\';
    return ReadWholeFile("", "", path, data, size, reportedName);
}

void DefaultFileLoaderFree(void*, BYTE* data, char* reportedName, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] reportedName;
}
