// RenderScene: the flat entry that turns a render request with its objects and lights into a
// picture: lights and fog of a lighting environment, mirror planes grouped into passes, render to
// texture, and the mirror tests the scene pass shares.
#include "engine/render/render_scene.h"

#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/texture.h"
#include "engine/scene/view.h"
#include "platform/base/entry_guard.h"
#include "platform/d3dx9/d3dx9tex.h"

#include <cmath>

namespace {

// IsPartMirror lets a material with this flag mirror from either side: it skips the test of which
// side of the plane the eye is on.
constexpr uint32_t kTwoSided = kMaterialFlag4;

// Nulls the caller's variable as well, so a second call on it does nothing; a null surface is
// accepted.
void Release(IDirect3DSurface9*& surface) {
    if (surface) surface->Release();
    surface = nullptr;
}

// Draws once with the caller's flags less the mirror bit.
HRESULT DrawOnce(RenderRequest& r, UINT objectCount, Object_* const* objects, UINT lightCount,
                 Light_* const* lights) {
    // The request is the caller's own record, so the changed flags are put back once the pass has
    // run.
    const uint32_t flags = r.flags;
    r.flags = flags & ~kRenderMirrors;
    const HRESULT hr =
        ScenePass(&r, objectCount, objects, lightCount, lights, nullptr, 0, nullptr, nullptr, true);
    r.flags = flags;
    return hr;
}

// Render-to-texture mode: the scene drawn into a new texture of the one part's size.
HRESULT RenderToTexture(RenderRequest& r, UINT objectCount, Object_* const* objects, UINT lightCount,
                        Light_* const* lights) {
    // Kept in a local because the field itself is nulled for the inner rendering. The caller's
    // pointer is cleared before the first check, so every early return leaves null there.
    Texture_** out = r.outTexture;
    *out = nullptr;
    // One texture can only hold one part, so a back buffer with no part or with several is
    // refused.
    if (r.backBuffer->parts.size() != 1) return E_FAIL;
    BackBufferPart_* part = r.backBuffer->parts[0];
    IDirect3DDevice9* d = part->device ? part->device->d3dDevice : nullptr;
    if (!d) return E_FAIL;
    // The texture takes the size of the part's tile, not of the whole picture: a tile from left
    // 100 to right 740 gives a width of 640.
    const auto w = static_cast<UINT>(part->tileRect.right - part->tileRect.left);
    const auto h = static_cast<UINT>(part->tileRect.bottom - part->tileRect.top);
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                nullptr)))
        return E_FAIL;
    // Must be taken before the targets are changed below, so that Restore can bring back what was
    // bound.
    SavedTargets saved(d);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* depth = nullptr;
    D3DSURFACE_DESC depthDesc{};
    // Only the fallback for a device without a bound depth surface; otherwise the bound surface's
    // format is used. The new surface is not multisampled, because Direct3D 9 wants target and
    // depth to agree and a texture level has no multisampling.
    depthDesc.Format = D3DFMT_D24S8;
    if (saved.depth()) saved.depth()->GetDesc(&depthDesc);
    texture->GetSurfaceLevel(0, &level);
    d->CreateDepthStencilSurface(w, h, depthDesc.Format, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr);
    d->SetRenderTarget(0, level);
    d->SetDepthStencilSurface(depth);
    // These fields are changed for the inner call only. Nulling outTexture matters most: with it
    // still set, RenderScene would come straight back here and recurse without end.
    const BYTE noPresent = r.noPresent;
    const CaptureCallback callback = r.captureCallback;
    // The part's texture is held here during the inner call, since RenderMirrorBackgrounds
    // releases whatever it finds in the parts.
    IDirect3DTexture9* background = part->backgroundTexture;
    r.noPresent = 1;
    r.captureCallback = nullptr;
    r.outTexture = nullptr;
    part->backgroundTexture = nullptr;
    // The full entry is used again, so environment lights, fog and mirrors are built inside it;
    // the outer call branched off before building them. It runs with the engine lock already held
    // by this thread.
    HRESULT result = RenderScene(&r, objectCount, objects, lightCount, lights);
    r.noPresent = noPresent;
    r.captureCallback = callback;
    r.outTexture = out;
    // The inner call may have rebuilt the parts (a device was resized); the texture it left goes.
    if (!r.backBuffer->parts.empty() && r.backBuffer->parts[0] == part) {
        // The inner call may have left a texture of its own in the part; it is released before the
        // saved one takes its place.
        if (part->backgroundTexture) part->backgroundTexture->Release();
        part->backgroundTexture = background;
    } else if (background) {
        // The part is no longer the first one, so its pointer is not followed; the saved texture
        // has no owner left and is released here.
        background->Release();
    }
    if (!r.managedTextureCopy) {
        *out = new Texture_(nullptr, texture, nullptr, 0, 0, 0);
        // The new Texture_ now holds the reference; nulling the local keeps the release at the end
        // from dropping it.
        texture = nullptr;
    } else {
        IDirect3DTexture9* copy = nullptr;
        // Direct3D 9 allows no render target in the managed pool, hence a second, ordinary
        // texture. A managed texture survives a device reset, which one in the default pool does
        // not.
        result = d->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &copy, nullptr);
        if (SUCCEEDED(result)) {
            IDirect3DSurface9* to = nullptr;
            copy->GetSurfaceLevel(0, &to);
            // Both surfaces have the same size and format, so no filter is needed and texels are
            // copied one to one.
            result = D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, level, nullptr, nullptr,
                                                D3DX_FILTER_NONE, 0);
            if (to) to->Release();
            if (SUCCEEDED(result)) {
                *out = new Texture_(nullptr, copy, nullptr, 0, 0, 0);
                result = S_OK;
            } else {
                copy->Release();
            }
        }
    }
    // The device gets its own targets back before the local references to the temporary ones are
    // dropped.
    saved.Restore();
    Release(level);
    Release(depth);
    // Still set only on the managed path, where the render target was just the source of the copy.
    if (texture) texture->Release();
    return result;
}

