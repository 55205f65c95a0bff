// NXOpen's work coordinate system of a part: where it stands and placing it.
#pragma once

#include "platform/nxopen/nxopen/base.h"

namespace NXOpen {

class CartesianCoordinateSystem;

// One per part (Part::WCS). The WCS is the part's own coordinate system object: placing it changes
// that object's origin and axes, never which object it is.
class WCS {
public:
    explicit WCS(tag_t part) : part_(part) {}
    Point3d Origin();
    // The coordinate system that is the WCS; its orientation holds the axes.
    CartesianCoordinateSystem* CoordinateSystem();
    // The matrix's rows are the x, y and z axes; one that is not orthonormal throws and changes
    // nothing.
    void SetOriginAndMatrix(const Point3d& origin, const Matrix3x3& matrix);

private:
    tag_t part_;
};

} // namespace NXOpen
