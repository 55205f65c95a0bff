// Building the model arrays of a polygon geometry block.
#include "formats/importers/records/polygon_mesh.h"

#include "engine/scene/util/parallel_slots.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace {

// Turns polygon blocks and object bodies into indexed triangle meshes with parts, and derives
// Direct3D 9 colours from polygon materials. BuildMesh checks a block's faces, splits materials,
// cuts quads, divides vertex records into output vertices by GroupUses, sorts the faces by key and
// emits triangles and parts. BuildObjectBodyMesh works straight from a body: large bodies go first
// to BuildSortedBodyMeshInChunks, and faces out of order fall back to a single pass with a sort.
// Both routes finish with NumberParts, which has to run last because the part loops compare
// sourceIndex while they build.
struct Vec3 {
    float x, y, z;
};
Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Position(const PolygonVertex& v) {
    return {v.x, v.y, v.z};
}
// Half the length of the cross product of two sides. Corners on one line give 0, so a quad cut
// that leaves such a triangle gets the lowest score in ChooseQuadDiagonal.
float TriangleArea(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = Cross(Sub(b, a), Sub(c, a));
    return 0.5f * std::sqrt(Dot(n, n));
}

// Quads are cut along the diagonal whose smaller triangle is the larger one; a cut along corners
// 1 and 3 rotates corners and edges by one place, so that the triangles are always (0, 1, 2) and
// (0, 2, 3).
void ChooseQuadDiagonal(PolygonFace& f, const std::vector<PolygonVertex>& vertices) {
    Vec3 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = Position(vertices[f.corners[i]]);
    const float along02 = std::min(TriangleArea(p[0], p[1], p[2]), TriangleArea(p[0], p[2], p[3]));
    const float along13 = std::min(TriangleArea(p[1], p[2], p[3]), TriangleArea(p[1], p[3], p[0]));
    // The strict comparison keeps the cut along corners 0 and 2 on a tie, and also when an area is
    // not a number, because the comparison is then false.
    if (!(along13 > along02)) return;
    // Corners, neighbours and hard-edge bits must turn together, since edge i is described by
    // entry i of each. After the turn, place 0 holds what was at place 1.
    std::rotate(f.corners, f.corners + 1, f.corners + 4);
    std::rotate(f.neighbours, f.neighbours + 1, f.neighbours + 4);
    // The four hard-edge bits sit at bits 5 to 8 of the flags, edge 0 lowest. Moving them down one
    // place wraps bit 0 round to bit 3: 0b0011 (edges 0 and 1 hard) becomes 0b1001 (edges 3 and
    // 0), matching the rotated corners.
    const uint16_t hard = (f.flags >> 5) & 0xF;
    const uint16_t rotated = static_cast<uint16_t>(((hard >> 1) | (hard << 3)) & 0xF);
    f.flags = static_cast<uint16_t>((f.flags & ~(0xF << 5)) | (rotated << 5));
}

// One place where a vertex record is used: the face and the corner within it. BuildMesh lists the
// uses of a record by ascending face, which the binary search in UsesOfFace depends on.
struct Use {
    uint32_t face;
    uint32_t corner;
};

// True if g has an edge that is not hard and whose neighbour is f. GroupUses asks this of the
// neighbouring face because neighbour links are stored per face and need not agree in both
// directions.
bool HasSoftEdgeTo(const PolygonFace& g, uint32_t f) {
    for (uint32_t e = 0; e < g.CornerCount(); ++e)
        if (!g.HardEdge(e) && g.neighbours[e] == f) return true;
    return false;
}

// The uses of face g among the uses of one vertex record, found by halving: a vertex may be used
// by every face of a block, and a scan per use made that quadratic in the block's size.
std::pair<const Use*, const Use*> UsesOfFace(const Use* uses, size_t count, uint32_t g) {
    const Use* low =
        std::lower_bound(uses, uses + count, g, [](const Use& u, uint32_t f) { return u.face < f; });
    const Use* high =
        std::upper_bound(low, uses + count, g, [](uint32_t f, const Use& u) { return f < u.face; });
    // An empty range (low equal to high) means that g does not touch this vertex record. More than
    // one entry means that g names the record at several corners.
    return {low, high};
}

