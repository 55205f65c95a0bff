// Baking the light buffers of planar parts: per part, the scene is rendered from every light
// sample through the part's rectangle (what the light reaches), the part's surface is rendered lit
// by the light, and with ambient occlusion the scene is rendered from sky directions; the images are
// combined on the device and copied into a managed texture.
#include "engine/render/light_buffers.h"

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/light_projection.h"
#include "engine/render/model_geometry.h"
#include "engine/render/render_request.h"
#include "engine/render/render_scene.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/win32/crt.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kFlatNormalLength = 1e-8f; // squared
constexpr float kFrontDistance = 0.01f;    // a light nearer the plane casts nothing
constexpr float kDirectionalReach = 200;   // occluders of a directional light within this above the plane
// The far plane of a light view ends this much in front of the part's plane, so surfaces lying in
// the plane itself are cut off and do not count as occluders.
constexpr float kFarBehind = 0.005f;
constexpr float kDirectionalDistance = 10000;
constexpr float kSkyDistance = 10000;
constexpr float kGreyMaterial = 0.3f;
constexpr float kLightShare = 0.5f;
// Clears the low 12 bits of a type word before it is compared with the kind lists: 0x5003 is
// looked up as 0x5000.
constexpr uint32_t kKindMask = ~0xFFFu;

