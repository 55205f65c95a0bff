// D3DXConvertMeshSubsetToStrips: greedy, deterministic triangle strips over one attribute.
//
// Faces are taken in face order; each unused face starts a strip in the corner rotation that
// gives the longest strip (the first rotation on ties). A strip grows while an unused face of the
// subset continues it with the alternating winding; that face is the first in face order that
// holds the needed directed edge. Faces with a repeated index cover no area and are left out.
#include "platform/d3dx9/mesh_impl.h"

#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"

#include <array>

namespace platform::d3dx9 {
namespace {

struct Triangle {
    DWORD v[3];
};

class StripBuilder {
public:
    StripBuilder(std::vector<Triangle> faces, DWORD numVertices)
        : faces_(std::move(faces)), used_(faces_.size(), 0), stamp_(faces_.size(), 0),
          start_(numVertices + 1, 0) {
        // Outgoing directed edges per vertex, in face order (counting sort by the edge's first vertex).
        for (const Triangle& t : faces_)
            for (DWORD a : t.v)
                ++start_[a + 1];
        for (size_t i = 1; i < start_.size(); ++i)
            start_[i] += start_[i - 1];
        edges_.resize(faces_.size() * 3);
        std::vector<DWORD> fill(start_.begin(), start_.end() - 1);
        for (DWORD f = 0; f < faces_.size(); ++f)
            for (int k = 0; k < 3; ++k)
                edges_[fill[faces_[f].v[k]]++] = {faces_[f].v[(k + 1) % 3], f, k};
    }

    void Build(std::vector<DWORD>& indices, std::vector<DWORD>& lengths) {
        std::vector<DWORD> best, trial, bestFaces, trialFaces;
        for (DWORD f = 0; f < faces_.size(); ++f) {
            if (used_[f]) continue;
            best.clear();
            for (int rotation = 0; rotation < 3; ++rotation) {
                trial.clear();
                trialFaces.clear();
                Grow(f, rotation, trial, trialFaces, ++simulation_);
                if (trial.size() > best.size()) best.swap(trial), bestFaces.swap(trialFaces);
            }
            for (DWORD taken : bestFaces)
                used_[taken] = 1;
            lengths.push_back(static_cast<DWORD>(best.size() - 2));
            indices.insert(indices.end(), best.begin(), best.end());
        }
    }

private:
    struct Edge {
        DWORD to;
        DWORD face;
        int corner; // the edge runs from corner to corner + 1 of face
    };

    bool Taken(DWORD f, DWORD mark) const { return used_[f] || stamp_[f] == mark; }

    // The first free face holding the directed edge a -> b.
    const Edge* Find(DWORD a, DWORD b, DWORD mark) const {
        for (DWORD i = start_[a]; i < start_[a + 1]; ++i)
            if (edges_[i].to == b && !Taken(edges_[i].face, mark)) return &edges_[i];
        return nullptr;
    }

    // Grows a strip from face f in one rotation, marking its faces with this attempt's stamp;
    // writes the strip vertices and the faces it took.
    void Grow(DWORD f, int rotation, std::vector<DWORD>& strip, std::vector<DWORD>& taken, DWORD mark) {
        const Triangle& t = faces_[f];
        DWORD s1 = t.v[(rotation + 1) % 3], s2 = t.v[(rotation + 2) % 3];
        stamp_[f] = mark;
        taken.push_back(f);
        strip.insert(strip.end(), {t.v[rotation], s1, s2});
        // s1, s2 are the strip's last two vertices; triangle i (i >= 1) continues them.
        for (size_t triangles = 1;; ++triangles) {
            const bool odd = (triangles & 1) != 0;
            const Edge* e = odd ? Find(s2, s1, mark) : Find(s1, s2, mark);
            if (!e) break;
            const DWORD w = faces_[e->face].v[(e->corner + 2) % 3];
            stamp_[e->face] = mark;
            taken.push_back(e->face);
            strip.push_back(w);
            s1 = s2, s2 = w;
        }
    }

