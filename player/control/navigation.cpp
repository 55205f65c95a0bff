/*
 * Turns mouse wheel, drag and touch input into zoom factors, spin speeds and angles, and reads a
 * view description back as azimuth, elevation and sideways and upward offsets. These calculations
 * keep no state and work in radians. The one shared state is the lookup of the user32 gesture
 * functions, made on first request under a mutex and then reused until a reset clears it.
 */
#include "player/control/navigation.h"

#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace player {
namespace {

constexpr float kTwoPi = 2.0f * kPi;
// A turn of at most this much per second is no spin (1 degree).
constexpr float kSpinThreshold = kPi / 180.0f;

struct GestureLookup {
    std::mutex mutex;
    bool resolved = false;
    bool available = false;
    GestureFunctions functions;
};

void ForgetGestureLookup();

GestureLookup& Lookup() {
    // Allocated once and not deleted, so the mutex and table stay usable during static
    // destruction.
    static GestureLookup* lookup = new GestureLookup;
    // Tests switch the module on and off between cases: each starts with a fresh look-up.
    static const bool registered = (platform::testing::RegisterReset(ForgetGestureLookup), true);
    (void)registered;
    return *lookup;
}

void ForgetGestureLookup() {
    GestureLookup& g = Lookup();
    std::lock_guard lock(g.mutex);
    // Clearing this flag is enough, because the next lookup overwrites the function table and
    // availability.
    g.resolved = false;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

float WheelMagnifierZoom(float zoom, int delta) {
    // One wheel notch of 120 changes the zoom by a tenth: 2.0 becomes 2.2.
    return std::clamp(zoom * (1.0f + static_cast<float>(delta) * 0.1f / 120.0f), 1.1f, 10.0f);
}

SpinSpeeds SpinAfterRelease(SpinSpeeds drag, uint32_t sinceLastStep) {
    if (sinceLastStep > kFlickWindow) return {};
    const auto keep = [](float speed) {
        if (!std::isfinite(speed)) return 0.0f;
        speed = std::fmod(speed, kTwoPi); // into -2 pi .. 2 pi
        return std::fabs(speed) > kSpinThreshold ? speed : 0.0f;
    };
    return {keep(drag.azimuth), keep(drag.elevation)};
}

float GestureRotateAngle(ULONGLONG arguments) {
    // Only the low 16 bits count: 0 gives -2 pi and 65535 gives 2 pi.
    return static_cast<float>(arguments & 0xFFFF) / 65535.0f * 4.0f * kPi - kTwoPi;
}

float WrapAngle(float radians) {
    // The negated test also catches NaN, and the bound keeps the loops below to a few turns.
    if (!(std::fabs(radians) <= 8.0f * kPi)) return 0;
    while (radians < -kPi)
        radians += kTwoPi;
    while (radians > kPi)
        radians -= kTwoPi;
    return radians;
}

float ViewAzimuth(const ViewDescription* view) {
    if (!view) return 3.926991f;
    float dx = view->camera.x - view->target.x, dy = view->camera.y - view->target.y;
    if (dx == 0 && dy == 0) return kPi;
    // With the view upside down the horizontal offset is reversed, matching the elevation measured
    // past the pole: 30 degrees becomes 150.
    if (view->up.z < 0) dx = -dx, dy = -dy;
    return std::atan2(dx, dy) + kPi;
}

float ViewElevation(const ViewDescription* view) {
    if (!view) return 0.5235988f;
    const D3DXVECTOR3 d = view->camera - view->target;
    if (d.x == 0 && d.y == 0 && d.z == 0) return 0;
    float elevation = std::atan2(d.z, std::hypot(d.x, d.y));
    if (view->up.z < 0) elevation = kPi - elevation;
    return WrapTwoPi(elevation);
}

float ViewSideOffset(const ViewDescription* view) {
    if (!view) return 0;
    const D3DXVECTOR3 d = view->target - view->camera;
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &d, &view->up);
    const float length = std::sqrt(Dot(side, side));
    // Camera and target give the same result, since side is perpendicular to the line between
    // them. An up vector along that line leaves no side direction, hence 0.
    return length > kNearZero ? Dot(view->camera, side) / length : 0.0f;
}

float ViewUpOffset(const ViewDescription* view) {
    return view ? Dot(view->up, view->camera) : 0.0f;
}

const GestureFunctions* ResolveGestureFunctions() {
    GestureLookup& g = Lookup();
    std::lock_guard lock(g.mutex);
    if (!g.resolved) {
        // Set before the search so that a failure is remembered too.
        g.resolved = true;
        g.functions = {};
        if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
            g.functions.setConfig =
                reinterpret_cast<SetGestureConfigFn>(GetProcAddress(user32, "SetGestureConfig"));
            g.functions.getInfo =
                reinterpret_cast<GetGestureInfoFn>(GetProcAddress(user32, "GetGestureInfo"));
            g.functions.closeHandle =
                reinterpret_cast<CloseGestureInfoHandleFn>(GetProcAddress(user32, "CloseGestureInfoHandle"));
        }
        g.available = g.functions.setConfig != nullptr;
    }
    return g.available ? &g.functions : nullptr;
}

} // namespace player
