// Face adjacency from positions, and the vertex groups an adjacency array joins.
#include "platform/d3dx9/mesh_impl.h"

#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <unordered_map>

namespace platform::d3dx9 {
namespace {

uint32_t FloatKey(float f) {
    if (f == 0.f) f = 0.f; // -0 and +0 are one position
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        return (static_cast<size_t>(k.x) * 73856093u) ^ (static_cast<size_t>(k.y) * 19349663u) ^
               (static_cast<size_t>(k.z) * 83492791u);
    }
};

bool Close(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float epsilon) {
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
           std::fabs(a.z - b.z) <= epsilon;
}

// For each vertex the smallest earlier vertex within epsilon that is itself a representative.
std::vector<DWORD> PointReps(const std::vector<D3DXVECTOR3>& p, float epsilon) {
    const size_t n = p.size();
    std::vector<DWORD> reps(n);
    if (!(epsilon > 0.f)) {
        // The first vertex of each position, in an open-addressed table at most half full (a node
        // per vertex made this the slowest step of building large models).
        constexpr DWORD kEmpty = 0xFFFFFFFF;
        size_t size = 16;
        while (size < 2 * n)
            size <<= 1;
        // A slot keeps its vertex and the upper half of its hash; the key is made again from the
        // vertex's position only when the halves agree, so that a probe passing other positions
        // (most probes, as most positions are met once) reads no position of theirs.
        struct Slot {
            DWORD vertex;
            uint32_t tag;
        };
        const std::unique_ptr<Slot[]> slots(new Slot[size]);
        for (size_t i = 0; i < size; ++i)
            slots[i].vertex = kEmpty;
        const auto keyOf = [&](size_t v) {
            return PositionKey{FloatKey(p[v].x), FloatKey(p[v].y), FloatKey(p[v].z)};
        };
        for (size_t v = 0; v < n; ++v) {
            const PositionKey key = keyOf(v);
            uint64_t h = PositionHash{}(key);
            h ^= h >> 29;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 32;
            const uint32_t tag = static_cast<uint32_t>(h >> 32);
            size_t at = static_cast<size_t>(h) & (size - 1);
            while (slots[at].vertex != kEmpty && !(slots[at].tag == tag && keyOf(slots[at].vertex) == key))
                at = (at + 1) & (size - 1);
            if (slots[at].vertex == kEmpty) slots[at] = {static_cast<DWORD>(v), tag};
            reps[v] = slots[at].vertex;
        }
        return reps;
    }
    // Cells of the epsilon size: a point's close neighbours lie in its own or the adjacent cells.
    struct CellKey {
        int64_t x, y, z;
        bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        size_t operator()(const CellKey& k) const {
            return static_cast<size_t>(k.x * 73856093) ^ static_cast<size_t>(k.y * 19349663) ^
                   static_cast<size_t>(k.z * 83492791);
        }
    };
    const auto cell = [&](float f) {
        const double c = std::floor(static_cast<double>(f) / epsilon);
        return static_cast<int64_t>(std::clamp(c, -4.0e18, 4.0e18));
    };
    std::unordered_map<CellKey, std::vector<DWORD>, CellHash> cells;
    for (size_t v = 0; v < n; ++v) {
        const CellKey k{cell(p[v].x), cell(p[v].y), cell(p[v].z)};
        DWORD rep = static_cast<DWORD>(v);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == cells.end()) continue;
                    for (DWORD u : it->second)
                        if (u < rep && Close(p[u], p[v], epsilon)) rep = u;
                }
        reps[v] = rep;
        if (rep == v) cells[k].push_back(rep);
    }
    return reps;
}

} // namespace

namespace {

// The face edges grouped by their lower point: each bucket holds its edges' upper points and
// corners (face * 3 + edge, times two, plus one when the edge runs from the lower point to the
// upper). Word is the width of a corner and of an edge count: 32 bits for any mesh a buffer can
// hold, 64 for larger arrays.
template <class Word>
void PairEdges(const std::vector<DWORD>& reps, const std::vector<DWORD>& indices, size_t vertexCount,
               DWORD* adjacency) {
    const size_t faces = indices.size() / 3;
    struct HalfEdge {
        DWORD hi;
        Word corner;
    };
    // The edges in (lo, hi, face, edge) order: made in face and edge order, placed into buckets by
    // lo (stable), then each small bucket sorted by hi without disturbing equal ones.
    std::vector<Word> bucket(vertexCount + 1, 0);
    const auto point = [&](size_t f, int k) { return reps[indices[f * 3 + static_cast<size_t>(k)]]; };
    for (size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const DWORD a = point(f, k), b = point(f, (k + 1) % 3);
            if (a != b) ++bucket[std::min(a, b) + 1];
        }
    for (size_t v = 0; v < vertexCount; ++v)
        bucket[v + 1] += bucket[v];
    // Every slot is written below: the array is not cleared first (a pass as long as the placing).
    const size_t edgeCount = bucket[vertexCount];
    const std::unique_ptr<HalfEdge[]> edges(new HalfEdge[edgeCount]);
    {
        std::vector<Word> next(bucket.begin(), bucket.end() - 1);
        for (size_t f = 0; f < faces; ++f)
            for (int k = 0; k < 3; ++k) {
                const DWORD a = point(f, k), b = point(f, (k + 1) % 3);
                if (a == b) continue;
                edges[next[std::min(a, b)]++] = {
                    std::max(a, b), static_cast<Word>((f * 3 + static_cast<size_t>(k)) * 2 + (a < b))};
            }
    }
    const auto face = [&](size_t i) { return static_cast<DWORD>((edges[i].corner >> 1) / 3); };
    const auto forward = [&](size_t i) { return (edges[i].corner & 1) != 0; };
    const auto pair = [&](size_t i, size_t j) {
        adjacency[static_cast<size_t>(edges[i].corner >> 1)] = face(j);
        adjacency[static_cast<size_t>(edges[j].corner >> 1)] = face(i);
    };
    std::vector<bool> paired;
    for (size_t v = 0; v < vertexCount; ++v) {
        const size_t first = bucket[v], last = bucket[v + 1];
        for (size_t i = first + 1; i < last; ++i) {
            const HalfEdge e = edges[i];
            size_t j = i;
            for (; j > first && edges[j - 1].hi > e.hi; --j)
                edges[j] = edges[j - 1];
            edges[j] = e;
        }
        for (size_t begin = first; begin < last;) {
            size_t end = begin + 1;
            while (end < last && edges[end].hi == edges[begin].hi)
                ++end;
            // Most edges are shared by two faces, which pair whichever way they run.
            if (end - begin <= 2) {
                if (end - begin == 2 && face(begin) != face(begin + 1)) pair(begin, begin + 1);
                begin = end;
                continue;
            }
            // Consistently wound neighbours (opposite directions) pair first, in face order;
            // whatever is left pairs regardless of direction. Every face edge gets at most one
            // neighbour.
            paired.assign(end - begin, false);
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = begin; i < end; ++i) {
                    if (paired[i - begin]) continue;
                    for (size_t j = i + 1; j < end; ++j) {
                        if (paired[j - begin] || face(j) == face(i)) continue;
                        if (pass == 0 && forward(j) == forward(i)) continue;
                        paired[i - begin] = paired[j - begin] = true;
                        pair(i, j);
                        break;
                    }
                }
            begin = end;
        }
    }
}

} // namespace

