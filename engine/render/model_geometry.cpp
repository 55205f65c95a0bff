// Model geometry on the devices: sections, per-device data, regrouping, splitting, cleaning and the
// build from caller arrays.
#include "engine/render/model_geometry.h"

#include "engine/render/all_globals.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/util/parallel_slots.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

template <class T> void ReleaseCom(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

UINT Limit(UINT given) {
    return given == 0 ? kMaxSectionSize : given;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sections

QPXMesh_::QPXMesh_(Model_* model, ID3DXMesh* d3dxMesh, UINT attributeSlots, UINT extra)
    : owner(model), mesh(d3dxMesh), extraSlots(extra) {
    DWORD entries = 0;
    mesh->GetAttributeTable(nullptr, &entries);
    attributeTable.resize(entries);
    if (entries) mesh->GetAttributeTable(attributeTable.data(), &entries);
    if (attributeSlots == 0)
        for (const D3DXATTRIBUTERANGE& range : attributeTable)
            attributeSlots = std::max<UINT>(attributeSlots, range.AttribId + 1);
    baseSlots = attributeSlots;
    attributeMap.assign(static_cast<size_t>(baseSlots) + extraSlots, 0);
    for (size_t i = 0; i < attributeTable.size(); ++i)
        if (attributeTable[i].AttribId < attributeMap.size())
            attributeMap[attributeTable[i].AttribId] = static_cast<DWORD>(i);
    vertexSize = D3DXGetFVFVertexSize(mesh->GetFVF());
    // The references come last: nothing after them can fail and leave them held.
    mesh->GetIndexBuffer(&indexBuffer);
    mesh->GetVertexBuffer(&vertexBuffer);
    mesh->GetDevice(&device);
}

QPXMesh_::QPXMesh_(Model_* model, IDirect3DDevice9* d3dDevice) : owner(model), device(d3dDevice) {
    if (device) device->AddRef();
    vertexSize = kModelVertexStride;
}

QPXMesh_::~QPXMesh_() {
    ReleaseCom(indexBuffer);
    ReleaseCom(vertexBuffer);
    ReleaseCom(lineVertexBuffer);
    for (SectionStateBuffers& state : stateBuffers) {
        ReleaseCom(state.vertices);
        ReleaseCom(state.backFace);
        ReleaseCom(state.lineVertices);
    }
    ReleaseCom(backFaceBuffer);
    ReleaseCom(mesh);
    ReleaseCom(device);
}

LONG QPXMesh_::Release() {
    const LONG left = --refCount;
    if (left == 0) delete this;
    return left;
}

const D3DXATTRIBUTERANGE* QPXMesh_::RangeOf(DWORD attribute) const {
    if (attribute >= attributeMap.size()) return nullptr;
    const DWORD index = attributeMap[attribute];
    if (index >= attributeTable.size() || attributeTable[index].AttribId != attribute) return nullptr;
    return &attributeTable[index];
}

// ---------------------------------------------------------------------------------------------
// Per-device data

DeviceSpecificModelData_::DeviceSpecificModelData_(IDirect3DDevice9* d3dDevice, Model_* owner,
                                                   std::vector<QPXMesh_*> sections,
                                                   std::vector<SectionExtra*> extraObjects)
    : DeviceSpecificDataContainer_(d3dDevice), meshes(std::move(sections)), extras(std::move(extraObjects)),
      model(owner), fvf(owner->fvf) {
    // The vertex declaration is only needed when drawing through the fixed-function replacement
    // effect, which this engine never creates.
    const AllGlobals_* engine = CurrentEngine();
    if (engine && engine->fixedFunctionEffect && device) {
        static const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
            {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
            D3DDECL_END()};
        device->CreateVertexDeclaration(elements, &declaration);
    }
}

DeviceSpecificModelData_::~DeviceSpecificModelData_() {
    for (QPXMesh_* section : meshes)
        if (section) section->Release();
    for (SectionExtra* extra : extras)
        if (extra && --extra->refCount == 0) delete extra;
    ReleaseCom(declaration);
}

// ---------------------------------------------------------------------------------------------
// Locks

namespace {

bool LockSection(const QPXMesh_* section, LockedMeshBuffers* locked, bool currentState, DWORD flags,
                 bool vertices, bool indices) {
    *locked = {};
    if (!section) return false;
    if (vertices) {
        IDirect3DVertexBuffer9* vb = currentState ? section->CurrentVertexBuffer() : section->vertexBuffer;
        void* data = nullptr;
        if (!vb || FAILED(vb->Lock(0, 0, &data, flags))) return false;
        locked->vertexBuffer = vb;
        locked->vertices = static_cast<const BYTE*>(data);
    }
    if (indices) {
        void* data = nullptr;
        if (!section->indexBuffer || FAILED(section->indexBuffer->Lock(0, 0, &data, flags))) {
            UnlockMeshBuffers(locked);
            return false;
        }
        locked->indexBuffer = section->indexBuffer;
        locked->indices = static_cast<const uint16_t*>(data);
    }
    return true;
}

} // namespace

bool LockMeshBuffers(const QPXMesh_* section, LockedMeshBuffers* locked, bool currentState, bool vertices,
                     bool indices) {
    return LockSection(section, locked, currentState, D3DLOCK_READONLY, vertices, indices);
}

bool LockMeshSection(const QPXMesh_* section, LockedMeshBuffers* locked, bool readOnly, bool vertices,
                     bool indices) {
    return LockSection(section, locked, true, readOnly ? D3DLOCK_READONLY : 0, vertices, indices);
}

void UnlockMeshBuffers(LockedMeshBuffers* locked) {
    if (locked->vertexBuffer) locked->vertexBuffer->Unlock();
    if (locked->indexBuffer) locked->indexBuffer->Unlock();
    *locked = {};
}

// ---------------------------------------------------------------------------------------------
// Regrouping and splitting

namespace {

// Whether the regrouping keeps every number: part by part, each corner names a vertex already
// used by that part or the next one not used yet, and no triangle spans the window. The mesh
// builders number vertices in first use, so a mesh of one part (or of parts that share no vertex)
// is already grouped. used: the vertices the parts use, numbers 0 to used - 1.
bool NumberedInFirstUse(const std::vector<ModelPartEntry>& parts, UINT window,
                        const std::vector<uint32_t>& indices, size_t* used) {
    uint32_t next = 0;
    for (const ModelPartEntry& part : parts) {
        const uint32_t partStart = next;
        const uint32_t* corner = indices.data() + 3 * uint64_t{part.firstTriangle};
        const uint32_t* const end = corner + 3 * uint64_t{part.triangleCount};
        for (; corner != end; corner += 3) {
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = corner[k];
                if (v == next)
                    ++next;
                else if (v < partStart || v > next)
                    return false;
            }
            const uint32_t lowest = std::min({corner[0], corner[1], corner[2]});
            const uint32_t highest = std::max({corner[0], corner[1], corner[2]});
            if (highest - lowest >= window) return false;
        }
    }
    *used = next;
    return true;
}

// Numbers the vertices in the order the parts' triangles use them: sourceOf[n] is the caller's
// vertex that new vertex n copies. Only the numbers are made, so that no second copy of the vertices
// is held while the sections are built.
void RegroupVertices(const std::vector<ModelPartEntry>& parts, UINT window, size_t count,
                     std::vector<uint32_t>& sourceOf, std::vector<uint32_t>& indices) {
    sourceOf.clear();
    if (size_t used = 0; NumberedInFirstUse(parts, window, indices, &used)) {
        sourceOf.resize(used);
        std::iota(sourceOf.begin(), sourceOf.end(), 0u);
        return;
    }
    sourceOf.reserve(count);
    std::vector<uint32_t> newIndex(count, kNone);
    std::vector<uint32_t> emittedFor(count, kNone); // the part a vertex was copied for
    auto emit = [&](uint32_t old, uint32_t part) {
        newIndex[old] = static_cast<uint32_t>(sourceOf.size());
        emittedFor[old] = part;
        sourceOf.push_back(old);
        return newIndex[old];
    };
    for (uint32_t p = 0; p < parts.size(); ++p) {
        const ModelPartEntry& part = parts[p];
        for (uint64_t t = part.firstTriangle; t < uint64_t{part.firstTriangle} + part.triangleCount; ++t) {
            uint32_t* corner = &indices[3 * t];
            uint32_t old[3] = {corner[0], corner[1], corner[2]};
            uint32_t made[3];
            for (int k = 0; k < 3; ++k)
                made[k] = emittedFor[old[k]] == p ? newIndex[old[k]] : emit(old[k], p);
            // The corner furthest back is copied again until the triangle fits the window.
            for (;;) {
                const int lowest = static_cast<int>(std::min_element(made, made + 3) - made);
                const uint32_t highest = *std::max_element(made, made + 3);
                if (highest - made[lowest] < window) break;
                made[lowest] = emit(old[lowest], p);
            }
            std::copy(made, made + 3, corner);
        }
    }
}

} // namespace

void RegroupVerticesByPart(const std::vector<ModelPartEntry>& parts, UINT window,
                           std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices) {
    std::vector<uint32_t> sourceOf;
    RegroupVertices(parts, window, vertices.size(), sourceOf, indices);
    std::vector<ModelVertex> out(sourceOf.size());
    for (size_t i = 0; i < sourceOf.size(); ++i)
        out[i] = vertices[sourceOf[i]];
    vertices.swap(out);
}

bool SplitIntoSections(size_t count, std::vector<uint32_t>& sourceOf, std::vector<uint32_t>& indices,
                       std::vector<ModelPartEntry>& parts, UINT maxVertices, UINT maxTriangles,
                       std::vector<SectionDesc>& sections) {
    sections.clear();
    RegroupVertices(parts, maxVertices, count, sourceOf, indices);
    if (!SplitPartsForDeviceLimits(indices.data(), parts, maxVertices, maxTriangles)) return false;

    struct Span {
        uint32_t lo = kNone;
        uint32_t hi = 0;
    };
    auto spanOf = [&](const ModelPartEntry& part) {
        Span s;
        for (uint64_t i = 3 * uint64_t{part.firstTriangle};
             i < 3 * (uint64_t{part.firstTriangle} + part.triangleCount); ++i) {
            s.lo = std::min(s.lo, indices[i]);
            s.hi = std::max(s.hi, indices[i]);
        }
        return s;
    };
    SectionDesc current;
    Span range;
    bool open = false;
    for (uint32_t p = 0; p < parts.size(); ++p) {
        ModelPartEntry& part = parts[p];
        if (part.triangleCount > 0) {
            const Span s = spanOf(part);
            const Span joined{std::min(range.lo, s.lo), std::max(range.hi, s.hi)};
            const bool fits = current.faceCount + part.triangleCount <= maxTriangles &&
                              joined.hi - joined.lo + 1 <= maxVertices;
            if (open && current.faceCount > 0 && !fits) {
                current.lowestVertex = range.lo;
                current.highestVertex = range.hi;
                sections.push_back(current);
                current = SectionDesc{};
                current.firstPart = p;
                range = s;
            } else {
                range = joined;
            }
            current.faceCount += part.triangleCount;
        }
        if (!open) {
            current.firstPart = p;
            open = true;
        }
        part.meshIndex = static_cast<uint32_t>(sections.size());
        ++current.partCount;
    }
    if (open) {
        current.lowestVertex = current.faceCount ? range.lo : 0;
        current.highestVertex = current.faceCount ? range.hi : 0;
        sections.push_back(current);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Cleaning

QPXMesh_* CleanMesh(Model_* model, ID3DXMesh* mesh, ID3DXBuffer** adjacency, bool computeNormals,
                    const ModelPartEntry* parts, UINT partCount, UINT firstPart, bool optimise,
                    bool normalsPerVertex) {
    // The mesh is the section's, or released when the section cannot be made.
    const platform::UndoOnThrow release([&] { mesh->Release(); });
    const DWORD faces = mesh->GetNumFaces();
    // Faces of part i get the attribute firstPart + i.
    if (parts) {
        DWORD* attributes = nullptr;
        if (SUCCEEDED(mesh->LockAttributeBuffer(0, &attributes))) {
            for (UINT i = 0; i < partCount; ++i) {
                const uint64_t end =
                    std::min<uint64_t>(faces, uint64_t{parts[i].firstTriangle} + parts[i].triangleCount);
                for (uint64_t f = parts[i].firstTriangle; f < end; ++f)
                    attributes[f] = firstPart + i;
            }
            mesh->UnlockAttributeBuffer();
        }
    }
    // The adjacency, when the slot has none.
    if (!*adjacency) {
        if (SUCCEEDED(D3DXCreateBuffer(faces * 3 * sizeof(DWORD), adjacency)) &&
            FAILED(mesh->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer())))) {
            (*adjacency)->Release();
            *adjacency = nullptr;
        }
    }
    DWORD* adj = *adjacency ? static_cast<DWORD*>((*adjacency)->GetBufferPointer()) : nullptr;
    if (adj) {
        // Back-to-back faces and bowties get vertices of their own; a failure keeps the mesh.
        ID3DXMesh* cleaned = nullptr;
        ID3DXBuffer* cleanedAdjacency = nullptr;
        if (SUCCEEDED(D3DXCreateBuffer(faces * 3 * sizeof(DWORD), &cleanedAdjacency)) &&
            SUCCEEDED(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, mesh, adj, &cleaned,
                                    static_cast<DWORD*>(cleanedAdjacency->GetBufferPointer()), nullptr))) {
            mesh->Release();
            mesh = cleaned;
            (*adjacency)->Release();
            *adjacency = cleanedAdjacency;
            adj = static_cast<DWORD*>(cleanedAdjacency->GetBufferPointer());
        } else {
            ReleaseCom(cleanedAdjacency);
            ReleaseCom(cleaned);
        }
        // Validation would only report, and what it finds does not stop the build: it is not
        // run, as over large sections it costs as much as the cleaning.
    }
    // Normals.
    if (computeNormals) D3DXComputeNormals(mesh, normalsPerVertex ? nullptr : adj);
    // Sorted by attribute, so that each part is one range; a failure keeps the adjacency. A mesh
    // without adjacency is still sorted, or its parts would have no ranges at all.
    const DWORD flags = optimise && adj ? D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE
                                        : D3DXMESHOPT_ATTRSORT;
    if (adj) {
        std::vector<DWORD> sorted(static_cast<size_t>(faces) * 3);
        if (SUCCEEDED(mesh->OptimizeInplace(flags, adj, sorted.data(), nullptr, nullptr)))
            std::memcpy(adj, sorted.data(), sorted.size() * sizeof(DWORD));
    } else {
        mesh->OptimizeInplace(flags, nullptr, nullptr, nullptr, nullptr);
    }
    return new QPXMesh_(model, mesh, parts ? partCount : 0, parts ? firstPart : 0);
}

