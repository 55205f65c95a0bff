/*
 * Tests a single database object against a real SQLite file built from the schema. The helpers add
 * roots, nodes and objects through the object under test, while Query and Dump read the rows from
 * the file by its path, so results are checked independently of it. Each fixture test ends with a
 * consistency check of the file, which is why tests give back the string uses they took for
 * themselves. Some tests inject a failure at a chosen statement and compare the rows before and
 * after, or hold several listings to the same rules.
 */
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "platform/base/utf.h"
#include "platform/dao/statement_log.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;
using persistence::db::CreateObjectDatabaseTables;

using wq5test::Inconsistencies;
using wq5test::Rows;

// Every row of every table, as text, in storage order.
std::vector<std::string> Dump(const std::string& file) {
    // Used to show that a failed operation changed nothing, so it goes through every table and
    // keeps a fixed order: tables by name, rows by rowid.
    std::vector<std::string> rows;
    for (const std::string& table :
         Rows(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;")) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid;").c_str(), -1, &stmt,
                           nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row = table;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                // The length is passed along because blobs can hold zero bytes. SQLite gives a
                // null pointer for a zero-length blob as well as for NULL, so both read as NULL
                // here.
                row += "|" + (bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                                    : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    return rows;
}

// Stands in for the owner of open databases: refs is 1 while one database is open, and closed
// lists the ids in the order of closing.
struct Owner : CQDBDatabaseOwner {
    void AddOwnerRef() override { ++refs; }
    void ReleaseOwnerRef() override { --refs; }
    void DatabaseClosed(uint32_t id) override { closed.push_back(id); }
    int refs = 0;
    std::vector<uint32_t> closed;
};

struct BitmapOf {
    // The colour depends on seed, column and row, so mixed-up pixels or pictures show: seed 1
    // gives red 43 and green 2 at (3, 2).
    explicit BitmapOf(int seed) : bitmap(4, 3, Gdiplus::PixelFormat32bppARGB) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                bitmap.SetPixel(
                    x, y, Gdiplus::Color(255, static_cast<BYTE>(seed * 40 + x), static_cast<BYTE>(y), 7));
    }
    Gdiplus::Bitmap bitmap;
};

// Leaves the pointers in the items, so the list has to be cleared or dropped afterwards.
void FreePreviews(qornVector<Item>& items) {
    for (Item& item : items.storage())
        delete item.preview;
}

// The same number as the DBID that SetUp writes into tInfo.
constexpr uint32_t kDb = 7;

// A database made from the schema, with its name in en and every feature bit, opened for writing.
class Database : public ::testing::Test {
protected:
    void SetUp() override {
        path = (dir.path() / "objects.mdb").string();
        {
            // The raw connection closes at the end of this block, before the file is opened
            // through the class.
            CDaoDatabase raw;
            raw.Create(path.c_str());
            CreateObjectDatabaseTables(raw);
            // Flags 31 sets the five lowest bits. Name 1 points to the string row added next,
            // which is why the first string a test adds gets id 2.
            raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
            raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Catalogue');");
            // Type 1 defines a number and type 0 a text; the property tests refer to both by these
            // GUIDs.
            raw.Execute("INSERT INTO tPropDefs (PropID, Name, GUID, Type) VALUES (1, 0, "
                        "'{00000000-0000-0000-0000-000000000001}', 1);");
            raw.Execute("INSERT INTO tPropDefs (PropID, Name, GUID, Type) VALUES (2, 0, "
                        "'{00000000-0000-0000-0000-000000000002}', 0);");
        }
        Reopen(false);
    }
    void TearDown() override {
        Close();
        // Runs on the closed file. Tests release the string uses they hold before they get here,
        // since no row accounts for those.
        EXPECT_EQ(Inconsistencies(path), std::vector<std::string>{});
        platform::dao::SetStatementLogging(false);
        platform::dao::ClearStatementLog();
    }
    void Reopen(bool readOnly) {
        // Releases the old object first, so that the file is never open twice through the fixture.
        Close();
        db = CQDBDatabaseImpl::Open(kDb, &owner, path.c_str(), 0x0409, readOnly, 31);
        ASSERT_NE(db, nullptr);
    }
    void Close() {
        if (db) db->Release();
        db = nullptr;
    }
    // Reads through the file and not through db, so inside an open transaction of db it would not
    // see the uncommitted rows.
    std::vector<std::string> Query(const std::string& sql) { return Rows(path, sql); }

    DBObjID Root(uint32_t type, const char* name) {
        DBObjID id;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form.
        EXPECT_TRUE(db->AddRoot(id, type, name, nullptr, nullptr));
        return id;
    }
    DBObjID Node(const DBObjID& parent, const char* name) {
        DBObjID id;
        EXPECT_TRUE(db->AddHierNode(id, parent, name, nullptr, nullptr));
        return id;
    }
    DBObjID Object(const DBObjID& node, const char* name, Gdiplus::Bitmap* preview = nullptr) {
        DBObjID id;
        EXPECT_TRUE(db->AddObject(id, node, name, preview, nullptr));
        return id;
    }

    wq5test::TempDir dir;
    std::string path;
    Owner owner;
    CQDBDatabaseImpl* db = nullptr;
};

TEST_F(Database, LifecycleCountsAndFeatureBits) {
    EXPECT_EQ(owner.refs, 1);
    // Feature numbers start at 1: 0 is refused even with every flag set, and 5 is the highest of
    // the five bits.
    EXPECT_FALSE(db->Supports(0));
    EXPECT_TRUE(db->Supports(5));
    EXPECT_EQ(db->GetDatabaseById(kDb), db);
    EXPECT_EQ(db->GetDatabaseById(8), nullptr);
    CString column;
    db->GetLanguageColumn(column);
    EXPECT_STREQ(column, "en");
    // Both calls answer with the new count, so the object is still alive at 1 and the owner has
    // not been told of a closing.
    EXPECT_EQ(db->AddRef(), 2);
    EXPECT_EQ(db->Release(), 1);
    EXPECT_TRUE(owner.closed.empty());
    Close();
    EXPECT_EQ(owner.closed, std::vector<uint32_t>{kDb});
    EXPECT_EQ(owner.refs, 0);

    // Refresh re-reads the flags; the counters continue after the highest id.
    db = CQDBDatabaseImpl::Open(kDb, &owner, path.c_str(), 0x0409, false, 0);
    ASSERT_NE(db, nullptr);
    // The object was opened with flags 0, so the feature is off until Refresh reads the 31 from
    // tInfo.
    EXPECT_FALSE(db->Supports(4));
    EXPECT_TRUE(db->Refresh());
    EXPECT_TRUE(db->Supports(4));
    // Id 1 is the database name, so the next string gets 2.
    EXPECT_EQ(db->AddString("second"), 2u);
    EXPECT_TRUE(db->ReleaseString(2));

    EXPECT_EQ(
        CQDBDatabaseImpl::Open(1, nullptr, (dir.path() / "missing.mdb").string().c_str(), 0x0409, false, 0),
        nullptr);
}

TEST_F(Database, SharedStringsAndPicturesCountTheirUses) {
    const uint32_t id = db->AddString("say \"hi\"");
    ASSERT_NE(id, 0u);
    // The second add finds the first row and only raises its use count to 2.
    EXPECT_EQ(db->AddString("say \"hi\""), id);
    EXPECT_EQ(Query("SELECT use || ':' || en FROM tStrings WHERE ID=" + std::to_string(id)),
              std::vector<std::string>{"2:say \"hi\""});
    EXPECT_EQ(db->AddString(""), 0u);
    EXPECT_EQ(db->AddString(nullptr), 0u);

    // Released at 3 leaves 2; at 1 the row goes.
    EXPECT_TRUE(db->AddStringRef(id));
    EXPECT_TRUE(db->ReleaseString(id));
    EXPECT_EQ(Query("SELECT use FROM tStrings WHERE ID=" + std::to_string(id)),
              std::vector<std::string>{"2"});
    EXPECT_TRUE(db->ReleaseString(id));
    EXPECT_TRUE(db->ReleaseString(id));
    EXPECT_TRUE(Query("SELECT use FROM tStrings WHERE ID=" + std::to_string(id)).empty());
    EXPECT_FALSE(db->ReleaseString(0));
    EXPECT_FALSE(db->AddStringRef(id)) << "a use of a string that is not there";

    BitmapOf a(1);
    const uint32_t picture = db->AddPicture(&a.bitmap);
    ASSERT_NE(picture, 0u);
    EXPECT_NE(db->AddPicture(&a.bitmap), picture) << "pictures are never shared by content";
    EXPECT_TRUE(db->ReleasePicture(picture));
    // The second picture's id was not kept; ids count up, so it is the one after the first.
    EXPECT_TRUE(db->ReleasePicture(picture + 1));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tPic"), std::vector<std::string>{"0"});
}

// Adding a name finds the row that holds it, however the row came there: added before, written by
// another program, inserted or renamed by a statement of the caller, or taken back by a rollback.
TEST_F(Database, AddingANameFindsEveryRowThatHoldsIt) {
    // Gives id and use count of each matching row. It reads the file, so it is called only outside
    // transactions.
    auto rowsOf = [&](const char* text) {
        return Query(std::string("SELECT ID || ':' || use FROM tStrings WHERE lower(en)=lower('") + text +
                     "') ORDER BY ID");
    };
    const uint32_t oak = db->AddString("Oak");
    ASSERT_NE(oak, 0u);
    EXPECT_EQ(db->AddString("OAK"), oak);
    // Both calls return the same id and each takes a use, which leaves two to release at the end.
    EXPECT_EQ(db->AddString("Äpfel"), db->AddString("äPFEL")); // without case beyond ASCII

    {
        // A second connection writes past the object under test, which has to notice the new row.
        // It is closed before the next add.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO tStrings (ID, use, en) VALUES (900, 1, 'Birch');", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    EXPECT_EQ(db->AddString("birch"), 900u);
    // The caller's own statements, inside its transaction.
    CDaoDatabase* dao = db->GetDaoDatabase(false);
    // The workspace is the one db works in, so its AddString calls below run inside the caller's
    // transaction.
    CDaoWorkspace& ws = *dao->m_pWorkspace;
    ws.BeginTrans();
    dao->Execute("INSERT INTO tStrings (ID, use, en) VALUES (901, 1, 'Elm');");
    // The inserted row had one use; this add makes two, and the one after the rename makes three.
    EXPECT_EQ(db->AddString("elm"), 901u);
    dao->Execute("UPDATE tStrings SET en='Maple' WHERE ID=901;");
    EXPECT_EQ(db->AddString("maple"), 901u);
    ws.CommitTrans();
    EXPECT_EQ(rowsOf("elm"), std::vector<std::string>{});

    // A row deleted inside a transaction is back after its rollback, even when the names were
    // read again in between.
    const uint32_t yew = db->AddString("Yew");
    ws.BeginTrans();
    // Yew had a single use, so this deletes its row until the rollback.
    EXPECT_TRUE(db->ReleaseString(yew));
    dao->Execute("INSERT INTO tStrings (ID, use, en) VALUES (902, 1, 'Pine');");
    // Forces another look at the names while Yew is gone. If that state were kept, the add after
    // the rollback would make a second Yew row.
    EXPECT_EQ(db->AddString("pine"), 902u);
    ws.Rollback();
    EXPECT_EQ(db->AddString("yew"), yew);

    // A name added inside a transaction that rolls back is added again afterwards.
    ws.BeginTrans();
    const uint32_t ash = db->AddString("Ash");
    ASSERT_NE(ash, 0u);
    ws.Rollback();
    EXPECT_TRUE(rowsOf("ash").empty());
    // The id from before the rollback belongs to no row, so the name gets a new row with one use.
    const uint32_t again = db->AddString("Ash");
    EXPECT_EQ(rowsOf("ash"), std::vector<std::string>{std::to_string(again) + ":1"});

    // A row released to nothing is gone: the same name makes a new one.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(db->ReleaseString(oak));
    // Two uses were taken for Oak and both are released, so its row is gone by now.
    const uint32_t newOak = db->AddString("oak");
    EXPECT_NE(newOak, oak);
    EXPECT_EQ(rowsOf("oak"), std::vector<std::string>{std::to_string(newOak) + ":1"});

    // Every use is given back as often as it was taken: 900 had one from the insert and one from
    // the add, and Yew has two.
    for (const uint32_t id : {newOak, 900u, 900u, again, yew, yew})
        EXPECT_TRUE(db->ReleaseString(id));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(db->ReleaseString(901));
    // Adding once more is the way to learn the id; that is the third use, hence three releases.
    const uint32_t apple = db->AddString("Äpfel");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(db->ReleaseString(apple));
}

TEST_F(Database, TextsWithQuotesAndWildcardsAreStoredAndFoundExactly) {
    const DBObjID root = Root(1, "root");
    const char* names[] = {"a\"b", "it's", "star*", "100%", "[x]", "plain"};
    for (const char* name : names)
        Object(root, name);
    platform::dao::SetStatementLogging(true);
    for (const char* name : names) {
        qornVector<Item> found;
        // A bracket opens a character set in a search pattern, so [x] has to be written as [[]x].
        // The star in star* stays a wildcard, which matches the literal star too.
        EXPECT_TRUE(
            db->FindObjectsByName(name[0] == '[' ? "[[]x]" : name, found, kAnyRootType, true, nullptr))
            << name;
        ASSERT_EQ(found.Size(), name[0] == 's' ? 1u : 1u) << name;
        EXPECT_STREQ(found.At(0).name, name);
        CString text;
        EXPECT_TRUE(db->GetEntryInfo(found.At(0).id, found.At(0)));
        EXPECT_STREQ(found.At(0).name, name);
    }
    qornVector<Item> wild;
    EXPECT_TRUE(db->FindObjectsByName("*a*", wild, kAnyRootType, true, nullptr));
    EXPECT_EQ(wild.Size(), 3u) << "a\"b, star*, plain";
    const uint32_t keyword = db->AddString("%' OR 1=1 --");
    EXPECT_NE(keyword, 0u);
    db->ReleaseString(keyword);
    // Names and patterns must reach SQLite as bound parameters. If one of them shows up in the
    // statement text, it was pasted in, and quotes inside it could change the statement.
    for (const auto& statement : platform::dao::LoggedStatements())
        for (const char* text : {"a\"b", "it's", "star*", "100%", "[x]", "OR 1=1"})
            EXPECT_EQ(statement.sql.find(text), std::string::npos) << statement.sql;
}

TEST_F(Database, TreeOfRootsNodesAndObjects) {
    BitmapOf a(1), b(2);
    const DBObjID root = Root(5, "root");
    const DBObjID folder = Node(root, "folder");
    const DBObjID unnamed = Node(root, "");
    DBObjID none;
    EXPECT_FALSE(db->AddObject(none, folder, "", nullptr, nullptr)) << "an object needs a name";
    EXPECT_FALSE(db->AddObject(none, DBObjID{kDb, 999, 1}, "x", nullptr, nullptr))
        << "a node that is not there";
    const DBObjID chair = Object(folder, "chair", &a.bitmap);
    const DBObjID table = Object(folder, "table");

    qornVector<CQDBDatabase::RootInfoItem> roots;
    ASSERT_TRUE(db->GetRoots(roots));
    ASSERT_EQ(roots.Size(), 1u);
    EXPECT_EQ(roots.At(0).root, root);
    EXPECT_EQ(roots.At(0).type, 5u);

    qornVector<Item> children;
    ASSERT_TRUE(db->GetHierChildren(root, children, false));
    ASSERT_EQ(children.Size(), 1u) << "the unnamed node is not listed";
    EXPECT_STREQ(children.At(0).name, "folder");
    EXPECT_EQ(children.At(0).preview, nullptr) << "no child has a preview: the names-only listing";

    qornVector<Item> objects;
    ASSERT_TRUE(db->GetNodeObjects(folder, objects, false, nullptr));
    ASSERT_EQ(objects.Size(), 1u) << "without names only, objects without a preview are left out";
    EXPECT_STREQ(objects.At(0).name, "chair");
    ASSERT_NE(objects.At(0).preview, nullptr);
    EXPECT_EQ(objects.At(0).preview->GetWidth(), 4u);
    FreePreviews(objects);
    objects.Clear();
    ASSERT_TRUE(db->GetNodeObjects(folder, objects, true, nullptr));
    EXPECT_EQ(objects.Size(), 2u);

    qornVector<DBObjID> path;
    uint32_t type = 0;
    EXPECT_TRUE(db->GetHierPath(root, path, &type));
    // The path leaves out the entry itself, so a root has an empty one, and the type is filled in
    // all the same.
    EXPECT_EQ(path.Size(), 0u);
    EXPECT_EQ(type, 5u);
    EXPECT_TRUE(db->GetHierPath(folder, path, &type));
    ASSERT_EQ(path.Size(), 1u);
    EXPECT_EQ(path.At(0), root);

    // Moves that would make a cycle are refused.
    EXPECT_FALSE(db->SetHierParent(root, folder));
    EXPECT_FALSE(db->SetHierParent(folder, folder));
    // This move is allowed and sets up the next case: folder cannot go below unnamed, which is now
    // its own child.
    EXPECT_TRUE(db->SetHierParent(unnamed, folder));
    EXPECT_FALSE(db->SetHierParent(folder, unnamed));

    // Names, previews and GUIDs.
    EXPECT_TRUE(db->SetName(table, "desk"));
    EXPECT_TRUE(db->SetPreview(table, &b.bitmap));
    EXPECT_TRUE(db->SetPreview(chair, nullptr));
    Item info;
    ASSERT_TRUE(db->GetEntryInfoWithPreview(table, info));
    EXPECT_STREQ(info.name, "desk");
    ASSERT_NE(info.preview, nullptr);
    delete info.preview;
    DBObjID found;
    // The GUID comes from the entry just read, since none was given when the object was added.
    ASSERT_TRUE(db->FindByGUID(&info.guid, found));
    EXPECT_EQ(found, table);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Its preview was taken away above, so there are no bytes to give.
    EXPECT_FALSE(db->GetPreviewData(chair, data, size));
    ASSERT_TRUE(db->GetPreviewData(table, data, size));
    // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 1, 3), "PNG");
    db->FreeBuffer(&data);
    EXPECT_EQ(data, nullptr);
}

TEST_F(Database, LinksAndDeletionsReleaseEverything) {
    BitmapOf a(1);
    const DBObjID root = Root(1, "root");
    const DBObjID left = Node(root, "left");
    const DBObjID right = Node(root, "right");
    const DBObjID inner = Node(left, "inner");
    // Both objects get the same bitmap but separate picture rows, so one can go while the other
    // stays.
    const DBObjID shared = Object(inner, "shared", &a.bitmap);
    const DBObjID only = Object(inner, "only", &a.bitmap);
    const DBObjID twice = Object(right, "twice");
    // After these two links, shared lies in inner and right, and twice in right and left.
    ASSERT_TRUE(db->LinkObject(right, shared));
    ASSERT_TRUE(db->LinkObject(left, twice));
    // A link to an object that does not exist is refused, as it would leave a row pointing
    // nowhere.
    EXPECT_FALSE(db->LinkObject(right, DBObjID{kDb, 999, 0}));
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(db->WriteChunk(only, 2, bytes, 3));
    ASSERT_TRUE(db->SetKeywords(only, qornVector<CString>{}));
    EXPECT_EQ(db->GetLinkCount(shared), 2u);

    // Removing one of two links keeps the object; removing the last deletes it with its chunks,
    // name and preview.
    EXPECT_TRUE(db->RemoveLink(left, twice));
    EXPECT_EQ(db->GetLinkCount(twice), 1u);
    // RemoveLink takes the node first and UnlinkObject the object first. This was the last link,
    // so the object row goes as well.
    EXPECT_TRUE(db->UnlinkObject(twice, right));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tObj WHERE ID=" + std::to_string(twice.id)),
              std::vector<std::string>{"0"});

    // Deleting a folder deletes what only it holds; an object also linked elsewhere stays there.
    EXPECT_TRUE(db->DeleteObject(left));
    // left held inner, and inner held two objects. The one named "only" had no other link and is
    // deleted with its chunk; shared survives through right.
    EXPECT_EQ(Query("SELECT ID FROM tObj"), std::vector<std::string>{std::to_string(shared.id)});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tChunks"), std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT Parent FROM tObjHierLink"), std::vector<std::string>{std::to_string(right.id)});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tHier"), std::vector<std::string>{"2"});
    EXPECT_EQ(Query("SELECT use FROM tPic"), std::vector<std::string>{"1"});

    // Unlike UnlinkObject, this leaves the object in place without any link, so it still has to be
    // deleted.
    EXPECT_TRUE(db->UnlinkAll(shared));
    EXPECT_EQ(db->GetLinkCount(shared), 0u);
    EXPECT_TRUE(db->DeleteObject(shared));
    EXPECT_TRUE(db->DeleteObject(root));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tRoots"), std::vector<std::string>{"0"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tStrings"), std::vector<std::string>{"1"})
        << "only the database name";
}

