/*
 * Translates Windows paths to host paths and back, and builds the Win32 path and current-directory
 * calls on top of that. Parse splits a path into its kind, root and parts, and Normalize resolves
 * the dots; Format then prints the result again, or MapToHost walks it on disk to find the real
 * spelling. Drive and share roots come from one table behind a mutex, and drives fall back to the
 * environment and a default for C:. The current directory is the host process's own, so relative
 * paths depend on it. The mutex is not recursive: functions that lock it must be called without
 * holding it.
 */
#include "platform/win32/paths.h"

#include "platform/testing/seams.h"
#include "platform/win32/host_io.h"
#include "platform/win32/names.h"
#include "platform/win32/utf16.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::win32 {
namespace {

bool IsSep(char c) {
    return c == '\\' || c == '/';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// A path taken apart, independent of which separators it used. Host is a path with a single
// leading separator, counted from the host's "/". The field drive is set only for Drive, server
// and share only for Unc.
struct Parsed {
    enum class Kind { Relative, Host, Drive, Unc } kind = Kind::Relative;
    char drive = 0;
    std::string server, share;
    std::vector<std::string> parts;
    bool trailingSep = false;
};

// Purely lexical; runs of separators count as one. "\\srv\share\a\\b" gives server "srv", share
// "share" and parts {a, b}. The two-separator test must come before the single one, or a share
// path would be taken for a Host path.
Parsed Parse(std::string_view s) {
    Parsed p;
    size_t i = 0;
    auto component = [&]() {
        size_t start = i;
        while (i < s.size() && !IsSep(s[i]))
            ++i;
        return std::string(s.substr(start, i - start));
    };
    if (s.size() >= 2 && IsSep(s[0]) && IsSep(s[1])) {
        p.kind = Parsed::Kind::Unc;
        i = 2;
        p.server = component();
        while (i < s.size() && IsSep(s[i]))
            ++i;
        p.share = component();
    } else if (s.size() >= 2 && IsLetter(s[0]) && s[1] == ':') {
        p.kind = Parsed::Kind::Drive;
        p.drive = Upper(s[0]);
        // Only the letter and colon are skipped, so "C:a" and "C:\a" both give parts {a}.
        i = 2;
    } else if (!s.empty() && IsSep(s[0])) {
        p.kind = Parsed::Kind::Host;
    }
    std::string_view rest = s.substr(i);
    while (i < s.size()) {
        while (i < s.size() && IsSep(s[i]))
            ++i;
        if (i < s.size()) p.parts.push_back(component());
    }
    // A separator that merely ends the root does not count: "C:\" has no parts and leaves this
    // false, while "C:\a\" sets it.
    p.trailingSep = !rest.empty() && IsSep(rest.back()) && !p.parts.empty();
    return p;
}

// Resolves "." and ".." by text alone, without asking the disk about links. "C:\a\..\..\b" becomes
// parts {b}: the second ".." finds nothing to remove. A Relative path keeps its leading "..",
// since what they would cancel is not known yet.
void Normalize(Parsed& p) {
    std::vector<std::string> out;
    for (auto& part : p.parts) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!out.empty() && out.back() != "..")
                out.pop_back();
            else if (p.kind == Parsed::Kind::Relative)
                out.push_back(part);
            continue; // above a root: stay at the root
        }
        out.push_back(std::move(part));
    }
    p.parts = std::move(out);
    // Format already ends a drive or host root with a separator, so a leftover flag, as from
    // "C:\a\..\", would double it.
    if (p.parts.empty()) p.trailingSep = false;
}

std::string Join(const std::vector<std::string>& parts, char sep) {
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back(sep);
        out += parts[k];
    }
    return out;
}

