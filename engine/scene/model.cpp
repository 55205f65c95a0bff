// Models: construction from DirectX data and from arrays, destruction, the reset to start values,
// device data for further devices and the bounds.
#include "engine/scene/model.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/model_loss.h"
#include "engine/scene/object_state.h"
#include "engine/scene/util/parallel_slots.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace {

// Taking the pointer by reference lets it be set to null, so a second release of the same variable
// does nothing.
template <class T> void ReleaseCom(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

IDirect3DDevice9* EngineMainDevice() {
    AllGlobals_* engine = CurrentEngine();
    return engine ? engine->MainDevice() : nullptr;
}

// Works on any point, and on a box when called with both its corners.
void Widen(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum, const D3DXVECTOR3& p) {
    minimum.x = std::min(minimum.x, p.x);
    minimum.y = std::min(minimum.y, p.y);
    minimum.z = std::min(minimum.z, p.z);
    maximum.x = std::max(maximum.x, p.x);
    maximum.y = std::max(maximum.y, p.y);
    maximum.z = std::max(maximum.z, p.z);
}

// An inverted box: the first point widened into it replaces both corners. If no point arrives the
// minimum stays above the maximum, which Empty recognises.
const D3DXVECTOR3 kStartMin{kBoundsStart, kBoundsStart, kBoundsStart};
// Part boxes of models this large (and the rest boxes of sections of as many vertices) are
// measured section by section on several threads; smaller ones (and every box measured as a model
// moves) are not worth a thread start.
constexpr uint64_t kParallelBoxTriangles = uint64_t{1} << 17;
const D3DXVECTOR3 kStartMax{-kBoundsStart, -kBoundsStart, -kBoundsStart};

// One inverted axis is enough. A flat box or a single point has equal corners and is not empty.
bool Empty(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    return minimum.x > maximum.x || minimum.y > maximum.y || minimum.z > maximum.z;
}

// The position is taken from the first 12 bytes of the vertex. Copying the bytes avoids reading
// the raw buffer through a pointer of another type.
D3DXVECTOR3 PositionAt(const BYTE* vertices, size_t index, UINT stride) {
    D3DXVECTOR3 p;
    std::memcpy(&p, vertices + index * stride, sizeof p);
    return p;
}

// Whether the file holds skin weights: text and binary files alike spell the template name out,
// and a use of it is not its declaration ("template SkinWeights", or in binary files the
// template token in the word before the name's token and length).
bool MentionsSkin(const BYTE* data, DWORD size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kName = "SkinWeights", kTemplate = "template";
    // The search goes on after a declaration, since a file can declare the template first and use
    // it further down.
    for (size_t at = bytes.find(kName); at != std::string_view::npos; at = bytes.find(kName, at + 1)) {
        size_t before = at;
        while (before > 0 && (bytes[before - 1] == ' ' || bytes[before - 1] == '\t'))
            --before;
        const bool declaredInText = before >= kTemplate.size() &&
                                    bytes.substr(before - kTemplate.size(), kTemplate.size()) == kTemplate;
        // In binary files the name follows a two-byte name token and a four-byte length, so the
        // word before those starts 8 bytes ahead of the name. The test on at keeps the reads
        // inside the data.
        const bool declaredInBinary = at >= 8 && data[at - 8] == 0x1F && data[at - 7] == 0;
        if (!declaredInText && !declaredInBinary) return true;
    }
    return false;
}

// DirectX files are left-handed with Y up; the engine is right-handed with Z up. Swapping Y and Z
// is the mirror that turns the one into the other (an exporter writes a right-handed Z-up model
// as (x, z, y), and it comes back as it was, upright and not mirrored, as COLLADA's Y-up documents
// are turned upright); two corners of every face swap with it, so that faces keep facing out.
HRESULT TurnToEngineAxes(ID3DXMesh* mesh) {
    const DWORD fvf = mesh->GetFVF();
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    // Without a position in the vertex format there is nothing to turn, which is not a failure.
    if (position == 0) return S_OK;
    const UINT stride = mesh->GetNumBytesPerVertex();
    // In a fixed-function vertex the normal follows the position data directly, so the size of
    // that data is its offset: 12 for a plain x, y, z position. Zero stands for no normal, as a
    // normal can't come first.
    const UINT normalOffset = (fvf & D3DFVF_NORMAL) ? D3DXGetFVFVertexSize(position) : 0;
    // The loop below writes 12 bytes at each offset, so a stride too short for them is refused
    // before the buffer is locked.
    if (stride < 12 || (normalOffset && normalOffset + 12 > stride)) return E_FAIL;
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(0, &data))) return E_FAIL;
    BYTE* vertex = static_cast<BYTE*>(data);
    // Both values are read before either is written. The normal is turned in the same way as the
    // position, or the lighting would no longer fit the shape.
    const auto swapYZ = [](BYTE* xyz) {
        float y, z;
        std::memcpy(&y, xyz + 4, 4);
        std::memcpy(&z, xyz + 8, 4);
        std::memcpy(xyz + 4, &z, 4);
        std::memcpy(xyz + 8, &y, 4);
    };
    for (DWORD i = 0; i < mesh->GetNumVertices(); ++i, vertex += stride) {
        swapYZ(vertex);
        if (normalOffset) swapYZ(vertex + normalOffset);
    }
    mesh->UnlockVertexBuffer();
    if (FAILED(mesh->LockIndexBuffer(0, &data))) return E_FAIL;
    // The mesh's options decide the index width; reading 16-bit indices as 32-bit ones would run
    // past the buffer.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    for (DWORD f = 0; f < mesh->GetNumFaces(); ++f) {
        if (wide) {
            DWORD* face = static_cast<DWORD*>(data) + 3 * size_t{f};
            // A face (0, 1, 2) becomes (0, 2, 1), which undoes the reversed winding the mirror
            // gives it.
            std::swap(face[1], face[2]);
        } else {
            WORD* face = static_cast<WORD*>(data) + 3 * size_t{f};
            std::swap(face[1], face[2]);
        }
    }
    mesh->UnlockIndexBuffer();
    return S_OK;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

