// Flares and lens flares of lights: their placement and colour, and the billboard that draws them.
#include "engine/scene/light_effects.h"

#include "engine/render/all_globals.h"
#include "engine/scene/texture.h"
#include "engine/scene/vectors.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A directional light's flare sits this far out along the light before it is moved onto the far
// plane, at this projected depth.
constexpr float kDirectionalFlareDistance = 10000000.0f;
// Just short of 1, the far end of the depth range, so the flare lies behind nearly all of the
// scene yet is not clipped.
constexpr float kFlareFarDepth = 0.9999f;

// Each row gives the place along the flare line (0 is the view target, positive the light's side),
// the size factor, the index into lightEffectTexturesA, and the alpha and colour factors as ARGB.
// In 0x2FFF1F1F, for example, alpha is 47/255, red is full and green and blue are 31/255.
const LensFlareElement kLensFlareType2[] = {
    {-1.3f, 2.0f, 0, 0x1FFFFFFF},
    {0.2f, 1.0f, 2, 0x2FFFFFFF},
};
const LensFlareElement kLensFlareType3[] = {
    {-1.3f, 2.0f, 0, 0x1FFFFFFF},
    {-0.7f, 1.0f, 1, 0x2FFF1F1F},
    {0.2f, 0.5f, 2, 0x2FFFFFFF},
    {0.7f, 0.1f, 1, 0x2F1F1FFF},
};
const LensFlareElement kLensFlareType4[] = {
    {-1.3f, 2.0f, 0, 0x1FFFFFFF}, {-0.9f, 1.5f, 1, 0x2F3F3FFF}, {-0.5f, 0.7f, 1, 0x2FFF3FFF},
    {-0.2f, 0.3f, 1, 0x2FFF3FFF}, {0.7f, 0.1f, 2, 0x2FFFFFFF},  {1.3f, 0.05f, 1, 0x2F3F3FFF},
};

float FactorOf(D3DCOLOR factors, int shift) {
    return static_cast<float>((factors >> shift) & 0xFF) / 255.0f;
}

D3DCOLOR EffectColor(float alpha, const D3DXVECTOR3& rgb) {
    return D3DCOLOR_ARGB(EffectColorByte(alpha), EffectColorByte(rgb.x), EffectColorByte(rgb.y),
                         EffectColorByte(rgb.z));
}

bool IsDirectional(const LightDesc& desc) {
    return desc.light.Type == D3DLIGHT_DIRECTIONAL;
}

// Treats v as a point: the translation applies and the result is divided by w, which the
// projection and its inverse in ComputeFlare rely on. A direction therefore needs the transformed
// origin subtracted.
D3DXVECTOR3 Transformed(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// The texture of the device, or null.
IDirect3DTexture9* DeviceTexture(Texture_* texture, IDirect3DDevice9* device) {
    if (!texture) return nullptr;
    auto* data = static_cast<DeviceSpecificTextureData_*>(texture->GetDeviceData(device, nullptr, nullptr));
    return data ? data->texture : nullptr;
}

Texture_* ListTexture(const std::vector<LoadedPart_*>& list, size_t index) {
    // An index past the loaded textures gives null, which the draw methods take as nothing to
    // draw.
    return index < list.size() ? AsTexture(list[index]) : nullptr;
}

} // namespace

HRESULT LightEffectViewOf(View_& view, LightEffectView* out) {
    if (!out) return E_INVALIDARG;
    const ViewDesc& d = view.Desc();
    out->eye = d.eye;
    out->target = d.target;
    out->up = d.up;
    out->left = d.extents.left;
    out->right = d.extents.right;
    out->top = d.extents.top;
    out->bottom = d.extents.bottom;
    out->farPlane = d.farPlane;
    // The plain fields are already written when a matrix fails, so out is usable only on success.
    const HRESULT hr = view.GetViewProjection(&out->viewProjection);
    if (FAILED(hr)) return hr;
    return view.GetInverseViewProjection(&out->inverseViewProjection);
}

std::vector<LensFlareElement> LensFlareElements(int32_t lensFlareType) {
    switch (lensFlareType) {
    case 2:
        return {std::begin(kLensFlareType2), std::end(kLensFlareType2)};
    case 3:
        return {std::begin(kLensFlareType3), std::end(kLensFlareType3)};
    case 4:
        return {std::begin(kLensFlareType4), std::end(kLensFlareType4)};
    default:
        return {};
    }
}