// Groups of the uses of one vertex record (uses in face order, then corner order).
void GroupUses(const std::vector<PolygonFace>& faces, const PolygonVertex& vertex, BYTE modelOption,
               const Use* uses, size_t count, uint32_t* groups, std::vector<BYTE>& visited) {
    // A nonzero model option overrides the vertex's own settings: all uses share group 0, so the
    // record yields one output vertex.
    if (modelOption != 0) {
        std::fill(groups, groups + count, 0u);
        return;
    }
    if ((vertex.flags & kPolygonVertexEdgeSharing) == kPolygonVertexEdgeSharing) {
        visited.assign(count, 0);
        uint32_t next = 0;
        // Starts a group at each use not yet claimed and pulls in direct neighbours across soft
        // edges, without following those neighbours further. A later use can take over an entry
        // that already had a group, so the numbers can have gaps; BuildMesh closes them.
        for (size_t k = 0; k < count; ++k) {
            if (visited[k]) continue;
            const uint32_t group = next;
            const PolygonFace& f = faces[uses[k].face];
            const uint32_t n = f.CornerCount();
            const uint32_t e1 = uses[k].corner;
            // Edge e1 leaves the corner and e0 arrives at it. Adding n before the subtraction
            // keeps the unsigned value from wrapping at corner 0: in a quad, corner 0 gives e1 = 0
            // and e0 = 3.
            const uint32_t e0 = (e1 + n - 1) % n;
            const bool hard0 = f.HardEdge(e0);
            const bool hard1 = f.HardEdge(e1);
            // With just one hard edge at the corner, the face can join its neighbour across the
            // soft one. If that neighbour has a soft edge back, its first use of this vertex is
            // put in the group.
            if (hard0 != hard1) {
                const uint32_t g = f.neighbours[hard0 ? e1 : e0];
                if (HasSoftEdgeTo(faces[g], uses[k].face))
                    if (const auto [low, high] = UsesOfFace(uses, count, g); low != high) {
                        groups[low - uses] = group;
                        visited[low - uses] = 1;
                    }
            } else if (!hard0) {
                const uint32_t g0 = f.neighbours[e0];
                const uint32_t g1 = f.neighbours[e1];
                if (HasSoftEdgeTo(faces[g1], g0))
                    for (const uint32_t g : {g0, g1}) {
                        const auto [low, high] = UsesOfFace(uses, count, g);
                        for (const Use* u = low; u != high; ++u) {
                            groups[u - uses] = group;
                            visited[u - uses] = 1;
                        }
                    }
            }
            groups[k] = group;
            visited[k] = 1;
            next = group + 1;
        }
        return;
    }
    // Without sharing, each use has its own number and so its own output vertex. Other sharing
    // values fall through to a single group.
    if (vertex.sharing == kPolygonVertexNoSharing) {
        std::iota(groups, groups + count, 0u);
        return;
    }
    std::fill(groups, groups + count, 0u);
}

} // namespace

// Gives a textured face a material that carries the face's own texture and flag, copying the base
// material where it differs. Faces wanting the same combination share a copy through the map.
// Out-of-range material and texture numbers count as 0 here; an empty material list leaves the
// faces alone.
void SplitMaterialsByTexture(std::vector<PolygonMaterial>& materials, std::vector<PolygonFace>& faces,
                             size_t textureCount) {
    if (materials.empty()) return;
    const size_t baseCount = materials.size();
    std::map<std::tuple<uint32_t, uint32_t, bool>, uint16_t> copies;
    for (PolygonFace& f : faces) {
        if (!(f.flags & kPolygonFaceTextured)) continue;
        const uint32_t m = f.material < baseCount ? f.material : 0;
        const uint32_t texture = f.texture < textureCount ? f.texture : 0;
        const PolygonMaterial& base = materials[m];
        const uint32_t baseTexture = base.textureIndex < textureCount ? base.textureIndex : 0;
        const bool bit4 = (f.flags & kPolygonFaceMaterialBit1) != 0;
        // The test runs one way for the bit: a face that has it needs a material that has it, but
        // a face without it accepts a material with it. A face that fits keeps its material number
        // unchanged.
        const bool fits = (base.flags & kPolygonMaterialTextured) &&
                          !(bit4 && !(base.flags & kPolygonMaterialBit1)) && baseTexture == texture;
        if (fits) continue;
        const auto key = std::make_tuple(m, texture, bit4);
        auto found = copies.find(key);
        if (found == copies.end()) {
            // Face material indices are 16 bits: a block that would need more copies keeps the
            // remaining faces on their own material.
            if (materials.size() > 0xFFFF) continue;
            // The copy is made before push_back, which may move the vector's storage and leave the
            // reference base dangling. The new entry's number is the size before the push, at most
            // 0xFFFF.
            PolygonMaterial copy = base;
            copy.flags |= kPolygonMaterialTextured | (bit4 ? kPolygonMaterialBit1 : 0);
            copy.textureIndex = texture;
            materials.push_back(copy);
            found = copies.emplace(key, static_cast<uint16_t>(materials.size() - 1)).first;
        }
        f.material = found->second;
    }
}

