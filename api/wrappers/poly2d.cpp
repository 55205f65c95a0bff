// 2D shapes: hit tests, lengths, bounds, editing, offsetting and GDI+ output.
#include "api/wrappers/poly2d.h"

#include "api/wrappers/point_pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Implements editable 2D outlines: hit tests and measurements in a base class that reads vertices
// through GetPoint, and storage and editing in the classes derived from it. Hit tests narrow down
// from the cached bounding box to vertices, interior and edges, and edits must drop that cache or
// later tests use old bounds. Offsetting computes all moved vertices in a separate buffer before
// storing them. Drawing funnels into one routine that leases a converted point array and sends it
// to a brush, a pen or a path. The curve class adds tangents per vertex, rebuilt on the next draw
// after an edit.
float Distance(const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
    const D3DXVECTOR2 v = a - b;
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

// --- CPoly2DBase

bool CPoly2DBase::EdgeHit(const D3DXMATRIX* transform, uint32_t edge, const D3DXVECTOR2& point,
                          float tolerance, float* distance, D3DXVECTOR2* closest, float* parameter) const {
    // Edge i joins vertex i to the next one, and the modulo makes edge n - 1 the closing edge.
    // Whether the shape is closed is left to the caller. The outputs are written even when the
    // result is false, so callers must look at the result first.
    const uint32_t n = GetCount();
    if (n == 0) return false;
    D3DXVECTOR2 a, b;
    GetPoint(&a, edge % n);
    GetPoint(&b, (edge + 1) % n);
    a = TransformPoint2D(transform, a);
    b = TransformPoint2D(transform, b);
    D3DXVECTOR2 c;
    float length = 0, projection = 0;
    // This is the distance to the endless line; the projection test below limits it to the edge.
    // For (0,0)-(10,0) and tolerance 1, the point (10.5,0) hits with distance 0 and parameter
    // 1.05. A zero-length edge has projection 0, so its distance to the vertex decides alone.
    const float d = std::fabs(PointLineDistance(point, a, b, &c, &length, &projection));
    if (distance) *distance = d;
    if (closest) *closest = c;
    if (parameter) *parameter = length > 0 ? projection / length : 0.0f;
    return d <= tolerance && projection >= -tolerance && projection <= length + tolerance;
}

// Non-zero winding test in model coordinates: a segment from a point outside the box to the tested
// point adds +1 or -1 for each edge it crosses. An outline wound twice the same way sums to 2 or
// -2 and counts as inside, while two loops wound in opposite directions cancel to 0.
bool CPoly2DBase::Contains(const D3DXVECTOR2& point) const {
    const uint32_t n = GetCount();
    D3DXVECTOR2 lo, hi;
    if (n < 3 || !GetBoundingBox(&lo, &hi)) return false;
    if (point.x < lo.x || point.x > hi.x || point.y < lo.y || point.y > hi.y) return false;
    const float l = Distance(lo, hi);
    if (l == 0) return false;
    // The start lies below and left of the box by more than its diagonal, so it is outside the
    // shape and the sum counts complete crossings.
    const D3DXVECTOR2 r(lo.x - 1.133249f * l, lo.y - 1.293247f * l);
    int sum = 0;
    D3DXVECTOR2 a, b;
    // Starting from the last vertex makes the closing edge the first one tested, so an open shape
    // is treated as closed here.
    GetPoint(&a, n - 1);
    for (uint32_t i = 0; i < n; ++i) {
        GetPoint(&b, i);
        sum += CrossingSign(r, point, a, b);
        a = b;
    }
    return sum != 0;
}

bool CPoly2DBase::OutlineHit(const D3DXMATRIX* transform, const D3DXVECTOR2& point, float tolerance) const {
    const uint32_t n = GetCount();
    if (n == 0) return false;
    // A single vertex has no edge and is tested as a dot.
    if (n == 1) {
        D3DXVECTOR2 p;
        GetPoint(&p, 0);
        return Distance(TransformPoint2D(transform, p), point) <= tolerance;
    }
    for (uint32_t i = 0; i + 1 < n; ++i)
        if (EdgeHit(transform, i, point, tolerance, nullptr, nullptr, nullptr)) return true;
    // The closing edge counts only for closed shapes; the loop above covers the n - 1 others.
    return IsClosed() && EdgeHit(transform, n - 1, point, tolerance, nullptr, nullptr, nullptr);
}

// *distance goes in as the best value so far and is replaced only by a smaller one, so one
// variable can be carried over several shapes. Starting at 5, a shape at distance 3 sets 3 and
// returns true; a next one at 4 returns false and leaves 3.
bool CPoly2DBase::ReduceOutlineDistance(const D3DXMATRIX* transform, const D3DXVECTOR2& point,
                                        float* distance) const {
    const uint32_t n = GetCount();
    if (!distance || n == 0) return false;
    float best = std::numeric_limits<float>::infinity();
    if (n == 1) {
        D3DXVECTOR2 p;
        GetPoint(&p, 0);
        best = Distance(TransformPoint2D(transform, p), point);
    } else {
        const uint32_t edges = IsClosed() ? n : n - 1;
        for (uint32_t i = 0; i < edges; ++i) {
            float d = 0;
            // The incoming distance doubles as the tolerance, so edges that could not improve it
            // are skipped. With none left, best stays infinite and the test below returns false.
            if (EdgeHit(transform, i, point, *distance, &d, nullptr, nullptr)) best = std::min(best, d);
        }
    }
    if (!(best < *distance)) return false;
    *distance = best;
    return true;
}

// Compares squared distances, which spares the square root. The comparison is strict: a vertex
// exactly at the tolerance is not found, and of equally near vertices the lowest index wins. The
// output holds the squared distance and is written only on success.
int32_t CPoly2DBase::NearestVertex(const D3DXVECTOR2& point, float tolerance, float* squaredDistance) const {
    float best = tolerance * tolerance;
    int32_t found = -1;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        D3DXVECTOR2 p;
        GetPoint(&p, i);
        const D3DXVECTOR2 v = p - point;
        const float d = v.x * v.x + v.y * v.y;
        if (d < best) best = d, found = static_cast<int32_t>(i);
    }
    if (found >= 0 && squaredDistance) *squaredDistance = best;
    return found;
}

