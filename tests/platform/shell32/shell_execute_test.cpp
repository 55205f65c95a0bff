/*
 * Runs ShellExecuteA over a table of accepted and refused targets and compares each accepted call
 * with the newest entry of the launch record. A temporary folder stands in for drive D:, and a
 * script inside it would leave a marker file if a call started it. The launch list keeps growing
 * across the table, so the expected count carries over from case to case.
 */
#include "platform/shell32/shellapi.h"
#include "platform/win32/launch.h"
#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ShellExecute, RecordsFileParametersFolderAndShowModeAndRunsNothing) {
    // Asserted first, because with launches running the calls below would start real programs.
    ASSERT_FALSE(platform::win32::LaunchesRun());
    wq5test::TempDir dir;
    platform::win32::SetDriveRoot('D', dir.path().string());
    const auto marker = dir.path() / "ran";
    const auto script = dir.write("setup16.exe", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    // Without the execute permission a missing marker would prove nothing.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    dir.write("readme.txt", "x");

    struct Case {
        const char* verb;
        const char* file;
        const char* parameters;
        const char* directory;
        int show;
        INT_PTR answer;
    };
    const Case cases[] = {
        {nullptr, "setup16.exe", "/S /D=\"D:\\x y\"", "D:\\", 10, 42},
        {"open", "D:\\readme.txt", nullptr, nullptr, 1, 42},
        {nullptr, "https://example.com/a?b=1", nullptr, nullptr, 10, 42},
        {nullptr, "Q:\\unmapped.txt", nullptr, nullptr, 1, SE_ERR_FNF},
        {nullptr, "", nullptr, nullptr, 1, SE_ERR_FNF},
    };
    size_t recorded = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto answer = reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, c.verb, c.file, c.parameters, c.directory, c.show));
        EXPECT_EQ(answer, c.answer);
        // Answers up to 32 are errors in this API, so the SE_ERR_FNF (2) cases skip the comparison
        // with the record.
        if (answer <= 32) continue;
        const auto& launches = platform::win32::Launches();
        // The pre-increment makes the accepted cases expect sizes 1, 2 and 3, so an extra or a
        // lost entry shows at the case that caused it.
        ASSERT_EQ(launches.size(), ++recorded);
        const auto& launch = launches.back();
        EXPECT_EQ(launch.api, "ShellExecuteA");
        EXPECT_EQ(launch.verb, c.verb ? c.verb : "");
        EXPECT_EQ(launch.file, c.file);
        EXPECT_EQ(launch.parameters, c.parameters ? c.parameters : "");
        EXPECT_EQ(launch.directory, c.directory ? c.directory : "");
        EXPECT_EQ(launch.show, c.show);
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
    platform::win32::ClearDriveRoot('D');
}

} // namespace
