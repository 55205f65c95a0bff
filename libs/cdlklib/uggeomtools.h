// Geometry helpers of the builders: named, non-associative datum features in the work part and the
// coordinate frame of a plane.
#pragma once

#include "libs/TviaCore/mzcomstring.h"
#include "libs/meta/common/vectors.h"

namespace NXOpen {
class CartesianCoordinateSystem;
class DatumAxis;
class DatumPlane;
} // namespace NXOpen

// A datum coordinate system at the matrix (column-major: x, y and z axes, origin at 12 to 14), and
// its coordinate system; null when even that could not be made. Failures become warnings.
NXOpen::CartesianCoordinateSystem* createNXCoordinateSystem(const mzComStringC& name,
                                                            const matrixC4x4<double>& matrix);
// A datum axis from the first point through the second; null when it could not be made.
NXOpen::DatumAxis* createNXDatumAxis(const mzComStringC& name, const vectorC3d<double>& first,
                                     const vectorC3d<double>& second);
// A datum plane through the point, normal to the direction; null when it could not be made.
NXOpen::DatumPlane* createNXDatumPlane(const mzComStringC& name, const vectorC3d<double>& point,
                                       const vectorC3d<double>& direction);

// A frame in the plane through p with the unit normal n: the origin is the world origin projected
// onto the plane, the x axis the projection of the first of X and Y that stays clear of the normal
// by the tolerance a (else Z), the z axis n.
void planeCoordinateFrame(const vectorC3d<double>& p, const vectorC3d<double>& n, double a,
                          vectorC3d<double>& origin, vectorC3d<double>& xAxis, vectorC3d<double>& yAxis,
                          vectorC3d<double>& zAxis);
