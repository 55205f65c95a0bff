// Objects saved into database chunks through the database saver and loaded back through the
// database loader, on a database file made from the schema; every case ends with the file's
// consistency check.
#include "persistence/db/database_impl.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/schema.h"
#include "persistence/dbio/db_loader.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using persistence::CQDBLoader;
using persistence::CQDBSaver;
using qornvis::qvhMaterialWrapper;

constexpr uint32_t kDb = 7;

// Gives each test an open database with a single root entry. The inner scope in SetUp ends the raw
// connection before the same file is opened through the implementation class.
class DBLoaderSaver : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = (dir.path() / "objects.mdb").string();
        {
            CDaoDatabase raw;
            raw.Create(path.c_str());
            persistence::db::CreateObjectDatabaseTables(raw);
            raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
            raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Catalogue');");
        }
        db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, false, 31);
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(db->AddRoot(root, 1, "Root", nullptr, nullptr));
    }
    void TearDown() override {
        // The database is released before the check, which works on the file by its path. The null
        // test covers a SetUp that stopped before the database was open.
        if (db) db->Release();
        db = nullptr;
        EXPECT_EQ(wq5test::Inconsistencies(path), std::vector<std::string>{});
        EngineTest::TearDown();
    }
    // Adds an object under the root. It uses EXPECT because the ASSERT macros return without a
    // value and so cannot stand in a function that returns one.
    DBObjID Object(const char* name) {
        DBObjID id;
        EXPECT_TRUE(db->AddObject(id, root, name, nullptr, nullptr));
        return id;
    }
    // Reads the file by path, past the open database object, so the tests see what has really been
    // stored.
    std::vector<std::string> Rows(const std::string& sql) { return wq5test::Rows(path, sql); }

    wq5test::TempDir dir;
    std::string path;
    CQDBDatabaseImpl* db = nullptr;
    DBObjID root;
};

TEST_F(DBLoaderSaver, StringIdsAreRecordedOncePerChunk) {
    const DBObjID object = Object("Chair");
    CQDBSaver saver(db, object);
    const uint32_t alpha = saver.GetStringID("alpha");
    ASSERT_NE(alpha, 0u);
    EXPECT_EQ(saver.GetStringID("alpha"), alpha);
    const uint32_t beta = saver.GetStringID("beta");
    // Asking for "alpha" twice gave the same id and left one entry in the pending list, which
    // keeps the order of first use.
    EXPECT_EQ(saver.PendingStringIds(), (std::vector<uint32_t>{alpha, beta}));
    const BYTE data[] = {1, 2, 3};
    ASSERT_TRUE(saver.WriteChunk(1, data, sizeof data));
    // A successful write files the pending ids under its chunk and empties the list, so the next
    // chunk starts afresh.
    EXPECT_TRUE(saver.PendingStringIds().empty());
    // A later chunk takes its own use of a text met before.
    EXPECT_EQ(saver.GetStringID("alpha"), alpha);
    ASSERT_TRUE(saver.WriteChunk(496, data, sizeof data));
    EXPECT_EQ(Rows("SELECT ChunkID || ':' || StringID FROM tChunkStrRef ORDER BY ChunkID, StringID;"),
              (std::vector<std::string>{"1:" + std::to_string(alpha), "1:" + std::to_string(beta),
                                        "496:" + std::to_string(alpha)}));
    // Three requests for "alpha" count as two uses, one for each chunk that holds it.
    EXPECT_EQ(Rows("SELECT use FROM tStrings WHERE ID=" + std::to_string(alpha) + ";"),
              std::vector<std::string>{"2"});
}

TEST_F(DBLoaderSaver, StringsOfAChunkThatIsNotWrittenAreReleased) {
    const DBObjID object = Object("Chair");
    {
        // A hierarchy row has no chunks: the write fails.
        CQDBSaver saver(db, root);
        saver.GetStringID("lost");
        EXPECT_FALSE(saver.WriteChunk(1, reinterpret_cast<const BYTE*>("x"), 1));
        // The failed write must drop the pending ids as well; otherwise the next chunk written
        // would claim them.
        EXPECT_TRUE(saver.PendingStringIds().empty());
    }
    {
        // Texts asked for and never written with a chunk.
        CQDBSaver saver(db, object);
        // Nothing is written here, so it is the saver's destructor that gives the use back. The
        // inner scope makes it run before the query below.
        saver.GetStringID("forgotten");
    }
    // Only the use count matters: a row may remain in tStrings as long as its count is 0.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM tStrings WHERE en IN ('lost', 'forgotten') AND use > 0;"),
              std::vector<std::string>{"0"});
}

TEST_F(DBLoaderSaver, FinishWithoutMaterialsWritesNothing) {
    const DBObjID object = Object("Chair");
    CQDBSaver saver(db, object);
    // 0 stands for no material; real ids start at 1, as the next test shows.
    EXPECT_EQ(saver.AddMaterial(nullptr), 0);
    EXPECT_TRUE(saver.Finish());
    EXPECT_FALSE(db->HasChunk(object, persistence::kDBMaterialChunk));
}

