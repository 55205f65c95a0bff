// Nothing is lost when an export dies: a child process exports a larger source and is killed at
// random moments; the target must open with every object whole or absent, the source unchanged.
#include "tests/converter/dbui/export_fixture.h"

#include "engine/render/engine_api.h"
#include "persistence/db/record_set.h"
#include "tests/support/child_test.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

constexpr int kExtraObjects = 150;

// Every row of every table, in a stable order: equal texts mean equal contents.
std::string Contents(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "unopenable";
    std::vector<std::string> tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    std::string out;
    for (const std::string& table : tables) {
        std::multiset<std::string> rows;
        const std::string sql = "SELECT * FROM \"" + table + "\";";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void* blob = sqlite3_column_blob(st, c);
                row.append(static_cast<const char*>(blob ? blob : ""), sqlite3_column_bytes(st, c));
                row.push_back('\x1f');
            }
            rows.insert(row);
        }
        sqlite3_finalize(st);
        out += table + ":" + std::to_string(rows.size()) + "\n";
        for (const std::string& row : rows)
            out += row + "\n";
    }
    sqlite3_close(db);
    return out;
}

// The child: exports the Furniture root of the prepared folder and reports its start and end on
// the pipe it was given.
class DbExportChild : public ExportFixture {
protected:
    void SetUp() override {
        if (!std::getenv("WQ5_EXPORT_CHILD_DIR"))
            GTEST_SKIP() << "runs only as the child of the killing test";
        ASSERT_TRUE(started_);
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        const fs::path folder = std::getenv("WQ5_EXPORT_CHILD_DIR");
        f.sourcePath = (folder / "source.mdb").string();
        f.standardPath = (folder / "standard.mdb").string();
        targetPath = (folder / "target.mdb").string();
        app_.WriteProfileString("DB", "UserWriteDB", f.sourcePath.c_str());
        app_.WriteProfileString("DB", "MaxIndex", "0");
        app_.WriteProfileString("DB", "Path0", f.standardPath.c_str());
        manager = new CQDBManagerImpl;
        manager->SetOptions(1);
        manager->SetLanguage(0x0409);
        std::vector<CString> missing;
        ASSERT_TRUE(manager->OpenDatabases(missing, false));
        app_.SetDatabaseManager(manager);
        source = manager->OpenDatabase(wq5test::SourceFixture::kSourceId, false);
        ASSERT_NE(source, nullptr);
    }
};

TEST_F(DbExportChild, Run) {
    const int fd = std::atoi(std::getenv("WQ5_EXPORT_CHILD_FD"));
    std::vector<CString> items{Ref(RootOf(source, 1)).c_str()};
    ExportSettings s = Settings();
    (void)!write(fd, "S", 1);
    EXPECT_TRUE(ExportToDatabase(source, s, items, items, nullptr));
    (void)!write(fd, "E", 1);
}

class DbExportKilled : public ExportFixture {
protected:
    // More objects under the chairs, each with a model blob and model load references.
    void Enlarge() {
        CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(wq5test::SourceFixture::kSourceId, nullptr,
                                                      f.sourcePath.c_str(), 0x0409, false, 31);
        ASSERT_NE(db, nullptr);
        const std::vector<uint8_t> blob = Chunk(db, f.cube, 1), refs = Chunk(db, f.loader, 496);
        for (int i = 0; i < kExtraObjects; ++i) {
            DBObjID id;
            const GUID guid = wq5test::FixtureGuid(1000 + i);
            ASSERT_TRUE(db->AddObject(id, f.chairs, ("copy " + std::to_string(i)).c_str(), nullptr, &guid));
            ASSERT_TRUE(db->WriteChunk(id, 1, blob.data(), static_cast<uint32_t>(blob.size())));
            ASSERT_TRUE(db->WriteChunk(id, 496, refs.data(), static_cast<uint32_t>(refs.size())));
        }
        db->Release();
    }

    // Starts the child on the folder; returns its pid and the read end of its pipe.
    pid_t Spawn(const fs::path& folder, int& readEnd) {
        return wq5test::SpawnChildTest("DbExportChild.Run", {"WQ5_EXPORT_CHILD_DIR=" + folder.string()},
                                       "WQ5_EXPORT_CHILD_FD", readEnd);
    }

    static bool ReadByte(int fd, char expected) {
        char c = 0;
        return read(fd, &c, 1) == 1 && c == expected;
    }

