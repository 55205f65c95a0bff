/*
 * Builds vertex, texture coordinate and face lists for round solids and boxes in plain arrays,
 * with no state shared between calls. For a cylinder or ring the caller first gets u and w from
 * AxisFrame; RingPoints then lays a ring in that plane, Moved copies it along the axis, AddContour
 * turns rings into caps and Band joins them into walls. The handedness of u, w and the axis
 * decides which way these faces look. Spheres and boxes stay aligned to the coordinate axes and
 * need no frame.
 */
#include "player/services/constructor_shapes.h"

#include <cmath>

namespace player {

namespace {

// Pi as the single-precision value the grids use.
constexpr float kPi = 3.1415927f;

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// n + 1 points around the centre (the last repeats the first), radii rx along u and ry along w.
std::vector<float> RingPoints(const float* center, const float* u, const float* w, uint32_t n, float rx,
                              float ry) {
    std::vector<float> points;
    points.reserve((static_cast<size_t>(n) + 1) * 3);
    // The loop includes n, so the seam gets a second vertex: Band gives it the full perimeter as
    // texture coordinate while the first point keeps 0. With n = 4 the angles are quarter turns
    // from 0 to a full turn. n = 0 would divide zero by zero.
    for (uint32_t i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n) * 2 * kPi;
        const float c = rx * std::cos(a), s = ry * std::sin(a);
        for (int k = 0; k < 3; ++k)
            points.push_back(center[k] + c * u[k] + s * w[k]);
    }
    return points;
}

std::vector<float> Moved(const std::vector<float>& points, const float* by) {
    std::vector<float> moved(points);
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i] += by[i % 3];
    return moved;
}

// Running distances along the ring from its first point.
std::vector<float> RunningDistances(const std::vector<float>& ring) {
    std::vector<float> distances(ring.size() / 3, 0.0f);
    // Sums straight chords, not arcs: a circle of radius 1 with n = 4 adds about 1.414 per step
    // and ends near 5.657. Measuring each chord also suits ellipses, whose chords differ in
    // length.
    for (size_t i = 1; i < distances.size(); ++i) {
        const float* a = &ring[(i - 1) * 3];
        const float* b = &ring[i * 3];
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        distances[i] = distances[i - 1] + std::sqrt(Dot(d, d));
    }
    return distances;
}

// Appends the first n points of the ring (in reverse when asked) as one contour; the texture
// coordinates are the offsets from the centre along u and w.
void AddContour(ShapePolygon& polygon, const std::vector<float>& ring, uint32_t n, bool reverse,
                const float* center, const float* u, const float* w) {
    for (uint32_t k = 0; k < n; ++k) {
        // Stopping at n points leaves out the ring's closing point, which would only double the
        // first corner. Reversed with n = 4, the order is 3, 2, 1, 0.
        const float* p = &ring[static_cast<size_t>(reverse ? n - 1 - k : k) * 3];
        const float offset[3] = {p[0] - center[0], p[1] - center[1], p[2] - center[2]};
        polygon.positions.insert(polygon.positions.end(), p, p + 3);
        polygon.texCoords.push_back(Dot(offset, u));
        polygon.texCoords.push_back(Dot(offset, w));
    }
    polygon.contourSizes.push_back(n);
}

