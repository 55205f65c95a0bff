/*
 * Runs the cache that presents several database files as one tree against real files in a
 * temporary folder. A test first writes its rows straight into single files, then starts the
 * manager, which opens the databases named in the profile, and works through the cache. The two
 * phases must not overlap: the direct connection is released before the start, and a test that
 * looks into a file afterwards closes the cache first. Logged statements show when the cache
 * answers from memory, and injected statement failures show how it reports errors.
 */
#include "persistence/db/cache.h"
#include "persistence/db/loaders.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "platform/dao/statement_log.h"
#include "platform/mfc/winapp.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/render/engine_api.h"
#include "engine/scene/part_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

constexpr uint32_t kUser = 1;     // the user's write database, the primary
constexpr uint32_t kShelf = 2;    // listed read-only
constexpr uint32_t kWritable = 3; // listed writable

// Distinct numbers give distinct GUIDs, and the fixed last byte keeps even Guid(0) from being the
// null GUID.
GUID Guid(uint32_t n) {
    GUID guid{};
    guid.Data1 = n;
    guid.Data4[7] = 0x5A;
    return guid;
}

// Also deletes the previews, which the listing hands to its caller; the pointers left in the items
// must not be used again. The set drops order and repeats.
std::set<std::string> Names(qornVector<Item>& items) {
    std::set<std::string> names;
    for (Item& item : items.storage()) {
        names.insert(static_cast<LPCSTR>(item.name));
        delete item.preview;
    }
    return names;
}

// Three databases in the profile; each test fills them through their own files before the
// manager opens them, then works through the cache.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile name has to be set first, because the WriteProfileString calls below go to
        // the file it names.
        CWinApp::SetText(&app.m_pszProfileName, (dir.path() / "program.ini").string().c_str());
        persistence::db::testing::SetProgramFolder(dir.path().string());
        wq5test::MakeObjectDatabase(Path("user.mdb"), kUser, "User", 1, 31);
        wq5test::MakeObjectDatabase(Path("shelf.mdb"), kShelf, "Shelf", 1, 31);
        wq5test::MakeObjectDatabase(Path("more.mdb"), kWritable, "More", 1, 31);
        app.WriteProfileString("DB", "UserWriteDB", Path("user.mdb").c_str());
        app.WriteProfileString("DB", "MaxIndex", "1");
        app.WriteProfileString("DB", "Path0", Path("shelf.mdb").c_str());
        app.WriteProfileString("DB", "WritablePath1", Path("more.mdb").c_str());
    }
    void TearDown() override { Close(); }
    std::string Path(const std::string& name) const { return (dir.path() / name).string(); }
    // Writes into one file directly (the cache is not open then).
    CQDBDatabaseImpl* Direct(const std::string& name, uint32_t id) {
        // No owner is passed. The caller has to call Release, so that the file is closed before
        // the manager opens it.
        return CQDBDatabaseImpl::Open(id, nullptr, Path(name).c_str(), 0x0409, false, 31);
    }
    void Start() {
        manager = new CQDBManagerImpl;
        manager->SetOptions(1);
        manager->SetLanguage(0x0409);
        cache = static_cast<CQDBCache*>(manager->GetCache());
        ASSERT_NE(cache, nullptr);
    }
    void Close() {
        // The cache goes before the manager it came from. Clearing both pointers makes a second
        // call do nothing and lets Start build a new pair.
        if (cache) cache->Release();
        if (manager) manager->Release();
        cache = nullptr;
        manager = nullptr;
    }
    DBObjID RootOfType(uint32_t type) {
        qornVector<CQDBDatabase::RootInfoItem> roots;
        cache->GetRoots(roots);
        for (const auto& root : roots.storage())
            if (root.type == type) return root.root;
        return {};
    }
    DBObjID Child(const DBObjID& node, const char* name) {
        qornVector<Item> children;
        cache->GetHierChildren(node, children, true);
        DBObjID found{};
        // The loop goes on after a match because the previews of the remaining children still have
        // to be freed. Without a match the result is a zero id.
        for (Item& child : children.storage()) {
            if (child.name == CString(name)) found = child.id;
            delete child.preview;
        }
        return found;
    }

    wq5test::TempDir dir;
    CWinApp app{"Cache test"};
    CQDBManagerImpl* manager = nullptr;
    CQDBCache* cache = nullptr;
};