namespace {

// The parts' source numbers (each its own unless objects stay apart) and the textures of their
// materials.
void NumberParts(PolygonMesh* mesh, bool keepObjectsApart) {
    for (size_t p = 0; p < mesh->parts.size(); ++p) {
        PolygonMeshPart& entry = mesh->parts[p];
        // Until here sourceIndex holds the face group that the builders compare. With objects kept
        // apart that is the object number and it stays; otherwise all parts carry 0, which is
        // replaced by the part's own place in the list.
        if (!keepObjectsApart) entry.sourceIndex = static_cast<int32_t>(p);
        // A face may name a material past the end of the list; its part then keeps the default
        // textureIndex. Untextured materials give -1.
        if (entry.materialIndex < mesh->materials.size()) {
            const PolygonMaterial& m = mesh->materials[entry.materialIndex];
            entry.textureIndex =
                (m.flags & kPolygonMaterialTextured) ? static_cast<int32_t>(m.textureIndex) : -1;
        }
    }
}

// faces: the block's faces, which the build changes (quad cuts, material copies, neighbours).
bool BuildMesh(std::vector<PolygonFace>& faces, const PolygonGeometry& g, BYTE modelOption,
               bool keepObjectsApart, bool orientByNormals, PolygonMesh* mesh) {
    *mesh = PolygonMesh{};
    const size_t vertexCount = g.vertices.size();
    const size_t faceCount = faces.size();
    // 5 (its checks first, so that the quad split reads only vertices that exist).
    for (PolygonFace& f : faces) {
        for (uint32_t i = 0; i < f.CornerCount(); ++i)
            if (f.corners[i] >= vertexCount) return false;
        // A neighbour out of range becomes the face itself, so GroupUses can index the faces by
        // any neighbour without a check of its own.
        for (uint32_t& neighbour : f.neighbours)
            if (neighbour >= faceCount) neighbour = static_cast<uint32_t>(&f - faces.data());
        // With an empty normal list, 0 is out of range as well, which is why the triangle loop
        // tests the number again before reading.
        if (f.normal >= g.normals.size()) f.normal = 0;
    }
    mesh->materials = g.materials;
    // Runs before the faces are sorted, because the sort key and the parts use the material
    // numbers that the split assigns.
    SplitMaterialsByTexture(mesh->materials, faces, g.textureNames.size());
    // Must come before the uses are gathered: the cut may rotate corners, and a use stores the
    // corner's place in the face.
    for (PolygonFace& f : faces)
        if (f.flags & kPolygonFaceQuad) ChooseQuadDiagonal(f, g.vertices);
    // The uses of every vertex record, in face order and within a face in corner order.
    std::vector<uint32_t> useStart(vertexCount + 1, 0);
    // Counts are stored one place late, so that the running sum gives where each record's uses
    // begin. Records used 2, 0 and 3 times give starts 0, 2, 2, 5, and record v owns the entries
    // from useStart[v] up to useStart[v + 1].
    for (const PolygonFace& f : faces)
        for (uint32_t i = 0; i < f.CornerCount(); ++i)
            ++useStart[f.corners[i] + 1];
    std::partial_sum(useStart.begin(), useStart.end(), useStart.begin());
    std::vector<Use> uses(useStart.back());
    // A moving write position per vertex record, copied from the starts, which must stay intact
    // for the grouping below. Filling by face and then by corner yields the order that GroupUses
    // requires.
    std::vector<uint32_t> fill(useStart.begin(), useStart.end() - 1);
    for (uint32_t fi = 0; fi < faceCount; ++fi)
        for (uint32_t i = 0; i < faces[fi].CornerCount(); ++i)
            uses[fill[faces[fi].corners[i]]++] = {fi, i};
    std::vector<uint32_t> groups(uses.size(), 0);
    // The output vertex of every (face, corner).
    std::vector<uint32_t> cornerOutput(faceCount * 4, 0);
    const auto setOutput = [&](const Use& use, uint32_t output) {
        cornerOutput[size_t{use.face} * 4 + use.corner] = output;
    };
    std::vector<uint32_t> outputRecord; // output vertex -> vertex record
    outputRecord.reserve(vertexCount);
    std::vector<uint32_t> distinct;
    std::vector<BYTE> visited;
    for (size_t v = 0; v < vertexCount; ++v) {
        const size_t first = useStart[v];
        const size_t count = useStart[v + 1] - first;
        // A record that no face uses gets no output vertex.
        if (!count) continue;
        uint32_t* group = &groups[first];
        GroupUses(faces, g.vertices[v], modelOption, &uses[first], count, group, visited);
        const uint32_t base = static_cast<uint32_t>(outputRecord.size());
        // One output vertex per distinct group, in ascending group order (one when all uses share
        // the first group, the common case).
        if (std::all_of(group, group + count, [&](uint32_t x) { return x == group[0]; })) {
            for (size_t k = 0; k < count; ++k)
                setOutput(uses[first + k], base);
            outputRecord.push_back(static_cast<uint32_t>(v));
            continue;
        }
        // Closes the gaps in the group numbers. Groups 0, 2, 2, 3 have the distinct values 0, 2,
        // 3, so the four uses get base, base + 1, base + 1 and base + 2.
        distinct.assign(group, group + count);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (size_t k = 0; k < count; ++k)
            setOutput(uses[first + k],
                      base +
                          static_cast<uint32_t>(std::lower_bound(distinct.begin(), distinct.end(), group[k]) -
                                                distinct.begin()));
        outputRecord.insert(outputRecord.end(), distinct.size(), static_cast<uint32_t>(v));
    }
    // Faces belong to the objects in order of their face counts.
    std::vector<uint32_t> faceGroup(faceCount, 0);
    std::vector<BYTE> faceMirrored(faceCount, 0);
    {
        uint64_t next = 0;
        // A negative face count marks a mirrored object and its size is the number of faces.
        // Counts 3 and -2 over 6 faces give faces 0 to 2 to object 0 and faces 3 and 4 to object
        // 1, mirrored; face 5 keeps the defaults, group 0 and not mirrored. Counts past the last
        // face are clipped.
        for (size_t o = 0; o < g.objects.size() && next < faceCount; ++o) {
            const int64_t signedCount = g.objects[o].faceCount;
            const uint64_t count = static_cast<uint64_t>(signedCount < 0 ? -signedCount : signedCount);
            const uint64_t end = std::min<uint64_t>(faceCount, next + count);
            for (uint64_t f = next; f < end; ++f) {
                faceGroup[f] = keepObjectsApart ? static_cast<uint32_t>(o) : 0;
                faceMirrored[f] = signedCount < 0;
            }
            next = end;
        }
    }
    // A stable sort by (mirrored, object, material): one key per face, and nothing to do for
    // faces that are in that order already.
    std::vector<uint64_t> faceKey(faceCount);
    // The material takes the low 16 bits, the object the next 32 and the mirrored flag bit 48, so
    // mirrored faces come last whatever their object. An unmirrored face of object 2 with material
    // 5 has the key 0x20005.
    for (size_t f = 0; f < faceCount; ++f)
        faceKey[f] = (uint64_t{faceMirrored[f]} << 48) | (uint64_t{faceGroup[f]} << 16) | faces[f].material;
    std::vector<uint32_t> order(faceCount);
    std::iota(order.begin(), order.end(), 0u);
    if (!std::is_sorted(faceKey.begin(), faceKey.end()))
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return faceKey[a] < faceKey[b]; });
    // 8 and 9.
    std::vector<uint32_t> triangles; // output vertex numbers
    triangles.reserve(3 * static_cast<size_t>(faceCount));
    PolygonMeshPart* part = nullptr;
    for (uint32_t fi : order) {
        const PolygonFace& f = faces[fi];
        const uint32_t n = f.CornerCount();
        uint32_t out[4];
        for (uint32_t i = 0; i < n; ++i)
            out[i] = cornerOutput[size_t{fi} * 4 + i];
        // A zero vector stands for a missing normal: its dot product is not below 0, so the
        // winding stays as stored.
        Vec3 normal{0, 0, 0};
        if (orientByNormals && f.normal < g.normals.size())
            normal = {g.normals[f.normal][0], g.normals[f.normal][1], g.normals[f.normal][2]};
        // A fan from corner 0: a triangle runs once, a quad gives (0, 1, 2) and (0, 2, 3), the two
        // halves that ChooseQuadDiagonal arranged.
        for (uint32_t t = 0; t + 2 < n; ++t) {
            uint32_t tri[3] = {out[0], out[t + 1], out[t + 2]};
            // Compares output vertex numbers, not positions: corners at the same place but with
            // different numbers are kept. Skipping before the part test means that no part is
            // opened without a triangle.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
            if (orientByNormals) {
                const Vec3 p0 = Position(g.vertices[outputRecord[tri[0]]]);
                const Vec3 p1 = Position(g.vertices[outputRecord[tri[1]]]);
                const Vec3 p2 = Position(g.vertices[outputRecord[tri[2]]]);
                // If the triangle's own normal points against the stored face normal, two corners
                // are swapped to reverse the winding.
                if (Dot(normal, Cross(Sub(p1, p0), Sub(p2, p0))) < 0) std::swap(tri[1], tri[2]);
            }
            const uint32_t material = f.material;
            const bool mirrored = faceMirrored[fi] != 0;
            // The faces come in key order, so a change of material, group or mirroring starts a
            // new part and the triangles of a part lie together. The pointer is taken again after
            // push_back, which may move the parts.
            if (!part || part->materialIndex != material ||
                faceGroup[fi] != static_cast<uint32_t>(part->sourceIndex) || part->mirrored != mirrored) {
                PolygonMeshPart next;
                next.firstTriangle = static_cast<uint32_t>(triangles.size() / 3);
                next.materialIndex = material;
                next.mirrored = mirrored;
                next.sourceIndex = static_cast<int32_t>(faceGroup[fi]);
                mesh->parts.push_back(next);
                part = &mesh->parts.back();
            }
            triangles.insert(triangles.end(), tri, tri + 3);
            ++part->triangleCount;
        }
    }
    NumberParts(mesh, keepObjectsApart);
    // Only vertices that a kept triangle uses, in order of first use.
    std::vector<uint32_t> renumber(outputRecord.size(), UINT32_MAX);
    mesh->indices.reserve(triangles.size());
    mesh->vertices.reserve(outputRecord.size());
    for (uint32_t o : triangles) {
        if (renumber[o] == UINT32_MAX) {
            renumber[o] = static_cast<uint32_t>(mesh->vertices.size());
            const PolygonVertex& v = g.vertices[outputRecord[o]];
            mesh->vertices.push_back({v.x, v.y, v.z, v.u, v.v});
        }
        mesh->indices.push_back(renumber[o]);
    }
    return true;
}

} // namespace

