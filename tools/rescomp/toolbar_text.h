// The text form of toolbar descriptions ("QFTOOLBAR" resources): keyword statements that the
// compiler turns into the resource's 16-bit words, field by field (docs/resources.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

// One statement: its keyword (upper case) and the values after it.
struct ToolbarStatement {
    std::string keyword;
    std::vector<long long> values;
};

// Whether an upper-case name is a keyword of the text form (it ends the values before it).
bool IsToolbarKeyword(const std::string& name);

// The words of the statements. On an error: false, the message and the index of the statement
// it concerns.
bool EncodeToolbar(const std::vector<ToolbarStatement>& statements, std::vector<uint16_t>* words,
                   std::string* error, size_t* failedAt);

} // namespace rescomp
