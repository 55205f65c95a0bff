// Keyboard navigation and view fitting of the control window.
#include "engine/render/model_entries.h"
#include "engine/scene/view.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

// One arrow press turns the view by pi/32.
constexpr float kArrowStep = 0.09817477f;
// Dispatch ids of the properties the keys and the fitting change.
enum : DISPID {
    kDispPhi = 0xD,
    kDispPsi = 0xE,
    kDispZoom = 0x14,
    kDispPanX = 0x15,
    kDispPanY = 0x16,
    kDispVRPx = 0x2E,
    kDispEyeZ = 0x33,
    kDispLights = 0x35,
};

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// The step comes in radians and is added in degrees, so one arrow press of pi/32 adds 5.625 to the
// present angle. The property id goes on to PutAngles. Without a view the key changes nothing and
// notifies nobody.
void CPreviewCtrl::TurnByKey(float phi, float psi, DISPID dispid) {
    if (!viewExists_) return;
    PutAngles(view_.Phi() + Degrees(phi), view_.Psi() + Degrees(psi), dispid);
    NotifyViewChanged();
    if (!drawingSuspended_) RequestViewChange();
}

// The result tells whether the key was used. Ending a preview wait and hiding the tooltip come
// before the switch, so they also happen for a key that returns false.
bool CPreviewCtrl::KeyDown(UINT key) {
    ContinueAfterPreview(kPreviewOnInput);
    HideToolTip();
    switch (key) {
    case VK_LEFT:
        TurnByKey(kArrowStep, 0, kDispPhi);
        return true;
    case VK_RIGHT:
        TurnByKey(-kArrowStep, 0, kDispPhi);
        return true;
    case VK_UP:
        TurnByKey(0, kArrowStep, kDispPsi);
        return true;
    case VK_DOWN:
        TurnByKey(0, -kArrowStep, kDispPsi);
        return true;
    case VK_HOME:
        // As in ShowAll, the mark of a host's view is cleared before fitting.
        viewSetByHost_ = false;
        FitView(true);
        return true;
    case VK_F9:
        if (!statusCallback_) return false;
        ToggleFrameStatistics();
        return true;
    case '0':
        ToggleLights(-1);
        return true;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        // The digit characters follow each other, so '1' to '5' become the bit numbers 0 to 4: '3'
        // gives 2 and flips the value 4 in the mask.
        ToggleLights(static_cast<int>(key - '1'));
        return true;
    default:
        return false;
    }
}

// A negative number switches all five lights together: a mask of 31 becomes 0, any other, such as
// 7, becomes 31. A number from 0 to 4 flips one bit, so a mask of 5 with number 2 becomes 1. A
// larger number leaves the mask as it is, but the steps below still run.
void CPreviewCtrl::ToggleLights(int which) {
    if (which < 0)
        lightsMask_ = lightsMask_ == 31 ? 0 : 31;
    else if (which <= 4)
        lightsMask_ ^= 1 << which;
    ApplyModelLightSwitches();
    ReleaseLights();
    Notify(kDispLights);
    Redraw();
}

void CPreviewCtrl::NotifyViewChanged() {
    // The host's linked views and its mouse hook come with the host hooks' work.
    viewChanged_ = true;
}

// With no objects, or without bounds for them, the view stays as it is and the call still reports
// success.
HRESULT CPreviewCtrl::ShowAll() {
    if (hostObjects_.empty()) return S_OK;
    if (!ComputeHostSceneBounds()) return S_OK;
    viewSetByHost_ = false;
    // The scene is set up again before the fit, because FitView takes its centre and distance from
    // the scene bounds held in the view.
    sceneSetUp_ = false;
    SetUpHostScene();
    FitView(true);
    return S_OK;
}

