// Strips, intersection and adjacency on a mesh of about one million triangles; cleaning, adjacency
// and normals of a section as models are built of (under 0xE000 triangles, 16-bit indices).
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The full grid has 709 x 708 = 501 972 vertices, more than a 16-bit index can reach, so meshes of
// this size need the wide setting in Make.
constexpr DWORD kColumns = 708, kRows = 707; // 1 001 112 triangles

// Holds the device and the meshes the benchmarks share. Make creates meshes on the device, so the
// device has to exist before the first call. The two large meshes come from the same index list
// and describe the same surface, so a difference between their timings comes from face order and
// starting corner alone.
struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXMesh* grid = nullptr;     // faces row by row
    ID3DXMesh* shuffled = nullptr; // the same faces in random order, each from a random corner
    ID3DXMesh* section = nullptr;  // a 168 x 170 grid (57 120 triangles)

    Scene() {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = 64;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
        std::vector<DWORD> indices;
        // Vertices are numbered row by row with one more vertex than cells in a row, so (0, 1) is
        // vertex 709.
        const auto at = [](DWORD x, DWORD y) { return y * (kColumns + 1) + x; };
        for (DWORD y = 0; y < kRows; ++y)
            for (DWORD x = 0; x < kColumns; ++x) {
                // The two triangles of a cell share the diagonal from (x, y + 1) to (x + 1, y) and
                // wind the same way. The first cell gives 0, 709, 1 and 1, 709, 710.
                indices.insert(indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y)});
                indices.insert(indices.end(), {at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)});
            }
        grid = Make(indices);
        // The fixed seed gives the same random numbers on each run, which keeps timings of the
        // shuffled mesh comparable between runs.
        std::mt19937 random(7);
        const size_t faces = indices.size() / 3;
        std::vector<DWORD> order(faces), mixed;
        for (size_t i = 0; i < faces; ++i)
            order[i] = static_cast<DWORD>(i);
        std::shuffle(order.begin(), order.end(), random);
        mixed.reserve(indices.size());
        for (DWORD f : order) {
            // Turning the corners in a cycle keeps the winding: with r = 1 a face a, b, c is
            // stored as b, c, a. Swapping two corners would flip the face instead.
            const DWORD r = random() % 3;
            for (DWORD k = 0; k < 3; ++k)
                mixed.push_back(indices[f * 3 + (k + r) % 3]);
        }
        shuffled = Make(mixed);
        // 169 x 171 = 28 899 vertices fit in 16-bit indices, and 57 120 faces stay below the limit
        // of 0xE000 = 57 344.
        section = Make(GridIndices(168, 170), 168, 170, false);
    }

    // Uses the same cell pattern as the constructor, but the row stride follows the columns
    // argument. That argument must equal the one later given to Make, or the indices point at the
    // wrong vertices.
    static std::vector<DWORD> GridIndices(DWORD columns, DWORD rows) {
        std::vector<DWORD> indices;
        const auto at = [&](DWORD x, DWORD y) { return y * (columns + 1) + x; };
        for (DWORD y = 0; y < rows; ++y)
            for (DWORD x = 0; x < columns; ++x) {
                indices.insert(indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y)});
                indices.insert(indices.end(), {at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)});
            }
        return indices;
    }

    // A grid of columns x rows quads on a gentle bump, so that normals differ from vertex to vertex.
    ID3DXMesh* Make(const std::vector<DWORD>& indices, DWORD columns = kColumns, DWORD rows = kRows,
                    bool wide = true) {
        const DWORD vertices = (columns + 1) * (rows + 1);
        ID3DXMesh* mesh = nullptr;
        // The vertex size that follows from the format code has to agree with the 40-byte step
        // used for the positions below; a change to one needs a change to the other.
        D3DXCreateMeshFVF(static_cast<DWORD>(indices.size() / 3), vertices,
                          D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0), 0x212, device, &mesh);
        BYTE* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        for (DWORD y = 0; y <= rows; ++y)
            for (DWORD x = 0; x <= columns; ++x) {
                // Large grids are flat at z = 0, which the intersection rays rely on. The section
                // gets heights from 0 to 0.96: vertex (10, 5) has 125 % 97 = 28, so z is 0.28.
                const float p[3] = {float(x), float(y), wide ? 0.f : 0.01f * float((x * x + y * y) % 97)};
                std::memcpy(v + static_cast<size_t>(y * (columns + 1) + x) * 40, p, 12);
            }
        mesh->UnlockVertexBuffer();
        void* ib = nullptr;
        mesh->LockIndexBuffer(0, &ib);
        // The locked buffer is untyped, so this choice must match the D3DXMESH_32BIT flag above.
        // Writing DWORDs into a 16-bit buffer would run past its end.
        if (wide)
            std::copy(indices.begin(), indices.end(), static_cast<DWORD*>(ib));
        else
            std::transform(indices.begin(), indices.end(), static_cast<WORD*>(ib),
                           [](DWORD i) { return static_cast<WORD>(i); });
        mesh->UnlockIndexBuffer();
        return mesh;
    }
};

