// Distances between NX objects measured along a direction, and the frames placement builds from a
// point and a normal or reads from an occurrence.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaMetaApi/common/vectors.h"

// The distance (never negative) between the closest points of the two objects measured along the
// projection vector; the zero vector derives one: a face's normal (or that of the planar face
// beside a circular edge), else the common normal of two edges, whose distance is that of their
// lines when they are parallel. Objects that are neither faces nor edges need a vector: without one
// they answer 0 with a warning.
double calculateProjectedDistance(tag_t sourceObject, tag_t targetObject, vectorC3d<double> projectionVector);
// calculateProjectedDistance with the zero vector.
double measureDistance(tag_t sourceObject, tag_t targetObject);

// The matrix of the axes x, y, z (rows 0 to 2) and the origin (row 3).
matrixC4x4<double> matrixFromRows(const vectorC3d<double>& x, const vectorC3d<double>& y,
                                  const vectorC3d<double>& z, const vectorC3d<double>& origin);
// A frame with the unit normal as z axis at the origin: x is the world axis along which the normal
// is smallest (ties within 1e-6 prefer X, then Y), made square to z; y = z × x.
matrixC4x4<double> frameFromOriginAndNormal(vectorC3d<double> origin, vectorC3d<double> normal);
// NX's occurrence transform (rotation with the translation at 3, 7 and 11, acting on columns) as the
// model's matrix (axes in rows, origin at 12 to 14).
matrixC4x4<double> occurrenceTransformToMatrix(const double transform[4][4]);
