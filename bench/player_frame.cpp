// The viewer control per frame. ControlWork: what the control itself does around a frame of N
// host objects at 1024 x 768 (the scene box, the default light rig rebuilt, eight overlays laid
// out); the target is under 1 ms for 1,000 objects. ThroughTheControl against RenderScene: one
// frame of a 1-million-triangle scene on the OpenGL back end, painted by the control (its back
// buffer made anew, the view applied, the degraded check) and drawn by the renderer alone with
// the same view and lights; the control should stay within 5 % of the renderer's frame rate.
// "allocs" counts the heap allocations per frame. PickInfo: GetPickInfo over the same scene (at
// least 200 picks per second). SaveControlWithObject and LoadControlWithObject: the control's
// stream with a 5 MB object saved and loaded (each under 20 ms).
#include "bench/allocation_count.h"
#include "bench/scene_window.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/light_buffers.h"
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/wq5/container_writer.h"
#include "platform/axhost/axhost.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/win32/files.h"
#include "platform/win32/paths.h"
#include "platform/win32/temp.h"
#include "player/control/control.h"
#include "player/control/private.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The control in a host window, attached to the host's running engine.
struct HostedControl {
    platform::axhost::HostWindow* host = nullptr;
    IWQ5Player2* player = nullptr;
    player::IWQ5PlayerPrivate4* priv = nullptr;

    HostedControl() {
        CoInitialize(nullptr);
        host = platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, kWidth, kHeight}, {});
        IUnknown* control = nullptr;
        platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                            reinterpret_cast<void**>(&control));
        if (!host || !control) return;
        host->AttachControl(control, nullptr, true);
        control->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(&player));
        control->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&priv));
        control->Release();
        if (priv)
            priv->AttachHostEngine(CurrentEngine(), player::kHostLayoutGlobalsSize,
                                   player::kHostLayoutSecondSize, player::kHostLayoutThirdSize,
                                   player::kHostLayoutVersion, player::kHostLayoutFifth);
    }
    ~HostedControl() {
        if (priv) {
            priv->SetOverlays(nullptr);
            priv->ReleaseScene();
            priv->AttachHostEngine(nullptr, 0, 0, 0, 0, 0);
            priv->Release();
        }
        if (player) player->Release();
        if (host) {
            host->ReleaseControl();
            DestroyWindow(host->Window());
        }
        CoUninitialize();
    }
    player::CPreviewCtrl& Control() const { return *static_cast<player::CPreviewCtrl*>(player); }
    void Paint() const {
        HWND window = host->ControlWindow();
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
};

// A grid of width by rows quads (2 x width x rows triangles) in the x-y plane, width 1, its
// vertices a little up and down (rough: by amounts no encoder can predict).
Model_* Grid(int width, int rows, Material_* material, bool rough = false) {
    std::vector<ShortVertex> vertices;
    std::vector<uint32_t> triangles;
    const float w = static_cast<float>(width);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= width; ++x)
            vertices.push_back({{static_cast<float>(x) / w - 0.5f, static_cast<float>(y - rows / 2) / w,
                                 rough ? 0.001f * static_cast<float>((x * 7919 + y * 104729) % 997)
                                       : 0.01f * static_cast<float>((x * 7 + y * 3) % 5)},
                                0,
                                0});
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * (width + 1) + x), b = a + 1,
                           c = a + static_cast<uint32_t>(width + 1), d = c + 1;
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    return bench::OnePartModel(vertices, triangles, material);
}

std::vector<Object_*> Objects(Model_* model, int count) {
    std::vector<Object_*> objects;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, static_cast<float>(i % side) * 1.5f, static_cast<float>(i / side) * 1.5f,
                              0);
        objects.push_back(new Object_(model, &m, nullptr, 0));
    }
    return objects;
}

void Release(std::vector<Object_*>& objects) {
    for (Object_*& object : objects)
        QVReleaseObject(&object);
}

