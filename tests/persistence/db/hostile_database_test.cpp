// Object databases made to harm their reader: folders nested far too deep, binary fields that
// inflate far beyond their file, files left locked, half-written, damaged or cut, and many links
// to one object. The library and dbdump must refuse or list them without crashing, say why, and
// change nothing.
#include "persistence/db/blob.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/record_set.h"
#include "persistence/db/schema.h"
#include "tests/persistence/db/db_consistency.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;
namespace fs = std::filesystem;

// Builds SQLite files by hand and checks what the database layer and the dbdump tool make of them.
// MakeDatabase lays down the schema, Sql adds rows over a plain SQLite connection that skips the
// layer's own checks, and the tests then open the file through CQDBDatabaseImpl or run dbdump as a
// separate process. Files are prepared and closed before they are read, except where a held lock
// is the case under test. BlobBound tests change a bound that belongs to the whole process and
// must put it back. The id here has to match the DBID that MakeDatabase writes into tInfo.
constexpr uint32_t kDb = 7;

// A new object database from the schema: id 7, every feature, names in en.
void MakeDatabase(const std::string& path) {
    CDaoDatabase raw;
    raw.Create(path.c_str());
    persistence::db::CreateObjectDatabaseTables(raw);
    // Name 1 refers to the string added next, whose use count of 1 stands for this one reference.
    // Icon 0 means no picture, and 31 is also the value the tests pass as the last argument of
    // Open.
    raw.Execute("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31);");
    raw.Execute("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Catalogue');");
}

// Runs statements on a connection of the test's own, in one transaction.
void Sql(const std::string& path, const std::vector<std::string>& statements) {
    // The ASSERTs here return from this helper only; the calling test goes on with the failure
    // recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // SQLite refuses a statement that needs a collation the connection does not know, so JETTEXT
    // is registered before any statement runs.
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                             [](void*, int an, const void* a, int bn, const void* b) {
                                 // Compares the common length first and lets the shorter text sort
                                 // first on a tie: "ab" against "abc" gives 2 - 3 = -1.
                                 const int c = std::memcmp(a, b, static_cast<size_t>(std::min(an, bn)));
                                 return c ? c : an - bn;
                             });
    // One transaction spares a commit per statement, which matters with the 100000 folders of the
    // deep chain.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const std::string& s : statements)
        ASSERT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << s << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A chain of folders `depth` deep below a root of type 6 (folder 1 is the root), each named
// "f"; an object "near" in folder 3 and one "far" in the deepest.
void MakeDeepFolders(const std::string& path, int depth) {
    MakeDatabase(path);
    // The use counts must equal the references: string 2 names all the folders, string 3 names the
    // two objects. Both objects are thus called "x", and the tests tell them apart by id.
    std::vector<std::string> s = {"INSERT INTO tStrings (ID, use, en) VALUES (2, " + std::to_string(depth) +
                                      ", 'f');",
                                  "INSERT INTO tStrings (ID, use, en) VALUES (3, 2, 'x');",
                                  "INSERT INTO tRoots (RootID, Type) VALUES (1, 6);"};
    // Folder i hangs below folder i - 1, so folder 1 gets parent 0, which marks it as having no
    // parent.
    for (int i = 1; i <= depth; ++i)
        s.push_back("INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (" + std::to_string(i) + ", " +
                    std::to_string(i - 1) + ", 2, 0);");
    // Object 1 goes into folder 3 and object 2 into folder `depth`, so depth must be at least 3
    // for both links to hit an existing folder.
    for (int i : {1, 2}) {
        s.push_back("INSERT INTO tObj (ID, Name, Preview) VALUES (" + std::to_string(i) + ", 3, 0);");
        s.push_back("INSERT INTO tObjHierLink (Obj, Parent) VALUES (" + std::to_string(i) + ", " +
                    std::to_string(i == 1 ? 3 : depth) + ");");
    }
    Sql(path, s);
}

