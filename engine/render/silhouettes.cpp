// Outlines of model parts: the silhouette and border edges of each part as seen from a view, found
// on the CPU from the sections' triangles and adjacency for the model's current object, kept as an
// edge list (drawn as lines) or as per-triangle strip records (drawn with the stencil so that each
// line takes its triangle's colour).
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Finds, per model part, the triangle edges that outline it from a view, and draws the strip form
// of the result. BuildOutlines does the work for both public builders: it locks each section,
// moves the camera into part space, gives each face a facing value, then tests each edge against
// the face across it. The results stay in the part entries until the next build of the same form
// or the matching Free call. DrawSilhouetteStrips reads four indices and one segment count per
// triangle, so those two lists must stay in step.
constexpr uint32_t kTwoSided = kMaterialFlag4;
constexpr DWORD kNoNeighbour = 0xFFFFFFFF;

// What is locked of one section while its parts' outlines are found.
struct LockedSection {
    LockedMeshBuffers buffers;
    const DWORD* attributes = nullptr;
    const DWORD* adjacency = nullptr;
    ID3DXMesh* mesh = nullptr;

    // The attribute buffer is unlocked only if its lock succeeded, and clearing the pointer keeps
    // a second call from unlocking it twice. UnlockMeshBuffers runs in either case, including for
    // sections the locking loop did not reach.
    void Unlock() {
        if (attributes && mesh) mesh->UnlockAttributeBuffer();
        attributes = nullptr;
        UnlockMeshBuffers(&buffers);
    }
};

D3DXVECTOR3 PositionOf(const BYTE* vertices, UINT stride, uint16_t index) {
    D3DXVECTOR3 p;
    std::memcpy(&p, vertices + static_cast<size_t>(index) * stride, sizeof p);
    return p;
}

// Rotations of a face's corners that start the strip with its outline edges in a row: edge 0 is
// corners 0-1, edge 1 corners 1-2, edge 2 corners 2-0.
int FirstCorner(unsigned bits) {
    // Bits 0 and 2 are the one pair that does not run on from its lower edge: from corner 2 the
    // strip goes 2, 0, 1, so its first two segments are edges 2 and 0. Bits 0b011 start at corner
    // 0 and 0b110 at corner 1, which the tests below give already.
    if (bits == 0b101) return 2; // edges 2-0 and 0-1 run on from corner 2
    if (bits & 0b001) return 0;
    if (bits & 0b010) return 1;
    return 2;
}

