// A short check of the platform layer on this machine; `make demo` runs it until the console
// converter exists.
#include "platform/testing/seams.h"
#include "platform/usage/usage.h"
#include "platform/win32/base.h"

#include <cstdio>

int CheckRuntime();
int CheckFiles();

namespace {
constexpr wq5usage::Usage
    kUsage("wq5selfcheck", "usage: wq5selfcheck\n"
                           "A short check of the platform layer on this machine: clock, GUIDs, locale,\n"
                           "errors, the run-time and files. Exit status 1 when a check fails.\n");
} // namespace

int main(int argc, char** argv) {
    // A request for help is answered before the argument count is looked at, as the next line
    // refuses any argument at all.
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc > 1) return kUsage.Unknown(argv[1]);
    namespace pt = platform::testing;
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("  %-52s %s\n", what, ok ? "ok" : "FAILED");
        if (!ok) ++failures;
    };
    std::printf("wq5selfcheck: platform layer\n");

    uint32_t t0 = pt::Ticks();
    // The difference is unsigned, so a clock that steps backwards yields a huge number and fails
    // like one that jumps ahead.
    check(pt::Ticks() - t0 < 1000, "millisecond clock runs");
    GUID a = pt::NextGuid(), b = pt::NextGuid();
    check(a != b, "GUID source gives distinct GUIDs");
    auto locale = pt::UserLocale();
    // Printed for the reader and not checked, since the right values depend on the machine.
    std::printf("  user locale: %s-%s (0x%04X)\n", locale.iso639.c_str(), locale.iso3166.c_str(),
                static_cast<unsigned>(locale.lcid));
    SetLastError(ERROR_FILE_NOT_FOUND);
    check(GetLastError() == ERROR_FILE_NOT_FOUND, "thread-local last error");
    // Win32 error 5 must become 0x80070005: the failure bit, the Win32 facility 7 and the code.
    check(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) == E_ACCESSDENIED, "HRESULT_FROM_WIN32");
    failures += CheckRuntime();
    failures += CheckFiles();

    std::printf("wq5selfcheck: %s\n", failures ? "FAILED" : "all checks passed");
    // The count is reduced to 0 or 1 because an exit status may keep only its low eight bits,
    // where 256 failures would look like 0.
    return failures ? 1 : 0;
}