// The inverse of Parse for a normalized path. A drive root keeps its separator ("C:\"), a bare
// share has none ("\\srv\share"), and only Host paths are written with forward slashes.
std::string Format(const Parsed& p) {
    std::string out;
    char sep = '\\';
    switch (p.kind) {
    case Parsed::Kind::Drive:
        out = std::string(1, p.drive) + ":\\";
        break;
    case Parsed::Kind::Unc:
        out = "\\\\" + p.server + "\\" + p.share;
        if (!p.parts.empty()) out += "\\";
        break;
    case Parsed::Kind::Host:
        out = "/";
        sep = '/';
        break;
    case Parsed::Kind::Relative:
        break;
    }
    out += Join(p.parts, sep);
    if (p.trailingSep) out.push_back(sep);
    return out;
}

std::string HostJoin(const std::string& dir, std::string_view name) {
    std::string out = dir;
    // A dir of "/" already ends in the separator; without the test the result would start with
    // "//", which Parse reads as a share.
    if (out.empty() || out.back() != '/') out.push_back('/');
    out += name;
    return out;
}

// Makes a root absolute at the time it is set, so that a later change of directory does not move
// it. Trailing slashes go, except for "/" itself, because the prefix tests in FromHostPath and
// FinalPathOf expect a separator right after root.size() characters. An empty root stays empty and
// means "no root".
std::string NormalizeRoot(const std::string& root) {
    if (root.empty()) return root;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(root, ec);
    if (ec) p = root;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

struct Mappings {
    std::mutex mutex;
    // An entry that is set but empty still counts as configured: the drive then has no root, and
    // neither the environment nor the default for C: is consulted.
    std::optional<std::string> drives[26];             // set: configured through SetDriveRoot
    std::map<std::string, std::string> shares;         // folded "SERVER\SHARE" -> root
    std::map<std::string, std::string> shareSpellings; // folded -> "server\share" as set
    std::string initialDirectory;
};

// Created on first use, so the static initializer of g_registered can rely on it, and never
// destroyed, so it stays usable while other statics are torn down.
Mappings& TheMappings() {
    static Mappings* m = new Mappings;
    return *m;
}

// Must produce the same key as ShareRoot builds from a parsed path: "//Srv/Data/" becomes
// "SRV\DATA", with outer separators removed, inner ones turned to backslashes and case folded.
std::string ShareKey(std::string_view share) {
    while (!share.empty() && IsSep(share.front()))
        share.remove_prefix(1);
    while (!share.empty() && IsSep(share.back()))
        share.remove_suffix(1);
    std::string key(share);
    for (char& c : key)
        if (c == '/') c = '\\';
    return FoldCase(key);
}

// The root of a drive and whether it was configured (rather than the built-in default).
std::pair<std::string, bool> DriveRootInfo(char letter) {
    letter = Upper(letter);
    if (letter < 'A' || letter > 'Z') return {"", false};
    {
        Mappings& m = TheMappings();
        std::lock_guard lock(m.mutex);
        if (m.drives[letter - 'A']) return {*m.drives[letter - 'A'], true};
    }
    // Reached only when no SetDriveRoot entry exists. The variable is read on each call, so a
    // change to it takes effect at once.
    std::string var = std::string("WQ5_DRIVE_") + letter;
    if (const char* env = std::getenv(var.c_str()); env && *env) return {NormalizeRoot(env), true};
    if (letter == 'C') return {"/", false};
    return {"", false};
}

std::string ShareRoot(const std::string& server, const std::string& share) {
    Mappings& m = TheMappings();
    std::lock_guard lock(m.mutex);
    auto it = m.shares.find(FoldCase(server + "\\" + share));
    return it == m.shares.end() ? std::string() : it->second;
}

// Doubles the buffer while getcwd reports it as too small, up to a last try with 2 MiB. Any other
// failure, such as a current directory that has been removed, yields "/", so callers get an
// absolute path.
std::string HostCurrentDirectory() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
        buf.resize(buf.size() * 2);
    }
}

// Rejects control characters and those Windows reserves in names. Separators need no test, since
// Parse has split on them. The unsigned conversion matters: with a signed char, UTF-8 bytes from
// 0x80 up would be negative and fail the control-character test.
bool ValidComponent(std::string_view part) {
    for (char ch : part) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20) return false;
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
        case '?':
        case '*':
            return false;
        default:
            break;
        }
    }
    return true;
}

