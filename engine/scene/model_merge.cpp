// One model of the placed geometry of several objects, in world space: used to write a whole scene
// as one model.
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/object.h"

#include <cstring>

namespace {

// A copy of the animation (through its serialised form) under the placement.
KeyFrameAnimation_* PlacedCopy(const KeyFrameAnimation_* animation, const D3DXMATRIX& placement) {
    if (!animation) return nullptr;
    BYTE* bytes = nullptr;
    UINT size = 0;
    if (FAILED(SerializeKeyFrameAnimation(animation, &bytes, &size))) return nullptr;
    KeyFrameAnimation_* copy = nullptr;
    CreateKeyFrameAnimation(bytes, size, &copy, nullptr);
    delete[] bytes;
    if (copy) copy->Rebase(&placement);
    return copy;
}

// Parts of one render state in groups, in the order of their first members. The order of parts
// is only a tolerance test, not a strict order, so groups are found by comparing with each
// group's first member instead of sorting.
std::vector<std::vector<size_t>> GroupParts(const std::vector<ModelPartEntry>& parts) {
    std::vector<std::vector<size_t>> groups;
    for (size_t p = 0; p < parts.size(); ++p) {
        bool placed = false;
        for (auto& group : groups) {
            const ModelPartEntry* first = &parts[group[0]];
            if (!PartRenderStateLess(first, &parts[p]) && !PartRenderStateLess(&parts[p], first)) {
                group.push_back(p);
                placed = true;
                break;
            }
        }
        if (!placed) groups.push_back({p});
    }
    return groups;
}

} // namespace

