/*
 * Steers the camera through a scene by the pointer's place in the window and keeps the view
 * description in step. CPreviewCtrl::SteerWalk turns the pointer into a zone, picks the cursor,
 * then hands the view and the time since the last step to SteerWalkStep, which walks, sidesteps,
 * turns or lifts. The free functions work only on the ViewDescription passed in; the control's
 * methods work on view_ and set viewChanged_ when it needs applying again. The rest reads keys and
 * pointer, through the host's input hook when one is set, and handles mouse capture, view fitting
 * and re-targeting.
 */
#include "player/control/walk.h"
#include "engine/render/model_entries.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/win32/time.h"
#include "player/control/control.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

// Rounds halves up for values from zero on, which is all the window sizes need: 37.5 gives 38. The
// cast truncates toward zero, so negative values would not round the same way.
int Round(float value) {
    return static_cast<int>(value + 0.5f);
}

// The share of a band the pointer has crossed, held to 0..1 so a pointer outside the client gives
// no more than full speed. A band of zero size gives 0 instead of a division by zero.
float Fraction(float numerator, float denominator) {
    if (denominator == 0) return 0;
    return std::clamp(numerator / denominator, 0.0f, 1.0f);
}

// The unit horizontal viewing direction; zero for a camera looking straight up or down.
bool Heading(const ViewDescription& view, float& ux, float& uy) {
    const float hx = view.target.x - view.camera.x, hy = view.target.y - view.camera.y;
    const float length = std::sqrt(hx * hx + hy * hy);
    if (length <= kNearZero) {
        ux = uy = 0;
        return false;
    }
    ux = hx / length;
    uy = hy / length;
    return true;
}

// Camera and target shift by the same amount, so viewing direction and distance stay; z is
// untouched.
void MoveFlat(ViewDescription& view, float dx, float dy) {
    view.camera.x += dx;
    view.camera.y += dy;
    view.target.x += dx;
    view.target.y += dy;
}

} // namespace

