// Frames of the one-million-triangle sphere (bench/sphere.h) into 1024 x 768 through the OpenGL
// back end (llvmpipe where there is no GPU), beside the raw OpenGL ceiling of gl_ceiling.cpp in
// the same run:
// - D3d9Draw: the Direct3D 9 layer, one resident vertex and 32-bit index buffer, one directional
//   light; the frame in one draw, and in 1000 draws of 1000 triangles.
// - The same layer with RenderScene's state set by hand (the checker texture, two lights), drawn
//   in one draw, or as the engine's model holds the sphere: sections of at most 0xE000 triangles,
//   each a vertex buffer of 40-byte vertices with 16-bit indices (only in RendererRatios).
// - RenderScene: the engine, a model of the sphere built through Model_::Build (sections of at
//   most 0xE000 triangles), one 256 x 256 texture and two lights, presented into a window; with the
//   heap allocations of the engine and the layer per frame.
// Each frame clears, draws and presents; a present waits for the frame before the last, so the
// rate is what a viewer would see.
// - RendererRatios: the ceiling, the layer's one draw, RenderScene, the textured ceiling and the
//   layer with RenderScene's state in turn in one process, as shares of the ceiling's rate (see
//   there).
#include "bench/allocation_count.h"
#include "bench/gl_ceiling.h"
#include "bench/sphere.h"
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/user32/user32.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Vertex {
    float x, y, z, nx, ny, nz;
};

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Counters(benchmark::State& state, double triangles) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * triangles, benchmark::Counter::kIsRate);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["LP_NUM_THREADS"] = threads ? std::atof(threads) : -1;
}

// The model's vertex layout: position, normal and two texture-coordinate pairs.
struct ModelLayoutVertex {
    float x, y, z, nx, ny, nz, u, v, u2, v2;
};
constexpr DWORD kModelLayoutFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

struct Scene {
    // Plain: one light, no texture. Textured: RenderScene's texture and lights. Sections: that
    // state with the engine's alpha test, normalising and specular sum over the sphere in the
    // model's sections: RenderScene's frames without the engine.
    enum Kind { kPlain, kTextured, kSections };
    struct Section {
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        UINT vertexCount = 0, triangleCount = 0;
    };
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    std::vector<Section> sections;
    UINT vertexCount = 0;
    std::string error;

