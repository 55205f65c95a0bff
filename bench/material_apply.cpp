// Material application on the device (the null back end): two textured, light-mapped materials
// applied in turn, as consecutive slots of different materials are drawn. Reports applications per
// second, the device state changes of one application and the validations made.
#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "platform/d3d9/policy.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Textures 0 and 1 belong to materials 0 and 1; textures 2 and 3 are the light maps the benchmark
// puts into the draw context. The object is built on the model, so it is released before it.
struct Scene {
    Texture_* textures[4] = {};
    Material_* materials[2] = {};
    Model_* model = nullptr;
    Object_* object = nullptr;

    Scene() {
        // COLORREF keeps red in the low byte: 0x0000FF is red and 0x00FF00 green, and the last two
        // are greys.
        const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0x808080, 0x404040};
        for (int i = 0; i < 4; ++i)
            CreateColorTexture(colours[i], &textures[i], nullptr);
        for (int i = 0; i < 2; ++i) {
            // In the order of D3DMATERIAL9: diffuse, ambient, specular, emissive, power. Both
            // materials get the same colours and differ only in their texture.
            const D3DMATERIAL9 c{
                {0.8f, 0.6f, 0.4f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 10};
            materials[i] = new Material_(&c, textures[i], nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
        }
        const ShortVertex v[3] = {{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}};
        const uint32_t indices[3] = {0, 1, 2};
        ModelPartEntry part;
        part.triangleCount = 1;
        ModelBuildDesc desc;
        desc.shortVertices = v;
        desc.vertexCount = 3;
        desc.indices = indices;
        desc.faceCount = 1;
        desc.parts = &part;
        desc.partCount = 1;
        model = new Model_(desc, nullptr);
        object = new Object_(model, nullptr, nullptr, 0);
    }
    ~Scene() {
        object->Release();
        model->Release();
        for (Material_* m : materials)
            m->Release();
        for (Texture_* t : textures)
            QVReleaseTexture(&t);
    }
};

// The inner block destroys the scene before ExitEngine, since its textures, materials and model
// must go while the engine is still up.
void AlternatingLightMappedMaterials(benchmark::State& state) {
    InitEngine(nullptr);
    {
        Scene scene;
        IDirect3DDevice9* device = CurrentEngine()->MainDevice();
        StageValidationTable table{};
        MaterialDrawContext context;
        context.device = device;
        context.validation = &table;
        context.object = scene.object;
        // Read before the counting pass, so the reported validations cover that pass as well as
        // the timed loop. Both use the same validation table.
        const DWORD validationsBefore = platform::d3d9::ValidateDeviceCallCount(device);

        // State changes of one application, counted from the call log once.
        platform::d3d9::EnableCallLog(true);
        // Drops whatever is already in the log, so only the 1000 applications below are counted.
        platform::d3d9::ClearCallLog(device);
        constexpr int kCounted = 1000;
        for (int i = 0; i < kCounted; ++i) {
            // Even i takes material 0 with texture 2, odd i material 1 with texture 3, so every
            // application differs from the one before in both texture and light map.
            context.lightMap = scene.textures[2 + (i & 1)];
            scene.materials[i & 1]->ApplyDeviceStates(&context, nullptr);
        }
        size_t changes = 0;
        // Only methods whose name begins with "Set" count as state changes; other logged calls,
        // such as a validation, do not.
        for (const auto& call : platform::d3d9::CallLog(device))
            if (call.method.rfind("Set", 0) == 0) ++changes;
        // Logging is off before the timed loop, which would otherwise pay for recording each call.
        platform::d3d9::EnableCallLog(false);
        platform::d3d9::ClearCallLog(device);

        // The counting pass ended on i = 999, material 1, so starting again at 0 keeps the
        // materials alternating.
        int64_t i = 0;
        for (auto _ : state) {
            context.lightMap = scene.textures[2 + (i & 1)];
            benchmark::DoNotOptimize(scene.materials[i & 1]->ApplyDeviceStates(&context, nullptr));
            ++i;
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["applications/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        // The cast comes before the division and keeps the fraction: 12500 changes over 1000
        // applications give 12.5.
        state.counters["state changes/call"] = static_cast<double>(changes) / kCounted;
        state.counters["validations"] =
            static_cast<double>(platform::d3d9::ValidateDeviceCallCount(device) - validationsBefore);
    }
    ExitEngine();
}
BENCHMARK(AlternatingLightMappedMaterials);

} // namespace
