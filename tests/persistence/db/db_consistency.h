// The consistency checker of object database files: what the tests of databases and of the
// objects saved into them run on a file after each case.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace wq5test {

// Runs one SQLite query on its own connection and returns the first column of every row as text.
// A read-only connection of its own to a database file; false when it cannot be opened (db is
// then still to be closed). The text columns name the layer's collation; plain byte order is enough
// for the checks.
inline bool OpenForChecks(const std::string& file, sqlite3*& db) {
    db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                             [](void*, int an, const void* a, int bn, const void* b) {
                                 const int c = std::memcmp(a, b, static_cast<size_t>(std::min(an, bn)));
                                 return c ? c : an - bn;
                             });
    return true;
}

inline std::vector<std::string> Rows(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (OpenForChecks(file, db)) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                rows.emplace_back(text ? text : "NULL");
            }
        } else {
            rows.push_back("error: " + std::string(sqlite3_errmsg(db)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// Every use count equals the references that hold it, and no link, chunk, keyword or property row
// (nor a node's parent, an alternative's main object or a root) points at a missing row. Returns
// the rows that break a rule; empty when the database is consistent.
inline std::vector<std::string> Inconsistencies(const std::string& file) {
    const bool foreign =
        !Rows(file, "SELECT name FROM sqlite_master WHERE name='tForeignStrChunkRef';").empty();
    const std::string stringRefs =
        "SELECT Name AS r FROM tHier UNION ALL SELECT Name FROM tObj UNION ALL SELECT StringID FROM "
        "tChunkStrRef "
        "UNION ALL SELECT StrID FROM tKeywords UNION ALL SELECT strVal FROM tProps UNION ALL SELECT Name "
        "FROM "
        "tPropDefs UNION ALL SELECT Name FROM tInfo" +
        std::string(foreign ? " UNION ALL SELECT NewStrID FROM tForeignStrChunkRef" : "");
    const std::string pictureRefs =
        "SELECT Preview AS r FROM tHier UNION ALL SELECT Preview FROM tObj UNION ALL SELECT Icon FROM tInfo";
    const std::string checks[] = {
        "SELECT 'string ' || ID || ' use ' || use FROM tStrings s WHERE use <> (SELECT COUNT(*) FROM (" +
            stringRefs + ") WHERE r = s.ID)",
        "SELECT 'missing string ' || r FROM (" + stringRefs +
            ") WHERE r <> 0 AND r NOT IN (SELECT ID FROM tStrings)",
        "SELECT 'picture ' || ID || ' use ' || use FROM tPic p WHERE use <> (SELECT COUNT(*) FROM (" +
            pictureRefs + ") WHERE r = p.ID)",
        "SELECT 'missing picture ' || r FROM (" + pictureRefs +
            ") WHERE r <> 0 AND r NOT IN (SELECT ID FROM tPic)",
        "SELECT 'link obj ' || Obj FROM tObjHierLink WHERE Obj NOT IN (SELECT ID FROM tObj)",
        "SELECT 'link node ' || Parent FROM tObjHierLink WHERE Parent NOT IN (SELECT ID FROM tHier)",
        "SELECT 'chunk ' || ID FROM tChunks WHERE ID NOT IN (SELECT ID FROM tObj)",
        "SELECT 'chunk string ' || ObjID FROM tChunkStrRef r WHERE NOT EXISTS (SELECT 1 FROM tChunks c WHERE "
        "c.ID = r.ObjID AND c.ChunkID = r.ChunkID)",
        "SELECT 'keyword ' || ObjID FROM tKeywords WHERE ObjID NOT IN (SELECT ID FROM tObj)",
        "SELECT 'property ' || ID FROM tProps WHERE ID NOT IN (SELECT ID FROM tObj) OR PropID NOT IN (SELECT "
        "PropID "
        "FROM tPropDefs)",
        "SELECT 'sub-item ' || ObjID FROM tSubPropDefs WHERE ObjID NOT IN (SELECT ID FROM tObj)",
        "SELECT 'parent ' || ID FROM tHier WHERE Parent <> 0 AND Parent NOT IN (SELECT ID FROM tHier)",
        "SELECT 'alternative ' || ID FROM tObj WHERE ParentID IS NOT NULL AND ParentID NOT IN (SELECT ID "
        "FROM tObj)",
        "SELECT 'root ' || RootID FROM tRoots WHERE RootID NOT IN (SELECT ID FROM tHier)",
    };
    std::vector<std::string> problems;
    for (const std::string& check : checks)
        for (const std::string& row : Rows(file, check))
            problems.push_back(row);
    if (foreign)
        for (const std::string& row :
             Rows(file,
                  "SELECT 'foreign ' || ObjID FROM tForeignStrChunkRef r WHERE NOT EXISTS (SELECT 1 FROM "
                  "tChunks c WHERE c.ID = r.ObjID AND c.ChunkID = r.ChunkID)"))
            problems.push_back(row);
    return problems;
}

} // namespace wq5test
