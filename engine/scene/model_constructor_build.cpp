// Model assembly: the collected triangle corners are sorted so that every (part, material) pair is
// one run, corners equal within kWeldTolerance are welded into shared vertices, and each run
// becomes a part with its index range, codes, direction and planes.
//
// The sort uses exact keys (a strict total order, as std::sort needs); welding is a separate pass
// over the sorted corners that finds earlier vertices within the tolerance through a grid.
#include "engine/scene/model_constructor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>

namespace {

ConstructorModelFactory g_factory = nullptr;

// Float bits in an order that agrees with < on numbers (-0 before +0, NaNs at the ends).
uint32_t OrderedBits(float f) {
    const auto bits = std::bit_cast<uint32_t>(f);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

bool Within(float a, float b) {
    return a >= b - kWeldTolerance && a <= b + kWeldTolerance;
}

bool VerticesWithin(const ConstructorVertex& a, const ConstructorVertex& b) {
    return Within(a.x, b.x) && Within(a.y, b.y) && Within(a.z, b.z) && Within(a.u, b.u) && Within(a.v, b.v);
}

bool SameBits(const ConstructorVertex& a, const ConstructorVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Grid cells twice the tolerance wide: two positions within the tolerance lie in the same or in
// neighbouring cells on every axis.
constexpr double kCellSize = 2.0 * kWeldTolerance;
constexpr int64_t kCellLimit = int64_t{1} << 60;

int64_t Cell(float value) {
    if (std::isnan(value)) return std::numeric_limits<int64_t>::min();
    const double cell = std::floor(static_cast<double>(value) / kCellSize);
    return static_cast<int64_t>(
        std::clamp(cell, -static_cast<double>(kCellLimit), static_cast<double>(kCellLimit)));
}

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    size_t operator()(const CellKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Welded vertices of one run of equal (part, material, group) by grid cell.
class WeldGrid {
public:
    explicit WeldGrid(const std::vector<ConstructorVertex>& welded) : welded_(welded) {}

    void Clear() { cells_.clear(); }

    // The first welded vertex within the tolerance of v, or -1.
    int64_t Find(const ConstructorVertex& v) const {
        const CellKey centre{Cell(v.x), Cell(v.y), Cell(v.z)};
        int64_t best = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find({centre.x + dx, centre.y + dy, centre.z + dz});
                    if (it == cells_.end()) continue;
                    for (uint32_t w : it->second)
                        if ((best < 0 || w < best) && VerticesWithin(v, welded_[w])) best = w;
                }
        return best;
    }

    void Add(uint32_t number) {
        const ConstructorVertex& v = welded_[number];
        cells_[{Cell(v.x), Cell(v.y), Cell(v.z)}].push_back(number);
    }

private:
    const std::vector<ConstructorVertex>& welded_;
    std::unordered_map<CellKey, std::vector<uint32_t>, CellHash> cells_;
};

D3DXVECTOR3 Position(const ConstructorVertex& v) {
    return {v.x, v.y, v.z};
}

} // namespace

ConstructorModelFactory SetConstructorModelFactory(ConstructorModelFactory factory) {
    const ConstructorModelFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

HRESULT ModelConstructor_::PrepareModelData() {
    ReleaseBuild();
    const size_t n = vertices.size();
    if (n < 3) return E_FAIL;
    if (n > std::numeric_limits<uint32_t>::max() || n != faces.size() * 3) return E_FAIL;

    // 2. Corner numbers by part, material, sharing group, then the exact vertex values.
    auto sameRun = [&](uint32_t a, uint32_t b) {
        const FaceAttributes& fa = faces[a / 3];
        const FaceAttributes& fb = faces[b / 3];
        return fa.part == fb.part && fa.material == fb.material && fa.group == fb.group;
    };
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const FaceAttributes& fa = faces[a / 3];
        const FaceAttributes& fb = faces[b / 3];
        if (fa.part != fb.part) return fa.part < fb.part;
        if (fa.material != fb.material) return std::less<const Material_*>()(fa.material, fb.material);
        if (fa.group != fb.group) return fa.group < fb.group;
        const float* va = &vertices[a].x;
        const float* vb = &vertices[b].x;
        for (int i = 0; i < 5; ++i) {
            const uint32_t ka = OrderedBits(va[i]);
            const uint32_t kb = OrderedBits(vb[i]);
            if (ka != kb) return ka < kb;
        }
        return a < b;
    });

    // 3. Unit part directions.
    for (D3DXVECTOR3& direction : partDirections)
        if (direction.x != 0 || direction.y != 0 || direction.z != 0)
            D3DXVec3Normalize(&direction, &direction);

    // 4. Welding, run by run: an exact copy of the previous corner takes its vertex; any other
    // corner takes the first vertex of its run within the tolerance, or becomes a new one.
    std::vector<uint32_t> remap(n);
    WeldGrid grid(weldedVertices);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t corner = order[i];
        const ConstructorVertex& v = vertices[corner];
        const bool runStart = i == 0 || !sameRun(order[i - 1], corner);
        if (runStart) {
            grid.Clear();
        } else if (SameBits(v, vertices[order[i - 1]])) {
            remap[corner] = remap[order[i - 1]];
            continue;
        }
        if (const int64_t found = runStart ? -1 : grid.Find(v); found >= 0) {
            remap[corner] = static_cast<uint32_t>(found);
            continue;
        }
        weldedVertices.push_back(v);
        remap[corner] = static_cast<uint32_t>(weldedVertices.size() - 1);
        grid.Add(remap[corner]);
    }

