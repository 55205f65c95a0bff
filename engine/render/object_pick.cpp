// Picking: the ray through a point of a view against an object's model (bounding boxes first,
// then the parts' meshes), the triangle queries that turn a hit into vertices, and the scene-level
// pick entry.
#include "engine/render/all_globals.h"
#include "engine/render/model_draw.h"
#include "engine/render/model_geometry.h"
#include "engine/render/render_scene.h"
#include "engine/scene/animation/animation.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "engine/scene/view.h"
#include "platform/base/entry_guard.h"
#include "platform/user32/user32.h"

#include <cstring>

namespace {

constexpr uint32_t kTwoSided = kMaterialFlag4; // bit 2 of the material flags
// Start value of each nearest-hit search. Comparisons use >=, so a hit at this distance or farther
// would not be taken.
constexpr float kNoHit = 1e20f;

// The section lock of a pick: kept while consecutive parts use one section, with the deformed
// vertices exchanged into the section's mesh while it is held.
class PickLock {
public:
    // Covers exits that bypass the explicit Release in PickForObject, such as an allocation
    // failure while the hit list is copied. The exchanged vertices still go back and the section
    // is unlocked.
    ~PickLock() { Release(); }
    // Locks the section (exchanging the deformed vertices in when asked); false when it cannot.
    bool Hold(QPXMesh_* section, bool exchange) {
        // A lock that already has the deformed vertices exchanged in also serves a request without
        // exchange. The opposite case, exchange wanted but not yet done, falls through to a full
        // release and a new lock.
        if (section == section_ && locked_.indexBuffer && (exchange == swapped_ || !exchange)) return true;
        Release();
        if (!LockMeshSection(section, &locked_, true, true, true)) return false;
        section_ = section;
        if (exchange) {
            void* vertices = const_cast<BYTE*>(locked_.vertices);
            // PickForObject runs D3DXIntersectSubset on section->mesh itself, so the deformed
            // vertices must sit in that mesh during the query. The call can change the pointer,
            // which is therefore written back to locked_ for ReadCorners.
            section->SwapVertexData(&vertices);
            locked_.vertices = static_cast<const BYTE*>(vertices);
            swapped_ = true;
            if (!vertices) locked_.vertexBuffer = nullptr; // lost by the exchange
        }
        return locked_.vertices != nullptr;
    }
    void Release() {
        // With no section held there is nothing to undo, so a second call, or the destructor after
        // an explicit Release, does nothing.
        if (!section_) return;
        // The exchange is undone while the section is still locked. Unlocking first would leave
        // the deformed vertices in a mesh that other objects of the same model use.
        if (swapped_) {
            void* vertices = const_cast<BYTE*>(locked_.vertices);
            section_->SwapVertexData(&vertices);
            locked_.vertices = static_cast<const BYTE*>(vertices);
            if (!vertices) locked_.vertexBuffer = nullptr;
        }
        UnlockMeshSection(&locked_);
        section_ = nullptr;
        swapped_ = false;
    }
    const LockedMeshBuffers& Buffers() const { return locked_; }

private:
    QPXMesh_* section_ = nullptr;
    LockedMeshBuffers locked_;
    bool swapped_ = false;
};

// One face in index order: p[k] and t[k] come from the same vertex, so the barycentric values of a
// hit apply to both arrays alike.
struct Corners {
    D3DXVECTOR3 p[3];
    D3DXVECTOR2 t[3];
};

// The face's corners from the locked data; false when an index lies outside the vertices.
bool ReadCorners(const QPXMesh_& section, const LockedMeshBuffers& locked, DWORD face, Corners* out) {
    const DWORD count = section.mesh->GetNumVertices();
    for (int k = 0; k < 3; ++k) {
        // Indices are 16 bits wide, three to a face: face 5 reads entries 15, 16 and 17.
        const uint16_t i = locked.indices[3 * static_cast<size_t>(face) + k];
        if (i >= count) return false;
        ModelVertex vertex;
        // vertexSize is the stride between vertices, and just the leading ModelVertex part is
        // copied. Using sizeof(ModelVertex) as the stride would misread sections with larger
        // vertices.
        std::memcpy(&vertex, locked.vertices + static_cast<size_t>(i) * section.vertexSize, sizeof vertex);
        out->p[k] = vertex.position;
        out->t[k] = {vertex.u, vertex.v};
    }
    return true;
}

// D3DXVec3TransformCoord divides by w, which the inverse projections used here need. It suits
// points, not directions, so callers carry two points and subtract them to get a direction.
D3DXVECTOR3 Carry(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = b - a;
    return D3DXVec3Length(&d);
}

// The clip plane as it limits hits: distances beyond (eye on the positive side) or before (eye on
// the negative side) the plane are ignored.
struct ClipLimit {
    bool active = false;
    bool eyeNegative = false;
    float world = 0;  // from the eye to the plane along the pick ray
    float object = 0; // from the object-space ray start, for static models
    // With a limit of 10 and the eye on the positive side, a hit at 8 passes and one at 12 is
    // refused; with the eye on the negative side it is the reverse. worldDistance must match how
    // the distance was measured, because the two limits are in different units.
    bool Allows(float distance, bool worldDistance) const {
        if (!active) return true;
        const float limit = worldDistance ? world : object;
        return eyeNegative ? distance >= limit : distance <= limit;
    }
};

} // namespace

