// The engine's process-wide state: one AllGlobals_ instance holds the devices, the loader table
// and its release cache, the default file loaders, the engine-wide resources and the engine lock.
//
// Later parts of the engine hang their state off this class (see docs/engine.md); the members
// below keep the order of the system's own layout.
#pragma once

#include "engine/render/devices.h"
#include "engine/render/engine_api.h"
#include "engine/scene/file_loader.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/loaders.h"

#include <vector>

struct ID3DXEffect;
class CTexEffect;
class BackBuffer_;
class Material_;

// Written last by the construction and compared when another module hands its instance over.
constexpr uint32_t kEngineIdentityTag = 0x31455651; // "QVE1"
// Sampler filters of texture stages 0 to 4 (D3DTEXF_LINEAR).
constexpr int32_t kDefaultTextureFilter = 2;
constexpr int kDefaultLoaderSlots = 4;
// The light-buffer size limits at start: the largest size a part's projection asks for, so that
// nothing is reduced until a caller lowers them.
constexpr uint32_t kDefaultLightBufferLimit = 1024;

// A default file loader and the record it reads.
struct DefaultLoaderSlot {
    Loader_* loader = nullptr;
    DefaultFileLoaderRecord record;
};

class AllGlobals_ {
public:
    explicit AllGlobals_(const EngineStartParams& params);
    virtual ~AllGlobals_();
    AllGlobals_(const AllGlobals_&) = delete;
    AllGlobals_& operator=(const AllGlobals_&) = delete;

    // The slot of a loader kind 0 to 3 (kept in the order 1, 2, 0, 3); null for other kinds.
    DefaultLoaderSlot* DefaultLoader(int32_t kind);
    // Registers the kind's default file loader once (no folders, no recursion).
    HRESULT RegisterDefaultLoader(int32_t kind);
    // Unregisters it when it is registered.
    void UnregisterDefaultLoader(int32_t kind);
    // The folder the kind's default loader looks in first for plain file names, upper-cased; null
    // clears it; nothing when that loader is not registered.
    void SetDefaultLoaderCurrentFolder(int32_t kind, const char* folder);
    // The load notification, when one is set.
    void NotifyPartLoaded(const LoadEntry& entry, LoadedPart_* part) const;
    // The engine's first device (null when there is none).
    IDirect3DDevice9* MainDevice() const;
    // The plain grey material (0.5, 0.5, 0.5, 1) of parts without a material, made on first
    // request; the engine keeps its reference.
    Material_* GetDefaultMaterial();
    // Load the light-effect textures once: "TexFile" resources 200 to 202, respectively 203 to
    // 206, of the application's resources. An entry is null where a resource is missing, empty or
    // cannot be read.
    void LoadLightEffectTexturesA();
    void LoadLightEffectTexturesB();

    AllDevices_ devices;
    ReleaseCache releaseCache; // holds its enable flag
    BYTE shuttingDown = 0;     // set from the first step of teardown
    AllLoaders_ loaders;
    int32_t userCount = 0; // starts not yet matched by a stop
    DefaultLoaderSlot defaultLoaders[kDefaultLoaderSlots];
    int32_t texEffectCount = 0; // the texture effects, indexed by a material's effect number
    CTexEffect** texEffects = nullptr;
    // Engine-owned parts, released through their base at teardown: the light-effect textures
    // ("TexFile" resources 200 to 202 and 203 to 206) and the default material.
    std::vector<LoadedPart_*> lightEffectTexturesA;
    std::vector<LoadedPart_*> lightEffectTexturesB;
    LoadedPart_* defaultMaterial = nullptr;
    int32_t magFilter = kDefaultTextureFilter;
    int32_t minFilter = kDefaultTextureFilter;
    BYTE started = 0; // every flat entry tests it
    LoadNotifyCallback loadNotify = nullptr;
    CRITICAL_SECTION engineLock;
    BYTE keepLoadedData[kLoaderKindCount] = {};
    int32_t foreignUserCount = 0; // starts of other modules on this instance
    // Drawing without the fixed-function replacement effect: never created here.
    ID3DXEffect* fixedFunctionEffect = nullptr;
    int32_t textureStageLimit = 0; // the devices' texture blend stages
    // A part's light texture wider (higher) than these gets 512 texels on that axis.
    uint32_t lightBufferWidthLimit = kDefaultLightBufferLimit;
    uint32_t lightBufferHeightLimit = kDefaultLightBufferLimit;
    // The back buffers that exist, so that a reset can let go of what they keep on a device.
    std::vector<BackBuffer_*> backBuffers;
    uint32_t identityTag = 0;
};

// What one module (a program or shared library carrying the engine code) knows of the engine: the
// instance its flat entries use, the one it created, and its starts on an adopted instance.
struct EngineModuleState {
    AllGlobals_* current = nullptr;
    AllGlobals_* own = nullptr;
    int32_t foreignStarts = 0;
};

// The instance every flat entry uses, or null.
AllGlobals_* CurrentEngine();
// The current instance when it is started, else null.
AllGlobals_* StartedEngine();

// Holds the engine lock of an instance for a scope.
class EngineLockGuard {
public:
    explicit EngineLockGuard(AllGlobals_& engine) : lock_(&engine.engineLock) { EnterCriticalSection(lock_); }
    ~EngineLockGuard() { LeaveCriticalSection(lock_); }
    EngineLockGuard(const EngineLockGuard&) = delete;
    EngineLockGuard& operator=(const EngineLockGuard&) = delete;

private:
    CRITICAL_SECTION* lock_;
};

// The texture effects of the first start; the table belongs to the texture-effect classes.
void CreateTextureEffects(AllGlobals_& engine);
void DestroyTextureEffects(AllGlobals_& engine);

namespace engine::testing {

// What a second module that carries the engine code sees: its own current and own instance. The
// scope gives the calling code a fresh module state and puts the previous one back at its end.
class ScopedSecondModule {
public:
    ScopedSecondModule();
    ~ScopedSecondModule();
    ScopedSecondModule(const ScopedSecondModule&) = delete;
    ScopedSecondModule& operator=(const ScopedSecondModule&) = delete;

private:
    EngineModuleState saved_;
};

} // namespace engine::testing
