// Flat entries over objects and models that do not draw.
#include "engine/render/model_entries.h"

#include "engine/geometry/geometry_encoder.h"
#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Objects

HRESULT ObjectGetTransform(Object_* object, D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !matrix) return E_INVALIDARG;
    object->GetTransform(matrix);
    return S_OK;
}

HRESULT ObjectSetTransform(Object_* object, const D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    object->SetWorldMatrix(matrix, 0);
    return S_OK;
}

HRESULT ObjectGetRawTransform(Object_* object, D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !matrix) return E_INVALIDARG;
    *matrix = *object->ownerMatrix;
    return S_OK;
}

HRESULT ObjectGetUnscaledWorld(Object_* object, D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !matrix) return E_INVALIDARG;
    object->GetUnscaledWorld(matrix);
    return S_OK;
}

HRESULT ObjectSetWorldFromBase(Object_* object, const D3DXMATRIX* matrix) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    object->SetWorldFromBase(matrix);
    return S_OK;
}

HRESULT ObjectGetBoundingBox(Object_* object, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !minimum || !maximum) return E_INVALIDARG;
    object->GetWorldBoundingBox(minimum, maximum);
    return S_OK;
}

HRESULT ObjectEnumWorldVertices(Object_* object, WorldVertexVisitor* visitor) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    if (visitor) object->EnumWorldVertices(visitor);
    return S_OK;
}

HRESULT ObjectSetDrawMode(Object_* object, int32_t mode, float factor) {
    if (object) {
        object->drawMode = mode;
        object->drawFactor = factor;
    }
    return S_OK;
}

HRESULT ObjectSetAnimationTime(Object_* object, float seconds) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    object->animationTime = seconds;
    object->boundsValid = 0;
    return S_OK;
}

namespace {

size_t LightSlotCount(const Object_* object) {
    return object->model ? object->model->points.size() : 0;
}

} // namespace

HRESULT ObjectGetLight(Object_* object, uint32_t slot, Light_** light) {
    if (!object || !light) return E_INVALIDARG;
    *light = nullptr;
    if (slot >= LightSlotCount(object)) return E_FAIL;
    if (slot < object->pointObjects.size()) {
        *light = object->pointObjects[slot];
        QVLightAddRef(*light);
    }
    return S_OK;
}

HRESULT ObjectSetLight(Object_* object, uint32_t slot, Light_* light) {
    if (!object) return E_INVALIDARG;
    const size_t slots = LightSlotCount(object);
    if (slot >= slots) return E_FAIL;
    if (object->pointObjects.size() < slots) object->pointObjects.resize(slots, nullptr);
    if (!light) return S_OK;
    QVLightAddRef(light);
    Light_* previous = object->pointObjects[slot];
    object->pointObjects[slot] = light;
    if (previous) QVReleaseLight(&previous);
    return S_OK;
}

HRESULT ObjectHasFacePlanes(Object_* object, BYTE* primary, BYTE* secondary) {
    if (!object) return E_INVALIDARG;
    if (primary) *primary = object->primaryFacePlanes.empty() ? 0 : 1;
    if (secondary) *secondary = object->secondaryFacePlanes.empty() ? 0 : 1;
    return S_OK;
}

namespace {

void CopyFacePlanes(const std::vector<ObjectFacePlane>& list, uint32_t* count, uint32_t** parts,
                    uint32_t** faces, BYTE** flags) {
    *count = static_cast<uint32_t>(list.size());
    *parts = list.empty() ? nullptr : new uint32_t[list.size()];
    *faces = list.empty() ? nullptr : new uint32_t[list.size()];
    if (flags) *flags = list.empty() ? nullptr : new BYTE[list.size()];
    for (size_t i = 0; i < list.size(); ++i) {
        (*parts)[i] = list[i].part;
        (*faces)[i] = list[i].face;
        if (flags) (*flags)[i] = list[i].flag;
    }
}

void SetFacePlane(std::vector<ObjectFacePlane>& list, const ObjectFacePlane& entry) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ObjectFacePlane& e) { return e.part == entry.part; });
    if (it != list.end())
        *it = entry;
    else
        list.push_back(entry);
}

} // namespace

