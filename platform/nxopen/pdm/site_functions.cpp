/*
 * Reads the text line by line into a local map and hands the map to the caller only when the whole
 * text has parsed. A line loses its comment and outer blanks before it is split at the first
 * equals sign, and both halves go through the same strict integer reader. The first bad line ends
 * the parse and leaves the caller's map as it was.
 */
#include "platform/nxopen/pdm/site_functions.h"

#include <charconv>

namespace nxopen::pdm {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool Integer(std::string_view text, int32_t* value) {
    text = Trim(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes a minus but no plus sign and reports overflow; the stop == end test also
    // refuses trailing text, so "12x" fails.
    const auto [stop, status] = std::from_chars(text.data(), end, *value);
    return status == std::errc() && stop == end;
}

} // namespace

bool ParseSiteFunctions(std::string_view text, SiteFunctions* functions, std::string* error) {
    SiteFunctions out;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // The comment is cut before the trim, so "  # note" becomes empty and is skipped.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const size_t equals = line.find('=');
        int32_t function = 0;
        int32_t code = 0;
        const auto fail = [&](const char* what) {
            *error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (equals == std::string_view::npos) return fail("not \"number = code\"");
        if (!Integer(line.substr(0, equals), &function)) return fail("the function is not a number");
        if (!Integer(line.substr(equals + 1), &code)) return fail("the output code is not a number");
        if (!out.outputs.emplace(function, code).second) return fail("the function is given twice");
    }
    *functions = std::move(out);
    return true;
}

} // namespace nxopen::pdm
