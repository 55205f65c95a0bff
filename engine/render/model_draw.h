// Drawing one object: the mirror context of a scene pass, the identification colours of the
// identifier render modes, the world transform, and the flat entries that draw an object or tell
// whether it was drawn. The per-model draw code is DeviceSpecificModelData_::Apply (model_draw.cpp),
// the object and section operations are in object_draw.cpp.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class BackBufferPart_;
class Light_;
class Object_;
class View_;
struct RenderRequest;

// What the scene pass tells the model drawing about mirrors.
struct MirrorContext {
    const D3DXPLANE* plane = nullptr; // the reflection plane of a mirror pass, or null
    BYTE testStencil = 0;
    int32_t mirrorNumber = 0;
    BYTE mirrorSurfacePass = 0;
    BYTE mirrorsOnly = 0;
    BYTE skipMirrorSurfaces = 0;
};

// Parts of these types are tested against the stencil the depth-first objects marked.
bool IsDepthFirstCategory(uint32_t type);

// The identification colour of one part (A, R, G, B from the top byte down): object number + 1 in
// red and blue, the part number in green and alpha, low bits in the high bits of the channels.
D3DCOLOR EncodeIdColor(uint32_t objectNumber, uint32_t partNumber);

void SetWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX& world);

// Turns a billboard object towards the view (about the vertical axis) for one draw or pick and
// puts its placement and bounds back afterwards; nothing for other objects or without a view.
class BillboardTurn {
public:
    BillboardTurn(Object_& object, View_* view);
    ~BillboardTurn();
    BillboardTurn(const BillboardTurn&) = delete;
    BillboardTurn& operator=(const BillboardTurn&) = delete;

private:
    Object_& object_;
    bool turned_;
    D3DXMATRIX world_, inverse_;
    float determinant_ = 0;
    BYTE boundsValid_ = 0;
    D3DXVECTOR3 boxMin_, boxMax_, centre_;
    float radius_ = 0;
};

// Draws all parts of the object on the target's device in the mode with the request and the mirror
// context (each may be null); E_INVALIDARG for a null object or target, E_FAIL when the object has
// no model.
HRESULT DrawObject(Object_* object, BackBufferPart_* target, const D3DXVECTOR3* eye, uint32_t mode,
                   RenderRequest* request, Light_* light, MirrorContext* mirror);