BYTE EffectColorByte(float value) {
    if (value >= 1.0f) return 255;
    // Written as a negated test so that NaN also gives 0 and never reaches the cast. Between the
    // limits the value is rounded: 0.5 gives 127.5 + 0.5, so 128.
    if (!(value > 0.0f)) return 0;
    return static_cast<BYTE>(std::trunc(value * 255.0f + 0.5f));
}

// Adds the colours the description switches on and scales the sum so its largest channel is 1.
// Ambient (0.2, 0.2, 0.2) plus diffuse (0.6, 0.2, 0) is (0.8, 0.4, 0.2) and becomes (1, 0.5,
// 0.25). Only the hue survives; brightness comes from the alpha of each effect.
bool LightEffectColor(const LightDesc& desc, D3DXVECTOR3* color) {
    D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
    const D3DLIGHT9& l = desc.light;
    if (desc.useAmbient) sum += D3DXVECTOR3(l.Ambient.r, l.Ambient.g, l.Ambient.b);
    if (desc.useDiffuse) sum += D3DXVECTOR3(l.Diffuse.r, l.Diffuse.g, l.Diffuse.b);
    if (desc.useSpecular) sum += D3DXVECTOR3(l.Specular.r, l.Specular.g, l.Specular.b);
    const float largest = std::max({sum.x, sum.y, sum.z});
    // A black sum has no hue and would divide by zero; the callers then draw nothing.
    if (!(largest > 0.0f)) return false;
    *color = sum / largest;
    return true;
}

bool MirroredLightPlacement(const LightDesc& desc, const D3DXPLANE* plane, D3DXVECTOR3* position,
                            D3DXVECTOR3* direction) {
    *position = desc.light.Position;
    *direction = desc.light.Direction;
    if (!plane) return true;
    // A point or spot light must lie on the plane's positive side to have a mirror image: with the
    // plane y = 0 facing up, a light at y = 2 is reflected to y = -2 and one at y = -1 is refused.
    const D3DXVECTOR3 normal(plane->a, plane->b, plane->c);
    if (IsDirectional(desc) ? Dot(normal, *direction) + plane->d > 0.0f
                            : D3DXPlaneDotCoord(plane, position) < 0.0f)
        return false;
    D3DXMATRIX reflect;
    D3DXMatrixReflect(&reflect, plane);
    // The reflection also translates when the plane misses the origin. For the plane y = 1,
    // direction (0, -1, 0) maps to (0, 3, 0) and the origin to (0, 2, 0); the difference (0, 1, 0)
    // is the mirrored direction.
    const D3DXVECTOR3 origin = Transformed(D3DXVECTOR3(0.0f, 0.0f, 0.0f), reflect);
    *direction = Normalised(Transformed(*direction, reflect) - origin);
    *position = Transformed(*position, reflect);
    return true;
}

// Fills flare only when it returns true. Point and spot lights get a quad of flareSize at their
// own position; a directional light has no position, so one is found on the far plane.
bool ComputeFlare(const LightDesc& desc, const LightEffectView& view, const D3DXPLANE* mirrorPlane,
                  LightBillboard* flare) {
    D3DXVECTOR3 color;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    if (!LightEffectColor(desc, &color) || !MirroredLightPlacement(desc, mirrorPlane, &position, &direction))
        return false;
    float size = desc.flareSize;
    D3DXVECTOR3 centre = position;
    if (IsDirectional(desc)) {
        // The light comes from -direction. If that is behind the viewer, a perspective projection
        // would still give a point on the screen, on the wrong side, so it is rejected first.
        if (Dot(-direction, view.target - view.eye) < 0.0f) return false;
        const float windowWidth = view.right - view.left;
        if (windowWidth == 0.0f) return false;
        // A point on the far plane in the light's direction.
        D3DXVECTOR3 projected = Transformed(-direction * kDirectionalFlareDistance, view.viewProjection);
        // Replacing only the depth keeps the screen position, so the way back through the inverse
        // matrix gives a point near the far plane in line with the light.
        projected.z = kFlareFarDepth;
        centre = Transformed(projected, view.inverseViewProjection);
        // Makes up for the distance the quad was moved out to. With a far plane of 1000 and a
        // window 2 wide, a flareSize of 0.1 becomes 50.
        size *= view.farPlane / windowWidth;
    }
    flare->centre = centre;
    flare->width = flare->height = size;
    // Flare types count from kFirstFlareType, texture indices from 0; lower types are held at
    // index 0.
    flare->texture = static_cast<size_t>(std::max(desc.flareType - kFirstFlareType, 0));
    flare->color = EffectColor(desc.flareAlpha, color);
    // Tested against depth, so that objects in front hide the flare.
    flare->depthTest = true;
    return true;
}

