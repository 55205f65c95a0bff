/*
 * Runs record sets, the schema and the choice of a language column against database files in
 * temporary directories. The fixture creates a file with the schema's tables; its tests fill them
 * through SQL or the record set's setters and read the rows back through further record sets, so
 * values pass through the real column types. The language column tests build their own tStrings
 * tables instead, because there the layout itself is the input.
 */
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/dao/statement_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using persistence::db::ChooseLanguageColumn;
using persistence::db::CreateObjectDatabaseTables;
using persistence::db::LanguageColumnName;

// A new database with the tables of the schema.
class ObjectDatabaseFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = (dir.path() / "objects.mdb").string();
        db.Create(path.c_str());
        CreateObjectDatabaseTables(db);
    }
    // dbFailOnError turns a failed statement into an error, so a bad INSERT stops the test here
    // and not at a later comparison.
    void Run(const std::string& sql) { db.Execute(sql.c_str(), dbFailOnError); }

    // Members are destroyed in reverse order, so db goes before the directory that holds its file.
    // Keep dir declared first.
    wq5test::TempDir dir;
    std::string path;
    CDaoDatabase db;
};

TEST_F(ObjectDatabaseFile, SchemaMakesEveryTableWithItsColumnsInOrder) {
    const struct {
        const char* table;
        std::vector<std::string> columns;
    } tables[] = {
        {"tInfo", {"DBID", "Name", "Icon", "Flags", "Encyclopaedia"}},
        {"tRoots", {"RootID", "Type"}},
        {"tHier", {"ID", "Parent", "Name", "Preview", "GUID"}},
        {"tObj", {"ID", "Name", "Preview", "GUID", "ParentID", "Tag", "Threshold", "EncycRef"}},
        {"tObjHierLink", {"Obj", "Parent"}},
        {"tChunks", {"ID", "ChunkID", "Data"}},
        {"tChunkStrRef", {"ObjID", "ChunkID", "StringID"}},
        {"tPic", {"ID", "use", "Pic"}},
        {"tKeywords", {"ObjID", "StrID"}},
        {"tPropDefs", {"PropID", "Name", "GUID", "Type"}},
        {"tProps", {"ID", "PropID", "strVal", "dblVal", "SubItem"}},
        {"tSubPropDefs", {"ObjID", "SubItem", "Count"}},
    };
    // The whole name list is compared, so a missing, additional, renamed or moved column fails, as
    // does a change of case.
    for (const auto& t : tables) {
        CDaoTableDef def(&db);
        def.Open(t.table);
        std::vector<std::string> names;
        for (short i = 0; i < def.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            def.GetFieldInfo(i, info);
            names.emplace_back(static_cast<LPCSTR>(info.m_strName));
        }
        EXPECT_EQ(names, t.columns) << t.table;
    }
    // tStrings is checked apart: after ID and use come its language columns, and of these the test
    // fixes just the type of the first, not its name.
    CDaoTableDef strings(&db);
    strings.Open("tStrings");
    CDaoFieldInfo id, use, de;
    strings.GetFieldInfo(0, id);
    strings.GetFieldInfo(1, use);
    strings.GetFieldInfo(2, de);
    EXPECT_STREQ(id.m_strName, "ID");
    EXPECT_STREQ(use.m_strName, "use");
    EXPECT_EQ(de.m_nType, dbText);
    // COUNT(*) yields one row even for an empty table, so there is a current record to read the 0
    // from.
    CQDBRecordSet info(&db, "SELECT COUNT(*) FROM tInfo;", true);
    ASSERT_TRUE(info.HasCurrentRecord());
    EXPECT_EQ(info.GetFieldLong(0), 0);
}

TEST(Schema, StatementsLeaveCommentLinesOut) {
    // The text is cut after each semicolon once the comment lines are gone, the indented one
    // included. The line break after the first statement therefore stays at the front of the
    // second, and the last line break on its own makes no third statement.
    const auto statements = persistence::db::SchemaStatements("-- a\nCREATE TABLE a (x Long);\n  -- b\n"
                                                              "CREATE TABLE b (y Long);\n");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0], "CREATE TABLE a (x Long);");
    EXPECT_EQ(statements[1], "\nCREATE TABLE b (y Long);");
}

