// Animation, bounds, intensity, snap and cache members: the per-object animation records and the
// sub-animations they start, the bounding boxes and their text forms, the module's global light
// intensity, the snapping settings and the flushing of the module's caches.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/animation/animation.h"
#include "engine/scene/model.h"
#include "platform/win32/time.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/text_outputs.h"
#include "player/engine/snapping.h"

#include <algorithm>
#include <cmath>

namespace player {

// Measures from objA towards objB along the given direction. A missing entry, an entry without an
// object or a direction without length gives -1 with S_OK, so callers have to look at the value
// and not just the HRESULT.
HRESULT CPreviewCtrl::GetObjectDistance(LONG objA, LONG objB, FLOAT dirX, FLOAT dirY, FLOAT dirZ,
                                        FLOAT* result) {
    if (!result) return E_POINTER;
    const ObjectEntry* a = objects_.Find(objA);
    const ObjectEntry* b = objects_.Find(objB);
    D3DXVECTOR3 direction(dirX, dirY, dirZ);
    const float length = D3DXVec3Length(&direction);
    // Written as !(length > 0) so that a NaN length is turned down as well as zero; the division
    // below relies on it.
    if (!a || !b || !a->object || !b->object || !(length > 0)) {
        *result = -1;
        return S_OK;
    }
    // Just the direction counts, not its length: (0, 0, 2) becomes (0, 0, 1).
    direction /= length;
    // The engine's measure, the one collision-limited moves and drops use.
    float distance = kNoObstacleDistance;
    // Held until the function returns, so the engine call runs under it. A failed call sets the
    // distance back to kNoObstacleDistance, whatever it may have left there.
    const EngineLock lock;
    if (FAILED(GetObjectDistanceAlongRay(a->object, &b->object, 1, &direction, &distance)))
        distance = kNoObstacleDistance;
    *result = distance;
    return S_OK;
}

bool CPreviewCtrl::StartEntrySubAnimation(int32_t id, LONG sub, bool repeat) {
    ObjectEntry* entry = objects_.Find(id);
    if (!entry || !entry->object) return false;
    return StartRecordSubAnimation(entry->object, entry->animation, id, sub, repeat);
}

HRESULT CPreviewCtrl::StopAnimation() {
    if (!StartUp()) return E_FAIL;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry || !entry->object) return S_OK;
    // PartOfEntry gives -1 for an entry that is not in the render list. StopPartAnimation then
    // returns false and changes nothing, and the call still succeeds.
    StopPartAnimation(PartOfEntry(objects_.current));
    return S_OK;
}

// Having no current entry is an error; an index out of range, a model without clips or objects not
// yet ready answer S_OK with VARIANT_FALSE and leave the name and times unwritten.
HRESULT CPreviewCtrl::GetSubAnimationInfo(LONG Index, BSTR* Name, FLOAT* StartTime, FLOAT* EndTime,
                                          VARIANT_BOOL* result) {
    if (!Name || !StartTime || !EndTime || !result) return E_POINTER;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    *result = VARIANT_FALSE;
    if (!objectsReady_ && !objectDisplayed_) return S_OK;
    const ModelRef model(entry->object);
    const std::vector<AnimationClip>* clips = model.Clips();
    if (!clips || Index < 0 || static_cast<size_t>(Index) >= clips->size()) return S_OK;
    // A reference is enough here because ModelRef holds the model until return and no event fires
    // in between, unlike in StartRecordSubAnimation, which copies the clip.
    const AnimationClip& clip = (*clips)[static_cast<size_t>(Index)];
    // The name comes first as it is the step that can fail: on E_OUTOFMEMORY the times are
    // untouched and *result is still VARIANT_FALSE.
    if (FAILED(ToBstr(clip.name, Name))) return E_OUTOFMEMORY;
    *StartTime = clip.start;
    *EndTime = clip.end;
    *result = VARIANT_TRUE;
    return S_OK;
}