    std::vector<Triangle> faces_;
    std::vector<BYTE> used_;
    std::vector<DWORD> stamp_;
    std::vector<DWORD> start_;
    std::vector<Edge> edges_;
    DWORD simulation_ = 0; // stamps start at 1, so 0 marks no attempt
};

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXConvertMeshSubsetToStrips(ID3DXBaseMesh* MeshIn, DWORD AttribId, DWORD IBOptions,
                                             IDirect3DIndexBuffer9** ppIndexBuffer, DWORD* pNumIndices,
                                             ID3DXBuffer** ppStripLengths, DWORD* pNumStrips) {
    return platform::GuardEntry([&]() -> HRESULT {
        using namespace platform::d3dx9;
        if (ppIndexBuffer) *ppIndexBuffer = nullptr;
        if (ppStripLengths) *ppStripLengths = nullptr;
        if (pNumIndices) *pNumIndices = 0;
        if (pNumStrips) *pNumStrips = 0;
        Mesh* mesh = AsMesh(MeshIn);
        if (!mesh || !ppIndexBuffer) return D3DERR_INVALIDCALL;

        const std::vector<DWORD> all = mesh->ReadIndices();
        const std::vector<DWORD>& attributes = mesh->attributes();
        std::vector<Triangle> faces;
        for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
            if (attributes[f] != AttribId) continue;
            const Triangle t{{all[f * 3], all[f * 3 + 1], all[f * 3 + 2]}};
            if (t.v[0] >= mesh->GetNumVertices() || t.v[1] >= mesh->GetNumVertices() ||
                t.v[2] >= mesh->GetNumVertices())
                return D3DERR_INVALIDCALL;
            if (t.v[0] == t.v[1] || t.v[1] == t.v[2] || t.v[0] == t.v[2]) continue;
            faces.push_back(t);
        }
        std::vector<DWORD> indices, lengths;
        indices.reserve(faces.size() * 2 + 2);
        StripBuilder(std::move(faces), mesh->GetNumVertices()).Build(indices, lengths);
        // A subset without faces yields no strips and no buffers.
        if (indices.empty()) return D3D_OK;

        const bool wide = mesh->is32Bit() || (IBOptions & D3DXMESH_32BIT);
        DWORD usage = 0;
        if (IBOptions & D3DXMESH_IB_WRITEONLY) usage |= D3DUSAGE_WRITEONLY;
        if (IBOptions & D3DXMESH_IB_DYNAMIC) usage |= D3DUSAGE_DYNAMIC;
        if (IBOptions & D3DXMESH_IB_SOFTWAREPROCESSING) usage |= D3DUSAGE_SOFTWAREPROCESSING;
        const D3DPOOL pool = (IBOptions & D3DXMESH_IB_SYSTEMMEM) ? D3DPOOL_SYSTEMMEM
                             : (IBOptions & D3DXMESH_IB_MANAGED) ? D3DPOOL_MANAGED
                                                                 : D3DPOOL_DEFAULT;
        platform::com::ComPtr<IDirect3DIndexBuffer9> ib;
        HRESULT hr = mesh->device()->CreateIndexBuffer(static_cast<UINT>(indices.size() * (wide ? 4 : 2)),
                                                       usage, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, pool,
                                                       ib.ReleaseAndGetAddressOf(), nullptr);
        if (FAILED(hr)) return hr;
        void* p = nullptr;
        if (FAILED(hr = ib->Lock(0, 0, &p, 0))) return hr;
        for (size_t i = 0; i < indices.size(); ++i) {
            if (wide)
                static_cast<DWORD*>(p)[i] = indices[i];
            else
                static_cast<WORD*>(p)[i] = static_cast<WORD>(indices[i]);
        }
        ib->Unlock();
        // Both outputs are made before either is handed out, so that a failure leaves neither behind.
        platform::com::ComPtr<ID3DXBuffer> strips;
        if (ppStripLengths) strips.Attach(MakeBuffer(lengths.data(), lengths.size() * sizeof(DWORD)));
        *ppIndexBuffer = ib.Detach();
        if (ppStripLengths) *ppStripLengths = strips.Detach();
        if (pNumIndices) *pNumIndices = static_cast<DWORD>(indices.size());
        if (pNumStrips) *pNumStrips = static_cast<DWORD>(lengths.size());
        return D3D_OK;
    });
}
