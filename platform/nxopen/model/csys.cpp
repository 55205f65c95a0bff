// Coordinate systems that both API faces place: the WCS of a part.
#include "platform/nxopen/model/ops.h"

#include <cmath>

namespace nxopen::model {

// Forms the dot product of rows i and j; it must be 1 for a row with itself and 0 for two
// different rows, within 1e-6.
bool Orthonormal(const Matrix3& m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k)
                d += m[i * 3 + k] * m[j * 3 + k];
            if (std::abs(d - (i == j ? 1 : 0)) > 1e-6) return false;
        }
    return true;
}

// The checks come before the first Edit, so a bad tag or matrix returns its code with the WCS
// unchanged.
int PlaceWcs(Tag part, const Vec3& origin, const Matrix3& axes) {
    if (int rc = Check(part, kTypePart)) return rc;
    const Tag wcs = Get(part).As<PartData>().wcs;
    if (int rc = Check(wcs, kTypeCsys)) return rc;
    if (!Orthonormal(axes)) return core::kErrBadArgument;
    CsysData& w = M().Edit(wcs).As<CsysData>();
    w.origin = origin;
    w.values = axes;
    // A separate matrix object repeats the axes, so both copies are written together.
    if (w.matrix != kNullTag) M().Edit(w.matrix).As<MatrixData>().values = axes;
    return 0;
}

} // namespace nxopen::model
