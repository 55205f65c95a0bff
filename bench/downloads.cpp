// A 256 MiB download from a loopback server through an asynchronous URL binding, the callback
// reading each notification (64 KiB blocks) as the controls do. Targets: 500 MB/s or more, and the
// layer's own buffering (the most it held unread, and the heap it grew by) under 1 MiB.
#include "heap_accounting.h"

#include "platform/com/com_ptr.h"
#include "platform/com/object.h"
#include "platform/com/utf16.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/urlmon.h"
#include "platform/user32/user32.h"
#include "tests/support/http_server.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr uint64_t kSize = uint64_t{256} << 20;

// Receives the binding's callbacks and keeps the totals that the benchmark checks. OnDataAvailable
// counts and drains, and OnStopBinding records the outcome and ends the message loop.
class Reader final : public platform::com::Object<IBindStatusCallback> {
public:
    uint64_t bytes = 0, notifications = 0;
    HRESULT result = S_OK;
    bool stopped = false;

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* p) override {
        *p = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG, ULONG, ULONG, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT hr, LPCWSTR) override {
        // The benchmark reads the result only once it has seen stopped set.
        result = hr;
        stopped = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO*) override {
        *flags = BINDF_ASYNCSTORAGE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium) override {
        ++notifications;
        ULONG got = 0;
        // Drains what has arrived. E_PENDING and the end of the stream both end the loop, and a
        // later notification resumes reading where this one stopped.
        while (medium->pstm->Read(block_, sizeof block_, &got) == S_OK) {
            bytes += got;
            benchmark::DoNotOptimize(block_[got - 1]);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

private:
    // Part of the Reader object, which is allocated before the heap baseline is taken, so these 64
    // KiB do not count as growth.
    char block_[64 * 1024];
};

void BM_LoopbackDownload(benchmark::State& state) {
    wq5::test::LoopbackHttpServer server(1000, std::chrono::minutes(10));
    wq5::test::HttpResponse response;
    response.generatedSize = kSize;
    server.Route("/big", response);
    const std::u16string url = platform::com::Utf8ToUtf16(server.Url("/big"));
    long long heapPeak = 0;
    uint64_t notifications = 0, held = 0;
    for (auto _ : state) {
        auto reader = platform::com::ComPtr<Reader>::Adopt(new Reader);
        platform::com::ComPtr<IMoniker> moniker;
        platform::com::ComPtr<IBindCtx> bc;
        CreateURLMoniker(nullptr, url.c_str(), moniker.ReleaseAndGetAddressOf());
        CreateAsyncBindCtx(0, reader.Get(), nullptr, bc.ReleaseAndGetAddressOf());
        // The peak is set back to the current level before counting starts, so a higher peak from
        // an earlier pass cannot carry over. A base of 10 MiB and a peak of 10.5 MiB would be
        // reported as 512 KiB.
        const long long base = heap_accounting::live.load();
        heap_accounting::peak = base;
        heap_accounting::counting = true;
        void* none = nullptr;
        moniker->BindToStorage(bc.Get(), nullptr, IID_IStream, &none);
        MSG msg;
        // The callbacks depend on this thread pumping messages. The flag is tested before
        // GetMessageA, because waiting for another message after the last callback could block.
        while (!reader->stopped && GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
        heap_accounting::counting = false;
        heapPeak = std::max(heapPeak, heap_accounting::peak.load() - base);
        if (reader->result != S_OK || reader->bytes != kSize) state.SkipWithError("the download failed");
        notifications = reader->notifications;
        // Takes the newest recorded binding, the one this pass made, and keeps the largest value
        // over all passes; the notification count above is that of the last pass.
        held = std::max<uint64_t>(held, platform::urlmon::RecordedBindings().back().peakBuffered);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
    state.counters["notifications"] = static_cast<double>(notifications);
    state.counters["held_KiB"] = static_cast<double>(held) / 1024;
    state.counters["heap_peak_KiB"] = static_cast<double>(heapPeak) / 1024;
}
BENCHMARK(BM_LoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