// The mirrors of the scene as records, grouped into coplanar groups; the group planes in order.
void CollectMirrors(RenderRequest& r, UINT objectCount, Object_* const* objects, MirrorRecords& records,
                    std::vector<D3DXPLANE>& groupPlanes, UINT& translucentCount) {
    D3DXVECTOR3 eye;
    r.view->GetCamera(&eye, nullptr, nullptr);
    translucentCount = 0;
    for (UINT i = 0; i < objectCount; ++i) {
        Object_* object = objects[i];
        if (!object || !object->model) continue;
        D3DXVECTOR3 local;
        // The planes of the parts are in object space, so the eye is brought there for the side
        // test in IsPartMirror.
        D3DXVec3TransformCoord(&local, &eye, object->inverseWorld);
        // Stays in force while the parts are examined and is undone after the part loop; the
        // continue statements in that loop skip a part, not the undoing.
        object->ApplyPartOverrides(PartOverrideList::Scene);
        D3DXMATRIX inverseTranspose;
        // A plane is transformed by the inverse transpose of the world matrix, which is the
        // transpose of inverseWorld. For an object moved by 5 along z, the plane (0, 0, 1, 0)
        // becomes (0, 0, 1, -5).
        D3DXMatrixTranspose(&inverseTranspose, object->inverseWorld);
        for (int32_t p = 0; p < object->model->PartCount(); ++p) {
            ModelPartEntry& part = object->model->parts[static_cast<size_t>(p)];
            // Clears the group left by an earlier picture, also for parts that are no mirror now;
            // TagMirrorGroups writes the new groups from the records.
            part.renderState.mirrorGroup = 0;
            Material_* material = nullptr;
            if (!IsPartMirror(object, p, &r, &local, &material)) continue;
            MirrorRecord record;
            record.object = object;
            record.part = p;
            D3DXPlaneTransform(&record.plane, &part.mirrorPlane, &inverseTranspose);
            record.material = material;
            // Opacity and flags are the material's values before the mirror passes change them;
            // RenderScene writes them back from here.
            record.opacity = material ? material->d3dMaterial.Diffuse.a : 1.0f;
            record.flags = material ? material->flags : 0;
            // Turns the plane so that the eye is on its positive side. With the eye at z = 10, the
            // plane (0, 0, -1, 5) gives -5 and becomes (0, 0, 1, -5). Two-sided mirrors in one
            // plane but facing opposite ways can thus share a group.
            if (D3DXPlaneDotCoord(&record.plane, &eye) < 0) record.plane = -record.plane;
            if (record.opacity < 1.0f) ++translucentCount;
            records.push_back(record);
        }
        object->RestorePartOverrides(PartOverrideList::Scene);
    }
    // Groups are numbered in the order their planes are stored, so groupPlanes[g] belongs to group
    // kFirstMirrorGroup + g. RenderWithMirrors relies on this when it numbers its passes.
    int32_t next = kFirstMirrorGroup;
    for (size_t a = 0; a < records.size(); ++a) {
        if (records[a].grouped) continue;
        MirrorRecord& first = records[a];
        first.grouped = true;
        first.group = next;
        groupPlanes.push_back(first.plane);
        for (size_t b = a + 1; b < records.size(); ++b) {
            MirrorRecord& other = records[b];
            if (other.grouped) continue;
            // For unit normals this is the cosine of the angle between them. Later records are
            // compared with the first of the group only, so its plane stands for all of them.
            const float dot =
                first.plane.a * other.plane.a + first.plane.b * other.plane.b + first.plane.c * other.plane.c;
            if (dot > kMirrorGroupDot && std::fabs(first.plane.d - other.plane.d) < kMirrorGroupDistance) {
                other.grouped = true;
                other.group = next;
            }
        }
        ++next;
    }
}