// The scene is built once, on the first call. Benchmarks call this before their timed loop, so
// building the meshes is not measured, and repeated runs of a benchmark reuse them.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Both strip benchmarks run through here and differ only in the mesh. The strip and index counts
// come from the last pass and show how well the faces were joined, which the time alone does not
// tell.
void Strips(benchmark::State& state, ID3DXMesh* mesh) {
    DWORD strips = 0, indices = 0;
    for (auto _ : state) {
        IDirect3DIndexBuffer9* ib = nullptr;
        ID3DXBuffer* lengths = nullptr;
        D3DXConvertMeshSubsetToStrips(mesh, 0, D3DXMESH_IB_MANAGED, &ib, &indices, &lengths, &strips);
        // The conversion hands back new buffers on each pass. They are released inside the loop,
        // so memory does not grow with the iteration count, and the release is part of the time.
        ib->Release();
        lengths->Release();
    }
    state.counters["triangles"] = mesh->GetNumFaces();
    state.counters["strips"] = strips;
    state.counters["indices"] = indices;
}

void BM_StripsOfGrid(benchmark::State& state) {
    Strips(state, TheScene().grid);
}
void BM_StripsOfShuffledFaces(benchmark::State& state) {
    Strips(state, TheScene().shuffled);
}

void BM_IntersectNearest(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().grid;
    // The ray goes straight down onto cell (300, 200), 10 units below. As 0.25 + 0.75 = 1, it
    // meets the diagonal shared by faces 283 800 and 283 801, so either can be reported.
    const D3DXVECTOR3 pos(300.25f, 200.75f, 10.f), dir(0, 0, -1);
    for (auto _ : state) {
        BOOL hit = FALSE;
        DWORD face = 0;
        float u, v, dist;
        D3DXIntersect(mesh, &pos, &dir, &hit, &face, &u, &v, &dist, nullptr, nullptr);
        benchmark::DoNotOptimize(face);
    }
    state.counters["triangles"] = mesh->GetNumFaces();
}

void BM_IntersectWithHitList(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().grid;
    // The slanted ray reaches z = 0 after 10 steps of dir, at about (301.25, 202.75). Passing all
    // and count asks for the list of hits; the outputs for the nearest hit are left null.
    const D3DXVECTOR3 pos(300.25f, 200.75f, 10.f), dir(0.1f, 0.2f, -1);
    DWORD count = 0;
    for (auto _ : state) {
        BOOL hit = FALSE;
        ID3DXBuffer* all = nullptr;
        D3DXIntersect(mesh, &pos, &dir, &hit, nullptr, nullptr, nullptr, nullptr, &all, &count);
        if (all) all->Release();
    }
    state.counters["hits"] = count;
}

void BM_GenerateAdjacency(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().grid;
    // Adjacency needs three entries per face, one for each edge. The array is allocated before the
    // loop, so only the search for neighbours is timed.
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
    for (auto _ : state)
        mesh->GenerateAdjacency(0.f, adjacency.data());
    state.counters["triangles"] = mesh->GetNumFaces();
}

// What building a model does to each section: adjacency, cleaning (back-to-back faces, bowties),
// normals from the adjacency.
void BM_SectionAdjacency(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().section;
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
    for (auto _ : state)
        mesh->GenerateAdjacency(0.f, adjacency.data());
    state.counters["triangles"] = mesh->GetNumFaces();
}

void BM_SectionClean(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().section;
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3), cleaned(adjacency.size());
    // Cleaning takes adjacency as input, so it is computed once up front and stays out of the
    // measured time.
    mesh->GenerateAdjacency(0.f, adjacency.data());
    for (auto _ : state) {
        ID3DXMesh* out = nullptr;
        // On failure the loop is left before out is used, since there may be no mesh to release.
        if (FAILED(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh, adjacency.data(), &out, cleaned.data(),
                                 nullptr))) {
            state.SkipWithError("cleaning failed");
            break;
        }
        out->Release();
    }
    state.counters["triangles"] = mesh->GetNumFaces();
}

void BM_SectionNormals(benchmark::State& state) {
    ID3DXMesh* mesh = TheScene().section;
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
    mesh->GenerateAdjacency(0.f, adjacency.data());
    // The normals are written into the shared section itself. Positions and indices stay as they
    // were, so later passes repeat the same work.
    for (auto _ : state)
        D3DXComputeNormals(mesh, adjacency.data());
    state.counters["triangles"] = mesh->GetNumFaces();
}

BENCHMARK(BM_StripsOfGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripsOfShuffledFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectWithHitList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAdjacency)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionAdjacency)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionClean)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionNormals)->Unit(benchmark::kMicrosecond);

} // namespace
