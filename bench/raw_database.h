// Filling benchmark databases through SQLite directly, one transaction for all rows (through the
// interface every row would be a durable commit of its own).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace benchdb {

inline void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
        sqlite3_free(error);
        std::abort();
    }
}

// A raw connection to a database file, with the collation its text columns name.
inline sqlite3* OpenRaw(const std::string& path) {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_create_collation(raw, "JETTEXT", SQLITE_UTF8, nullptr,
                             [](void*, int an, const void* a, int bn, const void* b) {
                                 const int c = std::memcmp(a, b, static_cast<size_t>(std::min(an, bn)));
                                 return c ? c : an - bn;
                             });
    return raw;
}

} // namespace benchdb
