// The SQLite side of the DAO classes: one connection per open database with its defensive
// settings, the Jet text comparisons, statements with bound values, and the mapping of SQLite's
// errors to Jet's.
#pragma once

#include "platform/dao/jet_sql.h"
#include "platform/mfc/variant.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::dao {

// The DAO meaning of a column, from its declared type.
struct ColumnType {
    short daoType = 0; // dbLong, dbText, ...; 0 when the declared type is none of DAO's
    LONG size = 0;     // characters for Text, bytes for fixed types, 0 for Memo and Long Binary
};
ColumnType ParseDeclaredType(const char* declared);
// The declared type a new column of a DAO type gets ("Long", "Text(64)", ...), with the text
// collation for text columns.
std::string DeclaredType(short daoType, LONG size);

// The collation that every text column of a new table names.
constexpr const char* kTextCollation = "JETTEXT";

class StatementPool;

// A prepared statement. Its destructor hands it back to the pool of its connection, reset and with
// its values cleared, or finalises it when it has no pool or the connection is gone.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string sql, std::shared_ptr<StatementPool> pool = nullptr)
        : db_(db), stmt_(stmt), sql_(std::move(sql)), pool_(std::move(pool)) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

    void BindText(int index, std::string_view text);
    void BindInt(int index, sqlite3_int64 value);
    void BindDouble(int index, double value);
    void BindBlob(int index, const void* data, size_t size);
    void BindNull(int index);
    // Binds a variant by its own type (text as UTF-8 bytes, byte arrays as blobs).
    void BindVariant(int index, const VARIANT& value);

    // Steps once: true for a row, false when done; a failure throws the Jet error.
    bool Step();
    void Reset();
    // Gives up the statement without finalising it.
    sqlite3_stmt* Release() {
        sqlite3_stmt* stmt = stmt_;
        stmt_ = nullptr;
        return stmt;
    }

private:
    void Log();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::shared_ptr<StatementPool> pool_;
    std::vector<std::string> logged_;
};

class Connection {
public:
    // Opens an existing file (host path); throws the Jet error. `displayName` is the caller's name
    // of the file, used in messages.
    Connection(const std::string& hostPath, const std::string& displayName, bool exclusive, bool readOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    bool readOnly() const { return readOnly_; }
    const std::string& name() const { return displayName_; }

    // Prepares SQLite text the layer wrote itself (identifiers quoted, values as placeholders).
    // A statement of the same text that is not in use is taken from the connection's pool instead
    // of being prepared again.
    Statement Prepare(const std::string& sql);
    // Runs SQLite text without values.
    void Run(const std::string& sql);

    // The tables of the file in creation order (SQLite's own are left out).
    const std::vector<std::string>& Tables();
    // The table's name as stored, matched without case; "" when there is none.
    std::string FindTable(std::string_view name);

    struct Column {
        std::string name;
        std::string declared;
        ColumnType type;
        bool notNull = false;
    };
    // The table's columns in creation order.
    const std::vector<Column>& Columns(const std::string& table);

    // Counts kept for caches above this layer. `Generation` grows with every schema change and
    // rollback made through this connection and every statement that failed (which may have rolled
    // back); `RowChanges` counts the rows this connection inserted, changed or deleted in a table
    // (a whole table emptied at once is not counted); `DataVersion` changes when another
    // connection commits a change to the file.
    uint64_t Generation() const;
    uint64_t RowChanges(std::string_view table) const;
    sqlite3_int64 DataVersion();

    // Forgets the tables and columns read so far. Every schema change the layer makes calls it;
    // a change by another connection is noticed through the file's schema version.
    void SchemaChanged();

    // Throws 3027 when the connection is read-only.
    void RequireWritable() const;

    // SQLite's check of the whole file (quick: without comparing indexes to their tables): empty
    // when the file is sound, else its first `limit` findings. A file that cannot be read for the
    // check throws its Jet error.
    std::vector<std::string> CheckIntegrity(bool quick, int limit = 10);

private:
    // Drops the schema read so far when the file's schema version or the layer's count of its
    // own schema changes and rollbacks differs from when it was read.
    void CheckSchema();
    static void RowChanged(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid);

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::string displayName_;
    std::shared_ptr<StatementPool> pool_;

    // The schema as last read, valid while `schemaVersion` and `schemaGeneration` hold.
    bool schemaKnown_ = false;
    sqlite3_int64 schemaVersion_ = 0;
    uint64_t schemaGeneration_ = 0;
    bool tablesKnown_ = false;
    std::vector<std::string> tables_;
    std::unordered_map<std::string, std::vector<Column>> columns_;
    std::map<std::string, uint64_t, std::less<>> rowChanges_;
};

// Throws the Jet error for an SQLite result code and the connection's message.
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc);

// Whether the first bytes are a Jet or ACE (Access) file header.
bool IsJetHeader(const unsigned char* bytes, size_t size);

// What the first bytes (up to 100) of a file tell of it as an SQLite database.
struct SqliteFileState {
    bool sqlite = false;        // it begins as an SQLite file
    bool writeAheadLog = false; // its header is in write-ahead-log mode
    uint64_t statedBytes = 0;   // the size its header gives (0: not given)
    bool cut = false;           // the file is shorter than that
};
SqliteFileState InspectSqliteFile(const unsigned char* header, size_t got, uint64_t fileSize);

} // namespace platform::dao
