#include "platform/mfc/text_case.h"

#include "platform/base/utf.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace platform::mfc {
namespace {

locale_t UnicodeLocale() {
    // C.UTF-8 ships with the C library; without it only ASCII folds (newlocale failing gives 0 and
    // the ASCII path below handles everything).
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

char32_t FoldCodePoint(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp > 0x10FFFF) return cp;
    const locale_t locale = UnicodeLocale();
    if (locale == static_cast<locale_t>(nullptr)) return cp;
    const wint_t upper = towupper_l(static_cast<wint_t>(cp), locale);
    return static_cast<char32_t>(towlower_l(upper, locale));
}

FoldedChar FoldAt(std::string_view s, size_t i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data()) + i;
    const uint8_t b0 = bytes[0];
    if (b0 < 0x80) return {(b0 >= 'A' && b0 <= 'Z') ? char32_t(b0 + 32) : char32_t(b0), 1};
    const base::Utf8Step step = base::DecodeUtf8(bytes, s.size() - i);
    // A byte that starts no character stands alone, so that different bytes never compare equal.
    if (!step.valid) return {0x110000u + b0, 1};
    return {FoldCodePoint(step.codePoint), static_cast<uint32_t>(step.length)};
}

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            const int fx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
            const int fy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
            if (fx != fy) return fx < fy ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        const FoldedChar p = FoldAt(a, i), q = FoldAt(b, j);
        if (p.cp != q.cp) return p.cp < q.cp ? -1 : 1;
        i += p.length;
        j += q.length;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace platform::mfc
