#include "mesh_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A unit cube as six quads of two triangles, wound outwards; with split = true every quad has
// vertices of its own (24), otherwise the 8 corners are shared.
Grid MakeCube(bool split) {
    Grid g;
    for (int i = 0; i < 8; ++i)
        g.positions.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    const DWORD quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<D3DXVECTOR3> corners = g.positions;
    if (split) g.positions.clear();
    for (const auto& q : quads) {
        DWORD v[4];
        for (int k = 0; k < 4; ++k) {
            if (split) {
                v[k] = static_cast<DWORD>(g.positions.size());
                g.positions.push_back(corners[q[k]]);
            } else {
                v[k] = q[k];
            }
        }
        g.indices.insert(g.indices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    return g;
}

std::vector<DWORD> Adjacency(ID3DXMesh* mesh, float epsilon = 0.f) {
    std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
    EXPECT_EQ(mesh->GenerateAdjacency(epsilon, adjacency.data()), D3D_OK);
    return adjacency;
}

std::string Text(ID3DXBuffer* buffer) {
    return buffer ? static_cast<const char*>(buffer->GetBufferPointer()) : "";
}

} // namespace

using D3dxTopology = DeviceTest;

TEST_F(D3dxTopology, AdjacencyOfACube) {
    for (bool split : {false, true}) {
        const Grid cube = MakeCube(split);
        Com<ID3DXMesh> mesh(MakeMesh(device_, cube.positions, cube.indices));
        const std::vector<DWORD> adjacency = Adjacency(mesh.get());
        // Face 0 (0, 4, 6): edge 0-4 borders the y = 0 quad, 4-6 the z = 1 quad, 6-0 its sibling.
        EXPECT_EQ(adjacency[0], 5u) << split;
        EXPECT_EQ(adjacency[1], 11u) << split;
        EXPECT_EQ(adjacency[2], 1u) << split;
        for (DWORD f = 0; f < 12; ++f)
            for (int k = 0; k < 3; ++k) {
                const DWORD g = adjacency[f * 3 + k];
                ASSERT_LT(g, 12u) << "a closed cube has no open edge";
                // The neighbour holds the same edge, the other way round.
                const D3DXVECTOR3 a = cube.positions[cube.indices[f * 3 + k]];
                const D3DXVECTOR3 b = cube.positions[cube.indices[f * 3 + (k + 1) % 3]];
                bool found = false;
                for (int j = 0; j < 3; ++j)
                    if (adjacency[g * 3 + j] == f) {
                        found = cube.positions[cube.indices[g * 3 + j]] == b &&
                                cube.positions[cube.indices[g * 3 + (j + 1) % 3]] == a;
                    }
                EXPECT_TRUE(found) << f << "/" << k;
            }
    }
    // Positions closer than the epsilon count as one point.
    Grid cube = MakeCube(true);
    cube.positions[0].x += 1e-4f;
    Com<ID3DXMesh> mesh(MakeMesh(device_, cube.positions, cube.indices));
    const std::vector<DWORD> exact = Adjacency(mesh.get(), 0.f);
    EXPECT_EQ(exact[0], D3DX_ADJACENCY_NONE);
    const std::vector<DWORD> welded = Adjacency(mesh.get(), 1e-3f);
    EXPECT_EQ(welded[0], 5u);
    EXPECT_EQ(mesh->GenerateAdjacency(-1.f, nullptr), D3DERR_INVALIDCALL);
}

// Three fans meet at vertex 0, their faces interleaved: the fan of the lowest face keeps the
// vertex, the others get a copy each in the order of their lowest faces.
TEST_F(D3dxTopology, CleanSplitsEveryFanButTheFirstInFaceOrder) {
    const std::vector<D3DXVECTOR3> positions = {{0, 0, 0},   {1, 0, 0},  {1, 1, 0},  {0, 1, 0}, {-1, 0, 0},
                                                {-1, -1, 0}, {0, -1, 1}, {1, -1, 1}, {1, -2, 1}};
    const std::vector<DWORD> indices = {0, 4, 5, 0, 1, 2, 0, 6, 7, 0, 2, 3, 0, 7, 8};
    Com<ID3DXMesh> mesh(MakeMesh(device_, positions, indices));
    std::vector<DWORD> adjacency = Adjacency(mesh.get());
    Com<ID3DXMesh> cleaned;
    Com<ID3DXBuffer> report;
    ASSERT_EQ(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh.get(), adjacency.data(), cleaned.out(), nullptr,
                            report.out()),
              D3D_OK);
    EXPECT_EQ(Text(report.get()),
              "Bowtie at vertex 0 split into vertex 9.\nBowtie at vertex 0 split into vertex 10.\n");
    const std::vector<DWORD> out = Indices(cleaned.get());
    EXPECT_EQ(out, (std::vector<DWORD>{0, 4, 5, 9, 1, 2, 10, 6, 7, 9, 2, 3, 10, 7, 8}));
    EXPECT_EQ(D3DXValidMesh(cleaned.get(), adjacency.data(), nullptr), D3D_OK);
    // Two faces joined across an edge at vertex 0 are one fan there: no bowtie.
    const std::vector<DWORD> joined = {0, 1, 2, 0, 2, 3};
    Com<ID3DXMesh> sound(MakeMesh(device_, positions, joined));
    std::vector<DWORD> soundAdjacency = Adjacency(sound.get());
    EXPECT_EQ(D3DXValidMesh(sound.get(), soundAdjacency.data(), nullptr), D3D_OK);
}

