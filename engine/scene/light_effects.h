// The light effects the renderer draws for a light: a flare sprite at the light and a lens flare of
// several sprites along a line through the view's centre, each a camera-facing textured quad
// (DrawBillboard). What the effects place and colour is computed apart from the drawing, so that
// it can be had without a device.
#pragma once

#include "engine/scene/light.h"

#include <vector>

class Texture_;
class View_;

// What the effects read of the view they are drawn for: the camera, the view window's extents
// (at the target distance), the far plane and the view-projection matrix with its inverse, as
// LightEffectViewOf takes them from a View_.
struct LightEffectView {
    D3DXVECTOR3 eye;
    D3DXVECTOR3 target;
    D3DXVECTOR3 up;
    float left, right, top, bottom;
    float farPlane;
    D3DXMATRIX viewProjection;
    D3DXMATRIX inverseViewProjection;
};

// What the effects read of a view: its description and matrices. The matrices' failure (a
// perspective eye on its target) is returned.
HRESULT LightEffectViewOf(View_& view, LightEffectView* out);

// One quad of an effect: its centre and size in world units, the entry of the light-texture list
// it shows, its colour and whether it is depth tested.
struct LightBillboard {
    D3DXVECTOR3 centre;
    float width;
    float height;
    size_t texture;
    D3DCOLOR color;
    bool depthTest;
};

// A lens-flare element: position along the flare line, size factor, texture and colour factors.
struct LensFlareElement {
    float position;
    float size;
    size_t texture;
    D3DCOLOR factors; // 0xAARRGGBB
};

// The elements of lens-flare type 2, 3 or 4 (an empty list for other types).
std::vector<LensFlareElement> LensFlareElements(int32_t lensFlareType);

// 255 from 1 up, 0 up to 0 (and for NaN), else rounded.
BYTE EffectColorByte(float value);
// The sum of the colours the light lets count, divided by its largest component; false when that
// component is not above 0 (nothing is drawn then).
bool LightEffectColor(const LightDesc& desc, D3DXVECTOR3* color);
// The light's position and direction, reflected through the mirror plane when one is given; false
// when the mirror hides the light.
bool MirroredLightPlacement(const LightDesc& desc, const D3DXPLANE* mirrorPlane, D3DXVECTOR3* position,
                            D3DXVECTOR3* direction);
// The flare quad of a light, whatever its flare type; false when it is not drawn.
bool ComputeFlare(const LightDesc& desc, const LightEffectView& view, const D3DXPLANE* mirrorPlane,
                  LightBillboard* flare);
// The lens-flare quads in drawing order (none when the lens flare is not drawn).
std::vector<LightBillboard> ComputeLensFlare(const LightDesc& desc, const LightEffectView& view,
                                             const D3DXPLANE* mirrorPlane);

// One camera-facing quad of the texture (the device's own copy of it; none for null) modulated by
// the colour, drawn as a triangle fan. The device states it changes are left for the next draw,
// except lighting and the depth test (on again) and the stage 0 texture transform (off).
HRESULT DrawBillboard(IDirect3DDevice9* device, const LightEffectView& view, const D3DXVECTOR3& centre,
                      float width, float height, Texture_* texture, D3DCOLOR color, bool depthTest);

// The quad's four corners (position and texture coordinate, 20 bytes each) in fan order.
struct BillboardVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(BillboardVertex) == 20);
constexpr DWORD kBillboardFvf = D3DFVF_XYZ | D3DFVF_TEX1;
void BillboardCorners(const LightEffectView& view, const D3DXVECTOR3& centre, float width, float height,
                      BillboardVertex corners[4]);