HRESULT ObjectGetPrimaryFacePlanes(Object_* object, uint32_t* count, uint32_t** parts, uint32_t** faces,
                                   BYTE** flags) {
    if (!object || !count || !parts || !faces) return E_INVALIDARG;
    CopyFacePlanes(object->primaryFacePlanes, count, parts, faces, flags);
    return S_OK;
}

HRESULT ObjectGetSecondaryFacePlanes(Object_* object, uint32_t* count, uint32_t** parts, uint32_t** faces) {
    if (!object || !count || !parts || !faces) return E_INVALIDARG;
    CopyFacePlanes(object->secondaryFacePlanes, count, parts, faces, nullptr);
    return S_OK;
}

HRESULT ObjectSetPrimaryFacePlane(Object_* object, uint32_t part, uint32_t face, const D3DXPLANE* plane,
                                  BYTE flag) {
    if (!object || !plane) return E_INVALIDARG;
    if (!object->model || part >= static_cast<uint32_t>(object->model->PartCount())) return E_FAIL;
    SetFacePlane(object->primaryFacePlanes, {part, face, *plane, flag});
    return S_OK;
}

HRESULT ObjectSetSecondaryFacePlane(Object_* object, uint32_t part, uint32_t face, const D3DXPLANE* plane) {
    if (!object || !plane) return E_INVALIDARG;
    if (!object->model) return E_FAIL;
    SetFacePlane(object->secondaryFacePlanes, {part, face, *plane, 0});
    return S_OK;
}

HRESULT ObjectHasPartOverrides(Object_* object, BYTE* hasFirst, BYTE* hasSecond) {
    if (!object) return E_INVALIDARG;
    if (hasFirst) *hasFirst = object->Overrides(PartOverrideList::LightBuffer).empty() ? 0 : 1;
    if (hasSecond) *hasSecond = object->Overrides(PartOverrideList::Scene).empty() ? 0 : 1;
    return S_OK;
}

HRESULT ReleaseObjectList(IqornVector<Object_*>* list) {
    if (!list) return S_OK;
    const bool started = StartedEngine() != nullptr;
    for (size_t i = 0; i < list->Size(); ++i) {
        Object_*& object = list->At(i);
        if (object && started) object->Release();
        object = nullptr;
    }
    list->Clear();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Models

HRESULT ModelGetBoundingBox(Model_* model, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
    if (!StartedEngine()) return E_FAIL;
    if (!model || !minimum || !maximum) return E_INVALIDARG;
    model->GetBoundingBox(minimum, maximum);
    return S_OK;
}

HRESULT ModelGetLights(Model_* model, UINT* count, ModelPoint** points) {
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (!model || !count) return E_INVALIDARG;
    if (points) {
        model->GetLightSources(count, points);
    } else {
        *count = static_cast<UINT>(model->points.size());
    }
    return S_OK;
}

HRESULT ModelIsTurned(Model_* model, BYTE* turned) {
    if (!model || !turned) return E_INVALIDARG;
    *turned = model->Turned() ? 1 : 0;
    return S_OK;
}

HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value) {
    if (!StartedEngine()) return E_FAIL;
    if (!model || !value) return E_INVALIDARG;
    *value = model->modelByte;
    return S_OK;
}

