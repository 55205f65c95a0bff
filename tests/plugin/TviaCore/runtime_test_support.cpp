#include "tests/plugin/TviaCore/runtime_test_support.h"

#include "platform/win32/modules.h"
#include "platform/win32/text.h"

#include <cstdlib>

namespace wq5test {

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

std::filesystem::path InstallCore(const std::filesystem::path& root, const char* builtModule) {
    const auto bin = root / "bin" / "x86" / "64";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(builtModule, bin / "TviaCore.dll",
                               std::filesystem::copy_options::overwrite_existing);
    return bin;
}

std::string Narrow(const std::u16string& text) {
    return platform::win32::Utf16ToUtf8(text);
}

const Wq5CoreControl* CoreControlOf(const std::filesystem::path& bin) {
    HMODULE core = LoadLibraryA((bin / "TviaCore.dll").string().c_str());
    if (!core) return nullptr;
    auto get = reinterpret_cast<Wq5CoreControlF>(
        reinterpret_cast<void (*)()>(GetProcAddress(core, kCoreControlExport)));
    return get ? get() : nullptr;
}

InstalledCore::InstalledCore(const char* builtModule)
    : bin_(InstallCore(dir_.path() / "inst", builtModule)),
      veltra_("VELTRA", (dir_.path() / "inst").string()), noStartFiles_("VELTRA_NOSTARTENV", "1"),
      control_(CoreControlOf(bin_)) {
    if (control_) control_->reset();
}

std::vector<std::string> InstalledCore::stop() {
    control_->stopRecording();
    std::vector<std::string> ops;
    for (size_t i = 0; i < control_->recordCount(); ++i)
        ops.push_back(std::string(control_->recordService(i)) + ":" +
                      std::to_string(control_->recordOperation(i)));
    return ops;
}

std::vector<std::string> InstalledCore::journal(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < control_->journalCount(); ++i) {
        std::string line = control_->journalEntry(i);
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

std::vector<InstalledCore::LogLine> InstalledCore::log() const {
    std::vector<LogLine> lines;
    for (size_t i = 0; i < control_->logRecordCount(); ++i)
        lines.push_back({control_->logRecordText(i, kLogLogger), control_->logRecordNumber(i, kLogLevel),
                         control_->logRecordText(i, kLogFile), control_->logRecordText(i, kLogSignature),
                         control_->logRecordNumber(i, kLogLine), control_->logRecordText(i, kLogMessage)});
    return lines;
}

std::vector<std::string> InstalledCore::messages() const {
    std::vector<std::string> out;
    for (const auto& l : log())
        out.push_back(l.message);
    return out;
}

} // namespace wq5test
