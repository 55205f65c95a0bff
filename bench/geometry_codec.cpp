// Geometry codec: encoding a model of about one million triangles (18 meshes of model vertices,
// as a model's mesh size limit splits it) into a geometry container, and decoding it into meshes.
#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"
#include "platform/d3d9/d3d9.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One model, built on first use by TheModel, serves all the benchmarks: its constructor makes the
// device and the meshes, describes their parts and encodes them into a container. The encoding
// benchmark repeats that last step into buffers of its own, while the decoding and layout
// benchmarks read the stored container. Rates then reports each result against the same triangle
// count.
constexpr int kMeshes = 18;
constexpr int kColumns = 160, kRows = 179; // 57 280 triangles and 28 980 vertices per mesh
// Three floats of position, three of normal and two pairs of texture coordinates: 40 bytes, the
// stride MakeMesh writes with.
constexpr DWORD kModelFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;
constexpr int kParts = 4; // attribute bands per mesh

// The order of construction matters: MakeMesh needs the device, and Encode needs the finished
// meshes and parts.
struct Model {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<ID3DXMesh*> meshes;
    std::vector<GeometryEncoderPart> parts;
    // The drop-out data is a second stream written along with the container; the decoder can be
    // given it or not.
    std::vector<BYTE> container, dropOut;
    DWORD triangles = 0;

    Model() {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        // The device is there only to create meshes and nothing is presented, so a tiny back
        // buffer will do.
        pp.BackBufferWidth = pp.BackBufferHeight = 64;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
        for (int m = 0; m < kMeshes; ++m)
            meshes.push_back(MakeMesh(m));
        for (int m = 0; m < kMeshes; ++m)
            for (int p = 0; p < kParts; ++p) {
                GeometryEncoderPart part;
                part.meshIndex = static_cast<DWORD>(m);
                // The first value equals both the part's place in the list and the attribute
                // number MakeMesh gives its faces: mesh 2, part 3 is 11.
                part.values = {m * kParts + p, -1, -1};
                parts.push_back(part);
            }
        Encode(container, dropOut);
    }

    ID3DXMesh* MakeMesh(int m) {
        const DWORD vertices = (kColumns + 1) * (kRows + 1), faces = kColumns * kRows * 2;
        ID3DXMesh* mesh = nullptr;
        D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED, kModelFvf, device, &mesh);
        BYTE* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        for (int y = 0; y <= kRows; ++y)
            for (int x = 0; x <= kColumns; ++x) {
                // Rows continue from mesh to mesh, so the last row of one has the same positions
                // and texture coordinates as the first row of the next: row 179 of mesh 0 is row 0
                // of mesh 1.
                const float fx = static_cast<float>(x), fy = static_cast<float>(y + m * kRows);
                const float vertex[10] = {fx,
                                          fy,
                                          4.0f * std::sin(fx * 0.05f) * std::cos(fy * 0.03f),
                                          0,
                                          0,
                                          1,
                                          fx / kColumns,
                                          fy / kRows,
                                          0,
                                          0};
                std::memcpy(v + static_cast<size_t>(y * (kColumns + 1) + x) * 40, vertex, sizeof vertex);
            }
        mesh->UnlockVertexBuffer();
        WORD* ib = nullptr;
        DWORD* attributes = nullptr;
        mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ib));
        mesh->LockAttributeBuffer(0, &attributes);
        // Must follow the row by row order of the vertices above. The largest index, 179 * 161 +
        // 160 = 28,979, fits a WORD.
        const auto at = [](int x, int y) { return static_cast<WORD>(y * (kColumns + 1) + x); };
        size_t face = 0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                const WORD quad[6] = {at(x, y),     at(x, y + 1), at(x + 1, y),
                                      at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)};
                // Writes both triangles of the cell, so it has to come before face is advanced
                // twice below.
                std::memcpy(ib + face * 3, quad, sizeof quad);
                // Integer division cuts the rows into four bands: rows 0 to 44 give 0, row 45
                // gives 180 / 179 = 1, and the last row, 178, gives 3.
                const DWORD attribute = static_cast<DWORD>(m * kParts + y * kParts / kRows);
                attributes[face++] = attribute;
                attributes[face++] = attribute;
            }
        mesh->UnlockAttributeBuffer();
        mesh->UnlockIndexBuffer();
        triangles += faces;
        return mesh;
    }

    // Encodes the meshes together, then assembles the container (as the model's container writer
    // does; the meshes share their border rows).
    void Encode(std::vector<BYTE>& out, std::vector<BYTE>& drop) {
        std::vector<GeometryEncodedBlock> encoded(kMeshes);
        DWORD firstStripEnd = 0;
        EncodeModelMeshBlocks(0, 0, 0, static_cast<DWORD>(parts.size()), parts.data(), meshes.data(), kMeshes,
                              true, false, true, encoded.data(), &firstStripEnd);
        std::vector<GeometryBlockBytes> list(kMeshes);
        // The list only borrows the encoded blocks' memory, so they must live until the container
        // is written.
        for (int m = 0; m < kMeshes; ++m)
            list[m] = {encoded[m].block.get(), encoded[m].blockSize, encoded[m].dropOut.get(),
                       encoded[m].dropOutSize};
        BYTE *bytes = nullptr, *dropBytes = nullptr;
        DWORD size = 0, dropSize = 0;
        WriteGeometryContainer(GeometryContainerFields{}, nullptr, 0, list.data(), kMeshes, firstStripEnd,
                               &bytes, &size, &dropBytes, &dropSize);
        // Replaces whatever the vectors held, so a caller can pass the same ones again; the
        // writer's own arrays are then freed here.
        out.assign(bytes, bytes + size);
        drop.assign(dropBytes, dropBytes + dropSize);
        delete[] bytes;
        delete[] dropBytes;
    }
};