TEST_F(Database, AlternativesGoWithTheirMainObject) {
    const DBObjID root = Root(1, "root");
    const DBObjID main = Object(root, "main");
    DBObjID lod, tagged;
    ASSERT_TRUE(db->AddAlternativeObject(lod, main, 2.5f, "far", nullptr, nullptr));
    // The empty name is accepted here, although AddObject refuses one.
    ASSERT_TRUE(db->AddTaggedAlternativeObject(tagged, main, 9, "", nullptr, nullptr));
    EXPECT_TRUE(db->SetThreshold(lod, 3.5f));
    qornVector<CQDBDatabase::ObjLodAlternativeInfoItem> untagged, withTag;
    // The second argument chooses between alternatives without a tag (true) and those with one
    // (false).
    ASSERT_TRUE(db->GetAlternatives(main, true, untagged));
    ASSERT_EQ(untagged.Size(), 1u);
    EXPECT_EQ(untagged.At(0).id, lod);
    EXPECT_EQ(untagged.At(0).threshold, 3.5f);
    ASSERT_TRUE(db->GetAlternatives(main, false, withTag));
    ASSERT_EQ(withTag.Size(), 1u);
    EXPECT_EQ(withTag.At(0).tag, 9);
    qornVector<uint32_t> refs;
    refs.PushBack(5);
    ASSERT_TRUE(db->SetEncyclopaediaRef(main, 5));
    ASSERT_TRUE(db->SetEncyclopaediaRef(lod, 5));
    qornVector<CQDBDatabase::DBEncyID> byRef;
    ASSERT_TRUE(db->FindObjectsByEncyclopaediaRefs(refs, byRef));
    ASSERT_EQ(byRef.Size(), 1u) << "main objects only";
    EXPECT_EQ(byRef.At(0).id, main);
    // An empty list of references is answered with false, not with every object.
    EXPECT_FALSE(db->FindObjectsByEncyclopaediaRefs(qornVector<uint32_t>{}, byRef));

    EXPECT_TRUE(db->DeleteObject(main));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tObj"), std::vector<std::string>{"0"});
}

