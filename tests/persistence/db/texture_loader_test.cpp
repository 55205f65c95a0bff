// The database texture loader: a load name that refers to an object of the database gives that
// object's chunk 1; anything else gives no bytes. The loader holds the database while it lives.
#include "persistence/db/database_impl.h"
#include "persistence/db/schema.h"
#include "persistence/db/texture_loader.h"
#include "platform/win32/guid.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextureLoader, LoadsChunkOneOfTheReferredObject) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "objects.mdb").string();
    {
        // Open below is given id 7, the DBID of this tInfo row, and the references name it too.
        // The inner scope ends the raw connection before the file is opened again.
        CDaoDatabase raw;
        raw.Create(path.c_str());
        persistence::db::CreateObjectDatabaseTables(raw);
        raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
        raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Textures');");
    }
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(7, nullptr, path.c_str(), 0x0409, false, 31);
    ASSERT_NE(db, nullptr);
    CQDBDatabase::DBObjID root, object, bare;
    ASSERT_TRUE(db->AddRoot(root, 1, "Textures", nullptr, nullptr));
    ASSERT_TRUE(db->AddObject(object, root, "wood.png", nullptr, nullptr));
    ASSERT_TRUE(db->AddObject(bare, root, "no data", nullptr, nullptr));
    const uint8_t texture[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    ASSERT_TRUE(db->WriteChunk(object, 1, texture, sizeof texture));
    // The object bare has a chunk 2 but no chunk 1, so its reference names a real object that
    // still yields no bytes.
    ASSERT_TRUE(db->WriteChunk(bare, 2, texture, sizeof texture));
    // Builds the reference by hand from the stored GUID, which keeps this test independent of the
    // formatting code.
    auto reference = [&](const CQDBDatabase::DBObjID& id) {
        CQDBDatabase::HierObjInfoItem item;
        EXPECT_TRUE(db->GetEntryInfo(id, item));
        return "*0;7;" + std::to_string(id.id) + ";" + platform::win32::GuidToString(item.guid) + ";";
    };

    // Both references are made before the Release below, while the test still holds its own
    // reference to the database.
    const std::string wood = reference(object), noData = reference(bare);
    auto* loader = new CutilDBITexLoad(db);
    db->Release(); // the loader's reference keeps the database open
    EXPECT_TRUE(loader->AcceptOversizeTexture("big.png", 4096, 4096, 1u << 26));
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(loader->GetTextureSourceBytes(wood.c_str(), &bytes, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size),
              std::string(reinterpret_cast<const char*>(texture), sizeof texture));
    // The bytes go back to the loader that handed them out, before the pointer is used again.
    loader->FreeTextureSourceBytes(bytes, size);

    // In turn: an object without chunk 1, a plain file name, and a reference to database 8 where
    // this one is 7.
    for (const std::string& name : {noData, std::string("wood.png"),
                                    std::string("*0;8;1;") + "{00000000-0000-0000-0000-000000000001};"}) {
        SCOPED_TRACE(name);
        // A non-null start shows that a refused name clears the pointer.
        bytes = reinterpret_cast<const BYTE*>(&size);
        EXPECT_FALSE(loader->GetTextureSourceBytes(name.c_str(), &bytes, &size));
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_FALSE(loader->GetTextureSourceBytes(nullptr, &bytes, &size));
    delete loader;

    // With no database even the reference that worked above gives nothing.
    CutilDBITexLoad none(nullptr);
    EXPECT_FALSE(none.GetTextureSourceBytes(wood.c_str(), &bytes, &size));
}

} // namespace
