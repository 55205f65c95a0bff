// Column types, record sets, parameters, transactions and the files the layer refuses.
#include "platform/dao/statement_log.h"
#include "platform/win32/message_box.h"
#include "tests/platform/dao/dao_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace {

using daotest::Bytes;
using daotest::JetError;
using daotest::MakeTable;
using daotest::Render;
using daotest::Rows;
using daotest::Text;

// Each test starts with a new database file holding one empty table, tAll, with a column for each
// of seven DAO types. Fields are read by name and by position, so the order L, T, S, D, B, M, F
// and the five-character width of T are part of what the tests expect.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_.path() / "types.mdb").string();
        db_.Create(path_.c_str());
        MakeTable(db_, "tAll",
                  {{"L", dbLong, 4},
                   {"T", dbText, 5},
                   {"S", dbSingle, 4},
                   {"D", dbDouble, 8},
                   {"B", dbLongBinary, 0},
                   {"M", dbMemo, 0},
                   {"F", dbBoolean, 1}});
    }

    // Members are destroyed in reverse order, so db_ goes before dir_ and the directory object
    // outlives the open database.
    wq5test::TempDir dir_;
    std::string path_;
    CDaoDatabase db_;
};

TEST_F(Records, EveryColumnTypeRoundTripsWithItsOwnType) {
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenTable, "tAll", dbAppendOnly);
    rs.AddNew();
    rs.SetFieldValue("L", COleVariant(LONG(-7)));
    rs.SetFieldValue("T", Text("Größe"));
    rs.SetFieldValue("S", COleVariant(1.25f));
    // This value needs all 17 significant digits. A trip through text with 15 digits would bring
    // back 0.3048, a different double, and the exact comparison below would fail.
    rs.SetFieldValue("D", COleVariant(0.30479999999999996));
    // The length is given because the first byte is zero. Built from the bare literal, the string
    // would end there and be empty.
    rs.SetFieldValue("B", Bytes(std::string("\0\1\2", 3)));
    rs.SetFieldValue("M", Text(std::string(1000, 'm')));
    rs.SetFieldValue("F", COleVariant(short(VARIANT_TRUE), VT_BOOL));
    rs.Update();
    rs.AddNew(); // a row of NULLs
    // Naming one column is enough to store a row. The six columns left unset must read back as
    // NULL too, the boolean F included.
    rs.SetFieldValueNull("L");
    rs.Update();
    rs.Close();

    rs.Open(dbOpenSnapshot, "SELECT * FROM tAll;", dbReadOnly | dbForwardOnly);
    // Indexed by column position, which SELECT * gives in creation order. Text and memo both come
    // back as VT_BSTR, and binary data as an array of bytes.
    const VARTYPE types[] = {VT_I4, VT_BSTR, VT_R4, VT_R8, VT_ARRAY | VT_UI1, VT_BSTR, VT_BOOL};
    for (short i = 0; i < 7; ++i)
        EXPECT_EQ(rs.GetFieldValue(i).vt, types[i]) << i;
    // The column was created as "L", so this lookup also shows that field names match without
    // regard to case.
    EXPECT_EQ(rs.GetFieldValue("l").lVal, -7);
    EXPECT_EQ(Render(rs.GetFieldValue("T")), "Größe");
    EXPECT_EQ(rs.GetFieldValue("S").fltVal, 1.25f);
    EXPECT_EQ(rs.GetFieldValue("D").dblVal, 0.30479999999999996);
    EXPECT_EQ(Render(rs.GetFieldValue("B")), "<3>");
    EXPECT_EQ(Render(rs.GetFieldValue("M")).size(), 1000u);
    EXPECT_EQ(rs.GetFieldValue("F").boolVal, VARIANT_TRUE);
    rs.MoveNext();
    for (short i = 0; i < 7; ++i)
        EXPECT_EQ(rs.GetFieldValue(i).vt, VT_NULL) << i;
    rs.MoveNext();
    // Moving past the last row succeeds and sets end of file. Reading a field there, or moving
    // once more, is what throws.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(JetError([&] { rs.GetFieldValue(0); }), jet::kNoCurrentRecord);
    EXPECT_EQ(JetError([&] { rs.MoveNext(); }), jet::kNoCurrentRecord);
}

