// Models from geometry containers: the decoded meshes become the model's sections, the decoder's
// subset records its parts.
#include "engine/geometry/geometry_decoder.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"

#include <array>
#include <cstring>

namespace {

// What the geometry decoder hands over for one container.
struct DecodedContainer {
    std::vector<ID3DXMesh*> meshes; // one slot per block; null where a block was not decoded
    UINT blockCount = 0;
    UINT decodedBlocks = 0;
    UINT partCount = 0;
    BYTE flags[4] = {};
    float value = 0;
    std::vector<ModelPoint> points;
    BYTE modelByte = 0;                          // the animation binding mode
    std::vector<std::array<int32_t, 3>> subsets; // per attribute number
    float creaseAngle = 0;

    ~DecodedContainer() {
        for (ID3DXMesh* mesh : meshes)
            if (mesh) mesh->Release();
    }
};

HRESULT DecodeContainer(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                        IDirect3DDevice9* device, DecodedContainer* out) {
    DWORD partCounter = 0;
    ID3DXMesh** meshes = nullptr;
    DWORD decodedBlocks = 0;
    DWORD pointCount = 0;
    ModelPoint* points = nullptr;
    std::vector<GeometrySubsetValues> subsets;
    BYTE secondFlag = 0; // the model keeps no such flag
    const HRESULT hr = DecodeGeometryContainer(kGeometryBlockVersion, container, size, dropOut, dropOutSize,
                                               kModelMeshOptions, device, &partCounter, &meshes, &decodedBlocks,
                                               out->flags, &out->value, &pointCount, &points, &out->modelByte,
                                               &subsets, &out->creaseAngle, &secondFlag);
    if (FAILED(hr)) return hr;
    // Blocks decode from the first on: the first decodedBlocks slots hold meshes, any further slot
    // is null. S_FALSE says a block failed, which the constructor counts as a failure.
    out->meshes.assign(meshes, meshes + decodedBlocks);
    delete[] meshes;
    out->decodedBlocks = decodedBlocks;
    out->blockCount = hr == S_OK ? decodedBlocks : decodedBlocks + 1;
    out->partCount = partCounter;
    if (points) out->points.assign(points, points + pointCount);
    delete[] points;
    for (const GeometrySubsetValues& v : subsets)
        out->subsets.push_back({v.sourceIndex, v.groupWord0, v.groupWord1});
    return S_OK;
}

} // namespace

Model_::Model_(BYTE asIs, const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
               KeyFrameAnimation_* animation, LoadEntry* loadEntry, HRESULT* result)
    : LoadedPart_(loadEntry) {
    auto report = [&](HRESULT code) {
        if (result) *result = code;
    };
    // 1.
    Init();
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    DecodedContainer decoded;
    HRESULT hr = container && size && device
                     ? DecodeContainer(container, size, dropOut, dropOutSize, device, &decoded)
                     : E_INVALIDARG;
    if (engine && loadEntry) engine->loaders.AttachPart(loadEntry, this);
    // 2. A container whose blocks did not all decode is a failure too: a model with sections
    // missing would be taken for the whole one.
    if (SUCCEEDED(hr) && decoded.decodedBlocks < decoded.blockCount) hr = E_FAIL;
    if (FAILED(hr)) {
        report(hr);
        return;
    }
    // 3.
    stride = kModelVertexStride;
    fvf = kModelFVF;
    std::memcpy(modelFlags, decoded.flags, sizeof modelFlags);
    modelValue = decoded.value;
    modelByte = decoded.modelByte;
    creaseAngle = decoded.creaseAngle;
    points = decoded.points;
    parts.assign(decoded.partCount, ModelPartEntry{});
    adjacency.assign(decoded.meshes.size(), nullptr);
    std::vector<QPXMesh_*> sections(decoded.meshes.size(), nullptr);
    auto fail = [&](HRESULT code) {
        for (QPXMesh_* section : sections)
            if (section) section->Release();
        for (ID3DXBuffer*& buffer : adjacency)
            if (buffer) buffer->Release();
        Init();
        report(code);
    };
    for (size_t m = 0; m < decoded.meshes.size(); ++m) {
        ID3DXMesh* mesh = decoded.meshes[m];
        decoded.meshes[m] = nullptr;
        if (!mesh) continue;
        if (mesh->GetFVF() != kModelFVF) {
            ID3DXMesh* clone = nullptr;
            hr = mesh->CloneMeshFVF(kModelMeshOptions, kModelFVF, device, &clone);
            mesh->Release();
            if (FAILED(hr)) {
                fail(hr);
                return;
            }
            mesh = clone;
        }
        QPXMesh_* section = CleanMesh(this, mesh, &adjacency[m], true, nullptr, 0, 0, false);
        sections[m] = section;
        for (const D3DXATTRIBUTERANGE& range : section->attributeTable) {
            if (range.AttribId >= parts.size()) continue;
            ModelPartEntry& part = parts[range.AttribId];
            if (range.AttribId < decoded.subsets.size()) {
                part.sourceIndex = decoded.subsets[range.AttribId][0];
                part.groupWords[0] = decoded.subsets[range.AttribId][1];
                part.groupWords[1] = decoded.subsets[range.AttribId][2];
            }
            part.meshIndex = static_cast<uint32_t>(m);
            part.firstTriangle = range.FaceStart;
            part.triangleCount = range.FaceCount;
        }
    }
    // 4.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i].partIndex = static_cast<int32_t>(i);
    AttachPartRecords(animation, decoded.modelByte);
    defaultData = std::make_unique<DeviceSpecificModelData_>(device, this, std::move(sections),
                                                             std::vector<SectionExtra*>{});
    ComputeRestBounds();
    report(S_OK);
    if (engine && loadEntry) engine->NotifyPartLoaded(*loadEntry, this);
    if (!asIs) RecomputeNormals(decoded.creaseAngle, nullptr);
    createdAsIs = asIs;
}
