// What a connection remembers between statements: the tables and columns it read, and its
// prepared statements. Both must follow every change, whoever made it.
#include "platform/dao/connection.h"
#include "platform/dao/statement_log.h"
#include "tests/platform/dao/dao_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

using daotest::JetError;
using daotest::MakeTable;
using daotest::Rows;

class SchemaCache : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_.path() / "cache.mdb").string();
        db_.Create(path_.c_str());
        MakeTable(db_, "tAll", {{"L", dbLong, 4}, {"T", dbText, 20}});
    }
    void TearDown() override {
        platform::dao::SetStatementLogging(false);
        platform::dao::ClearStatementLog();
    }

    std::string Tables() {
        std::string names;
        CDaoTableDefInfo info;
        for (short i = 0; i < db_.GetTableDefCount(); ++i) {
            db_.GetTableDefInfo(i, info);
            names += std::string(info.m_strName) + " ";
        }
        return names;
    }
    std::string Fields(const char* table) {
        CDaoTableDef def(&db_);
        def.Open(table);
        std::string names;
        CDaoFieldInfo info;
        for (short i = 0; i < def.GetFieldCount(); ++i) {
            def.GetFieldInfo(i, info);
            names += std::string(info.m_strName) + " ";
        }
        return names;
    }
    // A statement through a connection of its own, as another program writes.
    void Outside(const char* sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }

    wq5test::TempDir dir_;
    std::string path_;
    CDaoDatabase db_;
};

TEST_F(SchemaCache, TablesAndFieldsFollowEveryChange) {
    EXPECT_EQ(Tables(), "tAll ");
    EXPECT_EQ(Fields("tAll"), "L T ");

    // Through this layer: a table definition, a field added later, Jet statements, a deletion.
    CDaoTableDef def(&db_);
    def.Create("tMade");
    def.CreateField("A", dbLong, 4);
    def.Append();
    EXPECT_EQ(Tables(), "tAll tMade ");
    def.CreateField("B", dbText, 10);
    EXPECT_EQ(Fields("tMade"), "A B ");
    db_.Execute("ALTER TABLE tAll ADD COLUMN Extra Long;");
    EXPECT_EQ(Fields("tAll"), "L T Extra ");
    db_.Execute("CREATE TABLE tJet (X Long);");
    EXPECT_EQ(Tables(), "tAll tMade tJet ");
    db_.DeleteTableDef("tMade");
    EXPECT_EQ(Tables(), "tAll tJet ");
    db_.Execute("DROP TABLE tJet;");
    EXPECT_EQ(Tables(), "tAll ");

    // Through another connection, while this one stays open.
    Outside("CREATE TABLE tOutside (Y Long); ALTER TABLE tAll ADD COLUMN Late Long;");
    EXPECT_EQ(Tables(), "tAll tOutside ");
    EXPECT_EQ(Fields("tAll"), "L T Extra Late ");
    // A table-type record set writes the new column.
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenTable, "tAll");
    rs.AddNew();
    rs.SetFieldValue("Late", COleVariant(LONG{5}));
    rs.Update();
    rs.Close();
    EXPECT_EQ(Rows(db_, "SELECT Late FROM tAll;"), "5");
    Outside("DROP TABLE tOutside;");
    EXPECT_EQ(JetError([&] { rs.Open(dbOpenTable, "tOutside"); }), jet::kObjectNotFound);
    EXPECT_EQ(Tables(), "tAll ");
}