Model_::Model_(LoadEntry* loadEntry) : LoadedPart_(loadEntry) {
    Init();
    // Makes an empty model. The part is attached to its load entry before anyone is told that it
    // is loaded, and the other constructors keep this order too.
    if (AllGlobals_* engine = CurrentEngine(); engine && loadEntry) {
        engine->loaders.AttachPart(loadEntry, this);
        engine->NotifyPartLoaded(*loadEntry, this);
    }
}

Model_::Model_(const ModelBuildDesc& desc, LoadEntry* loadEntry) : LoadedPart_(loadEntry) {
    // E_FAIL stands until Build reports something else through the redirected result, so the
    // outcome is known here even when the caller passed no result pointer.
    HRESULT result = E_FAIL;
    ModelBuildDesc d = desc;
    d.result = &result;
    // Running out of memory half-way leaves an empty model that holds nothing, like any failure.
    if (const HRESULT built = platform::GuardEntry([&] {
            Build(d);
            return S_OK;
        });
        FAILED(built)) {
        // The order matters: ReleaseGeometry walks the parts and adjacency lists to give back what
        // they hold, while Init merely empties them. Points are not covered by ReleaseGeometry and
        // are cleared here.
        ReleaseGeometry();
        points.clear();
        Init();
        result = built;
    }
    if (desc.result) *desc.result = result;
    if (AllGlobals_* engine = CurrentEngine(); engine && loadEntry) {
        // The entry is attached after a failed build as well; only the notice that the part is
        // loaded depends on success.
        engine->loaders.AttachPart(loadEntry, this);
        if (SUCCEEDED(result)) engine->NotifyPartLoaded(*loadEntry, this);
    }
}

