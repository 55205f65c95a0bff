// The database cache over three databases of 10 000 objects each in 1 000 folders (10 per folder),
// all below a materials root; folders with the same GUID in all three, so a merged folder lists 30
// objects. Every object carries a material naming one of 500 textures. Measured through the
// cache: listing a merged folder, a name search over all databases, a material search with the
// texture reference table against the databases' own search that decodes every material, and
// building the table.
#include "persistence/db/blob.h"
#include "persistence/db/cache.h"
#include "persistence/db/manager.h"
#include "persistence/db/schema.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/guid.h"

#include "bench/raw_database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

// The sizes are tied together: 10 000 objects over 1000 folders put 10 in a folder of one
// database, and over 500 textures they put 20 on a texture. Changing one changes the counts the
// benchmarks report.
constexpr uint32_t kDatabases = 3;
constexpr uint32_t kFolders = 1000;
constexpr uint32_t kObjects = 10000;
constexpr uint32_t kTextures = 500;

using benchdb::Exec;

// The GUID depends only on f, never on the database, and that is what lets the cache merge equal
// folders. The root uses 999999, well clear of folder numbers 0 to 999.
std::string FolderGuid(uint32_t f) {
    GUID guid{};
    guid.Data1 = 0x10000000u + f;
    guid.Data4[7] = 0x42;
    return platform::win32::GuidToString(guid);
}

// Produces the column bytes of a material that differs from the others only in its texture name.
// The record is turned into a blob first and then into the form stored in the Data column.
std::vector<uint8_t> MaterialChunk(uint32_t texture) {
    MaterialRecord record{};
    record.diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
    std::string name = "tex" + std::to_string(texture) + ".jpg";
    // The record keeps only a pointer to the characters, so name must stay alive and unchanged
    // until the blob has been made.
    record.colorTextureName = name.data();
    BYTE* blob = nullptr;
    DWORD size = 0;
    MaterialRecordToBlob(&record, &blob, &size);
    std::vector<uint8_t> column = persistence::db::EncodeBlob(blob, size);
    delete[] blob;
    return column;
}

// Works in two stages: the DAO layer creates the schema and the info row, then SQLite fills in the
// bulk of the rows directly. The inner block ends the DAO object's life before the same file is
// opened again.
void MakeDatabase(const std::string& path, uint32_t id) {
    {
        CDaoDatabase raw;
        raw.Create(path.c_str());
        persistence::db::CreateObjectDatabaseTables(raw);
        raw.Execute(
            ("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (" + std::to_string(id) + ", 1, 0, 31);")
                .c_str());
    }
    sqlite3* raw = benchdb::OpenRaw(path);
    // A single transaction spares a commit for each of the many thousand inserts below.
    Exec(raw, "BEGIN;");
    // String 1 has a use count of 2 because two rows name it: the info row and the root folder.
    Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (1, 2, 'Materials');");
    Exec(raw, "INSERT INTO tHier (ID, Parent, Name, Preview, GUID) VALUES (1, 0, 1, 0, '" +
                  FolderGuid(999999) + "');");
    Exec(raw, "INSERT INTO tRoots (RootID, Type) VALUES (1, 7);");
    for (uint32_t f = 0; f < kFolders; ++f) {
        // Node 1 is the root, so folders take 2 to 1001. The same number serves as the ID of the
        // folder's name: folder 500 is node 502 with string 502.
        const uint32_t node = 2 + f;
        Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (" + std::to_string(node) + ", 1, 'Folder " +
                      std::to_string(f) + "');");
        Exec(raw, "INSERT INTO tHier (ID, Parent, Name, Preview, GUID) VALUES (" + std::to_string(node) +
                      ", 1, " + std::to_string(node) + ", 0, '" + FolderGuid(f) + "');");
    }
    std::vector<std::vector<uint8_t>> chunks;
    for (uint32_t t = 0; t < kTextures; ++t)
        chunks.push_back(MaterialChunk(t));
    sqlite3_stmt* insertChunk = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO tChunks (ID, ChunkID, Data) VALUES (?, 1, ?);", -1, &insertChunk,
                       nullptr);
    for (uint32_t o = 0; o < kObjects; ++o) {
        // Names start at 1002, just after the last folder string. Object 1234 gets ID 1235, name
        // 2236 and folder node 236, which is folder 234.
        const uint32_t object = 1 + o, name = 1002 + o, folder = 2 + o % kFolders;
        Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (" + std::to_string(name) + ", 1, 'Object " +
                      std::to_string(o) + "');");
        Exec(raw, "INSERT INTO tObj (ID, Name, Preview, Tag, Threshold, EncycRef) VALUES (" +
                      std::to_string(object) + ", " + std::to_string(name) + ", 0, 0, 0, 0);");
        Exec(raw, "INSERT INTO tObjHierLink (Obj, Parent) VALUES (" + std::to_string(object) + ", " +
                      std::to_string(folder) + ");");
        // As 1000 is a multiple of 500, the objects of one folder share a texture. Texture 7 is
        // found in folders 7 and 507 only.
        const std::vector<uint8_t>& chunk = chunks[o % kTextures];
        sqlite3_bind_int(insertChunk, 1, static_cast<int>(object));
        // SQLITE_STATIC means SQLite does not copy the bytes. That works because chunks is no
        // longer changed and outlives the statement.
        sqlite3_bind_blob(insertChunk, 2, chunk.data(), static_cast<int>(chunk.size()), SQLITE_STATIC);
        sqlite3_step(insertChunk);
        sqlite3_reset(insertChunk);
    }
    sqlite3_finalize(insertChunk);
    Exec(raw, "COMMIT;");
    sqlite3_close(raw);
}

