// ID3DXBuffer, ID3DXMesh creation, locks, attribute tables and clones, and the FVF helpers.
#include "platform/d3dx9/mesh_impl.h"

#include "platform/base/entry_guard.h"
#include "platform/d3d9/vertex_format.h"
#include "platform/d3dx9/policy.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::d3dx9 {
namespace {

// Result that read-only mesh locks are made to return; a success code means no failure is
// injected. Atomic, so it can be set while another thread is locking.
std::atomic<HRESULT> g_lockFailure{S_OK};

void ResetLockFailure() {
    g_lockFailure = S_OK;
}

using platform::d3d9::DeclTypeSize;
using platform::d3d9::kDeclEnd;

// Takes only the VB_ bits for write-only, dynamic and software processing; the clip, point and
// patch bits apply to both buffers, so IndexUsage repeats them.
DWORD VertexUsage(DWORD options) {
    DWORD usage = 0;
    if (options & D3DXMESH_VB_WRITEONLY) usage |= D3DUSAGE_WRITEONLY;
    if (options & D3DXMESH_VB_DYNAMIC) usage |= D3DUSAGE_DYNAMIC;
    if (options & D3DXMESH_VB_SOFTWAREPROCESSING) usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (options & D3DXMESH_DONOTCLIP) usage |= D3DUSAGE_DONOTCLIP;
    if (options & D3DXMESH_POINTS) usage |= D3DUSAGE_POINTS;
    if (options & D3DXMESH_RTPATCHES) usage |= D3DUSAGE_RTPATCHES;
    if (options & D3DXMESH_NPATCHES) usage |= D3DUSAGE_NPATCHES;
    return usage;
}

DWORD IndexUsage(DWORD options) {
    DWORD usage = 0;
    if (options & D3DXMESH_IB_WRITEONLY) usage |= D3DUSAGE_WRITEONLY;
    if (options & D3DXMESH_IB_DYNAMIC) usage |= D3DUSAGE_DYNAMIC;
    if (options & D3DXMESH_IB_SOFTWAREPROCESSING) usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (options & D3DXMESH_DONOTCLIP) usage |= D3DUSAGE_DONOTCLIP;
    if (options & D3DXMESH_POINTS) usage |= D3DUSAGE_POINTS;
    if (options & D3DXMESH_RTPATCHES) usage |= D3DUSAGE_RTPATCHES;
    if (options & D3DXMESH_NPATCHES) usage |= D3DUSAGE_NPATCHES;
    return usage;
}

// System memory is tested first, so it wins when both pool bits are set. With neither, the buffer
// goes to the default pool.
D3DPOOL VertexPool(DWORD options) {
    if (options & D3DXMESH_VB_SYSTEMMEM) return D3DPOOL_SYSTEMMEM;
    if (options & D3DXMESH_VB_MANAGED) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

D3DPOOL IndexPool(DWORD options) {
    if (options & D3DXMESH_IB_SYSTEMMEM) return D3DPOOL_SYSTEMMEM;
    if (options & D3DXMESH_IB_MANAGED) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

std::vector<D3DVERTEXELEMENT9> Terminated(const D3DVERTEXELEMENT9* decl) {
    // The length excludes the end marker and can be negative, which is clamped so that the result
    // is then just the marker.
    const int n = platform::d3d9::DeclarationLength(decl);
    std::vector<D3DVERTEXELEMENT9> out(decl, decl + std::max(n, 0));
    out.push_back(kDeclEnd);
    return out;
}

// Copies one vertex element into another of the same usage: the same type verbatim, float types
// by their common components (the rest zero); other conversions leave zeros.
void ConvertElement(const BYTE* from, BYTE fromType, BYTE* to, BYTE toType) {
    const UINT toSize = DeclTypeSize(toType);
    std::memset(to, 0, toSize);
    // D3DDECLTYPE_FLOAT1 to D3DDECLTYPE_FLOAT4 are the values 0 to 3, so one comparison on each
    // side picks out the float types. FLOAT2 into FLOAT4 copies 8 bytes and leaves z and w at
    // zero; FLOAT3 into FLOAT2 copies 8 bytes and drops z.
    if (fromType == toType) {
        std::memcpy(to, from, toSize);
    } else if (fromType <= D3DDECLTYPE_FLOAT4 && toType <= D3DDECLTYPE_FLOAT4) {
        std::memcpy(to, from, std::min(DeclTypeSize(fromType), toSize));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Buffer

ID3DXBuffer* MakeBuffer(const void* data, size_t size) {
    auto* buffer = new Buffer(size);
    // An empty buffer hands out a null pointer, so the copy is skipped for size zero.
    if (size) std::memcpy(buffer->GetBufferPointer(), data, size);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Mesh

Mesh::Mesh(IDirect3DDevice9* device, DWORD numFaces, DWORD numVertices, DWORD options,
           const std::vector<D3DVERTEXELEMENT9>& declaration, HRESULT& result)
    : device_(device), numFaces_(numFaces), numVertices_(numVertices), options_(options),
      declaration_(declaration), attributes_(numFaces, 0) {
    // The return value is not checked: a declaration with no FVF equivalent still makes a mesh.
    platform::d3d9::FvfFromDeclaration(declaration_.data(), fvf_);
    vertexSize_ = platform::d3d9::DeclarationStreamSize(declaration_.data(), 0);
    // Only a FLOAT3 or FLOAT4 position sets the offset. With any other type it stays -1, which
    // makes ReadPositions return zeros and MeshView report not ok.
    if (const D3DVERTEXELEMENT9* p = Element(D3DDECLUSAGE_POSITION, 0))
        if (p->Type >= D3DDECLTYPE_FLOAT3 && p->Type <= D3DDECLTYPE_FLOAT4) positionOffset_ = p->Offset;
    // Failure is reported through result, not thrown, so the object still completes construction
    // and the caller must release it.
    result = device_->CreateVertexBuffer(numVertices * vertexSize_, VertexUsage(options), fvf_,
                                         VertexPool(options), &vb_, nullptr);
    // Three indices per face at 2 or 4 bytes each: 12 faces take 72 bytes with 16-bit indices and
    // 144 with 32-bit ones.
    if (SUCCEEDED(result))
        result = device_->CreateIndexBuffer(numFaces * 3 * (is32Bit() ? 4 : 2), IndexUsage(options),
                                            is32Bit() ? D3DFMT_INDEX32 : D3DFMT_INDEX16, IndexPool(options),
                                            &ib_, nullptr);
    // Last: a constructor that throws before here leaves no reference to the device behind.
    device_->AddRef();
}

Mesh::~Mesh() {
    // Either buffer can be null here when its creation failed in the constructor. The device
    // reference is always held once construction has finished.
    if (ib_) ib_->Release();
    if (vb_) vb_->Release();
    device_->Release();
}

// Returns a pointer into declaration_, valid as long as the mesh keeps that vector. If two
// elements share usage and index, the first one is found.
const D3DVERTEXELEMENT9* Mesh::Element(BYTE usage, BYTE index) const {
    for (const auto& e : declaration_)
        if (!platform::d3d9::IsDeclEnd(e) && e.Usage == usage && e.UsageIndex == index) return &e;
    return nullptr;
}

HRESULT Mesh::GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) {
    if (!Declaration) return D3DERR_INVALIDCALL;
    // The stored declaration includes its end marker, so the caller's copy is terminated too.
    std::copy(declaration_.begin(), declaration_.end(), Declaration);
    return D3D_OK;
}

HRESULT Mesh::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and has to release it; the same holds for the two
    // buffer getters below.
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
}

HRESULT Mesh::GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) {
    if (!ppVB) return D3DERR_INVALIDCALL;
    vb_->AddRef();
    *ppVB = vb_;
    return D3D_OK;
}

HRESULT Mesh::GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) {
    if (!ppIB) return D3DERR_INVALIDCALL;
    ib_->AddRef();
    *ppIB = ib_;
    return D3D_OK;
}

void SetMeshLockFailure(HRESULT result) {
    // The static initialiser runs once, on the first call, so the reset hook is registered a
    // single time however often the failure is changed.
    static const bool registered = (platform::testing::RegisterReset(&ResetLockFailure), true);
    (void)registered;
    g_lockFailure = result;
}

HRESULT Mesh::LockVertexBuffer(DWORD Flags, void** ppData) {
    // The atomic is read once, so the value tested is the value returned. Only read-only locks
    // made through this method are affected: MeshView sees the failure, while ReadVertices,
    // ReadPositions and ReadIndices lock the buffers directly and do not.
    if (const HRESULT failure = g_lockFailure; (Flags & D3DLOCK_READONLY) && FAILED(failure)) return failure;
    // Offset and size of zero lock the whole buffer.
    return vb_->Lock(0, 0, ppData, Flags);
}
HRESULT Mesh::UnlockVertexBuffer() {
    return vb_->Unlock();
}
HRESULT Mesh::LockIndexBuffer(DWORD Flags, void** ppData) {
    if (const HRESULT failure = g_lockFailure; (Flags & D3DLOCK_READONLY) && FAILED(failure)) return failure;
    return ib_->Lock(0, 0, ppData, Flags);
}
HRESULT Mesh::UnlockIndexBuffer() {
    return ib_->Unlock();
}

HRESULT Mesh::LockAttributeBuffer(DWORD Flags, DWORD** ppData) {
    // Locks do not nest: a second lock before the unlock is refused. Flags are not looked at, and
    // the pointer leads straight into attributes_, so writes take effect at once.
    if (!ppData || attributesLocked_) return D3DERR_INVALIDCALL;
    attributesLocked_ = true;
    *ppData = attributes_.data();
    return D3D_OK;
}

HRESULT Mesh::UnlockAttributeBuffer() {
    if (!attributesLocked_) return D3DERR_INVALIDCALL;
    attributesLocked_ = false;
    return D3D_OK;
}

HRESULT Mesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) {
    // Either pointer may be null, so a caller can ask for the size first and then pass an array
    // with room for that many ranges.
    if (pAttribTable) std::copy(table_.begin(), table_.end(), pAttribTable);
    if (pAttribTableSize) *pAttribTableSize = static_cast<DWORD>(table_.size());
    return D3D_OK;
}

HRESULT Mesh::SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) {
    return platform::GuardEntry([&]() -> HRESULT {
        if (cAttribTableSize && !pAttribTable) return D3DERR_INVALIDCALL;
        for (DWORD i = 0; i < cAttribTableSize; ++i) {
            const D3DXATTRIBUTERANGE& r = pAttribTable[i];
            // The sums are taken in 64 bits because they could wrap in 32: a start of 0xFFFFFFFF
            // with a count of 2 would become 1 and pass the test.
            if (static_cast<uint64_t>(r.FaceStart) + r.FaceCount > numFaces_ ||
                static_cast<uint64_t>(r.VertexStart) + r.VertexCount > numVertices_)
                return D3DERR_INVALIDCALL;
        }
        // Reached only after every range has passed, so a rejected table leaves the old one in
        // place. A size of zero clears the table, even with a null pointer.
        table_.assign(pAttribTable, pAttribTable + cAttribTableSize);
        return D3D_OK;
    });
}

