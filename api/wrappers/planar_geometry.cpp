// Planar geometry functions.
#include "api/wrappers/planar_geometry.h"

#include <cmath>
#include <limits>

// Solves small planar problems for the 2D shapes, with no state kept between calls. The line
// solver returns a parameter along each line, the segment test narrows both to the stretch between
// the ends, and the crossing sign builds on that test, so a change to the parallel limit reaches
// all three. Distance, clipping and normalising treat zero-length input as a case of its own
// instead of dividing by zero. Placements and matrix transforms map single points.
bool LineIntersection(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c, const D3DXVECTOR2& d,
                      double* t, double* u, D3DXVECTOR2* point) {
    // Cross product of the two directions, in double so that the float subtractions lose little.
    // For (0,0)-(2,0) and (1,-1)-(1,1) it is 4, and t and u both come out as 2 / 4 = 0.5, the
    // point (1,0). The limit below is absolute, while h grows with the length of both inputs.
    const double h = (double(c.x) - d.x) * (double(b.y) - a.y) - (double(c.y) - d.y) * (double(b.x) - a.x);
    if (std::fabs(h) <= 1e-10) return false;
    const double tt =
        ((double(a.x) - c.x) * (double(c.y) - d.y) - (double(a.y) - c.y) * (double(c.x) - d.x)) / h;
    const double uu =
        ((double(a.y) - c.y) * (double(b.x) - a.x) - (double(a.x) - c.x) * (double(b.y) - a.y)) / h;
    if (t) *t = tt;
    if (u) *u = uu;
    if (point)
        *point = D3DXVECTOR2(static_cast<float>(a.x + tt * (double(b.x) - a.x)),
                             static_cast<float>(a.y + tt * (double(b.y) - a.y)));
    return true;
}

bool SegmentsIntersect(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c, const D3DXVECTOR2& d,
                       float tolerance, D3DXVECTOR2* point) {
    double t = 0, u = 0;
    if (!LineIntersection(a, b, c, d, &t, &u, nullptr)) return false;
    // The tolerance is a fraction of each segment's length, not a distance: 0.1 lets a segment of
    // length 10 reach 1 unit past either end.
    const double low = -double(tolerance), high = 1.0 + tolerance;
    if (t < low || t > high || u < low || u > high) return false;
    if (point)
        *point = D3DXVECTOR2(static_cast<float>(b.x * t + a.x * (1 - t)),
                             static_cast<float>(b.y * t + a.y * (1 - t)));
    return true;
}

int CrossingSign(const D3DXVECTOR2& r, const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
    if (!SegmentsIntersect(r, p, a, b, 0.0f, nullptr)) return 0;
    // Swapping a and b flips the sign. With r (0,-1), p (0,1), a (-1,0), b (1,0) the value is -2 x
    // -2 = 4, so +1.
    return (r.y - p.y) * (a.x - b.x) - (a.y - b.y) * (r.x - p.x) > 0 ? 1 : -1;
}

float PointLineDistance(const D3DXVECTOR2& p, const D3DXVECTOR2& a, const D3DXVECTOR2& b,
                        D3DXVECTOR2* closest, float* length, float* projection) {
    const D3DXVECTOR2 e = b - a;
    const float l = std::sqrt(e.x * e.x + e.y * e.y);
    if (l > 0) {
        // t is not limited to 0..1, so the closest point may lie beyond either end. For a (0,0), b
        // (4,0), p (1,3): t = 4 / 16 = 0.25, projection 1, distance 12 / 4 = 3.
        const float t = ((p.x - a.x) * e.x + (p.y - a.y) * e.y) / (l * l);
        if (closest) *closest = a + e * t;
        if (length) *length = l;
        if (projection) *projection = t * l;
        return (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / l;
    }
    if (closest) *closest = a;
    if (length) *length = 0;
    if (projection) *projection = 0;
    const D3DXVECTOR2 v = p - a;
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool ClipLineToRect(const D3DXVECTOR2& p0, const D3DXVECTOR2& p1, bool unboundedStart, bool unboundedEnd,
                    const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum, D3DXVECTOR2* start,
                    D3DXVECTOR2* end) {
    const D3DXVECTOR2 d = p1 - p0;
    if (d.x == 0 && d.y == 0) return false;
    constexpr float inf = std::numeric_limits<float>::infinity();
    float enter = unboundedStart ? -inf : 0.0f;
    float leave = unboundedEnd ? inf : 1.0f;
    bool raised = false, lowered = false;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {p0.x - minimum.x, maximum.x - p0.x, p0.y - minimum.y, maximum.y - p0.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            // The line runs parallel to this border: outside it nothing can be inside, otherwise
            // the border sets no limit.
            if (q[k] < 0) return false;
            continue;
        }
        const float r = q[k] / p[k];
        if (p[k] < 0) {
            if (r > leave) return false;
            if (r > enter) enter = r, raised = true;
        } else {
            if (r < enter) return false;
            if (r < leave) leave = r, lowered = true;
        }
    }
    // An end that no border moved is returned exactly as given, without rounding. For (-1,1)-(3,1)
    // and a rectangle from (0,0) to (2,2), enter is 0.25 and leave 0.75, giving (0,1) and (2,1).
    if (start) *start = raised ? p0 + d * enter : p0;
    if (end) *end = lowered ? p0 + d * leave : p1;
    return true;
}

D3DXVECTOR2 Normalize2D(const D3DXVECTOR2& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 0 ? v / l : D3DXVECTOR2(0, 0);
}

D3DXVECTOR2 BisectorNormal(const D3DXVECTOR2& n1, const D3DXVECTOR2& n2) {
    const D3DXVECTOR2 sum = n1 + n2;
    if (sum.x == 0 && sum.y == 0) return D3DXVECTOR2(-n1.y, n1.x);
    return Normalize2D(sum);
}

void ExtendBox2D(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum, const D3DXVECTOR2& point) {
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves the box
    // as it was.
    minimum->x = std::fmin(minimum->x, point.x);
    minimum->y = std::fmin(minimum->y, point.y);
    maximum->x = std::fmax(maximum->x, point.x);
    maximum->y = std::fmax(maximum->y, point.y);
}

D3DXVECTOR2 ApplyPlacement2D(const Placement2D& placement, const D3DXVECTOR2& point) {
    const float c = std::cos(placement.angle), s = std::sin(placement.angle);
    if (!placement.inverse) {
        D3DXVECTOR2 q(point.x * placement.scaleX, point.y * placement.scaleY);
        if (placement.angle != 0) q = D3DXVECTOR2(q.x * c - q.y * s, q.x * s + q.y * c);
        return D3DXVECTOR2(q.x + placement.offsetX, q.y + placement.offsetY);
    }
    D3DXVECTOR2 q(point.x - placement.offsetX, point.y - placement.offsetY);
    if (placement.angle != 0) q = D3DXVECTOR2(q.x * c + q.y * s, -q.x * s + q.y * c);
    // Both scales must be non-zero here. With scale 2, no turn and offset 5, 3 maps to 11 and back
    // by (11 - 5) / 2 = 3.
    return D3DXVECTOR2(q.x / placement.scaleX, q.y / placement.scaleY);
}

D3DXVECTOR2 TransformPoint2D(const D3DXMATRIX* m, const D3DXVECTOR2& p) {
    if (!m) return p;
    return D3DXVECTOR2(p.x * m->_11 + p.y * m->_21 + m->_41, p.x * m->_12 + p.y * m->_22 + m->_42);
}
