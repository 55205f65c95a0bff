#include "player/control/version_check.h"

#include <limits>

namespace player {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The line starting at `at` without its CR or LF, at most kVersionLineLimit bytes; `at` moves to
// the next line.
std::string_view NextLine(std::string_view text, size_t& at) {
    const size_t start = at;
    size_t end = text.find('\n', start);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, std::min(end - start, kVersionLineLimit));
    if (const size_t cr = line.find('\r'); cr != std::string_view::npos) line = line.substr(0, cr);
    return line;
}

} // namespace

std::string VersionLine(std::string_view fileText) {
    size_t at = 0;
    const std::string_view line = NextLine(fileText, at);
    size_t cut = 0;
    while (cut < line.size() && (IsDigit(line[cut]) || line[cut] == ',' || line[cut] == '.'))
        ++cut;
    return std::string(line.substr(0, cut));
}

std::array<unsigned long, 4> VersionNumbers(std::string_view line) {
    std::array<unsigned long, 4> numbers{};
    constexpr unsigned long kLargest = std::numeric_limits<uint32_t>::max();
    size_t at = 0;
    for (unsigned long& number : numbers) {
        if (at >= line.size() || !IsDigit(line[at])) break;
        unsigned long value = 0;
        while (at < line.size() && IsDigit(line[at])) {
            value = std::min(kLargest, value * 10 + static_cast<unsigned long>(line[at] - '0'));
            ++at;
        }
        number = value;
        if (at < line.size() && (line[at] == '.' || line[at] == ',')) ++at;
    }
    return numbers;
}

bool IsNewerVersion(std::string_view line, const std::array<unsigned long, 4>& own) {
    const std::array<unsigned long, 4> numbers = VersionNumbers(line);
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != own[i]) return numbers[i] > own[i];
    return false;
}

std::optional<std::string> UpdateNotice(std::string_view infoText, std::string_view language,
                                        std::string_view ownVersion, std::string_view versionLine) {
    size_t at = 0;
    while (at < infoText.size()) {
        const std::string_view line = NextLine(infoText, at);
        const std::string_view code = line.substr(0, 2);
        if (code.size() != 2 || (code != language.substr(0, 2) && code != "XX")) continue;
        std::string_view text;
        if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            text = line.substr(colon + 1);
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
                text.remove_prefix(1);
        }
        std::string notice(text);
        notice += "\r\n";
        notice += ownVersion;
        notice += " --->>> ";
        notice += versionLine;
        return notice;
    }
    return std::nullopt;
}

} // namespace player