std::vector<BYTE> Mesh::ReadVertices() {
    // Starts out zeroed, so a failed lock yields zeros of the full size rather than an error.
    std::vector<BYTE> bytes(static_cast<size_t>(numVertices_) * vertexSize_);
    void* p = nullptr;
    if (SUCCEEDED(vb_->Lock(0, 0, &p, D3DLOCK_READONLY))) {
        std::memcpy(bytes.data(), p, bytes.size());
        vb_->Unlock();
    }
    return bytes;
}

std::vector<D3DXVECTOR3> Mesh::ReadPositions() {
    // Filled as read rather than cleared first and then overwritten.
    std::vector<D3DXVECTOR3> out;
    void* p = nullptr;
    // Both branches return exactly numVertices_ entries, so callers can index the result by vertex
    // without checking its size.
    if (positionOffset_ >= 0 && SUCCEEDED(vb_->Lock(0, 0, &p, D3DLOCK_READONLY))) {
        out.reserve(numVertices_);
        const BYTE* at = static_cast<const BYTE*>(p) + positionOffset_;
        for (size_t v = 0; v < numVertices_; ++v) {
            D3DXVECTOR3 position;
            // Twelve bytes are the three floats x, y and z; the w of a FLOAT4 position is left
            // out. Copying bytes avoids relying on the alignment of the element within the vertex.
            std::memcpy(&position, at + v * vertexSize_, 12);
            out.push_back(position);
        }
        vb_->Unlock();
    } else {
        out.assign(numVertices_, D3DXVECTOR3(0.f, 0.f, 0.f));
    }
    return out;
}