// D3DXVec3TransformCoord treats the point as (x, y, z, 1) and divides by w, so a translation is
// applied. A direction therefore has to be transformed as the difference of two points.
D3DXVECTOR3 Through(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Sets the pointer to null after the release, so releasing the same slot twice does nothing the
// second time.
template <class T> void ReleaseRef(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Whether OnWhat selects the part kind; -1 for an OnWhat that selects nothing at all.
int Qualifies(uint32_t typeWord, uint32_t onWhat) {
    // Compared with the whole word before the mask, so a forced part qualifies under any OnWhat,
    // even one that selects nothing.
    if (typeWord == kPartTypeForced) return 1;
    const uint32_t kind = typeWord & kKindMask;
    static constexpr uint32_t one[] = {0x5000, 0x11000, 0x13000};
    static constexpr uint32_t two[] = {0x2000, 0x3000, 0x5000, 0x6000, 0x11000, 0x13000};
    static constexpr uint32_t three[] = {0x2000, 0x3000, 0x5000, 0x6000,  0x8000,
                                         0x9000, 0xA000, 0xB000, 0x11000, 0x13000};
    auto in = [kind](const auto& list) {
        for (uint32_t k : list)
            if (k == kind) return 1;
        return 0;
    };
    switch (onWhat) {
    case 1:
        return in(one);
    case 2:
        return in(two);
    case 3:
        return in(three);
    default:
        // Differs from 0 on purpose: 0 makes ComputeLightBuffers skip the one part, -1 makes it
        // end its loop over the parts.
        return -1;
    }
}

// The render targets of one bake: the sample image, the light image, the result and the depth
// surface, reused by the parts of one object while their size stays the same. Default-pool
// resources never outlive the bake, so no device reset meets them.
struct BakeTargets {
    IDirect3DTexture9* sample = nullptr;
    IDirect3DTexture9* light = nullptr;
    IDirect3DTexture9* result = nullptr;
    IDirect3DSurface9* sampleSurface = nullptr;
    IDirect3DSurface9* lightSurface = nullptr;
    IDirect3DSurface9* resultSurface = nullptr;
    IDirect3DSurface9* depth = nullptr;
    UINT width = 0;
    UINT height = 0;

    ~BakeTargets() { Free(); }
    void Free() {
        ReleaseRef(sampleSurface);
        ReleaseRef(lightSurface);
        ReleaseRef(resultSurface);
        ReleaseRef(sample);
        ReleaseRef(light);
        ReleaseRef(result);
        ReleaseRef(depth);
        width = height = 0;
    }
    // Either makes the depth surface and all three textures at one size or leaves nothing behind.
    // After a failure the size is back at 0 x 0, so the caller can try again with a smaller one.
    bool Make(IDirect3DDevice9* d, UINT w, UINT h, D3DFORMAT colour, D3DFORMAT depthFormat) {
        // The width and height are set only once everything exists, so equal sizes mean that the
        // whole set can be used again. Its contents are those of the previous part.
        if (w == width && h == height && result) return true;
        Free();
        IDirect3DTexture9** textures[3] = {&sample, &light, &result};
        IDirect3DSurface9** surfaces[3] = {&sampleSurface, &lightSurface, &resultSurface};
        bool ok = SUCCEEDED(
            d->CreateDepthStencilSurface(w, h, depthFormat, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr));
        for (int i = 0; ok && i < 3; ++i)
            ok = SUCCEEDED(d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, colour, D3DPOOL_DEFAULT,
                                            textures[i], nullptr)) &&
                 SUCCEEDED((*textures[i])->GetSurfaceLevel(0, surfaces[i]));
        if (!ok) {
            Free();
            return false;
        }
        width = w;
        height = h;
        return true;
    }
};

// The lit-surface material: the part's material (grey without one) made opaque, white under a
// texture unless its colours are kept.
Material_* LitSurfaceMaterial(Object_& object, int32_t part) {
    // GetPartMaterial hands out a reference that is given back below. The texture pointer is
    // borrowed from that material, so the release has to wait until the new material has been
    // constructed.
    BYTE fromModel = 0;
    Material_* source = object.GetPartMaterial(part, &fromModel);
    D3DMATERIAL9 colours{{kGreyMaterial, kGreyMaterial, kGreyMaterial, 1},
                         {kGreyMaterial, kGreyMaterial, kGreyMaterial, 1},
                         {0, 0, 0, 1},
                         {0, 0, 0, 1},
                         1.0f};
    Texture_* texture = nullptr;
    if (source) {
        colours = source->d3dMaterial;
        texture = source->colorTexture;
        if (texture && !(source->flags & 1)) colours.Diffuse.r = colours.Diffuse.g = colours.Diffuse.b = 1.0f;
    }
    colours.Diffuse.a = 1.0f;
    auto* lit = new Material_(&colours, texture, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0);
    if (source) QVReleaseMaterial(&source);
    return lit;
}

// Gives each part a reference of its own to the material; null only drops what the parts hold. The
// grid and the quad serve one part after another, so ComputeLightBuffers clears them after each
// part.
void SetAllPartMaterials(Model_* model, Material_* material) {
    for (ModelPartEntry& part : model->parts) {
        if (part.material == material) continue;
        // The new reference is taken before the old one is dropped, and a part that already has
        // the material is left alone above, so the counts stay balanced.
        if (material) QVMaterialAddRef(material);
        if (part.material) QVReleaseMaterial(&part.material);
        part.material = material;
    }
}

// The sky colour of ambient occlusion for the part's material and the sky sums (diffuse, ambient).
void SkyColour(Object_& object, int32_t part, const float sums[6], float out[3]) {
    BYTE fromModel = 0;
    Material_* m = object.GetPartMaterial(part, &fromModel);
    float diffuse[3] = {kGreyMaterial, kGreyMaterial, kGreyMaterial};
    float ambient[3] = {kGreyMaterial, kGreyMaterial, kGreyMaterial};
    if (m) {
        const D3DMATERIAL9& c = m->d3dMaterial;
        // The diffuse colour of a textured material counts only when bit 0 of its flags is set;
        // otherwise the grey 0.3 stands in for it. The ambient colour is taken from the material
        // in both cases.
        const bool grey = m->colorTexture && !(m->flags & 1);
        diffuse[0] = grey ? kGreyMaterial : c.Diffuse.r;
        diffuse[1] = grey ? kGreyMaterial : c.Diffuse.g;
        diffuse[2] = grey ? kGreyMaterial : c.Diffuse.b;
        ambient[0] = c.Ambient.r;
        ambient[1] = c.Ambient.g;
        ambient[2] = c.Ambient.b;
        QVReleaseMaterial(&m);
    }
    // Entries 0 to 2 of the sums belong to diffuse, 3 to 5 to ambient. Diffuse 0.3 with a sum of
    // 0.5 and ambient 0.2 with a sum of 0.1 give 0.15 + 0.02 = 0.17.
    for (int i = 0; i < 3; ++i)
        out[i] = diffuse[i] * sums[i] + ambient[i] * sums[3 + i];
}

// A jitter component: the grid value, randomised beyond 3 x 3 samples by the platform's 15-bit
// rand (whose range the formula assumes).
float Jitter(int index, const ShadowSampling& s) {
    // With a single sample the step below would divide by zero.
    if (s.n == 1) return 0;
    const float step = s.spread / static_cast<float>(s.n - 1);
    const float grid = step * static_cast<float>(index);
    if (s.n <= 3) return grid;
    const float r = static_cast<float>(win_rand()) / 32768.0f;
    // Moves the grid value by up to half a step either way. With n = 4 and spread 0.3 the step is
    // 0.1, so index 2 lands between 0.15 and 0.25 instead of on 0.2.
    return (r - 0.5f) * step + grid;
}

// Everything one part's computation holds besides the targets.
struct PartBake {
    Object_& object;
    int32_t part;
    PartLightBuffer& record;
    Model_* grid;
    Model_* quad;
    // A copy of the caller's array, so that BakePart can take objects out for one light without
    // touching the caller's list.
    std::vector<Object_*> scene;
    UINT lightCount;
    Light_* const* lights;
    const float* lightScale;
    const LightBufOptions& options;
    BakeTargets& targets;
    bool failed = false; // a composition or accumulation failed
};

// Renders the scene from a view into the target with the bake's depth surface.
void RenderInto(RenderRequest& request, IDirect3DDevice9* d, IDirect3DSurface9* target,
                IDirect3DSurface9* depth, View_* view, uint32_t flags, std::vector<Object_*>& objects,
                Light_* light) {
    // Setting render target 0 also resets the viewport to the whole target, so no viewport has to
    // be set here.
    d->SetRenderTarget(0, target);
    d->SetDepthStencilSurface(depth);
    request.view = view;
    request.flags = flags;
    // The material drawing of the light-image pass reads the intensity as its fill factor: an
    // opaque occluder keeps 1 - intensity of the light.
    request.fillFactor = request.intensity;
    // A null light means a sky pass: the scene is then rendered with a light count of 0.
    Light_* one[1] = {light};
    RenderScene(&request, static_cast<UINT>(objects.size()), objects.data(), light ? 1 : 0,
                light ? one : nullptr);
}

// Steps 5 to 7 of a part: the lights' and the sky's passes into the result. False when the part
// failed.
bool BakePart(PartBake& b, IDirect3DDevice9* d, RenderRequest& request) {
    BakeTargets& t = b.targets;
    ModelPartEntry& part = b.object.model->parts[b.part];
    const UINT w = b.record.width, h = b.record.height;
    bool composed = false;
    // Failures are collected with &= instead of returning at once, because the changed light, the
    // triangle count and the two objects below have to be put back on every path.
    bool ok = true;

    // A buffer no light reaches is black rather than undefined.
    d->SetRenderTarget(0, t.resultSurface);
    d->SetDepthStencilSurface(t.depth);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

    const float share = b.options.AmbientOcclusion ? b.options.AmbientIntensity : kLightShare;
    float sky[6] = {};

    // The models span the unit square, and the inverse projection used as their world matrix lays
    // them exactly over the part's rectangle in the world.
    auto* gridObject = new Object_(b.grid, &b.record.inverseWorldProjection, nullptr, 0);
    auto* quadObject = new Object_(b.quad, &b.record.inverseWorldProjection, nullptr, 0);

    for (UINT li = 0; li < b.lightCount; ++li) {
        Light_* light = b.lights[li];
        if (!light) continue;
        // The light belongs to the scene and is changed in place for its passes. Both copies go
        // back at the end of the iteration; leaving the iteration before that would keep the light
        // dimmed for everything rendered later.
        const LightDesc saved = light->desc;
        const D3DXMATRIX savedTransform = *light->transform;
        // lightScale points to one factor shared by all lights, not to an array; null counts as 1.
        const float intensity = light->desc.colorScale * (b.lightScale ? *b.lightScale : 1.0f);
        LightDesc changed = saved;
        D3DCOLORVALUE& ambient = changed.light.Ambient;
        D3DCOLORVALUE& diffuse = changed.light.Diffuse;
        if (saved.useAmbient && b.options.AmbientOcclusion) {
            sky[3] += ambient.r * share * intensity;
            sky[4] += ambient.g * share * intensity;
            sky[5] += ambient.b * share * intensity;
            ambient.r *= (1 - share) * intensity;
            ambient.g *= (1 - share) * intensity;
            ambient.b *= (1 - share) * intensity;
        }
        // The sky's share of the diffuse light is added up here and taken from the light itself
        // below. With ambient occlusion, share 0.25, intensity 1 and diffuse 0.8, the sky gets 0.2
        // and the light keeps 0.6.
        if (saved.useDiffuse) {
            sky[0] += diffuse.r * share * intensity;
            sky[1] += diffuse.g * share * intensity;
            sky[2] += diffuse.b * share * intensity;
        }
        if (b.options.AmbientOcclusion) {
            diffuse.r *= 1 - share;
            diffuse.g *= 1 - share;
            diffuse.b *= 1 - share;
        }
        // A highlight depends on where the viewer stands, so it cannot be stored in a texture that
        // is seen from many places.
        changed.light.Specular.r = changed.light.Specular.g = changed.light.Specular.b = 0;
        light->desc = changed;

        // The lamp's own geometry does not shadow its light.
        std::vector<Object_*> casters = b.scene;
        // Entries are set to null in this light's own copy, so the same lamp still casts in the
        // passes of the other lights and of the sky.
        for (Object_*& o : casters)
            if (o && o->boundLight == light && o->model && o->model->points.empty()) o = nullptr;

        const bool directional = saved.light.Type == D3DLIGHT_DIRECTIONAL;
        const ShadowSampling s = ShadowSamplingFor(saved.auxValue, directional);
        // The weights of the n x n samples add up to 1: with n = 4 there are 16 samples of 0.0625
        // each.
        const float weight = 1.0f / static_cast<float>(s.n * s.n);
        const float weights[3] = {weight, weight, weight};

        const uint32_t triangles = part.triangleCount;
        // The part must not appear in images taken through its own rectangle, so it has no
        // triangles during the sample passes. The count has to be restored before the function
        // goes on to the surface pass.
        part.triangleCount = 0;
        bool lightImage = false;
        bool accumulated = false;
        // A directional light becomes a point far back along its direction, so the same plane test
        // and view code serve both kinds. Direction (0, -1, 0) gives (0, 10000, 0).
        const D3DXVECTOR3 position = directional ? D3DXVECTOR3(saved.light.Direction) * -kDirectionalDistance
                                                 : D3DXVECTOR3(saved.light.Position);
        for (int k = 0; k < s.n; ++k)
            for (int l = 0; l < s.n; ++l) {
                // Both components are computed before the tests below, so with more than 3 x 3
                // samples a skipped sample still advances the random sequence.
                const float jx = Jitter(k, s);
                const float jy = Jitter(l, s);
                if (!saved.auxFlag) continue;
                View_* view = nullptr;
                // No view means that the light is behind the plane or too close to it. The jitter
                // moves the eye parallel to the plane, so this distance test comes out the same
                // for every sample of the light.
                if (!b.object.CreatePartLightView(position, directional, D3DXVECTOR2(jx, jy), b.part,
                                                  *b.object.world, &view))
                    continue;
                request.intensity = b.options.Intensity;
                // Records that the light image was written for this light. Otherwise the texture
                // still holds an earlier light's image, and null is passed to the composition in
                // its place.
                lightImage = true;
                ++ThreadLightBakeCounts().lightSamples;
                // A single sample is rendered straight into the light image. Several go through
                // the sample image one at a time and are added up by the weighted quad below.
                RenderInto(request, d, s.n == 1 ? t.lightSurface : t.sampleSurface, t.depth, view,
                           kRenderModeLightImage, casters, light);
                view->Release();
                if (s.n > 1) {
                    // The flag is false for the first sample, because the light image still holds
                    // what an earlier light left in it.
                    ok &= DrawLightTextureQuad(t.lightSurface, nullptr, t.sample, weights, w, h,
                                               accumulated ? TRUE : FALSE);
                    accumulated = true;
                }
            }
        part.triangleCount = triangles;

        // The lit surface, multiplied by what the light reaches.
        request.lightScale = b.lightScale;
        ++ThreadLightBakeCounts().surfacePasses;
        // Light from one direction falls evenly on a plane, so four corners are enough for it.
        // Light from a position changes across the rectangle and gets the dense grid.
        std::vector<Object_*> surface{directional ? quadObject : gridObject};
        // Overwrites the sample image, which is free again once the samples have been added to the
        // light image. The plane view is the record's own, so the surface fills the same rectangle
        // as the light image.
        RenderInto(request, d, t.sampleSurface, t.depth, b.record.planeView, 1, surface, light);
        request.lightScale = nullptr;
        ok &= ComposeLightBufferImage(t.resultSurface, nullptr, w, h, composed ? TRUE : FALSE, t.sample,
                                      lightImage ? t.light : nullptr, nullptr);
        composed = true;
        light->desc = saved;
        *light->transform = savedTransform;
    }

    // Ambient occlusion.
    if (b.options.AmbientOcclusion) {
        // The sky passes run after the light loop because their colour needs the sums over all the
        // lights.
        float colour[3];
        SkyColour(b.object, b.part, sky, colour);
        const int n = SkyDirectionCount(w, h);
        const uint32_t triangles = part.triangleCount;
        // As in the light passes, the part itself must not stand in front of the sky.
        part.triangleCount = 0;
        float p = 0;
        bool accumulated = false;
        for (int j = 1; j <= n; ++j) {
            // Runs evenly from -1 at j = 1 to 1 at j = n. SkyDirectionCount returns at least 32,
            // so n - 1 is never 0.
            const float hh = 2.0f * static_cast<float>(j - 1) / static_cast<float>(n - 1) - 1.0f;
            const float theta = std::acos(hh);
            // At both ends hh is -1 or 1, so 1 - hh x hh is 0 and the step below would divide by
            // zero.
            if (j == 1 || j == n) {
                p = 0;
            } else {
                p += 3.6f / std::sqrt((1 - hh * hh) * static_cast<float>(n));
                while (p > 2 * std::numbers::pi_v<float>)
                    p -= 2 * std::numbers::pi_v<float>;
            }
            const D3DXVECTOR3 position =
                D3DXVECTOR3(std::sin(p) * std::cos(theta), std::sin(p) * std::sin(theta), std::cos(p)) *
                kSkyDistance;
            ++ThreadLightBakeCounts().skyDirections;
            View_* view = nullptr;
            if (!b.object.CreatePartLightView(position, true, D3DXVECTOR2(0, 0), b.part, *b.object.world,
                                              &view))
                continue;
            // The factor is 2 / n because directions behind the plane are skipped. If 32 of 64
            // directions lie in front, their 32 passes of 2/64 add up to the sky colour once.
            const float weight[3] = {2.0f / static_cast<float>(n) * colour[0],
                                     2.0f / static_cast<float>(n) * colour[1],
                                     2.0f / static_cast<float>(n) * colour[2]};
            request.intensity = b.options.Intensity;
            ++ThreadLightBakeCounts().skyPasses;
            // Uses the full scene, not a light's reduced list, so the geometry of lamps does block
            // the sky.
            RenderInto(request, d, t.sampleSurface, t.depth, view, kRenderModeLightImage, b.scene, nullptr);
            view->Release();
            ok &= DrawLightTextureQuad(t.lightSurface, nullptr, t.sample, weight, w, h,
                                       accumulated ? TRUE : FALSE);
            accumulated = true;
        }
        part.triangleCount = triangles;
        // If every direction was skipped, the light image still holds a light's picture and must
        // not be added to the result.
        if (accumulated) {
            ok &= ComposeLightBufferImage(t.resultSurface, nullptr, w, h, composed ? TRUE : FALSE, t.light,
                                          nullptr, nullptr);
            composed = true;
        }
    }
    gridObject->Release();
    quadObject->Release();
    return ok;
}

// The result into a managed texture on the record.
bool StoreResult(IDirect3DDevice9* d, PartLightBuffer& record, IDirect3DSurface9* result, D3DFORMAT format,
                 BYTE backFace) {
    // A managed texture survives a device reset, while the default-pool result has to be gone
    // before one.
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(
            d->CreateTexture(record.width, record.height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr)))
        return false;
    IDirect3DSurface9* level = nullptr;
    texture->GetSurfaceLevel(0, &level);
    // Source and destination have the same size, because the targets were made from the record's
    // width and height, so the texels are copied without filtering.
    const HRESULT hr = level ? D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, result, nullptr, nullptr,
                                                          D3DX_FILTER_NONE, 0)
                             : E_FAIL;
    ReleaseRef(level);
    if (FAILED(hr)) {
        texture->Release();
        return false;
    }
    // The old texture is dropped only after the copy has succeeded, so a failure leaves the record
    // as it was.
    if (record.texture) record.texture->Release();
    record.texture = new Texture_(nullptr, texture, nullptr, 0, 0, 0);
    // Takes the part out of the pending ones, so a later run with KeepExisting does not bake it
    // again.
    record.computed = 1;
    record.backFace = backFace;
    return true;
}

} // namespace