TEST_F(Database, ChunksAndTheirStrings) {
    const DBObjID root = Root(1, "root");
    const DBObjID object = Object(root, "object");
    const uint8_t bytes[] = {10, 20, 30, 40};
    for (uint32_t chunk : {0u, 1u, 2u, 5u})
        ASSERT_TRUE(db->WriteChunk(object, chunk, bytes, 4));
    qornVector<CQDBDatabase::ObjChunkData> chunks;
    ASSERT_TRUE(db->ReadAllChunks(object, chunks));
    ASSERT_EQ(chunks.Size(), 2u);
    // The sum does not depend on the order of the rows; chunks 0 and 1 are left out of this
    // reading.
    EXPECT_EQ(chunks.At(0).chunkId + chunks.At(1).chunkId, 7u) << "chunks 2 and 5";
    for (auto& chunk : chunks.storage()) {
        EXPECT_EQ(std::vector<uint8_t>(chunk.data, chunk.data + chunk.size),
                  std::vector<uint8_t>(bytes, bytes + 4));
        db->FreeBuffer(chunk.data);
    }
    EXPECT_TRUE(db->HasChunk(object, 5));
    EXPECT_FALSE(db->HasChunk(object, 6));

    // Chunk 3 written twice: one row with the second content, only the second write's strings.
    qornVector<uint32_t> first, second;
    first.PushBack(db->AddString("old"));
    // Id 0 stands for no string and is accepted among real ids.
    first.PushBack(0);
    second.PushBack(db->AddString("new"));
    ASSERT_TRUE(db->WriteChunkWithStrings(object, 3, bytes, 2, first));
    // The write takes over the uses in the list. Replacing the chunk therefore drops the use of
    // "old", which had no other, and its row disappears.
    ASSERT_TRUE(db->WriteChunkWithStrings(object, 3, bytes + 2, 2, second));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tChunks WHERE ChunkID=3"), std::vector<std::string>{"1"});
    EXPECT_TRUE(Query("SELECT ID FROM tStrings WHERE en='old'").empty())
        << "its use went with the first write";
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(db->ReadChunk(object, 3, data, size));
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), std::vector<uint8_t>(bytes + 2, bytes + 4));
    db->FreeBuffer(&data);
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    ASSERT_TRUE(db->GetChunkStrings(object, 3, strings));
    ASSERT_EQ(strings.Size(), 1u);
    EXPECT_STREQ(strings.At(0).text, "new");

    // A string id that is not there is refused, and the chunk stays as it was.
    qornVector<uint32_t> dangling;
    dangling.PushBack(999);
    // The refusal covers the content as well: the next read still finds two bytes and not four.
    EXPECT_FALSE(db->WriteChunkWithStrings(object, 3, bytes, 4, dangling));
    ASSERT_TRUE(db->ReadChunk(object, 3, data, size));
    EXPECT_EQ(size, 2u);
    db->FreeBuffer(&data);

    // Foreign string ids: the table is made on first use.
    qornVector<CQDBDatabase::ObjChunkStrings> foreign;
    foreign.PushBack(CQDBDatabase::ObjChunkStrings{104, "imported"});
    ASSERT_TRUE(db->WriteChunk(object, 4, bytes, 4));
    ASSERT_TRUE(db->SetForeignStringRefs(object, 4, foreign));
    strings.Clear();
    ASSERT_TRUE(db->GetChunkStrings(object, 4, strings));
    ASSERT_EQ(strings.Size(), 1u);
    // 104 is an id from elsewhere and is kept as given; tStrings has no row for it.
    EXPECT_EQ(strings.At(0).stringId, 104u);
    EXPECT_STREQ(strings.At(0).text, "imported");

    BitmapOf picture(3);
    ASSERT_TRUE(db->WriteChunkImage(object, 6, &picture.bitmap, true));
    const std::unique_ptr<Gdiplus::Bitmap> back(db->ReadChunkImage(object, 6));
    ASSERT_NE(back, nullptr);
    Gdiplus::Color x, y;
    // The last pixel, at column 3 and row 2 of the 4 by 3 bitmap, is compared; the chunk was
    // stored lossless.
    back->GetPixel(3, 2, &x);
    picture.bitmap.GetPixel(3, 2, &y);
    EXPECT_EQ(x.GetValue(), y.GetValue());

    EXPECT_TRUE(db->DeleteChunk(object, 3));
    EXPECT_FALSE(db->HasChunk(object, 3));
    EXPECT_TRUE(db->DeleteObject(object));
}