// The two roots have different GUIDs (101 and 102) and merge because both have type 7. The two
// Metals nodes merge because both carry GUID 1, while Mine (11) and Theirs (12) stay separate.
// Below Metals the children come from both files, Steel (21) and Brass (22).
TEST_F(Cache, RootsOfOneTypeMergeAndChildrenAreTheUnionByGuid) {
    for (auto [file, id] : {std::pair{"user.mdb", kUser}, std::pair{"shelf.mdb", kShelf}}) {
        CQDBDatabaseImpl* db = Direct(file, id);
        DBObjID root, common, own, inner;
        const GUID rootGuid = Guid(100 + id);
        ASSERT_TRUE(db->AddRoot(root, 7, "Materials", nullptr, &rootGuid));
        const GUID commonGuid = Guid(1);
        ASSERT_TRUE(db->AddHierNode(common, root, "Metals", nullptr, &commonGuid));
        const GUID ownGuid = Guid(10 + id);
        ASSERT_TRUE(db->AddHierNode(own, root, id == kUser ? "Mine" : "Theirs", nullptr, &ownGuid));
        const GUID innerGuid = Guid(20 + id);
        ASSERT_TRUE(db->AddHierNode(inner, common, id == kUser ? "Steel" : "Brass", nullptr, &innerGuid));
        db->Release();
    }
    Start();
    qornVector<CQDBDatabase::RootInfoItem> roots;
    ASSERT_TRUE(cache->GetRoots(roots));
    ASSERT_EQ(roots.Size(), 1u);
    // A merged entry belongs to no single database, so its database id is 0; kind 1 marks a tree
    // node, as opposed to 0 for an object.
    EXPECT_EQ(roots.At(0).root.dbId, 0u);
    EXPECT_EQ(roots.At(0).root.kind, 1);
    qornVector<Item> children;
    ASSERT_TRUE(cache->GetHierChildren(roots.At(0).root, children, true));
    EXPECT_EQ(Names(children), (std::set<std::string>{"Metals", "Mine", "Theirs"}));
    const DBObjID metals = Child(roots.At(0).root, "Metals");
    qornVector<Item> inner;
    ASSERT_TRUE(cache->GetHierChildren(metals, inner, true));
    EXPECT_EQ(Names(inner), (std::set<std::string>{"Steel", "Brass"}));
    DBObjID parent;
    // Brass lies below the shelf's own Metals row, yet its parent is reported as the merged node.
    ASSERT_TRUE(cache->GetHierParent(Child(metals, "Brass"), parent));
    EXPECT_EQ(parent, metals);
    qornVector<DBObjID> path;
    uint32_t type = 0;
    ASSERT_TRUE(cache->GetHierPath(Child(metals, "Steel"), path, &type));
    // The path holds the ancestors only: the root and Metals, not Steel itself.
    EXPECT_EQ(path.Size(), 2u);
    EXPECT_EQ(type, 7u);
    // A listed merged node is found by its GUID without asking any database.
    const GUID common = Guid(1);
    // The listings above have already put Metals into the cache, so the log has to stay empty from
    // here.
    platform::dao::SetStatementLogging(true);
    platform::dao::ClearStatementLog();
    DBObjID byGuid;
    ASSERT_TRUE(cache->FindByGUID(&common, byGuid));
    EXPECT_EQ(byGuid, metals);
    EXPECT_TRUE(platform::dao::LoggedStatements().empty());
    platform::dao::SetStatementLogging(false);
    // A member whose listing fails makes the merged listing a failed one, not an empty one.
    qornVector<Item> none;
    // An empty listing through the cache still answers true; the failure flag is what separates it
    // from a broken one.
    EXPECT_TRUE(cache->GetHierChildren(Child(metals, "Steel"), none, true));
    EXPECT_FALSE(cache->LastListingFailed());
    platform::dao::FailStatementAt(1);
    qornVector<Item> again;
    cache->GetHierChildren(metals, again, true);
    platform::dao::FailStatementAt(0);
    EXPECT_TRUE(cache->LastListingFailed());
}

