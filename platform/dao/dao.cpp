#include "platform/dao/dao.h"

#include "platform/com/bstr.h"
#include "platform/dao/connection.h"
#include "platform/dao/jet_sql.h"
#include "platform/dao/text_compare.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CDaoWorkspace, CObject)
IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)
IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)
IMPLEMENT_DYNAMIC(CDaoQueryDef, CObject)
IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

namespace platform::dao {

namespace {

constexpr int kMaxTransactionLevels = 5;

std::string Savepoint(int level) {
    return "wq5_level" + std::to_string(level);
}

size_t CharacterCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void CheckName(LPCSTR name) {
    if (!name || !IsValidJetName(name)) ThrowJet(jet::kInvalidName, name ? name : "");
}

bool IsSupportedFieldType(short type) {
    return type == dbBoolean || type == dbLong || type == dbSingle || type == dbDouble || type == dbText ||
           type == dbLongBinary || type == dbMemo;
}

// A column value as the VARIANT of its DAO type.
COleVariant ReadValue(sqlite3_stmt* s, int column, const ColumnType& type) {
    COleVariant out;
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL) {
        out.vt = VT_NULL;
        return out;
    }
    short dao = type.daoType;
    if (dao == 0) { // not declared with a DAO type (an expression, or a foreign table): by the value
        dao = storage == SQLITE_INTEGER ? dbLong
              : storage == SQLITE_FLOAT ? dbDouble
              : storage == SQLITE_BLOB  ? dbLongBinary
                                        : dbMemo;
        if (dao == dbLong) {
            const sqlite3_int64 v = sqlite3_column_int64(s, column);
            if (v < INT32_MIN || v > INT32_MAX) dao = dbDouble;
        }
    }
    switch (dao) {
    case dbBoolean:
        out.vt = VT_BOOL;
        out.boolVal = sqlite3_column_int64(s, column) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case dbLong:
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(sqlite3_column_int64(s, column));
        break;
    case dbSingle:
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(sqlite3_column_double(s, column));
        break;
    case dbDouble:
        out.vt = VT_R8;
        out.dblVal = sqlite3_column_double(s, column);
        break;
    case dbLongBinary: {
        const void* data = sqlite3_column_blob(s, column);
        const auto size = static_cast<ULONG>(sqlite3_column_bytes(s, column));
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, size);
        if (!a) AfxThrowMemoryException();
        if (size) std::memcpy(a->pvData, data, size);
        out.vt = VT_ARRAY | VT_UI1;
        out.parray = a;
        break;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const auto size = static_cast<UINT>(sqlite3_column_bytes(s, column));
        BSTR b = SysAllocStringByteLen(text ? text : "", size);
        if (!b) AfxThrowMemoryException();
        out.vt = VT_BSTR;
        out.bstrVal = b;
        break;
    }
    }
    return out;
}

// Converts a value to be stored into a column of the given type, into `out`; throws 3421 when it
// cannot be, 3163 when a text is longer than its field.
void ConvertForColumn(const VARIANT& v, const ColumnType& type, const std::string& field, COleVariant& out) {
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) {
        out.Clear();
        out.vt = VT_NULL;
        return;
    }
    const bool number = v.vt == VT_I2 || v.vt == VT_I4 || v.vt == VT_UI1 || v.vt == VT_UI2 ||
                        v.vt == VT_UI4 || v.vt == VT_INT || v.vt == VT_UINT || v.vt == VT_I8 ||
                        v.vt == VT_BOOL || v.vt == VT_R4 || v.vt == VT_R8;
    const auto asDouble = [&]() -> double {
        switch (v.vt) {
        case VT_R4:
            return v.fltVal;
        case VT_R8:
            return v.dblVal;
        case VT_BOOL:
            return v.boolVal ? -1.0 : 0.0;
        case VT_I2:
            return v.iVal;
        case VT_UI1:
            return v.bVal;
        case VT_UI2:
            return v.uiVal;
        case VT_UI4:
            return v.ulVal;
        case VT_UINT:
            return v.uintVal;
        case VT_INT:
            return v.intVal;
        case VT_I8:
            return static_cast<double>(v.llVal);
        default:
            return v.lVal;
        }
    };
    switch (type.daoType) {
    case dbLong: {
        if (!number) ThrowJet(jet::kConversionError);
        const double d = asDouble();
        if (!(d >= INT32_MIN && d <= INT32_MAX)) ThrowJet(jet::kNumericOverflow);
        out.Clear();
        out.vt = VT_I4;
        out.lVal = v.vt == VT_R4 || v.vt == VT_R8 ? static_cast<LONG>(std::llround(d)) : static_cast<LONG>(d);
        return;
    }
    case dbBoolean:
        if (!number) ThrowJet(jet::kConversionError);
        out.Clear();
        out.vt = VT_BOOL;
        out.boolVal = asDouble() != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case dbSingle:
        if (!number) ThrowJet(jet::kConversionError);
        out.Clear();
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(asDouble());
        return;
    case dbDouble:
        if (!number) ThrowJet(jet::kConversionError);
        out.Clear();
        out.vt = VT_R8;
        out.dblVal = asDouble();
        return;
    case dbText:
    case dbMemo:
        if (v.vt != VT_BSTR) ThrowJet(jet::kConversionError);
        if (type.daoType == dbText && v.bstrVal &&
            CharacterCount(std::string_view(reinterpret_cast<const char*>(v.bstrVal),
                                            SysStringByteLen(v.bstrVal))) > static_cast<size_t>(type.size))
            ThrowJet(jet::kFieldTooSmall, field.c_str());
        out = v;
        return;
    case dbLongBinary:
        if (v.vt != (VT_ARRAY | VT_UI1)) ThrowJet(jet::kConversionError);
        out = v;
        return;
    default:
        out = v; // a column of a foreign type takes the value as it is
        return;
    }
}

