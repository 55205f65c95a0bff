// The engine globals: construction and teardown, start and stop, the engine lock and the small
// helpers of the flat interface.
#include "engine/render/all_globals.h"

#include "engine/scene/engine_services.h"
#include "engine/scene/model_loading.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

EngineModuleState g_module;

// Index of a kind's slot: the slots are kept in the order kind 1, 2, 0, 3.
int SlotOf(int32_t kind) {
    switch (kind) {
    case kLoaderKindMaterial:
        return 0;
    case kLoaderKindModel:
        return 1;
    case kLoaderKindTexture:
        return 2;
    case kLoaderKindConstruction:
        return 3;
    default:
        return -1;
    }
}

// --- Critical sections with a spin count, looked up once.
using SpinInit = BOOL (*)(LPCRITICAL_SECTION, DWORD);
std::mutex g_spinMutex;
bool g_spinLookedUp = false;
bool g_spinMissing = false;
SpinInit g_spinInit = nullptr;

void ResetSpinLookup() {
    std::lock_guard lock(g_spinMutex);
    g_spinLookedUp = g_spinMissing = false;
    g_spinInit = nullptr;
}

const bool g_spinResetRegistered = (platform::testing::RegisterReset(ResetSpinLookup), true);

constexpr DWORD kEngineSpinCount = 4000;

} // namespace

void InitCriticalSectionWithSpin(CRITICAL_SECTION* section) {
    SpinInit init = nullptr;
    {
        std::lock_guard lock(g_spinMutex);
        if (!g_spinLookedUp && !g_spinMissing) {
            g_spinLookedUp = true;
            HMODULE kernel = GetModuleHandleA("Kernel32.dll");
            g_spinInit = kernel ? reinterpret_cast<SpinInit>(
                                      GetProcAddress(kernel, "InitializeCriticalSectionAndSpinCount"))
                                : nullptr;
            g_spinMissing = g_spinInit == nullptr;
        }
        init = g_spinMissing ? nullptr : g_spinInit;
    }
    if (init)
        init(section, kEngineSpinCount);
    else
        InitializeCriticalSection(section);
}

// ---------------------------------------------------------------------------------------------
// AllGlobals_

AllGlobals_::AllGlobals_(const EngineStartParams& params) : devices(params) {
    loaders.SetKeepDataOptions(keepLoadedData);
    loaders.SetReleaseCache(&releaseCache);
    started = devices.initialised;
    textureStageLimit = static_cast<int32_t>(devices.maxTextureBlendStages);
    InitCriticalSectionWithSpin(&engineLock);
    identityTag = kEngineIdentityTag;
}

AllGlobals_::~AllGlobals_() {
    releaseCache.Flush(loaders);
    releaseCache.enabled = 0;
    shuttingDown = 1;
    if (defaultMaterial) {
        defaultMaterial->Release();
        defaultMaterial = nullptr;
    }
    for (auto* list : {&lightEffectTexturesA, &lightEffectTexturesB})
        for (LoadedPart_*& texture : *list) {
            if (texture) texture->Release();
            texture = nullptr;
        }
    UnregisterDefaultFileLoaderKind3(*this);
    for (int32_t kind : {kLoaderKindTexture, kLoaderKindMaterial, kLoaderKindModel})
        UnregisterDefaultLoader(kind);
    DeleteCriticalSection(&engineLock);
    // The vectors, the loader table and the device layer go with the members, in this order.
}

DefaultLoaderSlot* AllGlobals_::DefaultLoader(int32_t kind) {
    const int slot = SlotOf(kind);
    return slot < 0 ? nullptr : &defaultLoaders[slot];
}

HRESULT AllGlobals_::RegisterDefaultLoader(int32_t kind) {
    DefaultLoaderSlot* slot = DefaultLoader(kind);
    if (!slot) return E_INVALIDARG;
    if (loaders.IsRegistered(slot->loader)) return S_OK;
    Loader_* loader = nullptr;
    const LoaderCallbacks callbacks{
        DefaultFileLoaderRead, DefaultFileLoaderFree, nullptr, &slot->record, nullptr, nullptr, nullptr};
    loaders.AddLoader(loader = new Loader_(kind, callbacks), false);
    slot->loader = loader;
    return S_OK;
}

void AllGlobals_::UnregisterDefaultLoader(int32_t kind) {
    DefaultLoaderSlot* slot = DefaultLoader(kind);
    if (!slot || !slot->loader) return;
    // A default loader destroyed through the flat interface is gone already.
    if (!loaders.IsRegistered(slot->loader)) {
        slot->loader = nullptr;
        return;
    }
    slot->record.searchPaths.clear();
    slot->record.currentFolder.clear();
    releaseCache.DropLoader(slot->loader, loaders);
    loaders.DetachLoader(slot->loader);
    loaders.RemoveLoader(slot->loader);
    delete slot->loader;
    slot->loader = nullptr;
}

void AllGlobals_::SetDefaultLoaderCurrentFolder(int32_t kind, const char* folder) {
    DefaultLoaderSlot* slot = DefaultLoader(kind);
    if (!slot || !loaders.IsRegistered(slot->loader)) return;
    const OwnedName upper = CopyUpperName(folder);
    slot->record.currentFolder = upper ? upper.get() : "";
}

