/*
 * Checks when windows are shown and hidden with animation and how library and system versions are
 * read. The fixture supplies a hidden window and a registry override, and the tests combine that
 * override with a simulated menu setting and, in one case, an absent shell library. Animated calls
 * are collected in a list, so an empty or unchanged list together with the window's visibility
 * proves the plain path. The override is written at the start of each animation test, before the
 * first query.
 */
#include "framework/app/system_version.h"
#include "platform/user32/seams.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

namespace pu = platform::user32;

namespace {

class Animation : public ::testing::Test {
protected:
    Animation() {
        // The window is created without WS_VISIBLE, so a later visible state can only come from
        // the call under test.
        window_ =
            CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    }
    ~Animation() override { DestroyWindow(window_); }
    // "Software\kelvora\kelvora Engine": the key without an application object.
    static void SetOverride(DWORD value) {
        HKEY key = nullptr;
        // A failed assertion here leaves only this helper; the calling test records the failure
        // and carries on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\kelvora\\kelvora Engine", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "OverrideWindowAnimation", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }
    HWND window_ = nullptr;
};

} // namespace

TEST_F(Animation, OverrideOneShowsAndHidesPlainly) {
    SetOverride(1);
    // Menu animation and fading are both on, so only the override can explain why nothing is
    // animated.
    pu::SetMenuAnimation(true, true);
    EXPECT_TRUE(IsWindowAnimationOff());
    AnimateShowWindow(window_, true, 0, 200);
    EXPECT_TRUE(IsWindowVisible(window_));
    AnimateShowWindow(window_, false, 0, 200);
    EXPECT_FALSE(IsWindowVisible(window_));
    ShowWindowAnimated(window_, AW_ACTIVATE | AW_CENTER, 40);
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_TRUE(pu::Animations().empty());
}

TEST_F(Animation, AnOldShellTurnsAnimationOffToo) {
    SetOverride(0);
    // The override is 0 and menu animation is on, which leaves the missing library as the only
    // reason for animation to be off.
    platform::win32::SetModuleAbsent("Shlwapi");
    pu::SetMenuAnimation(true, true);
    EXPECT_FALSE(HasModernShell());
    EXPECT_TRUE(IsWindowAnimationOff());
    AnimateShowWindow(window_, true, 3, 200);
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_TRUE(pu::Animations().empty());
}

TEST_F(Animation, MenuAnimationFollowsTheSystemSettings) {
    SetOverride(0);
    EXPECT_FALSE(IsWindowAnimationOff());
    // Fading: grows from the centre, fades out.
    pu::SetMenuAnimation(true, true);
    AnimateShowWindow(window_, true, 0, 200);
    AnimateShowWindow(window_, false, 0, 200);
    // Sliding, by direction.
    pu::SetMenuAnimation(true, false);
    AnimateShowWindow(window_, true, 3, 200);
    AnimateShowWindow(window_, false, 3, 200);
    ShowWindowAnimated(window_, AW_ACTIVATE | AW_CENTER, 40);
    const auto records = pu::Animations();
    // The size is asserted before indexing. Records 0 and 1 come from the fading setting, 2 and 3
    // from the sliding one, and 4 from the explicit call.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].flags, AW_ACTIVATE | AW_CENTER);
    EXPECT_EQ(records[1].flags, AW_BLEND | AW_HIDE);
    // Direction 3 slides upwards when showing, and hiding uses the opposite vertical flag.
    EXPECT_EQ(records[2].flags, AW_SLIDE | AW_ACTIVATE | AW_VER_NEGATIVE);
    EXPECT_EQ(records[3].flags, AW_BLEND | AW_HIDE | AW_VER_POSITIVE);
    EXPECT_EQ(records[4].flags, AW_ACTIVATE | AW_CENTER);
    EXPECT_EQ(records[4].time, 40u);
    // Menu animation off: plain again.
    pu::SetMenuAnimation(false, true);
    AnimateShowWindow(window_, false, 0, 200);
    // The list accumulates over the whole test, so a count still at 5 means the last hide added no
    // animation.
    EXPECT_EQ(pu::Animations().size(), 5u);
    EXPECT_FALSE(IsWindowVisible(window_));
}

TEST(SystemVersion, LibraryAndSystemVersions) {
    EXPECT_EQ(GetDllVersion("SHLWAPI.DLL"), 0x60000u);
    EXPECT_TRUE(HasModernShell());
    EXPECT_EQ(GetDllVersion("UxTheme"), 0u); // loads, but has no DllGetVersion
    EXPECT_EQ(GetDllVersion(WQ5_PLUGIN_ACCEPTING), 0u);
    // Zero is the answer for a library that cannot be loaded as well as for one without the
    // version export.
    EXPECT_EQ(GetDllVersion("no-such-library.dll"), 0u);
    EXPECT_TRUE(IsWindowsXPOrLater());
    EXPECT_TRUE(IsWindowsVersionAtLeast(6, 1));
    EXPECT_FALSE(IsWindowsVersionAtLeast(6, 2));
    // The major number decides first: 7.0 is refused although its minor part 0 is below the 1
    // accepted above.
    EXPECT_FALSE(IsWindowsVersionAtLeast(7, 0));
    const double in[4] = {1, 2, -3, 4};
    double out[4];
    // A divisor of 500 doubles the values, so -3 becomes -6. Zero must not be divided by and
    // leaves them unchanged, so 4 stays 4.
    ScalePointPair(in, 500, out);
    EXPECT_EQ(out[2], -6);
    ScalePointPair(in, 0, out);
    EXPECT_EQ(out[3], 4);
}
