/*
 * Checks the log that the variable ENABLE_BASELOG turns on by naming its file. The tests write
 * lines through the baselog functions, then read the file back as raw bytes and compare it whole,
 * so encoding, prefix and order are all covered. The prefix holds the process and thread numbers
 * and must be built on the thread that writes. Other tests cover the cases where a line is
 * replaced or lost, or where the log stays off.
 */
#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/baselog.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/support/thread_waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::u16string ReadUtf16(const std::filesystem::path& file) {
    const std::string bytes = wq5test::ReadFileBytes(file);
    std::u16string text;
    // Joins two bytes, low one first: E4 00 becomes U+00E4. The casts to unsigned char keep a byte
    // above 7F from being sign-extended into the upper half. An odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

std::u16string Prefix() {
    char buffer[64];
    // Ten places hold the largest 32-bit number, 4294967295, so the prefix has a fixed width of 25
    // characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "[%10u][%10u] ", GetCurrentProcessId(), GetCurrentThreadId());
    return platform::win32::Utf8ToUtf16(buffer);
}

// The order of the members matters: log needs dir, and on needs log. They are destroyed in
// reverse, so the variable is dealt with before the directory goes.
class BaseLog : public ::testing::Test {
protected:
    wq5test::TempDir dir;
    std::filesystem::path log = dir.path() / "base.log";
    wq5test::ScopedEnv on{"ENABLE_BASELOG", log.string()};
};

TEST(BaseLogOff, WritesNothingWithoutTheVariable) {
    wq5test::TempDir dir;
    wq5test::ScopedEnv off("ENABLE_BASELOG", std::nullopt);
    baselog_message(u"hello");
    baselog_singleton_changed("struct X", nullptr, 0, 0);
    baselog_global_cleanup(u"x");
    EXPECT_FALSE(baselog_enabled());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(BaseLog, LinesAreUtf16LittleEndianWithIdentifiersAndALineFeed) {
    baselog_message(u"first \u00e4");
    baselog_message(u"second");
    const std::string bytes = wq5test::ReadFileBytes(log);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_NE(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "no byte-order mark";
    EXPECT_EQ(ReadUtf16(log), Prefix() + u"first \u00e4\n" + Prefix() + u"second\n");
}

TEST_F(BaseLog, OverlongTextsAreReplacedByAFailureLine) {
    // The limit itself still fits; one character more and the whole text is replaced, not cut.
    const std::u16string fits(kBaseLogMaxText, u'a');
    const std::u16string tooLong(kBaseLogMaxText + 1, u'b');
    baselog_message(fits.c_str());
    baselog_message(tooLong.c_str());
    // A long cleanup text gives two lines, the failure line first and then the cleanup line with
    // its full text.
    const std::u16string cleanup(300, u'c');
    baselog_global_cleanup(cleanup.c_str());
    EXPECT_EQ(ReadUtf16(log), Prefix() + fits + u"\n" + Prefix() + u"baselog_message(): LOG FAILURE\n" +
                                  Prefix() + u"baselog_global_cleanup(): LOG FAILURE\n" + Prefix() +
                                  u"[           ] GLOBAL CLEANUP OF      " + cleanup + u"\n");
}

TEST_F(BaseLog, SingletonLinesCarryPriorityNameProgramAndModule) {
    // The address of a function in this program makes the module in the line the test program
    // itself. The priority is padded to eleven places, three blanks before -1000001.
    baselog_singleton_changed("struct mzSysTables", reinterpret_cast<const void*>(&baselog_message), -1000001,
                              0);
    baselog_singleton_changed("struct mzSysTables", reinterpret_cast<const void*>(&baselog_message), -1000001,
                              1);
    // The last argument selects the wording: 0 instantiated, 1 destroying, and 7 gives destroyed.
    baselog_singleton_changed("struct mzSysTables", reinterpret_cast<const void*>(&baselog_message), -1000001,
                              7);
    char16_t exe[MAX_PATH];
    const std::u16string program(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole name would be used.
    const std::u16string module = program.substr(program.find_last_of(u'/') + 1);
    const std::u16string tail = u" struct mzSysTables [" + program + u", " + module + u"]\n";
    EXPECT_EQ(ReadUtf16(log), Prefix() + u"[   -1000001] SINGLETON INSTANTIATED" + tail + Prefix() +
                                  u"[   -1000001] SINGLETON DESTROYING" + tail + Prefix() +
                                  u"[   -1000001] SINGLETON DESTROYED   " + tail);
}

TEST_F(BaseLog, ALineWaitsForAFileHeldOpenAndIsLostWhenItStaysHeld) {
    // A share mode of 0 refuses all other opens until the handle is closed.
    HANDLE held = CreateFileW(platform::win32::Utf8ToUtf16(log.string()).c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    baselog_message(u"lost"); // six attempts over about 1.5 s, all refused
    // The file is let go once the writer has been refused and waits for its next attempt.
    std::atomic<int> writer{0};
    std::u16string prefix;
    std::thread write([&] {
        prefix = Prefix();
        // Stored after the prefix and just before the write. A nonzero value tells the main thread
        // that the writer is about to start.
        writer = wq5test::KernelThreadId();
        baselog_message(u"kept");
    });
    while (!writer)
        std::this_thread::yield();
    // The count is read first so that the wait below looks for a new block, after which the file
    // is released.
    const uint64_t before = wq5test::TimesBlocked(writer);
    EXPECT_TRUE(wq5test::WaitUntilBlocked(writer, before));
    CloseHandle(held);
    write.join();
    EXPECT_EQ(ReadUtf16(log), prefix + u"kept\n");
}

TEST(BaseLogName, ANameTooLongForItsBufferTurnsTheLogOff) {
    wq5test::TempDir dir;
    // The name alone has 300 characters. The empty directory at the end shows that no file under a
    // shortened name was created either.
    const std::string name = (dir.path() / std::string(300, 'n')).string();
    wq5test::ScopedEnv on("ENABLE_BASELOG", name);
    baselog_message(u"x");
    EXPECT_FALSE(baselog_enabled());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