std::vector<DWORD> Mesh::ReadIndices() {
    // Made from the buffer rather than cleared first and then overwritten.
    const size_t count = static_cast<size_t>(numFaces_) * 3;
    std::vector<DWORD> indices;
    void* p = nullptr;
    if (SUCCEEDED(ib_->Lock(0, 0, &p, D3DLOCK_READONLY))) {
        if (is32Bit()) {
            const DWORD* from = static_cast<const DWORD*>(p);
            indices.assign(from, from + count);
        } else {
            const WORD* from = static_cast<const WORD*>(p);
            // Widens each 16-bit index to a DWORD, so callers handle one index type whatever the
            // mesh format.
            indices.assign(from, from + count);
        }
        ib_->Unlock();
    } else {
        indices.assign(count, 0);
    }
    return indices;
}

HRESULT Mesh::WriteVertices(const std::vector<BYTE>& bytes) {
    void* p = nullptr;
    const HRESULT hr = vb_->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    // The smaller of the two sizes is copied: extra input is ignored, and short input leaves the
    // rest of the buffer untouched.
    std::memcpy(p, bytes.data(),
                std::min<size_t>(bytes.size(), static_cast<size_t>(numVertices_) * vertexSize_));
    return vb_->Unlock();
}

HRESULT Mesh::WriteIndices(const std::vector<DWORD>& indices) {
    void* p = nullptr;
    const HRESULT hr = ib_->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    // Never writes past the three indices per face that the buffer was created for.
    const size_t n = std::min<size_t>(indices.size(), static_cast<size_t>(numFaces_) * 3);
    if (is32Bit())
        std::memcpy(p, indices.data(), n * sizeof(DWORD));
    else
        for (size_t i = 0; i < n; ++i)
            static_cast<WORD*>(p)[i] = static_cast<WORD>(indices[i]);
    return ib_->Unlock();
}