TEST_F(ObjectDatabaseFile, OpeningStates) {
    // A query on a missing table does not throw out of the constructor but leaves the set closed.
    // IsEOFOrClosed is true here and for the empty result below, so IsOpen is what tells a failure
    // from a result without rows.
    CQDBRecordSet missing(&db, "SELECT ID FROM tNoSuchTable;", true);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.IsEOFOrClosed());
    EXPECT_FALSE(missing.HasCurrentRecord());

    CQDBRecordSet empty(&db, "SELECT ID FROM tObj;", true);
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_TRUE(empty.IsEOFOrClosed());
    EXPECT_FALSE(empty.HasCurrentRecord());

    CQDBRecordSet table(&db);
    // A set opened as a table reports a current record even with no rows, while the query on the
    // same empty table above reports none. HasCurrentRecord therefore does not prove that a table
    // has a row to read.
    EXPECT_TRUE(table.OpenTable("tObj"));
    EXPECT_TRUE(table.HasCurrentRecord()) << "an empty table still exists";
    // A failed reopen leaves the set closed; it does not fall back to the table that was open
    // before.
    EXPECT_FALSE(table.ReopenTable("tNoSuchTable"));
    EXPECT_FALSE(table.IsOpen());

    Run("INSERT INTO tObj (ID) VALUES (7);");
    // The same object can be opened again after that failure.
    EXPECT_TRUE(table.Reopen("SELECT ID FROM tObj;", true));
    EXPECT_TRUE(table.HasCurrentRecord());
    EXPECT_EQ(table.GetFieldLong(0), 7);
    table.MoveNext();
    EXPECT_TRUE(table.IsEOFOrClosed());
    table.Close();
    EXPECT_FALSE(table.IsOpen());
}

