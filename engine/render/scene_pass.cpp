// The scene pass: one drawing of a render request's scene into every part of its back buffer, and
// the instance groups it draws objects of one model in.
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/impostors.h"
#include "engine/render/model_draw.h"
#include "engine/render/model_tiling.h"
#include "engine/render/render_scene.h"
#include "engine/render/scene_states.h"
#include "engine/render/texture_group.h"
#include "engine/scene/background.h"
#include "engine/scene/light.h"
#include "engine/scene/light_effects.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <new>

namespace {

// Draws a request's objects into each part of its back buffer and then presents or captures the
// part. ScenePass first fits the devices, then for each part collects the objects in view into
// PartLists, directly or through instance groups kept on the models, turns the groups into a draw
// list and draws from it with the state gathered in PartDraw. Groups and instance entries live on
// shared models and objects for one part only, so PartLists::Clear has to run before the next part
// is collected. RenderSingleObject goes the short way, with neither lists nor groups.
constexpr uint32_t kOptionBits = kRenderNoModelTiling | kRenderWireframe | kRenderFinalMirrorPass;
constexpr float kFarAway = 100000000.0f; // a parallel view's eye, for distance ordering

bool OutlineMode(uint32_t mode) {
    return mode >= kRenderModeOutlineFirst && mode <= kRenderModeOutlineLast;
}

struct DrawEntry {
    Object_* object;
    Model_* model; // the model chosen by alternative and level of detail
};

// What the drawing steps of one part share.
struct PartDraw {
    RenderRequest* request = nullptr;
    BackBufferPart_* part = nullptr;
    IDirect3DDevice9* device = nullptr;
    View_* view = nullptr;
    D3DXVECTOR3 eye{0, 0, 0};
    const D3DXMATRIX* reflection = nullptr; // a mirror pass's M
    // The plain mode, with the wireframe and final-pass bits taken off. It is set after the
    // background is drawn, which gets its mode as an argument instead.
    uint32_t mode = 0;
    Light_* lightImageLight = nullptr;
    MirrorContext mirror;
    MirrorRecords* mirrors = nullptr;
    DWORD clipMask = 0; // the planes SetSceneClipPlanes enabled
};

// The model an object is drawn with: its alternative for the request's keys, then the level of
// detail for its size on screen.
Model_* ChooseModel(Object_& object, const RenderRequest& request, float width, float height) {
    // An exact key wins over a masked one. Failing that, the selector's masks are tried in order
    // and the first alternative that agrees on the masked bits is taken: request 0x12 and mask
    // 0xF0 accept key 0x15, since both give 0x10. Without any match the object's own model stays.
    Model_* chosen = object.model;
    if (request.alternativeMask != 0 && !chosen->alternatives.empty()) {
        Model_* found = nullptr;
        for (const auto& [alternative, key] : chosen->alternatives)
            if (alternative && static_cast<uint32_t>(key) == request.alternativeMask) {
                found = alternative;
                break;
            }
        if (!found && request.alternativeSelector)
            for (uint32_t i = 0; i < request.alternativeSelector->Count() && !found; ++i) {
                const uint32_t* mask = request.alternativeSelector->Key(i);
                if (!mask) continue;
                for (const auto& [alternative, key] : chosen->alternatives)
                    if (alternative &&
                        (static_cast<uint32_t>(key) & *mask) == (request.alternativeMask & *mask)) {
                        found = alternative;
                        break;
                    }
            }
        if (found) chosen = found;
    }
    // The levels looked at are those of the alternative just chosen. The first whose threshold
    // exceeds the size wins, so the list order matters: with thresholds 20 and 60, size 35 takes
    // the second level, size 10 the first, and size 80 keeps the model itself.
    if (!chosen->levelsOfDetail.empty()) {
        const float size = object.ProjectedDiameter(width, height, request.view);
        for (const auto& [level, threshold] : chosen->levelsOfDetail)
            if (level && threshold > size) {
                chosen = level;
                break;
            }
    }
    return chosen;
}

bool DrawnSingly(const Object_& object, const Model_& chosen, uint32_t mode) {
    // An object that passes here never joins an instance group and so cannot become an impostor
    // either. The test above 255 takes in modes 256 to 259, whose silhouettes DrawEntryObject
    // builds for one object at a time.
    return !chosen.extraPasses.empty() || mode > 255 || mode == kRenderModeIdentifierA ||
           mode == kRenderModeIdentifierB || object.billboard;
}

// Groups are dissolved for models whose parts decide per object (animated parts, planar parts
// culled by the viewpoint).
bool PerObjectParts(const Model_& model) {
    for (const ModelPartEntry& part : model.parts)
        if (part.track || part.hasCullingPlane) return true;
    return false;
}

bool NeedsSorting(const Object_& object) {
    // Only the low byte of the draw mode counts: 0x100 alone does not send an object to the sorted
    // pass, 0x01 does.
    return (object.drawMode & 0xFF) != 0 || object.HasNonOpaqueMaterial();
}

bool HasMirrorPart(Object_& object, const RenderRequest* request) {
    // Walks the object's own model, not the one chosen for drawing, because the final mirror pass
    // asks before it swaps the chosen model in.
    for (int32_t p = 0; p < object.model->PartCount(); ++p)
        if (IsPartMirror(&object, p, request, nullptr, nullptr)) return true;
    return false;
}

void Release(IDirect3DSurface9*& surface) {
    if (surface) surface->Release();
    surface = nullptr;
}

void ReleaseCapture(CaptureSurfaces& c) {
    // Each release also clears its pointer, so a second call does nothing, and a list record
    // emptied here looks unused to BindCapture, which then makes new surfaces for it.
    Release(c.savedTarget);
    Release(c.savedDepth);
    Release(c.target);
    Release(c.depth);
}

// Direct3D refuses Reset while default-pool resources exist: the background textures of
// translucent mirrors and the capture surfaces of a mirror sequence go first.
void ReleaseDefaultPoolResources(Device_* device, CaptureList* captures, const BackBuffer_* backBuffer) {
    AllGlobals_* engine = CurrentEngine();
    // A device can serve parts of several back buffers, and one texture left over would make its
    // reset fail, so every back buffer of the engine is searched.
    if (engine)
        for (BackBuffer_* b : engine->backBuffers)
            for (BackBufferPart_* part : b->parts)
                if (part->device == device && part->backgroundTexture) {
                    part->backgroundTexture->Release();
                    part->backgroundTexture = nullptr;
                }
    // Capture records are found by part index, so the list runs parallel to the parts; it can be
    // shorter when later parts have not been bound yet.
    if (captures && backBuffer)
        for (size_t i = 0; i < captures->size() && i < backBuffer->parts.size(); ++i)
            if (backBuffer->parts[i]->device == device) {
                CaptureSurfaces& c = (*captures)[i];
                // The device holds its own reference to whatever is bound. The saved surfaces
                // therefore go back first; releasing only the record's references would leave the
                // capture surfaces alive.
                if (IDirect3DDevice9* d = device->d3dDevice) {
                    if (c.savedTarget) d->SetRenderTarget(0, c.savedTarget);
                    d->SetDepthStencilSurface(c.savedDepth);
                }
                ReleaseCapture(c);
            }
}

// Resets a device that is not reset or whose multisampling was changed; false when that fails.
bool ResetIfNeeded(Device_* device, HRESULT level, CaptureList* captures, const BackBuffer_* backBuffer) {
    const bool wanted = device->wantedMultiSample != device->presentParameters.MultiSampleType;
    // A lost device must be sorted out by the caller beforehand, since it cannot be reset until it
    // reports D3DERR_DEVICENOTRESET. A device in good order with an unchanged multisample type
    // leaves here untouched.
    if (level != D3DERR_DEVICENOTRESET && !wanted) return true;
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return false;
    device->presentParameters.MultiSampleType = device->wantedMultiSample;
    ReleaseDefaultPoolResources(device, captures, backBuffer);
    return SUCCEEDED(engine->devices.queue.PostResetDevice(device));
}

bool SameSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& wanted) {
    D3DSURFACE_DESC desc{};
    // A null surface matches nothing, so spare slots that were never filled are passed over. The
    // multisample type is not compared because the capture surfaces made here all go without.
    return surface && SUCCEEDED(surface->GetDesc(&desc)) && desc.Width == wanted.Width &&
           desc.Height == wanted.Height && desc.Format == wanted.Format;
}

