// Moving objects and groups with the mouse: the drag a press on a movable record starts, each
// collision-checked and snapped step, the end of the drag, and the drop members.
#include "engine/render/model_entries.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "player/control/control.h"
#include "player/control/snapping.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr LONG kKeepAll = wq5MvKeepX | wq5MvKeepY | wq5MvKeepZ;
// A release beyond this normalised device coordinate (5 % outside the window) cancels a drag.
constexpr float kCancelBeyond = 1.05f;
// How far a drop first backs off against its direction, so that an object resting on another
// is not already touching it when the distance is measured.
constexpr float kDropBackOff = 1.0f / 75.0f;

bool Outside(const RECT& rect, POINT client) {
    return client.x < rect.left || client.x >= rect.right || client.y < rect.top || client.y >= rect.bottom;
}

D3DXVECTOR3 Translation(const D3DXMATRIX& m) {
    return D3DXVECTOR3(m._41, m._42, m._43);
}

D3DXMATRIX Translated(const D3DXMATRIX& m, const D3DXVECTOR3& offset) {
    D3DXMATRIX out = m;
    out._41 += offset.x, out._42 += offset.y, out._43 += offset.z;
    return out;
}

// A world direction in the frame of the record's parent (its rotation and scale undone).
D3DXVECTOR3 IntoParent(const ObjectTable& table, const ObjectEntry& entry, const D3DXVECTOR3& direction) {
    if (entry.parent < 0) return direction;
    const D3DXMATRIX parent = table.WorldPlacement(entry.parent);
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &parent)) return direction;
    D3DXVECTOR3 local;
    D3DXVec3TransformNormal(&local, &direction, &inverse);
    return local;
}

// The intersection of the line from point along direction with the plane through origin whose
// normal is the unit axis. A line (nearly) parallel to the plane meets it far away or nowhere: then
// only the kept coordinate is set.
D3DXVECTOR3 OntoAxisPlane(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                          int axis) {
    float p[3] = {point.x, point.y, point.z};
    const float d[3] = {direction.x, direction.y, direction.z}, o[3] = {origin.x, origin.y, origin.z};
    if (std::fabs(d[axis]) < 1e-3f * D3DXVec3Length(&direction)) {
        p[axis] = o[axis];
        return D3DXVECTOR3(p[0], p[1], p[2]);
    }
    const float t = (o[axis] - p[axis]) / d[axis];
    return point + direction * t;
}

// How far the object can travel along direction before it touches one of the others; an engine
// error leaves the move unlimited.
float DistanceAlongRay(Object_* object, const std::vector<Object_*>& others, const D3DXVECTOR3& direction) {
    float distance = kNoObstacleDistance;
    if (others.empty() ||
        FAILED(GetObjectDistanceAlongRay(object, others.data(), static_cast<UINT>(others.size()), &direction,
                                         &distance)))
        return kNoObstacleDistance;
    return distance;
}

} // namespace

