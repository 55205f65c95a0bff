/*
 * Answers each profile call by reading and parsing the whole ini file again; no document is kept
 * between calls. Reads of values and names go through Query or straight to Load, and PackText or
 * PackList then fits the result into the caller's buffer. Writes check their arguments first and
 * pass an edit to Modify, which loads, changes and stores the file in one step. ProfileMutex is
 * held around each load, and in Modify through the store as well, so two writes in this process
 * cannot lose each other's changes.
 */
#include "platform/win32/profile.h"

#include "platform/win32/host_io.h"
#include "platform/win32/paths.h"
#include "platform/win32/profile_format.h"
#include "platform/win32/utf16.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pw = platform::win32;

namespace {

constexpr size_t kMaxProfileBytes = 64u << 20; // an ini file beyond this is not read

// The mutex is allocated once and not destroyed, so it still works for calls made while static
// objects are being torn down.
std::mutex& ProfileMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// A missing file is not an error here: exists is false, error stays ERROR_SUCCESS and doc is
// empty, so a reader finds nothing and a writer starts a new file.
struct Loaded {
    pw::ini::Document doc;
    pw::HostPath host;
    bool exists = false;
    DWORD error = ERROR_SUCCESS; // mapping failure or read failure other than "missing"
};

// Call with ProfileMutex held. errno is read right after the failed host read, before another call
// can change it.
Loaded Load(std::string_view fileName) {
    Loaded l;
    if (DWORD err = pw::MapToHost(fileName, l.host); err != ERROR_SUCCESS) {
        l.error = err;
        return l;
    }
    auto bytes = pw::ReadHostFile(l.host.path, kMaxProfileBytes);
    if (!bytes) {
        // ENOTDIR means that a folder part of the path is a file, so the profile cannot exist; it
        // counts as missing like ENOENT.
        if (errno != ENOENT && errno != ENOTDIR) l.error = pw::ErrorForPath(errno, l.host);
        return l;
    }
    l.exists = true;
    l.doc = pw::ini::Document::Parse(*bytes);
    return l;
}

// Cuts the text to size - 1 characters and ends it with a NUL, which the result does not count:
// "alpha" with size 4 stores "alp" and returns 3.
template <class C> DWORD PackText(std::basic_string_view<C> text, C* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), buffer);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// Writes each string with its NUL and one more NUL at the end. The result counts the NULs of the
// strings but not the last one: "ab" and "c" return 5. While strings fit, pos stays at or below
// size - 1, which leaves room for the closing NUL.
template <class C> DWORD PackList(const std::vector<std::basic_string<C>>& list, C* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    size_t pos = 0;
    for (const auto& s : list) {
        // The 2 is for this string's NUL and the one that closes the list.
        if (pos + s.size() + 2 <= size) {
            std::copy(s.begin(), s.end(), buffer + pos);
            pos += s.size();
            buffer[pos++] = 0;
            continue;
        }
        if (pos + 2 > size) { // not even an empty piece fits: the list ends after the previous string
            buffer[pos] = 0;
            return size - 2;
        }
        // Room left once both NULs are set aside. With size 10, "alpha" takes 6, so "beta" is cut
        // to 10 - 2 - 6 = 2 characters, "be", and the call returns 8.
        size_t room = size - 2 - pos;
        std::copy(s.begin(), s.begin() + static_cast<ptrdiff_t>(room), buffer + pos);
        pos += room;
        buffer[pos] = 0;
        buffer[pos + 1] = 0;
        return size - 2;
    }
    buffer[pos] = 0;
    // An empty list is two NULs too; size is at least 2 here, so the second one fits.
    if (pos == 0) buffer[1] = 0;
    return static_cast<DWORD>(pos);
}

std::string TrimTrailingBlanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// What GetPrivateProfileString finds: a list or a single text.
struct Answer {
    bool isList = false;
    std::vector<std::string> list;
    std::string text;
};

