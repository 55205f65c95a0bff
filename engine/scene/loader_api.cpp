// The flat interface of loaders and loaded parts.
#include "engine/scene/loader_api.h"

#include "engine/render/all_globals.h"
#include "platform/base/entry_guard.h"

#include <memory>

// Checks arguments and engine state for callers of the flat interface, then hands the work to the
// engine's loader table, its release cache or the given part. Calls that need a started engine ask
// StartedEngine first and leave with E_FAIL without one. A loader made here belongs to the table
// once it is added, and the caller's pointer serves as a handle for DestroyLoader. Search path
// setters do not touch the loader itself: they write the record that its callbacks were registered
// with.
HRESULT CreateLoader(int32_t kind, const LoaderCallbacks* callbacks, BOOL atFront, Loader_** loader) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // The table calls read and free without testing them, so a loader lacking either is refused
    // here. The optional callbacks are tested before they are called.
    if (!callbacks || !callbacks->read || !callbacks->free || !loader) return E_INVALIDARG;
    *loader = nullptr;
    return platform::GuardEntry([&] {
        // The unique_ptr owns the loader until the table has taken it, so an exception from
        // AddLoader does not leak it.
        auto made = std::make_unique<Loader_>(kind, *callbacks);
        engine->loaders.AddLoader(made.get(), atFront != 0);
        *loader = made.release();
        return S_OK;
    });
}

HRESULT DestroyLoader(Loader_** loader) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!loader) return E_INVALIDARG;
    if (!*loader) return S_OK;
    // Only a loader of this table is touched: anything else may be gone already.
    if (!engine->loaders.IsRegistered(*loader)) return E_FAIL;
    // The order matters. Evicting cached parts and detaching the remaining entries both call the
    // loader's callbacks, so the loader must stay alive until both are done. Detaching also nulls
    // the loader pointer of entries whose parts are still in use, so that none points to the
    // deleted object.
    engine->releaseCache.DropLoader(*loader, engine->loaders);
    engine->loaders.DetachLoader(*loader);
    const HRESULT removed = engine->loaders.RemoveLoader(*loader);
    delete *loader;
    *loader = nullptr;
    return removed;
}

HRESULT RegisterDefaultFileLoader(Loader_** loader, DefaultFileLoaderRecord* record, int32_t kind) {
    if (!record) return E_INVALIDARG;
    // The record's address travels with the callbacks, so the record must outlive the loader.
    const LoaderCallbacks callbacks{
        DefaultFileLoaderRead, DefaultFileLoaderFree, nullptr, record, nullptr, nullptr, nullptr};
    return CreateLoader(kind, &callbacks, FALSE, loader);
}

HRESULT UnregisterDefaultFileLoader(Loader_** loader, DefaultFileLoaderRecord* record) {
    // The record is emptied before the loader is looked at, and stays empty even when
    // DestroyLoader fails.
    if (record) {
        record->searchPaths.clear();
        record->currentFolder.clear();
    }
    return DestroyLoader(loader);
}

namespace {

DefaultLoaderSlot* RegisteredSlot(AllGlobals_& engine, int32_t kind) {
    // The slot exists whether or not its loader is in the table, so registration is asked
    // separately.
    DefaultLoaderSlot* slot = engine.DefaultLoader(kind);
    return slot && engine.loaders.IsRegistered(slot->loader) ? slot : nullptr;
}

} // namespace

HRESULT SetMaterialSearchPaths(const char* paths, BOOL recurse) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    DefaultLoaderSlot* slot = RegisteredSlot(*engine, kLoaderKindMaterial);
    if (!slot) return E_FAIL;
    if (!paths) return E_INVALIDARG;
    slot->record.searchPaths = paths;
    slot->record.recurse = recurse;
    return S_OK;
}

HRESULT SetLoaderSearchFolderKind1(const char* paths, BOOL recurse) {
    static_assert(kLoaderKindMaterial == 1);
    return SetMaterialSearchPaths(paths, recurse);
}

