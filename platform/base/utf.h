// UTF-8 <-> UTF-16: the one codec behind the code-page functions, the wide file names, the COM
// layer's own texts and the meta-tree text files.
//
// What happens to text that is not well formed is chosen by the caller:
//   Malformed::kRefuse    the conversion fails.
//   Malformed::kReplace   U+FFFD stands in: one for each maximal ill-formed subsequence of UTF-8
//                         (a sequence cut short is one; every other stray byte, an overlong form,
//                         an encoded surrogate or a value past U+10FFFF gives one per byte), and
//                         one for each unpaired surrogate of UTF-16.
//   Malformed::kLossless  as kReplace for bytes that are no UTF-8, but unpaired surrogates travel:
//                         UTF-16 ones are written as their three-byte form (the generalised UTF-8
//                         that WTF-8 and CESU-8 write) and such forms read back as the surrogate,
//                         so any 16-bit text comes back unchanged from a round trip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::base {

enum class Malformed : uint8_t { kRefuse, kReplace, kLossless };

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// --- One code point at a time

struct Utf8Step {
    char32_t codePoint; // U+FFFD when not valid
    size_t length;      // bytes taken: the sequence, or the maximal ill-formed subsequence (>= 1)
    bool valid;
};

// The code point at s (n >= 1 bytes there). With surrogates, the three-byte forms of U+D800 to
// U+DFFF are valid and give the surrogate itself.
constexpr Utf8Step DecodeUtf8(const uint8_t* s, size_t n, bool surrogates = false) {
    const uint8_t b = s[0];
    if (b < 0x80) return {b, 1, true};
    int need = 0;
    char32_t cp = 0;
    uint8_t lo = 0x80, hi = 0xBF; // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;                // no overlong forms
        if (b == 0xED && !surrogates) hi = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }
    size_t j = 1;
    for (int k = 0; k < need; ++k, ++j) {
        const uint8_t first = k == 0 ? lo : 0x80, last = k == 0 ? hi : 0xBF;
        if (j >= n || s[j] < first || s[j] > last) return {kReplacementCharacter, j, false};
        cp = (cp << 6) | (s[j] & 0x3F);
    }
    return {cp, j, true};
}

struct Utf16Step {
    char32_t codePoint; // an unpaired surrogate comes out as itself
    size_t length;      // units taken: 1 or 2
    bool lone;          // an unpaired surrogate
};

// The code point at s (n >= 1 units there).
constexpr Utf16Step DecodeUtf16(const char16_t* s, size_t n) {
    const char16_t u = s[0];
    if (IsHighSurrogate(u) && n > 1 && IsLowSurrogate(s[1]))
        return {0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{s[1]} - 0xDC00), 2, false};
    return {u, 1, IsSurrogate(u)};
}

// Appends a code point up to U+10FFFF; a surrogate code point takes its three-byte form.
inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Appends a code point up to U+10FFFF: one unit, or a surrogate pair above U+FFFF.
inline void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// --- Whole texts

// *out becomes the converted text. True when the text was well formed (under kLossless unpaired
// surrogates count as well formed); under kRefuse a false result leaves *out empty.
inline bool Utf8ToUtf16(std::string_view in, Malformed malformed, std::u16string* out) {
    out->clear();
    out->reserve(in.size());
    const auto* s = reinterpret_cast<const uint8_t*>(in.data());
    const size_t n = in.size();
    const bool surrogates = malformed == Malformed::kLossless;
    bool wellFormed = true;
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            out->push_back(s[i++]);
            continue;
        }
        const Utf8Step step = DecodeUtf8(s + i, n - i, surrogates);
        if (!step.valid) {
            if (malformed == Malformed::kRefuse) {
                out->clear();
                return false;
            }
            wellFormed = false;
        }
        AppendUtf16(*out, step.codePoint);
        i += step.length;
    }
    return wellFormed;
}

inline bool Utf16ToUtf8(std::u16string_view in, Malformed malformed, std::string* out) {
    out->clear();
    out->reserve(in.size());
    bool wellFormed = true;
    for (size_t i = 0; i < in.size();) {
        const Utf16Step step = DecodeUtf16(in.data() + i, in.size() - i);
        char32_t cp = step.codePoint;
        if (step.lone && malformed != Malformed::kLossless) {
            if (malformed == Malformed::kRefuse) {
                out->clear();
                return false;
            }
            wellFormed = false;
            cp = kReplacementCharacter;
        }
        AppendUtf8(*out, cp);
        i += step.length;
    }
    return wellFormed;
}

// The same for callers that repair (empty under kRefuse when the text is not well formed).
inline std::u16string Utf8ToUtf16(std::string_view in, Malformed malformed = Malformed::kReplace) {
    std::u16string out;
    Utf8ToUtf16(in, malformed, &out);
    return out;
}
inline std::string Utf16ToUtf8(std::u16string_view in, Malformed malformed = Malformed::kReplace) {
    std::string out;
    Utf16ToUtf8(in, malformed, &out);
    return out;
}

} // namespace platform::base
