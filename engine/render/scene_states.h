// What the scene pass sets on a device before it draws a back-buffer part: the device lights from
// the scene's lights, a headlight or the lamps of the objects; a fixed block of sampler, stage and
// render states; fog; the user and mirror clip planes. Also the light point and colour of planar
// shadows and the background texture of a part after its mirror passes.
#pragma once

#include "engine/scene/records/light_record.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

class Device_;
class Fog_;
class Light_;
class Object_;
struct RenderRequest;

// Loads the device lights: the scene's lights (or the headlight), then the lamps of the objects
// in modes 0 to 5. Slots the device's previous part used beyond this one's are switched off. The
// number of slots in use; outLightCount receives it, and the byte at outLightsFit is cleared when a
// light had to be left off. lightScale scales every light; mirror (may be null) reflects them.
UINT SetSceneLights(Device_* device, RenderRequest* request, UINT lightCount, Light_* const* lights,
                    Object_* const* objects, UINT objectCount, uint32_t mode, const D3DXMATRIX* mirror);
// Samplers of stages 0 to 4, stage 0's bump matrix, and the render states every part starts from;
// the ambient light is left alone when ambient is false.
void SetSceneDeviceStates(IDirect3DDevice9* device, uint32_t mode, bool ambient = true);
// The Direct3D light of a description: reflected by the mirror matrix when given, colours scaled by
// intensity x factor where their switches are on, a spot's cone kept valid.
void FillDeviceLight(const LightDesc& desc, D3DLIGHT9* out, float factor, const D3DXMATRIX* mirror);
// The point a planar shadow is cast from and the shadow's colour.
void GetShadowProjection(const Light_* light, D3DXVECTOR4* point, D3DXVECTOR4* colour);
// Linear table fog from the fog's start and end and the scene's near and far distances.
void ApplyFog(const Fog_* fog, float nearDistance, float farDistance, IDirect3DDevice9* device);
// The request's clip plane as plane 0, the negated mirror plane as plane 1, the extra planes from
// plane 2; the mask written to CLIPPLANEENABLE.
DWORD SetSceneClipPlanes(IDirect3DDevice9* device, const RenderRequest* request,
                         const D3DXPLANE* mirrorPlane);
void SetClipPlane(IDirect3DDevice9* device, DWORD index, const float plane[4]);
// The texture over the rectangle's size, leaving out texels whose alpha is 255.
HRESULT DrawPartBackgroundTexture(IDirect3DDevice9* device, const RECT& rect, IDirect3DBaseTexture9* texture);
