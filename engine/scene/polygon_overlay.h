// The polygon overlay: the regions inside a set of subject polygons with holes (and, when clip
// polygons are given, inside those as well), returned as new polygons with holes. Vertices made
// where edges cross get their values from a caller callback, so that values such as texture
// coordinates follow the cut. All geometric tests use one tolerance.
#pragma once

#include "engine/scene/polygon_with_holes.h"
#include "platform/base/windows_types.h"

#include <cstdint>

// What the vertex callback learns about a vertex made on an edge.
struct OverlayCrossingInfo {
    float x, y;                // the new vertex
    float firstWeight;         // 1 - u
    float secondWeight;        // u, measured from the edge's first point in loop order
    const PolygonPoint* first; // the edge's points in loop order
    const PolygonPoint* second;
    uint32_t set; // 0 subject, 1 clip
    uint32_t polygon;
    uint32_t loop;
    uint32_t firstLocal, secondLocal;   // indices within the loop
    uint32_t firstGlobal, secondGlobal; // indices within the polygon's point array
    uintptr_t edgeValue;                // of this edge
    uintptr_t crossingEdgeValue;        // of the edge it meets (0 when none)
    uintptr_t firstValue, secondValue;  // the points' vertex values
    uintptr_t loopValue;
    uintptr_t userPointer;
};

// directionFlag is 1 when the edge's sorted direction follows the loop order, 0 when flipped.
using OverlayVertexCallback = void (*)(int directionFlag, const OverlayCrossingInfo* crossing,
                                       uintptr_t* outValue);

// E_INVALIDARG for null outputs (each set to null or 0 first), a null subject array, a subject
// count of 0 or a tolerance that is not a number; otherwise S_OK with the result records
// (array new, freed with FreePolygonWithHolesArray), or null and 0 when nothing results.
// tolerance >= 0 is absolute; a negative value is relative to the larger side of the subjects'
// bounding box. Polygons with a coordinate that is not finite are left out.
HRESULT IntersectPolygonSets(const PolygonWithHoles* subjects, uint32_t subjectCount,
                             const PolygonWithHoles* clips, uint32_t clipCount,
                             OverlayVertexCallback callback, PolygonWithHoles** result, uint32_t* resultCount,
                             float tolerance);