void ComputeAdjacency(const std::vector<D3DXVECTOR3>& positions, const std::vector<DWORD>& indices,
                      float epsilon, DWORD* adjacency) {
    std::fill_n(adjacency, indices.size() / 3 * 3, D3DX_ADJACENCY_NONE);
    const std::vector<DWORD> reps = PointReps(positions, epsilon);
    // Corners times two and edge counts fit 32 bits below 2^31 corners.
    if (indices.size() < (size_t{1} << 31))
        PairEdges<uint32_t>(reps, indices, positions.size(), adjacency);
    else
        PairEdges<uint64_t>(reps, indices, positions.size(), adjacency);
}

namespace {

bool Finite(const D3DXVECTOR3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

std::vector<DWORD> PointRepsFromAdjacency(const std::vector<D3DXVECTOR3>& positions,
                                          const std::vector<DWORD>& indices, const DWORD* adjacency) {
    // The groups are joined in the output itself: every vertex's parent lies below it, so that one
    // pass in vertex order at the end leaves each vertex its group's smallest vertex.
    std::vector<DWORD> reps(positions.size());
    std::iota(reps.begin(), reps.end(), 0u);
    const auto find = [&](DWORD v) {
        while (reps[v] != v)
            v = reps[v] = reps[reps[v]];
        return v;
    };
    // Neighbours that share their vertex records (the common case) join nothing new.
    const auto unite = [&](DWORD a, DWORD b) {
        if (a == b) return;
        a = find(a);
        b = find(b);
        if (a != b) reps[std::max(a, b)] = std::min(a, b);
    };
    const auto distance = [&](DWORD a, DWORD b) { return LengthSq(positions[a] - positions[b]); };
    const size_t faces = indices.size() / 3;
    const bool allFinite = std::all_of(positions.begin(), positions.end(), Finite);
    for (size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const DWORD g = adjacency[f * 3 + k];
            if (g == D3DX_ADJACENCY_NONE || g >= faces || g == f) continue;
            int back = -1;
            for (int j = 0; j < 3; ++j)
                if (adjacency[static_cast<size_t>(g) * 3 + j] == f) back = j;
            if (back < 0) continue;
            const DWORD a = indices[f * 3 + k], b = indices[f * 3 + (k + 1) % 3];
            const DWORD c = indices[static_cast<size_t>(g) * 3 + back],
                        d = indices[static_cast<size_t>(g) * 3 + (back + 1) % 3];
            // Neighbours wound alike that share both vertex records (most of them) join nothing:
            // of finite positions the distances below are 0 against at least 0.
            if (a == d && b == c && (allFinite || (Finite(positions[a]) && Finite(positions[b])))) continue;
            // The shared edge runs the other way in a consistently wound neighbour.
            if (distance(a, d) + distance(b, c) <= distance(a, c) + distance(b, d)) {
                unite(a, d), unite(b, c);
            } else {
                unite(a, c), unite(b, d);
            }
        }
    for (size_t v = 0; v < reps.size(); ++v)
        reps[v] = reps[reps[v]];
    return reps;
}

HRESULT Mesh::GenerateAdjacency(float Epsilon, DWORD* pAdjacency) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (!pAdjacency || Epsilon < 0.f) return D3DERR_INVALIDCALL;
        if (positionOffset() < 0) return D3DERR_INVALIDCALL;
        const std::vector<DWORD> indices = ReadIndices();
        if (!AllBelow(indices, GetNumVertices())) return D3DERR_INVALIDCALL;
        // Written straight into the caller's array.
        ComputeAdjacency(ReadPositions(), indices, Epsilon, pAdjacency);
        return D3D_OK;
    });
}

} // namespace platform::d3dx9
