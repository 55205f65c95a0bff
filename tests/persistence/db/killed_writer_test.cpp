// A writer killed at any moment loses nothing it committed: a child process writes through the
// database layer (objects, chunks, names, deletions, each call one transaction) and reports every
// call that returned; it is killed with SIGKILL at random moments. The file must pass SQLite's
// integrity check and the consistency checks, and hold exactly the state after the calls reported,
// or after one more (killed between its commit and its report).
#include "persistence/db/blob.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/schema.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/support/child_test.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using DBObjID = CQDBDatabase::DBObjID;
namespace fs = std::filesystem;

constexpr uint32_t kDb = 7;
constexpr int kCalls = 160;

// The chunk call c writes: its bytes vary in length and content with c.
std::vector<uint8_t> ChunkOf(int c) {
    std::vector<uint8_t> bytes(static_cast<size_t>(200 + (c * 7919) % 3000));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((c * 31 + i * (i % 7)) & 0xFF);
    return bytes;
}

// What the file holds after calls 0 .. n-1 of the plan: objects by id, with their names and
// chunk 1. Call c: c % 4 == 0 adds object "o<c>" (ids 1, 2, ... in order), 1 writes its chunk,
// 2 renames it "n<c>", 3 deletes the object added two rounds before, when there is one.
struct Object {
    std::string name;
    std::vector<uint8_t> chunk;
    bool operator==(const Object&) const = default;
};
using State = std::map<uint32_t, Object>;

// The object call c works on (adds, writes, renames, deletes).
uint32_t Target(int c) {
    const uint32_t round = static_cast<uint32_t>(c / 4) + 1;
    return c % 4 == 3 ? (round > 2 ? round - 2 : 0) : round;
}

State Planned(int n) {
    State state;
    for (int c = 0; c < n; ++c) {
        const uint32_t id = Target(c);
        switch (c % 4) {
        case 0:
            state[id] = Object{"o" + std::to_string(c), {}};
            break;
        case 1:
            state[id].chunk = ChunkOf(c);
            break;
        case 2:
            state[id].name = "n" + std::to_string(c);
            break;
        case 3:
            if (id) state.erase(id);
            break;
        }
    }
    return state;
}

// What the file holds, read through the database layer.
State Held(const std::string& path) {
    State state;
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, true, 31);
    if (!db) return {{0, Object{"unopenable", {}}}};
    for (const std::string& id : wq5test::Rows(path, "SELECT ID FROM tObj ORDER BY ID;")) {
        const DBObjID row{kDb, static_cast<uint32_t>(std::stoul(id)), CQDBDatabase::kObject};
        CQDBDatabase::HierObjInfoItem item;
        db->GetEntryInfo(row, item);
        Object& o = state[row.id];
        o.name = static_cast<LPCSTR>(item.name);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (db->ReadChunk(row, 1, data, size)) o.chunk.assign(data, data + size);
        db->FreeBuffer(&data);
    }
    db->Release();
    return state;
}

// The child: runs the plan on the file it is given, reporting each call that returned.
TEST(KilledWriterChild, Run) {
    const char* file = std::getenv("WQ5_KILLED_WRITER_DB");
    if (!file) GTEST_SKIP() << "runs only as the child of the killing test";
    const int fd = std::atoi(std::getenv("WQ5_KILLED_WRITER_FD"));
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, file, 0x0409, false, 31);
    ASSERT_NE(db, nullptr);
    const DBObjID folder{kDb, 1, CQDBDatabase::kNode};
    (void)!write(fd, "S", 1);
    for (int c = 0; c < kCalls; ++c) {
        const DBObjID object{kDb, Target(c), CQDBDatabase::kObject};
        bool done = true;
        switch (c % 4) {
        case 0: {
            DBObjID made;
            done = db->AddObject(made, folder, ("o" + std::to_string(c)).c_str(), nullptr, nullptr) &&
                   made.id == object.id;
            break;
        }
        case 1: {
            const std::vector<uint8_t> chunk = ChunkOf(c);
            done = db->WriteChunk(object, 1, chunk.data(), static_cast<uint32_t>(chunk.size()));
            break;
        }
        case 2:
            done = db->SetName(object, ("n" + std::to_string(c)).c_str());
            break;
        case 3:
            done = object.id == 0 || db->DeleteObject(object);
            break;
        }
        ASSERT_TRUE(done) << c;
        (void)!write(fd, "C", 1);
    }
    db->Release();
    (void)!write(fd, "E", 1);
}