void AllGlobals_::NotifyPartLoaded(const LoadEntry& entry, LoadedPart_* part) const {
    if (loadNotify) loadNotify(entry.loader, entry.kind, entry.referenceName.get(), entry.cookie, part);
}

IDirect3DDevice9* AllGlobals_::MainDevice() const {
    return devices.defaultDevice ? devices.defaultDevice->d3dDevice : nullptr;
}

AllGlobals_* CurrentEngine() {
    return g_module.current;
}

AllGlobals_* StartedEngine() {
    return g_module.current && g_module.current->started ? g_module.current : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start and stop

HRESULT InitEngineParams(EngineStartParams* params) {
    if (params) std::memset(params, 0, sizeof *params);
    return S_OK;
}

HRESULT InitEngine(const EngineStartParams* params) {
    return InitEngineCore(params, nullptr);
}

HRESULT InitEngineCore(const EngineStartParams* params, AllGlobals_* foreign) {
    EngineStartParams block{};
    if (params) block = *params;
    if (foreign && foreign->identityTag != kEngineIdentityTag) return E_FAIL;
    // This module's own instance handed back to it is an ordinary start.
    if (foreign == g_module.own) foreign = nullptr;

    if (!foreign && g_module.current) {
        // A start while another module's instance is current counts as a start on it, so that the
        // matching stop takes it back from the same count.
        if (g_module.current != g_module.own) {
            ++g_module.current->foreignUserCount;
            ++g_module.foreignStarts;
        } else {
            ++g_module.current->userCount;
        }
    } else {
        if (!g_module.own) {
            auto* created = new (std::nothrow) AllGlobals_(block);
            if (!created) return E_FAIL;
            g_module.own = g_module.current = created;
            for (int32_t kind : {kLoaderKindTexture, kLoaderKindMaterial, kLoaderKindModel})
                created->RegisterDefaultLoader(kind);
            RegisterDefaultFileLoaderKind3(*created);
            CreateTextureEffects(*created);
            InstallSceneModelLoader();
            if (!foreign) ++created->userCount;
        } else if (!foreign) {
            ++g_module.own->userCount;
        }
        if (foreign) {
            ++foreign->foreignUserCount;
            ++g_module.foreignStarts;
            g_module.current = foreign;
        }
    }
    return g_module.current->devices.initialised ? S_OK : g_module.current->devices.status;
}

HRESULT ExitEngine() {
    AllGlobals_* current = g_module.current;
    if (!current) return E_FAIL;
    if (current != g_module.own) {
        // A stop of this module on an adopted instance: the instance's own count is its owner's.
        --current->foreignUserCount;
        if (--g_module.foreignStarts > 0) return S_OK;
        g_module.foreignStarts = 0;
        g_module.current = g_module.own;
        if (!g_module.own || g_module.own->userCount != 0) return S_OK;
    } else if (--current->userCount != 0) {
        return S_OK;
    }
    AllGlobals_* own = g_module.own;
    DestroyTextureEffects(*own);
    delete own;
    g_module = {};
    return S_OK;
}

void LeaveEngineLock() {
    if (AllGlobals_* engine = CurrentEngine()) LeaveCriticalSection(&engine->engineLock);
}

// ---------------------------------------------------------------------------------------------
// Aligned blocks

namespace {

constexpr size_t kMatrixBytes = 64;
constexpr size_t kAlignment = 16;

void* Aligned(size_t bytes) {
    auto* block = static_cast<BYTE*>(std::malloc(bytes));
    if (!block) return nullptr;
    // Always 1 to 16 bytes, so that the byte before the result is part of the block.
    const size_t advance = kAlignment - reinterpret_cast<uintptr_t>(block) % kAlignment;
    BYTE* aligned = block + advance;
    aligned[-1] = static_cast<BYTE>(advance);
    return aligned;
}

} // namespace

void* AllocAlignedMatrix() {
    return Aligned(kMatrixBytes + kAlignment);
}

void* AllocAlignedMatrices(UINT count) {
    // A 32-bit count cannot overflow the 64-bit size.
    return Aligned(static_cast<size_t>(count) * kMatrixBytes + kAlignment);
}

void FreeAligned(void* pointer) {
    if (!pointer) return;
    auto* aligned = static_cast<BYTE*>(pointer);
    std::free(aligned - aligned[-1]);
}

// ---------------------------------------------------------------------------------------------
// Device-layer entries

HRESULT GetMaxBackBufferSize(UINT* width, UINT* height) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!width || !height) return E_INVALIDARG;
    *width = engine->devices.maxBackBufferWidth;
    *height = engine->devices.maxBackBufferHeight;
    return S_OK;
}

HRESULT ResetAllDevices() {
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    engine->devices.queue.PostSuspendAll();
    return S_OK;
}

namespace engine::testing {

ScopedSecondModule::ScopedSecondModule() : saved_(g_module) {
    g_module = {};
}

ScopedSecondModule::~ScopedSecondModule() {
    g_module = saved_;
}

} // namespace engine::testing
