// Reading model blobs into models.
#include "formats/importers/model_blob.h"

#include "engine/render/all_globals.h"
#include "engine/render/geometry_block.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "formats/importers/data_records.h"
#include "formats/importers/records/bramo_file.h"

#include <cstring>
#include <memory>

// Reads a model blob into a new model and packs a model back into a blob. Reading splits the blob
// into a view, prepares animation, materials and data records, and constructs the model before the
// materials and records are applied to it. Writing encodes geometry and animation separately and
// then joins them with the name list; the shorter encode functions only fill in arguments of
// EncodeModelBlobEx. Encoded buffers come from new[] and are given back through FreeBufferIfAny.
HRESULT ReadModelBlobData(const BYTE* data, DWORD size, const char* name, BYTE modelOption, LoadEntry* entry,
                          Model_** out) {
    ModelBlobView view;
    // Data without a readable blob or without geometry is no error here: the result is S_OK and
    // *out is not written, so the caller should set it to null beforehand.
    if (!ReadModelBlob(data, size, &view) || view.geometryLength == 0) return S_OK;
    KeyFrameAnimation_* animation = nullptr;
    if (view.animation && FAILED(CreateKeyFrameAnimation(
                              view.animation, static_cast<UINT>(view.animationSpace), &animation, nullptr)))
        animation = nullptr;
    // The materials in list order; a name no loader knows leaves its slot empty.
    std::vector<Material_*> materials;
    if (IsUsableNameList(view.nameList, view.nameListLength))
        for (const std::string& material : SplitNameList(view.nameList, view.nameListLength)) {
            Material_* loaded = nullptr;
            if (FAILED(LoadMaterial(material.c_str(), &loaded))) loaded = nullptr;
            // The empty slot is pushed as well, so the later materials keep their positions in the
            // list.
            materials.push_back(loaded);
        }
    CollectedRecords collected;
    CollectChunkTableRecords(name, &collected);
    HRESULT hr = E_FAIL;
    auto* model =
        new Model_(modelOption, view.geometry, view.geometryLength, nullptr, 0, animation, entry, &hr);
    if (SUCCEEDED(hr)) {
        if (!materials.empty())
            model->ApplyPartMaterialRecords(materials.data(), static_cast<UINT>(materials.size()));
        for (const ImportedDataRecord& r : collected.Records())
            model->ApplyDataRecord({r.type, const_cast<BYTE*>(r.data), r.size});
    }
    // The references taken here are dropped on success and failure alike, but only after the model
    // has been built and given its materials.
    ReleaseKeyFrameAnimation(&animation);
    for (Material_*& material : materials)
        if (material) QVReleaseMaterial(&material);
    *out = model;
    // On a failed construction the model has still been handed out, so the caller must look at the
    // result as well as at *out.
    return hr;
}

HRESULT EncodeModelBlobEx(Model_* model, const char* nameList, DWORD positionBits, DWORD weightBits,
                          DWORD textureBits, BYTE untexturedSubsets, float creaseAngle, BYTE compact,
                          BYTE** buffer, DWORD* size) {
    if (!model || !buffer || !size) return E_INVALIDARG;
    *buffer = nullptr;
    *size = 0;
    BYTE* geometry = nullptr;
    DWORD geometrySize = 0;
    BYTE* extra = nullptr;
    DWORD extraSize = 0;
    if (FAILED(EncodeGeometryBlock(model, positionBits, weightBits, textureBits, untexturedSubsets,
                                   creaseAngle, &geometry, &geometrySize, &extra, &extraSize)))
        return E_FAIL;
    // The raw buffers get owners at once, so that each return below frees them.
    std::unique_ptr<BYTE[]> geometryHeld(geometry), extraHeld(extra);
    BYTE* animation = nullptr;
    UINT animationSize = 0;
    // A model without animation leaves null and size 0 for the blob, whereas an animation that
    // cannot be written fails the whole encoding.
    if (KeyFrameAnimation_* held = model->Animation())
        if (FAILED(SerializeKeyFrameAnimation(held, &animation, &animationSize))) return E_FAIL;
    std::unique_ptr<BYTE[]> animationHeld(animation);
    // 1 and 4.
    std::vector<BYTE> blob;
    if (!AssembleModelBlob(geometry, geometrySize, nameList, animation, animationSize, extra, extraSize,
                           compact != 0, &blob))
        return E_FAIL;
    *buffer = new BYTE[blob.size()];
    std::memcpy(*buffer, blob.data(), blob.size());
    *size = static_cast<DWORD>(blob.size());
    return S_OK;
}

HRESULT EncodeModelBlob(Model_* model, const char* nameList, BYTE** buffer, DWORD* size) {
    return EncodeModelBlobEx(model, nameList, kBlobPositionBits, kBlobWeightBits, kBlobTextureBits,
                             kBlobUntexturedSubsets, kBlobCreaseAngle, 0, buffer, size);
}

HRESULT EncodeModelBlobWithOptions(Model_* model, const char* nameList, DWORD positionBits, DWORD weightBits,
                                   DWORD textureBits, BYTE untexturedSubsets, float creaseAngle,
                                   BYTE** buffer, DWORD* size) {
    return EncodeModelBlobEx(model, nameList, positionBits, weightBits, textureBits, untexturedSubsets,
                             creaseAngle, 0, buffer, size);
}

// Takes a null pointer or an already emptied one, and clears the pointer after freeing, so a
// second call does nothing. The buffer must come from new BYTE[], as the encode functions make it.
HRESULT FreeBufferIfAny(BYTE** buffer) {
    if (buffer && *buffer) {
        delete[] * buffer;
        *buffer = nullptr;
    }
    return S_OK;
}
