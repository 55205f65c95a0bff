#include "framework/messages/registered_messages.h"
#include "platform/user32/seams.h"
#include "platform/win32/threads.h"
#include "tests/framework/messages/two_units.h"

#include <gtest/gtest.h>

namespace fm = framework::messages;

namespace {

// This file's own registration of the same name.
const UINT kIsDialogImpl = fm::Register(fm::kIsDialogImpl);

HWND PlainWindow() {
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

TEST(RegisteredMessages, TwoSourceFilesGetOneNumberAndUnderstandEachOther) {
    ASSERT_NE(kIsDialogImpl, 0u);
    EXPECT_EQ(kIsDialogImpl, DialogUnitNumber());
    HWND dialog = CreateDialogImplWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageA(dialog, kIsDialogImpl, 0, 0), reinterpret_cast<LRESULT>(dialog));
    // A window that does not know the message answers 0, which every sender reads as "no".
    HWND plain = PlainWindow();
    EXPECT_EQ(SendMessageA(plain, kIsDialogImpl, 0, 0), 0);
    EXPECT_EQ(SendMessageA(plain, fm::Register(fm::kIsDialogContainer), 0, 0), 0);
    DestroyWindow(plain);
    DestroyWindow(dialog);
    EXPECT_EQ(fm::FirstFailedRegistration(), "");
}

TEST(RegisteredMessages, AFailedRegistrationIsRemembered) {
    fm::testing::FailRegistration(fm::kSuspendGraphicsDevice);
    EXPECT_EQ(fm::Register(fm::kSuspendGraphicsDevice), 0u);
    EXPECT_NE(fm::Register(fm::kIsMainFrame), 0u);
    EXPECT_EQ(fm::FirstFailedRegistration(), fm::kSuspendGraphicsDevice);
    EXPECT_NE(fm::RegisterClipboard(fm::kMaterialClipboardFormat), 0u);
}

TEST(RegisteredMessages, AddressesAreAnsweredOnlyForWindowsOfThisProcess) {
    HWND window = PlainWindow();
    EXPECT_TRUE(fm::IsWindowOfThisProcess(window));
    platform::user32::SetWindowProcessId(window, GetCurrentProcessId() + 1);
    EXPECT_FALSE(fm::IsWindowOfThisProcess(window));
    EXPECT_FALSE(fm::IsWindowOfThisProcess(nullptr));
    DestroyWindow(window);
    EXPECT_FALSE(fm::IsWindowOfThisProcess(window));
}