// Gives the extent of all object boxes after the division by w. The four values are usable only
// when the result is true: without a matrix they are not written, and when no corner counted they
// still hold the inverted start values.
bool CPreviewCtrl::ProjectObjectBoxes(bool behindCamera, float& x0, float& x1, float& y0, float& y1) const {
    D3DXMATRIX viewProjection;
    if (FAILED(GetViewViewProjection(engineView_, &viewProjection))) return false;
    x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (Object_* object : hostObjects_) {
        D3DXVECTOR3 lo, hi;
        if (!object || FAILED(ObjectGetBoundingBox(object, &lo, &hi))) continue;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the low or high side of each axis, so i = 5 takes the high
            // x, the low y and the high z.
            const D3DXVECTOR3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            D3DXVECTOR4 p;
            D3DXVec3Transform(&p, &corner, &viewProjection);
            // A corner at or behind the eye has a w that is near zero or negative, and dividing by
            // it would blow up or mirror the point. With behindCamera only the corners near zero
            // are left out.
            if ((behindCamera ? std::fabs(p.w) : p.w) <= kNearZero) continue;
            x0 = std::min(x0, p.x / p.w), x1 = std::max(x1, p.x / p.w);
            y0 = std::min(y0, p.y / p.w), y1 = std::max(y1, p.y / p.w);
        }
    }
    return x0 <= x1 && y0 <= y1;
}

// Frames the scene in two passes. The first puts the eye at a fixed distance along the viewing
// direction and applies that view; the second measures the boxes in it, moves the target to their
// middle and resizes the window. With reset the direction comes from the initial view, otherwise
// the present one is kept.
void CPreviewCtrl::FitView(bool reset) {
    if (!HasWindow()) return;
    if (reset && initialViewSet_) {
        // The whole view is overwritten by the initial one, so the angle limits in force are
        // carried across.
        const AngleLimits limits = view_.limits;
        view_ = initialView_;
        view_.limits = limits;
    }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Applied before the tests below, so a reset reaches the engine even when the fit ends here. A
    // client area without height would make the aspect a division by zero.
    ApplyViewToEngine();
    if (!engineView_ || client.bottom - client.top == 0) return;
    const D3DXVECTOR3 d = view_.camera - view_.target;
    const float distance = Length(d);
    // With the eye on the target there is no direction to keep.
    if (distance < kNearZero) return;
    const D3DXVECTOR3 direction = d / distance;
    const D3DXVECTOR3 box = view_.sceneMax - view_.sceneMin;
    // A scene box of 2 x 2 x 1 has the diagonal 3, which puts the eye 4.5 from its centre. No
    // corner is more than half a diagonal, 1.5, from that centre, so the eye stays outside the
    // box.
    const float r = 1.5f * Length(box);
    view_.target = (view_.sceneMin + view_.sceneMax) * 0.5f;
    view_.camera = view_.target + direction * r;
    viewChanged_ = true;
    ApplyViewToEngine();

    // The objects' boxes as the view projects them.
    float x0, x1, y0, y1;
    if (!ProjectObjectBoxes(false, x0, x1, y0, y1)) return;
    // The target moves to the centre of the projected box at its own depth. The way back goes
    // through the inverse, since the engine's projected y runs downwards.
    const float ex = view_.right - view_.left, ey = view_.top - view_.bottom;
    D3DXMATRIX viewProjection, inverse;
    if (SUCCEEDED(GetViewViewProjection(engineView_, &viewProjection)) &&
        D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) {
        D3DXVECTOR3 projected;
        D3DXVec3TransformCoord(&projected, &view_.target, &viewProjection);
        const D3DXVECTOR3 centre((x0 + x1) / 2, (y0 + y1) / 2, projected.z);
        D3DXVec3TransformCoord(&view_.target, &centre, &inverse);
    }
    // The eye follows the moved target, which keeps direction and distance as the measurement had
    // them.
    view_.camera = view_.target + direction * r;
    // A margin around the objects; the window's aspect decides which side fits.
    const float wx = (x1 - x0) / 1.85f, wy = (y1 - y0) / 1.85f;
    const float aspect =
        static_cast<float>(client.right - client.left) / static_cast<float>(client.bottom - client.top);
    float width = ex * wx, height = ey * wy;
    if (wy > kNearZero && wx / wy > aspect)
        height = width / aspect;
    else
        width = height * aspect;
    // The window can be symmetric because the target now lies in the middle of the projected
    // boxes.
    view_.left = -width / 2, view_.right = width / 2;
    view_.top = height / 2, view_.bottom = -height / 2;
    viewChanged_ = true;
    ApplyViewToEngine();
    ReleaseLights();
    if (!drawingSuspended_) {
        Redraw();
        RequestViewChange();
    }
    // The freeze count is read again before each notification, so a listener that freezes events
    // stops the rest.
    for (DISPID dispid : {kDispPanX, kDispPanY, kDispPsi, kDispPhi, kDispZoom}) {
        if (FreezeCount() != 0) break;
        Notify(dispid);
    }
    for (DISPID dispid = kDispVRPx; dispid <= kDispEyeZ && FreezeCount() == 0; ++dispid)
        Notify(dispid);
    NotifyViewChanged();
}