TEST_F(Cache, AnUnknownGuidIsAskedForOnce) {
    Start();
    const GUID unknown = Guid(777);
    platform::dao::SetStatementLogging(true);
    platform::dao::ClearStatementLog();
    DBObjID found;
    // The first miss asks the databases and logs statements; the cache remembers the miss, so the
    // second search logs none.
    EXPECT_FALSE(cache->FindByGUID(&unknown, found));
    EXPECT_FALSE(platform::dao::LoggedStatements().empty());
    platform::dao::ClearStatementLog();
    EXPECT_FALSE(cache->FindByGUID(&unknown, found));
    EXPECT_TRUE(platform::dao::LoggedStatements().empty());
}

TEST_F(Cache, AReferenceWithAnOldRowIdIsFoundByItsGuid) {
    DBObjID object;
    const GUID guid = Guid(55);
    {
        // The block limits the direct connection to the setup; object keeps the row id the shelf
        // really gave.
        CQDBDatabaseImpl* db = Direct("shelf.mdb", kShelf);
        DBObjID root;
        ASSERT_TRUE(db->AddRoot(root, 7, "Materials", nullptr, nullptr));
        ASSERT_TRUE(db->AddObject(object, root, "Red", nullptr, &guid));
        db->Release();
    }
    Start();
    Item entry;
    // A row id 40 too high does not exist in the shelf, which holds a single object, so only the
    // GUID can lead to Red.
    entry.id = DBObjID{kShelf, object.id + 40, 0};
    entry.guid = guid;
    CString stale;
    QDBNodeRef::Format(entry, stale);
    Item resolved;
    ASSERT_TRUE(cache->ParseObjectReference(static_cast<LPCSTR>(stale), resolved));
    EXPECT_EQ(resolved.id, (DBObjID{kShelf, object.id, 0}));
    EXPECT_EQ(resolved.name, CString("Red"));
    delete resolved.preview;
    // A reference from a database id that is no longer there, too.
    entry.id.dbId = 99;
    // Nothing in the profile has database id 99, so the search by GUID has to go beyond the
    // database named in the reference.
    QDBNodeRef::Format(entry, stale);
    ASSERT_TRUE(cache->ParseObjectReference(static_cast<LPCSTR>(stale), resolved));
    EXPECT_EQ(resolved.id.dbId, kShelf);
    delete resolved.preview;
}