// Lockable target and depth surfaces of the sizes and formats: a free spare of the device, or new
// ones kept as a spare (replacing the oldest free one). The caller holds one reference to each.
bool MakeCaptureSurfaces(Device_* device, IDirect3DDevice9* d, const D3DSURFACE_DESC& target,
                         const D3DSURFACE_DESC& depth, CaptureSurfaces& c) {
    // A reused spare gives the caller references of its own, so the spare keeps the pair alive
    // after the caller lets go. The inUse flag, not the reference count, tells whether it may be
    // handed out again.
    for (Device_::SpareCapture& spare : device->spareCaptures)
        if (!spare.inUse && SameSurface(spare.target, target) && SameSurface(spare.depth, depth)) {
            spare.inUse = true;
            (c.target = spare.target)->AddRef();
            (c.depth = spare.depth)->AddRef();
            return true;
        }
    // If the depth surface is made but the target is not, the depth surface stays in the record;
    // BindCapture releases the whole record on failure.
    if (FAILED(d->CreateDepthStencilSurface(depth.Width, depth.Height, depth.Format, D3DMULTISAMPLE_NONE, 0,
                                            FALSE, &c.depth, nullptr)) ||
        FAILED(d->CreateRenderTarget(target.Width, target.Height, target.Format, D3DMULTISAMPLE_NONE, 0, TRUE,
                                     &c.target, nullptr)))
        return false;
    // Starts at the slot next in turn and visits each at most once: with three slots and the next
    // being 2, the order is 2, 0, 1. If all are in use the new pair is not kept as a spare, and it
    // goes away when the caller's references do.
    for (size_t n = 0; n < Device_::kSpareCaptures; ++n) {
        Device_::SpareCapture& spare = device->spareCaptures[device->nextSpareCapture];
        device->nextSpareCapture = (device->nextSpareCapture + 1) % Device_::kSpareCaptures;
        if (spare.inUse) continue;
        if (spare.target) spare.target->Release();
        if (spare.depth) spare.depth->Release();
        (spare.target = c.target)->AddRef();
        (spare.depth = c.depth)->AddRef();
        spare.inUse = true;
        break;
    }
    return true;
}

// Gives a part's own capture surfaces back: the spare they came from is free again.
void ReturnCapture(Device_* device, CaptureSurfaces& c) {
    // Must come before ReleaseCapture, which clears the target pointer that identifies the spare.
    for (Device_::SpareCapture& spare : device->spareCaptures)
        if (c.target && spare.target == c.target) spare.inUse = false;
    ReleaseCapture(c);
}

// Makes the part draw into lockable surfaces (reused from the list, a spare of the device, or made);
// false when they cannot be had (every device is then suspended). Surfaces kept in the list stay
// the part's own for the whole mirror sequence, so only the single-pass ones come from the spares.
bool BindCapture(Device_* device, IDirect3DDevice9* d, CaptureList* list, size_t index,
                 CaptureSurfaces& own) {
    // A later pass of a mirror sequence finds the surfaces of the first one here. The saved target
    // and depth in the record are still those from before the sequence, so they are not fetched
    // again; doing so could record a capture surface as the device's own.
    if (list && index < list->size() && (*list)[index].target) {
        CaptureSurfaces& c = (*list)[index];
        d->SetRenderTarget(0, c.target);
        d->SetDepthStencilSurface(c.depth);
        return true;
    }
    CaptureSurfaces c;
    d->GetRenderTarget(0, &c.savedTarget);
    d->GetDepthStencilSurface(&c.savedDepth);
    // Both surfaces are needed, as their descriptions give the size and format of the
    // replacements. The two getters add a reference each, which the record owns from here on.
    bool ok = c.savedTarget && c.savedDepth;
    if (ok) {
        D3DSURFACE_DESC target{}, depth{};
        c.savedTarget->GetDesc(&target);
        c.savedDepth->GetDesc(&depth);
        // Target and depth surface are both made without multisampling: they have to agree on it,
        // and the target must be lockable for Output to read it.
        if (list)
            ok = SUCCEEDED(d->CreateDepthStencilSurface(depth.Width, depth.Height, depth.Format,
                                                        D3DMULTISAMPLE_NONE, 0, FALSE, &c.depth, nullptr)) &&
                 SUCCEEDED(d->CreateRenderTarget(target.Width, target.Height, target.Format,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &c.target, nullptr));
        else
            ok = MakeCaptureSurfaces(device, d, target, depth, c);
    }
    if (!ok) {
        if (c.savedTarget) d->SetRenderTarget(0, c.savedTarget);
        if (c.savedTarget || c.savedDepth) d->SetDepthStencilSurface(c.savedDepth);
        ReleaseCapture(c);
        return false;
    }
    d->SetRenderTarget(0, c.target);
    d->SetDepthStencilSurface(c.depth);
    // With a list the record is kept under the part's index and own stays empty; without one own
    // carries it, and the caller has to return it. Growing the list may move its records, so
    // pointers into it must be taken after this call.
    if (list) {
        if (list->size() <= index) list->resize(index + 1);
        (*list)[index] = c;
    } else {
        own = c;
    }
    return true;
}