HRESULT CPreviewCtrl::ObjectMayMove(LONG objOrGrpID, LONG flags, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    ObjectEntry* entry = objects_.Find(objOrGrpID);
    if (!entry) return S_OK;
    entry->moveFlags = flags;
    if (flags != 0 && objOrGrpID == objects_.underMouse && HasWindow()) ChooseCursor(false);
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectLastMoveDidSnap(LONG Index, LONG* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* entry = Index >= 0 && Index < objects_.Count() ? objects_.Find(Index) : nullptr;
    *result = entry ? entry->snappedTo : -1;
    return S_OK;
}

bool CPreviewCtrl::OnMoveMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
        move_.anchor = client;
        move_.pendingLeft = true;
        // The press picks what lies under it; the drag takes that record once the mouse moved.
        TrackPointer(client);
        move_.pressed = objects_.underMouse;
        move_.pressPoint = LastPickedPoint();
        if (m_hWnd) SetCapture(m_hWnd);
        return false;
    case WM_MOUSEMOVE: {
        if (ObjectDragging()) {
            ContinueObjectDrag(client);
            return true;
        }
        if (!move_.pendingLeft || !(wParam & MK_LBUTTON)) return false;
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (std::abs(client.x - move_.anchor.x) <= cx && std::abs(client.y - move_.anchor.y) <= cy)
            return false;
        move_.pendingLeft = false;
        // Ctrl or Shift makes it a navigation drag.
        if (KeyHeld(VK_CONTROL) || KeyHeld(VK_SHIFT)) return false;
        int32_t record = -1;
        int32_t depth = 0;
        for (int32_t id = move_.pressed; id >= 0 && depth <= objects_.Count(); ++depth) {
            const ObjectEntry* entry = objects_.Find(id);
            if (!entry) break;
            if (entry->moveFlags & wq5MvMayMove) record = id;
            id = entry->parent;
        }
        const ObjectEntry* entry = objects_.Find(record);
        if (!entry || (entry->moveFlags & kKeepAll) == kKeepAll) return false;
        BeginObjectDrag(record, move_.pressPoint);
        ContinueObjectDrag(client);
        return true;
    }
    case WM_LBUTTONUP: {
        move_.pendingLeft = false;
        const bool dragging = ObjectDragging();
        if (dragging) FinishObjectDrag(client);
        if (m_hWnd && GetCapture() == m_hWnd && !mouseCaptured_) ReleaseCapture();
        return dragging;
    }
    case WM_RBUTTONDOWN:
        // Only a press during a drag moves in depth: a press without one (a context menu, a
        // navigation drag) may never see its release here and must not change the next drag.
        move_.rightWhileMoving = ObjectDragging();
        move_.rightDrag = move_.rightWhileMoving;
        // The depth move is measured from where the right button went down.
        if (move_.rightWhileMoving) move_.anchor = client;
        return move_.rightWhileMoving;
    case WM_RBUTTONUP: {
        const bool moving = ObjectDragging() && move_.rightDrag;
        move_.rightDrag = false;
        if (!moving) return false;
        // The left-button move goes on at the depth the right-button move reached, in the row
        // it started from.
        D3DXVECTOR3 reached;
        if (MovePoint(client, true, &reached)) move_.depth = reached;
        POINT back{client.x, move_.anchor.y};
        ClientToScreen(m_hWnd, &back);
        SetCursorPos(back.x, back.y);
        return true;
    }
    case WM_CAPTURECHANGED:
        // Another window took the mouse (a script's dialog from a move event): the release will
        // not come here, so the drag ends where the objects are instead of leaving them hidden.
        move_.pendingLeft = false;
        if (ObjectDragging() && reinterpret_cast<HWND>(lParam) != m_hWnd) EndObjectDrag();
        return false;
    default:
        return false;
    }
}

void CPreviewCtrl::BeginObjectDrag(int32_t record, const D3DXVECTOR3& grab, bool insertedByDrop) {
    ObjectEntry* entry = objects_.Find(record);
    if (!entry) return;
    // The drop's drag-in names its record as the dragged one before it starts the move.
    if (ObjectDragging() && objects_.dragged != record) EndObjectDrag();
    entry = objects_.Find(record);
    ReleaseMoveLists();
    move_.grab = move_.depth = move_.lastFree = move_.lastPoint = grab;
    move_.insertedByDrop = insertedByDrop;
    move_.outside = false;
    objects_.dragged = record;
    entry->snappedTo = -1;
    // The moving objects leave the shown ones: what is left are the obstacles and targets.
    entry->visible = false;
    RebuildShownObjects();
    move_.others = hostObjects_;
    for (Object_* object : move_.others)
        QVObjectAddRef(object);
    if (entry->group)
        objects_.CollectGroupObjectsPlaced(record, objects_.WorldPlacement(record), move_.moving, nullptr);
    else if (entry->object)
        move_.moving.push_back(entry->object);
    for (Object_* object : move_.moving) {
        QVObjectAddRef(object);
        D3DXMATRIX world;
        ObjectGetTransform(object, &world);
        move_.startWorld.push_back(world);
    }
    if (entry->moveFlags & wq5MvEventStartStop)
        events_.Fire_ObjectMove(record, wq5MvEvObjStart, grab.x, grab.y, grab.z);
}

const std::vector<Object_*>& CPreviewCtrl::MovingObjectsShown() const {
    static const std::vector<Object_*> none;
    if (dropAnimation_) return *dropAnimation_;
    return objects_.dragged >= 0 ? move_.moving : none;
}

void CPreviewCtrl::ReleaseMoveLists() {
    for (Object_*& object : move_.moving)
        QVReleaseObject(&object);
    for (Object_*& object : move_.others)
        QVReleaseObject(&object);
    move_.moving.clear();
    move_.others.clear();
    move_.startWorld.clear();
}