float SceneDiagonal(const ViewDescription& view) {
    const D3DXVECTOR3 d = view.sceneMax - view.sceneMin;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A camera exactly on a face of the box counts as inside.
bool CameraInsideScene(const ViewDescription& view) {
    const D3DXVECTOR3& c = view.camera;
    return c.x >= view.sceneMin.x && c.x <= view.sceneMax.x && c.y >= view.sceneMin.y &&
           c.y <= view.sceneMax.y && c.z >= view.sceneMin.z && c.z <= view.sceneMax.z;
}

// Without Shift the zones form a 3 x 3 grid numbered by row, with uneven borders. In an 800 x 600
// client the rows split at y 300 and 450 and the columns at x 300 and 500, so (100, 100) is zone 0
// and (400, 350) is row 3 plus column 1, zone 4, where the camera stands.
int WalkZone(int x, int y, int width, int height, bool shift) {
    if (shift) {
        const int a = Round(0.33f * height), b = Round(0.66f * height);
        return y < a ? 9 : y > b ? 10 : 4;
    }
    const int r1 = Round(0.5f * height), r2 = Round(0.75f * height);
    const int row = y < r1 ? 0 : y < r2 ? 3 : 6;
    const int c1 = Round(0.375f * width), c2 = Round(0.625f * width);
    const int column = x > c2 ? 2 : x > c1 ? 1 : 0;
    return row + column;
}

// Diagonals from 1.5 to 50, and 0, give half the amount. Larger scenes grow linearly from there
// without a jump: 110 gives 60 * 0.03333 + 0.5, about 2.5 times the amount. The sign of the amount
// passes through, so negative amounts walk backwards.
float WalkSpeed(float amount, float diagonal) {
    if (diagonal > 0 && diagonal < 1.5f) return amount * diagonal * 0.03333f;
    if (diagonal > 50) return amount * ((diagonal - 50) * 0.03333f + 0.5f);
    return amount * 0.5f;
}

void WalkForward(ViewDescription& view, float amount, float diagonal, uint32_t elapsed) {
    float a = WalkSpeed(amount, diagonal);
    // The speed is a distance per 150 ms: 75 ms moves half of it, and an elapsed of 0 moves it
    // once in full.
    if (elapsed != 0) a = a * static_cast<float>(elapsed) / 150.0f;
    float ux, uy;
    if (Heading(view, ux, uy)) MoveFlat(view, ux * a, uy * a);
}

void WalkSideways(ViewDescription& view, float amount, float diagonal, uint32_t elapsed) {
    float a = 2 * WalkSpeed(amount, diagonal);
    if (elapsed != 0) {
        // Time counts squared here: after 150 ms s is 0.5 and the step a quarter, after 300 ms it
        // is whole. The clamp stops the growth at 3000 ms, a factor of 100.
        const float s = std::clamp(static_cast<float>(elapsed) / 300.0f, 0.01f, 10.0f);
        a = a * s * s;
    }
    float ux, uy;
    // (uy, -ux) is the heading turned a quarter clockwise seen from above: facing (0, 1) steps to
    // (1, 0).
    if (Heading(view, ux, uy)) MoveFlat(view, uy * a, -ux * a);
}

void TurnAround(ViewDescription& view, float degrees, uint32_t elapsed) {
    float angle = degrees * 0.017453292f;
    if (elapsed != 0) angle = angle * static_cast<float>(elapsed) / 150.0f;
    // With z up a positive rotation runs counterclockwise, so the angle is negated to make
    // positive degrees turn right. The camera stays and the target circles it.
    const float c = std::cos(-angle), s = std::sin(-angle);
    const float vx = view.target.x - view.camera.x, vy = view.target.y - view.camera.y;
    view.target.x = view.camera.x + vx * c - vy * s;
    view.target.y = view.camera.y + vx * s + vy * c;
    // The up vector turns with the line of sight, so it stays perpendicular to it.
    const float upx = view.up.x, upy = view.up.y;
    view.up.x = upx * c - upy * s;
    view.up.y = upx * s + upy * c;
}

void SteerWalkStep(ViewDescription& view, int x, int y, int width, int height, bool shift, bool control,
                   uint32_t elapsed) {
    const int zone = WalkZone(x, y, width, height, shift);
    if (zone == 4) return;
    // A diagonal of 0 tells the speed rules that the camera is inside, where the scene's size no
    // longer matters.
    const float diagonal = CameraInsideScene(view) ? 0 : SceneDiagonal(view);
    const float factor = control ? 2.0f : 1.0f;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float h = static_cast<float>(height), w = static_cast<float>(width);
    // These borders must match those in WalkZone. Each amount then starts at 0 on the zone's
    // border and reaches 1 at the window's edge: with r1 at 300, y = 150 gives ahead 0.5.
    const float r1 = static_cast<float>(Round(0.5f * h)), r2 = static_cast<float>(Round(0.75f * h));
    const float a = static_cast<float>(Round(0.33f * h)), b = static_cast<float>(Round(0.66f * h));
    const float c1 = static_cast<float>(Round(0.375f * w)), c2 = static_cast<float>(Round(0.625f * w));
    const float ahead = shift ? Fraction(a - fy, a) : Fraction(r1 - fy, r1);
    const float behind = shift ? Fraction(fy - b, h - b) : Fraction(fy - r2, h - r2);
    const float left = Fraction(c1 - fx, c1), right = Fraction(fx - c2, w - c2);
    switch (zone) {
    case 0:
        // The walk comes before the turn, so the step follows the old heading.
        WalkForward(view, factor * ahead, diagonal, elapsed);
        TurnAround(view, -factor * left, elapsed);
        break;
    case 1:
        WalkForward(view, factor * ahead, diagonal, elapsed);
        break;
    case 2:
        WalkForward(view, factor * ahead, diagonal, elapsed);
        TurnAround(view, factor * right, elapsed);
        break;
    case 3:
        TurnAround(view, -factor * left, elapsed);
        break;
    case 5:
        TurnAround(view, factor * right, elapsed);
        break;
    case 6:
        WalkSideways(view, -factor * left, diagonal, elapsed);
        break;
    case 7:
        WalkForward(view, -factor * behind, diagonal, elapsed);
        break;
    case 8:
        WalkSideways(view, factor * right, diagonal, elapsed);
        break;
    case 9:
    case 10: {
        const float amount = zone == 9 ? ahead : behind;
        // Rising and sinking have their own rule, proportional to the diagonal and without the
        // Control factor. Amount 0.5, diagonal 100 and 200 ms give 0.5 * 100 * 0.004 = 0.2; an
        // elapsed of 0 counts as 200 ms.
        const float d = (diagonal > 0 ? amount * diagonal : amount) * 0.004f *
                        (elapsed != 0 ? static_cast<float>(elapsed) / 200.0f : 1.0f);
        const float dz = zone == 9 ? d : -d;
        view.camera.z += dz;
        view.target.z += dz;
        break;
    }
    default:
        break;
    }
}

ClipDistances ComputeClipDistances(const ViewDescription& view) {
    D3DXVECTOR3 normal = view.target - view.camera;
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (length > 0) normal /= length;
    float largest = -1e10f, smallest = 1e10f;
    // The three low bits of i choose min or max for x, y and z, which visits all eight corners.
    // Their distances along the line of sight are signed, negative behind the camera.
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 corner{(i & 1) ? view.sceneMax.x : view.sceneMin.x,
                                 (i & 2) ? view.sceneMax.y : view.sceneMin.y,
                                 (i & 4) ? view.sceneMax.z : view.sceneMin.z};
        const D3DXVECTOR3 d = corner - view.camera;
        const float distance = d.x * normal.x + d.y * normal.y + d.z * normal.z;
        largest = std::max(largest, distance);
        smallest = std::min(smallest, distance);
    }
    if (smallest == 1e10f) smallest = -1;
    if (largest == -1e10f || largest < 0) largest = 1;
    if (smallest > largest) smallest = largest - 1;
    // The margin of one percent keeps the box's own faces from being cut: corners from 10 to 20
    // away give 9.9 and 20.2.
    ClipDistances clip{smallest * 0.99f, largest * 1.01f};
    // A box reaching behind the camera would put the near plane there too, so a hundredth of the
    // depth replaces it: corners from -5 to 15 give a near distance of 0.2.
    if (clip.nearDistance < 1e-5f) clip.nearDistance = (largest - smallest) * 0.01f;
    return clip;
}

