/*
 * Exercises D3DX mesh objects on a real device: creation, attribute tables and cloning, then the
 * vertex format helpers, which need no device. Meshes come from D3DX directly or from the
 * fixture's builders, and results are read back through locked buffers at byte offsets worked out
 * from the vertex format. Failing calls are checked for their error code and, for creation from an
 * FVF, for leaving no mesh behind.
 */
#include "mesh_fixture.h"

using D3dxMesh = DeviceTest;

TEST_F(D3dxMesh, CreationFollowsOptionsAndFormat) {
    Com<ID3DXMesh> mesh;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, 0x212, device_, mesh.out()), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), 0x212u);
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 40u);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(mesh->GetOptions(), D3DXMESH_MANAGED);
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh->GetDeclaration(decl), D3D_OK);
    // Position, normal and two texture sets; the end marker is not counted. The second set starts
    // after 12 + 12 + 8 = 32 bytes.
    EXPECT_EQ(D3DXGetDeclLength(decl), 4u);
    EXPECT_EQ(decl[3].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(decl[3].UsageIndex, 1);
    EXPECT_EQ(decl[3].Offset, 32);

    Com<IDirect3DVertexBuffer9> vb;
    Com<IDirect3DIndexBuffer9> ib;
    ASSERT_EQ(mesh->GetVertexBuffer(vb.out()), D3D_OK);
    ASSERT_EQ(mesh->GetIndexBuffer(ib.out()), D3D_OK);
    D3DVERTEXBUFFER_DESC vd{};
    vb->GetDesc(&vd);
    // 4 vertices of 40 bytes. The index buffer below takes 2 faces * 3 indices * 2 bytes = 12.
    EXPECT_EQ(vd.Size, 160u);
    EXPECT_EQ(vd.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(vd.FVF, 0x212u);
    D3DINDEXBUFFER_DESC id{};
    ib->GetDesc(&id);
    EXPECT_EQ(id.Format, D3DFMT_INDEX16);
    EXPECT_EQ(id.Size, 12u);

    // The attribute buffer starts at 0; the table stays empty until a sort or SetAttributeTable.
    DWORD* attributes = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &attributes), D3D_OK);
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[1], 0u);
    DWORD* again = nullptr;
    // The buffer is still locked from above, and a second lock is refused until the unlock.
    EXPECT_EQ(mesh->LockAttributeBuffer(0, &again), D3DERR_INVALIDCALL);
    ASSERT_EQ(mesh->UnlockAttributeBuffer(), D3D_OK);
    // Starts nonzero so that the 0 must come from the call. A null table pointer asks for the
    // count alone.
    DWORD size = 7;
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &size), D3D_OK);
    EXPECT_EQ(size, 0u);

    ASSERT_EQ(
        D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, device_, mesh.out()),
        D3D_OK);
    mesh->GetIndexBuffer(ib.out());
    ib->GetDesc(&id);
    EXPECT_EQ(id.Format, D3DFMT_INDEX32);
    EXPECT_EQ(id.Pool, D3DPOOL_SYSTEMMEM);

    const D3DVERTEXELEMENT9 twoStreams[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                            {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                            D3DDECL_END()};
    struct Bad {
        const char* what;
        HRESULT (*create)(IDirect3DDevice9*, ID3DXMesh**);
    } bad[] = {
        {"16-bit indices over 65535 vertices",
         [](IDirect3DDevice9* d, ID3DXMesh** m) {
             return D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, d, m);
         }},
        {"no faces",
         [](IDirect3DDevice9* d, ID3DXMesh** m) { return D3DXCreateMeshFVF(0, 3, 0, D3DFVF_XYZ, d, m); }},
        {"invalid FVF",
         [](IDirect3DDevice9* d, ID3DXMesh** m) { return D3DXCreateMeshFVF(1, 3, 0, 0x4004, d, m); }},
        {"no device",
         [](IDirect3DDevice9*, ID3DXMesh** m) { return D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, nullptr, m); }},
    };
    // mesh holds a valid mesh before the loop, so finding it empty shows that no old pointer
    // survives a failed creation.
    for (const Bad& b : bad) {
        EXPECT_EQ(b.create(device_, mesh.out()), D3DERR_INVALIDCALL) << b.what;
        EXPECT_FALSE(mesh) << b.what;
    }
    // A mesh keeps its vertices in a single buffer, so a declaration that uses stream 1 is
    // rejected.
    EXPECT_EQ(D3DXCreateMesh(1, 3, 0, twoStreams, device_, mesh.out()), D3DERR_INVALIDCALL);
}