// Works on a copy of the faces, because BuildMesh rewrites materials, neighbours and corner order;
// the caller's block stays as it was.
bool BuildPolygonMesh(const PolygonGeometry& g, BYTE modelOption, bool keepObjectsApart, bool orientByNormals,
                      PolygonMesh* mesh) {
    std::vector<PolygonFace> faces = g.faces;
    return BuildMesh(faces, g, modelOption, keepObjectsApart, orientByNormals, mesh);
}

// Takes the faces out of the block to spare the copy and leaves the list empty, even if the build
// fails. BuildMesh reads the rest of the block from g but takes the faces from its first
// parameter.
bool BuildPolygonMesh(PolygonGeometry&& g, BYTE modelOption, bool keepObjectsApart, bool orientByNormals,
                      PolygonMesh* mesh) {
    std::vector<PolygonFace> faces = std::move(g.faces);
    g.faces.clear();
    return BuildMesh(faces, g, modelOption, keepObjectsApart, orientByNormals, mesh);
}

namespace {

// Bodies of this many faces and more are numbered in chunks on several threads.
constexpr size_t kChunkedFaces = 1u << 16;
constexpr size_t kChunkFaces = 1u << 15;

// BuildObjectBodyMesh's mesh of a body whose faces are in (object, material) order, made in
// chunks of consecutive faces on several threads. A vertex is numbered in the chunk that uses it
// first, in the order of its first use there, and the chunks' numbers follow each other, so every
// vertex gets the number of its first use over all faces: the mesh one pass makes. False when a
// corner names no vertex; *sorted false (and no mesh) when the faces are not in order.
bool BuildSortedBodyMeshInChunks(const ObjectBody& body, const std::vector<uint32_t>& bases, size_t faceCount,
                                 bool keepObjectsApart, PolygonMesh* mesh, bool* sorted) {
    const size_t vertexCount = bases.back();
    const size_t objects = body.objects.size();
    std::vector<size_t> faceBases(objects + 1, 0);
    for (size_t o = 0; o < objects; ++o)
        faceBases[o + 1] = faceBases[o] + body.objects[o].faces.size();
    // Rounds up, so the last chunk may be short but has at least one face: 65537 faces make 3
    // chunks, the last with a single face.
    const size_t chunks = (faceCount + kChunkFaces - 1) / kChunkFaces;
    struct Run {
        uint64_t key;
        uint32_t triangles;
    };
    // What one chunk reports to the steps between the passes. The Before fields are running totals
    // over the earlier chunks, and they let the threads write to separate ranges of the mesh.
    struct Chunk {
        bool cornersInside = true, inOrder = true;
        uint64_t firstKey = 0, lastKey = 0;
        size_t kept = 0, keptBefore = 0;
        std::vector<Run> runs;
        std::vector<uint32_t> firstUsed; // the vertices first used here, in that order
        size_t numberedBefore = 0;
    };
    std::vector<Chunk> chunk(chunks);
    const auto keyOf = [&](size_t o, const ObjectBodyFace& f) {
        return (uint64_t{keepObjectsApart ? static_cast<uint32_t>(o) : 0u} << 16) | f.material;
    };
    // The faces of chunk c in order: visit(o, face, tri) for each.
    const auto forFaces = [&](size_t c, auto&& visit) {
        const size_t first = c * kChunkFaces, end = std::min(faceCount, first + kChunkFaces);
        // Finds the last object that begins at or before the chunk's first face, which passes over
        // empty objects. With face bases 0, 40000, 40000, 70000, chunk 2 starts at face 65536 and
        // lands in object 2, not in the empty object 1.
        size_t o = static_cast<size_t>(std::upper_bound(faceBases.begin(), faceBases.end(), first) -
                                       faceBases.begin()) -
                   1;
        for (size_t g = first; g < end; ++o) {
            const std::vector<ObjectBodyFace>& faces = body.objects[o].faces;
            for (size_t f = g - faceBases[o]; f < faces.size() && g < end; ++f, ++g)
                visit(o, faces[f]);
        }
    };
    const auto degenerate = [](const uint32_t* tri) {
        return tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2];
    };
    // The first chunk that uses each vertex (chunks > any: none yet).
    std::vector<uint32_t> firstChunk(vertexCount, UINT32_MAX);
    engine::util::RunSlotsInParallel(
        chunks,
        [&](size_t c) {
            // Kept apart from the shared chunk entries until the end, which neighbouring chunks'
            // threads write too.
            Chunk k;
            bool first = true;
            forFaces(c, [&](size_t o, const ObjectBodyFace& f) {
                const uint64_t key = keyOf(o, f);
                if (first) k.firstKey = key;
                // Degenerate faces take part in the order test although they are not kept, as in
                // the single pass. One such face out of order sends the whole body to the sort.
                k.inOrder = k.inOrder && (first || key >= k.lastKey);
                k.lastKey = key;
                first = false;
                const uint32_t tri[3] = {bases[o] + f.corners[0], bases[o] + f.corners[1],
                                         bases[o] + f.corners[2]};
                for (const uint32_t v : tri)
                    if (v >= vertexCount) k.cornersInside = false;
                if (!k.cornersInside || degenerate(tri)) return;
                ++k.kept;
                if (k.runs.empty() || k.runs.back().key != key) k.runs.push_back({key, 0});
                ++k.runs.back().triangles;
                for (const uint32_t v : tri) {
                    // Lowers the entry to the smallest chunk number that uses the vertex. A failed
                    // exchange reloads seen, so the loop ends once the stored number is not above
                    // c; the result does not depend on which thread comes first. Relaxed order is
                    // enough, as no other data is passed through the entry.
                    std::atomic_ref<uint32_t> at(firstChunk[v]);
                    uint32_t seen = at.load(std::memory_order_relaxed);
                    while (c < seen && !at.compare_exchange_weak(seen, static_cast<uint32_t>(c),
                                                                 std::memory_order_relaxed))
                        ;
                }
            });
            chunk[c] = std::move(k);
        },
        engine::util::kMaxLoadThreads);
    *sorted = true;
    for (size_t c = 0; c < chunks; ++c) {
        if (!chunk[c].cornersInside) return false;
        // Order inside the chunks is not enough: a chunk must also not begin below the key on
        // which the one before it ended.
        if (!chunk[c].inOrder || (c > 0 && chunk[c].firstKey < chunk[c - 1].lastKey)) *sorted = false;
    }
    // The mesh still has no vertices, indices or parts here, so the caller can build them in the
    // single pass.
    if (!*sorted) return true;
    // Numbers within the chunk first (only the chunk that uses a vertex first writes its entry);
    // then, with the chunks' offsets, each chunk writes the vertices it numbered and its indices.
    std::vector<uint32_t> localNumber(vertexCount, UINT32_MAX);
    engine::util::RunSlotsInParallel(
        chunks,
        [&](size_t c) {
            std::vector<uint32_t> firstUsed;
            forFaces(c, [&](size_t o, const ObjectBodyFace& f) {
                const uint32_t tri[3] = {bases[o] + f.corners[0], bases[o] + f.corners[1],
                                         bases[o] + f.corners[2]};
                if (degenerate(tri)) return;
                for (const uint32_t v : tri)
                    if (firstChunk[v] == c && localNumber[v] == UINT32_MAX) {
                        localNumber[v] = static_cast<uint32_t>(firstUsed.size());
                        firstUsed.push_back(v);
                    }
            });
            chunk[c].firstUsed = std::move(firstUsed);
        },
        engine::util::kMaxLoadThreads);
    // Running totals turn local numbers into final ones. If chunk 0 numbers 5 vertices, the third
    // vertex first used in chunk 1 (local number 2) becomes vertex 7.
    size_t numbered = 0, kept = 0;
    for (Chunk& k : chunk) {
        k.numberedBefore = numbered;
        k.keptBefore = kept;
        numbered += k.firstUsed.size();
        kept += k.kept;
    }
    mesh->vertices.resize(numbered);
    mesh->indices.resize(3 * kept);
    engine::util::RunSlotsInParallel(
        chunks,
        [&](size_t c) {
            const Chunk& k = chunk[c];
            for (size_t i = 0; i < k.firstUsed.size(); ++i) {
                const uint32_t v = k.firstUsed[i];
                // Looks the object up by vertex number, since a corner may reach into the vertices
                // of an object other than the face's own.
                const size_t o =
                    static_cast<size_t>(std::upper_bound(bases.begin(), bases.end(), v) - bases.begin()) - 1;
                mesh->vertices[k.numberedBefore + i] = body.objects[o].vertices[v - bases[o]];
            }
            // Each chunk writes from its own offset without a bound check. The degenerate test
            // below must match the one that counted kept, or the indices would run into the next
            // chunk's range.
            uint32_t* out = mesh->indices.data() + 3 * k.keptBefore;
            forFaces(c, [&](size_t o, const ObjectBodyFace& f) {
                const uint32_t tri[3] = {bases[o] + f.corners[0], bases[o] + f.corners[1],
                                         bases[o] + f.corners[2]};
                if (degenerate(tri)) return;
                for (const uint32_t v : tri)
                    *out++ = static_cast<uint32_t>(chunk[firstChunk[v]].numberedBefore) + localNumber[v];
            });
        },
        engine::util::kMaxLoadThreads);
    // Parts: the chunks' runs of one key, joined where a run goes on into the next chunk.
    uint32_t triangles = 0;
    for (const Chunk& k : chunk)
        for (const Run& run : k.runs) {
            const uint32_t material = static_cast<uint32_t>(run.key & 0xFFFF);
            const int32_t group = static_cast<int32_t>(run.key >> 16);
            // A run of 10 triangles that ends chunk 0 and a run of 7 with the same key that opens
            // chunk 1 become one part of 17. The key is taken apart again here: material below,
            // object number above bit 16.
            if (mesh->parts.empty() || mesh->parts.back().materialIndex != material ||
                mesh->parts.back().sourceIndex != group) {
                PolygonMeshPart next;
                next.firstTriangle = triangles;
                next.materialIndex = material;
                next.sourceIndex = group;
                mesh->parts.push_back(next);
            }
            mesh->parts.back().triangleCount += run.triangles;
            triangles += run.triangles;
        }
    return true;
}

} // namespace

