/*
 * Checks the ownership and permission rules by which a config file counts as trusted. One
 * temporary file passes through several modes, and the mode is set back to 0644 before the later
 * cases, so permissions cannot be the cause of their refusals.
 */
#include "platform/win32/file_trust.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(FileTrust, OnlyFilesThatNoOtherUserCanChangeAreTrusted) {
    wq5test::TempDir dir;
    const auto file = dir.write("start.env", "x");
    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(platform::win32::IsTrustedConfigFile(file.string()));
    ::chmod(file.c_str(), 0664); // the owner's group may write: still the owner's choice
    EXPECT_TRUE(platform::win32::IsTrustedConfigFile(file.string()));
    ::chmod(file.c_str(), 0646);
    EXPECT_FALSE(platform::win32::IsTrustedConfigFile(file.string()));
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(platform::win32::IsTrustedConfigFile((dir.path() / "missing").string()));
    EXPECT_FALSE(platform::win32::IsTrustedConfigFile(dir.path().string())) << "a folder is no file";
    // Giving a file away needs root, so other users skip this case; here the owner alone decides,
    // as the mode is 0644 again.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0);
        EXPECT_FALSE(platform::win32::IsTrustedConfigFile(file.string())) << "another user's file";
    }
}
