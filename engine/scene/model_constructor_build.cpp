// Model assembly: the collected triangle corners are sorted so that every (part, material) pair is
// one run, corners equal within kWeldTolerance are welded into shared vertices, and each run
// becomes a part with its index range, codes, direction and planes.
//
// The sort uses exact keys (a strict total order, as std::sort needs); welding is a separate pass
// over the sorted corners that finds earlier vertices within the tolerance through a grid.
#include "engine/scene/model_constructor.h"

#include "engine/scene/model.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <tuple>

namespace {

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

// Grid cells about 32 tolerances wide: the box of 1.5 tolerances around a position (the tolerance
// and room for rounding) mostly lies in one cell, and meets at most two on an axis. The width is
// no round number, so that round coordinates do not lie on cell borders.
constexpr double kCellSize = 31.7 * kWeldTolerance;
constexpr double kSearchMargin = 1.5 * kWeldTolerance;
constexpr int64_t kCellLimit = int64_t{1} << 60;
constexpr uint32_t kNoVertex = 0xFFFFFFFFu;

int64_t Cell(double value) {
    if (std::isnan(value)) return std::numeric_limits<int64_t>::min();
    const double cell = std::floor(value / kCellSize);
    return static_cast<int64_t>(
        std::clamp(cell, -static_cast<double>(kCellLimit), static_cast<double>(kCellLimit)));
}

struct CellKey {
    int64_t x, y, z;
    uint32_t run;
    bool operator==(const CellKey&) const = default;
};

uint64_t HashCell(const CellKey& k) {
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.run) * 0x27D4EB2F165667C5ull + (h << 6) + (h >> 2);
    return h ^ (h >> 31);
}

// The welded vertices of every run of equal (part, material, group) by grid cell: an open-address
// table from cell to the head of a chain through `next`, kept flat so that a look-up touches one
// or two cache lines.
class WeldGrid {
public:
    explicit WeldGrid(const std::vector<ConstructorVertex>& welded) : welded_(welded), slots_(1024) {}

    // The first welded vertex of the run within the tolerance of v, or kNoVertex.
    uint32_t Find(const ConstructorVertex& v, uint32_t run) const {
        const int64_t lo[3] = {Cell(double{v.x} - kSearchMargin), Cell(double{v.y} - kSearchMargin),
                               Cell(double{v.z} - kSearchMargin)};
        const int64_t hi[3] = {Cell(double{v.x} + kSearchMargin), Cell(double{v.y} + kSearchMargin),
                               Cell(double{v.z} + kSearchMargin)};
        uint32_t best = kNoVertex;
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                    const Slot& slot = slots_[Locate({x, y, z, run})];
                    for (uint32_t w = slot.head; w != kNoVertex; w = next_[w])
                        if (w < best && VerticesWithin(v, welded_[w])) best = w;
                }
        return best;
    }

    void Add(uint32_t number, uint32_t run) {
        const ConstructorVertex& v = welded_[number];
        next_.push_back(kNoVertex);
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Slot& slot = slots_[Locate({Cell(v.x), Cell(v.y), Cell(v.z), run})];
        if (slot.head == kNoVertex) {
            slot.key = {Cell(v.x), Cell(v.y), Cell(v.z), run};
            ++used_;
        }
        next_[number] = slot.head;
        slot.head = number;
    }

private:
    struct Slot {
        CellKey key{};
        uint32_t head = kNoVertex; // kNoVertex: an empty slot
    };

    // The slot of the key, or the empty slot where it would go.
    size_t Locate(const CellKey& key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = HashCell(key) & mask;; i = (i + 1) & mask)
            if (slots_[i].head == kNoVertex || slots_[i].key == key) return i;
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.head != kNoVertex) slots_[Locate(slot.key)] = slot;
    }

    const std::vector<ConstructorVertex>& welded_;
    std::vector<Slot> slots_; // a power of two, at most half full
    size_t used_ = 0;
    std::vector<uint32_t> next_; // one per welded vertex, in number order
};

// The sort key of a corner: its run's rank, the ordered bits of its five values, the corner.
struct CornerKey {
    uint32_t run;
    uint32_t bits[5];
    uint32_t corner;
    auto operator<=>(const CornerKey&) const = default;
};

// The rank of every face's (part, material address, sharing group) among those of all faces.
std::vector<uint32_t> RunRanks(const std::vector<FaceAttributes>& faces) {
    using Key = std::tuple<uint32_t, uintptr_t, uint32_t>;
    std::map<Key, uint32_t> ids; // in key order; the value is the first-seen number
    std::vector<uint32_t> ranks(faces.size());
    Key last{};
    uint32_t lastId = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
        const FaceAttributes& f = faces[i];
        const Key key{f.part, reinterpret_cast<uintptr_t>(f.material), f.group};
        if (i == 0 || key != last) {
            lastId = ids.try_emplace(key, static_cast<uint32_t>(ids.size())).first->second;
            last = key;
        }
        ranks[i] = lastId;
    }
    std::vector<uint32_t> rankOfId(ids.size());
    uint32_t rank = 0;
    for (const auto& entry : ids)
        rankOfId[entry.second] = rank++;
    for (uint32_t& r : ranks)
        r = rankOfId[r];
    return ranks;
}

D3DXVECTOR3 Position(const ConstructorVertex& v) {
    return {v.x, v.y, v.z};
}

} // namespace

