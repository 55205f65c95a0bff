// Crease-angle normals and the helpers that work on a model's device geometry: part splitting for
// device limits, vertex transformation and the vertex exchange for hit tests.
#include "engine/render/model_geometry.h"

#include "engine/scene/material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Splitting parts

bool SplitPartsForDeviceLimits(const uint32_t* indices, std::vector<ModelPartEntry>& parts, UINT maxSpan,
                               UINT maxTriangles) {
    auto spanOf = [&](uint64_t first, uint64_t count, uint32_t& lo, uint32_t& hi) {
        lo = std::numeric_limits<uint32_t>::max();
        hi = 0;
        for (uint64_t i = 3 * first; i < 3 * (first + count); ++i) {
            lo = std::min(lo, indices[i]);
            hi = std::max(hi, indices[i]);
        }
    };
    bool needed = false;
    for (const ModelPartEntry& part : parts) {
        if (part.triangleCount == 0) continue;
        uint32_t lo, hi;
        spanOf(part.firstTriangle, part.triangleCount, lo, hi);
        needed = needed || part.triangleCount > maxTriangles || uint64_t{hi} - lo + 1 > maxSpan;
    }
    if (!needed) return true;

    std::vector<ModelPartEntry> split;
    std::vector<Material_*> added; // references the pieces took, given back on failure
    auto undo = [&] {
        for (Material_* m : added)
            m->Release();
        return false;
    };
    for (const ModelPartEntry& part : parts) {
        // Parts without triangles go; a part that carries line segments stays so they are kept.
        if (part.triangleCount == 0) {
            if (part.lineCount) split.push_back(part);
            continue;
        }
        ModelPartEntry piece = part;
        piece.triangleCount = 0;
        uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
        for (uint64_t t = part.firstTriangle; t < uint64_t{part.firstTriangle} + part.triangleCount; ++t) {
            uint32_t tlo, thi;
            spanOf(t, 1, tlo, thi);
            if (uint64_t{thi} - tlo + 1 > maxSpan) return undo();
            const uint32_t nlo = std::min(lo, tlo), nhi = std::max(hi, thi);
            if (piece.triangleCount > 0 &&
                (uint64_t{nhi} - nlo + 1 > maxSpan || piece.triangleCount >= maxTriangles)) {
                split.push_back(piece);
                piece = part;
                piece.firstTriangle = static_cast<uint32_t>(t);
                piece.triangleCount = 0;
                piece.lineCount = 0; // the segments stay with the first piece
                if (piece.material) {
                    piece.material->AddRef();
                    added.push_back(piece.material);
                }
                lo = tlo;
                hi = thi;
            } else {
                lo = nlo;
                hi = nhi;
            }
            ++piece.triangleCount;
        }
        split.push_back(piece);
    }
    // Dropped parts give their references back.
    for (const ModelPartEntry& part : parts)
        if (part.triangleCount == 0 && part.lineCount == 0 && part.material) part.material->Release();
    parts.swap(split);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Crease-angle normals

namespace {

struct CreaseVertex {
    D3DXVECTOR3 position;
    float u, v;
};

D3DXVECTOR3 FaceNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& d) {
    D3DXVECTOR3 n((d.z - a.z) * (b.y - a.y) - (d.y - a.y) * (b.z - a.z),
                  (d.x - a.x) * (b.z - a.z) - (d.z - a.z) * (b.x - a.x),
                  (d.y - a.y) * (b.x - a.x) - (d.x - a.x) * (b.y - a.y));
    D3DXVec3Normalize(&n, &n);
    return n;
}

// The settings that a rebuild keeps.
struct SavedSettings {
    float levelOfDetailFactor;
    float scale;
    BYTE modelFlags[4];
    float modelValue;
    BYTE modelByte;
    BYTE createdAsIs;
    int32_t setting;
    float creaseAngle;
    std::string name;
    std::string nameList;
    UINT nameCount;
    std::vector<ModelTextEntry> textEntries;
    PointRecordList pointRecords;
    ParameterScale parameterScale;
};

SavedSettings Save(const Model_& m) {
    SavedSettings s{m.levelOfDetailFactor,
                    m.scale,
                    {},
                    m.modelValue,
                    m.modelByte,
                    m.createdAsIs,
                    m.setting,
                    m.creaseAngle,
                    m.name,
                    m.nameList,
                    m.nameCount,
                    m.textEntries,
                    m.pointRecords,
                    m.parameterScale};
    std::memcpy(s.modelFlags, m.modelFlags, sizeof s.modelFlags);
    return s;
}

void Restore(Model_& m, const SavedSettings& s) {
    m.levelOfDetailFactor = s.levelOfDetailFactor;
    m.scale = s.scale;
    std::memcpy(m.modelFlags, s.modelFlags, sizeof s.modelFlags);
    m.modelValue = s.modelValue;
    m.modelByte = s.modelByte;
    m.createdAsIs = s.createdAsIs;
    m.setting = s.setting;
    m.creaseAngle = s.creaseAngle;
    m.name = s.name;
    m.nameList = s.nameList;
    m.nameCount = s.nameCount;
    m.textEntries = s.textEntries;
    m.pointRecords = s.pointRecords;
    m.parameterScale = s.parameterScale;
}

// Splits the vertices of the triangles so that faces meeting more sharply than the angle (cos c)
// no longer share a vertex.
void SplitAtCreases(std::vector<CreaseVertex>& vertices, std::vector<uint32_t>& triangles, float c) {
    const size_t vertexCount = vertices.size();
    const size_t faceCount = triangles.size() / 3;
    // Triangles of each vertex, in triangle order.
    std::vector<uint32_t> start(vertexCount + 1, 0);
    for (uint32_t index : triangles)
        ++start[index + 1];
    for (size_t v = 0; v < vertexCount; ++v)
        start[v + 1] += start[v];
    std::vector<uint32_t> uses(triangles.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t f = 0; f < faceCount; ++f)
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = triangles[3 * f + k];
            // A corner repeated in one triangle counts once.
            if (fill[v] > start[v] && uses[fill[v] - 1] == f) continue;
            uses[fill[v]++] = static_cast<uint32_t>(f);
        }
    std::vector<D3DXVECTOR3> normals(faceCount);
    for (size_t f = 0; f < faceCount; ++f)
        normals[f] = FaceNormal(vertices[triangles[3 * f]].position, vertices[triangles[3 * f + 1]].position,
                                vertices[triangles[3 * f + 2]].position);
    // The groups are decided on the triangles as they were: a copy made for one vertex does not
    // change which triangles meet at the next.
    const std::vector<uint32_t> original = triangles;
    auto contains = [&](uint32_t f, uint32_t v) {
        return original[3 * f] == v || original[3 * f + 1] == v || original[3 * f + 2] == v;
    };
    // The corner of f other than v and q.
    auto otherCorner = [&](uint32_t f, uint32_t v, uint32_t q) {
        for (int k = 0; k < 3; ++k)
            if (original[3 * f + k] != v && original[3 * f + k] != q) return original[3 * f + k];
        return q;
    };
    std::vector<uint32_t> group;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint32_t first = start[v], count = fill[v] - start[v];
        if (count < 2) continue;
        group.assign(count, 0);
        for (uint32_t i = 0; i < count; ++i)
            group[i] = i; // each triangle leads its own group
        for (uint32_t i = 0; i < count; ++i) {
            if (group[i] != i) continue;
            const uint32_t fi = uses[first + i];
            uint32_t corners[2];
            int n = 0;
            for (int k = 0; k < 3 && n < 2; ++k)
                if (original[3 * fi + k] != v) corners[n++] = original[3 * fi + k];
            if (n < 2) continue;
            uint32_t q = corners[0], e = corners[1];
            D3DXVECTOR3 qNormal = normals[fi], eNormal = normals[fi];
            for (uint32_t j = i + 1; j < count; ++j) {
                if (group[j] != j) continue;
                const uint32_t fj = uses[first + j];
                if (D3DXVec3Dot(&qNormal, &normals[fj]) >= c && contains(fj, q)) {
                    group[j] = i;
                    qNormal = normals[fj];
                    q = otherCorner(fj, v, q);
                } else if (D3DXVec3Dot(&eNormal, &normals[fj]) >= c && contains(fj, e)) {
                    group[j] = i;
                    eNormal = normals[fj];
                    e = otherCorner(fj, v, e);
                }
            }
        }
        // The first group keeps v; every further group gets a copy.
        const uint32_t keeper = group[0];
        for (uint32_t i = 0; i < count; ++i) {
            if (group[i] != i || i == keeper) continue;
            const uint32_t copy = static_cast<uint32_t>(vertices.size());
            vertices.push_back(vertices[v]);
            for (uint32_t j = i; j < count; ++j)
                if (group[j] == i)
                    for (int k = 0; k < 3; ++k)
                        if (original[3 * uses[first + j] + k] == v) triangles[3 * uses[first + j] + k] = copy;
        }
    }
}

} // namespace