TEST_F(Cache, AddingBelowAReadOnlyNodeCopiesItsAncestorsIntoTheWriteTarget) {
    Gdiplus::Bitmap preview(2, 2, Gdiplus::PixelFormat32bppARGB);
    preview.SetPixel(1, 1, Gdiplus::Color(255, 200, 10, 10));
    // Fixed GUIDs make it possible to find the copied ancestors in the user's file, where their
    // row ids need not be the same.
    const GUID rootGuid = Guid(1), aGuid = Guid(2), bGuid = Guid(3);
    {
        CQDBDatabaseImpl* db = Direct("shelf.mdb", kShelf);
        DBObjID root, a, b;
        ASSERT_TRUE(db->AddRoot(root, 4001, "Plants", nullptr, &rootGuid));
        ASSERT_TRUE(db->AddHierNode(a, root, "Trees", &preview, &aGuid));
        ASSERT_TRUE(db->AddHierNode(b, a, "Oaks", nullptr, &bGuid));
        db->Release();
    }
    Start();
    const DBObjID oaks = Child(Child(RootOfType(4001), "Trees"), "Oaks");
    // Child gives id 0 when a name is missing, which would make the checks below meaningless.
    ASSERT_NE(oaks.id, 0u);
    EXPECT_FALSE(cache->IsWritableFor(oaks));
    DBObjID added;
    // Nothing can be written below Oaks in the read-only shelf, so the cache first makes Plants,
    // Trees and Oaks in the user's database, with their GUIDs, and adds the object there.
    ASSERT_TRUE(cache->AddObject(added, oaks, "Quercus", nullptr, nullptr));
    EXPECT_EQ(added.dbId, kUser); // category 4001 has no target: the primary
    DBObjID sub;
    ASSERT_TRUE(cache->AddHierNode(sub, oaks, "Young", nullptr, nullptr));
    Close();

    CQDBDatabaseImpl* user = Direct("user.mdb", kUser);
    for (const GUID* guid : {&rootGuid, &aGuid, &bGuid}) {
        DBObjID found;
        ASSERT_TRUE(user->FindByGUID(guid, found));
        EXPECT_EQ(found.kind, 1);
    }
    DBObjID trees;
    ASSERT_TRUE(user->FindByGUID(&aGuid, trees));
    Item entry;
    ASSERT_TRUE(user->GetEntryInfoWithPreview(trees, entry));
    EXPECT_EQ(entry.name, CString("Trees"));
    ASSERT_NE(entry.preview, nullptr);
    Gdiplus::Color pixel;
    entry.preview->GetPixel(1, 1, &pixel);
    EXPECT_EQ(pixel.GetR(), 200);
    delete entry.preview;
    DBObjID oaksRow;
    ASSERT_TRUE(user->FindByGUID(&bGuid, oaksRow));
    qornVector<Item> objects;
    ASSERT_TRUE(user->GetNodeObjects(oaksRow, objects, true, nullptr));
    // Young is missing from this list because it is a tree node and not an object.
    EXPECT_EQ(Names(objects), std::set<std::string>{"Quercus"});
    user->Release();
}

TEST_F(Cache, WriteTargetsByCategory) {
    // Both targets have to be in the profile before Start. Database 3 is listed and writable,
    // while 555 belongs to no database.
    app.WriteProfileInt("DB", "CategoryWriteTarget7", static_cast<int>(kWritable));
    app.WriteProfileInt("DB", "CategoryWriteTarget4001", 555); // a database no longer listed
    Start();
    DBObjID materials, textures, other;
    ASSERT_TRUE(cache->AddRoot(materials, 7, "Materials", nullptr, nullptr));
    ASSERT_TRUE(cache->AddRoot(textures, 6, "Textures", nullptr, nullptr));
    ASSERT_TRUE(cache->AddRoot(other, 5, "Models", nullptr, nullptr));
    DBObjID object;
    ASSERT_TRUE(cache->AddObject(object, textures, "Bark", nullptr, nullptr));
    EXPECT_EQ(object.dbId, kWritable); // textures follow materials
    ASSERT_TRUE(cache->AddObject(object, materials, "Red", nullptr, nullptr));
    EXPECT_EQ(object.dbId, kWritable);
    ASSERT_TRUE(cache->AddObject(object, other, "Chair", nullptr, nullptr));
    EXPECT_EQ(object.dbId, kUser);

    qornVector<CQDBDatabase::CategoryWriteTarget> targets;
    ASSERT_TRUE(cache->GetCategoryWriteTargets(targets));
    std::set<uint32_t> categories;
    for (const auto& t : targets.storage())
        categories.insert(t.category);
    // The profile sets 7 alone to a listed database, but the list names 6 and 1 as well.
    EXPECT_TRUE(categories.count(7) && categories.count(6) && categories.count(1));
    EXPECT_FALSE(categories.count(4001));
    // Reading the value back as the default of -1 shows that the entry for the unknown database
    // was deleted, not only ignored.
    EXPECT_EQ(app.GetProfileInt("DB", "CategoryWriteTarget4001", -1), static_cast<UINT>(-1));

    // Back to the primary: the value goes, and new objects of the category land there.
    qornVector<CQDBDatabase::CategoryWriteTarget> change;
    // The primary needs no entry of its own, so choosing it deletes the value instead of storing
    // 1.
    change.PushBack({7, kUser});
    ASSERT_TRUE(cache->SetCategoryWriteTargets(change));
    EXPECT_EQ(app.GetProfileInt("DB", "CategoryWriteTarget7", -1), static_cast<UINT>(-1));
    DBObjID node;
    // Paints is made after the change, so the object below it goes to the primary, though Red of
    // the same category went to database 3.
    ASSERT_TRUE(cache->AddHierNode(node, materials, "Paints", nullptr, nullptr));
    ASSERT_TRUE(cache->AddObject(object, node, "Blue", nullptr, nullptr));
    EXPECT_EQ(object.dbId, kUser);
}