HRESULT ModelConstructor_::PrepareModelData() {
    ReleaseBuild();
    const size_t n = vertices.size();
    if (n < 3) return E_FAIL;
    if (n > std::numeric_limits<uint32_t>::max() || n != faces.size() * 3) return E_FAIL;

    // Corner numbers by part, material, sharing group, then the exact vertex values.
    const std::vector<uint32_t> runOfFace = RunRanks(faces);
    std::vector<uint32_t> order(n);
    {
        std::vector<CornerKey> keys(n);
        for (uint32_t c = 0; c < n; ++c) {
            CornerKey& key = keys[c];
            key.run = runOfFace[c / 3];
            const float* v = &vertices[c].x;
            for (int i = 0; i < 5; ++i)
                key.bits[i] = OrderedBits(v[i]);
            key.corner = c;
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < n; ++i)
            order[i] = keys[i].corner;
    }
    auto sameRun = [&](uint32_t a, uint32_t b) { return runOfFace[a / 3] == runOfFace[b / 3]; };

    // Unit part directions.
    for (D3DXVECTOR3& direction : partDirections)
        if (direction.x != 0 || direction.y != 0 || direction.z != 0)
            D3DXVec3Normalize(&direction, &direction);

    // Welding, run by run: an exact copy of the previous corner takes its vertex; any other
    // corner takes the first vertex of its run within the tolerance, or becomes a new one.
    std::vector<uint32_t> remap(n);
    WeldGrid grid(weldedVertices);
    uint32_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t corner = order[i];
        const ConstructorVertex& v = vertices[corner];
        if (i > 0 && !sameRun(order[i - 1], corner)) {
            ++run;
        } else if (i > 0 && SameBits(v, vertices[order[i - 1]])) {
            remap[corner] = remap[order[i - 1]];
            continue;
        }
        if (const uint32_t found = grid.Find(v, run); found != kNoVertex) {
            remap[corner] = found;
            continue;
        }
        weldedVertices.push_back(v);
        remap[corner] = static_cast<uint32_t>(weldedVertices.size() - 1);
        grid.Add(remap[corner], run);
    }

    // One part per run of equal material and part number (sharing groups do not cut runs).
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

    // The index list in sorted order of each triangle's first corner.
    indexList.reserve(n);
    for (uint32_t corner : order)
        if (corner % 3 == 0)
            indexList.insert(indexList.end(), {remap[corner], remap[corner + 1], remap[corner + 2]});

    // Planar parts: every non-degenerate triangle faces the way of the first.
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

    return weldedVertices.size() < 3 ? E_FAIL : S_OK;
}

HRESULT ModelConstructor_::MakeModel(Model_** model, BYTE flag, BYTE option) const {
    std::vector<ModelPartEntry> parts(partEntries.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const ConstructorPartEntry& from = partEntries[i];
        ModelPartEntry& to = parts[i];
        to.firstTriangle = from.firstTriangle;
        to.triangleCount = from.triangleCount;
        to.material = from.material; // the build adds its own reference
        to.codeA = from.codeA;
        to.planarNormal = D3DXVECTOR3(from.planarNormal[0], from.planarNormal[1], from.planarNormal[2]);
        to.codeB = from.codeB;
        to.sourceIndex = static_cast<int32_t>(from.sourceIndex);
        to.groupWords[0] = from.groupWords[0];
        to.groupWords[1] = from.groupWords[1];
        to.principalDirection =
            D3DXVECTOR3(from.principalDirection[0], from.principalDirection[1], from.principalDirection[2]);
        to.cullingPlane =
            D3DXPLANE(from.cullingPlane[0], from.cullingPlane[1], from.cullingPlane[2], from.cullingPlane[3]);
        to.mirrorPlane =
            D3DXPLANE(from.mirrorPlane[0], from.mirrorPlane[1], from.mirrorPlane[2], from.mirrorPlane[3]);
        to.hasCullingPlane = from.hasCullingPlane;
        to.hasMirrorPlane = from.hasMirrorPlane;
    }
    static_assert(sizeof(ConstructorVertex) == sizeof(ShortVertex));
    static_assert(offsetof(ShortVertex, u) == offsetof(ConstructorVertex, u));
    std::vector<ShortVertex> shortVertices(weldedVertices.size());
    std::memcpy(shortVertices.data(), weldedVertices.data(), weldedVertices.size() * sizeof(ShortVertex));

    HRESULT hr = E_FAIL;
    ModelBuildDesc desc;
    desc.flagB = flag;
    desc.shortVertices = shortVertices.data();
    desc.vertexCount = static_cast<UINT>(shortVertices.size());
    desc.indices = indexList.data();
    desc.faceCount = static_cast<UINT>(indexList.size() / 3);
    desc.parts = parts.data();
    desc.partCount = static_cast<UINT>(parts.size());
    desc.optimise = option;
    // Welding decides which corners share a normal: corners kept apart (other sharing groups, other
    // texture coordinates) keep their own.
    desc.normalsPerVertex = 1;
    desc.result = &hr;
    auto* made = new Model_(desc, nullptr);
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *model = made;
    return S_OK;
}

HRESULT ModelConstructor_::BuildModel(Model_** model, BYTE flag, BYTE option) {
    if (model) *model = nullptr;
    if (!model) return E_INVALIDARG;
    if (vertices.size() < 3) return E_FAIL;
    HRESULT hr = platform::GuardEntry([&] { return PrepareModelData(); });
    if (SUCCEEDED(hr)) {
        vertices = {}; // the model keeps the welded ones
        hr = platform::GuardEntry([&] { return MakeModel(model, flag, option); });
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