// Small meshes of every kind against a plain count of fans: faces drawn over a few vertices (so
// that vertices are shared by many fans, faces hold a vertex twice, edges have three faces and
// windings disagree), with the adjacency the mesh computes and with one of random entries, which
// need not agree from both sides. Every vertex whose faces, joined across the edges at the
// vertex, fall into several fans keeps the fan of its lowest face; each other fan gets a copy, in
// the order of vertex and lowest face.
TEST_F(D3dxTopology, CleanSplitsTheFansOfAnyTopology) {
    uint32_t seed = 7;
    const auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 300; ++round) {
        const DWORD vertexCount = 4 + next(8), faceCount = 2 + next(24);
        std::vector<D3DXVECTOR3> positions;
        for (DWORD v = 0; v < vertexCount; ++v)
            positions.emplace_back(float(v), float(v * v % 7), float(v % 3));
        std::vector<DWORD> indices;
        for (DWORD f = 0; f < faceCount; ++f) {
            const DWORD a = next(vertexCount);
            DWORD b = next(vertexCount), c = next(vertexCount);
            if (next(8) != 0) { // mostly faces of three vertices
                while (b == a)
                    b = next(vertexCount);
                while (c == a || c == b)
                    c = next(vertexCount);
            }
            indices.insert(indices.end(), {a, b, c});
        }
        Com<ID3DXMesh> mesh(MakeMesh(device_, positions, indices));
        std::vector<DWORD> adjacency = Adjacency(mesh.get());
        if (round % 2)
            for (DWORD& a : adjacency)
                a = next(4) == 0 ? D3DX_ADJACENCY_NONE : next(faceCount);

        std::vector<DWORD> expected = indices;
        DWORD copies = vertexCount;
        for (DWORD v = 0; v < vertexCount; ++v) {
            std::vector<DWORD> fan(faceCount, D3DX_ADJACENCY_NONE); // lowest face of each face's fan
            for (DWORD f = 0; f < faceCount; ++f)
                if (indices[f * 3] == v || indices[f * 3 + 1] == v || indices[f * 3 + 2] == v) fan[f] = f;
            for (bool changed = true; changed;) {
                changed = false;
                for (DWORD f = 0; f < faceCount; ++f)
                    for (int k = 0; k < 3; ++k) {
                        if (indices[f * 3 + k] != v) continue;
                        for (DWORD g : {adjacency[f * 3 + k], adjacency[f * 3 + (k + 2) % 3]}) {
                            if (g >= faceCount || fan[g] == D3DX_ADJACENCY_NONE) continue;
                            const DWORD low = std::min(fan[f], fan[g]);
                            if (fan[f] != low || fan[g] != low) changed = true;
                            for (DWORD& x : fan)
                                if (x == fan[f] || x == fan[g]) x = low;
                        }
                    }
            }
            DWORD lowest = D3DX_ADJACENCY_NONE;
            for (DWORD f = 0; f < faceCount; ++f) {
                if (fan[f] == D3DX_ADJACENCY_NONE) continue;
                if (lowest == D3DX_ADJACENCY_NONE) lowest = fan[f];
                if (fan[f] != f || f == lowest) continue;
                for (DWORD g = f; g < faceCount; ++g)
                    if (fan[g] == f)
                        for (int k = 0; k < 3; ++k)
                            if (indices[g * 3 + k] == v) expected[g * 3 + k] = copies;
                ++copies;
            }
        }
        Com<ID3DXMesh> cleaned;
        ASSERT_EQ(
            D3DXCleanMesh(D3DXCLEAN_BOWTIES, mesh.get(), adjacency.data(), cleaned.out(), nullptr, nullptr),
            D3D_OK);
        EXPECT_EQ(cleaned->GetNumVertices(), copies) << round;
        const std::vector<DWORD> out = Indices(cleaned.get());
        EXPECT_EQ(out, expected) << round;
        // Every corner's vertex, copy or not, holds the bytes of the vertex it had.
        const DWORD stride = mesh->GetNumBytesPerVertex();
        const BYTE* before = nullptr;
        const BYTE* after = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&before)));
        cleaned->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(const_cast<BYTE**>(&after)));
        for (size_t i = 0; i < out.size() && out == expected; ++i)
            ASSERT_EQ(
                std::memcmp(after + size_t{out[i]} * stride, before + size_t{indices[i]} * stride, stride), 0)
                << round << "/" << i;
        cleaned->UnlockVertexBuffer();
        mesh->UnlockVertexBuffer();
    }
}

