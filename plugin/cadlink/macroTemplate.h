// The text of a placement macro: placeholders of a template filled with values that NX then runs,
// and the revision index the Teamcenter placeholders give.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cadlink {

// Placeholder and value, replaced in this order, every occurrence, case-sensitively.
using macroValuesT = std::vector<std::pair<std::string, std::string>>;

// The template with every placeholder replaced by its value (UTF-8). A value holding a CR, LF or
// NUL would change the macro NX runs: false, out untouched, and the placeholder named in refused.
bool fillMacroTemplate(const std::string& text, const macroValuesT& values, std::string& out,
                       std::string* refused = nullptr);

// The 1-based position of revision among the ids sorted ascending (numerically when every id is
// made of digits, else as text), as decimal text; "1" when it is not among them.
std::string revisionIndex(std::vector<std::string> ids, const std::string& revision);

} // namespace cadlink
