// Mouse and keyboard navigation of the viewer: orbit, look around, pan, dolly, wheel zoom towards
// the picked point, walking with the mouse or the arrow keys, and the spin after a quick drag.
#include "framework/viewer/viewer_impl.h"

#include "engine/scene/material.h"
#include "engine/scene/vectors.h"
#include "platform/testing/seams.h"
#include "platform/win32/threads.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <utility>

namespace {

// The high bit tells whether the key is down now, not when the message was queued. The low bit has
// another meaning and is masked off.
bool KeyHeld(int key) {
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

// A walk step covers 200 pixels of cursor offset per key press.
constexpr float kKeyStepPixels = 200;

} // namespace

// --- Camera primitives.

void qorn3DViewerImpl::Orbit(D3DXVECTOR3 centre, float a, float b) { // by value: often the eye itself
    ViewerCamera& camera = *current_->camera;
    const D3DXVECTOR3 back = camera.eye - camera.target;
    D3DXVECTOR3 axis;
    // Up cross back points to the camera's right: with up (0, 0, 1) and the eye at (0, -1, 0)
    // looking at the origin, the axis is (1, 0, 0).
    D3DXVec3Cross(&axis, &camera.up, &back);
    D3DXMATRIX aroundAxis, aroundZ, m;
    // 200 pixels make one radian, so b = 100 tilts by -0.5.
    D3DXMatrixRotationAxis(&aroundAxis, &axis, b / -200.0f);
    D3DXMatrixRotationZ(&aroundZ, a / -200.0f);
    // With D3DX row vectors the left factor acts first. The tilt has to come before the turn about
    // Z, because its axis was taken from the camera as it stands now.
    D3DXMatrixMultiply(&m, &aroundAxis, &aroundZ);
    // Taken relative to the centre, so the rotation leaves the centre in place. When the centre is
    // the eye, its offset is zero and only the target and the up vector turn: the camera looks
    // around without moving.
    const D3DXVECTOR3 eye = camera.eye - centre, target = camera.target - centre;
    D3DXVec3TransformCoord(&camera.eye, &eye, &m);
    D3DXVec3TransformCoord(&camera.target, &target, &m);
    camera.eye += centre;
    camera.target += centre;
    const D3DXVECTOR3 up = camera.up;
    // The up vector must turn along, or repeated tilting would bring the view direction parallel
    // to it and the cross product above would vanish.
    D3DXVec3TransformNormal(&camera.up, &up, &m);
    current_->viewDirty = 1;
}

void qorn3DViewerImpl::Forward(float step) {
    ViewerCamera& camera = *current_->camera;
    D3DXVECTOR2 d(camera.target.x - camera.eye.x, camera.target.y - camera.eye.y);
    // Normalised after the height is dropped, so the step does not shrink when the camera looks
    // steeply down.
    D3DXVec2Normalize(&d, &d);
    Translate(D3DXVECTOR3(d.x * step, d.y * step, 0));
}

void qorn3DViewerImpl::Strafe(float step) {
    ViewerCamera& camera = *current_->camera;
    D3DXVECTOR2 d(camera.target.x - camera.eye.x, camera.target.y - camera.eye.y);
    D3DXVec2Normalize(&d, &d);
    // (-y, x) is the flattened view direction turned a quarter to the left: facing (0, 1), a step
    // of 2 moves by (-2, 0).
    Translate(D3DXVECTOR3(-d.y * step, d.x * step, 0));
}

void qorn3DViewerImpl::Translate(const D3DXVECTOR3& v) {
    current_->camera->eye += v;
    current_->camera->target += v;
    current_->viewDirty = 1;
}

// The grabbed point follows the cursor: moved in projection space, the camera moves by the
// world offset that results.
void qorn3DViewerImpl::Pan(int dx, int dy) {
    // An earlier move in the same drag has only marked the view dirty; without the rebuild the
    // matrices below would belong to the old camera.
    BuildView();
    if (!current_->view) return;
    RECT client{};
    CWnd::GetClientRect(&client);
    // At least 1, as the client area of a minimised window can be empty and the size is divided by
    // below.
    const float width = static_cast<float>(std::max<LONG>(1, client.right - client.left));
    const float height = static_cast<float>(std::max<LONG>(1, client.bottom - client.top));
    D3DXMATRIX viewProjection, inverse;
    GetViewViewProjection(current_->view, &viewProjection);
    GetViewInverseViewProjection(current_->view, &inverse);
    D3DXVECTOR3 projected;
    D3DXVec3TransformCoord(&projected, &grabbed_, &viewProjection);
    // Projection space is two units wide, so in a window 800 pixels wide 8 pixels are 0.02. The
    // projected depth is left alone, which makes the offset fit the distance of the grabbed point.
    projected.x += static_cast<float>(dx) / (width * 0.5f);
    projected.y += static_cast<float>(dy) / (height * 0.5f);
    D3DXVECTOR3 moved;
    D3DXVec3TransformCoord(&moved, &projected, &inverse);
    Translate(moved - grabbed_);
    // The point moves with the camera and so keeps its place and depth in the view; the next move
    // is scaled in the same way.
    grabbed_ = moved;
}

float qorn3DViewerImpl::WalkSpeed() {
    D3DXVECTOR3 low, high;
    // Without any object the box runs from (1, 1, 1) to (-1, -1, -1): the centre becomes the
    // origin and the diagonal is still about 3.46 long, so walking works in an empty scene.
    SceneBox(true, &low, &high);
    current_->rotationCentre = (low + high) * 0.5f;
    const D3DXVECTOR3 diagonal = high - low;
    return D3DXVec3Length(&diagonal) * (current_->speedBThousandth / 10.0f);
}

// --- Navigation state.

void qorn3DViewerImpl::SetNavigation(int32_t kind, int32_t mode, bool capture) {
    navigationKind_ = kind;
    if (mode != 0) navigationMode_ = mode;
    // Any other kind is stored and forgets the remembered spin, but leaves a running drag and its
    // capture alone.
    if (kind < 0 || kind > 2) {
        if (current_) current_->rememberedSpinX = current_->rememberedSpinY = 0;
        return;
    }
    if (kind == 0) {
        dragKind_ = 0;
        // Only a capture taken below is released here. The accumulated offset and the start time
        // are kept, since SpinThrow reads them after the drag has ended.
        if (captureHeld_) {
            ReleaseCapture();
            captureHeld_ = 0;
        }
    } else {
        if (kind == 1) {
            dragKind_ = 2;
            dragStart_ = GetTickCount();
        } else {
            walkTimerStarted_ = 0;
            dragKind_ = 1;
            walkStart_ = GetTickCount();
        }
        // Each drag is measured from its own press, both for the threshold and for the throw.
        accumulatedX_ = accumulatedY_ = 0;
        if (capture && m_hWnd) {
            // With the capture, moves and the release still arrive when the cursor leaves the
            // window; the focus brings the keys here, such as Escape to end the drag.
            CWnd::SetFocus();
            CWnd::SetCapture();
            captureHeld_ = 1;
        }
    }
    if (current_) current_->rememberedSpinX = current_->rememberedSpinY = 0;
}

void qorn3DViewerImpl::GetNavigation(int32_t* kind, int32_t* mode) {
    if (kind) *kind = navigationKind_;
    if (mode) *mode = navigationMode_;
}

void qorn3DViewerImpl::SetSpin(float x, float y, bool allowed) {
    // A running spin holds one BeginAnimation, so it is ended before the new speeds are stored.
    // Going from (1, 0) to (2, 0) ends once and begins once; going to (0, 0) only ends.
    if (current_->spinX != 0 || current_->spinY != 0) EndAnimation();
    current_->spinX = x, current_->spinY = y;
    current_->spinAllowed = allowed;
    if (x != 0 || y != 0) BeginAnimation();
}
void qorn3DViewerImpl::GetSpin(float* x, float* y, bool* allowed) {
    if (x) *x = current_->spinX;
    if (y) *y = current_->spinY;
    if (allowed) *allowed = current_->spinAllowed != 0;
}

bool qorn3DViewerImpl::HasUserNavigated() {
    return userNavigated_ != 0;
}
void qorn3DViewerImpl::ClearUserNavigated() {
    userNavigated_ = 0;
}
void qorn3DViewerImpl::SetExtendedNavigation(bool on) {
    extendedNavigation_ = on;
}
bool qorn3DViewerImpl::SetSpinOnRelease(bool on) {
    noSpinOnRelease_ = !on;
    return noSpinOnRelease_ != 0;
}

// --- Mouse.

bool qorn3DViewerImpl::PickForSink(ViewerPickInfo* info) {
    *info = ViewerPickInfo{};
    Pick(cursor_.x, cursor_.y, info);
    return true;
}

namespace {
// The sink's call with a pick at the cursor; the pick's material is released afterwards.
template <class Call> bool AskSink(ViewerPickInfo& info, Call call) {
    const bool handled = call(&info);
    if (info.material) QVReleaseMaterial(&info.material);
    return handled;
}
} // namespace

// The message's point is ignored, as in the other mouse handlers: GetCursorPos gives the screen
// position at the time of handling.
void qorn3DViewerImpl::TrackCursor(POINT) {
    GetCursorPos(&cursor_);
    previousCursor_ = cursor_;
    if (!current_ || !current_->mouseSink) return;
    ViewerPickInfo info;
    PickForSink(&info);
    AskSink(info, [&](ViewerPickInfo* p) { return current_->mouseSink->OnTrackCursor(cursor_, p); });
}

void qorn3DViewerImpl::OnLButtonDown(UINT, POINT) {
    // Noted before the early return, so the buttons stay right even while walking or without a
    // scene.
    buttons_ |= 1;
    if (walking_ || !current_) return;
    dragged_ = 0;
    GetCursorPos(&cursor_);
    previousCursor_ = cursor_;
    ViewerPickInfo info;
    PickForSink(&info);
    // Kept for a later Pan, which has no pick of its own.
    grabbed_ = info.hit ? info.position : D3DXVECTOR3(0, 0, 0);
    Q3DVMouseEventSink* sink = current_->mouseSink;
    // Called even without a sink, which counts as not handled, because AskSink also releases the
    // pick's material.
    const bool handled =
        AskSink(info, [&](ViewerPickInfo* p) { return sink && sink->OnLButtonDown(cursor_, p); });
    if (handled) return;
    if (navigationKind_ == 0) {
        SetNavigation(1, 0, true);
    } else if (navigationKind_ == 2) {
        // OnWalkTimer does nothing unless this is set. It also makes OnMouseMove return early,
        // which keeps previousCursor_ at the press position that the walk is steered from.
        walking_ = 1;
        CWnd::SetTimer(kWalkTimer, 20);
    }
}

// The middle and right presses: the sink first, else an orbit drag starts.
bool qorn3DViewerImpl::OtherButtonDown(uint32_t bit,
                                       bool (Q3DVMouseEventSink::*call)(POINT, ViewerPickInfo*)) {
    buttons_ |= bit;
    // False also means that no drag may start, so the callers need no test of their own for
    // walking or a missing scene.
    if (walking_ || !current_) return false;
    GetCursorPos(&cursor_);
    previousCursor_ = cursor_;
    if (Q3DVMouseEventSink* sink = current_->mouseSink) {
        ViewerPickInfo info;
        PickForSink(&info);
        if (AskSink(info, [&](ViewerPickInfo* p) { return (sink->*call)(cursor_, p); })) return false;
    }
    return true;
}

void qorn3DViewerImpl::OnMButtonDown(UINT, POINT) {
    // Only from idle: a second button pressed during a drag does not restart it, and in walk mode
    // this button starts nothing.
    if (OtherButtonDown(2, &Q3DVMouseEventSink::OnMButtonDown) && navigationKind_ == 0)
        SetNavigation(1, 0, true);
}

void qorn3DViewerImpl::OnRButtonDown(UINT, POINT) {
    if (OtherButtonDown(4, &Q3DVMouseEventSink::OnRButtonDown) && navigationKind_ == 0)
        SetNavigation(1, 0, true);
}

void qorn3DViewerImpl::OnMouseMove(UINT, POINT) {
    if (!current_ || walking_) return;
    GetCursorPos(&cursor_);
    Q3DVMouseEventSink* sink = current_->mouseSink;
    if (sink) {
        ViewerPickInfo info;
        PickForSink(&info);
        // The sink is asked on every move, also with no button down, and can keep the move from
        // the navigation.
        if (AskSink(info, [&](ViewerPickInfo* p) { return sink->OnMouseMove(cursor_, p); })) return;
    }
    // Previous minus current: moving right or down gives negative values.
    const int dx = previousCursor_.x - cursor_.x, dy = previousCursor_.y - cursor_.y;
    if ((buttons_ & 7) == 0) return;
    if (dragKind_ != 2) {
        RedrawNow();
        return;
    }
    ViewerScene* scene = current_;
    // The first move of a drag stops a running spin and remembers it, so that a press that turns
    // out to be a click can bring it back in OnLButtonUp. The speeds are zero afterwards, so later
    // moves do not overwrite the remembered ones.
    if (scene->spinAllowed && (scene->spinX != 0 || scene->spinY != 0)) {
        scene->rememberedSpinX = scene->spinX, scene->rememberedSpinY = scene->spinY;
        SetSpin(0, 0, scene->spinAllowed != 0);
    }
    scene->viewDirty = 1;
    // Tests the sum before this move is added. With a threshold of 4, a first move of 5 pixels
    // turns nothing; the next one counts as a drag and turns by its own offset only, so the view
    // does not jump.
    dragged_ = accumulatedX_ < -dragThresholdX_ || accumulatedX_ > dragThresholdX_ ||
               accumulatedY_ < -dragThresholdY_ || accumulatedY_ > dragThresholdY_;
    bool handled = false;
    // A real drag is offered to the sink a second time, and the sink can take it over from the
    // camera.
    if (dragged_ && sink) {
        ViewerPickInfo info;
        PickForSink(&info);
        handled = AskSink(info, [&](ViewerPickInfo* p) { return sink->OnMouseMove(cursor_, p); });
    }
    if (dragged_ && !handled) {
        userNavigated_ = 1;
        const bool left = (buttons_ & 1) != 0, leftOrMiddle = (buttons_ & 3) != 0;
        const bool shift = KeyHeld(VK_SHIFT);
        if (leftOrMiddle && !shift && left && (navigationMode_ & 1)) {
            Orbit(scene->camera->eye, static_cast<float>(dx), static_cast<float>(dy));
        } else if (leftOrMiddle && shift && left && extendedNavigation_) {
            Pan(dx, dy);
        } else if (leftOrMiddle) {
            // A move of 10 pixels to the right has dx = -10; with the sign reversed Orbit gets 10
            // and turns by -0.05 radians about Z, otherwise by 0.05.
            const float sign = extendedNavigation_ ? -1.0f : 1.0f;
            Orbit(scene->rotationCentre, sign * static_cast<float>(dx), sign * static_cast<float>(dy));
        } else if (extendedNavigation_) {
            // Reached with the right button alone. The step is 0.015 world units per pixel
            // whatever the scene's size; dragging down 100 pixels moves 1.5 units ahead, dragging
            // up moves back.
            const D3DXVECTOR3 ahead = Normalised(scene->camera->target - scene->camera->eye);
            Translate(ahead * (static_cast<float>(dy) * -0.015f));
        }
    }
    // Added even when the sink took the move or the threshold is not reached yet; otherwise the
    // threshold could never be passed.
    accumulatedX_ += dx, accumulatedY_ += dy;
    previousCursor_ = cursor_;
    RedrawNow();
}

// A quick drag throws the scene into a spin. A release in the same millisecond as the press
// counts as one millisecond, so the speeds stay finite.
void qorn3DViewerImpl::SpinThrow() {
    // The unsigned difference stays right when the tick count wraps round to zero.
    const DWORD elapsed = GetTickCount() - dragStart_;
    if (elapsed >= 500 || !dragged_ || noSpinOnRelease_) return;
    const float t = static_cast<float>(std::max<DWORD>(elapsed, 1));
    // The speed is the average over the whole drag: 60 accumulated pixels in 100 ms give 60 / 100
    // * 500 / 3 = 100.
    SetSpin(static_cast<float>(accumulatedX_) / t * 500.0f / 3.0f,
            static_cast<float>(accumulatedY_) / t * 500.0f / 3.0f, current_->spinAllowed != 0);
}

void qorn3DViewerImpl::OnLButtonUp(UINT, POINT) {
    buttons_ &= ~1u;
    if (!current_) return;
    ViewerScene* scene = current_;
    // Ending the drag forgets the remembered spin, which a handled click brings back: read it first.
    const float rememberedX = scene->rememberedSpinX, rememberedY = scene->rememberedSpinY;
    // The drag is over and the capture returned before the sink is called. Walk mode, kind 2, is
    // left on for the next press.
    if (navigationKind_ == 1) SetNavigation(0, 0, true);
    Q3DVMouseEventSink* sink = scene->mouseSink;
    bool handled = false;
    if (!dragged_ && sink) {
        ViewerPickInfo info;
        PickForSink(&info);
        // The sink can set dragged_ through the pointer. The release then counts as a drag, and
        // the block below asks the sink again.
        handled = AskSink(info, [&](ViewerPickInfo* p) { return sink->OnLButtonUp(cursor_, p, &dragged_); });
        // A handled click was not meant to stop the spin, so the remembered speeds return, and no
        // throw follows.
        if (handled && !dragged_ && scene->spinAllowed && (rememberedX != 0 || rememberedY != 0)) {
            if (!noSpinOnRelease_) SetSpin(rememberedX, rememberedY, scene->spinAllowed != 0);
            return;
        }
    }
    if (dragged_ && sink) {
        ViewerPickInfo info;
        PickForSink(&info);
        handled = AskSink(info, [&](ViewerPickInfo* p) { return sink->OnLButtonUp(cursor_, p, &dragged_); });
    }
    if (!handled) SpinThrow();
    if (navigationKind_ == 2) {
        walking_ = 0;
        CWnd::KillTimer(kWalkTimer);
    }
}

// The middle and right releases end the drag and ask the sink; true when it did not handle it.
template <class Call> bool qorn3DViewerImpl::OtherButtonUp(uint32_t bit, Call call) {
    buttons_ &= ~bit;
    // Ends the navigation before the tests below, so a release also does so while walking, and
    // leaves walk mode.
    SetNavigation(0, 0, true);
    if (walking_ || !current_) return false;
    GetCursorPos(&cursor_);
    previousCursor_ = cursor_;
    Q3DVMouseEventSink* sink = current_->mouseSink;
    if (!sink) return true;
    ViewerPickInfo info;
    PickForSink(&info);
    return !AskSink(info, [&](ViewerPickInfo* p) { return call(sink, p); });
}

void qorn3DViewerImpl::OnMButtonUp(UINT, POINT) {
    // The throw uses the same drag data as the left button, since a middle press starts the same
    // orbit drag.
    if (OtherButtonUp(
            2, [&](Q3DVMouseEventSink* sink, ViewerPickInfo* p) { return sink->OnMButtonUp(cursor_, p); }))
        SpinThrow();
}

// No throw from the right button; the sink's answer does not matter.
void qorn3DViewerImpl::OnRButtonUp(UINT, POINT) {
    OtherButtonUp(4, [&](Q3DVMouseEventSink* sink, ViewerPickInfo* p) {
        return sink->OnRButtonUp(cursor_, p, &dragged_);
    });
}

BOOL qorn3DViewerImpl::OnMouseWheel(UINT, short delta, POINT) {
    if (!current_) return 1;
    GetCursorPos(&cursor_);
    D3DXVECTOR3 low, high;
    SceneBox(true, &low, &high);
    // Later drags orbit about this point, so it is brought up to date with the objects now in the
    // scene.
    current_->rotationCentre = (low + high) * 0.5f;
    D3DXVECTOR3 target = current_->rotationCentre;
    ViewerPickInfo info;
    Pick(cursor_.x, cursor_.y, &info);
    // The zoom heads for the point under the cursor; over an excluded object or empty space it
    // heads for the box centre.
    if (info.hit && std::find(excluded_.begin(), excluded_.end(), info.object) == excluded_.end())
        target = info.position;
    const D3DXVECTOR3 offset = target - current_->camera->eye;
    // Each full notch of 120 covers a tenth of the distance: a delta of 240 at distance 50 moves
    // 10 units. The division is on integers, so a delta under 120 counts as 0; a negative delta
    // moves away.
    const float step = static_cast<float>(delta / 120) / 10.0f * D3DXVec3Length(&offset);
    Translate(Normalised(offset) * step);
    userNavigated_ = 1;
    RedrawNow();
    // No sink is asked here, so AskSink does not release the material.
    if (info.material) QVReleaseMaterial(&info.material);
    return 1;
}

// Timer 1126: the offset of the cursor from the press position steers the walk.
void qorn3DViewerImpl::OnWalkTimer() {
    if (!current_ || dragKind_ != 1 || !walking_) return;
    GetCursorPos(&cursor_);
    const float dx = static_cast<float>(cursor_.x - previousCursor_.x);
    const float dy = static_cast<float>(cursor_.y - previousCursor_.y);
    const float v = WalkSpeed();
    // The horizontal offset sets the turning rate: 50 pixels at v = 1 turn by 50 * 1.2 / -200 =
    // -0.3 radians per tick.
    Orbit(current_->camera->eye, dx * v * 1.2f, 0);
    // Screen Y grows downwards, hence the minus: with the cursor 100 pixels above the press
    // position and v = 1, each tick goes 5 units forward.
    Forward(v / 20.0f * -dy);
    RedrawNow();
}

// --- Keys.

void qorn3DViewerImpl::OnKeyDown(UINT key, UINT repeat, UINT) {
    if (!current_) return;
    // All four arrows are read, not just the key of this message, so two held together act
    // together.
    const bool up = KeyHeld(VK_UP), down = KeyHeld(VK_DOWN), left = KeyHeld(VK_LEFT),
               right = KeyHeld(VK_RIGHT);
    if (!KeyHeld(VK_LSHIFT) && !KeyHeld(VK_RSHIFT) && (up || down || left || right)) {
        // Only the first press sets the zero point; key repeats keep it, so moving the mouse
        // meanwhile steers the walk.
        if (!walking_) {
            CWnd::SetCapture();
            GetCursorPos(&previousCursor_);
            CWnd::ScreenToClient(&previousCursor_);
            walking_ = 1;
            // With the zero point moved 200 pixels down, a still mouse gives dy = -200 and thus a
            // forward step of 10 * v. The Down key does the opposite.
            if (up) previousCursor_.y += 200;
            if (down) previousCursor_.y -= 200;
        }
        GetCursorPos(&cursor_);
        CWnd::ScreenToClient(&cursor_);
        const float dx = static_cast<float>(cursor_.x - previousCursor_.x);
        const float dy = static_cast<float>(cursor_.y - previousCursor_.y);
        // Windows can merge repeats of a held key into one message; multiplying by the count keeps
        // the distance covered the same.
        const float v = WalkSpeed() * static_cast<float>(repeat);
        const D3DXVECTOR3 eye = current_->camera->eye;
        if (up) {
            Orbit(eye, dx * v * 1.2f, 0);
            Forward(v / 20.0f * -dy);
        }
        if (down) {
            // The turn is reversed for walking backwards.
            Orbit(eye, -dx * v * 1.2f, 0);
            Forward(v / 20.0f * -dy);
        }
        // Sideways steps ignore the cursor offset and are always v / 20 * 200, which is 10 units
        // at v = 1.
        if (left) Strafe(v / 20.0f * kKeyStepPixels);
        if (right) Strafe(-v / 20.0f * kKeyStepPixels);
        // Page Up and Page Down change the height only while an arrow key is held too.
        if (GetKeyState(VK_PRIOR) & 0x8000) Translate(D3DXVECTOR3(0, 0, v / 20.0f * kKeyStepPixels));
        if (GetKeyState(VK_NEXT) & 0x8000) Translate(D3DXVECTOR3(0, 0, -v / 20.0f * kKeyStepPixels));
        userNavigated_ = 1;
        current_->viewDirty = 1;
        RedrawNow();
    }
    if (key == 'L') {
        current_->useGeneratedLights = !current_->useGeneratedLights;
        // The pause lets the change be seen before the next key repeat. A frozen test clock stands
        // for the time passing, so the pause moves it on instead of waiting.
        if (platform::testing::TicksFrozen())
            platform::testing::AdvanceTicks(500);
        else
            Sleep(500);
        RedrawNow();
    }
    if (key == 'A' || key == VK_NUMPAD0 || key == VK_SPACE) FitView();
    if (key == VK_ESCAPE) SetNavigation(0, 0, true);
}

void qorn3DViewerImpl::OnKeyUp(UINT, UINT, UINT) {
    if (!current_) return;
    if (KeyHeld(VK_NUMPAD0)) FitView();
    // The release of any key ends the walk. If an arrow is still held, its next key message starts
    // a new walk with a new zero point.
    if (walking_) {
        walking_ = 0;
        ReleaseCapture();
    }
}

void qorn3DViewerImpl::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Keys pressed with Alt held arrive as system keys and act like plain ones.
    OnKeyDown(key, repeat, flags);
}
void qorn3DViewerImpl::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    OnKeyUp(key, repeat, flags);
}