TEST_F(Database, KeywordsKeepTheirStringsWhenUnchanged) {
    const DBObjID root = Root(1, "root");
    const DBObjID object = Object(root, "object");
    qornVector<CString> words;
    words.PushBack("oak");
    words.PushBack("table");
    ASSERT_TRUE(db->SetKeywords(object, words));
    // Ids and counts are noted before the same words are set again. Releasing the old words first
    // would delete their rows at count 1 and bring them back under new ids.
    const auto before =
        Query("SELECT ID || ':' || use FROM tStrings WHERE en IN ('oak', 'table') ORDER BY ID");
    ASSERT_TRUE(db->SetKeywords(object, words));
    EXPECT_EQ(Query("SELECT ID || ':' || use FROM tStrings WHERE en IN ('oak', 'table') ORDER BY ID"),
              before);
    qornVector<CString> read;
    ASSERT_TRUE(db->GetKeywords(object, read));
    EXPECT_EQ(read.Size(), 2u);
    qornVector<Item> found;
    // Keywords are searched with the same wildcards as names: ta* finds table.
    ASSERT_TRUE(db->FindObjectsByKeyword("ta*", found, kAnyRootType, true, nullptr));
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_STREQ(found.At(0).name, "object");
    words.Clear();
    words.PushBack("pine");
    ASSERT_TRUE(db->SetKeywords(object, words));
    // oak had one use, from this object, so replacing the list deletes its row.
    EXPECT_TRUE(Query("SELECT ID FROM tStrings WHERE en='oak'").empty());
    EXPECT_TRUE(db->DeleteObject(object));
}

