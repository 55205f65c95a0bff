// Database files are outside input: any bytes must open (or be refused with a DAO error) and have
// their tables, fields and rows read without harm.
#include "platform/dao/dao.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Writes each input to a per-process temporary file, opens it shared and read-only as a DAO
// database and reads at most 50 tables in up to three passes: field definitions, a table recordset
// and a filtered, sorted query. The field pass must come first, because it supplies the column
// name the query is built from. Each pass has its own guard, so a DAO error in one leaves the
// others to run.
std::string FilePath() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/wq5_fuzz_dao_" + std::to_string(getpid()) + ".mdb";
}

// MFC throws exceptions by pointer, so the handler must release them with Delete. Locals of f are
// already destroyed by then. Exceptions of other types pass through and end the run.
template <typename F> void Guarded(F&& f) {
    try {
        f();
    } catch (CException* e) {
        e->Delete();
    }
}

void ReadRows(CDaoRecordset& rs) {
    for (int row = 0; row < 200 && !rs.IsEOF(); ++row) {
        for (short i = 0; i < rs.GetFieldCount(); ++i)
            (void)rs.GetFieldValue(i);
        rs.MoveNext();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FilePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::remove((path + "-journal").c_str());

    Guarded([&] {
        CDaoDatabase db;
        db.Open(path.c_str(), FALSE, TRUE);
        const short tables = db.GetTableDefCount();
        for (short t = 0; t < tables && t < 50; ++t) {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(t, info);
            std::string first;
            Guarded([&] {
                CDaoTableDef def(&db);
                def.Open(info.m_strName);
                CDaoFieldInfo field;
                for (short i = 0; i < def.GetFieldCount(); ++i) {
                    def.GetFieldInfo(i, field);
                    if (i == 0) first = field.m_strName.GetString();
                }
            });
            Guarded([&] {
                CDaoRecordset rs(&db);
                rs.Open(dbOpenTable, info.m_strName, dbReadOnly);
                ReadRows(rs);
            });
            // The name stays empty if the definition failed before its first field or has no
            // fields. A ']' would close the bracketed identifier early and change the statement.
            if (!first.empty() && first.find(']') == std::string::npos) {
                // Ordering and matching use the text collation and the Jet LIKE of the columns.
                Guarded([&] {
                    CDaoRecordset rs(&db);
                    const std::string sql = "SELECT * FROM [" + std::string(info.m_strName) + "] WHERE [" +
                                            first + "] LIKE \"*a?[b-d]#*\" OR [" + first +
                                            "]=\"x\" ORDER BY [" + first + "];";
                    rs.Open(dbOpenSnapshot, sql.c_str(), dbReadOnly | dbForwardOnly);
                    ReadRows(rs);
                });
            }
        }
    });
    std::remove(path.c_str());
    return 0;
}
