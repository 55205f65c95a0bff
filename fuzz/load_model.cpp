// LoadModelEx over arbitrary bytes: a loader of kind 2 delivers the input under one name; every
// reader that recognises it builds (or refuses) a model. Run with a started engine.
#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "formats/importers/model_loader.h"
#include "platform/com/objbase.h"

#include <cstdlib>
#include <cstring>

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;

int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** reported, DWORD*) {
    if (std::strcmp(request->name, "input") != 0) return kLoaderNotMine;
    *data = new BYTE[g_size + 1];
    if (g_size) std::memcpy(*data, g_data, g_size);
    *size = static_cast<DWORD>(g_size);
    *reported = new char[6];
    std::strcpy(*reported, "input");
    return kLoaderLoaded;
}

void Free(void*, BYTE* data, char* reported, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] reported;
}

// The engine starts with the first input and stops when the process ends, so that the leak check
// at exit sees only what the readers leaked.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    CoInitialize(nullptr);
    if (InitEngine(nullptr) != S_OK) abort();
    InstallModelImporters();
    LoaderCallbacks callbacks{Read, Free, nullptr, nullptr, nullptr, nullptr, nullptr};
    Loader_* loader = nullptr;
    if (CreateLoader(kLoaderKindModel, &callbacks, TRUE, &loader) != S_OK) abort();
    std::atexit([] {
        ExitEngine();
        CoUninitialize();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    StartOnce();
    g_data = data;
    g_size = size;
    for (BYTE option : {BYTE{0}, BYTE{1}}) {
        Model_* model = nullptr;
        const HRESULT hr = LoadModelEx("input", 0, 1, option, &model, 1, 1);
        if (FAILED(hr) && model) abort();
        if (model) {
            for (const ModelPartEntry& part : model->parts)
                if (part.material && part.material->refCount <= 0) abort();
            model->Release();
        }
    }
    return 0;
}
