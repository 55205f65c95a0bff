// The site's PDM server functions: a configuration file maps a function number to the output
// code the server answers with. One entry a line, "number = code"; "#" starts a comment; blank
// lines are skipped. Numbers and codes are decimal integers of 32 bits (codes may be negative).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace nxopen::pdm {

struct SiteFunctions {
    std::map<int32_t, int32_t> outputs;
};

// False, with the line and what is wrong in error, for a line that is not an entry, a number out
// of range, or a function given twice.
bool ParseSiteFunctions(std::string_view text, SiteFunctions* functions, std::string* error);

} // namespace nxopen::pdm