// The spelling of `name` inside host folder `dir`: the exact one when it exists, else the first
// case-insensitive match in name order, else none.
std::optional<std::string> FindSpelling(const std::string& dir, const std::string& name) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name. A hit here also saves reading the whole folder.
    if (::lstat(HostJoin(dir, name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    // Closed however the search ends, running out of memory included.
    const struct Close {
        DIR* d;
        ~Close() { ::closedir(d); }
    } close{d};
    std::optional<std::string> best;
    const std::string folded = FoldCase(name);
    while (dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        if (FoldCase(entry) != folded) continue;
        // readdir gives no fixed order, so the smallest match is kept to make the choice
        // repeatable. With "Readme" and "README" present, "readme" finds "README", because the
        // folded names tie and the bytes decide.
        if (!best || NameLess(entry, *best)) best = std::string(entry);
    }
    return best;
}

// Puts mappings and current directory back between tests. ResetPathMappings takes the mutex
// itself, so it has to run before the lock below.
void ResetHook() {
    ResetPathMappings();
    Mappings& m = TheMappings();
    std::string dir;
    {
        std::lock_guard lock(m.mutex);
        dir = m.initialDirectory;
    }
    if (!dir.empty() && HostCurrentDirectory() != dir) (void)::chdir(dir.c_str());
}

// Runs during static initialization, to record the starting directory before later code calls
// SetCurrentDirectory. The variable exists only for this side effect.
const bool g_registered = [] {
    TheMappings().initialDirectory = HostCurrentDirectory();
    platform::testing::RegisterReset(&ResetHook);
    return true;
}();

} // namespace

// Letters outside A to Z are ignored. An empty hostRoot is stored as such and takes the drive
// away; to return to the environment or default root, use ClearDriveRoot.
void SetDriveRoot(char letter, const std::string& hostRoot) {
    letter = Upper(letter);
    if (letter < 'A' || letter > 'Z') return;
    Mappings& m = TheMappings();
    std::string root = NormalizeRoot(hostRoot);
    std::lock_guard lock(m.mutex);
    m.drives[letter - 'A'] = root;
}

void ClearDriveRoot(char letter) {
    letter = Upper(letter);
    if (letter < 'A' || letter > 'Z') return;
    Mappings& m = TheMappings();
    std::lock_guard lock(m.mutex);
    m.drives[letter - 'A'].reset();
}

std::string DriveRoot(char letter) {
    return DriveRootInfo(letter).first;
}

// An empty hostRoot removes the share. Otherwise the folded key serves lookups, and the caller's
// spelling is kept beside it for FinalPathOf: "\\Srv\Data" is found as "SRV\DATA" but shown as
// "Srv\Data". Both maps must change together.
void SetUncRoot(std::string_view share, const std::string& hostRoot) {
    Mappings& m = TheMappings();
    std::string key = ShareKey(share);
    std::string root = NormalizeRoot(hostRoot);
    std::lock_guard lock(m.mutex);
    if (root.empty()) {
        m.shares.erase(key);
        m.shareSpellings.erase(key);
    } else {
        m.shares[key] = root;
        std::string spelling(share);
        while (!spelling.empty() && IsSep(spelling.front()))
            spelling.erase(0, 1);
        while (!spelling.empty() && IsSep(spelling.back()))
            spelling.pop_back();
        for (char& c : spelling)
            if (c == '/') c = '\\';
        m.shareSpellings[key] = spelling;
    }
}

void ClearUncRoot(std::string_view share) {
    Mappings& m = TheMappings();
    std::string key = ShareKey(share);
    std::lock_guard lock(m.mutex);
    m.shares.erase(key);
    m.shareSpellings.erase(key);
}

// Drives given by the environment and the default C: survive this, as they are not in the table.
// initialDirectory is left alone because ResetHook reads it afterwards.
void ResetPathMappings() {
    Mappings& m = TheMappings();
    std::lock_guard lock(m.mutex);
    for (auto& d : m.drives)
        d.reset();
    m.shares.clear();
    m.shareSpellings.clear();
}

// Picks the longest configured root that contains the path; with equal roots the first letter
// wins. With D: at /data and E: at /data/ext, "/data/ext/a" becomes "E:\a". The built-in C: root
// is not considered, so a path under no configured root comes back unchanged, as does one not
// starting with "/".
std::string FromHostPath(std::string_view host) {
    if (host.empty() || host.front() != '/') return std::string(host);
    std::string best;
    char bestLetter = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto [root, configured] = DriveRootInfo(letter);
        if (!configured || root.empty() || root.size() <= best.size()) continue;
        // The character after the root must be a slash, or "/database" would be taken to lie
        // inside "/data".
        bool inside = root == "/" || host == root ||
                      (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                       host[root.size()] == '/');
        if (inside) {
            best = root;
            bestLetter = letter;
        }
    }
    if (!bestLetter) return std::string(host);
    std::string rest(host.substr(best == "/" ? 1 : best.size()));
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    for (char& c : rest)
        if (c == '/') c = '\\';
    return std::string(1, bestLetter) + ":\\" + rest;
}

