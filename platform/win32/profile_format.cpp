/*
 * Holds an ini file as a list of classified lines that keep their original text and line end, so
 * Serialize gives back untouched lines byte for byte. Parse splits the bytes and Classify derives
 * kind, name and value for each line. Lookups and edits first get a line range from Find, which
 * takes the first section of that name, and compare names by their folded form. The editing
 * methods return whether they changed anything, and the caller uses that to decide whether to
 * write the file. Edits also have to keep line ends between neighbouring lines, since the last
 * line of a file may have none.
 */
#include "platform/win32/profile_format.h"

#include "platform/win32/names.h"

namespace platform::win32::ini {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Derives kind, name and value from the trimmed text but stores the text as it came, so
// indentation and spacing survive a rewrite.
Document::Line Document::Classify(std::string text, std::string eol) {
    Line line;
    line.eol = std::move(eol);
    std::string_view t = Trim(text);
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[') {
        line.kind = Kind::Section;
        std::string_view inner = t.substr(1);
        size_t close = inner.find(']');
        // Text after the "]" is ignored. Without a "]" the position is npos and substr takes the
        // rest, so "[main" names the section "main".
        line.name = std::string(Trim(inner.substr(0, close)));
    } else {
        line.kind = Kind::Entry;
        size_t eq = t.find('=');
        if (eq == std::string_view::npos) {
            // A line without "=" is an entry whose whole text is its name; hasValue tells it from
            // "name=".
            line.name = std::string(t);
        } else {
            line.hasValue = true;
            line.name = std::string(Trim(t.substr(0, eq)));
            std::string_view v = Trim(t.substr(eq + 1));
            // Takes off one matching pair of quotes, after trimming, so blanks inside them are
            // kept: "' a '" gives " a ". The size check keeps a lone quote from counting as both
            // ends.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            line.value = std::string(v);
        }
    }
    // Must come last: t and the views cut from it point into text until the fields have been
    // copied.
    line.text = std::move(text);
    return line;
}

// A UTF-8 byte order mark is set aside for Serialize; left in place, it would become part of the
// first line and hide a section header there.
Document Document::Parse(std::string_view bytes) {
    Document doc;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.bom_ = std::string(bytes.substr(0, 3));
        bytes.remove_prefix(3);
    }
    bool eolSeen = false;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = i;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        std::string eol;
        size_t next = end;
        if (end < bytes.size()) {
            // "\r\n" is one line end; a lone "\r" or "\n" counts as well. At the end of the bytes
            // eol stays empty, so "a=1\r\nb=2" gives two lines, the second without a line end.
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
                eol = "\r\n";
                next = end + 2;
            } else {
                eol = std::string(1, bytes[end]);
                next = end + 1;
            }
            // The first line end found becomes the one used for added lines, so they match the
            // file's style.
            if (!eolSeen) {
                doc.eol_ = eol;
                eolSeen = true;
            }
        }
        doc.lines_.push_back(Classify(std::string(bytes.substr(i, end - i)), std::move(eol)));
        i = next;
    }
    return doc;
}

std::string Document::Serialize() const {
    std::string out = bom_;
    for (const auto& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// Gives the header's index and the index one past the section's last line, so the entries lie in
// first + 1 up to second. A later section of the same name is not seen by callers that ask once.
std::optional<std::pair<size_t, size_t>> Document::Find(std::string_view section) const {
    const std::string folded = FoldCase(section);
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (lines_[k].kind != Kind::Section || FoldCase(lines_[k].name) != folded) continue;
        size_t end = k + 1;
        while (end < lines_.size() && lines_[end].kind != Kind::Section)
            ++end;
        return std::make_pair(k, end);
    }
    return std::nullopt;
}

// Each name is listed once, in file order and with the spelling of its first occurrence: "[Main]"
// and then "[MAIN]" gives "Main".
std::vector<std::string> Document::SectionNames() const {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    for (const auto& line : lines_) {
        if (line.kind != Kind::Section) continue;
        std::string folded = FoldCase(line.name);
        bool dup = false;
        for (const auto& s : seen)
            dup = dup || s == folded;
        if (dup) continue;
        seen.push_back(std::move(folded));
        names.push_back(line.name);
    }
    return names;
}

bool Document::HasSection(std::string_view section) const {
    return Find(section).has_value();
}

std::vector<std::string> Document::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    auto range = Find(section);
    if (!range) return keys;
    std::vector<std::string> seen;
    // Repeated keys are listed once, as the first one is spelled, which is also the one Value
    // answers with.
    for (size_t k = range->first + 1; k < range->second; ++k) {
        if (lines_[k].kind != Kind::Entry) continue;
        std::string folded = FoldCase(lines_[k].name);
        bool dup = false;
        for (const auto& s : seen)
            dup = dup || s == folded;
        if (dup) continue;
        seen.push_back(std::move(folded));
        keys.push_back(lines_[k].name);
    }
    return keys;
}