// A value the translation took out of the statement text.
void BindLiteral(Statement& s, int index, const Binding& b) {
    if (b.isInteger)
        s.BindInt(index, b.integer);
    else
        s.BindText(index, b.literal);
}

COleVariant Utf8Variant(LPCSTR text) {
    COleVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringByteLen(text ? text : "", text ? static_cast<UINT>(std::strlen(text)) : 0);
    if (!v.bstrVal) AfxThrowMemoryException();
    return v;
}

} // namespace

// --- Query state: the translated statement, its prepared form and the parameter values.

class QueryState {
public:
    std::string jet;
    Translation translation;
    Statement statement;
    bool statementInUse = false;
    std::vector<COleVariant> values;
    std::vector<bool> valueSet;

    void Bind(Statement& s) const {
        for (size_t i = 0; i < translation.bindings.size(); ++i) {
            const Binding& b = translation.bindings[i];
            const int index = static_cast<int>(i + 1);
            if (!b.isParameter) {
                BindLiteral(s, index, b);
            } else {
                if (!valueSet[b.parameter]) {
                    size_t missing = 0;
                    for (bool set : valueSet)
                        missing += set ? 0 : 1;
                    ThrowJet(jet::kTooFewParameters, std::to_string(missing).c_str());
                }
                s.BindVariant(index, values[b.parameter]);
            }
        }
    }
};

// --- The cursor of an open record set.

class Cursor {
public:
    struct Field {
        std::string name;
        ColumnType type;
        int column = 0;       // index in the statement's result
        int tableColumn = -1; // index into `columns` when the field is a column of `table`
    };

    std::weak_ptr<Connection> link;
    Statement owned;
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<QueryState> borrowedFrom;
    bool hasRowId = false;
    bool eof = true;
    bool deleted = false;
    bool updatable = false;
    std::string table; // the changeable table, "" when none
    std::vector<Connection::Column> columns;
    std::vector<Field> fields;

    enum class Mode { kNone, kAdding, kEditing } mode = Mode::kNone;
    std::vector<COleVariant> pending; // by table column
    std::vector<bool> pendingSet;
    // Values written by an Edit, shown for the current row until the cursor moves.
    std::vector<COleVariant> shown;
    std::vector<bool> shownSet;

    Statement insert;
    std::vector<bool> insertMask;

    Connection& Conn() const {
        const std::shared_ptr<Connection> c = link.lock();
        if (!c) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
        return *c; // the database still holds it
    }

    ~Cursor() {
        if (borrowedFrom) {
            borrowedFrom->statement.Reset();
            borrowedFrom->statementInUse = false;
        }
    }

    void Describe() {
        const int count = sqlite3_column_count(stmt);
        for (int c = hasRowId ? 1 : 0; c < count; ++c) {
            Field f;
            const char* name = sqlite3_column_name(stmt, c);
            f.name = name ? name : "";
            f.type = ParseDeclaredType(sqlite3_column_decltype(stmt, c));
            f.column = c;
            if (!table.empty()) {
                const char* origin = sqlite3_column_origin_name(stmt, c);
                const char* from = sqlite3_column_table_name(stmt, c);
                if (origin && from && TextEqualNoCase(from, table))
                    for (size_t k = 0; k < columns.size(); ++k)
                        if (TextEqualNoCase(columns[k].name, origin)) f.tableColumn = static_cast<int>(k);
            }
            fields.push_back(std::move(f));
        }
    }

