// The snapping switch and settings, the collision queries and the magnet listing.
#include "player/control/snapping.h"

#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/model_api.h"
#include "platform/com/safearray.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/text_outputs.h"

#include <algorithm>

namespace player {

::SnapParameters EngineSnapParameters(const SnapParameters& settings) {
    ::SnapParameters p;
    // A setting reaches the engine only through the assignments here, so one added to the
    // control's settings has no effect on the engine until it is copied as well.
    p.SnapOnPoints = settings.onPoints;
    p.SnapOnEdges = settings.onEdges;
    p.SnapOnAreas = settings.onAreas;
    p.SnapOnMagnets = settings.onMagnets;
    p.turnBackToWall = settings.turnBackToWall;
    p.MaxRotAngle = settings.maxRotation;
    p.MaxSnapDist = settings.maxDistance;
    p.MaxBBVolIntersect = settings.maxBoxIntersection;
    p.ghostMode = settings.ghostMode;
    p.ghostTransparency = settings.ghostTransparency;
    p.snapExactObjects = settings.exactObjects;
    p.snapBBoxes = settings.boundingBoxes;
    return p;
}

// Takes every nonzero value as on, not just VARIANT_TRUE, so a host that passes 1 enables snapping
// too.
HRESULT CPreviewCtrl::EnableSnap(VARIANT_BOOL snapEnabled) {
    snap_.enabled = (static_cast<uint16_t>(snapEnabled)) != 0;
    return S_OK;
}

// The distance comes in hundredths of the unit kept in maxDistance: 25 is stored as 0.25.
HRESULT CPreviewCtrl::SetSnapDistance(LONG dist, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // Zero and negative distances keep the old setting. The refusal shows only in the result,
    // which stays VARIANT_FALSE, while the call itself still succeeds.
    if (dist <= 0) return S_OK;
    snap_.maxDistance = static_cast<float>(dist) / 100;
    *result = VARIANT_TRUE;
    return S_OK;
}

// Unlike SetSnapDistance this has no refused range: the angle is stored as given, and the result
// is VARIANT_TRUE whenever there is a place to write it.
HRESULT CPreviewCtrl::SetSnapAngle(FLOAT angle, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    snap_.maxRotation = angle;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetSnapAngle(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = snap_.maxRotation;
    return S_OK;
}

// The inverse of SetSnapDistance. Adding 0.5 before the truncating cast rounds to the nearest
// hundredth, so a stored 0.25 reads as 25 and a float that lies just under a whole hundredth does
// not drop to the one below.
HRESULT CPreviewCtrl::GetSnapDistance(LONG* result) {
    if (!result) return E_POINTER;
    *result = static_cast<LONG>(snap_.maxDistance * 100 + 0.5f);
    return S_OK;
}

// Tests the object, or every object of the group, against the other entries of hostObjects_ and
// collects the ids of those hit. False means only that the id has no entry. An entry with nothing
// to move gives true with an empty list, and GetCollidingObjectsAlong relies on that difference.
bool CPreviewCtrl::FindCollidingObjects(int32_t id, const D3DXVECTOR3* direction, std::vector<int32_t>* ids) {
    ids->clear();
    const ObjectEntry* entry = objects_.Find(id);
    if (!entry) return false;
    RebuildRenderList();
    std::vector<Object_*> moving;
    if (entry->group)
        objects_.CollectGroupObjects(id, moving);
    else if (entry->object)
        moving.push_back(entry->object);
    if (moving.empty()) return true;

    const EngineLock lock;
    std::vector<Object_*> colliding;
    for (Object_* other : hostObjects_) {
        // Members of the moving group must not collide with each other, and an object listed twice
        // in hostObjects_ is reported once.
        if (!other || std::find(moving.begin(), moving.end(), other) != moving.end() ||
            std::find(colliding.begin(), colliding.end(), other) != colliding.end())
            continue;
        for (Object_* m : moving) {
            D3DXVECTOR3 along;
            // Without a given direction each pair is tested along the line between the centres of
            // its bounding boxes. Boxes spanning 0 to 2 and 4 to 6 on x have their centres at 1
            // and 5, which gives (4, 0, 0). If either box can't be had, only this pair is skipped
            // and the next moving object is tried.
            if (direction) {
                along = *direction;
            } else {
                D3DXVECTOR3 mlo, mhi, olo, ohi;
                if (FAILED(ObjectGetBoundingBox(m, &mlo, &mhi)) ||
                    FAILED(ObjectGetBoundingBox(other, &olo, &ohi)))
                    continue;
                along = (olo + ohi) * 0.5f - (mlo + mhi) * 0.5f;
            }
            // Starts far beyond kCollisionDistance, so a call that succeeds without setting a
            // distance does not count as a hit.
            float distance = 1e10f;
            if (SUCCEEDED(GetObjectDistanceAlongRay(m, &other, 1, &along, &distance)) &&
                distance <= kCollisionDistance) {
                colliding.push_back(other);
                // One touching member is enough for the whole group.
                break;
            }
        }
    }
    // Each colliding object is reported by the first entry that shows it; objects a host gave
    // belong to no entry.
    for (Object_* object : colliding)
        for (int32_t i = 0; i < objects_.Count(); ++i)
            if (const ObjectEntry* e = objects_.Find(i); e && e->object == object) {
                ids->push_back(i);
                break;
            }
    // The ids were gathered in the order of the hits; callers get them ascending and without
    // repeats.
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    return true;
}

namespace {

// The ids as a VT_ARRAY of VT_I4.
HRESULT IdsToVariant(const std::vector<int32_t>& ids, VARIANT* result) {
    // No ids still make an array, one of length zero, so the result differs from the empty variant
    // an unknown id leaves. The array passes to the caller inside the variant, and clearing that
    // variant frees it.
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(ids.size()); ++i) {
        LONG value = ids[static_cast<size_t>(i)];
        SafeArrayPutElement(array, &i, &value);
    }
    result->vt = VT_ARRAY | VT_I4;
    result->parray = array;
    return S_OK;
}

// Writes a comma after each id and then drops the last one: 3 and 7 become "3,7," and then "3,7".
// No ids give an empty text.
std::string IdsToText(const std::vector<int32_t>& ids) {
    std::string text;
    for (int32_t id : ids)
        text += FormatC("%lu,", static_cast<unsigned long>(static_cast<uint32_t>(id)));
    if (!text.empty()) text.pop_back();
    return text;
}

} // namespace

HRESULT CPreviewCtrl::GetCollidingObjects(LONG objOrGroupID, VARIANT* result) {
    return GetCollidingObjectsAlong(objOrGroupID, nullptr, result);
}

HRESULT CPreviewCtrl::GetCollidingObjectsDirected(LONG objOrGroupID, FLOAT dirX, FLOAT dirY, FLOAT dirZ,
                                                  VARIANT* result) {
    const D3DXVECTOR3 direction(dirX, dirY, dirZ);
    return GetCollidingObjectsAlong(objOrGroupID, &direction, result);
}

HRESULT CPreviewCtrl::GetCollidingObjectsAsString(LONG objOrGroupID, BSTR* result) {
    return GetCollidingObjectsTextAlong(objOrGroupID, nullptr, result);
}

HRESULT CPreviewCtrl::GetCollidingObjectsDirectedAsString(LONG objOrGroupID, FLOAT dirX, FLOAT dirY,
                                                          FLOAT dirZ, BSTR* result) {
    const D3DXVECTOR3 direction(dirX, dirY, dirZ);
    return GetCollidingObjectsTextAlong(objOrGroupID, &direction, result);
}

HRESULT CPreviewCtrl::GetCollidingObjectsAlong(LONG id, const D3DXVECTOR3* direction, VARIANT* result) {
    if (!result) return E_POINTER;
    // Clearing releases what the variant held, so it must come in initialised. It also makes the
    // answer for an unknown id an empty variant.
    VariantClear(result);
    std::vector<int32_t> ids;
    if (!FindCollidingObjects(id, direction, &ids)) return S_OK;
    return IdsToVariant(ids, result);
}

HRESULT CPreviewCtrl::GetCollidingObjectsTextAlong(LONG id, const D3DXVECTOR3* direction, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::vector<int32_t> ids;
    // The return value is not needed: the ids are cleared before the lookup, so an unknown id and
    // an object without collisions both give an empty text.
    FindCollidingObjects(id, direction, &ids);
    return ToBstr(IdsToText(ids), result);
}

// Lists the object's points that carry the magnet type as a JSON array. If nothing matches, or the
// object isn't there, the text is empty and not "[]".
HRESULT CPreviewCtrl::GetMagnetsAsString(LONG objIndex, LONG magnetType, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::string text;
    const ObjectEntry* entry = objects_.Find(objIndex);
    if (MainObjectLoaded() && entry && entry->object && entry->object->model) {
        // Held from fetching the records until they are freed, and released before the text is
        // converted.
        const EngineLock lock;
        PointRecord* records = nullptr;
        UINT count = 0;
        if (SUCCEEDED(ModelGetPointList(entry->object->model, &records, &count, nullptr, nullptr)) &&
            records) {
            // The entry's placement is applied before a point is printed, so the text reflects
            // where the object has been put.
            TransformPointList(records, count, &entry->placement);
            for (UINT i = 0; i < count; ++i) {
                const PointRecord& r = records[i];
                const uint32_t* types = r.indices;
                // A point can carry several types, and one match is enough. The typeCode printed
                // below is the record's own field, not the type asked for.
                if (!types || std::find(types, types + r.indexCount, static_cast<uint32_t>(magnetType)) ==
                                  types + r.indexCount)
                    continue;
                // The first match opens the array and later ones add a comma, so skipped points
                // leave no stray separators.
                text += text.empty() ? "[" : ",";
                text +=
                    FormatC("{\"x\":%.7f,\"y\":%.7f,\"z\":%.7f,\"dir\":{\"x\":%.7f,\"y\":%.7f,\"z\":%.7f},"
                            "\"typeCode\":%d}",
                            r.point[0], r.point[1], r.point[2], r.directions[0][0], r.directions[0][1],
                            r.directions[0][2], static_cast<int32_t>(r.typeCode));
            }
            if (!text.empty()) text += "]";
        }
        // Also reached when the fetch failed, then with the initial null and zero unless the call
        // changed them.
        FreePointList(count, records, nullptr);
    }
    return ToBstr(text, result);
}

} // namespace player
