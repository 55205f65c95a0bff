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
    Gdiplus::Image* first = LoadCachedImage(name, skin, shared ? "IMAGE" : nullptr, 0, shared, nullptr);
    if (!first) state.SkipWithError("no image");
    if (!shared) delete first;
    for (auto _ : state) {
        Gdiplus::Image* image = LoadCachedImage(name, skin, shared ? "IMAGE" : nullptr, 0, shared, nullptr);
        benchmark::DoNotOptimize(image);
        if (!shared) delete image;
    }
    ReleaseCachedImages(nullptr);
    FreeLibrary(skin);
}
BENCHMARK(BM_CachedImage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A 2 x 2 32-bit BMP: the cheapest picture to decode, so that the cache's own work shows.
std::vector<uint8_t> TinyBmp() {
    std::vector<uint8_t> out;
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put('B' | 'M' << 8, 2);
    put(14 + 40 + 16, 4);
    put(0, 4);
    put(14 + 40, 4);
    put(40, 4);
    put(2, 4);
    put(2, 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(16, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int i = 0; i < 4; ++i)
        put(0xFF204080u, 4);
    return out;
}

// A module of count "IMAGE" resources numbered from 1.
HMODULE ImageModule(int count, const char* fileName) {
    std::vector<platform::win32::BundleEntry> entries;
    const std::vector<uint8_t> bmp = TinyBmp();
    for (int i = 0; i < count; ++i) {
        platform::win32::BundleEntry entry;
        entry.type.name = "IMAGE";
        entry.name.id = static_cast<uint16_t>(1 + i);
        entry.data = bmp;
        entries.push_back(std::move(entry));
    }
    const auto bytes = platform::win32::WriteBundle(std::move(entries));
    const fs::path file = ProgramFolder() / fileName;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

// What a load that is not cached costs without any eviction: the part of the next figure that is
// not the cache's.
void BM_UncachedLoad(benchmark::State& state) {
    GdiplusScope gdiplus;
    constexpr int kImages = 20000;
    HMODULE module = ImageModule(kImages, "uncached.dll");
    int next = 0;
    for (auto _ : state) {
        delete LoadCachedImage(MAKEINTRESOURCEA(static_cast<WORD>(1 + next)), module, nullptr, 0, false,
                               nullptr);
        if (++next == kImages) {
            state.PauseTiming();
            ReleaseCachedImages(module);
            next = 0;
            state.ResumeTiming();
        }
    }
    ReleaseCachedImages(nullptr);
    FreeLibrary(module);
}
BENCHMARK(BM_UncachedLoad)->Unit(benchmark::kMicrosecond);

// 10 000 cached images fill the budget; each load of one that is not cached evicts the oldest.
void BM_Eviction(benchmark::State& state) {
    GdiplusScope gdiplus;
    constexpr int kImages = 10000;
    HMODULE module = ImageModule(kImages + 1, "eviction.dll");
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
