// The name of the running test, behind a prefix of the file's own: a folder or file name that no
// other test shares.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace wq5test {

inline std::string CurrentTestName(const char* prefix) {
    return std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

} // namespace wq5test
