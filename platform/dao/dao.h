// MFC's DAO classes over SQLite: workspaces with nested transactions, databases, table and query
// definitions, record sets and the DAO exception with Jet's error numbers.
//
// Statements are Jet SQL as the system writes it; they are translated to SQLite (jet_sql.h) and
// every literal travels as a bound parameter. Text compares without case over the whole Unicode
// range, both with `=` and with Jet's `LIKE` wildcards. Column types keep their DAO meaning and
// values come back with their own VARIANT type. docs/dao.md describes the files, the durability
// settings and what differs from Jet.
#pragma once

#include "platform/dao/exception.h"
#include "platform/mfc/variant.h"

#include <memory>
#include <vector>

// Record set types (OpenRecordset).
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1; // a dynaset

// Record set and Execute options.
constexpr int dbDenyWrite = 0x1;
constexpr int dbDenyRead = 0x2;
constexpr int dbReadOnly = 0x4;
constexpr int dbAppendOnly = 0x8;
constexpr int dbInconsistent = 0x10;
constexpr int dbConsistent = 0x20;
constexpr int dbSQLPassThrough = 0x40;
constexpr int dbFailOnError = 0x80;
constexpr int dbForwardOnly = 0x100;
constexpr int dbSeeChanges = 0x200;

// Field types.
constexpr short dbBoolean = 1;
constexpr short dbByte = 2;
constexpr short dbInteger = 3;
constexpr short dbLong = 4;
constexpr short dbCurrency = 5;
constexpr short dbSingle = 6;
constexpr short dbDouble = 7;
constexpr short dbDate = 8;
constexpr short dbBinary = 9;
constexpr short dbText = 10;
constexpr short dbLongBinary = 11;
constexpr short dbMemo = 12;

// Field attributes.
constexpr LONG dbFixedField = 0x1;
constexpr LONG dbVariableField = 0x2;
constexpr LONG dbAutoIncrField = 0x10;
constexpr LONG dbUpdatableField = 0x20;

// How much of the information GetFieldInfo and GetTableDefInfo fill.
constexpr DWORD AFX_DAO_PRIMARY_INFO = 0x1;
constexpr DWORD AFX_DAO_SECONDARY_INFO = 0x2;
constexpr DWORD AFX_DAO_ALL_INFO = 0x3;

// The collating order of new databases.
constexpr LPCSTR dbLangGeneral = ";LANGID=0x0409;CP=1252;COUNTRY=0";

struct CDaoFieldInfo {
    CString m_strName;
    short m_nType = 0;
    LONG m_lSize = 0;
    LONG m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
    LONG m_lCollatingOrder = 0;
    CString m_strForeignName;
    CString m_strSourceField;
    CString m_strSourceTable;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};

struct CDaoIndexFieldInfo {
    CString m_strName;
    BOOL m_bDescending = FALSE;
};

struct CDaoIndexInfo {
    CString m_strName;
    CDaoIndexFieldInfo* m_pFieldInfos = nullptr;
    short m_nFields = 0;
    BOOL m_bPrimary = FALSE;
    BOOL m_bUnique = FALSE;
    BOOL m_bClustered = FALSE;
    BOOL m_bIgnoreNulls = FALSE;
    BOOL m_bRequired = FALSE;
    BOOL m_bForeign = FALSE;
    LONG m_lDistinctCount = 0;
};

struct CDaoTableDefInfo {
    CString m_strName;
    BOOL m_bUpdatable = FALSE;
    LONG m_lAttributes = 0;
    LONG m_lRecordCount = 0;
};

class CDaoDatabase;
class CDaoQueryDef;
class CDaoTableDef;

namespace platform::dao {
class Connection;
class Cursor;
class QueryState;
class TableDefState;
} // namespace platform::dao

// A transaction scope over the databases opened in it. Transactions nest up to five levels; an
// inner one commits into the outer one or rolls back to where it began. A commit that fails rolls
// its level back and throws; the level is over either way. Databases constructed
// without a workspace belong to the default workspace of the process.
class CDaoWorkspace : public CObject {
    DECLARE_DYNAMIC(CDaoWorkspace)
public:
    CDaoWorkspace();
    ~CDaoWorkspace() override;

    virtual void Open(LPCSTR lpszName = nullptr);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }

    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // The process's default workspace (always open).
    static CDaoWorkspace& Default();

private:
    friend class CDaoDatabase;
    void Join(CDaoDatabase* database);
    void Leave(CDaoDatabase* database);
    void EndLevel(bool commit);

    BOOL m_bOpen = FALSE;
    int m_level = 0;
    std::vector<CDaoDatabase*> m_databases;
};

class CDaoDatabase : public CObject {
    DECLARE_DYNAMIC(CDaoDatabase)
public:
    explicit CDaoDatabase(CDaoWorkspace* pWorkspace = nullptr);
    ~CDaoDatabase() override;