// List and count change together; the zero count also ends the part loop of
// RenderMirrorBackgrounds.
void DropTranslucent(MirrorRecords& records, UINT& translucentCount) {
    std::erase_if(records, [](const MirrorRecord& m) { return m.opacity < 1.0f; });
    translucentCount = 0;
}

// Renders the scene with its opaque mirrors into each part's background texture, so that a
// translucent mirror can be composited over what lies behind it. False when the translucent
// mirrors had to be given up and no mirror is left.
bool RenderMirrorBackgrounds(RenderRequest& r, UINT objectCount, Object_* const* objects, UINT lightCount,
                             Light_* const* lights, MirrorRecords& records, UINT& translucentCount) {
    // Done even when there is no translucent mirror, so that no texture of an earlier picture is
    // left in a part.
    for (BackBufferPart_* part : r.backBuffer->parts)
        if (part->backgroundTexture) {
            part->backgroundTexture->Release();
            part->backgroundTexture = nullptr;
        }
    if (translucentCount == 0) return true;
    // A copy, so the loop and the busy flags below do not depend on the back buffer's own list
    // during the inner renderings.
    const std::vector<BackBufferPart_*> parts = r.backBuffer->parts;
    for (BackBufferPart_* part : parts) {
        if (translucentCount == 0) break;
        IDirect3DDevice9* d = part->device ? part->device->d3dDevice : nullptr;
        if (!d) continue;
        const auto w = static_cast<UINT>(part->tileRect.right - part->tileRect.left);
        const auto h = static_cast<UINT>(part->tileRect.bottom - part->tileRect.top);
        if (FAILED(d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &part->backgroundTexture, nullptr))) {
            part->backgroundTexture = nullptr;
            // One failure gives up the translucent mirrors for all parts. If opaque ones remain,
            // the result is still true and the mirror passes go on without the others.
            DropTranslucent(records, translucentCount);
            if (records.empty()) return false;
            continue;
        }
        SavedTargets saved(d);
        IDirect3DSurface9* depth = nullptr;
        D3DSURFACE_DESC desc{};
        if (saved.depth()) saved.depth()->GetDesc(&desc);
        // A multisampled depth surface cannot be used with the plain texture as target, so a plain
        // one of the same size and format is made. Otherwise the bound depth surface serves.
        if (saved.depth() && desc.MultiSampleType != D3DMULTISAMPLE_NONE &&
            FAILED(d->CreateDepthStencilSurface(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE, 0,
                                                FALSE, &depth, nullptr))) {
            part->backgroundTexture->Release();
            part->backgroundTexture = nullptr;
            DropTranslucent(records, translucentCount);
            if (records.empty()) return false;
            continue;
        }
        IDirect3DSurface9* level = nullptr;
        part->backgroundTexture->GetSurfaceLevel(0, &level);
        d->SetRenderTarget(0, level);
        d->SetDepthStencilSurface(depth ? depth : saved.depth());
        // The materials belong to the scene, so the bit is cleared only around the inner rendering
        // and comes back from the record's flags.
        for (MirrorRecord& m : records)
            if (m.opacity < 1.0f && m.material) m.material->flags &= ~kMaterialTransparency;
        const BYTE noPresent = r.noPresent;
        const CaptureCallback callback = r.captureCallback;
        // The light list passed on already contains the environment's lights and r.fog is already
        // its fog; leaving the environment set would make the inner call build them again.
        const LightingEnvironment* environment = r.environment;
        const uint32_t flags = r.flags;
        r.noPresent = 1;
        r.captureCallback = nullptr;
        r.environment = nullptr;
        // Taken out of the part because the inner call starts by releasing every part's background
        // texture, which would be the one being drawn into.
        IDirect3DTexture9* texture = part->backgroundTexture;
        part->backgroundTexture = nullptr;
        // Only this part is drawn into its texture: the others are kept out as busy.
        std::vector<BYTE> busy;
        for (BackBufferPart_* other : parts) {
            // Stored in the order of the parts, so the loop after the rendering can give each its
            // own value back by index.
            busy.push_back(other->busy);
            if (other != part) other->busy = 1;
        }
        RenderScene(&r, objectCount, objects, lightCount, lights);
        for (size_t k = 0; k < parts.size() && k < busy.size(); ++k)
            parts[k]->busy = busy[k];
        r.noPresent = noPresent;
        r.captureCallback = callback;
        r.environment = environment;
        r.flags = flags;
        // Whatever the inner call left in the part goes first; then the finished picture is put
        // there for the mirror passes.
        if (part->backgroundTexture) part->backgroundTexture->Release();
        part->backgroundTexture = texture;
        for (MirrorRecord& m : records)
            if (m.opacity < 1.0f && m.material) m.material->flags = m.flags;
        saved.Restore();
        Release(level);
        Release(depth);
    }
    return true;
}

