// One collision-checked mouse step of an object drag in the viewer control among 100 cubes (a
// 10 x 10 grid): the distance along the move for the dragged cube against the 99 others and the
// moved placement, as every mouse move of the drag does it. Target: under 16 ms per step.
#include "bench/scene_window.h"
#include "engine/render/engine_api.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/axhost/axhost.h"
#include "platform/d3d9/gl/opengl.h"
#include "player/control/control.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Fills a viewer control's object table with a hundred objects that share one cube model, starts a
// drag of entry 44 and times ContinueObjectDrag alone. The control is painted once before the
// scene is built, then painted and framed with the scene in it before the drag begins. Set-up and
// teardown stay outside the timed loop.
constexpr int kWidth = 640, kHeight = 480;

// A cube of edge 1 about the origin.
Model_* Cube(Material_* material) {
    std::vector<ShortVertex> vertices;
    // Bits 0, 1 and 2 of i pick the signs of x, y and z: i = 5 (binary 101) gives (0.5, -0.5,
    // 0.5).
    for (int i = 0; i < 8; ++i)
        vertices.push_back({{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f}, 0, 0});
    // Two triangles a face, wound so that the right-hand normal points outwards: 0, 2, 3 on the
    // face z = -0.5 gives -z.
    const std::vector<uint32_t> triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return bench::OnePartModel(vertices, triangles, material);
}

void CollisionCheckedStep(benchmark::State& state) {
    platform::d3d9::gl::UseOpenGlBackend();
    CoInitialize(nullptr);
    platform::axhost::HostWindow* host =
        platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, kWidth, kHeight}, {});
    IUnknown* unknown = nullptr;
    platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                        reinterpret_cast<void**>(&unknown));
    IWQ5Player2* player = nullptr;
    if (host && unknown) {
        host->AttachControl(unknown, nullptr, true);
        unknown->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player));
    }
    if (!player) {
        state.SkipWithError("no control");
        return;
    }
    player::CPreviewCtrl& control = *static_cast<player::CPreviewCtrl*>(player);
    HWND window = host->ControlWindow();
    // The first paint starts the engine and sizes the view, so it comes before the material, model
    // and objects are made.
    UpdateWindow(window);
    {
        Material_* material = new Material_(0.5f, 0.5f, 0.5f, 1, 0);
        Model_* model = Cube(material);
        player::ObjectTable& table = control.Objects();
        // A step of 1.5 between cubes of edge 1 leaves gaps of 0.5; i = 44 lands at (6, 6, 0).
        for (int i = 0; i < 100; ++i) {
            const int32_t id = table.Allocate();
            player::ObjectEntry& entry = *table.Find(id);
            D3DXMatrixTranslation(&entry.placement, static_cast<float>(i % 10) * 1.5f,
                                  static_cast<float>(i / 10) * 1.5f, 0);
            entry.object = new Object_(model, &entry.placement, nullptr, 0);
            entry.visible = true;
            entry.moveFlags = wq5MvMayMove | wq5MvCheckCollisions;
        }
        // The entries were written directly into the table, so the list drawn from it is marked
        // out of date before the next paint.
        table.renderListStale = true;
        QVReleaseModel(&model);
        QVReleaseMaterial(&material);
    }
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    control.ShowAll();
    UpdateWindow(window);
    // The cube in the middle of the grid, moved back and forth between its neighbours.
    const D3DXMATRIX placement = control.Objects().WorldPlacement(44);
    // The translation row of the placement; the cube is centred on its origin, so this grabs it by
    // its centre.
    const D3DXVECTOR3 grab(placement._41, placement._42, placement._43);
    control.BeginObjectDrag(44, grab);
    // One moving object and 99 others account for the whole grid. There is no return here: after
    // SkipWithError the timed loop runs no iterations, and the teardown below still happens.
    if (!control.EngineView() || control.Move().moving.size() != 1 || control.Move().others.size() != 99) {
        fprintf(stderr, "view %p moving %zu others %zu\n", static_cast<void*>(control.EngineView()),
                control.Move().moving.size(), control.Move().others.size());
        state.SkipWithError("the drag did not start");
    }
    // Client points (300, 240) and (340, 250), taken in turn, so that successive steps have a
    // distance to cover.
    const POINT points[2] = {{kWidth / 2 - 20, kHeight / 2}, {kWidth / 2 + 20, kHeight / 2 + 10}};
    size_t step = 0;
    for (auto _ : state)
        control.ContinueObjectDrag(points[step++ % 2]);
    control.EndObjectDrag();
    player->Release();
    host->ReleaseControl();
    DestroyWindow(host->Window());
    unknown->Release();
    player::ReleaseCaches();
    player::ReleaseModuleEngine();
    CoUninitialize();
}
BENCHMARK(CollisionCheckedStep)->Unit(benchmark::kMillisecond);

} // namespace