// The arguments are fractions of the window: dx = 0.5 shifts by half its width. Eye and target get
// the same shift, so direction and distance stay. The caller has to apply the view and notify.
void CPreviewCtrl::PanView(float dx, float dy) {
    // The engine's screen x runs along direction x up (its y along the view's up): a positive dx
    // moves the eye to the right of the picture.
    const D3DXVECTOR3 direction = view_.target - view_.camera;
    D3DXVECTOR3 right(direction.y * view_.up.z - direction.z * view_.up.y,
                      direction.z * view_.up.x - direction.x * view_.up.z,
                      direction.x * view_.up.y - direction.y * view_.up.x);
    // If the view runs along the up vector, the cross product is zero; the lower bound on the
    // divisor then gives a zero shift instead of a division by zero.
    right /= std::max(Length(right), kNearZero);
    // The second cross product gives an up vector at right angles to the view, even when the
    // view's own up vector leans.
    D3DXVECTOR3 up(right.y * direction.z - right.z * direction.y,
                   right.z * direction.x - right.x * direction.z,
                   right.x * direction.y - right.y * direction.x);
    up /= std::max(Length(up), kNearZero);
    const D3DXVECTOR3 shift =
        right * (dx * (view_.right - view_.left)) + up * (dy * (view_.top - view_.bottom));
    view_.camera += shift;
    view_.target += shift;
}

// A factor below 1 brings the eye nearer and narrows the window. With a point given, the spot
// under it stays where it is in the picture.
void CPreviewCtrl::ZoomView(float factor, bool notify, const POINT* point) {
    const float zoom = view_.Zoom();
    // Each limit blocks one direction only, so a view beyond a limit can still be zoomed back.
    if ((factor < 1 && zoom > 200) || (factor >= 1 && zoom < 0.01f)) return;
    factor = std::clamp(factor, 0.1f, 10.0f);
    float fx = 0, fy = 0;
    if (point) {
        RECT client{};
        if (m_hWnd) GetClientRect(m_hWnd, &client);
        float width = static_cast<float>(client.right - client.left);
        float height = static_cast<float>(client.bottom - client.top);
        if (width <= 0 || height <= 0) width = height = 100;
        // The point becomes an offset from the window's centre with y upwards: (300, 100) in a 400
        // x 400 window gives 0.25 and 0.25.
        fx = static_cast<float>(point->x) / width - 0.5f;
        fy = 0.5f - static_cast<float>(point->y) / height;
        PanView(fx, fy);
    }
    // Distance and window shrink by the same factor, so the opening angle of the view stays.
    view_.camera = view_.target + (view_.camera - view_.target) * factor;
    const float cx = (view_.left + view_.right) / 2, cy = (view_.top + view_.bottom) / 2;
    view_.left = cx + (view_.left - cx) * factor, view_.right = cx + (view_.right - cx) * factor;
    view_.top = cy + (view_.top - cy) * factor, view_.bottom = cy + (view_.bottom - cy) * factor;
    // Panning back uses the new window size. With a window 10 wide, fx = 0.25 and a factor of 0.5,
    // the view moves 2.5 forth and 1.25 back, and the point is again a quarter of the width from
    // the centre.
    if (point) PanView(-fx, -fy);
    viewChanged_ = true;
    ApplyViewToEngine();
    NotifyViewChanged();
    if (!notify) return;
    Notify(kDispZoom);
    MarkDirty();
    if (!drawingSuspended_) RequestViewChange();
}