void CPreviewCtrl::SteerWalk(POINT point, bool move) {
    if (!walkthrough_ || !m_hWnd) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const bool shift = KeyHeld(VK_SHIFT), control = KeyHeld(VK_CONTROL);
    // The zone is stored first because ChooseCursor reads it; both happen even when no move is
    // asked for.
    walkZone_ = WalkZone(point.x, point.y, width, height, shift);
    ChooseCursor(false);
    if (walkZone_ == 4 || !move) return;
    // The tick count wraps around, but the unsigned difference below still gives the right pause
    // across the wrap.
    const DWORD now = GetTickCount();
    // Before the first step there is no pause to measure: that step is a single one, not the
    // whole time since the system started.
    const DWORD elapsed = lastWalkTick_ != 0 ? now - lastWalkTick_ : 0;
    SteerWalkStep(view_, point.x, point.y, width, height, shift, control, elapsed);
    lastWalkTick_ = now;
    UpdateClipPlanes();
    Redraw();
}

// A held left Shift can set both the general Shift bit and the left one; the Menu key has no bits
// by side.
LONG CPreviewCtrl::GetModifierKeys() const {
    static constexpr struct {
        int key;
        LONG bit;
    } kKeys[] = {{VK_SHIFT, wq5KeyShift},      {VK_CONTROL, wq5KeyControl}, {VK_MENU, wq5KeyMenu},
                 {VK_LSHIFT, wq5KeyLShift},    {VK_RSHIFT, wq5KeyRShift},   {VK_LCONTROL, wq5KeyLControl},
                 {VK_RCONTROL, wq5KeyRControl}};
    LONG bits = 0;
    for (const auto& k : kKeys)
        if (KeyHeld(k.key)) bits |= k.bit;
    return bits;
}

void CPreviewCtrl::GetPointerPosition(POINT* point) const {
    if (!point) return;
    if (inputHook_) {
        *point = POINT{};
        // The point is zeroed beforehand, so a hook that writes nothing leaves (0, 0), the same
        // answer as a failed GetCursorPos.
        inputHook_->CursorPosition(point);
    } else if (!GetCursorPos(point)) {
        *point = POINT{};
    }
}

bool CPreviewCtrl::KeyHeld(int virtualKey) const {
    if (inputHook_) return (inputHook_->KeyState(virtualKey) & 0xFF) != 0;
    // The high bit means the key is down now; the mask drops the other bits, so an earlier press
    // does not count.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void CPreviewCtrl::TellHookCursor(LONG cursor) const {
    if (inputHook_) inputHook_->CursorSet(cursor);
}