    explicit Scene(Kind kind = kPlain) {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error = "no OpenGL: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = bench::kWidth;
        pp.BackBufferHeight = bench::kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              &device) != D3D_OK) {
            error = "CreateDevice failed";
            return;
        }
        std::vector<bench::SphereVertex> sphere;
        std::vector<uint32_t> triangles;
        bench::MakeSphere(sphere, triangles);
        vertexCount = static_cast<UINT>(sphere.size());
        const bool textured = kind != kPlain;
        const DWORD fvf = textured ? D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 : D3DFVF_XYZ | D3DFVF_NORMAL;
        const UINT stride = textured ? sizeof(bench::SphereVertex) : sizeof(Vertex);
        device->CreateVertexBuffer(vertexCount * stride, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &vertices,
                                   nullptr);
        void* data = nullptr;
        vertices->Lock(0, 0, &data, 0);
        if (textured) {
            std::memcpy(data, sphere.data(), vertexCount * stride);
        } else {
            auto* v = static_cast<Vertex*>(data);
            for (const bench::SphereVertex& s : sphere)
                *v++ = {s.x, s.y, s.z, s.nx, s.ny, s.nz};
        }
        vertices->Unlock();
        device->CreateIndexBuffer(static_cast<UINT>(triangles.size() * 4), D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                  D3DPOOL_MANAGED, &indices, nullptr);
        indices->Lock(0, 0, &data, 0);
        std::memcpy(data, triangles.data(), triangles.size() * 4);
        indices->Unlock();
        D3DMATRIX view, projection;
        bench::View(&view._11);
        bench::Projection(&projection._11, static_cast<float>(bench::kWidth) / bench::kHeight);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {bench::kLightDirection[0], bench::kLightDirection[1], bench::kLightDirection[2]};
        if (textured) {
            // RenderScene's two lights, its material's share of them and its checker texture.
            light.Diffuse = {0.7f, 0.7f, 0.7f, 1};
            device->SetLight(1, &light);
            device->LightEnable(1, TRUE);
            light.Direction = {-0.5f, 0.3f, -0.4f};
            device->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                  &texture, nullptr);
            D3DLOCKED_RECT rect{};
            texture->LockRect(0, &rect, nullptr, 0);
            for (UINT y = 0; y < 256; ++y)
                for (UINT x = 0; x < 256; ++x) {
                    const BYTE c = ((x / 32 + y / 32) % 2) ? 230 : 120;
                    BYTE* t = static_cast<BYTE*>(rect.pBits) + y * rect.Pitch + x * 4;
                    t[0] = c, t[1] = c, t[2] = 255, t[3] = 255;
                }
            texture->UnlockRect(0);
            device->SetTexture(0, texture);
            device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        }
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {0.8f, 0.7f, 0.6f, 1};
        material.Ambient = {0.2f, 0.2f, 0.2f, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_AMBIENT, 0x00404040);
        // Counter-clockwise front faces, as the engine's right-handed views have them.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->SetFVF(fvf);
        device->SetStreamSource(0, vertices, 0, stride);
        device->SetIndices(indices);
        if (kind == kSections) {
            MakeSections(sphere, triangles);
            // The states of the engine's frames that change the generated programs.
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
            device->SetRenderState(D3DRS_ALPHAREF, 76);
            device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
            device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
            device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        }
    }

    // As Model_::Build cuts the sphere without optimising: consecutive triangles, each section
    // holding the range of vertices they use in their order, indices relative to its first.
    void MakeSections(const std::vector<bench::SphereVertex>& sphere,
                      const std::vector<uint32_t>& triangles) {
        for (UINT first = 0; first < bench::kSphereTriangles; first += 0xE000) {
            Section section;
            section.triangleCount = std::min<UINT>(0xE000, bench::kSphereTriangles - first);
            const auto begin = triangles.begin() + 3 * first;
            const auto end = begin + 3 * section.triangleCount;
            const uint32_t lowest = *std::min_element(begin, end), highest = *std::max_element(begin, end);
            section.vertexCount = highest - lowest + 1;
            void* data = nullptr;
            device->CreateVertexBuffer(section.vertexCount * sizeof(ModelLayoutVertex), D3DUSAGE_WRITEONLY,
                                       kModelLayoutFvf, D3DPOOL_MANAGED, &section.vertices, nullptr);
            section.vertices->Lock(0, 0, &data, 0);
            auto* v = static_cast<ModelLayoutVertex*>(data);
            for (uint32_t i = lowest; i <= highest; ++i) {
                const bench::SphereVertex& s = sphere[i];
                *v++ = {s.x, s.y, s.z, s.nx, s.ny, s.nz, s.u, s.v, 0, 0};
            }
            section.vertices->Unlock();
            device->CreateIndexBuffer(3 * section.triangleCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                      D3DPOOL_MANAGED, &section.indices, nullptr);
            section.indices->Lock(0, 0, &data, 0);
            auto* index = static_cast<uint16_t*>(data);
            for (auto i = begin; i != end; ++i)
                *index++ = static_cast<uint16_t>(*i - lowest);
            section.indices->Unlock();
            sections.push_back(section);
        }
        device->SetFVF(kModelLayoutFvf);
    }

    ~Scene() {
        for (Section& s : sections) {
            s.indices->Release();
            s.vertices->Release();
        }
        if (texture) texture->Release();
        if (indices) indices->Release();
        if (vertices) vertices->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }

    // One frame drawn in `draws` calls of equal size, or one call per section.
    bool Frame(UINT draws) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff334d66, 1.f, 0);
        device->BeginScene();
        const UINT per = bench::kSphereTriangles / draws;
        for (UINT d = 0; d < draws && sections.empty(); ++d)
            if (device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, d * per * 3, per) !=
                D3D_OK)
                return false;
        for (const Section& s : sections) {
            device->SetStreamSource(0, s.vertices, 0, sizeof(ModelLayoutVertex));
            device->SetIndices(s.indices);
            if (device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, s.vertexCount, 0, s.triangleCount) !=
                D3D_OK)
                return false;
        }
        device->EndScene();
        return device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    }
};

