#include "platform/win32/mapping.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

HANDLE OpenRead(const fs::path& p) {
    return CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST(Mapping, ReadOnlyViewOfASmallFileOutlivesItsHandles) {
    wq5test::TempDir dir;
    auto file = dir.write("small.bin", "SZDD\x88\xF0\x27\x33 payload");
    HANDLE h = OpenRead(file);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    HANDLE m = CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    const auto* view = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseHandle(m));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(std::string(view, 16), std::string("SZDD\x88\xF0\x27\x33 payload", 16));
    EXPECT_TRUE(UnmapViewOfFile(view));
    SetLastError(0);
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST(Mapping, EmptyFilesAndBadRequestsAreRefused) {
    wq5test::TempDir dir;
    auto empty = dir.write("empty.bin", "");
    HANDLE h = OpenRead(empty);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    CloseHandle(h);

    auto file = dir.write("data.bin", std::string(3 * kAllocationGranularity, 'x'));
    h = OpenRead(file);
    EXPECT_EQ(CreateFileMappingA(h, nullptr, PAGE_READWRITE, 0, 0, nullptr),
              nullptr); // the handle only reads
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileMappingA(h, nullptr, PAGE_READONLY, 1, 0, nullptr), nullptr); // larger than the file
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 16, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HANDLE m = CreateFileMappingA(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(m, nullptr);
    struct Case {
        DWORD access, offset;
        SIZE_T bytes;
        DWORD error;
    } const cases[] = {
        {FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {FILE_MAP_READ, 100, 0, ERROR_MAPPED_ALIGNMENT},
        {FILE_MAP_READ, 3 * kAllocationGranularity, 0, ERROR_ACCESS_DENIED},
        {FILE_MAP_READ, kAllocationGranularity, 2 * kAllocationGranularity + 1, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(m, c.access, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    void* part = MapViewOfFile(m, FILE_MAP_READ, 0, kAllocationGranularity, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(static_cast<const char*>(part)[2 * kAllocationGranularity - 1], 'x');
    UnmapViewOfFile(part);
    CloseHandle(m);
    CloseHandle(h);
    EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Mapping, WritableViewsReachTheFileAndMayGrowIt) {
    wq5test::TempDir dir;
    auto file = dir.write("rw.bin", "abcd");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE m = CreateFileMappingA(h, nullptr, PAGE_READWRITE, 0, 8, nullptr);
    ASSERT_NE(m, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view + 4, "efgh", 4);
    auto* copy = static_cast<char*>(MapViewOfFile(m, FILE_MAP_COPY, 0, 0, 4));
    ASSERT_NE(copy, nullptr);
    copy[0] = 'Z'; // private to the view
    UnmapViewOfFile(copy);
    UnmapViewOfFile(view);
    CloseHandle(m);
    CloseHandle(h);
    EXPECT_EQ(wq5test::ReadFileBytes(file), "abcdefgh");
}
