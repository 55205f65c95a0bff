// Crease-angle normals and the helpers that work on a model's device geometry: part splitting for
// device limits, vertex transformation and the vertex exchange for hit tests.
#include "engine/render/model_geometry.h"

#include "engine/scene/material.h"
#include "engine/scene/util/parallel_slots.h"
#include "platform/base/entry_guard.h"
#include "platform/base/huge_pages.h"
#include "platform/base/joined_sets.h"
#include "platform/d3dx9/face_measures.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Splitting parts

bool SplitPartsForDeviceLimits(const uint32_t* indices, std::vector<ModelPartEntry>& parts, UINT maxSpan,
                               UINT maxTriangles) {
    auto spanOf = [&](uint64_t first, uint64_t count, uint32_t& lo, uint32_t& hi) {
        lo = std::numeric_limits<uint32_t>::max();
        hi = 0;
        for (uint64_t i = 3 * first; i < 3 * (first + count); ++i) {
            lo = std::min(lo, indices[i]);
            hi = std::max(hi, indices[i]);
        }
    };
    bool needed = false;
    for (const ModelPartEntry& part : parts) {
        if (part.triangleCount == 0) continue;
        uint32_t lo, hi;
        spanOf(part.firstTriangle, part.triangleCount, lo, hi);
        needed = needed || part.triangleCount > maxTriangles || uint64_t{hi} - lo + 1 > maxSpan;
    }
    if (!needed) return true;

    std::vector<ModelPartEntry> split;
    std::vector<Material_*> added; // references the pieces took, given back on failure
    auto undo = [&] {
        for (Material_* m : added)
            m->Release();
        return false;
    };
    for (const ModelPartEntry& part : parts) {
        // Parts without triangles go; a part that carries line segments stays so they are kept.
        if (part.triangleCount == 0) {
            if (part.lineCount) split.push_back(part);
            continue;
        }
        ModelPartEntry piece = part;
        piece.triangleCount = 0;
        uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
        for (uint64_t t = part.firstTriangle; t < uint64_t{part.firstTriangle} + part.triangleCount; ++t) {
            uint32_t tlo, thi;
            spanOf(t, 1, tlo, thi);
            if (uint64_t{thi} - tlo + 1 > maxSpan) return undo();
            const uint32_t nlo = std::min(lo, tlo), nhi = std::max(hi, thi);
            if (piece.triangleCount > 0 &&
                (uint64_t{nhi} - nlo + 1 > maxSpan || piece.triangleCount >= maxTriangles)) {
                split.push_back(piece);
                piece = part;
                piece.firstTriangle = static_cast<uint32_t>(t);
                piece.triangleCount = 0;
                piece.lineCount = 0; // the segments stay with the first piece
                if (piece.material) {
                    piece.material->AddRef();
                    added.push_back(piece.material);
                }
                lo = tlo;
                hi = thi;
            } else {
                lo = nlo;
                hi = nhi;
            }
            ++piece.triangleCount;
        }
        split.push_back(piece);
    }
    // Dropped parts give their references back.
    for (const ModelPartEntry& part : parts)
        if (part.triangleCount == 0 && part.lineCount == 0 && part.material) part.material->Release();
    parts.swap(split);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Crease-angle normals

namespace {

struct CreaseVertex {
    D3DXVECTOR3 position;
    float u, v;
};

// The vector helpers of the math library, here where the compiler can inline them: the rebuild
// calls them several times per corner. The arithmetic is the library's, so the results are too.
float LengthSq(const D3DXVECTOR3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    const float len = std::sqrt(LengthSq(v));
    return len == 0.f ? D3DXVECTOR3(0.f, 0.f, 0.f) : D3DXVECTOR3(v.x / len, v.y / len, v.z / len);
}

D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& d) {
    return Normalized(D3DXVECTOR3((d.z - a.z) * (b.y - a.y) - (d.y - a.y) * (b.z - a.z),
                                  (d.x - a.x) * (b.z - a.z) - (d.z - a.z) * (b.x - a.x),
                                  (d.y - a.y) * (b.x - a.x) - (d.x - a.x) * (b.y - a.y)));
}

// The settings that a rebuild keeps.
struct SavedSettings {
    float levelOfDetailFactor;
    float scale;
    BYTE modelFlags[4];
    float modelValue;
    BYTE modelByte;
    BYTE createdAsIs;
    int32_t setting;
    float creaseAngle;
    std::string name;
    std::string nameList;
    UINT nameCount;
    std::vector<ModelTextEntry> textEntries;
    PointRecordList pointRecords;
    ParameterScale parameterScale;
};

SavedSettings Save(const Model_& m) {
    SavedSettings s{m.levelOfDetailFactor,
                    m.scale,
                    {},
                    m.modelValue,
                    m.modelByte,
                    m.createdAsIs,
                    m.setting,
                    m.creaseAngle,
                    m.name,
                    m.nameList,
                    m.nameCount,
                    m.textEntries,
                    m.pointRecords,
                    m.parameterScale};
    std::memcpy(s.modelFlags, m.modelFlags, sizeof s.modelFlags);
    return s;
}

void Restore(Model_& m, const SavedSettings& s) {
    m.levelOfDetailFactor = s.levelOfDetailFactor;
    m.scale = s.scale;
    std::memcpy(m.modelFlags, s.modelFlags, sizeof s.modelFlags);
    m.modelValue = s.modelValue;
    m.modelByte = s.modelByte;
    m.createdAsIs = s.createdAsIs;
    m.setting = s.setting;
    m.creaseAngle = s.creaseAngle;
    m.name = s.name;
    m.nameList = s.nameList;
    m.nameCount = s.nameCount;
    m.textEntries = s.textEntries;
    m.pointRecords = s.pointRecords;
    m.parameterScale = s.parameterScale;
}

// The bits of a float as a key; -0 is taken as +0, so that keys are equal where the numbers are.
uint32_t KeyBits(float f) {
    uint32_t u = 0;
    if (f != 0.0f) std::memcpy(&u, &f, sizeof u);
    return u;
}

// Numbers items by their keys: items of equal keys get one number, numbers run in the order of
// each key's first item. One pass over an open-addressed table of first items; the keys are made
// from the items as they are needed (`keyOf(i)`), not held.
// Word by word: the library compare of std::array is a call per probe.
template <size_t N> bool SameKey(const std::array<uint32_t, N>& a, const std::array<uint32_t, N>& b) {
    bool same = true;
    for (size_t i = 0; i < N; ++i)
        same = same && a[i] == b[i];
    return same;
}

// A slot holds the first item of a key and the high half of its hash: a probe that meets another
// key is told apart without reading that key (a cache miss per probe otherwise).
struct KeySlot {
    uint32_t first, tag;
};

// The table is the caller's, so that a second numbering reuses the pages of the first.
template <class KeyOf>
std::vector<uint32_t> NumberByKey(size_t count, const KeyOf& keyOf, std::vector<KeySlot>& table,
                                  uint32_t* distinct) {
    // At most two thirds full: the table is fresh memory, which costs more than the longer probes.
    size_t slots = 16;
    while (slots < count + count / 2)
        slots *= 2;
    const size_t mask = slots - 1;
    constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
    platform::base::AssignHuge(table, slots, KeySlot{kEmpty, 0});
    std::vector<uint32_t> number;
    platform::base::ResizeHuge(number, count);
    const auto hash = [&](size_t i) {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint32_t word : keyOf(i))
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 29);
    };
    // The slots are visited in random order: each item's is fetched a few items ahead.
    constexpr size_t kAhead = 16;
    uint64_t ahead[kAhead];
    for (size_t i = 0; i < std::min(count, kAhead); ++i) {
        ahead[i] = hash(i);
        __builtin_prefetch(&table[ahead[i] & mask]);
    }
    uint32_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t h = ahead[i % kAhead];
        if (i + kAhead < count) {
            const uint64_t later = hash(i + kAhead);
            ahead[i % kAhead] = later;
            __builtin_prefetch(&table[later & mask]);
        }
        const uint32_t tag = static_cast<uint32_t>(h >> 32);
        const auto key = keyOf(i);
        for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
            KeySlot& entry = table[slot];
            if (entry.first == kEmpty) {
                entry = {static_cast<uint32_t>(i), tag};
                number[i] = next++;
                break;
            }
            if (entry.tag == tag && SameKey(keyOf(entry.first), key)) {
                number[i] = number[entry.first];
                break;
            }
        }
    }
    *distinct = next;
    return number;
}

