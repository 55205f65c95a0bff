// dbtemplate <file>: writes the empty object database that new databases are copied from (the
// resource "RAW" 4901 of the language libraries): every table and index of schema.sql, no rows.
#include "persistence/db/schema.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <filesystem>

namespace {
constexpr wq5usage::Usage
    kUsage("dbtemplate", "usage: dbtemplate FILE\n"
                         "Writes the empty object database (every table and index, no rows) to FILE,\n"
                         "replacing a file of that name.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("the file to write is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    std::error_code ignored;
    std::filesystem::remove(argv[1], ignored);
    try {
        CDaoDatabase database;
        database.Create(argv[1]);
        persistence::db::CreateObjectDatabaseTables(database);
        database.Close();
    } catch (CDaoException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        std::fprintf(stderr, "dbtemplate: %s\n", text);
        e->Delete();
        std::filesystem::remove(argv[1], ignored);
        return 1;
    }
    return 0;
}
