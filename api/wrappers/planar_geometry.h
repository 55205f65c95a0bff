// Planar geometry of the 2D layer: line and segment intersection, point-to-line distance, the
// clipping of lines to rectangles, bisector normals and 2D placements.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

// Lines a->b and c->d: false when parallel (|denominator| <= 1e-10); otherwise t along a->b,
// u along c->d and the point a + t (b - a). Outputs may be null.
bool LineIntersection(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c, const D3DXVECTOR2& d,
                      double* t, double* u, D3DXVECTOR2* point);
// Segments a-b and c-d meet when both parameters lie within [-tolerance, 1 + tolerance].
bool SegmentsIntersect(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c, const D3DXVECTOR2& d,
                       float tolerance, D3DXVECTOR2* point);
// 0 when r->p misses a->b (tolerance 0); else +1 or -1 by the side from which the ray crosses.
int CrossingSign(const D3DXVECTOR2& r, const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b);
// The signed distance of p from the line a->b (positive on its left in a y-up frame), the closest
// point on the line, the length |b - a| and the projection of p onto the line from a. With a = b:
// the distance to a. Outputs may be null.
float PointLineDistance(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b,
                        D3DXVECTOR2* closest, float* length, float* projection);
// Liang-Barsky: the part of p0->p1 inside the rectangle; an end flagged unbounded extends the
// segment to a ray or a line. False for a zero-length segment or a miss.
bool ClipLineToRect(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, bool unboundedStart, bool unboundedEnd,
                    const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum, D3DXVECTOR2* start,
                    D3DXVECTOR2* end);
// normalise(n1 + n2), or n1 turned by a quarter when the two cancel.
D3DXVECTOR2 BisectorNormal(const D3DXVECTOR2& n1, const D3DXVECTOR2& n2);
void ExtendBox2D(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum, const D3DXVECTOR2& point);
// The vector normalised; a zero vector stays zero.
D3DXVECTOR2 Normalize2D(const D3DXVECTOR2& v);

// A 2D placement: each axis scaled, turned by the angle (radians), then moved; the inverse flag
// undoes it in the reverse order.
struct Placement2D {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    BYTE inverse = 0;
};
D3DXVECTOR2 ApplyPlacement2D(const Placement2D& placement, const D3DXVECTOR2& point);
// Row vectors: x' = x _11 + y _21 + _41, y' = x _12 + y _22 + _42; no matrix keeps the point.
D3DXVECTOR2 TransformPoint2D(const D3DXMATRIX* transform, const D3DXVECTOR2& point);