HRESULT ModelGetFacePlane(Model_* model, uint32_t part, uint32_t face, D3DXPLANE* plane) {
    if (!model || !plane) return E_INVALIDARG;
    *plane = D3DXPLANE(0, 0, 0, 0);
    if (part >= static_cast<uint32_t>(model->PartCount())) return E_FAIL;
    const ModelPartEntry& entry = model->parts[part];
    if (face >= entry.triangleCount) return E_FAIL;
    const QPXMesh_* section = model->Section(entry.meshIndex);
    if (!section || !section->mesh) return E_FAIL;
    ID3DXMesh* mesh = section->mesh;
    const uint64_t triangle = uint64_t{entry.firstTriangle} + face;
    if (triangle >= mesh->GetNumFaces() || (mesh->GetOptions() & D3DXMESH_32BIT)) return E_FAIL;
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const DWORD vertexCount = mesh->GetNumVertices();
    void* indexData = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) return E_FAIL;
    WORD corner[3];
    std::memcpy(corner, static_cast<const WORD*>(indexData) + triangle * 3, sizeof corner);
    mesh->UnlockIndexBuffer();
    if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) return E_FAIL;
    void* vertexData = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData))) return E_FAIL;
    D3DXVECTOR3 p[3];
    for (int k = 0; k < 3; ++k)
        std::memcpy(&p[k], static_cast<const BYTE*>(vertexData) + size_t{corner[k]} * stride, sizeof p[k]);
    mesh->UnlockVertexBuffer();
    D3DXPlaneFromPoints(plane, &p[0], &p[1], &p[2]);
    return S_OK;
}

HRESULT ModelGetPartParams(Model_* model, uint32_t part, uint32_t* value, PartSettings* settings) {
    if (!model || !value) return E_INVALIDARG;
    if (part >= static_cast<uint32_t>(model->PartCount())) return E_FAIL;
    return model->GetPartSettings(static_cast<int32_t>(part), value, settings);
}

HRESULT ModelSetPartParams(Model_* model, uint32_t part, uint32_t value, const PartSettings* settings) {
    if (!model) return E_INVALIDARG;
    if (part >= static_cast<uint32_t>(model->PartCount())) return E_FAIL;
    return model->SetPartSettings(static_cast<int32_t>(part), value, settings);
}

HRESULT ModelGetPointList(Model_* model, PointRecord** records, UINT* count, BYTE** blob, DWORD* size) {
    if (!model || (count && !records) || (size && !blob)) return E_INVALIDARG;
    model->GetPointRecords(records, count, blob, size);
    return S_OK;
}

HRESULT ModelSetPointList(Model_* model, const PointRecord* records, UINT count) {
    if (!model || (count > 0 && !records)) return E_INVALIDARG;
    model->SetPointRecords(records, count);
    return S_OK;
}

HRESULT ModelReadPointRecords(Model_* model, const BYTE* blob, DWORD size) {
    if (!model) return E_INVALIDARG;
    return blob && model->ReadPointRecords(blob, size) ? S_OK : E_FAIL;
}

HRESULT ModelHasPointRecords(Model_* model, BYTE* has) {
    if (!model || !has) return E_INVALIDARG;
    *has = model->pointRecords.empty() ? 0 : 1;
    return S_OK;
}

