// The Jet statements the object databases run, against one fixture database: each SELECT's rows,
// and for each change the rows it leaves.
#include "tests/platform/dao/dao_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

using daotest::Bytes;
using daotest::MakeTable;
using daotest::Rows;

// Every test gets a new database file with the same tables and rows, and the expected strings in
// the tests are worked out from those rows. Changing a row or a column order here means going
// through the case tables below. SetUp makes the tables first, then inserts plain rows with Jet
// statements, and at last writes the binary columns through record sets.
class JetStatements : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (dir_.path() / "objects.mdb").string();
        db_.Create(path_.c_str());
        // Name is a Long here and in tHier, tObj and tPropDefs. It holds the ID of a row in
        // tStrings, which the joins below resolve: tHier row 1 has Name 1 and so reads "Root".
        MakeTable(db_, "tInfo",
                  {{"DBID", dbLong, 4},
                   {"Name", dbLong, 4},
                   {"Icon", dbLong, 4},
                   {"Flags", dbLong, 4},
                   {"Encyclopaedia", dbText, 255}});
        MakeTable(db_, "tRoots", {{"RootID", dbLong, 4}, {"Type", dbLong, 4}});
        MakeTable(db_, "tHier",
                  {{"ID", dbLong, 4},
                   {"Parent", dbLong, 4},
                   {"Name", dbLong, 4},
                   {"Preview", dbLong, 4},
                   {"GUID", dbText, 38}});
        // The INSERT statements below name no columns, so their eight values depend on this order.
        // In row 11 the values 10, 5 and 2.5 are ParentID, Tag and Threshold.
        MakeTable(db_, "tObj",
                  {{"ID", dbLong, 4},
                   {"Name", dbLong, 4},
                   {"Preview", dbLong, 4},
                   {"GUID", dbText, 38},
                   {"ParentID", dbLong, 4},
                   {"Tag", dbLong, 4},
                   {"Threshold", dbSingle, 4},
                   {"EncycRef", dbLong, 4}});
        // One row for each place an object appears in. Object 12 is linked to parents 1 and 2, so
        // a query for its parents gives two rows.
        MakeTable(db_, "tObjHierLink", {{"Obj", dbLong, 4}, {"Parent", dbLong, 4}});
        MakeTable(db_, "tChunks", {{"ID", dbLong, 4}, {"ChunkID", dbLong, 4}, {"Data", dbLongBinary, 0}});
        MakeTable(db_, "tChunkStrRef",
                  {{"ObjID", dbLong, 4}, {"ChunkID", dbLong, 4}, {"StringID", dbLong, 4}});
        MakeTable(
            db_, "tForeignStrChunkRef",
            {{"ObjID", dbLong, 4}, {"ChunkID", dbLong, 4}, {"OrigStrID", dbLong, 4}, {"NewStrID", dbLong, 4}},
            {"ObjID", "ChunkID"});
        // One column per language, with de before en. The inserts below give the German text
        // first.
        MakeTable(db_, "tStrings",
                  {{"ID", dbLong, 4}, {"use", dbLong, 4}, {"de", dbText, 255}, {"en", dbText, 255}});
        MakeTable(db_, "tPic", {{"ID", dbLong, 4}, {"use", dbLong, 4}, {"Pic", dbLongBinary, 0}});
        MakeTable(db_, "tKeywords", {{"ObjID", dbLong, 4}, {"StrID", dbLong, 4}});
        MakeTable(db_, "tPropDefs",
                  {{"PropID", dbLong, 4}, {"Name", dbLong, 4}, {"GUID", dbText, 38}, {"Type", dbLong, 4}});
        // A property has its value in strVal, as a string ID, or in dblVal. SubItem is NULL for a
        // property of the object itself and a number for one of its sub-items.
        MakeTable(db_, "tProps",
                  {{"ID", dbLong, 4},
                   {"PropID", dbLong, 4},
                   {"strVal", dbLong, 4},
                   {"dblVal", dbDouble, 8},
                   {"SubItem", dbLong, 4}});
        MakeTable(db_, "tSubPropDefs", {{"ObjID", dbLong, 4}, {"SubItem", dbLong, 4}, {"Count", dbLong, 4}});
        MakeTable(db_, "tTempMatCRCs", {{"ID", dbLong, 4}, {"CRC", dbLong, 4}});
        MakeTable(db_, "tTempImpTrans", {{"origFileName", dbText, 255}, {"dbReloadID", dbText, 255}});
        MakeTable(db_, "tTempTexRefCache",
                  {{"TexID", dbText, 64}, {"ID", dbLong, 4}, {"DBID", dbLong, 4}, {"Use", dbLong, 4}});

        // The gaps are deliberate test data. String 5 has no German text, so COUNT(de) gives 7
        // where COUNT(en) gives 8. Preview 0 matches no picture, and strVal 0 matches no string.
        // Literals come in single and double quotes, so filling the tables already exercises both
        // forms.
        const char* rows[] = {
            "INSERT INTO tInfo VALUES (7, 1, 0, 15, 'enc.mdb');",
            "INSERT INTO tRoots VALUES (1, 6);",
            "INSERT INTO tHier VALUES (1, 0, 1, 1, '{H1}');",
            "INSERT INTO tHier VALUES (2, 1, 2, 0, '{H2}');",
            "INSERT INTO tObj VALUES (10, 3, 1, '{O10}', NULL, NULL, NULL, 100);",
            "INSERT INTO tObj VALUES (11, 4, 0, '{O11}', 10, 5, 2.5, NULL);",
            "INSERT INTO tObj VALUES (12, 5, 1, '{O12}', 10, NULL, 7.5, 101);",
            "INSERT INTO tObjHierLink VALUES (10, 2);",
            "INSERT INTO tObjHierLink VALUES (11, 2);",
            "INSERT INTO tObjHierLink VALUES (12, 1);",
            "INSERT INTO tObjHierLink VALUES (12, 2);",
            "INSERT INTO tChunkStrRef VALUES (10, 1, 3);",
            "INSERT INTO tChunkStrRef VALUES (10, 2, 6);",
            "INSERT INTO tForeignStrChunkRef VALUES (10, 1, 40, 3);",
            "INSERT INTO tStrings VALUES (1, 1, \"Wurzel\", \"Root\");",
            "INSERT INTO tStrings VALUES (2, 2, \"Ordner\", \"Folder\");",
            "INSERT INTO tStrings VALUES (3, 1, \"Apfel\", \"Apple\");",
            "INSERT INTO tStrings VALUES (4, 1, \"Äpfel\", \"ÄB\");",
            "INSERT INTO tStrings VALUES (5, 1, NULL, \"abc\");",
            "INSERT INTO tStrings VALUES (6, 3, \"Farbe\", \"Colour\");",
            "INSERT INTO tStrings VALUES (7, 2, \"rot\", \"red\");",
            "INSERT INTO tStrings VALUES (8, 1, \"Stichwort\", \"keyword\");",
            "INSERT INTO tKeywords VALUES (10, 8);",
            "INSERT INTO tPropDefs VALUES (1, 6, '{P1}', 2);",
            "INSERT INTO tPropDefs VALUES (2, 2, '{P2}', 1);",
            "INSERT INTO tProps VALUES (10, 1, 7, NULL, NULL);",
            "INSERT INTO tProps VALUES (10, 2, 0, 1.5, NULL);",
            "INSERT INTO tProps VALUES (10, 1, 7, NULL, 3);",
            "INSERT INTO tSubPropDefs VALUES (10, 3, 2);",
            "INSERT INTO tTempMatCRCs VALUES (10, -123456);",
            "INSERT INTO tTempImpTrans VALUES ('C:\\tex\\o''brien.png', 'ref1');",
            "INSERT INTO tTempTexRefCache VALUES ('wood.jpg', 10, 7, 0);",
            "INSERT INTO tTempTexRefCache VALUES ('bark.png', 11, 7, 1);",
        };
        // With dbFailOnError a row that cannot be inserted throws, so no test goes on with a table
        // that is partly filled.
        for (const char* row : rows)
            db_.Execute(row, dbFailOnError);

        // Binary values go through a table record set, as the record set class writes them.
        CDaoRecordset chunks(&db_);
        chunks.Open(dbOpenTable, "tChunks", dbAppendOnly);
        // The three values are 8, 3 and 5 bytes long. Binary fields render as their length, so
        // "<8>" or "<3>" in an expected row also tells which chunk was read.
        const struct {
            LONG id, chunk;
            const char* bytes;
        } data[] = {{10, 1, "material"}, {10, 2, "geo"}, {11, 1, "other"}};
        for (const auto& d : data) {
            chunks.AddNew();
            chunks.SetFieldValue("ID", COleVariant(d.id));
            chunks.SetFieldValue("ChunkID", COleVariant(d.chunk));
            chunks.SetFieldValue("Data", Bytes(d.bytes));
            chunks.Update();
        }
        CDaoRecordset pics(&db_);
        pics.Open(dbOpenTable, "tPic", 0);
        pics.AddNew();
        // Picture 1 is the Preview of tHier row 1 and of objects 10 and 12. The inner joins with
        // tPic therefore keep those and drop tHier row 2 and object 11.
        pics.SetFieldValue("ID", COleVariant(LONG(1)));
        pics.SetFieldValue("use", COleVariant(LONG(2)));
        pics.SetFieldValue("Pic", Bytes("png!"));
        pics.Update();
    }

    // Declared before db_ and so destroyed after it, which lets the database close while its
    // directory object still exists.
    wq5test::TempDir dir_;
    std::string path_;
    CDaoDatabase db_;
};

