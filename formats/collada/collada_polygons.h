// Triangulation of one polygon of a polylist or polygons element: a convex polygon becomes a fan
// from its first corner, a concave one is cut ear by ear, so that its triangles cover exactly
// the polygon's area and keep its winding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Steps of the ear search one mesh may spend: the search costs up to the cube of a polygon's
// corners, which a hostile file could make large. What is left when it runs out is fanned.
constexpr size_t kColladaEarBudget = size_t{1} << 27;

// Appends the polygon's triangles as corner numbers (0 .. corners - 1), each in the polygon's own
// winding. positions holds x, y, z per corner. A polygon of fewer than 3 corners gives nothing; a
// degenerate or self-crossing one falls back to the fan for what cannot be cut. budget counts down
// the steps of the ear search.
void TriangulatePolygon(const float* positions, size_t corners, std::vector<std::array<uint32_t, 3>>& out,
                        size_t& budget);
