#include "platform/win32/handles.h"
#include "platform/win32/launch.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::win32::Launches;
using platform::win32::SplitCommandLine;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {R"("C:\Program Files\x.exe" -r)", {R"(C:\Program Files\x.exe)", "-r"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"(a\\b)", {R"(a\\b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("unterminated arg)", {"unterminated arg"}},
        {R"("" x)", {"", "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CreateProcess, IsRecordedAndNothingRuns) {
    wq5test::TempDir dir;
    const auto marker = dir.path() / "ran";
    const auto script = dir.write("run.sh", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_FALSE(platform::win32::LaunchesRun());

    std::string line = "\"" + script.string() + "\" /restart";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 3;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, "C:\\work",
                               &startup, &info));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
    startup.dwFlags = 0;
    ASSERT_TRUE(CreateProcessA(script.string().c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_FALSE(
        CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));

    ASSERT_EQ(Launches().size(), 2u);
    EXPECT_EQ(Launches()[0].api, "CreateProcessA");
    EXPECT_EQ(Launches()[0].file, "");
    EXPECT_EQ(Launches()[0].parameters, line);
    EXPECT_EQ(Launches()[0].directory, "C:\\work");
    EXPECT_EQ(Launches()[0].show, 3);
    EXPECT_EQ(Launches()[1].file, script.string());
    EXPECT_EQ(Launches()[1].show, 10);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

} // namespace