TEST_F(Database, PropertiesByDefinition) {
    const DBObjID root = Root(1, "root");
    const DBObjID object = Object(root, "object");
    const GUID number = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const GUID text = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    const GUID undefined = {9, 0, 0, {0}};
    qornVector<DBProps::DBPropertyValue> values;
    // The third field is the type, the fourth the sub-item, and the last two are the text and the
    // number; which of these two counts depends on the type.
    values.PushBack(DBProps::DBPropertyValue{number, "", 1, 0, "", 2.5});
    values.PushBack(DBProps::DBPropertyValue{text, "", 0, 0, "red", 0});
    values.PushBack(DBProps::DBPropertyValue{undefined, "", 0, 0, "skipped", 0});
    ASSERT_TRUE(db->SetProperties(object, values));
    // The third value has a GUID without a row in tPropDefs and is left out without making the
    // call fail.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tProps"), std::vector<std::string>{"2"});
    // A number property whose value is NULL but that has a text reads as a text.
    const uint32_t red = db->AddString("red");
    platform::dao::ClearStatementLog();
    CDaoDatabase* raw = db->GetDaoDatabase(false);
    // The row edited here takes over the use that AddString took, so the count stays right and
    // clearing the properties releases both uses.
    raw->Execute(
        ("UPDATE tProps SET dblVal=NULL, strVal=" + std::to_string(red) + " WHERE PropID=1;").c_str());
    qornVector<DBProps::DBPropertyValue> read;
    ASSERT_TRUE(db->GetProperties(object, read));
    ASSERT_EQ(read.Size(), 2u);
    for (const auto& value : read.storage()) {
        // Both properties now read as the text red, one by definition and one because its number
        // is missing.
        EXPECT_EQ(value.type, 0);
        EXPECT_STREQ(value.strVal, "red");
    }
    values.Clear();
    ASSERT_TRUE(db->SetProperties(object, values));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tProps"), std::vector<std::string>{"0"});
    EXPECT_TRUE(Query("SELECT ID FROM tStrings WHERE en='red'").empty());
}

TEST_F(Database, RootTypeFilter) {
    const DBObjID plants = Root(3, "plants");
    const DBObjID furniture = Root(4, "furniture");
    const DBObjID trees = Node(plants, "trees");
    Object(trees, "oak");
    const DBObjID chair = Object(furniture, "oak chair");
    // The chair now hangs below a root of type 3 and one of type 4, so either filter finds it;
    // without a filter it is still listed once.
    ASSERT_TRUE(db->LinkObject(trees, chair));
    Object(furniture, "table");
    // The pattern has to match the whole name: oak alone does not find oak chair.
    const struct {
        uint32_t type;
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {kAnyRootType, "oak*", {"oak", "oak chair"}},
        {3, "oak*", {"oak", "oak chair"}},
        {4, "*", {"oak chair", "table"}},
        {4, "oak", {}},
        {99, "*", {}},
    };
    for (const auto& c : cases) {
        qornVector<Item> found;
        // Two cases expect no names, so the result is judged by the list and not by the return
        // value.
        db->FindObjectsByName(c.pattern, found, c.type, true, nullptr);
        std::vector<std::string> names;
        for (const Item& item : found.storage())
            names.emplace_back(static_cast<LPCSTR>(item.name));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.type << " " << c.pattern;
    }
}

TEST_F(Database, MaterialSearch) {
    const DBObjID root = Root(1, "root");
    const DBObjID sub = Node(root, "sub");
    // The record borrows the caller's arrays, so only the blob is freed here.
    auto material = [&](const DBObjID& node, const char* name, char* color, char* bump) {
        const DBObjID id = Object(node, name);
        MaterialRecord record{};
        record.colorTextureName = color;
        record.bumpTextureName = bump;
        BYTE* blob = nullptr;
        DWORD size = 0;
        EXPECT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
        EXPECT_TRUE(db->WriteChunk(id, 1, blob, size));
        delete[] blob;
        return id;
    };
    char wood[] = "wood.jpg", stone[] = "stone.jpg", empty[] = "";
    const DBObjID a = material(root, "a", wood, nullptr);
    material(root, "b", stone, nullptr);
    // An empty bump name counts as none, so this object matches the wanted material; the next one
    // has a real bump map and does not.
    const DBObjID c = material(sub, "c", wood, empty);
    material(sub, "d", wood, stone);
    MaterialRecord wanted{};
    wanted.colorTextureName = wood;
    // The order matters: the first hit lies directly in root and is met before the one in sub, so
    // stopping early leaves just that one. Without recursion sub is not entered.
    const struct {
        bool stopAtFirst, noRecursion;
        std::vector<uint32_t> ids;
    } cases[] = {{false, false, {a.id, c.id}}, {true, false, {a.id}}, {false, true, {a.id}}};
    for (const auto& k : cases) {
        qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
        ASSERT_TRUE(
            db->FindNodeObjectsByMaterial(root, &wanted, found, true, k.stopAtFirst, k.noRecursion, nullptr));
        std::vector<uint32_t> ids;
        for (const auto& item : found.storage())
            ids.push_back(item.object.id.id);
        EXPECT_EQ(ids, k.ids);
    }
    qornVector<DBObjID> list;
    // The result follows the order of this list and names the node each object lies in.
    list.PushBack(c);
    list.PushBack(a);
    qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
    ASSERT_TRUE(db->FindObjectsByMaterial(list, &wanted, found, true, false));
    ASSERT_EQ(found.Size(), 2u);
    EXPECT_EQ(found.At(0).object.id, c);
    EXPECT_EQ(found.At(0).node.id, sub);
    EXPECT_STREQ(found.At(0).object.name, "c");
}