// Builds the edge list (strips false) or the strip list of every part.
bool BuildOutlines(Model_& model, View_* view, bool strips) {
    const size_t sectionCount = model.SectionCount();
    // Everything that can be missing is checked before the first lock, so these returns have
    // nothing to undo and leave the earlier outlines as they were.
    if (!view || !model.MainData() || sectionCount == 0 || model.adjacency.size() < sectionCount)
        return false;
    for (size_t s = 0; s < sectionCount; ++s)
        if (!model.Section(s) || !model.Section(s)->mesh || !model.adjacency[s]) return false;

    D3DXVECTOR3 eye, target;
    view->GetCamera(&eye, &target, nullptr);
    const bool orthographic = view->Desc().orthographic != 0;
    std::vector<LockedSection> locked(sectionCount);
    bool ok = true;
    for (size_t s = 0; s < sectionCount && ok; ++s) {
        QPXMesh_* section = model.Section(s);
        LockedSection& l = locked[s];
        // Set before locking, because Unlock needs the mesh to give back the attribute buffer.
        l.mesh = section->mesh;
        ok = LockMeshBuffers(section, &l.buffers, true, true, true);
        DWORD* attributes = nullptr;
        if (ok) ok = SUCCEEDED(section->mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes));
        l.attributes = attributes;
        l.adjacency = static_cast<const DWORD*>(model.adjacency[s]->GetBufferPointer());
    }
    if (!ok) {
        for (LockedSection& l : locked)
            l.Unlock();
        return false;
    }

    Object_* instance = model.currentObject;
    std::vector<float> facing;
    for (size_t p = 0; p < model.parts.size(); ++p) {
        ModelPartEntry& part = model.parts[p];
        // Only the form being built is cleared, and before the skips below, so a part without
        // faces ends up empty instead of keeping outlines from an earlier view.
        if (strips) {
            part.silhouetteStrips.clear();
            part.silhouetteStripLengths.clear();
        } else {
            part.silhouetteEdges.clear();
        }
        if (part.triangleCount == 0 || part.meshIndex >= sectionCount) continue;
        QPXMesh_* section = model.Section(part.meshIndex);
        const LockedSection& l = locked[part.meshIndex];
        // The part's index doubles as its attribute id in the section, which is why faces are
        // compared with p further down.
        const D3DXATTRIBUTERANGE* range = section->RangeOf(static_cast<DWORD>(p));
        if (!range || range->FaceCount == 0) continue;
        // Eye and target in the part's space.
        D3DXMATRIX toPart;
        D3DXMatrixIdentity(&toPart);
        if (instance) {
            D3DXMATRIX world = *instance->world;
            if (part.track) {
                const D3DXMATRIX* animated = nullptr;
                EvaluateKeyFrameAnimation(model.Animation(), part.track, instance->clip,
                                          instance->animationTime, &animated);
                // Row vectors: the part's animation applies first, then the object's world matrix.
                // The inverse of the product takes the camera the other way, so the vertices can
                // be used untransformed.
                if (animated) world = *animated * world;
            }
            // A world matrix that cannot be inverted, such as one with a zero scale, falls back to
            // identity, and the camera is then used as it stands.
            if (!D3DXMatrixInverse(&toPart, nullptr, &world)) D3DXMatrixIdentity(&toPart);
        }
        D3DXVECTOR3 e, t;
        D3DXVec3TransformCoord(&e, &eye, &toPart);
        D3DXVec3TransformCoord(&t, &target, &toPart);
        // The object's own material for this part wins over the model's; a null or absent entry
        // falls back to the part's.
        Material_* material = instance && p < instance->materials.size() && instance->materials[p]
                                  ? instance->materials[p]
                                  : part.material;
        const bool twoSided = material && (material->flags & kTwoSided);
        // One facing value per face of the range.
        const DWORD first = range->FaceStart, count = range->FaceCount;
        const UINT stride = section->vertexSize;
        D3DXVECTOR3 orthographicDirection = e - t;
        D3DXVec3Normalize(&orthographicDirection, &orthographicDirection);
        // Indexed from the start of the range, not by face number. Faces of other parts keep 0,
        // but that value is not read, since the edge test checks the attribute first.
        facing.assign(count, 0.0f);
        for (DWORD k = 0; k < count; ++k) {
            const DWORD face = first + k;
            if (l.attributes[face] != p) continue;
            const uint16_t* corner = l.buffers.indices + 3 * static_cast<size_t>(face);
            const D3DXVECTOR3 a = PositionOf(l.buffers.vertices, stride, corner[0]);
            const D3DXVECTOR3 b = PositionOf(l.buffers.vertices, stride, corner[1]);
            const D3DXVECTOR3 c = PositionOf(l.buffers.vertices, stride, corner[2]);
            const D3DXVECTOR3 ab = b - a, ac = c - a;
            D3DXVECTOR3 n;
            D3DXVec3Cross(&n, &ab, &ac);
            D3DXVec3Normalize(&n, &n);
            // An orthographic view has one direction for all faces, from target to eye. In
            // perspective it runs from the face's first corner to the eye.
            D3DXVECTOR3 direction = orthographicDirection;
            if (!orthographic) {
                direction = e - a;
                D3DXVec3Normalize(&direction, &direction);
            }
            // The cosine between normal and view direction: positive towards the eye, negative
            // away, near 0 edge-on.
            facing[k] = D3DXVec3Dot(&n, &direction);
        }
        for (DWORD k = 0; k < count; ++k) {
            const DWORD face = first + k;
            if (l.attributes[face] != p) continue;
            const uint16_t* corner = l.buffers.indices + 3 * static_cast<size_t>(face);
            unsigned bits = 0;
            for (int edge = 0; edge < 3; ++edge) {
                // Adjacency holds three entries per face, in the same edge order as the corners:
                // entry 1 is the face across corners 1-2.
                const DWORD j = l.adjacency[3 * static_cast<size_t>(face) + edge];
                bool outline;
                bool listed = true;
                if (j == kNoNeighbour) {
                    // An open border counts when its face looks at the eye or is edge-on; a
                    // two-sided material keeps it from behind as well.
                    outline = twoSided || facing[k] > -1e-7f;
                } else if (j < first || j >= first + count || l.attributes[j] != p) {
                    // An edge shared with another part is an outline whichever way the faces look.
                    // The range test also keeps facing[j - first] below within bounds.
                    outline = true;
                } else {
                    // Opposite signs make the product negative: 0.5 and -0.2 give -0.1, an
                    // outline, while 0.5 and 0.4 give 0.2, an inner edge. The small positive limit
                    // also takes in pairs that are both almost edge-on, such as 0.005 and 0.005.
                    outline = facing[j - first] * facing[k] < 1e-4f;
                    // For faces 4 and 7, face 4 sees 7 and lists the edge; face 7 sees 4 and does
                    // not. Strips ignore this, because each triangle draws its own side.
                    listed = j >= face; // an inner edge is listed once, by its lower face
                }
                if (!outline) continue;
                bits |= 1u << edge;
                if (!strips && listed) {
                    part.silhouetteEdges.push_back(corner[edge]);
                    part.silhouetteEdges.push_back(corner[(edge + 1) % 3]);
                }
            }
            if (strips && bits) {
                // Four indices per record: the three corners from r on, then the first again. The
                // first three draw the triangle, and all four give up to three line segments. With
                // bits 0b101 the record is corners 2, 0, 1, 2 with a length of 2.
                const int r = FirstCorner(bits);
                for (int i = 0; i < 4; ++i)
                    part.silhouetteStrips.push_back(corner[(r + i) % 3]);
                part.silhouetteStripLengths.push_back(
                    static_cast<BYTE>((bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1)));
            }
        }
        part.silhouetteEdges.shrink_to_fit();
        part.silhouetteStrips.shrink_to_fit();
        part.silhouetteStripLengths.shrink_to_fit();
    }
    for (LockedSection& l : locked)
        l.Unlock();
    return true;
}

} // namespace