HRESULT FreePointList(UINT count, PointRecord** records, BYTE** blob) {
    if (records && *records) {
        for (UINT i = 0; i < count; ++i)
            FreePointRecordIndices((*records)[i]);
        delete[] * records;
        *records = nullptr;
    }
    if (blob) {
        delete[] * blob;
        *blob = nullptr;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Geometry containers

HRESULT EncodeGeometryBlock(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            BYTE untexturedSubsets, float creaseAngle, BYTE** container, DWORD* containerSize,
                            BYTE** dropOut, DWORD* dropOutSize) {
    if (container) *container = nullptr;
    if (containerSize) *containerSize = 0;
    const bool wantDropOut = dropOut && dropOutSize;
    if (dropOut) *dropOut = nullptr;
    if (dropOutSize) *dropOutSize = 0;
    if (!model || !container || !containerSize) return E_INVALIDARG;
    const size_t sectionCount = model->SectionCount();
    if (sectionCount == 0) return E_FAIL;

    std::vector<GeometryEncoderPart> parts(model->parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelPartEntry& p = model->parts[i];
        parts[i].meshIndex = p.meshIndex;
        parts[i].values = {p.sourceIndex, p.groupWords[0], p.groupWords[1]};
        parts[i].hasMaterial = p.material != nullptr;
        parts[i].materialHasColourTexture = p.material && p.material->colorTexture;
    }
    struct Owned {
        std::vector<BYTE*> arrays;
        ~Owned() {
            for (BYTE* a : arrays)
                delete[] a;
        }
    } owned;
    std::vector<GeometryBlockBytes> blocks(sectionCount);
    DWORD firstStripEnd = 0;
    for (size_t s = 0; s < sectionCount; ++s) {
        const QPXMesh_* section = model->Section(s);
        if (!section || !section->mesh) continue; // stored with a length of 0
        BYTE* block = nullptr;
        BYTE* drop = nullptr;
        DWORD blockSize = 0, dropSize = 0;
        const HRESULT hr =
            EncodeMeshBlock(positionBits, weightBits, textureBits, static_cast<DWORD>(parts.size()),
                            parts.data(), section->mesh, static_cast<DWORD>(s), true, untexturedSubsets != 0,
                            &block, &blockSize, wantDropOut ? &drop : nullptr,
                            wantDropOut ? &dropSize : nullptr, s == 0 ? &firstStripEnd : nullptr);
        if (FAILED(hr)) return E_FAIL;
        owned.arrays.push_back(block);
        owned.arrays.push_back(drop);
        blocks[s] = {block, blockSize, drop, dropSize};
    }
    GeometryContainerFields fields;
    std::memcpy(fields.modelFlagBytes, model->modelFlags, sizeof fields.modelFlagBytes);
    fields.modelFloat = model->modelValue;
    fields.modelFlagByte = model->modelByte;
    fields.creaseAngle = creaseAngle;
    fields.secondModelFlag = model->BindingMode() != 0; // the animation binding mode
    return WriteGeometryContainer(fields, model->points.data(), static_cast<DWORD>(model->points.size()),
                                  blocks.data(), static_cast<DWORD>(blocks.size()), firstStripEnd, container,
                                  containerSize, wantDropOut ? dropOut : nullptr,
                                  wantDropOut ? dropOutSize : nullptr);
}

HRESULT EncodeModelGeometryEx(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                              BYTE untexturedSubsets, float creaseAngle, BYTE** container,
                              DWORD* containerSize, BYTE** dropOut, DWORD* dropOutSize) {
    if (dropOut) *dropOut = nullptr;
    if (dropOutSize) *dropOutSize = 0;
    if (!StartedEngine()) return E_FAIL;
    if (!model || !container || !containerSize) return E_INVALIDARG;
    return EncodeGeometryBlock(model, positionBits, weightBits, textureBits, untexturedSubsets, creaseAngle,
                               container, containerSize, dropOut, dropOutSize);
}

HRESULT EncodeModelGeometry(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                            float creaseAngle, BYTE** container, DWORD* containerSize, BYTE** dropOut,
                            DWORD* dropOutSize) {
    return EncodeModelGeometryEx(model, positionBits, weightBits, textureBits, 0, creaseAngle, container,
                                 containerSize, dropOut, dropOutSize);
}

HRESULT CreateModelFromBuffers(const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
                               Model_** model) {
    if (model) *model = nullptr;
    if (!container || !size || !model) return E_INVALIDARG;
    HRESULT hr = E_FAIL;
    auto* made = new Model_(0, container, size, dropOut, dropOut ? dropOutSize : 0, nullptr, nullptr, &hr);
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *model = made;
    return S_OK;
}

HRESULT GetModelDataRecords(Model_* model, const ModelDataRecord** records, UINT* count) {
    if (!model || !records || !count) return E_INVALIDARG;
    *records = model->dataRecords.empty() ? nullptr : model->dataRecords.data();
    *count = static_cast<UINT>(model->dataRecords.size());
    return S_OK;
}

HRESULT ApplyModelDataRecord(Model_* model, const ModelDataRecord* record) {
    if (!model || !record) return E_INVALIDARG;
    model->ApplyDataRecord(*record);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Arrays and texts

HRESULT FreeEngineBuffer(BYTE** buffer) {
    if (!StartedEngine()) return E_FAIL;
    return FreeArray(buffer);
}

HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter) {
    if (!filter) return E_INVALIDARG;
    *filter = withImports ? "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj"
                          : "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d";
    return S_OK;
}
