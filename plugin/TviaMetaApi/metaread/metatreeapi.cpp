/*
 * Caches the process-wide store pointer: getMetaTreeApi reads it with an acquire load and, while
 * it is null, runs loadMetaTreeApi, whose release store publishes the pointer the export filled
 * in.
 */
#include "plugin/TviaMetaApi/metaread/metatreeapi.h"

#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/startup_loader.h"

#include <atomic>
#include <string>

namespace {

constinit std::atomic<metaTreeApi*> g_api{nullptr};
constinit mzExportCell g_cell{nullptr};
constinit std::atomic<int32_t> g_fatalShown{0};
constinit std::atomic<int32_t> g_resetHooked{0};

void Forget() {
    g_api.store(nullptr);
    g_cell.store(nullptr);
    g_fatalShown.store(0);
}

void HookTestReset() {
    // The exchange lets one caller through, so Forget is registered once however many loads or
    // test overrides run.
    if (g_resetHooked.exchange(1) == 0) mzAddTestResetHook(Forget);
}

} // namespace

void loadMetaTreeApi() {
    HookTestReset();
    if (!resolveModuleExport(kMetaTreeModule, kMetaTreeApiExport, g_cell)) {
        // Every view operation asks for the store; one message is enough.
        if (g_fatalShown.exchange(1) == 0)
            showFatalStartupError((std::string(kLoadServiceErrorPrefix) + kMetaTreeApiExport).c_str());
        return;
    }
    // Starts null, so an export that writes nothing leaves g_api null and the next getMetaTreeApi
    // call tries again.
    metaTreeApi* api = nullptr;
    reinterpret_cast<void (*)(metaTreeApi**)>(g_cell.load())(&api);
    g_api.store(api, std::memory_order_release);
}

metaTreeApi* getMetaTreeApi() {
    if (metaTreeApi* api = g_api.load(std::memory_order_acquire)) return api;
    loadMetaTreeApi();
    return g_api.load(std::memory_order_acquire);
}

namespace mz_testing {
void SetMetaTreeApi(metaTreeApi* api) {
    HookTestReset();
    g_api.store(api, std::memory_order_release);
}
} // namespace mz_testing