// The counts belong to the calling thread and keep growing from bake to bake; nothing in the bake
// resets them.
LightBakeCounts& ThreadLightBakeCounts() {
    thread_local LightBakeCounts counts;
    return counts;
}

// The harder the light, the fewer samples and the smaller the spread. Hardness 0.5 gives 4 x 4
// samples over 0.3; exactly 0.9 is not above the first limit and gives 2 x 2. The softest lights
// cost 64 scene renderings per part.
ShadowSampling ShadowSamplingFor(float hardness, bool directional) {
    if (directional || hardness > 0.9f) return {1, 0.1f};
    if (hardness > 0.8f) return {2, 0.1f};
    if (hardness > 0.6f) return {4, 0.2f};
    if (hardness > 0.4f) return {4, 0.3f};
    if (hardness > 0.2f) return {7, 0.4f};
    return {8, 0.6f};
}

// The longer side decides, and the limits themselves belong to the lower class: 256 gives 196
// directions, 257 gives 256. The callers divide by the count minus 1, so it must stay above 1.
int SkyDirectionCount(UINT width, UINT height) {
    const UINT m = width > height ? width : height;
    if (m > 256) return 256;
    if (m > 128) return 196;
    if (m > 64) return 128;
    if (m > 32) return 64;
    return 32;
}

