#include "framework/messages/registered_messages.h"
#include "platform/user32/seams.h"
#include "platform/win32/threads.h"
#include "tests/framework/messages/two_units.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace {

// Records, while it handles the message, whether the sender went through SendWithAddresses with
// exactly these parameters, with another lParam, and with another message.
LRESULT CALLBACK AddressProbe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT kProbe = fm::Register(fm::kDrawChildBackground);
    if (message != kProbe) return DefWindowProcA(window, message, wParam, lParam);
    auto* seen = reinterpret_cast<std::vector<bool>*>(wParam);
    seen->push_back(fm::IsSentWithAddresses(message, wParam, lParam));
    seen->push_back(fm::IsSentWithAddresses(message, wParam, lParam + 1));
    seen->push_back(fm::IsSentWithAddresses(message + 1, wParam, lParam));
    return 7;
}

} // namespace

TEST(RegisteredMessages, OnlyTheExactMessageSentWithAddressesIsConfirmed) {
    const UINT message = fm::Register(fm::kDrawChildBackground);
    WNDCLASSA wc{};
    wc.lpfnWndProc = AddressProbe;
    wc.lpszClassName = "AddressProbe";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window =
        CreateWindowExA(0, "AddressProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<bool> seen;
    RECT rect{};
    const auto w = reinterpret_cast<WPARAM>(&seen);
    const auto l = reinterpret_cast<LPARAM>(&rect);
    EXPECT_EQ(SendMessageA(window, message, w, l), 7); // the ordinary way, as another process would
    EXPECT_EQ(fm::SendWithAddresses(window, message, w, l), 7);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_FALSE(fm::IsSentWithAddresses(message, w, l)); // the send has returned
    DestroyWindow(window);
    UnregisterClassA("AddressProbe", nullptr);
}
