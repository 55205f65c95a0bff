// Flat entries over objects and models that do not draw.
#include "engine/render/model_entries.h"

#include "engine/render/all_globals.h"
#include "engine/render/geometry_block.h"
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

HRESULT ModelGetBlockByteSetting(Model_* model, BYTE* value) {
    if (!StartedEngine()) return E_FAIL;
    if (!model || !value) return E_INVALIDARG;
    *value = model->modelByte;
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

// ---------------------------------------------------------------------------------------------
// Geometry containers

HRESULT EncodeModelGeometryEx(Model_* model, DWORD positionBits, DWORD weightBits, DWORD textureBits,
                              BYTE untexturedSubsets, float creaseAngle, BYTE** container,
                              DWORD* containerSize, BYTE** dropOut, DWORD* dropOutSize) {
    if (dropOut) *dropOut = nullptr;
    if (dropOutSize) *dropOutSize = 0;
    if (!StartedEngine()) return E_FAIL;
    if (!model || !container || !containerSize) return E_INVALIDARG;
    return EncodeGeometryBlock(model, positionBits, weightBits, textureBits, untexturedSubsets ? TRUE : FALSE,
                               creaseAngle, container, containerSize, dropOut, dropOutSize);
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

HRESULT GetSupportedFileFilter(BYTE withImports, const char** filter) {
    if (!filter) return E_INVALIDARG;
    *filter = withImports ? "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d;*.3ds;*.prj"
                          : "*.z3q;*.c3d;*.x;*.lmo;*.jqo;*.wq5;*.dae;*.kmz;*.sp3d";
    return S_OK;
}