// Builds a view from the light whose frustum passes exactly through the part's rectangle, so the
// image lies over the light buffer texel for texel. On success the caller owns the view and
// releases it; false means that there is nothing to render from this light.
bool Object_::CreatePartLightView(const D3DXVECTOR3& light, bool directional, const D3DXVECTOR2& jitter,
                                  int32_t partIndex, const D3DXMATRIX& worldMatrix, View_** view) {
    *view = nullptr;
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= lightBuffers.size() || !lightBuffers[partIndex])
        return false;
    const PartLightBuffer& record = *lightBuffers[partIndex];
    const ModelPartEntry& part = model->parts[partIndex];
    const D3DXMATRIX& planeToWorld = record.inverseWorldProjection;
    const D3DXVECTOR3 origin = Through(planeToWorld, {0, 0, 0});
    // A planar normal shorter than 0.0001 counts as unset, and the normal of the mirror plane is
    // used instead.
    D3DXVECTOR3 normal = part.planarNormal;
    if (D3DXVec3LengthSq(&normal) < kFlatNormalLength)
        normal = D3DXVECTOR3(part.mirrorPlane.a, part.mirrorPlane.b, part.mirrorPlane.c);
    // Subtracting the transformed origin removes the translation and leaves only the direction.
    D3DXVECTOR3 n = Through(worldMatrix, normal) - Through(worldMatrix, {0, 0, 0});
    D3DXVec3Normalize(&n, &n);
    // The signed distance of the light from the part's plane, positive on the side the normal
    // points to.
    const float d = D3DXVec3Dot(&n, &light) - D3DXVec3Dot(&n, &origin);
    // Written as a negated comparison so that a distance that is not a number is rejected too.
    if (!(d >= kFrontDistance)) return false;
    const D3DXVECTOR3 u = Through(planeToWorld, {1, 0, 0}) - origin;
    const D3DXVECTOR3 v = Through(planeToWorld, {0, 1, 0}) - origin;
    const float lu = D3DXVec3Length(&u), lv = D3DXVec3Length(&v);
    // A rectangle without width or height would cause a division by zero below.
    if (!(lu > 0) || !(lv > 0)) return false;
    // Dividing by the side lengths turns the jitter into world units: a jitter of 0.2 moves the
    // eye by 0.2 whether the side is 1 or 50 long.
    const D3DXVECTOR3 eye = light + u * (jitter.x / lu) + v * (jitter.y / lv);
    // The foot of the perpendicular from the eye to the plane. The eye moved parallel to the
    // plane, so its distance is still d.
    const D3DXVECTOR3 foot = eye - n * d;
    const D3DXVECTOR3 f = Through(record.worldProjection, foot);
    // The near plane stays in front of the eye also for a directional light close to the plane.
    ViewDesc desc{};
    desc.eye = eye;
    desc.target = foot;
    desc.up = v / lv;
    // The extents are the rectangle's edges measured from the foot in world units. With a width of
    // 4 and f.x = 0.25 they run from -1 to 3. With f.x = 1.5 they run from -6 to -2, an off-centre
    // frustum for a light beside the part.
    desc.extents.left = -f.x * lu;
    desc.extents.right = desc.extents.left + lu;
    desc.extents.bottom = -f.y * lv;
    desc.extents.top = desc.extents.bottom + lv;
    desc.baseExtents = desc.extents;
    // With d = 9000 a directional light gets a near plane at 8800, which keeps the depth range
    // short. With d = 50 the difference is negative and 0.01 is used.
    desc.nearPlane = directional ? std::max(d - kDirectionalReach, kFrontDistance) : kFrontDistance;
    desc.farPlane = d - kFarBehind;
    // Directional lights use a perspective view as well; from 10000 units away the rays are almost
    // parallel.
    desc.orthographic = 0;
    return SUCCEEDED(CloneView(&desc, view)) && *view;
}

