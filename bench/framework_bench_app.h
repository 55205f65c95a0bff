// The framework application of the framework benchmarks. It runs from the build's framework folder
// (WQ5_FRAMEWORK_BUNDLES), where the language and skin libraries are; its per-user folder is a
// temporary one named after the benchmark, taken away when the program ends.
#pragma once

#include "framework/app/qf_winapp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace framework_bench {

class BenchApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// Started on the first call; lives as long as the program.
inline BenchApp& App(const char* name) {
    struct DataFolder {
        std::filesystem::path path;
        ~DataFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static DataFolder data{std::filesystem::temp_directory_path() /
                           ("wq5_bench_" + std::string(name) + "_" + std::to_string(getpid()))};
    static BenchApp* app = [] {
        std::filesystem::create_directories(data.path);
        setenv("WQ5_APPDATA_DIR", data.path.c_str(), 1);
        framework::app::testing::SetProgramPath(std::string(WQ5_FRAMEWORK_BUNDLES) + "/WQ5Converter.exe");
        auto* made = new BenchApp;
        made->InitInstance();
        return made;
    }();
    return *app;
}

} // namespace framework_bench