bool CPreviewCtrl::MovePoint(POINT client, bool rightDown, D3DXVECTOR3* point) {
    if (!m_hWnd || !engineView_) return false;
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const float width = static_cast<float>(rect.right - rect.left),
                height = static_cast<float>(rect.bottom - rect.top);
    if (width <= 0 || height <= 0) return false;
    D3DXMATRIX viewProjection, inverse;
    if (FAILED(GetViewViewProjection(engineView_, &viewProjection)) ||
        !D3DXMatrixInverse(&inverse, nullptr, &viewProjection))
        return false;
    D3DXVECTOR3 projected;
    D3DXVec3TransformCoord(&projected, &move_.depth, &viewProjection);
    // The engine's projected y runs downwards, as the client's does.
    const D3DXVECTOR3 ndc(2.0f * static_cast<float>(client.x) / width - 1.0f,
                          2.0f * static_cast<float>(client.y) / height - 1.0f, projected.z);
    D3DXVec3TransformCoord(point, &ndc, &inverse);
    D3DXMATRIX view, viewInverse;
    if (rightDown && SUCCEEDED(engineView_->GetViewMatrix(&view)) &&
        D3DXMatrixInverse(&viewInverse, nullptr, &view)) {
        // The right button moves towards or away from the viewer: the point's depth in view
        // space shifts with the vertical distance from the anchor. In a perspective view that
        // moves its picture off the cursor's row; too far off, the cursor goes back to the anchor's.
        D3DXVECTOR3 inView;
        D3DXVec3TransformCoord(&inView, point, &view);
        inView.z += static_cast<float>(move_.anchor.y - client.y) / height;
        D3DXVec3TransformCoord(point, &inView, &viewInverse);
        D3DXVECTOR3 back;
        D3DXVec3TransformCoord(&back, point, &viewProjection);
        const float dy = (back.y + 1.0f) * height / 2.0f - static_cast<float>(client.y);
        if (dy * dy > 20.0f) {
            POINT reset{client.x, move_.anchor.y};
            ClientToScreen(m_hWnd, &reset);
            SetCursorPos(reset.x, reset.y);
        }
    }
    const ObjectEntry* entry = objects_.Find(objects_.dragged);
    const LONG flags = entry ? entry->moveFlags : 0;
    const int axis = (flags & wq5MvKeepX) ? 0 : (flags & wq5MvKeepY) ? 1 : (flags & wq5MvKeepZ) ? 2 : -1;
    if (axis >= 0) *point = OntoAxisPlane(*point, (view_.camera - view_.target) * 10.0f, move_.grab, axis);
    return true;
}

void CPreviewCtrl::ContinueObjectDrag(POINT client) {
    ObjectEntry* entry = objects_.Find(objects_.dragged);
    if (!entry || !m_hWnd) return;
    const LONG flags = entry->moveFlags;
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const bool outside = Outside(rect, client);
    if (outside != move_.outside) {
        move_.outside = outside;
        Redraw();
    }
    if (outside && (flags & wq5MvOnlyInsideWindow)) return;
    D3DXVECTOR3 point;
    if (!MovePoint(client, move_.rightDrag, &point)) return;
    move_.lastPoint = point;
    const bool ctrl = KeyHeld(VK_CONTROL);
    D3DXVECTOR3 position = point;
    if ((flags & wq5MvCheckCollisions) && !ctrl) {
        D3DXVECTOR3 v = point - move_.lastFree;
        const float length = D3DXVec3Length(&v);
        if (length > 0 && !move_.others.empty()) {
            // The distances are measured from where the last free step left the objects.
            const D3DXVECTOR3 placed = move_.lastFree - move_.grab;
            for (size_t i = 0; i < move_.moving.size(); ++i) {
                const D3DXMATRIX at = Translated(move_.startWorld[i], placed);
                ObjectSetTransform(move_.moving[i], &at);
            }
            for (Object_* object : move_.moving) {
                const float x = DistanceAlongRay(object, move_.others, v);
                if (x == 0 || x > D3DXVec3Length(&v) + kCollisionGap) continue;
                if (x < kCollisionGap) {
                    v = D3DXVECTOR3(0, 0, 0);
                    break;
                }
                v *= (x - kCollisionGap) / D3DXVec3Length(&v);
            }
        }
        move_.lastFree += v;
        position = move_.lastFree;
    } else if (flags & wq5MvCheckCollisions) {
        move_.lastFree = point;
    }
    const D3DXVECTOR3 offset = position - move_.grab;
    for (size_t i = 0; i < move_.moving.size(); ++i) {
        const D3DXMATRIX at = Translated(move_.startWorld[i], offset);
        ObjectSetTransform(move_.moving[i], &at);
    }
    if (snap_.enabled) SnapMovingObject(ctrl);
    if (flags & wq5MvEventMove) {
        const D3DXVECTOR3 centre = Translation(objects_.WorldPlacement(objects_.dragged)) + offset;
        events_.Fire_ObjectMoving(objects_.dragged, point.x, point.y, point.z, centre.x, centre.y, centre.z);
    }
    Redraw();
}