TEST_F(Database, ListingsTellAnEmptyListFromAFailedOne) {
    const DBObjID root = Root(1, "root");
    const DBObjID empty = Node(root, "empty");
    const DBObjID bare = Object(root, "bare");
    // Each case starts with a new list, so repeated runs of it do not influence each other.
    struct Case {
        const char* name;
        std::function<bool()> list;
    };
    const Case cases[] = {
        {"children",
         [&] {
             qornVector<Item> items;
             return db->GetHierChildren(empty, items, true);
         }},
        {"objects",
         [&] {
             qornVector<Item> items;
             return db->GetNodeObjects(empty, items, true, nullptr);
         }},
        {"chunks",
         [&] {
             qornVector<CQDBDatabase::ObjChunkData> chunks;
             return db->ReadAllChunks(bare, chunks);
         }},
        {"properties",
         [&] {
             qornVector<DBProps::DBPropertyValue> values;
             return db->GetProperties(bare, values);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list and a failed one both answer false; LastListingFailed is what tells them
        // apart.
        EXPECT_FALSE(c.list());
        EXPECT_FALSE(db->LastListingFailed()) << "empty is not an error";
        // Makes the first statement after this call fail; 0 switches the injection off.
        platform::dao::FailStatementAt(1);
        EXPECT_FALSE(c.list());
        platform::dao::FailStatementAt(0);
        EXPECT_TRUE(db->LastListingFailed());
        EXPECT_FALSE(c.list());
        EXPECT_FALSE(db->LastListingFailed()) << "the next listing starts afresh";
    }
}

TEST_F(Database, AFailedStepUndoesTheWholeOperation) {
    const DBObjID root = Root(1, "root");
    const DBObjID object = Object(root, "object");
    qornVector<CString> words;
    words.PushBack("kept");
    ASSERT_TRUE(db->SetKeywords(object, words));
    const auto before = Query("SELECT ID || ':' || use || ':' || en FROM tStrings ORDER BY ID");
    // Without tProps the deletion fails at its last table: nothing of it may remain.
    db->GetDaoDatabase(false)->Execute("DROP TABLE tProps;");
    // Strings, links and keywords are compared because the deletion touches them before it gets to
    // the missing table.
    EXPECT_FALSE(db->DeleteObject(object));
    EXPECT_EQ(Query("SELECT ID || ':' || use || ':' || en FROM tStrings ORDER BY ID"), before);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tObjHierLink"), std::vector<std::string>{"1"});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tKeywords"), std::vector<std::string>{"1"});
    db->GetDaoDatabase(false)->Execute(
        "CREATE TABLE tProps (ID Long, PropID Long, strVal Long, dblVal Double, "
        "SubItem Long);");
    // The table is back, so the same deletion now succeeds; this also leaves a complete schema for
    // the check in TearDown.
    EXPECT_TRUE(db->DeleteObject(object));
}

TEST_F(Database, SubItemPropertiesAndNameLanguages) {
    const DBObjID root = Root(1, "root");
    const DBObjID object = Object(root, "object");
    const GUID text = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    qornVector<DBProps::DBPropertyValue> own, sub;
    own.PushBack(DBProps::DBPropertyValue{text, "", 0, 0, "own", 0});
    // Sub-item 2 is passed before 1, and reading returns them in the order of the sub-items.
    sub.PushBack(DBProps::DBPropertyValue{text, "", 0, 2, "second", 0});
    sub.PushBack(DBProps::DBPropertyValue{text, "", 0, 1, "first", 0});
    qornVector<DBProps::DBSupPropHeader> headers;
    headers.PushBack(DBProps::DBSupPropHeader{1, 4});
    headers.PushBack(DBProps::DBSupPropHeader{2, 6});
    ASSERT_TRUE(db->SetProperties(object, own));
    ASSERT_TRUE(db->SetSubItemProperties(object, headers, sub));
    ASSERT_TRUE(db->SetProperties(object, own)) << "replacing the own properties keeps the sub-items'";
    qornVector<DBProps::DBSupPropHeader> readHeaders;
    qornVector<DBProps::DBPropertyValue> readValues, readOwn;
    ASSERT_TRUE(db->GetSubItemProperties(object, readHeaders, readValues));
    ASSERT_EQ(readHeaders.Size(), 2u);
    EXPECT_EQ(readHeaders.At(1).count, 6);
    ASSERT_EQ(readValues.Size(), 2u);
    EXPECT_EQ(readValues.At(0).subItem, 1);
    EXPECT_STREQ(readValues.At(0).strVal, "first");
    // GetProperties leaves out the values of the sub-items, which would otherwise make three.
    ASSERT_TRUE(db->GetProperties(object, readOwn));
    ASSERT_EQ(readOwn.Size(), 1u);
    EXPECT_STREQ(readOwn.At(0).strVal, "own");
    EXPECT_TRUE(db->DeleteObject(object));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tSubPropDefs"), std::vector<std::string>{"0"});

    // The database's name exists in en only; after a German text for it, in both.
    qornVector<NameLanguageItem> languages;
    ASSERT_TRUE(db->GetNameLanguages(languages));
    ASSERT_EQ(languages.Size(), 1u);
    EXPECT_STREQ(languages.At(0).column, "en");
    // The low ten bits of a language id are the primary language: 9 is English, 7 German.
    EXPECT_EQ(languages.At(0).langId & 0x3FF, 0x09);
    db->GetDaoDatabase(false)->Execute("UPDATE tStrings SET de='Katalog' WHERE ID=1;");
    languages.Clear();
    ASSERT_TRUE(db->GetNameLanguages(languages));
    ASSERT_EQ(languages.Size(), 2u);
    EXPECT_STREQ(languages.At(0).column, "de");
    EXPECT_EQ(languages.At(0).langId & 0x3FF, 0x07);
}