    void Advance() {
        shown.clear();
        shownSet.clear();
        deleted = false;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            eof = false;
            return;
        }
        eof = true;
        if (rc != SQLITE_DONE) ThrowSqlite(Conn().db(), rc);
    }

    int FieldIndex(LPCSTR name) const {
        if (name) {
            for (size_t i = 0; i < fields.size(); ++i) // the spelling of the table, most often
                if (fields[i].name == name) return static_cast<int>(i);
            for (size_t i = 0; i < fields.size(); ++i)
                if (TextEqualNoCase(fields[i].name, name)) return static_cast<int>(i);
        }
        ThrowJet(jet::kItemNotFound, nullptr, "DAO.Fields");
    }

    const Field& FieldAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= fields.size())
            ThrowJet(jet::kItemNotFound, nullptr, "DAO.Fields");
        return fields[static_cast<size_t>(index)];
    }

    COleVariant Value(int index) {
        const Field& f = FieldAt(index);
        if (mode == Mode::kNone) {
            if (eof) ThrowJet(jet::kNoCurrentRecord);
            if (deleted) ThrowJet(jet::kRecordDeleted);
        }
        if (f.tableColumn >= 0) {
            const auto k = static_cast<size_t>(f.tableColumn);
            if (mode != Mode::kNone && pendingSet[k]) return pending[k];
            if (mode == Mode::kAdding) {
                COleVariant null;
                null.vt = VT_NULL;
                return null;
            }
            if (k < shownSet.size() && shownSet[k]) return shown[k];
        } else if (mode == Mode::kAdding) {
            COleVariant null;
            null.vt = VT_NULL;
            return null;
        }
        if (eof) ThrowJet(jet::kNoCurrentRecord);
        return ReadValue(stmt, f.column, f.type);
    }

    void Begin(Mode m) {
        if (!updatable) ThrowJet(jet::kReadOnly);
        Conn().RequireWritable();
        if (m == Mode::kEditing) {
            if (eof) ThrowJet(jet::kNoCurrentRecord);
            if (deleted) ThrowJet(jet::kRecordDeleted);
        }
        mode = m;
        if (pending.size() != columns.size()) pending.resize(columns.size());
        for (COleVariant& v : pending)
            v.Clear();
        pendingSet.assign(columns.size(), false);
    }

    void Set(int index, const VARIANT& value) {
        const Field& f = FieldAt(index);
        if (mode == Mode::kNone) ThrowJet(jet::kUpdateWithoutEdit);
        if (f.tableColumn < 0) ThrowJet(jet::kFieldNotUpdatable, f.name.c_str());
        const auto k = static_cast<size_t>(f.tableColumn);
        ConvertForColumn(value, columns[k].type, columns[k].name, pending[k]);
        pendingSet[k] = true;
    }

    void Update() {
        if (mode == Mode::kNone) ThrowJet(jet::kUpdateWithoutEdit);
        const Mode m = mode;
        if (m == Mode::kAdding) {
            if (!insert || insertMask != pendingSet) {
                std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (";
                std::string values;
                int n = 0;
                for (size_t k = 0; k < columns.size(); ++k) {
                    if (!pendingSet[k]) continue;
                    sql += (n ? ", " : "") + QuoteIdentifier(columns[k].name);
                    values += (n ? ", ?" : "?") + std::to_string(n + 1);
                    ++n;
                }
                sql += n ? ") VALUES (" + values + ")" : ") VALUES (NULL)";
                if (n == 0) sql = "INSERT INTO " + QuoteIdentifier(table) + " DEFAULT VALUES";
                insert = Conn().Prepare(sql);
                insertMask = pendingSet;
            }
            int n = 0;
            for (size_t k = 0; k < columns.size(); ++k)
                if (pendingSet[k]) insert.BindVariant(++n, pending[k]);
            insert.Step();
            insert.Reset();
        } else {
            std::string sql = "UPDATE " + QuoteIdentifier(table) + " SET ";
            int n = 0;
            for (size_t k = 0; k < columns.size(); ++k) {
                if (!pendingSet[k]) continue;
                sql += (n ? ", " : "") + QuoteIdentifier(columns[k].name) + "=?" + std::to_string(n + 1);
                ++n;
            }
            if (n > 0) {
                sql += " WHERE _rowid_=?" + std::to_string(n + 1);
                Statement s = Conn().Prepare(sql);
                n = 0;
                for (size_t k = 0; k < columns.size(); ++k)
                    if (pendingSet[k]) s.BindVariant(++n, pending[k]);
                s.BindInt(n + 1, sqlite3_column_int64(stmt, 0));
                s.Step();
                shown.resize(columns.size());
                shownSet.resize(columns.size(), false);
                for (size_t k = 0; k < columns.size(); ++k)
                    if (pendingSet[k]) {
                        shown[k] = pending[k];
                        shownSet[k] = true;
                    }
            }
        }
        mode = Mode::kNone;
    }

    void Delete() {
        if (!updatable) ThrowJet(jet::kReadOnly);
        Conn().RequireWritable();
        if (eof) ThrowJet(jet::kNoCurrentRecord);
        if (deleted) ThrowJet(jet::kRecordDeleted);
        Statement s = Conn().Prepare("DELETE FROM " + QuoteIdentifier(table) + " WHERE _rowid_=?1");
        s.BindInt(1, sqlite3_column_int64(stmt, 0));
        s.Step();
        deleted = true;
    }
};

Connection* Checked(const std::shared_ptr<Connection>& c) {
    if (!c) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return c.get();
}

// --- Table definition state.

class TableDefState {
public:
    std::string name; // as stored once the table exists
    bool exists = false;
    bool open = false;
    std::vector<CDaoFieldInfo> fields;
    struct Index {
        CString name;
        std::vector<std::pair<CString, bool>> fields; // name, descending
        bool unique = false;
    };
    std::vector<Index> indexes;
};

std::string IndexSql(const std::string& table, const TableDefState::Index& index) {
    std::string sql = std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      QuoteIdentifier(table + "." + static_cast<LPCSTR>(index.name)) + " ON " +
                      QuoteIdentifier(table) + " (";
    for (size_t i = 0; i < index.fields.size(); ++i)
        sql += (i ? ", " : "") + QuoteIdentifier(static_cast<LPCSTR>(index.fields[i].first)) +
               (index.fields[i].second ? " DESC" : "");
    return sql + ")";
}

std::string ColumnSql(const CDaoFieldInfo& f) {
    std::string sql =
        QuoteIdentifier(static_cast<LPCSTR>(f.m_strName)) + " " + DeclaredType(f.m_nType, f.m_lSize);
    if (f.m_bRequired) sql += " NOT NULL";
    return sql;
}

void FillFieldInfo(const Connection::Column& c, short ordinal, CDaoFieldInfo& info) {
    info = CDaoFieldInfo();
    info.m_strName = c.name.c_str();
    info.m_nType = c.type.daoType;
    info.m_lSize = c.type.size;
    info.m_nOrdinalPosition = ordinal;
    info.m_bRequired = c.notNull;
    info.m_lAttributes =
        (c.type.daoType == dbText || c.type.daoType == dbMemo || c.type.daoType == dbLongBinary)
            ? dbVariableField | dbUpdatableField
            : dbFixedField | dbUpdatableField;
}

} // namespace platform::dao