// Draws in a fixed order: a depth and stencil prepass, one pass for each mirror group, then the
// final pass. Changed materials are not put back here but by the restore step of RenderScene,
// which owns the records.
HRESULT RenderWithMirrors(RenderRequest& r, UINT objectCount, Object_* const* objects, UINT lightCount,
                          Light_* const* lights, MirrorRecords& records) {
    // Devices are sized first, so that the inner renderings below keep the parts as they are.
    if (!r.outMirrorCount && FAILED(FitDevicesToBackBuffer(r.backBuffer, nullptr))) return E_FAIL;
    std::vector<D3DXPLANE> groupPlanes;
    UINT translucentCount = 0;
    CollectMirrors(r, objectCount, objects, records, groupPlanes, translucentCount);
    // Counting ends here, before any drawing; coplanar mirrors count once because groups are
    // counted, not parts.
    if (r.outMirrorCount) {
        *r.outMirrorCount = static_cast<uint32_t>(groupPlanes.size());
        return S_OK;
    }
    if (records.empty()) return DrawOnce(r, objectCount, objects, lightCount, lights);
    // With the switch off no backgrounds are made, but the translucent mirrors stay in the records
    // and are drawn as mirrors.
    if (!DiffuseAlphaSwitch()) translucentCount = 0;
    if (!RenderMirrorBackgrounds(r, objectCount, objects, lightCount, lights, records, translucentCount))
        return DrawOnce(r, objectCount, objects, lightCount, lights);
    // From here on, only the records know the real opacity, so this has to follow CollectMirrors.
    for (MirrorRecord& m : records)
        if (m.material) m.material->d3dMaterial.Diffuse.a = 1.0f;
    CaptureList captures;
    // The list exists only for a capture callback; all passes of this picture share it.
    CaptureList* list = r.captureCallback ? &captures : nullptr;
    const uint32_t flags = r.flags;
    const uint32_t plain = flags & ~kRenderMirrors;
    // Replaces the whole word, so the caller's option bits, such as wireframe, do not apply to the
    // prepass.
    r.flags = kRenderModeMirrorPrepass;
    ScenePass(&r, objectCount, objects, lightCount, lights, nullptr, 0, &records, list, false);
    r.flags = plain;
    // Switched on for the group passes only; the final pass sees the caller's setting again, and
    // likewise the depth-first objects.
    const BYTE autoNearFar = r.view->autoNearFar;
    r.view->autoNearFar = 1;
    Object_* const* depthFirst = r.depthFirstObjects;
    r.depthFirstObjects = nullptr;
    for (size_t g = 0; g < groupPlanes.size(); ++g)
        ScenePass(&r, objectCount, objects, lightCount, lights, &groupPlanes[g],
                  static_cast<int32_t>(g) + kFirstMirrorGroup, &records, list, false);
    r.view->autoNearFar = autoNearFar;
    r.depthFirstObjects = depthFirst;
    // The final pass covers the whole scene with the mirror bit still off, and its result is the
    // one returned.
    r.flags = plain | kRenderFinalMirrorPass;
    const HRESULT result =
        ScenePass(&r, objectCount, objects, lightCount, lights, nullptr, 0, &records, list, true);
    r.flags = flags;
    // A sequence that ended early (a failed pass) leaves nothing behind.
    for (CaptureSurfaces& c : captures)
        for (IDirect3DSurface9** s : {&c.savedTarget, &c.savedDepth, &c.target, &c.depth})
            Release(*s);
    return result;
}

} // namespace