// Works in two passes over the parts: first each planar part gets a record with its light
// coordinates, then the pending records are baked one by one. S_FALSE means that there was nothing
// to work with, E_ABORT that the progress callback returned false.
HRESULT Object_::ComputeLightBuffers(Model_* grid, Model_* quad, UINT objectIndex, UINT objectCount,
                                     Object_* const* objects, UINT lightCount, Light_* const* lights,
                                     const float* lightScale, const LightBufOptions& options,
                                     bool (*progress)(float, void*), void* context) {
    const float perObject = objectCount ? 1.0f / static_cast<float>(objectCount) : 1.0f;
    // Object 1 of 4 starts at 0.25.
    if (progress && !progress(static_cast<float>(objectIndex) * perObject, context)) return E_ABORT;
    if (!lightCount || !lights) return S_FALSE;
    if (options.OnWhat == 0) return S_OK;
    MakeCurrent();
    DeviceSpecificModelData_* data = model->MainData();
    if (!data || data->meshes.empty()) return S_FALSE;
    // The back-face copies are made again from the new light coordinates.
    for (QPXMesh_* section : data->meshes) {
        if (!section) continue;
        ReleaseRef(section->backFaceBuffer);
        for (SectionStateBuffers& state : section->stateBuffers)
            ReleaseRef(state.backFace);
    }
    ApplyPartOverrides(PartOverrideList::LightBuffer);
    // The destructor takes the overrides back on each of the returns below.
    struct Restore {
        Object_* o;
        ~Restore() { o->RestorePartOverrides(PartOverrideList::LightBuffer); }
    } restore{this};

    {
        LockedMeshBuffers vertices, indices;
        const QPXMesh_* locked = nullptr;
        for (size_t p = 0; p < model->parts.size(); ++p) {
            const auto index = static_cast<int32_t>(p);
            if (lightBuffers[p]) {
                // A kept record that was never computed, as after an abort, stays pending and is
                // baked in the second pass.
                if (options.KeepExisting) continue;
                ReleasePartLightBuffer(index);
            }
            const ModelPartEntry& part = model->parts[p];
            if (!part.hasMirrorPlane) continue;
            QPXMesh_* section = part.meshIndex < data->meshes.size() ? data->meshes[part.meshIndex] : nullptr;
            // Neighbouring parts often share a section, so its locks are held until a part with
            // another section comes.
            if (section != locked) {
                UnlockMeshSection(&vertices);
                UnlockMeshSection(&indices);
                locked = nullptr;
                if (section && LockMeshSection(section, &vertices, false, true, false)) {
                    // A section counts as locked only when both its vertices and its indices are;
                    // if the second lock fails, the first is undone. The next part of that section
                    // then tries again.
                    if (LockMeshSection(section, &indices, true, false, true))
                        locked = section;
                    else
                        UnlockMeshSection(&vertices);
                }
            }
            lightBuffers[p] = new PartLightBuffer{};
            // A part whose section could not be locked or whose projection fails loses its new
            // record at once, so the second pass does not see it.
            if (!locked || !ProjectPartToLightBuffer(*this, index, static_cast<int32_t>(options.Resolution),
                                                     model->stride, const_cast<BYTE*>(vertices.vertices),
                                                     indices.indices, *lightBuffers[p]))
                ReleasePartLightBuffer(index);
        }
        // The buffers have to be unlocked before the second pass draws from them.
        UnlockMeshSection(&vertices);
        UnlockMeshSection(&indices);
    }

    auto pending = [&](size_t p) {
        return lightBuffers[p] && !lightBuffers[p]->computed && model->parts[p].hasMirrorPlane;
    };
    int steps = 0;
    // Counts pending parts whether or not OnWhat selects them. The step below is raised before
    // that test too, so the fraction ends at 1.
    for (size_t p = 0; p < model->parts.size(); ++p)
        if (pending(p)) ++steps;

    AllGlobals_* engine = CurrentEngine();
    IDirect3DDevice9* d = engine ? engine->MainDevice() : nullptr;
    BakeTargets targets;
    bool failed = false;
    int step = 0;
    for (size_t p = 0; p < model->parts.size(); ++p) {
        if (!pending(p)) continue;
        const int q = Qualifies(model->parts[p].typeWord, options.OnWhat);
        if (q < 0) return failed ? E_FAIL : S_OK;
        ++step;
        if (!q) continue;
        // After a failed part no further one is baked. The parts finished before it keep their
        // pictures.
        if (failed) return E_FAIL;
        // For object 1 of 2 and step 1 of 4 this reports (0.25 + 1) x 0.5 = 0.625. An abort leaves
        // the remaining records in place but not computed.
        if (progress && !progress((static_cast<float>(step) / static_cast<float>(steps) +
                                   static_cast<float>(objectIndex)) *
                                      perObject,
                                  context))
            return E_ABORT;
        if (!d) return E_FAIL;

        // The part. 1. and 2.
        const auto index = static_cast<int32_t>(p);
        PartLightBuffer& record = *lightBuffers[p];
        Material_* lit = LitSurfaceMaterial(*this, index);
        SetAllPartMaterials(grid, lit);
        SetAllPartMaterials(quad, lit);
        // Declared inside the loop so that the window is destroyed at the end of the iteration,
        // after the back buffer made on it has been released.
        CQVBackBWnd window(static_cast<int32_t>(record.width), static_cast<int32_t>(record.height));
        BackBuffer_* backBuffer = nullptr;
        bool ok = window.Window() && SUCCEEDED(CreateBackBuffer(window.Window(), &backBuffer, nullptr)) &&
                  backBuffer && SUCCEEDED(FitDevicesToBackBuffer(backBuffer, nullptr));
        // The devices are sized before the default-pool targets exist, so no reset meets them.
        SavedTargets saved(d);
        D3DFORMAT colourFormat = D3DFMT_A8R8G8B8, depthFormat = D3DFMT_D24S8;
        saved.Formats(&colourFormat, &depthFormat);
        if (ok && !targets.Make(d, record.width, record.height, colourFormat, depthFormat)) {
            // One retry at half the size, never below 1: 1024 x 512 becomes 512 x 256. The record
            // takes the new size because BakePart and StoreResult read it from there.
            record.width = record.width / 2 ? record.width / 2 : 1;
            record.height = record.height / 2 ? record.height / 2 : 1;
            ok = targets.Make(d, record.width, record.height, colourFormat, depthFormat);
        }
        if (ok) {
            RenderRequest request{};
            request.backBuffer = backBuffer;
            request.view = record.planeView;
            request.noPresent = 1;
            PartBake bake{*this,      index,  record,
                          grid,       quad,   std::vector<Object_*>(objects, objects + objectCount),
                          lightCount, lights, lightScale,
                          options,    targets};
            // This failure sets failed and not ok, so the record survives without a picture. A
            // part whose window, back buffer or targets could not be made loses its record below.
            if (!record.planeView || !BakePart(bake, d, request)) failed = true;
        }
        saved.Restore();
        // A failed part keeps no picture and stays not computed.
        if (ok && !failed &&
            !StoreResult(d, record, targets.resultSurface, colourFormat,
                         model->parts[p].renderState.backFace))
            failed = true;
        // The shared models drop their references first; the one from LitSurfaceMaterial goes
        // after them.
        SetAllPartMaterials(grid, nullptr);
        SetAllPartMaterials(quad, nullptr);
        QVReleaseMaterial(&lit);
        if (backBuffer) QVReleaseBackBuffer(&backBuffer);
        if (!ok) {
            ReleasePartLightBuffer(index);
            return E_FAIL;
        }
    }
    return failed ? E_FAIL : S_OK;
}

