// The reader of start files ("start.env"): sections that apply always, when an environment variable
// matches a pattern, or when a path exists, holding NAME=VALUE definitions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kStartFileName[] = "start.env";
// A longer line is not a definition at all; it is skipped whole rather than cut into pieces.
constexpr size_t kStartFileMaxLine = 32767;

struct mzStartFileDefinitionS {
    std::u16string name;
    std::u16string value;
};

// What a section header may ask about the world.
struct mzStartFileConditionsS {
    // The value of a process environment variable ("" when unset).
    std::u16string (*environment)(const std::u16string& name);
    // Whether a file or folder exists.
    bool (*exists)(const std::u16string& path);
};

// The definitions of the active sections, in file order. Bytes are UTF-8; carriage returns are
// dropped; names and values are kept exactly as written around the first "=".
std::vector<mzStartFileDefinitionS> parseStartFile(std::string_view bytes,
                                                   const mzStartFileConditionsS& conditions);

// Pattern of an [environs(NAME=PATTERN)] header against a value (both lower-cased already).
bool startFilePatternMatches(std::u16string_view pattern, std::u16string_view value);
