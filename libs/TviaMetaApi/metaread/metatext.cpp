/*
 * Converts text between UTF-8 and UTF-16 and finds sibling tree nodes by name. metaKeyTextC holds
 * a key as a UTF-16 view, the form in which the lookups take a key and compare it with the names
 * from the tree API. Malformed input to either converter becomes U+FFFD, so neither has a failure
 * result to check.
 */
#include "libs/TviaMetaApi/metaread/metatext.h"

#include <cstring>

namespace meta_detail {

// A null key counts as empty and takes the short path, so it never reaches the string_view in the
// else branch. view_ points into this object's own small_ or big_ and is good only while the
// object lives.
metaKeyTextC::metaKeyTextC(const char* key) {
    const size_t n = key ? std::strlen(key) : 0;
    bool ascii = n <= kSmall;
    for (size_t i = 0; ascii && i < n; ++i)
        ascii = static_cast<unsigned char>(key[i]) < 0x80;
    if (ascii) {
        for (size_t i = 0; i < n; ++i)
            small_[i] = static_cast<char16_t>(key[i]);
        view_ = std::u16string_view(small_, n);
    } else {
        big_ = utf8ToUtf16(std::string_view(key, n));
        view_ = big_;
    }
}

// big_ must stay declared before view_ in the class: members are initialised in declaration order,
// and view_ reads big_.
metaKeyTextC::metaKeyTextC(const mzComStringC& key) : big_(key.toStdWString()), view_(big_) {}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            size_t need = 0;
            uint32_t min = 0;
            if ((b & 0xE0) == 0xC0) {
                need = 1, cp = b & 0x1F, min = 0x80;
            } else if ((b & 0xF0) == 0xE0) {
                need = 2, cp = b & 0x0F, min = 0x800;
            } else if ((b & 0xF8) == 0xF0) {
                need = 3, cp = b & 0x07, min = 0x10000;
            }
            // A sequence cut short by the end of the text fails here, before a byte past the end
            // is read.
            bool ok = need > 0 && need <= text.size() - i - 1;
            for (size_t k = 1; ok && k <= need; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                if ((c & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (c & 0x3F);
            }
            // Overlong forms, surrogates and values above U+10FFFF are refused with len still 1,
            // so decoding resumes at the very next byte: C0 80 yields 0, below min 0x80, and ends
            // as two U+FFFD. E2 82 AC passes as U+20AC.
            if (ok && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF))
                len = need + 1;
            else
                cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step skips the low
            // half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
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
    return out;
}

// On false the view is empty. On true it borrows the API's text without copying it, and may still
// be empty for a name of length 0.
bool nameOf(metaTreeApi* api, metaTreePtrT node, std::u16string_view* name) {
    *name = {};
    if (!api || !node) return false;
    const char16_t* text = nullptr;
    int32_t length = 0;
    // nodeName refuses value nodes, so one call is both the kind test and the read.
    if (api->nodeName(node, &text, &length) != metaOk || !text || length < 0) return false;
    *name = std::u16string_view(text, static_cast<size_t>(length));
    return true;
}

bool isNamedKey(metaTreeApi* api, metaTreePtrT node, std::u16string_view key) {
    std::u16string_view name;
    return nameOf(api, node, &name) && name == key;
}

// Tests first itself, then its following siblings, without descending; of several equal names the
// earliest wins.
metaTreePtrT findNamedFrom(metaTreeApi* api, metaTreePtrT first, std::u16string_view key) {
    for (metaTreePtrT n = first; n;) {
        if (isNamedKey(api, n, key)) return n;
        // Reset on each round, so a call that sets no sibling ends the loop.
        metaTreePtrT next = nullptr;
        api->nextSibling(n, &next);
        n = next;
    }
    return nullptr;
}

} // namespace meta_detail
