// The tables of an object database (schema.sql), the feature bits of tInfo.Flags, and the choice
// of the tStrings column that names are read and written in.
#pragma once

#include "platform/dao/dao.h"
#include "platform/win32/locale.h"

#include <string>
#include <string_view>
#include <vector>

namespace persistence::db {

// tInfo.Flags: a database supports a mask when any of its bits are set.
constexpr LONG kFeatureAlternatives = 1;
constexpr LONG kFeatureEncyclopaedia = 2;
constexpr LONG kFeatureProperties = 4;
constexpr LONG kFeatureKeywords = 8;
constexpr LONG kFeatureSubItems = 16;

// How deep folders may nest below their root: a walk that meets a folder deeper than this takes
// the database as damaged (docs/object_databases.md). Real trees are a few levels deep.
constexpr size_t kMaxFolderDepth = 1000;

// The text of schema.sql.
std::string_view ObjectDatabaseSchema();
// The statements of schema.sql, comment lines left out, one per ';'.
std::vector<std::string> SchemaStatements(std::string_view schema);
// Creates every table of schema.sql in an empty, writable database. DAO errors reach the caller.
void CreateObjectDatabaseTables(CDaoDatabase& database);

// The tStrings column name of a language: its ISO 639 name, and for an identifier with a
// sublanguage other than the first "_" and the ISO 3166 country (0x0407 de, 0x0807 de_CH).
// Empty when the locale is unknown.
std::string LanguageColumnName(LANGID language);

// The tStrings column names are read and written in, as the database is opened: the column of
// the language when acceptEmpty or it holds a value; else the primary language's column when it
// holds a value; else the first column holding a value that comes after both ID and use. Empty
// when none is found, or tStrings cannot be read. Names come from the table's own definition and
// go into SQL in brackets; a name that cannot be bracketed is never taken.
std::string ChooseLanguageColumn(CDaoDatabase& database, LANGID language, bool acceptEmpty);

// The tStrings column a new name of the language is written into: the language's own column, else
// its primary language's, else the first column after both ID and use, so that the readers above
// find the name again. Empty when tStrings has none of them or cannot be read.
std::string NewNameColumn(CDaoDatabase& database, LANGID language);

} // namespace persistence::db