// The object drawing of a draw-list entry, with the outline set-up of modes 256 to 259 and the
// clip-plane exemption.
void DrawEntryObject(PartDraw& s, Object_* object, Model_* model) {
    IDirect3DDevice9* d = s.device;
    const bool edges = s.mode == 256 || s.mode == 257;
    const bool strips = s.mode == 258 || s.mode == 259;
    // The silhouette is stored on the model, which several objects can share. It is therefore
    // built for this object, drawn and freed again before the next entry gets its turn.
    if (edges || strips) {
        object->MakeCurrent();
        if (edges)
            model->BuildSilhouetteEdges(s.view);
        else
            model->BuildSilhouetteStrips(s.view);
    }
    const bool exempt = s.request->clipPlane && (object->clipExempt || model->clipExempt);
    // The value is a bit mask of clip planes. An exempt object escapes plane 0, the request's own;
    // in a mirror pass 2 keeps plane 1 cutting, otherwise 0 turns clipping off altogether.
    if (exempt) d->SetRenderState(D3DRS_CLIPPLANEENABLE, s.reflection ? 2 : 0);
    TagMirrorGroups(object, s.mirrors);
    object->Draw(s.part, &s.eye, s.mode, s.request, s.lightImageLight, &s.mirror);
    if (edges) model->FreeSilhouetteEdges();
    if (strips) model->FreeSilhouetteStrips();
    // The request's plane and the part's full mask go back, or the objects drawn after this one
    // would escape clipping as well.
    if (exempt) {
        if (s.request->clipPlane) SetClipPlane(d, 0, *s.request->clipPlane);
        d->SetRenderState(D3DRS_CLIPPLANEENABLE, s.clipMask);
    }
}

// Draws the entry with its chosen model in place of its own for the duration.
template <class Fn> void WithChosenModel(Object_* object, Model_* chosen, Fn&& fn) {
    Model_* own = object->model;
    // A chosen model with more parts than the object's own is not swapped in: own 4 and chosen 6
    // draws the own model, own 6 and chosen 4 draws the chosen one. The callback gets whichever is
    // in place, so it should use its argument and not the entry's model.
    const bool swap = chosen != own && own->parts.size() >= chosen->parts.size();
    if (swap) object->model = chosen;
    // Applied after the swap and undone before the swap back, so that both calls work on the same
    // model.
    object->ApplyPartOverrides(PartOverrideList::Scene);
    fn(object->model);
    object->RestorePartOverrides(PartOverrideList::Scene);
    if (swap) {
        object->model = own;
        // The chosen model must not go on naming an object that no longer uses it.
        if (chosen->currentObject == object) chosen->currentObject = nullptr;
    }
}

void DrawShadows(PartDraw& s, UINT objectCount, Object_* const* objects) {
    // Goes over the caller's whole list and not the draw list, so an object outside the view can
    // still cast a shadow into it. Each pair of light and plane makes one shadow: 2 lights and 3
    // planes draw the object 6 times.
    for (UINT i = 0; i < objectCount; ++i) {
        Object_* object = objects[i];
        if (!object || !object->model || object->shadowLights.empty() || object->shadowPlanes.empty())
            continue;
        for (Light_* light : object->shadowLights) {
            if (!light) continue;
            for (const D3DXPLANE& plane : object->shadowPlanes) {
                D3DXVECTOR4 point, colour;
                // Fetched again for each plane because a mirror pass overwrites the point with its
                // reflection below.
                GetShadowProjection(light, &point, &colour);
                D3DXMATRIX world = *object->world;
                if (s.reflection) {
                    D3DXVec4Transform(&point, &point, s.reflection);
                    world = world * *s.reflection;
                }
                D3DXMATRIX shadow;
                D3DXMatrixShadow(&shadow, &point, &plane);
                // The flattening gives the points between plane and light a negative w, which clipping
                // throws away; the negated matrix is the same projection with w positive.
                D3DXPLANE unit;
                D3DXPlaneNormalize(&unit, &plane);
                // The sum tells which side of the plane the light is on. For the plane y = 0 with
                // its normal up, a point light at (0, 10, 0, 1) gives 10 and the matrix is
                // negated; at y = -10 it is left alone. With w 0 the plane's distance drops out
                // and only the direction counts.
                if (unit.a * point.x + unit.b * point.y + unit.c * point.z + unit.d * point.w > 0)
                    shadow *= -1.0f;
                const D3DXMATRIX placed = world * shadow;
                Material_* material = nullptr;
                if (FAILED(CreateColorMaterial(colour.x, colour.y, colour.z, colour.w, &material))) continue;
                auto* cast = new (std::nothrow) Object_(object->model, nullptr, material, 1);
                if (cast) {
                    // The flattening has no inverse, which an object's placement refuses: the shadow
                    // takes it as it is and keeps the caster's view of its parts.
                    *cast->world = placed;
                    *cast->inverseWorld = *object->inverseWorld;
                    cast->determinant = object->determinant;
                    cast->Draw(s.part, &s.eye, s.mode, s.request, nullptr, &s.mirror);
                    cast->Release();
                }
                // Given back whether or not the shadow object could be allocated.
                material->Release();
            }
        }
    }
}

void DrawLightEffects(PartDraw& s, UINT lightCount, Light_* const* lights, UINT objectCount,
                      Object_* const* objects, uint32_t effectMode) {
    if (!s.view) return;
    LightEffectView view{};
    if (FAILED(LightEffectViewOf(*s.view, &view))) return;
    const D3DXPLANE* plane = s.mirror.plane;
    auto draw = [&](Light_* light) {
        if (!light) return;
        light->DrawFlare(s.device, &view, &plane);
        light->DrawLensFlare(s.device, &view, &plane);
    };
    // The scene's own lights show their effects in modes 0 and 2 only. In light image mode the
    // caller has already emptied this list.
    if ((effectMode == 0 || effectMode == 2) && lights && lightCount)
        for (UINT i = 0; i < lightCount; ++i)
            draw(lights[i]);
    // Lights carried by objects are drawn in modes 0 to 5, from the caller's whole list, so their
    // flares do not depend on whether the object itself is in view.
    if (effectMode <= 5)
        for (UINT i = 0; i < objectCount; ++i)
            if (objects[i])
                for (Light_* held : objects[i]->pointObjects)
                    draw(held);
}

