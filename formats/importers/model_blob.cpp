// Reading model blobs into models.
#include "formats/importers/model_blob.h"

#include "engine/render/all_globals.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "formats/importers/data_records.h"
#include "formats/importers/records/bramo_file.h"

HRESULT ReadModelBlobData(const BYTE* data, DWORD size, const char* name, BYTE modelOption, LoadEntry* entry,
                          Model_** out) {
    ModelBlobView view;
    if (!ReadModelBlob(data, size, &view) || view.geometryLength == 0) return S_OK;
    // 2.
    KeyFrameAnimation_* animation = nullptr;
    if (view.animation && FAILED(CreateKeyFrameAnimation(view.animation, static_cast<UINT>(view.animationSpace),
                                                         &animation, nullptr)))
        animation = nullptr;
    // 3. The materials in list order; a name no loader knows leaves its slot empty.
    std::vector<Material_*> materials;
    if (IsUsableNameList(view.nameList, view.nameListLength))
        for (const std::string& material : SplitNameList(view.nameList, view.nameListLength)) {
            Material_* loaded = nullptr;
            if (FAILED(LoadMaterial(material.c_str(), &loaded))) loaded = nullptr;
            materials.push_back(loaded);
        }
    // 4.
    CollectedRecords collected;
    CollectChunkTableRecords(name, &collected);
    // 5.
    HRESULT hr = E_FAIL;
    auto* model = new Model_(modelOption, view.geometry, view.geometryLength, nullptr, 0, animation, entry, &hr);
    if (SUCCEEDED(hr)) {
        if (!materials.empty()) model->ApplyPartMaterialRecords(materials.data(), static_cast<UINT>(materials.size()));
        for (const ImportedDataRecord& r : collected.Records())
            model->ApplyDataRecord({r.type, const_cast<BYTE*>(r.data), r.size});
    }
    // 6.
    ReleaseKeyFrameAnimation(&animation);
    for (Material_*& material : materials)
        if (material) QVReleaseMaterial(&material);
    *out = model;
    return hr;
}

HRESULT FreeBufferIfAny(BYTE** buffer) {
    if (buffer && *buffer) {
        delete[] *buffer;
        *buffer = nullptr;
    }
    return S_OK;
}
