// dbtemplate <file>: writes the empty object database that new databases are copied from (the
// resource "RAW" 4901 of the language libraries): every table and index of schema.sql, no rows.
#include "persistence/db/schema.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dbtemplate <file>\n");
        return 2;
    }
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
