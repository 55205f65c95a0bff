/*
 * Checks the sizes of the basic Windows types, the packing macros, the result codes and the
 * per-thread last error.
 */
#include "platform/win32/base.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Win32Base, WidthsMatchWindows) {
    static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(BOOL) == 4);
    static_assert(sizeof(WCHAR) == 2 && sizeof(HRESULT) == 4 && sizeof(FILETIME) == 8 && sizeof(RECT) == 16);
    // Red is in the lowest byte, so 1, 2, 3 reads backwards as 0x030201.
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234u);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Win32Base, LastErrorIsPerThread) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // A new thread starts with no error, and its calls leave this thread's value alone.
    std::thread([] { EXPECT_EQ(GetLastError(), ERROR_SUCCESS); }).join();
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