bool Model_::BuildSilhouetteEdges(View_* view) {
    return BuildOutlines(*this, view, false);
}

bool Model_::BuildSilhouetteStrips(View_* view) {
    return BuildOutlines(*this, view, true);
}

void Model_::FreeSilhouetteEdges() {
    // Swapping with an empty temporary gives the memory back; clear would keep the capacity.
    for (ModelPartEntry& part : parts)
        std::vector<uint16_t>().swap(part.silhouetteEdges);
}

void Model_::FreeSilhouetteStrips() {
    for (ModelPartEntry& part : parts) {
        std::vector<uint16_t>().swap(part.silhouetteStrips);
        std::vector<BYTE>().swap(part.silhouetteStripLengths);
    }
}

// For each record, marks the outline pixels in the stencil, fills the triangle only there, then
// wipes the marks. The caller must have bound the vertices and an index buffer holding this part's
// records from index 0. On return the stencil test is off, but its function, reference and
// operations stay as last set.
void QPXMesh_::DrawSilhouetteStrips(int32_t part) {
    if (!device || part < 0 || static_cast<size_t>(part) >= owner->parts.size()) return;
    const ModelPartEntry& entry = owner->parts[static_cast<size_t>(part)];
    const std::vector<uint16_t>& records = entry.silhouetteStrips;
    IDirect3DDevice9* d = device;
    d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    auto markWith = [d](DWORD reference) {
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_STENCILREF, reference);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        // Replacing on depth failure too marks the line's pixels even where the depth test rejects
        // them.
        d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE);
        d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_REPLACE);
    };
    markWith(2);
    for (size_t i = 0; i < entry.silhouetteStripLengths.size() && 4 * i + 3 < records.size(); ++i) {
        const uint16_t* r = records.data() + 4 * i;
        // The vertex range the draw call needs; corners 12, 7 and 9 give a low of 7 and a count of
        // 6. The fourth index repeats the first, so it cannot widen the range.
        const UINT low = std::min({r[0], r[1], r[2]});
        const UINT high = std::max({r[0], r[1], r[2]});
        const UINT segments = entry.silhouetteStripLengths[i];
        const UINT start = static_cast<UINT>(4 * i);
        if (segments) {
            markWith(2);
            d->DrawIndexedPrimitive(D3DPT_LINESTRIP, 0, low, high - low + 1, start, segments);
        }
        // The reference is still 2 here, so the triangle reaches only pixels its own lines marked,
        // and the keep operations leave those marks for the next step.
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, low, high - low + 1, start, 1);
        if (segments) {
            // Drawing the same segments again with reference 0 removes the marks; otherwise the
            // next triangle would also fill this one's lines.
            markWith(0);
            d->DrawIndexedPrimitive(D3DPT_LINESTRIP, 0, low, high - low + 1, start, segments);
        }
    }
    d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}