using platform::dao::Checked;
using platform::dao::Connection;
using platform::dao::ThrowJet;

// --- CDaoWorkspace

CDaoWorkspace::CDaoWorkspace() = default;

CDaoWorkspace::~CDaoWorkspace() {
    for (CDaoDatabase* d : m_databases)
        d->m_pWorkspace = nullptr;
}

void CDaoWorkspace::Open(LPCSTR) {
    m_bOpen = TRUE;
}

void CDaoWorkspace::Close() {
    while (m_level > 0)
        Rollback();
    m_bOpen = FALSE;
}

CDaoWorkspace& CDaoWorkspace::Default() {
    static CDaoWorkspace workspace;
    workspace.m_bOpen = TRUE;
    return workspace;
}

void CDaoWorkspace::Join(CDaoDatabase* database) {
    m_databases.push_back(database);
}

void CDaoWorkspace::Leave(CDaoDatabase* database) {
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

void CDaoWorkspace::BeginTrans() {
    if (m_level >= platform::dao::kMaxTransactionLevels) ThrowJet(jet::kTooManyTransactions);
    std::vector<CDaoDatabase*> started;
    try {
        for (CDaoDatabase* d : m_databases) {
            if (!d->IsOpen() || d->m_transactionLevel != m_level) continue;
            Connection& c = d->Connection();
            c.Run(m_level == 0 ? (c.readOnly() ? "BEGIN" : "BEGIN IMMEDIATE")
                               : "SAVEPOINT " + platform::dao::Savepoint(m_level + 1));
            d->m_transactionLevel = m_level + 1;
            started.push_back(d);
        }
    } catch (...) {
        // All databases of the workspace begin together or none does.
        for (CDaoDatabase* d : started) {
            const std::string sp = platform::dao::Savepoint(m_level + 1);
            try {
                d->Connection().Run(m_level == 0 ? "ROLLBACK" : "ROLLBACK TO " + sp + "; RELEASE " + sp);
            } catch (CDaoException* e) {
                e->Delete();
            }
            d->m_transactionLevel = m_level;
        }
        throw;
    }
    ++m_level;
}

// Ends the innermost level in every database that took part. The level ends even when a
// database fails: a failed commit is rolled back there, and the first error is thrown after all
// databases have been handled, so the workspace never stays at a level no database is at.
void CDaoWorkspace::EndLevel(bool commit) {
    if (m_level == 0) ThrowJet(jet::kNoTransaction);
    CDaoException* first = nullptr;
    const std::string sp = platform::dao::Savepoint(m_level);
    const std::string rollback = m_level == 1 ? "ROLLBACK" : "ROLLBACK TO " + sp + "; RELEASE " + sp;
    for (CDaoDatabase* d : m_databases) {
        if (!d->IsOpen() || d->m_transactionLevel != m_level) continue;
        Connection& c = d->Connection();
        try {
            c.Run(commit ? (m_level == 1 ? "COMMIT" : "RELEASE " + sp) : rollback);
        } catch (CDaoException* e) {
            if (first)
                e->Delete();
            else
                first = e;
            if (commit && sqlite3_get_autocommit(c.db()) == 0) {
                try {
                    c.Run(rollback);
                } catch (CDaoException* again) {
                    again->Delete();
                }
            }
        }
        d->m_transactionLevel = m_level - 1;
    }
    --m_level;
    if (first) throw first;
}

void CDaoWorkspace::CommitTrans() {
    EndLevel(true);
}

void CDaoWorkspace::Rollback() {
    EndLevel(false);
}

// --- CDaoDatabase

CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace ? pWorkspace : &CDaoWorkspace::Default()),
      m_pDAOTableDefs(&m_tableDefs), m_tableDefs{this} {
    m_pWorkspace->Join(this);
}

CDaoDatabase::~CDaoDatabase() {
    Close();
    if (m_pWorkspace) m_pWorkspace->Leave(this);
}

void CDaoDatabase::Open(LPCSTR lpszName, BOOL bExclusive, BOOL bReadOnly, LPCSTR) {
    Close();
    const std::string name = lpszName ? lpszName : "";
    const std::string host = platform::win32::ToHostPath(name);
    if (host.empty()) ThrowJet(jet::kBadPath, name.c_str());
    m_connection =
        std::make_shared<platform::dao::Connection>(host, name, bExclusive != FALSE, bReadOnly != FALSE);
}

void CDaoDatabase::Create(LPCSTR lpszName, LPCSTR, int) {
    Close();
    const std::string name = lpszName ? lpszName : "";
    const std::string host = platform::win32::ToHostPath(name);
    if (host.empty()) ThrowJet(jet::kBadPath, name.c_str());
    struct stat st;
    if (stat(host.c_str(), &st) == 0) ThrowJet(jet::kDatabaseExists, name.c_str());
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the schema version gives the file its header, so it opens as a database afterwards.
    const int written =
        rc == SQLITE_OK ? sqlite3_exec(db, "PRAGMA user_version=0; VACUUM", nullptr, nullptr, nullptr) : rc;
    sqlite3_close(db);
    if (written != SQLITE_OK) ThrowJet(jet::kCannotOpen, name.c_str());
    m_connection = std::make_shared<platform::dao::Connection>(host, name, false, false);
}