TEST_F(Records, ValuesThatDoNotFitAreRefused) {
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenTable, "tAll", 0);
    rs.AddNew();
    rs.SetFieldValue("T", Text("fünf!")); // five characters in six bytes fit
    // The limit counts characters: "sechs!" has six for a column of five.
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("T", Text("sechs!")); }), jet::kFieldTooSmall);
    // Text is not converted to a number, even when it holds nothing but digits.
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("L", Text("12")); }), jet::kConversionError);
    // 3e10 is a number but lies beyond the Long maximum of 2147483647, so the error is an overflow
    // and not a failed conversion.
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("L", COleVariant(3e10)); }), jet::kNumericOverflow);
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("B", COleVariant(LONG(1))); }), jet::kConversionError);
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("Missing", COleVariant(LONG(1))); }), jet::kItemNotFound);
    // The five refused calls must leave the pending row as it was, so this still stores the value
    // T was given first.
    rs.Update();
    EXPECT_EQ(Rows(db_, "SELECT T FROM tAll;"), "fünf!");
    EXPECT_EQ(JetError([&] { db_.Execute("INSERT INTO tAll (T) VALUES ('sechs!');", dbFailOnError); }), 0)
        << "statements are checked by SQLite, record sets by the layer";
}

TEST_F(Records, EditAndDeleteChangeTheCurrentRow) {
    db_.Execute("INSERT INTO tAll (L, T) VALUES (1, 'a');", dbFailOnError);
    db_.Execute("INSERT INTO tAll (L, T) VALUES (2, 'b');", dbFailOnError);
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenDynaset, "SELECT L, T FROM tAll WHERE L=1;", 0);
    ASSERT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.SetFieldValue("T", "new");
    rs.Update();
    // After Update the record set stays on the edited row and reads the new value without being
    // opened again.
    EXPECT_EQ(Render(rs.GetFieldValue("T")), "new");
    // Update ends the edit, so another change needs a new Edit first.
    EXPECT_EQ(JetError([&] { rs.SetFieldValue("T", "x"); }), jet::kUpdateWithoutEdit);
    rs.Close();
    rs.Open(dbOpenTable, "tAll", 0);
    // Steps from the row with L=1 to the row with L=2, which is the one deleted next.
    rs.MoveNext();
    rs.Delete();
    // Delete does not move on. The record set still stands on the removed row, and reading it
    // throws.
    EXPECT_EQ(JetError([&] { rs.GetFieldValue(0); }), jet::kRecordDeleted);
    EXPECT_EQ(Rows(db_, "SELECT L, T FROM tAll;"), "1|new");
    // A record set over a join or an aggregate reads but does not change.
    rs.Open(dbOpenDynaset, "SELECT COUNT(*) FROM tAll;", 0);
    // An aggregate row has no single stored row behind it, so the record set opens but Edit is
    // refused.
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(JetError([&] { rs.Edit(); }), jet::kReadOnly);
}

TEST_F(Records, ReadOnlyDatabasesAndRecordSetsRefuseWrites) {
    db_.Execute("INSERT INTO tAll (L) VALUES (1);", dbFailOnError);
    db_.Close();
    CDaoDatabase ro;
    // The second argument asks for exclusive use and the third for read-only access.
    ro.Open(path_.c_str(), FALSE, TRUE);
    EXPECT_FALSE(ro.CanUpdate());
    // Each lambda has a type of its own. The unary plus turns them into plain function pointers of
    // one type, without which the list could not be deduced. A case passes if any step in it
    // throws kReadOnly, be it the Open or the change after it.
    const auto writes = {
        +[](CDaoDatabase& d) { d.Execute("DELETE * FROM tAll;", dbFailOnError); },
        +[](CDaoDatabase& d) {
            CDaoRecordset rs(&d);
            rs.Open(dbOpenTable, "tAll", 0);
            rs.AddNew();
        },
        +[](CDaoDatabase& d) {
            CDaoRecordset rs(&d);
            rs.Open(dbOpenDynaset, "SELECT L FROM tAll;", 0);
            rs.Edit();
        },
        +[](CDaoDatabase& d) {
            daotest::MakeTable(d, "tNew", {{"X", dbLong, 4}});
        },
        +[](CDaoDatabase& d) { d.DeleteTableDef("tAll"); },
    };
    for (auto write : writes)
        EXPECT_EQ(JetError([&] { write(ro); }), jet::kReadOnly);
    // The row is still there, so the refused DELETE and DeleteTableDef changed nothing before they
    // threw.
    EXPECT_EQ(Rows(ro, "SELECT L FROM tAll;"), "1");
    ro.Close();

    // A file without write permission opens read-only without being asked.
    chmod(path_.c_str(), 0444);
    if (access(path_.c_str(), W_OK) != 0) { // root writes anyway
        CDaoDatabase denied;
        denied.Open(path_.c_str());
        EXPECT_FALSE(denied.CanUpdate());
    }
    // Write permission has to come back before the next open, since the checks below need a
    // writable database.
    chmod(path_.c_str(), 0644);

    // A snapshot of a writable database is read-only too.
    CDaoDatabase rw;
    rw.Open(path_.c_str());
    CDaoRecordset snap(&rw);
    snap.Open(dbOpenSnapshot, "SELECT L FROM tAll;", dbReadOnly | dbForwardOnly);
    // The database itself accepts writes here, so the refusal comes from how the record set was
    // opened.
    EXPECT_EQ(JetError([&] { snap.Edit(); }), jet::kReadOnly);
    CDaoRecordset readOnlyTable(&rw);
    readOnlyTable.Open(dbOpenTable, "tAll", dbReadOnly);
    EXPECT_EQ(JetError([&] { readOnlyTable.AddNew(); }), jet::kReadOnly);
}

