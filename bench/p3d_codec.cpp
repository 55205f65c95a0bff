// P3D codec: a generated model of about one million triangles with one 1024 x 1024 texture,
// written into a P3D file and read back into objects; the geometry steps on their own. Counters:
// triangles per second and the file size.
#include "engine/geometry/geometry_decoder.h"
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/texture.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "formats/p3d/codec/p3d_encoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Times the P3D codec on a generated height field with one noise texture. Scene starts the engine,
// builds texture, material, model and object, and encodes them into the inputs of the decoding
// benchmarks: file for the whole path, container together with dropOut for the geometry steps.
// TheScene builds it on the first call, ahead of the benchmark loops, and all benchmarks share it.
// Each loop frees what it produced, so results don't pile up between iterations.
constexpr int kColumns = 708, kRows = 707; // 1 001 112 triangles
constexpr UINT kTextureSide = 1024;

struct Scene {
    Model_* model = nullptr;
    Material_* material = nullptr;
    Texture_* texture = nullptr;
    Object_* object = nullptr;
    std::vector<BYTE> file;
    std::vector<BYTE> container, dropOut;
    DWORD triangles = 0;

    Scene() {
        // Has to come first: the texture, material and model below are created within the engine,
        // and BM_DecodeGeometry later takes its device from it.
        InitEngine(nullptr);
        // One vertex more than cells in each direction: 709 * 708 = 501 972 vertices, stored row
        // by row. That is beyond 16 bits, so the indices have to be 32 bits wide. Texture
        // coordinates run from 0 to 1 across the whole field.
        std::vector<ShortVertex> vertices;
        for (int y = 0; y <= kRows; ++y)
            for (int x = 0; x <= kColumns; ++x) {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                vertices.push_back({{fx, fy, 4.0f * std::sin(fx * 0.05f) * std::cos(fy * 0.03f)},
                                    fx / kColumns,
                                    fy / kRows});
            }
        std::vector<uint32_t> indices;
        const auto at = [](int x, int y) { return static_cast<uint32_t>(y * (kColumns + 1) + x); };
        // Each cell gives two triangles that share a diagonal and have the same winding. Cell (0,
        // 0) yields 0, 709, 1 and 1, 709, 710, as a row is 709 vertices long.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                for (uint32_t i :
                     {at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)})
                    indices.push_back(i);
        triangles = static_cast<DWORD>(indices.size() / 3);

        // Opaque noise: the texture is stored as JPEG.
        std::vector<BYTE> pixels(size_t{kTextureSide} * kTextureSide * 4);
        uint32_t seed = 1;
        for (size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Every fourth byte is the alpha and stays at 255. The others take the top byte of the
            // generator, whose fixed start value gives the same texture in every run.
            pixels[i] = i % 4 == 3 ? 255 : static_cast<BYTE>(seed >> 24);
        }
        CreateTextureFromPixels(pixels.data(), nullptr, kTextureSide, kTextureSide, nullptr, &texture,
                                "NOISE.PNG");
        CreateMaterial(nullptr, texture, &material);

        ModelPartEntry part;
        // One part covers all the triangles, so the whole model uses the single material.
        part.triangleCount = triangles;
        part.material = material;
        ModelBuildDesc desc;
        // The description only points at the local vectors, the part and hr, so these have to live
        // until the Model_ constructor has returned.
        desc.shortVertices = vertices.data();
        desc.vertexCount = static_cast<UINT>(vertices.size());
        desc.indices = indices.data();
        desc.faceCount = triangles;
        desc.parts = &part;
        desc.partCount = 1;
        HRESULT hr = E_FAIL;
        desc.result = &hr;
        model = new Model_(desc, nullptr);
        CreateObject(model, &object, nullptr);
        // Encode reads the object member, so it can run only after CreateObject has set it.
        file = Encode();
        BYTE *c = nullptr, *d = nullptr;
        DWORD cs = 0, ds = 0;
        // The encoder returns two buffers that belong together: the decoders below take both. They
        // are copied into the vectors and the encoder's arrays freed at once.
        EncodeModelGeometry(model, 0, 0, 0, 0, &c, &cs, &d, &ds);
        container.assign(c, c + cs);
        dropOut.assign(d, d + ds);
        delete[] c;
        delete[] d;
    }

    std::vector<BYTE> Encode() {
        BYTE* data = nullptr;
        DWORD size = 0;
        // The address of the single object pointer serves as an array of length 1.
        P3DEncode(&object, 1, nullptr, &data, &size, nullptr, &kP3DFormatObjectConversion);
        std::vector<BYTE> out(data, data + size);
        delete[] data;
        return out;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Counters(benchmark::State& state, const Scene& scene) {
    // This counter kind multiplies by the number of iterations and divides by the time, so it
    // takes the triangles of one iteration: 1 001 112 triangles at half a second per iteration
    // show as about 2 million per second.
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(scene.triangles),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = scene.triangles;
    // The sizes are those of the buffers made in Scene, not of what the benchmark itself encoded.
    state.counters["file bytes"] = static_cast<double>(scene.file.size());
    state.counters["container bytes"] = static_cast<double>(scene.container.size());
}

// The whole file: geometry, material array, texture (PNG and JPEG tried), chunks, digest.
void BM_EncodeFile(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // The time includes copying the encoder's buffer into the vector that Encode returns.
        std::vector<BYTE> file = scene.Encode();
        benchmark::DoNotOptimize(file.data());
    }
    Counters(state, scene);
}

