// Digest and CRC throughput over 64 MB, as a P3D file's closing digest and chunk checks see it.
#include "formats/codec/digests.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Fills the buffer on the first call and returns the same 67,108,864 bytes afterwards. The fixed
// seed makes the input equal from run to run.
const std::vector<BYTE>& Data() {
    static const std::vector<BYTE> data = [] {
        std::vector<BYTE> d(64u << 20);
        uint32_t x = 1;
        for (auto& b : d) {
            // The multiplication wraps at 32 bits by design, and the top byte is taken as output:
            // from x = 1 the first step gives 1015568748, whose top byte is 60.
            x = x * 1664525 + 1013904223;
            b = static_cast<BYTE>(x >> 24);
        }
        return d;
    }();
    return data;
}

void BM_Sha512(benchmark::State& state) {
    // Fetched before the loop, so that generating the data is not timed.
    const auto& data = Data();
    for (auto _ : state) {
        // A new digest per pass starts each hash from the initial state, independent of the pass
        // before.
        Sha512Digest digest;
        digest.Update(data.data(), data.size());
        BYTE out[Sha512Digest::kDigestSize];
        digest.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Sha512)->Unit(benchmark::kMillisecond);

void BM_Md5(benchmark::State& state) {
    const auto& data = Data();
    for (auto _ : state) {
        Md5Digest digest;
        digest.Update(data.data(), data.size());
        BYTE out[Md5Digest::kDigestSize];
        digest.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
    const auto& data = Data();
    for (auto _ : state) {
        Crc32Accumulator crc;
        crc.Update(data.data(), data.size());
        benchmark::DoNotOptimize(crc.GetValue());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

} // namespace
