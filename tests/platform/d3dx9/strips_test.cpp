/*
 * Tests the conversion of a mesh subset to triangle strips by decoding the strips again. Convert
 * copies the index and length buffers into plain vectors, and ExpectCovers turns them back into
 * triangles and compares those with the subset's faces, ignoring order and starting corner but not
 * winding. That way most tests need not fix how faces are split into strips; a few simple grids
 * also pin down lengths or exact indices. Random meshes with a fixed seed widen the cover.
 */
#include "mesh_fixture.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace {

// The strips lie one after another in indices. A length counts triangles, so a strip of length n
// takes n + 2 indices.
struct Strips {
    std::vector<DWORD> indices;
    std::vector<DWORD> lengths;
    DWORD numIndices = 0, numStrips = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

Strips Convert(ID3DXMesh* mesh, DWORD attribute) {
    Strips s;
    Com<IDirect3DIndexBuffer9> ib;
    Com<ID3DXBuffer> lengths;
    EXPECT_EQ(D3DXConvertMeshSubsetToStrips(mesh, attribute, D3DXMESH_IB_MANAGED, ib.out(), &s.numIndices,
                                            lengths.out(), &s.numStrips),
              D3D_OK);
    // A subset without faces gives no buffers; the defaults in s then stand for an empty result,
    // and lengths must not be touched.
    if (!ib) return s;
    D3DINDEXBUFFER_DESC desc{};
    ib->GetDesc(&desc);
    s.format = desc.Format;
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    void* p = nullptr;
    ib->Lock(0, 0, &p, D3DLOCK_READONLY);
    for (DWORD i = 0; i < s.numIndices; ++i)
        s.indices.push_back(desc.Format == D3DFMT_INDEX32 ? static_cast<DWORD*>(p)[i]
                                                          : static_cast<WORD*>(p)[i]);
    ib->Unlock();
    // The buffer holds one 4-byte length per strip.
    EXPECT_EQ(lengths->GetBufferSize(), s.numStrips * 4);
    const DWORD* l = static_cast<const DWORD*>(lengths->GetBufferPointer());
    s.lengths.assign(l, l + s.numStrips);
    return s;
}

// A triangle in the rotation that starts at its smallest index: the same face whatever corner
// a strip starts it from, with its winding kept.
std::array<DWORD, 3> Canonical(DWORD a, DWORD b, DWORD c) {
    // (5, 1, 0) becomes {0, 5, 1}, while the mirrored (5, 0, 1) becomes {0, 1, 5}, so a flipped
    // face still compares as different.
    if (b < a && b < c) return {b, c, a};
    if (c < a && c < b) return {c, a, b};
    return {a, b, c};
}

// Decodes strips with the alternating rule and checks that they are exactly the expected faces.
void ExpectCovers(const Strips& s, const std::vector<DWORD>& indices, const std::vector<DWORD>& faces) {
    // Multisets, so a face that is emitted twice fails just like one that is missing.
    std::multiset<std::array<DWORD, 3>> expected, decoded;
    for (DWORD f : faces)
        expected.insert(Canonical(indices[f * 3], indices[f * 3 + 1], indices[f * 3 + 2]));
    size_t at = 0, total = 0;
    for (DWORD length : s.lengths) {
        ASSERT_GE(length, 1u);
        // Each step moves on by one index, and odd triangles swap their first two to undo the
        // alternating winding. The strip 0, 5, 1, 6 gives (0, 5, 1) and then (1, 5, 6).
        for (DWORD k = 0; k < length; ++k) {
            const DWORD* v = &s.indices[at + k];
            const std::array<DWORD, 3> t =
                (k % 2 == 0) ? Canonical(v[0], v[1], v[2]) : Canonical(v[1], v[0], v[2]);
            EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) << "degenerate triangle in a strip";
            decoded.insert(t);
        }
        at += length + 2;
        total += length + 2;
    }
    // The strips must fill the index buffer exactly, with no joining or leftover indices between
    // them.
    EXPECT_EQ(total, s.numIndices);
    EXPECT_EQ(s.indices.size(), s.numIndices);
    EXPECT_EQ(decoded, expected);
}

std::vector<DWORD> AllFaces(size_t n) {
    std::vector<DWORD> f(n);
    for (size_t i = 0; i < n; ++i)
        f[i] = static_cast<DWORD>(i);
    return f;
}

} // namespace

using D3dxStrips = DeviceTest;