// Strings the elements of the chosen type along a line through the view target, dimmed by how
// directly the light shines at the viewer. An empty result means nothing to draw: an unknown type,
// a black light, no mirror image, a window of no width, or a light shining away.
std::vector<LightBillboard> ComputeLensFlare(const LightDesc& desc, const LightEffectView& view,
                                             const D3DXPLANE* mirrorPlane) {
    const std::vector<LensFlareElement> elements = LensFlareElements(desc.lensFlareType);
    D3DXVECTOR3 color;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    if (elements.empty() || !LightEffectColor(desc, &color) ||
        !MirroredLightPlacement(desc, mirrorPlane, &position, &direction))
        return {};
    const float windowWidth = view.right - view.left;
    if (windowWidth == 0.0f) return {};

    const D3DXVECTOR3& eye = view.eye;
    const D3DXVECTOR3& target = view.target;
    const D3DXVECTOR3 toLight = IsDirectional(desc) ? -direction : position - target;
    // The double cross product below keeps the part of toLight perpendicular to this vector, times
    // its squared length. With sight (0, 0, -1), toLight (3, 4, -5) and a window 2 wide, across is
    // (1.5, 2, 0), and an element at -1.3 sits at target + (-1.95, -2.6, 0). A light exactly on
    // the line of sight gives zero, stacking all elements on the target.
    const D3DXVECTOR3 sight = target - eye;
    // The flare line runs through the target along the light's offset across the line of sight.
    const D3DXVECTOR3 across = Cross(sight, Cross(toLight, sight)) * (1.0f / windowWidth);

    float intensity = 1.0f;
    // Point lights shine equally in all directions and keep 1. For the others the cosine is 1 when
    // looking straight into the light and 0.5 at 60 degrees.
    if (desc.light.Type != D3DLIGHT_POINT) {
        intensity = Dot(Normalised(sight), -direction);
        if (intensity < 0.0f) return {};
        if (desc.light.Type == D3DLIGHT_SPOT) {
            // Rounding can lift the cosine slightly above 1, where acos gives NaN; negative values
            // have already returned.
            const float angle = std::acos(std::min(intensity, 1.0f));
            // Theta and Phi are the full angles of the inner and outer cone, while angle is
            // measured from the axis, hence the halves.
            const float halfTheta = desc.light.Theta / 2.0f;
            const float halfPenumbra = (desc.light.Phi - desc.light.Theta) / 2.0f;
            if (angle > desc.light.Phi / 2.0f) return {};
            // Fades linearly between the cones. With Theta 0.4, Phi 0.8, Falloff 1 and angle 0.3,
            // the factor is 1 - 0.1 / 0.2 = 0.5. A larger Falloff can make it negative, which
            // EffectColorByte turns into alpha 0.
            if (desc.spotSoftEdge && angle > halfTheta && halfPenumbra != 0.0f)
                intensity *= 1.0f - (angle - halfTheta) * desc.light.Falloff / halfPenumbra;
        }
    }

    std::vector<LightBillboard> out;
    out.reserve(elements.size());
    for (const LensFlareElement& e : elements) {
        // The view angle dims alpha alone; the colour channels carry the light's hue times the
        // element's tint.
        const float alpha = FactorOf(e.factors, 24) * desc.lensFlareIntensity * intensity;
        const D3DXVECTOR3 rgb(FactorOf(e.factors, 16) * color.x, FactorOf(e.factors, 8) * color.y,
                              FactorOf(e.factors, 0) * color.z);
        const float size = e.size * desc.lensFlareSize;
        // The last value turns the depth test off: these elements lie over the whole scene, and
        // they are drawn in table order.
        out.push_back({target + across * e.position, size, size, e.texture, EffectColor(alpha, rgb), false});
    }
    return out;
}

