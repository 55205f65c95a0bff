// Mouse, wheel, touch and timer input of the control window: rotating around the target, zooming,
// panning and turning the head while walking, the click, the gestures, and the small messages the
// navigation posts to itself. Object drags (moving.cpp) see the mouse first.
#include "engine/render/engine_api.h"
#include "engine/scene/view.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/gestures.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"

#include <cmath>

namespace player {
namespace {

enum : DISPID { kDispPhi = 0xD, kDispPsi = 0xE };
constexpr UINT kMessageRedraw = 1277;
constexpr UINT_PTR kTimerZoomIn = 2, kTimerZoomOut = 3;
// A walk-turn step takes the target this part of the way towards the point under the cursor.
constexpr float kWalkTurnShare = 0.033333335f;
// Closer than this to straight up or down, a walk turn is undone.
constexpr float kWalkTurnGuard = kPi / 90.0f;

bool Inside(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

POINT ClientPoint(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

UINT SuspendGraphicsMessage() {
    static const UINT message = RegisterWindowMessageA("wmQornVisSuspendGraphicsDev");
    return message;
}

} // namespace

RECT CPreviewCtrl::ClientArea() const {
    RECT client{};
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    return client;
}

bool CPreviewCtrl::InputLocked() const {
    return uiDead_ || longOperation_;
}

bool CPreviewCtrl::OfferPressToHost(UINT message, POINT client) {
    if (!sink_) return false;
    POINT screen = client;
    ClientToScreen(m_hWnd, &screen);
    // Transparent parts are passed by unless Ctrl is held, or the other way round when the
    // control's default says so; the host may ask for whole objects.
    const bool ignoreTransparent = !KeyHeld(VK_CONTROL) != pickTransparentInverted_;
    DWORD flags = ignoreTransparent ? 1 : 0;
    if (sink_->PickWholeObjects(screen)) flags |= 2;
    PickResult pick;
    host_.PickAt(&screen, flags, &pick);
    switch (message) {
    case WM_LBUTTONDOWN:
        return sink_->OnLeftButtonDown(screen, pick);
    case WM_RBUTTONDOWN:
        return sink_->OnRightButtonDown(screen, pick);
    default:
        return sink_->OnDoubleClick(screen, pick);
    }
}

void CPreviewCtrl::ReleaseNavigationCapture() {
    nav_.captured = false;
    EndMouseCapture();
}

void CPreviewCtrl::TakeNavigationCapture() {
    nav_.captured = true;
    BeginMouseCapture();
}

void CPreviewCtrl::ClearNavigationDrags() {
    nav_.pendingPress = nav_.rotating = nav_.zooming = nav_.panning = nav_.walkTurning = false;
    nav_.leftPressed = false;
}

bool CPreviewCtrl::OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool objectDrag,
                                  LRESULT& result) {
    if (objectDrag) {
        // The object drag had the mouse: no navigation starts from this press.
        if (message == WM_LBUTTONUP || message == WM_MOUSEMOVE) ClearNavigationDrags();
        return false;
    }
    switch (message) {
    case WM_LBUTTONDOWN:
        if (!OnLeftButtonDown(ClientPoint(lParam))) return false;
        result = 0;
        return true;
    case WM_MOUSEMOVE:
        OnNavigationMouseMove(ClientPoint(lParam), wParam);
        return false;
    case WM_LBUTTONUP:
        if (!OnLeftButtonUp(ClientPoint(lParam))) return false;
        result = 0;
        return true;
    case WM_RBUTTONDOWN:
        if (!OnRightButtonDown(ClientPoint(lParam))) return false;
        result = 0;
        return true;
    case WM_RBUTTONUP:
        // Without a drag the release is left to the system, which asks for the context menu.
        if (!OnRightButtonUp(ClientPoint(lParam))) return false;
        result = 0;
        return true;
    case WM_LBUTTONDBLCLK:
        if (InputLocked()) return false;
        // The second press of a double click: its release clicks as the first one did.
        nav_.leftPressed = true;
        if (!sink_) return false;
        OfferPressToHost(message, ClientPoint(lParam));
        result = 0;
        return true;
    case WM_MOUSEWHEEL: {
        if (!mouseWheelAllowed_) return false;
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(m_hWnd, &point);
        OnWheel(static_cast<SHORT>(HIWORD(wParam)), point);
        result = 0;
        return true;
    }
    case WM_MOUSELEAVE:
        if (magnifierShown_ && m_hWnd && drawingSuspended_ == 0) InvalidateRect(m_hWnd, nullptr, TRUE);
        return false;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) == m_hWnd) return false;
        if (dragInActive_) {
            SetCapture(m_hWnd);
            return false;
        }
        if (!ObjectDragging() && nav_.captured) {
            nav_.captured = false;
            mouseCaptured_ = false;
            nav_.rightDown = false;
            nav_.pendingPress = false;
        }
        return false;
    case WM_GESTURENOTIFY:
        ConfigureGestures();
        return false;
    case WM_GESTURE:
        if (!OnGesture(lParam)) return false;
        result = 0;
        return true;
    case WM_TIMER:
        if (wParam == kTimerZoomIn || wParam == kTimerZoomOut) {
            if (wParam == kTimerZoomIn) RebuildRenderList();
            ZoomView(wParam == kTimerZoomIn ? 0.93f : 1.07f, true, nullptr);
            result = 0;
            return true;
        }
        if (wParam == kTimerRepaint && nav_.walkStepPending) {
            // The walk goes on by the pointer's zone while the button is held.
            POINT pointer{};
            GetPointerPosition(&pointer);
            ScreenToClient(m_hWnd, &pointer);
            SteerWalk(pointer, true);
            InvalidateRect(m_hWnd, nullptr, FALSE);
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
        // The download panel's status text stands on white; other statics keep the default.
        if (reinterpret_cast<HWND>(lParam) != children_.status || !children_.status) return false;
        result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        return true;
    case kMessageRedraw:
        Redraw();
        result = 0;
        return true;
    case kMessageCaptureEnded:
        if (!mouseCaptured_ && !nav_.captured && GetCapture() == nullptr)
            events_.Fire_MouseReleased(static_cast<LONG>(wParam));
        result = 0;
        return true;
    default:
        if (message != 0 && message == SuspendGraphicsMessage()) {
            // Another program needs the graphics devices: drop the smoothing and let the engine
            // test and reset every device.
            antialiasing_ = false;
            ResetAllDevices();
            result = 42;
            return true;
        }
        return false;
    }
}

bool CPreviewCtrl::OnLeftButtonDown(POINT point) {
    if (InputLocked()) return false;
    if (OfferPressToHost(WM_LBUTTONDOWN, point)) return true;
    // A host that feeds the input itself decides; otherwise the press counts only while the
    // (possibly swapped) primary button is really down.
    if (!inputHook_) {
        const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        if (!(GetAsyncKeyState(primary) & 0x8000)) return false;
    }
    events_.Fire_MouseDown(objects_.current, 1, GetModifierKeys());
    ContinueAfterPreview(kPreviewOnInput); // a load waiting after its preview goes on
    nav_.anchor = point;
    nav_.dragged = false;
    nav_.leftPressed = true;
    HideToolTip();
    SetFocus(m_hWnd);
    if (walkthrough_) {
        nav_.walkStepPending = true;
        TakeNavigationCapture();
        SetTimer(m_hWnd, kTimerRepaint, kRepaintPeriod, nullptr);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return true;
    }
    // A press stops the turning view; a drag measures its own turn.
    spinPhi_ = spinPsi_ = 0;
    nav_.spinAzimuth = nav_.spinElevation = 0;
    nav_.pendingPress = true;
    const bool mayZoom = !(userMovementMask_ & wq5UmvZoom), mayPan = !(userMovementMask_ & wq5UmvPan);
    if ((KeyHeld(VK_CONTROL) && mayZoom) || nav_.zooming) {
        nav_.zooming = true;
        nav_.lastZoomY = point.y;
        TakeNavigationCapture();
    } else if ((KeyHeld(VK_SHIFT) && mayPan) || nav_.panning) {
        nav_.panning = true;
        TakeNavigationCapture();
    } else if (nav_.rotating) {
        nav_.startAzimuth = ViewAzimuth(viewExists_ ? &view_ : nullptr);
        nav_.startElevation = ViewElevation(viewExists_ ? &view_ : nullptr);
        TakeNavigationCapture();
    } else if (MovableUnderMouse()) {
        ChooseCursor(true); // the move cursor: a drag from here moves the object
    }
    // Whether the press turns the view or moves an object is decided by the first move.
    return false;
}

void CPreviewCtrl::OnNavigationMouseMove(POINT point, WPARAM buttons) {
    const RECT client = ClientArea();
    if (magnifierShown_ && m_hWnd) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
    }
    if (!Inside(client, point) && tooltipShown_) HideToolTip();
    if (walkthrough_ && !nav_.rightDown) {
        SteerWalk(point, false);
        return;
    }
    if (InputLocked()) return;
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    if (nav_.pendingPress && !nav_.captured) {
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (std::abs(point.x - nav_.anchor.x) <= cx && std::abs(point.y - nav_.anchor.y) <= cy) return;
        nav_.pendingPress = false;
        const bool noRotating = (userMovementMask_ & wq5UmvRotate) != 0;
        if (nav_.rightDown) {
            if (KeyHeld(VK_SHIFT) || noRotating) return;
            if (walkthrough_)
                nav_.walkTurning = true;
            else if (userMovementMask_ & wq5UmvZoom)
                return;
            else
                nav_.zooming = true;
            nav_.lastZoomY = point.y;
        } else if (buttons & MK_LBUTTON) {
            if (noRotating) return;
            nav_.rotating = true;
            nav_.startAzimuth = ViewAzimuth(viewExists_ ? &view_ : nullptr);
            nav_.startElevation = ViewElevation(viewExists_ ? &view_ : nullptr);
        } else {
            return;
        }
        nav_.dragged = true;
        TakeNavigationCapture();
    }
    // A drag whose release went to another window (the capture was taken away) waits for the
    // next press: a move with no button held drives nothing.
    if (!viewExists_ || !(buttons & (MK_LBUTTON | MK_RBUTTON))) return;
    if (nav_.rotating) {
        RotateDragTo(point, width, height);
    } else if (nav_.zooming) {
        if (point.y != nav_.lastZoomY) {
            nav_.dragged = true;
            ZoomView(point.y > nav_.lastZoomY ? 0.93f : 1.07f, true, nullptr);
        }
        nav_.lastZoomY = point.y;
    } else if (nav_.panning && (point.x != nav_.anchor.x || point.y != nav_.anchor.y)) {
        nav_.dragged = true;
        PanByPixels(point, width, height);
    } else if (nav_.walkTurning) {
        WalkTurnTowards(point, width, height);
    }
}

