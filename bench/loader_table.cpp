// Name lookups in the loader table with many entries: a cached hit as texture and model loading
// does it (upper-casing the name, finding the entry, taking a reference), a miss that falls
// through to the loaders, and making and destroying entries.
#include "engine/scene/loaders.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string NameOf(int i) {
    return "maps\\textures\\wood_" + std::to_string(i) + ".png";
}

struct Table {
    AllLoaders_ loaders;
    std::vector<std::string> names;
    explicit Table(int count) {
        for (int i = 0; i < count; ++i) {
            names.push_back(NameOf(i));
            LoadEntry* entry = nullptr;
            loaders.AddMemoryEntry(4, nullptr, i % 3, names.back().c_str(), &entry);
            loaders.AttachPart(entry, new LoadedPart_(entry));
        }
    }
};

void CachedHit(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const std::string& name = table.names[i++ % table.names.size()];
        LoadEntry* entry = nullptr;
        const int r = table.loaders.ResolveNameCached(static_cast<int32_t>((i - 1) % table.names.size() % 3),
                                                      name.c_str(), &entry);
        benchmark::DoNotOptimize(r);
        --entry->part->refCount; // give the reference back without the engine's release path
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(CachedHit)->Arg(100)->Arg(10'000)->Arg(100'000);

void Miss(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    const std::string name = "maps\\textures\\missing.png";
    for (auto _ : state) {
        LoadEntry* entry = nullptr;
        benchmark::DoNotOptimize(table.loaders.ResolveNameCached(0, name.c_str(), &entry));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(Miss)->Arg(100)->Arg(10'000);

// Adding an entry and destroying it again, the table holding 10 000 others.
void AddAndDestroy(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LoadEntry* entry = nullptr;
        table.loaders.AddMemoryEntry(4, nullptr, 0, "scratch.png", &entry);
        table.loaders.DestroyEntry(entry);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(AddAndDestroy)->Arg(10'000);

} // namespace
