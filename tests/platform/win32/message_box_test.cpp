#include "platform/win32/message_box.h"

#include "platform/win32/crt.h"

#include <gtest/gtest.h>

TEST(MessageBox, RecordsEachCallAndAnswersWithTheFirstButtonOrTheSeam) {
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "sure?", "Question", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "again?", nullptr, MB_RETRYCANCEL), IDRETRY);
    platform::testing::SetMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "sure?", "Question", MB_YESNO), IDNO);
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].text, "text");
    EXPECT_EQ(calls[0].caption, "caption");
    EXPECT_EQ(calls[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(calls[2].caption, "Error"); // Windows' caption for a null one
    EXPECT_NE(platform::win32::DebugOutput().find("caption: text\n"), std::string::npos);
}

TEST(MessageBox, ResetsBetweenTests) {
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO), IDYES);
}
