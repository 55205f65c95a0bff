// Device lights, the start states of a part, fog, clip planes, shadow projection and the part
// background texture of the scene pass.
#include "engine/render/scene_states.h"

#include "engine/render/all_globals.h"
#include "engine/render/render_request.h"
#include "engine/render/screen_quad.h"
#include "engine/scene/light.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <cstring>

namespace {

// Render states take a DWORD, so a float such as a fog distance has to be handed over as its raw
// bit pattern. A plain cast would convert the number instead: 1.0f must arrive as 0x3F800000, not
// as 1.
DWORD Bits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Slot numbers are compared as unsigned numbers, so that -1 (software vertex processing) allows any.
bool SlotFits(UINT slot) {
    const AllGlobals_* engine = CurrentEngine();
    // With a limit of 8, slots 0 to 7 fit; a limit of -1 turns into 0xFFFFFFFF. Without an engine
    // the limit is 0 and no slot fits.
    const auto limit = static_cast<uint32_t>(engine ? engine->devices.maxActiveLights : 0);
    return slot < limit;
}

// A channel that is switched off becomes black instead of keeping its old colour. Alpha is left
// alone in both cases.
void Scale(D3DCOLORVALUE& c, BYTE on, float s) {
    if (on) {
        c.r *= s;
        c.g *= s;
        c.b *= s;
    } else {
        c.r = c.g = c.b = 0.0f;
    }
}

// The direction d carried by the matrix: the images of the origin and of d, subtracted.
D3DXVECTOR3 MappedDirection(const D3DXVECTOR3& d, const D3DXMATRIX& m) {
    // Subtracting the image of the origin cancels the translation, which must not bend a
    // direction. For a mirror at z = 1, the origin maps to (0,0,2) and (0,0,1) maps to itself, so
    // the result is (0,0,-1).
    D3DXVECTOR3 origin(0, 0, 0), o, p;
    D3DXVec3TransformCoord(&o, &origin, &m);
    D3DXVec3TransformCoord(&p, &d, &m);
    D3DXVECTOR3 out = p - o;
    D3DXVec3Normalize(&out, &out);
    return out;
}

// In these modes SetSceneLights sets no light at all and only turns off the slots of the previous
// call.
bool NoLightMode(uint32_t mode) {
    return mode == 6 || mode == 8 || mode == 9 || mode == 256 || mode == 258;
}

} // namespace

// Works on a copy, so the mirror and the scaling never reach the description itself and the same
// light can be filled again for another pass.
void FillDeviceLight(const LightDesc& desc, D3DLIGHT9* out, float factor, const D3DXMATRIX* mirror) {
    *out = desc.light;
    if (mirror) {
        D3DXVECTOR3 position(out->Position);
        D3DXVec3TransformCoord(&position, &position, mirror);
        out->Position = position;
        out->Direction = MappedDirection(D3DXVECTOR3(out->Direction), *mirror);
    }
    // Without a soft edge the inner cone is as wide as the outer one, so the spot has full
    // strength right up to its rim.
    if (desc.spotSoftEdge == 0) out->Theta = out->Phi;
    // Direct3D divides by the attenuation sum, so three zeros would mean a division by zero. A
    // constant term of 1 gives a light that does not weaken with distance.
    if (out->Attenuation0 == 0 && out->Attenuation1 == 0 && out->Attenuation2 == 0) out->Attenuation0 = 1.0f;
    const float s = desc.colorScale * factor;
    Scale(out->Ambient, desc.useAmbient, s);
    Scale(out->Diffuse, desc.useDiffuse, s);
    Scale(out->Specular, desc.useSpecular, s);
    // Direct3D requires the inner angle to lie within the outer one. Phi 1.0 with Theta 1.2 gives
    // Theta 0.95.
    if (out->Phi < out->Theta) out->Theta = out->Phi * 0.95f;
}

