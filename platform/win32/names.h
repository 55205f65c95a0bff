// Case-insensitive names as Windows compares them: file names, ini sections and keys, registry
// keys and values. Text is UTF-8; letters of the Latin, Greek and Cyrillic blocks compare without
// case (folded to upper case, as Windows' own tables do), everything else byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The upper-case fold of a name; bytes that are not UTF-8 stay as they are.
std::string FoldCase(std::string_view name);
bool EqualNoCase(std::string_view a, std::string_view b);
// Orders by the folded names, then by the exact bytes, so that the order is total and stable:
// this is the order of every listing the layer gives back.
int CompareNames(std::string_view a, std::string_view b);
inline bool NameLess(std::string_view a, std::string_view b) {
    return CompareNames(a, b) < 0;
}

// Windows file-name patterns, case-insensitive: `*` any run, `?` exactly one character. A pattern
// ending in ".*" also matches names without a dot ("*.*" matches everything); one ending in a
// single "." matches only names without a dot. There is no short-name (8.3) matching.
bool MatchFilePattern(std::string_view name, std::string_view pattern);

} // namespace platform::win32