bool Model_::RecomputeNormals(float angle, Model_** out) {
    createdAsIs = 0;
    if (angle == 0.0f && !out) return true;
    const DeviceSpecificModelData_* data = MainData();
    if (!data || data->meshes.empty()) return false;
    if (angle < 0.0f || angle > kMaxCreaseAngle) angle = kDefaultCreaseAngle;

    // The geometry of every section as one vertex and one triangle array.
    std::vector<CreaseVertex> vertices;
    std::vector<uint32_t> triangles;
    std::vector<ModelPartEntry> copied = parts;
    std::vector<uint32_t> triangleBase(data->meshes.size(), 0);
    for (size_t s = 0; s < data->meshes.size(); ++s) {
        triangleBase[s] = static_cast<uint32_t>(triangles.size() / 3);
        const QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) continue;
        LockedMeshBuffers locked;
        if (!LockMeshBuffers(section, &locked, false, true, true)) continue;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        const DWORD count = section->mesh->GetNumVertices();
        for (DWORD i = 0; i < count; ++i) {
            ModelVertex vertex;
            std::memcpy(&vertex, locked.vertices + static_cast<size_t>(i) * section->vertexSize,
                        sizeof vertex);
            vertices.push_back({vertex.position, vertex.u, vertex.v});
        }
        const DWORD indexCount = section->mesh->GetNumFaces() * 3;
        for (DWORD i = 0; i < indexCount; ++i)
            triangles.push_back(base + locked.indices[i]);
        UnlockMeshBuffers(&locked);
    }
    for (ModelPartEntry& part : copied)
        if (part.meshIndex < triangleBase.size()) part.firstTriangle += triangleBase[part.meshIndex];

    // Settings and line vertices survive the rebuild.
    const SavedSettings saved = Save(*this);
    const std::vector<ModelPoint> savedPoints = points;
    UINT lineCount = 0;
    ModelVertex* lineCopy = nullptr;
    GetLineVertices(&lineCount, &lineCopy);
    std::unique_ptr<ModelVertex[]> lines(lineCopy);

    // 6 and 7.
    SplitAtCreases(vertices, triangles, std::cos(angle));

    std::vector<ShortVertex> shortVertices(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        shortVertices[i] = {vertices[i].position, vertices[i].u, vertices[i].v};
    std::vector<float> lightRecords;
    for (const ModelPoint& p : savedPoints)
        lightRecords.insert(lightRecords.end(), {p.second[0], p.second[1], p.second[2], p.position[0],
                                                 p.position[1], p.position[2], p.scale, 0.0f});
    HRESULT result = E_FAIL;
    ModelBuildDesc desc;
    desc.turned = modelFlags[0];
    desc.flagB = modelFlags[1];
    desc.flagC = modelFlags[2];
    desc.shortVertices = shortVertices.data();
    desc.vertexCount = static_cast<UINT>(shortVertices.size());
    desc.indices = triangles.data();
    desc.faceCount = static_cast<UINT>(triangles.size() / 3);
    desc.parts = copied.data();
    desc.partCount = static_cast<UINT>(copied.size());
    desc.animation = Animation();
    desc.animationById = BindingMode();
    desc.lineVertices = lines.get();
    desc.lineCount = lineCount / 2;
    desc.lightSources = lightRecords.empty() ? nullptr : lightRecords.data();
    desc.lightSourceCount = static_cast<UINT>(savedPoints.size());
    // The split decided which corners share a vertex; joining coincident vertices again when the
    // normals are computed would smooth the creases away.
    desc.normalsPerVertex = 1;
    desc.result = &result;
    if (out) {
        auto* made = new Model_(desc, nullptr);
        Restore(*made, saved);
        *out = made;
        return true;
    }
    // The copied parts keep their materials alive while the old parts let go of them.
    KeyFrameAnimation_* animation = Animation();
    if (animation) animation->AddReference();
    for (const ModelPartEntry& part : copied)
        if (part.material) part.material->AddRef();
    ReleaseGeometry();
    Build(desc);
    for (const ModelPartEntry& part : copied)
        if (part.material) part.material->Release();
    if (animation) animation->DropReference();
    Restore(*this, saved);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Vertex transformation and exchange

void Model_::TransformVertices(void* context, VertexTransformFn fn) {
    auto* data = MainData();
    if (!data || data->meshes.empty() || !fn) return;
    for (size_t s = 0; s < data->meshes.size(); ++s) {
        QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) continue;
        if (s < data->extras.size() && data->extras[s]) {
            if (--data->extras[s]->refCount == 0) delete data->extras[s];
            data->extras[s] = nullptr;
        }
        void* locked = nullptr;
        if (FAILED(section->mesh->LockVertexBuffer(0, &locked))) continue;
        const DWORD count = section->mesh->GetNumVertices();
        for (DWORD i = 0; i < count; ++i) {
            auto* vertex = reinterpret_cast<ModelVertex*>(static_cast<BYTE*>(locked) +
                                                          static_cast<size_t>(i) * section->vertexSize);
            fn(context, &vertex->position.x, &vertex->u);
            vertex->u2 = vertex->u;
            vertex->v2 = vertex->v;
        }
        section->mesh->UnlockVertexBuffer();
        ID3DXBuffer* adj = s < adjacency.size() ? adjacency[s] : nullptr;
        D3DXComputeNormals(section->mesh, adj ? static_cast<const DWORD*>(adj->GetBufferPointer()) : nullptr);
    }
    ReleaseOtherDeviceData();
    ComputeRestBounds();
}