// The new buffer does not receive the old vertices, and the indices and attribute table are not
// adjusted, so the caller has to supply data that fits the new count.
HRESULT Mesh::ResizeVertices(DWORD numVertices) {
    if (numVertices == numVertices_) return D3D_OK;
    // Keeps the limit that D3DXCreateMesh sets for 16-bit meshes: 65535 vertices are accepted,
    // 65536 are not.
    if (numVertices == 0 || (!is32Bit() && numVertices > 0xFFFF)) return D3DERR_INVALIDCALL;
    IDirect3DVertexBuffer9* vb = nullptr;
    const HRESULT hr = device_->CreateVertexBuffer(numVertices * vertexSize_, VertexUsage(options_), fvf_,
                                                   VertexPool(options_), &vb, nullptr);
    // The old buffer is released only once the new one exists, so a failed creation leaves the
    // mesh as it was.
    if (FAILED(hr)) return hr;
    vb_->Release();
    vb_ = vb;
    numVertices_ = numVertices;
    return D3D_OK;
}

HRESULT Mesh::CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) {
    // Cleared here because an FVF that cannot be converted returns before CloneMesh gets to do it.
    // A null ppCloneMesh is left for CloneMesh to reject.
    if (ppCloneMesh) *ppCloneMesh = nullptr;
    return platform::GuardEntry([&] {
        std::vector<D3DVERTEXELEMENT9> decl;
        if (!platform::d3d9::DeclarationFromFvf(FVF, decl)) return D3DERR_INVALIDCALL;
        decl.push_back(kDeclEnd);
        return CloneMesh(Options, decl.data(), pD3DDevice, ppCloneMesh);
    });
}