Model_::Model_(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles, BYTE mergeParts,
               HRESULT* result)
    : LoadedPart_(nullptr) {
    Init();
    if (result) *result = E_FAIL;
    // Sizes, and the animation of a single object.
    size_t vertexTotal = 0, triangleTotal = 0, partTotal = 0, pointTotal = 0;
    for (UINT i = 0; i < count; ++i) {
        const Object_* o = objects ? objects[i] : nullptr;
        if (!o || !o->model) continue;
        partTotal += o->model->parts.size();
        pointTotal += o->model->points.size();
        for (size_t s = 0; s < o->model->SectionCount(); ++s)
            if (const QPXMesh_* section = o->model->Section(s); section && section->mesh) {
                vertexTotal += section->mesh->GetNumVertices();
                triangleTotal += section->mesh->GetNumFaces();
            }
    }
    KeyFrameAnimation_* animation = nullptr;
    BYTE flagByte = 0;
    BYTE byId = 0;
    if (count == 1 && objects && objects[0] && objects[0]->model) {
        animation = PlacedCopy(objects[0]->model->Animation(), *objects[0]->world);
        flagByte = objects[0]->model->modelByte;
        byId = objects[0]->model->BindingMode();
    }
    // Sized once from the totals.
    std::vector<ShortVertex> vertices;
    std::vector<uint32_t> triangles;
    std::vector<ModelPartEntry> merged;
    std::vector<float> pointRecords;
    vertices.reserve(vertexTotal);
    triangles.reserve(3 * triangleTotal);
    merged.reserve(partTotal);
    pointRecords.reserve(8 * pointTotal);
    for (UINT i = 0; i < count; ++i) {
        Object_* o = objects ? objects[i] : nullptr;
        if (!o || !o->model) continue;
        Model_& m = *o->model;
        o->MakeCurrent();
        std::vector<ModelPartEntry> copied = m.parts;
        const uint32_t objectTriangleBase = static_cast<uint32_t>(triangles.size() / 3);
        for (size_t s = 0; s < m.SectionCount(); ++s) {
            const QPXMesh_* section = m.Section(s);
            const uint32_t sectionBase = static_cast<uint32_t>(triangles.size() / 3);
            for (ModelPartEntry& part : copied)
                if (part.meshIndex == s) part.firstTriangle += sectionBase - objectTriangleBase;
            if (!section || !section->mesh) continue;
            LockedMeshBuffers locked;
            if (!LockMeshBuffers(section, &locked, true, true, true)) continue;
            const uint32_t vertexBase = static_cast<uint32_t>(vertices.size());
            const DWORD n = section->mesh->GetNumVertices();
            for (DWORD v = 0; v < n; ++v) {
                ModelVertex vertex;
                std::memcpy(&vertex, locked.vertices + static_cast<size_t>(v) * section->vertexSize,
                            sizeof vertex);
                D3DXVECTOR3 p;
                D3DXVec3TransformCoord(&p, &vertex.position, o->world);
                vertices.push_back({p, vertex.u, vertex.v});
            }
            const DWORD indexCount = 3 * section->mesh->GetNumFaces();
            for (DWORD k = 0; k < indexCount; ++k)
                triangles.push_back(vertexBase + locked.indices[k]);
            UnlockMeshBuffers(&locked);
        }
        // Parts in world space.
        D3DXMATRIX inverse, inverseTranspose;
        if (!D3DXMatrixInverse(&inverse, nullptr, o->world)) D3DXMatrixIdentity(&inverse);
        D3DXMatrixTranspose(&inverseTranspose, &inverse);
        for (size_t p = 0; p < copied.size(); ++p) {
            ModelPartEntry& part = copied[p];
            if (p < o->materials.size() && o->materials[p]) part.material = o->materials[p];
            part.firstTriangle += objectTriangleBase;
            part.meshIndex = 0;
            part.renderState = PartRenderState{};
            part.track = nullptr;
            if (part.hasMirrorPlane)
                D3DXPlaneTransform(&part.mirrorPlane, &part.mirrorPlane, &inverseTranspose);
            if (part.hasCullingPlane) {
                D3DXVec3TransformNormal(&part.planarNormal, &part.planarNormal, o->world);
                // The plane moves with the part, like the mirror plane; left in model space it
                // would cull the part by a plane it no longer lies in.
                D3DXPlaneTransform(&part.cullingPlane, &part.cullingPlane, &inverseTranspose);
            }
            D3DXVec3TransformNormal(&part.principalDirection, &part.principalDirection, o->world);
            merged.push_back(part);
        }
        // Points as they are: the second vector, the position, the scale, one float unused.
        for (const ModelPoint& point : m.points)
            pointRecords.insert(pointRecords.end(),
                                {point.second[0], point.second[1], point.second[2], point.position[0],
                                 point.position[1], point.position[2], point.scale, 0.0f});
    }
    // Parts of one render state become one part, their triangles packed one after another.
    if (mergeParts) {
        const auto groups = GroupParts(merged);
        if (groups.size() < merged.size()) {
            std::vector<ModelPartEntry> packedParts;
            std::vector<uint32_t> packed;
            packed.reserve(triangles.size());
            for (const auto& group : groups) {
                ModelPartEntry part = merged[group[0]];
                part.firstTriangle = static_cast<uint32_t>(packed.size() / 3);
                part.triangleCount = 0;
                for (size_t member : group) {
                    const ModelPartEntry& from = merged[member];
                    packed.insert(packed.end(),
                                  triangles.begin() + 3 * static_cast<size_t>(from.firstTriangle),
                                  triangles.begin() +
                                      3 * (static_cast<size_t>(from.firstTriangle) + from.triangleCount));
                    part.triangleCount += from.triangleCount;
                }
                packedParts.push_back(part);
            }
            merged.swap(packedParts);
            triangles.swap(packed);
        }
    }
    // Build regroups the vertices and triangles in place when it splits them, rather than
    // holding copies of both next to the meshes it makes.
    HRESULT built = E_FAIL;
    ModelBuildDesc desc;
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = triangles.data();
    desc.faceCount = static_cast<UINT>(triangles.size() / 3);
    desc.parts = merged.data();
    desc.partCount = static_cast<UINT>(merged.size());
    desc.animation = animation;
    desc.animationById = byId;
    desc.lightSources = pointRecords.empty() ? nullptr : pointRecords.data();
    desc.lightSourceCount = static_cast<UINT>(pointRecords.size() / 8);
    desc.maxVertices = maxVertices;
    desc.maxTriangles = maxTriangles;
    desc.result = &built;
    desc.handedShortVertices = &vertices;
    desc.handedIndices = &triangles;
    Build(desc);
    modelByte = flagByte;
    if (animation) animation->DropReference();
    if (result) *result = built;
}

HRESULT MergeObjectsToModel(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles,
                            Model_** model, BYTE mergeParts) {
    if (!model || (!objects && count)) return E_INVALIDARG;
    *model = nullptr;
    size_t partTotal = 0;
    for (UINT i = 0; i < count; ++i)
        if (objects[i] && objects[i]->model) partTotal += objects[i]->model->parts.size();
    if (partTotal == 0) return S_OK;
    HRESULT hr = E_FAIL;
    auto* made = new Model_(objects, count, maxVertices, maxTriangles, mergeParts, &hr);
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *model = made;
    return S_OK;
}
