// What lies under a point: the pick members scripts call, the last picked point in world, model
// and group coordinates, and the pointer tracking that keeps the subobject under the mouse current.
#include "engine/render/model_entries.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "player/control/control.h"

#include <cmath>

#include <cstdlib>

namespace player {

namespace {

struct Hit {
    bool hit = false;
    int32_t object = -1, part = -1, info = 0;
    D3DXVECTOR3 point{0, 0, 0};
};

// A pick of the render list at a screen point; no hit when the engine refuses.
Hit PickList(RenderRequest* request, const std::vector<Object_*>& objects, POINT screen, bool opaqueOnly) {
    Hit out;
    BYTE hit = 0;
    int32_t face = 0;
    float barycentrics[2] = {}, texCoords[2] = {};
    Material_* material = nullptr;
    if (FAILED(PickScene(request, static_cast<UINT>(objects.size()), objects.data(), &screen,
                         opaqueOnly ? 1 : 0, &hit, &out.object, &out.part, &face, barycentrics, texCoords,
                         &material, &out.info, &out.point)))
        return {};
    if (material) QVReleaseMaterial(&material);
    out.hit = hit != 0 && out.object >= 0 && static_cast<size_t>(out.object) < objects.size();
    return out;
}

} // namespace

HRESULT CPreviewCtrl::GetPickInfo(FLOAT x, FLOAT y, LONG* objOrGrpID, LONG* SubObjIdx, LONG* Cookie,
                                  VARIANT_BOOL* result) {
    if (!objOrGrpID || !SubObjIdx || !Cookie || !result) return E_POINTER;
    *Cookie = 0;
    *SubObjIdx = -1;
    *objOrGrpID = -1;
    *result = VARIANT_FALSE;
    RebuildRenderList();
    if (hostObjects_.empty() || !engineView_ || !backBuffer_ || !request_) return S_OK;
    // A script's point far outside any window (or not a number) hits nothing.
    constexpr float kFarthest = 1e9f;
    if (!(std::fabs(x) < kFarthest) || !(std::fabs(y) < kFarthest)) return S_OK;
    POINT screen{static_cast<LONG>(x), static_cast<LONG>(y)};
    if (HasWindow()) ClientToScreen(m_hWnd, &screen);
    // Transparent parts are ignored unless Ctrl is held; the default can be turned round.
    bool opaqueOnly = !KeyHeld(VK_CONTROL);
    if (pickTransparentInverted_) opaqueOnly = !opaqueOnly;
    request_->backBuffer = backBuffer_;
    request_->view = engineView_;
    const Hit hit = PickList(request_, hostObjects_, screen, opaqueOnly);
    if (!hit.hit) return S_OK;
    *SubObjIdx = hit.part;
    *Cookie = hit.info;
    Object_* picked = hostObjects_[static_cast<size_t>(hit.object)];
    for (int32_t id = 0; id < objects_.Count(); ++id)
        if (const ObjectEntry* e = objects_.Find(id); e && !e->group && e->object == picked) {
            *objOrGrpID = id;
            break;
        }
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetLastPickedPosition(wq5CoordinateTypes whichCoordinateSystem, FLOAT* x, FLOAT* y,
                                            FLOAT* z) {
    D3DXVECTOR3 out(0, 0, 0);
    if (whichCoordinateSystem == wq5CoordsWorld) {
        out = lastPicked_;
    } else if (whichCoordinateSystem == wq5CoordsModell || whichCoordinateSystem == wq5CoordsGroup) {
        const int32_t id = objects_.eventObject >= 0 ? objects_.eventObject : objects_.current;
        if (const ObjectEntry* e = objects_.Find(id); e && e->object) {
            // The group frame is the entry's own placement; the model frame its whole world placement.
            const D3DXMATRIX m =
                whichCoordinateSystem == wq5CoordsGroup ? e->placement : objects_.WorldPlacement(id);
            D3DXMATRIX inverse;
            if (D3DXMatrixInverse(&inverse, nullptr, &m))
                D3DXVec3TransformCoord(&out, &lastPicked_, &inverse);
        }
    }
    if (x) *x = out.x;
    if (y) *y = out.y;
    if (z) *z = out.z;
    return S_OK;
}

HRESULT CPreviewCtrl::GetLastPickedPositionX(wq5CoordinateTypes whichCoordinateSystem, FLOAT* result) {
    if (!result) return E_POINTER;
    return GetLastPickedPosition(whichCoordinateSystem, result, nullptr, nullptr);
}

HRESULT CPreviewCtrl::GetLastPickedPositionY(wq5CoordinateTypes whichCoordinateSystem, FLOAT* result) {
    if (!result) return E_POINTER;
    return GetLastPickedPosition(whichCoordinateSystem, nullptr, result, nullptr);
}

HRESULT CPreviewCtrl::GetLastPickedPositionZ(wq5CoordinateTypes whichCoordinateSystem, FLOAT* result) {
    if (!result) return E_POINTER;
    return GetLastPickedPosition(whichCoordinateSystem, nullptr, nullptr, result);
}

void CPreviewCtrl::TrackPointer(POINT client) {
    if (dragInActive_) return;
    RebuildRenderList();
    if (hostObjects_.empty() || !engineView_ || !backBuffer_ || !request_) return;
    POINT screen = client;
    if (HasWindow()) ClientToScreen(m_hWnd, &screen);
    request_->backBuffer = backBuffer_;
    request_->view = engineView_;
    const Hit hit = PickList(request_, hostObjects_, screen, false);
    if (hit.hit) lastPicked_ = hit.point;
    // The part's subset gives the subobject; without one the part stands for it.
    int32_t subobject = -1;
    Object_* picked = nullptr;
    int32_t entry = -1;
    if (hit.hit) {
        picked = hostObjects_[static_cast<size_t>(hit.object)];
        int32_t material = -1, texture = -1;
        if (FAILED(ObjectGetSubsetInfo(picked, hit.part, &subobject, &material, &texture)))
            subobject = hit.part;
        SetLastPickedIndexes(texture, material);
        entry = hit.object; // the render-list index when there is no table
        for (int32_t id = 0; id < objects_.Count(); ++id)
            if (const ObjectEntry* e = objects_.Find(id); e && !e->group && e->object == picked) {
                entry = id;
                break;
            }
    }
    if (subobject == currentPick_[1] && entry == currentPick_[0]) {
        if (tooltipShown_ && tooltipWindow_ &&
            (std::abs(client.x - tooltipAt_.x) > 50 || std::abs(client.y - tooltipAt_.y) > 50)) {
            RECT r{};
            GetWindowRect(tooltipWindow_, &r);
            POINT at{client.x + 12, client.y - 10};
            if (HasWindow()) ClientToScreen(m_hWnd, &at);
            MoveWindow(tooltipWindow_, at.x, at.y, r.right - r.left, r.bottom - r.top, TRUE);
        }
        tooltipAt_ = client;
        return;
    }
    // A new subobject: the tooltip of the old one goes.
    const bool tooltipWasShown = tooltipShown_;
    if (tooltipWasShown) HideToolTip();
    tooltipAt_ = client;
    currentPick_[0] = entry;
    currentPick_[1] = subobject;
    objects_.underMouse = entry;
    // Nothing under the pointer fires nothing, and leaves no hover text for a later tooltip.
    if (entry < 0) {
        hoverText_.reset();
        return;
    }
    const int32_t saved = objects_.eventObject;
    std::string display;
    if (subobject < 0) {
        hoverText_.reset();
        objects_.eventObject = -1;
        events_.Fire_SubObjectPicked(-1, std::string(), std::string(), &display);
    } else {
        // The names of the subobject: the database's ("XY") and the control's language.
        std::string local, database;
        if (picked && picked->model) {
            ModelGetPartName(picked->model, subobject, "XY", &database);
            ModelGetPartName(picked->model, subobject, language_.c_str(), &local);
        }
        objects_.eventObject = entry;
        events_.Fire_SubObjectPicked(subobject, local, database, &display);
        if (!display.empty())
            hoverText_ = display;
        else if (!local.empty())
            hoverText_ = local;
        else
            hoverText_.reset();
    }
    objects_.eventObject = saved;
    StartToolTipTimer(tooltipWasShown);
}

} // namespace player