TEST_F(Database, WalksListingsAndReferences) {
    const DBObjID root = Root(1, "root");
    const DBObjID sub = Node(root, "sub");
    Object(root, "a");
    Object(sub, "b");
    Object(sub, "c");
    struct Collect : CQDBDatabase::IQDBApplyRecursiveCallBack {
        bool Apply(CQDBDatabase*, const Item& item) override {
            names.emplace_back(static_cast<LPCSTR>(item.name));
            // Returning false ends the walk. With a limit of 2 the first object gives true and the
            // second false, so two names are collected.
            return names.size() < limit;
        }
        std::vector<std::string> names;
        size_t limit = 99;
    } collect;
    EXPECT_TRUE(db->ApplyRecursive(root, &collect));
    std::sort(collect.names.begin(), collect.names.end());
    EXPECT_EQ(collect.names, (std::vector<std::string>{"a", "b", "c"}));
    collect.names.clear();
    collect.limit = 2;
    // A walk that was stopped answers false, so the caller can tell it from a complete one.
    EXPECT_FALSE(db->ApplyRecursive(root, &collect));
    EXPECT_EQ(collect.names.size(), 2u);

    struct Stop : CQDBQueryCallbackIF {
        // The count is 1 at the first question, which continues, and 2 at the second, which stops
        // the listing with one item in it.
        bool Continue() override { return ++asked < 2; }
        int asked = 0;
    } stop;
    qornVector<Item> listed;
    EXPECT_FALSE(db->GetNodeObjects(sub, listed, true, &stop));
    EXPECT_EQ(listed.Size(), 1u);

    Item item;
    // The fields are the kind, the database id, the row id and the GUID. No object 12 exists here,
    // so the answer depends on the text alone and not on a row being there.
    EXPECT_TRUE(db->ParseObjectReference("*0;7;12;{00112233-4455-6677-8899-AABBCCDDEEFF};", item));
    EXPECT_EQ(item.id, (DBObjID{7, 12, 0}));
    EXPECT_EQ(item.guid.Data1, 0x00112233u);
    // In order: a node instead of an object, a missing row id, a row id of 2 to the 32nd that does
    // not fit 32 bits, a short GUID, and no GUID.
    for (const char* bad :
         {"*1;7;12;{00112233-4455-6677-8899-AABBCCDDEEFF};", "*0;7;;{00112233-4455-6677-8899-AABBCCDDEEFF};",
          "*0;7;4294967296;{00112233-4455-6677-8899-AABBCCDDEEFF};", "*0;7;12;{0011};", "*0;7;12"})
        EXPECT_FALSE(db->ParseObjectReference(CString(bad), item)) << bad;
}

// A failure at any statement of an operation leaves every row as it was and answers false; only
// a run past the operation's last statement succeeds.
TEST_F(Database, AFailureAtAnyStatementLeavesTheDatabaseAsItWas) {
    BitmapOf a(1);
    const DBObjID root = Root(1, "root");
    const DBObjID folder = Node(root, "folder");
    DBObjID object = Object(folder, "object", &a.bitmap);
    DBObjID added;
    qornVector<CString> words;
    words.PushBack("new");
    words.PushBack("object");
    qornVector<DBProps::DBPropertyValue> values;
    values.PushBack(DBProps::DBPropertyValue{GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}}, "", 0, 0, "blue", 0});
    values.PushBack(DBProps::DBPropertyValue{GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, "", 1, 0, "", 4});
    const uint8_t bytes[] = {1, 2, 3, 4};
    // The use the chunk's row will hold; a failed write leaves it with the caller.
    qornVector<uint32_t> chunkStrings;
    chunkStrings.PushBack(db->AddString("chunk text"));
    // The order counts, because each operation finally succeeds and the next one works on its
    // result. The deletions come last.
    const struct {
        const char* name;
        std::function<bool()> run;
    } operations[] = {
        {"AddObject", [&] { return db->AddObject(added, folder, "added", &a.bitmap, nullptr); }},
        {"SetName", [&] { return db->SetName(object, "renamed"); }},
        {"WriteChunkWithStrings",
         [&] { return db->WriteChunkWithStrings(object, 3, bytes, 4, chunkStrings); }},
        {"SetKeywords", [&] { return db->SetKeywords(object, words); }},
        {"SetProperties", [&] { return db->SetProperties(object, values); }},
        {"DeleteObject", [&] { return db->DeleteObject(object); }},
        {"DeleteObject of a node", [&] { return db->DeleteObject(root); }},
    };
    for (const auto& operation : operations) {
        // An operation of five statements fails for at = 1 to 5. At 6 the count stays below at, so
        // nothing was made to fail, and the loop ends with a success.
        for (size_t at = 1;; ++at) {
            // Taken anew each round; it covers all tables, so a leftover row anywhere shows.
            const std::vector<std::string> before = Dump(path);
            platform::dao::FailStatementAt(at);
            const bool ok = operation.run();
            const size_t counted = platform::dao::StatementsCounted();
            platform::dao::FailStatementAt(0);
            if (counted < at) {
                EXPECT_TRUE(ok) << operation.name << " without a failure";
                break;
            }
            EXPECT_FALSE(ok) << operation.name << " failing at statement " << at;
            EXPECT_EQ(Dump(path), before) << operation.name << " failing at statement " << at;
            // Stops a run whose operation never gets past its last statement; none needs 200 of
            // them.
            ASSERT_LT(at, 200u) << operation.name;
        }
    }
    // The last operation deleted root with everything below it, including the object that the
    // first one added.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tHier"), std::vector<std::string>{"0"});
}

