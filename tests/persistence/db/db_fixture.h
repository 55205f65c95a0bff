// Object database files for the tests of the manager, the cache and the import: made from the
// schema, with an id, a name in "en", a number of tInfo rows and feature flags.
#pragma once

#include "persistence/db/schema.h"

#include <cstdint>
#include <string>

namespace wq5test {

inline void MakeObjectDatabase(const std::string& path, uint32_t id, const char* name = "Catalogue",
                               int infoRows = 1, LONG flags = 0) {
    CDaoDatabase raw;
    raw.Create(path.c_str());
    persistence::db::CreateObjectDatabaseTables(raw);
    for (int i = 0; i < infoRows; ++i)
        raw.Execute(("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (" + std::to_string(id) +
                     ", 1, 0, " + std::to_string(flags) + ");")
                        .c_str());
    raw.Execute(("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, '" + std::string(name) + "');").c_str());
}

} // namespace wq5test