void CPreviewCtrl::RotateDragTo(POINT point, int width, int height) {
    nav_.dragged = true;
    const float azimuthChange =
        static_cast<float>(point.x - nav_.anchor.x) * 2 * kPi / static_cast<float>(width);
    const float elevationChange =
        static_cast<float>(point.y - nav_.anchor.y) * 2 * kPi / static_cast<float>(height);
    nav_.spinAzimuth = azimuthChange;
    nav_.spinElevation = elevationChange;
    nav_.lastRotateTick = Now();
    view_.SetAngles(nav_.startAzimuth + azimuthChange, nav_.startElevation + elevationChange);
    viewChanged_ = true;
    ReleaseLights(); // the rig follows the camera
    Notify(kDispPhi);
    Notify(kDispPsi);
    MarkDirty();
    NotifyViewChanged();
    Redraw();
}

void CPreviewCtrl::PanByPixels(POINT point, int width, int height) {
    PanView(-static_cast<float>(point.x - nav_.anchor.x) / static_cast<float>(width),
            static_cast<float>(point.y - nav_.anchor.y) / static_cast<float>(height));
    nav_.anchor = point;
    viewChanged_ = true;
    ApplyViewToEngine();
    NotifyViewChanged();
    Redraw();
}

void CPreviewCtrl::WalkTurnTowards(POINT point, int width, int height) {
    D3DXMATRIX viewProjection, inverse;
    if (!engineView_ || FAILED(GetViewViewProjection(engineView_, &viewProjection)) ||
        !D3DXMatrixInverse(&inverse, nullptr, &viewProjection))
        return;
    // The point under the cursor at the target's depth (the engine's projected y runs down).
    D3DXVECTOR3 projected;
    D3DXVec3TransformCoord(&projected, &view_.target, &viewProjection);
    const D3DXVECTOR3 device(2.0f * static_cast<float>(point.x) / static_cast<float>(width) - 1.0f,
                             2.0f * static_cast<float>(point.y) / static_cast<float>(height) - 1.0f,
                             projected.z);
    D3DXVECTOR3 under;
    D3DXVec3TransformCoord(&under, &device, &inverse);
    const ViewDescription before = view_;
    const float distance = Length(view_.target - view_.camera);
    if (distance < kNearZero) return;
    const D3DXVECTOR3 moved = view_.target + (under - view_.target) * kWalkTurnShare;
    const D3DXVECTOR3 direction = moved - view_.camera;
    const float length = Length(direction);
    if (length < kNearZero) return;
    view_.target = view_.camera + direction * (distance / length);
    const float elevation = ViewElevation(&view_);
    const float fromVertical = std::fabs(std::fabs(WrapAngle(elevation)) - kPi / 2);
    if (fromVertical < kWalkTurnGuard) {
        view_ = before;
        return;
    }
    // The eye stays; the up vector follows the new line of sight as the view's angles set it.
    const float s = std::sin(ViewAzimuth(&view_) - kPi), c = std::cos(ViewAzimuth(&view_) - kPi);
    view_.up = D3DXVECTOR3(-s * std::sin(elevation), -c * std::sin(elevation), std::cos(elevation));
    viewChanged_ = true;
    ReleaseLights();
    NotifyViewChanged();
    Redraw();
}