// Hands out both models, one reference each for the caller to release, or neither.
HRESULT BuildLightBufferModels(Model_** gridOut, Model_** quadOut) {
    if (!gridOut || !quadOut) return E_INVALIDARG;
    *gridOut = *quadOut = nullptr;
    constexpr UINT n = kLightGridSide;
    std::vector<ShortVertex> vertices(size_t{n} * n);
    for (UINT i = 0; i < n; ++i)
        for (UINT j = 0; j < n; ++j) {
            const float x = static_cast<float>(j) / (n - 1);
            const float y = static_cast<float>(i) / (n - 1);
            // Position and texture coordinates are the same numbers from 0 to 1, so a point of the
            // rectangle is also its place in the light buffer.
            vertices[size_t{i} * n + j] = {{x, y, 0}, x, y};
        }
    std::vector<uint32_t> indices;
    indices.reserve(size_t{6} * (n - 1) * (n - 1));
    for (UINT i = 0; i + 1 < n; ++i)
        for (UINT j = 0; j + 1 < n; ++j) {
            const uint32_t k = i * n + j;
            // Two triangles per cell with the same winding. The first cell gives (0, 1, n) and (1,
            // n + 1, n).
            indices.insert(indices.end(), {k, k + 1, k + n, k + 1, k + n + 1, k + n});
        }
    Model_* grid = BuildOnePartModel(vertices, indices, ModelPartEntry{});
    Model_* quad =
        BuildOnePartModel({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{1, 1, 0}, 1, 1}},
                          {0, 1, 2, 1, 3, 2}, ModelPartEntry{});
    // One model may exist although the other failed; it is released so that nothing is leaked.
    if (!grid || !quad) {
        if (grid) grid->Release();
        if (quad) quad->Release();
        return E_FAIL;
    }
    *gridOut = grid;
    *quadOut = quad;
    return S_OK;
}

