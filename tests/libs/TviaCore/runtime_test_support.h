// Shared helpers of the runtime's tests: environment variables set for one test, and installation
// trees with a core module in their bin folder.
#pragma once

#include "tests/support/temp_dir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace wq5test {

// Sets (or, with nullopt, removes) a variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Copies a core module into <root>/bin/x86/64/TviaCore.dll and returns that folder.
std::filesystem::path InstallCore(const std::filesystem::path& root, const char* builtModule);

std::string Narrow(const std::u16string& text);

}  // namespace wq5test
