/*
 * Finds the folder for temporary files and makes temporary file names, with the work done in
 * UTF-8. The A entry points pass bytes straight through, while the W ones convert to UTF-8 on the
 * way in and back to UTF-16 on the way out. Both GetTempFileName forms go through MakeTempName,
 * which either just spells a name from the caller's number or searches for a free one and creates
 * the file. Failures return 0 with the last error set. The one piece of shared state is an atomic
 * call counter that spreads the starting points of the search.
 */
#include "platform/win32/temp.h"

#include "platform/testing/seams.h"
#include "platform/win32/host_io.h"
#include "platform/win32/paths.h"
#include "platform/win32/utf16.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw = platform::win32;

namespace {

std::string TempFolder() {
    std::string dir = "/tmp";
    for (const char* var : {"WQ5_TEST_TMP", "TMP", "TEMP", "TMPDIR"})
        if (const char* v = std::getenv(var); v && *v) {
            dir = v;
            break;
        }
    // An empty result means the configured folder could not be turned into a full path, and back()
    // below needs a non-empty string.
    std::string full = pw::FullPathOf(dir);
    if (full.empty()) full = "/tmp";
    // The separator follows the style already in the path: "/tmp" becomes "/tmp/", while a path
    // containing a backslash gets a backslash.
    if (full.back() != '\\' && full.back() != '/')
        full.push_back(full.find('\\') != std::string::npos ? '\\' : '/');
    return full;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count) {
    // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a sequence is
    // not cut in half. For "éab" and a count of 2, i goes to 2 after the é and to 3 after the a.
    size_t i = 0;
    while (i < text.size() && count > 0) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        --count;
    }
    return std::string(text.substr(0, i));
}

// Forms (and with unique == 0 creates) the name; returns the number used or 0 with the last error.
UINT MakeTempName(std::string_view path, std::string_view prefix, UINT unique, std::string& name) {
    std::string base(path);
    // An empty path gets no separator, as one would turn a relative name into a name in the root.
    // A bare "dir" holds neither kind of slash and gets a backslash.
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base.push_back(base.find('/') != std::string::npos && base.find('\\') == std::string::npos ? '/'
                                                                                                   : '\\');
    base += FirstCharacters(prefix, 3);
    auto form = [&](UINT n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X.tmp", n);
        return base + hex;
    };
    // A number from the caller leaves the disk untouched: no folder check and no file. 0x12345 is
    // cut to 0x2345 and gives "2345.tmp".
    if (unique != 0) {
        unique &= 0xFFFF;
        if (unique == 0) unique = 1; // the low 16 bits are what Windows uses; 0 would mean "choose"
        name = form(unique);
        return unique;
    }
    pw::HostPath dir;
    if (DWORD err = pw::MapToHost(path.empty() ? std::string_view(".") : path, dir); err != ERROR_SUCCESS) {
        SetLastError(err);
        return 0;
    }
    // Checked before the search so that a missing folder is reported as ERROR_DIRECTORY and not as
    // whatever open would say.
    struct stat st {};
    if (::stat(dir.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // The counter moves the start on for calls within the same tick, and the process id separates
    // processes. This only saves collisions; uniqueness comes from O_EXCL below.
    static std::atomic<UINT> calls{0};
    UINT start = ((platform::testing::Ticks() ^ static_cast<UINT>(::getpid())) + calls++) & 0xFFFF;
    for (UINT k = 0; k < 0x10000; ++k) {
        UINT n = (start + k) & 0xFFFF;
        // Zero is skipped because it is the failure result, which leaves 65535 candidates.
        if (n == 0) continue;
        std::string candidate = form(n);
        pw::HostPath host;
        if (DWORD err = pw::MapToHost(candidate, host); err != ERROR_SUCCESS) {
            SetLastError(err);
            return 0;
        }
        // O_EXCL makes the test for an existing file and its creation one step, so two callers
        // cannot both be given the same name.
        int fd = ::open(host.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            name = candidate;
            SetLastError(ERROR_SUCCESS);
            return n;
        }
        if (errno != EEXIST) { // taken (in any spelling): try the next number
            SetLastError(pw::ErrorForPath(errno, host));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

} // namespace

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    std::string dir = TempFolder();
    return pw::CopyOutString(std::string_view(dir), buffer, bufferLength);
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    std::u16string dir = pw::wide::FromUtf8(TempFolder());
    return pw::CopyOutString(std::u16string_view(dir), buffer, bufferLength);
}

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    UINT n = MakeTempName(pathName, prefix ? prefix : "", unique, name);
    if (n == 0) return 0;
    if (name.size() >= MAX_PATH) {
        // Only a file created by this call is removed; with a caller's number the name may belong
        // to a file that was there before.
        if (unique == 0) ::unlink(pw::ToHostPath(name).c_str());
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return n;
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Three UTF-16 units of the prefix, as the wide call counts them.
    std::u16string_view pre = pw::wide::View(prefix);
    // Three units are at most three code points, so the later cut in MakeTempName drops nothing
    // more.
    pre = pre.substr(0, 3);
    std::string name;
    UINT n = MakeTempName(pw::wide::ToUtf8(pw::wide::View(pathName)), pw::wide::ToUtf8(pre), unique, name);
    if (n == 0) return 0;
    std::u16string w = pw::wide::FromUtf8(name);
    // The limit counts UTF-16 units, so a name whose UTF-8 form is longer than MAX_PATH bytes can
    // still fit.
    if (w.size() >= MAX_PATH) {
        if (unique == 0) ::unlink(pw::ToHostPath(name).c_str());
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::copy(w.begin(), w.end(), tempFileName);
    tempFileName[w.size()] = 0;
    return n;
}