// Hands the captured part to the callback, or presents it.
void Output(const PartDraw& s, const CaptureSurfaces* capture, int32_t index) {
    RenderRequest& r = *s.request;
    // A part handed to the callback is not presented as well, and if its surface cannot be
    // described or locked it is neither handed over nor presented.
    if (capture && capture->target && r.captureCallback) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        if (FAILED(capture->target->GetDesc(&desc)) ||
            FAILED(capture->target->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            return;
        CaptureInfo info{};
        info.partIndex = index;
        info.partCount = static_cast<int32_t>(r.backBuffer->parts.size());
        info.backBufferRect = r.backBuffer->screenRect;
        info.partRect = s.part->screenRect;
        info.format = desc.Format;
        info.pitch = locked.Pitch;
        info.bits = locked.pBits;
        // Called between lock and unlock, as the pixel pointer is good only while the surface is
        // locked. The part is still marked busy at this point.
        r.captureCallback(r.captureContext, &info);
        capture->target->UnlockRect();
        return;
    }
    if (r.noPresent) return;
    // A windowed device copies the part's rectangle to its place in the window; a full-screen one
    // shows its whole buffer, which the null rectangles ask for.
    if (s.part->device->presentParameters.Windowed)
        s.device->Present(&s.part->sourceRect, &s.part->destRect, r.backBuffer->window, nullptr);
    else
        s.device->Present(nullptr, nullptr, r.backBuffer->window, nullptr);
}

// Parts whose material carries a tiling model get that model drawn once per texture cell: an
// object of the tiling model whose instance list holds the placements (each with the part's light
// buffer), appended to the draw list.
void AddTilings(std::vector<DrawEntry>& drawList, RenderRequest& r, std::vector<Object_*>& made) {
    // The count is fixed before anything is appended, so tiling objects are not tiled in turn.
    // Host and model are copied out of the entry because appending may move the list's storage.
    const size_t listed = drawList.size();
    for (size_t e = 0; e < listed; ++e) {
        Object_* host = drawList[e].object;
        Model_* model = drawList[e].model;
        if (!host || !model || host->drawMode != 0) continue;
        for (size_t p = 0; p < model->parts.size(); ++p) {
            // The object's own material for the part goes before the model's; a missing or null
            // slot falls back to the model's.
            Material_* material = p < host->materials.size() && host->materials[p] ? host->materials[p]
                                                                                   : model->parts[p].material;
            auto* tiling = material ? dynamic_cast<Model_*>(material->attachedModel) : nullptr;
            // A model attached to a material of its own part would tile itself, so it is passed
            // over.
            if (!tiling || tiling == model) continue;
            InstanceList entries;
            BYTE animated = 0;
            if (TileModelOverPart(tiling, model, host, static_cast<int32_t>(p), material, &entries,
                                  &animated) != S_OK ||
                entries.empty())
                continue;
            if (animated && r.outAnimatedTiling) *r.outAnimatedTiling = 1;
            // One object stands for all placements of the part: it is created at the first one,
            // and every entry points back to it. Each material slot takes a reference of its own
            // to the host part's material, so the tiles look like the surface they replace.
            auto* pieces = new Object_(tiling, &entries.front().world, nullptr, 0);
            for (Material_*& slot : pieces->materials) {
                material->AddRef();
                slot = material;
            }
            PartLightBuffer* light = p < host->lightBuffers.size() ? host->lightBuffers[p] : nullptr;
            for (InstanceEntry& entry : entries) {
                entry.object = pieces;
                entry.lightBuffer = light;
            }
            pieces->instanceEntries = std::move(entries);
            // Keeps the creation reference until PartLists::Clear releases it; the draw list only
            // borrows the pointer.
            made.push_back(pieces);
            drawList.push_back({pieces, tiling});
        }
    }
}

// Large groups of objects small on screen draw as impostors from one shared atlas, made for the
// request's flags. The group keeps its full members (the first leads); a group left without any
// leaves the list.
void SelectImpostors(Model_& model, RenderRequest& r, float w, float h, View_* view,
                     std::vector<Object_*>& impostors) {
    auto& groups = model.instanceGroups;
    for (size_t g = 0; g < groups.size();) {
        Model_::InstanceGroup& group = groups[g];
        // The leader is not among the members, hence the extra one: a leader with 9 members counts
        // as 10. A group below the minimum cannot hold enough small objects, so its sizes are not
        // worked out at all.
        if (group.members.size() + 1 < kImpostorGroupMinimum) {
            ++g;
            continue;
        }
        std::vector<Object_*> small, full;
        auto sort = [&](Object_* o) {
            (o->IsSmallOnScreen(r.impostorSize, w, h, view) ? small : full).push_back(o);
        };
        sort(group.leader);
        for (Object_* member : group.members)
            sort(member);
        // The minimum applies to the small objects by themselves: a big group with few of them is
        // still drawn in full.
        if (small.size() < kImpostorGroupMinimum) {
            ++g;
            continue;
        }
        const auto flags = static_cast<int32_t>(r.flags);
        Texture_* atlas = nullptr;
        // An atlas already held by one of the small objects is reused, provided it was made for
        // the same flags. Otherwise the first small object builds one, and the rest share it.
        for (Object_* o : small)
            if (o->impostorAtlas && o->impostorFlags == flags) {
                atlas = o->impostorAtlas;
                break;
            }
        if (!atlas) {
            small.front()->BuildImpostor(r.flags);
            atlas = small.front()->impostorAtlas;
        }
        if (atlas) {
            atlas->AddRef(); // the pass's own, while the objects take theirs
            for (Object_* o : small) {
                // Objects that already hold this atlas keep their reference. The others take one
                // to it and let their old impostor go before the pointer is replaced.
                if (o->impostorAtlas != atlas) {
                    atlas->AddRef();
                    o->ReleaseImpostor();
                    o->impostorAtlas = atlas;
                }
                o->impostorFlags = flags;
                impostors.push_back(o);
            }
            atlas->Release();
        } else {
            // Without an atlas the group is drawn in full.
            ++g;
            continue;
        }
        // The old leader may be an impostor now or an ordinary member, so it must not keep
        // instance entries.
        group.leader->instanceEntries.clear();
        // After an erase the next group slides into the same index, so the index does not advance.
        if (full.empty()) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
            continue;
        }
        // The objects to be drawn in full form the group anew: of 12 with 10 small ones, the first
        // of the remaining two leads and the other is its only member.
        group.leader = full.front();
        group.members.assign(full.begin() + 1, full.end());
        ++g;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Instance groups

bool SameInstanceAttributes(const Model_& model, const Object_& a, const Object_& b) {
    // Materials are compared by pointer, and a slot beyond the end of the list counts as null. An
    // object without overrides thus matches one whose overrides are all null.
    for (size_t p = 0; p < model.parts.size(); ++p) {
        const Material_* ma = p < a.materials.size() ? a.materials[p] : nullptr;
        const Material_* mb = p < b.materials.size() ? b.materials[p] : nullptr;
        if (ma != mb) return false;
    }
    // Determinants of opposite sign mean that one placement mirrors the model. That reverses the
    // winding of its triangles, and one batch has a single culling direction.
    if (a.determinant * b.determinant < 0) return false;
    if (a.highlight != b.highlight) return false;
    if (a.highlight &&
        !std::equal(std::begin(a.highlightColor), std::end(a.highlightColor), b.highlightColor))
        return false;
    if (!DeformationEntriesEqual(a.deformations, b.deformations)) return false;
    if (a.drawMode != b.drawMode) return false;
    // The factor matters only with a draw mode, so two objects of mode 0 match even when their
    // factors differ.
    return a.drawMode == 0 || a.drawFactor == b.drawFactor;
}

bool JoinInstanceGroup(Model_* model, Object_* object) {
    // Comparing with the leader is enough, since each member was let in by the same test.
    for (Model_::InstanceGroup& group : model->instanceGroups)
        if (SameInstanceAttributes(*model, *group.leader, *object)) {
            group.members.push_back(object);
            return true;
        }
    // The leader is held apart from the member list, which starts empty; counts and loops over a
    // group have to treat it separately.
    model->instanceGroups.push_back({object, {}});
    return false;
}

// Groups hold plain pointers without a reference, so an object has to be taken out of them before
// it goes away. If it led a group, the first member takes over, and a group with no members left
// is removed.
void Model_::ReleaseObjectGroups(Object_* object) {
    for (size_t g = 0; g < instanceGroups.size();) {
        InstanceGroup& group = instanceGroups[g];
        auto& members = group.members;
        members.erase(std::remove(members.begin(), members.end(), object), members.end());
        // Done while the old leader is still in place, because the instance entries are kept with
        // the leader.
        std::erase_if(group.leader->instanceEntries,
                      [object](const InstanceEntry& e) { return e.object == object; });
        if (group.leader == object) {
            if (members.empty()) {
                instanceGroups.erase(instanceGroups.begin() + static_cast<std::ptrdiff_t>(g));
                continue;
            }
            group.leader = members.front();
            members.erase(members.begin());
        }
        ++g;
    }
}

// ---------------------------------------------------------------------------------------------
// The pass

HRESULT FitDevicesToBackBuffer(BackBuffer_* backBuffer, CaptureList* captures) {
    AllGlobals_* engine = CurrentEngine();
    if (!engine || !backBuffer) return E_FAIL;
    AllDevices_& devices = engine->devices;
    std::vector<Device_*> marked;
    auto mark = [&](Device_* device) {
        if (device && device->needsResize) {
            // The flag goes as soon as the device is noted, so one serving several parts is
            // resized once, and the next pass does not repeat it.
            device->needsResize = 0;
            if (std::find(marked.begin(), marked.end(), device) == marked.end()) marked.push_back(device);
        }
    };
    mark(devices.defaultDevice);
    for (BackBufferPart_* part : backBuffer->parts)
        mark(part->device);
    if (marked.empty()) return S_OK;
    // Sent once before the first resize, and only when some device needs one. The resizes then
    // follow the order of the device queue, not that of the parts.
    AllDevices_::BroadcastSuspend();
    for (Device_* device : devices.queue.devices) {
        if (std::find(marked.begin(), marked.end(), device) == marked.end()) continue;
        ReleaseDefaultPoolResources(device, captures, backBuffer);
        if (FAILED(devices.queue.PostResizeDevice(device, backBuffer->window))) return E_FAIL;
    }
    // Rebuilding comes after all resizes. It may change the part list, so callers should read the
    // parts only after this function returns.
    backBuffer->BuildParts();
    return S_OK;
}

namespace {

// What one part's pass collects, let go at its end.
struct PartLists {
    std::vector<DrawEntry> drawList;
    std::vector<Model_*> groupedModels;
    // The key is the negated squared distance, so walking from the start goes from far to near:
    // distances 3 and 10 give -9 and -100, and -100 comes first. Equal distances keep the order of
    // insertion.
    std::multimap<float, DrawEntry> translucent;
    std::vector<Object_*> impostors;
    std::vector<Object_*> tilingObjects; // made for this part, one reference each

    void Clear() {
        impostors.clear();
        for (const DrawEntry& e : drawList)
            e.object->instanceEntries.clear();
        // The leaders are cleared through their groups too, since a pass cut short may have filled
        // entries for a group that had not yet reached the draw list.
        for (Model_* model : groupedModels) {
            for (Model_::InstanceGroup& group : model->instanceGroups)
                group.leader->instanceEntries.clear();
            // A group left here would take in objects of the next part, and CollectObjects would
            // not list its model again.
            model->instanceGroups.clear();
        }
        drawList.clear();
        groupedModels.clear();
        translucent.clear();
        // Comes last because the draw list holds plain pointers to these objects and is read
        // above. Their entries name the object itself and are emptied before the reference is
        // given back.
        for (Object_* o : tilingObjects) {
            o->instanceEntries.clear();
            o->Release();
        }
        tilingObjects.clear();
    }
};

// Collection: the objects in view, each drawn singly or joined to its model's instance groups;
// the nearest and farthest depth they reach.
void CollectObjects(PartLists& lists, const std::vector<char>& visible, UINT objectCount,
                    Object_* const* objects, const std::vector<D3DXPLANE>& frustum,
                    const D3DXMATRIX* reflection, const RenderRequest& r, float w, float h, uint32_t mode,
                    float& nearest, float& farthest) {
    for (UINT k = 0; k < objectCount; ++k) {
        Object_* object = objects[k];
        if (!object || !object->model || !visible[k]) continue;
        float nearDepth = 0, farDepth = 0;
        if (!frustum.empty() && !object->SphereInPlanes(frustum, reflection, &nearDepth, &farDepth)) continue;
        // Only objects that passed the frustum test widen the depth range, so something far out of
        // view does not stretch the fitted planes.
        if (!frustum.empty()) {
            nearest = std::min(nearest, nearDepth);
            farthest = std::max(farthest, farDepth);
        }
        Model_* chosen = ChooseModel(*object, r, w, h);
        if (DrawnSingly(*object, *chosen, mode)) {
            lists.drawList.push_back({object, chosen});
            continue;
        }
        // Tested before the object joins, so a model is listed at its first group and not again.
        // This counts on no groups being left from an earlier part.
        if (chosen->instanceGroups.empty()) lists.groupedModels.push_back(chosen);
        JoinInstanceGroup(chosen, object);
    }
}

// Near and far fitted to what is in view (the view's own while nothing is).
void FitNearFar(View_* view, const std::vector<D3DXPLANE>& frustum, const D3DXVECTOR3& eye, float nearest,
                float farthest, float& fittedNear, float& fittedFar) {
    view->GetNearFar(&fittedNear, &fittedFar);
    // With nothing in view, nearest is still FLT_MAX and farthest -FLT_MAX; the comparison fails
    // and the view's own planes stand.
    if (frustum.size() >= 2 && nearest <= farthest) {
        // Subtracting the eye's own value for plane 0 turns the depths into distances from the
        // eye: an eye at 5 with objects from 12 to 300 gives near 7 and far 295.
        const float p = D3DXPlaneDotCoord(&frustum[0], &eye);
        fittedNear = std::max(kFittedNearMin, nearest - p);
        fittedFar = std::min(kFittedFarMax, farthest - p);
        // Happens when everything lies beyond the far limit: a nearest distance of 1500 meets a
        // far of 1000, and far becomes 1501. The limit gives way here so that the range is not
        // inverted.
        if (fittedNear > fittedFar) fittedFar = fittedNear + 1;
        // Without automatic planes the view keeps its own, while the fitted values still go back
        // to the caller, which passes them to the fog.
        if (view->autoNearFar) view->SetNearFar(fittedNear, fittedFar);
    }
}

// The instance groups into the draw list: small members as impostors, each group as one instanced
// entry, or member by member where the model's parts or a member's plane ask for that.
void ListGroups(PartLists& lists, RenderRequest& r, float w, float h, View_* view) {
    // Impostors are picked first, because that changes the leaders and members that the loop below
    // turns into entries.
    if (r.impostorSize != 0)
        for (Model_* model : lists.groupedModels)
            SelectImpostors(*model, r, w, h, view, lists.impostors);
    for (Model_* model : lists.groupedModels) {
        const bool dissolve = PerObjectParts(*model);
        for (Model_::InstanceGroup& group : model->instanceGroups) {
            const bool oneSided = std::any_of(group.members.begin(), group.members.end(),
                                              [](const Object_* o) { return o->hasVisibilityPlane != 0; });
            // A dissolved group becomes one entry per object, so decisions about a part or a
            // visibility plane are made for each of them and not once for the batch.
            if (dissolve || oneSided) {
                lists.drawList.push_back({group.leader, model});
                for (Object_* member : group.members)
                    lists.drawList.push_back({member, model});
                continue;
            }
            // The list holds the members without the leader, which the draw-list entry itself
            // names: a group of five becomes one entry with four instances. A leader alone gets an
            // empty list.
            group.leader->instanceEntries.clear();
            group.leader->instanceEntries.reserve(group.members.size());
            for (Object_* member : group.members) {
                InstanceEntry entry;
                entry.object = member;
                group.leader->instanceEntries.push_back(entry);
            }
            lists.drawList.push_back({group.leader, model});
        }
    }
}

// The part cleared for the mode, and its background, fog and foreground drawn.
void DrawBackground(PartDraw& s, uint32_t m, DWORD zfunc, float fittedNear, float fittedFar) {
    RenderRequest& r = *s.request;
    RenderRequest* request = s.request;
    IDirect3DDevice9* d = s.device;
    BackBufferPart_* part = s.part;
    View_* view = s.view;
    if (m == 258 || m == 259) d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    if (m == kRenderModeMirrorPrepass) {
        d->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.0f, 0);
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    } else {
        // Render states stay on the device after a pass, so colour writes are turned on
        // explicitly; a mirror prepass leaves them off.
        d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    }
    const bool identifiers = m == kRenderModeIdentifierA || m == kRenderModeIdentifierB;
    // Identifier and plain white passes get a flat clear and no background, fog or lighting
    // switch, so the background adds no pixels of its own to them.
    if (identifiers) d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    if (m == kRenderModeWhiteUnlit)
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    if (!identifiers && m != kRenderModeWhiteUnlit) {
        Fog_* fog = r.fog;
        if (fog && fog->replacesBackground && fog->enabled) {
            fog->ApplyWithClear(fittedNear, fittedFar, d, s.mirror.testStencil, s.mirror.mirrorSurfacePass);
            d->SetRenderState(D3DRS_ZFUNC, zfunc);
        } else {
            // Fog stays off while the background is drawn and is applied only afterwards, so that
            // it affects the scene's objects and not the picture behind them.
            d->SetRenderState(D3DRS_FOGENABLE, FALSE);
            if (r.background) {
                r.background->Draw(view, part, request, &s.mirror, nullptr);
            } else if (m == kRenderModeLightImage) {
                // Depth starts at 0 here because light images are drawn with a greater-than test;
                // against the usual 1.0 nothing could pass.
                d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 0.0f, 0);
            } else {
                // Without a background a temporary texture group of one blue (58, 110, 165) is
                // drawn through the same call as a real background and released at once. If it
                // cannot be made, the part goes without.
                TextureGroupDesc desc{};
                desc.colorA = {58 / 255.0f, 110 / 255.0f, 165 / 255.0f, 1.0f};
                TextureGroup* group = nullptr;
                if (SUCCEEDED(CreateTextureGroup(&desc, &group)) && group) {
                    group->Draw(view, part, request, &s.mirror, nullptr);
                    ReleaseTextureGroup(&group);
                }
            }
            if (fog && fog->enabled) ApplyFog(fog, fittedNear, fittedFar, d);
        }
    }
    if (!identifiers && m != kRenderModeWhiteUnlit) d->SetRenderState(D3DRS_LIGHTING, TRUE);
    if (r.background && !identifiers && !OutlineMode(m))
        r.background->DrawForeground(request, part, &s.mirror);
}

// Objects the request wants in the depth buffer before anything else is drawn.
void DrawDepthFirst(PartDraw& s, DWORD zfunc) {
    RenderRequest& r = *s.request;
    IDirect3DDevice9* d = s.device;
    // Not done when the stencil is being tested, since the clear would wipe out the mirror marks
    // that the pass depends on.
    if (!s.mirror.testStencil) d->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Object_* const* listed = r.depthFirstObjects;
    // Draw is given the request, so the list is taken out of it for the duration and put back
    // below.
    r.depthFirstObjects = nullptr;
    // Every listed object writes its depth whatever is there already, so where two overlap the
    // later one counts. Colour writes are off, so only depth is prepared.
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // The array ends with a null pointer; there is no count.
    for (Object_* const* o = listed; *o; ++o) {
        Object_* object = *o;
        const int32_t drawMode = object->drawMode;
        // Forced to 1 for this draw only; the object's own mode is put back before its normal
        // turn.
        object->drawMode = 1;
        TagMirrorGroups(object, s.mirrors);
        object->Draw(s.part, &s.eye, kRenderModeDepthFirst, s.request, s.lightImageLight, &s.mirror);
        object->drawMode = drawMode;
    }
    d->SetRenderState(D3DRS_ZFUNC, zfunc);
    r.depthFirstObjects = listed;
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
}

// The draw list, impostors and shadows; then the objects that need sorting, farthest first.
void DrawLists(PartDraw& s, PartLists& lists, const D3DXVECTOR3& eye, UINT objectCount,
               Object_* const* objects) {
    const RenderRequest& r = *s.request;
    IDirect3DDevice9* d = s.device;
    View_* view = s.view;
    // Draw list; objects that need sorting wait for the farthest-first pass below.
    for (const DrawEntry& e : lists.drawList)
        WithChosenModel(e.object, e.model, [&](Model_* model) {
            // Asked inside WithChosenModel, so the material test sees the model really drawn, with
            // its scene overrides applied.
            if (NeedsSorting(*e.object)) {
                // The distance is taken to the middle of the model's rest bounds, placed in the
                // world and, in a mirror pass, reflected as the drawing is. Squared lengths sort
                // the same as lengths.
                D3DXVECTOR3 centre = (model->restMin + model->restMax) * 0.5f;
                D3DXVec3TransformCoord(&centre, &centre, e.object->world);
                if (s.reflection) D3DXVec3TransformCoord(&centre, &centre, s.reflection);
                const D3DXVECTOR3 to = centre - eye;
                lists.translucent.emplace(-D3DXVec3LengthSq(&to), e);
                return;
            }
            DrawEntryObject(s, e.object, model);
        });
    if (!lists.impostors.empty()) {
        IDirect3DVertexBuffer9* square = nullptr;
        BeginImpostors(d, &square);
        for (Object_* object : lists.impostors)
            object->DrawImpostor(d, view);
        EndImpostors(d, &square);
    }
    // Shadows follow the opaque objects, on whose surfaces they fall, and precede the translucent
    // ones, which blend over both.
    if (r.shadows) DrawShadows(s, objectCount, objects);
    // Farthest first.
    for (const auto& entry : lists.translucent) {
        const DrawEntry& e = entry.second;
        WithChosenModel(e.object, e.model, [&](Model_* model) { DrawEntryObject(s, e.object, model); });
    }
}

} // namespace

