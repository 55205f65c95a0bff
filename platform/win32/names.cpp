#include "platform/win32/names.h"

#include <cstdint>

namespace platform::win32 {
namespace {

uint32_t UpperOf(uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Decodes one UTF-8 character at s[i]; returns its length, 0 for a byte that starts none.
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    const uint8_t b0 = static_cast<uint8_t>(s[i]);
    auto cont = [&](size_t k) { return k < s.size() && (static_cast<uint8_t>(s[k]) & 0xC0) == 0x80; };
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) {
        cp = ((b0 & 0x1Fu) << 6) | (static_cast<uint8_t>(s[i + 1]) & 0x3Fu);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(i + 1) && cont(i + 2)) {
        cp = ((b0 & 0x0Fu) << 12) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 6) |
             (static_cast<uint8_t>(s[i + 2]) & 0x3Fu);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        cp = 0; // nothing above the BMP has a case we fold
        return 4;
    }
    return 0;
}

void Encode(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Splits a folded name into characters (UTF-8 sequences or single stray bytes).
size_t CharLength(std::string_view s, size_t i) {
    uint32_t cp;
    size_t n = Decode(s, i, cp);
    return n ? n : 1;
}

bool Glob(std::string_view name, std::string_view pat) {
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pat.size() && pat[p] == '?') {
            n += CharLength(name, n);
            ++p;
            continue;
        }
        if (p < pat.size() && pat[p] == name[n]) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        starN += CharLength(name, starN);
        n = starN;
        p = starP;
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}

} // namespace

std::string FoldCase(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        size_t n = Decode(name, i, cp);
        if (n == 0 || n == 4) {
            out.append(name.substr(i, n ? n : 1));
            i += n ? n : 1;
            continue;
        }
        uint32_t up = UpperOf(cp);
        if (up == cp)
            out.append(name.substr(i, n));
        else
            Encode(up, out);
        i += n;
    }
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() == b.size() && a == b) return true;
    return FoldCase(a) == FoldCase(b);
}

int CompareNames(std::string_view a, std::string_view b) {
    int c = FoldCase(a).compare(FoldCase(b));
    if (c == 0) c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool MatchFilePattern(std::string_view name, std::string_view pattern) {
    std::string n = FoldCase(name);
    std::string p = FoldCase(pattern);
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0) {
        if (Glob(n, std::string_view(p).substr(0, p.size() - 2))) return true;
        return Glob(n, p);
    }
    if (!p.empty() && p.back() == '.' && (p.size() < 2 || p[p.size() - 2] != '.')) {
        if (n.find('.') != std::string::npos) return false;
        return Glob(n, std::string_view(p).substr(0, p.size() - 1));
    }
    return Glob(n, p);
}

} // namespace platform::win32