// Builds the databases, points the profile at them, then creates the manager and takes the cache
// from it. The order matters: no call here hands the manager a path, so the files and profile
// entries have to be in place first.
struct Setup {
    std::filesystem::path dir =
        std::filesystem::current_path() / ("bench_dbcache_" + std::to_string(getpid()));
    CWinApp app{"bench"};
    CQDBManagerImpl* manager = nullptr;
    CQDBCache* cache = nullptr;
    DBObjID folder{};
    std::vector<std::pair<CQDBDatabase*, DBObjID>> roots; // each database's own materials root

    Setup() {
        std::filesystem::create_directories(dir);
        // The profile file lies in the benchmark's own folder, so it is removed along with the
        // databases.
        CWinApp::SetText(&app.m_pszProfileName, (dir / "bench.ini").string().c_str());
        for (uint32_t d = 1; d <= kDatabases; ++d)
            MakeDatabase(Path(d), d);
        app.WriteProfileString("DB", "UserWriteDB", Path(1).c_str());
        // The highest index in use: the numbered entries are Path0 and WritablePath1.
        app.WriteProfileString("DB", "MaxIndex", "1");
        app.WriteProfileString("DB", "Path0", Path(2).c_str());
        app.WriteProfileString("DB", "WritablePath1", Path(3).c_str());
        manager = new CQDBManagerImpl;
        manager->SetOptions(1);
        manager->SetLanguage(0x0409);
        cache = static_cast<CQDBCache*>(manager->GetCache());
        qornVector<CQDBDatabase::RootInfoItem> merged;
        cache->GetRoots(merged);
        qornVector<Item> children;
        cache->GetHierChildren(merged.At(0).root, children, true);
        // Any folder would do, since each holds 10 objects per database and so 30 when merged.
        folder = children.At(500).id;
        // The IDs 1 to 3 are the ones MakeDatabase wrote to tInfo, and node 1 is the root in each
        // file.
        for (uint32_t d = 1; d <= kDatabases; ++d)
            roots.emplace_back(cache->GetDatabaseById(d), DBObjID{d, 1, CQDBDatabase::kNode});
        // Without the table the search meant to use it would measure something else, so the run
        // stops here.
        if (!cache->BuildTextureRefTable()) std::abort();
    }
    // The folder is removed last, after the references to the cache and the manager have been
    // given back.
    ~Setup() {
        cache->Release();
        manager->Release();
        std::filesystem::remove_all(dir);
    }
    std::string Path(uint32_t d) const { return (dir / ("db" + std::to_string(d) + ".mdb")).string(); }
};