void CPreviewCtrl::BeginMouseCapture() {
    if (mouseCaptured_ || !m_hWnd) return;
    mouseCaptured_ = true;
    SetCapture(m_hWnd);
}

// A call without a capture does nothing, so each capture announces its end once. The notice is
// posted, not sent, and is handled only after the current message.
void CPreviewCtrl::EndMouseCapture() {
    if (!mouseCaptured_) return;
    ReleaseCapture();
    mouseCaptured_ = false;
    HideToolTip();
    // The mouse handling takes message 1278.
    if (m_hWnd) PostMessageA(m_hWnd, kMessageCaptureEnded, 0, 0);
}

bool CPreviewCtrl::ApplyViewIfChanged(bool force) {
    if (!viewExists_) return false;
    const bool changed = viewChanged_;
    viewChanged_ = false;
    if (!force && !changed) return true;
    // ApplyViewToEngine clears this flag only once the engine has taken the view, so setting it
    // first turns it into the success test below. After a failure it stays set and the next call
    // tries again.
    viewChanged_ = true;
    ApplyViewToEngine();
    return engineView_ != nullptr && !viewChanged_;
}

void CPreviewCtrl::PullTargetToSurface() {
    const D3DXVECTOR3& t = view_.target;
    // A target at the origin, within 1e-5 on each axis, is left alone.
    if (std::fabs(t.x) < 1e-5f && std::fabs(t.y) < 1e-5f && std::fabs(t.z) < 1e-5f) return;
    if (!request_ || !request_->backBuffer || !request_->view || !m_hWnd || hostObjects_.empty()) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    POINT centre{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
    ClientToScreen(m_hWnd, &centre);
    BYTE hit = 0;
    int32_t objectIndex = 0, part = 0, face = 0, info = 0;
    float barycentrics[2] = {}, texCoords[2] = {};
    Material_* material = nullptr;
    D3DXVECTOR3 p(0, 0, 0);
    if (FAILED(PickScene(request_, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(), &centre, 0,
                         &hit, &objectIndex, &part, &face, barycentrics, texCoords, &material, &info, &p)))
        return;
    // The pick hands out a reference to the material, so it is released before the hit test can
    // return.
    if (material) QVReleaseMaterial(&material);
    if (!hit) return;
    const D3DXVECTOR3 toHit = p - view_.camera, toTarget = view_.target - view_.camera;
    const float hitDistance = std::sqrt(toHit.x * toHit.x + toHit.y * toHit.y + toHit.z * toHit.z);
    const float targetDistance =
        std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z);
    // Only a surface within 0.3 scene diagonals of the camera becomes the target. The second
    // condition keeps the division below away from zero.
    if (hitDistance <= 0.3f * SceneDiagonal(view_) && targetDistance > kNearZero) {
        // The apparent size stays: the view window scales with the distance.
        const float scale = hitDistance / targetDistance;
        // Going from a target 10 away to a hit 4 away scales by 0.4, so a window 5 wide becomes 2
        // and keeps its ratio to the distance.
        view_.left *= scale, view_.right *= scale, view_.top *= scale, view_.bottom *= scale;
        view_.target = p;
    }
    viewChanged_ = true;
}

void CPreviewCtrl::FitViewToScene() {
    // This call can create engineView_, so the test for it comes afterwards.
    ApplyViewToEngine();
    if (explicitViewing_ || !engineView_) return;
    float minX, maxX, minY, maxY;
    if (!ProjectObjectBoxes(true, minX, maxX, minY, maxY)) return; // nothing projected
    // The largest reach on either axis scales both, which keeps the window's proportions and
    // centre. A reach of 0.8 turns a window from 0 to 10 into 1 to 9; a reach of 0 would collapse
    // it and is refused.
    const float f = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    if (f == 0) return;
    const float mx = (view_.left + view_.right) / 2, my = (view_.top + view_.bottom) / 2;
    view_.right = mx + (view_.right - mx) * f, view_.left = mx - (mx - view_.left) * f;
    view_.top = my + (view_.top - my) * f, view_.bottom = my - (my - view_.bottom) * f;
    viewChanged_ = true;
}

// Stores the distances and marks the view as changed; applying it to the engine is left to a later
// call.
void CPreviewCtrl::UpdateClipPlanes() {
    if (!viewExists_) return;
    clipDistances_ = ComputeClipDistances(view_);
    viewChanged_ = true;
}

} // namespace player