std::optional<std::string> Document::Value(std::string_view section, std::string_view key) const {
    auto range = Find(section);
    if (!range) return std::nullopt;
    const std::string folded = FoldCase(key);
    for (size_t k = range->first + 1; k < range->second; ++k)
        if (lines_[k].kind == Kind::Entry && FoldCase(lines_[k].name) == folded) return lines_[k].value;
    return std::nullopt;
}

// Unlike Value, this keeps quotes: the line ` a = "x" ` gives `a="x"`, where Value gives `x`.
// Comments and blank lines are left out.
std::vector<std::string> Document::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    auto range = Find(section);
    if (!range) return out;
    for (size_t k = range->first + 1; k < range->second; ++k) {
        const Line& line = lines_[k];
        if (line.kind != Kind::Entry) continue;
        if (!line.hasValue) {
            out.push_back(line.name);
            continue;
        }
        // The value is cut again from the raw text because line.value has already lost its quotes.
        std::string_view t = Trim(line.text);
        size_t eq = t.find('=');
        out.push_back(line.name + "=" + std::string(Trim(t.substr(eq + 1))));
    }
    return out;
}

void Document::AppendLine(std::string text) {
    // Without this, text added after a last line that has no line end would run on in that line:
    // "b=2" and "c=3" would become "b=2c=3".
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol_;
    lines_.push_back(Classify(std::move(text), eol_));
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value) {
    auto range = Find(section);
    std::string text = std::string(key) + "=" + std::string(value);
    if (!range) {
        AppendLine("[" + std::string(section) + "]");
        AppendLine(std::move(text));
        return true;
    }
    const std::string folded = FoldCase(key);
    // Follows the last entry seen, so a new key goes right after it and before trailing blank
    // lines or comments. For "[a]", "x=1", a blank line and "[b]", it ends at index 2, the blank
    // line. A section without entries takes the key right below its header.
    size_t insertAt = range->first + 1;
    for (size_t k = range->first + 1; k < range->second; ++k) {
        Line& line = lines_[k];
        if (line.kind != Kind::Entry) continue;
        if (FoldCase(line.name) == folded) {
            // Keeps the key as the file spells it, but not blanks around "=": "Name = 1" set to 2
            // becomes "Name=2".
            std::string replaced = line.name + "=" + std::string(value);
            // Compares the whole line, so an identical one reports no change and the file is not
            // rewritten.
            if (replaced == line.text) return false;
            line = Classify(std::move(replaced), line.eol);
            return true;
        }
        insertAt = k + 1;
    }
    if (insertAt == lines_.size()) {
        AppendLine(std::move(text));
    } else {
        if (insertAt > 0 && lines_[insertAt - 1].eol.empty()) lines_[insertAt - 1].eol = eol_;
        lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(insertAt), Classify(std::move(text), eol_));
    }
    return true;
}

// Removes each entry of that name in the section; if only the first went, a repeated one below it
// would become the value.
bool Document::DeleteKey(std::string_view section, std::string_view key) {
    auto range = Find(section);
    if (!range) return false;
    const std::string folded = FoldCase(key);
    bool changed = false;
    // Runs backwards so that an erase shifts only lines already visited; the header at
    // range->first is not reached.
    for (size_t k = range->second; k-- > range->first + 1;) {
        if (lines_[k].kind == Kind::Entry && FoldCase(lines_[k].name) == folded) {
            lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(k));
            changed = true;
        }
    }
    return changed;
}

bool Document::DeleteSection(std::string_view section) {
    bool changed = false;
    // Each erase makes the old range invalid, so Find runs again until no section of that name is
    // left, duplicates included.
    while (auto range = Find(section)) {
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(range->first),
                     lines_.begin() + static_cast<ptrdiff_t>(range->second));
        changed = true;
    }
    return changed;
}

// Replaces all lines below the header of the first matching section, comments and blank lines
// included. A missing section is added at the end, even with no entries.
bool Document::ReplaceSection(std::string_view section, const std::vector<std::string>& entries) {
    auto range = Find(section);
    if (!range) {
        AppendLine("[" + std::string(section) + "]");
        for (const auto& e : entries)
            AppendLine(e);
        return true;
    }
    std::vector<Line> fresh;
    for (const auto& e : entries)
        fresh.push_back(Classify(e, eol_));
    // This and the two checks after it read the old lines, so they must come before the erase.
    const bool endsFile = range->second == lines_.size();
    if (endsFile && lines_.back().eol.empty() && !fresh.empty())
        fresh.back().eol.clear(); // keep a missing last line end
    // The header may itself be the last line: "[a]" without a line end, given x=1 and y=2, needs
    // one after "[a]", while "y=2" stays without.
    if (lines_[range->first].eol.empty() && !fresh.empty()) lines_[range->first].eol = eol_;
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(range->first + 1),
                 lines_.begin() + static_cast<ptrdiff_t>(range->second));
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(range->first + 1), fresh.begin(), fresh.end());
    return true;
}

} // namespace platform::win32::ini
