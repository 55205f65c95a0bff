// The rules the view navigation shares: the flick that keeps the view turning, the magnifier's
// wheel steps, the rotate gesture's angle, the angle wrap and the view's angles and offsets.
#include "player/control/navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using player::kPi;

TEST(Navigation, AReleaseKeepsOnlyQuickTurnsAboveOneDegree) {
    struct Case {
        float azimuth, elevation;
        uint32_t pause;
        float keptAzimuth, keptElevation;
    };
    const float degree = kPi / 180;
    const Case cases[] = {
        {1.0f, -0.5f, 0, 1.0f, -0.5f},
        {1.0f, -0.5f, 74, 1.0f, -0.5f},
        {1.0f, -0.5f, 75, 0, 0},
        {1.0f, -0.5f, 80, 0, 0},
        {0.9f * degree, 2.0f * degree, 10, 0, 2.0f * degree}, // each speed on its own
        {-1.1f * degree, 0, 10, -1.1f * degree, 0},
        {2 * kPi + 0.5f, -(2 * kPi + 0.5f), 10, 0.5f, -0.5f}, // into -2 pi .. 2 pi
        {NAN, INFINITY, 10, 0, 0},
    };
    for (const Case& c : cases) {
        const player::SpinSpeeds kept = player::SpinAfterRelease({c.azimuth, c.elevation}, c.pause);
        EXPECT_NEAR(kept.azimuth, c.keptAzimuth, 1e-5f) << c.azimuth << " after " << c.pause << " ms";
        EXPECT_NEAR(kept.elevation, c.keptElevation, 1e-5f) << c.elevation << " after " << c.pause << " ms";
    }
}

TEST(Navigation, WheelStepsOfTheViewAndTheMagnifier) {
    EXPECT_FLOAT_EQ(player::WheelZoomFactor(120), 0.93f);
    EXPECT_FLOAT_EQ(player::WheelZoomFactor(-240), 1.14f);
    EXPECT_FLOAT_EQ(player::WheelMagnifierZoom(2.0f, 120), 2.2f);
    EXPECT_FLOAT_EQ(player::WheelMagnifierZoom(9.5f, 120), 10.0f);
    EXPECT_FLOAT_EQ(player::WheelMagnifierZoom(1.15f, -120), 1.1f);
    EXPECT_FLOAT_EQ(player::WheelMagnifierZoom(2.0f, 60), 2.1f); // a half notch of a fine wheel
}

TEST(Navigation, AnglesWrapAndTheGestureAngleSpansFourPi) {
    EXPECT_NEAR(player::GestureRotateAngle(0), -2 * kPi, 1e-6f);
    EXPECT_NEAR(player::GestureRotateAngle(65535), 2 * kPi, 1e-6f);
    EXPECT_NEAR(player::GestureRotateAngle(0xABCD0000ULL | 65535), 2 * kPi, 1e-6f) << "only the low 16 bits";
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{kPi + 0.5f, 0.5f - kPi}, Case{-3 * kPi - 0.25f, kPi - 0.25f},
                         Case{25.0f, 25.0f - 8 * kPi}, Case{25.2f, 0}, Case{-25.2f, 0}, Case{NAN, 0}})
        EXPECT_NEAR(player::WrapAngle(c.in), c.out, 1e-5f) << c.in;
}

TEST(Navigation, TheViewsAnglesAndOffsets) {
    EXPECT_FLOAT_EQ(player::ViewAzimuth(nullptr), 3.926991f);
    EXPECT_FLOAT_EQ(player::ViewElevation(nullptr), 0.5235988f);
    EXPECT_EQ(player::ViewSideOffset(nullptr), 0);
    EXPECT_EQ(player::ViewUpOffset(nullptr), 0);

    player::ViewDescription view;
    view.target = {0, 0, 0};
    view.camera = {0, 0, 5};
    view.up = {0, 1, 0};
    EXPECT_FLOAT_EQ(player::ViewAzimuth(&view), kPi) << "straight above";
    EXPECT_FLOAT_EQ(player::ViewElevation(&view), kPi / 2);
    view.camera = view.target;
    EXPECT_EQ(player::ViewElevation(&view), 0);

    // From the angles the view takes, the same angles come back; a shifted view is off centre.
    view.camera = {0, -10, 0};
    view.up = {0, 0, 1};
    view.SetAngles(1.0f, 0.4f);
    EXPECT_NEAR(player::ViewAzimuth(&view), 1.0f, 1e-5f);
    EXPECT_NEAR(player::ViewElevation(&view), 0.4f, 1e-5f);
    EXPECT_NEAR(player::ViewSideOffset(&view), 0, 1e-5f);
    EXPECT_NEAR(player::ViewUpOffset(&view), 0, 1e-5f);
    view.SetPanX(2.0f);
    view.SetPanY(-1.0f);
    EXPECT_NEAR(std::fabs(player::ViewSideOffset(&view)), 2.0f, 1e-4f);
    EXPECT_NEAR(player::ViewUpOffset(&view), 1.0f, 1e-4f);
    // Upside down, the azimuth is read from the other side.
    player::ViewDescription flipped;
    flipped.camera = {3, 4, 1};
    flipped.up = {0, 0, -1};
    player::ViewDescription upright = flipped;
    upright.up = {0, 0, 1};
    EXPECT_NEAR(
        std::fabs(std::remainder(player::ViewAzimuth(&flipped) - player::ViewAzimuth(&upright), 2 * kPi)),
        kPi, 1e-5f);
}

} // namespace