int32_t CPoly2DBase::NearestEdge(const D3DXVECTOR2& point, float tolerance, float* distance,
                                 D3DXVECTOR2* closest, float* parameter) const {
    const uint32_t n = GetCount();
    if (n < 2) return -1;
    float best = tolerance;
    int32_t found = -1;
    D3DXVECTOR2 bestPoint{0, 0};
    float bestParameter = 0;
    const auto tryEdge = [&](uint32_t i) {
        float d = 0, t = 0;
        D3DXVECTOR2 c;
        // EdgeHit accepts a distance equal to the tolerance, but the strict comparison with best
        // does not, so an edge must be nearer than the tolerance. Equal distances keep the earlier
        // edge.
        if (EdgeHit(nullptr, i, point, tolerance, &d, &c, &t) && d < best)
            best = d, found = static_cast<int32_t>(i), bestPoint = c, bestParameter = t;
    };
    for (uint32_t i = 0; i + 1 < n; ++i)
        tryEdge(i);
    // Reported as index n - 1, the edge from the last vertex back to the first.
    if (IsClosed()) tryEdge(n - 1);
    if (found >= 0) {
        if (distance) *distance = best;
        if (closest) *closest = bestPoint;
        if (parameter) *parameter = bestParameter;
    }
    return found;
}

// The order of the tests sets the priority: a vertex wins over the interior, and the interior over
// an edge. A point just within the outline therefore reports kPoly2DInside, and kPoly2DEdge is
// left for points outside. The index is written for vertices and edges, not for the other two
// results.
int32_t CPoly2DBase::HitTest(const D3DXVECTOR2& point, float tolerance, int32_t* index) const {
    D3DXVECTOR2 lo, hi;
    if (!GetBoundingBox(&lo, &hi)) return kPoly2DMiss;
    const float x0 = std::max(lo.x, point.x - tolerance), x1 = std::min(hi.x, point.x + tolerance);
    const float y0 = std::max(lo.y, point.y - tolerance), y1 = std::min(hi.y, point.y + tolerance);
    // Overlaps the box with the square of half-width tolerance around the point and gives up early
    // when nothing, or a single point, remains. The tolerance must be positive: at 0 the overlap
    // is at most a point. A flat box still passes while the overlap has some length.
    if (x1 < x0 || y1 < y0 || (x1 == x0 && y1 == y0)) return kPoly2DMiss;
    float squared = 0;
    int32_t i = NearestVertex(point, tolerance, &squared);
    if (i >= 0) {
        if (index) *index = i;
        return kPoly2DVertex;
    }
    if (Contains(point)) return kPoly2DInside;
    i = NearestEdge(point, tolerance, nullptr, nullptr, nullptr);
    if (i >= 0) {
        if (index) *index = i;
        return kPoly2DEdge;
    }
    return kPoly2DMiss;
}