TEST_F(ObjectDatabaseFile, TypedGettersReadOnlyTheirOwnType) {
    Run("INSERT INTO tObj (ID, Name, GUID, Threshold) VALUES (1, NULL, "
        "'{00112233-4455-6677-8899-AABBCCDDEEFF}', 0.5);");
    Run("INSERT INTO tObj (ID, GUID) VALUES (2, 'not a guid');");
    Run("INSERT INTO tProps (ID, dblVal) VALUES (1, 2.5);");
    Run("INSERT INTO tProps (ID, dblVal) VALUES (2, NULL);");

    CQDBRecordSet obj(&db, "SELECT ID, Name, GUID, Threshold FROM tObj ORDER BY ID;", true);
    ASSERT_TRUE(obj.HasCurrentRecord());
    // The getters do not convert: a NULL or a value of another type gives the fallback. For floats
    // and doubles the second argument picks it, NaN for true and zero for false.
    EXPECT_EQ(obj.GetFieldLong(1), 0) << "NULL";
    EXPECT_EQ(obj.GetFieldLong(3), 0) << "a float is not a long";
    EXPECT_EQ(obj.GetFieldFloat(3, false), 0.5f);
    // The bits are compared because a NaN is unequal even to itself. The expected pattern is the
    // quiet NaN with its sign bit set, here for a double and below for a float.
    EXPECT_EQ(std::bit_cast<uint64_t>(obj.GetFieldDouble(3, true)), 0xFFF8000000000000u)
        << "a float is not a double";
    EXPECT_EQ(std::bit_cast<uint32_t>(obj.GetFieldFloat(0, true)), 0xFFC00000u);
    EXPECT_EQ(obj.GetFieldFloat(0, false), 0.0f);
    GUID guid{};
    EXPECT_TRUE(obj.GetFieldGUID(2, guid));
    EXPECT_EQ(guid.Data1, 0x00112233u);
    EXPECT_EQ(guid.Data4[7], 0xFF);
    // Starts filled to show that the getter empties the text even when it answers false.
    CString text = "stale";
    EXPECT_FALSE(obj.GetFieldString(1, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(obj.GetFieldGUID(1, guid)) << "NULL is the zero GUID";
    EXPECT_EQ(guid, GUID{});
    EXPECT_FALSE(obj.GetFieldString(99, text)) << "a DAO error answers false";
    obj.MoveNext();
    guid.Data1 = 5;
    // Unlike NULL, a text that is not a GUID answers false. In both cases the output becomes zero,
    // here replacing the 5 set just before.
    EXPECT_FALSE(obj.GetFieldGUID(2, guid));
    EXPECT_EQ(guid, GUID{});

    CQDBRecordSet props(&db, "SELECT dblVal FROM tProps ORDER BY ID;", true);
    EXPECT_EQ(props.GetFieldDouble(0, true), 2.5);
    // The second row holds NULL in a double column, so it takes the same fallbacks as a value of
    // the wrong type.
    props.MoveNext();
    EXPECT_TRUE(std::isnan(props.GetFieldDouble(0, true)));
    EXPECT_EQ(props.GetFieldDouble(0, false), 0.0);
    EXPECT_EQ(props.GetFieldLong(0), 0);
}

TEST_F(ObjectDatabaseFile, SettersWriteAndTheBlobColumnHoldsTheFormat) {
    // 1000 equal bytes shrink to very little and 1000 random ones hardly at all, so the blob
    // format is tried at both extremes. The fixed seed gives the same bytes on every run.
    std::vector<uint8_t> zeros(1000, 0);
    std::vector<uint8_t> random(1000);
    std::mt19937 rng(3);
    for (auto& b : random)
        b = static_cast<uint8_t>(rng());
    const GUID guid = {0xA1B2C3D4, 0x1234, 0xABCD, {1, 2, 3, 4, 5, 6, 7, 8}};
    {
        CQDBRecordSet rs(&db);
        ASSERT_TRUE(rs.OpenTable("tChunks"));
        for (LONG chunk : {3, 4, 5}) {
            rs.AddNew();
            rs.SetFieldLong("ID", 1);
            rs.SetFieldLong("ChunkID", chunk);
            if (chunk == 3) rs.SetFieldBlob("Data", zeros.data(), 1000);
            if (chunk == 4) rs.SetFieldBlob("Data", random.data(), 1000);
            // A blob of no bytes is accepted on writing; reading it back further down answers
            // false with a null pointer and size 0.
            if (chunk == 5) rs.SetFieldBlob("Data", nullptr, 0);
            rs.Update();
        }
        CQDBRecordSet obj(&db);
        ASSERT_TRUE(obj.OpenTable("tObj"));
        obj.AddNew();
        obj.SetFieldLong("ID", 1);
        EXPECT_TRUE(obj.SetFieldGUID("GUID", guid));
        obj.SetFieldFloat("Threshold", 0.25f);
        // An unknown column answers false and does not spoil the row being added: the Update below
        // still stores the GUID and the threshold.
        EXPECT_FALSE(obj.SetFieldString("NoSuchColumn", "x"));
        obj.Update();
    }
    // Reads the column without GetFieldBlob to pin the stored layout. Bytes 4 to 7 are the
    // unpacked size, low byte first: E8 03 00 00 is 0x3E8, or 1000. 78 DA is how a zlib stream at
    // highest compression begins.
    CQDBRecordSet raw(&db, "SELECT Data FROM tChunks WHERE ChunkID=3;", true);
    const COleVariant v = raw.GetFieldValue(0);
    ASSERT_EQ(v.vt, VT_ARRAY | VT_UI1);
    const auto* bytes = static_cast<const uint8_t*>(v.parray->pvData);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10),
              (std::vector<uint8_t>{0x01, 0, 0, 0, 0xE8, 0x03, 0, 0, 0x78, 0xDA}));

    CQDBRecordSet rs(&db, "SELECT Data FROM tChunks ORDER BY ChunkID;", true);
    for (const std::vector<uint8_t>* expected : {&zeros, &random}) {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(rs.GetFieldBlob(0, data, size));
        // The caller owns the returned buffer and has to free it with delete[], which this pointer
        // does even if a check fails.
        const std::unique_ptr<uint8_t[]> owned(data);
        EXPECT_EQ(std::vector<uint8_t>(data, data + size), *expected);
        rs.MoveNext();
    }
    // Non-null starting values show that the failing call resets both outputs; the made-up pointer
    // is never read. The loop above has already moved on to the row of chunk 5.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    uint32_t size = 1;
    EXPECT_FALSE(rs.GetFieldBlob(0, data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    CQDBRecordSet obj(&db, "SELECT GUID, Threshold FROM tObj;", true);
    CString text;
    ASSERT_TRUE(obj.GetFieldString(0, text));
    // The first two bytes of Data4 form the fourth group and the other six the last one.
    EXPECT_STREQ(text, "{A1B2C3D4-1234-ABCD-0102-030405060708}");
    GUID back{};
    EXPECT_TRUE(obj.GetFieldGUID(0, back));
    EXPECT_EQ(back, guid);
    EXPECT_EQ(obj.GetFieldFloat(1, true), 0.25f);
}

TEST_F(ObjectDatabaseFile, PicturesRoundTripAsPngAndJpeg) {
    // Red changes with x (at most 7 * 30 = 210) and green with y (at most 5 * 40 = 200), so no two
    // pixels are alike and swapped rows, columns or channels would show.
    Gdiplus::Bitmap bitmap(8, 6, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap.SetPixel(x, y,
                            Gdiplus::Color(255, static_cast<BYTE>(x * 30), static_cast<BYTE>(y * 40), 90));
    {
        CQDBRecordSet rs(&db);
        ASSERT_TRUE(rs.OpenTable("tPic"));
        for (LONG id : {1, 2, 3}) {
            rs.AddNew();
            rs.SetFieldLong("ID", id);
            // Row 1 is stored with format 0 and row 2 with format 1, which read back below as PNG
            // and JPEG. Row 3 gets no picture, so its column stays NULL.
            if (id < 3) {
                EXPECT_TRUE(rs.SetFieldImage("Pic", &bitmap, id - 1));
            }
            rs.Update();
        }
        // This row tries the refused inputs, an unknown format and a null bitmap. No Update
        // follows, so it is not stored.
        rs.AddNew();
        EXPECT_FALSE(rs.SetFieldImage("Pic", &bitmap, 2));
        EXPECT_FALSE(rs.SetFieldImage("Pic", nullptr, 0));
    }
    CQDBRecordSet rs(&db, "SELECT Pic FROM tPic ORDER BY ID;", true);
    const std::unique_ptr<Gdiplus::Bitmap> png(rs.GetFieldImage(0));
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->GetWidth(), 8u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // PNG loses nothing, so every pixel must match exactly. JPEG does not keep exact
            // colours, so for the second picture the test looks at format and height alone.
            Gdiplus::Color a, b;
            png->GetPixel(x, y, &a);
            bitmap.GetPixel(x, y, &b);
            EXPECT_EQ(a.GetValue(), b.GetValue()) << x << "," << y;
        }
    rs.MoveNext();
    const std::unique_ptr<Gdiplus::Bitmap> jpeg(rs.GetFieldImage(0));
    ASSERT_NE(jpeg, nullptr);
    GUID format{};
    jpeg->GetRawFormat(&format);
    EXPECT_EQ(format, Gdiplus::ImageFormatJPEG);
    EXPECT_EQ(jpeg->GetHeight(), 6u);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldImage(0), nullptr);
}

TEST(LanguageColumns, NamesFromLanguageIdentifiers) {
    // The low ten bits of a LANGID are the language and the bits above them the sublanguage.
    // Sublanguages 0 and 1 give the bare name (0x0007 and 0x0407 are both "de"), while 0x0807 has
    // sublanguage 2 and gets the region added.
    EXPECT_EQ(LanguageColumnName(0x0407), "de");
    EXPECT_EQ(LanguageColumnName(0x0409), "en");
    EXPECT_EQ(LanguageColumnName(0x0807), "de_CH");
    EXPECT_EQ(LanguageColumnName(0x0809), "en_GB");
    EXPECT_EQ(LanguageColumnName(0x0007), "de");
}

// tStrings layouts and data against the language asked for.
TEST(LanguageColumns, ChoiceTable) {
    // The cases fix an order of preference: the column of the exact language, then that of the
    // bare language, then another one with data. A column without data is passed over unless
    // acceptEmpty is set. Names match regardless of case, and the answer keeps the table's own
    // spelling, as in "DE_ch". A text column standing before ID and use is not taken even though
    // it holds data.
    const struct {
        const char* name;
        const char* columns;
        std::vector<const char*> rows; // INSERT value lists in column order
        LANGID language;
        bool acceptEmpty;
        const char* expected;
    } cases[] = {
        {"data only in en, German asked",
         "ID Long, use Long, de Text(255), en Text(255)",
         {"1, 1, NULL, 'x'"},
         0x0407,
         false,
         "en"},
        {"data in de",
         "ID Long, use Long, de Text(255), en Text(255)",
         {"1, 1, 'x', 'y'"},
         0x0407,
         false,
         "de"},
        {"empty column taken when accepted",
         "ID Long, use Long, de Text(255), en Text(255)",
         {"1, 1, NULL, 'y'"},
         0x0407,
         true,
         "de"},
        {"language column before ID and use",
         "de Text(255), ID Long, use Long, en Text(255)",
         {"'x', 1, 1, NULL"},
         0x040C,
         false,
         ""},
        {"Swiss German falls back to de",
         "ID Long, use Long, de_CH Text(255), de Text(255)",
         {"1, 1, NULL, 'x'"},
         0x0807,
         false,
         "de"},
        {"Swiss German column",
         "ID Long, use Long, de Text(255), DE_ch Text(255)",
         {"1, 1, 'x', 'y'"},
         0x0807,
         false,
         "DE_ch"},
        {"no data anywhere", "ID Long, use Long, de Text(255), en Text(255)", {}, 0x0407, false, ""},
    };
    for (const auto& c : cases) {
        // A new directory per case, since every case creates its own tStrings.
        wq5test::TempDir dir;
        const std::string path = (dir.path() / "strings.mdb").string();
        CDaoDatabase db;
        db.Create(path.c_str());
        db.Execute((std::string("CREATE TABLE tStrings (") + c.columns + ");").c_str(), dbFailOnError);
        for (const char* row : c.rows)
            db.Execute((std::string("INSERT INTO tStrings VALUES (") + row + ");").c_str(), dbFailOnError);
        EXPECT_EQ(ChooseLanguageColumn(db, c.language, c.acceptEmpty), c.expected) << c.name;
    }
}

// Column names come from the file: one that brackets cannot hold is never put into a statement.
TEST(LanguageColumns, ANameThatCannotBeBracketedIsNeverTaken) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "foreign.mdb").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The table is made through sqlite3 directly, because the first language column has a "]" in
    // its name, which would end a bracketed name early.
    ASSERT_EQ(sqlite3_exec(
                  raw,
                  "CREATE TABLE tStrings (ID Long, use Long, \"x]) FROM tObj; --\" Text(255), en Text(255));"
                  "INSERT INTO tStrings VALUES (1, 1, 'a', 'b');",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    CDaoDatabase db;
    db.Open(path.c_str());
    platform::dao::SetStatementLogging(true);
    // No column is named for language 0x0410, so the choice falls to a column with data. The odd
    // one comes first and holds 'a', yet it must be skipped in favour of en.
    EXPECT_EQ(ChooseLanguageColumn(db, 0x0410, false), "en");
    const auto log = platform::dao::LoggedStatements();
    // Without this check an empty log would let the loop below pass. The text tObj occurs in that
    // column's name and nowhere else in the file, so finding it in a statement would mean the name
    // was used.
    EXPECT_FALSE(log.empty());
    for (const auto& entry : log)
        EXPECT_EQ(entry.sql.find("tObj"), std::string::npos) << entry.sql;
    // The switch is not tied to this database object, so it is turned off again for the tests that
    // follow.
    platform::dao::SetStatementLogging(false);
}

TEST(LanguageColumns, NoStringTableFindsNone) {
    wq5test::TempDir dir;
    CDaoDatabase db;
    db.Create((dir.path() / "none.mdb").string().c_str());
    // A missing table gives the empty name and no error, even when empty columns are acceptable.
    EXPECT_EQ(ChooseLanguageColumn(db, 0x0409, true), "");
}

} // namespace