HRESULT ScenePass(RenderRequest* request, UINT objectCount, Object_* const* objects, UINT lightCount,
                  Light_* const* lights, const D3DXPLANE* mirrorPlane, int32_t passNumber,
                  MirrorRecords* mirrors, CaptureList* captures, bool final) {
    AllGlobals_* engine = CurrentEngine();
    if (!engine || !request || !request->backBuffer || !request->view) return E_FAIL;
    RenderRequest& r = *request;
    View_* view = r.view;
    BackBuffer_* backBuffer = r.backBuffer;
    AllDevices_& devices = engine->devices;

    for (UINT i = 0; i < objectCount; ++i)
        if (objects[i]) objects[i]->objectNumber = static_cast<int32_t>(i);
    D3DXVECTOR3 eye, target;
    view->GetCamera(&eye, &target, nullptr);
    std::vector<D3DXPLANE> frustum;
    view->ComputeFrustumPlanes(&frustum);
    // The frustum is computed before this step, from the real camera. The eye is then moved far
    // out along the line of sight, so that the distance to an object depends almost only on its
    // depth.
    if (view->Desc().orthographic) eye = target + (eye - target) * kFarAway;
    if (r.outStillChanging) *r.outStillChanging = 0;
    if (r.outAnimatedTiling) *r.outAnimatedTiling = 0;
    D3DXMATRIX reflection;
    if (mirrorPlane) D3DXMatrixReflect(&reflection, mirrorPlane);
    uint32_t f = r.flags;
    // Outline modes lose their option bits here, so that later comparisons such as the one with
    // 258 hold.
    if (OutlineMode(RenderMode(f))) f &= kRenderModeMask;
    // Wireframe and the final mirror pass stay in the mode, while the tiling option is looked up
    // in the flags further down.
    uint32_t mode = f & ~kRenderNoModelTiling;
    Light_* lightImageLight = nullptr;
    if ((f == kRenderModeLightImage || f == (kRenderNoModelTiling | kRenderModeLightImage)) && lights &&
        lightCount) {
        // In light image mode the first light becomes the one whose image is drawn, and the list
        // is emptied. No scene light is then set up, and the light effects find none in the list.
        lightImageLight = lights[0];
        lights = nullptr;
        lightCount = 0;
    }
    if (FAILED(FitDevicesToBackBuffer(backBuffer, captures))) return E_FAIL;
    const bool capturing = r.captureCallback || captures;

    int32_t width = 0, height = 0;
    GetBackBufferSize(backBuffer, &width, &height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    float savedNear = 0, savedFar = 0;
    view->GetNearFar(&savedNear, &savedFar);
    // FitNearFar writes into the view, so the saved planes have to go back even when the pass is
    // cut short by an exception.
    const platform::UndoOnThrow restoreNearFar([&] {
        if (view->autoNearFar) view->SetNearFar(savedNear, savedFar);
    });
    HRESULT result = S_OK;

    std::vector<char> visible(objectCount);
    PartLists lists;

    // Read after the devices have been fitted, which may have rebuilt the parts.
    const size_t partCount = backBuffer->parts.size();
    for (size_t i = 0; i < partCount; ++i) {
        BackBufferPart_* part = backBuffer->parts[i];
        // A part still being drawn is passed over, for instance when a capture callback renders
        // the same back buffer again.
        if (part->busy) continue;
        part->busy = 1;
        Device_* device = part->device;
        IDirect3DDevice9* d = device ? device->d3dDevice : nullptr;
        if (!d) {
            part->busy = 0;
            continue;
        }
        // A pass that runs out of memory ends its scene and leaves the part free for the next one,
        // with no groups of this pass left on the models.
        bool inScene = false;
        const platform::UndoOnThrow abandonPart([&] {
            if (inScene) d->EndScene();
            part->busy = 0;
            lists.Clear();
        });
        const HRESULT level = d->TestCooperativeLevel();
        // A lost device is no failure: its part is skipped and the result stays as it was, so a
        // later pass can try again.
        if (level == D3DERR_DEVICELOST) {
            part->busy = 0;
            continue;
        }
        if (!ResetIfNeeded(device, level, captures, backBuffer)) {
            result = E_FAIL;
            part->busy = 0;
            continue;
        }
        CaptureSurfaces own;
        // Unlike a failed reset, which only skips the part, this ends the whole pass.
        if (capturing && !BindCapture(device, d, captures, i, own)) {
            part->busy = 0;
            devices.queue.PostSuspendAll();
            return E_FAIL;
        }
        // Taken after BindCapture, which may have moved the list's records.
        const CaptureSurfaces* capture =
            capturing ? (captures && i < captures->size() ? &(*captures)[i] : &own) : nullptr;
        const platform::UndoOnThrow releaseOwnCapture([&] {
            if (capture != &own) return;
            if (own.savedTarget) d->SetRenderTarget(0, own.savedTarget);
            d->SetDepthStencilSurface(own.savedDepth);
            ReturnCapture(device, own);
        });
        std::fill(visible.begin(), visible.end(), 1);
        float nearest = FLT_MAX, farthest = -FLT_MAX;
        CollectObjects(lists, visible, objectCount, objects, frustum, mirrorPlane ? &reflection : nullptr, r,
                       w, h, mode, nearest, farthest);
        float fittedNear = 0, fittedFar = 0;
        FitNearFar(view, frustum, eye, nearest, farthest, fittedNear, fittedFar);
        ListGroups(lists, r, w, h, view);
        const uint32_t tilingMode = mode & ~kRenderFinalMirrorPass;
        // Tilings are added in mode 0 only, with or without the final-pass bit; wireframe or any
        // other mode leaves them out.
        if (tilingMode == 0 && !(f & kRenderNoModelTiling))
            AddTilings(lists.drawList, r, lists.tilingObjects);

        // Has to follow BindCapture, because setting a render target resets the viewport to the
        // whole surface.
        d->SetViewport(&part->viewport);
        if (r.outLightsFit) *r.outLightsFit = 1;
        d->BeginScene();
        inScene = true;
        PartDraw s;
        s.request = request;
        s.part = part;
        s.device = d;
        s.view = view;
        s.eye = eye;
        s.reflection = mirrorPlane ? &reflection : nullptr;
        s.lightImageLight = lightImageLight;
        s.mirrors = mirrors;
        s.mirror.plane = mirrorPlane;
        s.mirror.testStencil = mirrorPlane ? 1 : 0;
        s.mirror.mirrorNumber = passNumber;
        uint32_t partMode = mode;
        // The final-pass bit moves into the mirror context and is taken out of the mode, which can
        // then be compared with the plain modes.
        if (partMode & kRenderFinalMirrorPass) {
            s.mirror.testStencil = 1;
            s.mirror.mirrorSurfacePass = 1;
            partMode &= ~(kRenderFinalMirrorPass | kRenderNoModelTiling);
        }
        SetSceneLights(device, request, lightCount, lights, objects, objectCount, partMode,
                       mirrorPlane ? &reflection : nullptr);
        SetSceneDeviceStates(d, partMode);
        // Light images keep the farthest surface at each pixel instead of the nearest.
        const DWORD zfunc = partMode == kRenderModeLightImage ? D3DCMP_GREATER : D3DCMP_LESSEQUAL;
        const uint32_t m = partMode;
        DrawBackground(s, m, zfunc, fittedNear, fittedFar);
        // Switched on after the background, so that stays filled and only what follows is drawn as
        // lines.
        if (partMode & kRenderWireframe) {
            d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
            partMode &= ~kRenderWireframe;
        }
        s.mode = partMode;
        // Follows the fitting of near and far, so the projection already uses the fitted planes.
        view->ApplyTransforms(part);
        s.clipMask = SetSceneClipPlanes(d, request, mirrorPlane);
        // The mirror surfaces of the final pass first.
        if (mode & kRenderFinalMirrorPass) {
            s.mirror.testStencil = 1;
            s.mirror.mirrorsOnly = 1;
            for (const DrawEntry& e : lists.drawList)
                if (HasMirrorPart(*e.object, request))
                    WithChosenModel(e.object, e.model,
                                    [&](Model_* model) { DrawEntryObject(s, e.object, model); });
            s.mirror.mirrorsOnly = 0;
            s.mirror.skipMirrorSurfaces = 1;
        }
        s.mirror.testStencil = mirrorPlane ? 1 : 0;
        if (r.depthFirstObjects && r.depthFirstObjects[0]) DrawDepthFirst(s, zfunc);
        DrawLists(s, lists, eye, objectCount, objects);
        // Lights stay enabled on a device until turned off; the next part or pass may have fewer
        // and would be lit by the leftovers.
        for (UINT k = 0; lights && k < lightCount; ++k)
            d->LightEnable(k, FALSE);
        if ((mode & kRenderFinalMirrorPass) && part->backgroundTexture)
            DrawPartBackgroundTexture(d, part->tileRect, part->backgroundTexture);
        // The part's mode, as the passes above used it.
        DrawLightEffects(s, lightCount, lights, objectCount, objects, m);
        if (r.background && (m <= 5 || OutlineMode(m))) {
            r.background->DrawOverlays(1, request, part, &s.mirror);
            r.background->DrawOverlayPicture(part, static_cast<int32_t>(part->viewport.Height));
        }
        d->EndScene();
        inScene = false;
        // Presenting has to wait for the end of the scene, and the captured surface is read before
        // it is unbound below. The prepass and the reflected passes are intermediate steps and
        // output nothing.
        if (m != kRenderModeMirrorPrepass && !mirrorPlane) Output(s, capture, static_cast<int32_t>(i));
        // The device gets its own target back after each part. Single-pass surfaces return to the
        // spares at once, while those in the list stay for the next pass and are released after
        // the final one.
        if (capture) {
            if (capture->savedTarget) d->SetRenderTarget(0, capture->savedTarget);
            d->SetDepthStencilSurface(capture->savedDepth);
            if (!captures)
                ReturnCapture(device, own);
            else if (final && i < captures->size())
                ReleaseCapture((*captures)[i]);
        }
        part->busy = 0;
        lists.Clear();
    }
    // The default device is looked at once per pass even when no part uses it.
    Device_* main = devices.defaultDevice;
    if (main && main->d3dDevice && (partCount == 0 || backBuffer->parts[partCount - 1]->device != main)) {
        const HRESULT level = main->d3dDevice->TestCooperativeLevel();
        if (level != D3DERR_DEVICELOST && !ResetIfNeeded(main, level, captures, backBuffer)) result = E_FAIL;
    }
    // The fitted planes last for this pass only; the next one starts again from the view's own.
    if (view->autoNearFar) view->SetNearFar(savedNear, savedFar);
    return result;
}

HRESULT RenderSingleObject(BackBuffer_* backBuffer, View_* view, uint32_t mode, D3DCOLOR clearColour,
                           Object_* object) {
    return platform::GuardEntry([&]() -> HRESULT {
        // Modes 0 to 5 are let through; outline modes and modes with option bits need set-up that
        // only the scene pass does.
        if (mode > 5) return E_FAIL;
        AllGlobals_* engine = StartedEngine();
        if (!engine) return E_FAIL;
        if (!backBuffer || !view || !object) return E_INVALIDARG;
        EngineLockGuard lock(*engine);
        D3DXVECTOR3 eye, target;
        view->GetCamera(&eye, &target, nullptr);
        // The light shines from the eye as given; the far eye only orders a parallel view's drawing.
        D3DXVECTOR3 towardsOrigin = -eye;
        D3DXVec3Normalize(&towardsOrigin, &towardsOrigin);
        if (view->Desc().orthographic) eye = target + (eye - target) * kFarAway;
        if (FAILED(FitDevicesToBackBuffer(backBuffer, nullptr))) return E_FAIL;
        HRESULT result = S_OK;
        for (BackBufferPart_* part : backBuffer->parts) {
            if (part->busy) continue;
            Device_* device = part->device;
            IDirect3DDevice9* d = device ? device->d3dDevice : nullptr;
            if (!d) continue;
            // Marked only once the device is known to exist, so the skips above have nothing to
            // undo.
            part->busy = 1;
            bool inScene = false;
            const platform::UndoOnThrow freePart([&] {
                if (inScene) d->EndScene();
                part->busy = 0;
            });
            const HRESULT level = d->TestCooperativeLevel();
            if (level == D3DERR_DEVICELOST) {
                part->busy = 0;
                continue;
            }
            if (!ResetIfNeeded(device, level, nullptr, backBuffer)) {
                result = E_FAIL;
                part->busy = 0;
                continue;
            }
            d->SetViewport(&part->viewport);
            d->BeginScene();
            inScene = true;
            D3DLIGHT9 headlight{};
            headlight.Type = D3DLIGHT_DIRECTIONAL;
            headlight.Diffuse = headlight.Specular = headlight.Ambient = {1, 1, 1, 1};
            headlight.Direction = towardsOrigin;
            d->SetLight(0, &headlight);
            d->LightEnable(0, TRUE);
            SetSceneDeviceStates(d, mode, false);
            d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            d->SetRenderState(D3DRS_FOGENABLE, FALSE);
            d->SetRenderState(D3DRS_ZFUNC, mode == kRenderModeLightImage ? D3DCMP_GREATER : D3DCMP_LESSEQUAL);
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
            d->SetRenderState(D3DRS_LIGHTING, TRUE);
            view->ApplyTransforms(part);
            MirrorContext mirror;
            // The null request and default mirror context mean no clip plane, capture or mirror
            // handling; the object is drawn with its own model, without a choice of alternative or
            // level of detail.
            object->Draw(part, &eye, mode, nullptr, nullptr, &mirror);
            // Turned off again so that the light does not stay on in whatever this device draws
            // next.
            d->LightEnable(0, FALSE);
            d->EndScene();
            inScene = false;
            if (device->presentParameters.Windowed)
                d->Present(&part->sourceRect, &part->destRect, backBuffer->window, nullptr);
            else
                d->Present(nullptr, nullptr, backBuffer->window, nullptr);
            part->busy = 0;
        }
        return result;
    });
}
