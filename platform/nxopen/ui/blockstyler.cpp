/*
 * Turns the text of a dialog file into a title and a list of blocks, or refuses it with one
 * message. ParseDialogFile is the entry point; Parse walks the text line by line, cutting words
 * with NextWord and checking block names and types with IsName. The header has to be the first
 * line that is neither blank nor a comment, and the first fault ends the reading.
 */
#include "platform/nxopen/ui/blockstyler.h"

#include <set>

namespace nxopen::ui {

namespace {

bool IsName(std::string_view s) {
    if (s.empty() || s.size() > 256) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Cuts the next word off rest and also drops the spaces after it, so what remains can serve
// directly as a title or label. From "enum0 Enumeration Reference Set" two calls give enum0 and
// Enumeration and leave "Reference Set". Tabs do not separate words here.
std::string_view NextWord(std::string_view& rest) {
    size_t i = 0;
    while (i < rest.size() && rest[i] == ' ')
        ++i;
    size_t j = i;
    while (j < rest.size() && rest[j] != ' ')
        ++j;
    std::string_view word = rest.substr(i, j - i);
    rest = rest.substr(j);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return word;
}

bool Parse(std::string_view text, DialogFileS& out, std::string& error) {
    if (text.size() > kMaxDialogFileBytes) {
        error = "dialog file larger than " + std::to_string(kMaxDialogFileBytes) + " bytes";
        return false;
    }
    std::set<std::string, std::less<>> names;
    bool header = false;
    size_t lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // Measured before the carriage return is removed, so that byte counts towards the limit.
        if (line.size() > kMaxDialogLine) {
            error = where + "line too long";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            error = where + "NUL byte";
            return false;
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string_view rest = line;
        const std::string_view keyword = NextWord(rest);
        if (!header) {
            if (keyword != "NX_BLOCK_STYLER" || rest != "1") {
                error = where + "not a block-styler dialog file (NX_BLOCK_STYLER 1 expected)";
                return false;
            }
            header = true;
        } else if (keyword == "TITLE") {
            out.title = std::string(rest);
        } else if (keyword == "BLOCK") {
            const std::string_view name = NextWord(rest);
            const std::string_view type = NextWord(rest);
            // NextWord gives an empty word when the line has run out and IsName refuses it, so
            // this test also catches missing fields. The label is not checked and may be empty.
            if (!IsName(name) || !IsName(type)) {
                error = where + "BLOCK needs a name and a type";
                return false;
            }
            if (!names.insert(std::string(name)).second) {
                error = where + "block '" + std::string(name) + "' named twice";
                return false;
            }
            if (out.blocks.size() >= kMaxDialogBlocks) {
                error = where + "more than " + std::to_string(kMaxDialogBlocks) + " blocks";
                return false;
            }
            out.blocks.push_back({std::string(name), std::string(type), std::string(rest)});
        } else {
            error = where + "unknown statement '" + std::string(keyword) + "'";
            return false;
        }
    }
    if (!header) {
        error = "empty dialog file";
        return false;
    }
    return true;
}

} // namespace

bool ParseDialogFile(std::string_view text, DialogFileS& out, std::string& error) {
    // Parse appends to out as it goes, so blocks from an earlier call would otherwise mix with the
    // new ones.
    out = DialogFileS();
    if (Parse(text, out, error)) return true;
    out = DialogFileS(); // nothing of a refused file is kept
    return false;
}

} // namespace nxopen::ui
