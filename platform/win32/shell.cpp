/*
 * Edits and inspects path text, asking the file system only in the two functions that call
 * GetFileAttributesA. RootLength tells how many leading characters are the root, and the functions
 * that cut, strip, skip or compare roots take their limit from it. Joins pass through Combine,
 * which chooses the separator and the part that wins, then Canonicalize, which rebuilds the text
 * in a new string, then Store, which copies it back only if it fits. The other editing functions
 * find a position in the caller's buffer and write there. No state is kept between calls.
 */
#include "platform/win32/shell.h"

#include "platform/win32/files.h"
#include "platform/win32/names.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsSep(char c) {
    return c == '\\' || c == '/';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view s) {
    return s.size() >= 2 && IsLetter(s[0]) && s[1] == ':';
}
bool IsUnc(std::string_view s) {
    return s.size() >= 2 && IsSep(s[0]) && IsSep(s[1]);
}

// Length of the root: "\\server\share" (no separator after it), "X:\" or "X:", "\"; 0 for none.
size_t RootLength(std::string_view s) {
    // Tested before the single separator below, which would give a share the root length 1.
    // "\\srv\share\x" gives 11, "\\srv" gives 5 and a bare "\\" gives 2.
    if (IsUnc(s)) {
        size_t i = 2;
        while (i < s.size() && !IsSep(s[i]))
            ++i; // server
        if (i < s.size()) {
            ++i;
            while (i < s.size() && !IsSep(s[i]))
                ++i; // share
        }
        return i;
    }
    // "C:\x" gives 3 and "C:x" gives 2, so a drive counts as a root even without a separator.
    if (HasDrive(s)) return s.size() >= 3 && IsSep(s[2]) ? 3 : 2;
    if (!s.empty() && IsSep(s[0])) return 1;
    return 0;
}

char SeparatorOf(std::string_view s) {
    bool back = s.find('\\') != std::string_view::npos;
    bool slash = s.find('/') != std::string_view::npos;
    // "/" is used only when it is the sole kind present; "a/b\c" and "abc" both give "\".
    return slash && !back ? '/' : '\\';
}

// Resolves "." and ".." and uses one separator throughout. ".." above a root stays at the root;
// a relative path keeps the ".." it cannot resolve.
std::string Canonicalize(std::string_view s, char sep) {
    size_t rl = RootLength(s);
    std::string root(s.substr(0, rl));
    for (char& c : root)
        if (IsSep(c)) c = sep;
    const bool rooted = rl > 0;
    // The parts are views into s, so s must stay alive until out is built. The temporary strings
    // Combine passes last until the call returns.
    std::vector<std::string_view> parts;
    size_t i = rl;
    while (i < s.size()) {
        while (i < s.size() && IsSep(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !IsSep(s[i]))
            ++i;
        std::string_view part = s.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." removes the part before it unless that is itself an unresolved "..". So
            // "a\..\..\b" becomes "..\b", while "C:\..\b" becomes "C:\b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    // The separator that belongs to a root is not a trailing one: "C:\" has size 3 and root length
    // 3. "a\b\" keeps its last separator.
    const bool trailing = !s.empty() && IsSep(s.back()) && s.size() > rl;
    std::string out = root;
    if (!parts.empty() && !out.empty() && !IsSep(out.back()))
        out.push_back(sep); // "C:" + "x", "\\s\sh" + "x"
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out.push_back(sep);
        out += parts[k];
    }
    if (trailing && !parts.empty()) out.push_back(sep);
    // A path that cancels itself out, such as "a\..", becomes "."; empty input stays empty.
    if (out.empty() && !s.empty()) out = ".";
    return out;
}

bool Store(LPSTR dest, const std::string& text) {
    // The size excludes the NUL, so a text of MAX_PATH - 1 characters is the longest that fits. A
    // refusal leaves dest untouched, and the caller decides whether to empty it.
    if (text.size() >= MAX_PATH) return false;
    std::memcpy(dest, text.c_str(), text.size() + 1);
    return true;
}

std::string Combine(std::string_view dir, std::string_view file) {
    char sep = SeparatorOf(dir.empty() ? file : dir);
    if (file.empty()) return Canonicalize(dir, sep);
    if (dir.empty()) return Canonicalize(file, sep);
    if (HasDrive(file) || IsUnc(file)) return Canonicalize(file, SeparatorOf(file));
    // Only the root of dir survives here: "C:\a" with "\b" gives "C:\b", and "\\s\sh\a" with "\b"
    // gives "\\s\sh\b". Without a drive or share in dir, file stands alone.
    if (IsSep(file[0])) {
        size_t rl = RootLength(dir);
        if (HasDrive(dir)) return Canonicalize(std::string(dir.substr(0, 2)) + std::string(file), sep);
        if (IsUnc(dir)) return Canonicalize(std::string(dir.substr(0, rl)) + std::string(file), sep);
        return Canonicalize(file, sep);
    }
    std::string joined(dir);
    // dir is not empty at this point, so back() is valid.
    if (!IsSep(joined.back())) joined.push_back(sep);
    joined += file;
    return Canonicalize(joined, sep);
}

} // namespace