using CornerGroups = platform::base::JoinedSets;

// work(begin, end) for runs of faces on several threads; work writes only what belongs to its faces.
template <class Work> void ForFaceRuns(size_t faceCount, const Work& work) {
    constexpr size_t kRun = 1 << 16; // a run is worth a thread of its own (and a multiple of four)
    engine::util::RunSlotsInParallel(
        (faceCount + kRun - 1) / kRun,
        [&](size_t run) { work(run * kRun, std::min(faceCount, (run + 1) * kRun)); },
        engine::util::kMaxDecodeThreads);
}

// Rebuilds the vertices of the triangles so that faces meeting more sharply than the angle (cos c)
// no longer share a vertex, and gives every vertex its normal.
//
// Triangles meet where they share an edge; positions equal as numbers are one point, so that the
// copies of a vertex that the sections of a model, a decoder or an exporter (one per triangle
// corner, say) hold are joined: grouped by vertex number alone, their triangles would never meet
// and every model would come out faceted. Around each point the triangles form groups, joined
// across every shared edge at which their faces meet within the angle, whatever the order of the
// triangles. The corners of a group share one normal, the sum of its faces' unit normals weighted
// by the corners' angles (as a mesh computes normals, but over the whole model, so that a vertex
// that the rebuild copies into several sections has the same normal in each); the vertices are the
// distinct pairs of record (position and texture coordinates) and group, in the order of their
// first corners. Vertices no triangle uses follow, with a zero normal.
std::vector<ModelVertex> RebuildAtCreases(const std::vector<CreaseVertex>& vertices,
                                          std::vector<uint32_t>& triangles, float c) {
    const size_t faceCount = triangles.size() / 3;
    uint32_t pointCount = 0, recordCount = 0;
    const auto recordKey = [&](size_t i) {
        const CreaseVertex& v = vertices[i];
        return std::array<uint32_t, 5>{KeyBits(v.position.x), KeyBits(v.position.y), KeyBits(v.position.z),
                                       KeyBits(v.u), KeyBits(v.v)};
    };
    std::vector<KeySlot> table;
    const std::vector<uint32_t> record = NumberByKey(vertices.size(), recordKey, table, &recordCount);
    // Points from the records' positions, taken in record order: a point's first vertex is the
    // first vertex of its first record, so the points run in the order of their first vertices
    // as they would numbered from all vertices, and copies of a record are hashed once.
    std::vector<uint32_t> point;
    platform::base::ResizeHuge(point, vertices.size());
    {
        std::vector<uint32_t> firstOfRecord;
        platform::base::ResizeHuge(firstOfRecord, recordCount);
        for (size_t i = 0, filled = 0; i < vertices.size() && filled < recordCount; ++i)
            if (record[i] == filled) firstOfRecord[filled++] = static_cast<uint32_t>(i);
        const auto pointKey = [&](size_t r) {
            const D3DXVECTOR3& position = vertices[firstOfRecord[r]].position;
            return std::array<uint32_t, 3>{KeyBits(position.x), KeyBits(position.y), KeyBits(position.z)};
        };
        const std::vector<uint32_t> pointOfRecord = NumberByKey(recordCount, pointKey, table, &pointCount);
        std::vector<KeySlot>().swap(table);
        for (size_t i = 0; i < vertices.size(); ++i)
            point[i] = pointOfRecord[record[i]];
    }
    std::vector<D3DXVECTOR3> normals;
    platform::base::ResizeHuge(normals, faceCount);
    // Four faces at a time where the measures of four can be had (the same values to the bit).
    const auto positionOf = [&](uint32_t v) -> const D3DXVECTOR3& { return vertices[v].position; };
    ForFaceRuns(faceCount, [&](size_t f, size_t end) {
#if defined(PLATFORM_D3DX9_FACE_MEASURES)
        for (; f + 4 <= end; f += 4) {
            platform::d3dx9::FaceBlock block;
            platform::d3dx9::MeasureFaces(&triangles[3 * f], positionOf, &block);
            for (size_t l = 0; l < 4; ++l)
                normals[f + l] = D3DXVECTOR3(block.normal[0][l], block.normal[1][l], block.normal[2][l]);
        }
#endif
        for (; f < end; ++f)
            normals[f] = FaceNormal(positionOf(triangles[3 * f]), positionOf(triangles[3 * f + 1]),
                                    positionOf(triangles[3 * f + 2]));
    });
    const auto meet = [&](size_t f, size_t g) {
        // A face without area has no direction and bends nothing.
        const bool flat = LengthSq(normals[f]) == 0.0f || LengthSq(normals[g]) == 0.0f;
        return flat || Dot(normals[f], normals[g]) >= c;
    };

    // Corners at one point are joined across each edge whose two faces meet. The faces along an
    // edge are found once per edge, not once from each end: the face edges are placed by their
    // lower point (counted into place) and sorted by the upper one, and two faces along an edge
    // that meet have their corners joined at both ends. What comes out depends only on which
    // corners were joined, not on the order of the joins.
    CornerGroups groups(triangles.size());
    // The face edges below, then the corner angles (as bits): the pages of one array for both.
    std::vector<uint32_t> cornerScratch;
    {
        const auto pointOf = [&](uint32_t corner) { return point[triangles[corner]]; };
        const auto nextOf = [](uint32_t corner) { return corner % 3 == 2 ? corner - 2 : corner + 1; };
        std::vector<uint32_t> start;
        platform::base::ResizeHuge(start, size_t{pointCount} + 1);
        for (uint32_t corner = 0; corner < triangles.size(); ++corner) {
            const uint32_t a = pointOf(corner), b = pointOf(nextOf(corner));
            if (a == b)
                groups.Join(corner, nextOf(corner)); // a point repeated in one face
            else
                ++start[std::min(a, b) + 1];
        }
        for (size_t p = 0; p < pointCount; ++p)
            start[p + 1] += start[p];
        // Each face edge by the corner it starts at.
        platform::base::ReserveHuge(cornerScratch, triangles.size());
        cornerScratch.resize(start[pointCount]);
        std::vector<uint32_t>& edges = cornerScratch;
        {
            std::vector<uint32_t> fill;
            platform::base::ReserveHuge(fill, start.size() - 1);
            fill.assign(start.begin(), start.end() - 1);
            for (uint32_t corner = 0; corner < triangles.size(); ++corner) {
                const uint32_t a = pointOf(corner), b = pointOf(nextOf(corner));
                if (a != b) edges[fill[std::min(a, b)]++] = corner;
            }
        }
        const auto cornerAt = [&](uint32_t edge, uint32_t p) {
            return pointOf(edge) == p ? edge : nextOf(edge);
        };
        std::vector<std::pair<uint32_t, uint32_t>> around; // one point's edges: upper point, edge
        for (uint32_t p = 0; p < pointCount; ++p) {
            around.clear();
            for (uint32_t i = start[p]; i < start[p + 1]; ++i) {
                const uint32_t edge = edges[i], q = std::max(pointOf(edge), pointOf(nextOf(edge)));
                size_t j = around.size();
                around.emplace_back();
                for (; j > 0 && around[j - 1].first > q; --j)
                    around[j] = around[j - 1];
                around[j] = {q, edge};
            }
            for (size_t i = 0; i < around.size();) {
                size_t run = i + 1;
                while (run < around.size() && around[run].first == around[i].first)
                    ++run;
                for (size_t x = i; x < run; ++x)
                    for (size_t y = x + 1; y < run; ++y) {
                        const uint32_t f = around[x].second / 3, g = around[y].second / 3;
                        if (f == g || !meet(f, g)) continue;
                        groups.Join(cornerAt(around[x].second, p), cornerAt(around[y].second, p));
                        groups.Join(cornerAt(around[x].second, around[i].first),
                                    cornerAt(around[y].second, around[i].first));
                    }
                i = run;
            }
        }
    }
    // Group normals, then one vertex per record and group. The groups are numbered densely, so
    // that the sums and the vertex lists take an entry per group rather than per corner.
    uint32_t groupCount = 0;
    const std::vector<uint32_t> group = groups.TakeNumbers(&groupCount);
    std::vector<uint32_t>().swap(point); // what is held goes as soon as it is read for the last time
    // The corner angles are worked out face by face on several threads; the sums take them in
    // corner order, so that they are the sums of one thread.
    std::vector<uint32_t>& angles = cornerScratch;
    angles.resize(triangles.size());
    ForFaceRuns(faceCount, [&](size_t f, size_t end) {
#if defined(PLATFORM_D3DX9_FACE_MEASURES)
        for (; f + 4 <= end; f += 4) {
            platform::d3dx9::FaceBlock block;
            platform::d3dx9::MeasureFaces(&triangles[3 * f], positionOf, &block);
            for (size_t l = 0; l < 4; ++l) {
                if (LengthSq(normals[f + l]) == 0.0f) continue;
                for (uint32_t k = 0; k < 3; ++k)
                    angles[3 * (f + l) + k] = std::bit_cast<uint32_t>(std::acos(block.cosine[k][l]));
            }
        }
#endif
        for (; f < end; ++f) {
            if (LengthSq(normals[f]) == 0.0f) continue;
            const D3DXVECTOR3& a = positionOf(triangles[3 * f]);
            const D3DXVECTOR3& b = positionOf(triangles[3 * f + 1]);
            const D3DXVECTOR3& d = positionOf(triangles[3 * f + 2]);
            const D3DXVECTOR3 edge[3] = {Normalized(b - a), Normalized(d - b), Normalized(a - d)};
            for (uint32_t k = 0; k < 3; ++k) {
                const D3DXVECTOR3 back = -edge[(k + 2) % 3];
                angles[3 * f + k] =
                    std::bit_cast<uint32_t>(std::acos(std::clamp(Dot(edge[k], back), -1.0f, 1.0f)));
            }
        }
    });
    std::vector<D3DXVECTOR3> sums;
    platform::base::AssignHuge(sums, groupCount, D3DXVECTOR3(0, 0, 0));
    for (size_t f = 0; f < faceCount; ++f) {
        if (LengthSq(normals[f]) == 0.0f) continue;
        for (uint32_t k = 0; k < 3; ++k)
            sums[group[3 * f + k]] += normals[f] * std::bit_cast<float>(angles[3 * f + k]);
    }
    std::vector<uint32_t>().swap(cornerScratch);
    std::vector<D3DXVECTOR3>().swap(normals);
    // A vertex per distinct pair of record and group, numbered in the order of first corners. A
    // group almost always meets one record: its first record and that vertex's number are kept
    // with the group (one lookup per corner), the others in a list per group made when needed.
    struct Made {
        uint32_t record, number;
    };
    struct More {
        uint32_t record, number, next;
    };
    constexpr uint32_t kNoEntry = std::numeric_limits<uint32_t>::max();
    std::vector<Made> firstMade;
    platform::base::AssignHuge(firstMade, groupCount, Made{kNoEntry, 0});
    std::vector<uint32_t> firstMore; // per group, once a group meets a second record
    std::vector<More> more;
    std::vector<ModelVertex> out;
    platform::base::ReserveHuge(out, groupCount + vertices.size() / 8);
    std::vector<uint8_t> used;
    platform::base::ResizeHuge(used, recordCount);
    const auto make = [&](uint32_t v, uint32_t root) {
        out.push_back({vertices[v].position, Normalized(sums[root]), vertices[v].u, vertices[v].v, 0, 0});
        return static_cast<uint32_t>(out.size() - 1);
    };
    for (size_t corner = 0; corner < triangles.size(); ++corner) {
        const uint32_t v = triangles[corner];
        const uint32_t r = record[v], root = group[corner];
        Made& first = firstMade[root];
        uint32_t number;
        if (first.record == r) {
            number = first.number;
        } else if (first.record == kNoEntry) {
            first = {r, make(v, root)};
            number = first.number;
        } else {
            if (firstMore.empty()) firstMore.assign(groupCount, kNoEntry);
            uint32_t e = firstMore[root];
            while (e != kNoEntry && more[e].record != r)
                e = more[e].next;
            if (e == kNoEntry) {
                e = static_cast<uint32_t>(more.size());
                more.push_back({r, make(v, root), firstMore[root]});
                firstMore[root] = e;
            }
            number = more[e].number;
        }
        used[r] = 1;
        triangles[corner] = number;
    }
    for (size_t v = 0; v < vertices.size(); ++v)
        if (!used[record[v]]) {
            used[record[v]] = 1;
            out.push_back({vertices[v].position, {0, 0, 0}, vertices[v].u, vertices[v].v, 0, 0});
        }
    return out;
}

} // namespace