// Collects the ids in the order of the visits. Apply answers true for every item, so a false
// result of the walk does not stem from this visitor.
struct Counting final : CQDBDatabase::IQDBApplyRecursiveCallBack {
    bool Apply(CQDBDatabase*, const Item& item) override {
        seen.push_back(item.id.id);
        return true;
    }
    std::vector<uint32_t> seen;
};

// Runs dbdump with the arguments; its exit status, standard output and error.
struct ToolRun {
    // Stays -1 unless the shell ended normally. A crash of the tool gives -1 or the shell's 128
    // plus the signal number, so it cannot pass for the 0 or 1 the tests expect.
    int status = -1;
    std::string out, err;
};
ToolRun Dbdump(const wq5test::TempDir& dir, const std::string& args) {
    // Both outputs go to fixed names in the test's folder: a second run overwrites the first, and
    // a test that compares folder listings has to remove them.
    const std::string out = (dir.path() / "dbdump.out").string(), err = (dir.path() / "dbdump.err").string();
    const int rc = std::system((std::string(WQ5_DBDUMP) + " " + args + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, wq5test::ReadFileBytes(out), wq5test::ReadFileBytes(err)};
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted to let two listings be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HostileDatabase, FoldersNestedFarTooDeepAreDamageNotACrash) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "deep.mdb").string();
    // Deep enough that a walk recursing once per folder without a bound could use up the stack.
    MakeDeepFolders(path, 100000);
    // Kept to show at the end that neither the library nor dbdump wrote to the file.
    const std::string before = wq5test::ReadFileBytes(path);

    // The argument before the flags is true in the tests that only read and false in the one that
    // deletes.
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, true, 31);
    ASSERT_NE(db, nullptr);
    const DBObjID root{kDb, 1, CQDBDatabase::kNode};
    // The walks reach what lies within the bound and take the depth beyond it as damage.
    Counting counting;
    EXPECT_FALSE(db->ApplyRecursive(root, &counting));
    // This is object 1 from folder 3. Folders are not reported, or ids 2, 3 and so on would
    // follow, and object 2 in folder 100000 lies out of reach.
    EXPECT_EQ(counting.seen, std::vector<uint32_t>{1});
    qornVector<CQDBDatabase::ObjAndPosInfoItem> found;
    MaterialRecord* none = nullptr;
    EXPECT_FALSE(db->FindNodeObjectsByMaterial(root, none, found, true, false, false, nullptr));
    qornVector<DBObjID> path100k;
    uint32_t type = 0;
    // Climbs from the deepest folder towards the root. It gives up at the bound and returns false,
    // but the part of the path gathered so far stays in the result.
    EXPECT_FALSE(db->GetHierPath(DBObjID{kDb, 100000, CQDBDatabase::kNode}, path100k, &type));
    EXPECT_EQ(path100k.Size(), persistence::db::kMaxFolderDepth);
    qornVector<DBObjID> shallow;
    // Folder 3 reaches its root within the bound, so the call succeeds and yields the type from
    // tRoots.
    EXPECT_TRUE(db->GetHierPath(DBObjID{kDb, 3, CQDBDatabase::kNode}, shallow, &type));
    EXPECT_EQ(type, 6u);
    db->Release();

    const ToolRun run = Dbdump(dir, path);
    // The tool reports failure although it has listed the part within the bound, such as object 1.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("object 1 \"x\""), std::string::npos);
    EXPECT_NE(run.out.find("nest deeper than 1000 levels: the database is damaged"), std::string::npos)
        << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
    EXPECT_EQ(run.out.find("object 2 \"x\""), std::string::npos) << "listed no deeper than the bound";
    EXPECT_EQ(wq5test::ReadFileBytes(path), before);
}