// A null app asks for section names and wins over key; a null key asks for the keys of app.
// Without a file name the document is empty, so a text query ends in the default.
Answer Query(const std::optional<std::string>& app, const std::optional<std::string>& key,
             const std::string& def, const std::optional<std::string>& fileName) {
    Answer a;
    std::lock_guard lock(ProfileMutex());
    Loaded l = fileName ? Load(*fileName) : Loaded{};
    if (!app) {
        a.isList = true;
        a.list = l.doc.SectionNames();
    } else if (!key) {
        a.isList = true;
        a.list = l.doc.Keys(*app);
    } else if (auto v = l.doc.Value(*app, *key)) {
        a.text = *v;
    } else {
        // Only the default loses its trailing blanks here; a found value was already trimmed by
        // the parser.
        a.text = TrimTrailingBlanks(def);
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    // Runs after the lookup so that a mapping or read error replaces the plain "not found" set
    // above. List queries leave the last error alone.
    if (!l.exists && !a.isList) SetLastError(l.error ? l.error : ERROR_FILE_NOT_FOUND);
    return a;
}

bool Representable(const std::string& s) {
    return s.find_first_of("\r\n") == std::string::npos;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Loads, edits and stores a profile file under the profile lock.
template <class Edit> BOOL Modify(LPCSTR fileName, Edit edit) {
    if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(ProfileMutex());
    Loaded l = Load(fileName);
    if (l.error) return Fail(l.error);
    if (!edit(l.doc)) return TRUE; // nothing changed: the file stays as it is (or absent)
    // Checked after the edit, so deleting something from a file in a missing folder still
    // succeeds, as there is nothing to write.
    if (!l.host.parentExists) return Fail(ERROR_PATH_NOT_FOUND);
    if (int err = pw::WriteHostFileAtomically(l.host.path, l.doc.Serialize()); err != 0)
        return Fail(pw::ErrorForPath(err, l.host));
    return TRUE;
}

// Keeps null apart from "": null selects a list in Query, while "" is a name to look up.
std::optional<std::string> Opt(LPCSTR s) {
    return s ? std::optional<std::string>(s) : std::nullopt;
}
std::optional<std::string> Opt(LPCWSTR s) {
    return s ? std::optional<std::string>(pw::wide::ToUtf8(pw::wide::View(s))) : std::nullopt;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    Answer a = Query(Opt(app), Opt(key), defaultValue ? defaultValue : "", Opt(fileName));
    if (a.isList) return PackList(a.list, buffer, size);
    return PackText(std::string_view(a.text), buffer, size);
}

// The query runs in UTF-8 and its result is converted before packing, so size, the cut and the
// returned count are all in UTF-16 units.
DWORD GetPrivateProfileStringW(LPCWSTR app, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
    if (!buffer || size == 0) return 0;
    Answer a = Query(Opt(app), Opt(key), defaultValue ? *Opt(defaultValue) : "", Opt(fileName));
    if (a.isList) {
        std::vector<std::u16string> wide;
        for (const auto& s : a.list)
            wide.push_back(pw::wide::FromUtf8(s));
        return PackList(wide, buffer, size);
    }
    std::u16string w = pw::wide::FromUtf8(a.text);
    return PackText(std::u16string_view(w), buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    if (!app || !key) return static_cast<UINT>(defaultValue);
    // With "" as the default, a missing key and an empty value both come back as empty text, and
    // both then give defaultValue.
    Answer a = Query(Opt(app), Opt(key), "", Opt(fileName));
    std::string_view v = a.text;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    if (v.empty()) return static_cast<UINT>(defaultValue);
    bool negative = false;
    if (v.front() == '-' || v.front() == '+') {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    uint32_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') break;
        n = n * 10u + static_cast<uint32_t>(c - '0'); // wraps as the 32-bit result does
    }
    // Negation is done unsigned, so "-12abc" stops at the "a" and gives 4294967284, the bit
    // pattern of -12.
    return negative ? 0u - n : n;
}

// The arguments are checked before the file is touched. A null key deletes the section whatever
// value holds.
BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!app) return FALSE;
    std::string section(app);
    // Parsing ends a section name at the first "]", so "a]b" would be read back as "a".
    if (!Representable(section) || section.find(']') != std::string::npos)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!key) return Modify(fileName, [&](pw::ini::Document& d) { return d.DeleteSection(section); });
    std::string k(key);
    // Parsing splits at the first "=", so the key "a=b" would come back as "a"; a leading "[" or
    // ";" would turn the line into a section or a comment.
    if (!Representable(k) || k.find('=') != std::string::npos || (!k.empty() && (k[0] == '[' || k[0] == ';')))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!value) return Modify(fileName, [&](pw::ini::Document& d) { return d.DeleteKey(section, k); });
    std::string v(value);
    if (!Representable(v)) return Fail(ERROR_INVALID_PARAMETER);
    return Modify(fileName, [&](pw::ini::Document& d) { return d.Set(section, k, v); });
}

DWORD GetPrivateProfileSectionA(LPCSTR app, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!buffer || size == 0 || !app) return 0;
    std::vector<std::string> lines;
    {
        // The lock covers the load only; the strings are copies, so packing needs none. A null
        // file name leaves the list empty.
        std::lock_guard lock(ProfileMutex());
        if (fileName) lines = Load(fileName).doc.SectionLines(app);
    }
    return PackList(lines, buffer, size);
}

BOOL WritePrivateProfileSectionA(LPCSTR app, LPCSTR lines, LPCSTR fileName) {
    if (!app) return Fail(ERROR_INVALID_PARAMETER);
    std::string section(app);
    if (!Representable(section) || section.find(']') != std::string::npos)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!lines) return Modify(fileName, [&](pw::ini::Document& d) { return d.DeleteSection(section); });
    std::vector<std::string> entries;
    // Steps from string to string over each NUL and stops at the first empty one, the end of the
    // list. An empty list gives no entries, which clears the section but keeps its header, unlike
    // a null one.
    for (const char* p = lines; *p; p += std::strlen(p) + 1) {
        entries.emplace_back(p);
        if (!Representable(entries.back())) return Fail(ERROR_INVALID_PARAMETER);
    }
    return Modify(fileName, [&](pw::ini::Document& d) { return d.ReplaceSection(section, entries); });
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (!buffer || size == 0) return 0;
    std::vector<std::string> names;
    {
        std::lock_guard lock(ProfileMutex());
        if (fileName) names = Load(fileName).doc.SectionNames();
    }
    return PackList(names, buffer, size);
}
