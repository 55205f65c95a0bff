// Translation of the Jet SQL the system writes into SQLite statements.
//
// Every literal of the Jet text ("..." and '...', quotes doubled inside) leaves the statement and
// becomes a bound value, so no text the caller spliced in ever reaches SQLite's parser as SQL. In a
// SELECT, a whole number right after a comparison (`=`, `<>`, `<`, `>`, `<=`, `>=`) is bound too: a
// bound integer compares exactly as the literal does, and lookups of different rows share one
// prepared statement.
// Bracketed names become quoted identifiers; `DELETE *` loses its star; a `--` or `/*` outside a
// literal is split so that it cannot comment out the rest of the statement; nothing may follow
// the first `;`; SQLite's own placeholders (`?`, `:a`, `@a`, `$a`) are refused. Declared parameters
// (a leading PARAMETERS clause) become numbered placeholders.
// `=` and `LIKE` keep their Jet meaning through the collation and the like function that every
// connection registers (text_compare.h), not through rewriting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::dao {

// One placeholder of the translated statement, in order (?1, ?2, ...).
struct Binding {
    bool isParameter = false; // a declared parameter (index into Translation::parameters)
    size_t parameter = 0;
    std::string literal; // the literal's text when !isParameter
    // A whole number compared with something in a SELECT (`ID=5`): bound as an integer, so that
    // the same query for another row is the same statement text.
    bool isInteger = false;
    long long integer = 0;
};

struct Parameter {
    std::string name;
    std::string type; // as declared, e.g. "Text", "Long"
};

struct Translation {
    std::string sql;
    std::vector<Binding> bindings;
    std::vector<Parameter> parameters;
    std::string verb; // first word, upper case: SELECT, DELETE, UPDATE, INSERT, ...
    // A plain SELECT over one table without DISTINCT, joins or functions in its select list: the
    // record sets over it can change rows. `table` is its name as written (brackets removed).
    bool singleTable = false;
    std::string table;
    // Byte offset in `sql` just after the SELECT keyword, where a row identity can be added.
    size_t selectListAt = 0;
};

// Translates one Jet statement; throws CDaoException* (3075 for an unterminated literal or name,
// 3142 for text after the statement's end, 3125 for a malformed PARAMETERS clause).
Translation TranslateJet(std::string_view jet);

// A table or field name as a quoted SQLite identifier.
std::string QuoteIdentifier(std::string_view name);

// Jet's rule for object names: 1 to 64 characters, no leading space, none of . ! ` [ ] and no
// control characters.
bool IsValidJetName(std::string_view name);

} // namespace platform::dao
