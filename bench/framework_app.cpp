// The framework application's hot paths: start-up with the real resource libraries (target at
// most 30 ms from InitInstance to the end of InitFramework), a cached image served (at most
// 20 us), and eviction among 10 000 cached images (at most 50 us an image).
#include "framework/app/image_cache.h"
#include "framework/app/qf_winapp.h"
#include "framework/resources/resource_ids.h"
#include "platform/win32/modules.h"
#include "platform/win32/resource_bundle.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class BenchApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// A program folder with the English and German libraries and the skin library beside it.
fs::path ProgramFolder() {
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("wq5_bench_framework_" + std::to_string(getpid()));
        fs::create_directories(dir / "appdata");
        for (const char* name : {"WQ5Converter1033.dll", "WQ5Converter1031.dll", "WQ5ConverterRes.dll"}) {
            fs::copy_file(fs::path(WQ5_FRAMEWORK_BUNDLES) / name, dir / name,
                          fs::copy_options::overwrite_existing);
        }
        std::ofstream(dir / "WQ5Converter.exe") << "program";
        setenv("WQ5_APPDATA_DIR", (dir / "appdata").c_str(), 1);
        return dir;
    }();
    return folder;
}

void BM_StartUp(benchmark::State& state) {
    framework::app::testing::SetProgramPath((ProgramFolder() / "WQ5Converter.exe").string());
    for (auto _ : state) {
        auto app = std::make_unique<BenchApp>();
        if (!app->InitInstance()) state.SkipWithError("start-up failed");
        state.PauseTiming();
        app->ExitInstance();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

struct GdiplusScope {
    GdiplusScope() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusScope() { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

void BM_CachedImage(benchmark::State& state) {
    GdiplusScope gdiplus;
    HMODULE skin =
        LoadLibraryExA((ProgramFolder() / "WQ5ConverterRes.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    const bool shared = state.range(0) != 0;
    LPCSTR name = MAKEINTRESOURCEA(IDB_SMALL);
    delete LoadCachedImage(name, skin, shared ? "IMAGE" : nullptr, 0, shared, nullptr);
    for (auto _ : state) {
        Gdiplus::Image* image = LoadCachedImage(name, skin, shared ? "IMAGE" : nullptr, 0, shared, nullptr);
        benchmark::DoNotOptimize(image);
        if (!shared) delete image;
    }
    ReleaseCachedImages(nullptr);
    FreeLibrary(skin);
}
BENCHMARK(BM_CachedImage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A 2 x 2 PNG.
constexpr uint8_t kTinyPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                                0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                0x41, 0x54, 0x78, 0xDA, 0x63, 0xE0, 0x12, 0x91, 0xFB, 0x0F, 0xC2, 0x0C, 0x30,
                                0x06, 0x00, 0x26, 0x8C, 0x04, 0xED, 0xDF, 0x27, 0xD8, 0x9D, 0x00, 0x00, 0x00,
                                0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// 10 000 cached images fill the budget; each load of one that is not cached evicts the oldest.
void BM_Eviction(benchmark::State& state) {
    GdiplusScope gdiplus;
    constexpr int kImages = 10000;
    std::vector<platform::win32::BundleEntry> entries;
    for (int i = 0; i < kImages + 1; ++i) {
        platform::win32::BundleEntry entry;
        entry.type.name = "IMAGE";
        entry.name.id = static_cast<uint16_t>(1 + i);
        entry.data.assign(std::begin(kTinyPng), std::end(kTinyPng));
        entries.push_back(std::move(entry));
    }
    const auto bytes = platform::win32::WriteBundle(std::move(entries));
    const fs::path file = ProgramFolder() / "eviction.dll";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    framework::app::SetImageCacheBudget(int64_t{kImages} * 2 * 2 * 4);
    for (int i = 0; i < kImages; ++i) {
        delete LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(1 + i)), module, "IMAGE", 0, false,
                               nullptr);
    }
    int next = kImages;
    for (auto _ : state) {
        // Names cycle through kImages + 1, so each one was evicted before it comes again.
        delete LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(1 + next)), module, "IMAGE", 0, false,
                               nullptr);
        next = (next + 1) % (kImages + 1);
    }
    if (framework::app::ImageCacheStatistics(module, "IMAGE").images != kImages)
        state.SkipWithError("no eviction");
    ReleaseCachedImages(nullptr);
    framework::app::SetImageCacheBudget(0);
    FreeLibrary(module);
}
BENCHMARK(BM_Eviction)->Unit(benchmark::kMicrosecond);

} // namespace
