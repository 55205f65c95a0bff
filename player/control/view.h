// The control's view description (camera, target, up vector, view window and scene box) and the
// viewing a script set before the view existed; the angle, pan and zoom properties read and move it.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

#include <cstdint>

namespace player {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kNearZero = 1.1920929e-7f;

// Degrees as the properties give them: radians x 180 / 3.1415927.
inline float Degrees(float radians) {
    return radians * 180.0f / kPi;
}
inline float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// The clipping distances of the engine view for an eye at distance from the centre of a scene of
// that radius: the near plane keeps 0.05 from the eye (and 1 % of the distance) unless the scene
// begins nearer, as a fitted model of a few centimetres does; then it lies at 0.9 of that.
inline void SceneNearFar(float distance, float radius, float* nearPlane, float* farPlane) {
    const float front = distance - radius;
    const float nearest = front > 0 && front < 0.05f / 0.9f ? 0.9f * front : 0.05f;
    *nearPlane = distance - 2 * radius > distance * 0.01f ? distance - 2 * radius : distance * 0.01f;
    if (*nearPlane < nearest) *nearPlane = nearest;
    *farPlane = distance + 2 * radius > *nearPlane + 1.0f ? distance + 2 * radius : *nearPlane + 1.0f;
}

// The viewing put before the view exists, taken over when it is made.
struct PendingViewing {
    enum Flags : int32_t { kTarget = 0x1, kSecondPoint = 0x2, kPredefined = 0x4 };
    float zoom = 1.0f, panX = 0, panY = 0;
    float phi = 225.0f, psi = 30.0f; // degrees
    D3DXVECTOR3 target{0, 0, 0}, secondPoint{0, 0, 0};
    int32_t viewingId = 0;
    int32_t flags = 0;
};

// Optional ranges of the two angles, in radians within 0 .. 2 pi; a minimum above its maximum is a
// range through 0.
struct AngleLimits {
    bool on = false;
    float minPhi = 0, maxPhi = 0, minPsi = 0, maxPsi = 0;
};

// The angle (0 .. 2 pi) itself when it lies in the range, else the limit nearer round the circle.
float LimitAngle(float radians, float minimum, float maximum);

struct ViewDescription {
    D3DXVECTOR3 camera{0, 0, 0}, target{0, 0, 0}, up{0, 0, 1};
    AngleLimits limits;                               // every angle change keeps to them
    float left = -1, right = 1, top = 1, bottom = -1; // the view window
    D3DXVECTOR3 sceneMin{0, 0, 0}, sceneMax{0, 0, 0};
    float zoomReference = 1.0f;

    // The angles in degrees as the getters report them: the ones last set while camera, target
    // and up are still where that put them, else read from the vectors.
    float Phi() const;
    float Psi() const;
    // Both angles in radians: each brought into 0 .. 2 pi, the camera placed on the sphere around
    // the target at the same distance, the up vector following psi.
    void SetAngles(float phi, float psi);
    // The same in degrees (each brought into 0 .. 360). The camera is always rebuilt from the
    // angles given and the distance the first angle change found, never from angles read back,
    // so a view loaded from its saved angles is the one that was saved, bit for bit.
    void SetAnglesDegrees(float phi, float psi);
    float PanX() const; // -(C . R), R = normalise(U x (T - C))
    float PanY() const; // -(C . U)
    // Moves camera and target along R (or U) so that PanX (PanY) reads value.
    void SetPanX(float value);
    void SetPanY(float value);
    // Scene width over view window width over the zoom reference; 1 when either width is 0.
    float Zoom() const;
    // The view window width for this zoom, keeping the window's aspect ratio; false (unchanged)
    // for a zoom too near 0.
    bool SetZoom(float value);

private:
    bool AnglesHold() const;
    // What the last angle change set, and the camera, target and up it left.
    bool anglesSet_ = false;
    float phi_ = 0, psi_ = 0, distance_ = 0; // degrees, degrees, camera to target
    D3DXVECTOR3 anglesCamera_{0, 0, 0}, anglesTarget_{0, 0, 0}, anglesUp_{0, 0, 0};
};

// Brings an angle into 0 .. 2 pi.
float WrapTwoPi(float radians);
// A spin speed into -pi .. pi; beyond 8 pi either way it becomes 0.
float NormaliseSpinSpeed(float radians);
// What a Zoom put asks for: NaN and infinity are no request (false); a magnitude below 1e-5
// means 1; clamped into 0.01 .. 200.
bool ClampZoom(float value, float* zoom);

} // namespace player
