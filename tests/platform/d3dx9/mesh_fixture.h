// A device for D3DX tests and small mesh builders.
#pragma once

#include "platform/d3dx9/d3dx9mesh.h"
#include "tests/platform/d3d9/device_fixture.h"

#include <cstring>
#include <vector>

// Vertices of FVF XYZ | NORMAL | TEX2 (40 bytes); only positions are filled.
inline ID3DXMesh* MakeMesh(IDirect3DDevice9* device, const std::vector<D3DXVECTOR3>& positions,
                           const std::vector<DWORD>& indices, const std::vector<DWORD>& attributes = {},
                           DWORD options = D3DXMESH_MANAGED) {
    // The caller takes over the reference that is returned.
    ID3DXMesh* mesh = nullptr;
    const DWORD faces = static_cast<DWORD>(indices.size() / 3);
    EXPECT_EQ(D3DXCreateMeshFVF(faces, static_cast<DWORD>(positions.size()), options,
                                D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, device, &mesh),
              D3D_OK);
    // EXPECT_EQ records a failure but does not leave the function, so a failed creation has to
    // stop here before the locks.
    if (!mesh) return nullptr;
    BYTE* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    // The stride of 40 is 12 for the position, 12 for the normal and two texture pairs of 8; it
    // must change together with the FVF above.
    for (size_t i = 0; i < positions.size(); ++i)
        std::memcpy(v + i * 40, &positions[i], 12);
    mesh->UnlockVertexBuffer();
    void* ib = nullptr;
    mesh->LockIndexBuffer(0, &ib);
    // The option decides the index width. Without D3DXMESH_32BIT larger values are cut to 16 bits.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (options & D3DXMESH_32BIT)
            static_cast<DWORD*>(ib)[i] = indices[i];
        else
            static_cast<WORD*>(ib)[i] = static_cast<WORD>(indices[i]);
    }
    mesh->UnlockIndexBuffer();
    // One value per face, and no more than there are faces, since the copy has no bound of its
    // own. An empty list leaves the buffer as created.
    if (!attributes.empty()) {
        DWORD* a = nullptr;
        mesh->LockAttributeBuffer(0, &a);
        std::copy(attributes.begin(), attributes.end(), a);
        mesh->UnlockAttributeBuffer();
    }
    return mesh;
}

// Widens both index formats to DWORD, so meshes of different widths compare directly.
inline std::vector<DWORD> Indices(ID3DXBaseMesh* mesh) {
    std::vector<DWORD> out(mesh->GetNumFaces() * 3);
    void* p = nullptr;
    mesh->LockIndexBuffer(D3DLOCK_READONLY, &p);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (mesh->GetOptions() & D3DXMESH_32BIT) ? static_cast<DWORD*>(p)[i] : static_cast<WORD*>(p)[i];
    mesh->UnlockIndexBuffer();
    return out;
}

// Takes the stride from the mesh, so it also reads clones in other formats, as long as the
// position comes first.
inline std::vector<D3DXVECTOR3> Positions(ID3DXBaseMesh* mesh) {
    std::vector<D3DXVECTOR3> out(mesh->GetNumVertices());
    BYTE* p = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p));
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], p + i * mesh->GetNumBytesPerVertex(), 12);
    mesh->UnlockVertexBuffer();
    return out;
}

// Needs a format where the normal follows a 12-byte position; vertex is not checked against the
// vertex count.
inline D3DXVECTOR3 NormalOf(ID3DXBaseMesh* mesh, DWORD vertex) {
    BYTE* p = nullptr;
    D3DXVECTOR3 n;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&p));
    std::memcpy(&n, p + vertex * mesh->GetNumBytesPerVertex() + 12, 12);
    mesh->UnlockVertexBuffer();
    return n;
}

// A grid of n x m quads in the z = 0 plane, two clockwise triangles per quad, row by row.
struct Grid {
    std::vector<D3DXVECTOR3> positions;
    std::vector<DWORD> indices;
};
inline Grid MakeGrid(DWORD columns, DWORD rows) {
    Grid g;
    for (DWORD y = 0; y <= rows; ++y)
        for (DWORD x = 0; x <= columns; ++x)
            g.positions.emplace_back(float(x), float(y), 0.f);
    const auto at = [&](DWORD x, DWORD y) { return y * (columns + 1) + x; };
    for (DWORD y = 0; y < rows; ++y)
        for (DWORD x = 0; x < columns; ++x) {
            // For a single quad this gives {0, 2, 1} and {1, 2, 3}, which share the diagonal from
            // 1 to 2.
            g.indices.insert(g.indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y)});
            g.indices.insert(g.indices.end(), {at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)});
        }
    return g;
}
