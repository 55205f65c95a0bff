/*
 * Fills a macro template with values and turns a revision id into its position in a sorted list.
 * The fill checks the values first, then copies the template from left to right into a local
 * string that is handed over at the end. Both functions work on their arguments alone and share no
 * state.
 */
#include "plugin/cadlink/macroTemplate.h"

#include <algorithm>
#include <string_view>

namespace cadlink {

namespace {

bool HoldsLineControl(const std::string& value) {
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // miss it.
    return value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

} // namespace

bool fillMacroTemplate(const std::string& text, const macroValuesT& values, std::string& out,
                       std::string* refused) {
    for (const auto& [placeholder, value] : values) {
        // A value with a line control is refused only if its placeholder occurs in the template.
        if (HoldsLineControl(value) && !placeholder.empty() && text.find(placeholder) != std::string::npos) {
            if (refused) *refused = placeholder;
            return false;
        }
    }
    // One pass over the template: a value is never searched for placeholders again.
    std::string filled;
    filled.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        // The first match wins, so a placeholder that begins another one must come after it.
        for (const auto& [placeholder, value] : values) {
            if (!placeholder.empty() && text.compare(at, placeholder.size(), placeholder) == 0) {
                filled += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) filled += text[at++];
    }
    out = std::move(filled);
    return true;
}

std::string revisionIndex(std::vector<std::string> ids, const std::string& revision) {
    const auto digits = [](const std::string& id) {
        return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (std::all_of(ids.begin(), ids.end(), digits)) {
        const auto number = [](const std::string& id) {
            // An id of zeros only keeps its last digit: "000" becomes "0".
            const size_t first = std::min(id.find_first_not_of('0'), id.size() - 1);
            return std::string_view(id).substr(first);
        };
        // Without leading zeros the shorter number is smaller, so "9" precedes "10" without any
        // conversion that could overflow.
        std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
            const std::string_view x = number(a), y = number(b);
            return x.size() != y.size() ? x.size() < y.size() : x < y;
        });
    } else {
        std::stable_sort(ids.begin(), ids.end());
    }
    const auto found = std::find(ids.begin(), ids.end(), revision);
    return found == ids.end() ? "1" : std::to_string(found - ids.begin() + 1);
}

} // namespace cadlink