// Fills device slots from 0 upward: first the scene lights or the single view light, then the
// lamps of the objects. The result counts slots, not lit lights: three entries with one empty plus
// two lamps give 5. The fit flag is only ever cleared here, so the caller has to set it
// beforehand.
UINT SetSceneLights(Device_* device, RenderRequest* request, UINT lightCount, Light_* const* lights,
                    Object_* const* objects, UINT objectCount, uint32_t mode, const D3DXMATRIX* mirror) {
    IDirect3DDevice9* d = device ? device->d3dDevice : nullptr;
    if (!d) return 0;
    const float factor = request && request->lightScale ? *request->lightScale : 1.0f;
    BYTE* fits = request ? request->outLightsFit : nullptr;
    // Read before the count is overwritten at the end; it tells which slots may still be lit from
    // the last call.
    const UINT previous = device->lightSlotsInUse;
    UINT used = 0;

    if (!NoLightMode(mode)) {
        const bool headlight = request && request->headlight;
        // The view light is used in mode 3, or when it is requested and there are no scene lights.
        // In other modes a non-empty light list wins over the request, and with neither list nor
        // request no light is set here.
        if (((lights && lightCount) || !headlight) && mode != 3) {
            for (UINT k = 0; lights && k < lightCount; ++k) {
                if (!lights[k]) {
                    d->LightEnable(k, FALSE); // an empty entry leaves its slot dark
                    continue;
                }
                D3DLIGHT9 light;
                FillDeviceLight(lights[k]->desc, &light, factor, mirror);
                d->SetLight(k, &light);
                if (SlotFits(k))
                    d->LightEnable(k, TRUE);
                else if (fits)
                    *fits = 0;
                // The light remembers its slot number, even when that slot did not fit and was not
                // enabled.
                lights[k]->rendererValue = static_cast<uint16_t>(k);
            }
            // Empty entries count too, so the lamps start behind the whole list and cannot take a
            // slot that belongs to it.
            used = lights ? lightCount : 0;
            for (UINT k = used; k < previous; ++k)
                d->LightEnable(k, FALSE);
        } else {
            // One white light along the viewing direction.
            D3DLIGHT9 light{};
            light.Type = D3DLIGHT_DIRECTIONAL;
            light.Diffuse = light.Specular = light.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
            // Used when the request brings no view to take a direction from.
            D3DXVECTOR3 direction(-1, -1, -1);
            if (request && request->view) {
                D3DXVECTOR3 eye, target;
                request->view->GetCamera(&eye, &target, nullptr);
                direction = target - eye;
            }
            if (mirror) direction = MappedDirection(direction, *mirror);
            D3DXVec3Normalize(&direction, &direction);
            light.Direction = direction;
            d->SetLight(0, &light);
            d->LightEnable(0, TRUE);
            if (!SlotFits(0) && fits) *fits = 0;
            used = 1;
        }

        // The lamps of the objects.
        if (mode <= 5) {
            for (UINT o = 0; objects && o < objectCount; ++o) {
                Object_* object = objects[o];
                if (!object || !object->lampsOn || !object->model) continue;
                const std::vector<ModelPoint>& sources = object->model->points;
                for (size_t l = 0; l < sources.size(); ++l) {
                    const ModelPoint& source = sources[l];
                    D3DXVECTOR3 position(source.position[0], source.position[1], source.position[2]);
                    D3DXVec3TransformCoord(&position, &position, object->world);
                    // Held lights are matched to the model's points by index. The list may be
                    // shorter than the points or contain gaps; such a point gets a plain point
                    // light built from its own data.
                    Light_* held = l < object->pointObjects.size() ? object->pointObjects[l] : nullptr;
                    D3DLIGHT9 light{};
                    if (held) {
                        // The held light keeps its world position; the mirror reflects it below.
                        held->SetFromVector(position);
                        // The mirror is applied to the device copy only, so the held light is not
                        // reflected again on the next mirrored pass.
                        FillDeviceLight(held->desc, &light, factor, mirror);
                    } else {
                        if (mirror) D3DXVec3TransformCoord(&position, &position, mirror);
                        const float s = request && request->lightScale ? *request->lightScale : 1.0f;
                        const D3DCOLORVALUE colour{source.second[0] * s, source.second[1] * s,
                                                   source.second[2] * s, source.scale * s};
                        light.Type = D3DLIGHT_POINT;
                        light.Range = 10000.0f;
                        light.Falloff = 1.0f;
                        // With the other two attenuation terms at zero, the lamp keeps its full
                        // strength up to its range.
                        light.Attenuation0 = 1.0f;
                        light.Diffuse = light.Specular = colour;
                        light.Position = position;
                    }
                    d->SetLight(used, &light);
                    if (SlotFits(used))
                        d->LightEnable(used, TRUE);
                    else if (fits)
                        *fits = 0;
                    if (held) held->rendererValue = static_cast<uint16_t>(used);
                    ++used;
                }
            }
        }
    }
    // This also covers the modes without lights and the view light. If 5 slots were in use and 2
    // are now, slots 2, 3 and 4 go dark.
    for (UINT k = used; k < previous; ++k)
        d->LightEnable(k, FALSE);
    device->lightSlotsInUse = used;
    if (request) request->outLightCount = used;
    return used;
}

// Sets the base that later steps build on. It switches off fog modes and clip planes, so ApplyFog
// and SetSceneClipPlanes must run after it or their settings are lost.
void SetSceneDeviceStates(IDirect3DDevice9* device, uint32_t mode, bool ambient) {
    const AllGlobals_* engine = CurrentEngine();
    const auto mag = static_cast<DWORD>(engine ? engine->magFilter : kDefaultTextureFilter);
    const auto min = static_cast<DWORD>(engine ? engine->minFilter : kDefaultTextureFilter);
    for (DWORD stage = 0; stage < 5; ++stage) {
        device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, mag);
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, min);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, 0);
    device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, 0);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // Scaled world matrices change the length of normals, which would make lit surfaces too bright
    // or too dark.
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    // The three material sources make lighting ignore vertex colours.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHAREF, 254);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    // The global ambient colour is cleared only on request; otherwise the device keeps its current
    // one.
    if (ambient) device->SetRenderState(D3DRS_AMBIENT, 0);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Mode 3 reverses the depth test, so only surfaces behind the stored depth are drawn.
    device->SetRenderState(D3DRS_ZFUNC, mode == 3 ? D3DCMP_GREATER : D3DCMP_LESSEQUAL);
}