    // 5. One part per run of equal material and part number (sharing groups do not cut runs).
    for (size_t start = 0; start < n;) {
        const FaceAttributes& f = faces[order[start] / 3];
        size_t end = start + 1;
        while (end < n && faces[order[end] / 3].part == f.part &&
               faces[order[end] / 3].material == f.material)
            ++end;
        ConstructorPartEntry entry;
        entry.firstTriangle = static_cast<uint32_t>(start / 3);
        entry.triangleCount = static_cast<uint32_t>((end - start) / 3);
        entry.material = f.material;
        entry.codeA = f.codeA;
        entry.codeB = f.codeB;
        entry.sourceIndex = f.part;
        if (f.part < partDirections.size()) {
            const D3DXVECTOR3& d = partDirections[f.part];
            entry.principalDirection[0] = d.x, entry.principalDirection[1] = d.y,
            entry.principalDirection[2] = d.z;
        }
        std::copy_n(f.cullingPlane, 4, entry.cullingPlane);
        std::copy_n(f.mirrorPlane, 4, entry.mirrorPlane);
        entry.hasCullingPlane = f.hasCullingPlane;
        entry.hasMirrorPlane = f.hasMirrorPlane;
        partEntries.push_back(entry);
        if (entry.material) entry.material->AddRef();
        start = end;
    }

    // 6. The index list in sorted order of each triangle's first corner.
    indexList.reserve(n);
    for (uint32_t corner : order)
        if (corner % 3 == 0)
            indexList.insert(indexList.end(), {remap[corner], remap[corner + 1], remap[corner + 2]});

    // 7. Planar parts: every non-degenerate triangle faces the way of the first.
    for (ConstructorPartEntry& entry : partEntries) {
        bool haveReference = false;
        bool planar = true;
        D3DXVECTOR3 reference(0, 0, 0);
        D3DXVECTOR3 origin(0, 0, 0);
        for (uint32_t t = entry.firstTriangle; t < entry.firstTriangle + entry.triangleCount && planar; ++t) {
            const D3DXVECTOR3 p0 = Position(weldedVertices[indexList[3 * size_t{t}]]);
            const D3DXVECTOR3 p1 = Position(weldedVertices[indexList[3 * size_t{t} + 1]]);
            const D3DXVECTOR3 p2 = Position(weldedVertices[indexList[3 * size_t{t} + 2]]);
            const D3DXVECTOR3 e1 = p1 - p0;
            const D3DXVECTOR3 e2 = p2 - p0;
            D3DXVECTOR3 normal;
            D3DXVec3Cross(&normal, &e1, &e2);
            const float length = D3DXVec3Length(&normal);
            if (!(length > kDegenerateNormalLength)) continue;
            normal /= length;
            if (!haveReference) {
                reference = normal;
                origin = p0;
                haveReference = true;
            } else if (D3DXVec3Dot(&normal, &reference) < kPlanarPartDot) {
                planar = false;
            }
        }
        if (!haveReference || !planar) continue;
        const float plane[4] = {reference.x, reference.y, reference.z, -D3DXVec3Dot(&reference, &origin)};
        if (!entry.hasMirrorPlane) {
            std::copy_n(plane, 4, entry.mirrorPlane);
            entry.hasMirrorPlane = 1;
        }
        if (!entry.hasCullingPlane) std::copy_n(plane, 4, entry.cullingPlane);
        entry.hasCullingPlane = 1;
        entry.planarNormal[0] = reference.x, entry.planarNormal[1] = reference.y,
        entry.planarNormal[2] = reference.z;
    }

    // 8.
    return weldedVertices.size() < 3 ? E_FAIL : S_OK;
}

HRESULT ModelConstructor_::BuildModel(Model_** model, BYTE flag, BYTE option) {
    if (model) *model = nullptr;
    if (!model) return E_INVALIDARG;
    if (vertices.size() < 3) return E_FAIL;
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = PrepareModelData();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        vertices = {}; // the model keeps the welded ones
        const ConstructorModelData data{weldedVertices.data(),
                                        static_cast<DWORD>(weldedVertices.size()),
                                        indexList.data(),
                                        static_cast<DWORD>(indexList.size() / 3),
                                        partEntries.data(),
                                        static_cast<DWORD>(partEntries.size()),
                                        flag,
                                        option};
        hr = g_factory ? g_factory(data, model) : E_NOTIMPL;
        if (FAILED(hr)) *model = nullptr;
    }
    ReleaseFaces();
    ReleaseBuild();
    return hr;
}

HRESULT CreateModelFromConstructor(ModelConstructor_** constructor, Model_** model, BYTE option) {
    if (!constructor || !*constructor || !model) return E_INVALIDARG;
    const HRESULT hr = (*constructor)->BuildModel(model, 1, option);
    delete *constructor;
    *constructor = nullptr;
    return hr;
}