LPSTR PathCombineA(LPSTR dest, LPCSTR dir, LPCSTR file) {
    if (!dest) return nullptr;
    if (!dir && !file) {
        dest[0] = 0;
        return nullptr;
    }
    // A single null part counts as empty. The result is complete before dest is written, so dest
    // may be the same buffer as dir or file.
    std::string result = Combine(dir ? dir : "", file ? file : "");
    if (!Store(dest, result)) {
        dest[0] = 0;
        return nullptr;
    }
    return dest;
}

BOOL PathAppendA(LPSTR path, LPCSTR more) {
    if (!path || !more) return FALSE;
    std::string_view m(more);
    // Stripping makes "C:\a" plus "\b" give "C:\a\b", where PathCombineA gives "C:\b". A share
    // keeps its two separators, since without them it would be taken for a relative name.
    if (!HasDrive(m) && !IsUnc(m))
        while (!m.empty() && IsSep(m.front()))
            m.remove_prefix(1);
    std::string result = Combine(path, m);
    return Store(path, result) ? TRUE : FALSE;
}

LPSTR PathFindExtensionA(LPCSTR path) {
    if (!path) return nullptr;
    const char* dot = nullptr;
    const char* p = path;
    for (; *p; ++p) {
        // A separator or space discards the dot seen so far, so "a.b\c" has no extension and
        // "x.tar.gz" yields ".gz".
        if (IsSep(*p) || *p == ' ')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    return const_cast<LPSTR>(dot ? dot : p);
}

void PathRemoveExtensionA(LPSTR path) {
    if (!path) return;
    *PathFindExtensionA(path) = 0;
}

BOOL PathRenameExtensionA(LPSTR path, LPCSTR extension) {
    if (!path || !extension) return FALSE;
    // Without an extension this points at the terminating NUL, so the new text is appended. It is
    // copied as given, so the caller supplies the dot.
    char* ext = PathFindExtensionA(path);
    size_t keep = static_cast<size_t>(ext - path);
    size_t add = std::strlen(extension);
    if (keep + add >= MAX_PATH) return FALSE;
    std::memmove(ext, extension, add + 1);
    return TRUE;
}

BOOL PathRemoveFileSpecA(LPSTR path) {
    if (!path) return FALSE;
    std::string_view s(path);
    size_t rl = RootLength(s);
    if (s.size() <= rl) return FALSE;
    size_t last = s.find_last_of("\\/");
    size_t cut;
    // A separator inside the root must not be the cut: "C:\x" has its last one at 2 and root
    // length 3, so "C:\" remains. "C:\a\b" is cut at 4, leaving "C:\a".
    if (last == std::string_view::npos || last < rl)
        cut = rl;
    else
        cut = last;
    if (cut >= s.size()) return FALSE;
    path[cut] = 0;
    return TRUE;
}

LPSTR PathFindFileNameA(LPCSTR path) {
    if (!path) return nullptr;
    const char* name = path;
    // A name starts only where a character other than a separator follows, so a trailing separator
    // starts none. "C:x" gives "x", and "C:\" is returned whole.
    for (const char* p = path; *p; ++p)
        if ((IsSep(*p) || *p == ':') && p[1] && !IsSep(p[1])) name = p + 1;
    return const_cast<LPSTR>(name);
}

void PathStripPathA(LPSTR path) {
    if (!path) return;
    char* name = PathFindFileNameA(path);
    // Source and destination overlap in the same buffer, hence memmove; the count includes the
    // NUL.
    if (name != path) std::memmove(path, name, std::strlen(name) + 1);
}

LPSTR PathFindNextComponentA(LPCSTR path) {
    if (!path || !*path) return nullptr;
    const char* p = path;
    while (*p && !IsSep(*p))
        ++p;
    // Only one separator is passed per call, so "\\srv" yields "\srv" and then "srv".
    if (*p) ++p;
    return const_cast<LPSTR>(p);
}

BOOL PathIsNetworkPathA(LPCSTR path) {
    return path && IsUnc(path) ? TRUE : FALSE;
}

BOOL PathIsSameRootA(LPCSTR path1, LPCSTR path2) {
    if (!path1 || !path2) return FALSE;
    std::string_view a(path1), b(path2);
    size_t ra = RootLength(a), rb = RootLength(b);
    if (ra == 0 || rb == 0) return FALSE;
    auto norm = [](std::string_view root) {
        std::string r(root);
        for (char& c : r)
            if (IsSep(c)) c = '\\';
        // The size 2 test keeps a bare "\\" from shrinking to "\". "\\srv\" becomes "\\srv", so
        // both spellings compare equal.
        while (r.size() > 1 && r.back() == '\\' && r.size() != 2)
            r.pop_back(); // "C:\" -> "C:"
        return r;
    };
    return platform::win32::EqualNoCase(norm(a.substr(0, ra)), norm(b.substr(0, rb))) ? TRUE : FALSE;
}

BOOL PathIsRelativeA(LPCSTR path) {
    if (!path) return TRUE;
    std::string_view s(path);
    // Any drive is enough, so "C:x" is not relative although it has no separator.
    return (!s.empty() && IsSep(s[0])) || HasDrive(s) ? FALSE : TRUE;
}

BOOL PathIsURLA(LPCSTR path) {
    if (!path || !IsLetter(path[0])) return FALSE;
    size_t i = 1;
    while (path[i] && (IsLetter(path[i]) || (path[i] >= '0' && path[i] <= '9') || path[i] == '+' ||
                       path[i] == '-' || path[i] == '.'))
        ++i;
    return path[i] == ':' && i >= 2 ? TRUE : FALSE;
}

BOOL PathFileExistsA(LPCSTR path) {
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
}

BOOL PathIsDirectoryA(LPCSTR path) {
    if (!path) return FALSE;
    DWORD a = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled
    // out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)
               ? static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY)
               : FALSE;
}