Model_::Model_(const BYTE* xData, DWORD size, LoadEntry* loadEntry, HRESULT* result)
    : LoadedPart_(loadEntry) {
    // Steps run in this order: load, turn the axes, note what is lost, make adjacency, bring the
    // vertices to the model format, then either cut a large mesh into sections or keep the mesh as
    // the only one. Without a main device the load fails with E_FAIL.
    Init();
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = EngineMainDevice();
    ID3DXBuffer* adjacencyBuffer = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* mesh = nullptr;
    // Adjacency is made below only where it is used: a mesh cut into sections gets it per section,
    // and over a million faces the whole mesh's adjacency costs a fifth of a conversion.
    HRESULT hr = device ? D3DXLoadMeshFromXInMemory(xData, size, kModelMeshOptions, device, nullptr,
                                                    &materials, nullptr, &materialCount, &mesh)
                        : E_FAIL;
    // Turning happens before the conversion below, so normals computed there already come from
    // turned positions and turned faces.
    if (SUCCEEDED(hr)) hr = TurnToEngineAxes(mesh);
    // Models keep no colour per vertex, and no bones: a skinned mesh keeps the shape it was
    // written in.
    if (SUCCEEDED(hr) && (mesh->GetFVF() & D3DFVF_DIFFUSE)) NoteModelLoss("vertex colours dropped");
    // The file's bytes are searched because the loaded mesh no longer tells whether weights were
    // there. It must happen before AttachPart, after which the bytes are not to be read.
    if (SUCCEEDED(hr) && MentionsSkin(xData, size)) NoteModelLoss("skinned mesh: bones and weights dropped");
    const bool large =
        SUCCEEDED(hr) && (mesh->GetNumVertices() > kMaxSectionSize || mesh->GetNumFaces() > kMaxSectionSize);
    // A large mesh that has normals skips this step. One without them still needs whole-mesh
    // adjacency, because D3DXComputeNormals uses it further down.
    if (SUCCEEDED(hr) && (!large || (mesh->GetFVF() & D3DFVF_NORMAL) == 0)) {
        // Each face has three neighbours, one DWORD per edge: 1000 faces take 12000 bytes.
        hr = D3DXCreateBuffer(mesh->GetNumFaces() * 3 * sizeof(DWORD), &adjacencyBuffer);
        if (SUCCEEDED(hr))
            mesh->GenerateAdjacency(0.f, static_cast<DWORD*>(adjacencyBuffer->GetBufferPointer()));
    }
    // The entry's bytes go back whatever the result.
    if (engine && loadEntry) engine->loaders.AttachPart(loadEntry, this);
    auto report = [&](HRESULT code) {
        if (result) *result = code;
    };
    // Every failure up to this point ends here. Whichever objects were not made yet are still
    // null, and ReleaseCom passes over them.
    if (FAILED(hr)) {
        ReleaseCom(adjacencyBuffer);
        ReleaseCom(materials);
        ReleaseCom(mesh);
        report(hr);
        return;
    }
    stride = kModelVertexStride;
    fvf = kModelFVF;
    if (mesh->GetFVF() != kModelFVF) {
        const bool hadNormals = (mesh->GetFVF() & D3DFVF_NORMAL) != 0;
        ID3DXMesh* clone = nullptr;
        // The 32-bit option is carried over, since a mesh with more vertices than 16 bits can
        // number would lose its indices in the clone.
        hr = mesh->CloneMeshFVF(kModelMeshOptions | (mesh->GetOptions() & D3DXMESH_32BIT), kModelFVF, device,
                                &clone);
        // The source mesh is given up whether or not the clone succeeded, so the failure branch
        // must not release it again.
        mesh->Release();
        if (FAILED(hr)) {
            ReleaseCom(adjacencyBuffer);
            ReleaseCom(materials);
            Init();
            report(hr);
            return;
        }
        // Normals are computed on the clone because the loaded mesh had no field to hold them.
        if (!hadNormals)
            D3DXComputeNormals(clone, static_cast<const DWORD*>(adjacencyBuffer->GetBufferPointer()));
        mesh = clone;
    }
    const auto* d3dxMaterials = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    // Makes a new material whose one reference belongs to the caller. A texture that can't be
    // loaded does not fail the model: the material is made without it. The local texture reference
    // is dropped at the end.
    const auto materialOf = [&](DWORD id) {
        Texture_* texture = nullptr;
        if (const char* file = d3dxMaterials[id].pTextureFilename)
            if (FAILED(LoadTexture(file, nullptr, &texture))) texture = nullptr;
        auto* material =
            new Material_(&d3dxMaterials[id].MatD3D, texture, nullptr, nullptr, 0, 0, 0, 1.0f, 1.0f, 0, 0);
        if (texture) texture->Release();
        return material;
    };
    if (large) {
        // Too large for one section of 16-bit indices: Build cuts it into sections.
        hr = BuildFromLargeMesh(mesh, materialCount, materialOf);
        // The materials buffer is released only after the build, because materialOf reads from it.
        // Adjacency may be null on this path, so it goes through ReleaseCom.
        mesh->Release();
        ReleaseCom(adjacencyBuffer);
        materials->Release();
        report(hr);
        if (SUCCEEDED(hr) && engine && loadEntry) engine->NotifyPartLoaded(*loadEntry, this);
        return;
    }
    // From here the model owns the adjacency buffer, and its destructor releases it. The list gets
    // its size first because CleanMesh is handed the address of the slot.
    adjacency.assign(1, adjacencyBuffer);
    QPXMesh_* section = CleanMesh(this, mesh, &adjacency[0], false, nullptr, 0, 0, false);
    // One part per material; each attribute range fills the part of its attribute number.
    parts.assign(materialCount, ModelPartEntry{});
    // With three materials and ranges for attributes 0 and 2, parts 0 and 2 get partIndex 0 and 1,
    // and part 1 stays an empty entry. The part list thus keeps the numbering of the file's
    // materials.
    for (size_t i = 0; i < section->attributeTable.size(); ++i) {
        const D3DXATTRIBUTERANGE& range = section->attributeTable[i];
        // A range whose number lies beyond the material list has no part to fill and is left out.
        if (range.AttribId >= parts.size()) continue;
        ModelPartEntry& part = parts[range.AttribId];
        part.partIndex = static_cast<int32_t>(i);
        part.sourceIndex = static_cast<int32_t>(range.AttribId);
        part.firstTriangle = range.FaceStart;
        part.triangleCount = range.FaceCount;
        part.material = materialOf(range.AttribId);
    }
    materials->Release();
    defaultData = std::make_unique<DeviceSpecificModelData_>(device, this, std::vector<QPXMesh_*>{section},
                                                             std::vector<SectionExtra*>{});
    // Bounds are read from the section's buffers through MainData, so defaultData has to be in
    // place, and the part boxes need the triangle ranges set above.
    ComputeRestBounds();
    report(S_OK);
    if (engine && loadEntry) engine->NotifyPartLoaded(*loadEntry, this);
}