void CDaoDatabase::Close() {
    if (!m_connection) return;
    if (m_transactionLevel > 0) {
        try {
            m_connection->Run("ROLLBACK");
        } catch (CDaoException* e) {
            e->Delete();
        }
        m_transactionLevel = 0;
    }
    m_connection.reset();
}

BOOL CDaoDatabase::IsOpen() const {
    return m_connection != nullptr;
}

BOOL CDaoDatabase::CanUpdate() const {
    return m_connection && !m_connection->readOnly();
}

CString CDaoDatabase::GetName() const {
    return m_connection ? CString(m_connection->name().c_str()) : CString();
}

Connection& CDaoDatabase::Connection() const {
    return *Checked(m_connection);
}

void CDaoDatabase::Execute(LPCSTR lpszSQL, int) {
    platform::dao::Connection& c = Connection();
    const platform::dao::Translation t = platform::dao::TranslateJet(lpszSQL ? lpszSQL : "");
    if (t.verb == "SELECT") ThrowJet(jet::kSelectNotExecutable);
    if (!t.parameters.empty()) ThrowJet(jet::kTooFewParameters, std::to_string(t.parameters.size()).c_str());
    if (c.readOnly() && t.verb != "") ThrowJet(jet::kReadOnly);
    platform::dao::Statement s = c.Prepare(t.sql);
    for (size_t i = 0; i < t.bindings.size(); ++i)
        platform::dao::BindLiteral(s, static_cast<int>(i + 1), t.bindings[i]);
    while (s.Step()) {
    }
    m_lRecordsAffected = static_cast<LONG>(sqlite3_changes(c.db()));
    if (t.verb == "CREATE" || t.verb == "DROP" || t.verb == "ALTER") c.SchemaChanged();
}

short CDaoDatabase::GetTableDefCount() {
    return static_cast<short>(Connection().Tables().size());
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& info, DWORD) {
    const std::vector<std::string>& tables = Connection().Tables();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= tables.size())
        ThrowJet(jet::kItemNotFound, nullptr, "DAO.TableDefs");
    info = CDaoTableDefInfo();
    info.m_strName = tables[static_cast<size_t>(nIndex)].c_str();
    info.m_bUpdatable = CanUpdate();
}

void CDaoDatabase::GetTableDefInfo(LPCSTR lpszName, CDaoTableDefInfo& info, DWORD) {
    const std::string table = Connection().FindTable(lpszName ? lpszName : "");
    if (table.empty()) ThrowJet(jet::kItemNotFound, nullptr, "DAO.TableDefs");
    info = CDaoTableDefInfo();
    info.m_strName = table.c_str();
    info.m_bUpdatable = CanUpdate();
}

void CDaoDatabase::DeleteTableDef(LPCSTR lpszName) {
    platform::dao::Connection& c = Connection();
    const std::string table = c.FindTable(lpszName ? lpszName : "");
    if (table.empty()) ThrowJet(jet::kItemNotFound, nullptr, "DAO.TableDefs");
    c.RequireWritable();
    c.Run("DROP TABLE " + platform::dao::QuoteIdentifier(table));
    c.SchemaChanged();
}

HRESULT CDaoDatabase::TableDefs::Refresh() {
    return S_OK;
}

// --- CDaoTableDef

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_state(std::make_unique<platform::dao::TableDefState>()) {}

CDaoTableDef::~CDaoTableDef() = default;

void CDaoTableDef::Create(LPCSTR lpszName, LONG, LPCSTR, LPCSTR) {
    platform::dao::CheckName(lpszName);
    m_pDatabase->Connection();
    *m_state = platform::dao::TableDefState();
    m_state->name = lpszName;
    m_state->open = true;
}

void CDaoTableDef::Open(LPCSTR lpszName) {
    const std::string table = m_pDatabase->Connection().FindTable(lpszName ? lpszName : "");
    if (table.empty()) ThrowJet(jet::kItemNotFound, nullptr, "DAO.TableDefs");
    *m_state = platform::dao::TableDefState();
    m_state->name = table;
    m_state->exists = true;
    m_state->open = true;
}

void CDaoTableDef::Close() {
    *m_state = platform::dao::TableDefState();
}

BOOL CDaoTableDef::IsOpen() const {
    return m_state->open;
}

CString CDaoTableDef::GetName() const {
    return m_state->name.c_str();
}

BOOL CDaoTableDef::CanUpdate() const {
    return m_state->open && m_pDatabase->CanUpdate();
}

void CDaoTableDef::CreateField(LPCSTR lpszName, short nType, LONG lSize, LONG lAttributes) {
    CDaoFieldInfo info;
    info.m_strName = lpszName;
    info.m_nType = nType;
    info.m_lSize = lSize;
    info.m_lAttributes = lAttributes;
    CreateField(info);
}

