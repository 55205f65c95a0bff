// "wq5!" containers: a generated scene of 1 000 000 triangles in 2 000 parts, half of them
// translated copies of the others, written as a container. Counters: the container size, the P3D
// size of the same scene, triangles per second, and the peak memory the write adds over the
// scene's mesh data (its ratio to that data).
#include "engine/render/all_globals.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "formats/p3d/codec/p3d_encoder.h"
#include "formats/p3d/p3d_format.h"
#include "formats/wq5/container_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 25, kRows = 10; // 500 triangles a part
constexpr int kDistinctParts = 1000;

// The peak resident size since the last reset, in bytes (VmHWM).
size_t PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
size_t Resident() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

struct Scene {
    std::vector<Model_*> models;
    std::vector<Material_*> materials;
    std::vector<Object_*> objects;
    size_t triangles = 0, meshBytes = 0;
    std::string path = (std::filesystem::temp_directory_path() / "bench_wq5_container.wq5").string();
    size_t p3dSize = 0;

    Scene() {
        InitEngine(nullptr);
        uint32_t seed = 5;
        const auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int m = 0; m < kDistinctParts; ++m) {
            std::vector<ShortVertex> vertices;
            for (int y = 0; y <= kRows; ++y)
                for (int x = 0; x <= kColumns; ++x)
                    vertices.push_back(
                        {{static_cast<float>(x), static_cast<float>(y), random()}, x / 25.0f, y / 10.0f});
            std::vector<uint32_t> indices;
            const auto at = [](int x, int y) { return static_cast<uint32_t>(y * (kColumns + 1) + x); };
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kColumns; ++x)
                    for (uint32_t i :
                         {at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)})
                        indices.push_back(i);
            D3DMATERIAL9 colours = kDefaultMaterialColors;
            colours.Diffuse = {random(), random(), random(), 1.0f};
            Material_* material = nullptr;
            CreateMaterial(&colours, nullptr, &material);
            materials.push_back(material);
            ModelPartEntry part;
            part.triangleCount = static_cast<uint32_t>(indices.size() / 3);
            part.material = material;
            ModelBuildDesc desc;
            desc.shortVertices = vertices.data();
            desc.vertexCount = static_cast<UINT>(vertices.size());
            desc.indices = indices.data();
            desc.faceCount = part.triangleCount;
            desc.parts = &part;
            desc.partCount = 1;
            HRESULT hr = E_FAIL;
            desc.result = &hr;
            Model_* model = new Model_(desc, nullptr);
            models.push_back(model);
            // The part and a translated copy of it.
            for (int copy = 0; copy < 2; ++copy) {
                D3DXMATRIX world;
                D3DXMatrixTranslation(&world, 30.0f * static_cast<float>(m % 40) + 1200.0f * copy,
                                      15.0f * static_cast<float>(m / 40), 0);
                Object_* object = nullptr;
                CreateObject(model, &object, &world);
                objects.push_back(object);
                triangles += part.triangleCount;
                meshBytes += vertices.size() * kModelVertexStride + 2 * indices.size();
            }
        }
        BYTE* data = nullptr;
        DWORD size = 0;
        if (SUCCEEDED(P3DEncode(objects.data(), static_cast<DWORD>(objects.size()), nullptr, &data, &size,
                                nullptr, &kP3DFormatObjectConversion))) {
            p3dSize = size;
            P3DBuffer buffer{data, size};
            FreeP3DBuffer(&buffer, size);
        }
    }
    ~Scene() {
        for (Object_*& o : objects)
            QVReleaseObject(&o);
        for (Model_*& m : models)
            QVReleaseModel(&m);
        for (Material_*& m : materials)
            QVReleaseMaterial(&m);
        std::filesystem::remove(path);
        ExitEngine();
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_WriteObjectContainer(benchmark::State& state) {
    Scene& scene = TheScene();
    size_t peakGrowth = 0;
    for (auto _ : state) {
        const size_t before = Resident();
        ResetPeak();
        const HRESULT hr =
            WriteObjectContainer(scene.path.c_str(), "bench", scene.objects.data(),
                                 static_cast<UINT>(scene.objects.size()), TRUE, nullptr, 0, nullptr);
        const size_t peak = PeakResident();
        peakGrowth = std::max(peakGrowth, peak > before ? peak - before : 0);
        if (hr != S_OK) state.SkipWithError("the container was not written");
    }
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(scene.triangles),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["container_bytes"] = static_cast<double>(std::filesystem::file_size(scene.path));
    state.counters["p3d_bytes"] = static_cast<double>(scene.p3dSize);
    state.counters["mesh_bytes"] = static_cast<double>(scene.meshBytes);
    state.counters["peak_over_mesh"] = static_cast<double>(peakGrowth) / static_cast<double>(scene.meshBytes);
}
BENCHMARK(BM_WriteObjectContainer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
