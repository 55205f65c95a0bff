// Drawing objects and mesh sections: the object draw (billboard turn, viewpoint, one-sided
// visibility), the section operations the per-model draw code uses for each part, the visibility
// tests of the scene pass, the mirror test of materials and the identification colours.
#include "engine/render/all_globals.h"
#include "engine/render/back_buffer.h"
#include "engine/render/model_draw.h"
#include "engine/render/model_geometry.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/material_draw.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <cstring>

namespace {

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// A negative stage means that the pass does not use this transform.
void SetStageTransform(IDirect3DDevice9* device, int32_t stage, const D3DXMATRIX& m) {
    if (stage < 0) return;
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &m);
}

// The light buffer's projection on a light-map stage of a clipped placement.
void SetLightBufferStage(IDirect3DDevice9* device, int32_t stage, const D3DXMATRIX& m) {
    if (stage < 0) return;
    const auto s = static_cast<DWORD>(stage);
    device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    SetStageTransform(device, stage, m);
}

// Number of bits up to the highest set one: the first clip plane above those in use.
DWORD BitLength(DWORD mask) {
    // Gaps below the highest bit are not used: mask 5 (planes 0 and 2) gives 3, and mask 0 gives
    // 0.
    DWORD n = 0;
    while (mask) {
        ++n;
        mask >>= 1;
    }
    return n;
}

} // namespace

// The word is compared whole, so 0x2001 does not match.
bool IsDepthFirstCategory(uint32_t typeWord) {
    return typeWord == 0x2000 || typeWord == 0x4000 || typeWord == 0xC000 || typeWord == 0xD000;
}

// The bits of each number are laid out from the top of a colour byte downwards, so neighbouring
// numbers get clearly different colours. Even bits of the object number go to red, odd ones to
// blue; the part's low byte goes to green and its next byte to alpha. The added 1 keeps object 0
// apart from black: object 0, part 1 gives 0x00808000. Only 16 bits of each number fit, so larger
// ones repeat colours.
D3DCOLOR EncodeIdColor(uint32_t objectNumber, uint32_t partNumber) {
    const uint32_t a = objectNumber + 1;
    DWORD red = 0, green = 0, blue = 0, alpha = 0;
    DWORD bit = 0x80;
    for (int k = 0; k < 8; ++k) {
        if (a & (1u << (2 * k))) red += bit;
        if (a & (1u << (2 * k + 1))) blue += bit;
        if (partNumber & (1u << k)) green += bit;
        if (partNumber & (1u << (k + 8))) alpha += bit;
        bit >>= 1;
    }
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void SetWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX& world) {
    device->SetTransform(D3DTS_WORLD, &world);
}

HRESULT DrawObject(Object_* object, BackBufferPart_* target, const D3DXVECTOR3* eye, uint32_t mode,
                   RenderRequest* request, Light_* light, MirrorContext* mirror) {
    if (!object || !target) return E_INVALIDARG;
    return object->Draw(target, eye, mode, request, light, mirror);
}

