/*
 * Checks the Windows environment calls on top of the C library's environment, which both sides
 * read and change. Names ignore case on the Windows side but not in getenv, and many checks use
 * that difference to see which spelling is stored. The variables belong to the whole process, so
 * the fixture removes them after each test. The later tests cover percent expansion, the run-time
 * library forms, concurrent use and the machine, user and Windows folder names.
 */
#include "platform/win32/env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Removes the test's variables afterwards, whatever spelling they ended up with.
class Environment : public ::testing::Test {
protected:
    void TearDown() override {
        // Removal by unsetenv goes by exact spelling, so each spelling that a test may leave
        // behind is listed.
        for (const char* name :
             {"WQ5_ENV_A", "WQ5_ENV_B", "WQ5_ENV_EMPTY", "wq5_env_a", "Wq5_Env_A", "WQ5_WINDOWS_DIR"})
            unsetenv(name);
    }
};

TEST_F(Environment, GetAndSetWithWindowsBufferRules) {
    ASSERT_TRUE(SetEnvironmentVariableA("WQ5_ENV_A", "value"));
    EXPECT_STREQ(std::getenv("WQ5_ENV_A"), "value") << "the C library sees the change";

    char buffer[16];
    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_A", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    // Success returns the length without the NUL, 5, and failure the size with it, 6. A caller
    // knows the value fits when the result is below the buffer size.
    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_A", buffer, 5), 6u) << "too small: the size needed";
    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_A", nullptr, 0), 6u);
    EXPECT_EQ(GetEnvironmentVariableA("wq5_env_a", buffer, sizeof buffer), 5u) << "names ignore case";

    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_MISSING", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    ASSERT_TRUE(SetEnvironmentVariableA("WQ5_ENV_EMPTY", ""));
    // Plants an old error, so that the check below shows the call clearing it. Both an empty and a
    // missing value return 0, and only the last error separates them.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_EMPTY", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "an empty value is not a missing one";

    // Setting another spelling replaces the variable and keeps its first spelling.
    ASSERT_TRUE(SetEnvironmentVariableA("Wq5_Env_A", "second"));
    EXPECT_STREQ(std::getenv("WQ5_ENV_A"), "second");
    // Finding nothing under the new spelling shows that there is one entry, not two that differ in
    // case.
    EXPECT_EQ(std::getenv("Wq5_Env_A"), nullptr);

    char16_t wide[16];
    ASSERT_TRUE(SetEnvironmentVariableW(u"WQ5_ENV_B", u"\u00E4\u65E5"));
    // Stored as UTF-8, the two characters take two and three bytes. The wide call counts UTF-16
    // units instead, so it returns 2, or 3 with the NUL.
    EXPECT_STREQ(std::getenv("WQ5_ENV_B"), "\xC3\xA4\xE6\x97\xA5");
    EXPECT_EQ(GetEnvironmentVariableW(u"wq5_env_b", wide, 16), 2u);
    EXPECT_EQ(std::u16string(wide), u"\u00E4\u65E5");
    EXPECT_EQ(GetEnvironmentVariableW(u"WQ5_ENV_B", wide, 2), 3u);

    // A null value removes the variable, in any spelling, whereas an empty one keeps it.
    ASSERT_TRUE(SetEnvironmentVariableA("wq5_env_b", nullptr));
    EXPECT_EQ(std::getenv("WQ5_ENV_B"), nullptr);
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetEnvironmentVariableA("", "x"));
}

