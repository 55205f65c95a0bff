// A folder of the program's own under the temporary folder (WQ5_TEST_TMP when set) for benchmarks and fuzz
// targets that write part files, made on first use and removed when the program ends. One per program.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace wq5test {

inline const std::string& RunFolder(const char* name) {
    static char pattern[4096];
    static const std::string folder = [name] {
        const char* set = std::getenv("WQ5_TEST_TMP");
        std::error_code error;
        const std::string base =
            set && *set ? std::string(set) : std::filesystem::temp_directory_path(error).string();
        std::filesystem::create_directories(base, error);
        std::snprintf(pattern, sizeof pattern, "%s/%s-XXXXXX", base.c_str(), name);
        const char* made = mkdtemp(pattern);
        if (!made) return base; // nothing of ours to remove at the end
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
        });
        return std::string(made);
    }();
    return folder;
}

} // namespace wq5test
