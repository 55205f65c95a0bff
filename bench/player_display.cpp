// DisplayObject of wq5Player.ocx to the first frame that shows the sample house: from the call
// to the first look at the frame's control window that shows the house (looks every
// millisecond), as a user double-clicking the file waits for it.
// The frame is closed after each run. Target: under 1 s.
#include "bench/house_file.h"
#include "platform/com/class_store.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using DisplayObjectFn = int (*)(HWND, HINSTANCE, LPSTR, int);
using ExportFn = HRESULT (*)();
using Clock = std::chrono::steady_clock;

// The registration goes to a registry of the benchmark's own, not the user's.
const bool g_registry = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "wq5_bench_registry_XXXXXX").string();
    if (mkdtemp(pattern.data())) setenv("WQ5_REGISTRY_DIR", pattern.c_str(), 1);
    return true;
}();

// Whether a look at the control window shows the house: the control's background (BackColor
// 0xC0C0C0) around it, and the house's pixels (neither that grey nor the black of a surface not
// painted yet, nor the white of the idle panel) over a tenth of the window.
bool ShowsTheHouse(const platform::testing::Image& image) {
    size_t background = 0, object = 0;
    for (uint32_t pixel : image.pixels) {
        const uint32_t colour = pixel & 0xFFFFFF;
        if (colour == 0xC0C0C0)
            ++background;
        else if (colour != 0 && colour != 0xFFFFFF)
            ++object;
    }
    const double total = static_cast<double>(image.pixels.size());
    return total > 0 && static_cast<double>(background) / total > 0.2 &&
           static_cast<double>(object) / total > 0.1;
}

HWND ControlWindow(HWND frame) {
    HWND host = frame ? GetWindow(frame, GW_CHILD) : nullptr;
    return host ? GetWindow(host, GW_CHILD) : nullptr;
}

void DisplayObjectToFirstFrame(benchmark::State& state) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
        state.SkipWithError(("no OpenGL here: " + reason).c_str());
        return;
    }
    platform::d3d9::gl::UseOpenGlBackend();
    const std::string file = bench::HouseObjectFile();
    if (file.empty()) {
        state.SkipWithError("the converter did not make the house");
        return;
    }
    CoInitialize(nullptr);
    HMODULE library = LoadLibraryA(WQ5_PLAYER_OCX);
    const auto reg =
        library ? reinterpret_cast<ExportFn>(GetProcAddress(library, "DllRegisterServer")) : nullptr;
    const auto display =
        library ? reinterpret_cast<DisplayObjectFn>(GetProcAddress(library, "DisplayObject")) : nullptr;
    if (!reg || !display || reg() != S_OK) {
        state.SkipWithError("wq5Player.ocx does not load or register");
        return;
    }
    bool shown = true;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::thread viewer([&] {
            std::string line = file;
            display(nullptr, nullptr, line.data(), SW_SHOWNORMAL);
        });
        HWND frame = nullptr;
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        bool drawn = false;
        while (!drawn && Clock::now() < deadline) {
            if (!frame) frame = FindWindowA("WQ5StdAloneFrame", nullptr);
            if (HWND control = ControlWindow(frame))
                drawn = ShowsTheHouse(platform::testing::Snapshot(control));
            if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        shown = shown && drawn;
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
        viewer.join();
    }
    if (!shown) state.SkipWithError("the house did not show within 30 s");
    FreeLibrary(library);
    CoFreeUnusedLibraries();
    CoUninitialize();
}
BENCHMARK(DisplayObjectToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
