// Navigation of the view with the mouse, the wheel and touch: the state of the drags, and the
// small rules the window's input handlers share (wheel steps, the flick that keeps the view
// turning, the gesture arguments, the view's angles and offsets).
#pragma once

#include "platform/user32/gestures.h"
#include "player/control/view.h"

#include <cstdint>

namespace player {

// A release more than this many milliseconds after the last rotate step stops the view.
inline constexpr uint32_t kFlickWindow = 74;

struct NavigationState {
    POINT anchor{0, 0}; // client position of the last press (a pan drag's: of its last step)
    LONG lastZoomY = 0; // the zoom drag's last position
    float startAzimuth = 0, startElevation = 0; // radians, at the rotate drag's anchor
    float spinAzimuth = 0, spinElevation = 0;   // the rotate drag's change so far (radians)
    uint32_t lastRotateTick = 0;
    bool pendingPress = false; // left (or right) press that started no drag yet
    bool rightDown = false;
    bool captured = false; // the navigation took the capture
    bool rotating = false, zooming = false, panning = false, walkTurning = false;
    bool walkStepPending = false;
    bool rightPressMoving = false; // an object was being moved when the right button went down
    bool dragged = false;          // a drag started since the last press
    bool leftPressed = false;      // the left press of this release went to the navigation
    // Touch: the gesture's anchor, the finger distance and the angles at its beginning.
    bool gesturePanning = false;
    DWORD gestureActive = 0; // the zoom, pan or rotate gesture between its beginning and end
    ULONGLONG gestureDistance = 0;
    float gestureAzimuth = 0, gestureElevation = 0, gestureBeginAngle = 0;
};

// One wheel step: the factor the eye distance is scaled by (0.93 for a notch away from the user).
inline float WheelZoomFactor(int delta) {
    return 1.0f - static_cast<float>(delta) * 0.07f / 120.0f;
}
// The magnifier's zoom after a wheel step, within 1.1 .. 10.
float WheelMagnifierZoom(float zoom, int delta);

// The spin a release leaves: none when it came more than kFlickWindow ms after the last rotate
// step; else each speed brought into -2 pi .. 2 pi and kept only above 1 degree.
struct SpinSpeeds {
    float azimuth = 0, elevation = 0;
};
SpinSpeeds SpinAfterRelease(SpinSpeeds drag, uint32_t sinceLastStep);

// The rotate gesture's angle (radians): the low 16 bits of the argument over 65535, times 4 pi,
// less 2 pi.
float GestureRotateAngle(ULONGLONG arguments);

// An angle into -pi .. pi by whole turns; beyond +-8 pi (or not a number) 0.
float WrapAngle(float radians);

// The view's angles and offsets; null (no view yet) gives the defaults 225 and 30 degrees, and 0.
float ViewAzimuth(const ViewDescription* view);
float ViewElevation(const ViewDescription* view);
float ViewSideOffset(const ViewDescription* view);
float ViewUpOffset(const ViewDescription* view);

// The gesture functions of "user32", looked up once per process (again after a test reset); null
// when SetGestureConfig is missing, and gestures are then ignored.
struct GestureFunctions {
    SetGestureConfigFn setConfig = nullptr;
    GetGestureInfoFn getInfo = nullptr;
    CloseGestureInfoHandleFn closeHandle = nullptr;
};
const GestureFunctions* ResolveGestureFunctions();

} // namespace player