// Gives the "\\?\" form of an absolute host path. A share that contains it wins over any drive,
// and among shares the longest root wins: with "Srv\Data" at /srv, "/srv/a/b" becomes
// "\\?\UNC\Srv\Data\a\b". Empty when neither a share nor a configured drive covers the path.
std::string FinalPathOf(std::string_view host) {
    if (host.empty() || host.front() != '/') return {};
    std::string shareName, shareRoot;
    {
        Mappings& m = TheMappings();
        std::lock_guard lock(m.mutex);
        for (const auto& [key, root] : m.shares) {
            if (root.size() <= shareRoot.size()) continue;
            bool inside = root == "/" || host == root ||
                          (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                           host[root.size()] == '/');
            if (inside) {
                auto spelling = m.shareSpellings.find(key);
                shareName = spelling != m.shareSpellings.end() ? spelling->second : key;
                shareRoot = root;
            }
        }
    }
    if (!shareRoot.empty()) {
        std::string rest(host.substr(shareRoot == "/" ? 1 : shareRoot.size()));
        while (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        for (char& c : rest)
            if (c == '/') c = '\\';
        return "\\\\?\\UNC\\" + shareName + (rest.empty() ? "" : "\\" + rest);
    }
    // FromHostPath locks the mutex through DriveRootInfo, so the block above must have released it
    // by now.
    std::string drive = FromHostPath(host);
    if (drive.size() < 3 || drive[1] != ':') return {};
    return "\\\\?\\" + drive;
}

std::string CurrentDirectoryPath() {
    return FromHostPath(HostCurrentDirectory());
}

namespace {
// A relative path taken from the current directory.
Parsed ParseFromCurrent(std::string_view relative) {
    std::string base = CurrentDirectoryPath();
    if (base.empty() || !IsSep(base.back())) base.push_back('/');
    Parsed p = Parse(base + std::string(relative));
    // Only a separator the caller wrote counts, not the one appended to base.
    p.trailingSep = !relative.empty() && IsSep(relative.back());
    return p;
}
} // namespace

// Works on text alone; the path need not exist. With D: at /data and the current directory
// /data/in, "..\x.txt" is parsed as "D:\in/..\x.txt" and gives "D:\x.txt". Host paths pass through
// FromHostPath, so they turn into drive paths where a configured root covers them.
std::string FullPathOf(std::string_view path) {
    if (path.empty()) return {};
    Parsed p = Parse(path);
    if (p.kind == Parsed::Kind::Relative) p = ParseFromCurrent(path);
    Normalize(p);
    std::string full = Format(p);
    return p.kind == Parsed::Kind::Host ? FromHostPath(full) : full;
}

// A name with a drive or a leading separator stands on its own and folder is ignored. An empty
// name leaves the separator at the end: "C:\a" and "" give "C:\a\".
std::string JoinPath(std::string_view folder, std::string_view name) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    const auto drive = [](std::string_view path) {
        // Setting bit 0x20 lowers an ASCII capital, so one range test covers both cases.
        return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
    };
    if (folder.empty() || drive(name) || (!name.empty() && separator(name[0]))) return FullPathOf(name);
    std::string joined(folder);
    if (!separator(joined.back())) joined.push_back(drive(folder) ? '\\' : '/');
    joined.append(name);
    return FullPathOf(joined);
}

