/*
 * Gives the POSIX environment Windows semantics: names match without regard to ASCII case, and
 * values pass between UTF-8 storage and UTF-16 callers. Lookups and changes by name go through Get
 * and Set, which lock one mutex and use Spellings to find the variants of a name in environ. The
 * exported functions add argument checks, last-error codes and the differing rules for returned
 * lengths. The rest answers questions about the system: Windows directory, computer name, user
 * name and version.
 */
#include "platform/win32/env.h"

#include "platform/win32/text.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace {

using platform::win32::Utf16ToUtf8;
using platform::win32::Utf8ToUtf16;

// Not recursive: code that already holds it must call GetLocked, as Get would deadlock.
std::mutex& EnvMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Folds ASCII letters only, independent of the locale; other bytes, including those of UTF-8
// sequences, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Folds the same letters as SameName, so names that match there share one key in the cache of
// _wgetenv.
std::string FoldName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// An '=' would end the name early inside an environment entry, and setenv refuses empty names too.
bool ValidName(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos;
}

// Every spelling of a name in the environment, the exact one first. Call with EnvMutex() held.
std::vector<std::string> Spellings(std::string_view name) {
    // Holds copies, not views, because callers go on to change environ. Asking for "Path" when
    // PATH and Path both exist gives {"Path", "PATH"}.
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq) continue;
        std::string_view entry(*e, static_cast<size_t>(eq - *e));
        if (!SameName(entry, name)) continue;
        if (entry == name)
            out.insert(out.begin(), std::string(entry));
        else
            out.emplace_back(entry);
    }
    return out;
}

bool GetLocked(std::string_view name, std::string* value) {
    const auto spellings = Spellings(name);
    if (spellings.empty()) return false;
    const char* v = std::getenv(spellings.front().c_str());
    if (!v) return false;
    *value = v;
    return true;
}

bool Get(std::string_view name, std::string* value) {
    std::lock_guard lock(EnvMutex());
    return GetLocked(name, value);
}

// A null value removes the variable.
bool Set(std::string_view name, const char* value) {
    if (!ValidName(name)) return false;
    std::lock_guard lock(EnvMutex());
    auto spellings = Spellings(name);
    if (!value) {
        // Removes every spelling, or a variant would still be found afterwards. A name that was
        // not set counts as success.
        for (const auto& s : spellings)
            unsetenv(s.c_str());
        return true;
    }
    // One variable per name, as on Windows: keep the first spelling, drop the others.
    const std::string keep = spellings.empty() ? std::string(name) : spellings.front();
    for (size_t i = 1; i < spellings.size(); ++i)
        unsetenv(spellings[i].c_str());
    return setenv(keep.c_str(), value, 1) == 0;
}

// Takes the lock once per name through Get, so the caller must not hold EnvMutex(). Inserted
// values are not scanned again. With X=1 and Y unset, "a%X%b%Y%" becomes "a1b%Y%".
std::string Expand(std::string_view source) {
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        const size_t open = source.find('%', i);
        if (open == std::string_view::npos) break;
        const size_t close = source.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(source, i, open - i);
        std::string value;
        const std::string_view name = source.substr(open + 1, close - open - 1);
        // An unknown name, or the empty one in "%%", is copied through with both percent signs.
        if (!name.empty() && Get(name, &value))
            out += value;
        else
            out.append(source, open, close - open + 1);
        i = close + 1;
    }
    // Copies what follows the last complete pair, including a lone '%'.
    out.append(source.substr(i));
    return out;
}

// Copies by GetEnvironmentVariable's rules.
template <class Char> DWORD DeliverValue(const std::basic_string<Char>& value, Char* buffer, DWORD size) {
    // size counts characters, terminator included. For "abc" a size of 3 writes nothing and
    // returns 4; a size of 4 copies and returns 3.
    if (!buffer || value.size() + 1 > size) return static_cast<DWORD>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), (value.size() + 1) * sizeof(Char));
    // An empty value returns 0, just as a missing variable does; the cleared last error lets the
    // caller tell them apart.
    if (value.empty()) SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value.size());
}

