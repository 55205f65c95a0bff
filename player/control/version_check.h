// The two text files of the control's version check: the version file (its first line holds the
// newest version's four numbers) and the update information text (one line per language).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace player {

// The longest line either file is read with; the rest of a longer line is ignored.
inline constexpr size_t kVersionLineLimit = 10239;

// The first line of a version file cut at the first character that is neither a decimal digit,
// ',' nor '.' (so "2.0.0.83 beta" gives "2.0.0.83").
std::string VersionLine(std::string_view fileText);

// Up to four unsigned numbers of a version line, each optionally followed by one '.' or ',';
// missing numbers are 0 and numbers too large for 32 bits count as the largest.
std::array<unsigned long, 4> VersionNumbers(std::string_view line);

// Whether a version line names a later version than `own`: the first place where the numbers
// differ decides.
bool IsNewerVersion(std::string_view line, const std::array<unsigned long, 4>& own);

// The update notice from an information text: the first line that starts with `language` (two
// letters) or "XX", from after its first ':' and the white space after it to the line end, then
// CR LF, "<own version> --->>> " and the version line. None when no line matches.
std::optional<std::string> UpdateNotice(std::string_view infoText, std::string_view language,
                                        std::string_view ownVersion, std::string_view versionLine);

} // namespace player
