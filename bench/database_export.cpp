// The database export between two SQLite object databases: 2 000 objects in one folder, each a
// material whose colour texture names one of 100 texture objects of the source. Every run exports
// the folder into a new empty target, so the textures are copied once per run and every object is
// one transaction of the target. Reported: objects per second and the heap's peak during a run.
#include "bench/heap_accounting.h"

#include "converter/dbui/db_export.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/manager.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/schema.h"
#include "platform/mfc/winapp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using DBObjID = CQDBDatabase::DBObjID;

constexpr uint32_t kObjects = 2000;
constexpr uint32_t kTextures = 100;
// The manager later opens the source by this id, so it must equal the DBID that MakeEmpty writes
// into the source file.
constexpr uint32_t kSourceId = 701;
// This is a base rather than an id in use: the run counter is added after its increment, so the
// first target gets 702 + 1 = 703 and no target shares an id with the source, 701.
constexpr uint32_t kTargetId = 702;

class BenchApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// Creates the file, then its tables, then the rows that describe it. The tables have to exist
// before the two inserts, and the Name value 1 in tInfo matches the ID of the tStrings row that
// holds the text 'Bench'.
void MakeEmpty(const std::string& path, uint32_t id) {
    CDaoDatabase raw;
    raw.Create(path.c_str());
    persistence::db::CreateObjectDatabaseTables(raw);
    raw.Execute(("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (" + std::to_string(id) + ", 1, 0, 31);")
                    .c_str());
    raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Bench');");
}

// Builds the text form of a node reference from the entry's stored info. The id is assigned after
// GetEntryInfo so that the formatted text carries the id asked for, whatever the call left in the
// item. The result is a std::string of its own and outlives the local CString.
std::string Ref(CQDBDatabase* db, const DBObjID& id) {
    CQDBDatabase::HierObjInfoItem item;
    db->GetEntryInfo(id, item);
    item.id = id;
    CString text;
    QDBNodeRef::Format(item, text);
    return text.GetString();
}

// Built in a fixed order: the source is filled through a directly opened database, that database
// is released, the profile is written, and then the manager opens the same file. The export uses
// only the manager's handle.
struct Setup {
    fs::path folder;
    BenchApp* app = nullptr;
    CQDBManagerImpl* manager = nullptr;
    CQDBDatabase* source = nullptr;
    std::string folderRef, rootRef;
    // Grows by one per timed pass and is not reset between calls of the benchmark, so each target
    // gets a file name and an id of its own.
    int run = 0;