// Tests the object that MakeCurrent last set on this model, so the caller must make it current
// first. Cheap rejections come before the mesh queries, and the nearest accepted hit over all
// parts wins. On a miss just *hit is written; the other outputs keep what the caller had in them.
void Model_::PickForObject(View_* view, const D3DXPLANE* clipPlane, const D3DXVECTOR3* point, BYTE opaqueOnly,
                           BYTE* hit, float* outDistance, int32_t* outPart, int32_t* outInfo,
                           D3DXVECTOR3* outPoint, DWORD* outFace, float* outU, float* outV) {
    *hit = 0;
    Object_* instance = currentObject;
    if (!instance || !view || !point) return;
    // An object seen from the wrong side of its visibility plane cannot be hit. A negative
    // determinant means the world matrix mirrors, which swaps the side that counts as hidden.
    if (instance->hasVisibilityPlane) {
        const float x = D3DXPlaneDotCoord(&instance->visibilityPlane, &viewpoint);
        if (instance->determinant < 0 ? x > 0 : x < 0) return;
    }
    DeviceSpecificModelData_* data = MainData();
    if (!data) return;
    D3DXVECTOR3 eye, target, up;
    view->GetCamera(&eye, &target, &up);
    D3DXMATRIX m, inverseM;
    if (FAILED(view->GetViewProjection(&m)) || !D3DXMatrixInverse(&inverseM, nullptr, &m)) return;
    float best = kNoHit;
    // Depths 0 and 1 are the near and far ends of Direct3D's projected range, so these two points
    // span the pick ray once carried back through an inverse matrix.
    const D3DXVECTOR3 nearScreen(point->x, point->y, 0), farScreen(point->x, point->y, 1);
    const D3DXVECTOR3 nearPoint = Carry(nearScreen, inverseM);
    // An orthographic ray runs along the view direction through the point.
    if (view->Desc().orthographic) {
        // target moves by the same offset as eye, which keeps the view direction. This must come
        // before eye is overwritten, since the offset is taken from the old eye.
        target += nearPoint - eye;
        eye = nearPoint;
    }
    D3DXMATRIX objectToScreen = *instance->world * m, screenToObject;
    if (!D3DXMatrixInverse(&screenToObject, nullptr, &objectToScreen)) return;
    const D3DXVECTOR3 start = Carry(nearScreen, screenToObject);
    D3DXVECTOR3 direction = Carry(farScreen, screenToObject) - start;
    // Unit length makes the distances reported by D3DXIntersectSubset true lengths in object
    // space, so start + direction * distance is the hit point.
    D3DXVec3Normalize(&direction, &direction);
    D3DXVECTOR3 worldDirection = nearPoint - eye;
    // For an orthographic view eye was set to nearPoint, so the difference is zero and the
    // direction comes from target - eye instead.
    if (D3DXVec3LengthSq(&worldDirection) == 0) worldDirection = target - eye;
    D3DXVec3Normalize(&worldDirection, &worldDirection);
    ClipLimit clip;
    if (clipPlane) {
        const D3DXVECTOR3 n(clipPlane->a, clipPlane->b, clipPlane->c);
        const float along = D3DXVec3Dot(&n, &worldDirection);
        if (along != 0) {
            // Solves plane(eye + worldDirection * t) = 0. A ray parallel to the plane has along ==
            // 0 and gets no limit, which also avoids the division by zero.
            const float t = -D3DXPlaneDotCoord(clipPlane, &eye) / along;
            const bool eyeNegative = D3DXPlaneDotCoord(clipPlane, &eye) < 0;
            // The plane lies behind the eye, so the whole ray stays on the eye's side: nothing can
            // be hit from the negative side, and nothing needs limiting from the positive side.
            if (t < 0) {
                if (eyeNegative) return;
            } else {
                clip.active = true;
                clip.eyeNegative = eyeNegative;
                clip.world = t;
                const D3DXVECTOR3 crossing = eye + worldDirection * t;
                // Static models measure hits from start in object units, so the crossing point is
                // carried into object space. With a world matrix that scales by 2, a crossing 10
                // world units from the start becomes a limit of 5.
                clip.object = Distance(start, Carry(crossing, *instance->inverseWorld));
            }
        }
    }

    // Animated parts each have their own matrix, so the early box test uses the world bounds and
    // the world ray. A static model can test its current box directly with the object-space ray.
    const bool animated = Animation() != nullptr;
    if (animated) {
        D3DXVECTOR3 lo, hi;
        instance->GetWorldBoundingBox(&lo, &hi);
        if (!D3DXBoxBoundProbe(&lo, &hi, &eye, &worldDirection)) return;
    } else if (!D3DXBoxBoundProbe(&currentMin, &currentMax, &start, &direction)) {
        return;
    }

    PickLock lock;
    DWORD bestFace = 0;
    float bestU = 0, bestV = 0;
    D3DXVECTOR3 bestPoint(0, 0, 0);
    for (int32_t p = 0; p < PartCount(); ++p) {
        const ModelPartEntry& part = parts[static_cast<size_t>(p)];
        Material_* material = static_cast<size_t>(p) < instance->materials.size()
                                  ? instance->materials[static_cast<size_t>(p)]
                                  : nullptr;
        // The object's own material takes precedence; a null entry or a list shorter than the
        // parts falls back to the model's material.
        if (!material) material = part.material;
        const bool cutOut = material && (material->flags & kMaterialAlphaTest) && material->colorTexture;
        // A part without a material counts as opaque here, and alwaysPickable lets translucent
        // parts of the object through as well.
        if (opaqueOnly && !instance->alwaysPickable && material && material->d3dMaterial.Diffuse.a != 1.0f)
            continue;
        const bool twoSided = material && (material->flags & kTwoSided);
        // Back faces are rejected just when a material exists and is not two-sided; a part with no
        // material can be hit from both sides.
        const bool cull = material && !twoSided;
        // The ray of this part: the model's, or for an animated part its animated place.
        D3DXVECTOR3 rayStart = start, rayDirection = direction;
        D3DXMATRIX partWorld = *instance->world;
        if (animated) {
            if (part.track) {
                const D3DXMATRIX* moved = nullptr;
                EvaluateKeyFrameAnimation(Animation(), part.track, instance->clip, instance->animationTime,
                                          &moved);
                // The key-frame matrix applies before the object's world matrix. A part without a
                // track, or one for which the evaluation yields no matrix, stays at the object's
                // placement.
                if (moved) partWorld = *moved * *instance->world;
            }
            D3DXMATRIX toScreen = partWorld * m, fromScreen;
            if (!D3DXMatrixInverse(&fromScreen, nullptr, &toScreen)) continue;
            rayStart = Carry(nearScreen, fromScreen);
            rayDirection = Carry(farScreen, fromScreen) - rayStart;
            D3DXVec3Normalize(&rayDirection, &rayDirection);
        }
        const bool behindPlane = part.hasCullingPlane && D3DXPlaneDotCoord(&part.cullingPlane, &rayStart) < 0;
        // The plane test can drop a part whose faces all turn away from the ray start. It is not
        // used for deformed objects, whose vertices have moved, nor for two-sided materials, whose
        // back faces count.
        if (behindPlane && instance->deformations.empty() && !twoSided) continue;
        if (!D3DXBoxBoundProbe(&part.currentMin, &part.currentMax, &rayStart, &rayDirection)) continue;
        QPXMesh_* section = Section(part.meshIndex);
        if (!section || !section->mesh || !part.triangleCount) continue;
        const bool deformed = section->CurrentVertexBuffer() != section->vertexBuffer;
        const bool needCorners = cull || cutOut;
        // Must precede the intersection query: a deformed section needs its exchanged vertices in
        // the mesh by then, and the corner tests below read the locked data. Plain parts without
        // such needs skip the lock.
        if ((deformed || needCorners) && !lock.Hold(section, deformed)) continue;
        // The nearest triangle may be refused by the clip, facing or cut-out test while one behind
        // it is valid. If the hit at 3 is a back face and the one at 5 is not, 5 must still be
        // found, so the full list is requested.
        const bool allHits = clip.active || cull || cutOut;
        BOOL any = FALSE;
        DWORD face = 0;
        float u = 0, v = 0, distance = 0;
        ID3DXBuffer* list = nullptr;
        DWORD count = 0;
        // The part number serves as the mesh's attribute id, so the query covers that part's
        // triangles and not the rest of a shared section.
        if (FAILED(D3DXIntersectSubset(section->mesh, static_cast<DWORD>(p), &rayStart, &rayDirection, &any,
                                       &face, &u, &v, &distance, allHits ? &list : nullptr, &count)))
            continue;
        if (!any) continue;
        std::vector<D3DXINTERSECTINFO> hits;
        if (allHits) {
            if (!list) continue;
            const auto* first = static_cast<const D3DXINTERSECTINFO*>(list->GetBufferPointer());
            hits.assign(first, first + list->GetBufferSize() / sizeof(D3DXINTERSECTINFO));
            list->Release();
        } else {
            // Without filters the nearest hit is enough; it goes into the same vector so that one
            // loop handles both cases.
            hits.push_back({face, u, v, distance});
        }
        for (const D3DXINTERSECTINFO& h : hits) {
            const D3DXVECTOR3 local = rayStart + rayDirection * h.Dist;
            const D3DXVECTOR3 world = Carry(local, partWorld);
            // Animated parts may scale differently, so their ray distances are not comparable and
            // world distance from the eye is used. Static parts share one object-space ray, where
            // the ray distance orders hits correctly.
            const float measured = animated ? Distance(eye, world) : h.Dist;
            if (measured >= best || !clip.Allows(measured, animated)) continue;
            if (needCorners) {
                Corners c;
                if (!ReadCorners(*section, lock.Buffers(), h.FaceIndex, &c)) continue;
                if (cull) {
                    const D3DXVECTOR3 e1 = c.p[1] - c.p[0], e2 = c.p[2] - c.p[0];
                    D3DXVECTOR3 normal;
                    D3DXVec3Cross(&normal, &e1, &e2);
                    // A normal that points along the ray belongs to a face seen from behind.
                    if (D3DXVec3Dot(&normal, &rayDirection) > 0) continue;
                }
                // A hit on a keyed-out texel is a hole in the surface, so the ray goes on to the
                // next candidate.
                if (cutOut && material->IsColorKeyedAt(h.U, h.V, c.t[0], c.t[1], c.t[2])) continue;
            }
            *hit = 1;
            best = measured;
            bestFace = h.FaceIndex;
            bestU = h.U;
            bestV = h.V;
            bestPoint = world;
            if (outPart) *outPart = p;
            if (outInfo) *outInfo = part.codeA;
        }
    }
    lock.Release();
    if (!*hit) return;
    if (outFace) *outFace = bestFace;
    if (outU) *outU = bestU;
    if (outV) *outV = bestV;
    if (outPoint) *outPoint = bestPoint;
    // For static models best is in object units, so the result is measured again in world space.
    // PickObjects compares these values between objects whose scales may differ.
    if (outDistance) *outDistance = Distance(eye, bestPoint);
}