// A directional light has no position, so a point 200 units against its direction stands in:
// direction (0,-1,0) gives (0,200,0). The colour is the inverse of the diffuse colour, so a white
// light gives black at half alpha. The light must not be null.
void GetShadowProjection(const Light_* light, D3DXVECTOR4* point, D3DXVECTOR4* colour) {
    const D3DLIGHT9& l = light->desc.light;
    if (l.Type == D3DLIGHT_DIRECTIONAL)
        *point = D3DXVECTOR4(-200 * l.Direction.x, -200 * l.Direction.y, -200 * l.Direction.z, 1);
    else
        *point = D3DXVECTOR4(l.Position.x, l.Position.y, l.Position.z, 1);
    *colour = D3DXVECTOR4(1 - l.Diffuse.r, 1 - l.Diffuse.g, 1 - l.Diffuse.b, 0.5f);
}

void ApplyFog(const Fog_* fog, float nearDistance, float farDistance, IDirect3DDevice9* device) {
    // The fog start is measured from the near distance, so start 10 with near 5 begins at 15.
    const float start = fog->start + nearDistance;
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, fog->packedColour);
    device->SetRenderState(D3DRS_FOGSTART, Bits(start));
    // The end counts either from the far distance or from the shifted start. With end 50, far 1000
    // and a shifted start of 15, it lies at 1050 or at 65.
    device->SetRenderState(D3DRS_FOGEND, Bits(fog->endFromFar ? fog->end + farDistance : fog->end + start));
}

void SetClipPlane(IDirect3DDevice9* device, DWORD index, const float plane[4]) {
    device->SetClipPlane(index, plane);
}

// Plane 0 belongs to the request, plane 1 to the mirror, and the extra planes follow from 2. Bit n
// of the mask stands for plane n: a mirror with two extra planes gives 2 + 4 + 8 = 14.
DWORD SetSceneClipPlanes(IDirect3DDevice9* device, const RenderRequest* request,
                         const D3DXPLANE* mirrorPlane) {
    DWORD mask = 0;
    if (request && request->clipPlane) {
        SetClipPlane(device, 0, *request->clipPlane);
        mask |= 1;
    }
    if (mirrorPlane) {
        // Direct3D keeps the side where the plane equation is not negative, so negating all four
        // values keeps the other half: (0,0,1,0) keeps z >= 0, its negation z <= 0.
        const D3DXPLANE negated(-mirrorPlane->a, -mirrorPlane->b, -mirrorPlane->c, -mirrorPlane->d);
        SetClipPlane(device, 1, negated);
        mask |= 2;
    }
    if (request && request->extraClipPlanes) {
        // A count of 0 with a plane pointer present means one plane. A plane the device refuses
        // gets no bit, so it is not enabled.
        const uint32_t count = request->extraClipPlaneCount ? request->extraClipPlaneCount : 1;
        // The mask has 32 bits; a device takes far fewer planes.
        for (uint32_t i = 0; i < count && i + 2 < 32; ++i)
            if (SUCCEEDED(device->SetClipPlane(i + 2, request->extraClipPlanes[i]))) mask |= 1u << (i + 2);
    }
    // Written even when the mask is 0, which turns off planes left from an earlier call.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, mask);
    return mask;
}

// Only the size of the rectangle is used; the quad starts at 0,0. Blending, disabled culling,
// disabled depth test and clamped addressing stay set afterwards, so a caller that needs other
// values must set them again.
HRESULT DrawPartBackgroundTexture(IDirect3DDevice9* device, const RECT& rect,
                                  IDirect3DBaseTexture9* texture) {
    const auto w = static_cast<float>(rect.right - rect.left);
    const auto h = static_cast<float>(rect.bottom - rect.top);
    // The corners run around the edge because the fan builds its triangles from corners 0, 1, 2
    // and 0, 2, 3.
    const ScreenTexVertex quad[4] = {
        {0, 0, 0, 1, 0, 0}, {w, 0, 0, 1, 1, 0}, {w, h, 0, 1, 1, 1}, {0, h, 0, 1, 0, 1}};
    IDirect3DVertexBuffer9* buffer = MakeQuadBuffer(device, quad, kScreenTexFvf);
    // Leaves before any device state has been changed.
    if (!buffer) return E_FAIL;

    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    device->SetVertexShader(nullptr);
    device->SetFVF(kScreenTexFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenTexVertex));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Turning depth off also stops depth writes, so geometry drawn later is not hidden by the
    // background.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 255);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NOTEQUAL);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // The texture transform is enabled just above, so a matrix left over from another draw would
    // shift or stretch the picture.
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // Colour and alpha come from the texture alone; disabling stage 1 ends the chain so that
    // leftover stages cannot mix in.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The result is kept so that the cleanup below also runs after a failed draw.
    const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
    // The device holds a reference to a bound buffer, so it is unbound before this function gives
    // up its own.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Restores the reference value that SetSceneDeviceStates sets.
    device->SetRenderState(D3DRS_ALPHAREF, 254);
    buffer->Release();
    return hr;
}
