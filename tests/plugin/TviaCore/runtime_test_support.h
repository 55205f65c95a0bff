// Shared helpers of the runtime's tests: environment variables set for one test, and installation
// trees with a core module in their bin folder.
#pragma once

#include "platform/catalog/core/control.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The control export of a core module installed in a bin folder (loaded through the platform).
const Wq5CoreControl* CoreControlOf(const std::filesystem::path& bin);

// A test installation with a core module (the full one unless another is given): VELTRA names it,
// start files are not read, and the module's control is at hand, reset.
class InstalledCore {
public:
    explicit InstalledCore(const char* builtModule = WQ5_TEST_CORE_MODULE);
    InstalledCore(const InstalledCore&) = delete;
    InstalledCore& operator=(const InstalledCore&) = delete;

    const Wq5CoreControl* control() const { return control_; }
    const std::filesystem::path& root() const { return dir_.path(); }

    // The service operations recorded between start() and stop(), as "service:number".
    void start() { control_->startRecording(); }
    std::vector<std::string> stop();
    // The journal lines that begin with the prefix (all for an empty one).
    std::vector<std::string> journal(const std::string& prefix = "") const;
    struct LogLine {
        std::string logger;
        int32_t level;
        std::string file;
        std::string signature;
        int32_t line;
        std::string message;
    };
    std::vector<LogLine> log() const;
    // The messages of the log.
    std::vector<std::string> messages() const;

private:
    TempDir dir_;
    std::filesystem::path bin_;
    ScopedEnv veltra_;
    ScopedEnv noStartFiles_;
    const Wq5CoreControl* control_ = nullptr;
};

} // namespace wq5test