// Callers fetch the model before their timed loop, which keeps the costly first construction out
// of the measurement.
Model& TheModel() {
    static Model model;
    return model;
}

void Rates(benchmark::State& state, const Model& model) {
    // The count is per iteration; the library multiplies it by the iterations and divides by the
    // time. 100 iterations in 10 seconds give about 10.3 million triangles per second.
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(model.triangles),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.counters["triangles"] = model.triangles;
    state.counters["container bytes"] = static_cast<double>(model.container.size());
}

void BM_EncodeModel(benchmark::State& state) {
    Model& model = TheModel();
    // Separate buffers leave the shared model's container as it was for the other benchmarks.
    std::vector<BYTE> container, dropOut;
    for (auto _ : state) {
        model.Encode(container, dropOut);
        benchmark::DoNotOptimize(container.data());
    }
    Rates(state, model);
}

void Decode(benchmark::State& state, bool withDropOut) {
    Model& model = TheModel();
    DWORD decoded = 0;
    for (auto _ : state) {
        DWORD parts = 0;
        ID3DXMesh** meshes = nullptr;
        std::vector<GeometrySubsetValues> values;
        DecodeGeometryContainer(
            2, model.container.data(), model.container.size(), withDropOut ? model.dropOut.data() : nullptr,
            withDropOut ? model.dropOut.size() : 0, D3DXMESH_MANAGED, model.device, &parts, &meshes, &decoded,
            nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr);
        // Releasing the meshes belongs to each iteration, so its cost is in the decoding time and
        // memory does not pile up.
        for (DWORD i = 0; i < decoded; ++i)
            meshes[i]->Release();
        delete[] meshes;
    }
    // Looks at the last iteration's count: anything but 18 meshes turns the result into an error.
    if (decoded != kMeshes) state.SkipWithError("the container did not decode");
    Rates(state, model);
}

void BM_DecodeModel(benchmark::State& state) {
    Decode(state, false);
}
void BM_DecodeModelWithDropOut(benchmark::State& state) {
    Decode(state, true);
}

// Reads the container's layout and frees it again without asking for meshes; the triangle rate
// still refers to the whole model.
void BM_LayoutScan(benchmark::State& state) {
    Model& model = TheModel();
    for (auto _ : state) {
        GeometryContainerLayout* layout = nullptr;
        GetGeometryBlockLayout(model.container.data(), model.container.size(), &layout);
        FreeGeometryBlockLayout(&layout);
    }
    Rates(state, model);
}

BENCHMARK(BM_EncodeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeModelWithDropOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutScan)->Unit(benchmark::kMillisecond);

} // namespace