// True when no parts remain after normalizing, so "C:\a\.." and "\\srv\share" are roots too. The
// disk is not asked whether the root exists.
bool IsRootPath(std::string_view windowsPath) {
    if (windowsPath.empty()) return false;
    Parsed p = Parse(windowsPath);
    if (p.kind == Parsed::Kind::Relative) p = ParseFromCurrent(windowsPath);
    Normalize(p);
    return p.parts.empty();
}

// Succeeds for files that do not exist, so that callers can create them; out says how much was
// found. Errors are for paths that cannot be mapped: empty, a drive or share without a root, or a
// forbidden character. The root is checked before the names, so an unmapped drive is reported
// ahead of a bad name.
DWORD MapToHost(std::string_view windowsPath, HostPath& out) {
    out = HostPath{};
    if (windowsPath.empty()) return ERROR_PATH_NOT_FOUND;
    Parsed p = Parse(windowsPath);
    if (p.kind == Parsed::Kind::Relative) p = ParseFromCurrent(windowsPath);
    Normalize(p);

    std::string root;
    switch (p.kind) {
    case Parsed::Kind::Drive:
        root = DriveRootInfo(p.drive).first;
        if (root.empty()) return ERROR_PATH_NOT_FOUND;
        break;
    case Parsed::Kind::Unc:
        if (p.server.empty() || p.share.empty()) return ERROR_BAD_NETPATH;
        root = ShareRoot(p.server, p.share);
        if (root.empty()) return ERROR_BAD_NETPATH;
        break;
    default:
        root = "/";
        break;
    }
    for (const auto& part : p.parts)
        if (!ValidComponent(part)) return ERROR_INVALID_NAME;

    std::string current = root;
    bool found = true;
    size_t missingAt = p.parts.size();
    // Existing parts take their on-disk spelling; from the first missing one on, the rest are
    // appended as given. If /data holds only "Docs", "D:\docs\new\a.txt" maps to
    // /data/Docs/new/a.txt with missingAt 1.
    for (size_t k = 0; k < p.parts.size(); ++k) {
        if (found) {
            if (auto spelling = FindSpelling(current, p.parts[k])) {
                current = HostJoin(current, *spelling);
                continue;
            }
            found = false;
            missingAt = k;
        }
        current = HostJoin(current, p.parts[k]);
    }
    // With no parts the loop tested nothing, so the root itself is checked here.
    if (p.parts.empty()) {
        struct stat st {};
        found = ::stat(root.c_str(), &st) == 0;
    }
    out.path = current;
    out.exists = found;
    // The parent exists when only the last part is missing: for two parts missingAt must be 1. A
    // missing root has no parts, and 0 + 1 differs from 0, so its parent counts as missing.
    out.parentExists = found || missingAt + 1 == p.parts.size();
    return ERROR_SUCCESS;
}

// Empty means the path could not be mapped; a missing file still yields its path.
std::string ToHostPath(std::string_view windowsPath) {
    HostPath host;
    return MapToHost(windowsPath, host) == ERROR_SUCCESS ? host.path : std::string();
}

// ENOENT alone does not tell a missing file from a missing folder on the way, so the finding of
// MapToHost is passed along. The HostPath must come from the call that mapped the failing path.
DWORD ErrorForPath(int err, const HostPath& path) {
    return ErrorFromErrno(err, !path.parentExists);
}

} // namespace platform::win32

namespace pw = platform::win32;