TEST_F(Records, AFailedOpenLeavesTheRecordSetClosed) {
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenTable, "tAll", 0);
    ASSERT_TRUE(rs.IsOpen());
    // Open is called on a record set that is already open. When it fails, the earlier table must
    // not stay open behind it.
    EXPECT_EQ(JetError([&] { rs.Open(dbOpenTable, "tMissing", 0); }), jet::kObjectNotFound);
    EXPECT_FALSE(rs.IsOpen());
    // A name that is no column counts as a parameter without a value, as in Jet, hence this error
    // and not one about a missing field.
    EXPECT_EQ(JetError([&] { rs.Open(dbOpenDynaset, "SELECT Nope FROM tAll;", 0); }), jet::kTooFewParameters);
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(Records, FieldsEnumerateInCreationOrder) {
    MakeTable(db_, "tStrings",
              {{"ID", dbLong, 4}, {"use", dbLong, 4}, {"en", dbText, 255}, {"de", dbText, 255}});
    CDaoTableDef def(&db_);
    def.Open("TSTRINGS");
    // The definition was opened and not created, so the field goes straight into the stored table
    // without an Append.
    def.CreateField("fr", dbText, 255, 0); // a column added later comes last
    std::string names;
    CDaoFieldInfo info;
    for (short i = 0; i < def.GetFieldCount(); ++i) {
        def.GetFieldInfo(i, info);
        names += std::string(info.m_strName) + ":" + std::to_string(info.m_nType) + ":" +
                 std::to_string(info.m_lSize) + " ";
    }
    EXPECT_EQ(names, "ID:4:4 use:4:4 en:10:255 de:10:255 fr:10:255 ");
    // "en" exists already, and field names that differ only in case are the same name.
    EXPECT_EQ(JetError([&] { def.CreateField("EN", dbText, 10, 0); }), jet::kFieldDefinedTwice);
    EXPECT_EQ(JetError([&] { def.Open("tNone"); }), jet::kItemNotFound);

    CDaoTableDef bad(&db_);
    EXPECT_EQ(JetError([&] { bad.Create("a.b"); }), jet::kInvalidName);
    // The same object is used again after each failure, so Create has to start a fresh definition
    // every time.
    bad.Create("tEmpty");
    EXPECT_EQ(JetError([&] { bad.Append(); }), jet::kNoFieldDefined);
    bad.Create("tAll");
    bad.CreateField("X", dbLong, 4, 0);
    // Create accepted the name of an existing table. The clash comes up at Append, when the table
    // would be stored.
    EXPECT_EQ(JetError([&] { bad.Append(); }), jet::kTableExists);

    std::string tables;
    CDaoTableDefInfo t;
    for (short i = 0; i < db_.GetTableDefCount(); ++i) {
        db_.GetTableDefInfo(i, t);
        tables += std::string(t.m_strName) + " ";
    }
    // tEmpty is absent, so a definition whose Append failed leaves no table behind.
    EXPECT_EQ(tables, "tAll tStrings ");
    db_.DeleteTableDef("tstrings");
    EXPECT_EQ(db_.GetTableDefCount(), 1);
}

