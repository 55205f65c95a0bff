#include "platform/dao/connection.h"

#include "platform/base/big_endian.h"
#include "platform/com/bstr.h"
#include "platform/dao/exception.h"
#include "platform/dao/statement_log.h"
#include "platform/dao/text_compare.h"
#include "platform/mfc/exceptions.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <mutex>
#include <unistd.h>

namespace platform::dao {
namespace {

// --- The statement log.

std::atomic<bool> g_logging{false};
std::mutex g_logMutex;
std::vector<LoggedStatement>& LogEntries() {
    static std::vector<LoggedStatement> entries;
    return entries;
}

std::atomic<size_t> g_failAt{0};
std::atomic<size_t> g_counted{0};

void ResetLog() {
    g_logging = false;
    g_failAt = 0;
    g_counted = 0;
    const std::lock_guard<std::mutex> lock(g_logMutex);
    LogEntries().clear();
}

const bool g_resetRegistered = [] {
    platform::testing::RegisterReset(ResetLog);
    return true;
}();

bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// The text after "prefix" in an SQLite message, or "".
std::string After(const char* message, const char* prefix) {
    const char* at = std::strstr(message, prefix);
    return at ? std::string(at + std::strlen(prefix)) : std::string();
}

} // namespace

// --- The statement pool of a connection.

// Prepared statements not in use, by their text, so that a statement run again (the same lookup
// with other values, the same table opened again) is not parsed again. Bounded: the statement
// returned longest ago is finalised first. Shared between the connection and its statements,
// since a statement may outlive the connection; once the connection closes, statements coming back
// are finalised.
class StatementPool {
public:
    static constexpr size_t kCapacity = 96;

    sqlite3_stmt* Take(const std::string& sql) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = bySql_.find(sql);
        if (found == bySql_.end()) return nullptr;
        const auto entry = found->second;
        sqlite3_stmt* stmt = entry->stmt;
        bySql_.erase(found);
        idle_.erase(entry);
        return stmt;
    }

    void Give(std::string sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_stmt* dropped = stmt;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!closed_) {
                idle_.push_front(Idle{std::move(sql), stmt});
                bySql_.emplace(idle_.front().sql, idle_.begin());
                dropped = nullptr;
                if (idle_.size() > kCapacity) {
                    const auto oldest = std::prev(idle_.end());
                    const auto range = bySql_.equal_range(oldest->sql);
                    for (auto it = range.first; it != range.second; ++it)
                        if (it->second == oldest) {
                            bySql_.erase(it);
                            break;
                        }
                    dropped = oldest->stmt;
                    idle_.erase(oldest);
                }
            }
        }
        sqlite3_finalize(dropped);
    }

    // Finalises every idle statement and every one handed back from now on.
    void Close() {
        std::list<Idle> idle;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
            bySql_.clear();
            idle.swap(idle_);
        }
        for (const Idle& i : idle)
            sqlite3_finalize(i.stmt);
    }

    // Counts the schema changes and rollbacks made through the connection's statements: after a
    // rollback the file's schema version can come back to a value it had with another schema.
    void SchemaMayHaveChanged() { ++generation_; }
    uint64_t Generation() const { return generation_; }

private:
    struct Idle {
        std::string sql;
        sqlite3_stmt* stmt;
    };
    std::mutex mutex_;
    bool closed_ = false;
    std::list<Idle> idle_; // most recently returned first
    std::unordered_multimap<std::string_view, std::list<Idle>::iterator> bySql_;
    std::atomic<uint64_t> generation_{0};
};

void SetStatementLogging(bool on) {
    g_logging = on;
}

std::vector<LoggedStatement> LoggedStatements() {
    const std::lock_guard<std::mutex> lock(g_logMutex);
    return LogEntries();
}

void ClearStatementLog() {
    const std::lock_guard<std::mutex> lock(g_logMutex);
    LogEntries().clear();
}

void FailStatementAt(size_t n) {
    g_counted = 0;
    g_failAt = n;
}

size_t StatementsCounted() {
    return g_counted;
}

// --- Types.

ColumnType ParseDeclaredType(const char* declared) {
    if (!declared) return {};
    struct Name {
        const char* name;
        short type;
        LONG size;
    };
    // Longer names first where one is a prefix of another.
    static constexpr Name kNames[] = {
        {"LongBinary", 11, 0}, {"LongText", 12, 0}, {"Long", 4, 4},    {"Text", 10, 255},
        {"Single", 6, 4},      {"Double", 7, 8},    {"Boolean", 1, 1}, {"Memo", 12, 0},
    };
    for (const Name& n : kNames) {
        if (!StartsWithNoCase(declared, n.name)) continue;
        ColumnType t{n.type, n.size};
        const char* rest = declared + std::strlen(n.name);
        if (n.type == 10 && *rest == '(') {
            long size = std::strtol(rest + 1, nullptr, 10);
            if (size > 0 && size <= 255) t.size = static_cast<LONG>(size);
        } else if (*rest != '\0') {
            continue;
        }
        return t;
    }
    return {};
}