void CPreviewCtrl::DropNavigationLocked() {
    // The control went inactive or busy during the drag: its release still lets the mouse go.
    ClearNavigationDrags();
    nav_.walkStepPending = false;
    if (nav_.captured) ReleaseNavigationCapture();
}

bool CPreviewCtrl::OnLeftButtonUp(POINT point) {
    if (InputLocked()) {
        DropNavigationLocked();
        return false;
    }
    if (walkthrough_ && nav_.walkStepPending) {
        nav_.walkStepPending = false;
        SteerWalk(point, false);
        ClearNavigationDrags();
        if (nav_.captured) ReleaseNavigationCapture();
        return true;
    }
    bool redraw = false;
    if (nav_.rotating && keepSpinning_) {
        const SpinSpeeds spin =
            SpinAfterRelease({nav_.spinAzimuth, nav_.spinElevation}, Now() - nav_.lastRotateTick);
        // The view keeps turning from where the drag left it.
        spinPhi_ = spin.azimuth;
        spinPsi_ = spin.elevation;
        spinReferencePhi_ = Radians(view_.Phi());
        spinReferencePsi_ = Radians(view_.Psi());
        spinStartTick_ = 0;
        redraw = Rotating();
    }
    const bool keys = KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT);
    // A release whose press this window did not take (pressed elsewhere, taken by the host, or
    // refused) is no click.
    const bool pressed = nav_.leftPressed;
    nav_.leftPressed = false;
    if (pressed && ClickTargetShown() && (keys || !nav_.dragged)) {
        LONG animation = animateOnClick_ ? ClickAnimationUnderPointer() : -1;
        if (!keys) {
            events_.Fire_Click(&animation);
            if (animation >= 0 && animation <= kLastAnimationCommand - kCommandWholeAnimation - 1)
                AnimationCommand(static_cast<WORD>(kCommandWholeAnimation + 1 + animation));
        } else if (!nav_.dragged) {
            events_.Fire_ClickWithKeys(GetModifierKeys(), &animation);
        }
    }
    ClearNavigationDrags();
    if (redraw) Redraw();
    TrackPointer(point);
    if (nav_.captured) {
        ReleaseNavigationCapture();
    } else {
        HideToolTip();
        if (m_hWnd) PostMessageA(m_hWnd, kMessageCaptureEnded, 0, 0);
    }
    return true;
}