TEST_F(D3dxTopology, CleaningASoundMeshGivesItBackUnchanged) {
    // The mesh itself comes back, with a reference of the caller's own: every byte of every vertex
    // (normals and texture coordinates as well as positions), the indices and the attributes are
    // unchanged; nothing is reported.
    const Grid grid = MakeGrid(4, 3);
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices, std::vector<DWORD>(24, 3)));
    BYTE* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    const size_t bytes = size_t{mesh->GetNumVertices()} * mesh->GetNumBytesPerVertex();
    for (size_t i = 0; i < bytes; ++i)
        if (i % 40 >= 12) v[i] = static_cast<BYTE>(i * 7);
    const std::vector<BYTE> before(v, v + bytes);
    mesh->UnlockVertexBuffer();
    std::vector<DWORD> adjacency = Adjacency(mesh.get()), cleanedAdjacency(adjacency.size());
    Com<ID3DXMesh> cleaned;
    Com<ID3DXBuffer> report;
    ASSERT_EQ(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh.get(), adjacency.data(), cleaned.out(),
                            cleanedAdjacency.data(), report.out()),
              D3D_OK);
    EXPECT_EQ(report.get(), nullptr);
    EXPECT_EQ(cleaned.get(), mesh.get());
    EXPECT_EQ(mesh->AddRef(), 3u); // the test's, the cleaned one's and this one
    mesh->Release();
    ASSERT_EQ(cleaned->GetNumVertices(), mesh->GetNumVertices());
    cleaned->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&v));
    EXPECT_EQ(std::vector<BYTE>(v, v + bytes), before);
    cleaned->UnlockVertexBuffer();
    EXPECT_EQ(Indices(cleaned.get()), grid.indices);
    EXPECT_EQ(cleanedAdjacency, adjacency);
    DWORD* a = nullptr;
    cleaned->LockAttributeBuffer(D3DLOCK_READONLY, &a);
    EXPECT_EQ(std::vector<DWORD>(a, a + 24), std::vector<DWORD>(24, 3));
    cleaned->UnlockAttributeBuffer();
}