std::string DeclaredType(short daoType, LONG size) {
    const std::string collate = std::string(" COLLATE ") + kTextCollation;
    switch (daoType) {
    case 1:
        return "Boolean";
    case 4:
        return "Long";
    case 6:
        return "Single";
    case 7:
        return "Double";
    case 10:
        return "Text(" + std::to_string(size > 0 && size <= 255 ? size : 255) + ")" + collate;
    case 11:
        return "LongBinary";
    case 12:
        return "LongText" + collate;
    default:
        ThrowJet(jet::kInvalidArgument);
    }
}

// --- Errors.

void ThrowSqlite(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Read-only, a file whose last writer stopped in the middle of a change cannot be put back as
    // it was, and as it stands it is not whole.
    if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY) {
        const std::string file = db ? sqlite3_db_filename(db, "main") : "";
        ThrowJetText(
            jet::kCorrupt,
            ("'" + file + "' was left by a program that stopped while it was changing the file: its " +
             (rc == SQLITE_READONLY_ROLLBACK ? "journal '" + file + "-journal'" : "log '" + file + "-wal'") +
             " holds a change that was not finished. Read-only, the file cannot be read until the "
             "change is rolled back, which the next open for writing does.")
                .c_str());
    }
    switch (rc & 0xFF) {
    case SQLITE_NOMEM:
        AfxThrowMemoryException();
    case SQLITE_READONLY:
        ThrowJet(jet::kReadOnly);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        ThrowJet(jet::kRecordLocked);
    case SQLITE_CORRUPT:
        ThrowJet(jet::kCorrupt, db ? sqlite3_db_filename(db, "main") : "");
    case SQLITE_NOTADB:
        ThrowJet(jet::kUnrecognizedFormat, db ? sqlite3_db_filename(db, "main") : "");
    case SQLITE_FULL:
        ThrowJet(jet::kDiskFull);
    case SQLITE_IOERR:
        ThrowJet(jet::kDiskIO);
    case SQLITE_CANTOPEN:
        ThrowJet(jet::kCannotOpen, db ? sqlite3_db_filename(db, "main") : "");
    case SQLITE_TOOBIG:
        ThrowJet(jet::kFieldTooSmall);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL) ThrowJet(jet::kRequiredNull, After(message, "failed: ").c_str());
        ThrowJet(jet::kDuplicateValues);
    case SQLITE_RANGE:
    case SQLITE_MISUSE:
        ThrowJet(jet::kInvalidArgument);
    default:
        break;
    }
    if (std::strstr(message, "no such table: "))
        ThrowJet(jet::kInputTableNotFound, After(message, "no such table: ").c_str());
    if (std::strstr(message, "no such column: ")) ThrowJet(jet::kTooFewParameters, "1");
    if (std::strstr(message, "no such function: "))
        ThrowJet(jet::kUndefinedFunction, After(message, "no such function: ").c_str());
    if (std::strstr(message, "already exists")) ThrowJetText(jet::kTableExists, message);
    ThrowJet(jet::kSyntaxError, message);
}

SqliteFileState InspectSqliteFile(const unsigned char* header, size_t got, uint64_t fileSize) {
    SqliteFileState state;
    static constexpr unsigned char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                                 'o', 'r', 'm', 'a', 't', ' ', '3', 0};
    if (got < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0) return state;
    state.sqlite = true;
    if (got < 100) {
        state.statedBytes = 100; // not even the header is whole
        state.cut = true;
        return state;
    }
    auto u32 = [&](size_t at) { return platform::base::LoadU32BE(header + at); };
    const uint32_t pageSize =
        header[16] == 0 && header[17] == 1 ? 65536u : platform::base::LoadU16BE(header + 16);
    state.writeAheadLog = header[18] == 2 || header[19] == 2;
    // The page count of the header holds only when the file was last written by a version that
    // keeps it (its change counter matches the version-valid-for number).
    const uint32_t pages = u32(28);
    if (pages != 0 && u32(24) == u32(92) && pageSize >= 512 && (pageSize & (pageSize - 1)) == 0)
        state.statedBytes = uint64_t{pages} * pageSize;
    state.cut = state.statedBytes > fileSize;
    return state;
}