namespace {

// Converts before copying, so the sizes are in characters of type C. A result equal to the text's
// length is taken to mean that the name was written; only then may filePart point into buffer.
template <class C> DWORD FullPathOut(const std::string& full, DWORD size, C* buffer, C** filePart) {
    std::basic_string<C> text;
    if constexpr (sizeof(C) == 1)
        text = full;
    else
        text = pw::wide::FromUtf8(full);
    DWORD r = pw::CopyOutString(std::basic_string_view<C>(text), buffer, size);
    if (filePart) {
        *filePart = nullptr;
        if (r == text.size() && !text.empty() && text.back() != '\\' && text.back() != '/') {
            // The last separator of either kind starts the file part, as paths outside the
            // configured drives keep forward slashes. For "C:\dir\a.txt" cut is 6 and filePart is
            // buffer + 7. A path ending in a separator has no file part and leaves it null.
            size_t cut = text.find_last_of(sizeof(C) == 1 ? static_cast<C>('\\') : static_cast<C>(u'\\'));
            size_t slash = text.find_last_of(static_cast<C>('/'));
            if (cut == std::basic_string<C>::npos || (slash != std::basic_string<C>::npos && slash > cut))
                cut = slash;
            *filePart = buffer + (cut == std::basic_string<C>::npos ? 0 : cut + 1);
        }
    }
    return r;
}

// Changes the directory of the whole process, so relative paths in all threads follow it. The stat
// before chdir allows a plain file to be reported as ERROR_DIRECTORY.
BOOL SetCurrent(std::string_view path) {
    pw::HostPath host;
    if (DWORD err = pw::MapToHost(path, host); err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    struct stat st {};
    if (::stat(host.path.c_str(), &st) != 0) {
        SetLastError(pw::ErrorForPath(errno, host));
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (::chdir(host.path.c_str()) != 0) {
        SetLastError(pw::ErrorForPath(errno, host));
        return FALSE;
    }
    return TRUE;
}

// Long and short names: the name itself, once the path is known to exist.
template <class C> DWORD SameName(const C* in, C* out, DWORD size) {
    if (!in) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::basic_string<C> text(in);
    std::string narrow;
    if constexpr (sizeof(C) == 1)
        narrow = text;
    else
        narrow = pw::wide::ToUtf8(text);
    pw::HostPath host;
    if (DWORD err = pw::MapToHost(narrow, host); err != ERROR_SUCCESS) {
        SetLastError(err);
        return 0;
    }
    if (!host.exists) {
        SetLastError(host.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // The caller's own text is copied, not host.path, so neither its letter case nor a relative
    // form changes.
    return pw::CopyOutString(std::basic_string_view<C>(text), out, size);
}

} // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string full = pw::FullPathOf(fileName);
    // An empty fileName ends up here, since FullPathOf returns an empty string for it.
    if (full.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    return FullPathOut(full, bufferLength, buffer, filePart);
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string full = pw::FullPathOf(pw::wide::ToUtf8(pw::wide::View(fileName)));
    if (full.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    return FullPathOut(full, bufferLength, buffer, filePart);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    std::string dir = pw::CurrentDirectoryPath();
    return pw::CopyOutString(std::string_view(dir), buffer, bufferLength);
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
    std::string dir = pw::CurrentDirectoryPath();
    // Converted before the copy so that the length is in UTF-16 units, which differ from UTF-8
    // bytes for non-ASCII names.
    std::u16string w = pw::wide::FromUtf8(dir);
    return pw::CopyOutString(std::u16string_view(w), buffer, bufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR pathName) {
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetCurrent(pathName);
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName) {
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetCurrent(pw::wide::ToUtf8(pw::wide::View(pathName)));
}

DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength) {
    return SameName(shortPath, longPath, bufferLength);
}
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength) {
    return SameName(shortPath, longPath, bufferLength);
}
DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength) {
    return SameName(longPath, shortPath, bufferLength);
}
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength) {
    return SameName(longPath, shortPath, bufferLength);
}