// With repeat, StepAnimations begins the clip again at its end; without it, the clip stops on its
// end pose and AnimationDone fires. An index the model has no clip for gives VARIANT_FALSE.
HRESULT CPreviewCtrl::StartSubAnimation(LONG Index, VARIANT_BOOL repeat, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = StartEntrySubAnimation(objects_.current, Index, repeat != 0) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetSceneBBox(FLOAT* xMin, FLOAT* xMax, FLOAT* yMin, FLOAT* yMax, FLOAT* zMin,
                                   FLOAT* zMax) {
    if (!xMin || !xMax || !yMin || !yMax || !zMin || !zMax) return E_POINTER;
    RebuildRenderList();
    std::vector<Object_*> list(hostObjects_);
    // The list is passed without a count, so a null entry has to end it. It is added to a copy,
    // which keeps hostObjects_ in step with hostRecords_.
    list.push_back(nullptr);
    D3DXVECTOR3 lo, hi;
    GetObjectListBounds(list.data(), &lo, &hi);
    *xMin = lo.x, *xMax = hi.x, *yMin = lo.y, *yMax = hi.y, *zMin = lo.z, *zMax = hi.z;
    return S_OK;
}

HRESULT CPreviewCtrl::GetSceneBBoxAsString(BSTR* result) {
    if (!result) return E_POINTER;
    float v[6] = {};
    const HRESULT hr = GetSceneBBox(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    if (FAILED(hr)) return hr;
    // Minimum and maximum alternate per axis: a box from (0, 0, 0) to (1, 2, 3) reads
    // "0/1/0/2/0/3". %g keeps six significant digits, so large coordinates are rounded.
    return ToBstr(FormatC("%g/%g/%g/%g/%g/%g", v[0], v[1], v[2], v[3], v[4], v[5]), result);
}

HRESULT CPreviewCtrl::ObjectGetBBox(LONG objectID, FLOAT* xMin, FLOAT* xMax, FLOAT* yMin, FLOAT* yMax,
                                    FLOAT* zMin, FLOAT* zMax, VARIANT_BOOL* result) {
    if (!xMin || !xMax || !yMin || !yMax || !zMin || !zMax || !result) return E_POINTER;
    *result = VARIANT_FALSE;
    const ObjectEntry* entry = objects_.Find(objectID);
    D3DXVECTOR3 lo, hi;
    if (!entry || !entry->object || FAILED(ObjectGetBoundingBox(entry->object, &lo, &hi))) return S_OK;
    *xMin = lo.x, *xMax = hi.x, *yMin = lo.y, *yMax = hi.y, *zMin = lo.z, *zMax = hi.z;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetBBoxAsString(LONG objectID, BSTR* result) {
    if (!result) return E_POINTER;
    // An id outside the table gives a null string, while an id inside it whose box cannot be had
    // goes through ToBstr with an empty text.
    if (objectID < 0 || objectID >= objects_.Count()) {
        *result = nullptr;
        return S_OK;
    }
    float v[6] = {};
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Both checks are needed, since ObjectGetBBox reports a missing object or box as S_OK with
    // VARIANT_FALSE.
    if (FAILED(ObjectGetBBox(objectID, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &ok)) || !ok)
        return ToBstr({}, result);
    return ToBstr(FormatC("%g/%g/%g/%g/%g/%g", v[0], v[1], v[2], v[3], v[4], v[5]), result);
}

// Gives one corner of the model's box. Each of x, y and z may be null when the caller does not
// want it; result may not.
HRESULT CPreviewCtrl::ObjectGetBBoxEdge(LONG obj, LONG which, FLOAT* x, FLOAT* y, FLOAT* z,
                                        VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const ObjectEntry* entry = objects_.Find(obj);
    if (!entry || !entry->object || which < 0 || which > 15) return S_OK;
    const ModelRef model(entry->object);
    D3DXVECTOR3 lo, hi;
    if (!model.model || FAILED(ModelGetBoundingBox(model.model, &lo, &hi))) return S_OK;
    // Bits 1, 2 and 4 pick the maximum on x, y and z. For example 5 is (hi.x, lo.y, hi.z) in world
    // coordinates, and 13, which is 8 + 5, is the same corner in the model's own.
    D3DXVECTOR3 corner((which & 1) ? hi.x : lo.x, (which & 2) ? hi.y : lo.y, (which & 4) ? hi.z : lo.z);
    // 0 to 7 in world coordinates, 8 to 15 in the model's own.
    if (which < 8) {
        D3DXMATRIX world;
        if (FAILED(ObjectGetTransform(entry->object, &world))) return S_OK;
        // The corner moves with the object's transform, so under a rotation the eight world
        // corners need not line up with the axes.
        corner = TransformPoint(corner, world);
    }
    if (x) *x = corner.x;
    if (y) *y = corner.y;
    if (z) *z = corner.z;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::ObjectGetBBoxEdgeAsString(LONG obj, LONG which, BSTR* result) {
    if (!result) return E_POINTER;
    float x = 0, y = 0, z = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(ObjectGetBBoxEdge(obj, which, &x, &y, &z, &ok)) || !ok) return ToBstr({}, result);
    return ToBstr(FormatC("%g/%g/%g", x, y, z), result);
}

HRESULT CPreviewCtrl::SetGlobalIntensity(FLOAT globalIntensity, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // GlobalIntensity() hands out a reference to the module's one value, not a member of this
    // control. The value is stored unchecked, and the redraw below is asked of this control alone.
    GlobalIntensity() = globalIntensity;
    *result = VARIANT_TRUE;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::GetGlobalIntensity(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = GlobalIntensity();
    return S_OK;
}

// Replaces the whole set of snapping settings at once, without range checks; nothing is redrawn or
// moved here.
HRESULT CPreviewCtrl::SetGlobalSnapParameters(VARIANT_BOOL SnapOnPoints, VARIANT_BOOL SnapOnEdges,
                                              VARIANT_BOOL SnapOnAreas, VARIANT_BOOL SnapOnMagnets,
                                              VARIANT_BOOL snapExactObjects, VARIANT_BOOL snapBBoxes,
                                              VARIANT_BOOL turnBackToWall, FLOAT MaxRotAngle,
                                              FLOAT MaxSnapDist, FLOAT MaxBBVolIntersect,
                                              wq5SnapGhostDisplay ghostMode, FLOAT ghostTransparency) {
    snap_.onPoints = SnapOnPoints != 0;
    snap_.onEdges = SnapOnEdges != 0;
    snap_.onAreas = SnapOnAreas != 0;
    snap_.onMagnets = SnapOnMagnets != 0;
    snap_.exactObjects = snapExactObjects != 0;
    snap_.boundingBoxes = snapBBoxes != 0;
    snap_.turnBackToWall = turnBackToWall != 0;
    // Degrees come in and radians are stored: 90 becomes about 1.5708.
    snap_.maxRotation = MaxRotAngle * 0.017453292f;
    snap_.maxDistance = MaxSnapDist;
    snap_.maxBoxIntersection = MaxBBVolIntersect;
    snap_.ghostMode = ghostMode;
    snap_.ghostTransparency = ghostTransparency;
    return S_OK;
}

// Each flag empties two places, the module's own cache and the engine's cache of the matching
// kind.
HRESULT CPreviewCtrl::FlushCaches(VARIANT_BOOL flushObjectCache, VARIANT_BOOL flushTextureCache,
                                  VARIANT_BOOL flushMaterialCache, VARIANT_BOOL flushBackPicCache) {
    // The engine's cache of loaded parts of a kind: 2 models, 1 materials, 0 textures.
    auto dropEngineKind = [](int32_t kind) {
        // Without a current engine there is nothing to drop, and the module's caches are still
        // flushed.
        if (AllGlobals_* engine = CurrentEngine()) engine->releaseCache.DropKind(kind, engine->loaders);
    };
    ModuleCaches& caches = Caches();
    if (flushObjectCache) {
        caches.objects.Clear();
        dropEngineKind(2);
    }
    if (flushMaterialCache) {
        caches.materials.Clear();
        dropEngineKind(1);
    }
    if (flushTextureCache) {
        caches.textures.Clear();
        dropEngineKind(0);
    }
    // Background pictures share the engine's kind 0 with textures, so this flag drops the engine's
    // cached textures even when flushTextureCache is off. The module's textures stay in that case.
    if (flushBackPicCache) {
        caches.pictures.DropUnused();
        dropEngineKind(0);
    }
    return S_OK;
}

} // namespace player
