// The polygon-with-holes record: the contours of one planar polygon (the outline first, then its
// holes) with optional values per point and per contour. Objects keep their named entries in it,
// the 2D outline lists of the wrapper layer keep their polygons in it, and the polygon overlay
// reads and writes it.
#pragma once

#include "platform/base/windows_types.h"

#include <cstdint>

struct PolygonPoint {
    float x, y;
};

struct PolygonWithHoles {
    PolygonPoint* points = nullptr;    // every contour's points, one contour after the other
    uint32_t loopCount = 0;            // contour 0 is the outline, the others are holes
    uint32_t* loopSizes = nullptr;     // points per contour
    uintptr_t* edgeValues = nullptr;   // per point, for the edge leaving it; or null
    uintptr_t* vertexValues = nullptr; // per point, or null
    uintptr_t* loopValues = nullptr;   // per contour (element 0 names the polygon), or null
    uintptr_t userPointer = 0;         // copied unchanged
};

// Points over all contours; 0 without contours or sizes. Summed in 64 bits, so forged sizes
// cannot wrap.
uint64_t PolygonPointCount(const PolygonWithHoles& record);
// A record whose arrays can be read: contours need sizes, points need an array, and the total
// stays below kMaxPolygonPoints.
bool IsReadablePolygon(const PolygonWithHoles& record);
constexpr uint64_t kMaxPolygonPoints = uint64_t{1} << 28;

// A new array with a deep copy of every record (each array duplicated, the points sized by the
// sum of the contour sizes; unreadable records are copied without contours); null for a null
// array or a count of 0. Throws std::bad_alloc when memory runs out, leaving nothing allocated.
PolygonWithHoles* CopyPolygonWithHolesArray(const PolygonWithHoles* records, uint32_t count);
// Frees such an array with every record's arrays and nulls the caller's pointer. A null address
// is S_OK for count 0 and E_FAIL otherwise; a count of 0 is E_FAIL.
HRESULT FreePolygonWithHolesArray(PolygonWithHoles** records, uint32_t count);
// Deep copies of one record into, and the frees of one record's arrays from, existing storage.
void CopyPolygonWithHoles(PolygonWithHoles* target, const PolygonWithHoles& source);
void FreePolygonWithHoles(PolygonWithHoles* record);

// The same two services under the names the object and list code use.
inline PolygonWithHoles* CopyNamedEntryArray(const PolygonWithHoles* records, uint32_t count) {
    return CopyPolygonWithHolesArray(records, count);
}
inline void FreeNamedEntryArray(PolygonWithHoles* records, uint32_t count) {
    if (records && count) FreePolygonWithHolesArray(&records, count);
}