HRESULT ComputeSceneLightBuffers(const LightBufferJob* job) {
    if (!job) return E_INVALIDARG;
    // Checked before the pointers, so an empty job succeeds even without objects or options.
    if (job->objectCount == 0) return S_OK;
    if (!job->objects || !job->options) return E_INVALIDARG;
    // A copy, because the environment may replace values below and the caller's record must stay
    // unchanged.
    LightBufOptions options = *job->options;
    Model_* grid = nullptr;
    Model_* quad = nullptr;
    if (FAILED(BuildLightBufferModels(&grid, &quad))) return E_FAIL;
    // Local copies, because BuildEnvironmentLights receives their addresses and may put another
    // list in their place. The same two variables go to ReleaseEnvironmentLights at the end.
    UINT lightCount = job->lightCount;
    Light_* const* lights = job->lights;
    const LightingEnvironment* environment = options.environment;
    BuildEnvironmentLights(kBakeLightSet, environment, options.view, job->objectCount, job->objects,
                           &lightCount, &lights);
    // An environment overrides only these three values; OnWhat, Resolution and KeepExisting still
    // come from the job.
    if (environment) {
        options.Intensity = environment->bakeIntensity;
        options.AmbientIntensity = environment->bakeAmbientIntensity;
        options.AmbientOcclusion = environment->bakeAmbientOcclusion ? 1 : 0;
    }
    HRESULT result = S_OK;
    for (UINT i = 0; i < job->objectCount; ++i) {
        Object_* object = job->objects[i];
        // A null entry still takes its share of the progress, since the share follows from the
        // index and the full count.
        if (!object) continue;
        const HRESULT hr =
            object->ComputeLightBuffers(grid, quad, i, job->objectCount, job->objects, lightCount, lights,
                                        job->lightScale, options, job->progress, job->context);
        // An abort leaves the loop with break, not return, so the lights and models below are
        // still released. It also replaces an E_FAIL from an earlier object.
        if (hr == E_ABORT) {
            result = E_ABORT;
            break;
        }
        // One failed object does not stop the others, but the job as a whole then reports E_FAIL.
        // S_FALSE from an object counts as success.
        if (FAILED(hr)) result = E_FAIL;
    }
    ReleaseEnvironmentLights(kBakeLightSet, environment, options.view, job->objectCount, job->objects,
                             &lightCount, &lights);
    grid->Release();
    quad->Release();
    return result;
}