HRESULT Model_::BuildFromLargeMesh(ID3DXMesh* mesh, DWORD materialCount,
                                   const std::function<Material_*(DWORD)>& materialOf) {
    const DWORD vertexCount = mesh->GetNumVertices();
    const DWORD faceCount = mesh->GetNumFaces();
    // The mesh is copied into flat arrays, described as parts and given to Build, the same way a
    // model made from arrays goes.
    std::vector<ModelVertex> vertices(vertexCount);
    std::vector<uint32_t> indices(size_t{faceCount} * 3);
    void* data = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return E_FAIL;
    // One plain copy is enough because the constructor has already brought the mesh to the model's
    // vertex format.
    std::memcpy(vertices.data(), data, vertices.size() * sizeof(ModelVertex));
    mesh->UnlockVertexBuffer();
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data))) return E_FAIL;
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    // Build takes 32-bit indices, so 16-bit ones are widened here.
    for (size_t k = 0; k < indices.size(); ++k)
        indices[k] = wide ? static_cast<const DWORD*>(data)[k] : static_cast<const WORD*>(data)[k];
    mesh->UnlockIndexBuffer();
    DWORD ranges = 0;
    // The first call asks only for the number of ranges, the second fills the table made to that
    // size.
    mesh->GetAttributeTable(nullptr, &ranges);
    std::vector<D3DXATTRIBUTERANGE> table(ranges);
    if (ranges) mesh->GetAttributeTable(table.data(), &ranges);
    // The faces are sorted by attribute: one part per range, in that order.
    std::vector<ModelPartEntry> pieces;
    for (const D3DXATTRIBUTERANGE& range : table) {
        // Empty ranges and ranges without a material make no part, so this list can be shorter
        // than the material list, unlike on the path for small meshes.
        if (range.AttribId >= materialCount || range.FaceCount == 0) continue;
        ModelPartEntry part;
        part.sourceIndex = static_cast<int32_t>(range.AttribId);
        part.firstTriangle = range.FaceStart;
        part.triangleCount = range.FaceCount;
        part.material = materialOf(range.AttribId);
        pieces.push_back(part);
    }
    HRESULT result = E_FAIL;
    ModelBuildDesc desc;
    desc.vertices = vertices.data();
    desc.vertexCount = vertexCount;
    desc.indices = indices.data();
    desc.faceCount = faceCount;
    desc.parts = pieces.data();
    desc.partCount = static_cast<UINT>(pieces.size());
    desc.result = &result;
    // With no usable range Build is not called, and the function answers E_FAIL.
    if (!pieces.empty()) Build(desc);
    for (ModelPartEntry& part : pieces)
        part.material->Release(); // the built parts hold their own references
    return pieces.empty() ? E_FAIL : result;
}

Model_::~Model_() {
    const AllGlobals_* engine = CurrentEngine();
    const bool shuttingDown = engine && engine->shuttingDown;
    // Objects outlive nothing here: a model is destroyed when no object holds it.
    deformationStates.clear();
    // While the engine shuts down, the references to materials and other models are not given back
    // one by one. The mask textures, adjacency buffers, data records and device data below are
    // released in either case.
    if (!shuttingDown) {
        for (ModelPartEntry& part : parts)
            ReleaseHeldPart(part.material);
        for (auto& [model, distance] : levelsOfDetail)
            ReleaseHeldPart(model);
        for (auto& [model, category] : alternatives)
            ReleaseHeldPart(model);
        for (ExtraPass& pass : extraPasses) {
            ReleaseHeldPart(pass.first);
            ReleaseHeldPart(pass.second);
        }
    }
    for (ExtraPass& pass : extraPasses) {
        ReleaseCom(pass.firstMask);
        ReleaseCom(pass.secondMask);
    }
    for (ID3DXBuffer*& buffer : adjacency)
        ReleaseCom(buffer);
    FreeDataRecords();
    ReleaseAllDeviceData();
}

