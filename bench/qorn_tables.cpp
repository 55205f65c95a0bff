// Containers with full tables: 65 536 strings, blobs and model load references (plain and
// extended) loaded as the export wizard reads them (strings, blobs, then the names-only model
// reference tables, so nothing is loaded from disk), and GetID lookups on a full table of model
// references, whose keys are names.
#include "persistence/container/reader/reader.h"
#include "tests/support/qorn_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Times a full load of a container built in memory and, separately, lookups in a model reference
// table filled through GetID. FullContainer assembles the image once from the NameOf strings, a
// blob chunk written by hand and two FixedTable chunks, and LoadFullContainer reads it anew in
// each iteration. GetIDOnFullTable shares only the names and the entry count with it. Both compare
// the table counts with kEntries, so a short load or a lookup that adds an entry is reported as an
// error.
constexpr uint32_t kEntries = 0x10000;

std::string NameOf(uint32_t i) {
    return "models\\furniture\\part_" + std::to_string(i) + ".x";
}

// Writes a header of five values (20 bytes), the total size both first and last, then calls put
// once per record. Put has to append exactly recordSize bytes, since the sizes are written
// beforehand and not compared with the result: 65 536 records of 12 bytes give 20 + 786 432 = 786
// 452.
wq5test::Bytes FixedTable(uint32_t recordSize, uint32_t count,
                          const std::function<void(wq5test::Bytes&, uint32_t)>& put) {
    wq5test::Bytes out;
    const uint32_t size = 20 + recordSize * count;
    for (uint32_t v : {size, 20u, count, recordSize, size})
        wq5test::PutU32(out, v);
    for (uint32_t i = 0; i < count; ++i)
        put(out, i);
    return out;
}

const wq5test::Bytes& FullContainer() {
    static const wq5test::Bytes bytes = [] {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < kEntries; ++i)
            names.push_back(NameOf(i));
        wq5test::Bytes blobs;
        const uint32_t payload = kEntries * (12 + 16);
        for (uint32_t v : {16 + payload, 16u, kEntries, payload})
            wq5test::PutU32(blobs, v);
        for (uint32_t i = 0; i < kEntries; ++i) {
            // A record takes 28 bytes: 12 of header (whole size, header size, data size) and 16 of
            // data that repeat i, so no two blobs are equal.
            for (uint32_t v : {28u, 12u, 16u, i, i, i, i})
                wq5test::PutU32(blobs, v);
        }
        // String numbers start at 100 here: record 0 holds 100 three times and the last record 65
        // 635, the number whose text LoadFullContainer asks for.
        const wq5test::Bytes plain = FixedTable(12, kEntries, [](wq5test::Bytes& out, uint32_t i) {
            for (int k = 0; k < 3; ++k)
                wq5test::PutU32(out, 100 + i);
        });
        const wq5test::Bytes extended = FixedTable(20, kEntries, [](wq5test::Bytes& out, uint32_t i) {
            wq5test::PutU32(out, 100 + i);
            for (float v : {1.0f, 2.0f, 3.0f})
                wq5test::PutU32(out, platform::base::FloatBits(v));
            wq5test::PutU32(out, 6);
        });
        return wq5test::WriteQorn({{1, wq5test::StringChunkData(names)},
                                   {persistence::kBlobChunk, blobs},
                                   {persistence::kModelLoadRefExChunk, extended},
                                   {persistence::kModelLoadRefChunk, plain}});
    }();
    return bytes;
}

void LoadFullContainer(benchmark::State& state) {
    wq5test::Bytes bytes = FullContainer();
    for (auto _ : state) {
        persistence::CqpStorageMem storage(bytes.data(), static_cast<UINT>(bytes.size()), 0);
        persistence::CqpLoader loader(&storage, nullptr, 0, "bench");
        if (!loader.LoadAll(true)) state.SkipWithError("the container did not load");
        persistence::CModelLoadRefIDQuery plain;
        persistence::CModelLoadRefExIDQuery extended;
        plain.LoadFromChunk(&loader, persistence::kModelLoadRefChunk);
        extended.LoadFromChunk(&loader, persistence::kModelLoadRefExChunk);
        if (loader.Blobs().GetCount() != kEntries || plain.GetCount() != kEntries ||
            extended.GetCount() != kEntries)
            state.SkipWithError("a table did not fill");
        benchmark::DoNotOptimize(loader.GetStringText(100 + kEntries - 1));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(LoadFullContainer)->Unit(benchmark::kMillisecond);

void GetIDOnFullTable(benchmark::State& state) {
    persistence::CModelLoadRefID table;
    std::vector<uint32_t> order(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(76));
    // GetID adds a reference it does not find, so asking once for each distinct name fills the
    // table.
    for (uint32_t i = 0; i < kEntries; ++i) {
        qornvis::ModelLoadRef reference;
        reference.name = NameOf(i).c_str();
        table.GetID(reference);
    }
    // A writer asks for the reference it holds at hand, in no order of the table.
    std::vector<qornvis::ModelLoadRef> probes(kEntries);
    for (uint32_t i = 0; i < kEntries; ++i)
        probes[i].name = NameOf(order[i]).c_str();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetID(probes[i]));
        // Wraps to the first probe after the last, as the library may run more iterations than
        // there are probes.
        i = (i + 1) % probes.size();
    }
    if (table.GetCount() != kEntries) state.SkipWithError("a lookup added an object");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(GetIDOnFullTable);

} // namespace