TEST_F(D3dxMesh, AttributeTableSetAndRead) {
    const Grid grid = MakeGrid(2, 1);
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices, {0, 0, 1, 1}));
    // The fields are id, first face, face count, first vertex, vertex count. The vertex range
    // spans the lowest to the highest index used: the second quad uses 1, 2, 4 and 5, so it starts
    // at 1 and counts 5, although vertex 3 is not used.
    const D3DXATTRIBUTERANGE table[] = {{0, 0, 2, 0, 5}, {1, 2, 2, 1, 5}};
    ASSERT_EQ(mesh->SetAttributeTable(table, 2), D3D_OK);
    DWORD size = 0;
    mesh->GetAttributeTable(nullptr, &size);
    ASSERT_EQ(size, 2u);
    D3DXATTRIBUTERANGE back[2];
    mesh->GetAttributeTable(back, &size);
    EXPECT_EQ(back[1].FaceStart, 2u);
    EXPECT_EQ(back[1].VertexCount, 5u);
    // Faces 3 and 4 are asked for, but the mesh ends at face 3.
    const D3DXATTRIBUTERANGE beyond[] = {{0, 3, 2, 0, 1}};
    EXPECT_EQ(mesh->SetAttributeTable(beyond, 1), D3DERR_INVALIDCALL);
}

TEST_F(D3dxMesh, ClonesConvertVerticesAndKeepTopology) {
    const Grid grid = MakeGrid(1, 1);
    Com<ID3DXMesh> mesh(MakeMesh(device_, grid.positions, grid.indices, {3, 4}));
    BYTE* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    // The builder fills positions only, so normal and texture sets are written here at offsets 12,
    // 24 and 32. u differs per vertex, which exposes a clone that mixes vertices up.
    for (int i = 0; i < 4; ++i) {
        const float n[3] = {0, 0, 1}, uv[2] = {0.5f * i, 0.25f}, uv2[2] = {7, 8};
        std::memcpy(v + i * 40 + 12, n, 12);
        std::memcpy(v + i * 40 + 24, uv, 8);
        std::memcpy(v + i * 40 + 32, uv2, 8);
    }
    mesh->UnlockVertexBuffer();
    const D3DXATTRIBUTERANGE table[] = {{3, 0, 1, 0, 3}, {4, 1, 1, 1, 3}};
    mesh->SetAttributeTable(table, 2);

    Com<ID3DXMesh> clone;
    // The normal and the second texture set are dropped, leaving 12 + 8 = 20 bytes per vertex,
    // while the indices widen to 32 bits with unchanged values.
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_MANAGED | D3DXMESH_WRITEONLY | D3DXMESH_32BIT,
                                 D3DFVF_XYZ | D3DFVF_TEX1, device_, clone.out()),
              D3D_OK);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 20u);
    EXPECT_EQ(Indices(clone.get()), grid.indices);
    BYTE* c = nullptr;
    clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&c));
    float texel[2];
    // Vertex 3 has u = 0.5 * 3 = 1.5, found after its 12-byte position.
    std::memcpy(texel, c + 3 * 20 + 12, 8);
    EXPECT_EQ(texel[0], 1.5f);
    EXPECT_EQ(texel[1], 0.25f);
    clone->UnlockVertexBuffer();
    DWORD size = 0;
    clone->GetAttributeTable(nullptr, &size);
    EXPECT_EQ(size, 2u);
    DWORD* a = nullptr;
    clone->LockAttributeBuffer(D3DLOCK_READONLY, &a);
    EXPECT_EQ(a[1], 4u);
    clone->UnlockAttributeBuffer();

    // A new element is zero; a wider texture set keeps the components both have.
    const DWORD wider = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0);
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, wider, device_, clone.out()), D3D_OK);
    clone->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&c));
    DWORD diffuse;
    float uvw[3];
    // The layout is position 12, diffuse 4 and three texture floats 12, so 28 bytes. Vertex 2 has
    // u = 1, and the third coordinate had no source.
    std::memcpy(&diffuse, c + 2 * 28 + 12, 4);
    std::memcpy(uvw, c + 2 * 28 + 16, 12);
    clone->UnlockVertexBuffer();
    EXPECT_EQ(diffuse, 0u);
    EXPECT_EQ(uvw[0], 1.f);
    EXPECT_EQ(uvw[2], 0.f);

    // Onto another device: the clone's buffers belong to it.
    Com<IDirect3DDevice9> other;
    D3DPRESENT_PARAMETERS pp = WindowedParams(8, 8);
    ASSERT_EQ(
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, other.out()),
        D3D_OK);
    ASSERT_EQ(mesh->CloneMeshFVF(0x660, 0x212, other.get(), clone.out()), D3D_OK);
    Com<IDirect3DDevice9> owner;
    clone->GetDevice(owner.out());
    // Interface pointers are compared, so the owner must be the very device passed to the clone
    // call.
    EXPECT_EQ(owner.get(), other.get());
    // The format is the same as the source's, so the normal written above must arrive unchanged.
    EXPECT_EQ(NormalOf(clone.get(), 1).z, 1.f);
}