// Every SELECT text the object database, the manager, the material import and the texture
// reference table run, with their formats filled as the callers fill them (language column en).
TEST_F(JetStatements, QueriesGiveTheirRows) {
    // In the expected text a bar separates columns and a semicolon separates rows. NULL is spelled
    // out, and an empty string means that no row came back. So MAX(ID) over no rows expects
    // "NULL", since an aggregate still gives one row, while a GUID that is not in tObj expects "".
    const struct {
        const char* jet;
        const char* rows;
    } cases[] = {
        {"SELECT COUNT(*) FROM tInfo;", "1"},
        {"SELECT DBID,Name,Flags FROM tInfo;", "7|1|15"},
        {"SELECT Name FROM tInfo;", "1"},
        {"SELECT Encyclopaedia FROM tInfo;", "enc.mdb"},
        {"SELECT COUNT(en) FROM tStrings;", "8"},
        {"SELECT COUNT(de) FROM tStrings;", "7"},
        {"SELECT MAX(ID) FROM tStrings;", "8"},
        {"SELECT MAX(ID) FROM tHier WHERE Parent=9;", "NULL"},
        {"SELECT RootID,Type FROM tRoots;", "1|6"},
        {"SELECT Type FROM tRoots WHERE RootID=1;", "6"},
        {"SELECT Parent FROM tHier WHERE ID=2;", "1"},
        {"SELECT Parent FROM tObjHierLink WHERE Obj=12;", "1;2"},
        {"SELECT COUNT(*) FROM tObjHierLink WHERE Obj=12;", "2"},
        {"SELECT Name, Preview FROM tHier WHERE ID=1;", "1|1"},
        {"SELECT Name, Preview FROM tObj WHERE ID=11;", "4|0"},
        {"SELECT Name,Preview,GUID FROM tObj WHERE ID=10;", "3|1|{O10}"},
        {"SELECT Name FROM tHier WHERE ID=2;", "2"},
        {"SELECT Preview FROM tObj WHERE ID=12;", "1"},
        {"SELECT * FROM tObj WHERE ID=11;", "11|4|0|{O11}|10|5|2.5|NULL"},
        {"SELECT EncycRef FROM tObj WHERE ID=10;", "100"},
        {"SELECT ID FROM tObj WHERE GUID='{O12}';", "12"},
        {"SELECT ID FROM tHier WHERE GUID='{H2}';", "2"},
        {"SELECT ID FROM tObj WHERE GUID='{o12}';", "12"},
        {"SELECT ID FROM tObj WHERE GUID='{H2}';", ""},
        {"SELECT ID,GUID,Tag,Threshold FROM tObj WHERE  Tag IS NULL AND  ParentID=10;", "12|{O12}|NULL|7.5"},
        {"SELECT ID,GUID,Tag,Threshold FROM tObj WHERE  Tag IS NOT NULL AND  ParentID=10;", "11|{O11}|5|2.5"},
        {"SELECT DISTINCT ID, EncycRef FROM tObj WHERE EncycRef IN (100, 101, 102) AND ParentID IS NULL;",
         "10|100"},
        {"SELECT DISTINCT ID, EncycRef FROM tObj WHERE EncycRef IN (101);", "12|101"},
        {"SELECT tHier.ID, tStrings.en, tHier.GUID FROM tStrings INNER JOIN tHier ON tStrings.ID = "
         "tHier.Name "
         "WHERE tHier.Parent = 1;",
         "2|Folder|{H2}"},
        {"SELECT tHier.ID, tStrings.en, tHier.GUID, tPic.Pic FROM tStrings INNER JOIN (tPic INNER JOIN tHier "
         "ON "
         "tPic.ID = tHier.Preview) ON tStrings.ID = tHier.Name WHERE tHier.Parent = 0;",
         "1|Root|{H1}|<4>"},
        {"SELECT tHier.ID, tStrings.en, tHier.GUID, tPic.Pic FROM tStrings INNER JOIN (tPic INNER JOIN tHier "
         "ON "
         "tPic.ID = tHier.Preview) ON tStrings.ID = tHier.Name WHERE tHier.Parent = 1;",
         ""},
        {"SELECT tObj.ID, tStrings.en, tObj.GUID FROM tStrings INNER JOIN (tObj INNER JOIN tObjHierLink ON "
         "tObj.ID = "
         "tObjHierLink.Obj) ON tStrings.ID = tObj.Name WHERE tObjHierLink.Parent=2 ORDER BY tObj.ID;",
         "10|Apple|{O10};11|ÄB|{O11};12|abc|{O12}"},
        {"SELECT tObj.ID, tStrings.en, tObj.GUID, tPic.Pic FROM tPic INNER JOIN (tStrings INNER JOIN (tObj "
         "INNER "
         "JOIN tObjHierLink ON tObj.ID = tObjHierLink.Obj) ON tStrings.ID = tObj.Name) ON tPic.ID = "
         "tObj.Preview "
         "WHERE tObjHierLink.Parent=2 ORDER BY tObj.ID;",
         "10|Apple|{O10}|<4>;12|abc|{O12}|<4>"},
        {"SELECT tObj.ID, tStrings.en, tObj.GUID FROM tStrings INNER JOIN tObj ON tStrings.ID = tObj.Name "
         "WHERE "
         "tStrings.en LIKE \"a*\" ORDER BY tObj.ID;",
         "10|Apple|{O10};12|abc|{O12}"},
        {"SELECT ChunkID,Data FROM tChunks WHERE ID=10;", "1|<8>;2|<3>"},
        {"SELECT Data FROM tChunks WHERE ID=10 AND ChunkID=2;", "<3>"},
        {"SELECT COUNT(*) FROM tChunks WHERE ID=10 AND ChunkID=1;", "1"},
        {"SELECT COUNT (*) FROM tChunks WHERE ID=10 AND ChunkID=3;", "0"},
        {"SELECT StringID FROM tChunkStrRef WHERE ObjID=10 AND ChunkID=2;", "6"},
        {"SELECT StringID FROM tChunkStrRef WHERE ObjID=10;", "3;6"},
        {"SELECT NewStrID FROM tForeignStrChunkRef WHERE ObjID=10 AND ChunkID=1;", "3"},
        {"SELECT OrigStrID, NewStrID FROM tForeignStrChunkRef WHERE ObjID=10 AND ChunkID=1;", "40|3"},
        {"SELECT tChunkStrRef.StringID, tStrings.en FROM tStrings INNER JOIN tChunkStrRef ON tStrings.ID = "
         "tChunkStrRef.StringID WHERE tChunkStrRef.ObjID=10;",
         "3|Apple;6|Colour"},
        {"SELECT en FROM tStrings WHERE ID=4;", "ÄB"},
        {"SELECT ID FROM tStrings WHERE en=\"apple\";", "3"},
        {"SELECT ID FROM tStrings WHERE de=\"äPFEL\";", "4"},
        {"SELECT ID FROM tStrings WHERE en=\"ID\";", ""},
        {"SELECT use FROM tStrings WHERE ID=6;", "3"},
        {"SELECT use FROM tPic WHERE ID=1;", "2"},
        {"SELECT Pic FROM tPic WHERE ID=1;", "<4>"},
        {"SELECT StrID FROM tKeywords WHERE ObjID=10;", "8"},
        {"SELECT tStrings.en FROM tKeywords INNER JOIN tStrings ON tKeywords.StrID = tStrings.ID WHERE "
         "tKeywords.ObjID=10;",
         "keyword"},
        {"SELECT PropID, Type, GUID FROM tPropDefs;", "1|2|{P1};2|1|{P2}"},
        {"SELECT tStrings.en, tPropDefs.GUID, tPropDefs.Type FROM tPropDefs INNER JOIN tStrings ON "
         "tPropDefs.Name = "
         "tStrings.ID;",
         "Colour|{P1}|2;Folder|{P2}|1"},
        {"SELECT tPropDefs.Type, tPropDefs.GUID, tStrings.en AS PropName, tStrings1.en AS strVal, "
         "tProps.dblVal FROM "
         "((tProps INNER JOIN tPropDefs ON tProps.PropID = tPropDefs.PropID) LEFT JOIN tStrings ON "
         "tPropDefs.Name = "
         "tStrings.ID) LEFT JOIN tStrings AS tStrings1 ON tProps.strVal = tStrings1.ID WHERE tProps.ID=10 "
         "AND "
         "tProps.SubItem IS NULL;",
         "2|{P1}|Colour|red|NULL;1|{P2}|Folder|NULL|1.5"},
        {"SELECT tPropDefs.Type, tPropDefs.GUID, tStrings.en AS PropName, tStrings1.en AS strVal, "
         "tProps.dblVal, "
         "tProps.SubItem FROM ((tProps INNER JOIN tPropDefs ON tProps.PropID = tPropDefs.PropID) LEFT JOIN "
         "tStrings "
         "ON tPropDefs.Name = tStrings.ID) LEFT JOIN tStrings AS tStrings1 ON tProps.strVal = tStrings1.ID "
         "WHERE "
         "(tProps.ID=10 AND tProps.SubItem IS NOT NULL )ORDER BY tProps.SubItem;",
         "2|{P1}|Colour|red|NULL|3"},
        {"SELECT strVal FROM tProps WHERE ID=10 AND tProps.SubItem IS NULL;", "7;0"},
        {"SELECT SubItem, Count FROM tSubPropDefs WHERE ObjID=10;", "3|2"},
        {"SELECT tObj.ID, tChunks.Data FROM (tTempMatCRCs INNER JOIN tObj ON tTempMatCRCs.ID = tObj.ID) "
         "INNER JOIN "
         "tChunks ON tObj.ID = tChunks.ID WHERE (((tTempMatCRCs.CRC)=-123456) AND ((tChunks.ChunkID)=1));",
         "10|<8>"},
        {"SELECT dbReloadID FROM tTempImpTrans WHERE origFileName='C:\\tex\\O''Brien.png';", "ref1"},
        {"SELECT DISTINCT ID, DBID FROM tTempTexRefCache WHERE (TexID='WOOD.jpg' AND Use=0) OR "
         "(TexID='bark.png' AND "
         "Use=1) ORDER BY DBID;",
         "10|7;11|7"},
    };
    // Several cases have no ORDER BY, and for those the text also fixes the order in which SQLite
    // delivers the rows. A new index or a different join plan could change that order without any
    // row being wrong.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        // Text compares without case, beyond ASCII as well: '{o12}' finds {O12}, and "äPFEL" finds
        // Äpfel, which SQLite's built-in NOCASE would not match. The LEFT JOIN cases keep rows
        // without a partner: property 2 of object 10 has strVal 0, which no string has, so its
        // text reads NULL beside the 1.5.
        EXPECT_EQ(Rows(db_, c.jet), c.rows);
    }
}