// Texts with every character that means something in SQL are stored and found exactly, and the
// statements SQLite receives never contain them.
TEST_F(Records, ParameterTextsNeverReachTheStatements) {
    MakeTable(db_, "tStrings", {{"ID", dbLong, 4}, {"en", dbText, 255}}, {"en"});
    const char* names[] = {
        "say \"hi\"", "it's", "a; DROP TABLE tStrings",      "x' OR '1'='1", "--comment", "[en]", "star*",
        "100%",       "\"\"", "'; DELETE FROM tStrings; --",
    };
    platform::dao::SetStatementLogging(true);
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenTable, "tStrings", 0);
    // IDs run from 1 to 10 in the order of names, so the position of a text in the array tells
    // which ID its lookup must find.
    LONG id = 0;
    for (const char* name : names) {
        rs.AddNew();
        rs.SetFieldValue("ID", COleVariant(++id));
        rs.SetFieldValue("en", name);
        rs.Update();
    }
    rs.Close();

    CDaoQueryDef query(&db_);
    // The parameter name contains a space and needs brackets in the statement. It is set below
    // without them and in capitals.
    query.Create(nullptr, "PARAMETERS [the name] Text (255); SELECT ID FROM tStrings WHERE en=[the name];");
    EXPECT_EQ(query.GetParameterCount(), 1);
    id = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ++id;
        // As the system writes it: a Jet literal with its quotes doubled...
        std::string doubled;
        // Inside a double-quoted literal only the double quote needs doubling: say "hi" becomes
        // say ""hi"", while the apostrophe in it's stays single.
        for (const char* c = name; *c; ++c)
            doubled += *c == '"' ? std::string("\"\"") : std::string(1, *c);
        EXPECT_EQ(Rows(db_, "SELECT ID FROM tStrings WHERE en=\"" + doubled + "\";"), std::to_string(id));
        // ...and as a declared parameter.
        query.SetParamValue("THE NAME", Text(name));
        CDaoRecordset found(&db_);
        found.Open(&query, dbOpenSnapshot, dbForwardOnly);
        EXPECT_EQ(daotest::RenderRows(found), std::to_string(id));
    }
    // All ten rows are left, so the texts that spell DROP and DELETE were stored and compared but
    // not run.
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tStrings;"), "10");

    const auto log = platform::dao::LoggedStatements();
    // The search below would pass on an empty log. Ten inserts and twenty lookups should put at
    // least 30 entries in it.
    ASSERT_GT(log.size(), 20u);
    size_t withName = 0;
    for (const auto& entry : log)
        for (const char* name : names) {
            // One of the texts is [en], which is also a way to write the column. The check
            // therefore needs SQL that does not put that column in square brackets.
            EXPECT_EQ(entry.sql.find(name), std::string::npos) << entry.sql;
            for (const auto& p : entry.parameters)
                withName += p == name ? 1 : 0;
        }
    EXPECT_GE(withName, 30u); // insert, literal lookup and parameter lookup of each
}

TEST_F(Records, QueryParametersMustAllBeSet) {
    CDaoQueryDef query(&db_);
    query.Create(nullptr, "PARAMETERS a Long, b Long; SELECT L FROM tAll WHERE L=a OR L=b;");
    query.SetParamValue("a", COleVariant(LONG(1)));
    CDaoRecordset rs(&db_);
    // b has no value yet. Opening must fail here and not run the query with b taken as NULL.
    EXPECT_EQ(JetError([&] { rs.Open(&query, dbOpenSnapshot, 0); }), jet::kTooFewParameters);
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(JetError([&] { query.SetParamValue("c", COleVariant(LONG(1))); }), jet::kItemNotFound);
    CDaoQueryDef change(&db_);
    change.Create(nullptr, "PARAMETERS v Long; INSERT INTO tAll (L) VALUES (v);");
    // Parameters can also be set by position, counted from zero.
    change.SetParamValue(0, COleVariant(LONG(42)));
    change.Execute();
    change.Execute();
    // Two runs inserted two rows, but the count covers the last Execute alone. The value 42 stays
    // set between the runs.
    EXPECT_EQ(change.GetRecordsAffected(), 1);
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll;"), "42;42");
}