// Deletion must not stop at the bound that limits the walks: folders left below it would point at
// a parent that is gone.
TEST(HostileDatabase, ATreeDeeperThanTheBoundIsDeletedWhole) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "deep.mdb").string();
    MakeDeepFolders(path, 3000);
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, false, 31);
    ASSERT_NE(db, nullptr);
    // Folder 2 takes folders 2 to 3000 with it, and with them both objects, which sit in folders 3
    // and 3000. Only the root remains.
    EXPECT_TRUE(db->DeleteObject(DBObjID{kDb, 2, CQDBDatabase::kNode}));
    db->Release();
    EXPECT_EQ(wq5test::Rows(path, "SELECT COUNT(*) FROM tHier;"), std::vector<std::string>{"1"});
    EXPECT_EQ(wq5test::Rows(path, "SELECT COUNT(*) FROM tObj;"), std::vector<std::string>{"0"});
    // Also proves the use counts: string 2 has to drop from 3000 to 1, the root's own name.
    EXPECT_EQ(wq5test::Inconsistencies(path), std::vector<std::string>{});
}

// A column value of mode 1 stating `length` bytes of zeros, with its real zlib payload.
std::vector<uint8_t> DeflatedZeros(size_t length) {
    std::vector<uint8_t> zeros(length, 0);
    // The worst-case size is reserved behind an 8-byte header; compress2 then sets size to the
    // real length and the resize below cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(length));
    std::vector<uint8_t> value(8 + size);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(compress2(value.data() + 8, &size, zeros.data(), static_cast<uLong>(length), 9), Z_OK);
    value.resize(8 + size);
    value[0] = 1;
    // The length is stored low byte first in bytes 4 to 7: 2 MiB is 0x200000 and gives 00 00 20
    // 00. Bytes 1 to 3 stay zero.
    for (int i = 0; i < 4; ++i)
        value[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return value;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    // Two digits per byte, high half first, as an SQL X'...' literal needs: 0x1F becomes "1F".
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes)
        out += {digits[b >> 4], digits[b & 15]};
    return out;
}

class BlobBound : public ::testing::Test {
protected:
    // Zero brings back the default bound. Without this a bound of 1 MiB would carry over into
    // later tests of the same process, also after a failed assertion.
    void TearDown() override { persistence::db::SetMaxBlobSize(0); }
};