TEST_F(Environment, ExpandsPercentNames) {
    SetEnvironmentVariableA("WQ5_ENV_A", "C:\\inst");
    struct Case {
        const char* source;
        const char* expanded;
    };
    // Names that are not set stay as written with their percent signs, as do a single sign and an
    // empty pair.
    const Case cases[] = {
        {"%WQ5_ENV_A%\\bin", "C:\\inst\\bin"},
        {"%wq5_env_a%%WQ5_ENV_A%", "C:\\instC:\\inst"},
        {"%WQ5_ENV_MISSING%\\x", "%WQ5_ENV_MISSING%\\x"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[64];
        const DWORD n = ExpandEnvironmentStringsA(c.source, out, sizeof out);
        // The count includes the NUL even on success, unlike that of GetEnvironmentVariableA.
        EXPECT_EQ(n, std::string(c.expanded).size() + 1) << c.source;
        EXPECT_STREQ(out, c.expanded);
    }
    char small[4] = "old";
    // "C:\inst" has 7 characters, so 8 are needed and 4 are offered.
    EXPECT_EQ(ExpandEnvironmentStringsA("%WQ5_ENV_A%", small, sizeof small), 8u);
    EXPECT_STREQ(small, "old") << "nothing written when it does not fit";
    char16_t wide[32];
    EXPECT_EQ(ExpandEnvironmentStringsW(u"[%WQ5_ENV_A%]", wide, 32), 10u);
    EXPECT_EQ(std::u16string(wide), u"[C:\\inst]");
}

TEST_F(Environment, RunTimeForms) {
    EXPECT_EQ(_putenv("WQ5_ENV_A=1"), 0);
    EXPECT_STREQ(std::getenv("WQ5_ENV_A"), "1");
    char16_t* value = _wgetenv(u"wq5_env_a");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::u16string(value), u"1");
    EXPECT_EQ(_wputenv(u"WQ5_ENV_A=\u00E4"), 0);
    EXPECT_EQ(std::u16string(_wgetenv(u"WQ5_ENV_A")), u"\u00E4");
    // This differs from SetEnvironmentVariableA, where an empty value is kept.
    EXPECT_EQ(_putenv("WQ5_ENV_A="), 0) << "an empty value removes the name";
    EXPECT_EQ(_wgetenv(u"WQ5_ENV_A"), nullptr);
    EXPECT_EQ(_putenv("no equals sign"), -1);
    EXPECT_EQ(_putenv("=x"), -1);
    EXPECT_EQ(_wputenv(nullptr), -1);
}

TEST_F(Environment, ConcurrentChangesAreSafe) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            char buffer[32];
            for (int i = 0; i < 500; ++i) {
                // Two threads use each spelling, so they compete for one variable and not for two.
                SetEnvironmentVariableA(t % 2 ? "WQ5_ENV_A" : "wq5_env_a", std::to_string(i).c_str());
                GetEnvironmentVariableA("WQ5_ENV_A", buffer, sizeof buffer);
                _wgetenv(u"WQ5_ENV_A");
            }
        });
    for (auto& t : threads)
        t.join();
    char buffer[32];
    // The last write of all is also the last write of its own thread, so the value is 499
    // whichever thread finishes last.
    EXPECT_EQ(GetEnvironmentVariableA("WQ5_ENV_A", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "499");
}

TEST_F(Environment, MachineNames) {
    char folder[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryA(folder, MAX_PATH), 10u);
    EXPECT_STREQ(folder, "C:\\Windows");
    // Takes effect at once, so the folder is looked up at each call and not remembered from the
    // one above.
    setenv("WQ5_WINDOWS_DIR", "/opt/win", 1);
    char16_t wide[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryW(wide, MAX_PATH), 8u);
    EXPECT_EQ(std::u16string(wide), u"/opt/win");
    // "/opt/win" has 8 characters and needs 9 with the NUL.
    EXPECT_EQ(GetWindowsDirectoryA(folder, 4), 9u);

    char name[64];
    // Goes in as the buffer's size and comes back as the name's length, so it has to be set again
    // before each new call.
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(size, std::string(name).size());
    EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    for (char c : std::string(name))
        EXPECT_FALSE(c >= 'a' && c <= 'z');
    DWORD tiny = 1;
    // An empty name would fit in a buffer of one character, and the failure expected here would
    // not happen.
    if (size > 0) {
        EXPECT_FALSE(GetComputerNameA(name, &tiny));
        EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
        // On failure the size includes the NUL, on success it does not. The user name below counts
        // it both times, so there the two sizes are equal.
        EXPECT_EQ(tiny, size + 1);
    }

    size = sizeof name;
    ASSERT_TRUE(GetUserNameA(name, &size));
    EXPECT_EQ(size, std::string(name).size() + 1) << "the count includes the terminator";
    // The failed call above overwrote this with the size it needed, so it is made too small again.
    tiny = 1;
    EXPECT_FALSE(GetUserNameA(name, &tiny));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny, size);
}

} // namespace
