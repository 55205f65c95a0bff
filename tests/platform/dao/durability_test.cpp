// Nothing committed is lost: a process killed inside a transaction, and a power cut that loses
// every write not yet synced, leave the committed transactions and none of the cut one (a cut
// inside a commit's own writes leaves all of that transaction or none of it).
#include "platform/dao/text_compare.h"
#include "tests/platform/dao/dao_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRowsPerTransaction = 40;

// integrity_check and the rows of every transaction, read outside the layer.
struct Contents {
    std::string integrity;
    std::vector<int> rowsPerTransaction; // index = transaction number
};

Contents Inspect(const std::string& path) {
    Contents out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    platform::dao::RegisterTextComparisons(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "SELECT tx, COUNT(*) FROM tRows GROUP BY tx", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int tx = sqlite3_column_int(s, 0);
        if (out.rowsPerTransaction.size() <= static_cast<size_t>(tx)) out.rowsPerTransaction.resize(tx + 1);
        out.rowsPerTransaction[tx] = sqlite3_column_int(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

void CreateRowsTable(const std::string& path) {
    CDaoDatabase db;
    db.Create(path.c_str());
    daotest::MakeTable(db, "tRows", {{"tx", dbLong, 4}, {"n", dbLong, 4}, {"text", dbText, 64}}, {"text"});
}

// One transaction of rows tagged with its number, through a table record set.
void AddRows(CDaoRecordset& rs, int tx, int from, int to) {
    for (int n = from; n < to; ++n) {
        rs.AddNew();
        rs.SetFieldValue("tx", COleVariant(LONG(tx)));
        rs.SetFieldValue("n", COleVariant(LONG(n)));
        rs.SetFieldValue("text", ("row " + std::to_string(tx) + "/" + std::to_string(n)).c_str());
        rs.Update();
    }
}

// The child: commits transactions one after another; after each commit it writes the committed
// number to the pipe, and inside the next transaction it writes -1 after every row and waits for
// the parent's go-ahead, so that the kill lands exactly there.
[[noreturn]] void CommitForever(const std::string& path, int out, int in, int firstTx) {
    try {
        CDaoDatabase db;
        db.Open(path.c_str());
        CDaoRecordset rs(&db);
        rs.Open(dbOpenTable, "tRows", 0);
        for (int tx = firstTx;; ++tx) {
            db.m_pWorkspace->BeginTrans();
            for (int n = 0; n < kRowsPerTransaction; ++n) {
                AddRows(rs, tx, n, n + 1);
                const int inside = -1;
                char go = 0;
                if (write(out, &inside, sizeof inside) != sizeof inside || read(in, &go, 1) != 1) _exit(3);
            }
            db.m_pWorkspace->CommitTrans();
            if (write(out, &tx, sizeof tx) != sizeof tx) _exit(3);
        }
    } catch (CDaoException*) {
        _exit(2);
    }
}

TEST(Durability, KilledProcessesLoseOnlyTheCutTransaction) {
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "killed.mdb").string();
    CreateRowsTable(path);
    std::vector<int> committed; // per transaction number: 1 when reported
    int nextTx = 1;
    for (int point = 0; point < 50; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        int fds[2], acks[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            close(acks[1]);
            CommitForever(path, fds[1], acks[0], nextTx);
        }
        close(fds[1]);
        close(acks[0]);
        // Let the child commit 1 + point % 3 transactions, then kill it after point % 40 rows of the next.
        const int commits = 1 + point % 3;
        const int rowsInto = point % kRowsPerTransaction;
        int seenCommits = 0, rowsSeen = 0, value = 0;
        while (read(fds[0], &value, sizeof value) == sizeof value) {
            if (value > 0) {
                if (committed.size() <= static_cast<size_t>(value)) committed.resize(value + 1);
                committed[value] = 1;
                nextTx = value + 1;
                ++seenCommits;
                rowsSeen = 0;
                continue;
            }
            if (seenCommits >= commits && ++rowsSeen > rowsInto) break;
            const char go = 1;
            ASSERT_EQ(write(acks[1], &go, 1), 1);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        close(acks[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        const Contents c = Inspect(path);
        ASSERT_EQ(c.integrity, "ok");
        for (size_t tx = 1; tx < committed.size(); ++tx)
            ASSERT_EQ(c.rowsPerTransaction.size() > tx ? c.rowsPerTransaction[tx] : 0,
                      committed[tx] ? kRowsPerTransaction : 0)
                << "transaction " << tx;
        ASSERT_LE(c.rowsPerTransaction.size(), committed.size()) << "the cut transaction is there";
        nextTx = static_cast<int>(committed.size()) + 1; // the cut number is never reused
    }
}

// --- A VFS over the default one that keeps every write in memory until the file is synced; a
// power cut drops what was not synced and fails everything afterwards.

struct PowerCut {
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs shim{};
    static inline bool off = false;
    static inline int writesUntilCut = -1; // counts down on every write; the cut comes at 0
};

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* image;
};

int Off() {
    return SQLITE_IOERR;
}

bool CountWrite() {
    if (PowerCut::off) return false;
    if (PowerCut::writesUntilCut > 0 && --PowerCut::writesUntilCut == 0) PowerCut::off = true;
    return !PowerCut::off;
}

ShimFile* Shim(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f);
}

int ShimClose(sqlite3_file* f) {
    ShimFile* s = Shim(f);
    const int rc = s->real->pMethods ? s->real->pMethods->xClose(s->real) : SQLITE_OK;
    delete s->image;
    sqlite3_free(s->real);
    return rc;
}

int ShimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    const std::string& image = *Shim(f)->image;
    std::memset(buffer, 0, static_cast<size_t>(amount));
    if (offset >= static_cast<sqlite3_int64>(image.size())) return SQLITE_IOERR_SHORT_READ;
    const size_t have = std::min(static_cast<size_t>(amount), image.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, image.data() + offset, have);
    return have == static_cast<size_t>(amount) ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

int ShimWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (!CountWrite()) return Off();
    std::string& image = *Shim(f)->image;
    if (image.size() < static_cast<size_t>(offset + amount))
        image.resize(static_cast<size_t>(offset + amount));
    std::memcpy(image.data() + offset, data, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!CountWrite()) return Off();
    Shim(f)->image->resize(static_cast<size_t>(size));
    return SQLITE_OK;
}

int ShimSync(sqlite3_file* f, int flags) {
    if (PowerCut::off) return Off();
    ShimFile* s = Shim(f);
    const sqlite3_io_methods* m = s->real->pMethods;
    int rc = m->xTruncate(s->real, static_cast<sqlite3_int64>(s->image->size()));
    if (rc == SQLITE_OK && !s->image->empty())
        rc = m->xWrite(s->real, s->image->data(), static_cast<int>(s->image->size()), 0);
    return rc == SQLITE_OK ? m->xSync(s->real, flags) : rc;
}

int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(Shim(f)->image->size());
    return SQLITE_OK;
}

int ShimLock(sqlite3_file* f, int level) {
    return Shim(f)->real->pMethods->xLock(Shim(f)->real, level);
}
int ShimUnlock(sqlite3_file* f, int level) {
    return Shim(f)->real->pMethods->xUnlock(Shim(f)->real, level);
}
int ShimCheckReserved(sqlite3_file* f, int* out) {
    return Shim(f)->real->pMethods->xCheckReservedLock(Shim(f)->real, out);
}
int ShimFileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int ShimSectorSize(sqlite3_file*) {
    return 4096;
}
int ShimDeviceCharacteristics(sqlite3_file*) {
    return 0;
}
// The log's index is shared memory, not storage: it is rebuilt from the log after a cut.
int ShimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (PowerCut::off) return Off();
    return Shim(f)->real->pMethods->xShmMap(Shim(f)->real, region, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Shim(f)->real->pMethods->xShmLock(Shim(f)->real, offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) {
    Shim(f)->real->pMethods->xShmBarrier(Shim(f)->real);
}
int ShimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Shim(f)->real->pMethods->xShmUnmap(Shim(f)->real, deleteFlag);
}

const sqlite3_io_methods kShimMethods = {
    2,
    ShimClose,
    ShimRead,
    ShimWrite,
    ShimTruncate,
    ShimSync,
    ShimFileSize,
    ShimLock,
    ShimUnlock,
    ShimCheckReserved,
    ShimFileControl,
    ShimSectorSize,
    ShimDeviceCharacteristics,
    ShimShmMap,
    ShimShmLock,
    ShimShmBarrier,
    ShimShmUnmap,
    nullptr,
    nullptr,
};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* s = Shim(f);
    s->base.pMethods = nullptr;
    if (PowerCut::off) return Off();
    s->real = static_cast<sqlite3_file*>(sqlite3_malloc(PowerCut::real->szOsFile));
    std::memset(s->real, 0, static_cast<size_t>(PowerCut::real->szOsFile));
    const int rc = PowerCut::real->xOpen(PowerCut::real, name, s->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(s->real);
        return rc;
    }
    // The image starts as what the disk holds.
    s->image = new std::string;
    sqlite3_int64 size = 0;
    s->real->pMethods->xFileSize(s->real, &size);
    s->image->resize(static_cast<size_t>(size));
    if (size) s->real->pMethods->xRead(s->real, s->image->data(), static_cast<int>(size), 0);
    s->base.pMethods = &kShimMethods;
    return SQLITE_OK;
}

int ShimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (PowerCut::off) return Off();
    return PowerCut::real->xDelete(PowerCut::real, name, syncDir);
}

class PowerCutVfs {
public:
    PowerCutVfs() {
        PowerCut::real = sqlite3_vfs_find("unix");
        PowerCut::shim = *PowerCut::real;
        PowerCut::shim.iVersion = 1;
        PowerCut::shim.szOsFile = sizeof(ShimFile);
        PowerCut::shim.zName = "powercut";
        PowerCut::shim.xOpen = ShimOpen;
        PowerCut::shim.xDelete = ShimDelete;
        PowerCut::off = false;
        PowerCut::writesUntilCut = -1;
        sqlite3_vfs_register(&PowerCut::shim, 1);
    }
    ~PowerCutVfs() {
        sqlite3_vfs_unregister(&PowerCut::shim);
        sqlite3_vfs_register(PowerCut::real, 1);
        PowerCut::off = false;
    }
};

TEST(Durability, APowerCutLosesOnlyUnsyncedWork) {
    wq5test::TempDir dir;
    // Cut the power after more and more writes, so that the cut falls before, inside and after
    // the commits' journal and database writes.
    for (int cutAfter = 1; cutAfter <= 60; cutAfter += 3) {
        SCOPED_TRACE("cut after write " + std::to_string(cutAfter));
        const std::string path = (dir.path() / ("power" + std::to_string(cutAfter) + ".mdb")).string();
        CreateRowsTable(path);
        std::vector<int> committed(1, 0);
        {
            PowerCutVfs vfs;
            CDaoDatabase db;
            db.Open(path.c_str());
            CDaoRecordset rs(&db);
            rs.Open(dbOpenTable, "tRows", 0);
            PowerCut::writesUntilCut = cutAfter;
            for (int tx = 1; tx <= 8; ++tx) {
                bool done = false, open = false, committing = false;
                try {
                    db.m_pWorkspace->BeginTrans();
                    open = true;
                    AddRows(rs, tx, 0, kRowsPerTransaction);
                    open = false; // a commit ends the transaction even when it fails
                    committing = true;
                    db.m_pWorkspace->CommitTrans();
                    done = true;
                } catch (CDaoException* e) {
                    e->Delete();
                }
                if (open) {
                    try {
                        db.m_pWorkspace->Rollback();
                    } catch (CDaoException* e) {
                        e->Delete();
                    }
                }
                committed.push_back(done ? 1 : committing ? 2 : 0);
                if (!done) break;
            }
            PowerCut::off = true; // whatever is still unsynced is gone
            rs.Close();
            db.Close();
        }
        const Contents c = Inspect(path);
        ASSERT_EQ(c.integrity, "ok");
        for (size_t tx = 1; tx < committed.size(); ++tx) {
            const int rows = c.rowsPerTransaction.size() > tx ? c.rowsPerTransaction[tx] : 0;
            if (committed[tx] == 2) // cut inside its commit: all of it or nothing
                EXPECT_TRUE(rows == 0 || rows == kRowsPerTransaction) << "transaction " << tx << ": " << rows;
            else
                EXPECT_EQ(rows, committed[tx] ? kRowsPerTransaction : 0) << "transaction " << tx;
        }
        EXPECT_LE(c.rowsPerTransaction.size(), committed.size());
    }
}

} // namespace