bool BuildObjectBodyMesh(const ObjectBody& body, const std::vector<PolygonMaterial>& materials,
                         bool keepObjectsApart, PolygonMesh* mesh) {
    *mesh = PolygonMesh{};
    // Where each object's vertices begin among all of them (the block's numbering, 32 bits).
    std::vector<uint32_t> bases(body.objects.size() + 1, 0);
    size_t vertexCount = 0, faceCount = 0;
    for (size_t o = 0; o < body.objects.size(); ++o) {
        bases[o] = static_cast<uint32_t>(vertexCount);
        vertexCount += body.objects[o].vertices.size();
        faceCount += body.objects[o].faces.size();
    }
    bases.back() = static_cast<uint32_t>(vertexCount);
    // A face takes its own material's texture, so the texture split copies no material.
    mesh->materials = materials;
    if (faceCount >= kChunkedFaces) {
        bool sorted = false;
        if (!BuildSortedBodyMeshInChunks(body, bases, faceCount, keepObjectsApart, mesh, &sorted))
            return false;
        // If the faces are not in order, the mesh holds just the materials so far and the code
        // below builds the rest.
        if (sorted) {
            NumberParts(mesh, keepObjectsApart);
            return true;
        }
    }
    // Parts follow the faces sorted by (object, material); most bodies are in that order already.
    const auto keyOf = [&](size_t o, const ObjectBodyFace& f) {
        return (uint64_t{keepObjectsApart ? static_cast<uint32_t>(o) : 0u} << 16) | f.material;
    };
    bool sorted = true;
    uint64_t last = 0;
    // Checks all corners before anything is emitted, so a bad corner leaves no partial geometry.
    // The same walk finds out whether a sort is needed.
    for (size_t o = 0; o < body.objects.size(); ++o)
        for (const ObjectBodyFace& f : body.objects[o].faces) {
            for (uint32_t corner : f.corners)
                if (bases[o] + corner >= vertexCount) return false;
            const uint64_t key = keyOf(o, f);
            sorted = sorted && key >= last;
            last = key;
        }
    const auto vertexAt = [&](size_t o, uint32_t v) -> const std::array<float, 5>& {
        // A corner may name a vertex of another object (the numbering is the block's).
        if (v < bases[o] || v >= bases[o + 1])
            o = static_cast<size_t>(std::upper_bound(bases.begin(), bases.end(), v) - bases.begin()) - 1;
        return body.objects[o].vertices[v - bases[o]];
    };
    std::vector<uint32_t> renumber(vertexCount, UINT32_MAX);
    mesh->indices.reserve(3 * faceCount);
    mesh->vertices.reserve(vertexCount);
    PolygonMeshPart* part = nullptr;
    // Expects its calls in key order, since a part grows only while material and group stay the
    // same. Vertices are numbered at their first use by a kept triangle, which gives the same
    // numbering as the chunked build.
    const auto emit = [&](size_t o, const ObjectBodyFace& f) {
        const uint32_t tri[3] = {bases[o] + f.corners[0], bases[o] + f.corners[1], bases[o] + f.corners[2]};
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) return;
        const uint32_t group = keepObjectsApart ? static_cast<uint32_t>(o) : 0u;
        if (!part || part->materialIndex != f.material || group != static_cast<uint32_t>(part->sourceIndex)) {
            PolygonMeshPart next;
            next.firstTriangle = static_cast<uint32_t>(mesh->indices.size() / 3);
            next.materialIndex = f.material;
            next.sourceIndex = static_cast<int32_t>(group);
            mesh->parts.push_back(next);
            part = &mesh->parts.back();
        }
        for (uint32_t v : tri) {
            if (renumber[v] == UINT32_MAX) {
                renumber[v] = static_cast<uint32_t>(mesh->vertices.size());
                mesh->vertices.push_back(vertexAt(o, v));
            }
            mesh->indices.push_back(renumber[v]);
        }
        ++part->triangleCount;
    };
    if (sorted) {
        for (size_t o = 0; o < body.objects.size(); ++o)
            for (const ObjectBodyFace& f : body.objects[o].faces)
                emit(o, f);
    } else {
        struct FaceRef {
            uint32_t object, face;
        };
        std::vector<FaceRef> refs;
        std::vector<uint64_t> keys;
        refs.reserve(faceCount);
        keys.reserve(faceCount);
        for (size_t o = 0; o < body.objects.size(); ++o)
            for (size_t f = 0; f < body.objects[o].faces.size(); ++f) {
                refs.push_back({static_cast<uint32_t>(o), static_cast<uint32_t>(f)});
                keys.push_back(keyOf(o, body.objects[o].faces[f]));
            }
        std::vector<uint32_t> order(faceCount);
        std::iota(order.begin(), order.end(), 0u);
        // Stable, so that faces with equal keys stay in file order, and with them the order of
        // triangles and the vertex numbering within a part.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        for (uint32_t i : order)
            emit(refs[i].object, body.objects[refs[i].object].faces[refs[i].face]);
    }
    NumberParts(mesh, keepObjectsApart);
    return true;
}

