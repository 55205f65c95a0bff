// Touch gestures: the functions found by name in "user32", the handle of a gesture message, the
// default procedure's close, the configuration record and the checks of sizes and handles.
#include "platform/user32/gestures.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

namespace {

// Exercises the touch gesture functions through a real window whose procedure answers WM_GESTURE.
// SendGesture delivers a record to GestureProc, which opens it through the handle in lParam and
// leaves handle and contents in g_seen and g_info for the test to inspect afterwards. g_takes
// chooses who closes the handle: the procedure itself or DefWindowProcA. The fixture gives each
// test a new window and sets g_takes back to true, while g_seen and g_info keep their values until
// the next gesture.
HGESTUREINFO g_seen = nullptr;
GESTUREINFO g_info{};
bool g_takes = true;

LRESULT CALLBACK GestureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_GESTURE) return DefWindowProcA(window, message, wParam, lParam);
    g_seen = reinterpret_cast<HGESTUREINFO>(lParam);
    // Cleared first, so that nothing from an earlier gesture can satisfy a check; cbSize must be
    // set before the call, as a wrong size is refused.
    g_info = GESTUREINFO{};
    g_info.cbSize = sizeof g_info;
    EXPECT_TRUE(GetGestureInfo(g_seen, &g_info));
    // The handle is still open here and passes to the default procedure, which has to close it.
    if (!g_takes) return DefWindowProcA(window, message, wParam, lParam);
    EXPECT_TRUE(CloseGestureInfoHandle(g_seen));
    // An arbitrary answer, so that the test can see the procedure's own result come back from
    // SendGesture.
    return 7;
}

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = GestureProc;
        wc.lpszClassName = "GestureTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "GestureTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        // A fatal failure here skips the test body, but TearDown still runs, hence its null check.
        ASSERT_NE(window_, nullptr);
        g_takes = true;
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

TEST_F(GestureTest, TheFunctionsAreFoundByNameUnlessTheModuleIsAbsent) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "SetGestureConfig")),
              reinterpret_cast<void*>(&SetGestureConfig));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "GetGestureInfo")),
              reinterpret_cast<void*>(&GetGestureInfo));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "CloseGestureInfoHandle")),
              reinterpret_cast<void*>(&CloseGestureInfoHandle));
    // The name is given without extension and in lower case, yet the lookup of "USER32.DLL" must
    // fail too.
    platform::win32::SetModuleAbsent("user32");
    EXPECT_EQ(GetModuleHandleA("USER32.DLL"), nullptr);
}

TEST_F(GestureTest, AGestureMessageCarriesItsRecordUntilTheHandleIsClosed) {
    GESTUREINFO info{};
    info.dwID = GID_ZOOM;
    info.dwFlags = GF_BEGIN;
    info.ptsLocation = POINTS{12, -3};
    // Wider than 32 bits: cut to a DWORD it would read back as 0x34567890.
    info.ullArguments = 0x1234567890ULL;
    EXPECT_EQ(platform::user32::SendGesture(window_, info), 7);
    EXPECT_EQ(g_info.dwID, GID_ZOOM);
    // The record sent left hwndTarget null, so the sending must have filled it in.
    EXPECT_EQ(g_info.hwndTarget, window_);
    EXPECT_EQ(g_info.ptsLocation.y, -3);
    EXPECT_EQ(g_info.ullArguments, 0x1234567890ULL);
    EXPECT_EQ(platform::user32::OpenGestureHandles(), 0u);
    // A closed handle reads no more, and closes only once.
    GESTUREINFO again{};
    again.cbSize = sizeof again;
    EXPECT_FALSE(GetGestureInfo(g_seen, &again));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseGestureInfoHandle(g_seen));

    // Left to the default procedure, the handle is closed there.
    g_takes = false;
    platform::user32::SendGesture(window_, info);
    EXPECT_EQ(platform::user32::OpenGestureHandles(), 0u);
}

TEST_F(GestureTest, RecordSizesAndConfigurationsAreChecked) {
    GESTURECONFIG config[2] = {{GID_ZOOM, GC_ZOOM, 0}, {GID_PAN, GC_PAN, GC_PAN_WITH_INERTIA}};
    // Three refusals, each with one argument changed from the accepted call below: record size,
    // count, window.
    EXPECT_FALSE(SetGestureConfig(window_, 0, 2, config, sizeof(GESTURECONFIG) + 1));
    EXPECT_FALSE(SetGestureConfig(window_, 0, 0, config, sizeof(GESTURECONFIG)));
    EXPECT_FALSE(SetGestureConfig(nullptr, 0, 2, config, sizeof(GESTURECONFIG)));
    EXPECT_TRUE(platform::user32::GestureConfig(window_).empty());
    ASSERT_TRUE(SetGestureConfig(window_, 0, 2, config, sizeof(GESTURECONFIG)));
    const std::vector<GESTURECONFIG> kept = platform::user32::GestureConfig(window_);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].dwBlock, GC_PAN_WITH_INERTIA);

    g_takes = false;
    GESTUREINFO info{};
    info.dwID = GID_PAN;
    platform::user32::SendGesture(window_, info);
    GESTUREINFO wrong{};
    wrong.cbSize = sizeof wrong - 1;
    // The default procedure has already closed this handle, so ERROR_INVALID_PARAMETER shows that
    // the size is checked before the handle.
    EXPECT_FALSE(GetGestureInfo(g_seen, &wrong));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(GetGestureInfo(g_seen, nullptr));
}

// A destroyed window's configuration goes with it, also that of a child destroyed with its parent,
// so that a later window is not taken for it.
TEST_F(GestureTest, ADestroyedWindowLeavesNoConfiguration) {
    HWND child =
        CreateWindowExA(0, "GestureTest", "", WS_CHILD, 0, 0, 10, 10, window_, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    GESTURECONFIG config[1] = {{GID_ZOOM, GC_ZOOM, 0}};
    ASSERT_TRUE(SetGestureConfig(window_, 0, 1, config, sizeof(GESTURECONFIG)));
    ASSERT_TRUE(SetGestureConfig(child, 0, 1, config, sizeof(GESTURECONFIG)));
    // Makes sure that the child has a record of its own, or the empty result after the destruction
    // would prove nothing.
    ASSERT_EQ(platform::user32::GestureConfig(child).size(), 1u);
    ASSERT_TRUE(DestroyWindow(window_));
    EXPECT_TRUE(platform::user32::GestureConfig(window_).empty());
    EXPECT_TRUE(platform::user32::GestureConfig(child).empty());
    // Keeps TearDown from destroying the window a second time.
    window_ = nullptr;
}

} // namespace