HRESULT SetLoaderSearchFolder(const char* paths, BOOL recurse) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    DefaultLoaderSlot* slot = RegisteredSlot(*engine, kLoaderKindModel);
    if (!slot) return E_FAIL;
    // Returns before the flag is written, so the recurse argument is ignored for null paths.
    if (!paths) {
        slot->record.searchPaths.clear();
        return S_OK;
    }
    slot->record.searchPaths = paths;
    slot->record.recurse = recurse;
    return S_OK;
}

HRESULT SetEngineOption(int32_t index, BYTE value) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // One option per loader kind; anything else would be written past the table.
    if (index < 0 || index >= kLoaderKindCount) return E_INVALIDARG;
    // Only the switch changes here; entries that already gave back their bytes are not loaded
    // again.
    engine->keepLoadedData[index] = value;
    return S_OK;
}

HRESULT SetEngineGlobalSwitch(int32_t index, BOOL on) {
    return SetEngineOption(index, on ? 1 : 0);
}

HRESULT GetEngineGlobalSizes(LONG* width, LONG* height) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!width || !height) return E_INVALIDARG;
    *width = static_cast<LONG>(engine->lightBufferWidthLimit);
    *height = static_cast<LONG>(engine->lightBufferHeightLimit);
    return S_OK;
}

HRESULT SetLoadNotifyCallback(LoadNotifyCallback callback) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // Replacing a callback takes two calls: null first, then the new one.
    if (engine->loadNotify && callback) return E_FAIL;
    engine->loadNotify = callback;
    return S_OK;
}

HRESULT InvalidateLoaderKind(int32_t kind) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    // Cached parts go at once. Parts still in use keep working with a hidden entry, and their last
    // Release destroys them instead of caching them.
    engine->releaseCache.DropKind(kind, engine->loaders);
    engine->loaders.HideKind(kind);
    return S_OK;
}

HRESULT NotifyLoadersBatchBegin() {
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    engine->loaders.NotifyBatch(1);
    return S_OK;
}

HRESULT NotifyLoadersBatchEnd() {
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    engine->loaders.NotifyBatch(0);
    return S_OK;
}

HRESULT SetLoadedPartName(LoadedPart_* part, const char* name) {
    if (!part || !name) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        part->SetReferenceName(name);
        return S_OK;
    });
}

HRESULT GetTextureSourceData(LoadedPart_* part, DWORD* size, const BYTE** data, const char** name) {
    if (size) *size = 0;
    if (data) *data = nullptr;
    if (name) *name = nullptr;
    if (!StartedEngine()) return E_FAIL;
    if (!part) return E_INVALIDARG;
    if (!part->entry) return S_OK;
    if (size) *size = part->entry->size;
    if (data) *data = part->entry->data;
    // Renaming the part ends the borrowed name, and releasing the entry's data ends the borrowed
    // bytes. After such a release the size is still reported, with null data.
    if (name) *name = part->entry->referenceName.get();
    return S_OK;
}

HRESULT GetTextureLoadNames(LoadedPart_* part, char** requestedName, char** referenceName) {
    if (!part) return E_INVALIDARG;
    return part->GetLoadNames(requestedName, referenceName);
}

HRESULT FreeStringPair(char** first, char** second) {
    for (char** name : {first, second})
        if (name) {
            delete[] * name;
            *name = nullptr;
        }
    return S_OK;
}

HRESULT ReleasePartArray(LoadedPart_*** parts, DWORD count) {
    // The explicit template argument selects the template; a plain call would prefer this overload
    // and recurse without end.
    return ReleasePartArray<LoadedPart_>(parts, count);
}

HRESULT SetPartAttachment(LoadedPart_* part, const void* key, IQORNUnknown* object) {
    if (!part) return E_INVALIDARG;
    part->SetAttachment(key, object);
    return S_OK;
}

HRESULT GetPartAttachment(LoadedPart_* part, const void* key, IQORNUnknown** object) {
    if (object) *object = nullptr;
    if (!part || !object) return E_INVALIDARG;
    *object = part->GetAttachment(key);
    return S_OK;
}