// Sets the start values and empties the lists but releases nothing. On a model that already holds
// geometry, ReleaseGeometry has to run first or the references in parts and adjacency are lost.
// Device data, data records and levels of detail are not touched.
void Model_::Init() {
    parts.clear();
    points.clear();
    adjacency.clear();
    currentObject = nullptr;
    currentStateValue = 0;
    stride = 0;
    fvf = 0;
    std::fill(std::begin(modelFlags), std::end(modelFlags), BYTE{0});
    modelValue = 0;
    modelByte = 0;
    createdAsIs = 0;
    drawSwitches[0] = drawSwitches[1] = 1;
    setting = 1;
    scale = 1.0f;
    levelOfDetailFactor = 1.0f;
    creaseAngle = 0;
    // The boxes start as a point at the origin, not as the inverted start box, so a model without
    // geometry has finite bounds.
    restMin = restMax = center = currentMin = currentMax = currentCenter = D3DXVECTOR3(0, 0, 0);
    radius = 0;
    lineVertexCount = 0;
    lineGroupStarts.clear();
    parameterScale = ParameterScale{};
}

// Gives back the materials, deformation states, device data, adjacency and line layout, and leaves
// the other fields as they are. It can run on a half-built model, and again on an emptied one.
void Model_::ReleaseGeometry() {
    for (ModelPartEntry& part : parts)
        ReleaseHeldPart(part.material);
    parts.clear();
    deformationStates.clear();
    ReleaseAllDeviceData();
    for (ID3DXBuffer*& buffer : adjacency)
        ReleaseCom(buffer);
    adjacency.clear();
    lineVertexCount = 0;
    lineGroupStarts.clear();
}

// Each record owns its array, so the arrays go before the list that points to them.
void Model_::FreeDataRecords() {
    for (ModelDataRecord& record : dataRecords)
        delete[] record.data;
    dataRecords.clear();
}

// Null until a build has set defaultData; the functions that read sections check for that.
DeviceSpecificModelData_* Model_::MainData() const {
    return static_cast<DeviceSpecificModelData_*>(defaultData.get());
}

// Null stands for an index past the end, for a model without device data and for an empty slot
// alike.
QPXMesh_* Model_::Section(size_t i) const {
    const DeviceSpecificModelData_* data = MainData();
    return data && i < data->meshes.size() ? data->meshes[i] : nullptr;
}

