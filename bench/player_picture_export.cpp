// The viewer control's pictures through GDI+: the scene rendered at factor times 1024 x 768 into
// one bitmap (tile by tile) and reduced with high-quality interpolation (Render), and the whole
// member writing a PNG (SaveBitmapToFile). The bitmap at factor 4 holds 16 times the picture's
// pixels; "MiB" is that bitmap, "peakMiB" the process's peak resident size after the run.
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "platform/axhost/axhost.h"
#include "platform/d3d9/gl/opengl.h"
#include "player/control/control.h"
#include "player/control/private.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures picture making on a control that draws with an engine started here and handed to it,
// instead of one of its own. Scene does the whole set-up in its constructor and undoes it in its
// destructor; a failure on the way is left as text in its error field, which both benchmarks test
// before they touch the control. Render stops at the bitmap in memory, while SaveBitmapToFile goes
// through the public interface down to a file on disk.
constexpr int kWidth = 1024, kHeight = 768;

// A 200 x 200 quad grid as the scene (80,000 triangles).
Model_* Grid(Material_* material) {
    constexpr int side = 200;
    std::vector<ShortVertex> vertices;
    std::vector<uint32_t> triangles;
    // Both loops include the end value, as 200 quads a side need 201 vertices: 40,401 in total.
    // The height cycles through five steps from 0 to 0.08, so the surface is not flat; x = 1, y =
    // 0 gives 7 % 5 = 2 and a height of 0.04.
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            vertices.push_back({{static_cast<float>(x) / side - 0.5f, static_cast<float>(y) / side - 0.5f,
                                 0.02f * static_cast<float>((x * 7 + y * 3) % 5)},
                                0,
                                0});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Rows are side + 1 vertices long. For x = 0, y = 1 the corners are a = 201, b = 202,
            // c = 402 and d = 403; the last quad ends at d = 40,400, the last vertex.
            const uint32_t a = static_cast<uint32_t>(y * (side + 1) + x), b = a + 1, c = a + side + 1,
                           d = c + 1;
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    return bench::OnePartModel(vertices, triangles, material);
}

// Linux gives ru_maxrss in KiB, hence the single division. It is a high-water mark of the process
// and never falls, so a run also reports the peaks of the runs before it.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The control in a host window over the engine, showing the grid.
struct Scene {
    platform::axhost::HostWindow* host = nullptr;
    IWQ5Player2* player = nullptr;
    player::IWQ5PlayerPrivate4* priv = nullptr;
    Material_* material = nullptr;
    Model_* model = nullptr;
    Object_* object = nullptr;
    // Empty when the scene is ready to use; otherwise the reason, and the pointers above may still
    // be null.
    std::string error;

    Scene() {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error = "no OpenGL: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        // The engine must exist before the control is given CurrentEngine() and before the
        // material, model and object are made.
        if (InitEngine(nullptr) != S_OK) {
            error = "the engine does not start";
            return;
        }
        CoInitialize(nullptr);
        host = platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, kWidth, kHeight}, {});
        IUnknown* control = nullptr;
        platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                            reinterpret_cast<void**>(&control));
        if (!host || !control) {
            error = "no control";
            return;
        }
        host->AttachControl(control, nullptr, true);
        control->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player));
        control->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&priv));
        // The two interfaces queried above hold their own references, so the first one can go.
        control->Release();
        priv->AttachHostEngine(CurrentEngine(), player::kHostLayoutGlobalsSize, player::kHostLayoutSecondSize,
                               player::kHostLayoutThirdSize, player::kHostLayoutVersion,
                               player::kHostLayoutFifth);
        material = new Material_(0.6f, 0.5f, 0.4f, 1, 0);
        model = Grid(material);
        object = new Object_(model, nullptr, nullptr, 0);
        BOOL done = FALSE;
        priv->SetObjectsEx(&object, 1, 0, &done);
        HWND window = host->ControlWindow();
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    // Also runs after a constructor that returned early, hence the null checks. The control lets
    // go of the scene and the engine first, then the control and its window go, then the scene's
    // own references, and the engine ends last because the objects were made under it.
    ~Scene() {
        if (priv) {
            priv->ReleaseScene();
            priv->AttachHostEngine(nullptr, 0, 0, 0, 0, 0);
            priv->Release();
        }
        if (player) player->Release();
        if (host) {
            host->ReleaseControl();
            DestroyWindow(host->Window());
        }
        if (object) QVReleaseObject(&object);
        if (model) QVReleaseModel(&model);
        if (material) QVReleaseMaterial(&material);
        if (CurrentEngine()) ExitEngine();
        CoUninitialize();
    }
    // Needs a non-null player, so call it only when error is empty.
    player::CPreviewCtrl& Control() const { return *static_cast<player::CPreviewCtrl*>(player); }
};

void Render(benchmark::State& state) {
    Scene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const int factor = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Owned by the loop body, so one picture is freed before the next is rendered and the peak
        // does not grow with the number of iterations. The freeing is part of the measured time.
        std::unique_ptr<Gdiplus::Bitmap> picture(
            scene.Control().RenderSceneBitmap(kWidth, kHeight, factor, false));
        if (!picture) {
            state.SkipWithError("the picture was not rendered");
            return;
        }
        benchmark::DoNotOptimize(picture.get());
    }
    // Counts the enlarged bitmap, not the reduced picture. At factor 4 it is 4096 x 3072 =
    // 12,582,912 pixels, and at 3 bytes each 36 MiB; the figure is computed, not measured.
    const double pixels = static_cast<double>(kWidth) * kHeight * factor * factor;
    state.counters["Mpx/s"] = benchmark::Counter(pixels / 1e6 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["MiB"] = pixels * 3 / (1024.0 * 1024.0);
    state.counters["peakMiB"] = PeakMiB();
}
BENCHMARK(Render)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void SaveBitmapToFile(benchmark::State& state) {
    Scene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "wq5_bench_picture.png").string();
    // Widens byte by byte, which is right for ASCII only, so the path of the temporary directory
    // must be ASCII.
    const std::u16string wide(file.begin(), file.end());
    BSTR name = SysAllocString(wide.c_str());
    for (auto _ : state) {
        VARIANT_BOOL saved = VARIANT_FALSE;
        // A call can succeed and still report that nothing was saved, so both results are tested.
        // Leaving by break rather than return lets the name and the file be cleaned up below.
        if (FAILED(scene.player->SaveBitmapToFile(wq5BitmapQuality(state.range(0)), VARIANT_FALSE, kWidth,
                                                  kHeight, name, &saved)) ||
            !saved) {
            state.SkipWithError("the picture was not saved");
            break;
        }
    }
    SysFreeString(name);
    std::filesystem::remove(file);
    state.counters["peakMiB"] = PeakMiB();
}
BENCHMARK(SaveBitmapToFile)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