TEST_F(BlobBound, ALengthAboveTheBoundIsRefusedBeforeAnythingIsMade) {
    using persistence::db::BlobDataLength;
    EXPECT_EQ(persistence::db::MaxBlobSize(), persistence::db::kDefaultMaxBlobSize);
    // A header stating more than the bound, over a payload the ratio would let through.
    std::vector<uint8_t> value(8 + (300u << 20) / 1000, 0);
    value[0] = 1;
    const uint32_t stated = 300u << 20;
    std::memcpy(value.data() + 4, &stated, 4);
    size_t length = 0;
    EXPECT_FALSE(BlobDataLength(platform::base::ByteView(value.data(), value.size()), &length));

    persistence::db::SetMaxBlobSize(1 << 20);
    // The bound itself is still allowed: 1048576 bytes decode, 1048577 do not.
    struct Case {
        size_t zeros;
        bool decodes;
    } cases[] = {{1 << 20, true}, {(1 << 20) + 1, false}, {2 << 20, false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> v = DeflatedZeros(c.zeros);
        std::vector<uint8_t> data;
        EXPECT_EQ(persistence::db::DecodeBlob(platform::base::ByteView(v.data(), v.size()), &data), c.decodes)
            << c.zeros;
        // A refused value must leave the output empty, with no partly inflated data in it.
        EXPECT_EQ(data.size(), c.decodes ? c.zeros : 0u);
    }
    persistence::db::SetMaxBlobSize(0);
    EXPECT_EQ(persistence::db::MaxBlobSize(), persistence::db::kDefaultMaxBlobSize);
}

// A database whose chunk and preview inflate to 2 MiB from a few kilobytes: with a bound of 1 MiB
// every reader of binary fields refuses them; dbdump lists the chunk as damaged.
TEST_F(BlobBound, AChunkAndAPictureAboveTheBoundAreDamaged) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "bomb.mdb").string();
    MakeDatabase(path);
    const std::string bomb = Hex(DeflatedZeros(2 << 20));
    // String 2 is used twice, by the folder and by the object; the object's Preview 1 refers to
    // the tPic row.
    Sql(path, {"INSERT INTO tStrings (ID, use, en) VALUES (2, 2, 'x');",
               "INSERT INTO tRoots (RootID, Type) VALUES (1, 6);",
               "INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 2, 0);",
               "INSERT INTO tObj (ID, Name, Preview) VALUES (1, 2, 1);",
               "INSERT INTO tObjHierLink (Obj, Parent) VALUES (1, 1);",
               "INSERT INTO tPic (ID, use, Pic) VALUES (1, 1, X'" + bomb + "');",
               "INSERT INTO tChunks (ID, ChunkID, Data) VALUES (1, 1, X'" + bomb + "');"});
    // The size of the file gives no hint of the 4 MiB that its two values inflate to.
    EXPECT_LT(fs::file_size(path), 200u * 1024);

    persistence::db::SetMaxBlobSize(1 << 20);
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, true, 31);
    ASSERT_NE(db, nullptr);
    const DBObjID object{kDb, 1, CQDBDatabase::kObject};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(db->ReadChunk(object, 1, data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_FALSE(db->GetPreviewData(object, data, size));
    Item item;
    // A refused preview does not fail the whole entry: the call succeeds and leaves the picture
    // null.
    EXPECT_TRUE(db->GetEntryInfoWithPreview(object, item));
    EXPECT_EQ(item.preview, nullptr);
    // Within a bound that takes them they read, straight into the block handed out.
    persistence::db::SetMaxBlobSize(4 << 20);
    ASSERT_TRUE(db->ReadChunk(object, 1, data, size));
    EXPECT_EQ(size, 2u << 20);
    EXPECT_EQ(std::count(data, data + size, 0), static_cast<std::ptrdiff_t>(size));
    // The block belongs to the caller after a successful read and goes back through the database,
    // so it is freed before Release.
    db->FreeBuffer(&data);
    db->Release();

    // dbdump is a process of its own that SetMaxBlobSize here does not reach, so it gets the same
    // 1 MiB as an option. A refused chunk is noted in the listing and the exit status stays 0.
    ToolRun run = Dbdump(dir, "--max-blob-bytes 1048576 " + path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("chunk 1: no data (damaged or empty)"), std::string::npos) << run.out;
    // Without the option the tool's own bound lets the 2 MiB chunk through.
    run = Dbdump(dir, path);
    EXPECT_NE(run.out.find("chunk 1: 2097152 bytes"), std::string::npos) << run.out;
    run = Dbdump(dir, "--max-blob-bytes x " + path);
    EXPECT_EQ(run.status, 1) << "wrong arguments";
    EXPECT_NE(run.err.find("dbdump: --max-blob-bytes takes a number of bytes above 0, not x\n"),
              std::string::npos)
        << run.err;
}

// The files a crashed or concurrent writer leaves, and damaged ones: dbdump names what is wrong,
// lists what can be read, and leaves no file behind that was not there.
class LeftBehind : public ::testing::Test {
protected:
    void SetUp() override {
        path = (dir.path() / "objects.mdb").string();
        MakeDatabase(path);
        Sql(path, {"INSERT INTO tStrings (ID, use, en) VALUES (2, 2, 'chair');",
                   "INSERT INTO tRoots (RootID, Type) VALUES (1, 6);",
                   "INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 2, 0);",
                   "INSERT INTO tObj (ID, Name, Preview) VALUES (1, 2, 0);",
                   "INSERT INTO tObjHierLink (Obj, Parent) VALUES (1, 1);"});
    }

    // A child process that writes the file in the journal mode and ends without finishing: after
    // `commits` committed rows it starts a large change and leaves (no rollback, no close).
    void CrashedWriter(const char* journal, int commits) {
        // The connection is opened in the child, since an SQLite connection must not be carried
        // across a fork.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journal).c_str(), nullptr, nullptr,
                         nullptr);
            // With room for only two pages, SQLite has to write changed pages out in the middle of
            // the transaction, so the unfinished change reaches the disk.
            sqlite3_exec(db, "PRAGMA cache_size=2", nullptr, nullptr, nullptr);
            // Outside a transaction each insert commits by itself, so these rows must survive the
            // crash.
            for (int i = 0; i < commits; ++i)
                sqlite3_exec(db, "INSERT INTO tKeywords (ObjID, StrID) VALUES (1, 2);", nullptr, nullptr,
                             nullptr);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < 2000; ++i)
                sqlite3_exec(
                    db, "INSERT INTO tProps (ID, PropID, strVal, dblVal, SubItem) VALUES (1, 1, 0, 0.5, 0);",
                    nullptr, nullptr, nullptr);
            // Skips destructors and exit handlers, which could otherwise tidy up or run the
            // parent's test code a second time.
            _exit(0);
        }
        int status = 0;
        // Once the child is reaped its locks are gone and the files no longer change, so the test
        // can inspect them.
        waitpid(child, &status, 0);
    }

    wq5test::TempDir dir;
    std::string path;
};

