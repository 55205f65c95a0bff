#include "platform/win32/handles.h"

#include <gtest/gtest.h>

namespace pw = platform::win32;

namespace {
class Counted : public pw::KernelObject {
public:
    explicit Counted(int* closes) : closes_(closes) {}
    void Close() override { ++*closes_; }

private:
    int* closes_;
};
} // namespace

TEST(Handles, CloseRunsOnceWhenTheLastHandleGoes) {
    int closes = 0;
    auto object = std::make_shared<Counted>(&closes);
    const size_t before = pw::OpenHandleCount();
    HANDLE a = pw::InsertHandle(object);
    HANDLE b = pw::InsertHandle(object); // a duplicate
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 4, 0u);
    EXPECT_EQ(pw::LookupHandleAs<Counted>(b), object);
    EXPECT_EQ(pw::OpenHandleCount(), before + 2);

    EXPECT_TRUE(CloseHandle(a));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(pw::LookupHandle(a), nullptr);
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pw::OpenHandleCount(), before);

    SetLastError(0);
    EXPECT_FALSE(CloseHandle(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(pw::InsertHandle(nullptr), nullptr);
}