QPXMesh_* SortedMesh(Model_* model, ID3DXMesh* mesh) {
    const platform::UndoOnThrow release([&] { mesh->Release(); });
    mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr);
    return new QPXMesh_(model, mesh, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Building from arrays

namespace {

// The normal of a line segment: perpendicular to it, leaning towards +z.
D3DXVECTOR3 SegmentNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = b - a;
    if (d.x == 0.0f && d.y == 0.0f) return {1.0f, 1.0f, 0.0f};
    D3DXVECTOR3 n(-d.x * d.z, -d.y * d.z, d.x * d.x + d.y * d.y);
    D3DXVec3Normalize(&n, &n);
    return n;
}

ModelVertex LineVertex(const ShortVertex& end, const D3DXVECTOR3& normal) {
    return ModelVertex{end.position, normal, end.u, end.v, end.u, end.v};
}

// Caller arrays must describe geometry that exists: part ranges inside the triangles, indices
// inside the vertices.
bool ValidBuildInput(const ModelBuildDesc& d) {
    if ((d.vertexCount && !d.vertices && !d.shortVertices && !d.packedVertices) ||
        (d.faceCount && !d.indices) || (d.partCount && !d.parts))
        return false;
    for (UINT p = 0; p < d.partCount; ++p) {
        const ModelPartEntry& part = d.parts[p];
        if (uint64_t{part.firstTriangle} + part.triangleCount > d.faceCount) return false;
        for (uint64_t i = 3 * uint64_t{part.firstTriangle};
             i < 3 * (uint64_t{part.firstTriangle} + part.triangleCount); ++i)
            if (d.indices[i] >= d.vertexCount) return false;
    }
    return true;
}

// Regrouping rewrites the indices of each part's triangles, so no triangle may belong to two parts.
bool PartsDisjoint(const std::vector<ModelPartEntry>& parts, UINT faceCount) {
    std::vector<bool> used(faceCount, false);
    for (const ModelPartEntry& part : parts)
        for (uint32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
            if (used[t]) return false;
            used[t] = true;
        }
    return true;
}

// Lines: no part reaches past the line vertices there are (within the vertex limit); the parts'
// groups then follow each other. The number of line vertices (0 when no part keeps a line).
UINT PlaceLineGroups(std::vector<ModelPartEntry>& parts, UINT maxVertices, UINT lineCount,
                     std::vector<uint32_t>& groupStarts) {
    const uint64_t available = std::min<uint64_t>(maxVertices, 2 * uint64_t{lineCount}) & ~uint64_t{1};
    bool any = false;
    for (ModelPartEntry& part : parts) {
        if (uint64_t{part.lineStart} + 2 * uint64_t{part.lineCount} > available)
            part.lineCount =
                part.lineStart + 2 <= available ? static_cast<uint32_t>((available - part.lineStart) / 2) : 0;
        any = any || part.lineCount > 0;
    }
    if (!any) return 0;
    uint32_t start = 0;
    for (ModelPartEntry& part : parts) {
        groupStarts.push_back(start);
        part.lineStart = start;
        start += 2 * part.lineCount;
    }
    return start;
}

// The line vertices as given, or made from the segments' short ends with a normal per segment.
std::vector<ModelVertex> LineVertices(const ModelBuildDesc& d, UINT count) {
    std::vector<ModelVertex> lines(count);
    if (d.lineVertices) {
        std::copy(d.lineVertices, d.lineVertices + count, lines.begin());
        return lines;
    }
    for (UINT s = 0; s < count / 2; ++s) {
        const ShortVertex& a = d.lineEnds[2 * s];
        const ShortVertex& b = d.lineEnds[2 * s + 1];
        const D3DXVECTOR3 n = SegmentNormal(a.position, b.position);
        lines[2 * s] = LineVertex(a, n);
        lines[2 * s + 1] = LineVertex(b, n);
    }
    return lines;
}

} // namespace