void D3d9Draw(benchmark::State& state) {
    Scene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const UINT draws = static_cast<UINT>(state.range(0));
    scene.Frame(draws); // uploads and shader compilation outside the measurement
    scene.Frame(draws);
    for (auto _ : state)
        if (!scene.Frame(draws)) {
            state.SkipWithError("a draw failed");
            return;
        }
    state.SetLabel(platform::d3d9::gl::RendererOf(scene.device));
    Counters(state, bench::kSphereTriangles);
}
BENCHMARK(D3d9Draw)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The sphere as an engine model in a window's back buffer.
struct EngineScene {
    Model_* model = nullptr;
    Object_* object = nullptr;
    Texture_* texture = nullptr;
    Material_* material = nullptr;
    View_* view = nullptr;
    BackBuffer_* backBuffer = nullptr;
    Light_* lights[2] = {};
    RenderRequest request{};
    double meshMegabytes = 0;
    std::string error;

    EngineScene() {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error = "no OpenGL: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        EngineStartParams params{};
        params.createTinyBackBuffers = 1;
        if (InitEngine(&params) != S_OK) {
            error = "the engine does not start";
            return;
        }
        // A 256 x 256 texture of a checker pattern.
        std::vector<BYTE> texels(256 * 256 * 4);
        for (UINT y = 0; y < 256; ++y)
            for (UINT x = 0; x < 256; ++x) {
                const BYTE c = ((x / 32 + y / 32) % 2) ? 230 : 120;
                BYTE* t = &texels[(y * 256 + x) * 4];
                t[0] = c, t[1] = c, t[2] = 255, t[3] = 255;
            }
        TextureOptions options = kDefaultTextureOptions;
        options.colorKey = 0;
        CreateTextureFromPixels(texels.data(), nullptr, 256, 256, &options, &texture, nullptr);
        const D3DMATERIAL9 colours{
            {0.8f, 0.7f, 0.6f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
        material = new Material_(&colours, texture, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);

        std::vector<bench::SphereVertex> sphere;
        std::vector<uint32_t> triangles;
        bench::MakeSphere(sphere, triangles);
        std::vector<ModelVertex> vertices;
        vertices.reserve(sphere.size());
        for (const bench::SphereVertex& s : sphere)
            vertices.push_back({{s.x, s.y, s.z}, {s.nx, s.ny, s.nz}, s.u, s.v, 0, 0});
        ModelPartEntry part;
        part.triangleCount = bench::kSphereTriangles;
        part.material = material;
        HRESULT built = E_FAIL;
        ModelBuildDesc desc;
        desc.vertices = vertices.data();
        desc.vertexCount = static_cast<UINT>(vertices.size());
        desc.indices = triangles.data();
        desc.faceCount = bench::kSphereTriangles;
        desc.parts = &part;
        desc.partCount = 1;
        desc.result = &built;
        model = new Model_(desc, nullptr);
        if (FAILED(built)) {
            error = "the model does not build";
            return;
        }
        meshMegabytes =
            static_cast<double>(vertices.size() * sizeof(ModelVertex) + triangles.size() * 2) / 1048576.0;
        object = new Object_(model, nullptr, nullptr, 0);

        const D3DXVECTOR3 eye(bench::kEye[0], bench::kEye[1], bench::kEye[2]), at(0, 0, 0), up(0, 0, 1);
        const float distance = D3DXVec3Length(&eye);
        const float height = 2 * distance * std::tan(bench::kFovY / 2);
        CreateView(&eye, &at, &up, 0, height * bench::kWidth / bench::kHeight, height, bench::kNear,
                   bench::kFar, &view);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchRenderScene";
        RegisterClassA(&wc);
        HWND window = CreateWindowExA(0, "BenchRenderScene", "", WS_POPUP, 0, 0, bench::kWidth,
                                      bench::kHeight, nullptr, nullptr, nullptr, nullptr);
        CreateBackBuffer(window, &backBuffer, nullptr);
        for (int i = 0; i < 2; ++i) {
            LightDesc light{};
            light.light.Type = D3DLIGHT_DIRECTIONAL;
            light.light.Diffuse = {0.7f, 0.7f, 0.7f, 1};
            light.useDiffuse = light.useSpecular = light.useAmbient = 1;
            light.colorScale = 1;
            CreateLight(&light, &lights[i]);
            const D3DXVECTOR3 origin(0, 0, 0);
            const D3DXVECTOR3 direction =
                i == 0 ? D3DXVECTOR3(bench::kLightDirection[0], bench::kLightDirection[1],
                                     bench::kLightDirection[2])
                       : D3DXVECTOR3(-0.5f, 0.3f, -0.4f);
            D3DXMATRIX m;
            MatrixFromDirection(&origin, &direction, &m);
            SetLightTransform(lights[i], &m);
        }
        request.backBuffer = backBuffer;
        request.view = view;
        request.tintColour = 0xFFFFFFFF;
    }

    ~EngineScene() {
        for (Light_*& l : lights)
            if (l) QVReleaseLight(&l);
        if (object) object->Release();
        if (model) model->Release();
        if (material) material->Release();
        if (texture) texture->Release();
        if (view) QVReleaseView(&view);
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        while (CurrentEngine())
            ExitEngine();
    }

    bool Frame() { return RenderScene(&request, 1, &object, 2, lights) == S_OK; }
};

void RenderSceneSphere(benchmark::State& state) {
    EngineScene scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    scene.Frame(); // sizes the device, uploads, compiles
    scene.Frame();
    const uint64_t allocations = bench::Allocations();
    for (auto _ : state)
        if (!scene.Frame()) {
            state.SkipWithError("a frame failed");
            return;
        }
    // Of the engine and the layer (operator new; the OpenGL driver's own are not counted).
    state.counters["allocations/frame"] =
        static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
    state.SetLabel(platform::d3d9::gl::RendererOf(CurrentEngine()->MainDevice()));
    Counters(state, bench::kSphereTriangles);
    state.counters["mesh MB"] = scene.meshMegabytes;
    state.counters["peak RSS MB"] = PeakResidentMegabytes();
}
BENCHMARK(RenderSceneSphere)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The ceiling, the layer, RenderScene, the textured ceiling (the state of RenderScene's frames
// drawn by hand, bench/gl_ceiling.h) and that state set on the layer by hand, in one draw and in
// the model's sections, in one process, in blocks of a few frames, each block between two blocks
// of the ceiling: C L C E C T C X C S C in a round. So the gap between RenderScene and the
// ceiling falls into the state's own cost (T), the layer's (X against T), the sections' (S
// against X) and the engine's (E against S). A change of the machine's load then falls on
// a block and the ceiling beside it alike. A block ends by waiting for its last frame (a present
// with nothing drawn waits for the frame before), so no block's rasterising runs on into the next
// one's. Reported: the median over the rounds of each block's share of the ceiling's rate (the
// mean of the two ceiling blocks around it; 1 is the ceiling's speed), the same share of the
// drawing thread's CPU time (llvmpipe shades vertices and sets up triangles on that thread, which
// bounds these frames), the spread of RenderScene's share between the rounds (interquartile range
// over the median), RenderScene's rate against the textured ceiling's round by round with its
// spread, and the load average. tools/bench_peers.sh prints its rows from these counters.
void RendererRatios(benchmark::State& state) {
    bench::Ceiling ceiling;
    if (!ceiling.error.empty()) {
        state.SkipWithError(ceiling.error.c_str());
        return;
    }
    bench::Ceiling textured(true);
    Scene layer, layerTextured(Scene::kTextured), layerSections(Scene::kSections);
    EngineScene engine;
    for (const std::string* error :
         {&textured.error, &layer.error, &layerTextured.error, &layerSections.error, &engine.error})
        if (!error->empty()) {
            state.SkipWithError(error->c_str());
            return;
        }
    IDirect3DDevice9* engineDevice = CurrentEngine()->MainDevice();
    constexpr int kFrames = 3;
    using Clock = std::chrono::steady_clock;
    const auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    struct Block {
        double seconds = -1; // per frame
        double cpu = 0;      // of the drawing thread, per frame
    };
    const auto block = [&](auto frame, auto drain) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = threadSeconds();
        for (int f = 0; f < kFrames; ++f)
            if (!frame()) return Block{};
        drain();
        return Block{std::chrono::duration<double>(Clock::now() - start).count() / kFrames,
                     (threadSeconds() - cpuStart) / kFrames};
    };
    const auto ceilingBlock = [&](bench::Ceiling& c) {
        c.MakeCurrent();
        return block(
            [&] {
                c.Frame();
                return true;
            },
            [&] { c.gl.Finish(); });
    };
    const auto layerBlock = [&](Scene& scene) {
        return block([&] { return scene.Frame(1); },
                     [&] { scene.device->Present(nullptr, nullptr, nullptr, nullptr); });
    };
    const auto engineBlock = [&] {
        return block([&] { return engine.Frame(); },
                     [&] { engineDevice->Present(nullptr, nullptr, nullptr, nullptr); });
    };
    enum { kLayer, kEngine, kTextured, kLayerTextured, kLayerSections, kKinds };
    const auto kindBlock = [&](int kind) {
        switch (kind) {
        case kLayer:
            return layerBlock(layer);
        case kEngine:
            return engineBlock();
        case kTextured:
            return ceilingBlock(textured);
        case kLayerTextured:
            return layerBlock(layerTextured);
        default:
            return layerBlock(layerSections);
        }
    };
    // Uploads and shader compilation outside the measurement.
    bool warm = ceilingBlock(ceiling).seconds > 0;
    for (int kind = 0; kind < kKinds; ++kind)
        warm = warm && kindBlock(kind).seconds > 0;
    if (!warm) {
        state.SkipWithError("a frame failed");
        return;
    }
    std::vector<double> ceilingTimes, shares[kKinds], cpuShares[kKinds];
    for (auto _ : state) {
        Block before = ceilingBlock(ceiling);
        ceilingTimes.push_back(before.seconds);
        for (int kind = 0; kind < kKinds; ++kind) {
            const Block b = kindBlock(kind), after = ceilingBlock(ceiling);
            if (b.seconds <= 0 || before.seconds <= 0 || after.seconds <= 0) {
                state.SkipWithError("a frame failed");
                return;
            }
            shares[kind].push_back((before.seconds + after.seconds) / 2 / b.seconds);
            cpuShares[kind].push_back((before.cpu + after.cpu) / 2 / b.cpu);
            before = after;
        }
    }
    const auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        const double at = q * static_cast<double>(v.size() - 1);
        const size_t i = static_cast<size_t>(at);
        return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (at - static_cast<double>(i)) : v[i];
    };
    const auto median = [&](const std::vector<double>& v) { return quantile(v, 0.5); };
    double load[3] = {};
    getloadavg(load, 3);
    state.SetLabel(ceiling.renderer);
    state.counters["ceiling fps"] = 1 / median(ceilingTimes);
    const char* names[kKinds] = {"D3d9Draw", "RenderScene", "TexturedCeiling", "D3d9Textured",
                                 "D3d9Sections"};
    for (int kind = 0; kind < kKinds; ++kind) {
        state.counters[std::string(names[kind]) + "/ceiling"] = median(shares[kind]);
        state.counters[std::string(names[kind]) + "/ceiling CPU"] = median(cpuShares[kind]);
    }
    const auto spread = [&](const std::vector<double>& v) {
        return (quantile(v, 0.75) - quantile(v, 0.25)) / median(v);
    };
    state.counters["RenderScene/ceiling spread"] = spread(shares[kEngine]);
    // RenderScene against the same state drawn by hand, round by round: what is left below one is
    // the engine's and the layer's, the rest of the gap to the ceiling the state's own cost.
    std::vector<double> byHand, byHandCpu;
    for (size_t r = 0; r < shares[kEngine].size(); ++r) {
        byHand.push_back(shares[kEngine][r] / shares[kTextured][r]);
        byHandCpu.push_back(cpuShares[kEngine][r] / cpuShares[kTextured][r]);
    }
    state.counters["RenderScene/TexturedCeiling"] = median(byHand);
    state.counters["RenderScene/TexturedCeiling CPU"] = median(byHandCpu);
    state.counters["RenderScene/TexturedCeiling spread"] = spread(byHand);
    state.counters["load"] = load[0];
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(RendererRatios)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
