// Mesh optimisation (attribute sort, compaction, vertex order) and vertex normals.
//
// D3DXMESHOPT_ATTRSORT sorts the faces by attribute, keeping their order within an attribute, and
// builds the attribute table with one range per attribute. D3DXMESHOPT_VERTEXCACHE and
// D3DXMESHOPT_STRIPREORDER imply the sort and renumber the vertices in order of first use; faces
// keep their sorted order. D3DXMESHOPT_COMPACT drops vertices that no face uses.
#include "platform/d3dx9/mesh_impl.h"

#include "platform/base/entry_guard.h"
#include "platform/d3dx9/face_measures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::d3dx9 {
namespace {

// Reworks a mesh's index, vertex and attribute data through two permutations, one of faces and one
// of vertices, both held as lists from new number to old. OptimizeInplace builds these lists,
// derives the new arrays from them in locals, writes the buffers and only then replaces the mesh's
// attributes and table. Optimize runs the same code on a clone, and the mask below decides which
// flag bits go to the optimiser and which to the cloning. D3DXComputeNormals stands apart: it sums
// weighted face normals per group of vertices and writes the normalised sums back into the vertex
// buffer.
constexpr DWORD kOptimizeFlags = D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE |
                                 D3DXMESHOPT_STRIPREORDER | D3DXMESHOPT_IGNOREVERTS | D3DXMESHOPT_DONOTSPLIT |
                                 D3DXMESHOPT_DEVICEINDEPENDENT;

// Opens a new range whenever the attribute differs from the last range's, so the input must be
// sorted or an attribute would get several ranges. Attributes 0, 0, 2 give attribute 0 from face 0
// with two faces and attribute 2 from face 2 with one. The vertex fields start at zero and are
// filled from the indices at the end.
std::vector<D3DXATTRIBUTERANGE> TableOfSorted(const std::vector<DWORD>& attributes,
                                              const std::vector<DWORD>& indices) {
    std::vector<D3DXATTRIBUTERANGE> table;
    for (DWORD f = 0; f < attributes.size(); ++f) {
        if (table.empty() || table.back().AttribId != attributes[f])
            table.push_back({attributes[f], f, 0, 0, 0});
        ++table.back().FaceCount;
    }
    RecomputeVertexRanges(table, indices);
    return table;
}

} // namespace

