// Models from geometry containers: the decoded meshes become the model's sections, the decoder's
// subset records its parts.
#include "engine/geometry/geometry_decoder.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/util/parallel_slots.h"
#include "platform/base/entry_guard.h"

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// What the geometry decoder hands over for one container.
struct DecodedContainer {
    ID3DXMesh** meshes = nullptr; // one slot per decoded block
    DWORD meshCount = 0;
    DWORD partCount = 0;
    BYTE flags[4] = {};
    float value = 0;
    ModelPoint* points = nullptr;
    DWORD pointCount = 0;
    BYTE modelByte = 0;
    std::vector<GeometrySubsetValues> subsets; // per attribute number
    float creaseAngle = 0;
    BYTE bindingMode = 1; // the second model flag

    ~DecodedContainer() {
        for (DWORD i = 0; meshes && i < meshCount; ++i)
            if (meshes[i]) meshes[i]->Release();
        delete[] meshes;
        delete[] points;
    }
};

// A container whose blocks did not all decode is a failure: a model with sections missing would
// be taken for the whole one. The start of a container still arriving is read as far as its
// blocks are whole (S_FALSE), and fails only when not one block is.
HRESULT DecodeContainer(const BYTE* data, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                        IDirect3DDevice9* device, bool prefix, DecodedContainer* d) {
    DWORD decoded = 0;
    const HRESULT hr = DecodeGeometryContainer(
        kGeometryBlockVersion, data, size, dropOut, dropOutSize, kModelMeshOptions, device, &d->partCount,
        &d->meshes, &decoded, d->flags, &d->value, &d->pointCount, &d->points, &d->modelByte, &d->subsets,
        &d->creaseAngle, &d->bindingMode, [](size_t count, const std::function<void(size_t)>& work) {
            engine::util::RunSlotsInParallel(count, work, engine::util::kMaxDecodeThreads);
        });
    d->meshCount = decoded;
    if (FAILED(hr)) return hr;
    if (hr == S_OK) return S_OK;
    return prefix && decoded > 0 ? S_FALSE : E_FAIL;
}

} // namespace

Model_::Model_(BYTE asIs, const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
               KeyFrameAnimation_* animation, LoadEntry* loadEntry, HRESULT* result, bool prefix)
    : LoadedPart_(loadEntry) {
    auto report = [&](HRESULT code) {
        if (result) *result = code;
    };
    Init();
    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* device = engine ? engine->MainDevice() : nullptr;
    DecodedContainer decoded;
    HRESULT hr = container && size && device
                     ? DecodeContainer(container, size, dropOut, dropOutSize, device, prefix, &decoded)
                     : E_INVALIDARG;
    if (engine && loadEntry) engine->loaders.AttachPart(loadEntry, this);
    if (FAILED(hr)) {
        report(hr);
        return;
    }
    const bool partial = hr == S_FALSE;
    // The model is attached to its entry: from here on a failure, running out of memory
    // included, is reported and leaves an empty model, never an exception.
    // Crease normals rebuild the geometry below from positions and texture coordinates alone:
    // cleaning, normals and bounds made here would be thrown away, unless a load observer is told
    // of the model before the rebuild.
    const bool rebuilt = !asIs && decoded.creaseAngle != 0.0f && !(engine && loadEntry && engine->loadNotify);
    std::vector<QPXMesh_*> sections;
    hr = platform::GuardEntry([&] {
        stride = kModelVertexStride;
        fvf = kModelFVF;
        std::memcpy(modelFlags, decoded.flags, sizeof modelFlags);
        modelValue = decoded.value;
        modelByte = decoded.modelByte;
        creaseAngle = decoded.creaseAngle;
        points.assign(decoded.points, decoded.points + decoded.pointCount);
        parts.assign(decoded.partCount, ModelPartEntry{});
        adjacency.assign(decoded.meshCount, nullptr);
        sections.assign(decoded.meshCount, nullptr);
        // Each mesh becomes its section on its own (slots m of sections and adjacency only); the
        // meshes not taken are released by the decode's result.
        std::vector<HRESULT> clones(decoded.meshCount, S_OK);
        engine::util::RunSlotsInParallel(
            decoded.meshCount,
            [&](size_t m) {
                ID3DXMesh* own = std::exchange(decoded.meshes[m], nullptr);
                if (!own) return;
                // A section rebuilt next is read in its own layout where the rebuild can.
                if (own->GetFVF() != kModelFVF && !(rebuilt && CreaseTextureOffset(own->GetFVF()) >= 0)) {
                    ID3DXMesh* clone = nullptr;
                    clones[m] = own->CloneMeshFVF(kModelMeshOptions, kModelFVF, device, &clone);
                    own->Release();
                    own = clone;
                    if (FAILED(clones[m])) return;
                }
                sections[m] = rebuilt ? SortedMesh(this, own) // takes own
                                      : CleanMesh(this, own, &adjacency[m], true, nullptr, 0, 0, false);
            },
            engine::util::kMaxDecodeThreads);
        for (const HRESULT cloned : clones)
            if (FAILED(cloned)) return cloned;
        for (size_t m = 0; m < decoded.meshCount; ++m) {
            const QPXMesh_* section = sections[m];
            if (!section) continue;
            for (const D3DXATTRIBUTERANGE& range : section->attributeTable) {
                if (range.AttribId >= parts.size()) continue;
                ModelPartEntry& part = parts[range.AttribId];
                if (range.AttribId < decoded.subsets.size()) {
                    part.sourceIndex = decoded.subsets[range.AttribId].sourceIndex;
                    part.groupWords[0] = decoded.subsets[range.AttribId].groupWord0;
                    part.groupWords[1] = decoded.subsets[range.AttribId].groupWord1;
                }
                part.meshIndex = static_cast<uint32_t>(m);
                part.firstTriangle = range.FaceStart;
                part.triangleCount = range.FaceCount;
            }
        }
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i].partIndex = static_cast<int32_t>(i);
        AttachPartRecords(animation, decoded.bindingMode);
        defaultData =
            std::make_unique<DeviceSpecificModelData_>(device, this, sections, std::vector<SectionExtra*>{});
        sections.clear(); // the device data holds them
        return S_OK;
    });
    if (FAILED(hr)) {
        for (QPXMesh_* section : sections)
            if (section) section->Release();
        for (ID3DXBuffer*& buffer : adjacency)
            if (buffer) buffer->Release();
        Init();
        report(hr);
        return;
    }
    if (!rebuilt) ComputeRestBounds();
    report(partial ? S_FALSE : S_OK);
    if (engine && loadEntry) engine->NotifyPartLoaded(*loadEntry, this);
    if (!asIs && !RecomputeNormals(decoded.creaseAngle, nullptr) && rebuilt) ComputeRestBounds();
    createdAsIs = asIs;
}