float CPoly2DBase::GetEdgeLength(uint32_t edge) const {
    const uint32_t n = GetCount();
    if (n == 0) return 0;
    D3DXVECTOR2 a, b;
    // The modulo lets any index wrap, and the closing edge is measured even on an open shape.
    GetPoint(&a, edge % n);
    GetPoint(&b, (edge + 1) % n);
    return Distance(a, b);
}

// Sums the first edgeCount edges. The closing edge joins in when the shape is closed and edgeCount
// reaches the vertex count: for a closed unit square 3 gives 3 and 4 gives 4, while the same four
// points left open give 3 for both.
float CPoly2DBase::GetLengthOfEdges(uint32_t edgeCount) const {
    const uint32_t n = GetCount();
    if (n < 2 || edgeCount == 0) return 0;
    float sum = 0;
    uint32_t summed = 0;
    for (uint32_t i = 0; summed < edgeCount && i < n - 1; ++i, ++summed)
        sum += GetEdgeLength(i);
    if (IsClosed() && edgeCount >= n) sum += GetEdgeLength(n - 1);
    return sum;
}

float CPoly2DBase::GetLength() const {
    // Passing the vertex count is what lets the closing edge of a closed shape be included.
    return GetLengthOfEdges(GetCount());
}

void CPoly2DBase::Accept(CPoly2DVisitor* visitor, int32_t v) {
    if (visitor) visitor->Visit(v, this);
}

// Bounds in a frame turned to d: x is the dot product with d, y the cross product. With d (0,1)
// the point (3,4) becomes (4,-3). The results are scaled by the length of d, so it must be a unit
// vector to give true lengths.
bool CPoly2DBase::GetProjectedExtent(const D3DXMATRIX* transform, D3DXVECTOR2* minimum, D3DXVECTOR2* maximum,
                                     const D3DXVECTOR2& d) const {
    const uint32_t n = GetCount();
    if (n == 0) return false;
    // An inverted box, so the first point sets both corners.
    D3DXVECTOR2 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    D3DXVECTOR2 hi(-lo.x, -lo.y);
    for (uint32_t i = 0; i < n; ++i) {
        D3DXVECTOR2 p;
        GetPoint(&p, i);
        p = TransformPoint2D(transform, p);
        ExtendBox2D(&lo, &hi, D3DXVECTOR2(d.x * p.x + d.y * p.y, d.x * p.y - d.y * p.x));
    }
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return true;
}

// Computes the box afresh and leaves the cache alone, since a transform gives a different box on
// each call. The first vertex seeds both corners; with no vertices the outputs stay untouched.
bool CPoly2DBase::ComputeBoundingBox(const D3DXMATRIX* transform, D3DXVECTOR2* minimum,
                                     D3DXVECTOR2* maximum) const {
    const uint32_t n = GetCount();
    if (n == 0) return false;
    D3DXVECTOR2 p;
    GetPoint(&p, 0);
    D3DXVECTOR2 lo = TransformPoint2D(transform, p), hi = lo;
    for (uint32_t i = 1; i < n; ++i) {
        GetPoint(&p, i);
        ExtendBox2D(&lo, &hi, TransformPoint2D(transform, p));
    }
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return true;
}