// Copies by ExpandEnvironmentStrings' rules: the count always includes the terminator.
template <class Char> DWORD DeliverExpanded(const std::basic_string<Char>& value, Char* buffer, DWORD size) {
    const auto needed = static_cast<DWORD>(value.size() + 1);
    if (buffer && needed <= size) std::memcpy(buffer, value.c_str(), needed * sizeof(Char));
    return needed;
}

// Splits at the first '=', so "X=a=b" stores "a=b". An empty value, "X=", removes the variable,
// whereas SetEnvironmentVariableA stores an empty one.
int PutEnv(std::string_view assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) return -1;
    const std::string value(assignment.substr(eq + 1));
    return Set(assignment.substr(0, eq), value.empty() ? nullptr : value.c_str()) ? 0 : -1;
}

// Owns the strings whose pointers _wgetenv hands out, keyed by folded name.
struct WideCache {
    std::map<std::string, std::unique_ptr<std::u16string>> values;
};

std::string WindowsDirectory() {
    const char* configured = std::getenv("WQ5_WINDOWS_DIR");
    return configured && *configured ? configured : "C:\\Windows";
}

} // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    std::string value;
    if (!name || !Get(name, &value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return DeliverValue(value, buffer, size);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    std::string value;
    if (!name || !Get(Utf16ToUtf8(name), &value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // Converted before delivery, so size and the result count UTF-16 units rather than UTF-8
    // bytes.
    return DeliverValue(Utf8ToUtf16(value), buffer, size);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!name || !Set(name, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Keeps the converted text alive across the call to Set. A null value must stay null, since it
    // means removal while an empty string does not.
    const std::string narrow = value ? Utf16ToUtf8(value) : std::string();
    if (!Set(Utf16ToUtf8(name), value ? narrow.c_str() : nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverExpanded(Expand(source), destination, size);
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return DeliverExpanded(Utf8ToUtf16(Expand(Utf16ToUtf8(source))), destination, size);
}

char16_t* _wgetenv(const char16_t* name) {
    if (!name) return nullptr;
    static auto* cache = new WideCache;
    const std::string narrow = Utf16ToUtf8(name);
    // Guards the cache as well as the environment, hence GetLocked below.
    std::lock_guard lock(EnvMutex());
    std::string value;
    if (!GetLocked(narrow, &value)) return nullptr;
    std::u16string wide = Utf8ToUtf16(value);
    auto& slot = cache->values[FoldName(narrow)];
    // Replaced only when the value differs, so repeated calls return the same pointer. A pointer
    // obtained earlier is valid until a later call for that name sees a new value.
    if (!slot || *slot != wide) slot = std::make_unique<std::u16string>(std::move(wide));
    return slot->data();
}

int _wputenv(const char16_t* assignment) {
    return assignment ? PutEnv(Utf16ToUtf8(assignment)) : -1;
}

int _putenv(const char* assignment) {
    return assignment ? PutEnv(assignment) : -1;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    return DeliverValue(WindowsDirectory(), buffer, size);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
    return DeliverValue(Utf8ToUtf16(WindowsDirectory()), buffer, size);
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // The array starts zeroed and its last byte is withheld, so a truncated host name is still
    // terminated.
    if (gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
    // Keeps the part before the first dot: "build7.lan" becomes "BUILD7", which needs a buffer of
    // 7 and reports a size of 6.
    std::string name(host, std::strcspn(host, "."));
    name = FoldName(name.substr(0, MAX_COMPUTERNAME_LENGTH));
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    passwd entry{};
    passwd* found = nullptr;
    char scratch[4096];
    // The entry's strings live in scratch, so the name is copied out. If the lookup fails, the
    // USER variable and then a fixed name take its place.
    if (getpwuid_r(geteuid(), &entry, scratch, sizeof scratch, &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    if (name.empty() && !Get("USER", &name)) name = "user";
    if (!buffer || *size < name.size() + 1) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size() + 1);
    return TRUE;
}

// Accepts only the exact structure size, so the caller must set it first. The version is fixed and
// does not depend on the host.
BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}