bool IsJetHeader(const unsigned char* bytes, size_t size) {
    if (size < 20 || bytes[0] != 0 || bytes[1] != 1 || bytes[2] != 0 || bytes[3] != 0) return false;
    return std::memcmp(bytes + 4, "Standard Jet DB", 15) == 0 ||
           std::memcmp(bytes + 4, "Standard ACE DB", 15) == 0;
}

// --- Statements.

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_)), pool_(std::move(other.pool_)),
      logged_(std::move(other.logged_)) {
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        Statement gone(std::move(*this));
        db_ = other.db_;
        stmt_ = other.stmt_;
        sql_ = std::move(other.sql_);
        pool_ = std::move(other.pool_);
        logged_ = std::move(other.logged_);
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    if (stmt_ && pool_)
        pool_->Give(std::move(sql_), stmt_);
    else
        sqlite3_finalize(stmt_);
}

namespace {
void Note(std::vector<std::string>& logged, int index, std::string text) {
    if (!g_logging) return;
    if (logged.size() < static_cast<size_t>(index)) logged.resize(static_cast<size_t>(index));
    logged[static_cast<size_t>(index) - 1] = std::move(text);
}
} // namespace

void Statement::BindText(int index, std::string_view text) {
    const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (g_logging) Note(logged_, index, std::string(text));
}

void Statement::BindInt(int index, sqlite3_int64 value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (g_logging) Note(logged_, index, std::to_string(value));
}

void Statement::BindDouble(int index, double value) {
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (g_logging) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value);
        Note(logged_, index, text);
    }
}

void Statement::BindBlob(int index, const void* data, size_t size) {
    const int rc = size ? sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT)
                        : sqlite3_bind_zeroblob(stmt_, index, 0);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (g_logging) Note(logged_, index, "<" + std::to_string(size) + " bytes>");
}

void Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (g_logging) Note(logged_, index, "NULL");
}

void Statement::BindVariant(int index, const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return BindNull(index);
    case VT_I2:
        return BindInt(index, v.iVal);
    case VT_I4:
        return BindInt(index, v.lVal);
    case VT_UI1:
        return BindInt(index, v.bVal);
    case VT_UI2:
        return BindInt(index, v.uiVal);
    case VT_UI4:
        return BindInt(index, v.ulVal);
    case VT_INT:
        return BindInt(index, v.intVal);
    case VT_UINT:
        return BindInt(index, v.uintVal);
    case VT_I8:
        return BindInt(index, v.llVal);
    case VT_BOOL:
        return BindInt(index, v.boolVal ? -1 : 0);
    case VT_R4:
        return BindDouble(index, v.fltVal);
    case VT_R8:
        return BindDouble(index, v.dblVal);
    case VT_BSTR:
        return BindText(index, v.bstrVal ? std::string_view(reinterpret_cast<const char*>(v.bstrVal),
                                                            SysStringByteLen(v.bstrVal))
                                         : std::string_view());
    case VT_ARRAY | VT_UI1: {
        const SAFEARRAY* a = v.parray;
        if (!a || a->cDims != 1 || a->cbElements != 1) ThrowJet(jet::kConversionError);
        return BindBlob(index, a->pvData, a->rgsabound[0].cElements);
    }
    default:
        ThrowJet(jet::kConversionError);
    }
}

void Statement::Log() {
    LoggedStatement entry{sql_, logged_};
    const std::lock_guard<std::mutex> lock(g_logMutex);
    LogEntries().push_back(std::move(entry));
}

bool Statement::Step() {
    bool changesSchema = false;
    if (!sqlite3_stmt_busy(stmt_)) {
        if (g_logging) Log();
        static constexpr const char* kControl[] = {"BEGIN",     "COMMIT",  "ROLLBACK",
                                                   "SAVEPOINT", "RELEASE", "PRAGMA"};
        static constexpr const char* kSchema[] = {"ROLLBACK", "CREATE", "DROP", "ALTER"};
        const char* text = sql_.c_str() + std::strspn(sql_.c_str(), " \t\r\n");
        changesSchema = std::any_of(std::begin(kSchema), std::end(kSchema),
                                    [&](const char* verb) { return StartsWithNoCase(text, verb); });
        if (std::none_of(std::begin(kControl), std::end(kControl),
                         [&](const char* verb) { return StartsWithNoCase(text, verb); }) &&
            ++g_counted == g_failAt) {
            g_failAt = 0;
            ThrowJet(jet::kDiskIO);
        }
    }
    const int rc = sqlite3_step(stmt_);
    if (changesSchema && pool_) pool_->SchemaMayHaveChanged();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A failing statement may have rolled the whole transaction back.
    if (pool_) pool_->SchemaMayHaveChanged();
    sqlite3_reset(stmt_);
    ThrowSqlite(db_, rc);
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
}