void CPreviewCtrl::FinishObjectDrag(POINT client) {
    ObjectEntry* entry = objects_.Find(objects_.dragged);
    if (!entry || !m_hWnd) return;
    D3DXVECTOR3 point = move_.lastPoint;
    MovePoint(client, move_.rightDrag, &point);
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const float width = static_cast<float>(rect.right - rect.left),
                height = static_cast<float>(rect.bottom - rect.top);
    const float x = width > 0 ? 2.0f * static_cast<float>(client.x) / width - 1.0f : 0;
    const float y = height > 0 ? 2.0f * static_cast<float>(client.y) / height - 1.0f : 0;
    const bool cancelled = std::fabs(x) > kCancelBeyond || std::fabs(y) > kCancelBeyond;
    // A record kept inside the window stays where the last move inside left it.
    const bool keptInside = Outside(rect, client) && (entry->moveFlags & wq5MvOnlyInsideWindow);
    if (!cancelled && !keptInside && !(entry->moveFlags & wq5MvCheckCollisions)) move_.lastPoint = point;
    CompleteObjectDrag(cancelled, point);
}

void CPreviewCtrl::EndObjectDrag() {
    if (ObjectDragging()) CompleteObjectDrag(false, move_.lastPoint);
}

void CPreviewCtrl::CompleteObjectDrag(bool cancelled, const D3DXVECTOR3& point) {
    const int32_t record = objects_.dragged;
    ObjectEntry* entry = objects_.Find(record);
    if (!entry) {
        objects_.dragged = -1;
        ReleaseMoveLists();
        return;
    }
    const LONG flags = entry->moveFlags;
    if (cancelled) {
        // A record the drop brought in goes again.
        if (move_.insertedByDrop && entry->object) {
            GiveBackSavedMaterials(*entry);
            QVReleaseObject(&entry->object);
        }
    } else if (entry->snappedTo >= 0) {
        D3DXMATRIX local = entry->snapped;
        if (entry->parent >= 0) {
            const D3DXMATRIX parent = objects_.WorldPlacement(entry->parent);
            D3DXMATRIX inverse;
            if (D3DXMatrixInverse(&inverse, nullptr, &parent))
                D3DXMatrixMultiply(&local, &entry->snapped, &inverse);
        }
        entry->placement = local;
    } else {
        const D3DXVECTOR3 position = (flags & wq5MvCheckCollisions) ? move_.lastFree : move_.lastPoint;
        entry->placement = Translated(entry->placement, IntoParent(objects_, *entry, position - move_.grab));
    }
    entry->visible = !cancelled;
    ReleaseMoveLists();
    // A right button still down belongs to this drag, not to the next one.
    move_.rightDrag = move_.rightWhileMoving = false;
    // The drop's drag-in ends with the drag (while the record is still the dragged one).
    if (move_.insertedByDrop) {
        move_.insertedByDrop = false;
        FinishDragIn(cancelled ? 0 : 1);
    }
    objects_.dragged = -1;
    RefreshPlacement(record);
    RebuildShownObjects();
    Redraw();
    if (flags & wq5MvEventStartStop)
        events_.Fire_ObjectMove(record, cancelled ? wq5MvEvDragCanceled : wq5MvEvObjEnd, point.x, point.y,
                                point.z);
}

void CPreviewCtrl::DiscardObjectDrag() {
    const bool dragging = ObjectDragging() || dragInActive_;
    ReleaseMoveLists();
    dragIn_.reset();
    dragInActive_ = false;
    objects_.dragged = -1;
    move_ = MoveState{};
    if (!dragging || !m_hWnd) return;
    // The drop's drag-in holds the mouse through the control's capture; a drag with the button
    // took it directly at the press.
    if (mouseCaptured_) {
        if (!nav_.captured) EndMouseCapture();
    } else if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
}

void CPreviewCtrl::EndDragOfDeletedEntry(bool goes) {
    if (ObjectDragging() && goes) EndObjectDrag();
}

