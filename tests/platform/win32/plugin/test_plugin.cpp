// A small shared object that the module tests load by path: two exports, an ordinal table and a
// count of how often it was loaded.
#include "platform/win32/modules.h"

#include <cstdlib>

namespace {
int g_loads = 0;
struct CountLoads {
    CountLoads() { ++g_loads; }
} g_countLoads;
} // namespace

extern "C" {

__attribute__((visibility("default"))) int PluginAnswer() {
    return 42;
}
__attribute__((visibility("default"))) int PluginTwice(int value) {
    return 2 * value;
}
__attribute__((visibility("default"))) int PluginLoads() {
    return g_loads;
}
// Keeps the C library a dependency whose symbols dlsym would also find.
__attribute__((visibility("default"))) void* PluginAllocate(size_t bytes) {
    return std::malloc(bytes);
}

__attribute__((visibility("default"))) extern const platform::win32::ExportOrdinal wq5_export_ordinals[] = {
    {2, "PluginAnswer"},
    {3, "PluginTwice"},
    {0, nullptr},
};
}
