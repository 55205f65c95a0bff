/*
 * Picks one language's entry out of a block of NUL-separated texts. It first steps over as many
 * terminators as the index says, then walks the entries of that text once, returning at the first
 * language match and keeping the first "XX" entry in case none comes. The result is a copy,
 * independent of the block.
 */
#include "engine/scene/records/multilingual_text.h"

#include <cctype>
#include <cstring>

namespace {

bool SameCode(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: toupper is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::string> PickMultilingualText(std::span<const BYTE> text, std::string_view language,
                                                bool fallBack, size_t index) {
    // The index-th of the NUL-separated texts.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const void* nul = std::memchr(text.data() + start, 0, text.size() - start);
        if (!nul) return std::nullopt;
        start = static_cast<size_t>(static_cast<const BYTE*>(nul) - text.data()) + 1;
    }
    // The last text may lack its NUL and then runs to the end of the block.
    const void* nul = std::memchr(text.data() + start, 0, text.size() - start);
    const size_t end = nul ? static_cast<size_t>(static_cast<const BYTE*>(nul) - text.data()) : text.size();
    const std::string_view entries(reinterpret_cast<const char*>(text.data()) + start, end - start);
    std::optional<std::string> universal;
    size_t at = 0;
    while (at + 2 <= entries.size()) {
        // In "ENHi\x01DEHallo" the first stop is 4, the body "Hi", and the next entry starts at 5.
        size_t stop = entries.find('\x01', at + 2);
        if (stop == std::string_view::npos) stop = entries.size();
        const std::string_view code = entries.substr(at, 2);
        std::string body(entries.substr(at + 2, stop - at - 2));
        if (SameCode(code, language)) return body;
        if (!universal && code == "XX") universal = std::move(body);
        at = stop + 1;
    }
    if (fallBack && language != "XY") return universal;
    return std::nullopt;
}