void CDaoTableDef::CreateField(CDaoFieldInfo& fieldinfo) {
    if (!m_state->open) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    platform::dao::CheckName(fieldinfo.m_strName);
    if (!platform::dao::IsSupportedFieldType(fieldinfo.m_nType)) ThrowJet(jet::kInvalidArgument);
    if (fieldinfo.m_nType == dbText && (fieldinfo.m_lSize < 1 || fieldinfo.m_lSize > 255))
        ThrowJet(jet::kInvalidArgument);
    platform::dao::Connection& c = m_pDatabase->Connection();
    if (m_state->exists) {
        for (const auto& column : c.Columns(m_state->name))
            if (platform::dao::TextEqualNoCase(column.name, static_cast<LPCSTR>(fieldinfo.m_strName)))
                ThrowJet(jet::kFieldDefinedTwice, fieldinfo.m_strName);
        c.RequireWritable();
        c.Run("ALTER TABLE " + platform::dao::QuoteIdentifier(m_state->name) + " ADD COLUMN " +
              platform::dao::ColumnSql(fieldinfo));
        c.SchemaChanged();
        return;
    }
    for (const CDaoFieldInfo& f : m_state->fields)
        if (platform::dao::TextEqualNoCase(static_cast<LPCSTR>(f.m_strName),
                                           static_cast<LPCSTR>(fieldinfo.m_strName)))
            ThrowJet(jet::kFieldDefinedTwice, fieldinfo.m_strName);
    m_state->fields.push_back(fieldinfo);
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& indexinfo) {
    if (!m_state->open) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    platform::dao::CheckName(indexinfo.m_strName);
    if (indexinfo.m_nFields < 1 || !indexinfo.m_pFieldInfos) ThrowJet(jet::kNoFieldDefined);
    platform::dao::TableDefState::Index index;
    index.name = indexinfo.m_strName;
    index.unique = indexinfo.m_bUnique || indexinfo.m_bPrimary;
    for (short i = 0; i < indexinfo.m_nFields; ++i) {
        platform::dao::CheckName(indexinfo.m_pFieldInfos[i].m_strName);
        index.fields.emplace_back(indexinfo.m_pFieldInfos[i].m_strName,
                                  indexinfo.m_pFieldInfos[i].m_bDescending != 0);
    }
    for (const auto& other : m_state->indexes)
        if (platform::dao::TextEqualNoCase(static_cast<LPCSTR>(other.name), static_cast<LPCSTR>(index.name)))
            ThrowJet(jet::kIndexExists, index.name);
    if (m_state->exists) {
        platform::dao::Connection& c = m_pDatabase->Connection();
        c.RequireWritable();
        c.Run(platform::dao::IndexSql(m_state->name, index));
        c.SchemaChanged();
        return;
    }
    m_state->indexes.push_back(std::move(index));
}

void CDaoTableDef::Append() {
    if (!m_state->open || m_state->exists) ThrowJet(jet::kInvalidOperation);
    if (m_state->fields.empty()) ThrowJet(jet::kNoFieldDefined);
    platform::dao::Connection& c = m_pDatabase->Connection();
    c.RequireWritable();
    if (!c.FindTable(m_state->name).empty()) ThrowJet(jet::kTableExists, m_state->name.c_str());
    std::string sql = "CREATE TABLE " + platform::dao::QuoteIdentifier(m_state->name) + " (";
    for (size_t i = 0; i < m_state->fields.size(); ++i)
        sql += (i ? ", " : "") + platform::dao::ColumnSql(m_state->fields[i]);
    sql += ")";
    // The table and its indexes appear together or not at all.
    c.Run("SAVEPOINT wq5_tabledef");
    try {
        c.Run(sql);
        for (const auto& index : m_state->indexes)
            c.Run(platform::dao::IndexSql(m_state->name, index));
        c.Run("RELEASE wq5_tabledef");
    } catch (...) {
        try {
            c.Run("ROLLBACK TO wq5_tabledef; RELEASE wq5_tabledef");
        } catch (CDaoException* e) {
            e->Delete();
        }
        c.SchemaChanged();
        throw;
    }
    c.SchemaChanged();
    m_state->exists = true;
    m_state->fields.clear();
    m_state->indexes.clear();
}

short CDaoTableDef::GetFieldCount() {
    if (!m_state->open) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_state->exists) return static_cast<short>(m_state->fields.size());
    return static_cast<short>(m_pDatabase->Connection().Columns(m_state->name).size());
}

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD) {
    if (!m_state->open) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_state->exists) {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_state->fields.size())
            ThrowJet(jet::kItemNotFound, nullptr, "DAO.Fields");
        fieldinfo = m_state->fields[static_cast<size_t>(nIndex)];
        return;
    }
    const auto& columns = m_pDatabase->Connection().Columns(m_state->name);
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= columns.size())
        ThrowJet(jet::kItemNotFound, nullptr, "DAO.Fields");
    platform::dao::FillFieldInfo(columns[static_cast<size_t>(nIndex)], static_cast<short>(nIndex), fieldinfo);
}

void CDaoTableDef::GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
    const short count = GetFieldCount();
    for (short i = 0; i < count; ++i) {
        GetFieldInfo(i, fieldinfo, dwInfoOptions);
        if (platform::dao::TextEqualNoCase(static_cast<LPCSTR>(fieldinfo.m_strName),
                                           lpszName ? lpszName : ""))
            return;
    }
    ThrowJet(jet::kItemNotFound, nullptr, "DAO.Fields");
}

// --- CDaoQueryDef

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoQueryDef::~CDaoQueryDef() = default;

void CDaoQueryDef::Create(LPCSTR lpszName, LPCSTR lpszSQL) {
    if (lpszName && *lpszName) ThrowJet(jet::kNotSupported);
    platform::dao::Connection& c = m_pDatabase->Connection();
    auto state = std::make_shared<platform::dao::QueryState>();
    state->jet = lpszSQL ? lpszSQL : "";
    state->translation = platform::dao::TranslateJet(state->jet);
    state->statement = c.Prepare(state->translation.sql);
    state->values.resize(state->translation.parameters.size());
    state->valueSet.assign(state->translation.parameters.size(), false);
    m_state = std::move(state);
}