// --- Connections.

namespace {

// A URI of the file that SQLite opens as unchanging: no locks, no journal, no log.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

Connection::Connection(const std::string& hostPath, const std::string& displayName, bool exclusive,
                       bool readOnly)
    : readOnly_(readOnly), displayName_(displayName), pool_(std::make_shared<StatementPool>()) {
    FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) ThrowJet(jet::kFileNotFound, displayName.c_str());
    unsigned char header[100] = {};
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::fclose(file);
    if (IsJetHeader(header, got)) {
        const std::string text = "'" + displayName +
                                 "' is a Jet (Access) database, which this program cannot open. Convert it "
                                 "once into a new database file with: mdbimport <jet file> <new file>";
        ThrowJetText(jet::kUnrecognizedFormat, text.c_str());
    }
    const SqliteFileState state =
        InspectSqliteFile(header, got, fileSize < 0 ? 0 : static_cast<uint64_t>(fileSize));
    const bool logBeside = access((hostPath + "-wal").c_str(), F_OK) == 0;
    // With a journal or log beside it, a file may be short until SQLite puts it back.
    if (state.cut && !logBeside && access((hostPath + "-journal").c_str(), F_OK) != 0) {
        const std::string text = "'" + displayName + "' is cut short: it holds " + std::to_string(fileSize) +
                                 " of the " + std::to_string(state.statedBytes) +
                                 " bytes its header gives (copied or written only in part).";
        ThrowJetText(jet::kCorrupt, text.c_str());
    }
    if (access(hostPath.c_str(), W_OK) != 0) readOnly_ = true;

    // A file left in write-ahead-log mode with no log beside it has nothing outside itself: read
    // as it is, so that a reader makes no log and index files beside it (a log that is there may
    // hold committed changes and is read with its index).
    const bool asItIs = readOnly_ && state.writeAheadLog && !logBeside;
    const int flags = (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE |
                      (asItIs ? SQLITE_OPEN_URI : 0);
    int rc =
        sqlite3_open_v2(asItIs ? ImmutableUri(hostPath).c_str() : hostPath.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        ThrowJet(jet::kCannotOpen, displayName.c_str());
    }
    try {
        // A file is outside input: its schema may not run anything the program did not ask for.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_busy_timeout(db_, 1000);
        sqlite3_update_hook(db_, &Connection::RowChanged, this);
        RegisterTextComparisons(db_);
        Run("PRAGMA cell_size_check=ON");
        // The file is read before any setting that writes, so that a file that is not a database
        // is reported as such.
        Statement probe = Prepare("SELECT count(*) FROM sqlite_schema");
        probe.Step();
        probe = Statement();
        if (exclusive) Run("PRAGMA locking_mode=EXCLUSIVE");
        if (!readOnly_) {
            // Write-ahead log while the file is open, synced at every commit (docs/dao.md).
            Run("PRAGMA journal_mode=WAL");
            Run("PRAGMA synchronous=FULL");
            if (exclusive) Run("BEGIN IMMEDIATE; COMMIT");
        } else if (exclusive) {
            Statement hold = Prepare("SELECT count(*) FROM sqlite_schema");
            hold.Step();
        }
    } catch (CDaoException* e) {
        pool_->Close();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        // Locked while opening: another connection holds the file exclusively.
        if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == jet::kRecordLocked) {
            e->Delete();
            ThrowJet(jet::kFileInUse, displayName.c_str());
        }
        throw;
    } catch (...) {
        pool_->Close();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    // A file at rest is a rollback-journal file again, so that it opens where no log can be
    // written (a folder without write permission); another connection still using the log
    // keeps it, and the last one to close switches.
    pool_->Close();
    if (db_ && !readOnly_) {
        sqlite3_busy_timeout(db_, 0); // others still open: leave the switch to them at once
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

std::vector<std::string> Connection::CheckIntegrity(bool quick, int limit) {
    std::vector<std::string> findings;
    Statement check = Prepare(std::string(quick ? "PRAGMA quick_check(" : "PRAGMA integrity_check(") +
                              std::to_string(limit) + ")");
    while (check.Step()) {
        const unsigned char* text = sqlite3_column_text(check.get(), 0);
        const std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line != "ok") findings.push_back(line);
    }
    return findings;
}

Statement Connection::Prepare(const std::string& sql) {
    if (sqlite3_stmt* pooled = pool_->Take(sql)) return Statement(db_, pooled, sql, pool_);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
    if (!stmt) ThrowJet(jet::kInvalidStatement);
    Statement statement(db_, stmt, sql);
    for (; tail && *tail; ++tail)
        if (!std::isspace(static_cast<unsigned char>(*tail))) ThrowJet(jet::kCharactersAfterEnd);
    return Statement(db_, statement.Release(), sql, pool_);
}

void Connection::Run(const std::string& sql) {
    // Only the layer's own fixed statements come here; several may be joined by ';'. A text of
    // one statement (transaction control, most often) is kept in the pool.
    if (sqlite3_stmt* pooled = pool_->Take(sql)) {
        Statement statement(db_, pooled, sql, pool_);
        while (statement.Step()) {
        }
        return;
    }
    const char* at = sql.c_str();
    while (*at) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, at, -1, &stmt, &tail);
        if (rc != SQLITE_OK) ThrowSqlite(db_, rc);
        if (!stmt) break;
        const bool whole = at == sql.c_str() && tail[std::strspn(tail, " \t\r\n")] == '\0';
        Statement statement(db_, stmt, std::string(at, static_cast<size_t>(tail - at)),
                            whole ? pool_ : nullptr);
        while (statement.Step()) {
        }
        at = tail;
    }
}

