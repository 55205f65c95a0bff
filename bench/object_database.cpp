// An object database of 10 000 objects in 1 000 folders (10 each, except the first folder, which
// holds 1 000 with 64 x 64 previews): listing that folder by names and with previews, a name search
// over all objects, the binary field format on 16 MB both ways (compressible and random), and
// objects added with a name and a preview, each a durable commit. Rates are per second of wall time.
#include "bench/heap_accounting.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"

#include "bench/raw_database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

// Times listing, search, blob and insert paths of an object database on SQLite files made on the
// spot. Shared builds one Synthetic on first use, and the listing, search and insert benchmarks
// work on its open connection; the insert benchmark is registered last and writes to a folder the
// listings don't read. The blob benchmarks leave that database alone and use a BlobFile with a
// single tChunks row. Files are created in the working directory and removed by the destructors.
constexpr uint32_t kFolders = 1000;
constexpr uint32_t kObjects = 10000;
constexpr uint32_t kBigFolder = 1000; // objects in the first folder
constexpr uint32_t kPreviewSide = 64;
constexpr uint32_t kBlobBytes = 16u << 20;

// The process id keeps concurrent runs apart. The side files are removed too, since SQLite could
// take a leftover journal or WAL for part of the new database. A file that doesn't exist is no
// problem, as the result of remove is not read.
std::string FreshPath(const char* name) {
    const std::string path = std::string("bench_objdb_") + name + "_" + std::to_string(getpid()) + ".mdb";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    return path;
}

// Draws an opaque gradient that the caller has to delete. Coordinates run to 63, so x * 4 reaches
// 252 and still fits a byte with the seeds 0 and 3 used here; a larger seed would wrap around.
Gdiplus::Bitmap* Preview(uint32_t seed) {
    auto* bitmap = new Gdiplus::Bitmap(kPreviewSide, kPreviewSide, Gdiplus::PixelFormat32bppARGB);
    for (uint32_t y = 0; y < kPreviewSide; ++y)
        for (uint32_t x = 0; x < kPreviewSide; ++x)
            bitmap->SetPixel(static_cast<INT>(x), static_cast<INT>(y),
                             Gdiplus::Color(255, static_cast<BYTE>(x * 4 + seed), static_cast<BYTE>(y * 4),
                                            static_cast<BYTE>((x ^ y) * 4)));
    return bitmap;
}

using benchdb::Exec;

// The synthetic database, made once: the schema through the DAO layer, the rows in one raw
// transaction (filling it through the interface would cost one durable commit per row), and one
// preview made by the interface and copied to every object of the first folder.
struct Synthetic {
    std::string path = FreshPath("synthetic");
    CQDBDatabaseImpl* db = nullptr;
    // Node 1 is the root and folder f gets node 2 + f, so the first folder is node 2.
    DBObjID bigFolder{0, 2, CQDBDatabase::kNode};

