// The built-in viewer drawing through the OpenGL back end (llvmpipe where there is no GPU) into a
// visible 800 x 600 window: redraws of the COLLADA duck (Debian's assimp-testmodels), target 60
// frames a second, and a spinning orbit of a scene of 1 000 000 triangles (100 grids of 10 000
// triangles), target 30 frames a second.
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "framework/viewer/viewer_impl.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kDuck = "/usr/share/assimp/models/Collada/duck.dae";
constexpr int kGridSide = 71; // 70 x 70 quads: 9 800 triangles, about 10 000
constexpr int kGrids = 102;   // 102 x 9 800 = 999 600 triangles

class Host : public CWnd {
public:
    bool Make() {
        return CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }
};

// A wavy grid of unit size in the x-y plane, one part.
Model_* Grid(Material_* material) {
    std::vector<ShortVertex> v;
    for (int y = 0; y < kGridSide; ++y)
        for (int x = 0; x < kGridSide; ++x) {
            const float u = float(x) / (kGridSide - 1), w = float(y) / (kGridSide - 1);
            v.push_back({{u, w, 0.05f * std::sin(u * 12) * std::cos(w * 9)}, u, w});
        }
    std::vector<uint32_t> t;
    for (int y = 0; y + 1 < kGridSide; ++y)
        for (int x = 0; x + 1 < kGridSide; ++x) {
            const uint32_t a = y * kGridSide + x, b = a + 1, c = a + kGridSide, d = c + 1;
            t.insert(t.end(), {a, b, d, a, d, c});
        }
    return bench::OnePartModel(v, t, material);
}

// Starts the back end and a viewer filling the window; null (with the reason given) otherwise.
qorn3DViewerImpl* StartViewer(benchmark::State& state, Host& host) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
        state.SkipWithError(("no OpenGL: " + reason).c_str());
        return nullptr;
    }
    platform::d3d9::gl::UseOpenGlBackend();
    if (!host.Make()) {
        state.SkipWithError("no window");
        return nullptr;
    }
    auto* viewer = static_cast<qorn3DViewerImpl*>(
        C3DViewerWrapper().CreateViewer(RECT{0, 0, 800, 600}, &host, 0, WS_CHILD | WS_VISIBLE));
    if (!viewer) state.SkipWithError("no viewer");
    return viewer;
}

void Frames(benchmark::State& state, qorn3DViewerImpl* viewer) {
    viewer->RedrawNow(); // sizes the devices
    const int32_t before = viewer->FramesDrawn();
    for (auto _ : state)
        viewer->RedrawNow();
    if (viewer->FramesDrawn() - before != static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a frame was not drawn");
    state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(platform::d3d9::gl::RendererOf(CurrentEngine()->MainDevice()));
}

void ViewerRedrawsTheDuck(benchmark::State& state) {
    if (!std::filesystem::exists(kDuck)) {
        state.SkipWithError("the duck is missing (make deps installs assimp-testmodels)");
        return;
    }
    CoInitialize(nullptr);
    Host host;
    if (qorn3DViewerImpl* viewer = StartViewer(state, host)) {
        if (viewer->LoadFile(kDuck, nullptr))
            Frames(state, viewer);
        else
            state.SkipWithError("the duck does not load");
        viewer->Destroy();
    }
    host.DestroyWindow();
    CoUninitialize();
}
BENCHMARK(ViewerRedrawsTheDuck)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void ViewerOrbitsAMillionTriangles(benchmark::State& state) {
    Host host;
    if (qorn3DViewerImpl* viewer = StartViewer(state, host)) {
        auto* material = new Material_(0.8f, 0.7f, 0.5f, 1, 0);
        Model_* grid = Grid(material);
        std::vector<Object_*> objects;
        for (int i = 0; i < kGrids; ++i) {
            D3DXMATRIX m;
            D3DXMatrixTranslation(&m, float(i % 10) * 1.1f, float(i / 10) * 1.1f, 0);
            objects.push_back(new Object_(grid, &m, nullptr, 0));
        }
        viewer->AddObjects(objects.data(), static_cast<int>(objects.size()), nullptr);
        viewer->SetSpin(60, 0, true); // each frame orbits by the time since the last one
        Frames(state, viewer);
        viewer->SetSpin(0, 0, true);
        viewer->Destroy();
        for (Object_*& object : objects)
            QVReleaseObject(&object);
        QVReleaseModel(&grid);
        QVReleaseMaterial(&material);
    }
    host.DestroyWindow();
}
BENCHMARK(ViewerOrbitsAMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
