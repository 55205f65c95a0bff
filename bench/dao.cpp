// The DAO layer against the same work through SQLite's C API (with the layer's settings: log
// mode, synced commits): appending rows in one transaction, a parameterised indexed lookup, and
// durable commits of one row each, also with the rollback journal for comparison. Rates are per
// second of wall time.
#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Rows appended in one iteration. The append benchmarks multiply it by the iteration count, so
// their item rate is rows per second.
constexpr int kRows = 100000;

// A fresh file in the working folder (a real disk, so that commits pay for their syncs).
std::string FreshPath(const char* name) {
    // The process id keeps two runs in the same folder from using each other's files.
    const std::string path = std::string("bench_dao_") + name + "_" + std::to_string(getpid()) + ".db";
    std::remove(path.c_str());
    // The side files have to go with the database: SQLite could take a leftover journal or log for
    // unfinished work on the new file of the same name.
    std::remove((path + "-journal").c_str());
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return path;
}

// Builds the same columns and the same single index on ID as OpenRaw does, so both sides maintain
// the same data. Fields and index are added to the definition first, and Append then puts the
// finished table into the database.
void CreateTable(CDaoDatabase& db) {
    CDaoTableDef def(&db);
    def.Create("tRows");
    def.CreateField("ID", dbLong, 4, 0);
    def.CreateField("Name", dbText, 64, 0);
    def.CreateField("Value", dbDouble, 8, 0);
    CDaoIndexFieldInfo key;
    key.m_strName = "ID";
    CDaoIndexInfo index;
    index.m_strName = "ID";
    // The index description only points at key, an array of one here, so key has to live until
    // CreateIndex has returned.
    index.m_pFieldInfos = &key;
    index.m_nFields = 1;
    def.CreateIndex(index);
    def.Append();
}

// Opens the file, sets the journal mode and creates the table. The path should come from
// FreshPath, because CREATE TABLE fails where tRows already exists. The caller closes the handle.
sqlite3* OpenRaw(const std::string& path, const char* journal) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With a write-ahead log, FULL syncs the log at each commit. A lower setting would leave out
    // that sync and make the durable commit figures meaningless.
    sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journal + "; PRAGMA synchronous=FULL;").c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE tRows (ID INTEGER, Name TEXT, Value REAL); CREATE INDEX ix ON tRows (ID);",
                 nullptr, nullptr, nullptr);
    return db;
}

COleVariant Text(const char* text) {
    COleVariant v;
    v.SetString(text, VT_BSTRT);
    return v;
}

// Only the span from BeginTrans to CommitTrans is timed. Creating the file, opening the recordset
// and removing the file happen while the timer is paused, and each pass starts with an empty
// table.
void BM_AppendRows_Dao(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshPath("append");
        CDaoDatabase db;
        db.Create(path.c_str());
        CreateTable(db);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenTable, "tRows", dbAppendOnly);
        // The text value is built once, so its construction is not counted for each of the 100 000
        // rows.
        const COleVariant name = Text("a row of the benchmark");
        state.ResumeTiming();
        // One transaction around the loop means one synced commit for the whole batch. Without it
        // the figure would mostly show the cost of syncing, as in the durable commit benchmarks.
        db.m_pWorkspace->BeginTrans();
        for (LONG i = 0; i < kRows; ++i) {
            rs.AddNew();
            rs.SetFieldValue("ID", COleVariant(i));
            rs.SetFieldValue("Name", name);
            rs.SetFieldValue("Value", COleVariant(i * 0.5));
            rs.Update();
        }
        db.m_pWorkspace->CommitTrans();
        state.PauseTiming();
        rs.Close();
        db.Close();
        std::remove(path.c_str());
        // The timer has to run again here, because the next pass begins by pausing it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
