// Rendering a scene: RenderScene draws one render request with its objects and lights (lights of
// a lighting environment, mirror planes grouped into extra passes, render to texture), and the
// scene pass draws the scene once into every part of the request's back buffer (culling, models
// by alternative and level of detail, instance groups, near and far fitted to the objects, clears
// by mode, background, opaque objects, planar shadows, translucent objects back to front, light
// effects, overlay, then present or capture).
#pragma once

#include "engine/render/render_request.h"

#include <vector>

class BackBuffer_;
class Light_;
class Material_;
class Model_;
class Object_;
class View_;

// What a capture callback receives for one part; the pixels are valid during the call only.
struct CaptureInfo {
    int32_t partIndex;
    int32_t partCount;
    RECT backBufferRect; // screen rectangle of the back buffer
    RECT partRect;       // screen rectangle of the part
    D3DFORMAT format;
    int32_t pitch;
    void* bits;
};

// A mirror surface in view: one part of one object, its plane in world space (the eye on its
// positive side) and the coplanar group it belongs to (numbers from 2, the stencil reference of
// its pass). The material's opacity and flags are kept to be put back after the passes.
struct MirrorRecord {
    Object_* object = nullptr;
    int32_t part = 0;
    D3DXPLANE plane{0, 0, 0, 0};
    int32_t group = 0;
    bool grouped = false;
    Material_* material = nullptr;
    float opacity = 1.0f;
    uint32_t flags = 0;
};
using MirrorRecords = std::vector<MirrorRecord>;

// Per part: the target and depth surface the device had, and the lockable target and depth
// surface the part is drawn into (one reference each).
struct CaptureSurfaces {
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
};
using CaptureList = std::vector<CaptureSurfaces>;

// Coplanar mirrors: normals closer than this in dot product, distances closer than this.
constexpr float kMirrorGroupDot = 0.999f;
constexpr float kMirrorGroupDistance = 0.005f;
constexpr int32_t kFirstMirrorGroup = 2;
// The near and far planes fitted to the visible objects stay within these.
constexpr float kFittedNearMin = 0.05f;
constexpr float kFittedFarMax = 1000.0f;

// A device's render target 0 and depth surface, taken while the scene draws into others and put
// back by Restore; the references go with it.
class SavedTargets {
public:
    explicit SavedTargets(IDirect3DDevice9* device) : device_(device) {
        device_->GetRenderTarget(0, &target_);
        device_->GetDepthStencilSurface(&depth_);
    }
    ~SavedTargets() {
        if (target_) target_->Release();
        if (depth_) depth_->Release();
    }
    SavedTargets(const SavedTargets&) = delete;
    SavedTargets& operator=(const SavedTargets&) = delete;
    IDirect3DSurface9* depth() const { return depth_; }
    // The formats of the two surfaces; the given defaults where a surface is missing.
    void Formats(D3DFORMAT* colour, D3DFORMAT* depth) const {
        D3DSURFACE_DESC desc{};
        if (target_ && SUCCEEDED(target_->GetDesc(&desc))) *colour = desc.Format;
        if (depth_ && SUCCEEDED(depth_->GetDesc(&desc))) *depth = desc.Format;
    }
    void Restore() {
        device_->SetRenderTarget(0, target_);
        device_->SetDepthStencilSurface(depth_);
    }

private:
    IDirect3DDevice9* device_;
    IDirect3DSurface9* target_ = nullptr;
    IDirect3DSurface9* depth_ = nullptr;
};

// E_FAIL before engine start, E_INVALIDARG without request, back buffer or view; else the result
// of the last scene pass (0 when only mirror planes were counted). Null objects are skipped; the
// lights may be null with count 0.
HRESULT RenderScene(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                    Light_* const* lights);

// One pass over every part of the request's back buffer: 0, or E_FAIL when a device could not be
// resized or reset or the capture surfaces could not be made. mirrorPlane and pass number describe
// a mirror pass; the mirror records and the capture list may be null; final marks the last pass
// of a sequence.
HRESULT ScenePass(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                  Light_* const* lights, const D3DXPLANE* mirrorPlane, int32_t passNumber,
                  MirrorRecords* mirrors, CaptureList* captures, bool final);

// Resizes the devices of the back buffer's parts (and the default device) that are marked for it,
// then rebuilds the parts; E_FAIL when a resize failed. Nothing is done when none is marked.
HRESULT FitDevicesToBackBuffer(BackBuffer_* backBuffer, CaptureList* captures);

// Writes the group number of each record of this object into its part's mirror group.
void TagMirrorGroups(Object_* object, const MirrorRecords* mirrors);

// Whether the object's part is a mirror the request accepts, seen from the eye (object space; null
// for any eye); its material (the object's override, else the part's) goes to material when given.
bool IsPartMirror(Object_* object, int32_t part, const RenderRequest* request, const D3DXVECTOR3* eye,
                  Material_** material);

// Which light set of a lighting environment is used.
constexpr int kSceneLightSet = 0;
constexpr int kBakeLightSet = 1;

// Replaces the caller's light list by the lights of the environment (nothing without one) and
// scales the objects' material colours by the set's parameters. The built array belongs to the
// call and goes with ReleaseEnvironmentLights (same arguments), which also undoes the scaling.
void BuildEnvironmentLights(int set, const LightingEnvironment* environment, View_* view, UINT objectCount,
                            Object_* const* objects, UINT* lightCount, Light_* const** lights);
void ReleaseEnvironmentLights(int set, const LightingEnvironment* environment, View_* view, UINT objectCount,
                              Object_* const* objects, UINT* lightCount, Light_* const** lights);

// The sun direction of an environment: its given direction, else from azimuth (plus its offset)
// and elevation.
D3DXVECTOR3 SunDirection(const LightingEnvironment& environment);
// The fill light's direction for a sun direction.
D3DXVECTOR3 FillDirection(const D3DXVECTOR3& sun);

// Instance groups: the object joins the first group of the model whose leader it can be drawn
// with (true), or leads a new one (false).
bool JoinInstanceGroup(Model_* model, Object_* object);
// Whether two objects of one model can be drawn as one instance batch.
bool SameInstanceAttributes(const Model_& model, const Object_& a, const Object_& b);

// The object and part under a screen point of the request's back buffer (screen coordinates),
// the nearest of all objects' hits; of equal distances the earlier object's. E_FAIL before engine
// start; E_INVALIDARG without request, back buffer, view, hit flag or point. Without a hit the
// indices, barycentrics and texture coordinates are 0 and the material null; info and hit point
// are written only on a hit. The material carries one reference for the caller.
HRESULT PickScene(RenderRequest* request, UINT objectCount, Object_* const* objects, const POINT* point,
                  BYTE opaqueOnly, BYTE* hit, int32_t* objectIndex, int32_t* part, int32_t* face,
                  float* barycentrics, float* texCoords, Material_** material, int32_t* info,
                  D3DXVECTOR3* hitPoint);

// Draws one object alone into every part of the back buffer, lit by a white directional light
// from the view's eye towards the origin, on the clear colour (as the impostor builder photographs
// objects). E_FAIL for modes above 5 (before anything else) and before engine start; E_INVALIDARG
// without back buffer, view or object; E_FAIL when a device could not be resized or reset. Parts
// of a lost device are skipped.
HRESULT RenderSingleObject(BackBuffer_* backBuffer, View_* view, uint32_t mode, D3DCOLOR clearColour,
                           Object_* object);