// The index is compared with the list before the name is read. An empty name and the placeholder
// kPolygonNoTextureName both count as no texture.
bool PolygonMaterialNamesTexture(const PolygonMaterial& m, const std::vector<std::string>& names) {
    return (m.flags & kPolygonMaterialTextured) && m.textureIndex < names.size() &&
           !names[m.textureIndex].empty() && names[m.textureIndex] != kPolygonNoTextureName;
}

// Keeping the material's colour rules out the second slot, even if the flag for a second texture
// is set.
bool PolygonTextureInSecondSlot(const PolygonMaterial& m, bool hasTexture) {
    return hasTexture && (m.flags & kPolygonMaterialSecondTexture) && !(m.flags & kPolygonMaterialKeepColour);
}

// The two texture arguments act separately: namesTexture just makes the ambient colour grey, while
// hasTexture changes specular, diffuse and, for the second slot, ambient.
D3DMATERIAL9 PolygonMaterialColours(const PolygonMaterial& m, bool namesTexture, bool hasTexture) {
    D3DMATERIAL9 d{};
    const float df = m.diffuseFactor, af = m.ambientFactor, sf = m.specularFactor;
    // An opacity of 0 is taken as fully opaque.
    d.Diffuse = {df * m.colour[0], df * m.colour[1], df * m.colour[2], m.opacity == 0 ? 1.0f : m.opacity};
    d.Ambient = namesTexture ? D3DCOLORVALUE{af, af, af, 1.0f}
                             : D3DCOLORVALUE{af * m.colour[0], af * m.colour[1], af * m.colour[2], 1.0f};
    d.Specular = {sf * m.specular[0], sf * m.specular[1], sf * m.specular[2], 1.0f};
    // Must come before the texture changes below, so that emission keeps the material's own
    // colour. With factor 0.5 and colour (1, 0, 0), a textured, self-illuminated material emits
    // (0.5, 0, 0) while its diffuse colour may become (0.5, 0.5, 0.5).
    d.Emissive = (m.flags & kPolygonMaterialSelfIlluminated) ? d.Diffuse : D3DCOLORVALUE{0, 0, 0, 0};
    // Shininess is stored as a root and squared here: 3 gives a power of 9. Values of 1 or less
    // give 5.
    d.Power = m.shininess > 1 ? m.shininess * m.shininess : 5.0f;
    if (hasTexture) {
        d.Specular = {0, 0, 0, 0};
        // Replaces the colour by the plain factor so that it does not tint the texture, and
        // carries the alpha over so that the opacity set above survives.
        if (!(m.flags & kPolygonMaterialKeepColour)) d.Diffuse = {df, df, df, d.Diffuse.a};
        if (PolygonTextureInSecondSlot(m, hasTexture)) d.Ambient = {0, 0, 0, 0};
    }
    return d;
}