TEST_F(DBLoaderSaver, SavedObjectLoadsBackWithItsStringsAndMaterials) {
    const DBObjID object = Object("Chair");
    // Blobs keep colours in eight bits a channel: these survive them exactly.
    qvhMaterialWrapper red(204 / 255.0f, 51 / 255.0f, 0.0f, 1.0f),
        blue(0.0f, 51 / 255.0f, 1.0f, 102 / 255.0f);
    uint32_t name = 0, label = 0;
    uint16_t first = 0, second = 0;
    {
        CQDBSaver saver(db, object);
        name = saver.GetStringID("seat cushion");
        label = saver.GetStringID("leg");
        // Ids are handed out from 1 in order of first use, and adding the same material again
        // returns its first id.
        first = saver.AddMaterial(red.Get());
        EXPECT_EQ(saver.AddMaterial(red.Get()), first);
        second = saver.AddMaterial(blue.Get());
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        // The object's own data: its string and material ids.
        BYTE data[12];
        // Two 32-bit string ids at offsets 0 and 4 and two 16-bit material ids at 8 and 10 fill
        // the 12 bytes. The same offsets are read back below.
        platform::base::StoreU32(data, name);
        platform::base::StoreU32(data + 4, label);
        platform::base::StoreU16(data + 8, first);
        platform::base::StoreU16(data + 10, second);
        ASSERT_TRUE(saver.WriteChunk(persistence::kDBObjectDataChunk, data, sizeof data));
        // The materials reach their own chunk here, so leaving out Finish would leave the ids in
        // the data chunk without anything to refer to.
        ASSERT_TRUE(saver.Finish());
    }
    ASSERT_TRUE(db->HasChunk(object, persistence::kDBMaterialChunk));

    CQDBLoader loader(db, object);
    Material_* material = nullptr;
    EXPECT_FALSE(loader.GetMaterial(0, &material));
    EXPECT_FALSE(loader.MaterialsLoaded()); // id 0 reads no chunk
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(db->ReadChunk(object, persistence::kDBObjectDataChunk, data, size));
    ASSERT_EQ(size, 12u);
    CString text;
    // The ids are taken from the bytes read back and not from the variables above, so the test
    // follows the path a real load takes.
    ASSERT_TRUE(loader.GetString(platform::base::LoadU32(data), text));
    EXPECT_EQ(text, CString("seat cushion"));
    ASSERT_TRUE(loader.GetString(platform::base::LoadU32(data + 4), text));
    EXPECT_EQ(text, CString("leg"));
    for (const auto& [id, wrapper] : {std::pair{platform::base::LoadU16(data + 8), &red},
                                      std::pair{platform::base::LoadU16(data + 10), &blue}}) {
        ASSERT_TRUE(loader.GetMaterial(id, &material)) << id;
        // Both records are copies that the test must free, and the material is released on each
        // turn before the next one overwrites the pointer.
        MaterialRecord* stored = wrapper->GetRecord();
        MaterialRecord* back = nullptr;
        ASSERT_EQ(GetMaterialRecord(material, &back), S_OK);
        BYTE equal = 0;
        EXPECT_EQ(MaterialRecordsEqual(stored, back, &equal), S_OK);
        EXPECT_TRUE(equal) << id;
        FreeMaterialRecord(&stored);
        FreeMaterialRecord(&back);
        QVReleaseMaterial(&material);
    }
    db->FreeBuffer(data);
    // Two materials were saved, so 3 is the first id past the end.
    EXPECT_FALSE(loader.GetMaterial(3, &material));
    EXPECT_EQ(material, nullptr);
}

TEST_F(DBLoaderSaver, WithoutChunk2NoMaterialAndStringsComeFromTheDatabase) {
    const DBObjID object = Object("Chair");
    // AddString takes a use that belongs to no chunk, so the test returns it itself at the end.
    const uint32_t id = db->AddString("plain");
    CQDBLoader loader(db, object);
    EXPECT_EQ(loader.StringCount(), 0u);
    Material_* material = nullptr;
    // These ids would be valid for an object with two saved materials; without the material chunk
    // both must fail.
    for (uint16_t materialId : {1, 2})
        EXPECT_FALSE(loader.GetMaterial(materialId, &material));
    CString text;
    ASSERT_TRUE(loader.GetString(id, text));
    EXPECT_EQ(text, CString("plain"));
    EXPECT_FALSE(loader.GetString(id + 1000, text));
    EXPECT_TRUE(db->ReleaseString(id));
}

TEST_F(DBLoaderSaver, ReferencesLoadChunk1OfTheObjectTheyName) {
    const DBObjID target = Object("Lamp"), holder = Object("Room");
    const BYTE payload[] = {'l', 'a', 'm', 'p'};
    ASSERT_TRUE(db->WriteChunk(target, persistence::kDBObjectDataChunk, payload, sizeof payload));
    CQDBDatabase::HierObjInfoItem entry;
    ASSERT_TRUE(db->GetEntryInfo(target, entry));
    // The text form carries the database id, so it is set before formatting.
    entry.id.dbId = kDb;
    CString reference;
    ASSERT_TRUE(QDBNodeRef::Format(entry, reference));
    // rfind from position 0 can match just at the start, which makes this a test for the prefix.
    ASSERT_EQ(std::string(reference).rfind("*0;", 0), 0u);

    std::vector<uint32_t> ids;
    // The first text is the proper reference. The others are near misses: a leading space, the
    // star cut off, and an object 999 with a malformed GUID.
    for (const std::string& text : {std::string(reference), " " + std::string(reference),
                                    std::string(reference).substr(1), std::string("*0;7;999;{x};")})
        ids.push_back(db->AddString(text.c_str()));
    CQDBLoader loader(db, holder);
    CString text;
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(loader.LoadReference(ids[0], text, &data, &size));
    EXPECT_EQ(text, reference);
    ASSERT_EQ(size, sizeof payload);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "lamp");
    // The payload is given back before the failing calls below reuse data and size.
    loader.ReleaseReference(data, size);
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_FALSE(loader.LoadReference(ids[i], text, &data, &size)) << i;
    // String id 0 stands for no text, so there is nothing to follow.
    EXPECT_FALSE(loader.LoadReference(0, text, &data, &size));
    // Gives back the uses taken by AddString, before TearDown checks the file.
    for (uint32_t id : ids)
        db->ReleaseString(id);
}

} // namespace