void Model_::Build(const ModelBuildDesc& d) {
    Init();
    if (d.result) *d.result = E_FAIL;
    modelFlags[0] = d.turned;
    modelFlags[1] = d.flagB;
    modelFlags[2] = d.flagC;
    stride = kModelVertexStride;
    fvf = kModelFVF;
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    if (!device || !ValidBuildInput(d)) return;
    const UINT maxVertices = std::max<UINT>(3, std::min(Limit(d.maxVertices), kMaxSectionSize));
    const UINT maxTriangles = std::max<UINT>(1, std::min(Limit(d.maxTriangles), kMaxSectionSize));

    // Parts (their materials gain a reference each).
    parts.assign(d.parts, d.parts + d.partCount);
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].partIndex = static_cast<int32_t>(i);
        if (parts[i].material) parts[i].material->AddRef();
    }
    auto fail = [&] {
        ReleaseGeometry();
        points.clear();
        Init();
    };

    if (d.lineCount && (d.lineVertices || d.lineEnds))
        lineVertexCount = PlaceLineGroups(parts, maxVertices, d.lineCount, lineGroupStarts);
    // Light sources.
    for (UINT i = 0; i < d.lightSourceCount && d.lightSources; ++i) {
        const float* r = d.lightSources + 8 * static_cast<size_t>(i);
        points.push_back(ModelPoint{{r[3], r[4], r[5]}, {r[0], r[1], r[2]}, 1.0f});
    }

    // Sections. Geometry that fits one section is written from the caller's arrays; a split
    // renumbers the vertices (sourceOf) and regroups a copy of the indices, or in place the vector
    // the caller handed over.
    const ModelVertex* fullVertices = d.vertices;
    const ShortVertex* shortVertices = d.vertices ? nullptr : d.shortVertices;
    const std::array<float, 5>* packedVertices = d.vertices || d.shortVertices ? nullptr : d.packedVertices;
    const uint32_t* indices = d.indices;
    std::vector<uint32_t> sourceOf; // empty: section vertex n is the caller's vertex n
    std::vector<uint32_t> indexCopy;
    std::vector<uint32_t>* regroupedIndices = nullptr;
    std::vector<SectionDesc> sections;
    if (d.faceCount <= maxTriangles && d.vertexCount <= maxVertices) {
        SectionDesc all;
        all.lowestVertex = 0;
        all.highestVertex = d.vertexCount ? d.vertexCount - 1 : 0;
        all.partCount = static_cast<uint32_t>(parts.size());
        for (ModelPartEntry& part : parts) {
            part.meshIndex = 0;
            all.faceCount += part.triangleCount;
        }
        if (d.vertexCount == 0) all.faceCount = 0;
        sections.push_back(all);
    } else {
        const size_t indexCount = 3 * static_cast<size_t>(d.faceCount);
        regroupedIndices = &indexCopy;
        if (d.handedIndices && d.handedIndices->data() == d.indices && d.handedIndices->size() >= indexCount)
            regroupedIndices = d.handedIndices;
        else
            indexCopy.assign(d.indices, d.indices + indexCount);
        // Parts whose triangles are dropped by the split release their materials there.
        if (!PartsDisjoint(parts, d.faceCount) ||
            !SplitIntoSections(d.vertexCount, sourceOf, *regroupedIndices, parts, maxVertices, maxTriangles,
                               sections)) {
            fail();
            return;
        }
        indices = regroupedIndices->data();
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i].partIndex = static_cast<int32_t>(i);
    }
    // Vertex n of a section's span is the caller's vertex vertexOf(n).
    const auto vertexOf = [&](size_t n) -> size_t { return sourceOf.empty() ? n : sourceOf[n]; };

    // One managed mesh per section with faces and vertices; a part's faces follow each other
    // in part order, so that each part is one range of its section.
    std::vector<QPXMesh_*> meshes;
    std::vector<ID3DXMesh*> filled(sections.size(), nullptr);
    // Sections made go again when a later step runs out of memory; the device data takes them over.
    const platform::UndoOnThrow dropMeshes([&] {
        for (QPXMesh_* made : meshes)
            if (made) made->Release();
        for (ID3DXMesh* mesh : filled)
            if (mesh) mesh->Release();
    });
    meshes.assign(sections.size(), nullptr);
    adjacency.assign(sections.size(), nullptr);
    // The sections are filled and cleaned on several threads: section s writes only filled[s],
    // meshes[s], adjacency[s] and the entries of its own parts, so the model is the one a single
    // thread builds. Once all are filled the caller's arrays are let go.
    std::vector<HRESULT> created(sections.size(), S_OK);
    const auto fillSection = [&](size_t s) {
        const SectionDesc& section = sections[s];
        const UINT vertexCount = section.faceCount ? section.highestVertex - section.lowestVertex + 1 : 0;
        if (section.faceCount == 0 || vertexCount == 0) return;
        ID3DXMesh* mesh = nullptr;
        created[s] =
            D3DXCreateMeshFVF(section.faceCount, vertexCount, kModelMeshOptions, kModelFVF, device, &mesh);
        if (FAILED(created[s])) return;
        void* vb = nullptr;
        void* ib = nullptr;
        if (SUCCEEDED(mesh->LockVertexBuffer(0, &vb))) {
            auto* out = static_cast<BYTE*>(vb);
            if (fullVertices && sourceOf.empty()) {
                std::memcpy(out, fullVertices + section.lowestVertex, sizeof(ModelVertex) * vertexCount);
            } else if (fullVertices) {
                for (UINT v = 0; v < vertexCount; ++v)
                    std::memcpy(out + sizeof(ModelVertex) * v,
                                fullVertices + vertexOf(section.lowestVertex + v), sizeof(ModelVertex));
            } else if (packedVertices) {
                // As short records.
                for (UINT v = 0; v < vertexCount; ++v) {
                    const std::array<float, 5>& from = packedVertices[vertexOf(section.lowestVertex + v)];
                    const ModelVertex vertex{
                        D3DXVECTOR3(from[0], from[1], from[2]), {0, 0, 0}, from[3], from[4], 0, 0};
                    std::memcpy(out + sizeof(ModelVertex) * v, &vertex, sizeof vertex);
                }
            } else {
                // Short records get a zero normal and no second texture-coordinate pair.
                for (UINT v = 0; v < vertexCount; ++v) {
                    const ShortVertex& from = shortVertices[vertexOf(section.lowestVertex + v)];
                    const ModelVertex vertex{from.position, {0, 0, 0}, from.u, from.v, 0, 0};
                    std::memcpy(out + sizeof(ModelVertex) * v, &vertex, sizeof vertex);
                }
            }
            mesh->UnlockVertexBuffer();
        }
        if (SUCCEEDED(mesh->LockIndexBuffer(0, &ib))) {
            auto* out = static_cast<uint16_t*>(ib);
            uint32_t face = 0;
            for (uint32_t p = section.firstPart; p < section.firstPart + section.partCount; ++p) {
                ModelPartEntry& part = parts[p];
                const uint32_t first = part.firstTriangle;
                part.firstTriangle = face;
                for (uint64_t i = 3 * uint64_t{first}; i < 3 * (uint64_t{first} + part.triangleCount); ++i)
                    *out++ = static_cast<uint16_t>(indices[i] - section.lowestVertex);
                face += part.triangleCount;
            }
            mesh->UnlockIndexBuffer();
        }
        filled[s] = mesh;
    };
    // The sections hold their vertices and indices now.
    const auto releaseInput = [&] {
        std::vector<uint32_t>().swap(sourceOf);
        std::vector<uint32_t>().swap(indexCopy);
        if (regroupedIndices && regroupedIndices == d.handedIndices)
            std::vector<uint32_t>().swap(*d.handedIndices);
        if (shortVertices && d.handedShortVertices && d.handedShortVertices->data() == shortVertices)
            std::vector<ShortVertex>().swap(*d.handedShortVertices);
        if (packedVertices && d.handedPackedVertices && d.handedPackedVertices->data() == packedVertices)
            std::vector<std::array<float, 5>>().swap(*d.handedPackedVertices);
        if (d.inputTaken) d.inputTaken();
    };
    const bool computeNormals = d.vertices == nullptr;
    const auto cleanSection = [&](size_t s) {
        if (!filled[s]) return;
        const SectionDesc& section = sections[s];
        meshes[s] = CleanMesh(this, std::exchange(filled[s], nullptr), &adjacency[s], computeNormals,
                              parts.data() + section.firstPart, section.partCount, section.firstPart,
                              d.optimise != 0, d.normalsPerVertex != 0);
    };
    const auto failedCreation = [&]() -> HRESULT {
        for (const HRESULT result : created)
            if (FAILED(result)) return result;
        return S_OK;
    };
    const auto failCreation = [&](HRESULT result) {
        for (ID3DXMesh*& mesh : filled)
            if (mesh) std::exchange(mesh, nullptr)->Release();
        for (QPXMesh_*& mesh : meshes)
            if (mesh) std::exchange(mesh, nullptr)->Release();
        fail();
        if (d.result && result == E_OUTOFMEMORY) *d.result = result;
    };
    const UINT threads = d.maxThreads ? d.maxThreads : engine::util::kMaxSlotThreads;
    if (sections.size() <= threads) {
        // Every section has a thread of its own: each is cleaned as soon as it is filled, and the
        // last fill lets the caller's arrays go while the others are being cleaned.
        std::atomic<size_t> fillsLeft{sections.size()};
        std::atomic<bool> creationFailed{false};
        engine::util::RunSlotsInParallel(
            sections.size(),
            [&](size_t s) {
                fillSection(s);
                if (FAILED(created[s])) creationFailed = true;
                if (--fillsLeft == 0 && !creationFailed) releaseInput();
                if (!creationFailed) cleanSection(s);
            },
            threads);
        if (const HRESULT result = failedCreation(); FAILED(result)) {
            failCreation(result);
            return;
        }
    } else {
        // Fewer threads than sections: all are filled first, so that the caller's arrays go before
        // the cleaning's working memory is taken.
        engine::util::RunSlotsInParallel(sections.size(), fillSection, threads);
        if (const HRESULT result = failedCreation(); FAILED(result)) {
            failCreation(result);
            return;
        }
        releaseInput();
        engine::util::RunSlotsInParallel(sections.size(), cleanSection, threads);
    }
    for (size_t s = 0; s < sections.size(); ++s)
        if (!meshes[s]) // a part of a section without faces starts at 0
            for (uint32_t p = sections[s].firstPart; p < sections[s].firstPart + sections[s].partCount; ++p)
                parts[p].firstTriangle = 0;
    // Sorting by attribute moved each part's faces to its range.
    for (ModelPartEntry& part : parts)
        if (part.meshIndex < meshes.size() && meshes[part.meshIndex])
            if (const D3DXATTRIBUTERANGE* range =
                    meshes[part.meshIndex]->RangeOf(static_cast<DWORD>(part.partIndex)))
                part.firstTriangle = range->FaceStart;

    // 9 (made before the lines, which go into section 0).
    defaultData = std::make_unique<DeviceSpecificModelData_>(device, this, std::move(meshes),
                                                             std::vector<SectionExtra*>{});
    // Line vertices.
    if (lineVertexCount) {
        const std::vector<ModelVertex> lines = LineVertices(d, lineVertexCount);
        SetLineVertices(lineVertexCount, lines.data());
    }
    AttachPartRecords(d.animation, d.animationById);
    ComputeRestBounds();
    if (d.result) *d.result = S_OK;
}