// Works out each overlay's rectangle in pixels of the picture to be drawn, multiplied by the
// supersampling. A width or height of 0 means the client area is measured instead.
void CPreviewCtrl::LayoutOverlays(int supersampling, int width, int height) {
    if (width == 0 || height == 0) {
        RECT client{};
        if (m_hWnd) GetClientRect(m_hWnd, &client);
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    const float s = supersampling >= 2 ? static_cast<float>(supersampling) : 1.0f;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    D3DXMATRIX viewProjection, inverse;
    bool projects = false;
    if (engineView_)
        projects = SUCCEEDED(GetViewViewProjection(engineView_, &viewProjection)) &&
                   SUCCEEDED(GetViewInverseViewProjection(engineView_, &inverse));
    for (const HostOverlay& o : overlays_) {
        if (!o.output && !o.item) continue;
        // The host's rectangle keeps its word; a stream's overlay item gets the rectangle.
        HostOverlayRect rect = o.output ? *o.output : HostOverlayRect{};
        HostOverlayRect* out = &rect;
        // The destructor writes the rectangle out at the end of each turn of the loop, whichever
        // branch filled it. It is declared after rect and so runs while rect still exists.
        struct Store {
            const HostOverlay& o;
            const HostOverlayRect& rect;
            bool placed = true;
            ~Store() {
                if (!placed) return;
                if (o.output) *o.output = rect;
                if (o.item)
                    o.item->x0 = rect.left, o.item->x1 = rect.right, o.item->y0 = rect.top,
                    o.item->y1 = rect.bottom;
            }
        } store{o, rect};
        if (o.anchored) {
            if (!projects) {
                // Without the matrices an anchored overlay has no place, and its targets keep
                // their earlier values.
                store.placed = false;
                continue;
            }
            const D3DXVECTOR3 anchor(o.base[0] + o.w * o.direction[0], o.base[1] + o.w * o.direction[1],
                                     o.base[2] + o.w * o.direction[2]);
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &anchor, &viewProjection);
            float k = 1;
            if (o.scaleWithDistance) {
                // A step of 0.01 in projected x is taken back into space to see how much it covers
                // at the anchor's depth. With a reference size of 0.02 and a covered distance of
                // 0.01 the overlay is drawn at twice its size.
                const D3DXVECTOR3 beside(p.x + 0.01f, p.y, p.z);
                D3DXVECTOR3 back;
                D3DXVec3TransformCoord(&back, &beside, &inverse);
                const float distance = Length(back - anchor);
                k = distance > kNearZero ? o.referenceSize / distance : 1;
            }
            // Projected -1 to 1 becomes 0 to W: x = 0 in a width of 800 lands at 400.
            float x = (p.x + 1) * W / 2, y = (p.y + 1) * H / 2;
            if (o.fractions) x /= W, y /= H;
            const float w = o.scaleWithDistance ? W * o.relativeWidth * k : o.x1 - o.x0;
            const float h = o.scaleWithDistance ? H * o.relativeHeight * k : o.y1 - o.y0;
            // The offset counts in units of the reference size: 10 of a reference width of 100
            // becomes 5 when the overlay is 50 wide.
            out->left = (x - o.offsetX / (o.referenceWidth / w)) * s;
            out->right = w * s + out->left;
            out->top = (y - o.offsetY / (o.referenceHeight / h)) * s;
            out->bottom = h * s + out->top;
        } else if (o.fractions) {
            // With W = 800, x0 = 0.1 and x1 = 0.3 the overlay is 160 wide; from the right edge it
            // runs from 560 to 720.
            const float u = (o.x1 - o.x0) * W;
            // Measured from the right (bottom) edge, x0 (y0) is the distance of the near side.
            if (o.fromRight) {
                out->right = (W - o.x0 * W) * s;
                out->left = out->right - u * s;
            } else {
                out->left = o.x0 * W * s;
                out->right = u * s + out->left;
            }
            const float v =
                o.heightFollowsWidth ? u / o.referenceWidth * o.referenceHeight : (o.y1 - o.y0) * H;
            if (o.fromBottom) {
                out->bottom = (H - o.y0 * H) * s;
                out->top = out->bottom - v * s;
            } else {
                out->top = o.y0 * H * s;
                out->bottom = v * s + out->top;
            }
        } else {
            if (o.fromRight) {
                out->right = (W - o.x0) * s;
                out->left = out->right - (o.x1 - o.x0) * s;
            } else {
                out->left = o.x0 * s;
                out->right = o.x1 * s;
            }
            if (o.fromBottom) {
                out->bottom = (H - o.y0) * s;
                out->top = out->bottom - (o.y1 - o.y0) * s;
            } else {
                out->top = o.y0 * s;
                out->bottom = o.y1 * s;
            }
        }
    }
}

} // namespace player