bool IsPartMirror(Object_* object, int32_t part, const RenderRequest* request, const D3DXVECTOR3* eye,
                  Material_** material) {
    // Cleared first, so early returns give null. Once the part has a mirror plane, the material
    // found is handed out even if the answer is false.
    if (material) *material = nullptr;
    if (!object || !object->model || part < 0 || part >= object->model->PartCount()) return false;
    const ModelPartEntry& entry = object->model->parts[static_cast<size_t>(part)];
    if (!entry.hasMirrorPlane) return false;
    // A material set on the object wins over the model's own; the list may be shorter than the
    // number of parts.
    Material_* m = static_cast<size_t>(part) < object->materials.size()
                       ? object->materials[static_cast<size_t>(part)]
                       : nullptr;
    if (!m) m = entry.material;
    if (material) *material = m;
    if (!m || !request) return false;
    if (!m->QualifiesAsMirror(entry.typeWord, request->mirrorLevel, request->minMirrorReflectivity,
                              request->minTranslucentMirrorReflectivity))
        return false;
    // The eye must be in object space, like the plane. An eye exactly on the plane counts as in
    // front, and a null eye skips the test.
    return (m->flags & kTwoSided) || !eye || D3DXPlaneDotCoord(&entry.mirrorPlane, eye) >= 0;
}

// The group sits in the model's part, not in the object, so objects that share a model overwrite
// each other's groups and need tagging anew. Parts without a record keep the value they have.
void TagMirrorGroups(Object_* object, const MirrorRecords* mirrors) {
    if (!object || !object->model || !mirrors) return;
    for (const MirrorRecord& m : *mirrors)
        if (m.object == object && m.part >= 0 && m.part < object->model->PartCount())
            object->model->parts[static_cast<size_t>(m.part)].renderState.mirrorGroup = m.group;
}

HRESULT RenderScene(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                    Light_* const* lights) {
    return platform::GuardEntry([&]() -> HRESULT {
        AllGlobals_* engine = StartedEngine();
        if (!engine) return E_FAIL;
        if (!request || !request->backBuffer || !request->view) return E_INVALIDARG;
        RenderRequest& r = *request;
        // A null array counts as empty whatever count was passed.
        if (!objects) objectCount = 0;
        if (!lights) lightCount = 0;
        EngineLockGuard lock(*engine);
        // Branches off before lights and fog are built, because the inner RenderScene builds them
        // itself.
        if (r.outTexture) return RenderToTexture(r, objectCount, objects, lightCount, lights);
        // Start as the caller's lights; BuildEnvironmentLights may replace both, and the same two
        // variables go back to ReleaseEnvironmentLights.
        UINT count = lightCount;
        Light_* const* list = lights;
        BuildEnvironmentLights(kSceneLightSet, r.environment, r.view, objectCount, objects, &count, &list);
        Fog_* callerFog = r.fog;
        Fog_* environmentFog = nullptr;
        // Declared here rather than in RenderWithMirrors, so that restore can still reach the
        // materials when that function throws.
        MirrorRecords records;
        // 8., also when the draw runs out of memory: the caller's request, lights and materials are
        // given back as they were.
        const auto restore = [&] {
            ReleaseEnvironmentLights(kSceneLightSet, r.environment, r.view, objectCount, objects, &count,
                                     &list);
            r.fog = callerFog;
            delete environmentFog;
            for (const MirrorRecord& m : records)
                if (m.material) {
                    // Parts may share a material; each record was made before the first change, so
                    // all of them write back the same original values.
                    m.material->d3dMaterial.Diffuse.a = m.opacity;
                    m.material->flags = m.flags;
                }
        };
        // Covers only the way out by an exception; the normal way calls restore itself before
        // returning.
        const platform::UndoOnThrow undo(restore);
        // The environment's fog replaces the caller's for this call only, and restore puts the
        // caller's pointer back.
        if (r.environment && r.environment->fogEnabled) {
            const LightingEnvironment& e = *r.environment;
            environmentFog =
                new Fog_(e.fogStart, e.fogEnd, e.fogColour, e.fogReplacesBackground, e.fogEndFromFar);
            r.fog = environmentFog;
        }
        // Zeroed up front, so a request without the mirror bit reports no mirrors instead of an
        // old value.
        if (r.outMirrorCount) *r.outMirrorCount = 0;
        if (r.outMirrorVisible) *r.outMirrorVisible = 0;
        // Mirror passes need the mirror bit and a mode of at most 256: mode 0 with the bit takes
        // them, mode 257 with the bit is drawn once.
        HRESULT result;
        if (RenderMode(r.flags) <= 256 && (r.flags & kRenderMirrors))
            result = RenderWithMirrors(r, objectCount, objects, count, list, records);
        else
            result = DrawOnce(r, objectCount, objects, count, list);
        restore();
        return result;
    });
}
