// The viewer control's services on their hot paths.
// - A 20 MB single-mesh object file (stored, so the geometry arrives as the bytes do) fed to the
//   incremental decoder in 1 KiB, 16 KiB and 256 KiB blocks and whole: time per MB and the number
//   of model builds. Target: 1 KiB blocks take at most twice the whole-file time.
// - A 50 MB object download in 8 KiB notifications: the bytes the bind-status callback allocates,
//   through the callback alone and through a real binding to a loopback server. Target: a few
//   times the download's size at most.
#include "engine/render/engine_api.h"
#include "heap_accounting.h"
#include "platform/com/utf16.h"
#include "platform/user32/user32.h"
#include "player/services/downloads.h"
#include "player/services/incremental_codec.h"
#include "tests/player/services/p3d_stream_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/stream_stub.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Drives the incremental decoder and the download classes without a control around them. This
// record stands where the control's own would and keeps just a byte count, which CountingHost
// raises for each block it is fed and the download benchmarks compare with the expected size. One
// of them calls the bind-status callback by hand with a stub stream, the other runs a whole
// download from a local server through the message loop. Heap counting is switched on around the
// transfer itself, so creating and deleting the objects is left out.
struct player::LoadRecord {
    uint64_t bytes = 0;
};

namespace {

using player::CP3DReadIncrementalCodec;

// The list of formats handed to the decoder, ended by a null pointer.
const GUID* const kAccepted[] = {&kP3DFormatObjectConversion, nullptr};

// Built on the first call and kept for the life of the process; the benchmark calls it ahead of
// its timed loop, so making the file is not measured.
const std::vector<BYTE>& TwentyMegabyteFile() {
    static const std::vector<BYTE> file = [] {
        InitEngine(nullptr);
        // The grid's container grows with n^2: estimate n from a small one, then step up.
        const double small = static_cast<double>(servicestest::GridContainer(64).size());
        // Size grows with the square of n, so the side scales with the root of the ratio: were the
        // small container 200,000 bytes, the ratio would be 100 and n would be 640. The cast
        // rounds down, so the estimate starts low.
        UINT n = static_cast<UINT>(64.0 * std::sqrt(20e6 / small));
        return servicestest::SingleMeshFile(size_t{20} * 1000 * 1000, P3DChunkPacking::Stored(), n);
    }();
    return file;
}

void BM_IncrementalFeed(benchmark::State& state) {
    const std::vector<BYTE>& file = TwentyMegabyteFile();
    // An argument of 0 means the whole file in one block.
    const size_t block = state.range(0) ? static_cast<size_t>(state.range(0)) : file.size();
    DWORD rebuilds = 0;
    for (auto _ : state) {
        // A new decoder for each pass, since one that has reached the end of its data cannot show
        // the cost of a fresh load.
        CP3DReadIncrementalCodec d;
        // The last block is cut to what is left. The total size goes along with every block,
        // however small.
        for (size_t at = 0; at < file.size(); at += block)
            d.FeedIncrementalData(file.data() + at, std::min(block, file.size() - at),
                                  static_cast<DWORD>(file.size()), nullptr, nullptr, kAccepted);
        // Without this check a decoder that gave up early would show up as a fast one.
        if (!d.EndOfData() || !d.PartModel(0)) state.SkipWithError("the file did not decode");
        rebuilds = d.RebuildCount();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["rebuilds"] = rebuilds;
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    // The rate flag gives megabytes over all iterations per unit of time, and kInvert turns that
    // into time per megabyte.
    state.counters["ms_per_MB"] =
        benchmark::Counter(static_cast<double>(file.size()) / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IncrementalFeed)
    ->Arg(1024)
    ->Arg(16384)
    ->Arg(262144)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 52,428,800 bytes, an exact multiple of the notification size: 6,400 notifications. The stub
// stream relies on this, as its offered count must land exactly on the total.
constexpr uint64_t kDownload = uint64_t{50} << 20;
constexpr ULONG kNotification = 8 * 1024;

// Counts what reaches the control; every call comes on this thread.
class CountingHost final : public player::IDownloadHost {
public:
    bool MergeWithRunning(player::CAsyncDownload*) override { return false; }
    // Binds for real, which the loopback benchmark depends on; the other one never starts its
    // download.
    bool BindFirstAddress(player::CAsyncDownload* d) override {
        return player::BindDownloadAddress(this, d, nullptr, false);
    }
    void ForgetDownload(player::CAsyncDownload*) override {}
    // Hands out the host's own member, so the host must outlive the download that uses it.
    player::LoadRecord* CreateLoadRecord(player::CAsyncDownload*, const std::string&, int) override {
        return &record;
    }
    void ShowDownloadStatus(player::CAsyncDownload*, const std::string&) override {}
    void NoteDownloadTick() override {}
    bool OnDownloadProgress(player::LoadRecord*, int, ULONG, ULONG) override { return true; }
    void FeedObjectData(player::LoadRecord* r, int, const std::string&, const BYTE* bytes, DWORD count, DWORD,
                        bool, bool*, bool) override {
        r->bytes += count;
        ++blocks;
        // Reads the last byte so that the block counts as used; count must therefore be at least
        // 1.
        benchmark::DoNotOptimize(bytes[count - 1]);
    }
    bool OnDownloadFinished(const player::DownloadStatus&, const std::string&, bool success, bool,
                            player::LoadRecord*, player::CAsyncDownload*) override {
        ok = success;
        // Ends the message loop of the loopback benchmark, whether or not the download succeeded.
        done = true;
        return false;
    }
    bool OnFileDownloaded(player::CAsyncDownload*, const char*, bool) override { return false; }
    void EndDownloadStatus(const player::DownloadStatus&) override {}
    HWND DownloadWindow() override { return nullptr; }

    player::LoadRecord record;
    uint64_t blocks = 0;
    bool ok = false, done = false;
};

// A stream that offers 8 KiB per notification, as a slow transfer does.
class NotificationStream final : public wq5::test::StreamStub<platform::com::Object<IStream>> {
public:
    // taken never passes offered, so the difference in Read cannot wrap below zero.
    uint64_t offered = 0, taken = 0;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override {
        const ULONG n = static_cast<ULONG>(std::min<uint64_t>(count, offered - taken));
        std::memset(buffer, 0x5A, n);
        taken += n;
        *read = n;
        // An empty read means "not yet" until the full size has been taken, and the end of the
        // stream after that. With 8,192 bytes offered, two reads of 4,096 return S_OK and a third
        // returns E_PENDING.
        return n ? S_OK : (taken == kDownload ? S_FALSE : E_PENDING);
    }
};

void BM_BindStatusNotifications(benchmark::State& state) {
    uint64_t allocated = 0, allocations = 0;
    for (auto _ : state) {
        CountingHost host;
        auto* download = new player::CAsyncDownload(&host);
        download->kind = player::kDownloadMainObject;
        // Set by hand because this download is not started and so does not go through the steps
        // that would ask the host for a record.
        download->partRecord = &host.record;
        auto* callback = new player::CBindStatus(download, &host);
        auto* stream = new NotificationStream;
        STGMEDIUM medium{};
        medium.tymed = TYMED_ISTREAM;
        medium.pstm = stream;
        // Reset after the objects above are built, so the totals hold what the notifications
        // allocate. The figures reported are those of the last iteration.
        heap_accounting::requested = 0;
        heap_accounting::allocations = 0;
        heap_accounting::counting = true;
        callback->OnProgress(0, static_cast<ULONG>(kDownload), BINDSTATUS_BEGINDOWNLOADDATA,
                             u"http://127.0.0.1/x");
        while (stream->offered < kDownload) {
            // The bytes are offered before the callback hears of them, so its read finds 8 KiB
            // waiting.
            stream->offered += kNotification;
            callback->OnProgress(static_cast<ULONG>(stream->offered), static_cast<ULONG>(kDownload),
                                 BINDSTATUS_DOWNLOADINGDATA, u"");
            callback->OnDataAvailable(BSCF_INTERMEDIATEDATANOTIFICATION, static_cast<DWORD>(stream->offered),
                                      nullptr, &medium);
        }
        heap_accounting::counting = false;
        allocated = static_cast<uint64_t>(heap_accounting::requested.load());
        allocations = static_cast<uint64_t>(heap_accounting::allocations.load());
        if (host.record.bytes != kDownload) state.SkipWithError("bytes were lost");
        // The callback was given the download's pointer, so it is released before the download is
        // deleted.
        callback->Release();
        stream->Release();
        delete download;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownload));
    state.counters["notifications"] = static_cast<double>(kDownload / kNotification);
    state.counters["allocated_MB"] = static_cast<double>(allocated) / 1e6;
    state.counters["allocated_x_size"] = static_cast<double>(allocated) / static_cast<double>(kDownload);
    state.counters["allocations"] = static_cast<double>(allocations);
    // What a read buffer of the cumulative size per notification would have allocated.
    const double n = static_cast<double>(kDownload / kNotification);
    // The sum 1 + 2 + ... + n times the block size, over the download size, comes to (n + 1) / 2:
    // for 6,400 notifications 3,200.5 times the download. It is the yardstick for
    // allocated_x_size.
    state.counters["cumulative_rule_x_size"] =
        kNotification * n * (n + 1) / 2 / static_cast<double>(kDownload);
}
BENCHMARK(BM_BindStatusNotifications)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoopbackObjectDownload(benchmark::State& state) {
    wq5::test::LoopbackHttpServer server(100, std::chrono::minutes(10));
    wq5::test::HttpResponse response;
    response.generatedSize = kDownload;
    server.Route("/big.z3q", response);
    uint64_t allocated = 0, blocks = 0;
    for (auto _ : state) {
        CountingHost host;
        auto* download = new player::CAsyncDownload(&host);
        download->kind = player::kDownloadMainObject;
        download->AddAddress(server.Url("/big.z3q"));
        heap_accounting::requested = 0;
        heap_accounting::counting = true;
        download->Start();
        MSG msg;
        // The download advances through messages dispatched on this thread. done is tested before
        // GetMessageA, which would otherwise block on an empty queue after the last message; a
        // quit message also ends the loop, and the check below then reports the failure.
        while (!host.done && GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
        heap_accounting::counting = false;
        allocated = static_cast<uint64_t>(heap_accounting::requested.load());
        blocks = host.blocks;
        if (!host.ok || host.record.bytes != kDownload) state.SkipWithError("the download failed");
        delete download;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownload));
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["allocated_x_size"] = static_cast<double>(allocated) / static_cast<double>(kDownload);
}
// Wall-clock time, because much of a transfer is spent waiting, which CPU time would not show.
BENCHMARK(BM_LoopbackObjectDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
