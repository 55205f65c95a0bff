// The geometry of the object constructor's primitives, made apart from the engine so that the
// exact point and index lists can be looked at: spheres and ellipsoids on a latitude grid,
// cylinders and rings (thick tubes) between two centre points, and axis-aligned boxes. Every face
// is wound counter-clockwise seen from outside the solid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace player {

// A point of a contour: position and texture coordinates.
struct ConstructorPoint {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
};

// Vertices (three floats each, with two texture floats each) and faces over them.
struct IndexedMesh {
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<uint32_t> quads;     // four indices per face
    std::vector<uint32_t> triangles; // three indices per face
    size_t VertexCount() const { return positions.size() / 3; }
    void Add(const float* p, float u, float v);
};

// One polygon of one or more contours (contour after contour).
struct ShapePolygon {
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<uint32_t> contourSizes;
    size_t PointCount() const { return positions.size() / 3; }
};

// The frame of a primitive's axis: two unit vectors perpendicular to it, the second the axis
// times the first. False (frame untouched) for an axis of length zero or not finite.
bool AxisFrame(const float axis[3], float u[3], float w[3]);

// The sphere's grid: ntheta + 1 rings of nphi vertices (vertex v * nphi + i is ring v, column
// i), nphi * (ntheta - 2) quadrilaterals, then nphi south and nphi north pole triangles. Needs
// ntheta >= 2 and nphi >= 1.
IndexedMesh SphereMesh(const float center[3], uint32_t ntheta, uint32_t nphi, float r, float ry, float rz);

struct CylinderShape {
    ShapePolygon bottom, top; // the caps
    IndexedMesh side;         // bottom ring first, then the top ring (n + 1 points each)
};
// With the axis frame (u, w) of centre1 - centre0; n >= 1.
CylinderShape CylinderGeometry(const float center0[3], const float center1[3], const float u[3],
                               const float w[3], uint32_t n, float r, float ry);

struct RingShape {
    ShapePolygon bottom, top; // each an outer contour and one hole
    IndexedMesh outer, inner; // the bands
};
RingShape RingGeometry(const float center0[3], const float center1[3], const float u[3], const float w[3],
                       uint32_t n, float rOuter, float rInner, float rOuterY, float rInnerY);

// The six faces of the box (four points of three floats each) in the order top, bottom, the
// faces at x0 and at x1, then those at y1 and at y0.
std::array<std::array<float, 12>, 6> CuboidFaces(const float center[3], float xLength, float yWidth,
                                                 float zHeight);

} // namespace player