size_t Model_::SectionCount() const {
    const DeviceSpecificModelData_* data = MainData();
    return data ? data->meshes.size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Further devices

DeviceSpecificDataContainer_* Model_::CreateDeviceData(IDirect3DDevice9* device) {
    const DeviceSpecificModelData_* source = MainData();
    if (!source || !device) return nullptr;
    // The new list has as many slots as the source, and a section keeps its index, because the
    // parts find their section by meshIndex on every device. A section that is missing or can't be
    // cloned leaves a null slot.
    std::vector<QPXMesh_*> meshes(source->meshes.size(), nullptr);
    for (size_t i = 0; i < source->meshes.size(); ++i) {
        const QPXMesh_* from = source->meshes[i];
        if (!from || !from->mesh) continue;
        ID3DXMesh* clone = nullptr;
        if (SUCCEEDED(from->mesh->CloneMeshFVF(kModelCloneOptions, fvf, device, &clone)))
            meshes[i] = new QPXMesh_(this, clone, from->baseSlots, from->extraSlots);
    }
    // All line vertices of a model hang on section 0, even when that section has no mesh.
    const QPXMesh_* lines = source->meshes.empty() ? nullptr : source->meshes[0];
    if (lineVertexCount && lines && lines->lineVertexBuffer) {
        // The line buffer needs a section to hold it, so one without a mesh is made when slot 0
        // stayed empty.
        if (!meshes[0]) meshes[0] = new QPXMesh_(this, device);
        const UINT bytes = stride * lineVertexCount;
        void* from = nullptr;
        void* to = nullptr;
        // The && order means the source is locked only once the target buffer exists. The source
        // is then unlocked whether or not the target could be locked.
        if (SUCCEEDED(device->CreateVertexBuffer(bytes, 0, kModelFVF, D3DPOOL_MANAGED,
                                                 &meshes[0]->lineVertexBuffer, nullptr)) &&
            SUCCEEDED(lines->lineVertexBuffer->Lock(0, bytes, &from, D3DLOCK_READONLY))) {
            if (SUCCEEDED(meshes[0]->lineVertexBuffer->Lock(0, bytes, &to, 0))) {
                std::memcpy(to, from, bytes);
                meshes[0]->lineVertexBuffer->Unlock();
            }
            lines->lineVertexBuffer->Unlock();
        }
    }
    // The extras list matches the source in length, but its entries start out null on the new
    // device.
    std::vector<SectionExtra*> extras(source->extras.size(), nullptr);
    auto* made = new DeviceSpecificModelData_(device, this, std::move(meshes), std::move(extras));
    // The deformation states in use get their buffers on this device too.
    AddDeformationStatesToDevice(*this, *made);
    return made;
}

// ---------------------------------------------------------------------------------------------
// Bounds

namespace {

// The box of every section's vertices (and section 0's line vertices), own or current buffers.
void SectionsBox(const Model_& model, bool current, D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) {
    // Without device data or vertices the result stays the inverted start box, which HalfDiagonal
    // turns into a radius of 0.
    minimum = kStartMin;
    maximum = kStartMax;
    const DeviceSpecificModelData_* data = model.MainData();
    if (!data) return;
    // Each section's box, joined in section order. The rest boxes of large models are measured on
    // several threads (each locks only its own section) and joined as one thread joins them.
    struct Box {
        bool made = false;
        D3DXVECTOR3 mn, mx;
    };
    const auto sectionBox = [&](size_t s, Box& box) {
        const QPXMesh_* section = data->meshes[s];
        if (!section || !section->mesh) return;
        LockedMeshBuffers locked;
        // Only the vertices are needed here, whereas PartBoxes asks for the indices as well. If
        // the lock fails, made stays false and join skips the box.
        if (!LockMeshBuffers(section, &locked, current, true, false)) return;
        box.made = SUCCEEDED(D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(locked.vertices),
                                                    section->mesh->GetNumVertices(), section->vertexSize,
                                                    &box.mn, &box.mx));
        UnlockMeshBuffers(&locked);
    };
    const auto join = [&](const Box& box) {
        if (!box.made) return;
        Widen(minimum, maximum, box.mn);
        Widen(minimum, maximum, box.mx);
    };
    uint64_t vertices = 0;
    for (const QPXMesh_* section : data->meshes)
        if (section && section->mesh) vertices += section->mesh->GetNumVertices();
    // The limit is 131072 vertices in all: two sections of 65536 reach it, two of 65535 do not.
    // Boxes of a moved model are always measured on the calling thread.
    if (!current && data->meshes.size() > 1 && vertices >= kParallelBoxTriangles) {
        std::vector<Box> boxes(data->meshes.size());
        // Each slot writes only its own box, so the threads share nothing they change; joining
        // waits until they are done.
        engine::util::RunSlotsInParallel(
            data->meshes.size(), [&](size_t s) { sectionBox(s, boxes[s]); }, engine::util::kMaxLoadThreads);
        for (const Box& box : boxes)
            join(box);
    } else {
        // Nothing allocated here: the boxes of small models are measured where a failed
        // allocation would leave a build half made.
        for (size_t s = 0; s < data->meshes.size(); ++s) {
            Box box;
            sectionBox(s, box);
            join(box);
        }
    }
    const QPXMesh_* first = data->meshes.empty() ? nullptr : data->meshes[0];
    // The current line buffer is used for a moved model, the section's own for the rest box, in
    // step with the choice made for the vertices.
    IDirect3DVertexBuffer9* lines =
        first ? (current ? first->CurrentLineBuffer() : first->lineVertexBuffer) : nullptr;
    void* locked = nullptr;
    if (model.lineVertexCount && lines && SUCCEEDED(lines->Lock(0, 0, &locked, D3DLOCK_READONLY))) {
        for (UINT i = 0; i < model.lineVertexCount; ++i)
            Widen(minimum, maximum, PositionAt(static_cast<const BYTE*>(locked), i, first->vertexSize));
        lines->Unlock();
    }
}

// Each part's box over its triangles' vertices and its line vertices.
bool PartBoxes(Model_& model, bool current) {
    const DeviceSpecificModelData_* data = model.MainData();
    // False tells the callers that there was nothing to measure, and they set the radius to 0.
    if (!data || (model.parts.empty() && model.lineVertexCount == 0)) return false;
    const QPXMesh_* first = data->meshes.empty() ? nullptr : data->meshes[0];
    IDirect3DVertexBuffer9* lines =
        first ? (current ? first->CurrentLineBuffer() : first->lineVertexBuffer) : nullptr;
    const BYTE* lineVertices = nullptr;
    void* lineLock = nullptr;
    // The line buffer is locked once and stays locked until all parts are measured, because parts
    // of every section read from it.
    if (model.lineVertexCount && lines && SUCCEEDED(lines->Lock(0, 0, &lineLock, D3DLOCK_READONLY)))
        lineVertices = static_cast<const BYTE*>(lineLock);
    const auto sectionOf = [&](const ModelPartEntry& part) -> const QPXMesh_* {
        // A mesh index outside the list, an empty slot and a section without a mesh all give null.
        // Such a part can still get a box from its line vertices.
        const QPXMesh_* section =
            part.meshIndex < data->meshes.size() ? data->meshes[part.meshIndex] : nullptr;
        return section && section->mesh ? section : nullptr;
    };
    // A part's box from its section's buffers (locked, or not when the section has none).
    const auto box = [&](ModelPartEntry& part, const QPXMesh_* section, const LockedMeshBuffers& locked) {
        D3DXVECTOR3 mn = kStartMin, mx = kStartMax;
        if (locked.vertices && locked.indices) {
            const uint64_t faces = section->mesh->GetNumFaces();
            const DWORD vertexCount = section->mesh->GetNumVertices();
            // The sum is made in 64 bits and cut to the mesh's face count. With first triangle
            // 4294967290 and count 10, a 32-bit sum would wrap to 4, while here it is 4294967300
            // and the face count wins.
            const uint64_t end = std::min<uint64_t>(faces, uint64_t{part.firstTriangle} + part.triangleCount);
            // Corners are visited one by one, three to a triangle. An index beyond the section's
            // vertices is passed over, so it can't read outside the buffer.
            for (uint64_t i = 3 * uint64_t{part.firstTriangle}; i < 3 * end; ++i)
                if (locked.indices[i] < vertexCount)
                    Widen(mn, mx, PositionAt(locked.vertices, locked.indices[i], section->vertexSize));
        }
        // lineStart counts vertices and each line has two: start 10 with 3 lines covers vertices
        // 10 to 15, cut off at the model's line vertex count.
        if (lineVertices)
            for (uint64_t i = part.lineStart;
                 i < std::min<uint64_t>(model.lineVertexCount, part.lineStart + 2 * uint64_t{part.lineCount});
                 ++i)
                Widen(mn, mx, PositionAt(lineVertices, static_cast<size_t>(i), first->vertexSize));
        (current ? part.currentMin : part.restMin) = mn;
        (current ? part.currentMax : part.restMax) = mx;
    };
    // Large models take their sections on several threads: each locks only its own section and
    // writes only the boxes of its parts, so the boxes are the ones one thread makes.
    uint64_t triangles = 0;
    for (const ModelPartEntry& part : model.parts)
        triangles += part.triangleCount;
    if (data->meshes.size() > 1 && triangles >= kParallelBoxTriangles) {
        std::vector<std::vector<ModelPartEntry*>> partsOf(data->meshes.size());
        // Parts are grouped by section so that one thread handles all parts of a section under one
        // lock. Parts without a section are measured at once on this thread, with no buffers
        // locked.
        for (ModelPartEntry& part : model.parts)
            if (sectionOf(part))
                partsOf[part.meshIndex].push_back(&part);
            else
                box(part, nullptr, LockedMeshBuffers{});
        engine::util::RunSlotsInParallel(
            partsOf.size(),
            [&](size_t s) {
                // A section that no part uses is not locked at all.
                if (partsOf[s].empty()) return;
                LockedMeshBuffers locked;
                LockMeshBuffers(data->meshes[s], &locked, current, true, true);
                for (ModelPartEntry* part : partsOf[s])
                    box(*part, data->meshes[s], locked);
                UnlockMeshBuffers(&locked);
            },
            engine::util::kMaxLoadThreads);
    } else {
        LockedMeshBuffers locked;
        const QPXMesh_* lockedSection = nullptr;
        for (ModelPartEntry& part : model.parts) {
            const QPXMesh_* section = sectionOf(part);
            // Neighbouring parts of the same section share one lock. When the section changes to
            // null, the record must be left without buffers by UnlockMeshBuffers, since box
            // decides by its pointers whether to read the section. The first unlock meets a record
            // that was never locked.
            if (section != lockedSection) {
                UnlockMeshBuffers(&locked);
                lockedSection = section;
                if (section) LockMeshBuffers(section, &locked, current, true, true);
            }
            box(part, section, locked);
        }
        UnlockMeshBuffers(&locked);
    }
    if (lineLock) lines->Unlock();
    return true;
}

float HalfDiagonal(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    // Without this test the inverted start box would give a huge radius. A box from (0, 0, 0) to
    // (2, 4, 4) has a diagonal of 6 and gives 3.
    if (Empty(minimum, maximum)) return 0.0f;
    const D3DXVECTOR3 d = maximum - minimum;
    return 0.5f * D3DXVec3Length(&d);
}

} // namespace