HRESULT Object_::Pick(View_* view, const D3DXPLANE* clipPlane, const D3DXVECTOR3* point, BYTE opaqueOnly,
                      BYTE* hit, float* distance, int32_t* part, int32_t* info, D3DXVECTOR3* hitPoint,
                      DWORD* face, float* u, float* v) {
    *hit = 0;
    if (!model) return S_OK;
    // A billboard faces the view for this pick only.
    const BillboardTurn turn(*this, view);
    // PickForObject reads the model's currentObject, current boxes and selected state buffers, all
    // of which this call sets. Another object sharing the model may have been current until now.
    MakeCurrent();
    DWORD localFace = 0;
    model->PickForObject(view, clipPlane, point, opaqueOnly, hit, distance, part, info, hitPoint,
                         face ? face : &localFace, u, v);
    return S_OK;
}

HRESULT Model_::GetTriangleVertices(int32_t part, DWORD face, bool instanceBuffer, ModelVertex* out) const {
    // The output starts as zeros and is cleared again when an index is bad, so a failed call
    // leaves no half-filled triangle behind.
    std::memset(out, 0, 3 * sizeof(ModelVertex));
    if (!MainData() || part < 0 || part >= PartCount()) return E_FAIL;
    const QPXMesh_* section = Section(parts[static_cast<size_t>(part)].meshIndex);
    if (!section || !section->mesh || section->mesh->GetNumFaces() == 0 ||
        face >= section->mesh->GetNumFaces())
        return E_FAIL;
    LockedMeshBuffers locked;
    if (!LockMeshBuffers(section, &locked, instanceBuffer, true, true)) return E_FAIL;
    const DWORD count = section->mesh->GetNumVertices();
    HRESULT result = S_OK;
    for (int k = 0; k < 3 && result == S_OK; ++k) {
        const uint16_t i = locked.indices[3 * static_cast<size_t>(face) + k];
        if (i >= count)
            result = E_FAIL;
        else
            std::memcpy(&out[k], locked.vertices + static_cast<size_t>(i) * section->vertexSize,
                        sizeof(ModelVertex));
    }
    UnlockMeshBuffers(&locked);
    if (FAILED(result)) std::memset(out, 0, 3 * sizeof(ModelVertex));
    return result;
}

