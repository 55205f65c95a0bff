// Internal to D3DX: the buffer and mesh objects and the geometry access the mesh functions share.
#pragma once

#include "platform/base/joined_sets.h"
#include "platform/com/object.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::d3dx9 {

class Buffer final : public com::Object<ID3DXBuffer> {
public:
    explicit Buffer(size_t size) : bytes_(size) {}
    void* STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
    DWORD STDMETHODCALLTYPE GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    ~Buffer() override = default;
    std::vector<BYTE> bytes_;
};

// A new buffer holding a copy of the bytes.
ID3DXBuffer* MakeBuffer(const void* data, size_t size);

class Mesh final : public com::Object<ID3DXMesh> {
public:
    // Creates the buffers on the device; check ok() afterwards.
    Mesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices, DWORD options,
         const std::vector<D3DVERTEXELEMENT9>& declaration, HRESULT& result);

    DWORD STDMETHODCALLTYPE GetNumFaces() override { return numFaces_; }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return numVertices_; }
    DWORD STDMETHODCALLTYPE GetFVF() override { return fvf_; }
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) override;
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return vertexSize_; }
    DWORD STDMETHODCALLTYPE GetOptions() override { return options_; }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT STDMETHODCALLTYPE CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                                           ID3DXMesh** ppCloneMesh) override;
    HRESULT STDMETHODCALLTYPE CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
                                        IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) override;
    HRESULT STDMETHODCALLTYPE GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) override;
    HRESULT STDMETHODCALLTYPE GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) override;
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, void** ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override;
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, void** ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override;
    HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable,
                                                DWORD* pAttribTableSize) override;
    HRESULT STDMETHODCALLTYPE GenerateAdjacency(float Epsilon, DWORD* pAdjacency) override;
    HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD Flags, DWORD** ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() override;
    HRESULT STDMETHODCALLTYPE Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                       DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap,
                                       ID3DXMesh** ppOptMesh) override;
    HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                              DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap) override;
    HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable,
                                                DWORD cAttribTableSize) override;

    // --- Internal access
    IDirect3DDevice9* device() const { return device_; }
    bool is32Bit() const { return (options_ & D3DXMESH_32BIT) != 0; }
    const std::vector<D3DVERTEXELEMENT9>& declaration() const { return declaration_; } // with end marker
    const std::vector<DWORD>& attributes() const { return attributes_; }
    std::vector<DWORD>& attributes() { return attributes_; }
    const std::vector<D3DXATTRIBUTERANGE>& attributeTable() const { return table_; }
    void SetTable(std::vector<D3DXATTRIBUTERANGE> table) { table_ = std::move(table); }
    // Offset of the float3 position in a vertex, -1 without one.
    int positionOffset() const { return positionOffset_; }
    // Element of a usage, or null.
    const D3DVERTEXELEMENT9* Element(BYTE usage, BYTE index) const;

    // Whole-buffer copies (through the buffers' locks).
    std::vector<BYTE> ReadVertices();
    std::vector<DWORD> ReadIndices();
    // The float3 position of each vertex (zeros without one), read without copying the vertices.
    std::vector<D3DXVECTOR3> ReadPositions();
    HRESULT WriteVertices(const std::vector<BYTE>& bytes);
    HRESULT WriteIndices(const std::vector<DWORD>& indices);
    // Replaces the vertex buffer by one for a different vertex count.
    HRESULT ResizeVertices(DWORD numVertices);

private:
    ~Mesh() override;

    IDirect3DDevice9* device_;
    DWORD numFaces_, numVertices_, options_;
    std::vector<D3DVERTEXELEMENT9> declaration_;
    DWORD fvf_ = 0;
    DWORD vertexSize_ = 0;
    int positionOffset_ = -1;
    IDirect3DVertexBuffer9* vb_ = nullptr;
    IDirect3DIndexBuffer9* ib_ = nullptr;
    std::vector<DWORD> attributes_;
    std::vector<D3DXATTRIBUTERANGE> table_;
    bool attributesLocked_ = false;
};

// The layer's own mesh behind an interface, or null for a foreign object.
Mesh* AsMesh(ID3DXBaseMesh* mesh);

// Read-only view of a mesh's vertices and indices while its buffers are locked.
class MeshView {
public:
    explicit MeshView(Mesh& mesh);
    ~MeshView();
    MeshView(const MeshView&) = delete;
    MeshView& operator=(const MeshView&) = delete;
    bool ok() const { return vertices_ && indices_; }
    DWORD numFaces() const { return numFaces_; }
    DWORD numVertices() const { return numVertices_; }
    DWORD Index(DWORD face, int corner) const {
        const size_t i = static_cast<size_t>(face) * 3 + corner;
        return index32_ ? static_cast<const DWORD*>(indices_)[i] : static_cast<const WORD*>(indices_)[i];
    }
    D3DXVECTOR3 Position(DWORD vertex) const {
        D3DXVECTOR3 p;
        std::memcpy(&p, vertices_ + static_cast<size_t>(vertex) * stride_ + positionOffset_, sizeof p);
        return p;
    }

private:
    Mesh& mesh_;
    const BYTE* vertices_ = nullptr;
    const void* indices_ = nullptr;
    bool index32_;
    DWORD numFaces_, numVertices_, stride_;
    int positionOffset_;
};

// The arithmetic of D3DXVec3Cross, D3DXVec3Dot, D3DXVec3LengthSq and D3DXVec3Normalize, in the same
// order (so with the same results), for the loops over every face that would otherwise call them.
inline D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float LengthSq(const D3DXVECTOR3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
inline D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    const float len = std::sqrt(LengthSq(v));
    return len == 0.f ? D3DXVECTOR3(0.f, 0.f, 0.f) : D3DXVECTOR3(v.x / len, v.y / len, v.z / len);
}

using platform::base::JoinedSets;

// Whether every value lies below the bound (a reduction without early exit, which vectorises).
inline bool AllBelow(const std::vector<DWORD>& values, DWORD bound) {
    DWORD highest = 0;
    for (DWORD v : values)
        highest = std::max(highest, v);
    return values.empty() || highest < bound;
}
// Whether every neighbour is none or a face below the count: none wraps round to 0 plus one.
inline bool NeighboursInRange(const std::vector<DWORD>& adjacency, DWORD faces) {
    DWORD highest = 0;
    for (DWORD a : adjacency)
        highest = std::max(highest, static_cast<DWORD>(a + 1));
    return highest <= faces;
}

// Adjacency from positions (see ID3DXBaseMesh::GenerateAdjacency).
void ComputeAdjacency(const std::vector<D3DXVECTOR3>& positions, const std::vector<DWORD>& indices,
                      float epsilon, DWORD* adjacency);
// Vertices joined through an adjacency array: for each vertex the smallest vertex of its group.
std::vector<DWORD> PointRepsFromAdjacency(const std::vector<D3DXVECTOR3>& positions,
                                          const std::vector<DWORD>& indices, const DWORD* adjacency);
// Per attribute range, the lowest vertex and the count up to the highest one used by its faces.
void RecomputeVertexRanges(std::vector<D3DXATTRIBUTERANGE>& table, const std::vector<DWORD>& indices);

} // namespace platform::d3dx9
