#include "player/control/view.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr float kTwoPi = 2.0f * kPi;

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXVECTOR3 Right(const ViewDescription& view) {
    const D3DXVECTOR3 d = view.target - view.camera;
    D3DXVECTOR3 r;
    D3DXVec3Cross(&r, &view.up, &d);
    D3DXVec3Normalize(&r, &r);
    return r;
}

float WrapDegrees(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees < 360.0f ? degrees : 0.0f; // a tiny negative angle rounds up to 360
}

bool Same(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

float WrapTwoPi(float radians) {
    if (!std::isfinite(radians)) return 0;
    radians = std::fmod(radians, kTwoPi);
    if (radians < 0) radians += kTwoPi;
    return radians;
}

float NormaliseSpinSpeed(float radians) {
    if (!(std::fabs(radians) <= 8.0f * kPi)) return 0; // also NaN
    while (radians < -kPi)
        radians += kTwoPi;
    while (radians > kPi)
        radians -= kTwoPi;
    return radians;
}

bool ClampZoom(float value, float* zoom) {
    if (!std::isfinite(value)) return false;
    if (std::fabs(value) < 1e-5f) value = 1.0f;
    *zoom = std::clamp(value, 0.01f, 200.0f);
    return true;
}

float LimitAngle(float radians, float minimum, float maximum) {
    const bool inside = minimum <= maximum ? radians >= minimum && radians <= maximum
                                           : radians >= minimum || radians <= maximum;
    if (inside) return radians;
    const auto apart = [](float a, float b) {
        const float d = std::fabs(a - b);
        return std::min(d, 2 * kPi - d);
    };
    return apart(radians, minimum) <= apart(radians, maximum) ? minimum : maximum;
}

bool ViewDescription::AnglesHold() const {
    return anglesSet_ && Same(camera, anglesCamera_) && Same(target, anglesTarget_) && Same(up, anglesUp_);
}

float ViewDescription::Phi() const {
    if (AnglesHold()) return phi_;
    float dx = camera.x - target.x, dy = camera.y - target.y;
    if (up.z < 0) dx = -dx, dy = -dy;
    if (dx == 0 && dy == 0) return 180.0f;
    return Degrees(std::atan2(dx, dy) + kPi);
}

float ViewDescription::Psi() const {
    if (AnglesHold()) return psi_;
    const D3DXVECTOR3 d = camera - target;
    if (d.x == 0 && d.y == 0 && d.z == 0) return 0;
    float psi = std::atan2(d.z, std::hypot(d.x, d.y));
    if (up.z < 0) psi = kPi - psi;
    return Degrees(WrapTwoPi(psi));
}

void ViewDescription::SetAngles(float phi, float psi) {
    SetAnglesDegrees(Degrees(WrapTwoPi(phi)), Degrees(WrapTwoPi(psi)));
}

void ViewDescription::SetAnglesDegrees(float phiDegrees, float psiDegrees) {
    // While the view is where the last angle change left it, its distance is kept as found then:
    // measuring it again from the rebuilt camera would drift by the last float bits.
    if (!AnglesHold()) {
        const D3DXVECTOR3 d = camera - target;
        distance_ = std::sqrt(Dot(d, d));
    }
    phi_ = WrapDegrees(phiDegrees);
    psi_ = WrapDegrees(psiDegrees);
    if (limits.on) {
        phi_ = Degrees(LimitAngle(Radians(phi_), limits.minPhi, limits.maxPhi));
        psi_ = Degrees(LimitAngle(Radians(psi_), limits.minPsi, limits.maxPsi));
    }
    const float phi = Radians(phi_), psi = Radians(psi_), r = distance_;
    const float s = std::sin(phi - kPi), c = std::cos(phi - kPi);
    camera = D3DXVECTOR3(target.x + s * std::cos(psi) * r, target.y + c * std::cos(psi) * r,
                         target.z + std::sin(psi) * r);
    // Perpendicular to the line of sight, pointing up while psi lies within +-90 degrees.
    up = D3DXVECTOR3(-s * std::sin(psi), -c * std::sin(psi), std::cos(psi));
    anglesSet_ = true;
    anglesCamera_ = camera, anglesTarget_ = target, anglesUp_ = up;
}

float ViewDescription::PanX() const {
    return -Dot(camera, Right(*this));
}

float ViewDescription::PanY() const {
    return -Dot(camera, up);
}

void ViewDescription::SetPanX(float value) {
    const D3DXVECTOR3 r = Right(*this);
    const float shift = -value - Dot(camera, r);
    const bool held = AnglesHold();
    camera += r * shift;
    target += r * shift;
    if (held) anglesCamera_ = camera, anglesTarget_ = target; // a shift keeps the angles
}

void ViewDescription::SetPanY(float value) {
    D3DXVECTOR3 u;
    D3DXVec3Normalize(&u, &up);
    const float shift = -value - Dot(camera, u);
    const bool held = AnglesHold();
    camera += u * shift;
    target += u * shift;
    if (held) anglesCamera_ = camera, anglesTarget_ = target;
}

float ViewDescription::Zoom() const {
    const float scene = std::fabs(sceneMax.x - sceneMin.x), window = right - left;
    if (scene < kNearZero || std::fabs(window) < kNearZero || zoomReference == 0) return 1.0f;
    return scene / window / zoomReference;
}

bool ViewDescription::SetZoom(float value) {
    if (std::fabs(value) < kNearZero) return false;
    const float width = right - left, height = top - bottom;
    const float aspect = std::fabs(width) < kNearZero ? 1.0f : height / width;
    const float w = std::fabs(sceneMax.x - sceneMin.x) / zoomReference / value;
    left = -w / 2, right = w / 2;
    top = w * aspect / 2, bottom = -w * aspect / 2;
    return true;
}

} // namespace player
