// The data-management server over its socket, in the machine's temporary folder: reads (decode
// and existence of a dataset, an item, its revisions) and durable writes (an item with its master
// dataset, one transaction each), and the store's size for 10 000 items.
#include "tests/platform/nxopen/pdm/server_process.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using nxopen::pdm::NewItem;
using nxopen::pdm::Status;

// A server with a store folder of its own and one connected client. The library may call a
// benchmark function several times, and each call that makes a Fixture starts from a new folder. A
// null client means that the server did not start or connect, so users test it first.
struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<pdmtest::ServerProcess> server;
    std::unique_ptr<nxopen::pdm::Client> client;

    Fixture() {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X's inside this
        // string, so it must be writable, and dir takes the name only after the call.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pdm-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) dir = pattern;
        server = std::make_unique<pdmtest::ServerProcess>(dir / "store");
        if (server->Start()) client = server->Connect();
    }
    ~Fixture() {
        // Members would be destroyed only after this body, so client and server are closed by
        // hand, in that order, before their folder is deleted.
        client.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    uint64_t StoreBytes() const {
        uint64_t total = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "store", ec))
            if (entry.is_regular_file(ec)) total += entry.file_size(ec);
        return total;
    }
};

// The same n gives the same item: 7 makes number B7 with the file d7.prt. The read benchmarks
// rebuild the number from n to find the items they created.
NewItem Item(int n) {
    NewItem item;
    item.number = "B" + std::to_string(n);
    item.name = "bench item " + std::to_string(n);
    item.description = "an item with one dataset";
    item.withMaster = true;
    item.masterFile = "d" + std::to_string(n) + ".prt";
    item.masterAttributes = 4;
    return item;
}

// The round trip alone: what every request costs before the store is asked.
void BM_Ping(benchmark::State& state) {
    Fixture f;
    if (!f.client) return state.SkipWithError("no server");
    for (auto _ : state)
        if (f.client->Ping() != Status::kOk) return state.SkipWithError("a ping failed");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Real time, because the client mostly waits for the server, and that wait would be absent from
// this thread's processor time.
BENCHMARK(BM_Ping)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Reads(benchmark::State& state) {
    Fixture f;
    if (!f.client) return state.SkipWithError("no server");
    for (int i = 0; i < 100; ++i)
        if (f.client->CreateItem(Item(i)) != Status::kOk) return state.SkipWithError("setup failed");
    int n = 0;
    nxopen::pdm::DatasetInfo dataset;
    nxopen::pdm::ItemInfo item;
    std::vector<std::string> revisions;
    for (auto _ : state) {
        // Cycles through the 100 items created above, B0 to B99, then B0 again, so every look-up
        // should succeed.
        const std::string number = "B" + std::to_string(n++ % 100);
        if (f.client->FindDataset("@DB/" + number + "/A", &dataset) != Status::kOk ||
            f.client->FindItem(number, &item) != Status::kOk ||
            f.client->Revisions(number, &revisions) != Status::kOk)
            return state.SkipWithError("a read failed");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3);
}
BENCHMARK(BM_Reads)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Four sessions reading at once: the server's throughput rather than one session's round trips.
void BM_ReadsFourSessions(benchmark::State& state) {
    Fixture f;
    if (!f.client) return state.SkipWithError("no server");
    for (int i = 0; i < 100; ++i)
        if (f.client->CreateItem(Item(i)) != Status::kOk) return state.SkipWithError("setup failed");
    constexpr int kSessions = 4, kReads = 200;
    // One connection per thread; the fixture's own client only fills the store. Declared after the
    // fixture, these clients are closed before the server goes.
    std::vector<std::unique_ptr<nxopen::pdm::Client>> clients;
    for (int i = 0; i < kSessions; ++i)
        clients.push_back(f.server->Connect());
    // Set by the reading threads and checked after the loop, so a failure in a worker is reported
    // from the benchmark's own thread.
    std::atomic<bool> failed{false};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // t is captured by value because the loop changes it; the rest is by reference, which
        // holds because the threads are joined within the iteration.
        for (int t = 0; t < kSessions; ++t)
            threads.emplace_back([&, t] {
                nxopen::pdm::DatasetInfo dataset;
                nxopen::pdm::ItemInfo item;
                std::vector<std::string> revisions;
                for (int n = 0; n < kReads; ++n) {
                    // Session 1 at n = 30 reads 121 % 100, item B21. As 100 is divisible by 4, the
                    // sessions never share an item: each reads 25 of its own, 8 times over.
                    const std::string number = "B" + std::to_string((n * kSessions + t) % 100);
                    if (clients[t]->FindDataset("@DB/" + number + "/A", &dataset) != Status::kOk ||
                        clients[t]->FindItem(number, &item) != Status::kOk ||
                        clients[t]->Revisions(number, &revisions) != Status::kOk)
                        failed = true;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    if (failed) return state.SkipWithError("a read failed");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSessions * kReads * 3);
}
BENCHMARK(BM_ReadsFourSessions)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DurableWrites(benchmark::State& state) {
    Fixture f;
    if (!f.client) return state.SkipWithError("no server");
    // Counts on across iterations, so each write creates a new number; a new call starts at 0 with
    // an empty store.
    int n = 0;
    for (auto _ : state)
        if (f.client->CreateItem(Item(n++)) != Status::kOk) return state.SkipWithError("a write failed");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DurableWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreOf10000Items(benchmark::State& state) {
    for (auto _ : state) {
        Fixture f;
        if (!f.client) return state.SkipWithError("no server");
        for (int i = 0; i < 10000; ++i)
            if (f.client->CreateItem(Item(i)) != Status::kOk) return state.SkipWithError("a write failed");
        // Must come before the size is taken, so that StoreBytes counts the files as the stopped
        // server leaves them.
        f.server->Stop(); // checkpoints the log into the database
        state.counters["store_bytes"] = static_cast<double>(f.StoreBytes());
    }
}
BENCHMARK(BM_StoreOf10000Items)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