void CDaoQueryDef::Close() {
    m_state.reset();
}

BOOL CDaoQueryDef::IsOpen() const {
    return m_state != nullptr;
}

CString CDaoQueryDef::GetSQL() const {
    return m_state ? CString(m_state->jet.c_str()) : CString();
}

platform::dao::QueryState& CDaoQueryDef::State() const {
    if (!m_state) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return *m_state;
}

short CDaoQueryDef::GetParameterCount() {
    return static_cast<short>(State().translation.parameters.size());
}

void CDaoQueryDef::SetParamValue(LPCSTR lpszName, const COleVariant& varValue) {
    platform::dao::QueryState& s = State();
    for (size_t i = 0; i < s.translation.parameters.size(); ++i)
        if (platform::dao::TextEqualNoCase(s.translation.parameters[i].name, lpszName ? lpszName : ""))
            return SetParamValue(static_cast<int>(i), varValue);
    ThrowJet(jet::kItemNotFound, nullptr, "DAO.Parameters");
}

void CDaoQueryDef::SetParamValue(int nIndex, const COleVariant& varValue) {
    platform::dao::QueryState& s = State();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= s.values.size())
        ThrowJet(jet::kItemNotFound, nullptr, "DAO.Parameters");
    s.values[static_cast<size_t>(nIndex)] = varValue;
    s.valueSet[static_cast<size_t>(nIndex)] = true;
}

void CDaoQueryDef::Execute(int) {
    platform::dao::QueryState& s = State();
    if (s.translation.verb == "SELECT") ThrowJet(jet::kSelectNotExecutable);
    if (s.statementInUse) ThrowJet(jet::kInvalidOperation);
    m_pDatabase->Connection().RequireWritable();
    s.statement.Reset();
    s.Bind(s.statement);
    try {
        while (s.statement.Step()) {
        }
    } catch (...) {
        s.statement.Reset();
        throw;
    }
    s.statement.Reset();
    m_lRecordsAffected = static_cast<LONG>(sqlite3_changes(m_pDatabase->Connection().db()));
}

// --- CDaoRecordset

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset() = default;

namespace {

bool LooksLikeTableName(const std::string& text) {
    if (text.empty()) return false;
    if (text.front() == '[' && text.back() == ']') return true;
    return text.find_first_of(" \t\r\n;(") == std::string::npos;
}

std::string Unbracket(const std::string& text) {
    return text.size() >= 2 && text.front() == '[' && text.back() == ']' ? text.substr(1, text.size() - 2)
                                                                         : text;
}

} // namespace

void CDaoRecordset::Open(int nOpenType, LPCSTR lpszSQL, int nOptions) {
    Close();
    if (!m_pDatabase) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    platform::dao::Connection& c = m_pDatabase->Connection();
    if (nOpenType == AFX_DAO_USE_DEFAULT_TYPE) nOpenType = dbOpenDynaset;
    if (nOpenType != dbOpenTable && nOpenType != dbOpenDynaset && nOpenType != dbOpenSnapshot)
        ThrowJet(jet::kInvalidArgument);
    const std::string text = lpszSQL ? lpszSQL : "";
    const bool readOnly = nOpenType == dbOpenSnapshot || (nOptions & dbReadOnly) || c.readOnly();
    auto cursor = std::make_unique<platform::dao::Cursor>();
    cursor->link = m_pDatabase->m_connection;

    if (nOpenType == dbOpenTable) {
        if (!LooksLikeTableName(text)) ThrowJet(jet::kInvalidOperation);
        const std::string table = c.FindTable(Unbracket(text));
        if (table.empty()) ThrowJet(jet::kObjectNotFound, Unbracket(text).c_str());
        const std::string from = " FROM " + platform::dao::QuoteIdentifier(table);
        try {
            cursor->owned = c.Prepare("SELECT _rowid_, *" + from);
            cursor->hasRowId = true;
        } catch (CDaoException* e) { // a table without row ids can be read but not changed
            e->Delete();
            cursor->owned = c.Prepare("SELECT *" + from);
        }
        if (cursor->hasRowId) {
            cursor->table = table;
            cursor->columns = c.Columns(table);
            cursor->updatable = !readOnly;
        }
    } else {
        const std::string jetText =
            LooksLikeTableName(text) ? "SELECT * FROM [" + Unbracket(text) + "]" : text;
        platform::dao::Translation t = platform::dao::TranslateJet(jetText);
        if (t.verb != "SELECT") ThrowJet(jet::kInvalidOperation);
        if (!t.parameters.empty())
            ThrowJet(jet::kTooFewParameters, std::to_string(t.parameters.size()).c_str());
        std::string table;
        if (t.singleTable && !readOnly) table = c.FindTable(t.table);
        if (!table.empty()) {
            std::string sql = t.sql;
            sql.insert(t.selectListAt, " _rowid_,");
            try {
                cursor->owned = c.Prepare(sql);
                cursor->hasRowId = true;
                cursor->table = table;
                cursor->columns = c.Columns(table);
                cursor->updatable = true;
            } catch (CDaoException* e) {
                e->Delete();
            }
        }
        if (!cursor->owned) cursor->owned = c.Prepare(t.sql);
        for (size_t i = 0; i < t.bindings.size(); ++i)
            platform::dao::BindLiteral(cursor->owned, static_cast<int>(i + 1), t.bindings[i]);
    }
    cursor->stmt = cursor->owned.get();
    if (cursor->owned) {
        // The statement log sees the first step.
        cursor->eof = !cursor->owned.Step();
    }
    cursor->Describe();
    Opened(std::move(cursor), nOpenType);
}

