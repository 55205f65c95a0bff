// Light-buffer bakes through the OpenGL back end (llvmpipe where there is no GPU): a 25.6 x 25.6
// floor at 0.1 units a texel (a 256 x 256 buffer) under a box, one soft point light (hardness 0.5:
// 16 samples) and ambient occlusion (196 sky directions).
// - LightBufferBake: the object's bake with the surface models made once.
// - SceneLightBuffers: the flat entry, which also builds the surface models each call.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/light_buffers.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/win32/crt.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Half the floor's side: 2 * 12.8 = 25.6 units, and at 0.1 units a texel that is 256 texels, the
// width LightBufferBake checks.
constexpr float kHalf = 12.8f;

// Owns the engine session and the scene of one benchmark run. The pointers start as null so that
// the destructor can also clean up a scene that stopped early.
struct BakeScene {
    Material_* material = nullptr;
    Model_* floorModel = nullptr;
    Model_* boxModel = nullptr;
    Object_* floor = nullptr;
    Object_* box = nullptr;
    Light_* light = nullptr;
    Model_* grid = nullptr;
    Model_* quad = nullptr;
    LightBufOptions options{};
    // Empty means that the engine runs and the scene was built; otherwise it is the reason for
    // skipping. The destructor relies on this too.
    std::string error;

    // Has no benchmark state to skip, so it records a reason for Ready to report. Both early
    // returns come before anything is created.
    BakeScene() {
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
        material = new Material_(0.8f, 0.8f, 0.8f, 1.0f, 0);
        ModelPartEntry floorPart;
        floorPart.triangleCount = 2;
        floorPart.material = material;
        floorPart.hasMirrorPlane = 1;
        floorPart.typeWord = 0x5000;
        floorPart.planarNormal = {0, 0, 1};
        floorPart.principalDirection = {1, 0, 0};
        // A quad at z = 0 whose texture coordinates run from 0 to 1 across the whole floor. Its
        // triangles wind counterclockwise seen from above, in agreement with the planar normal +z.
        floorModel = BuildOnePartModel({{{-kHalf, -kHalf, 0}, 0, 0},
                                        {{kHalf, -kHalf, 0}, 1, 0},
                                        {{kHalf, kHalf, 0}, 1, 1},
                                        {{-kHalf, kHalf, 0}, 0, 1}},
                                       {0, 1, 2, 0, 2, 3}, floorPart);
        // The bits of i pick the corner: bit 0 gives x, bit 1 y and bit 2 z. For i = 5 that is (3,
        // -3, 5). The box hangs from z = 2 to z = 5 and leaves a gap above the floor.
        std::vector<ShortVertex> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back({{i & 1 ? 3.0f : -3.0f, i & 2 ? 3.0f : -3.0f, i & 4 ? 5.0f : 2.0f}, 0, 0});
        // Two triangles per face, wound so that the normals point outward; 36 indices match the
        // triangleCount of 12 below. For example 4, 5, 6 and 5, 7, 6 form the top at z = 5.
        const std::vector<uint32_t> cube{0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        ModelPartEntry boxPart;
        boxPart.triangleCount = 12;
        boxPart.material = material;
        boxModel = BuildOnePartModel(corners, cube, boxPart);
        floor = new Object_(floorModel, nullptr, nullptr, 0);
        box = new Object_(boxModel, nullptr, nullptr, 0);
        LightDesc desc{};
        desc.light.Type = D3DLIGHT_POINT;
        desc.light.Diffuse = {0.7f, 0.7f, 0.7f, 1};
        desc.light.Ambient = {0.2f, 0.2f, 0.2f, 1};
        desc.light.Range = 1000;
        desc.light.Attenuation0 = 1;
        desc.useDiffuse = desc.useAmbient = 1;
        desc.colorScale = 1;
        desc.auxFlag = 1;
        desc.auxValue = 0.5f;
        CreateLight(&desc, &light);
        D3DXMATRIX m;
        // The light sits high above the box and looks straight down, so the box lies between it
        // and part of the floor.
        const D3DXVECTOR3 at(2, 1, 20), down(0, 0, -1);
        MatrixFromDirection(&at, &down, &m);
        SetLightTransform(light, &m);
        // Made once here, which keeps their cost out of the loop of LightBufferBake.
        BuildLightBufferModels(&grid, &quad);
        // The defaults must be filled in first, or they would overwrite the two settings below.
        InitLightBufOptions(&options);
        options.Resolution = 0;
        options.AmbientOcclusion = 1;
    }
    // Releases users before what they use: objects, then models, then light and material, with the
    // engine last.
    ~BakeScene() {
        if (floor) floor->Release();
        if (box) box->Release();
        if (grid) grid->Release();
        if (quad) quad->Release();
        if (floorModel) floorModel->Release();
        if (boxModel) boxModel->Release();
        if (light) QVReleaseLight(&light);
        if (material) QVReleaseMaterial(&material);
        // With an error set, the engine did not start and there is nothing to stop.
        if (error.empty()) ExitEngine();
    }
};

// The counts add up over the whole loop, so dividing by the iterations gives figures per bake: 10
// bakes of 16 samples count 160 and report 16.
void Report(benchmark::State& state) {
    const LightBakeCounts& c = ThreadLightBakeCounts();
    const auto n = static_cast<double>(state.iterations());
    state.counters["samples"] = c.lightSamples / n;
    state.counters["skyPasses"] = c.skyPasses / n;
}

// Seeds the jitter and clears the counts; false (the run skipped) without a scene.
bool Ready(benchmark::State& state, const BakeScene& scene) {
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return false;
    }
    // A fixed seed starts each run with the same jitter sequence, so runs stay comparable. It is
    // not set again between the iterations of a run.
    win_srand(1);
    ThreadLightBakeCounts() = {};
    return true;
}

void LightBufferBake(benchmark::State& state) {
    // Built before the timed loop; its destructor closes the engine on every way out of this
    // function.
    BakeScene scene;
    if (!Ready(state, scene)) return;
    Object_* objects[2] = {scene.floor, scene.box};
    Light_* lights[1] = {scene.light};
    for (auto _ : state) {
        // Removes the result of the previous iteration, so the check below sees a buffer made by
        // this bake.
        scene.floor->DropLightBuffers();
        const HRESULT hr = scene.floor->ComputeLightBuffers(scene.grid, scene.quad, 0, 2, objects, 1, lights,
                                                            nullptr, scene.options, nullptr, nullptr);
        // The order of the tests matters: the pointer is checked before its width is read.
        if (hr != S_OK || !scene.floor->lightBuffers[0] || scene.floor->lightBuffers[0]->width != 256) {
            state.SkipWithError("the bake failed or gave another size");
            return;
        }
    }
    Report(state);
}
BENCHMARK(LightBufferBake)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void SceneLightBuffers(benchmark::State& state) {
    BakeScene scene;
    if (!Ready(state, scene)) return;
    Object_* objects[2] = {scene.floor, scene.box};
    Light_* lights[1] = {scene.light};
    // Unset fields stay zero. The job merely points at the local arrays and the scene's options,
    // so these must outlive the loop. The scene's grid and quad are not passed, since this entry
    // builds its own.
    LightBufferJob job{};
    job.objectCount = 2;
    job.objects = objects;
    job.lightCount = 1;
    job.lights = lights;
    job.options = &scene.options;
    for (auto _ : state) {
        scene.floor->DropLightBuffers();
        if (ComputeSceneLightBuffers(&job) != S_OK) {
            state.SkipWithError("the bake failed");
            return;
        }
    }
    Report(state);
}
BENCHMARK(SceneLightBuffers)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