TEST_F(D3dxTopology, CleanSeparatesBackToBackFacesAndBowties) {
    // Faces 0 and 1 are one triangle seen from both sides; faces 2 and 3 touch at vertex 3 only.
    const std::vector<D3DXVECTOR3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0},
                                                {6, 5, 0}, {5, 6, 0}, {4, 5, 0}, {5, 4, 0}};
    const std::vector<DWORD> indices = {0, 1, 2, 0, 2, 1, 3, 4, 5, 3, 6, 7};
    Com<ID3DXMesh> mesh(MakeMesh(device_, positions, indices, {0, 0, 1, 1}));
    const D3DXATTRIBUTERANGE table[] = {{0, 0, 2, 0, 3}, {1, 2, 2, 3, 5}};
    mesh->SetAttributeTable(table, 2);
    std::vector<DWORD> adjacency = Adjacency(mesh.get());
    EXPECT_EQ(adjacency[0], 1u);

    Com<ID3DXBuffer> report;
    EXPECT_EQ(D3DXValidMesh(mesh.get(), adjacency.data(), report.out()), D3DXERR_INVALIDMESH);
    EXPECT_NE(Text(report.get()).find("back to back"), std::string::npos);
    EXPECT_NE(Text(report.get()).find("bowtie"), std::string::npos);

    Com<ID3DXMesh> cleaned;
    std::vector<DWORD> cleanedAdjacency(adjacency.size());
    ASSERT_EQ(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh.get(), adjacency.data(), cleaned.out(),
                            cleanedAdjacency.data(), report.out()),
              D3D_OK);
    EXPECT_EQ(cleaned->GetNumFaces(), 4u);     // no face is removed
    EXPECT_EQ(cleaned->GetNumVertices(), 12u); // three copies for face 1, one for the second fan
    EXPECT_EQ(mesh->GetNumVertices(), 8u);     // into a new mesh: the input keeps its vertices
    const std::vector<DWORD> out = Indices(cleaned.get());
    EXPECT_EQ(std::vector<DWORD>(out.begin(), out.begin() + 3), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(std::vector<DWORD>(out.begin() + 3, out.begin() + 6), (std::vector<DWORD>{8, 9, 10}));
    EXPECT_EQ(out[9], 11u);
    const std::vector<D3DXVECTOR3> p = Positions(cleaned.get());
    EXPECT_EQ(p[9], positions[2]); // copies keep their positions
    EXPECT_EQ(p[11], positions[3]);
    EXPECT_EQ(cleanedAdjacency[0], D3DX_ADJACENCY_NONE);
    EXPECT_EQ(D3DXValidMesh(cleaned.get(), cleanedAdjacency.data(), nullptr), D3D_OK);
    EXPECT_FALSE(Text(report.get()).empty());
    // The attribute table follows the new vertices.
    D3DXATTRIBUTERANGE back[2];
    DWORD size = 0;
    cleaned->GetAttributeTable(back, &size);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(back[0].VertexCount, 11u);
    EXPECT_EQ(back[1].VertexStart, 3u);

    // Back-facing cleaning alone leaves the bowtie; the output adjacency may be the input array.
    ASSERT_EQ(D3DXCleanMesh(D3DXCLEAN_BACKFACING, mesh.get(), adjacency.data(), cleaned.out(),
                            adjacency.data(), nullptr),
              D3D_OK);
    EXPECT_EQ(cleaned->GetNumVertices(), 11u);
    EXPECT_EQ(D3DXValidMesh(cleaned.get(), adjacency.data(), nullptr), D3DXERR_INVALIDMESH);
    EXPECT_EQ(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh.get(), nullptr, cleaned.out(), nullptr, nullptr),
              D3DERR_INVALIDCALL);

    // A sound mesh is valid; broken adjacency and indices are not.
    const Grid grid = MakeGrid(2, 2);
    Com<ID3DXMesh> sound(MakeMesh(device_, grid.positions, grid.indices));
    std::vector<DWORD> gridAdjacency = Adjacency(sound.get());
    EXPECT_EQ(D3DXValidMesh(sound.get(), gridAdjacency.data(), nullptr), D3D_OK);
    gridAdjacency[0] = 7; // face 7 does not name face 0
    EXPECT_EQ(D3DXValidMesh(sound.get(), gridAdjacency.data(), nullptr), D3DXERR_INVALIDMESH);
    Com<ID3DXMesh> broken(MakeMesh(device_, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 5}));
    EXPECT_EQ(D3DXValidMesh(broken.get(), nullptr, nullptr), D3DXERR_INVALIDMESH);
}

