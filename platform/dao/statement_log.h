// The statement log (a test seam): with logging on, every statement the layer runs is recorded as
// SQLite receives it, with the values bound to it, in order. Off by default; the test seams'
// reset turns it off and empties it.
#pragma once

#include <cstddef>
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

// Failure injection, a seam of the same kind: the n-th statement from now on (1-based) fails with
// Jet's disk I/O error (3043) instead of running; 0 turns it off. Transaction control (BEGIN,
// COMMIT, ROLLBACK, SAVEPOINT, RELEASE) and PRAGMAs are not counted. The injection happens once;
// the reset turns it off. StatementsCounted gives the number counted since the last call to
// FailStatementAt, so a test can run an operation once to learn how many statements it has.
void FailStatementAt(size_t n);
size_t StatementsCounted();

} // namespace platform::dao