TEST_F(LeftBehind, DbdumpSaysWhyAFileCannotBeRead) {
    const std::string text = wq5test::ReadFileBytes(path);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* message;
    } cases[] = {
        {"cut", [&](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }, "is cut short"},
        {"header", [&](const std::string& p) { fs::resize_file(p, 50); }, "is cut short"},
        {"foreign", [&](const std::string& p) { std::ofstream(p) << std::string(4096, 'x'); },
         "Unrecognized database format"},
        {"empty", [&](const std::string& p) { std::ofstream{p}; }, "is not an object database"},
        {"missing", [&](const std::string& p) { fs::remove(p); }, "Could not find file"},
    };
    // Each case spoils its own copy, so the cases do not affect one another. 50 bytes is less than
    // SQLite's 100-byte header. The 4096 bytes of x are long enough but lack its signature. SQLite
    // takes a file of no bytes for a new database, so that one has to be turned down for its
    // missing tables.
    for (const Case& c : cases) {
        const std::string file = (dir.path() / (std::string(c.name) + ".mdb")).string();
        fs::copy_file(path, file);
        c.make(file);
        const ToolRun run = Dbdump(dir, file);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // The specific reason must stand in place of the general message.
        EXPECT_EQ(run.err.find("cannot be opened"), std::string::npos) << c.name;
    }
}

TEST_F(LeftBehind, AFileLockedByAWriterIsSaidToBeInUse) {
    // The lock is held in this process and dbdump runs in another, as file locks on POSIX systems
    // do not conflict within one process.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    const ToolRun run = Dbdump(dir, path);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("file already in use"), std::string::npos) << run.err;
}

TEST_F(LeftBehind, ADamagedFileIsListedAsFarAsItReadsAndSaidToBeDamaged) {
    // The page of the keyword index is overwritten with rubbish.
    std::vector<std::string> s;
    // Fills the index with 300 entries. Only ObjID 1 has an object, which does not matter here
    // because the consistency checks are not run.
    for (int i = 0; i < 300; ++i)
        s.push_back("INSERT INTO tKeywords (ObjID, StrID) VALUES (" + std::to_string(i) + ", 2);");
    Sql(path, s);
    // The root page number comes from SQLite's own catalogue, so the test does not depend on the
    // order in which the schema creates its tables.
    const std::string page = wq5test::Rows(
        path, "SELECT rootpage FROM sqlite_master WHERE name LIKE '%tKeywords%' AND type='index';")[0];
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1 and are taken to be 4096 bytes long: page 10 gives 9 * 4096 + 8 =
        // 36872. The first 8 bytes, the length of a leaf page's header, are kept, so the page
        // still looks like an index while its contents are rubbish.
        f.seekp((std::stoll(page) - 1) * 4096 + 8);
        f << std::string(400, '\x7f');
    }
    const ToolRun run = Dbdump(dir, path);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    // Damage in the keyword index must not keep the object from being listed before the failure is
    // reported.
    EXPECT_NE(run.out.find("object 1 \"chair\""), std::string::npos) << run.out;
}