// A rollback takes the file's schema version back, so that a later change can give it the number
// it had inside the rolled-back transaction, with another schema.
TEST_F(SchemaCache, ARolledBackSchemaIsForgotten) {
    CDaoWorkspace& ws = *db_.m_pWorkspace;
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        for (int i = 0; i < level; ++i)
            ws.BeginTrans();
        CDaoTableDef def(&db_);
        def.Create("tGone");
        def.CreateField("A", dbLong, 4);
        def.Append();
        EXPECT_EQ(Tables(), "tAll tGone ");
        EXPECT_EQ(Fields("tGone"), "A ");
        ws.Rollback();
        db_.Execute("CREATE TABLE tBack (B Long, C Long);");
        EXPECT_EQ(Tables(), "tAll tBack ");
        EXPECT_EQ(JetError([&] { Fields("tGone"); }), jet::kItemNotFound);
        EXPECT_EQ(Fields("tBack"), "B C ");
        while (level-- > 1)
            ws.CommitTrans();
        db_.DeleteTableDef("tBack");
    }
    // The same with the later change made by another program.
    EXPECT_EQ(Tables(), "tAll ");
    ws.BeginTrans();
    db_.Execute("CREATE TABLE tGone (A Long);");
    EXPECT_EQ(Tables(), "tAll tGone ");
    ws.Rollback();
    Outside("CREATE TABLE tOther (D Long);");
    EXPECT_EQ(Tables(), "tAll tOther ");
}

TEST_F(SchemaCache, StatementsOfTheSameTextAreSharedOnlyWhenFree) {
    for (const char* row :
         {"INSERT INTO tAll (L, T) VALUES (1, 'one');", "INSERT INTO tAll (L, T) VALUES (2, '5');",
          "INSERT INTO tAll (L, T) VALUES (3, 'three');"})
        db_.Execute(row);
    // Two record sets of one text at once read independently.
    CDaoRecordset a(&db_), b(&db_);
    a.Open(dbOpenSnapshot, "SELECT L FROM tAll ORDER BY L;");
    b.Open(dbOpenSnapshot, "SELECT L FROM tAll ORDER BY L;");
    a.MoveNext();
    EXPECT_EQ(daotest::RenderRows(a), "2;3");
    EXPECT_EQ(daotest::RenderRows(b), "1;2;3");
    a.Close();
    b.Close();
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll ORDER BY L;"), "1;2;3");

    // A whole number after a comparison travels as a value: lookups of different rows are one
    // statement, and they compare as the literal would, with texts too.
    platform::dao::SetStatementLogging(true);
    platform::dao::ClearStatementLog();
    EXPECT_EQ(Rows(db_, "SELECT T FROM tAll WHERE L=1;"), "one");
    EXPECT_EQ(Rows(db_, "SELECT T FROM tAll WHERE L=3;"), "three");
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll WHERE T=5;"), "2");
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll WHERE L>=2 AND L<>3;"), "2");
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll WHERE L=-1 OR L=1.0;"), "1");
    const auto log = platform::dao::LoggedStatements();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].sql, log[1].sql);
    EXPECT_EQ(log[0].parameters, std::vector<std::string>{"1"});
    EXPECT_EQ(log[1].parameters, std::vector<std::string>{"3"});
    // Signed and decimal numbers stay as written.
    EXPECT_NE(log[4].sql.find("L=-1 OR L=1.0"), std::string::npos) << log[4].sql;
}

// A statement taken again from the pool holds none of the values of its last use, and a statement
// still out when its connection closes is finalised when it comes back.
TEST_F(SchemaCache, PooledStatementsForgetTheirValuesAndOutliveTheirConnection) {
    db_.Close();
    platform::dao::Statement late;
    {
        platform::dao::Connection c(path_, "cache.mdb", false, false);
        {
            platform::dao::Statement s = c.Prepare("SELECT ?1, ?2");
            s.BindInt(1, 5);
            s.BindText(2, "five");
            ASSERT_TRUE(s.Step());
        } // back to the pool still stepping
        platform::dao::Statement again = c.Prepare("SELECT ?1, ?2");
        ASSERT_TRUE(again.Step());
        EXPECT_EQ(sqlite3_column_type(again.get(), 0), SQLITE_NULL);
        EXPECT_EQ(sqlite3_column_type(again.get(), 1), SQLITE_NULL);
        late = c.Prepare("SELECT count(*) FROM tAll");
        ASSERT_TRUE(late.Step());
    }
    late = platform::dao::Statement(); // after the connection: finalised, not pooled
}

} // namespace
