// Shared main of every test program: resets the platform seams before each test, so that a test
// that freezes the clock or fixes the GUID source cannot leak into the next one.
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The leak check's tracer scans the dynamic thread-local blocks that AddressSanitizer records
// through __tls_get_addr; with the GCC 12 runtime on glibc 2.36 that record can hold a garbage
// range (seen after Mesa's driver is loaded), and the tracer then dies after every test passed.
// Not intercepting the call leaves the record empty; static and thread stacks are still scanned.
// An ASAN_OPTIONS of the environment still overrides this.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {
class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::testing::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::testing::ResetAll(); }
};

// ctest gives each test the environment its CMakeLists asks for and names it again on the command
// line (--wq5_env=NAME=value, see wq5_test): a variable that did not arrive as given fails the
// program before any test runs, instead of letting it run without, say, its sanitizer options.
bool EnvironmentArrived(int argc, char** argv) {
    constexpr std::string_view flag = "--wq5_env=";
    bool arrived = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with(flag)) continue;
        arg.remove_prefix(flag.size());
        const size_t equals = arg.find('=');
        const std::string name(arg.substr(0, equals));
        const std::string_view wanted = equals == std::string_view::npos ? "" : arg.substr(equals + 1);
        const char* value = std::getenv(name.c_str());
        if (value == nullptr || wanted != value) {
            std::fprintf(stderr, "test environment: %s is %s%s%s, the test asks for \"%.*s\"\n", name.c_str(),
                         value ? "\"" : "not set", value ? value : "", value ? "\"" : "",
                         static_cast<int>(wanted.size()), wanted.data());
            arrived = false;
        }
    }
    return arrived;
}
// Tests write their files under WQ5_TEST_TMP. ctest sets it to a folder of the build tree; a
// program started by hand gets a fresh folder of its own under the system temporary folder, kept
// in the variable for the tests and for programs they start, and removed when the tests end.
// Returns that folder, or an empty path when the variable was already set.
std::filesystem::path MakeScratchFolder(const char* program) {
    if (const char* set = std::getenv("WQ5_TEST_TMP"); set && *set) return {};
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern =
        (base / (std::filesystem::path(program ? program : "wq5").filename().string() + "-XXXXXX")).string();
    if (error || !mkdtemp(pattern.data())) {
        std::fprintf(stderr, "test environment: cannot make a scratch folder under %s\n", base.c_str());
        std::exit(1);
    }
    setenv("WQ5_TEST_TMP", pattern.c_str(), 1);
    return pattern;
}
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!EnvironmentArrived(argc, argv)) return 1;
    const std::filesystem::path scratch = MakeScratchFolder(argc > 0 ? argv[0] : nullptr);
    // The programs the tests start (wq5render, the converters, ...) are built with the same
    // sanitizers but without this main, so their tracer met the same garbage range: they get the
    // default through the environment, unless the caller gave options of its own.
    setenv("ASAN_OPTIONS", __asan_default_options(), 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    const int result = RUN_ALL_TESTS();
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return result;
}
