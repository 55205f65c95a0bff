// The text of an ini (profile) file, kept line by line so that edits leave every other byte of
// the file as it was (comments, blank lines, order, line ends).
//
// A line "[name]" opens a section; "key=value" is an entry (key and value trimmed of blanks, one
// pair of matching quotes around the value removed); a line without "=" inside a section is an
// entry without a value; a line whose first non-blank character is ";" is a comment. Lines before
// the first section belong to none. Section and key names compare without case; the first
// section and the first key of a name are the ones that count.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32::ini {

class Document {
public:
    static Document Parse(std::string_view bytes);
    std::string Serialize() const;

    // Names in file order, each once (the first spelling).
    std::vector<std::string> SectionNames() const;
    bool HasSection(std::string_view section) const;
    std::vector<std::string> Keys(std::string_view section) const;
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The entries of a section as "key=value" (or "key" alone), comments left out.
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Edits; each returns whether the text changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Blank, Comment, Section, Entry };
    struct Line {
        Kind kind = Kind::Blank;
        std::string text; // as stored, without the line end
        std::string eol;  // "\r\n", "\n", "\r", or "" for a last line without one
        std::string name; // section name or key
        std::string value;
        bool hasValue = false;
    };
    static Line Classify(std::string text, std::string eol);
    // Index of the header of the first section of that name, and the end of its lines.
    std::optional<std::pair<size_t, size_t>> Find(std::string_view section) const;
    void AppendLine(std::string text);

    std::string bom_;
    std::string eol_ = "\r\n";
    std::vector<Line> lines_;
};

} // namespace platform::win32::ini
