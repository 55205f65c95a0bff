// Jet's text comparisons on every connection: the collation of text columns (equal without case
// over the whole Unicode range) and LIKE with Jet's wildcards, matched the same way.
#pragma once

#include <sqlite3.h>

#include <string_view>

namespace platform::dao {

// Registers the collation (connection.h's kTextCollation) and replaces SQLite's two-argument like.
void RegisterTextComparisons(sqlite3* db);

bool TextEqualNoCase(std::string_view a, std::string_view b);

// Jet LIKE: `*` any run of characters, `?` one character, `#` one digit 0-9, `[abc]` and `[a-z]`
// one of a set, `[!...]` one outside it; `[*]` and friends match the character itself. Letters
// match without case. A `[` without its `]` is a malformed pattern: `valid` becomes false.
bool JetLike(std::string_view pattern, std::string_view text, bool& valid);

} // namespace platform::dao