// Fills the cache on the first call after an invalidation. An empty shape returns false without
// marking the cache valid. Unlike ComputeBoundingBox it writes both outputs without a null check,
// so both pointers are required.
bool CPoly2DBase::GetBoundingBox(D3DXVECTOR2* minimum, D3DXVECTOR2* maximum) const {
    if (!boxValid) {
        if (!ComputeBoundingBox(nullptr, &boxMin, &boxMax)) return false;
        boxValid = 1;
    }
    *minimum = boxMin;
    *maximum = boxMax;
    return true;
}

// Must follow any change to the geometry: Contains and HitTest reject points by the cached box
// before they look at a vertex.
void CPoly2DBase::Invalidate() {
    boxValid = 0;
    value = D3DXVECTOR2(0, 0);
}

bool CPoly2DBase::SetClosed(bool flag) {
    // Normalised to 0 or 1 so that the comparison with the stored byte is exact. The result tells
    // whether the flag changed.
    const BYTE b = flag ? 1 : 0;
    if (b == closed) return false;
    closed = b;
    Invalidate();
    return true;
}

// The first target present wins, in the order brush, pen, path; callers pass one and leave the
// others null. The fill mode matters to the brush alone.
void CPoly2DBase::DrawPoints(const D3DXVECTOR2* pts, uint32_t n, Gdiplus::Graphics* graphics,
                             const Gdiplus::Brush* brush, const Gdiplus::Pen* pen,
                             Gdiplus::GraphicsPath* path, float scale, Gdiplus::FillMode mode) const {
    const bool isClosed = IsClosed();
    // An open outline has no area to fill; returning here also avoids taking a lease.
    if (brush && !isClosed) return;
    // Held until the function ends, so the array goes back to the pool on every branch below, the
    // early return included.
    Gdiplus::ScopedPointArray array(pts, n, scale);
    if (brush) {
        if (graphics) graphics->FillPolygon(brush, array.Get(), array.Count(), mode);
    } else if (pen) {
        if (!graphics) return;
        if (isClosed)
            graphics->DrawPolygon(pen, array.Get(), array.Count());
        else
            graphics->DrawLines(pen, array.Get(), array.Count());
    } else if (path) {
        if (isClosed)
            path->AddPolygon(array.Get(), array.Count());
        else
            path->AddLines(array.Get(), array.Count());
    }
}

namespace {

// Copies the vertices out through GetPoint, so the base drawing functions work for any storage at
// the cost of a temporary vector.
std::vector<D3DXVECTOR2> ReadPoints(const CPoly2DBase& shape) {
    std::vector<D3DXVECTOR2> points(shape.GetCount());
    for (uint32_t i = 0; i < points.size(); ++i)
        shape.GetPoint(&points[i], i);
    return points;
}

} // namespace

void CPoly2DBase::Fill(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float scale,
                       Gdiplus::FillMode fillMode) const {
    // Tested before the copy, so that a call without a brush costs nothing.
    if (!brush) return;
    const std::vector<D3DXVECTOR2> points = ReadPoints(*this);
    DrawPoints(points.data(), static_cast<uint32_t>(points.size()), graphics, brush, nullptr, nullptr, scale,
               fillMode);
}

void CPoly2DBase::Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const {
    if (!pen) return;
    const std::vector<D3DXVECTOR2> points = ReadPoints(*this);
    DrawPoints(points.data(), static_cast<uint32_t>(points.size()), graphics, nullptr, pen, nullptr, scale,
               Gdiplus::FillModeAlternate);
}

void CPoly2DBase::AddToPath(Gdiplus::GraphicsPath* path, float scale) const {
    if (!path) return;
    const std::vector<D3DXVECTOR2> points = ReadPoints(*this);
    // No graphics object is needed, since the path only collects the figure.
    DrawPoints(points.data(), static_cast<uint32_t>(points.size()), nullptr, nullptr, nullptr, path, scale,
               Gdiplus::FillModeAlternate);
}