pid_t Spawn(const std::string& file, int& readEnd) {
    return wq5test::SpawnChildTest("KilledWriterChild.Run", {"WQ5_KILLED_WRITER_DB=" + file},
                                   "WQ5_KILLED_WRITER_FD", readEnd);
}

// Reads the child's reports until the deadline (or its end): how many calls returned, and
// whether it ended.
struct Reports {
    int calls = 0;
    bool ended = false;
};
void Drain(int fd, Reports& r, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) != 1) return;
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t i = 0; i < got; ++i) {
            r.calls += buffer[i] == 'C';
            r.ended = r.ended || buffer[i] == 'E';
        }
    }
}

std::string IntegrityCheck(const std::string& path) {
    const std::vector<std::string> rows = wq5test::Rows(path, "PRAGMA integrity_check;");
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

TEST(KilledWriter, EveryCommittedCallSurvivesAKillAtAnyMoment) {
    wq5test::TempDir dir;
    const std::string pristine = (dir.path() / "pristine.mdb").string();
    {
        CDaoDatabase raw;
        raw.Create(pristine.c_str());
        persistence::db::CreateObjectDatabaseTables(raw);
        raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
        raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 2, 'Catalogue');");
        raw.Execute("INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 1, 0);");
        raw.Execute("INSERT INTO tRoots (RootID, Type) VALUES (1, 6);");
    }
    auto fresh = [&](int run) {
        const std::string file = (dir.path() / ("run" + std::to_string(run) + ".mdb")).string();
        fs::copy_file(pristine, file);
        return file;
    };
    // A whole run first: the plan as the file ends, and how long the calls take.
    std::chrono::steady_clock::duration whole{};
    {
        const std::string file = fresh(0);
        int fd = -1;
        const pid_t pid = Spawn(file, fd);
        char c = 0;
        ASSERT_EQ(read(fd, &c, 1), 1);
        const auto start = std::chrono::steady_clock::now();
        Reports r;
        Drain(fd, r, start + std::chrono::minutes(5));
        whole = std::chrono::steady_clock::now() - start;
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        ASSERT_TRUE(r.ended && r.calls == kCalls && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(Held(file), Planned(kCalls));
    }
    // A child that ends before its moment makes the plan's length the shorter one, so that the
    // moments stay within the plan on a machine whose speed changes.
    std::mt19937 random(20261231);
    int cut = 0;
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(run);
        const std::string file = fresh(run);
        int fd = -1;
        const pid_t pid = Spawn(file, fd);
        char c = 0;
        ASSERT_EQ(read(fd, &c, 1), 1);
        const auto moment = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count())(random));
        Reports r;
        const auto start = std::chrono::steady_clock::now();
        Drain(fd, r, start + moment);
        if (r.ended) whole = std::min(whole, std::chrono::steady_clock::now() - start);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Drain(fd, r, std::chrono::steady_clock::now()); // what it reported before it died
        close(fd);
        cut += !r.ended;
        // The next program to open the file for writing recovers the log the killed writer left;
        // until then a read-only connection may be unable to read it at all.
        {
            CDaoDatabase next;
            next.Open(file.c_str());
            next.Close();
        }

        EXPECT_EQ(IntegrityCheck(file), "ok\n");
        EXPECT_EQ(wq5test::Inconsistencies(file), std::vector<std::string>{});
        const State held = Held(file);
        EXPECT_TRUE(held == Planned(r.calls) || (r.calls < kCalls && held == Planned(r.calls + 1)))
            << r.calls << " calls reported, " << held.size() << " objects held";
    }
    EXPECT_GT(cut, 0) << "some runs die in the middle of the plan";
}

} // namespace
