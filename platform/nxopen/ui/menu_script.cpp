/*
 * Reads a menu script in one pass, as a small state machine over its lines. Each statement either
 * changes the context (the open menu, the MODIFY block, the anchor) or adds to the result, and
 * statements such as LABEL and ACTIONS apply to the button or cascade that was opened last. A
 * faulty statement adds an error with its line number and reading goes on; only the statement
 * limit stops it early. The result is therefore usable even when errors is not empty.
 */
#include "platform/nxopen/ui/menu_script.h"

#include <cctype>

namespace nxopen::ui {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The statement's keyword and the rest of the line.
void Split(std::string_view line, std::string_view* keyword, std::string_view* rest) {
    size_t i = 0;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        ++i;
    *keyword = line.substr(0, i);
    *rest = Trim(line.substr(i));
}

// Splits at runs of spaces and tabs and never returns an empty word, so callers may look at a
// word's first character without a test.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// Dots and hyphens are allowed so that file names such as my-tools.men pass; slashes and spaces
// are not. The cast matters because isalnum is undefined for negative char values.
bool Name(std::string_view s) {
    if (s.empty() || s.size() > 256) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    return true;
}

} // namespace

MenuScript ReadMenuScript(std::string_view text) {
    MenuScript out;
    // Where the statements go: inside a MENU or a ribbon group, inside an AFTER/BEFORE block, the
    // MODIFY block of a hook file; the button whose LABEL, MESSAGE, BITMAP and ACTIONS follow.
    std::string menu, anchor;
    bool modify = false, inBlock = false;
    ScriptButton* button = nullptr;
    ScriptCascade* cascade = nullptr;
    ScriptAttachment* attachment = nullptr;
    size_t lineNo = 0, statements = 0;
    // Errors beyond the first 1000 are dropped, which bounds the list for a file that is wrong on
    // every line.
    auto error = [&](const std::string& what) {
        if (out.errors.size() < 1000) out.errors.push_back("line " + std::to_string(lineNo) + ": " + what);
    };
    // Finds the menu or adds it, so a menu opened twice under one name collects its items in one
    // entry. The reference points into out.menus and is good only until the next menu is added,
    // hence the lookup by name at each use.
    auto menuOf = [&](const std::string& name) -> ScriptMenu& {
        for (ScriptMenu& m : out.menus)
            if (m.name == name) return m;
        out.menus.push_back({name, {}});
        return out.menus.back();
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        // For a last line without a newline nl is the text's size, so pos ends one past it and the
        // loop stops.
        pos = nl + 1;
        ++lineNo;
        if (line.size() > kMaxScriptLine) {
            error("the line is too long");
            continue;
        }
        line = Trim(line);
        if (line.empty() || line.front() == '!') continue; // blank or comment
        // Blank lines, comments and overlong lines do not count towards this limit.
        if (++statements > kMaxScriptStatements) {
            error("too many statements; the rest is not read");
            break;
        }
        std::string_view keyword, rest;
        Split(line, &keyword, &rest);
        // Pointers into the vectors stay valid only until the next push: take them fresh.
        auto newButton = [&](bool toggle) {
            if (!Name(rest)) return error("a button needs a name");
            out.buttons.push_back({std::string(rest), "", "", "", {}, menu, toggle});
            button = &out.buttons.back();
            cascade = nullptr;
            if (!menu.empty()) menuOf(menu).items.emplace_back(rest);
        };
        if (keyword == "VERSION") {
            const std::vector<std::string> w = Words(rest);
            // At most six characters keep the value at 999999 or below, and the leading digit
            // gives std::stoi something to convert, so it cannot throw. Only the leading digits
            // count: "12ab" gives 12.
            if (w.size() != 1 || w[0].size() > 6 || !std::isdigit(static_cast<unsigned char>(w[0][0])))
                error("VERSION needs a number");
            else
                out.version = std::stoi(w[0]);
        } else if (keyword == "TITLE") {
            out.title = std::string(rest);
        } else if (keyword == "EDIT") {
            // The name is checked but not stored; EDIT changes nothing in the result.
            if (!Name(rest)) error("EDIT needs a menu bar name");
        } else if (keyword == "MODIFY") {
            modify = true;
        } else if (keyword == "END_OF_MODIFY") {
            if (!modify) error("END_OF_MODIFY without MODIFY");
            modify = false;
            // Ends the current application as well, so a MENU_FILES after the block is reported
            // instead of being added to it.
            attachment = nullptr;
        } else if (keyword == "APPLICATION_BUTTON") {
            if (!modify || !Name(rest)) {
                error("APPLICATION_BUTTON needs a name inside MODIFY");
                continue;
            }
            out.attachments.push_back({std::string(rest), {}});
            attachment = &out.attachments.back();
        } else if (keyword == "MENU_FILES") {
            if (!attachment) {
                error("MENU_FILES without APPLICATION_BUTTON");
                continue;
            }
            for (std::string& f : Words(rest))
                if (Name(f))
                    attachment->menuFiles.push_back(std::move(f));
                else
                    error("a menu file name is not valid");
        } else if (keyword == "AFTER" || keyword == "BEFORE") {
            if (!Name(rest)) {
                error(std::string(keyword) + " needs a button name");
                continue;
            }
            // Kept for the cascades that follow, which copy it as their anchor; buttons do not
            // record it.
            anchor = std::string(rest);
            inBlock = true;
            button = nullptr;
        } else if (keyword == "END_OF_AFTER" || keyword == "END_OF_BEFORE") {
            if (!inBlock) error(std::string(keyword) + " without its block");
            inBlock = false;
            cascade = nullptr;
            button = nullptr;
        } else if (keyword == "CASCADE_BUTTON") {
            if (!Name(rest)) {
                error("CASCADE_BUTTON needs a name");
                continue;
            }
            // The name is stored twice, as the cascade's own and as that of the menu it opens, so
            // a cascade and its MENU are matched by having the same name.
            out.cascades.push_back({std::string(rest), "", std::string(rest), anchor});
            cascade = &out.cascades.back();
            button = nullptr;
            if (!menu.empty()) menuOf(menu).items.emplace_back(rest);
        } else if (keyword == "MENU" || keyword == "BEGIN_GROUP") {
            if (!Name(rest)) {
                error(std::string(keyword) + " needs a name");
                continue;
            }
            // Menus do not nest: the new one replaces the open one after the error. The first
            // END_OF_MENU then closes it, and a second one is reported as having no menu.
            if (!menu.empty()) error("a menu inside a menu");
            menu = std::string(rest);
            // Called for its side effect: the menu gets its entry here, even if no item follows.
            menuOf(menu);
            button = nullptr;
            cascade = nullptr;
        } else if (keyword == "END_OF_MENU" || keyword == "END_GROUP") {
            if (menu.empty()) error(std::string(keyword) + " without its menu");
            menu.clear();
            button = nullptr;
        } else if (keyword == "BUTTON") {
            newButton(false);
        } else if (keyword == "TOGGLE_BUTTON") {
            newButton(true);
        } else if (keyword == "SEPARATOR") {
            // The added item is an empty string. Name refuses empty names, so it cannot be
            // confused with a button or cascade.
            if (menu.empty())
                error("SEPARATOR outside a menu");
            else
                menuOf(menu).items.emplace_back();
            button = nullptr;
        } else if (keyword == "LABEL") {
            // Opening a button clears cascade and opening a cascade clears button, so at most one
            // of the two is set here.
            if (button)
                button->label = std::string(rest);
            else if (cascade)
                cascade->label = std::string(rest);
            else if (!menu.empty()) {
                // the label of a ribbon group
            } else
                error("LABEL without a button");
        } else if (keyword == "MESSAGE" || keyword == "BITMAP") {
            if (!button) {
                error(std::string(keyword) + " without a button");
                continue;
            }
            (keyword == "MESSAGE" ? button->message : button->bitmap) = std::string(rest);
        } else if (keyword == "ACTIONS") {
            if (!button) {
                error("ACTIONS without a button");
                continue;
            }
            // Repeated ACTIONS lines add to the same list. The limit of 16 is per button, and
            // further actions are dropped without an error.
            for (std::string& a : Words(rest))
                if (button->actions.size() < 16) button->actions.push_back(std::move(a));
        } else {
            error("unknown statement '" + std::string(keyword.substr(0, 64)) + "'");
        }
    }
    // These errors carry the number of the last line read.
    if (!menu.empty()) error("the file ends inside the menu '" + menu + "'");
    if (modify) error("the file ends inside MODIFY");
    return out;
}

} // namespace nxopen::ui