int CreaseTextureOffset(DWORD fvf) {
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || sets == 0 || ((fvf >> 16) & 3) != 0) return -1;
    return 12 + ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_PSIZE) ? 4 : 0) +
           ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) + ((fvf & D3DFVF_SPECULAR) ? 4 : 0);
}

bool Model_::RecomputeNormals(float angle, Model_** out) {
    createdAsIs = 0;
    if (angle == 0.0f && !out) return true;
    const DeviceSpecificModelData_* data = MainData();
    if (!data || data->meshes.empty()) return false;
    if (angle < 0.0f || angle > kMaxCreaseAngle) angle = kDefaultCreaseAngle;

    // The geometry of every section as one vertex and one triangle array.
    std::vector<CreaseVertex> vertices;
    std::vector<uint32_t> triangles;
    std::vector<ModelPartEntry> copied = parts;
    std::vector<uint32_t> triangleBase(data->meshes.size(), 0);
    {
        size_t vertexTotal = 0, indexTotal = 0;
        for (const QPXMesh_* section : data->meshes)
            if (section && section->mesh) {
                vertexTotal += section->mesh->GetNumVertices();
                indexTotal += size_t{section->mesh->GetNumFaces()} * 3;
            }
        platform::base::ReserveHuge(vertices, vertexTotal);
        platform::base::ReserveHuge(triangles, indexTotal);
    }
    for (size_t s = 0; s < data->meshes.size(); ++s) {
        triangleBase[s] = static_cast<uint32_t>(triangles.size() / 3);
        const QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) continue;
        LockedMeshBuffers locked;
        if (!LockMeshBuffers(section, &locked, false, true, true)) continue;
        // A decoded section may still have the layout of its file (see the model's container).
        const int texture = CreaseTextureOffset(section->mesh->GetFVF());
        if (texture < 0 || static_cast<UINT>(texture) + 8 > section->vertexSize) {
            UnlockMeshBuffers(&locked);
            continue;
        }
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        const DWORD count = section->mesh->GetNumVertices();
        vertices.resize(base + size_t{count});
        for (DWORD i = 0; i < count; ++i) {
            const BYTE* from = locked.vertices + static_cast<size_t>(i) * section->vertexSize;
            CreaseVertex& to = vertices[base + i];
            std::memcpy(&to.position, from, sizeof to.position);
            std::memcpy(&to.u, from + texture, sizeof to.u);
            std::memcpy(&to.v, from + texture + 4, sizeof to.v);
        }
        const size_t indexCount = size_t{section->mesh->GetNumFaces()} * 3;
        const size_t first = triangles.size();
        triangles.resize(first + indexCount);
        for (size_t i = 0; i < indexCount; ++i)
            triangles[first + i] = base + locked.indices[i];
        UnlockMeshBuffers(&locked);
    }
    for (ModelPartEntry& part : copied)
        if (part.meshIndex < triangleBase.size()) part.firstTriangle += triangleBase[part.meshIndex];

    // Settings and line vertices survive the rebuild.
    const SavedSettings saved = Save(*this);
    const std::vector<ModelPoint> savedPoints = points;
    UINT lineCount = 0;
    ModelVertex* lineCopy = nullptr;
    GetLineVertices(&lineCount, &lineCopy);
    std::unique_ptr<ModelVertex[]> lines(lineCopy);

    // Rebuilt in place, the model lets go of its geometry first: it has been read, and the
    // rebuild's arrays take its room. The copied parts keep their materials alive meanwhile.
    KeyFrameAnimation_* animation = out ? nullptr : Animation();
    bool held = false;
    const auto dropReferences = [&] {
        if (!std::exchange(held, false)) return;
        for (const ModelPartEntry& part : copied)
            if (part.material) part.material->Release();
        if (animation) animation->DropReference();
    };
    const platform::UndoOnThrow undo(dropReferences);
    if (!out) {
        if (animation) animation->AddReference();
        for (const ModelPartEntry& part : copied)
            if (part.material) part.material->AddRef();
        held = true;
        ReleaseGeometry();
    }
    std::vector<ModelVertex> fullVertices = RebuildAtCreases(vertices, triangles, std::cos(angle));
    std::vector<CreaseVertex>().swap(vertices); // read: not held through the build
    std::vector<float> lightRecords;
    for (const ModelPoint& p : savedPoints)
        lightRecords.insert(lightRecords.end(), {p.second[0], p.second[1], p.second[2], p.position[0],
                                                 p.position[1], p.position[2], p.scale, 0.0f});
    HRESULT result = E_FAIL;
    ModelBuildDesc desc;
    desc.turned = modelFlags[0];
    desc.flagB = modelFlags[1];
    desc.flagC = modelFlags[2];
    desc.vertices = fullVertices.data();
    desc.vertexCount = static_cast<UINT>(fullVertices.size());
    desc.indices = triangles.data();
    desc.faceCount = static_cast<UINT>(triangles.size() / 3);
    desc.handedIndices = &triangles; // not needed after the build: regrouped in place, not copied
    // The sections hold their vertices once filled: the rebuilt ones are not held through cleaning.
    desc.inputTaken = [&fullVertices] { std::vector<ModelVertex>().swap(fullVertices); };
    desc.parts = copied.data();
    desc.partCount = static_cast<UINT>(copied.size());
    desc.animation = out ? Animation() : animation;
    desc.animationById = BindingMode();
    desc.lineVertices = lines.get();
    desc.lineCount = lineCount / 2;
    desc.lightSources = lightRecords.empty() ? nullptr : lightRecords.data();
    desc.lightSourceCount = static_cast<UINT>(savedPoints.size());
    // The split decided which corners share a vertex, and the normals are the ones computed above.
    desc.normalsPerVertex = 1;
    desc.result = &result;
    if (out) {
        auto* made = new Model_(desc, nullptr);
        Restore(*made, saved);
        *out = made;
        return true;
    }
    Build(desc);
    dropReferences();
    Restore(*this, saved);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Vertex transformation and exchange

