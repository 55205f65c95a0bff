// Loading models by name through the loader table: the formats the scene model reads itself (DirectX
// mesh data and geometry containers), with their levels of detail and alternatives.
#include "engine/scene/model_loading.h"
#include "engine/render/all_globals.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The folder of a file name: the text before the last separator, else the current directory.
std::string FolderOfFile(const char* name) {
    const std::string text(name);
    const size_t last = text.find_last_of("\\/");
    if (last != std::string::npos) return text.substr(0, last);
    char buffer[4096] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

bool Starts(const BYTE* data, DWORD size, const char* magic) {
    const size_t n = std::strlen(magic);
    return data && size >= n && std::memcmp(data, magic, n) == 0;
}

// Clears the current folders when the load ends, however it ends.
struct FolderScope {
    bool active = false;
    ~FolderScope() {
        if (!active) return;
        SetCurrentTextureFolder(nullptr);
        SetCurrentMaterialFolder(nullptr);
    }
};

} // namespace

bool IsXData(const BYTE* data, DWORD size) {
    return Starts(data, size, "xof ");
}

bool IsGeometryContainer(const BYTE* data, DWORD size) {
    return Starts(data, size, "QPGY") || Starts(data, size, "QPGX") || Starts(data, size, "QPGE");
}

HRESULT LoadSceneModelEx(const char* name, BOOL levelsOfDetail, BOOL withAlternatives, Model_** out) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!name || !out) return E_INVALIDARG;
    *out = nullptr;
    FolderScope folders;
    if (name[0] != '*') {
        const std::string folder = FolderOfFile(name);
        SetCurrentTextureFolder(folder.c_str());
        SetCurrentMaterialFolder(folder.c_str());
        folders.active = true;
    }
    LoadEntry* entry = nullptr;
    LoadedPart_* delivered = nullptr;
    const int found = engine->loaders.ResolveNameCached(kLoaderKindModel, name, &entry, &delivered);
    if (found == kLoaderDeliveredPart) {
        *out = static_cast<Model_*>(delivered);
        return delivered ? S_OK : E_FAIL;
    }
    if (found != kLoaderLoaded || !entry) return E_FAIL;
    // A model the table holds comes back with its lists as they are: asking again for its levels
    // of detail and alternatives would append them a second time.
    if (entry->part) {
        *out = static_cast<Model_*>(entry->part);
        return S_OK;
    }
    HRESULT hr = E_FAIL;
    Model_* model = nullptr;
    if (IsXData(entry->data, entry->size)) {
        model = new Model_(entry->data, entry->size, entry, &hr);
    } else if (IsGeometryContainer(entry->data, entry->size)) {
        model = new Model_(BYTE{0}, entry->data, entry->size, nullptr, 0, nullptr, entry, &hr);
    }
    if (!model || FAILED(hr)) {
        // A later load of the name asks the loaders again.
        engine->loaders.AttachPart(entry, model);
        engine->loaders.DestroyEntry(entry);
        return FAILED(hr) ? hr : E_FAIL;
    }
    const char* reference = entry->referenceName ? entry->referenceName.get() : name;
    if (levelsOfDetail) {
        qornVector<LoaderLODStruct_TYP> lods;
        if (engine->loaders.GetLODs(kLoaderKindModel, reference, &lods) == 0)
            for (const LoaderLODStruct_TYP& lod : lods.items()) {
                Model_* level = nullptr;
                if (SUCCEEDED(LoadSceneModelEx(lod.name.c_str(), FALSE, FALSE, &level)) && level)
                    model->levelsOfDetail.emplace_back(level, lod.switchDistance);
            }
        std::stable_sort(model->levelsOfDetail.begin(), model->levelsOfDetail.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    if (withAlternatives) {
        qornVector<LoaderAlternativeStruct_TYP> alternatives;
        if (engine->loaders.GetAlternatives(kLoaderKindModel, reference, &alternatives) == 0)
            for (const LoaderAlternativeStruct_TYP& alternative : alternatives.items()) {
                Model_* loaded = nullptr;
                if (SUCCEEDED(LoadSceneModelEx(alternative.name.c_str(), FALSE, FALSE, &loaded)) && loaded)
                    model->alternatives.emplace_back(loaded, alternative.category);
            }
    }
    *out = model;
    return S_OK;
}

HRESULT LoadSceneModel(const char* name, LoadedPart_** model) {
    if (!model) return E_INVALIDARG;
    Model_* loaded = nullptr;
    const HRESULT hr = LoadSceneModelEx(name, TRUE, TRUE, &loaded);
    *model = loaded;
    return hr;
}

void InstallSceneModelLoader() {
    SetMaterialModelLoader(LoadSceneModel);
}
