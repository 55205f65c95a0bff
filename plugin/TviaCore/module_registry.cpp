#include "plugin/TviaCore/module_registry.h"

#include "platform/win32/modules.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/baselog.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/thread_slots.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr DWORD kModuleNameChars = 2048;

} // namespace

// The registry singleton (modulesGlobal).
struct modulesGlobal {
    struct Info {
        uintptr_t base;
        uint32_t size;
        uintptr_t entry;
    };
    mzCriticalSectionC lock;
    std::map<HMODULE, std::u16string> fileNames;
    std::map<HMODULE, Info> moduleInfos;
    std::map<uintptr_t, HMODULE> modulesByBase;

    // The module whose image holds the address, or null.
    HMODULE find(uintptr_t address) {
        auto it = modulesByBase.upper_bound(address);
        if (it == modulesByBase.begin()) return nullptr;
        --it;
        const auto info = moduleInfos.find(it->second);
        if (info == moduleInfos.end()) return nullptr;
        const uintptr_t base = info->second.base;
        return address >= base && address < base + info->second.size ? it->second : nullptr;
    }

    void refresh() {
        DWORD needed = 0;
        if (!EnumProcessModules(GetCurrentProcess(), nullptr, 0, &needed)) return;
        std::vector<HMODULE> modules(needed / sizeof(HMODULE));
        if (!EnumProcessModules(GetCurrentProcess(), modules.data(),
                                static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
            return;
        if (modules.size() > needed / sizeof(HMODULE)) modules.resize(needed / sizeof(HMODULE));
        for (HMODULE m : modules) {
            if (moduleInfos.count(m)) continue;
            MODULEINFO mi{};
            if (!GetModuleInformation(GetCurrentProcess(), m, &mi, sizeof mi)) continue;
            const auto base = reinterpret_cast<uintptr_t>(mi.lpBaseOfDll);
            moduleInfos[m] = {base, mi.SizeOfImage, reinterpret_cast<uintptr_t>(mi.EntryPoint)};
            modulesByBase[base] = m;
        }
    }
};

namespace {

void DestroyRegistry();
constinit mzRuntimeSingletonT<modulesGlobal> g_registry(kPriorityModuleRegistry, true, DestroyRegistry);
void DestroyRegistry() {
    g_registry.destroy();
}

std::mutex g_ownPathMutex;
std::u16string g_ownPath;
bool g_ownPathFilled = false;
std::u16string g_ownPathOverride;

} // namespace

modulesGlobal* moduleRegistryInstance() {
    return g_registry.instance();
}

std::u16string moduleFileNameOf(const void* address, bool allowRefresh) {
    modulesGlobal* r = moduleRegistryInstance();
    const auto a = reinterpret_cast<uintptr_t>(address);
    for (int pass = 0; pass < 2; ++pass) {
        HMODULE module = nullptr;
        {
            mzCriticalSectionLockC hold(r->lock);
            module = r->find(a);
            if (module) {
                auto it = r->fileNames.find(module);
                if (it != r->fileNames.end()) return it->second;
            } else if (!allowRefresh || pass > 0) {
                return {};
            } else {
                r->refresh();
                continue;
            }
        }
        // The name is read without the lock held.
        char16_t name[kModuleNameChars];
        const DWORD n = GetModuleFileNameW(module, name, kModuleNameChars);
        const std::u16string text(name, n < kModuleNameChars ? n : kModuleNameChars - 1);
        mzCriticalSectionLockC hold(r->lock);
        return r->fileNames.emplace(module, text).first->second;
    }
    return {};
}

size_t moduleFileNameOfAddress(const void* address, char16_t* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    const std::u16string name = moduleFileNameOf(address, true);
    const size_t n = std::min(name.size(), capacity - 1);
    name.copy(buffer, n);
    buffer[n] = 0;
    return n;
}

const std::u16string& ownModulePath() {
    std::lock_guard lock(g_ownPathMutex);
    if (!g_ownPathOverride.empty()) return g_ownPathOverride;
    if (!g_ownPathFilled) {
        std::u16string path = moduleFileNameOf(reinterpret_cast<const void*>(&ownModulePath), true);
        if (path.size() >= kModuleNameChars) path.resize(kModuleNameChars - 1);
        g_ownPath = std::move(path);
        g_ownPathFilled = true;
    }
    return g_ownPath;
}

std::u16string ownModuleName() {
    const std::u16string& path = ownModulePath();
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

namespace {
bool InModule(const void* code, const void* file) {
    return moduleFileNameOf(code, true) == *static_cast<const std::u16string*>(file);
}
bool CallbackInModule(mzDestroyCallbackF callback, const void* file) {
    return InModule(reinterpret_cast<const void*>(callback), file);
}
bool SlotInModule(mzThreadSlotDestructorF destructor, const void* file) {
    return InModule(reinterpret_cast<const void*>(destructor), file);
}
} // namespace

void cleanupModule(const void* addressInModule) {
    char16_t name[kModuleNameChars];
    moduleFileNameOfAddress(addressInModule, name, kModuleNameChars);
    const std::u16string file(name);
    baselog_global_cleanup(file.c_str());
    if (file.empty()) return; // an address in no module names nothing to clean up
    mzRunEntriesWhere(CallbackInModule, &file);
    threadSlotFreeWhere(SlotInModule, &file);
}

namespace mz_testing {
namespace {
void ClearOwnModulePath() {
    std::lock_guard lock(g_ownPathMutex);
    g_ownPathOverride.clear();
}
} // namespace

void SetOwnModulePath(const std::u16string& path) {
    mzAddTestResetHook(ClearOwnModulePath);
    std::lock_guard lock(g_ownPathMutex);
    g_ownPathOverride = path;
}
} // namespace mz_testing