    Synthetic() {
        {
            // The inner braces end this connection's life before OpenRaw opens the same file.
            CDaoDatabase raw;
            raw.Create(path.c_str());
            persistence::db::CreateObjectDatabaseTables(raw);
            raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (1, 1, 0, 31);");
        }
        sqlite3* raw = benchdb::OpenRaw(path);
        Exec(raw, "BEGIN;");
        // Strings: 1 the catalogue, 2..1001 the folders, 1002.. the objects. Nodes: 1 the root,
        // 2..1001 the folders.
        Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (1, 2, 'Catalogue');");
        Exec(raw, "INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 1, 0);");
        Exec(raw, "INSERT INTO tRoots (RootID, Type) VALUES (1, 1);");
        for (uint32_t f = 0; f < kFolders; ++f) {
            const uint32_t node = 2 + f;
            Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (" + std::to_string(node) + ", 1, 'Folder " +
                          std::to_string(f) + "');");
            Exec(raw, "INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (" + std::to_string(node) +
                          ", 1, " + std::to_string(node) + ", 0);");
        }
        for (uint32_t o = 0; o < kObjects; ++o) {
            const uint32_t id = 1 + o, name = 1002 + o;
            // Objects 0 to 999 go to node 2, the others round nodes 3 to 1001: object 1000 to 3,
            // 1998 to 1001, 1999 to 3 again. As 9 000 = 9 * 999 + 9, nodes 3 to 11 receive ten
            // objects and the rest nine.
            const uint32_t folder = o < kBigFolder ? 2 : 3 + (o - kBigFolder) % (kFolders - 1);
            Exec(raw, "INSERT INTO tStrings (ID, use, en) VALUES (" + std::to_string(name) + ", 1, 'Object " +
                          std::to_string(o) + "');");
            Exec(raw, "INSERT INTO tObj (ID, Name, Preview, Tag, Threshold, EncycRef) VALUES (" +
                          std::to_string(id) + ", " + std::to_string(name) + ", 0, 0, 0, 0);");
            Exec(raw, "INSERT INTO tObjHierLink (Obj, Parent) VALUES (" + std::to_string(id) + ", " +
                          std::to_string(folder) + ");");
        }
        Exec(raw, "COMMIT;");
        sqlite3_close(raw);

        db = CQDBDatabaseImpl::Open(1, nullptr, path.c_str(), 0x0409, false, 31);
        Gdiplus::Bitmap* bitmap = Preview(0);
        const uint32_t picture = db->AddPicture(bitmap);
        delete bitmap;
        // Released before the raw connection changes rows and opened again afterwards, so the
        // interface carries nothing over from before the change.
        db->Release();

        sqlite3_open(path.c_str(), &raw);
        Exec(raw, "BEGIN;");
        // Picture 100000 + o belongs to object ID o + 1, which the UPDATE writes as 100000 + ID -
        // 1: object 6 gets picture 100005. With a row per object, a listing has 1 000 separate
        // blobs to read. The source row may be deleted only once the copies are made.
        for (uint32_t o = 0; o < kBigFolder; ++o)
            Exec(raw, "INSERT INTO tPic (ID, use, Pic) SELECT " + std::to_string(100000 + o) +
                          ", 1, Pic FROM tPic WHERE ID = " + std::to_string(picture) + ";");
        Exec(raw,
             "UPDATE tObj SET Preview = 100000 + ID - 1 WHERE ID <= " + std::to_string(kBigFolder) + ";");
        Exec(raw, "DELETE FROM tPic WHERE ID = " + std::to_string(picture) + ";");
        Exec(raw, "COMMIT;");
        sqlite3_close(raw);
        db = CQDBDatabaseImpl::Open(1, nullptr, path.c_str(), 0x0409, false, 31);
    }
    ~Synthetic() {
        // The connection goes first, so that the files are no longer in use when they are removed.
        db->Release();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::remove((path + suffix).c_str());
    }
};

Synthetic& Shared() {
    // The static is built on the first call. The benchmarks call this ahead of their loops, which
    // keeps the building out of the measured time.
    static Synthetic synthetic;
    return synthetic;
}

void FreePreviews(qornVector<Item>& items) {
    for (Item& item : items.storage())
        delete item.preview;
}

