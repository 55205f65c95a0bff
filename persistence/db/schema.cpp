/*
 * Creates the object database's tables by running the schema script statement by statement, and
 * picks the tStrings column for a language. Both column choosers read the table's real field list,
 * drop names with brackets, and try the exact language, then its primary language, then a fallback
 * in table order. ChooseLanguageColumn looks for stored values, while NewNameColumn ignores
 * contents. An empty name means that no column fits.
 */
#include "persistence/db/schema.h"

#include "persistence/db/record_set.h"
#include "platform/mfc/text_case.h"

#include <cstdio>

namespace persistence::db {

namespace {

constexpr char kSchema[] =
#include "schema_sql.inc"
    ;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return platform::mfc::CompareNoCase(a, b) == 0;
}

// Whether the column holds at least one value. The name is one of the table's own columns and
// holds no bracket, so it goes into the statement bracketed.
bool HoldsValue(CDaoDatabase& database, const std::string& column) {
    // COUNT of a column skips NULLs, so a table with 500 rows but nothing in this column gives 0.
    // An empty text still counts as a value.
    const std::string sql = "SELECT COUNT([" + column + "]) FROM tStrings;";
    CQDBRecordSet rs(&database, sql.c_str(), true);
    try {
        return rs.HasCurrentRecord() && rs.GetFieldLong(0) > 0;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

// The fields of tStrings in table order; empty when the table cannot be read.
std::vector<std::string> StringColumns(CDaoDatabase& database) {
    std::vector<std::string> names;
    try {
        CDaoTableDef table(&database);
        table.Open("tStrings");
        const short count = table.GetFieldCount();
        for (short i = 0; i < count; ++i) {
            CDaoFieldInfo info;
            table.GetFieldInfo(i, info);
            names.emplace_back(static_cast<LPCSTR>(info.m_strName));
        }
    } catch (CDaoException* e) {
        e->Delete();
        // Names read before the error are dropped, so callers never choose from a partial list.
        names.clear();
    }
    return names;
}

} // namespace

std::string_view ObjectDatabaseSchema() {
    return kSchema;
}

std::vector<std::string> SchemaStatements(std::string_view schema) {
    std::string text;
    while (!schema.empty()) {
        const size_t end = schema.find('\n');
        std::string_view line = schema.substr(0, end);
        schema = end == std::string_view::npos ? std::string_view() : schema.substr(end + 1);
        const size_t first = line.find_first_not_of(" \t\r");
        // Comment lines go before the split, so a ';' inside one does not end a statement. Only
        // whole lines are recognised; a "--" after other text stays in.
        if (first != std::string_view::npos && line.substr(first, 2) == "--") continue;
        text.append(line).push_back('\n');
    }
    std::vector<std::string> statements;
    size_t start = 0;
    // Every ';' ends a statement, even inside a quoted text, so the schema must not use one there.
    // "X;\nY" gives "X;" and then, through the check below, the unterminated rest with Y.
    for (size_t semicolon; (semicolon = text.find(';', start)) != std::string::npos; start = semicolon + 1)
        statements.push_back(text.substr(start, semicolon + 1 - start));
    if (text.find_first_not_of(" \t\r\n", start) != std::string::npos)
        statements.push_back(text.substr(start));
    return statements;
}

void CreateObjectDatabaseTables(CDaoDatabase& database) {
    // With dbFailOnError a failing statement throws, which ends the loop, so later statements
    // never run against missing tables.
    for (const std::string& statement : SchemaStatements(ObjectDatabaseSchema()))
        database.Execute(statement.c_str(), dbFailOnError);
}

std::string LanguageColumnName(LANGID language) {
    const LCID locale = MAKELCID(language, SORT_DEFAULT);
    char buffer[16] = {};
    if (GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, buffer, sizeof buffer) <= 0) return {};
    std::string name = buffer;
    // The bits above the low ten are the sublanguage, and 1 is the default one, which gets no
    // country. 1031 (7 + 1 * 1024) gives "de", 2055 (7 + 2 * 1024) gives "de_CH", and a bare 7
    // gives "de".
    if (language >= 1024 && language / 1024 != 1) {
        char country[16] = {};
        if (GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, country, sizeof country) <= 0) return {};
        name += "_";
        name += country;
    }
    return name;
}

std::string ChooseLanguageColumn(CDaoDatabase& database, LANGID language, bool acceptEmpty) {
    std::vector<std::string> columns = StringColumns(database);
    // HoldsValue puts names between brackets in its SQL, so a name with a bracket of its own would
    // break the statement.
    std::erase_if(columns, [](const std::string& c) { return c.find_first_of("[]") != std::string::npos; });

    const std::string exact = LanguageColumnName(language);
    if (!exact.empty())
        for (const std::string& c : columns)
            if (EqualNoCase(c, exact)) {
                // An exact match without values is passed over unless acceptEmpty is set, and the
                // search goes on with the primary language.
                if (acceptEmpty || HoldsValue(database, c)) return c;
                break;
            }

    // The mask keeps the primary language: 2055 becomes 7, so a missing or empty "de_CH" falls
    // back to "de".
    const std::string primary = LanguageColumnName(static_cast<LANGID>(language & 0x3FF));
    if (!primary.empty())
        for (const std::string& c : columns)
            if (EqualNoCase(c, primary) && HoldsValue(database, c)) return c;

    int skipped = 0;
    for (const std::string& c : columns) {
        if (EqualNoCase(c, "ID") || EqualNoCase(c, "use")) {
            ++skipped;
            continue;
        }
        // The first filled column settles the result, but it counts only when both "ID" and "use"
        // stand before it. ID, use, en (empty), fr (filled) gives "fr"; ID, fr (filled), use gives
        // an empty name.
        if (HoldsValue(database, c)) return skipped >= 2 ? c : std::string();
    }
    return {};
}

std::string NewNameColumn(CDaoDatabase& database, LANGID language) {
    std::vector<std::string> columns = StringColumns(database);
    std::erase_if(columns, [](const std::string& c) { return c.find_first_of("[]") != std::string::npos; });
    for (const std::string& wanted :
         {LanguageColumnName(language), LanguageColumnName(static_cast<LANGID>(language & 0x3FF))}) {
        if (wanted.empty()) continue;
        for (const std::string& c : columns)
            if (EqualNoCase(c, wanted)) return c;
    }
    int skipped = 0;
    for (const std::string& c : columns) {
        if (EqualNoCase(c, "ID") || EqualNoCase(c, "use")) {
            ++skipped;
            continue;
        }
        // Columns ahead of "ID" and "use" are passed over here and do not end the search: ID, x,
        // use, en gives "en", whether or not it holds values.
        if (skipped >= 2) return c;
    }
    return {};
}

} // namespace persistence::db
