// The statement log (a test seam): with logging on, every statement the layer runs is recorded as
// SQLite receives it, with the values bound to it, in order. Off by default; the test seams'
// reset turns it off and empties it.
#pragma once

#include <string>
#include <vector>

namespace platform::dao {

struct LoggedStatement {
    std::string sql;
    std::vector<std::string> parameters; // each bound value as text; blobs as "<n bytes>", NULL as "NULL"
};

void SetStatementLogging(bool on);
std::vector<LoggedStatement> LoggedStatements();
void ClearStatementLog();

} // namespace platform::dao