// Measures the whole model first and takes the rest values over as the current ones, so a model
// that has not moved is consistent. For an empty box the two start corners cancel out and the
// centre is the origin.
void Model_::ComputeRestBounds() {
    SectionsBox(*this, false, restMin, restMax);
    center = (restMin + restMax) * 0.5f;
    radius = HalfDiagonal(restMin, restMax);
    currentMin = restMin;
    currentMax = restMax;
    currentCenter = center;
    // This comes last because it also overrides the radius when there were no parts or lines to
    // measure.
    if (!ComputeRestPartBounds()) radius = 0;
}

bool Model_::ComputeRestPartBounds() {
    return PartBoxes(*this, false);
}

// The rest box, its centre and the parts' rest boxes are kept. The radius has no separate rest
// value, so it now describes the moved shape.
void Model_::ComputeCurrentBounds() {
    SectionsBox(*this, true, currentMin, currentMax);
    currentCenter = (currentMin + currentMax) * 0.5f;
    radius = HalfDiagonal(currentMin, currentMax);
    if (!ComputeCurrentPartBounds()) radius = 0;
}

bool Model_::ComputeCurrentPartBounds() {
    return PartBoxes(*this, true);
}

// ---------------------------------------------------------------------------------------------
// Small helpers

void ComputeBounds2D(float* minimum, float* maximum, const float* points, UINT count) {
    // With no points the outputs are not written, so the caller must have set them beforehand.
    if (count == 0 || !points) return;
    // Points lie as x, y pairs, and the first one starts both corners. Points (3, 1) and (0, 5)
    // give the minimum (0, 1) and the maximum (3, 5).
    float mn[2] = {points[0], points[1]}, mx[2] = {points[0], points[1]};
    for (UINT i = 1; i < count; ++i)
        for (int k = 0; k < 2; ++k) {
            mn[k] = std::min(mn[k], points[2 * i + k]);
            mx[k] = std::max(mx[k], points[2 * i + k]);
        }
    minimum[0] = mn[0], minimum[1] = mn[1];
    maximum[0] = mx[0], maximum[1] = mx[1];
}