    // Every object of the target whole: linked, with chunk 1, with the chunk ids of its source
    // object; no chunk, link or string reference without its object.
    void ExpectWholeOrAbsent(CQDBDatabase* t) {
        EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tChunks WHERE ID NOT IN (SELECT ID FROM tObj);"), 0u);
        EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObjHierLink WHERE Obj NOT IN (SELECT ID FROM tObj);"),
                  0u);
        EXPECT_EQ(CountRows(t, "SELECT COUNT(*) FROM tObj WHERE ID NOT IN (SELECT Obj FROM tObjHierLink);"),
                  0u);
        CQDBRecordSet rows(t->GetDaoDatabase(false), "SELECT ID, GUID FROM tObj;", true);
        for (; !rows.IsEOFOrClosed(); rows.MoveNext()) {
            const DBObjID id{kTargetId, static_cast<uint32_t>(rows.GetFieldLong(0)), CQDBDatabase::kObject};
            GUID guid{};
            rows.GetFieldGUID(1, guid);
            DBObjID original;
            if (!source->FindByGUID(&guid, original)) continue; // a copy made from a file
            SCOPED_TRACE(id.id);
            EXPECT_EQ(Chunk(t, id, 1).empty(), Chunk(source, original, 1).empty());
            EXPECT_EQ(Chunk(t, id, 496), Chunk(source, original, 496));
        }
    }
};

TEST_F(DbExportKilled, AKilledExportLeavesWholeObjectsAndAnUntouchedSource) {
    Enlarge();
    const fs::path pristine = dir_.path() / "pristine";
    fs::create_directories(pristine);
    // The source is closed by the manager before its files are copied.
    if (source) source->Release();
    source = nullptr;
    app_.SetDatabaseManager(nullptr);
    manager->Release();
    manager = nullptr;
    for (const char* name : {"source.mdb", "standard.mdb", "target.mdb", "cubes.3ds"})
        fs::copy_file(dir_.path() / name, pristine / name);
    const std::string sourceBefore = Contents((pristine / "source.mdb").string());

    auto runFolder = [&](int run) {
        const fs::path folder = dir_.path() / ("run" + std::to_string(run));
        fs::create_directories(folder);
        for (const char* name : {"source.mdb", "standard.mdb", "target.mdb", "cubes.3ds"})
            fs::copy_file(pristine / name, folder / name);
        return folder;
    };

    // A whole run first, for the length of an export.
    std::chrono::steady_clock::duration whole{};
    {
        const fs::path folder = runFolder(0);
        int fd = -1;
        const pid_t pid = Spawn(folder, fd);
        ASSERT_TRUE(ReadByte(fd, 'S'));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(ReadByte(fd, 'E'));
        whole = std::chrono::steady_clock::now() - start;
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The first export of a machine is often the slowest: a child that ends before its moment
    // makes the export's length the shorter one, so that the moments stay within the export.
    std::mt19937 random(20261230);
    int64_t length = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
    size_t partial = 0;
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(run);
        const fs::path folder = runFolder(run);
        int fd = -1;
        const pid_t pid = Spawn(folder, fd);
        ASSERT_TRUE(ReadByte(fd, 'S'));
        const auto start = std::chrono::steady_clock::now();
        const int64_t moment = std::uniform_int_distribution<int64_t>(0, length)(random);
        const timespec wait{static_cast<time_t>(moment / 1000000),
                            static_cast<long>(moment % 1000000) * 1000};
        pollfd end{fd, POLLIN, 0};
        if (ppoll(&end, 1, &wait, nullptr) == 1 && ReadByte(fd, 'E')) {
            const auto took = std::chrono::steady_clock::now() - start;
            length = std::min<int64_t>(length,
                                       std::chrono::duration_cast<std::chrono::microseconds>(took).count());
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);

        EXPECT_EQ(Contents((folder / "source.mdb").string()), sourceBefore);
        CQDBDatabaseImpl* t = CQDBDatabaseImpl::Open(
            kTargetId, nullptr, (folder / "target.mdb").string().c_str(), 0x0409, false, 31);
        ASSERT_NE(t, nullptr);
        source = CQDBDatabaseImpl::Open(wq5test::SourceFixture::kSourceId, nullptr,
                                        (folder / "source.mdb").string().c_str(), 0x0409, true, 31);
        ASSERT_NE(source, nullptr);
        ExpectWholeOrAbsent(t);
        const uint32_t objects = CountRows(t, "SELECT COUNT(*) FROM tObj;");
        partial += objects > 0 && objects < kExtraObjects;
        t->Release();
        source->Release();
        source = nullptr;
    }
    // The moments are spread over the export: some runs die in the middle of it.
    EXPECT_GT(partial, 0u);
}

} // namespace
