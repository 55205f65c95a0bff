// Directory listings: FindFirstFile / FindNextFile over a sorted snapshot of the folder.
#include "platform/base/entry_guard.h"
#include "platform/win32/file_object.h"
#include "platform/win32/files.h"
#include "platform/win32/host_io.h"
#include "platform/win32/names.h"
#include "platform/win32/paths.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace pw = platform::win32;

namespace {

struct FoundEntry {
    std::string name;
    DWORD attributes = 0;
    FILETIME created{}, accessed{}, written{};
    uint64_t size = 0;
};

class FindObject : public pw::KernelObject {
public:
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

bool IsSep(char c) {
    return c == '\\' || c == '/';
}

FoundEntry Describe(const std::string& hostPath, std::string name) {
    FoundEntry e;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) ::lstat(hostPath.c_str(), &st);
    e.attributes = pw::AttributesOf(st, name);
    e.created = pw::CreationTimeOf(hostPath, st);
    e.accessed = pw::FileTimeFromTimespec(st.st_atim);
    e.written = pw::FileTimeFromTimespec(st.st_mtim);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    e.name = std::move(name);
    return e;
}

// Lists the entries of the folder named by the pattern's path that match its last component.
DWORD List(std::string_view pattern, std::vector<FoundEntry>& out) {
    size_t cut = std::string_view::npos;
    for (size_t i = pattern.size(); i-- > 0;)
        if (IsSep(pattern[i])) {
            cut = i;
            break;
        }
    std::string dir;
    std::string_view leafPattern;
    if (cut != std::string_view::npos) {
        dir = std::string(pattern.substr(0, cut == 0 ? 1 : cut));
        if (cut == 2 && pattern[1] == ':') dir = std::string(pattern.substr(0, 3)); // "C:\*"
        if (cut == 1 && IsSep(pattern[0])) return ERROR_BAD_NETPATH;                // "\\*"
        leafPattern = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        dir = std::string(pattern.substr(0, 2)) + "\\";
        leafPattern = pattern.substr(2);
    } else {
        dir = ".";
        leafPattern = pattern;
    }
    if (leafPattern.empty()) return ERROR_FILE_NOT_FOUND;

    pw::HostPath host;
    if (DWORD err = pw::MapToHost(dir, host); err != ERROR_SUCCESS) return err;
    DIR* d = ::opendir(host.path.c_str());
    if (!d) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : pw::ErrorFromErrno(errno);
    // Closed however the listing ends, running out of memory included.
    const struct Close {
        DIR* d;
        ~Close() { ::closedir(d); }
    } close{d};
    // Sorted by the folded name, then the exact bytes (the order of CompareNames), each name
    // folded once rather than in every comparison.
    std::vector<std::pair<std::string, std::string>> sorted;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (pw::MatchFilePattern(name, leafPattern))
            sorted.emplace_back(pw::FoldCase(name), std::string(name));
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> names;
    names.reserve(sorted.size());
    for (auto& entry : sorted)
        names.push_back(std::move(entry.second));

    auto join = [&](std::string_view name) {
        std::string p = host.path;
        if (p.back() != '/') p.push_back('/');
        return p + std::string(name);
    };
    out.clear();
    if (!pw::IsRootPath(dir)) {
        if (pw::MatchFilePattern(".", leafPattern)) out.push_back(Describe(host.path, "."));
        if (pw::MatchFilePattern("..", leafPattern)) out.push_back(Describe(join(".."), ".."));
    }
    for (auto& name : names)
        out.push_back(Describe(join(name), name));
    return out.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

template <class Data> void Fill(const FoundEntry& e, Data* data) {
    data->dwFileAttributes = e.attributes;
    data->ftCreationTime = e.created;
    data->ftLastAccessTime = e.accessed;
    data->ftLastWriteTime = e.written;
    data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.size);
    data->dwReserved0 = 0;
    data->dwReserved1 = 0;
    data->cAlternateFileName[0] = 0;
    if constexpr (sizeof(data->cFileName[0]) == 1) {
        size_t n = std::min<size_t>(e.name.size(), MAX_PATH - 1);
        while (n > 0 && n < e.name.size() && (static_cast<unsigned char>(e.name[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(data->cFileName, e.name.data(), n);
        data->cFileName[n] = 0;
    } else {
        std::u16string w = pw::wide::FromUtf8(e.name);
        size_t n = std::min<size_t>(w.size(), MAX_PATH - 1);
        std::copy(w.begin(), w.begin() + static_cast<ptrdiff_t>(n), data->cFileName);
        data->cFileName[n] = 0;
    }
}

template <class Data> HANDLE First(std::string_view pattern, Data* data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    if (DWORD err = List(pattern, find->entries); err != ERROR_SUCCESS) {
        SetLastError(err);
        return INVALID_HANDLE_VALUE;
    }
    Fill(find->entries[0], data);
    find->next = 1;
    return pw::InsertHandle(find);
}

template <class Data> BOOL Next(HANDLE h, Data* data) {
    auto find = pw::LookupHandleAs<FindObject>(h);
    if (!find) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(find->entries[find->next++], data);
    return TRUE;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE found = INVALID_HANDLE_VALUE;
    if (!platform::GuardEntry(false, false, [&] {
            found = First(pattern, data);
            return true;
        })) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return found;
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE found = INVALID_HANDLE_VALUE;
    if (!platform::GuardEntry(false, false, [&] {
            found = First(pw::wide::ToUtf8(pw::wide::View(pattern)), data);
            return true;
        })) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return found;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    return Next(find, data);
}
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    return Next(find, data);
}

BOOL FindClose(HANDLE find) {
    if (!pw::LookupHandleAs<FindObject>(find) || !pw::RemoveHandle(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