// Every changing statement, each in a transaction that is rolled back, with the rows it leaves.
TEST_F(JetStatements, ChangesLeaveTheirRows) {
    // Each case is a statement, a query that looks at what it left, and the rows expected from
    // that query. "DELETE * FROM" is Jet's form, which SQLite does not accept as it stands, so
    // these cases depend on the asterisk being removed in translation.
    const struct {
        const char* jet;
        const char* check;
        const char* rows;
    } cases[] = {
        {"DELETE * FROM tChunkStrRef WHERE ObjID=10 AND ChunkID=1;", "SELECT StringID FROM tChunkStrRef;",
         "6"},
        {"DELETE * FROM tChunks WHERE ID=10;", "SELECT ID, ChunkID FROM tChunks;", "11|1"},
        {"DELETE * FROM tForeignStrChunkRef WHERE ObjID=10;", "SELECT COUNT(*) FROM tForeignStrChunkRef;",
         "0"},
        {"DELETE * FROM tHier WHERE ID=2;", "SELECT ID FROM tHier;", "1"},
        {"DELETE * FROM tObj WHERE ID=11;", "SELECT ID FROM tObj;", "10;12"},
        {"DELETE * FROM tObjHierLink WHERE Obj=12 AND Parent=1;",
         "SELECT Obj, Parent FROM tObjHierLink WHERE Obj=12;", "12|2"},
        {"DELETE * FROM tObjHierLink WHERE Obj=12;", "SELECT COUNT(*) FROM tObjHierLink;", "2"},
        {"DELETE * FROM tPic WHERE ID=1;", "SELECT COUNT(*) FROM tPic;", "0"},
        {"DELETE * FROM tRoots WHERE RootID=1;", "SELECT COUNT(*) FROM tRoots;", "0"},
        {"DELETE * FROM tStrings WHERE ID=8;", "SELECT MAX(ID) FROM tStrings;", "7"},
        {"DELETE * FROM tTempTexRefCache WHERE DBID=7 AND ID=10;", "SELECT ID FROM tTempTexRefCache;", "11"},
        {"DELETE FROM tChunks WHERE ID=10 AND ChunkID=2;", "SELECT ChunkID FROM tChunks WHERE ID=10;", "1"},
        {"DELETE FROM tKeywords WHERE ObjID=10;", "SELECT COUNT(*) FROM tKeywords;", "0"},
        {"DELETE FROM tProps WHERE ID=10 AND tProps.SubItem IS NOT NULL;", "SELECT PropID FROM tProps;",
         "1;2"},
        {"DELETE FROM tSubPropDefs WHERE ObjID=10;", "SELECT COUNT(*) FROM tSubPropDefs;", "0"},
        {"UPDATE tObj SET Name=8 WHERE ID=10;", "SELECT Name FROM tObj WHERE ID=10;", "8"},
        {"UPDATE tHier SET Preview=0 WHERE ID=1;", "SELECT Preview FROM tHier WHERE ID=1;", "0"},
        {"UPDATE tHier SET Parent=2 WHERE ID=1;", "SELECT Parent FROM tHier WHERE ID=1;", "2"},
        {"UPDATE tHier SET Parent=0 WHERE ID=2;", "SELECT Parent FROM tHier WHERE ID=2;", "0"},
        {"UPDATE tObj SET EncycRef=55 WHERE ID=11;", "SELECT EncycRef FROM tObj WHERE ID=11;", "55"},
        {"UPDATE tPic SET use=3 WHERE ID=1;", "SELECT use FROM tPic;", "3"},
        {"UPDATE tStrings SET use=9 WHERE ID=2;", "SELECT use FROM tStrings WHERE ID=2;", "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        // The transaction lets every case start from the fixture's rows. Without it, deleting
        // chunks in one case would change what a later case on tChunks finds.
        db_.m_pWorkspace->BeginTrans();
        db_.Execute(c.jet, dbFailOnError);
        // The check has to run before the rollback, and it sees the uncommitted change because it
        // uses the same connection. For example, deleting the chunks of object 10 removes two of
        // the three rows and leaves "11|1".
        EXPECT_EQ(Rows(db_, c.check), c.rows);
        db_.m_pWorkspace->Rollback();
    }
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tChunks;"), "3"); // everything rolled back
}

TEST_F(JetStatements, LikeFollowsJetWildcardsWithoutCase) {
    const struct {
        const char* pattern;
        const char* ids; // tStrings.ID whose en matches, in order
    } cases[] = {
        {"a*", "3;5"}, {"A*", "3;5"},      {"äb", "4"},         {"ÄB", "4"},
        {"?b", "4"},   {"*o*", "1;2;6;8"}, {"[a-c]*", "3;5;6"}, {"[!a-c]*", "1;2;4;7;8"},
        {"r??", "7"},  {"*[*]*", ""},      {"Colour", "6"},     {"#*", ""},
        {"%", ""},     {"_bc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string jet = "SELECT ID FROM tStrings WHERE en LIKE \"";
        // The pattern goes into the statement as it is. One containing a double quote would have
        // to be written with the quote doubled, or it would end the literal early.
        jet += c.pattern;
        jet += "\" ORDER BY ID;";
        // A range covers its plain letters in either case but not accented ones: "[a-c]*" takes
        // Apple, abc and Colour, and ÄB falls to "[!a-c]*".
        EXPECT_EQ(Rows(db_, jet), c.ids);
    }
    // Added after the loop, because this row would change the loop's results. It starts with a
    // digit, contains a star and ends with a percent sign, so it gives the digit, star and percent
    // patterns something to find.
    db_.Execute("INSERT INTO tStrings (ID, en) VALUES (9, \"4 * 2%\");", dbFailOnError);
    EXPECT_EQ(Rows(db_, "SELECT ID FROM tStrings WHERE en LIKE \"#*\";"), "9");
    // Brackets make the star an ordinary character, so the pattern asks for a text with a star
    // somewhere in it.
    EXPECT_EQ(Rows(db_, "SELECT ID FROM tStrings WHERE en LIKE \"*[*]*\";"), "9");
    EXPECT_EQ(Rows(db_, "SELECT ID FROM tStrings WHERE en LIKE \"*%\";"), "9");
    // A malformed pattern is an error, not a silent match.
    EXPECT_NE(daotest::JetError(
                  [&] { daotest::OpenSnapshot(db_, "SELECT ID FROM tStrings WHERE en LIKE \"[a\";"); }),
              0);
}

TEST_F(JetStatements, MalformedTextIsRefusedWithJetErrors) {
    // An error of 0 means that the statement must open normally. An unknown column is reported as
    // a missing parameter and an unknown table as a missing input table. SQLite's own placeholders
    // ? and :x are refused as syntax errors, so a statement cannot bring in parameters that it has
    // not declared the Jet way.
    const struct {
        const char* jet;
        long error;
    } cases[] = {
        {"SELECT ID FROM tStrings WHERE en=\"open;", jet::kSyntaxError},
        {"SELECT ID FROM [tStrings WHERE ID=1;", jet::kSyntaxError},
        {"SELECT ID FROM tStrings; DELETE FROM tStrings;", jet::kCharactersAfterEnd},
        {"SELECT ID FROM tMissing;", jet::kInputTableNotFound},
        {"SELECT Missing FROM tStrings;", jet::kTooFewParameters},
        {"SELECT ID FROM tStrings WHERE en=? OR en=:x;", jet::kSyntaxError},
        // Jet has no comments: "--" is two minus signs, so nothing after it is dropped.
        {"SELECT ID FROM tStrings WHERE ID=3--1;", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        // The statement is opened as a query and its error code compared. The third case holds a
        // second statement after the semicolon, and the whole text must be refused, not just its
        // tail ignored.
        EXPECT_EQ(daotest::JetError([&] { daotest::OpenSnapshot(db_, c.jet); }), c.error);
    }
    // 3--1 is 3 minus -1, so row 4 is expected. Passed on unchanged, SQLite would read "--" as the
    // start of a comment and return row 3.
    EXPECT_EQ(Rows(db_, "SELECT ID FROM tStrings WHERE ID=3--1;"), "4");
    // All eight strings are left, so the DELETE behind the semicolon did not run.
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tStrings;"), "8");
    // Execute is for statements that change something. A SELECT is refused there even though its
    // text is valid.
    EXPECT_EQ(daotest::JetError([&] { db_.Execute("SELECT ID FROM tStrings;", dbFailOnError); }),
              jet::kSelectNotExecutable);
}

// Jet's CREATE INDEX: index names are per table, so the same name serves two tables; a primary or
// unique index refuses a second row with its key; any other form of the statement is refused.
TEST_F(JetStatements, CreateIndexNamesIndexesByTheirTable) {
    db_.Execute("CREATE UNIQUE INDEX PrimaryKey ON tStrings (ID) WITH PRIMARY;", dbFailOnError);
    // Takes the same index name for a second table, with the table and one column in brackets and
    // a descending key. SQLite keeps index names unique across the whole database, so without the
    // table's name in front this would clash with the index above.
    db_.Execute("CREATE INDEX PrimaryKey ON [tPic] ([use] DESC, ID);", dbFailOnError);
    // The layer's connection is closed before the file is read directly, so the check sees what
    // was stored and not what the layer remembers.
    db_.Close();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Reads the names as SQLite stores them, table name, dot, index name, together with the table
    // each index belongs to.
    sqlite3_prepare_v2(
        raw,
        "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE name LIKE '%.PrimaryKey' ORDER BY name;", -1,
        &stmt, nullptr);
    std::string names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + std::string(";");
    // The statement has to be finalised before the connection is closed, as sqlite3_close refuses
    // while a statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    EXPECT_EQ(names, "tPic.PrimaryKey tPic;tStrings.PrimaryKey tStrings;");

    db_.Open(path_.c_str());
    // Takes an ID that is surely in the table, 1 with the fixture's rows, so that the insert below
    // repeats an existing key.
    const std::string first = Rows(db_, "SELECT MIN(ID) FROM tStrings;");
    // The unique index must survive closing and opening again. The test asks for some error and
    // does not fix which one.
    EXPECT_NE(daotest::JetError([&] {
                  db_.Execute(("INSERT INTO tStrings (ID, use) VALUES (" + first + ", 1);").c_str(),
                              dbFailOnError);
              }),
              0);
    // Still one row with this ID, so the refused insert left nothing behind.
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tStrings WHERE ID=" + first + ";"), "1");

    // Forms that are not supported must fail and not be half obeyed: an index created without its
    // WITH DISALLOW NULL would accept rows that the statement meant to keep out. The dot in
    // [By.Name] is refused, which keeps the stored names of table, dot and index unambiguous.
    const struct {
        const char* jet;
        long error;
    } cases[] = {
        {"CREATE INDEX ByName ON tStrings;", jet::kSyntaxError},
        {"CREATE INDEX ByName ON tStrings ();", jet::kSyntaxError},
        {"CREATE INDEX ByName ON tStrings (en) WITH DISALLOW NULL;", jet::kSyntaxError},
        {"CREATE INDEX [By.Name] ON tStrings (en);", jet::kSyntaxError},
        {"CREATE INDEX ByName ON tStrings (en); DROP TABLE tStrings;", jet::kCharactersAfterEnd},
        {"CREATE UNIQUE TABLE tX (ID Long);", jet::kSyntaxError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(daotest::JetError([&] { db_.Execute(c.jet, dbFailOnError); }), c.error);
    }
    // The count shows two things: the DROP TABLE after the semicolon did not run, and the
    // duplicate row was not added.
    EXPECT_EQ(Rows(db_, "SELECT COUNT(*) FROM tStrings;"), "8");
}

TEST_F(JetStatements, BracketedNamesWithSpacesAndUmlauts) {
    // The column names hold spaces, parentheses, an umlaut and double quotes. The quotes are the
    // hard part, because a name that SQLite gets in double quotes must have its inner ones
    // doubled.
    MakeTable(db_, "Tabelle1",
              {{"ID", dbLong, 4}, {"Wuchshöhe bis (in cm)", dbDouble, 8}, {"Name \"x\"", dbText, 20}});
    db_.Execute("INSERT INTO Tabelle1 VALUES (1, 120.5, \"Ahorn\");", dbFailOnError);
    db_.Execute("INSERT INTO Tabelle1 VALUES (2, 30, \"Birke\");", dbFailOnError);
    // Row 1 has 120.5 and passes the comparison, row 2 has 30 and does not. Both the selected
    // column and the one in the condition need their brackets translated.
    EXPECT_EQ(Rows(db_, "SELECT [Name \"x\"] FROM Tabelle1 WHERE [Wuchshöhe bis (in cm)] > 100;"), "Ahorn");
    // Brackets also work around each part of a qualified name. The 30 comes from a Double column
    // and is rendered without decimals.
    EXPECT_EQ(Rows(db_, "SELECT * FROM [Tabelle1] WHERE [Tabelle1].[ID]=2;"), "2|30|Birke");
}

// A whole number after a comparison is bound as an integer; everything else that looks like a
// number near a comparison stays in the text. Each case gives the rows SQLite gives for the same
// text with its literals left in place.
TEST_F(JetStatements, NumbersAfterComparisonsCompareAsTheirLiterals) {
    // The cases probe where a number ends and what surrounds it. 011 is 11, and 5+6 must still be
    // added before the comparison. Twenty nines do not fit a 64-bit integer and must simply match
    // nothing. Digits inside quotes, as in 'ID=11', or inside brackets, as in [5], are not numbers
    // at all. Threshold>2 finds 2.5 and 7.5 and leaves out object 10, whose value is NULL.
    const struct {
        const char* jet;
        const char* rows;
    } cases[] = {
        {"SELECT ID FROM tObj WHERE ID=11;", "11"},
        {"SELECT ID FROM tObj WHERE 11=ID;", "11"},
        {"SELECT ID FROM tObj WHERE ID=011;", "11"},
        {"SELECT ID FROM tObj WHERE ID = 5+6;", "11"},
        {"SELECT ID FROM tObj WHERE ID=-11;", ""},
        {"SELECT ID FROM tObj WHERE ID>=12;", "12"},
        {"SELECT ID FROM tObj WHERE ID<>10 AND ID<>11;", "12"},
        {"SELECT ID FROM tObj WHERE ID<=10;", "10"},
        {"SELECT ID FROM tObj WHERE ID=11.0;", "11"},
        {"SELECT ID FROM tObj WHERE Threshold=2.5;", "11"},
        {"SELECT ID FROM tObj WHERE Threshold>2;", "11;12"},
        {"SELECT ID FROM tObj WHERE ID=99999999999999999999;", ""},
        {"SELECT ID FROM tObj WHERE GUID='ID=11';", ""},
        {"SELECT ID FROM tObj WHERE GUID=12;", ""},
        {"SELECT ID FROM tObj WHERE GUID LIKE '*=1*' OR ID=12;", "12"},
        {"SELECT ID FROM tObj WHERE ID BETWEEN 11 AND 12;", "11;12"},
        {"SELECT ID AS [5] FROM tObj WHERE [ID]=12;", "12"},
        {"SELECT ID=11 FROM tObj ORDER BY ID;", "0;1;0"},
        {"SELECT ID FROM tObj WHERE (ID=10) OR (ParentID=10 AND Tag=5);", "10;11"},
        {"SELECT COUNT(*) FROM tObj WHERE ParentID=10 GROUP BY ParentID HAVING COUNT(*)>1;", "2"},
    };
    // The comparison as a selected column gives 0 or 1, as SQLite does, and not the -1 that Jet
    // uses for true. In the HAVING case objects 11 and 12 share ParentID 10, so the group counts 2
    // and passes the test for more than 1.
    for (const auto& c : cases)
        EXPECT_EQ(Rows(db_, c.jet), c.rows) << c.jet;
}

} // namespace
