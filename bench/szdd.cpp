// SZDD expansion of a 16 MiB file whose stream mixes literals and back-references of varied
// lengths and distances, as compressed text and model data give. Target: 100 MB/s or more.
#include "platform/win32/lz.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Makes a compressed file in memory from a seeded generator and times its expansion. MakeStream
// writes groups of one control byte and eight items, taken from the lowest bit up: a set bit is a
// literal letter, a clear one a two-byte back-reference. It counts the expanded length as it goes,
// which then serves for the file header and the throughput figure. Only whole groups are written,
// so the length can pass 16 MiB by up to 143 bytes.
std::vector<uint8_t> MakeStream(uint32_t* expandedSize) {
    std::mt19937 rng(7);
    std::vector<uint8_t> body;
    uint64_t length = 0;
    while (length < (16u << 20)) {
        const uint8_t control = static_cast<uint8_t>(rng() & 0xFF);
        body.push_back(control);
        for (int bit = 0; bit < 8; ++bit) {
            if (control & (1u << bit)) {
                body.push_back(static_cast<uint8_t>('a' + rng() % 26));
                ++length;
            } else {
                const uint32_t pos = rng() & 0xFFF;
                const uint32_t count = rng() & 0xF;
                body.push_back(static_cast<uint8_t>(pos & 0xFF));
                // The upper half holds the top four bits of the position, the lower half the count
                // less 3: position 0xABC and count 5 give 0xBC, 0xA5 and stand for 8 bytes.
                body.push_back(static_cast<uint8_t>(((pos >> 4) & 0xF0) | count));
                length += count + 3;
            }
        }
    }
    *expandedSize = static_cast<uint32_t>(length);
    std::vector<uint8_t> file = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(length >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

void BM_ExpandSzdd(benchmark::State& state) {
    uint32_t expanded = 0;
    const std::vector<uint8_t> file = MakeStream(&expanded);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        if (platform::win32::ExpandSzdd(file.data(), file.size(), &out) != platform::win32::SzddResult::Ok)
            state.SkipWithError("expansion refused");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * expanded);
}
BENCHMARK(BM_ExpandSzdd)->Unit(benchmark::kMillisecond);

} // namespace