void CPreviewCtrl::ForgetPressOnDeletedEntry() {
    if (move_.pressed >= 0 && !objects_.Find(move_.pressed)) move_.pressed = -1;
}

void CPreviewCtrl::RebuildShownObjects() {
    objects_.renderListStale = true;
    RebuildRenderList();
}

void CPreviewCtrl::SnapMovingObject(bool ctrl) {
    for (int32_t id = 0; id < objects_.Count(); ++id)
        if (ObjectEntry* e = objects_.Find(id)) e->snappedTo = -1;
    ObjectEntry* entry = objects_.Find(objects_.dragged);
    if (ctrl || !entry || entry->group || !entry->object || !(entry->moveFlags & wq5MvMaySnap)) return;
    // Targets: the shown objects of records marked as snap targets (members of groups too).
    std::vector<Object_*> targets;
    std::vector<int32_t> targetRecords;
    for (int32_t id = 0; id < objects_.Count(); ++id) {
        const ObjectEntry* e = objects_.Find(id);
        if (!e || e->group || !e->object || !(e->moveFlags & wq5MvSnapTarget)) continue;
        if (std::find(move_.others.begin(), move_.others.end(), e->object) == move_.others.end()) continue;
        targets.push_back(e->object);
        targetRecords.push_back(id);
    }
    if (targets.empty()) return;
    Object_* object = entry->object;
    const ::SnapParameters parameters = EngineSnapParameters(snap_);
    qornVector<D3DXMATRIX> matrices;
    qornVector<Object_*> found;
    HRESULT hr = E_FAIL;
    if (snap_.exactObjects) {
        hr = ObjectSnapTestForObject(object, targets.data(), static_cast<UINT>(targets.size()), &parameters,
                                     &matrices, &found);
    } else {
        // The model gives the box and the magnets, each only when its switch is on.
        Model_* model = nullptr;
        if ((snap_.boundingBoxes || snap_.onMagnets) && FAILED(ObjectGetModel(object, &model)))
            model = nullptr;
        D3DXVECTOR3 low, high;
        const bool box = snap_.boundingBoxes && model && SUCCEEDED(ModelGetBoundingBox(model, &low, &high));
        PointRecord* magnets = nullptr;
        UINT magnetCount = 0;
        BYTE* blob = nullptr;
        DWORD blobSize = 0;
        if (snap_.onMagnets && model &&
            FAILED(ModelGetPointList(model, &magnets, &magnetCount, &blob, &blobSize)))
            magnets = nullptr, magnetCount = 0;
        D3DXMATRIX world;
        if (object->world)
            world = *object->world;
        else
            ObjectGetTransform(object, &world);
        hr = ObjectSnapTest(box ? &low : nullptr, box ? &high : nullptr, &world, magnetCount, magnets, TRUE,
                            targets.data(), static_cast<UINT>(targets.size()), &parameters, object, &matrices,
                            &found);
        if (magnets || blob) FreePointList(magnetCount, magnets, blob);
        if (model) QVReleaseModel(&model);
    }
    if (FAILED(hr) || matrices.Size() == 0 || found.Size() == 0) return;
    const auto target = std::find(targets.begin(), targets.end(), found.At(0));
    if (target == targets.end()) return;
    // The result applies to the world matrix, whose scale stays in front: the object's own
    // transform takes it on the right.
    D3DXMATRIX transform;
    ObjectGetTransform(object, &transform);
    D3DXMatrixMultiply(&entry->snapped, &transform, &matrices.At(0));
    entry->snappedTo = targetRecords[static_cast<size_t>(target - targets.begin())];
    // The object stays where the mouse holds it; the frame draws its snapped place beside it.
}