// The input messages, dispatched to the handlers above.
bool qorn3DViewerImpl::HandleInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    using MouseHandler = void (qorn3DViewerImpl::*)(UINT, POINT);
    using KeyHandler = void (qorn3DViewerImpl::*)(UINT, UINT, UINT);
    static constexpr std::pair<UINT, MouseHandler> kMouse[] = {
        {WM_LBUTTONDOWN, &qorn3DViewerImpl::OnLButtonDown},
        {WM_MBUTTONDOWN, &qorn3DViewerImpl::OnMButtonDown},
        {WM_RBUTTONDOWN, &qorn3DViewerImpl::OnRButtonDown},
        {WM_LBUTTONUP, &qorn3DViewerImpl::OnLButtonUp},
        {WM_MBUTTONUP, &qorn3DViewerImpl::OnMButtonUp},
        {WM_RBUTTONUP, &qorn3DViewerImpl::OnRButtonUp},
        {WM_MOUSEMOVE, &qorn3DViewerImpl::OnMouseMove}};
    static constexpr std::pair<UINT, KeyHandler> kKeys[] = {{WM_KEYDOWN, &qorn3DViewerImpl::OnKeyDown},
                                                            {WM_KEYUP, &qorn3DViewerImpl::OnKeyUp},
                                                            {WM_SYSKEYDOWN, &qorn3DViewerImpl::OnSysKeyDown},
                                                            {WM_SYSKEYUP, &qorn3DViewerImpl::OnSysKeyUp}};
    // The casts keep the sign, as coordinates are negative left of or above the window while the
    // mouse is captured.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    *result = 0;
    // Handled apart from the table, as its handler takes a delta and returns a value. The high
    // word is signed: 0xFF88 is -120, one notch backwards.
    if (message == WM_MOUSEWHEEL) {
        *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
        return true;
    }
    for (const auto& [id, handler] : kMouse)
        if (id == message) {
            (this->*handler)(static_cast<UINT>(wParam), point);
            return true;
        }
    // For key messages the low word of lParam is the repeat count that OnKeyDown multiplies by.
    for (const auto& [id, handler] : kKeys)
        if (id == message) {
            (this->*handler)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return true;
        }
    return false;
}
