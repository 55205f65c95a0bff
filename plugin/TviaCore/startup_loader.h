// The startup loader: finds the installation's bin folder, loads a module of it by its full path at
// most once per process, and resolves its exports into cells that the callers own. The service
// accessors of the runtime reach the core module only through resolveCoreExport.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "platform/win32/base.h"

// The folder of the installation's modules, before expansion by the start environment.
inline constexpr const char16_t* kBinFolderTemplate =
    sizeof(void*) == 8 ? u"$VELTRA/bin/x86/64" : u"$VELTRA/bin/x86/32";
inline constexpr char16_t kCoreModule[] = u"TviaCore";
inline constexpr char16_t kMetaTreeModule[] = u"TviaMetaApi";
inline constexpr char kFatalStartupCaption[] = "Fatal TVIA Startup Error";
inline constexpr char kLoadServiceErrorPrefix[] = "Error Load Service:";

// A pointer-sized cell that holds a resolved export; null while it is not resolved.
using mzExportCell = std::atomic<void*>;

class TviaStartupLoader {
public:
    static TviaStartupLoader* instance();

    // Loads the module from the bin folder by its full path; null when that fails. It loads
    // unconditionally: only getProcAddress calls it, for a module's first request.
    HMODULE loadModule(const std::u16string& moduleName);
    // True when the cell holds the export's address afterwards. A module that failed to load is not
    // tried again; a missing export is looked up again on the next request.
    bool getProcAddress(const std::u16string& moduleName, const char* exportName, mzExportCell& cell);

    const std::u16string& binFolder() const { return binFolder_; }

    TviaStartupLoader();

private:
    std::u16string binFolder_;
    std::map<std::u16string, HMODULE> modules_;
};

// getProcAddress for "TviaCore" under the loader lock; a cell that is set already costs one test.
bool resolveCoreExport(const char* exportName, mzExportCell& cell);
// The same for another module of the bin folder ("TviaMetaApi").
bool resolveModuleExport(const char16_t* moduleName, const char* exportName, mzExportCell& cell);
// The modal message of a service that cannot be had; returns when the user has closed it.
void showFatalStartupError(const char* text);

// The accessor of one core service: resolves the export once, lets it store the service, and keeps
// the pointer. While it cannot be resolved every request tries again and shows the fatal message
// "Error Load Service:" + the export's name.
class mzCoreServiceAccessorC {
public:
    constexpr explicit mzCoreServiceAccessorC(const char* exportName) noexcept : exportName_(exportName) {}
    ~mzCoreServiceAccessorC();
    mzCoreServiceAccessorC(const mzCoreServiceAccessorC&) = delete;
    mzCoreServiceAccessorC& operator=(const mzCoreServiceAccessorC&) = delete;
    // The service, or null after the fatal message. Every value and text operation asks for its
    // service, so the resolved one is answered inline.
    void* get() {
        if (void* service = service_.load()) return service;
        return resolve();
    }
    void forget();
    // Counts each resolution and each forget: a new count means the service may be another core's,
    // so what was kept of the old one (registrations, ids) has to be asked again.
    uint32_t generation() const noexcept { return generation_.load(std::memory_order_acquire); }

private:
    void* resolve();

    const char* exportName_;
    mzExportCell cell_{nullptr};
    std::atomic<void*> service_{nullptr};
    // Never 0, the generation an id kept by a caller starts with.
    std::atomic<uint32_t> generation_{1};
};