// SQLite's plan of a logged statement, on a connection of its own.
std::string QueryPlan(const std::string& file, const platform::dao::LoggedStatement& statement) {
    // The plan is asked for on a separate connection, so the question does not itself appear in
    // the statement log.
    sqlite3* db = nullptr;
    std::string plan;
    if (wq5test::OpenForChecks(file, db)) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement.sql).c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK) {
            for (size_t i = 0; i < statement.parameters.size(); ++i)
                sqlite3_bind_text(stmt, static_cast<int>(i + 1), statement.parameters[i].c_str(), -1,
                                  SQLITE_TRANSIENT);
            // Column 3 of EXPLAIN QUERY PLAN is the readable detail, one row per step of the plan.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)) + std::string("\n");
        } else {
            // The error text takes the place of the plan, so a check that looks for an index in it
            // fails.
            plan = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return plan;
}

// The names are heap copies because the callers hand the whole record to FreeMaterialRecord. A
// null argument stays null, which means no texture of that kind.
MaterialRecord* Material(const char* color, const char* bump) {
    auto* record = new MaterialRecord{};
    auto copy = [](const char* text) -> char* {
        if (!text) return nullptr;
        char* out = new char[std::strlen(text) + 1];
        std::strcpy(out, text);
        return out;
    };
    record->colorTextureName = copy(color);
    record->bumpTextureName = copy(bump);
    return record;
}

TEST_F(Cache, TheTextureTableFindsCandidatesInOneIndexedQuery) {
    std::vector<DBObjID> objects;
    for (auto [file, id] : {std::pair{"user.mdb", kUser}, std::pair{"shelf.mdb", kShelf}}) {
        CQDBDatabaseImpl* db = Direct(file, id);
        DBObjID root;
        ASSERT_TRUE(db->AddRoot(root, 7, "Materials", nullptr, nullptr));
        // In each file M0 is stone, M1 is wood, and M2 is stone with wood as its bump map. A
        // search for wood as colour without a bump map therefore has one hit per file.
        for (int i = 0; i < 3; ++i) {
            MaterialRecord* record =
                Material(i == 1 ? "wood.jpg" : "stone.jpg", i == 2 ? "wood.jpg" : nullptr);
            BYTE* blob = nullptr;
            DWORD size = 0;
            ASSERT_EQ(MaterialRecordToBlob(record, &blob, &size), S_OK);
            DBObjID object;
            ASSERT_TRUE(db->AddObject(object, root, ("M" + std::to_string(i)).c_str(), nullptr, nullptr));
            ASSERT_TRUE(db->WriteChunk(object, 1, blob, size));
            objects.push_back(object);
            delete[] blob;
            FreeMaterialRecord(&record);
        }
        db->Release();
    }
    Start();
    EXPECT_FALSE(cache->HasTextureRefTable());
    ASSERT_TRUE(cache->BuildTextureRefTable());
    EXPECT_TRUE(cache->HasTextureRefTable());

    MaterialRecord* wanted = Material("wood.jpg", nullptr);
    platform::dao::SetStatementLogging(true);
    platform::dao::ClearStatementLog();
    qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
    // The zero node id sets no starting node: the hits come from both databases.
    ASSERT_TRUE(cache->FindNodeObjectsByMaterial(DBObjID{}, wanted, found, true, false, false, nullptr));
    size_t tableQueries = 0;
    for (const auto& statement : platform::dao::LoggedStatements())
        if (statement.sql.find("tTempTexRefCache") != std::string::npos) {
            ++tableQueries;
            EXPECT_NE(QueryPlan(Path("user.mdb"), statement).find("USING INDEX"), std::string::npos)
                << statement.sql;
        }
    EXPECT_EQ(tableQueries, 1u);
    platform::dao::SetStatementLogging(false);
    ASSERT_EQ(found.Size(), 2u); // M1 of each database; M2 uses wood only as its bump map
    std::set<uint32_t> databases;
    for (auto& match : found.storage()) {
        databases.insert(match.object.id.dbId);
        // The node reported is the merged root, not the root row of the file the object lies in.
        EXPECT_EQ(match.node.id, RootOfType(7));
        delete match.object.preview;
    }
    EXPECT_EQ(databases, (std::set<uint32_t>{kUser, kShelf}));
    MaterialRecord* none = Material(nullptr, nullptr);
    EXPECT_FALSE(cache->FindNodeObjectsByMaterial(DBObjID{}, none, found, true, false, false, nullptr));

    // A recording that cannot delete the old rows adds none and marks the table dirty; the next
    // attachment drops it.
    cache->UpdateTextureRefs(objects[0], wanted);
    EXPECT_EQ(app.GetProfileInt("DB", "MaterialCacheDirty", 0), 0u);
    platform::dao::FailStatementAt(1);
    cache->UpdateTextureRefs(objects[1], wanted);
    EXPECT_EQ(app.GetProfileInt("DB", "MaterialCacheDirty", 0), 1u);
    FreeMaterialRecord(&wanted);
    FreeMaterialRecord(&none);
    // Closing and starting again is the next attachment, which finds the mark, drops the table and
    // resets the mark to 0. The default of 1 in the last check shows that a 0 is really stored.
    Close();
    Start();
    EXPECT_FALSE(cache->HasTextureRefTable());
    EXPECT_EQ(app.GetProfileInt("DB", "MaterialCacheDirty", 1), 0u);
}

