// Symbol table decoding as geometry blocks use it: one coded value at a time through a bit reader.
#include "engine/geometry/symbol_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kSymbols = 10'000'000;

// Residual-like 8-bit values, geometric around 0, coded one symbol per value.
struct SkewedStream {
    // Kept after construction because the encode and build benchmarks read these same values
    // again.
    std::vector<uint32_t> values;
    SymbolEncoderTable* encoder = nullptr;
    SymbolDecoderTable* decoder = nullptr;
    std::vector<BYTE> stream;

    // The steps depend on each other: building gives the encoder and the exact size of the coded
    // data, the decoder comes from the written table and not from the encoder, and the stream is
    // sized before BitWriter takes its address.
    SkewedStream() {
        std::mt19937 random(42);
        std::geometric_distribution<uint32_t> geometric(0.12);
        values.resize(kSymbols);
        // With p = 0.12 the mean is 0.88 / 0.12, about 7.3; the clamp keeps the rare long tail
        // inside 8 bits.
        for (auto& v : values)
            v = std::min<uint32_t>(geometric(random), 255);
        uint64_t dataBits = 0;
        BuildSymbolTable(values.data(), 4, 0, 8, kSymbols, 8, &encoder, &dataBits);
        BYTE* bytes = nullptr;
        DWORD count = 0;
        WriteSymbolTable(encoder, &bytes, &count);
        ReadSymbolTable(bytes, count, &decoder);
        delete[] bytes;
        // Rounds the bits up to whole bytes: 17 bits give (17 + 7) / 8 = 3.
        stream.resize((dataBits + 7) / 8);
        BitWriter writer(stream.data(), stream.size());
        for (uint32_t v : values)
            WriteCodedValue(v, encoder, writer);
    }
    ~SkewedStream() {
        FreeSymbolTable(&encoder);
        FreeSymbolTable(&decoder);
    }
};

// Built at the first call and shared by the benchmarks, so its cost stays outside their timed
// loops.
const SkewedStream& Stream() {
    static const SkewedStream stream;
    return stream;
}

void BM_DecodeSkewed(benchmark::State& state) {
    const SkewedStream& s = Stream();
    for (auto _ : state) {
        // A new reader per iteration starts again at the first bit.
        BitReader reader(s.stream.data(), s.stream.size());
        uint32_t value = 0, sum = 0;
        for (uint32_t i = 0; i < kSymbols; ++i) {
            ReadCodedValue(8, s.decoder, reader, &value);
            // The sum keeps the decoding from being optimized away. It cannot wrap: 10,000,000
            // values of at most 255 add up to at most 2.55e9, below 2^32.
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
    state.SetBytesProcessed(state.iterations() * s.stream.size());
}
BENCHMARK(BM_DecodeSkewed)->Unit(benchmark::kMillisecond);

void BM_EncodeSkewed(benchmark::State& state) {
    const SkewedStream& s = Stream();
    // The same values under the same table need the same number of bits, so the size of the
    // finished stream is enough.
    std::vector<BYTE> out(s.stream.size());
    for (auto _ : state) {
        BitWriter writer(out.data(), out.size());
        for (uint32_t v : s.values)
            WriteCodedValue(v, s.encoder, writer);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_EncodeSkewed)->Unit(benchmark::kMillisecond);

// Building tries every width from 2 to 16 over all values.
void BM_BuildTable(benchmark::State& state) {
    const SkewedStream& s = Stream();
    // The table is built from the first count values, so an Arg must not exceed kSymbols.
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        SymbolEncoderTable* table = nullptr;
        uint64_t dataBits = 0;
        BuildSymbolTable(s.values.data(), 4, 0, 16, count, 0, &table, &dataBits);
        // Freed inside the loop because the next iteration starts from a null table; the time
        // measured therefore includes the release.
        FreeSymbolTable(&table);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildTable)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