void ControlWork(benchmark::State& state) {
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    if (InitEngine(&params) != S_OK) {
        state.SkipWithError("the engine does not start");
        return;
    }
    {
        Material_* material = new Material_(0.5f, 0.5f, 0.5f, 1, 0);
        Model_* model = Grid(2, 2, material);
        std::vector<Object_*> objects = Objects(model, static_cast<int>(state.range(0)));
        HostedControl hosted;
        BOOL done = FALSE;
        hosted.priv->SetObjectsEx(objects.data(), static_cast<LONG>(objects.size()), 0, &done);
        std::vector<player::HostOverlay> overlays(8);
        std::vector<player::HostOverlayRect> rects(overlays.size());
        for (size_t i = 0; i < overlays.size(); ++i) {
            overlays[i] = player::HostOverlay{};
            overlays[i].x0 = 10.0f * static_cast<float>(i), overlays[i].x1 = overlays[i].x0 + 40;
            overlays[i].y0 = 10, overlays[i].y1 = 30;
            overlays[i].fromRight = i % 2;
            overlays[i].output = &rects[i];
        }
        hosted.priv->SetOverlays(&overlays);
        hosted.Paint();
        player::CPreviewCtrl& control = hosted.Control();
        uint64_t allocations = 0;
        for (auto _ : state) {
            const uint64_t before = bench::Allocations();
            control.ComputeHostSceneBounds();
            control.ReleaseLights();
            control.BuildLights();
            control.LayoutOverlays(0, 0, 0);
            allocations += bench::Allocations() - before;
        }
        state.counters["allocs"] = benchmark::Counter(
            static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
        hosted.priv->SetOverlays(nullptr);
        Release(objects);
        QVReleaseModel(&model);
        QVReleaseMaterial(&material);
    }
    ExitEngine();
}
BENCHMARK(ControlWork)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Whether the million-triangle scene (and with it the OpenGL engine) is up; why not otherwise.
const std::string& SceneError();

// The share of a shadow calculation (a 256 x 256 light buffer under a box, one soft light of 16
// samples) spent in the control's progress callback, which updates the status at most every
// 500 ms and otherwise only looks at the queue; the target is under 1 %. The OpenGL engine is the
// million-triangle scene's.
void ShadowProgressShare(benchmark::State& state) {
    if (!SceneError().empty()) {
        state.SkipWithError(SceneError().c_str());
        return;
    }
    constexpr float kHalf = 12.8f; // 0.1 units a texel: 256 texels
    Material_* material = new Material_(0.8f, 0.8f, 0.8f, 1.0f, 0);
    ModelPartEntry floorPart;
    floorPart.material = material;
    floorPart.hasMirrorPlane = 1;
    floorPart.typeWord = 0x5000;
    floorPart.planarNormal = {0, 0, 1};
    floorPart.principalDirection = {1, 0, 0};
    Model_* floorModel = BuildOnePartModel({{{-kHalf, -kHalf, 0}, 0, 0},
                                            {{kHalf, -kHalf, 0}, 1, 0},
                                            {{kHalf, kHalf, 0}, 1, 1},
                                            {{-kHalf, kHalf, 0}, 0, 1}},
                                           {0, 1, 2, 0, 2, 3}, floorPart);
    std::vector<ShortVertex> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({{i & 1 ? 3.0f : -3.0f, i & 2 ? 3.0f : -3.0f, i & 4 ? 5.0f : 2.0f}, 0, 0});
    ModelPartEntry boxPart;
    boxPart.material = material;
    Model_* boxModel = BuildOnePartModel(corners, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5},
                                         boxPart);
    Object_* objects[2] = {new Object_(floorModel, nullptr, nullptr, 0),
                           new Object_(boxModel, nullptr, nullptr, 0)};
    LightDesc desc{};
    desc.light.Type = D3DLIGHT_POINT;
    desc.light.Diffuse = {0.7f, 0.7f, 0.7f, 1};
    desc.light.Range = 1000;
    desc.light.Attenuation0 = 1;
    desc.useDiffuse = 1;
    desc.colorScale = 1;
    desc.auxFlag = 1;
    desc.auxValue = 0.5f; // 16 samples
    Light_* light = nullptr;
    CreateLight(&desc, &light);
    D3DXMATRIX m;
    const D3DXVECTOR3 at(2, 1, 20), down(0, 0, -1);
    MatrixFromDirection(&at, &down, &m);
    SetLightTransform(light, &m);
    {
        // A control of its own showing the floor and the box, lit by the light as its light set.
        HostedControl hosted;
        BOOL done = FALSE;
        hosted.priv->SetObjectsEx(objects, 2, 0, &done);
        const std::vector<std::vector<Light_*>> sets{{light}};
        hosted.priv->SetLightSets(&sets);
        hosted.Paint();
        player::CPreviewCtrl& control = hosted.Control();
        control.ShadowSettings().Resolution = 0;
        hosted.player->SetShowShadows(VARIANT_TRUE, VARIANT_FALSE);
        const double spentBefore = control.ShadowProgressSeconds();
        const uint64_t callsBefore = control.ShadowProgressCalls();
        double total = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            control.CalculateShadows(false);
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            VARIANT_BOOL calculated = VARIANT_FALSE;
            hosted.player->HasCalculatedShadows(&calculated);
            if (!calculated) {
                state.SkipWithError("the calculation did not finish");
                break;
            }
        }
        const double spent = control.ShadowProgressSeconds() - spentBefore;
        state.counters["callbackPercent"] = total > 0 ? 100.0 * spent / total : 0.0;
        state.counters["callsPerRun"] = static_cast<double>(control.ShadowProgressCalls() - callsBefore) /
                                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        hosted.priv->SetLightSets(nullptr);
        hosted.priv->ReleaseScene();
    }
    for (Object_*& object : objects)
        QVReleaseObject(&object);
    QVReleaseLight(&light);
    QVReleaseModel(&floorModel);
    QVReleaseModel(&boxModel);
    QVReleaseMaterial(&material);
}
BENCHMARK(ShadowProgressShare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// 1,000 x 500 quads: one million triangles.
constexpr int kGridWidth = 1000, kGridRows = 500;

// Shared by both sides: the OpenGL engine, the hosted control and the scene handed to it.
struct MillionScene {
    std::string error;
    Material_* material = nullptr;
    Model_* model = nullptr;
    Object_* object = nullptr;
    HostedControl* hosted = nullptr;

    MillionScene() {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error = "no OpenGL: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        if (InitEngine(nullptr) != S_OK) {
            error = "the engine does not start";
            return;
        }
        material = new Material_(0.6f, 0.5f, 0.4f, 1, 0);
        model = Grid(kGridWidth, kGridRows, material);
        object = new Object_(model, nullptr, nullptr, 0);
        hosted = new HostedControl;
        BOOL done = FALSE;
        hosted->priv->SetObjectsEx(&object, 1, 0, &done);
        hosted->Paint(); // the first viewing, the lights and the device's size
    }
    ~MillionScene() {
        delete hosted;
        if (object) QVReleaseObject(&object);
        if (model) QVReleaseModel(&model);
        if (material) QVReleaseMaterial(&material);
        if (!error.empty()) return;
        ExitEngine();
    }
};