void CDaoRecordset::Open(CDaoQueryDef* pQueryDef, int nOpenType, int nOptions) {
    Close();
    if (!pQueryDef) ThrowJet(jet::kInvalidArgument);
    platform::dao::QueryState& q = pQueryDef->State();
    if (q.translation.verb != "SELECT") ThrowJet(jet::kInvalidOperation);
    if (nOpenType == AFX_DAO_USE_DEFAULT_TYPE) nOpenType = dbOpenDynaset;
    if (nOpenType != dbOpenDynaset && nOpenType != dbOpenSnapshot) ThrowJet(jet::kInvalidArgument);
    platform::dao::Connection& c = pQueryDef->m_pDatabase->Connection();
    auto cursor = std::make_unique<platform::dao::Cursor>();
    cursor->link = pQueryDef->m_pDatabase->m_connection;
    (void)nOptions; // a query's rows are read, not changed, through this layer
    if (!q.statementInUse) {
        q.statement.Reset();
        q.Bind(q.statement);
        q.statementInUse = true;
        cursor->borrowedFrom = pQueryDef->m_state;
        cursor->stmt = q.statement.get();
        cursor->eof = !q.statement.Step();
    } else {
        cursor->owned = c.Prepare(q.translation.sql);
        q.Bind(cursor->owned);
        cursor->stmt = cursor->owned.get();
        cursor->eof = !cursor->owned.Step();
    }
    cursor->Describe();
    Opened(std::move(cursor), nOpenType);
}

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions) {
    if (!pTableDef || !pTableDef->IsOpen()) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    const CString name = pTableDef->GetName();
    m_pDatabase = pTableDef->m_pDatabase;
    Open(nOpenType, "[" + name + "]", nOptions);
}

void CDaoRecordset::Opened(std::unique_ptr<platform::dao::Cursor> cursor, int nOpenType) {
    m_cursor = std::move(cursor);
    m_nOpenType = nOpenType;
}

void CDaoRecordset::Close() {
    m_cursor.reset();
    m_nOpenType = 0;
}

BOOL CDaoRecordset::IsOpen() const {
    return m_cursor != nullptr;
}

platform::dao::Cursor& CDaoRecordset::Current() const {
    if (!m_cursor) AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    return *m_cursor;
}

BOOL CDaoRecordset::IsEOF() const {
    return Current().eof;
}

BOOL CDaoRecordset::CanUpdate() const {
    return Current().updatable && !Current().Conn().readOnly();
}

BOOL CDaoRecordset::CanAppend() const {
    return CanUpdate();
}

void CDaoRecordset::MoveNext() {
    platform::dao::Cursor& c = Current();
    if (c.eof) ThrowJet(jet::kNoCurrentRecord);
    c.mode = platform::dao::Cursor::Mode::kNone;
    c.Advance();
}

void CDaoRecordset::AddNew() {
    Current().Begin(platform::dao::Cursor::Mode::kAdding);
}

void CDaoRecordset::Edit() {
    Current().Begin(platform::dao::Cursor::Mode::kEditing);
}

void CDaoRecordset::Update() {
    Current().Update();
}

void CDaoRecordset::Delete() {
    Current().Delete();
}

COleVariant CDaoRecordset::GetFieldValue(LPCSTR lpszName) {
    platform::dao::Cursor& c = Current();
    return c.Value(c.FieldIndex(lpszName));
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex) {
    return Current().Value(nIndex);
}

void CDaoRecordset::GetFieldValue(LPCSTR lpszName, COleVariant& varValue) {
    varValue = GetFieldValue(lpszName);
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue) {
    varValue = GetFieldValue(nIndex);
}

void CDaoRecordset::SetFieldValue(LPCSTR lpszName, const COleVariant& varValue) {
    platform::dao::Cursor& c = Current();
    c.Set(c.FieldIndex(lpszName), varValue);
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue) {
    Current().Set(nIndex, varValue);
}

void CDaoRecordset::SetFieldValue(LPCSTR lpszName, LPCSTR lpszValue) {
    SetFieldValue(lpszName, platform::dao::Utf8Variant(lpszValue));
}

void CDaoRecordset::SetFieldValue(int nIndex, LPCSTR lpszValue) {
    SetFieldValue(nIndex, platform::dao::Utf8Variant(lpszValue));
}

void CDaoRecordset::SetFieldValueNull(LPCSTR lpszName) {
    COleVariant null;
    null.vt = VT_NULL;
    SetFieldValue(lpszName, null);
}

void CDaoRecordset::SetFieldValueNull(int nIndex) {
    COleVariant null;
    null.vt = VT_NULL;
    SetFieldValue(nIndex, null);
}

short CDaoRecordset::GetFieldCount() {
    return static_cast<short>(Current().fields.size());
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD) {
    const platform::dao::Cursor::Field& f = Current().FieldAt(nIndex);
    fieldinfo = CDaoFieldInfo();
    fieldinfo.m_strName = f.name.c_str();
    fieldinfo.m_nType = f.type.daoType;
    fieldinfo.m_lSize = f.type.size;
    fieldinfo.m_nOrdinalPosition = static_cast<short>(nIndex);
}

void CDaoRecordset::GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions) {
    GetFieldInfo(Current().FieldIndex(lpszName), fieldinfo, dwInfoOptions);
}