LPSTR PathAddBackslashA(LPSTR path) {
    if (!path) return nullptr;
    size_t len = std::strlen(path);
    if (len == 0 || IsSep(path[len - 1])) return path + len;
    // Both the new separator and the NUL need room. A full-length path that already ends in a
    // separator has succeeded above.
    if (len + 1 >= MAX_PATH) return nullptr;
    path[len] = SeparatorOf(path);
    path[len + 1] = 0;
    return path + len + 1;
}

LPSTR PathRemoveBackslashA(LPSTR path) {
    if (!path) return nullptr;
    size_t len = std::strlen(path);
    if (len == 0) return path;
    if (IsSep(path[len - 1]) && !PathIsRootA(path)) {
        path[len - 1] = 0;
        return path + len - 1;
    }
    return path + len - 1;
}

BOOL PathIsRootA(LPCSTR path) {
    if (!path) return FALSE;
    std::string_view s(path);
    if (s.size() == 1 && IsSep(s[0])) return TRUE;
    // Stricter than RootLength: "C:" alone is not a root here.
    if (s.size() == 3 && HasDrive(s) && IsSep(s[2])) return TRUE;
    if (IsUnc(s) && s.size() > 2) {
        size_t rl = RootLength(s);
        std::string_view server = s.substr(2);
        size_t sep = server.find_first_of("\\/");
        if (sep == std::string_view::npos) return TRUE; // "\\server"
        if (sep + 1 == server.size()) return FALSE;     // "\\server\"
        // RootLength leaves out the separator after the share, hence the second case with one more
        // character.
        return rl == s.size() || (rl + 1 == s.size() && IsSep(s.back())) ? TRUE
                                                                         : FALSE; // "\\server\share[\]"
    }
    return FALSE;
}

BOOL PathStripToRootA(LPSTR path) {
    if (!path) return FALSE;
    size_t rl = RootLength(path);
    if (rl == 0) return FALSE;
    path[rl] = 0;
    return TRUE;
}

LPSTR PathSkipRootA(LPCSTR path) {
    if (!path) return nullptr;
    std::string_view s(path);
    size_t rl = RootLength(s);
    if (rl == 0) return nullptr;
    // A drive root already includes its separator but a share root does not; this makes "\\s\sh\x"
    // yield "x", as "C:\x" does.
    if (IsUnc(s) && rl < s.size() && IsSep(s[rl])) ++rl;
    return const_cast<LPSTR>(path + rl);
}

BOOL PathMatchSpecA(LPCSTR file, LPCSTR patterns) {
    if (!file || !patterns) return FALSE;
    std::string_view rest(patterns);
    while (true) {
        size_t cut = rest.find(';');
        std::string_view one = rest.substr(0, cut);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ')
            one.remove_suffix(1);
        // Blanks around a pattern are trimmed and empty ones skipped, so "*.bmp; *.jpg;" tests
        // exactly two patterns.
        if (!one.empty() && platform::win32::MatchFilePattern(file, one)) return TRUE;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return FALSE;
}