// --- CPoly2DTemplate

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
CPoly2DTemplate<P, Get, Set>::CPoly2DTemplate(P* pts, uint32_t n, bool ownsPoints, bool copyNow)
    : CPoly2DBase(true), points(pts), count(pts ? n : 0), capacity(pts ? n : 0), owns(pts && ownsPoints) {
    // Without copyNow the shape works directly on the given array, so edits reach the caller's
    // memory, and an array it does not own must outlive that use. With copyNow it moves to a
    // private copy and frees the source if that was handed over. An owned array must come from
    // new[], because it is released with delete[].
    if (copyNow && points) {
        P* copy = new P[capacity ? capacity : 1];
        std::copy(points, points + count, copy);
        if (owns) delete[] points;
        points = copy;
        owns = true;
    }
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
CPoly2DTemplate<P, Get, Set>::~CPoly2DTemplate() {
    if (owns) delete[] points;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::EnsureCapacity(uint32_t n) {
    if (n <= capacity) return;
    // Grows by half at least, so repeated appends seldom reallocate: from capacity 10, a need for
    // 11 gives 15 and a need for 40 gives 40.
    const uint32_t grown = std::max(n, capacity + capacity / 2);
    P* larger = new P[grown];
    std::copy(points, points + count, larger);
    // A borrowed array is left to its owner. From here on the shape owns its storage, and edits no
    // longer reach the caller's array.
    if (owns) delete[] points;
    points = larger;
    capacity = grown;
    owns = true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::SetCount(uint32_t n) {
    if (n == count) return true;
    EnsureCapacity(n);
    // Slots past the old count may hold points left by an earlier shrink, so they are zeroed.
    // Shrinking keeps the storage.
    for (uint32_t i = count; i < n; ++i)
        Set(points[i], D3DXVECTOR2(0, 0));
    count = n;
    Changed();
    return true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::GetPoint(D3DXVECTOR2* out, uint32_t index) const {
    // An index out of range leaves *out as it was, so the caller must check the index or set a
    // value first.
    if (out && index < count) *out = At(index);
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::SwapPoints(uint32_t i, uint32_t j) {
    if (i >= count || j >= count) return;
    // Swaps the whole element, not just the position that Get reads.
    std::swap(points[i], points[j]);
    Changed();
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::Clear() {
    // The storage is kept for reuse.
    count = 0;
    Changed();
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::AddPoint(float x, float y) {
    Append(D3DXVECTOR2(x, y));
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::SetPoint(uint32_t index, const D3DXVECTOR2& point) {
    if (index >= count) return false;
    // Storing an equal point succeeds without calling Changed.
    if (At(index) == point) return true;
    Set(points[index], point);
    Changed();
    return true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::Append(const D3DXVECTOR2& point) {
    // Growing may free the old array, so point must not refer to an element of this shape.
    EnsureCapacity(count + 1);
    Set(points[count++], point);
    Changed();
    return true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::Insert(uint32_t index, const D3DXVECTOR2& point) {
    if (index >= count) {
        Append(point);
        return;
    }
    EnsureCapacity(count + 1);
    // Copied from the back because the ranges overlap upwards; from the front, each element would
    // overwrite the next before it was moved. Inserting X at 1 in A, B, C gives A, X, B, C.
    std::copy_backward(points + index, points + count, points + count + 1);
    Set(points[index], point);
    ++count;
    Changed();
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::Remove(uint32_t index) {
    if (index >= count) return false;
    // Here the target lies below the source, so a forward copy is the right direction.
    std::copy(points + index + 1, points + count, points + index);
    --count;
    Changed();
    return true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::AppendIfNew(const D3DXVECTOR2& point) {
    // An exact comparison with the last vertex alone; an equal point further back does not prevent
    // the append.
    if (count && At(count - 1) == point) return false;
    return Append(point);
}

// Also refuses the first vertex, so a ring is not given its start twice: after A, B, C, both A and
// C are refused.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::AppendIfNewNotFirst(const D3DXVECTOR2& point) {
    if (count && At(0) == point) return false;
    return AppendIfNew(point);
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::AppendPoints(const D3DXVECTOR2* pts, uint32_t n) {
    if (!pts || !n) return;
    // One reservation and one Changed for the whole batch.
    EnsureCapacity(count + n);
    for (uint32_t i = 0; i < n; ++i)
        Set(points[count + i], pts[i]);
    count += n;
    Changed();
}

// Keeps the size of the distance and replaces its sign: negative when the reference lies inside,
// positive otherwise. On a counter-clockwise ring in a y-up frame the edge normals point outwards,
// so either sign moves the outline to the reference's side.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::OrientDistance(const D3DXVECTOR2& reference, float* distance) const {
    if (!distance) return;
    *distance = Contains(reference) ? -std::fabs(*distance) : std::fabs(*distance);
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::EdgeVector(D3DXVECTOR2* out, const D3DXVECTOR2& a,
                                              const D3DXVECTOR2& b) const {
    *out = b - a;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::EdgeVectorReversed(D3DXVECTOR2* out, const D3DXVECTOR2& a,
                                                      const D3DXVECTOR2& b) const {
    *out = a - b;
}

// The unit normal on the right of a->b in a y-up frame: the direction (1,0) gives (0,-1).
// Coincident points give a zero normal.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::EdgeNormal(D3DXVECTOR2* out, const D3DXVECTOR2& a,
                                              const D3DXVECTOR2& b) const {
    D3DXVECTOR2 e;
    EdgeVector(&e, a, b);
    *out = Normalize2D(D3DXVECTOR2(e.y, -e.x));
}

// Takes the vertex first and its predecessor second. The reversed vector then runs from
// predecessor to vertex, so the normal lies on the same side of the path as the one EdgeNormal
// gives for the outgoing edge.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::EdgeNormalReversed(D3DXVECTOR2* out, const D3DXVECTOR2& a,
                                                      const D3DXVECTOR2& b) const {
    D3DXVECTOR2 e;
    EdgeVectorReversed(&e, a, b);
    *out = Normalize2D(D3DXVECTOR2(e.y, -e.x));
}

// Adds the shifts of both edges, each along its own normal; a missing neighbour adds nothing. At a
// square corner with normals (0,-1) and (1,0), distances 2 and 3 move the vertex by (3,-2).
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::OffsetVertex(D3DXVECTOR2* out, float before, float after,
                                                const D3DXVECTOR2& p, const D3DXVECTOR2* previous,
                                                const D3DXVECTOR2* next) const {
    D3DXVECTOR2 n1{0, 0}, n2{0, 0};
    if (previous) EdgeNormalReversed(&n1, p, *previous);
    if (next) EdgeNormal(&n2, p, *next);
    *out = p + n1 * (previous ? before : 0.0f) + n2 * (next ? after : 0.0f);
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
void CPoly2DTemplate<P, Get, Set>::OffsetVertexUniform(D3DXVECTOR2* out, float d, const D3DXVECTOR2& p,
                                                       const D3DXVECTOR2* previous,
                                                       const D3DXVECTOR2* next) const {
    D3DXVECTOR2 n1{0, 0}, n2{0, 0};
    if (previous) EdgeNormalReversed(&n1, p, *previous);
    if (next) EdgeNormal(&n2, p, *next);
    if (previous && next) {
        const D3DXVECTOR2 m = BisectorNormal(n1, n2);
        // The cosine of half the turn at the vertex. Dividing by it puts the vertex at distance d
        // from both edges: for normals (0,-1) and (1,0) it is 0.707, and d = 1 moves the vertex by
        // (1,-1). Where the path doubles back on itself it is 0, and the vertex moves by d in the
        // direction of the incoming edge.
        const float along = m.x * n1.x + m.y * n1.y;
        *out = along != 0 ? p + m * (d / along) : p + m * d;
    } else if (previous) {
        *out = p + n1 * d;
    } else if (next) {
        *out = p + n2 * d;
    } else {
        *out = p;
    }
}

// before and after stand in for the neighbours that the first and last vertex lack within the
// array; null marks an open end, which is then moved along its single edge's normal.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::OffsetWithNeighbours(float d, const D3DXVECTOR2* before,
                                                        const D3DXVECTOR2* after) {
    if (count < 2) return false;
    // The results wait in a buffer because each vertex needs its neighbours in their old place.
    // Stored at once, a moved vertex would distort the next one.
    std::vector<D3DXVECTOR2> moved(capacity);
    for (uint32_t i = 0; i < count; ++i) {
        const D3DXVECTOR2 previousPoint = i > 0 ? At(i - 1) : D3DXVECTOR2(0, 0);
        const D3DXVECTOR2 nextPoint = i + 1 < count ? At(i + 1) : D3DXVECTOR2(0, 0);
        const D3DXVECTOR2* previous = i > 0 ? &previousPoint : before;
        const D3DXVECTOR2* next = i + 1 < count ? &nextPoint : after;
        OffsetVertexUniform(&moved[i], d, At(i), previous, next);
    }
    for (uint32_t i = 0; i < count; ++i)
        Set(points[i], moved[i]);
    Changed();
    return true;
}

// A positive d moves the path to its right in a y-up frame: the open path (0,0), (4,0) with d = 1
// becomes (0,-1), (4,-1). A closed shape passes its last and first vertex as the outer neighbours,
// so the corner at the seam is treated like the others.
template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::Offset(float d) {
    if (count < 2) return false;
    if (IsClosed()) {
        const D3DXVECTOR2 last = At(count - 1), first = At(0);
        return OffsetWithNeighbours(d, &last, &first);
    }
    return OffsetWithNeighbours(d, nullptr, nullptr);
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::OffsetEdges(const float* distances) {
    if (count < 2 || !distances) return false;
    const bool wrap = IsClosed();
    std::vector<D3DXVECTOR2> moved(count);
    for (uint32_t i = 0; i < count; ++i) {
        // distances[i] belongs to the edge leaving vertex i. The array needs one entry per vertex
        // even for an open shape: the last entry is read here, though without a neighbour it has
        // no effect.
        const float before = distances[i == 0 ? count - 1 : i - 1];
        const float after = distances[i];
        const D3DXVECTOR2 previousPoint = At(i == 0 ? count - 1 : i - 1);
        const D3DXVECTOR2 nextPoint = At(i + 1 == count ? 0 : i + 1);
        const D3DXVECTOR2* previous = i > 0 || wrap ? &previousPoint : nullptr;
        const D3DXVECTOR2* next = i + 1 < count || wrap ? &nextPoint : nullptr;
        OffsetVertex(&moved[i], before, after, At(i), previous, next);
    }
    for (uint32_t i = 0; i < count; ++i)
        Set(points[i], moved[i]);
    Changed();
    return true;
}

template <class P, D3DXVECTOR2 (*Get)(const P&), void (*Set)(P&, const D3DXVECTOR2&)>
bool CPoly2DTemplate<P, Get, Set>::OffsetTowards(const D3DXVECTOR2& reference, float d) {
    if (count < 2) return false;
    // Changes the local copy of d, so the sign the caller passed does not matter.
    OrientDistance(reference, &d);
    return Offset(d);
}

// The member bodies live in this source file, so each further point type needs an instantiation
// line here.
template class CPoly2DTemplate<D3DXVECTOR2, get2D_VCT2, set2D_VCT2>;

// --- CPoly2D

void CPoly2D::PlacePoint(uint32_t index, const Placement2D& placement) {
    // The point edits below go through SetPoint as well, so Changed is called only when the
    // position really differs.
    if (index < count) SetPoint(index, ApplyPlacement2D(placement, points[index]));
}

void CPoly2D::TransformPoint(uint32_t index, const D3DXMATRIX* transform) {
    if (index < count) SetPoint(index, TransformPoint2D(transform, points[index]));
}

void CPoly2D::TranslatePoint(uint32_t index, const D3DXVECTOR2& offset) {
    if (index < count) SetPoint(index, points[index] + offset);
}

void CPoly2D::RotatePoint(uint32_t index, float angle) {
    if (index >= count) return;
    // Copied first, because each new coordinate needs both old ones. The turn is about the origin:
    // (1,0) turned by pi / 2 becomes (0,1).
    const D3DXVECTOR2 p = points[index];
    const float c = std::cos(angle), s = std::sin(angle);
    SetPoint(index, D3DXVECTOR2(p.x * c - p.y * s, p.y * c + p.x * s));
}

void CPoly2D::Fill(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float scale,
                   Gdiplus::FillMode fillMode) const {
    // The stored elements already have the type DrawPoints takes, so this class skips the
    // temporary copy made by the base version.
    if (brush) DrawPoints(points, count, graphics, brush, nullptr, nullptr, scale, fillMode);
}

void CPoly2D::Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const {
    if (pen) DrawPoints(points, count, graphics, nullptr, pen, nullptr, scale, Gdiplus::FillModeAlternate);
}

void CPoly2D::AddToPath(Gdiplus::GraphicsPath* path, float scale) const {
    if (path) DrawPoints(points, count, nullptr, nullptr, nullptr, path, scale, Gdiplus::FillModeAlternate);
}

// --- CurvePoly2D

void ComputeCurveTangents(const D3DXVECTOR2& previous, CurveVertex* vertex, const D3DXVECTOR2& next) {
    // Kinds 1 and 2 take the tangent from the chord between the neighbours, kind 2 with a fixed
    // tension of 0.5. For neighbours (0,0) and (4,2), kind 2 gives (2,1) outwards and (-2,-1)
    // inwards. Other kinds get zero tangents.
    if (vertex->kind == 1 || vertex->kind == 2) {
        const float tension = vertex->kind == 2 ? 0.5f : vertex->tension;
        vertex->outTangent = (next - previous) * tension;
        vertex->inTangent = -vertex->outTangent;
    } else {
        vertex->outTangent = vertex->inTangent = D3DXVECTOR2(0, 0);
    }
}

void CurvePoly2D::GetPoint(D3DXVECTOR2* out, uint32_t index) const {
    if (out && index < vertices.size()) *out = vertices[index].point;
}

void CurvePoly2D::SwapPoints(uint32_t i, uint32_t j) {
    if (i >= vertices.size() || j >= vertices.size()) return;
    std::swap(vertices[i], vertices[j]);
    // A vertex's tangents depend on its neighbours, so a swap outdates more than the two vertices
    // moved.
    tangentsValid = false;
    Invalidate();
}

void CurvePoly2D::Clear() {
    vertices.clear();
    tangentsValid = false;
    Invalidate();
}

void CurvePoly2D::AddPoint(float x, float y) {
    CurveVertex v;
    v.point = D3DXVECTOR2(x, y);
    vertices.push_back(v);
    tangentsValid = false;
    Invalidate();
}

void CurvePoly2D::DrawCurve(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale,
                            const CurveStyle& style) {
    if (!graphics || !pen) return;
    const uint32_t n = GetCount();
    if (n > 1 && !tangentsValid) {
        for (uint32_t i = 0; i < n; ++i) {
            CurveVertex& v = vertices[i];
            // A smooth style overwrites the kind and tension that the vertex held itself.
            if (style.smooth) v.kind = style.kind, v.tension = style.tension;
            const bool first = i == 0, last = i + 1 == n;
            // At an open end the vertex stands in for its missing neighbour, which leaves the
            // chord to the one neighbour it has. A closed style wraps round to the other end.
            const D3DXVECTOR2 previous = !first         ? vertices[i - 1].point
                                         : style.closed ? vertices[n - 1].point
                                                        : v.point;
            const D3DXVECTOR2 next = !last          ? vertices[i + 1].point
                                     : style.closed ? vertices[0].point
                                                    : v.point;
            ComputeCurveTangents(previous, &v, next);
        }
        tangentsValid = true;
    }
    // For these kinds GDI+ gets the bare points and does its own smoothing, so the stored tangents
    // are not used in this branch. Whether the curve closes comes from the style here, not from
    // IsClosed.
    if (style.smooth && style.kind >= 0 && style.kind <= 2) {
        std::vector<D3DXVECTOR2> copy(n);
        for (uint32_t i = 0; i < n; ++i)
            copy[i] = vertices[i].point;
        Gdiplus::ScopedPointArray array(copy.data(), n, scale);
        // Must match the tension that ComputeCurveTangents uses for kind 2.
        const float tension = style.kind == 2 ? 0.5f : style.tension;
        if (style.kind == 0) {
            if (style.closed)
                graphics->DrawPolygon(pen, array.Get(), array.Count());
            else
                graphics->DrawLines(pen, array.Get(), array.Count());
        } else if (style.closed) {
            graphics->DrawClosedCurve(pen, array.Get(), array.Count(), tension);
        } else {
            graphics->DrawCurve(pen, array.Get(), array.Count(), tension);
        }
        return;
    }
    // Other styles are drawn as whatever path AddToPath builds.
    Gdiplus::GraphicsPath path;
    AddToPath(&path, scale);
    graphics->DrawPath(pen, &path);
}