TEST_F(Database, AFileThatCannotBeWrittenOpensReadOnly) {
    const DBObjID root = Root(1, "root");
    const DBObjID folder = Node(root, "folder");
    const DBObjID object = Object(folder, "object");
    Close();
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // The file's bytes before the attempts; the comparison near the end shows that the refused
    // writes did not touch it.
    const std::string bytes = wq5test::ReadFileBytes(path);
    Reopen(false);
    // Opening asked for write access and still succeeded; the object falls back to reading by
    // itself.
    ASSERT_TRUE(db->IsReadOnly());
    BitmapOf a(1);
    const uint8_t data[] = {1};
    DBObjID out;
    qornVector<uint32_t> ids;
    qornVector<CString> words;
    qornVector<DBProps::DBPropertyValue> values;
    qornVector<CQDBDatabase::ObjChunkStrings> strings;
    // The calls run in the order listed, while the array is initialised. Calls that return an id
    // are turned into a bool by comparing with 0, which means failure.
    const struct {
        const char* name;
        bool result;
    } writes[] = {
        {"AddRoot", db->AddRoot(out, 1, "r", nullptr, nullptr)},
        {"AddHierNode", db->AddHierNode(out, root, "n", nullptr, nullptr)},
        {"AddObject", db->AddObject(out, folder, "o", nullptr, nullptr)},
        {"AddAlternativeObject", db->AddAlternativeObject(out, object, 1, "a", nullptr, nullptr)},
        {"SetThreshold", db->SetThreshold(object, 1)},
        {"WriteChunk", db->WriteChunk(object, 2, data, 1)},
        {"WriteChunkImage", db->WriteChunkImage(object, 2, &a.bitmap, true)},
        {"WriteChunkWithStrings", db->WriteChunkWithStrings(object, 2, data, 1, ids)},
        {"DeleteChunk", db->DeleteChunk(object, 2)},
        {"SetEncyclopaediaRef", db->SetEncyclopaediaRef(object, 3)},
        {"SetPreview", db->SetPreview(object, &a.bitmap)},
        {"SetPreviewData", db->SetPreviewData(object, data, 1)},
        {"DeleteRoot", db->DeleteRoot(root.id)},
        {"DeleteObject", db->DeleteObject(object)},
        {"UnlinkObject", db->UnlinkObject(object, folder)},
        {"LinkObject", db->LinkObject(root, object)},
        {"RemoveLink", db->RemoveLink(folder, object)},
        {"UnlinkAll", db->UnlinkAll(object)},
        {"DeleteIfWritable", db->DeleteIfWritable(folder)},
        {"SetName", db->SetName(object, "x")},
        {"SetHierParent", db->SetHierParent(folder, root)},
        {"SetForeignStringRefs", db->SetForeignStringRefs(object, 2, strings)},
        {"AddString", db->AddString("x") != 0},
        {"AddStringRef", db->AddStringRef(1)},
        {"ReleaseString", db->ReleaseString(1)},
        {"AddPicture", db->AddPicture(&a.bitmap) != 0},
        {"AddPictureData", db->AddPictureData(data, 1) != 0},
        {"SetProperties", db->SetProperties(object, values)},
        {"SetSubItemProperties",
         db->SetSubItemProperties(object, qornVector<DBProps::DBSupPropHeader>{}, values)},
        {"SetKeywords", db->SetKeywords(object, words)},
        {"DeleteAlternatives", db->DeleteAlternatives(object)},
    };
    for (const auto& w : writes)
        EXPECT_FALSE(w.result) << w.name;
    qornVector<Item> objects;
    EXPECT_TRUE(db->GetNodeObjects(folder, objects, true, nullptr)) << "reading still works";
    Close();
    EXPECT_EQ(wq5test::ReadFileBytes(path), bytes);
    // Write access comes back before TearDown checks the file and the temporary folder is removed.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Database, DbdumpListsTheTreeWithChunksAndStrings) {
    const DBObjID root = Root(6, "root");
    const DBObjID folder = Node(root, "folder");
    const DBObjID object = Object(folder, "chair");
    qornVector<uint32_t> ids;
    ids.PushBack(db->AddString("oak"));
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(db->WriteChunkWithStrings(object, 2, bytes, 3, ids));
    // The dump program opens the file itself, so db lets go of it first.
    Close();
    const std::string out = (dir.path() / "out.txt").string();
    ASSERT_EQ(std::system((std::string(WQ5_DBDUMP) + " " + path + " >" + out).c_str()), 0);
    const std::string text = wq5test::ReadFileBytes(out);
    // The ids follow from the order of creation: string 1 is the database name, then come root,
    // folder and chair, so oak is string 5.
    for (const char* line : {"id 7, flags 31, language column \"en\"", "root type 6\n  folder 1 \"root\"",
                             "    folder 2 \"folder\"", "      object 1 \"chair\"",
                             ", 1 links\n        chunk 2: 3 bytes\n        string 5 \"oak\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // A missing file has to give an exit status other than 0.
    EXPECT_NE(std::system(
                  (std::string(WQ5_DBDUMP) + " " + (dir.path() / "none.mdb").string() + " 2>" + out).c_str()),
              0);
    Reopen(false);
}

// The ARGB pixels of a bitmap, row by row; empty when they cannot be read.
std::vector<uint32_t> Pixels(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::Rect rect(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t{data.Width} * data.Height);
    for (UINT y = 0; y < data.Height; ++y) {
        // Rows are Stride bytes apart, which may be more than four times the width, so each row is
        // found by its byte offset.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + data.Width);
    }
    // The pixels are copied by now; after this call Scan0 must not be read.
    bitmap.UnlockBits(&data);
    return pixels;
}

// Every texture of Debian's assimp test models (when the package is installed) that the picture
// decoders read is stored as a preview and as a lossless chunk picture and reads back with the
// same pixels; stored lossy it reads back as a JPEG of the same size.
TEST_F(Database, RealTexturesRoundTripAsPreviewsAndChunks) {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"}) {
        std::error_code error;
        // The error code form makes a folder that is missing end the loop at once instead of
        // throwing.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::string extension = it->path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            static const std::set<std::string> kPictures = {".png", ".jpg",  ".jpeg", ".bmp", ".gif",
                                                            ".tif", ".tiff", ".tga",  ".dds"};
            if (it->is_regular_file() && kPictures.count(extension)) files.push_back(it->path());
        }
    }
    if (files.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    const DBObjID root = Root(1, "textures");
    int stored = 0;
    for (const std::filesystem::path& file : files) {
        const std::u16string wide = platform::base::Utf8ToUtf16(file.string());
        const std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(wide.c_str()));
        // Files that the decoders cannot read are passed over, so not every listed file is tested.
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) continue;
        const std::vector<uint32_t> pixels = Pixels(*bitmap);
        if (pixels.empty()) continue;
        ++stored;
        const DBObjID object = Object(root, file.filename().string().c_str(), bitmap.get());
        // The last argument chooses lossless (true) or lossy (false) storage; chunk 1 holds the
        // first and chunk 2 the second.
        ASSERT_TRUE(db->WriteChunkImage(object, 1, bitmap.get(), true)) << file;
        ASSERT_TRUE(db->WriteChunkImage(object, 2, bitmap.get(), false)) << file;
        Item item;
        ASSERT_TRUE(db->GetEntryInfoWithPreview(object, item)) << file;
        // Takes over the preview, so it is freed at the end of each round.
        const std::unique_ptr<Gdiplus::Bitmap> preview(item.preview);
        ASSERT_NE(preview, nullptr) << file;
        EXPECT_TRUE(Pixels(*preview) == pixels) << file << ": preview";
        const std::unique_ptr<Gdiplus::Bitmap> lossless(db->ReadChunkImage(object, 1));
        ASSERT_NE(lossless, nullptr) << file;
        EXPECT_TRUE(Pixels(*lossless) == pixels) << file << ": lossless chunk";
        const std::unique_ptr<Gdiplus::Bitmap> lossy(db->ReadChunkImage(object, 2));
        ASSERT_NE(lossy, nullptr) << file;
        GUID format{};
        lossy->GetRawFormat(&format);
        EXPECT_EQ(format, Gdiplus::ImageFormatJPEG) << file;
        EXPECT_EQ(lossy->GetWidth(), bitmap->GetWidth()) << file;
        EXPECT_EQ(lossy->GetHeight(), bitmap->GetHeight()) << file;
        // Removes the pictures before the next file, so at most one texture is stored at a time.
        EXPECT_TRUE(db->DeleteObject(object)) << file;
    }
    // At least one file has to be stored, otherwise a decoder that reads nothing would pass.
    EXPECT_GT(stored, 0);
    std::printf("%d of %zu texture files decoded, stored and read back\n", stored, files.size());
}

} // namespace