void Model_::SetLineVertices(UINT count, const ModelVertex* vertices) {
    if (count == 0 || !vertices) return;
    auto* data = static_cast<DeviceSpecificModelData_*>(defaultData.get());
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    if (!data) {
        if (!device) return;
        defaultData = std::make_unique<DeviceSpecificModelData_>(device, this, std::vector<QPXMesh_*>{},
                                                                 std::vector<SectionExtra*>{});
        data = static_cast<DeviceSpecificModelData_*>(defaultData.get());
    }
    if (data->meshes.empty()) data->meshes.push_back(nullptr);
    if (!data->meshes[0]) data->meshes[0] = new QPXMesh_(this, data->device);
    QPXMesh_* section = data->meshes[0];
    ReleaseCom(section->lineVertexBuffer);
    const UINT bytes = count * stride;
    void* locked = nullptr;
    if (FAILED(data->device->CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &section->lineVertexBuffer,
                                                nullptr)))
        return;
    if (SUCCEEDED(section->lineVertexBuffer->Lock(0, bytes, &locked, 0))) {
        std::memcpy(locked, vertices, bytes);
        section->lineVertexBuffer->Unlock();
    }
}

void Model_::GetLineVertices(UINT* count, ModelVertex** vertices) const {
    *count = 0;
    *vertices = nullptr;
    const QPXMesh_* section = Section(0);
    if (!section || !section->lineVertexBuffer || lineVertexCount == 0) return;
    void* locked = nullptr;
    if (FAILED(section->lineVertexBuffer->Lock(0, 0, &locked, D3DLOCK_READONLY))) return;
    *vertices = new ModelVertex[lineVertexCount];
    std::memcpy(*vertices, locked, sizeof(ModelVertex) * lineVertexCount);
    section->lineVertexBuffer->Unlock();
    *count = lineVertexCount;
}
