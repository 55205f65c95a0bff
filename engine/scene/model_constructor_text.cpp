// Extruded text: the lettering mesh comes from D3DX in the font of a screen device context; its
// front faces, back faces and sides enter the constructor as three sharing groups, so the edges
// between them stay sharp when the model build computes normals.
#include "engine/scene/model_constructor.h"

#include "engine/render/all_globals.h"
#include "platform/com/com_ptr.h"
#include "platform/d3dx9/d3dx9shape.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

#include <cstring>
#include <vector>

namespace {

using platform::com::ComPtr;

// Locks a buffer of the mesh for reading and unlocks it on leaving.
class MeshLock {
public:
    MeshLock(ID3DXMesh* mesh, bool vertices) : mesh_(mesh), vertices_(vertices) {
        result_ = vertices ? mesh->LockVertexBuffer(D3DLOCK_READONLY, &data_)
                           : mesh->LockIndexBuffer(D3DLOCK_READONLY, &data_);
    }
    ~MeshLock() {
        if (FAILED(result_)) return;
        if (vertices_)
            mesh_->UnlockVertexBuffer();
        else
            mesh_->UnlockIndexBuffer();
    }
    MeshLock(const MeshLock&) = delete;
    MeshLock& operator=(const MeshLock&) = delete;
    HRESULT result() const { return result_; }
    const void* data() const { return data_; }

private:
    ID3DXMesh* mesh_;
    bool vertices_;
    void* data_ = nullptr;
    HRESULT result_;
};

// The mesh's faces in three passes by the normal z of each face's first vertex (front 1, back -1,
// sides 0, compared exactly), each pass in a sharing group of its own.
HRESULT AddTextMesh(ModelConstructor_& constructor, ID3DXMesh* mesh) {
    const DWORD vertexCount = mesh->GetNumVertices();
    const DWORD faceCount = mesh->GetNumFaces();
    const DWORD stride = mesh->GetNumBytesPerVertex();
    if (stride < 6 * sizeof(float)) return E_FAIL; // position and normal expected
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;

    const MeshLock vertexLock(mesh, true);
    if (FAILED(vertexLock.result())) return vertexLock.result();
    const MeshLock indexLock(mesh, false);
    if (FAILED(indexLock.result())) return indexLock.result();

    const auto* vertexBytes = static_cast<const BYTE*>(vertexLock.data());
    std::vector<float> positions(size_t{vertexCount} * 3);
    std::vector<float> normalZ(vertexCount);
    for (DWORD v = 0; v < vertexCount; ++v) {
        const BYTE* vertex = vertexBytes + size_t{v} * stride;
        std::memcpy(&positions[size_t{v} * 3], vertex, 3 * sizeof(float));
        std::memcpy(&normalZ[v], vertex + 5 * sizeof(float), sizeof(float));
    }
    auto index = [&](size_t i) -> uint32_t {
        if (wide) return static_cast<const uint32_t*>(indexLock.data())[i];
        return static_cast<const uint16_t*>(indexLock.data())[i];
    };

    std::vector<uint32_t> kept;
    for (const float z : {1.0f, -1.0f, 0.0f}) {
        kept.clear();
        for (DWORD f = 0; f < faceCount; ++f) {
            const uint32_t first = index(size_t{f} * 3);
            if (first >= vertexCount || normalZ[first] != z) continue;
            for (int k = 0; k < 3; ++k)
                kept.push_back(index(size_t{f} * 3 + k));
        }
        ++constructor.current.group;
        if (kept.empty()) continue;
        const HRESULT hr = constructor.AddIndexedFaces(
            positions.data(), vertexCount, static_cast<UINT>(kept.size() / 3), 3, kept.data(), nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

} // namespace

HRESULT ModelConstructorAddText(ModelConstructor_* constructor, LPCSTR text, HFONT font, float deviation,
                                float extrusion) {
    if (!constructor) return E_INVALIDARG;
    AllGlobals_* engine = StartedEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    if (!device) return E_FAIL;

    ComPtr<ID3DXMesh> mesh;
    ComPtr<ID3DXBuffer> adjacency;
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = dc ? SelectObject(dc, font) : nullptr;
    const HRESULT created = dc ? D3DXCreateTextA(device, dc, text, deviation, extrusion, mesh.GetAddressOf(),
                                                 adjacency.GetAddressOf(), nullptr)
                               : E_FAIL;
    if (dc) {
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
    }
    if (FAILED(created) || !mesh) {
        constructor->current.group = 0;
        return FAILED(created) ? created : E_FAIL;
    }

    // A failure half-way leaves the constructor as it was; the sharing group ends at 0 either way.
    const HRESULT hr = GuardedAdd(*constructor, [&] { return AddTextMesh(*constructor, mesh.Get()); });
    constructor->current.group = 0;
    return hr;
}

HRESULT ModelConstructorAddTextWithFont(ModelConstructor_* constructor, LPCSTR text, LPCSTR faceName,
                                        int32_t height, float deviation, float extrusion) {
    if (!constructor) return E_INVALIDARG;
    LOGFONTA description{};
    description.lfHeight = height;
    // The description holds LF_FACESIZE - 1 characters and a terminator; a longer name is cut.
    if (faceName) std::memcpy(description.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
    HFONT font = CreateFontIndirectA(&description);
    if (!font) return E_FAIL;
    const HRESULT hr = ModelConstructorAddText(constructor, text, font, deviation, extrusion);
    DeleteObject(font);
    return hr;
}