void Model_::TransformVertices(void* context, VertexTransformFn fn) {
    auto* data = MainData();
    if (!data || data->meshes.empty() || !fn) return;
    for (size_t s = 0; s < data->meshes.size(); ++s) {
        QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) continue;
        if (s < data->extras.size() && data->extras[s]) {
            if (--data->extras[s]->refCount == 0) delete data->extras[s];
            data->extras[s] = nullptr;
        }
        void* locked = nullptr;
        if (FAILED(section->mesh->LockVertexBuffer(0, &locked))) continue;
        const DWORD count = section->mesh->GetNumVertices();
        for (DWORD i = 0; i < count; ++i) {
            auto* vertex = reinterpret_cast<ModelVertex*>(static_cast<BYTE*>(locked) +
                                                          static_cast<size_t>(i) * section->vertexSize);
            fn(context, &vertex->position.x, &vertex->u);
            vertex->u2 = vertex->u;
            vertex->v2 = vertex->v;
        }
        section->mesh->UnlockVertexBuffer();
        ID3DXBuffer* adj = s < adjacency.size() ? adjacency[s] : nullptr;
        D3DXComputeNormals(section->mesh, adj ? static_cast<const DWORD*>(adj->GetBufferPointer()) : nullptr);
    }
    ReleaseOtherDeviceData();
    ComputeRestBounds();
}