void BM_ListFolderNames(benchmark::State& state) {
    Synthetic& s = Shared();
    size_t count = 0;
    for (auto _ : state) {
        qornVector<Item> items;
        // The true argument asks for names only, so there are no bitmaps to free afterwards.
        s.db->GetNodeObjects(s.bigFolder, items, true, nullptr);
        count = items.storage().size();
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_ListFolderNames)->Unit(benchmark::kMillisecond);

void BM_ListFolderWithPreviews(benchmark::State& state) {
    Synthetic& s = Shared();
    size_t count = 0;
    long long peak = 0;
    for (auto _ : state) {
        qornVector<Item> items;
        // The peak is set back to the live count and counting is on just for the call, so the
        // difference is what the listing itself adds at its highest point. The base is read anew
        // each time, so whatever the count carries over from the previous iteration cancels out.
        heap_accounting::peak = heap_accounting::live.load();
        const long long base = heap_accounting::live.load();
        heap_accounting::counting = true;
        s.db->GetNodeObjects(s.bigFolder, items, false, nullptr);
        heap_accounting::counting = false;
        peak = heap_accounting::peak.load() - base;
        count = items.storage().size();
        FreePreviews(items);
    }
    // The bare pixels at 4 bytes each: 1 000 * 64 * 64 * 4 = 16 384 000 bytes. A ratio near 1
    // means the listing needs little heap beyond the bitmaps it returns. The test below avoids a
    // division by zero when nothing was listed.
    const double decoded = static_cast<double>(count) * kPreviewSide * kPreviewSide * 4;
    state.counters["objects"] = static_cast<double>(count);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_over_decoded"] = decoded > 0 ? static_cast<double>(peak) / decoded : 0;
}
BENCHMARK(BM_ListFolderWithPreviews)->Unit(benchmark::kMillisecond);

void BM_FindObjectsByName(benchmark::State& state) {
    Synthetic& s = Shared();
    size_t count = 0;
    for (auto _ : state) {
        qornVector<Item> found;
        // With * as a wildcard the pattern fits objects 1, 10 to 19, 100 to 199 and 1000 to 1999,
        // which makes 1 + 10 + 100 + 1000 = 1111 names.
        s.db->FindObjectsByName("Object 1*", found, kAnyRootType, true, nullptr);
        count = found.storage().size();
    }
    state.counters["found"] = static_cast<double>(count);
}
BENCHMARK(BM_FindObjectsByName)->Unit(benchmark::kMillisecond);

// The compressible bytes are runs of 64 equal values that repeat every 7 * 64 = 448 bytes. The
// random ones come from a fixed seed, so every run packs the same data.
std::vector<uint8_t> Payload(bool compressible) {
    std::vector<uint8_t> bytes(kBlobBytes);
    if (compressible) {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>((i / 64) % 7);
    } else {
        std::mt19937 random(7);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
    }
    return bytes;
}

// One chunk row of its own file, written in one transaction per iteration.
struct BlobFile {
    std::string path;
    CDaoDatabase database;
    explicit BlobFile(const char* name) : path(FreshPath(name)) {
        database.Create(path.c_str());
        persistence::db::CreateObjectDatabaseTables(database);
    }
    ~BlobFile() {
        // Closed by hand because members are destroyed only after this body, by which time the
        // files would already have been removed.
        database.Close();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::remove((path + suffix).c_str());
    }
    void Write(const std::vector<uint8_t>& bytes) {
        // DELETE * is DAO syntax that SQLite itself rejects, so the statement has to go through
        // CDaoDatabase. Emptying the table first keeps it at one row however many iterations run.
        database.Execute("DELETE * FROM tChunks;", dbFailOnError);
        CQDBRecordSet table(&database);
        table.OpenTable("tChunks");
        // Fields are set between AddNew and Update; the row is stored only by Update.
        table.AddNew();
        table.SetFieldLong("ID", 1);
        table.SetFieldLong("ChunkID", 3);
        table.SetFieldBlob("Data", bytes.data(), static_cast<uint32_t>(bytes.size()));
        table.Update();
    }
};

void BM_SetFieldBlob(benchmark::State& state) {
    // Argument 1 selects the compressible payload and 0 the random one.
    const std::vector<uint8_t> bytes = Payload(state.range(0) != 0);
    BlobFile file(state.range(0) ? "set_compressible" : "set_random");
    for (auto _ : state)
        file.Write(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobBytes);
    state.SetLabel(state.range(0) ? "compressible" : "random");
}
BENCHMARK(BM_SetFieldBlob)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GetFieldBlob(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Payload(state.range(0) != 0);
    BlobFile file(state.range(0) ? "get_compressible" : "get_random");
    file.Write(bytes);
    for (auto _ : state) {
        // A new record set per iteration puts the query into the measured time. Data is the only
        // column selected, hence field 0 below.
        CQDBRecordSet rs(&file.database, "SELECT Data FROM tChunks;", true);
        // GetFieldBlob hands over an array that the caller frees. Starting from null makes the
        // delete[] harmless if nothing was read.
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!rs.GetFieldBlob(0, data, size) || size != kBlobBytes)
            state.SkipWithError("blob did not read back");
        delete[] data;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobBytes);
    state.SetLabel(state.range(0) ? "compressible" : "random");
}
BENCHMARK(BM_GetFieldBlob)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// AddObject with a name and a 64 x 64 preview into a folder of the synthetic size; every call is
// its own durable commit.
void BM_AddObjectWithPreview(benchmark::State& state) {
    Synthetic& s = Shared();
    Gdiplus::Bitmap* bitmap = Preview(3);
    // Node 500 is not the big folder, so the listings' count stays at 1 000. This folder grows by
    // one object per iteration.
    DBObjID folder{1, 500, CQDBDatabase::kNode};
    uint32_t n = 0;
    for (auto _ : state) {
        DBObjID out;
        const std::string name = "Added " + std::to_string(n++);
        if (!s.db->AddObject(out, folder, name.c_str(), bitmap, nullptr))
            state.SkipWithError("AddObject failed");
    }
    // AddObject only borrows the bitmap: the same one is passed in every iteration and freed once
    // here.
    delete bitmap;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AddObjectWithPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