    // Opens an SQLite file under a Windows-style path. Read-only when asked or when the file lacks
    // write permission; exclusive holds SQLite's exclusive lock for as long as the database is
    // open. A Jet (Access) file is refused with an error that names the import tool.
    virtual void Open(LPCSTR lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                      LPCSTR lpszConnect = "");
    // Creates a new, empty database file; an existing file is refused (3204).
    virtual void Create(LPCSTR lpszName, LPCSTR lpszLocale = dbLangGeneral, int dwOptions = 0);
    virtual void Close();
    BOOL IsOpen() const;
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }
    CString GetName() const;

    // Runs one Jet statement that is not a SELECT; dbFailOnError is always in effect (a failing
    // statement leaves nothing behind and throws).
    void Execute(LPCSTR lpszSQL, int nOptions = dbFailOnError);
    LONG GetRecordsAffected() const { return m_lRecordsAffected; }

    // Tables in the order they were created (system tables are not listed).
    short GetTableDefCount();
    void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo,
                         DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetTableDefInfo(LPCSTR lpszName, CDaoTableDefInfo& tabledefinfo,
                         DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteTableDef(LPCSTR lpszName);

    // The table definitions collection. Every question reads the file's own schema, so Refresh has
    // nothing to forget.
    struct TableDefs {
        CDaoDatabase* owner;
        HRESULT Refresh();
    };

    CDaoWorkspace* m_pWorkspace;
    TableDefs* m_pDAOTableDefs;

    // The connection, for the other classes of this layer.
    platform::dao::Connection& Connection() const;

private:
    friend class CDaoWorkspace;
    friend class CDaoRecordset;
    // Shared with the record sets, which hold it weakly: a record set that outlives its
    // database's Close throws instead of touching a closed connection.
    std::shared_ptr<platform::dao::Connection> m_connection;
    TableDefs m_tableDefs;
    LONG m_lRecordsAffected = 0;
    int m_transactionLevel = 0;
};

class CDaoTableDef : public CObject {
    DECLARE_DYNAMIC(CDaoTableDef)
public:
    explicit CDaoTableDef(CDaoDatabase* pDatabase);
    ~CDaoTableDef() override;

    // A new table definition: fields and indexes are collected and Append creates the table.
    virtual void Create(LPCSTR lpszName, LONG lAttributes = 0, LPCSTR lpszSrcTable = nullptr,
                        LPCSTR lpszConnect = nullptr);
    virtual void Append();
    // An existing table; 3265 when the database has none of that name.
    virtual void Open(LPCSTR lpszName);
    virtual void Close();
    BOOL IsOpen() const;
    CString GetName() const;
    BOOL CanUpdate() const;

    void CreateField(LPCSTR lpszName, short nType, LONG lSize, LONG lAttributes = 0);
    void CreateField(CDaoFieldInfo& fieldinfo);
    void CreateIndex(CDaoIndexInfo& indexinfo);

    // Fields in the order they were created.
    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    CDaoDatabase* m_pDatabase;

private:
    std::unique_ptr<platform::dao::TableDefState> m_state;
};

// A temporary query: Jet SQL that may begin with a PARAMETERS clause, whose values are set with
// SetParamValue and travel as bound parameters. The statement is prepared once and run as often
// as wanted.
class CDaoQueryDef : public CObject {
    DECLARE_DYNAMIC(CDaoQueryDef)
public:
    explicit CDaoQueryDef(CDaoDatabase* pDatabase);
    ~CDaoQueryDef() override;

    // Only temporary queries (lpszName null or empty) are offered; a named one is refused (3251).
    virtual void Create(LPCSTR lpszName = nullptr, LPCSTR lpszSQL = nullptr);
    virtual void Close();
    BOOL IsOpen() const;
    CString GetSQL() const;

    short GetParameterCount();
    // Sets a declared parameter; 3265 when the query declares none of that name.
    void SetParamValue(LPCSTR lpszName, const COleVariant& varValue);
    void SetParamValue(int nIndex, const COleVariant& varValue);

    // Runs an action query (not a SELECT).
    virtual void Execute(int nOptions = dbFailOnError);
    LONG GetRecordsAffected() const { return m_lRecordsAffected; }

    CDaoDatabase* m_pDatabase;

    platform::dao::QueryState& State() const;

private:
    friend class CDaoRecordset;
    // Shared with a record set reading through the prepared statement, so that either may go first.
    std::shared_ptr<platform::dao::QueryState> m_state;
    LONG m_lRecordsAffected = 0;
};

// A record set. Table type (a table by name) and dynasets over one plain table can be changed;
// snapshots, read-only record sets and record sets of a read-only database cannot (3027). A failed
// Open throws and leaves the record set closed. Text values are VT_BSTR holding the UTF-8 bytes
// (SysStringByteLen), in both directions.
class CDaoRecordset : public CObject {
    DECLARE_DYNAMIC(CDaoRecordset)
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    ~CDaoRecordset() override;

    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, LPCSTR lpszSQL = nullptr, int nOptions = 0);
    virtual void Open(CDaoQueryDef* pQueryDef, int nOpenType = dbOpenDynaset, int nOptions = 0);
    virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
    virtual void Close();

    BOOL IsOpen() const;
    BOOL IsEOF() const;
    BOOL CanUpdate() const;
    BOOL CanAppend() const;
    int GetType() const { return m_nOpenType; }

    void MoveNext();

    void AddNew();
    void Edit();
    void Update();
    void Delete();

    // Fields by their position in the select list (0-based) or by name (without case).
    COleVariant GetFieldValue(LPCSTR lpszName);
    COleVariant GetFieldValue(int nIndex);
    void GetFieldValue(LPCSTR lpszName, COleVariant& varValue);
    void GetFieldValue(int nIndex, COleVariant& varValue);
    void SetFieldValue(LPCSTR lpszName, const COleVariant& varValue);
    void SetFieldValue(int nIndex, const COleVariant& varValue);
    void SetFieldValue(LPCSTR lpszName, LPCSTR lpszValue); // 8-bit text
    void SetFieldValue(int nIndex, LPCSTR lpszValue);
    void SetFieldValueNull(LPCSTR lpszName);
    void SetFieldValueNull(int nIndex);

    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    CDaoDatabase* m_pDatabase;

private:
    void Opened(std::unique_ptr<platform::dao::Cursor> cursor, int nOpenType);
    platform::dao::Cursor& Current() const;

    std::unique_ptr<platform::dao::Cursor> m_cursor;
    int m_nOpenType = 0;
};