// Checks its arguments before it changes the mesh, then takes a short path if no face or vertex
// can move, or else builds both permutations and applies them. Both remaps handed back run from
// new number to old.
HRESULT Mesh::OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                              ID3DXBuffer** ppVertexRemap) {
    if (ppVertexRemap) *ppVertexRemap = nullptr;
    return platform::GuardEntry([&]() -> HRESULT {
        if ((Flags & D3DXMESHOPT_VERTEXCACHE) && (Flags & D3DXMESHOPT_STRIPREORDER))
            return D3DERR_INVALIDCALL;
        if (pAdjacencyOut && !pAdjacencyIn) return D3DERR_INVALIDCALL;
        // attributes_ is replaced as a whole further down, so the call is refused while the
        // attributes are locked.
        if (attributesLocked_) return D3DERR_INVALIDCALL;
        const DWORD faces = numFaces_, vertices = numVertices_;
        const std::vector<DWORD> indices = ReadIndices();
        // The indices serve as subscripts into arrays of one entry per vertex below, so one out of
        // range must be caught here.
        if (!AllBelow(indices, vertices)) return D3DERR_INVALIDCALL;
        const bool reorder = (Flags & (D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) != 0;
        const bool sort = reorder || (Flags & D3DXMESHOPT_ATTRSORT);
        // With IGNOREVERTS the vertices keep their numbers even if a reordering flag or COMPACT is
        // set; the faces are still sorted.
        const bool touchVertices = !(Flags & D3DXMESHOPT_IGNOREVERTS);

        // Faces already in attribute order (as meshes built part by part are) keep their order;
        // when the vertices keep theirs too, nothing moves: only the table and the adjacency's
        // entries past the faces (which become none) change.
        const bool inOrder = !sort || std::is_sorted(attributes_.begin(), attributes_.end());
        if (inOrder && !reorder && !(touchVertices && (Flags & D3DXMESHOPT_COMPACT))) {
            if (vertices == 0) return D3DERR_INVALIDCALL; // no face uses any vertex
            // Without a sort the existing ranges keep their faces, and only their vertex spans are
            // worked out again.
            if (sort)
                table_ = TableOfSorted(attributes_, indices);
            else
                RecomputeVertexRanges(table_, indices);
            if (pAdjacencyOut)
                for (size_t i = 0; i < static_cast<size_t>(faces) * 3; ++i)
                    pAdjacencyOut[i] = pAdjacencyIn[i] < faces ? pAdjacencyIn[i] : D3DX_ADJACENCY_NONE;
            if (pFaceRemap) std::iota(pFaceRemap, pFaceRemap + faces, 0u);
            if (ppVertexRemap) {
                std::vector<DWORD> same(vertices);
                std::iota(same.begin(), same.end(), 0u);
                *ppVertexRemap = MakeBuffer(same.data(), same.size() * sizeof(DWORD));
            }
            return D3D_OK;
        }

        // Attributes 1, 0, 1, 0 give the order 1, 3, 0, 2: the stable sort keeps faces 1 and 3,
        // and faces 0 and 2, in their old sequence.
        std::vector<DWORD> faceOrder(faces); // new face -> old face
        std::iota(faceOrder.begin(), faceOrder.end(), 0u);
        if (!inOrder)
            std::stable_sort(faceOrder.begin(), faceOrder.end(),
                             [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });

        // No new number can equal this marker, since the highest possible one is one less than the
        // vertex count.
        constexpr DWORD kUnset = 0xFFFFFFFF;
        std::vector<DWORD> newOfOld(vertices, kUnset), oldOfNew;
        oldOfNew.reserve(vertices);
        // Numbers are handed out as the sorted faces are walked, so indices 5, 2, 7 and 2, 5, 3
        // turn into 0, 1, 2 and 1, 0, 3.
        if (touchVertices && reorder) {
            for (DWORD f : faceOrder)
                for (int k = 0; k < 3; ++k) {
                    const DWORD v = indices[static_cast<size_t>(f) * 3 + k];
                    if (newOfOld[v] == kUnset)
                        newOfOld[v] = static_cast<DWORD>(oldOfNew.size()), oldOfNew.push_back(v);
                }
        } else if (touchVertices && (Flags & D3DXMESHOPT_COMPACT)) {
            // Compaction alone keeps the surviving vertices in their old relative order: if 0, 2
            // and 3 are used, they become 0, 1 and 2.
            std::vector<bool> used(vertices, false);
            for (DWORD i : indices)
                used[i] = true;
            for (DWORD v = 0; v < vertices; ++v)
                if (used[v]) newOfOld[v] = static_cast<DWORD>(oldOfNew.size()), oldOfNew.push_back(v);
        }
        // Without compaction the vertices still unnumbered follow the numbered ones in old order.
        // If neither branch above ran, this yields the identity. With compaction they stay unset,
        // which is harmless because no index refers to them.
        if (!(touchVertices && (Flags & D3DXMESHOPT_COMPACT)))
            for (DWORD v = 0; v < vertices; ++v)
                if (newOfOld[v] == kUnset)
                    newOfOld[v] = static_cast<DWORD>(oldOfNew.size()), oldOfNew.push_back(v);
        if (oldOfNew.empty()) return D3DERR_INVALIDCALL; // no face uses any vertex

        std::vector<DWORD> newIndices(indices.size()), newAttributes(faces), newOfOldFace(faces);
        for (DWORD n = 0; n < faces; ++n) {
            const DWORD f = faceOrder[n];
            // This is the inverse of faceOrder, needed to translate neighbours: the order 1, 3, 0,
            // 2 gives 2, 0, 3, 1.
            newOfOldFace[f] = n;
            newAttributes[n] = attributes_[f];
            for (int k = 0; k < 3; ++k)
                newIndices[static_cast<size_t>(n) * 3 + k] =
                    newOfOld[indices[static_cast<size_t>(f) * 3 + k]];
        }
        // The result is gathered apart from pAdjacencyOut because entries are read in permuted
        // order; a caller passing one array for both would otherwise have entries overwritten
        // before they are read.
        std::vector<DWORD> newAdjacency;
        if (pAdjacencyOut) {
            newAdjacency.resize(static_cast<size_t>(faces) * 3);
            for (DWORD n = 0; n < faces; ++n)
                for (int k = 0; k < 3; ++k) {
                    // Corners are not rotated within a face, so the neighbour stays at edge k and
                    // only its face number is translated.
                    const DWORD g = pAdjacencyIn[static_cast<size_t>(faceOrder[n]) * 3 + k];
                    newAdjacency[static_cast<size_t>(n) * 3 + k] =
                        g < faces ? newOfOldFace[g] : D3DX_ADJACENCY_NONE;
                }
        }

        // Vertices that keep their places are not copied round.
        bool sameVertices = oldOfNew.size() == vertices;
        for (DWORD n = 0; sameVertices && n < vertices; ++n)
            sameVertices = oldOfNew[n] == n;
        HRESULT hr = D3D_OK;
        if (!sameVertices) {
            // The old contents are read out before the resize, as the copy below picks vertices
            // from any old position.
            const std::vector<BYTE> oldBytes = ReadVertices();
            std::vector<BYTE> newBytes(oldOfNew.size() * vertexSize_);
            for (size_t n = 0; n < oldOfNew.size(); ++n)
                std::memcpy(newBytes.data() + n * vertexSize_,
                            oldBytes.data() + static_cast<size_t>(oldOfNew[n]) * vertexSize_, vertexSize_);
            hr = ResizeVertices(static_cast<DWORD>(oldOfNew.size()));
            if (SUCCEEDED(hr)) hr = WriteVertices(newBytes);
        }
        if (SUCCEEDED(hr)) hr = WriteIndices(newIndices);
        if (FAILED(hr)) return hr;
        attributes_ = std::move(newAttributes);
        // The table is built from the attributes just moved in and from the new indices, so it has
        // to come after the move.
        if (sort)
            table_ = TableOfSorted(attributes_, newIndices);
        else
            RecomputeVertexRanges(table_, newIndices);

        if (pAdjacencyOut) std::copy(newAdjacency.begin(), newAdjacency.end(), pAdjacencyOut);
        if (pFaceRemap) std::copy(faceOrder.begin(), faceOrder.end(), pFaceRemap);
        // The buffer has one entry per remaining vertex, so after compaction it is shorter than
        // the old vertex count.
        if (ppVertexRemap) *ppVertexRemap = MakeBuffer(oldOfNew.data(), oldOfNew.size() * sizeof(DWORD));
        return D3D_OK;
    });
}

// Works on a clone. Flag bits outside kOptimizeFlags are passed on as options for creating it, the
// others steer the optimisation. If that fails the clone is released and *ppOptMesh stays null.
HRESULT Mesh::Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                       ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) {
    if (!ppOptMesh) return D3DERR_INVALIDCALL;
    *ppOptMesh = nullptr;
    ID3DXMesh* clone = nullptr;
    HRESULT hr = CloneMesh(Flags & ~kOptimizeFlags, declaration_.data(), device_, &clone);
    if (FAILED(hr)) return hr;
    hr = clone->OptimizeInplace(Flags & kOptimizeFlags, pAdjacencyIn, pAdjacencyOut, pFaceRemap,
                                ppVertexRemap);
    if (FAILED(hr)) {
        clone->Release();
        return hr;
    }
    *ppOptMesh = clone;
    return D3D_OK;
}

} // namespace platform::d3dx9

