// D3DXCleanMesh and D3DXValidMesh.
//
// Two configurations are cleaned, both by giving faces vertices of their own (no face is removed,
// no vertex moves):
// - back-to-back faces: two faces that the adjacency joins across all three edges; the second
//   face gets copies of the vertices it shares with the first, and the two stop being neighbours;
// - bowties: faces that use one vertex but are not joined to each other through edges at that
//   vertex; every such fan but the one holding the lowest face gets a copy of the vertex.
// A mesh that needs no copy is its own cleaned mesh.
#include "platform/d3dx9/mesh_impl.h"

#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::d3dx9 {
namespace {

bool Neighbours(const DWORD* adjacency, DWORD f, DWORD g) {
    return adjacency[f * 3] == g || adjacency[f * 3 + 1] == g || adjacency[f * 3 + 2] == g;
}

bool BackToBack(const DWORD* adjacency, DWORD f, DWORD g) {
    for (int k = 0; k < 3; ++k)
        if (adjacency[static_cast<size_t>(f) * 3 + k] != g || adjacency[static_cast<size_t>(g) * 3 + k] != f)
            return false;
    return true;
}

// Pairs (f, g), f < g, of back-to-back faces.
std::vector<std::pair<DWORD, DWORD>> BackToBackPairs(const std::vector<DWORD>& adjacency, DWORD faces) {
    std::vector<std::pair<DWORD, DWORD>> pairs;
    for (DWORD f = 0; f < faces; ++f) {
        const DWORD g = adjacency[static_cast<size_t>(f) * 3];
        if (g != D3DX_ADJACENCY_NONE && g > f && g < faces && BackToBack(adjacency.data(), f, g))
            pairs.emplace_back(f, g);
    }
    return pairs;
}

struct Fan {
    DWORD vertex;
    std::vector<DWORD> faces; // in face order
};

// The fans of the vertices whose faces, joined through the edges at the vertex, fall apart into
// more than one (those in `split`): each but the one holding the vertex's lowest face.
std::vector<Fan> FansOf(const std::vector<DWORD>& indices, const std::vector<DWORD>& adjacency,
                        const std::vector<DWORD>& split) {
    const DWORD faces = static_cast<DWORD>(indices.size() / 3);
    // Each split vertex's faces, in face order and once each.
    std::vector<std::vector<DWORD>> lists(split.size());
    for (DWORD f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            const DWORD v = indices[f * 3 + k];
            const auto at = std::lower_bound(split.begin(), split.end(), v);
            if (at == split.end() || *at != v) continue;
            std::vector<DWORD>& list = lists[static_cast<size_t>(at - split.begin())];
            if (list.empty() || list.back() != f) list.push_back(f);
        }
    std::vector<Fan> extra;
    for (size_t s = 0; s < split.size(); ++s) {
        const DWORD v = split[s];
        const DWORD* list = lists[s].data();
        const DWORD n = static_cast<DWORD>(lists[s].size());
        JoinedSets sets(n);
        const auto find = [&](DWORD i) { return sets.Find(i); };
        for (DWORD i = 0; i < n; ++i) {
            const DWORD f = list[i];
            for (int k = 0; k < 3; ++k) {
                if (indices[f * 3 + k] != v) continue;
                // The two edges of f that meet at this corner.
                for (DWORD g : {adjacency[f * 3 + k], adjacency[f * 3 + (k + 2) % 3]}) {
                    if (g == D3DX_ADJACENCY_NONE) continue;
                    const DWORD* at = std::lower_bound(list, list + n, g);
                    if (at == list + n || *at != g) continue;
                    sets.Join(i, static_cast<DWORD>(at - list));
                }
            }
        }
        for (DWORD i = 1; i < n; ++i) {
            if (find(i) != i) continue; // i is the first (lowest) face of its own fan
            Fan fan{v, {}};
            for (DWORD j = i; j < n; ++j)
                if (find(j) == i) fan.faces.push_back(list[j]);
            extra.push_back(std::move(fan));
        }
    }
    return extra;
}

// Fans around each vertex that has more than one; the first fan of a vertex holds its lowest face.
// Most vertices are shown to be one fan by walking round them: from the vertex's first corner
// across the edges at the vertex, one way and then the other, each step to the neighbour's corner
// there (the edges that join corners). A walk that meets every face at the vertex proves it one
// fan, whatever the winding; only the vertices it cannot prove (a bowtie, a face holding the
// vertex twice, a neighbour that does not lead on) are taken apart fan by fan, which most meshes
// have none of.
std::vector<Fan> ExtraFans(const std::vector<DWORD>& indices, const std::vector<DWORD>& adjacency,
                           DWORD vertices) {
    const DWORD faces = static_cast<DWORD>(indices.size() / 3);
    constexpr DWORD kNone = 0xFFFFFFFF;
    // A face's corner for a vertex: its first corner there (a face may hold a vertex twice).
    // Without branches: which corner it is cannot be foreseen, and a missed guess costs more
    // than the three compares.
    const auto corner = [&](DWORD f, DWORD v) {
        const DWORD* at = &indices[static_cast<size_t>(f) * 3];
        DWORD k = at[2] == v ? 2 : kNone;
        k = at[1] == v ? 1 : k;
        k = at[0] == v ? 0 : k;
        return k == kNone ? kNone : f * 3 + k;
    };
    // Each vertex's corners and its first one; a vertex that a face holds twice is left in doubt.
    std::vector<DWORD> count(vertices, 0), first(vertices, kNone);
    std::vector<uint8_t> doubtful(vertices, 0);
    for (DWORD f = 0; f < faces; ++f) {
        const DWORD* at = &indices[static_cast<size_t>(f) * 3];
        if (at[0] == at[1] || at[1] == at[2] || at[0] == at[2])
            doubtful[at[0]] = doubtful[at[1]] = doubtful[at[2]] = 1;
        for (DWORD k = 0; k < 3; ++k) {
            ++count[at[k]];
            if (first[at[k]] == kNone) first[at[k]] = f * 3 + k;
        }
    }
    // A walk's steps depend only on the corner it stands on, so a walk that comes back to its
    // first corner has met distinct corners on the way, and one that stops (no neighbour leading
    // on) has too: neither needs marks. Only the two walks of an open fan are checked for a corner
    // met twice. A walk longer than the vertex's corners is left in doubt.
    std::vector<DWORD> doubt, trail;
    for (DWORD v = 0; v < vertices; ++v) {
        const DWORD n = count[v];
        if (n < 2) continue;
        if (doubtful[v]) {
            doubt.push_back(v);
            continue;
        }
        const auto step = [&](DWORD c, DWORD side) {
            const DWORD k = c % 3;
            const DWORD g = adjacency[c - k + (side == 0 ? k : (k + 2) % 3)];
            return g >= faces ? kNone : corner(g, v); // none (D3DX_ADJACENCY_NONE) or out of range
        };
        const DWORD start = first[v];
        DWORD met = 1, c = start;
        bool closed = false;
        while (met <= n) {
            const DWORD d = step(c, 0);
            if (d == kNone) break;
            if (d == start) {
                closed = true;
                break;
            }
            ++met;
            c = d;
        }
        if (closed || met > n) {
            if (met != n) doubt.push_back(v);
            continue;
        }
        // An open fan: the corners met one way, then the other way from the first corner.
        trail.clear();
        for (DWORD d = start, i = 0; i < met; ++i) {
            trail.push_back(d);
            if (i + 1 < met) d = step(d, 0);
        }
        for (c = start; trail.size() <= n;) {
            const DWORD d = step(c, 1);
            if (d == kNone || d == start) break;
            trail.push_back(d);
            c = d;
        }
        bool one = trail.size() == n;
        if (one) {
            std::sort(trail.begin(), trail.end());
            one = std::adjacent_find(trail.begin(), trail.end()) == trail.end();
        }
        if (!one) doubt.push_back(v);
    }
    if (doubt.empty()) return {};
    return FansOf(indices, adjacency, doubt);
}

void Append(std::string& text, const std::string& line) {
    text += line + "\n";
}

ID3DXBuffer* TextBuffer(const std::string& text) {
    return text.empty() ? nullptr : MakeBuffer(text.c_str(), text.size() + 1);
}

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXCleanMesh(D3DXCLEANTYPE CleanType, ID3DXMesh* pMeshIn, const DWORD* pAdjacencyIn,
                             ID3DXMesh** ppMeshOut, DWORD* pAdjacencyOut, ID3DXBuffer** ppErrorsAndWarnings) {
    using namespace platform::d3dx9;
    if (ppMeshOut) *ppMeshOut = nullptr;
    if (ppErrorsAndWarnings) *ppErrorsAndWarnings = nullptr;
    Mesh* mesh = AsMesh(pMeshIn);
    return platform::GuardEntry([&]() -> HRESULT {
        if (!mesh || !pAdjacencyIn || !ppMeshOut) return D3DERR_INVALIDCALL;
        const DWORD faces = mesh->GetNumFaces(), stride = mesh->GetNumBytesPerVertex();
        std::vector<DWORD> indices = mesh->ReadIndices();
        if (!AllBelow(indices, mesh->GetNumVertices())) return D3DERR_INVALIDCALL;
        std::vector<DWORD> adjacency(pAdjacencyIn, pAdjacencyIn + static_cast<size_t>(faces) * 3);
        if (!NeighboursInRange(adjacency, faces)) return D3DERR_INVALIDCALL;
        // The copies are listed by the vertex they copy (a copy of a copy by its original), and
        // the vertices go straight from buffer to buffer, the copies after them.
        const DWORD original = mesh->GetNumVertices();
        DWORD vertexCount = original;
        std::vector<DWORD> copiedFrom;
        std::string report;
        const auto copyVertex = [&](DWORD v) {
            copiedFrom.push_back(v < original ? v : copiedFrom[v - original]);
            return vertexCount++;
        };

        if (CleanType & D3DXCLEAN_BACKFACING) {
            for (auto [f, g] : BackToBackPairs(adjacency, faces)) {
                for (int k = 0; k < 3; ++k) {
                    DWORD& corner = indices[static_cast<size_t>(g) * 3 + k];
                    const DWORD* ff = &indices[static_cast<size_t>(f) * 3];
                    if (corner == ff[0] || corner == ff[1] || corner == ff[2]) corner = copyVertex(corner);
                }
                for (int k = 0; k < 3; ++k) {
                    adjacency[static_cast<size_t>(f) * 3 + k] = D3DX_ADJACENCY_NONE;
                    adjacency[static_cast<size_t>(g) * 3 + k] = D3DX_ADJACENCY_NONE;
                }
                Append(report, "Back-to-back faces " + std::to_string(f) + " and " + std::to_string(g) +
                                   " separated.");
            }
        }
        if (CleanType & D3DXCLEAN_BOWTIES) {
            for (const Fan& fan : ExtraFans(indices, adjacency, vertexCount)) {
                const DWORD copy = copyVertex(fan.vertex);
                for (DWORD f : fan.faces)
                    for (int k = 0; k < 3; ++k)
                        if (indices[static_cast<size_t>(f) * 3 + k] == fan.vertex)
                            indices[static_cast<size_t>(f) * 3 + k] = copy;
                Append(report, "Bowtie at vertex " + std::to_string(fan.vertex) + " split into vertex " +
                                   std::to_string(copy) + ".");
            }
        }

        // Nothing to copy: the mesh itself is the cleaned one (with a reference more), so that a
        // sound mesh, the common case, is not copied buffer by buffer.
        if (copiedFrom.empty()) {
            std::vector<D3DXATTRIBUTERANGE> table = mesh->attributeTable();
            RecomputeVertexRanges(table, indices);
            mesh->SetTable(std::move(table));
            if (pAdjacencyOut) std::copy(adjacency.begin(), adjacency.end(), pAdjacencyOut);
            if (ppErrorsAndWarnings) *ppErrorsAndWarnings = TextBuffer(report);
            mesh->AddRef();
            *ppMeshOut = mesh;
            return D3D_OK;
        }

        IDirect3DDevice9* device = mesh->device();
        ID3DXMesh* created = nullptr;
        HRESULT hr = D3DXCreateMesh(faces, vertexCount, mesh->GetOptions(), mesh->declaration().data(),
                                    device, &created);
        if (FAILED(hr)) return hr;
        Mesh* out = AsMesh(created);
        const platform::UndoOnThrow drop([&] { out->Release(); });
        {
            void* from = nullptr;
            void* to = nullptr;
            hr = mesh->LockVertexBuffer(D3DLOCK_READONLY, &from);
            if (SUCCEEDED(hr)) {
                hr = out->LockVertexBuffer(0, &to);
                if (SUCCEEDED(hr)) {
                    const BYTE* source = static_cast<const BYTE*>(from);
                    BYTE* target = static_cast<BYTE*>(to);
                    std::memcpy(target, source, static_cast<size_t>(original) * stride);
                    for (size_t c = 0; c < copiedFrom.size(); ++c)
                        std::memcpy(target + (original + c) * stride, source + size_t{copiedFrom[c]} * stride,
                                    stride);
                    out->UnlockVertexBuffer();
                }
                mesh->UnlockVertexBuffer();
            }
        }
        if (SUCCEEDED(hr)) hr = out->WriteIndices(indices);
        if (FAILED(hr)) {
            out->Release();
            return hr;
        }
        out->attributes() = mesh->attributes();
        std::vector<D3DXATTRIBUTERANGE> table = mesh->attributeTable();
        RecomputeVertexRanges(table, indices);
        out->SetTable(std::move(table));
        if (pAdjacencyOut) std::copy(adjacency.begin(), adjacency.end(), pAdjacencyOut);
        if (ppErrorsAndWarnings) *ppErrorsAndWarnings = TextBuffer(report);
        *ppMeshOut = out;
        return D3D_OK;
    });
}

HRESULT WINAPI D3DXValidMesh(ID3DXMesh* pMeshIn, const DWORD* pAdjacency, ID3DXBuffer** ppErrorsAndWarnings) {
    using namespace platform::d3dx9;
    if (ppErrorsAndWarnings) *ppErrorsAndWarnings = nullptr;
    return platform::GuardEntry([&]() -> HRESULT {
        Mesh* mesh = AsMesh(pMeshIn);
        if (!mesh) return D3DERR_INVALIDCALL;
        const DWORD faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();
        const std::vector<DWORD> indices = mesh->ReadIndices();
        std::string report;
        for (DWORD f = 0; f < faces; ++f)
            for (int k = 0; k < 3; ++k)
                if (indices[f * 3 + k] >= vertices)
                    Append(report, "Face " + std::to_string(f) + " uses vertex " +
                                       std::to_string(indices[f * 3 + k]) + ", which does not exist.");
        if (report.empty() && pAdjacency) {
            const std::vector<DWORD> adjacency(pAdjacency, pAdjacency + static_cast<size_t>(faces) * 3);
            for (DWORD f = 0; f < faces; ++f)
                for (int k = 0; k < 3; ++k) {
                    const DWORD g = adjacency[f * 3 + k];
                    if (g == D3DX_ADJACENCY_NONE) continue;
                    if (g >= faces || g == f)
                        Append(report, "Face " + std::to_string(f) + " has an invalid neighbour " +
                                           std::to_string(g) + ".");
                    else if (!Neighbours(adjacency.data(), g, f))
                        Append(report, "Faces " + std::to_string(f) + " and " + std::to_string(g) +
                                           " disagree about being neighbours.");
                }
            if (report.empty()) {
                for (auto [f, g] : BackToBackPairs(adjacency, faces))
                    Append(report,
                           "Faces " + std::to_string(f) + " and " + std::to_string(g) + " lie back to back.");
                for (const Fan& fan : ExtraFans(indices, adjacency, vertices))
                    Append(report, "Vertex " + std::to_string(fan.vertex) + " is a bowtie (face " +
                                       std::to_string(fan.faces.front()) + ").");
            }
        }
        if (ppErrorsAndWarnings) *ppErrorsAndWarnings = TextBuffer(report);
        return report.empty() ? D3D_OK : D3DXERR_INVALIDMESH;
    });
}