// The fixtures live until main ends them (EndFixtures): a static would outlive the main thread's
// windows, which the window system destroys when the thread ends (the host window with them).
std::unique_ptr<MillionScene>& SceneSlot() {
    static std::unique_ptr<MillionScene> scene;
    return scene;
}

MillionScene& Scene() {
    std::unique_ptr<MillionScene>& scene = SceneSlot();
    if (!scene) scene = std::make_unique<MillionScene>();
    return *scene;
}

const std::string& SceneError() {
    return Scene().error;
}

void ThroughTheControl(benchmark::State& state) {
    MillionScene& scene = Scene();
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    player::CPreviewCtrl& control = scene.hosted->Control();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        control.RenderFrame(nullptr);
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ThroughTheControl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void RendererAlone(benchmark::State& state) {
    MillionScene& scene = Scene();
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    player::CPreviewCtrl& control = scene.hosted->Control();
    BackBuffer_* backBuffer = nullptr;
    CreateBackBuffer(scene.hosted->host->ControlWindow(), &backBuffer, nullptr);
    RenderRequest request{};
    request.backBuffer = backBuffer;
    request.view = control.EngineView();
    request.flags = static_cast<uint32_t>(control.RenderMode());
    request.mirrorLevel = 3;
    request.tintColour = 0xFFFFFFFF;
    const std::vector<Light_*>& lights = control.LightList();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::Allocations();
        RenderScene(&request, 1, &scene.object, static_cast<UINT>(lights.size()), lights.data());
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    QVReleaseBackBuffer(&backBuffer);
}
BENCHMARK(RendererAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// GetPickInfo over the million-triangle scene at points spread over the window (target: at least
// 200 picks per second); "hits" is the share of points on the grid.
void PickInfo(benchmark::State& state) {
    MillionScene& scene = Scene();
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    IWQ5Player2* player = scene.hosted->player;
    int64_t hits = 0, i = 0;
    for (auto _ : state) {
        LONG id = 0, sub = 0, cookie = 0;
        VARIANT_BOOL hit = VARIANT_FALSE;
        const float x = static_cast<float>(16 + (i * 37) % (kWidth - 32));
        const float y = static_cast<float>(16 + (i * 53) % (kHeight - 32));
        ++i;
        player->GetPickInfo(x, y, &id, &sub, &cookie, &hit);
        hits += hit != 0;
    }
    state.counters["picks"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hits"] = benchmark::Counter(
        static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(PickInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// A version-2 control stream holding an object of about 5 MB (a grid as an object stream) and a
// control that shows it: saving (target under 20 ms) and loading it again (under 20 ms).
struct SavedControl {
    std::string error;
    std::vector<BYTE> stream;
    size_t objectBytes = 0;
    IWQ5Player2* player = nullptr;

    // width x rows quads of geometry beside the record that fills the file up to about 5 MB.
    SavedControl(int width, int rows) {
        MillionScene& scene = Scene();
        if (!scene.error.empty()) {
            error = scene.error;
            return;
        }
        // An object file of about 5 MB: the container of a grid with a record of bytes no
        // compressor shrinks (the reader takes and skips it).
        Model_* model = Grid(width, rows, scene.material, true);
        Object_* object = new Object_(model, nullptr, nullptr, 0);
        const uint32_t type = 0x7FFF0001, length = width * rows > 10000 ? 4500000 : 5500000;
        std::vector<BYTE> records(8 + length);
        std::memcpy(records.data(), &type, 4);
        std::memcpy(records.data() + 4, &length, 4);
        uint32_t noise = 12345;
        for (size_t i = 8; i < records.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            records[i] = static_cast<BYTE>(noise >> 24);
        }
        char folder[MAX_PATH] = {}, file[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "BEN", 0, file);
        const HRESULT written = WriteObjectContainer(file, nullptr, &object, 1, FALSE, records.data(),
                                                     static_cast<DWORD>(records.size()), nullptr);
        QVReleaseObject(&object);
        QVReleaseModel(&model);
        std::vector<BYTE> data;
        if (FILE* f = std::fopen(file, "rb")) {
            BYTE block[65536];
            for (size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;)
                data.insert(data.end(), block, block + got);
            std::fclose(f);
        }
        DeleteFileA(file);
        if (FAILED(written) || data.empty()) {
            error = "the object file could not be written";
            return;
        }
        const uint32_t size = static_cast<uint32_t>(data.size());
        objectBytes = size;
        auto put = [this](uint32_t value) {
            stream.insert(stream.end(), reinterpret_cast<const BYTE*>(&value),
                          reinterpret_cast<const BYTE*>(&value) + 4);
        };
        put(2);
        put(size);
        stream.insert(stream.end(), data.begin(), data.end());
        put(5000), put(4000), put(0xFFFFFFFF), put(0);
        platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IWQ5Player2,
                                                            reinterpret_cast<void**>(&player));
        if (!player || Load() != S_OK) error = "the control does not load the stream";
    }
    ~SavedControl() {
        if (player) player->Release();
    }
    HRESULT Load() const {
        IStream* memory = nullptr;
        CreateStreamOnHGlobal(nullptr, TRUE, &memory);
        memory->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr);
        memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        IPersistStreamInit* persist = nullptr;
        player->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
        const HRESULT hr = persist->Load(memory);
        persist->Release();
        memory->Release();
        return hr;
    }
};

// Arg 0: a 480,000-triangle grid and 4.5 MB of record; arg 1: 800 triangles and 5.5 MB of record.
std::unique_ptr<SavedControl>& SavedSlot(int64_t kind) {
    static std::unique_ptr<SavedControl> geometry, records;
    return kind == 0 ? geometry : records;
}

SavedControl& Saved(int64_t kind) {
    std::unique_ptr<SavedControl>& saved = SavedSlot(kind);
    if (!saved)
        saved = kind == 0 ? std::make_unique<SavedControl>(600, 400) : std::make_unique<SavedControl>(20, 20);
    return *saved;
}

void SaveControlWithObject(benchmark::State& state) {
    SavedControl& saved = Saved(state.range(0));
    if (!saved.error.empty()) {
        state.SkipWithError(saved.error.c_str());
        return;
    }
    IPersistStreamInit* persist = nullptr;
    saved.player->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
    IStream* memory = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &memory);
    for (auto _ : state) {
        memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        if (persist->Save(memory, FALSE) != S_OK) state.SkipWithError("saving failed");
    }
    state.counters["MB"] = static_cast<double>(saved.objectBytes) / 1e6;
    memory->Release();
    persist->Release();
}
BENCHMARK(SaveControlWithObject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadControlWithObject(benchmark::State& state) {
    SavedControl& saved = Saved(state.range(0));
    if (!saved.error.empty()) {
        state.SkipWithError(saved.error.c_str());
        return;
    }
    // The stream is filled outside the timing; Load decodes the object and builds it.
    IPersistStreamInit* persist = nullptr;
    saved.player->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist));
    IStream* memory = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &memory);
    memory->Write(saved.stream.data(), static_cast<ULONG>(saved.stream.size()), nullptr);
    for (auto _ : state) {
        memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        if (persist->Load(memory) != S_OK) state.SkipWithError("loading failed");
    }
    state.counters["MB"] = static_cast<double>(saved.objectBytes) / 1e6;
    memory->Release();
    persist->Release();
}
BENCHMARK(LoadControlWithObject)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The saved controls first (they were made on the scene's engine), the scene and its engine last.
void EndFixtures() {
    SavedSlot(0).reset();
    SavedSlot(1).reset();
    SceneSlot().reset();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndFixtures();
    return 0;
}