TEST_F(Records, NestedTransactionsRollBackToTheirStart) {
    CDaoWorkspace& ws = *db_.m_pWorkspace;
    ws.BeginTrans();
    db_.Execute("INSERT INTO tAll (L) VALUES (1);", dbFailOnError);
    ws.BeginTrans();
    db_.Execute("INSERT INTO tAll (L) VALUES (2);", dbFailOnError);
    ws.BeginTrans();
    db_.Execute("INSERT INTO tAll (L) VALUES (3);", dbFailOnError);
    ws.CommitTrans(); // into level 2
    ws.Rollback();    // level 2 with what it took from level 3
    db_.Execute("INSERT INTO tAll (L) VALUES (4);", dbFailOnError);
    // Closes level 1, which holds rows 1 and 4. Row 3 was committed into level 2 and went with it
    // when that was rolled back.
    ws.CommitTrans();
    EXPECT_EQ(Rows(db_, "SELECT L FROM tAll;"), "1;4");
    EXPECT_EQ(JetError([&] { ws.CommitTrans(); }), jet::kNoTransaction);
    for (int i = 0; i < 5; ++i)
        ws.BeginTrans();
    // Five levels are the limit. The refused sixth call opens nothing, so the five rollbacks below
    // match the five that succeeded.
    EXPECT_EQ(JetError([&] { ws.BeginTrans(); }), jet::kTooManyTransactions);
    for (int i = 0; i < 5; ++i)
        ws.Rollback();
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tAll;"), "2");
}

TEST_F(Records, ExclusiveOpensKeepOthersOut) {
    // The fixture's own connection has to go first, or it would stand in the way of the exclusive
    // open.
    db_.Close();
    CDaoDatabase first;
    first.Open(path_.c_str(), TRUE, FALSE);
    first.Execute("INSERT INTO tAll (L) VALUES (1);", dbFailOnError);
    CDaoDatabase second;
    // Asking for read-only access does not help while another connection holds the file
    // exclusively.
    EXPECT_EQ(JetError([&] { second.Open(path_.c_str(), FALSE, TRUE); }), jet::kFileInUse);
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    second.Open(path_.c_str(), FALSE, TRUE);
    EXPECT_EQ(Rows(second, "SELECT L FROM tAll;"), "1");
}

TEST(DaoFiles, JetFilesAreRefusedByNameAndLeftUnchanged) {
    wq5test::TempDir dir;
    std::string jetFile(2048, '\0');
    // The length is explicit because of the zero bytes: 4 bytes, 15 characters of name and a
    // closing zero make 20. replace keeps the total size at 2048.
    jetFile.replace(0, 20, std::string("\0\1\0\0Standard Jet DB\0", 20));
    const auto path = dir.write("plants.mdb", jetFile);
    CDaoDatabase db;
    try {
        db.Open(path.string().c_str());
        FAIL() << "opened a Jet file";
    } catch (CDaoException* e) {
        char text[2000];
        e->GetErrorMessage(text, sizeof text);
        EXPECT_NE(std::string(text).find("mdbimport"), std::string::npos) << text;
        EXPECT_NE(std::string(text).find("plants.mdb"), std::string::npos) << text;
        EXPECT_EQ(e->m_pErrorInfo->m_lErrorCode, jet::kUnrecognizedFormat);
        e->ReportError();
        // ReportError shows the error in a message box, and the test reads back the recorded call.
        // Its text must equal what GetErrorMessage gave.
        const auto boxes = platform::testing::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].helpId, 5000000u + jet::kUnrecognizedFormat);
        // The exception is caught by pointer, as is usual in MFC, and the handler has to free it.
        e->Delete();
    }
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(wq5test::ReadFileBytes(path), jetFile);

    const struct {
        const char* name;
        std::string bytes;
        long error;
    } others[] = {
        {"text.mdb", std::string(4096, 'x'), jet::kUnrecognizedFormat},
        {"empty.mdb", "", 0}, // SQLite reads an empty file as an empty database
    };
    for (const auto& o : others) {
        const auto p = dir.write(o.name, o.bytes);
        EXPECT_EQ(JetError([&] { db.Open(p.string().c_str()); }), o.error) << o.name;
    }
    EXPECT_EQ(JetError([&] { db.Open((dir.path() / "none.mdb").string().c_str()); }), jet::kFileNotFound);
    // SQLite creates a missing file by default, so a failed open must not leave an empty database
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.mdb"));
}