TEST(D3dxVertexFormat, HelpersRoundTrip) {
    EXPECT_EQ(D3DXGetFVFVertexSize(0x212), 40u);
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZRHW | D3DFVF_TEX1), 24u);
    // FVF to declaration and back must give the same bits, and both size helpers must agree on
    // stream 0.
    for (DWORD fvf : {0x212u, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DFVF_XYZB2 | D3DFVF_NORMAL | D3DFVF_TEX1}) {
        D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(D3DXDeclaratorFromFVF(fvf, decl), D3D_OK);
        DWORD back = 0;
        ASSERT_EQ(D3DXFVFFromDeclarator(decl, &back), D3D_OK);
        EXPECT_EQ(back, fvf);
        EXPECT_EQ(D3DXGetDeclVertexSize(decl, 0), D3DXGetFVFVertexSize(fvf));
    }
    // No FVF code describes a position made of four shorts, so the conversion fails, while the
    // size can still be added up: 4 * 2 bytes.
    const D3DVERTEXELEMENT9 shorts[] = {{0, 0, D3DDECLTYPE_SHORT4, 0, D3DDECLUSAGE_POSITION, 0},
                                        D3DDECL_END()};
    DWORD fvf = 0;
    EXPECT_EQ(D3DXFVFFromDeclarator(shorts, &fvf), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetDeclVertexSize(shorts, 0), 8u);

    ID3DXBuffer* buffer = nullptr;
    ASSERT_EQ(D3DXCreateBuffer(12, &buffer), D3D_OK);
    EXPECT_EQ(buffer->GetBufferSize(), 12u);
    EXPECT_NE(buffer->GetBufferPointer(), nullptr);
    void* p = nullptr;
    // A successful QueryInterface adds a reference, so two releases are needed. The first returns
    // 1, the second 0 and ends the buffer's life; neither buffer nor p may be used after that.
    EXPECT_EQ(buffer->QueryInterface(IID_ID3DXBuffer, &p), S_OK);
    EXPECT_EQ(buffer->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
}
