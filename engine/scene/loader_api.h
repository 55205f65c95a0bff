// The flat interface of loaders and loaded parts.
//
// Entries marked (started) answer E_FAIL while the engine is not started; the others work on the
// objects they are given.
#pragma once

#include "engine/scene/file_loader.h"
#include "engine/scene/loaders.h"

// After a part was built from a load entry (textures, materials and models call it).
using LoadNotifyCallback = void (*)(Loader_* loader, int32_t kind, const char* referenceName, DWORD cookie,
                                    LoadedPart_* part);

// (started) E_INVALIDARG for null callbacks, a null read or free callback or a null output.
HRESULT CreateLoader(int32_t kind, const LoaderCallbacks* callbacks, BOOL atFront, Loader_** loader);
// (started) A null loader gives 0. Evicts the loader's cached parts, gives back the data of its
// entries, unregisters and deletes it and nulls the pointer. A loader that is not registered gives
// E_FAIL and is left alone: it may already be gone, or belong to another engine instance.
HRESULT DestroyLoader(Loader_** loader);
// A default file loader of the kind at the back of the table, over the record.
HRESULT RegisterDefaultFileLoader(Loader_** loader, DefaultFileLoaderRecord* record, int32_t kind);
// Empties the record's folders, then DestroyLoader.
HRESULT UnregisterDefaultFileLoader(Loader_** loader, DefaultFileLoaderRecord* record);

// (started) The search paths and recurse flag of the material kind's default file loader; E_FAIL
// when it is not registered, E_INVALIDARG for null paths.
HRESULT SetMaterialSearchPaths(const char* paths, BOOL recurse);
// (started) The same for the model kind; null paths clear the list and keep the flag.
HRESULT SetLoaderSearchFolder(const char* paths, BOOL recurse);
// (started) The search folder and flag of the default file loader of kind 1 (materials): E_FAIL
// when it is not registered, E_INVALIDARG for a null text.
HRESULT SetLoaderSearchFolderKind1(const char* paths, BOOL recurse);
// (started) Keeps the loaded bytes of every entry of a loader kind (0 to 4) after its part was
// built; E_INVALIDARG for another index.
HRESULT SetEngineOption(int32_t index, BYTE value);
// (started) The same table seen as the engine's global switches: entry index on (1) or off (0);
// E_INVALIDARG for another index.
HRESULT SetEngineGlobalSwitch(int32_t index, BOOL on);
// (started) The engine's two global size values: the light-buffer width and height limits.
// E_INVALIDARG for a null output.
HRESULT GetEngineGlobalSizes(LONG* width, LONG* height);
// (started) E_FAIL when a callback is set and the new one is not null; null clears it.
HRESULT SetLoadNotifyCallback(LoadNotifyCallback callback);
// (started) Evicts the cached parts of the kind and hides the kind's entries, so that later loads
// of those names go to the loaders again.
HRESULT InvalidateLoaderKind(int32_t kind);
// Every loader's batch callback with 1, respectively 0. E_FAIL without an engine instance.
HRESULT NotifyLoadersBatchBegin();
HRESULT NotifyLoadersBatchEnd();

// E_INVALIDARG for a null part or name.
HRESULT SetLoadedPartName(LoadedPart_* part, const char* name);
// (started) Size, bytes and reference name of the part's entry, borrowed while the part lives;
// outputs that are given are cleared first; a part without entry gives 0 and empty outputs.
HRESULT GetTextureSourceData(LoadedPart_* part, DWORD* size, const BYTE** data, const char** name);
// New[] copies of the requested and reference names; E_FAIL without an entry.
HRESULT GetTextureLoadNames(LoadedPart_* part, char** requestedName, char** referenceName);
// Frees such names (null ones are skipped) and nulls the pointers; always 0.
HRESULT FreeStringPair(char** first, char** second);
// Releases every non-null part of a new[] array, frees the array and nulls the pointer;
// E_INVALIDARG for a null pointer or a zero count.
HRESULT ReleasePartArray(LoadedPart_*** parts, DWORD count);
template <class Part> HRESULT ReleasePartArray(Part*** parts, DWORD count) {
    if (!parts || !*parts || count == 0) return E_INVALIDARG;
    for (DWORD i = 0; i < count; ++i)
        if ((*parts)[i]) static_cast<LoadedPart_*>((*parts)[i])->Release();
    delete[] * parts;
    *parts = nullptr;
    return S_OK;
}
// E_INVALIDARG for a null part.
HRESULT SetPartAttachment(LoadedPart_* part, const void* key, IQORNUnknown* object);
// The object attached under the key, or null; no reference is added. E_INVALIDARG for a null part
// or output.
HRESULT GetPartAttachment(LoadedPart_* part, const void* key, IQORNUnknown** object);