bool Model_::GetTrianglePlane(int32_t part, DWORD face, bool instanceBuffer, D3DXPLANE* out) const {
    *out = {0, 0, 0, 0};
    ModelVertex corners[3];
    if (FAILED(GetTriangleVertices(part, face, instanceBuffer, corners))) return false;
    D3DXPlaneFromPoints(out, &corners[0].position, &corners[1].position, &corners[2].position);
    return true;
}

namespace {
// The scene pick after the argument checks, in the engine lock.
HRESULT PickObjects(AllGlobals_& engine, RenderRequest* request, UINT objectCount, Object_* const* objects,
                    const D3DXVECTOR3& at, BYTE opaqueOnly, BYTE* hit, int32_t* objectIndex, int32_t* outPart,
                    int32_t* outFace, float* barycentrics, float* texCoords, Material_** material,
                    int32_t* info, D3DXVECTOR3* hitPoint);
} // namespace

// Takes the point in screen coordinates and maps it into the client area of the back buffer's
// window. An argument error at the first check writes no output, since hit itself may be null.
HRESULT PickScene(RenderRequest* request, UINT objectCount, Object_* const* objects, const POINT* point,
                  BYTE opaqueOnly, BYTE* hit, int32_t* objectIndex, int32_t* outPart, int32_t* outFace,
                  float* barycentrics, float* texCoords, Material_** material, int32_t* info,
                  D3DXVECTOR3* hitPoint) {
    AllGlobals_* engine = StartedEngine();
    if (!engine) return E_FAIL;
    if (!request || !request->backBuffer || !request->view || !hit || !point) return E_INVALIDARG;
    RECT client{};
    GetClientRect(request->backBuffer->window, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(request->backBuffer->window, &topLeft);
    ClientToScreen(request->backBuffer->window, &bottomRight);
    const float width = static_cast<float>(bottomRight.x - topLeft.x);
    const float height = static_cast<float>(bottomRight.y - topLeft.y);
    if (width <= 0 || height <= 0) { // no client area to map the point into
        *hit = 0;
        if (material) *material = nullptr;
        return E_INVALIDARG;
    }
    // Maps the client width to the range -1 to 1. With the client's left edge at screen x 100 and
    // a width of 800, a point at x 300 gives 200 / 800 * 2 - 1 = -0.5.
    const D3DXVECTOR3 at(static_cast<float>(point->x - topLeft.x) / width * 2 - 1,
                         static_cast<float>(point->y - topLeft.y) / height * 2 - 1, 0);
    // The hit lists are allocated: memory running out ends the entry with E_OUTOFMEMORY.
    return platform::GuardEntry([&] {
        return PickObjects(*engine, request, objectCount, objects, at, opaqueOnly, hit, objectIndex, outPart,
                           outFace, barycentrics, texCoords, material, info, hitPoint);
    });
}

namespace {

HRESULT PickObjects(AllGlobals_& engine, RenderRequest* request, UINT objectCount, Object_* const* objects,
                    const D3DXVECTOR3& at, BYTE opaqueOnly, BYTE* hit, int32_t* objectIndex, int32_t* outPart,
                    int32_t* outFace, float* barycentrics, float* texCoords, Material_** material,
                    int32_t* info, D3DXVECTOR3* hitPoint) {
    // Held for the whole pick because each Object_::Pick switches its model, possibly shared, to
    // that object's state.
    EngineLockGuard lock(engine);
    *hit = 0;
    if (material) *material = nullptr;
    float best = kNoHit;
    int32_t bestObject = 0, bestPart = 0;
    DWORD bestFace = 0;
    float bestU = 0, bestV = 0;
    // A null list yields a miss with S_OK. Null entries are skipped but still counted, so the
    // reported index refers to the caller's array.
    for (UINT i = 0; objects && i < objectCount; ++i) {
        Object_* object = objects[i];
        if (!object) continue;
        BYTE any = 0;
        float distance = kNoHit, u = 0, v = 0;
        int32_t part = 0, value = 0;
        DWORD face = 0;
        D3DXVECTOR3 where(0, 0, 0);
        object->Pick(request->view, request->clipPlane, &at, opaqueOnly, &any, &distance, &part, &value,
                     &where, &face, &u, &v);
        if (!any) continue;
        *hit = 1;
        // Of two objects at equal distance the earlier one in the list stays.
        if (distance >= best) continue;
        best = distance;
        bestObject = static_cast<int32_t>(i);
        bestPart = part;
        bestFace = face;
        bestU = u;
        bestV = v;
        if (info) *info = value;
        if (hitPoint) *hitPoint = where;
        if (material) {
            // The material taken for a farther object is released before the nearer one's replaces
            // it, so the caller ends up with just the winner's.
            if (*material) QVReleaseMaterial(material);
            *material = object->GetPartMaterial(part, nullptr);
        }
    }
    // A miss reports zeros, which are also valid indices, so callers must look at *hit first. info
    // and hitPoint are not reset on a miss.
    if (objectIndex) *objectIndex = *hit ? bestObject : 0;
    if (outPart) *outPart = *hit ? bestPart : 0;
    if (outFace) *outFace = *hit ? static_cast<int32_t>(bestFace) : 0;
    if (barycentrics) {
        barycentrics[0] = *hit ? bestU : 0;
        barycentrics[1] = *hit ? bestV : 0;
    }
    if (texCoords) {
        texCoords[0] = texCoords[1] = 0;
        if (*hit) {
            Object_* object = objects[bestObject];
            // Later objects in the loop may share this model and have left it in their own
            // deformation state, so the hit object's state is selected again before its vertices
            // are read.
            object->model->ApplyObjectState(object);
            ModelVertex c[3];
            if (SUCCEEDED(object->model->GetTriangleVertices(bestPart, bestFace, true, c))) {
                // Barycentric interpolation from corner 0. Corner u values 0.2, 0.6 and 0.2 with
                // weights 0.5 and 0.25 give 0.2 + 0.4 * 0.5 + 0 = 0.4.
                texCoords[0] = c[0].u + (c[1].u - c[0].u) * bestU + (c[2].u - c[0].u) * bestV;
                texCoords[1] = c[0].v + (c[1].v - c[0].v) * bestU + (c[2].v - c[0].v) * bestV;
            }
        }
    }
    return S_OK;
}

} // namespace