TEST_F(Cache, ReferenceLoadersReadChunksAndGivePlantsTheirGrowth) {
    {
        CDaoDatabase plants;
        plants.Create(Path("plants.mdb").c_str());
        plants.Execute(
            "CREATE TABLE Tabelle1 (NR Long, [Wuchshöhe von (in cm)] Double, [Wuchshöhe bis (in cm)] "
            "Double, [Durchmesser von (in cm)] Long, [Durchmesser bis (in cm)] Long, "
            "[Wachstumsgeschwindigkeit] Double);");
        // Reference 12 with heights of 50 to 400 cm, a diameter from 30 cm, no upper diameter and
        // a speed of 2.5.
        plants.Execute("INSERT INTO Tabelle1 VALUES (12, 50, 400, 30, 0, 2.5);");
    }
    DBObjID tree, plain;
    {
        CQDBDatabaseImpl* db = Direct("shelf.mdb", kShelf);
        // The shelf names its plant file here; the reference 12 set on Oak below then picks the
        // row with NR 12.
        db->Execute("UPDATE tInfo SET Encyclopaedia='plants.mdb';");
        DBObjID root;
        ASSERT_TRUE(db->AddRoot(root, 4001, "Plants", nullptr, nullptr));
        ASSERT_TRUE(db->AddObject(tree, root, "Oak", nullptr, nullptr));
        ASSERT_TRUE(db->AddObject(plain, root, "Bench", nullptr, nullptr));
        const uint8_t bytes[] = {1, 2, 3};
        ASSERT_TRUE(db->WriteChunk(tree, 1, bytes, 3));
        ASSERT_TRUE(db->WriteChunk(plain, 1, bytes, 3));
        ASSERT_TRUE(db->WriteChunk(plain, 4, bytes, 2));
        ASSERT_TRUE(db->SetEncyclopaediaRef(tree, 12));
        db->Release();
    }
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    // Start is not used, because here the databases are opened by an explicit OpenDatabases before
    // the cache is asked for.
    manager = new CQDBManagerImpl;
    manager->SetOptions(1);
    std::vector<CString> missing;
    manager->OpenDatabases(missing, true);
    cache = static_cast<CQDBCache*>(manager->GetCache());
    ASSERT_NE(cache, nullptr);
    CQDBLoaderRegistration loaders(cache, manager);
    auto reference = [&](const DBObjID& id) {
        Item item;
        EXPECT_TRUE(cache->GetEntryInfo(id, item));
        CString text;
        QDBNodeRef::Format(item, text);
        return std::string(text);
    };
    const std::string treeRef = reference(tree);
    BYTE* data = nullptr;
    DWORD size = 0;
    char* name = nullptr;
    DWORD extra = 0;
    const LoaderRequest notMine{"C:\\textures\\bark.jpg", &loaders};
    // -3 is the answer to a name that is not a usable reference, be it a file path or a reference
    // with a broken id.
    EXPECT_EQ(CQDBLoaderRegistration::ReadModelChunk(&notMine, &data, &size, &name, &extra), -3);
    const LoaderRequest broken{"*0;2;x;", &loaders};
    EXPECT_EQ(CQDBLoaderRegistration::ReadObjectChunk(&broken, &data, &size, &name, &extra), -3);
    const LoaderRequest treeRequest{treeRef.c_str(), &loaders};
    ASSERT_EQ(CQDBLoaderRegistration::ReadModelChunk(&treeRequest, &data, &size, &name, &extra), 0);
    EXPECT_EQ(size, 3u);
    // extra carries the encyclopaedia reference on to FinishModel, which uses it to look up the
    // plant row.
    EXPECT_EQ(extra, 12u);
    EXPECT_EQ(std::string(name), treeRef);
    auto* part = new LoadedPart_();
    CQDBLoaderRegistration::FinishModel(&loaders, data, name, extra, part);
    PlantGrowth growth;
    ASSERT_EQ(GetPlantGrowth(part, &growth), S_OK);
    // Centimetres become metres: 50 gives 0.5, 400 gives 4.0 and 30 gives 0.3. The speed stays as
    // it is.
    EXPECT_FLOAT_EQ(growth.heightFrom, 0.5f);
    EXPECT_FLOAT_EQ(growth.heightTo, 4.0f);
    EXPECT_FLOAT_EQ(growth.diameterFrom, 0.3f);
    EXPECT_FLOAT_EQ(growth.diameterTo, 0.0f);
    EXPECT_FLOAT_EQ(growth.speed, 2.5f);
    EXPECT_FLOAT_EQ(growth.widthRatio, growth.heightRatio); // no diameter to: the height ratio
    part->Release();

    // Encyclopaedia reference 0 runs no plant query.
    const std::string plainRef = reference(plain);
    const LoaderRequest plainRequest{plainRef.c_str(), &loaders};
    ASSERT_EQ(CQDBLoaderRegistration::ReadModelChunk(&plainRequest, &data, &size, &name, &extra), 0);
    platform::dao::SetStatementLogging(true);
    platform::dao::ClearStatementLog();
    part = new LoadedPart_();
    CQDBLoaderRegistration::FinishModel(&loaders, data, name, 0, part);
    for (const auto& statement : platform::dao::LoggedStatements())
        EXPECT_EQ(statement.sql.find("Tabelle1"), std::string::npos);
    EXPECT_EQ(GetPlantGrowth(part, &growth), S_FALSE);
    part->Release();

    // Only chunk 1: no further chunks.
    EXPECT_EQ(CQDBLoaderRegistration::ReadChunkSet(&treeRequest, &data, &size, &name, &extra), -1);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(CQDBLoaderRegistration::ReadChunkSet(&plainRequest, &data, &size, &name, &extra), 0);
    // set points into data, so it is not used after ReleaseChunkSet.
    const auto* set = reinterpret_cast<const CQDBLoaderRegistration::ChunkSet*>(data);
    // Bench has chunks 1 and 4; chunk 1 is the model itself and is left out of the set.
    ASSERT_EQ(set->count, 1u);
    EXPECT_EQ(set->entries[0].chunkId, 4u);
    CQDBLoaderRegistration::ReleaseChunkSet(&loaders, data, name, 0, nullptr);
    Close();
    ExitEngine();
}

} // namespace