void QPXMesh_::SwapVertexData(void** lockedVertices) {
    if (!mesh) return;
    IDirect3DVertexBuffer9* current = CurrentVertexBuffer();
    if (lockedVertices && *lockedVertices && current) {
        current->Unlock();
        *lockedVertices = nullptr;
    }
    const size_t bytes = static_cast<size_t>(mesh->GetNumVertices()) * vertexSize;
    if (current && current != vertexBuffer) {
        void* own = nullptr;
        void* shown = nullptr;
        if (SUCCEEDED(mesh->LockVertexBuffer(0, &own))) {
            if (SUCCEEDED(current->Lock(0, 0, &shown, 0))) {
                std::vector<BYTE> temporary(static_cast<const BYTE*>(own),
                                            static_cast<const BYTE*>(own) + bytes);
                std::memcpy(own, shown, bytes);
                std::memcpy(shown, temporary.data(), bytes);
                current->Unlock();
            }
            mesh->UnlockVertexBuffer();
        }
    }
    if (lockedVertices && current) {
        void* relocked = nullptr;
        if (SUCCEEDED(current->Lock(0, 0, &relocked, D3DLOCK_READONLY))) *lockedVertices = relocked;
    }
}

HRESULT ModelRecomputeNormals(Model_* model, float angle, Model_** out) {
    if (!model) return E_INVALIDARG;
    return model->RecomputeNormals(angle, out) ? S_OK : E_FAIL;
}