TEST_F(D3dxStrips, GridOfFourQuadsIsCoveredWithAlternatingWinding) {
    const Grid grid = MakeGrid(2, 2);
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices));
    const Strips s = Convert(mesh.get(), 0);
    EXPECT_EQ(s.format, D3DFMT_INDEX16);
    ExpectCovers(s, grid.indices, AllFaces(8));
    EXPECT_EQ(s.lengths.front(), 4u); // the first row runs as one strip
    // Deterministic: the same mesh always gives the same strips.
    const Strips again = Convert(mesh.get(), 0);
    EXPECT_EQ(again.indices, s.indices);
    EXPECT_EQ(again.lengths, s.lengths);
}

TEST_F(D3dxStrips, ARowOfQuadsIsOneStrip) {
    const Grid row = MakeGrid(4, 1);
    Com<ID3DXMesh> mesh(MakeMesh(device_, row.positions, row.indices));
    const Strips s = Convert(mesh.get(), 0);
    // Eight triangles need 8 + 2 = 10 indices, which zigzag between the lower row 0 to 4 and the
    // upper row 5 to 9.
    ASSERT_EQ(s.numStrips, 1u);
    EXPECT_EQ(s.lengths[0], 8u);
    EXPECT_EQ(s.indices, (std::vector<DWORD>{0, 5, 1, 6, 2, 7, 3, 8, 4, 9}));
}

TEST_F(D3dxStrips, OnlyTheSubsetsFacesAndNoDegenerateOnes) {
    const Grid grid = MakeGrid(3, 2);
    std::vector<DWORD> indices = grid.indices;
    indices.insert(indices.end(), {0, 0, 1}); // a face without area
    std::vector<DWORD> attributes = {1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1};
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, indices, attributes));
    std::vector<DWORD> ones;
    // Stops before face 12, the one without area. It carries attribute 1 too, but must not turn up
    // in the strips.
    for (DWORD f = 0; f < 12; ++f)
        if (attributes[f] == 1) ones.push_back(f);
    ExpectCovers(Convert(mesh.get(), 1), indices, ones);
    ExpectCovers(Convert(mesh.get(), 0), indices, {2, 3, 7, 8});

    // A subset without faces gives no buffers.
    Com<IDirect3DIndexBuffer9> ib;
    Com<ID3DXBuffer> lengths;
    // Nonzero at first, so the zeros below must have been written by the call.
    DWORD numIndices = 9, numStrips = 9;
    ASSERT_EQ(
        D3DXConvertMeshSubsetToStrips(mesh.get(), 5, 0, ib.out(), &numIndices, lengths.out(), &numStrips),
        D3D_OK);
    EXPECT_FALSE(ib);
    EXPECT_FALSE(lengths);
    EXPECT_EQ(numIndices, 0u);
    EXPECT_EQ(numStrips, 0u);
}

TEST_F(D3dxStrips, ShuffledMeshesAreCoveredExactly) {
    // A fixed seed gives the same random numbers in each run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        // 2 to 6 columns and 1 to 4 rows. As 5 and 4 share no factor, the 20 rounds go through all
        // 20 combinations.
        const Grid grid = MakeGrid(2 + round % 5, 1 + round % 4);
        const size_t faces = grid.indices.size() / 3;
        std::vector<DWORD> order = AllFaces(faces), indices, attributes;
        std::shuffle(order.begin(), order.end(), random);
        for (DWORD f : order) {
            // Rotating the corners keeps the winding, so Canonical still sees the same face.
            const DWORD r = random() % 3; // start each face at any corner
            for (DWORD k = 0; k < 3; ++k)
                indices.push_back(grid.indices[f * 3 + (k + r) % 3]);
            attributes.push_back(random() % 2);
        }
        const DWORD options = round % 2 ? D3DXMESH_MANAGED | D3DXMESH_32BIT : D3DXMESH_MANAGED;
        Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, indices, attributes, options));
        for (DWORD a = 0; a < 2; ++a) {
            std::vector<DWORD> subset;
            // Face numbers refer to the shuffled order, which is why the check below is given
            // indices and not grid.indices.
            for (DWORD f = 0; f < faces; ++f)
                if (attributes[f] == a) subset.push_back(f);
            const Strips s = Convert(mesh.get(), a);
            // Chance can leave an attribute without faces; no index buffer exists then, so there
            // is no format to check.
            if (subset.empty()) continue;
            EXPECT_EQ(s.format, options & D3DXMESH_32BIT ? D3DFMT_INDEX32 : D3DFMT_INDEX16);
            ExpectCovers(s, indices, subset);
        }
    }
}
