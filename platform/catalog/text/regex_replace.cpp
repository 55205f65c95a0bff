// Regular-expression replacement. std::regex has no 16-bit character traits, so the text is
// matched as code points in 32-bit wchar_t.
#include "platform/catalog/text/text_algorithms.h"

// GCC 12 warns falsely about std::function members inside <regex> at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace platform::catalog::text {

namespace {

// UTF-16 to code points and back, keeping unpaired surrogates as they are.
std::wstring ToCodePoints(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

void AppendUnits(std::u16string& out, std::wstring_view codePoints) {
    for (wchar_t w : codePoints) {
        const auto c = static_cast<char32_t>(w);
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
}

bool IsWideDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

void ExpandReplacement(std::wstring& out, const std::wsmatch& match, std::wstring_view replacement) {
    const size_t groups = match.size() - 1;
    for (size_t i = 0; i < replacement.size(); ++i) {
        const wchar_t c = replacement[i];
        const bool more = i + 1 < replacement.size();
        if (c == L'$' && more) {
            const wchar_t d = replacement[i + 1];
            if (d == L'$') {
                out.push_back(L'$');
                ++i;
                continue;
            }
            if (d == L'&') {
                out.append(match[0].first, match[0].second);
                ++i;
                continue;
            }
            if (IsWideDigit(d)) {
                size_t n = static_cast<size_t>(d - L'0');
                size_t used = 1;
                if (i + 2 < replacement.size() && IsWideDigit(replacement[i + 2])) {
                    const size_t two = n * 10 + static_cast<size_t>(replacement[i + 2] - L'0');
                    if (two >= 1 && two <= groups) {
                        n = two;
                        used = 2;
                    }
                }
                if (n >= 1 && n <= groups) {
                    if (match[n].matched) out.append(match[n].first, match[n].second);
                    i += used;
                    continue;
                }
            }
        } else if (c == L'\\' && more && replacement[i + 1] >= L'1' && replacement[i + 1] <= L'9') {
            const size_t n = static_cast<size_t>(replacement[i + 1] - L'0');
            if (n <= groups) {
                if (match[n].matched) out.append(match[n].first, match[n].second);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
}

} // namespace

bool ReplaceRegExp(std::u16string& text, std::u16string_view pattern, std::u16string_view replacement) {
    try {
        const std::wstring source = ToCodePoints(text);
        const std::wregex expression(ToCodePoints(pattern), std::regex_constants::ECMAScript);
        const std::wstring with = ToCodePoints(replacement);
        std::wstring result;
        auto last = source.cbegin();
        for (std::wsregex_iterator it(source.cbegin(), source.cend(), expression), end; it != end; ++it) {
            result.append(last, (*it)[0].first);
            ExpandReplacement(result, *it, with);
            last = (*it)[0].second;
        }
        result.append(last, source.cend());
        std::u16string out;
        AppendUnits(out, result);
        text = std::move(out);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

} // namespace platform::catalog::text
