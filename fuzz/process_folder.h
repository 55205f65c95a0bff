// A folder of this process under the temporary folder, named by the target and the process id, made
// on the first call and removed at exit (the path is never destroyed, so the exit handler can still
// read it). One per program: the first call's name holds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

inline const std::filesystem::path& ProcessFolder(const char* name) {
    static const std::filesystem::path* folder = [name] {
        auto* p = new std::filesystem::path(
            std::filesystem::temp_directory_path() /
            (std::string(name) + "_" + std::to_string(static_cast<long>(getpid()))));
        std::filesystem::create_directories(*p);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return p;
    }();
    return *folder;
}
