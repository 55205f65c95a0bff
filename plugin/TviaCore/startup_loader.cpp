#include "plugin/TviaCore/startup_loader.h"

#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/start_env.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Guards the loader's folder and module table; taken before the start environment's lock.
constinit mzCriticalSectionC g_loaderLock;
// Guards the one call of a service export.
constinit mzCriticalSectionC g_accessorLock;

void DestroyLoader();
constinit mzRuntimeSingletonT<TviaStartupLoader> g_loader(kPriorityStartupLoader, false, DestroyLoader);
void DestroyLoader() {
    g_loader.destroy();
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// A folder that names its root: a drive ("X:\"), a share or a rooted host path. A relative folder
// (also one whose variable stayed unexpanded) would load from wherever the process stands.
bool IsAbsoluteFolder(const std::u16string& folder) {
    if (folder.size() >= 3 && ((folder[0] | 0x20) >= u'a' && (folder[0] | 0x20) <= u'z') &&
        folder[1] == u':' && IsSeparator(folder[2]))
        return true;
    return !folder.empty() && IsSeparator(folder[0]);
}

constinit mzSpinRWLockC g_accessorsLock;
constinit std::vector<mzCoreServiceAccessorC*>* g_accessors = nullptr;

void ForgetAccessors() {
    mzSpinLockHolderC hold(g_accessorsLock, true);
    if (g_accessors)
        for (auto* a : *g_accessors)
            a->forget();
}

void Remember(mzCoreServiceAccessorC* accessor) {
    mzAddTestResetHook(ForgetAccessors);
    mzSpinLockHolderC hold(g_accessorsLock, false);
    if (!g_accessors) g_accessors = new std::vector<mzCoreServiceAccessorC*>;
    if (std::find(g_accessors->begin(), g_accessors->end(), accessor) == g_accessors->end())
        g_accessors->push_back(accessor);
}

// A count that skips 0 when it wraps.
void NextGeneration(std::atomic<uint32_t>& generation) {
    if (generation.fetch_add(1, std::memory_order_release) == UINT32_MAX)
        generation.fetch_add(1, std::memory_order_release);
}

} // namespace

TviaStartupLoader::TviaStartupLoader() : binFolder_(expandEnvironment(kBinFolderTemplate, kSourceAll)) {}

TviaStartupLoader* TviaStartupLoader::instance() {
    return g_loader.instance();
}

HMODULE TviaStartupLoader::loadModule(const std::u16string& moduleName) {
    // Modules come from the bin folder and nowhere else.
    if (!IsAbsoluteFolder(binFolder_) || moduleName.empty() ||
        std::any_of(moduleName.begin(), moduleName.end(), IsSeparator)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::u16string file = moduleName;
    const size_t dll = file.find(u".dll");
    if (dll == std::u16string::npos || dll + 4 != file.size()) file += u".dll";
    std::u16string path = binFolder_ + u"/" + file;
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool TviaStartupLoader::getProcAddress(const std::u16string& moduleName, const char* exportName,
                                       mzExportCell& cell) {
    if (cell.load()) return true;
    auto it = modules_.find(moduleName);
    if (it == modules_.end()) it = modules_.emplace(moduleName, loadModule(moduleName)).first;
    if (!it->second) return false;
    FARPROC address = GetProcAddress(it->second, exportName);
    if (!address) return false;
    cell.store(reinterpret_cast<void*>(address));
    return true;
}

bool resolveCoreExport(const char* exportName, mzExportCell& cell) {
    if (cell.load()) return true;
    mzCriticalSectionLockC hold(g_loaderLock);
    if (cell.load()) return true;
    return TviaStartupLoader::instance()->getProcAddress(kCoreModule, exportName, cell);
}

bool resolveModuleExport(const char16_t* moduleName, const char* exportName, mzExportCell& cell) {
    mzCriticalSectionLockC hold(g_loaderLock);
    if (cell.load()) return true;
    return TviaStartupLoader::instance()->getProcAddress(moduleName ? moduleName : u"", exportName, cell);
}

void showFatalStartupError(const char* text) {
    MessageBoxA(nullptr, text, kFatalStartupCaption, MB_OK);
}

void* mzCoreServiceAccessorC::resolve() {
    if (!resolveCoreExport(exportName_, cell_)) {
        showFatalStartupError((std::string(kLoadServiceErrorPrefix) + exportName_).c_str());
        return nullptr;
    }
    mzCriticalSectionLockC hold(g_accessorLock);
    if (void* service = service_.load()) return service;
    void* service = nullptr;
    reinterpret_cast<void (*)(void**)>(cell_.load())(&service);
    // Counted before the service is published: a caller that sees the new service sees the new count.
    NextGeneration(generation_);
    service_.store(service);
    Remember(this);
    return service;
}

mzCoreServiceAccessorC::~mzCoreServiceAccessorC() {
    mzSpinLockHolderC hold(g_accessorsLock, false);
    if (g_accessors) std::erase(*g_accessors, this);
}

void mzCoreServiceAccessorC::forget() {
    NextGeneration(generation_);
    service_.store(nullptr);
    cell_.store(nullptr);
}