// A schema is outside input: a trigger that would call a function the program does not have is
// never run, and the file still opens and reads.
TEST(DaoFiles, TriggersInAFileDoNotRun) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "hostile.mdb").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The two triggers would show themselves differently: tr calls an unknown function and would
    // make the insert fail, while tr2 would leave a row in log. SQLite accepts tr here because it
    // does not look the function up when the trigger is created.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE t (x Long); INSERT INTO t VALUES (1);"
                           "CREATE TABLE log (y Long);"
                           "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT evil(new.x); END;"
                           "CREATE TRIGGER tr2 AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.x); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    CDaoDatabase db;
    db.Open(path.c_str());
    EXPECT_EQ(Rows(db, "SELECT x FROM t;"), "1");
    db.Execute("INSERT INTO t VALUES (2);", dbFailOnError);
    EXPECT_EQ(Rows(db, "SELECT x FROM t;"), "1;2");
    EXPECT_EQ(Rows(db, "SELECT COUNT(*) FROM log;"), "0");
}

} // namespace

namespace {

// Open files write ahead into a log; a closed file is a plain rollback-journal file again, so
// that it opens where no log can be created.
TEST(DaoFiles, ClosedFilesAreLeftWithoutALog) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "rest.mdb").string();
    {
        CDaoDatabase db;
        db.Create(path.c_str());
        daotest::MakeTable(db, "t", {{"x", dbLong, 4}});
        db.Execute("INSERT INTO t VALUES (1);", dbFailOnError);
        // Shows that the log was in use while the database was open. Without this the check after
        // closing would prove nothing.
        EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
    }
    const std::string bytes = wq5test::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 20u);
    // Bytes 18 and 19 of the SQLite header hold the write and read versions: 1 means a rollback
    // journal, 2 a write-ahead log.
    EXPECT_EQ(bytes[18], 1) << "write version";
    EXPECT_EQ(bytes[19], 1) << "read version";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    CDaoDatabase ro;
    ro.Open(path.c_str(), FALSE, TRUE);
    EXPECT_EQ(daotest::Rows(ro, "SELECT x FROM t;"), "1");
    ro.Close();

    // A file another program left in log mode opens read-only too.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    // Closing the last connection removes the log file, but the mode stays in the header. This
    // confirms that the file really is in log mode before the read-only open.
    ASSERT_EQ(wq5test::ReadFileBytes(path)[18], 2);
    ro.Open(path.c_str(), FALSE, TRUE);
    EXPECT_EQ(daotest::Rows(ro, "SELECT x FROM t;"), "1;2");
}

} // namespace

namespace {

// Record sets that outlive their database or their query throw instead of touching freed state.
TEST(DaoLifetimes, RecordSetsOutlivingTheirOwners) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "life.mdb").string();
    // Both are declared outside the block and without a database, so that they live longer than
    // the database and query they are given inside it.
    CDaoRecordset early(nullptr);
    CDaoRecordset viaQuery(nullptr);
    {
        CDaoDatabase db;
        db.Create(path.c_str());
        daotest::MakeTable(db, "t", {{"x", dbLong, 4}});
        db.Execute("INSERT INTO t VALUES (1);", dbFailOnError);
        early.m_pDatabase = &db;
        early.Open(dbOpenTable, "t", 0);
        {
            CDaoQueryDef query(&db);
            query.Create(nullptr, "PARAMETERS v Long; SELECT x FROM t WHERE x=v;");
            query.SetParamValue("v", COleVariant(LONG(1)));
            viaQuery.Open(&query, dbOpenSnapshot, 0);
        } // the query definition goes first
        // The query is gone but the database is still open, so the current row must remain
        // readable.
        EXPECT_EQ(viaQuery.GetFieldValue(0).lVal, 1);
    } // the database goes before its record set
    try {
        early.AddNew();
        FAIL() << "a record set of a closed database added a row";
    } catch (CDaoException* e) {
        // The error is the MFC class library's own code for an object that is not open, not one of
        // the Jet codes used elsewhere.
        EXPECT_EQ(e->m_nAfxDaoError, AFX_DAO_ERROR_OBJECT_NOT_OPEN);
        e->Delete();
    }
    // Closing after the owners are gone must not throw, since an exception here would fail the
    // test.
    early.Close();
    viaQuery.Close();
}

} // namespace