// A band of n quadrilaterals between a bottom ring and its copy moved by the axis: the bottom
// ring's points first, then the top ring's. Texture coordinates: the running distance along the
// bottom ring, with 0 at the bottom and the axis length at the top. Facing outwards the faces run
// bottom i, bottom i + 1, top i + 1, top i; facing the axis top i, top i + 1, bottom i + 1, bottom i.
IndexedMesh Band(const std::vector<float>& bottom, const std::vector<float>& top, uint32_t n, float length,
                 bool facingAxis) {
    IndexedMesh mesh;
    const std::vector<float> distances = RunningDistances(bottom);
    for (uint32_t i = 0; i <= n; ++i)
        mesh.Add(&bottom[static_cast<size_t>(i) * 3], distances[i], 0);
    for (uint32_t i = 0; i <= n; ++i)
        mesh.Add(&top[static_cast<size_t>(i) * 3], distances[i], length);
    // Index of the first top vertex. With n = 4 it is 5, so the first outward face is 0, 1, 6, 5
    // and the last is 3, 4, 9, 8, ending on the seam vertices.
    const uint32_t t = n + 1;
    for (uint32_t i = 0; i < n; ++i) {
        if (facingAxis)
            mesh.quads.insert(mesh.quads.end(), {t + i, t + i + 1, i + 1, i});
        else
            mesh.quads.insert(mesh.quads.end(), {i, i + 1, t + i + 1, t + i});
    }
    return mesh;
}

} // namespace

void IndexedMesh::Add(const float* p, float u, float v) {
    positions.insert(positions.end(), p, p + 3);
    texCoords.push_back(u);
    texCoords.push_back(v);
}

bool AxisFrame(const float axis[3], float u[3], float w[3]) {
    if (!std::isfinite(axis[0]) || !std::isfinite(axis[1]) || !std::isfinite(axis[2])) return false;
    int k = 0;
    // Dropping the smallest component, then swapping the other two with one negated, gives a
    // perpendicular built from the two largest values. For the axis (0, 0, 2) k stays 0, u becomes
    // (0, 1, 0) and w (-1, 0, 0).
    for (int i = 1; i < 3; ++i)
        if (std::fabs(axis[i]) < std::fabs(axis[k])) k = i;
    float a[3] = {};
    a[k] = 0;
    a[(k + 1) % 3] = axis[(k + 2) % 3];
    a[(k + 2) % 3] = -axis[(k + 1) % 3];
    const float lengthA = std::sqrt(Dot(a, a));
    // The negated comparison rejects NaN as well as zero, including a tiny axis whose squares
    // underflow; the second test catches squares that overflowed to infinity.
    if (!(lengthA > 0) || !std::isfinite(lengthA)) return false;
    for (float& c : a)
        c /= lengthA;
    float b[3] = {axis[1] * a[2] - axis[2] * a[1], axis[2] * a[0] - axis[0] * a[2],
                  axis[0] * a[1] - axis[1] * a[0]};
    const float lengthB = std::sqrt(Dot(b, b));
    if (!(lengthB > 0) || !std::isfinite(lengthB)) return false;
    for (int i = 0; i < 3; ++i) {
        u[i] = a[i];
        w[i] = b[i] / lengthB;
    }
    return true;
}

IndexedMesh SphereMesh(const float center[3], uint32_t ntheta, uint32_t nphi, float r, float ry, float rz) {
    IndexedMesh mesh;
    const size_t count = (static_cast<size_t>(ntheta) + 1) * nphi;
    mesh.positions.reserve(count * 3);
    mesh.texCoords.reserve(count * 2);
    for (uint32_t v = 0; v <= ntheta; ++v) {
        const float t = static_cast<float>(v) / static_cast<float>(ntheta) - 0.5f;
        const float latitude = t * kPi;
        for (uint32_t i = 0; i < nphi; ++i) {
            const float column = static_cast<float>(i) / static_cast<float>(nphi);
            const float longitude = column * 2 * kPi;
            const float p[3] = {center[0] + r * std::cos(longitude) * std::cos(latitude),
                                center[1] + ry * std::sin(longitude) * std::cos(latitude),
                                center[2] + rz * std::sin(latitude)};
            mesh.Add(p, t, column);
        }
    }
    // The column wraps, so the last face of a band reuses column 0: with nphi = 8, at(1, 8) is 8,
    // the same as at(1, 0).
    const auto at = [nphi](uint32_t k, uint32_t j) { return k * nphi + j % nphi; };
    // The bands touching the poles are left to the triangles. Adding 2 to k avoids the unsigned
    // wrap of ntheta - 2; ntheta = 4 gives bands 1 and 2.
    for (uint32_t k = 1; k + 2 <= ntheta; ++k)
        for (uint32_t j = 0; j < nphi; ++j)
            mesh.quads.insert(mesh.quads.end(), {at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j)});
    // A pole ring has nphi vertices in one place, but the triangles use only its column 0. Here j
    // + 1 comes before j so that the faces look down.
    for (uint32_t j = 0; j < nphi; ++j)
        mesh.triangles.insert(mesh.triangles.end(), {at(0, 0), at(1, j + 1), at(1, j)});
    for (uint32_t j = 0; j < nphi; ++j)
        mesh.triangles.insert(mesh.triangles.end(),
                              {at(ntheta - 1, j), at(ntheta - 1, j + 1), at(ntheta, 0)});
    return mesh;
}

