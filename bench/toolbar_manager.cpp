// The toolbar manager: rebuilding 30 bars of 40 items each from their layout lists (the content
// assembled and handed to every bar window), and writing and reading their configuration file.
// Targets: the rebuild at most 10 ms, writing and reading the configuration at most 2 ms.
#include "framework/toolbars/toolbar_manager.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/wnd.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBars = 30;
constexpr int kItems = 40;

struct Bench {
    CWnd parent;
    CQFToolBarManager manager;
    std::vector<std::unique_ptr<CQFToolbar>> bars;

    Bench() {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        SetToolBarManager(&manager);
        parent.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1200, nullptr, nullptr);
        for (int b = 0; b < kBars; ++b) {
            QFToolbarResource r;
            r.orientation = 2;
            r.fontWeight[0] = 400;
            r.fontWeight[1] = 700;
            for (int i = 0; i < kItems; ++i) {
                QFToolbarResource::Item item;
                item.command = static_cast<uint32_t>(10000 + b * 100 + i);
                item.x = static_cast<uint32_t>(i * 26);
                item.y = 2;
                item.hit = {0, 0, 24, 24};
                item.modeMask = 0xFFFFFFFF;
                item.flags = i % 8 == 0 ? 0x6 : (i % 8 < 3 ? 0x2 : 0);
                r.items.push_back(item);
            }
            const auto id = static_cast<uint32_t>(6000 + b);
            manager.AddToolbar(id, r);
            auto bar = std::make_unique<CQFToolbar>();
            bar->CreateBar(&parent, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, id);
            bar->MoveWindow(0, b * 36, 1100, 34);
            manager.AttachToolbar(bar.get(), id, 0, 0, 0);
            bars.push_back(std::move(bar));
        }
        manager.RebuildToolbars();
        // Every bar is worth saving: a button of each moved to the next bar.
        for (int b = 0; b < kBars; ++b)
            manager.MoveLayoutItem(static_cast<uint32_t>(6000 + b), 0,
                                   static_cast<uint32_t>(6000 + (b + 1) % kBars), -1, kLayoutButtons,
                                   POINT{kItems * 26, 2});
    }
    ~Bench() {
        for (auto& bar : bars)
            bar->DestroyWindow();
        parent.DestroyWindow();
        SetToolBarManager(nullptr);
    }
};

void BM_RebuildToolbars(benchmark::State& state) {
    Bench b;
    for (auto _ : state)
        b.manager.RebuildToolbars();
    state.counters["bars"] = kBars;
    state.counters["items"] = static_cast<double>(b.bars[0]->GetItemCount());
}
BENCHMARK(BM_RebuildToolbars)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadConfiguration(benchmark::State& state) {
    Bench b;
    // A folder of its own, so that looking the file up does not walk a crowded one.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_toolbar_manager_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "config.tbc").string();
    for (auto _ : state) {
        b.manager.WriteConfiguration(path.c_str());
        b.manager.ReadConfiguration(path.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteAndReadConfiguration)->Unit(benchmark::kMillisecond);

// The same bytes made and read in memory: the file system's share is the difference.
void BM_SerializeAndParseConfiguration(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = b.manager.SerializeConfiguration();
        b.manager.ParseConfiguration(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SerializeAndParseConfiguration)->Unit(benchmark::kMillisecond);

} // namespace
