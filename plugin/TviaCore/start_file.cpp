#include "plugin/TviaCore/start_file.h"

#include "platform/win32/text.h"

namespace {

// Lines of a start file, read against the end of the bytes.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

    // The next line without its line feed and carriage returns; false at the end. A line longer than
    // the limit comes back as `overlong` with no text.
    bool next(std::string& line, bool& overlong) {
        if (pos_ >= bytes_.size()) return false;
        line.clear();
        overlong = false;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\n') break;
            if (c == '\r') continue;
            if (line.size() < kStartFileMaxLine)
                line.push_back(c);
            else
                overlong = true;
        }
        if (overlong) line.clear();
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

std::u16string Lower(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out)
        c = u16lower(c);
    return out;
}

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// The condition text of "[prefix" ... ")]"; false when the closing ")]" is missing or it is empty.
bool ConditionOf(std::u16string_view lowered, std::u16string_view prefix, std::u16string* out) {
    const size_t close = lowered.find(u")]", prefix.size());
    if (close == std::u16string_view::npos || close == prefix.size()) return false;
    *out = std::u16string(lowered.substr(prefix.size(), close - prefix.size()));
    return true;
}

bool HeaderIsActive(std::u16string_view line, const mzStartFileConditionsS& conditions) {
    const std::u16string lowered = Lower(line);
    std::u16string condition;
    if (StartsWith(lowered, u"[environs(")) {
        if (!ConditionOf(lowered, u"[environs(", &condition)) return false;
        const size_t eq = condition.find(u'=');
        if (eq == std::u16string::npos || eq == 0) return false;
        const std::u16string name = condition.substr(0, eq);
        const std::u16string value = Lower(conditions.environment ? conditions.environment(name) : u"");
        return startFilePatternMatches(std::u16string_view(condition).substr(eq + 1), value);
    }
    if (StartsWith(lowered, u"[exists(")) {
        if (!ConditionOf(lowered, u"[exists(", &condition)) return false;
        return conditions.exists && conditions.exists(condition);
    }
    return StartsWith(lowered, u"[environs]");
}

} // namespace

bool startFilePatternMatches(std::u16string_view pattern, std::u16string_view value) {
    const size_t n = pattern.size();
    if (n >= 1 && pattern.front() == u'*' && pattern.back() == u'*') {
        if (n <= 2) return true;
        return value.find(pattern.substr(1, n - 2)) != std::u16string_view::npos;
    }
    if (n >= 1 && pattern.front() == u'*') {
        const std::u16string_view tail = pattern.substr(1);
        return value.size() >= tail.size() && value.substr(value.size() - tail.size()) == tail;
    }
    if (n == 0 || pattern.find(u'*') == n - 1) {
        const std::u16string_view head = pattern.substr(0, n == 0 ? 0 : n - 1);
        return value.substr(0, head.size()) == head;
    }
    return value == pattern;
}

std::vector<mzStartFileDefinitionS> parseStartFile(std::string_view bytes,
                                                   const mzStartFileConditionsS& conditions) {
    std::vector<mzStartFileDefinitionS> out;
    LineCursor cursor(bytes);
    std::string raw;
    bool overlong = false;
    bool active = false;
    while (cursor.next(raw, overlong)) {
        if (overlong) continue;
        const std::u16string line = platform::win32::Utf8ToUtf16(raw);
        if (!line.empty() && line[0] == u'[') {
            active = HeaderIsActive(line, conditions);
            continue;
        }
        if (!active || line.empty() || line[0] == u';' || line[0] == u'#') continue;
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) continue;
        out.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return out;
}
