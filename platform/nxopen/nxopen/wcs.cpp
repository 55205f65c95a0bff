// NXOpen's WCS of a part, over the part's WCS coordinate system.
#include "platform/nxopen/nxopen/wcs.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::Throw;

namespace {

// Both tags are checked before As reads their data: first the part, then the coordinate system it
// names. Either failure throws. The result refers to the data itself, so callers read it at once.
const CsysData& WcsOf(tag_t part) {
    Throw(Check(part, kTypePart));
    const Tag wcs = Get(part).As<PartData>().wcs;
    Throw(Check(wcs, kTypeCsys));
    return Get(wcs).As<CsysData>();
}

} // namespace

Point3d WCS::Origin() {
    const Vec3& o = WcsOf(part_).origin;
    return {o[0], o[1], o[2]};
}

CartesianCoordinateSystem* WCS::CoordinateSystem() {
    // Called for its checks alone; the data it returns is dropped.
    WcsOf(part_);
    return nxopen::cxx::As<CartesianCoordinateSystem>(Get(part_).As<PartData>().wcs);
}

void WCS::SetOriginAndMatrix(const Point3d& origin, const Matrix3x3& matrix) {
    NX_ENTER_CXX("WCS::SetOriginAndMatrix", origin.X, origin.Y, origin.Z, matrix.Xx, matrix.Xy, matrix.Xz,
                 matrix.Yx, matrix.Yy, matrix.Yz, matrix.Zx, matrix.Zy, matrix.Zz);
    Throw(PlaceWcs(part_, Vec3{origin.X, origin.Y, origin.Z},
                   Matrix3{matrix.Xx, matrix.Xy, matrix.Xz, matrix.Yx, matrix.Yy, matrix.Yz, matrix.Zx,
                           matrix.Zy, matrix.Zz}));
}

// Inside Part the plain name WCS means this method, so the class has to be written NXOpen::WCS.
// Repeated calls on one part answer the same object until a reset.
WCS* Part::WCS() {
    Throw(Check(Tag(), kTypePart));
    return nxopen::cxx::PerPart<NXOpen::WCS>(Tag());
}

} // namespace NXOpen