TEST_F(D3dxTopology, NormalsWeightByAngleAndFollowAdjacency) {
    const Grid grid = MakeGrid(2, 1);
    Com<ID3DXMesh> flat(MakeMesh(device_, grid.positions, grid.indices));
    ASSERT_EQ(D3DXComputeNormals(flat.get(), nullptr), D3D_OK);
    for (DWORD v = 0; v < flat->GetNumVertices(); ++v)
        EXPECT_EQ(NormalOf(flat.get(), v), D3DXVECTOR3(0, 0, -1));

    const Grid cube = MakeCube(true);
    Com<ID3DXMesh> mesh(MakeMesh(device_, cube.positions, cube.indices));
    ASSERT_EQ(D3DXComputeNormals(mesh.get(), nullptr), D3D_OK);
    EXPECT_EQ(NormalOf(mesh.get(), 0), D3DXVECTOR3(-1, 0, 0)); // its own face only
    const std::vector<DWORD> adjacency = Adjacency(mesh.get());
    ASSERT_EQ(D3DXComputeNormals(mesh.get(), adjacency.data()), D3D_OK);
    // Joined through the adjacency, each corner averages its three faces equally.
    const float s = 1.f / std::sqrt(3.f);
    for (DWORD v : {0u, 8u, 16u}) { // corner (0, 0, 0) in three quads
        const D3DXVECTOR3 n = NormalOf(mesh.get(), v);
        EXPECT_NEAR(n.x, -s, 1e-5f);
        EXPECT_NEAR(n.y, -s, 1e-5f);
        EXPECT_NEAR(n.z, -s, 1e-5f);
    }

    Com<ID3DXMesh> positionsOnly;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device_, positionsOnly.out()), D3D_OK);
    EXPECT_EQ(D3DXComputeNormals(positionsOnly.get(), nullptr), D3DERR_INVALIDCALL);
}