void Connection::RowChanged(void* self, int, const char* database, const char* table, sqlite3_int64) {
    if (!table || !database || std::strcmp(database, "main") != 0) return;
    auto& changes = static_cast<Connection*>(self)->rowChanges_;
    const auto found = changes.find(std::string_view(table));
    if (found != changes.end())
        ++found->second;
    else
        changes.emplace(table, 1);
}

uint64_t Connection::Generation() const {
    return pool_->Generation();
}

uint64_t Connection::RowChanges(std::string_view table) const {
    const auto found = rowChanges_.find(table);
    return found == rowChanges_.end() ? 0 : found->second;
}

sqlite3_int64 Connection::DataVersion() {
    Statement version = Prepare("PRAGMA data_version");
    return version.Step() ? sqlite3_column_int64(version.get(), 0) : -1;
}

void Connection::SchemaChanged() {
    pool_->SchemaMayHaveChanged();
}

void Connection::CheckSchema() {
    // The schema version is read from the file, so a change by any other connection shows; it
    // is a PRAGMA, neither counted by the failure seam nor a change.
    Statement version = Prepare("PRAGMA schema_version");
    const sqlite3_int64 now = version.Step() ? sqlite3_column_int64(version.get(), 0) : -1;
    const uint64_t generation = pool_->Generation();
    if (schemaKnown_ && now == schemaVersion_ && generation == schemaGeneration_) return;
    schemaKnown_ = true;
    schemaVersion_ = now;
    schemaGeneration_ = generation;
    tablesKnown_ = false;
    tables_.clear();
    columns_.clear();
}

const std::vector<std::string>& Connection::Tables() {
    CheckSchema();
    if (tablesKnown_) return tables_;
    std::vector<std::string> out;
    Statement s = Prepare("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
                          "ESCAPE '\\' ORDER BY rowid");
    while (s.Step()) {
        const unsigned char* name = sqlite3_column_text(s.get(), 0);
        if (name) out.emplace_back(reinterpret_cast<const char*>(name));
    }
    tables_ = std::move(out);
    tablesKnown_ = true;
    return tables_;
}

std::string Connection::FindTable(std::string_view name) {
    for (const std::string& table : Tables())
        if (TextEqualNoCase(table, name)) return table;
    return {};
}

const std::vector<Connection::Column>& Connection::Columns(const std::string& table) {
    CheckSchema();
    const auto known = columns_.find(table);
    if (known != columns_.end()) return known->second;
    std::vector<Column> out;
    Statement s = Prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?1)");
    s.BindText(1, table);
    while (s.Step()) {
        Column c;
        const auto* name = sqlite3_column_text(s.get(), 0);
        const auto* type = sqlite3_column_text(s.get(), 1);
        c.name = name ? reinterpret_cast<const char*>(name) : "";
        c.declared = type ? reinterpret_cast<const char*>(type) : "";
        c.type = ParseDeclaredType(c.declared.c_str());
        c.notNull = sqlite3_column_int(s.get(), 2) != 0;
        out.push_back(std::move(c));
    }
    // A table that is not there has no columns yet; it is not remembered, so that it is asked
    // again once made.
    if (out.empty()) {
        static const std::vector<Column> kNone;
        return kNone;
    }
    return columns_.emplace(table, std::move(out)).first->second;
}

void Connection::RequireWritable() const {
    if (readOnly_) ThrowJet(jet::kReadOnly);
}

} // namespace platform::dao