CylinderShape CylinderGeometry(const float center0[3], const float center1[3], const float u[3],
                               const float w[3], uint32_t n, float r, float ry) {
    const float axis[3] = {center1[0] - center0[0], center1[1] - center0[1], center1[2] - center0[2]};
    const std::vector<float> bottom = RingPoints(center0, u, w, n, r, ry);
    const std::vector<float> top = Moved(bottom, axis);
    CylinderShape shape;
    // Seen from the center1 end, a ring with a frame from AxisFrame runs counter-clockwise. The
    // bottom cap looks the other way, so its order is reversed.
    AddContour(shape.bottom, bottom, n, true, center0, u, w);
    AddContour(shape.top, top, n, false, center1, u, w);
    shape.side = Band(bottom, top, n, std::sqrt(Dot(axis, axis)), false);
    return shape;
}

RingShape RingGeometry(const float center0[3], const float center1[3], const float u[3], const float w[3],
                       uint32_t n, float rOuter, float rInner, float rOuterY, float rInnerY) {
    const float axis[3] = {center1[0] - center0[0], center1[1] - center0[1], center1[2] - center0[2]};
    const float length = std::sqrt(Dot(axis, axis));
    const std::vector<float> outerBottom = RingPoints(center0, u, w, n, rOuter, rOuterY);
    const std::vector<float> innerBottom = RingPoints(center0, u, w, n, rInner, rInnerY);
    const std::vector<float> outerTop = Moved(outerBottom, axis);
    const std::vector<float> innerTop = Moved(innerBottom, axis);
    RingShape shape;
    AddContour(shape.bottom, outerBottom, n, true, center0, u, w);
    // The hole runs opposite to the outer contour, here and in the top cap. AddContour appends, so
    // the outer contour must go in first.
    AddContour(shape.bottom, innerBottom, n, false, center0, u, w);
    AddContour(shape.top, outerTop, n, false, center1, u, w);
    AddContour(shape.top, innerTop, n, true, center1, u, w);
    shape.outer = Band(outerBottom, outerTop, n, length, false);
    shape.inner = Band(innerBottom, innerTop, n, length, true);
    return shape;
}

std::array<std::array<float, 12>, 6> CuboidFaces(const float center[3], float xLength, float yWidth,
                                                 float zHeight) {
    const float x0 = center[0] - xLength / 2, x1 = center[0] + xLength / 2;
    const float y0 = center[1] - yWidth / 2, y1 = center[1] + yWidth / 2;
    const float z0 = center[2] - zHeight / 2, z1 = center[2] + zHeight / 2;
    // Corner order carries the winding: the first face goes round counter-clockwise seen from
    // above z1. A single negative length would swap two limits and turn all six faces inwards.
    return {{
        {x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1},
        {x0, y1, z0, x1, y1, z0, x1, y0, z0, x0, y0, z0},
        {x0, y0, z1, x0, y1, z1, x0, y1, z0, x0, y0, z0},
        {x1, y0, z0, x1, y1, z0, x1, y1, z1, x1, y0, z1},
        {x1, y1, z0, x0, y1, z0, x0, y1, z1, x1, y1, z1},
        {x1, y0, z1, x0, y0, z1, x0, y0, z0, x1, y0, z0},
    }};
}

} // namespace player