// Needs a position and a three-float normal in the vertex declaration, because the result is
// stored as exactly three floats.
HRESULT WINAPI D3DXComputeNormals(ID3DXBaseMesh* pMesh, const DWORD* pAdjacency) {
    using namespace platform::d3dx9;
    return platform::GuardEntry([&]() -> HRESULT {
        Mesh* mesh = AsMesh(pMesh);
        if (!mesh || mesh->positionOffset() < 0) return D3DERR_INVALIDCALL;
        const D3DVERTEXELEMENT9* normal = mesh->Element(D3DDECLUSAGE_NORMAL, 0);
        if (!normal || normal->Type != D3DDECLTYPE_FLOAT3) return D3DERR_INVALIDCALL;
        const std::vector<DWORD> indices = mesh->ReadIndices();
        const std::vector<D3DXVECTOR3> positions = mesh->ReadPositions();
        const DWORD vertices = mesh->GetNumVertices();
        if (!AllBelow(indices, vertices)) return D3DERR_INVALIDCALL;
        // Maps each vertex to the slot of sums it adds to. Vertices with the same slot end up with
        // the same normal; without adjacency each vertex has its own, so split vertices are not
        // smoothed together.
        std::vector<DWORD> group;
        if (pAdjacency) {
            group = PointRepsFromAdjacency(positions, indices, pAdjacency);
        } else {
            group.resize(vertices);
            std::iota(group.begin(), group.end(), 0u);
        }

        // Each face adds its unit normal to its corners, weighted by the corner angle. A corner's
        // two edges are the face's unit edges, the one arriving there turned round: negating is
        // exact, so the angles are those of normalising each corner's edges on their own.
        std::vector<D3DXVECTOR3> sums(vertices, D3DXVECTOR3(0.f, 0.f, 0.f));
        const size_t faces = indices.size() / 3;
        size_t f = 0;
#if defined(PLATFORM_D3DX9_FACE_MEASURES)
        // Four faces at a time (face_measures.h); the arc cosines and the sums stay per corner,
        // face after face.
        const auto positionOf = [&](DWORD v) -> const D3DXVECTOR3& { return positions[v]; };
        // Stops when fewer than four faces are left and leaves them to the loop below: with 10
        // faces, two blocks cover 0 to 7 and the loop takes 8 and 9. Both loops share f.
        for (; f + 4 <= faces; f += 4) {
            FaceBlock block;
            MeasureFaces(&indices[f * 3], positionOf, &block);
            for (int l = 0; l < 4; ++l) {
                // A face without area has no normal direction and adds nothing, the same rule as
                // in the single-face loop.
                if (block.lengthSq[l] == 0.f) continue;
                const D3DXVECTOR3 n(block.normal[0][l], block.normal[1][l], block.normal[2][l]);
                for (int k = 0; k < 3; ++k)
                    sums[group[indices[(f + l) * 3 + k]]] += n * std::acos(block.cosine[k][l]);
            }
        }
#endif
        for (; f < faces; ++f) {
            const DWORD v[3] = {indices[f * 3], indices[f * 3 + 1], indices[f * 3 + 2]};
            const D3DXVECTOR3 e1 = positions[v[1]] - positions[v[0]], e2 = positions[v[2]] - positions[v[0]];
            D3DXVECTOR3 n = Cross(e1, e2);
            if (LengthSq(n) == 0.f) continue;
            n = Unit(n);
            // unitEdge[k] runs from corner k to the next, so the edge arriving at corner k is
            // number (k + 2) % 3. At corner 0 that is edge 2, from corner 2 to 0, which negated
            // points from 0 to 2.
            const D3DXVECTOR3 unitEdge[3] = {Unit(e1), Unit(positions[v[2]] - positions[v[1]]),
                                             Unit(positions[v[0]] - positions[v[2]])};
            for (int k = 0; k < 3; ++k) {
                const D3DXVECTOR3& a = unitEdge[k];
                const D3DXVECTOR3 b = -unitEdge[(k + 2) % 3];
                // Rounding can push the dot product of two unit vectors just past 1, where acos
                // returns NaN and would spoil the whole sum. The angle as weight makes the result
                // independent of how a flat area is split: two 45 degree corners count as much as
                // one of 90.
                const float angle = std::acos(std::clamp(Dot(a, b), -1.f, 1.f));
                sums[group[v[k]]] += n * angle;
            }
        }
        // Only the normals are written, in place.
        const DWORD stride = mesh->GetNumBytesPerVertex();
        // Reading and summing are finished by now, so the buffer is locked only for the writing,
        // and a failed lock leaves the normals as they were.
        void* locked = nullptr;
        const HRESULT hr = mesh->LockVertexBuffer(0, &locked);
        if (FAILED(hr)) return hr;
        BYTE* bytes = static_cast<BYTE*>(locked);
        for (DWORD v = 0; v < vertices; ++v) {
            const D3DXVECTOR3 n = Unit(sums[group[v]]);
            std::memcpy(bytes + static_cast<size_t>(v) * stride + normal->Offset, &n, sizeof n);
        }
        return mesh->UnlockVertexBuffer();
    });
}
