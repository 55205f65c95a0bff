// A catalog installation for the plug-in line's benchmarks: a fresh folder with the core module in
// its bin folder, named by VELTRA, start files not read, the trace silent; the core's control.
#pragma once

#include "platform/catalog/core/control.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCore/trace.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace wq5bench {

// The installation holds a copy of the core module (tens of megabytes in the sanitizer build), so
// each run takes its folder away when it ends; the mapped module stays usable once unlinked.
inline void RemoveAtExit(const std::filesystem::path& root) {
    static std::vector<std::filesystem::path> installed;
    if (installed.empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const auto& folder : installed)
                std::filesystem::remove_all(folder, ignored);
        });
    }
    installed.push_back(root);
}

inline const Wq5CoreControl* InstallCatalogCore(const char* builtModule,
                                                std::filesystem::path* rootOut = nullptr) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/wq5-bench-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    RemoveAtExit(root);
    const fs::path bin = root / "bin" / "x86" / "64";
    fs::create_directories(bin);
    fs::copy_file(builtModule, bin / "TviaCore.dll");
    setenv("VELTRA", root.c_str(), 1);
    setenv("VELTRA_NOSTARTENV", "1", 1);
    HMODULE core = LoadLibraryA((bin / "TviaCore.dll").c_str());
    auto get = reinterpret_cast<Wq5CoreControlF>(
        reinterpret_cast<void (*)()>(GetProcAddress(core, kCoreControlExport)));
    const Wq5CoreControl* control = get();
    control->setLoggerLevel(nullptr, kTraceLevelSilent);
    if (rootOut) *rootOut = root;
    return control;
}

} // namespace wq5bench
