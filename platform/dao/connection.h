// The SQLite side of the DAO classes: one connection per open database with its defensive
// settings, the Jet text comparisons, statements with bound values, and the mapping of SQLite's
// errors to Jet's.
#pragma once

#include "platform/dao/jet_sql.h"
#include "platform/mfc/variant.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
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

// A prepared statement; finalised by its destructor.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt, std::string sql)
        : db_(db), stmt_(stmt), sql_(std::move(sql)) {}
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

private:
    void Log();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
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
    Statement Prepare(const std::string& sql);
    // Runs SQLite text without values.
    void Run(const std::string& sql);

    // The tables of the file in creation order (SQLite's own are left out).
    std::vector<std::string> Tables();
    // The table's name as stored, matched without case; "" when there is none.
    std::string FindTable(std::string_view name);

    struct Column {
        std::string name;
        std::string declared;
        ColumnType type;
        bool notNull = false;
    };
    // The table's columns in creation order.
    std::vector<Column> Columns(const std::string& table);

    // Throws 3027 when the connection is read-only.
    void RequireWritable() const;

private:
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::string displayName_;
};

// Throws the Jet error for an SQLite result code and the connection's message.
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc);

// Whether the first bytes are a Jet or ACE (Access) file header.
bool IsJetHeader(const unsigned char* bytes, size_t size);

} // namespace platform::dao