TEST_F(LeftBehind, AHalfWrittenJournalIsNamedAndTheFileIsNotChanged) {
    // No committed rows are needed; the open transaction alone leaves the rollback journal behind.
    CrashedWriter("DELETE", 0);
    ASSERT_TRUE(fs::exists(path + "-journal"));
    const std::string bytes = wq5test::ReadFileBytes(path),
                      journal = wq5test::ReadFileBytes(path + "-journal");
    const ToolRun run = Dbdump(dir, path);
    EXPECT_EQ(run.status, 1);
    // Reading the file properly would first need the journal rolled back, which writes to the
    // file. So dbdump names the journal and stops, and the two comparisons below show both files
    // untouched.
    EXPECT_NE(run.err.find("was left by a program that stopped while it was changing the file"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("-journal"), std::string::npos) << run.err;
    EXPECT_EQ(wq5test::ReadFileBytes(path), bytes);
    EXPECT_EQ(wq5test::ReadFileBytes(path + "-journal"), journal);
}

TEST_F(LeftBehind, AFileLeftInWriteAheadLogModeReadsWithoutLeavingFiles) {
    // Closed properly in log mode: no log beside it, and reading it makes none.
    {
        // The log mode is stored in the file and outlasts the connection, while closing the last
        // connection folds the log into the file and removes it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::vector<std::string> before = FilesIn(dir.path());
    ToolRun run = Dbdump(dir, path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("object 1 \"chair\""), std::string::npos) << run.out;
    // These two are made by the test's own redirection and would spoil the comparison with the
    // earlier listing.
    fs::remove(dir.path() / "dbdump.out");
    fs::remove(dir.path() / "dbdump.err");
    EXPECT_EQ(FilesIn(dir.path()), before);

    // A writer that stopped in log mode: its committed rows are in the log and are read.
    CrashedWriter("WAL", 3);
    ASSERT_TRUE(fs::exists(path + "-wal"));
    run = Dbdump(dir, path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("object 1 \"chair\""), std::string::npos) << run.out;
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(kDb, nullptr, path.c_str(), 0x0409, true, 31);
    ASSERT_NE(db, nullptr);
    qornVector<CString> keywords;
    db->GetKeywords(DBObjID{kDb, 1, CQDBDatabase::kObject}, keywords);
    // The committed rows count even though they are still in the log, and the three equal rows are
    // kept apart. The 2000 property rows had no commit.
    EXPECT_EQ(keywords.Size(), 3u);
    db->Release();
}

TEST(HostileDatabase, ManyLinksToOneObjectListItOnce) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "links.mdb").string();
    MakeDatabase(path);
    constexpr int kLinks = 2000;
    // The chunk value states a length of 1 in bytes 4 to 7 and carries one byte of data, hence the
    // "1 bytes" in the listing.
    std::vector<std::string> s = {
        "INSERT INTO tStrings (ID, use, en) VALUES (2, 2, 'x');",
        "INSERT INTO tRoots (RootID, Type) VALUES (1, 6);",
        "INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 2, 0);",
        "INSERT INTO tObj (ID, Name, Preview) VALUES (1, 2, 0);",
        "INSERT INTO tChunks (ID, ChunkID, Data) VALUES (1, 1, X'0200000001000000AA');"};
    for (int i = 0; i < kLinks; ++i)
        s.push_back("INSERT INTO tObjHierLink (Obj, Parent) VALUES (1, 1);");
    Sql(path, s);
    const ToolRun run = Dbdump(dir, path);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t full = 0, again = 0;
    // The space after the 1 keeps ids such as 10 from matching. The 27 characters compared are the
    // whole short form, so any other mention counts as a full one.
    for (size_t at = 0; (at = run.out.find("object 1 ", at)) != std::string::npos; ++at)
        (run.out.compare(at, 27, "object 1 \"x\" (listed above)") == 0 ? again : full) += 1;
    EXPECT_EQ(full, 1u);
    // The first of the 2000 links gets the full entry and the other 1999 the short form, so the
    // output does not repeat the object's contents for every link.
    EXPECT_EQ(again, static_cast<size_t>(kLinks - 1));
    EXPECT_NE(run.out.find("2000 links\n      chunk 1: 1 bytes"), std::string::npos)
        << run.out.substr(0, 600);
}

} // namespace