bool CPreviewCtrl::ClickTargetShown() {
    if (hostObjects_.empty()) return false;
    if (objects_.Count() == 0) return true;
    return PartOfEntry(objects_.current) >= 0;
}

bool CPreviewCtrl::MovableUnderMouse() const {
    int32_t depth = 0;
    for (int32_t id = objects_.underMouse; id >= 0 && depth <= objects_.Count(); ++depth) {
        const ObjectEntry* entry = objects_.Find(id);
        if (!entry) break;
        if (entry->moveFlags & wq5MvMayMove) return true;
        id = entry->parent;
    }
    return false;
}

bool CPreviewCtrl::OnRightButtonDown(POINT point) {
    if (InputLocked()) return false;
    if (OfferPressToHost(WM_RBUTTONDOWN, point)) return true;
    events_.Fire_MouseDown(objects_.current, 2, GetModifierKeys());
    ContinueAfterPreview(kPreviewOnInput);
    if (walkthrough_) SteerWalk(point, false);
    HideToolTip();
    SetFocus(m_hWnd);
    nav_.rightDown = true;
    nav_.rightPressMoving = ObjectDragging();
    nav_.anchor = point;
    nav_.pendingPress = !nav_.rightPressMoving;
    nav_.dragged = false;
    return false;
}

bool CPreviewCtrl::OnRightButtonUp(POINT point) {
    nav_.rightDown = false;
    if (InputLocked()) {
        DropNavigationLocked();
        return false;
    }
    const bool dragged = nav_.zooming || nav_.walkTurning;
    if (walkthrough_) SteerWalk(point, false);
    nav_.zooming = nav_.walkTurning = false;
    nav_.pendingPress = false;
    if (nav_.captured) ReleaseNavigationCapture();
    return dragged;
}

