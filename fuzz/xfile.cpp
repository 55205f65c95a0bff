// X file bytes through D3DXLoadMeshFromXInMemory, then what the engine does with the mesh: its
// attribute table, materials, adjacency and buffers.
#include "fuzz/fuzz_device.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Loads a mesh from the bytes and checks that its attribute ranges, adjacency and indices stay
// within its material, face and vertex counts. A failed load ends the run; after a successful one
// the mesh and the three buffers are released here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effects = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_MANAGED, FuzzDevice(),
                                         &adjacency, &materials, &effects, &count, &mesh)))
        return 0;
    DWORD ranges = 0;
    // The first call, without a table, only gets the number of ranges; the second fills a table of
    // that size.
    mesh->GetAttributeTable(nullptr, &ranges);
    std::vector<D3DXATTRIBUTERANGE> table(ranges);
    mesh->GetAttributeTable(table.data(), &ranges);
    // AttribId indexes the materials, so with two materials only 0 and 1 pass. A range may end
    // exactly at the face count.
    for (const D3DXATTRIBUTERANGE& r : table)
        if (r.AttribId >= count || r.FaceStart + r.FaceCount > mesh->GetNumFaces()) __builtin_trap();
    const auto* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    size_t names = 0;
    for (DWORD i = 0; i < count; ++i)
        if (m[i].pTextureFilename) names += std::strlen(m[i].pTextureFilename);
    (void)names;
    // Three entries per face, one for each edge; 0xFFFFFFFF marks an edge without a neighbour.
    const auto* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i)
        if (adj[i] != 0xFFFFFFFF && adj[i] >= mesh->GetNumFaces()) __builtin_trap();
    void* indices = nullptr;
    if (SUCCEEDED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
        // Indices are read as 16-bit words, matching a load without D3DXMESH_32BIT.
        for (DWORD i = 0; i < mesh->GetNumFaces() * 3; ++i)
            if (static_cast<const WORD*>(indices)[i] >= mesh->GetNumVertices()) __builtin_trap();
        mesh->UnlockIndexBuffer();
    }
    mesh->Release();
    adjacency->Release();
    materials->Release();
    effects->Release();
    return 0;
}
