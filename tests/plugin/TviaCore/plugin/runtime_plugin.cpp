// A plug-in with its own copy of the runtime, for what only a real module shows: its exit run when
// it is unloaded, its own file as the start of the start-file search, and its loader.
#include "plugin/TviaCore/baselog.h"
#include "plugin/TviaCore/module_registry.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/start_env.h"
#include "plugin/TviaCore/startup_loader.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void (*g_record)(const char*) = nullptr;
void Record(const char* event) {
    if (g_record) g_record(event);
}

struct First {
    ~First() { Record("1000"); }
};
struct Second {
    ~Second() { Record("0"); }
};
class Third {
public:
    ~Third() { Record("-100000"); }
};

void DestroyFirst();
void DestroySecond();
void DestroyThird();
constinit mzRuntimeSingletonT<First> g_first(1000, true, DestroyFirst);
constinit mzRuntimeSingletonT<Second> g_second(0, true, DestroySecond);
constinit mzRuntimeSingletonT<Third> g_third(-100000, false, DestroyThird);
void DestroyFirst() {
    g_first.destroy();
}
void DestroySecond() {
    g_second.destroy();
}
void DestroyThird() {
    g_third.destroy();
}

void Throwing() {
    Record("throw");
    throw std::runtime_error("clean-up failed");
}

std::atomic<int>* g_counter = nullptr;
void Count() {
    g_counter->fetch_add(1);
}

} // namespace

PLUGIN_EXPORT void PluginSetRecorder(void (*record)(const char*)) {
    g_record = record;
}

// Creation order differs from the priority order on purpose.
PLUGIN_EXPORT void PluginCreateSingletons() {
    g_third.instance();
    g_second.instance();
    g_first.instance();
    singletonListAdd(Throwing, 500);
}

// Runs the plug-in's own entries of the destruction list now, as a clean-up of its module.
PLUGIN_EXPORT void PluginCleanup() {
    cleanupModule(reinterpret_cast<const void*>(&PluginCleanup));
}

PLUGIN_EXPORT void PluginAddEntries(std::atomic<int>* counter, int threads, int perThread) {
    g_counter = counter;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([perThread] {
            for (int i = 0; i < perThread; ++i)
                singletonListAdd(Count, i % 7);
        });
    for (auto& w : workers)
        w.join();
}

PLUGIN_EXPORT void PluginExpand(const char16_t* text, std::u16string* out) {
    *out = expandEnvironment(text, kSourceAll);
}

PLUGIN_EXPORT bool PluginResolveCore(const char* exportName) {
    mzExportCell cell{nullptr};
    return resolveCoreExport(exportName, cell);
}

PLUGIN_EXPORT void PluginBinFolder(std::u16string* out) {
    *out = TviaStartupLoader::instance()->binFolder();
}

// The UTF-8 text of a string made from `text` by whichever string service the plug-in found.
PLUGIN_EXPORT void PluginStringRoundTrip(const char* text, std::string* out) {
    *out = mzComStringC(text).toUtf8();
}