// The normals are those of the vector functions to the bit, whatever the faces: faces of no
// area, of a vertex held twice, of zero-length edges, of huge and tiny coordinates, of infinite
// and undefined ones, and face counts that do not fill the last group of faces worked on together.
TEST_F(D3dxTopology, NormalsAreThoseOfTheVectorFunctionsToTheBit) {
    uint32_t seed = 11;
    const auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const float odd[] = {0.f, -0.f, 1e-30f, -1e-38f, 3e38f, -3e38f, INFINITY, -INFINITY, NAN, 1.f};
    for (int round = 0; round < 40; ++round) {
        const DWORD vertexCount = 3 + next(40), faceCount = 1 + next(60);
        std::vector<D3DXVECTOR3> positions;
        for (DWORD v = 0; v < vertexCount; ++v) {
            float c[3];
            for (float& x : c)
                x = next(12) == 0 ? odd[next(10)] : static_cast<float>(next(2000)) / 7.f - 140.f;
            positions.emplace_back(c[0], c[1], c[2]);
        }
        if (round % 2) // a few exact copies and points on a line
            for (DWORD v = 3; v < vertexCount; v += 5)
                positions[v] = next(2) ? positions[v - 3] : (positions[v - 1] + positions[v - 2]) * 0.5f;
        std::vector<DWORD> indices;
        for (DWORD f = 0; f < faceCount; ++f)
            for (int k = 0; k < 3; ++k)
                indices.push_back(next(vertexCount));
        Com<ID3DXMesh> mesh(MakeMesh(device_, positions, indices));
        ASSERT_EQ(D3DXComputeNormals(mesh.get(), nullptr), D3D_OK);

        std::vector<D3DXVECTOR3> sums(vertexCount, D3DXVECTOR3(0, 0, 0));
        for (DWORD f = 0; f < faceCount; ++f) {
            const D3DXVECTOR3* p[3] = {&positions[indices[f * 3]], &positions[indices[f * 3 + 1]],
                                       &positions[indices[f * 3 + 2]]};
            D3DXVECTOR3 e1, e2, n;
            D3DXVec3Subtract(&e1, p[1], p[0]);
            D3DXVec3Subtract(&e2, p[2], p[0]);
            D3DXVec3Cross(&n, &e1, &e2);
            if (D3DXVec3LengthSq(&n) == 0.f) continue;
            D3DXVec3Normalize(&n, &n);
            D3DXVECTOR3 edge[3];
            for (int k = 0; k < 3; ++k) {
                D3DXVec3Subtract(&edge[k], p[(k + 1) % 3], p[k]);
                D3DXVec3Normalize(&edge[k], &edge[k]);
            }
            for (int k = 0; k < 3; ++k) {
                const D3DXVECTOR3 back = -edge[(k + 2) % 3];
                const float angle = std::acos(std::clamp(D3DXVec3Dot(&edge[k], &back), -1.f, 1.f));
                sums[indices[f * 3 + k]] += n * angle;
            }
        }
        for (DWORD v = 0; v < vertexCount; ++v) {
            D3DXVECTOR3 expected;
            D3DXVec3Normalize(&expected, &sums[v]);
            const D3DXVECTOR3 got = NormalOf(mesh.get(), v);
            // Undefined values may differ in their sign (which the compiler's operand order decides).
            const auto same = [](float a, float b) {
                return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
            };
            EXPECT_TRUE(same(got.x, expected.x) && same(got.y, expected.y) && same(got.z, expected.z))
                << round << "/" << v << ": " << got.x << " " << got.y << " " << got.z << " against "
                << expected.x << " " << expected.y << " " << expected.z;
        }
    }
}

TEST_F(D3dxTopology, AttributeSortOfFacesInOrderMovesNothing) {
    Grid grid = MakeGrid(3, 1);
    grid.positions.emplace_back(9.f, 9.f, 9.f); // used by no face: kept without compaction
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices, {0, 0, 1, 1, 1, 4}));
    const std::vector<DWORD> before = Indices(mesh.get());
    std::vector<DWORD> adjacency = Adjacency(mesh.get());
    std::vector<DWORD> expected = adjacency;
    adjacency[4] = 99; // past the faces: none afterwards
    expected[4] = D3DX_ADJACENCY_NONE;
    std::vector<DWORD> faceRemap(6);
    Com<ID3DXBuffer> vertexRemap;
    // In place: the adjacency read is the one written.
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency.data(), adjacency.data(),
                                    faceRemap.data(), vertexRemap.out()),
              D3D_OK);
    EXPECT_EQ(adjacency, expected);
    EXPECT_EQ(faceRemap, (std::vector<DWORD>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(vertexRemap->GetBufferSize(), 9u * 4);
    const DWORD* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    EXPECT_EQ(std::vector<DWORD>(remap, remap + 9), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Indices(mesh.get()), before);
    EXPECT_EQ(mesh->GetNumVertices(), 9u);
    D3DXATTRIBUTERANGE table[3];
    DWORD size = 0;
    mesh->GetAttributeTable(nullptr, &size);
    ASSERT_EQ(size, 3u);
    mesh->GetAttributeTable(table, &size);
    const DWORD ids[] = {0, 1, 4}, starts[] = {0, 2, 5}, counts[] = {2, 3, 1};
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].AttribId, ids[i]);
        EXPECT_EQ(table[i].FaceStart, starts[i]);
        EXPECT_EQ(table[i].FaceCount, counts[i]);
    }
    // The last face alone: its vertices' range.
    DWORD lo = 0xFFFFFFFF, hi = 0;
    for (int k = 0; k < 3; ++k) {
        lo = std::min(lo, before[15 + k]);
        hi = std::max(hi, before[15 + k]);
    }
    EXPECT_EQ(table[2].VertexStart, lo);
    EXPECT_EQ(table[2].VertexCount, hi - lo + 1);
}