HRESULT Mesh::CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                        ID3DXMesh** ppCloneMesh) {
    if (!ppCloneMesh || !pDeclaration || !pD3DDevice) return D3DERR_INVALIDCALL;
    *ppCloneMesh = nullptr;
    ID3DXMesh* created = nullptr;
    // Going through D3DXCreateMesh applies its checks on the declaration, the stream and the
    // 16-bit vertex limit to the clone as well.
    HRESULT hr = D3DXCreateMesh(numFaces_, numVertices_, Options, pDeclaration, pD3DDevice, &created);
    if (FAILED(hr)) return hr;
    // Same object as created, so there is still a single reference to release or hand over.
    Mesh* clone = AsMesh(created);
    hr = platform::GuardEntry([&] {
        const std::vector<BYTE> from = ReadVertices();
        std::vector<BYTE> to(static_cast<size_t>(numVertices_) * clone->vertexSize_, 0);
        // Walks the clone's elements, matching by usage and usage index rather than by offset, so
        // the two layouts may differ in order and stride. With strides of 32 and 12 and both
        // positions at offset 0, vertex 2 is read at byte 64 and written at byte 24.
        for (const D3DVERTEXELEMENT9& target : clone->declaration_) {
            if (platform::d3d9::IsDeclEnd(target)) break;
            const D3DVERTEXELEMENT9* source = Element(target.Usage, target.UsageIndex);
            // An element that the source lacks keeps the zeros that the target array was filled
            // with.
            if (!source) continue;
            for (DWORD v = 0; v < numVertices_; ++v)
                ConvertElement(
                    from.data() + static_cast<size_t>(v) * vertexSize_ + source->Offset, source->Type,
                    to.data() + static_cast<size_t>(v) * clone->vertexSize_ + target.Offset, target.Type);
        }
        HRESULT written = clone->WriteVertices(to);
        // Indices pass through as DWORDs, so a clone may switch between 16-bit and 32-bit indices.
        if (SUCCEEDED(written)) written = clone->WriteIndices(ReadIndices());
        if (SUCCEEDED(written)) {
            // Faces and vertices keep their order and number, so the attributes and ranges are
            // valid for the clone unchanged.
            clone->attributes_ = attributes_;
            clone->table_ = table_;
        }
        return written;
    });
    if (FAILED(hr)) {
        // Drops the half-filled clone; the caller's pointer is still null at this point.
        clone->Release();
        return hr;
    }
    *ppCloneMesh = clone;
    return D3D_OK;
}

Mesh* AsMesh(ID3DXBaseMesh* mesh) {
    // Relies on run-time type information, so a null pointer or another ID3DXBaseMesh
    // implementation gives null.
    return dynamic_cast<Mesh*>(mesh);
}

// ---------------------------------------------------------------------------------------------
// MeshView

MeshView::MeshView(Mesh& mesh)
    : mesh_(mesh), index32_(mesh.is32Bit()), numFaces_(mesh.GetNumFaces()),
      numVertices_(mesh.GetNumVertices()), stride_(mesh.GetNumBytesPerVertex()),
      positionOffset_(mesh.positionOffset()) {
    void* v = nullptr;
    void* i = nullptr;
    // Without a float position nothing is locked and both pointers stay null, so ok() is false.
    if (positionOffset_ < 0) return;
    if (FAILED(mesh_.LockVertexBuffer(D3DLOCK_READONLY, &v))) return;
    // The view holds both locks or neither, so the vertex lock is given back when the index lock
    // fails.
    if (FAILED(mesh_.LockIndexBuffer(D3DLOCK_READONLY, &i))) {
        mesh_.UnlockVertexBuffer();
        return;
    }
    // The pointers are set only after both locks have succeeded, which lets the destructor use
    // ok() to decide whether there is anything to unlock.
    vertices_ = static_cast<const BYTE*>(v);
    indices_ = i;
}

MeshView::~MeshView() {
    if (!ok()) return;
    mesh_.UnlockIndexBuffer();
    mesh_.UnlockVertexBuffer();
}

void RecomputeVertexRanges(std::vector<D3DXATTRIBUTERANGE>& table, const std::vector<DWORD>& indices) {
    for (D3DXATTRIBUTERANGE& r : table) {
        // Seeded the wrong way round so that the first index replaces both bounds.
        DWORD lo = 0xFFFFFFFF, hi = 0;
        // Each face owns three consecutive indices: start 2 and count 1 cover indices 6 to 8. The
        // table's face ranges must lie within the index array, as this is not checked here.
        for (size_t i = static_cast<size_t>(r.FaceStart) * 3;
             i < static_cast<size_t>(r.FaceStart + r.FaceCount) * 3; ++i) {
            lo = std::min(lo, indices[i]);
            hi = std::max(hi, indices[i]);
        }
        // A range without faces becomes 0 and 0 instead of keeping the seed values. Otherwise,
        // indices 4, 7 and 5 give start 4 and count 4, which includes vertex 6 although no face
        // uses it.
        r.VertexStart = r.FaceCount ? lo : 0;
        r.VertexCount = r.FaceCount ? hi - lo + 1 : 0;
    }
}

} // namespace platform::d3dx9

