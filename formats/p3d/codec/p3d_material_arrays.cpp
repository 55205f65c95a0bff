// The codec's calls into the engine's QPMA material arrays.
#include "formats/p3d/codec/p3d_material_arrays.h"

#include "engine/scene/loader_api.h"
#include "formats/p3d/p3d_records.h"
#include "platform/base/entry_guard.h"

// On success the bytes are copied into *block, and the engine's new[] buffer is freed here, so no
// engine memory reaches the caller. *block is cleared first and therefore stays empty on failure.
HRESULT P3DSaveMaterialArray(Material_* const* materials, DWORD count, IP3DMatBlobReplaceName* replacer,
                             std::vector<BYTE>* block) {
    block->clear();
    BYTE* bytes = nullptr;
    DWORD size = 0;
    const HRESULT hr = SaveMaterialArray(materials, count, &bytes, &size, replacer);
    if (SUCCEEDED(hr) && bytes) block->assign(bytes, bytes + size);
    delete[] bytes;
    return hr;
}

// *materials is emptied before loading, so a failed load never leaves old pointers behind.
HRESULT P3DLoadMaterialArray(const BYTE* block, DWORD size, std::vector<Material_*>* materials) {
    materials->clear();
    Material_** array = nullptr;
    DWORD count = 0;
    const HRESULT hr = LoadMaterialArray(block, size, &array, &count, nullptr);
    if (FAILED(hr)) return hr;
    // Copying into the vector can throw. Until that copy is done, the references belong only to
    // the engine's array, so the guard releases them along with the array.
    const platform::UndoOnThrow release([&] {
        for (DWORD i = 0; i < count; ++i)
            if (array[i]) array[i]->Release();
        delete[] array;
    });
    if (array) materials->assign(array, array + count);
    delete[] array; // the references pass to the caller's vector
    return hr;
}

HRESULT P3DGetMaterialArrayNames(const BYTE* block, DWORD size, std::vector<std::string>* names) {
    names->clear();
    const char** texts = nullptr;
    DWORD count = 0;
    const HRESULT hr = GetMaterialArrayNames(block, size, &texts, &count);
    if (FAILED(hr)) return hr;
    // push_back can throw, so the engine's name array needs a release on that path too.
    const platform::UndoOnThrow free([&] { FreeNameArray(&texts); });
    // A null text becomes an empty string, so positions in *names still match the string table.
    for (DWORD i = 0; i < count && texts; ++i)
        names->push_back(texts[i] ? texts[i] : "");
    FreeNameArray(&texts);
    return hr;
}

// Only the header is read; no material is created.
DWORD P3DCountMaterialArray(const BYTE* block, DWORD size) {
    P3DQpmaHeader header;
    return ReadP3DQpmaHeader(P3DCursor(block, size), &header) ? header.entryCount : 0;
}
