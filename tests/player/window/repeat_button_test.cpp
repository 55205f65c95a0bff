// The control's repeat buttons on the test clock: held, a zoom button runs its command at the
// press and every 20 ms until released.
#include "platform/comctl32/commctrl.h"
#include "platform/testing/seams.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using playertest::TestHost;
using RepeatButtonTest = playertest::HostTest;

float EyeDistance(const player::CPreviewCtrl* control) {
    const D3DXVECTOR3 d = control->View().camera - control->View().target;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The number of zoom steps of 0.93 between two eye distances.
int ZoomSteps(float before, float after) {
    return static_cast<int>(std::lround(std::log(after / before) / std::log(0.93f)));
}

TEST_F(RepeatButtonTest, AZoomButtonHeldFor90MsRunsItsCommandFiveTimes) {
    InitCommonControls();
    TestHost host(400, 300);
    ShowHouse(host);
    ASSERT_EQ(host.Player()->put_HideControls(VARIANT_FALSE), S_OK);
    player::CPreviewCtrl* control = host.Control();
    HWND button = control->Children().zoomIn;
    ASSERT_NE(button, nullptr);
    platform::testing::SetTicks(100000);
    PumpMessages();
    const float start = EyeDistance(control);

    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(ZoomSteps(start, EyeDistance(control)), 1) << "the press runs the command at once";
    EXPECT_EQ(GetCapture(), button);
    for (int ms = 1; ms <= 90; ++ms) {
        platform::testing::AdvanceTicks(1);
        PumpMessages();
        // At the press and at 20, 40, 60 and 80 ms.
        ASSERT_EQ(ZoomSteps(start, EyeDistance(control)), 1 + ms / 20) << ms << " ms";
    }
    SendMessageA(button, WM_LBUTTONUP, 0, 0);
    EXPECT_NE(GetCapture(), button);
    const float released = EyeDistance(control);
    platform::testing::AdvanceTicks(100);
    PumpMessages();
    EXPECT_EQ(EyeDistance(control), released) << "nothing repeats after the release";
    EXPECT_EQ(ZoomSteps(start, released), 5);
}

} // namespace