TEST_F(D3dxTopology, AttributeSortMakesOneRangePerAttribute) {
    Grid grid = MakeGrid(3, 1);
    grid.positions.emplace_back(9.f, 9.f, 9.f); // used by no face
    const std::vector<DWORD> attributes = {2, 0, 2, 1, 0, 1};
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices, attributes));
    const std::vector<DWORD> adjacency = Adjacency(mesh.get());

    std::vector<DWORD> newAdjacency(adjacency.size()), faceRemap(6);
    Com<ID3DXBuffer> vertexRemap;
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency.data(), newAdjacency.data(),
                                    faceRemap.data(), vertexRemap.out()),
              D3D_OK);
    EXPECT_EQ(faceRemap, (std::vector<DWORD>{1, 4, 3, 5, 0, 2})); // stable within an attribute
    D3DXATTRIBUTERANGE table[3];
    DWORD size = 0;
    mesh->GetAttributeTable(nullptr, &size);
    ASSERT_EQ(size, 3u);
    mesh->GetAttributeTable(table, &size);
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].AttribId, i);
        EXPECT_EQ(table[i].FaceStart, 2 * i);
        EXPECT_EQ(table[i].FaceCount, 2u);
    }
    // Faces 1 and 4 (new 0 and 1) use vertices 1, 4, 5 and 2, 6, 3: the range is 1..6.
    EXPECT_EQ(table[0].VertexStart, 1u);
    EXPECT_EQ(table[0].VertexCount, 6u);
    EXPECT_EQ(mesh->GetNumVertices(), 9u); // the sort alone keeps the vertices
    // The remapped adjacency is what the new mesh gives.
    EXPECT_EQ(newAdjacency, Adjacency(mesh.get()));
    DWORD* a = nullptr;
    mesh->LockAttributeBuffer(D3DLOCK_READONLY, &a);
    EXPECT_EQ(std::vector<DWORD>(a, a + 6), (std::vector<DWORD>{0, 0, 1, 1, 2, 2}));
    mesh->UnlockAttributeBuffer();

    // Compaction drops the unused vertex; the vertex-cache order numbers vertices by first use.
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                    newAdjacency.data(), newAdjacency.data(), nullptr, vertexRemap.out()),
              D3D_OK);
    ASSERT_EQ(mesh->GetNumVertices(), 8u);
    ASSERT_EQ(vertexRemap->GetBufferSize(), 8u * 4);
    const DWORD* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    const std::vector<D3DXVECTOR3> moved = Positions(mesh.get());
    for (DWORD v = 0; v < 8; ++v)
        EXPECT_EQ(moved[v], grid.positions[remap[v]]) << v;
    const std::vector<DWORD> indices = Indices(mesh.get());
    EXPECT_EQ(std::vector<DWORD>(indices.begin(), indices.begin() + 3), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(newAdjacency, Adjacency(mesh.get()));
    mesh->GetAttributeTable(table, &size);
    EXPECT_EQ(table[0].VertexStart, 0u);

    EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER, nullptr, nullptr,
                                    nullptr, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, newAdjacency.data(), nullptr, nullptr),
              D3DERR_INVALIDCALL);

    // Optimize leaves the source as it is and returns a new mesh with the given options.
    Com<ID3DXMesh> source(MakeMesh(device_, grid.positions, grid.indices, attributes));
    Com<ID3DXMesh> optimised;
    ASSERT_EQ(source->Optimize(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_COMPACT | D3DXMESH_SYSTEMMEM, nullptr,
                               nullptr, nullptr, nullptr, optimised.out()),
              D3D_OK);
    EXPECT_EQ(optimised->GetOptions(), D3DXMESH_SYSTEMMEM);
    EXPECT_EQ(optimised->GetNumVertices(), 8u);
    EXPECT_EQ(source->GetNumVertices(), 9u);
    source->GetAttributeTable(nullptr, &size);
    EXPECT_EQ(size, 0u);
}