namespace {

// Whether two planes differ beyond the ratios (1 % for the normal, 0.1 % for the distance).
bool PlanesDiffer(const D3DXPLANE& a, const D3DXPLANE& b) {
    // A component that is 0 in both planes gives NaN, whose comparison is false, so it counts as
    // equal; 0 in only one of them gives 0 or infinity and counts as different. A ratio of 1.002
    // passes for the normal but not for the distance.
    const float ratio[4] = {a.a / b.a, a.b / b.b, a.c / b.c, a.d / b.d};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(ratio[i] - 1.0f) > 0.01f) return true;
    return std::fabs(ratio[3] - 1.0f) > 0.001f;
}

// Two null materials match, one null does not. Otherwise the test is the one MaterialsEqual makes,
// without the texture layers.
bool MaterialsMatch(const Material_* a, const Material_* b) {
    if (a == b) return true;
    return a && b && a->IsEquivalent(*b, false);
}

} // namespace

// Parts with matching culling plane, mirror plane and material are not less than each other either
// way, which marks them as equal in state. Where any of these differs the addresses decide, so the
// order itself says nothing about the state. A null part comes before the others.
bool PartRenderStateLess(const ModelPartEntry* a, const ModelPartEntry* b) {
    if (a == b) return false;
    if (!a) return true;
    if (!b) return false;
    // The planes are compared only when both parts have one, as the first half of the test has
    // already settled the case where just one does.
    if (a->hasCullingPlane != b->hasCullingPlane ||
        (a->hasCullingPlane && PlanesDiffer(a->cullingPlane, b->cullingPlane)))
        return a < b;
    if (a->hasMirrorPlane != b->hasMirrorPlane ||
        (a->hasMirrorPlane && PlanesDiffer(a->mirrorPlane, b->mirrorPlane)))
        return a < b;
    if (!MaterialsMatch(a->material, b->material)) return a < b;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Flat entries

HRESULT QVModelAddRef(LoadedPart_* part) {
    if (!StartedEngine()) return E_FAIL;
    // A null part is accepted and still answers S_OK.
    if (part) part->AddRef();
    return S_OK;
}

HRESULT QVReleaseModel(Model_** model) {
    // When the engine is not started, the reference is not released and the caller's pointer is
    // left as it was.
    if (!StartedEngine()) return E_FAIL;
    if (!model) return E_INVALIDARG;
    // The caller's pointer may already be null. Since it is set to null afterwards, releasing
    // through the same variable again does nothing.
    if (*model) (*model)->Release();
    *model = nullptr;
    return S_OK;
}