    Setup() {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/wq5_bench_export_XXXXXX";
        folder = mkdtemp(pattern);
        const std::string sourcePath = (folder / "source.mdb").string();
        MakeEmpty(sourcePath, kSourceId);
        CQDBDatabaseImpl* db =
            CQDBDatabaseImpl::Open(kSourceId, nullptr, sourcePath.c_str(), 0x0409, false, 31);
        // The whole fill as one transaction.
        db->GetDaoDatabase(false)->m_pWorkspace->BeginTrans();
        DBObjID root, node, textures;
        db->AddRoot(root, 1, "Objects", nullptr, nullptr);
        db->AddHierNode(node, root, "Folder", nullptr, nullptr);
        db->AddRoot(textures, 6, "Textures", nullptr, nullptr);
        std::vector<std::string> textureRefs;
        std::vector<uint8_t> picture(4096);
        // The cast keeps the low byte, so the pattern repeats after 256 bytes: i = 37 gives 259,
        // stored as 3.
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint8_t>(i * 7);
        for (uint32_t t = 0; t < kTextures; ++t) {
            DBObjID id;
            db->AddObject(id, textures, ("texture " + std::to_string(t)).c_str(), nullptr, nullptr);
            db->WriteChunk(id, 1, picture.data(), static_cast<uint32_t>(picture.size()));
            // References are kept in creation order, so index t names texture t when the materials
            // are filled in below.
            textureRefs.push_back(Ref(db, id));
        }
        for (uint32_t o = 0; o < kObjects; ++o) {
            MaterialRecord record{};
            record.diffuse = {0.5f, 0.4f, 0.3f, 1.0f};
            // The record only points into textureRefs. That vector is no longer changed in this
            // loop, so the pointer stays valid while the blob is made. The modulo spreads the
            // materials evenly: objects 0, 100, 200 and so on share texture 0, and each texture is
            // named by 20 objects.
            record.colorTextureName = textureRefs[o % kTextures].data();
            BYTE* blob = nullptr;
            DWORD size = 0;
            MaterialRecordToBlob(&record, &blob, &size);
            DBObjID id;
            db->AddObject(id, node, ("object " + std::to_string(o)).c_str(), nullptr, nullptr);
            db->WriteChunk(id, 1, blob, size);
            // MaterialRecordToBlob hands over a new array for each record, which this loop owns
            // and must free with delete[].
            delete[] blob;
        }
        db->GetDaoDatabase(false)->m_pWorkspace->CommitTrans();
        // Both references are read while the database is still open, since Ref queries it.
        folderRef = Ref(db, node);
        rootRef = Ref(db, root);
        db->Release();

        app = new BenchApp;
        // The profile name has to be set before the first WriteProfileString, so that the entries
        // go to the ini file in the bench folder.
        CWinApp::SetText(&app->m_pszProfileName, (folder / "bench.ini").string().c_str());
        // No call below hands the manager a path. The source's path appears only in this entry, so
        // it must be written before OpenDatabases.
        app->WriteProfileString("DB", "UserWriteDB", sourcePath.c_str());
        app->WriteProfileString("DB", "MaxIndex", "-1");
        manager = new CQDBManagerImpl;
        manager->SetOptions(1);
        std::vector<CString> missing;
        manager->OpenDatabases(missing, false);
        app->SetDatabaseManager(manager);
        manager->SetLanguage(0x0409);
        source = manager->OpenDatabase(kSourceId, false);
    }
};

// The setup is built on the first call and shared afterwards. It is held by pointer and not
// deleted, so no destructor of it runs at process exit.
Setup& TheSetup() {
    static Setup* setup = new Setup;
    return *setup;
}

void BM_ExportObjectsWithTextures(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.source) {
        state.SkipWithError("the source database did not open");
        return;
    }
    double peakMB = 0;
    uint32_t exported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter is raised here, before the id is computed on the next line: the first pass
        // makes target0.mdb with id 703.
        const std::string target = (s.folder / ("target" + std::to_string(s.run++) + ".mdb")).string();
        MakeEmpty(target, kTargetId + static_cast<uint32_t>(s.run));
        ExportSettings settings;
        settings.targetPath = target.c_str();
        std::vector<CString> items{s.folderRef.c_str()}, roots{s.rootRef.c_str()};
        ExportSummary summary;
        heap_accounting::PeakS peak;
        // Measuring starts after the target, the settings and the lists exist, so their making
        // does not count towards the peak of the export.
        peak.start();
        state.ResumeTiming();
        const bool ok = ExportToDatabase(s.source, settings, items, roots, &summary);
        state.PauseTiming();
        peakMB = std::max(peakMB, peak.stopMB());
        // Only the exact count passes: 2000 materials, with the 100 copied textures not included
        // in the number.
        if (!ok || summary.objects != kObjects) state.SkipWithError("the export did not copy every object");
        exported += summary.objects;
        std::filesystem::remove(target);
        // The timer has to run again before the next pass, because that pass begins by pausing it.
        state.ResumeTiming();
    }
    // The sum covers all passes, 3 × 2000 = 6000 objects, and is divided by the wall-clock time
    // because the benchmark is registered with UseRealTime.
    state.counters["objects_per_second"] = benchmark::Counter(exported, benchmark::Counter::kIsRate);
    state.counters["peak_heap_MB"] = peakMB;
}
BENCHMARK(BM_ExportObjectsWithTextures)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
