#include "tests/libs/TviaCore/runtime_test_support.h"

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
    std::filesystem::copy_file(builtModule, bin / "TviaCore.dll", std::filesystem::copy_options::overwrite_existing);
    return bin;
}

std::string Narrow(const std::u16string& text) { return platform::win32::Utf16ToUtf8(text); }

}  // namespace wq5test
