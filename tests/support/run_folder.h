// A folder of the program's own under /tmp for benchmarks and fuzz targets that write part files,
// made on first use and removed when the program ends. One per program.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace wq5test {

inline const std::string& RunFolder(const char* name) {
    static char pattern[128];
    static const std::string folder = [name] {
        std::snprintf(pattern, sizeof pattern, "/tmp/%s-XXXXXX", name);
        const char* made = mkdtemp(pattern);
        if (!made) return std::string("/tmp");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
        });
        return std::string(made);
    }();
    return folder;
}

} // namespace wq5test