// ---------------------------------------------------------------------------------------------
// Creation and vertex-format helpers

using platform::d3dx9::Mesh;

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer) {
    if (!ppBuffer) return D3DERR_INVALIDCALL;
    *ppBuffer = nullptr;
    // The contents start as zeros, since the buffer's byte vector initialises its elements.
    return platform::GuardEntry([&]() -> HRESULT {
        *ppBuffer = new platform::d3dx9::Buffer(NumBytes);
        return D3D_OK;
    });
}

HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
                              const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                              ID3DXMesh** ppMesh) {
    if (!ppMesh) return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    if (!pD3DDevice || !pDeclaration || NumFaces == 0 || NumVertices == 0) return D3DERR_INVALIDCALL;
    return platform::GuardEntry([&] {
        if (!platform::d3d9::DeclarationIsValid(pDeclaration)) return D3DERR_INVALIDCALL;
        // Made after validation, so the copy handed to the mesh ends in a marker that later loops
        // and GetDeclaration depend on.
        const std::vector<D3DVERTEXELEMENT9> decl = platform::d3dx9::Terminated(pDeclaration);
        for (const auto& e : decl)
            if (!platform::d3d9::IsDeclEnd(e) && e.Stream != 0)
                return D3DERR_INVALIDCALL; // meshes use one stream
        // A declaration with no elements has a vertex size of zero and would leave nothing to put
        // in the vertex buffer.
        if (platform::d3d9::DeclarationStreamSize(decl.data(), 0) == 0) return D3DERR_INVALIDCALL;
        // 16-bit indices address at most 65535 vertices.
        if (!(Options & D3DXMESH_32BIT) && NumVertices > 0xFFFF) return D3DERR_INVALIDCALL;
        HRESULT hr = D3D_OK;
        auto* mesh = new Mesh(pD3DDevice, NumFaces, NumVertices, Options, decl, hr);
        if (FAILED(hr)) {
            // Releasing destroys the mesh along with whichever buffer was created before the
            // failure.
            mesh->Release();
            return hr;
        }
        *ppMesh = mesh;
        return D3D_OK;
    });
}

HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppMesh) {
    D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
    if (FAILED(D3DXDeclaratorFromFVF(FVF, decl))) {
        // D3DXCreateMesh is not reached on this path, so its clearing of the output is done here.
        if (ppMesh) *ppMesh = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return D3DXCreateMesh(NumFaces, NumVertices, Options, decl, pD3DDevice, ppMesh);
}

UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF) {
    return platform::d3d9::FvfVertexSize(FVF);
}

HRESULT WINAPI D3DXDeclaratorFromFVF(DWORD FVF, D3DVERTEXELEMENT9 pDeclarator[MAX_FVF_DECL_SIZE]) {
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!pDeclarator || !platform::d3d9::DeclarationFromFvf(FVF, elements)) return D3DERR_INVALIDCALL;
    std::copy(elements.begin(), elements.end(), pDeclarator);
    // The converted elements come without an end marker, so it is written in the slot after the
    // last one.
    pDeclarator[elements.size()] = platform::d3d9::kDeclEnd;
    return D3D_OK;
}

HRESULT WINAPI D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* pDeclarator, DWORD* pFVF) {
    if (!pDeclarator || !pFVF) return D3DERR_INVALIDCALL;
    return platform::d3d9::FvfFromDeclaration(pDeclarator, *pFVF) ? D3D_OK : D3DERR_INVALIDCALL;
}

UINT WINAPI D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pDecl, DWORD Stream) {
    return pDecl ? platform::d3d9::DeclarationStreamSize(pDecl, Stream) : 0;
}

UINT WINAPI D3DXGetDeclLength(const D3DVERTEXELEMENT9* pDecl) {
    const int n = platform::d3d9::DeclarationLength(pDecl);
    // A negative length is turned into 0, because a cast of -1 would give 4294967295.
    return n < 0 ? 0 : static_cast<UINT>(n);
}