void QPXMesh_::SwapVertexData(void** lockedVertices) {
    if (!mesh) return;
    IDirect3DVertexBuffer9* current = CurrentVertexBuffer();
    if (lockedVertices && *lockedVertices && current) {
        current->Unlock();
        *lockedVertices = nullptr;
    }
    const size_t bytes = static_cast<size_t>(mesh->GetNumVertices()) * vertexSize;
    if (current && current != vertexBuffer) {
        void* own = nullptr;
        void* shown = nullptr;
        if (SUCCEEDED(mesh->LockVertexBuffer(0, &own))) {
            if (SUCCEEDED(current->Lock(0, 0, &shown, 0))) {
                std::vector<BYTE> temporary(static_cast<const BYTE*>(own),
                                            static_cast<const BYTE*>(own) + bytes);
                std::memcpy(own, shown, bytes);
                std::memcpy(shown, temporary.data(), bytes);
                current->Unlock();
            }
            mesh->UnlockVertexBuffer();
        }
    }
    if (lockedVertices && current) {
        void* relocked = nullptr;
        if (SUCCEEDED(current->Lock(0, 0, &relocked, D3DLOCK_READONLY))) *lockedVertices = relocked;
    }
}

HRESULT ModelRecomputeNormals(Model_* model, float angle, Model_** out) {
    if (!model) return E_INVALIDARG;
    return model->RecomputeNormals(angle, out) ? S_OK : E_FAIL;
}