// Built on first use, ahead of the caller's timed loop, and kept for the other benchmarks. The
// destructor removes the files when the program exits normally.
Setup& Shared() {
    static Setup setup;
    return setup;
}

// The caller owns the previews in a result list. The list keeps its now dangling pointers, so this
// must be its last use; the count is read beforehand.
void FreeAll(qornVector<Item>& items) {
    for (Item& item : items.storage())
        delete item.preview;
}
// These results carry two items each, the object and its node, and both have a preview to delete.
void FreeAll(qornVector<CQDBDatabase::ObjAndPosInfoItem>& items) {
    for (auto& item : items.storage()) {
        delete item.object.preview;
        delete item.node.preview;
    }
}

void BM_CacheListFolder(benchmark::State& state) {
    Setup& s = Shared();
    size_t count = 0;
    for (auto _ : state) {
        qornVector<Item> items;
        s.cache->GetNodeObjects(s.folder, items, true, nullptr);
        count = items.Size();
        FreeAll(items);
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_CacheListFolder)->Unit(benchmark::kMillisecond);

void BM_CacheNameSearch(benchmark::State& state) {
    Setup& s = Shared();
    size_t count = 0;
    for (auto _ : state) {
        qornVector<Item> found;
        // With * as a wildcard, the numbers 1, 10 to 19, 100 to 199 and 1000 to 1999 match: 1111
        // names in a database, 3333 in the three.
        s.cache->FindObjectsByName("Object 1*", found, kAnyRootType, true, nullptr);
        count = found.Size();
        FreeAll(found);
    }
    state.counters["found"] = static_cast<double>(count);
}
BENCHMARK(BM_CacheNameSearch)->Unit(benchmark::kMillisecond);

MaterialRecord Wanted() {
    MaterialRecord record{};
    record.diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
    // The returned record points at this array, so it is static; a local one would be gone when
    // the function returns.
    static char name[] = "tex7.jpg";
    record.colorTextureName = name;
    return record;
}

void BM_MaterialSearchWithTable(benchmark::State& state) {
    Setup& s = Shared();
    const MaterialRecord wanted = Wanted();
    size_t count = 0;
    for (auto _ : state) {
        qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
        // The start is an empty ID instead of one database's root. Texture 7 is carried by 20
        // objects in each database, 60 in total.
        s.cache->FindNodeObjectsByMaterial(DBObjID{}, &wanted, found, true, false, false, nullptr);
        count = found.Size();
        FreeAll(found);
    }
    state.counters["found"] = static_cast<double>(count);
}
BENCHMARK(BM_MaterialSearchWithTable)->Unit(benchmark::kMillisecond);

void BM_MaterialSearchWithoutTable(benchmark::State& state) {
    Setup& s = Shared();
    const MaterialRecord wanted = Wanted();
    size_t count = 0;
    for (auto _ : state) {
        // The count is summed over the databases, so it starts again on each pass; otherwise it
        // would grow with the number of iterations.
        count = 0;
        for (auto& [database, root] : s.roots) {
            qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
            // Calling the database directly goes round the cache and its table. The search starts
            // at that database's own root, and the remaining arguments match the search with the
            // table.
            database->FindNodeObjectsByMaterial(root, &wanted, found, true, false, false, nullptr);
            count += found.Size();
            FreeAll(found);
        }
    }
    state.counters["found"] = static_cast<double>(count);
}
BENCHMARK(BM_MaterialSearchWithoutTable)->Unit(benchmark::kMillisecond);

// Rebuilds the table of the shared cache, covering 3 x 10 000 materials.
void BM_BuildTextureTable(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state)
        s.cache->BuildTextureRefTable();
    state.counters["materials"] = static_cast<double>(kDatabases * kObjects);
}
// The fixed count replaces the library's own choice of how many passes to run.
BENCHMARK(BM_BuildTextureTable)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
