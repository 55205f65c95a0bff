// Frames of one million lit triangles into a 1024 x 768 target through the OpenGL back end
// (llvmpipe where there is no GPU). Each frame clears, draws, and presents; a present waits for
// the frame before the last, so the rate is what the renderer would see.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/opengl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr UINT kColumns = 1000, kRows = 500; // 2 x 1000 x 500 = 1,000,000 triangles
constexpr UINT kTriangles = 2 * kColumns * kRows;

struct Vertex {
    float x, y, z, nx, ny, nz;
};

struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    std::string error;

    Scene() {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) {
            error = "no OpenGL: " + reason;
            return;
        }
        platform::d3d9::gl::UseOpenGlBackend();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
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
        // A rippled sheet filling the view, so that most triangles are drawn.
        const UINT count = (kColumns + 1) * (kRows + 1);
        device->CreateVertexBuffer(count * sizeof(Vertex), D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_NORMAL,
                                   D3DPOOL_MANAGED, &vertices, nullptr);
        void* data = nullptr;
        vertices->Lock(0, 0, &data, 0);
        auto* v = static_cast<Vertex*>(data);
        for (UINT r = 0; r <= kRows; ++r)
            for (UINT c = 0; c <= kColumns; ++c) {
                const float x = (static_cast<float>(c) / kColumns - 0.5f) * 8.f;
                const float y = (static_cast<float>(r) / kRows - 0.5f) * 6.f;
                const float z = 0.1f * std::sin(x * 3.f) * std::cos(y * 3.f);
                *v++ = {x,
                        y,
                        z,
                        -0.3f * std::cos(x * 3.f) * std::cos(y * 3.f),
                        0.3f * std::sin(x * 3.f) * std::sin(y * 3.f),
                        -1.f};
            }
        vertices->Unlock();
        device->CreateIndexBuffer(kTriangles * 3 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                  &indices, nullptr);
        indices->Lock(0, 0, &data, 0);
        auto* i = static_cast<DWORD*>(data);
        for (UINT r = 0; r < kRows; ++r)
            for (UINT c = 0; c < kColumns; ++c) {
                const DWORD a = r * (kColumns + 1) + c, b = a + kColumns + 1;
                *i++ = a, *i++ = b, *i++ = a + 1;
                *i++ = a + 1, *i++ = b, *i++ = b + 1;
            }
        indices->Unlock();
        D3DMATRIX view{}, proj{};
        view._11 = view._22 = view._33 = view._44 = 1;
        view._43 = 5;
        const float ys = 1.f / std::tan(0.35f), zn = 1, zf = 20;
        proj._11 = ys * kHeight / kWidth;
        proj._22 = ys;
        proj._33 = zf / (zf - zn);
        proj._34 = 1;
        proj._43 = -zn * zf / (zf - zn);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &proj);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0.3f, -0.4f, 0.8f};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = {0.8f, 0.7f, 0.6f, 1};
        material.Ambient = {0.2f, 0.2f, 0.2f, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_AMBIENT, 0x00404040);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
        device->SetIndices(indices);
    }

    ~Scene() {
        if (indices) indices->Release();
        if (vertices) vertices->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }

    // One frame drawn in `draws` calls of equal size.
    bool Frame(UINT draws) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1.f, 0);
        device->BeginScene();
        const UINT per = kTriangles / draws;
        for (UINT d = 0; d < draws; ++d)
            if (device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, (kColumns + 1) * (kRows + 1),
                                             d * per * 3, per) != D3D_OK)
                return false;
        device->EndScene();
        return device->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    }
};

void DrawFrames(benchmark::State& state) {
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
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kTriangles, benchmark::Counter::kIsRate);
}
// One draw of a million triangles, and the same frame in 1000 draws of 1000 triangles.
BENCHMARK(DrawFrames)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