HRESULT CPreviewCtrl::ObjectDrop(VARIANT_BOOL animated, FLOAT minDropHeight, VARIANT_BOOL dropsDown,
                                 VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // A height that is no number (or endless) would carry the placement away with it.
    if (!std::isfinite(minDropHeight)) return S_OK;
    EndObjectDrag();
    const int32_t record = objects_.current;
    ObjectEntry* entry = objects_.Find(record);
    if (!entry || (!entry->group && !entry->object)) return S_OK;
    *result = VARIANT_TRUE;
    const bool shown = entry->visible;
    entry->visible = false;
    RebuildShownObjects();
    std::vector<Object_*> others = hostObjects_;
    for (Object_* object : others)
        QVObjectAddRef(object);
    entry = objects_.Find(record);
    std::vector<Object_*> dropped;
    if (entry->group)
        objects_.CollectGroupObjectsPlaced(record, objects_.WorldPlacement(record), dropped, nullptr);
    else
        dropped.push_back(entry->object);
    for (Object_* object : dropped)
        QVObjectAddRef(object);
    RefreshPlacement(record);

    D3DXVECTOR3 low, high, othersLow, othersHigh;
    dropped.push_back(nullptr);
    GetObjectListBounds(dropped.data(), &low, &high);
    dropped.pop_back();
    others.push_back(nullptr);
    GetObjectListBounds(others.data(), &othersLow, &othersHigh);
    others.pop_back();
    const bool down = dropsDown != VARIANT_FALSE;
    const D3DXVECTOR3 direction(0, 0, down ? -1.0f : 1.0f);
    // A group with nothing loaded below it has no height to drop from: it stays.
    float travel = dropped.empty() ? 0.0f : down ? low.z - minDropHeight : minDropHeight - high.z;
    const bool beyondAll = down ? minDropHeight < othersLow.z : minDropHeight > othersHigh.z;
    if (!dropped.empty() && (others.empty() || !beyondAll)) {
        // Measured from a little way back, so that resting on an obstacle is not touching it.
        const D3DXVECTOR3 backOff = direction * -kDropBackOff;
        std::vector<D3DXMATRIX> start;
        for (Object_* object : dropped) {
            D3DXMATRIX world;
            ObjectGetTransform(object, &world);
            start.push_back(world);
            const D3DXMATRIX at = Translated(world, backOff);
            ObjectSetTransform(object, &at);
        }
        if (!others.empty()) {
            for (Object_* object : dropped) {
                const float x = DistanceAlongRay(object, others, direction);
                travel = std::min(travel, std::max(0.0f, x - kDropBackOff));
            }
        }
        if (animated && HasWindow()) {
            for (int step = 1; step <= kDropAnimationSteps; ++step) {
                const D3DXVECTOR3 shift =
                    direction * (travel * static_cast<float>(step) / kDropAnimationSteps);
                for (size_t i = 0; i < dropped.size(); ++i) {
                    const D3DXMATRIX at = Translated(start[i], shift);
                    ObjectSetTransform(dropped[i], &at);
                }
                // The dropped objects are drawn with the others while the record is hidden.
                dropAnimation_ = &dropped;
                InvalidateRect(m_hWnd, nullptr, FALSE);
                UpdateWindow(m_hWnd);
                dropAnimation_ = nullptr;
            }
        }
        for (size_t i = 0; i < dropped.size(); ++i)
            ObjectSetTransform(dropped[i], &start[i]);
    }
    entry = objects_.Find(record);
    entry->placement = Translated(entry->placement, IntoParent(objects_, *entry, direction * travel));
    for (Object_*& object : dropped)
        QVReleaseObject(&object);
    for (Object_*& object : others)
        QVReleaseObject(&object);
    entry->visible = shown;
    RefreshPlacement(record);
    RebuildShownObjects();
    Redraw();
    const D3DXVECTOR3 position = Translation(objects_.WorldPlacement(record));
    events_.Fire_ObjectMove(record, wq5MvEvObjDropped, position.x, position.y, position.z);
    return S_OK;
}

void CPreviewCtrl::OnChildAddedWhileMoving(int32_t group, int32_t child) {
    OnChildRemovedWhileMoving(group, child);
}

void CPreviewCtrl::OnChildRemovedWhileMoving(int32_t group, int32_t child) {
    // A grouping change that touches the moving record, or a group around it, ends the drag.
    const int32_t moving = objects_.dragged;
    if (moving < 0) return;
    bool touches = child == moving;
    int32_t depth = 0;
    for (int32_t id = group; id >= 0 && !touches && depth <= objects_.Count(); ++depth) {
        const ObjectEntry* entry = objects_.Find(id);
        if (!entry) break;
        touches = id == moving;
        id = entry->parent;
    }
    if (!touches) {
        // The moving record itself may lie inside the changed group.
        for (int32_t id = moving; id >= 0 && !touches && depth <= 2 * objects_.Count(); ++depth) {
            const ObjectEntry* entry = objects_.Find(id);
            if (!entry) break;
            touches = id == group;
            id = entry->parent;
        }
    }
    if (touches) EndObjectDrag();
}

} // namespace player
