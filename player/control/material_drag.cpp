// The report of a material drag over the objects: the part and triangle under the pointer, the
// world point on that triangle and the texture coordinates there, as the MaterialDragMove event.
#include "engine/render/model_entries.h"
#include "engine/render/render_scene.h"
#include "engine/scene/material.h"
#include "engine/scene/view.h"
#include "platform/user32/user32.h"
#include "player/control/control.h"
#include "player/engine/player_engine.h"

#include <cmath>

namespace player {

bool CPreviewCtrl::PickAtClient(POINT client, bool opaqueOnly, BYTE* hit, int32_t* object, int32_t* part,
                                int32_t* face, Material_** material) {
    RebuildRenderList();
    if (hostObjects_.empty() || !engineView_ || !backBuffer_ || !request_) return false;
    POINT screen = client;
    if (HasWindow()) ClientToScreen(m_hWnd, &screen);
    request_->backBuffer = backBuffer_;
    request_->view = engineView_;
    int32_t info = 0;
    float barycentrics[2] = {}, texCoords[2] = {};
    D3DXVECTOR3 point;
    return SUCCEEDED(PickScene(request_, static_cast<UINT>(hostObjects_.size()), hostObjects_.data(), &screen,
                               opaqueOnly ? 1 : 0, hit, object, part, face, barycentrics, texCoords, material,
                               &info, &point));
}

bool CPreviewCtrl::MaterialDragAt(POINT client, LONG flags, bool opaqueOnly) {
    BYTE hit = 0;
    int32_t object = -1, part = -1, face = -1;
    Material_* material = nullptr;
    if (!PickAtClient(client, opaqueOnly, &hit, &object, &part, &face, &material)) return false;
    if (material) QVReleaseMaterial(&material);
    if (!hit || object < 0 || static_cast<size_t>(object) >= hostObjects_.size() || part < 0 || face < 0)
        return false;
    return FireMaterialDragMove(client, hostObjects_[static_cast<size_t>(object)], part, face, flags);
}

bool CPreviewCtrl::FireMaterialDragMove(POINT client, Object_* object, int32_t part, int32_t face,
                                        LONG flags) {
    if (!object || !engineView_) return false;
    int32_t objectNo = -1;
    for (int32_t id = 0; id < objects_.Count(); ++id)
        if (const ObjectEntry* e = objects_.Find(id); e && !e->group && e->object == object) {
            objectNo = id;
            break;
        }
    int32_t subObject = -1, materialIndex = -1, textureIndex = -1;
    ObjectGetSubsetInfo(object, part, &subObject, &materialIndex, &textureIndex);
    D3DXVECTOR3 corners[3];
    D3DXVECTOR2 uv[3];
    D3DXPLANE plane;
    if (FAILED(
            ObjectGetTriangle(object, static_cast<UINT>(part), static_cast<UINT>(face), corners, uv, &plane)))
        return false;
    // The pointer's line of sight: the client point at the near and the far end of the view
    // volume (the engine's projected y runs downwards).
    RECT area{};
    if (HasWindow()) GetClientRect(m_hWnd, &area);
    const float width = static_cast<float>(area.right - area.left),
                height = static_cast<float>(area.bottom - area.top);
    D3DXMATRIX inverse;
    if (width <= 0 || height <= 0 || FAILED(GetViewInverseViewProjection(engineView_, &inverse)))
        return false;
    const float nx = 2.0f * static_cast<float>(client.x) / width - 1.0f;
    const float ny = 2.0f * static_cast<float>(client.y) / height - 1.0f;
    const D3DXVECTOR3 nearPoint(nx, ny, 0), farPoint(nx, ny, 1);
    D3DXVECTOR3 from, to, world;
    D3DXVec3TransformCoord(&from, &nearPoint, &inverse);
    D3DXVec3TransformCoord(&to, &farPoint, &inverse);
    if (!D3DXPlaneIntersectLine(&world, &plane, &from, &to)) return false;
    // The affine map from the triangle's world corners to its texture coordinates: the offset from
    // the first corner in the frame of the two edges and the normal.
    const D3DXVECTOR3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &e1, &e2);
    D3DXMATRIX frame(e1.x, e1.y, e1.z, 0, e2.x, e2.y, e2.z, 0, normal.x, normal.y, normal.z, 0, 0, 0, 0, 1);
    D3DXMATRIX toFrame;
    if (!D3DXMatrixInverse(&toFrame, nullptr, &frame)) return false;
    const D3DXVECTOR3 offset = world - corners[0];
    D3DXVECTOR3 along;
    D3DXVec3TransformNormal(&along, &offset, &toFrame);
    const D3DXVECTOR2 texture = uv[0] + along.x * (uv[1] - uv[0]) + along.y * (uv[2] - uv[0]);
    events_.Fire_MaterialDragMove(flags, materialIndex, textureIndex, subObject, objectNo, world.x, world.y,
                                  world.z, static_cast<float>(client.x), static_cast<float>(client.y),
                                  along.x, along.y, texture.x, texture.y);
    return true;
}

} // namespace player