// Waiting for the disk uses hardly any processor time, so rates based on CPU time would look far
// too high.
BENCHMARK(BM_AppendRows_Dao)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AppendRows_SQLite(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = FreshPath("append_raw");
        sqlite3* db = OpenRaw(path, "WAL");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tRows (ID, Name, Value) VALUES (?1, ?2, ?3)", -1, &insert,
                           nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_TRANSIENT makes SQLite copy the text on each bind, so that copy is part of
            // the measured work.
            sqlite3_bind_text(insert, 2, "a row of the benchmark", -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, i * 0.5);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // The statement goes first, since sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        std::remove(path.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AppendRows_SQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lookups step through the IDs by 7919, which shares no factor with 10 000. The order 0, 7919,
// 5838, 3757 and so on jumps about the table and reaches each row once before it repeats.
constexpr int kLookupRows = 10000;

void BM_Lookup_Dao(benchmark::State& state) {
    const std::string path = FreshPath("lookup");
    CDaoDatabase db;
    db.Create(path.c_str());
    CreateTable(db);
    {
        // This recordset serves only to fill the table and is gone at the end of the block, before
        // the query is opened.
        CDaoRecordset rs(&db);
        rs.Open(dbOpenTable, "tRows", dbAppendOnly);
        db.m_pWorkspace->BeginTrans();
        for (LONG i = 0; i < kLookupRows; ++i) {
            rs.AddNew();
            rs.SetFieldValue("ID", COleVariant(i));
            rs.SetFieldValue("Name", Text("name"));
            rs.SetFieldValue("Value", COleVariant(i * 0.5));
            rs.Update();
        }
        db.m_pWorkspace->CommitTrans();
    }
    CDaoQueryDef query(&db);
    // The query is set up once with wanted as parameter 0. The loop changes only its value, as the
    // SQLite version does with ?1.
    query.Create(nullptr, "PARAMETERS wanted Long; SELECT Value FROM tRows WHERE ID=wanted;");
    CDaoRecordset rs(&db);
    LONG i = 0;
    double sum = 0;
    for (auto _ : state) {
        // The value must be set before Open, which runs the query with it. Opening, reading and
        // closing the recordset all count as part of a lookup.
        query.SetParamValue(0, COleVariant(i));
        rs.Open(&query, dbOpenSnapshot, dbForwardOnly);
        // The double is read without a check of type or row. That holds because i stays within 0
        // to 9999 and those IDs were all inserted with a Value.
        sum += rs.GetFieldValue(0).dblVal;
        rs.Close();
        i = (i + 7919) % kLookupRows;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    db.Close();
    std::remove(path.c_str());
}
BENCHMARK(BM_Lookup_Dao)->UseRealTime();

void BM_Lookup_SQLite(benchmark::State& state) {
    const std::string path = FreshPath("lookup_raw");
    sqlite3* db = OpenRaw(path, "WAL");
    sqlite3_stmt* s = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tRows VALUES (?1, 'name', ?2)", -1, &s, nullptr);
    for (int i = 0; i < kLookupRows; ++i) {
        sqlite3_bind_int(s, 1, i);
        sqlite3_bind_double(s, 2, i * 0.5);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // The insert statement is finished here because s is used again for the lookup.
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "SELECT Value FROM tRows WHERE ID=?1", -1, &s, nullptr);
    int i = 0;
    double sum = 0;
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, i);
        if (sqlite3_step(s) == SQLITE_ROW) sum += sqlite3_column_double(s, 0);
        // The reset ends the read and lets the next pass bind a new ID.
        sqlite3_reset(s);
        i = (i + 7919) % kLookupRows;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::remove(path.c_str());
}
BENCHMARK(BM_Lookup_SQLite)->UseRealTime();

// One row per commit, each commit synced.
void BM_DurableCommits_Dao(benchmark::State& state) {
    const std::string path = FreshPath("commits");
    CDaoDatabase db;
    db.Create(path.c_str());
    CreateTable(db);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenTable, "tRows", dbAppendOnly);
    LONG i = 0;
    for (auto _ : state) {
        // There is no BeginTrans around the loop, so each Update is a transaction of its own. Name
        // and Value are left unset, as in the raw version.
        rs.AddNew();
        rs.SetFieldValue("ID", COleVariant(i++));
        rs.Update();
    }
    state.SetItemsProcessed(state.iterations());
    rs.Close();
    db.Close();
    std::remove(path.c_str());
}
BENCHMARK(BM_DurableCommits_Dao)->MinTime(2.0)->UseRealTime();

// The journal name serves both as the mode and as part of the file name, so the two variants use
// separate files. No BEGIN is issued, so SQLite commits at the end of each step.
void DurableCommitsRaw(benchmark::State& state, const char* journal) {
    const std::string path = FreshPath(journal);
    sqlite3* db = OpenRaw(path, journal);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tRows (ID) VALUES (?1)", -1, &s, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, i++);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::remove(path.c_str());
    // Under the rollback journal these files do not exist, and the failed removal has no effect.
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
}

void BM_DurableCommits_SQLite_RollbackJournal(benchmark::State& state) {
    DurableCommitsRaw(state, "DELETE");
}
BENCHMARK(BM_DurableCommits_SQLite_RollbackJournal)->MinTime(2.0)->UseRealTime();

void BM_DurableCommits_SQLite_Wal(benchmark::State& state) {
    DurableCommitsRaw(state, "WAL");
}
BENCHMARK(BM_DurableCommits_SQLite_Wal)->MinTime(2.0)->UseRealTime();

} // namespace
