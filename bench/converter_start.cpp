// WQ5Converter's start to its shown main frame: each iteration makes the application object and
// runs InitInstance without a file (engine start, settings, the conversion material database and
// its loaders, the document template, the main frame with its bars and the material viewer) and
// pumps until the frame is painted; the shut-down is not timed. The first start makes
// "Materials.mdb", later ones open it (first_start_s reports the first).
#include "converter/app/conv_app.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A program folder with the libraries beside the program and a per-user folder of its own.
struct ProgramFolder {
    fs::path root;
    ProgramFolder() {
        root = fs::temp_directory_path() / ("wq5_bench_convstart_" + std::to_string(getpid()));
        fs::create_directories(root / "bin");
        fs::create_directories(root / "appdata");
        for (const char* library : {"WQ5Converter1033.dll", "WQ5ConverterRes.dll"})
            fs::copy_file(fs::path(WQ5_FRAMEWORK_BUNDLES) / library, root / "bin" / library);
        setenv("WQ5_APPDATA_DIR", (root / "appdata").c_str(), 1);
        framework::app::testing::SetProgramPath((root / "bin" / "WQ5Converter.exe").string());
    }
    ~ProgramFolder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

double StartOnce() {
    CWQ5ConverterApp app;
    static char empty[] = "";
    app.m_lpCmdLine = empty;
    const auto begin = Clock::now();
    const bool started = app.InitInstance() != FALSE;
    platform::testing::PumpUntilIdle();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->m_hWnd)) app.m_pMainWnd->DestroyWindow();
    platform::testing::PumpUntilIdle();
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
    return started ? seconds : -1;
}

void StartToShownMainFrame(benchmark::State& state) {
    platform::d3d9::gl::UseOpenGlBackend();
    static ProgramFolder folder;
    static const double first = StartOnce();
    for (auto _ : state) {
        const double seconds = StartOnce();
        if (seconds < 0) {
            state.SkipWithError("the converter did not start");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["first_start_s"] = first;
}
BENCHMARK(StartToShownMainFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
