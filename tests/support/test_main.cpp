// Shared main of every test program: resets the platform seams before each test, so that a test
// that freezes the clock or fixes the GUID source cannot leak into the next one.
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

namespace {
class SeamReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::testing::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::testing::ResetAll(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    return RUN_ALL_TESTS();
}