// The model's geometry container alone.
void BM_EncodeGeometry(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        BYTE *c = nullptr, *d = nullptr;
        DWORD cs = 0, ds = 0;
        EncodeModelGeometry(scene.model, 0, 0, 0, 0, &c, &cs, &d, &ds);
        delete[] c;
        delete[] d;
    }
    Counters(state, scene);
}

// The whole file into an object: chunks, geometry into a model, the texture, the materials.
void BM_DecodeFile(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        qornVector<Object_*> objects;
        if (FAILED(P3DDecodeBuffer(nullptr, kP3DSystemFormats, scene.file.data(), scene.file.size(), &objects,
                                   nullptr))) {
            state.SkipWithError("the file did not decode");
            // SkipWithError marks the run as failed but does not leave a range-based loop, hence
            // the break.
            break;
        }
        // Releases the decoded objects within the measured time, so the figure covers their whole
        // life and not just the decoding.
        ReleaseObjectList(&objects);
        // The texture must be decoded again next time, not taken from the engine's cache.
        state.PauseTiming();
        InvalidateLoaderKind(kLoaderKindTexture);
        state.ResumeTiming();
    }
    Counters(state, scene);
}

// The geometry container into meshes, as the model constructor asks for it.
void BM_DecodeGeometry(benchmark::State& state) {
    Scene& scene = TheScene();
    IDirect3DDevice9* device = CurrentEngine()->MainDevice();
    for (auto _ : state) {
        DWORD parts = 0, decoded = 0;
        ID3DXMesh** meshes = nullptr;
        std::vector<GeometrySubsetValues> values;
        DecodeGeometryContainer(2, scene.container.data(), scene.container.size(), scene.dropOut.data(),
                                scene.dropOut.size(), D3DXMESH_MANAGED, device, &parts, &meshes, &decoded,
                                nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr);
        // Each mesh holds a reference of its own, while the array is plain memory: release the
        // meshes first, then delete the array. The loop runs to decoded, the number of meshes
        // returned, not to parts.
        for (DWORD i = 0; i < decoded; ++i)
            meshes[i]->Release();
        delete[] meshes;
    }
    Counters(state, scene);
}

// The container into a finished model (meshes cleaned, normals computed).
void BM_DecodeModel(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        Model_* model = nullptr;
        CreateModelFromBuffers(scene.container.data(), static_cast<DWORD>(scene.container.size()),
                               scene.dropOut.data(), static_cast<DWORD>(scene.dropOut.size()), &model);
        // The pointer stays null if no model was made, in which case there is nothing to release.
        if (model) QVReleaseModel(&model);
    }
    Counters(state, scene);
}

// With a fixed iteration count the library skips its trial runs for finding one, so these long
// bodies run just the stated number of times.
BENCHMARK(BM_EncodeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeGeometry)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeGeometry)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeModel)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
