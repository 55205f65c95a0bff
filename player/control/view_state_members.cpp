// The remaining view, interface and state members: reference point and eye, the angle ranges,
// single walk-through steps, the current object, the chunk types scripts want reported, the zoom
// range, the custom cursor and the version text.
#include "platform/com/utf16.h"
#include "platform/gdi/draw.h"
#include "player/control/control.h"
#include "player/control/text_outputs.h"
#include "player/control/walk.h"

#include <algorithm>
#include <cmath>

namespace player {

namespace {

constexpr DISPID kVRPx = 0x2E, kEyeX = 0x31;
constexpr const char16_t* kVersionText = u"wq5 Player Version 2.0.0.82";

float& Component(D3DXVECTOR3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

// Reference point (axis 0..2) and eye (axis 3..5): the pending record's value before the view
// exists, the live one after.
HRESULT CPreviewCtrl::GetViewPoint(int which, FLOAT* result) {
    if (!result) return E_POINTER;
    const bool eye = which >= 3;
    const int axis = which % 3;
    if (pending_) {
        *result = Component(eye ? pending_->secondPoint : pending_->target, axis);
    } else if (viewExists_) {
        D3DXVECTOR3 point = eye ? view_.camera : view_.target;
        *result = Component(point, axis);
    } else {
        *result = 0;
    }
    return S_OK;
}

HRESULT CPreviewCtrl::PutViewPoint(int which, FLOAT value) {
    const bool eye = which >= 3;
    const int axis = which % 3;
    if (!viewExists_) {
        PendingViewing& pending = PendingRecord();
        Component(eye ? pending.secondPoint : pending.target, axis) = value;
        pending.flags |= eye ? PendingViewing::kSecondPoint : PendingViewing::kTarget;
        return S_OK;
    }
    float& stored = Component(eye ? view_.camera : view_.target, axis);
    if (stored == value) return S_OK;
    stored = value;
    Notify((eye ? kEyeX : kVRPx) + axis);
    viewChanged_ = true;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::get_VRPx(FLOAT* result) {
    return GetViewPoint(0, result);
}
HRESULT CPreviewCtrl::put_VRPx(FLOAT value) {
    return PutViewPoint(0, value);
}
HRESULT CPreviewCtrl::get_VRPy(FLOAT* result) {
    return GetViewPoint(1, result);
}
HRESULT CPreviewCtrl::put_VRPy(FLOAT value) {
    return PutViewPoint(1, value);
}
HRESULT CPreviewCtrl::get_VRPz(FLOAT* result) {
    return GetViewPoint(2, result);
}
HRESULT CPreviewCtrl::put_VRPz(FLOAT value) {
    return PutViewPoint(2, value);
}
HRESULT CPreviewCtrl::get_EyeX(FLOAT* result) {
    return GetViewPoint(3, result);
}
HRESULT CPreviewCtrl::put_EyeX(FLOAT value) {
    return PutViewPoint(3, value);
}
HRESULT CPreviewCtrl::get_EyeY(FLOAT* result) {
    return GetViewPoint(4, result);
}
HRESULT CPreviewCtrl::put_EyeY(FLOAT value) {
    return PutViewPoint(4, value);
}
HRESULT CPreviewCtrl::get_EyeZ(FLOAT* result) {
    return GetViewPoint(5, result);
}
HRESULT CPreviewCtrl::put_EyeZ(FLOAT value) {
    return PutViewPoint(5, value);
}

HRESULT CPreviewCtrl::get_InhibitLocalTextures(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = inhibitLocalTextures_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::put_InhibitLocalTextures(VARIANT_BOOL value) {
    inhibitLocalTextures_ = value != 0;
    return S_OK;
}

HRESULT CPreviewCtrl::get_LastPickedTexture(LONG* result) {
    if (!result) return E_POINTER;
    *result = lastPickedTexture_;
    return S_OK;
}

HRESULT CPreviewCtrl::get_LastPickedMaterial(LONG* result) {
    if (!result) return E_POINTER;
    *result = lastPickedMaterial_;
    return S_OK;
}

HRESULT CPreviewCtrl::get_EventObject(LONG* result) {
    if (!result) return E_POINTER;
    *result = objects_.eventObject;
    return S_OK;
}

HRESULT CPreviewCtrl::get_CurrentObject(LONG* result) {
    if (!result) return E_POINTER;
    *result = objects_.current;
    return S_OK;
}

HRESULT CPreviewCtrl::put_CurrentObject(LONG value) {
    // Anything outside -1 .. count - 1 names no object and is ignored.
    if (value < -1 || value >= objects_.Count()) return S_OK;
    objects_.current = value;
    return S_OK;
}

HRESULT CPreviewCtrl::Refresh() {
    if (!HasWindow()) return S_OK;
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
    return S_OK;
}

HRESULT CPreviewCtrl::SetPhiPsiRanges(FLOAT minPhi, FLOAT maxPhi, FLOAT minPsi, FLOAT maxPsi) {
    AngleLimits& limits = view_.limits;
    const auto beyond = [](float degrees) { return std::fabs(degrees) > 1000; };
    if ((beyond(minPhi) && beyond(maxPhi)) || beyond(minPsi) || beyond(maxPsi)) {
        limits = AngleLimits{};
        return S_OK;
    }
    limits.on = true;
    limits.minPhi = WrapTwoPi(Radians(minPhi));
    limits.maxPhi = WrapTwoPi(Radians(maxPhi));
    limits.minPsi = WrapTwoPi(Radians(minPsi));
    limits.maxPsi = WrapTwoPi(Radians(maxPsi));
    return S_OK;
}

HRESULT CPreviewCtrl::WalkThroughStep(wq5WalkThroughDirection dir, FLOAT howFar, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // From outside the scene box the step follows the box's size; inside it walks unscaled.
    const float limit = CameraInsideScene(view_) ? 0 : SceneDiagonal(view_);
    const auto forward = [&](float amount) { WalkForward(view_, amount, limit, 0); };
    const auto sideways = [&](float amount) { WalkSideways(view_, amount, limit, 0); };
    switch (static_cast<int>(dir)) {
    case 0:
        sideways(-howFar);
        break;
    case 1:
        forward(howFar), sideways(-howFar);
        break;
    case 2:
        forward(howFar);
        break;
    case 3:
        forward(howFar), sideways(howFar);
        break;
    case 4:
        sideways(howFar);
        break;
    case 5:
        sideways(howFar), forward(-howFar);
        break;
    case 6:
        forward(-howFar);
        break;
    case 7:
        sideways(-howFar), forward(-howFar);
        break;
    case 8:
    case 9: {
        const float lift = dir == 8 ? howFar : -howFar;
        view_.camera.z += lift;
        view_.target.z += lift;
        break;
    }
    default:
        break;
    }
    UpdateClipPlanes();
    Redraw();
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::SaveJQOObject(BSTR ObjectFileName, BSTR logicalObjectName, BSTR TextureBasePath,
                                    VARIANT_BOOL* result) {
    return SaveJQOObject2(ObjectFileName, logicalObjectName, TextureBasePath, VARIANT_TRUE, result);
}

HRESULT CPreviewCtrl::SaveJQOObject2(BSTR ObjectFileName, BSTR logicalObjectName, BSTR TextureBasePath,
                                     VARIANT_BOOL combineTextures, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string target = FromBstr(ObjectFileName);
    if (target.empty()) return S_OK;
    if (FAILED(ScriptFileAccess(target, FileAccess::Write))) return E_ACCESSDENIED;
    std::string textures = FromBstr(TextureBasePath);
    if (textures.empty()) textures = texturePath_;
    // The same writer and rules as SaveObject without the own formats: an existing file is kept.
    const bool saved = SaveObjectFile(target, target, false, textures, FromBstr(logicalObjectName),
                                      combineTextures != 0, true);
    *result = saved ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::SetPredefinedViewing(LONG viewingID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    LONG count = 0;
    NumberOfPredefinedViewings(&count);
    if (viewingID < 0 || viewingID >= count) return S_OK;
    if (!viewExists_) {
        // Selected when the view is made.
        PendingViewing& pending = PendingRecord();
        pending.flags |= PendingViewing::kPredefined;
        pending.viewingId = viewingID;
    } else {
        ApplyPredefinedViewing(viewingID);
    }
    *result = VARIANT_TRUE;
    return S_OK;
}

void CPreviewCtrl::ApplyPredefinedViewing(int32_t viewingId) {
    if (viewingId < 0 || static_cast<size_t>(viewingId) >= viewings_.size()) return;
    const HostViewing& v = viewings_[static_cast<size_t>(viewingId)];
    view_.camera = D3DXVECTOR3(v.camera[0], v.camera[1], v.camera[2]);
    view_.target = D3DXVECTOR3(v.target[0], v.target[1], v.target[2]);
    view_.up = D3DXVECTOR3(v.up[0], v.up[1], v.up[2]);
    view_.left = v.left, view_.right = v.right, view_.top = v.top, view_.bottom = v.bottom;
    viewChanged_ = true;
    ApplyViewToEngine();
    Redraw();
}

bool CPreviewCtrl::ChunkTypeNotified(int32_t chunkId) const {
    return std::find(notifiedChunks_.begin(), notifiedChunks_.end(), chunkId) != notifiedChunks_.end();
}

HRESULT CPreviewCtrl::RegisterChunkNotify(LONG chunkID, VARIANT_BOOL wantNotification, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    const auto at = std::find(notifiedChunks_.begin(), notifiedChunks_.end(), chunkID);
    const bool listed = at != notifiedChunks_.end();
    // Only VARIANT_TRUE asks for the reports; any other value, 1 included, withdraws them.
    if (wantNotification == VARIANT_TRUE) {
        if (!listed) notifiedChunks_.push_back(chunkID);
    } else if (listed) {
        notifiedChunks_.erase(at);
    }
    *result = listed ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::SetZoomRange(FLOAT minZoom, FLOAT maxZoom) {
    if (minZoom < 0 && maxZoom < 0)
        zoomLimits_ = ZoomLimits{};
    else
        zoomLimits_ = ZoomLimits{true, minZoom, maxZoom};
    return S_OK;
}

HRESULT CPreviewCtrl::VersionString(BSTR* result) {
    if (!result) return E_POINTER;
    *result = SysAllocString(reinterpret_cast<const OLECHAR*>(kVersionText));
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPreviewCtrl::SetCustomCursor(LONG hCursor) {
    // A script hands a number: only a cursor this process holds is taken (handles are 32 bits
    // significant, widened with their sign); anything else, an icon included, is ignored.
    const auto cursor = reinterpret_cast<HCURSOR>(static_cast<intptr_t>(hCursor));
    ICONINFO info{};
    if (!cursor || !GetIconInfo(cursor, &info)) return S_OK;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.fIcon) return S_OK;
    cursorMode_ = -1;
    customCursor_ = cursor;
    if (HasWindow()) ChooseCursor(false);
    return S_OK;
}

HRESULT CPreviewCtrl::isActive(LONG, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = started_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

} // namespace player