// The quad is parallel to the view plane and not turned towards the eye, so quads of one view
// share an orientation. Corners run round the edge, as the triangle fan in DrawBillboard requires,
// with v = 0 on the lower edge.
void BillboardCorners(const LightEffectView& view, const D3DXVECTOR3& c, float width, float height,
                      BillboardVertex corners[4]) {
    const D3DXVECTOR3 forward = view.target - view.eye;
    const D3DXVECTOR3 right = Normalised(Cross(forward, view.up)) * (width / 2.0f);
    // Derived again from right and forward, because view.up need not be perpendicular to the line
    // of sight.
    const D3DXVECTOR3 up = Normalised(Cross(right, forward)) * (height / 2.0f);
    const D3DXVECTOR3 p[4] = {c - right - up, c + right - up, c + right + up, c - right + up};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        corners[i] = {p[i].x, p[i].y, p[i].z, uv[i][0], uv[i][1]};
}

// The corners are in world space, so the world matrix becomes the identity, while the view and
// projection matrices and the blend factors are those already set on the device. Texture and
// texture factor are multiplied, for colour and for alpha.
HRESULT DrawBillboard(IDirect3DDevice9* device, const LightEffectView& view, const D3DXVECTOR3& centre,
                      float width, float height, Texture_* texture, D3DCOLOR color, bool depthTest) {
    if (!device) return E_INVALIDARG;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, color);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, DeviceTexture(texture, device));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTransform(D3DTS_WORLD, &identity);
    if (depthTest) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        // The quad is translucent; writing its depth would hide what is drawn behind it later.
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    } else {
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }

    BillboardVertex corners[4];
    BillboardCorners(view, centre, width, height, corners);
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Lives for this one call. A failure here or in Lock skips the drawing but still reaches the
    // state reset below.
    HRESULT hr =
        device->CreateVertexBuffer(sizeof corners, 0, kBillboardFvf, D3DPOOL_MANAGED, &buffer, nullptr);
    if (SUCCEEDED(hr)) {
        void* bytes = nullptr;
        hr = buffer->Lock(0, sizeof corners, &bytes, 0);
        if (SUCCEEDED(hr)) {
            std::memcpy(bytes, corners, sizeof corners);
            buffer->Unlock();
            device->SetStreamSource(0, buffer, 0, sizeof(BillboardVertex));
            device->SetFVF(kBillboardFvf);
            hr = device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
        }
        buffer->Release();
    }
    // The device holds its own reference to a bound buffer, so unbinding lets the released one go.
    // Lighting, depth test and texture transform are reset; culling, blending, depth writing,
    // stage 0 and the world matrix stay as set above, so later drawing must set its own.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    return hr;
}

HRESULT Light_::DrawFlare(IDirect3DDevice9* device, const LightEffectView* view,
                          const D3DXPLANE* const* mirrorPlane) {
    if (desc.flareType == kNoFlare || !view) return S_OK;
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    // Must precede the lookup in lightEffectTexturesB below. A flare that is not visible or has no
    // texture counts as success.
    engine->LoadLightEffectTexturesB();
    LightBillboard flare;
    if (desc.flareType < kFirstFlareType ||
        !ComputeFlare(desc, *view, mirrorPlane ? *mirrorPlane : nullptr, &flare))
        return S_OK;
    Texture_* texture = ListTexture(engine->lightEffectTexturesB, flare.texture);
    if (!texture) return S_OK;
    return DrawBillboard(device, *view, flare.centre, flare.width, flare.height, texture, flare.color,
                         flare.depthTest);
}

HRESULT Light_::DrawLensFlare(IDirect3DDevice9* device, const LightEffectView* view,
                              const D3DXPLANE* const* mirrorPlane) {
    if (desc.lensFlareType == kNoLensFlare || !view) return S_OK;
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    engine->LoadLightEffectTexturesA();
    HRESULT hr = S_OK;
    // Each pass overwrites hr, so the result is that of the last element drawn, and a failed
    // element does not stop the next.
    for (const LightBillboard& b : ComputeLensFlare(desc, *view, mirrorPlane ? *mirrorPlane : nullptr)) {
        Texture_* texture = ListTexture(engine->lightEffectTexturesA, b.texture);
        // A missing texture ends the flare: the elements after it are not drawn either.
        if (!texture) break;
        hr = DrawBillboard(device, *view, b.centre, b.width, b.height, texture, b.color, b.depthTest);
    }
    return hr;
}
