// Drive enumeration: the mapped drives are listed and fixed, the configured disc drive is a CD-ROM.
#include "platform/testing/seams.h"
#include "platform/win32/drives.h"
#include "platform/win32/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace pw = platform::win32;

namespace {

class Drives : public ::testing::Test {
protected:
    // Mappings are shared by the process, so they are reset before the test as well as after it.
    void SetUp() override {
        platform::testing::ResetAll();
        pw::ResetPathMappings();
    }
    void TearDown() override {
        platform::testing::ResetAll();
        pw::ResetPathMappings();
    }
    // The list has a NUL after each root, so the string is built from the returned length;
    // stopping at the first NUL would keep only one drive.
    static std::string Roots() {
        char buffer[256];
        const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
        return std::string(buffer, length);
    }
    wq5test::TempDir dir;
};

TEST_F(Drives, MappedDrivesAreListedAndTheDiscDriveIsACdRom) {
    const std::string base = Roots();
    // The explicit length 4 keeps the NUL of the literal in the comparison.
    EXPECT_EQ(base.rfind(std::string("C:\\\0", 4), 0), 0u) << "C: is always mapped";
    pw::SetDriveRoot('E', dir.path().string());
    pw::SetDriveRoot('d', dir.path().string());
    const std::string roots = Roots();
    // E was mapped first and d in lower case, yet the list is in letter order and upper case.
    EXPECT_NE(roots.find(std::string("D:\\\0E:\\\0", 8)), std::string::npos);
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
    pw::SetDiscDrive('e');
    struct Case {
        const char* root;
        UINT type;
    };
    // The root may end in either slash or none, but a folder below it is no root. Null is
    // accepted, unlike the empty string.
    for (const Case& c :
         {Case{"E:\\", DRIVE_CDROM}, Case{"e:", DRIVE_CDROM}, Case{"E:/", DRIVE_CDROM},
          Case{"D:\\", DRIVE_FIXED}, Case{nullptr, DRIVE_FIXED}, Case{"Q:\\", DRIVE_NO_ROOT_DIR},
          Case{"E:\\folder", DRIVE_NO_ROOT_DIR}, Case{"", DRIVE_NO_ROOT_DIR}}) {
        SCOPED_TRACE(c.root ? c.root : "null");
        EXPECT_EQ(GetDriveTypeA(c.root), c.type);
    }
    // A buffer too small gets nothing and learns the size with the final NUL.
    char tiny[4] = "xyz";
    // The size on success leaves out the final NUL, hence the one added here.
    EXPECT_EQ(GetLogicalDriveStringsA(sizeof tiny, tiny), roots.size() + 1);
    EXPECT_STREQ(tiny, "xyz");
    // The reset forgets the disc drive.
    platform::testing::ResetAll();
    pw::SetDriveRoot('E', dir.path().string());
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
}

} // namespace