void CPreviewCtrl::OnWheel(int delta, POINT point) {
    if (InputLocked()) return;
    if (magnifierShown_) {
        magnifierZoom_ = WheelMagnifierZoom(magnifierZoom_, delta);
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    if (!viewExists_ || (userMovementMask_ & wq5UmvZoom)) return;
    const float factor = WheelZoomFactor(delta);
    if (Inside(ClientArea(), point))
        ZoomView(factor, true, &point);
    else
        ZoomView(factor, true, nullptr);
}

void CPreviewCtrl::ConfigureGestures() {
    const GestureFunctions* gestures = ResolveGestureFunctions();
    if (!gestures || !m_hWnd) return;
    GESTURECONFIG config[] = {
        {GID_ZOOM, GC_ZOOM, 0},
        {GID_ROTATE, GC_ROTATE, 0},
        {GID_PAN, GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY,
         GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA},
        {GID_TWOFINGERTAP, GC_TWOFINGERTAP, 0},
        {GID_PRESSANDTAP, GC_PRESSANDTAP, 0},
    };
    gestures->setConfig(m_hWnd, 0, 5, config, sizeof(GESTURECONFIG));
}

bool CPreviewCtrl::OnGesture(LPARAM lParam) {
    const GestureFunctions* gestures = ResolveGestureFunctions();
    if (!gestures || !gestures->getInfo || !m_hWnd) return false;
    const auto handle = reinterpret_cast<HGESTUREINFO>(lParam);
    GESTUREINFO info{};
    info.cbSize = sizeof(GESTUREINFO);
    if (!gestures->getInfo(handle, &info)) return false;
    POINT point{info.ptsLocation.x, info.ptsLocation.y};
    const POINT screen = point;
    ScreenToClient(m_hWnd, &point);
    const RECT client = ClientArea();
    const int width = client.right - client.left, height = client.bottom - client.top;
    const bool begin = (info.dwFlags & GF_BEGIN) != 0;
    // The steps of a zoom, pan or rotate count only after that gesture's beginning: without it
    // the anchor and the stored angles belong to something else.
    const bool began = begin || nav_.gestureActive == info.dwID;
    if (begin) nav_.gestureActive = info.dwID;
    const bool moved = point.x != nav_.anchor.x || point.y != nav_.anchor.y;
    const auto panAlong = [&] {
        if (moved && width > 0 && height > 0 && viewExists_) PanByPixels(point, width, height);
    };
    // The zoom's finger distance is the low double word of the arguments.
    const ULONGLONG distance = info.ullArguments & 0xFFFFFFFFu;
    switch (info.dwID) {
    case GID_ZOOM:
        if (begin) {
            nav_.anchor = point;
            nav_.gestureDistance = distance;
            nav_.gesturePanning = true;
        } else if (began && viewExists_ && distance != 0) {
            if (nav_.gestureDistance != 0)
                ZoomView(static_cast<float>(nav_.gestureDistance) / static_cast<float>(distance), true,
                         &point);
            nav_.gestureDistance = distance;
            panAlong();
        }
        break;
    case GID_PAN:
        if (begin) {
            nav_.anchor = point;
            nav_.gesturePanning = true;
        } else if (began) {
            panAlong();
        }
        break;
    case GID_ROTATE:
        if (begin) {
            nav_.anchor = point;
            nav_.gestureAzimuth = ViewAzimuth(viewExists_ ? &view_ : nullptr);
            nav_.gestureElevation = ViewElevation(viewExists_ ? &view_ : nullptr);
            nav_.gestureBeginAngle = GestureRotateAngle(info.ullArguments);
        } else if (began && viewExists_) {
            // The argument is the turn since the gesture began.
            const float angle = GestureRotateAngle(info.ullArguments) - nav_.gestureBeginAngle;
            view_.SetAngles(nav_.gestureAzimuth + angle, nav_.gestureElevation);
            viewChanged_ = true;
            ReleaseLights();
            Notify(kDispPhi);
            MarkDirty();
            NotifyViewChanged();
            Redraw();
            panAlong();
        }
        break;
    case GID_TWOFINGERTAP:
        ShowAll();
        break;
    case GID_PRESSANDTAP:
        PostMessageA(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        break;
    default:
        return false;
    }
    if ((info.dwFlags & GF_END) &&
        (info.dwID == GID_ZOOM || info.dwID == GID_PAN || info.dwID == GID_ROTATE)) {
        nav_.gesturePanning = false;
        nav_.gestureActive = 0;
    }
    if (gestures->closeHandle) gestures->closeHandle(handle);
    return true;
}

} // namespace player