// Answers the flag that Model_::DrawForObject sets. It is also set for an object whose visibility
// plane then hides it.
HRESULT ObjectWasDrawn(Object_* object, BYTE* drawn) {
    if (!object || !drawn) return E_INVALIDARG;
    *drawn = object->drawn;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Objects

HRESULT Object_::Draw(BackBufferPart_* target, const D3DXVECTOR3* eye, uint32_t mode, RenderRequest* request,
                      Light_* light, MirrorContext* mirror) {
    if (!model) return E_FAIL;
    // A billboard is turned for this draw only.
    const BillboardTurn turn(*this, request ? request->view : nullptr);
    // The eye goes into model space through the inverse world. For a billboard that is the turned
    // matrix, so the turn above has to come first and last until the model has been drawn.
    D3DXVECTOR3 viewpoint;
    if (eye) D3DXVec3TransformCoord(&viewpoint, eye, inverseWorld);
    return model->DrawForObject(target, this, eye ? &viewpoint : nullptr, mode, request, light, mirror);
}

BillboardTurn::BillboardTurn(Object_& object, View_* view)
    : object_(object), turned_(object.billboard && view) {
    if (!turned_) return;
    // Everything the turn can change is saved before FaceView runs, including whether the bounds
    // were valid, since FaceView may compute them. The object must outlive this guard, which holds
    // a reference to it.
    world_ = *object.world;
    inverse_ = *object.inverseWorld;
    determinant_ = object.determinant;
    boundsValid_ = object.boundsValid;
    boxMin_ = object.boxMin;
    boxMax_ = object.boxMax;
    centre_ = object.sphereCenter;
    radius_ = object.sphereRadius;
    object.FaceView(view, true);
}

BillboardTurn::~BillboardTurn() {
    if (!turned_) return;
    *object_.world = world_;
    *object_.inverseWorld = inverse_;
    object_.determinant = determinant_;
    object_.boundsValid = boundsValid_;
    object_.boxMin = boxMin_;
    object_.boxMax = boxMax_;
    object_.sphereCenter = centre_;
    object_.sphereRadius = radius_;
}

// Turns the object to the camera's viewing direction, not towards the eye's position, so all
// objects turned for one view get the same rotation. The local x, y and z axes go to the camera's
// right, its forward direction and the direction upright to both. A camera looking along +y with z
// up gives the identity.
void Object_::FaceView(View_* view, bool verticalOnly) {
    if (!view) return;
    D3DXVECTOR3 eye, target, up;
    view->GetCamera(&eye, &target, &up);
    D3DXVECTOR3 d = target - eye;
    if (verticalOnly) d.z = 0;
    D3DXVec3Normalize(&d, &d);
    D3DXVECTOR3 u, s, t;
    D3DXVec3Normalize(&u, &up);
    D3DXVec3Cross(&s, &d, &u);
    D3DXVec3Normalize(&s, &s);
    D3DXVec3Cross(&t, &s, &d);
    D3DXMATRIX r = Identity();
    r._11 = s.x, r._12 = s.y, r._13 = s.z;
    r._21 = d.x, r._22 = d.y, r._23 = d.z;
    r._31 = t.x, r._32 = t.y, r._33 = t.z;
    // About the centre of the bounding sphere.
    if (!boundsValid) ComputeBoundingBox(nullptr);
    const D3DXVECTOR3 p = sphereCenter;
    D3DXMATRIX to, back;
    D3DXMatrixTranslation(&to, -p.x, -p.y, -p.z);
    D3DXMatrixTranslation(&back, p.x, p.y, p.z);
    // The rotation is added after the existing world matrix and about the sphere's centre, so the
    // object turns in place and keeps its own scale and orientation underneath.
    StoreWorld(*world * to * r * back);
}

// Planes 0 and 1 bound the depth and the others the sides. With both distance pointers given, the
// depth planes do not reject anything; the span of the sphere along plane 0 is reported instead. A
// false answer leaves the outputs unwritten.
bool Object_::SphereInPlanes(const std::vector<D3DXPLANE>& planes, const D3DXMATRIX* matrix,
                             float* nearDistance, float* farDistance) {
    const bool depth = nearDistance && farDistance;
    // The plain test reads planes 0 and 1, so it needs at least two; the depth form needs only
    // plane 0.
    if (planes.empty() || (!depth && planes.size() < 2)) return false;
    if (!boundsValid) ComputeBoundingBox(nullptr);
    D3DXVECTOR3 centre = sphereCenter;
    if (matrix) D3DXVec3TransformCoord(&centre, &centre, matrix);
    const float radius = sphereRadius;
    // The normals point inwards, and a sphere that reaches over a plane still counts: with radius
    // 2 a centre 1.5 outside passes, one 2.5 outside does not.
    for (size_t i = 2; i < planes.size(); ++i)
        if (D3DXPlaneDotCoord(&planes[i], &centre) < -radius) return false;
    if (depth) {
        // A centre 10 from the plane with radius 2 gives 8 and 12. The near value is negative when
        // the sphere crosses the plane.
        const float distance = D3DXPlaneDotCoord(&planes[0], &centre);
        *nearDistance = distance - radius;
        *farDistance = distance + radius;
        return true;
    }
    return D3DXPlaneDotCoord(&planes[0], &centre) >= -radius &&
           D3DXPlaneDotCoord(&planes[1], &centre) >= -radius;
}

HRESULT Model_::DrawForObject(BackBufferPart_* target, Object_* object, const D3DXVECTOR3* point,
                              uint32_t mode, RenderRequest* request, Light_* light, MirrorContext* mirror) {
    if (parts.empty() || !object || !target || !target->device) return 0;
    // The drawn flag is set before the visibility test.
    viewpoint = point ? *point : D3DXVECTOR3(0, 0, 0);
    object->drawn = 1;
    object->MakeCurrent();
    // The plane is tested with the viewpoint in model space. A negative determinant means a
    // mirrored world, and the hidden side changes over with it. A viewpoint exactly on the plane
    // counts as visible in both cases.
    if (object->hasVisibilityPlane) {
        const float x = D3DXPlaneDotCoord(&object->visibilityPlane, &viewpoint);
        if (object->determinant < 0 ? x > 0 : x < 0) return 0;
    }
    // These members carry the settings of this draw, because GetDeviceData does not take them as
    // arguments; they must be set before it is called.
    lightBufferLight = light;
    renderMode = mode;
    materialSetupCache = &target->device->materialSetupCache;
    if (IDirect3DDevice9* device = target->device->d3dDevice) GetDeviceData(device, request, mirror);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Sections

IDirect3DVertexBuffer9** QPXMesh_::BackFaceSlot() {
    // Answers the address of the slot, not the buffer, so that BindStreams can store a new copy in
    // it. Each state has its own slot, and null means that currentState names no state.
    if (currentState == kOwnState) return &backFaceBuffer;
    if (currentState >= 0 && static_cast<size_t>(currentState) < stateBuffers.size())
        return &stateBuffers[static_cast<size_t>(currentState)].backFace;
    return nullptr;
}

void QPXMesh_::BindStreams(bool backFace) {
    if (!device) return;
    IDirect3DVertexBuffer9* source = CurrentVertexBuffer();
    IDirect3DVertexBuffer9* bound = source;
    if (backFace) {
        bound = nullptr;
        IDirect3DVertexBuffer9** slot = BackFaceSlot();
        if (slot && !*slot && source && mesh) {
            // A managed copy with the three normal components negated, made once per state.
            const UINT bytes = mesh->GetNumVertices() * vertexSize;
            IDirect3DVertexBuffer9* made = nullptr;
            void* from = nullptr;
            void* to = nullptr;
            // The normal occupies bytes 12 to 23, behind the position, so a shorter vertex has
            // none to negate.
            if (bytes && vertexSize >= 24 &&
                SUCCEEDED(
                    device->CreateVertexBuffer(bytes, 0, mesh->GetFVF(), D3DPOOL_MANAGED, &made, nullptr))) {
                if (SUCCEEDED(source->Lock(0, bytes, &from, D3DLOCK_READONLY))) {
                    if (SUCCEEDED(made->Lock(0, bytes, &to, 0))) {
                        std::memcpy(to, from, bytes);
                        auto* vertex = static_cast<BYTE*>(to);
                        for (UINT i = 0; i < mesh->GetNumVertices(); ++i, vertex += vertexSize) {
                            float normal[3];
                            std::memcpy(normal, vertex + 12, sizeof normal);
                            for (float& n : normal)
                                n = -n;
                            std::memcpy(vertex + 12, normal, sizeof normal);
                        }
                        made->Unlock();
                        *slot = made;
                        // The slot now owns the buffer; clearing the pointer keeps the Release
                        // below for copies that could not be filled. A failed attempt leaves the
                        // slot empty, and the next call tries again.
                        made = nullptr;
                    }
                    source->Unlock();
                }
                if (made) made->Release();
            }
        }
        if (slot) bound = *slot;
    }
    if (!bound) return; // left unbound for this draw
    device->SetStreamSource(0, bound, 0, vertexSize);
    device->SetIndices(indexBuffer);
}

void QPXMesh_::DrawPart(MaterialDrawContext* context, int32_t part,
                        const std::vector<InstanceEntry>* instances, const D3DXMATRIX* extra,
                        bool markStencil, bool testStencil, DWORD reference) {
    IDirect3DDevice9* d = context->device;
    // Marking writes the reference value wherever a pixel passes the depth test; testing draws
    // only where that value stands and leaves it unchanged. Marking wins when both are asked for.
    if (markStencil) {
        d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->SetRenderState(D3DRS_STENCILREF, reference);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    } else if (testStencil) {
        d->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->SetRenderState(D3DRS_STENCILREF, reference);
        d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
        d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    }
    const D3DXATTRIBUTERANGE* range = part >= 0 ? RangeOf(static_cast<DWORD>(part)) : nullptr;
    if (range && range->FaceCount) {
        auto draw = [&] {
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range->VertexStart, range->VertexCount,
                                    3 * range->FaceStart, range->FaceCount);
        };
        // The first entry speaks for the whole list. Clipped placements replace the part's own
        // geometry, while instances of other objects are drawn in addition to it.
        const bool placements = instances && !instances->empty() && (*instances)[0].clippedPlacement;
        if (!placements) draw();
        // The model's texture-effect layers of this part, each as a decal over it.
        for (const Model_::ExtraPass& layer : owner->extraPasses) {
            if (layer.part != part) continue;
            if (layer.second) {
                DecalLayer decal{layer.second, layer.secondMask, {}};
                std::memcpy(decal.maskTransform, layer.secondMaskTransform, sizeof decal.maskTransform);
                layer.second->ApplyDeviceStates(context, &decal);
                draw();
            }
            if (layer.first) {
                DecalLayer decal{layer.first, layer.firstMask, {}};
                std::memcpy(decal.maskTransform, layer.firstMaskTransform, sizeof decal.maskTransform);
                layer.first->ApplyDeviceStates(context, &decal);
                draw();
            }
        }
        if (instances && !instances->empty()) {
            DWORD mask = 0;
            d->GetRenderState(D3DRS_CLIPPLANEENABLE, &mask);
            for (const InstanceEntry& entry : *instances) {
                D3DXMATRIX w;
                if (entry.clippedPlacement) {
                    // The three edge planes go above those already enabled. With planes 0 and 1 in
                    // use (mask 3) they become 2 to 4 and the new mask is 31. Each entry starts
                    // from the saved mask, so the same three slots are used again.
                    const DWORD free = BitLength(mask);
                    for (DWORD i = 0; i < 3; ++i)
                        d->SetClipPlane(free + i, entry.clipPlanes[i]);
                    d->SetRenderState(D3DRS_CLIPPLANEENABLE, mask | (7u << free));
                    SetStageTransform(d, context->colorStage, entry.textureMatrix);
                    SetStageTransform(d, context->secondColorStage, entry.textureMatrix);
                    if (entry.lightBuffer && entry.lightBuffer->texture) {
                        // Plane coordinates with v turned over; two-component transforms take the
                        // translation from the third row.
                        D3DXMATRIX flip = Identity();
                        flip._22 = -1;
                        flip._42 = 1;
                        // Read from left to right: model to world, world to the light buffer's
                        // plane, then v to 1 - v.
                        D3DXMATRIX m = entry.world * D3DXMATRIX(entry.lightBuffer->worldProjection) * flip;
                        m._31 = m._41;
                        m._32 = m._42;
                        SetLightBufferStage(d, context->lightMapStage, m);
                        SetLightBufferStage(d, context->secondLightMapStage, m);
                    }
                    w = entry.world;
                } else {
                    if (!entry.object) continue;
                    w = *entry.object->world;
                }
                if (extra) w = w * *extra;
                // The last instance's matrix stays on the device after the loop, so whoever draws
                // next has to set its own world.
                SetWorldTransform(d, w);
                draw();
            }
            d->SetRenderState(D3DRS_CLIPPLANEENABLE, mask);
        }
    }
    // Reached also when the part has no faces, so the stencil test does not stay on for later
    // draws.
    if (markStencil || testStencil) d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
}

void QPXMesh_::DrawPartLines(MaterialDrawContext* context, int32_t part, UINT segments,
                             const std::vector<InstanceEntry>* instances, const D3DXMATRIX* extra) {
    if (part < 0 || static_cast<size_t>(part) >= owner->parts.size() || segments == 0) return;
    const ModelPartEntry& entry = owner->parts[static_cast<size_t>(part)];
    if (entry.lineCount == 0) return;
    IDirect3DDevice9* d = context->device;
    // A line list takes two vertices per segment straight from the bound stream, without indices:
    // 3 segments read 6 vertices from lineStart on.
    d->DrawPrimitive(D3DPT_LINELIST, entry.lineStart, segments);
    if (!instances) return;
    for (const InstanceEntry& instance : *instances) {
        if (!instance.object) continue;
        D3DXMATRIX w = *instance.object->world;
        if (extra) w = w * *extra;
        SetWorldTransform(d, w);
        d->DrawPrimitive(D3DPT_LINELIST, entry.lineStart, segments);
    }
}

// ---------------------------------------------------------------------------------------------
// Mirrors

bool Material_::QualifiesAsMirror(uint32_t typeWord, int32_t mirrorLevel, float minReflectivity,
                                  float minTranslucentReflectivity) const {
    // The mirror flag; the reflectivity is the transparency value it puts in force.
    if (!(flags & kMaterialTransparency) || typeWord == 0 || mirrorLevel == 0) return false;
    const float reflectivity = transparency;
    if (minReflectivity > reflectivity) return false;
    // A material whose diffuse alpha is not 1 has to meet both limits. With limits 0.2 and 0.5, a
    // reflectivity of 0.4 is enough at alpha 1 but not at alpha 0.8. A value equal to its limit
    // passes.
    if (d3dMaterial.Diffuse.a != 1.0f && minTranslucentReflectivity > reflectivity) return false;
    // The low 12 bits do not take part in the choice: 0x5003 is looked up as 0x5000.
    const uint32_t kind = typeWord & ~0xFFFu;
    // A forced part skips the lists, but not the tests above: level 0 or too little reflectivity
    // still rules it out.
    if (kind & kPartTypeForced) return true;
    // Each list contains the one before it, so raising the level from 1 to 3 only adds kinds. A
    // kind added to a lower list belongs in the higher ones too.
    static constexpr uint32_t kLevel1[] = {0x5000, 0x11000, 0x13000};
    static constexpr uint32_t kLevel2[] = {0x2000, 0x3000, 0x5000, 0x6000, 0x11000, 0x13000};
    static constexpr uint32_t kLevel3[] = {0x2000, 0x3000, 0x5000, 0x6000, 0x8000,  0x9000,
                                           0xA000, 0xB000, 0xE000, 0xF000, 0x11000, 0x13000};
    auto in = [kind](const auto& list) {
        return std::find(std::begin(list), std::end(list), kind) != std::end(list);
    };
    switch (mirrorLevel) {
    case 1:
        return in(kLevel1);
    case 2:
        return in(kLevel2);
    case 3:
        return in(kLevel3);
    default:
        return false;
    }
}
