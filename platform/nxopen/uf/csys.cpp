// UF_CSYS: matrices, coordinate systems, the WCS and point mapping.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_csys.h"

#include <cmath>

using namespace nxopen::uf;

namespace {

// Creates and queries matrix and coordinate system objects, moves the WCS and converts points
// between frames. The nine values of a matrix are its X, Y and Z axes row by row, so going from
// frame to absolute sums scaled rows and going back takes dot products with them. Data runs from
// UF_CSYS_create_matrix, which admits orthonormal values only, to CreateCsys, which copies the
// values beside the matrix tag. UF_CSYS_map_point then works from those copies, while uf5940
// builds a transform from two plain frames, with no part involved, for uf5941 to apply.
int Wcs(Tag* csys) {
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    *csys = Get(part).As<PartData>().wcs;
    return Check(*csys, kTypeCsys);
}

// A coordinate system of the work part; a temporary one is neither saved nor displayed.
int CreateCsys(const double origin[3], tag_t matrix, bool permanent, tag_t* csys) {
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (int rc = Check(matrix, kTypeMatrix)) return rc;
    if (!origin || !csys) return nxopen::core::kErrBadArgument;
    CsysData c;
    c.origin = In3(origin);
    c.matrix = matrix;
    // The values are kept beside the tag so that users of the csys, such as UF_CSYS_map_point,
    // read its axes without looking up the matrix object.
    c.values = Get(matrix).As<MatrixData>().values;
    *csys = M().Create(kTypeCsys, 1, part, c, permanent, permanent).tag;
    return 0;
}

} // namespace

extern "C" {

int UF_CSYS_create_matrix(const double matrix_values[9], tag_t* matrix) {
    NX_ENTER("UF_CSYS_create_matrix", nxopen::core::Span{matrix_values, 9});
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!matrix_values || !matrix) return nxopen::core::kErrBadArgument;
    MatrixData d;
    for (int i = 0; i < 9; ++i)
        d.values[i] = matrix_values[i];
    // Orthonormal rows make the transpose the inverse, and the mapping code relies on that instead
    // of inverting. A diagonal of 2, 1, 1 is refused because its first row has length 2.
    if (!Orthonormal(d.values)) return nxopen::core::kErrBadArgument;
    *matrix = M().Create(kTypeMatrix, 0, part, d).tag;
    return 0;
}

int UF_CSYS_ask_matrix_values(tag_t matrix, double matrix_values[9]) {
    NX_ENTER("UF_CSYS_ask_matrix_values", matrix);
    if (int rc = Check(matrix, kTypeMatrix)) return rc;
    if (!matrix_values) return nxopen::core::kErrBadArgument;
    const Matrix3& m = Get(matrix).As<MatrixData>().values;
    for (int i = 0; i < 9; ++i)
        matrix_values[i] = m[i];
    return 0;
}

int UF_CSYS_create_csys(const double origin[3], tag_t matrix, tag_t* csys) {
    NX_ENTER("UF_CSYS_create_csys", nxopen::core::Span{origin, 3}, matrix);
    return CreateCsys(origin, matrix, true, csys);
}

int UF_CSYS_create_temp_csys(const double origin[3], tag_t matrix, tag_t* csys) {
    NX_ENTER("UF_CSYS_create_temp_csys", nxopen::core::Span{origin, 3}, matrix);
    return CreateCsys(origin, matrix, false, csys);
}

int UF_CSYS_ask_csys_info(tag_t csys, tag_t* matrix, double origin[3]) {
    NX_ENTER("UF_CSYS_ask_csys_info", csys);
    if (int rc = Check(csys, kTypeCsys)) return rc;
    const CsysData& c = Get(csys).As<CsysData>();
    // A caller that wants only the origin may pass a null matrix.
    if (matrix) *matrix = c.matrix;
    Copy3(c.origin, origin);
    return 0;
}

int UF_CSYS_ask_wcs(tag_t* wcs) {
    NX_ENTER("UF_CSYS_ask_wcs");
    if (!wcs) return nxopen::core::kErrBadArgument;
    return Wcs(wcs);
}

int UF_CSYS_set_wcs(tag_t csys) {
    NX_ENTER("UF_CSYS_set_wcs", csys);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (int rc = Check(csys, kTypeCsys)) return rc;
    // The WCS takes the placement; it stays the part's own object.
    const CsysData c = Get(csys).As<CsysData>();
    // c is a copy, so the values passed here do not change under PlaceWcs, even when csys is the
    // WCS itself.
    return PlaceWcs(part, c.origin, c.values);
}

// Coordinate systems and arcs return the tag they already keep. Datums and faces get a newly
// created matrix at each query, so its tag does not identify the object's plane from one call to
// the next.
int UF_CSYS_ask_matrix_of_object(tag_t object, tag_t* matrix) {
    NX_ENTER("UF_CSYS_ask_matrix_of_object", object);
    if (int rc = Check(object)) return rc;
    if (!matrix) return nxopen::core::kErrBadArgument;
    const Object& o = Get(object);
    if (o.Is<CsysData>()) {
        *matrix = o.As<CsysData>().matrix;
        return 0;
    }
    if (o.Is<CurveData>() && o.type == kTypeArc) {
        *matrix = o.As<CurveData>().matrixTag;
        return 0;
    }
    // Others: a matrix of the object's plane, made for the query.
    Matrix3 m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (o.Is<DatumData>() || (o.type == kTypeSolid && o.subtype == kSubFace)) {
        Vec3 z = o.Is<DatumData>() ? o.As<DatumData>().direction : Vec3{0, 0, 1};
        if (!o.Is<DatumData>()) {
            // A face stores no direction of its own here; it has to come from evaluated geometry,
            // so the query fails while evaluation is off.
            if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
            auto g = GeomOf(object);
            if (!g || g->shape.Empty()) return nxopen::core::kErrKernel;
            z = geom::FaceInfo(g->shape, g->index).direction;
        }
        // The hint must not be parallel to z, or the cross product vanishes and ny becomes zero.
        // For z = (0, 0, 1) the hint is X and the result is the identity; for z = (1, 0, 0) the
        // hint is Y, giving x = (0, 1, 0) and y = (0, 0, 1).
        const Vec3 hint = std::abs(z[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 y{z[1] * hint[2] - z[2] * hint[1], z[2] * hint[0] - z[0] * hint[2],
               z[0] * hint[1] - z[1] * hint[0]};
        const double ny = std::hypot(y[0], y[1], y[2]);
        for (double& c : y)
            c /= ny;
        const Vec3 x{y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
        m = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    } else {
        return nxopen::core::kErrWrongType;
    }
    // Both trailing flags of Create are false, as for a temporary csys, so a query adds nothing
    // that is saved or displayed.
    MatrixData d;
    d.values = m;
    *matrix = M().Create(kTypeMatrix, 0, o.part, d, false, false).tag;
    return 0;
}

int UF_CSYS_map_point(int input_csys, double input_point[3], int output_csys, double output_point[3]) {
    NX_ENTER("UF_CSYS_map_point", input_csys, nxopen::core::Span{input_point, 3}, output_csys);
    if (!input_point || !output_point) return nxopen::core::kErrBadArgument;
    auto valid = [](int c) {
        return c == UF_CSYS_ROOT_COORDS || c == UF_CSYS_WORK_COORDS || c == UF_CSYS_ROOT_WCS_COORDS;
    };
    if (!valid(input_csys) || !valid(output_csys)) return nxopen::core::kErrBadArgument;
    Tag work;
    if (int rc = WorkPart(&work)) return rc;
    // The WCS is the display part's; the work part is seen through the work occurrence (none:
    // the work part is the display part, or is not shown in it, and its space is the display's).
    const Tag display = M().display != kNullTag ? M().display : work;
    const Tag wcs = Get(display).As<PartData>().wcs;
    if (int rc = Check(wcs, kTypeCsys)) return rc;
    const CsysData& w = Get(wcs).As<CsysData>();
    const Matrix4 t = WorkToDisplay();

    // Everything passes through the display part's absolute coordinates.
    Vec3 p = In3(input_point);
    if (input_csys == UF_CSYS_ROOT_WCS_COORDS) {
        // Adds the axes, scaled by the coordinates, to the origin. With origin (10, 0, 0), X axis
        // (0, 1, 0) and Y axis (-1, 0, 0), the point (1, 2, 0) becomes (8, 1, 0).
        Vec3 a = w.origin;
        for (int i = 0; i < 3; ++i)
            a[i] += p[0] * w.values[i] + p[1] * w.values[3 + i] + p[2] * w.values[6 + i];
        p = a;
    } else if (input_csys == UF_CSYS_WORK_COORDS) {
        // Root coordinates have no branch, because they are already the display part's absolute
        // ones.
        p = Placed(t, p);
    }
    if (output_csys == UF_CSYS_ROOT_WCS_COORDS) {
        // The origin comes off before the projection on the axes, which undoes the input step: (8,
        // 1, 0) in the same WCS gives d = (-2, 1, 0) and returns to (1, 2, 0).
        const Vec3 d{p[0] - w.origin[0], p[1] - w.origin[1], p[2] - w.origin[2]};
        p = {w.values[0] * d[0] + w.values[1] * d[1] + w.values[2] * d[2],
             w.values[3] * d[0] + w.values[4] * d[1] + w.values[5] * d[2],
             w.values[6] * d[0] + w.values[7] * d[1] + w.values[8] * d[2]};
    } else if (output_csys == UF_CSYS_WORK_COORDS) {
        p = Unplaced(t, p);
    }
    // The output is written only after the input was copied into p, so both pointers may name the
    // same array.
    Copy3(p, output_point);
    return 0;
}

} // extern "C"

namespace {

// Origin and unit axes X, Y, Z of a frame given as origin, X axis, Y axis; false when the axes
// span no plane.
bool FrameAxes(const double csys[9], double axes[4][3]) {
    // x, y and z point into rows 1 to 3 of axes, so writing through them fills the result; row 0
    // takes the origin.
    double* x = axes[1];
    double* y = axes[2];
    double* z = axes[3];
    for (int i = 0; i < 3; ++i) {
        axes[0][i] = csys[i];
        x[i] = csys[3 + i];
        y[i] = csys[6 + i];
    }
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // The negated comparison refuses a NaN length as well as a vanishing one.
    if (!(lx > 1e-12)) return false;
    for (int i = 0; i < 3; ++i)
        x[i] /= lx;
    // Takes out of Y its part along X, so the given Y axis need only lie in the plane, not be
    // square to X. With x = (1, 0, 0) and y = (1, 1, 0), d is 1 and y becomes (0, 1, 0).
    const double d = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int i = 0; i < 3; ++i)
        y[i] -= d * x[i];
    const double ly = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    // A Y axis parallel to X has nothing left at this point, so the frame is refused.
    if (!(ly > 1e-12)) return false;
    for (int i = 0; i < 3; ++i)
        y[i] /= ly;
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
    return true;
}

} // namespace

extern "C" {

void uf5940(const double from_csys[9], const double to_csys[9], double matrix[12], int* status) {
    // Status starts as failure and turns to 0 only at the end, so an early return reports 1 and
    // leaves matrix unwritten.
    if (status) *status = 1;
    if (!from_csys || !to_csys || !matrix) return;
    double f[4][3], t[4][3];
    if (!FrameAxes(from_csys, f) || !FrameAxes(to_csys, t)) return;
    // Coordinates in to_csys: the world point's offset from its origin along its axes.
    for (int j = 0; j < 3; ++j) {
        double shift = 0;
        // Entry 3 * j + i is the dot product of source axis i with target axis j, and entries 9 to
        // 11 hold the offset between the origins along the target axes. With parallel axes, a
        // source origin of (5, 0, 0) and a target origin of (2, 0, 0), matrix[9] is 3, so (1, 0,
        // 0) maps to (4, 0, 0).
        for (int i = 0; i < 3; ++i) {
            matrix[3 * j + i] =
                f[1 + i][0] * t[1 + j][0] + f[1 + i][1] * t[1 + j][1] + f[1 + i][2] * t[1 + j][2];
            shift += (f[0][i] - t[0][i]) * t[1 + j][i];
        }
        matrix[9 + j] = shift;
    }
    if (status) *status = 0;
}

void uf5941(double point[3], const double matrix[12]) {
    if (!point || !matrix) return;
    // The point is overwritten in place, so the old coordinates are saved first; otherwise the
    // second result would be computed from the new first one.
    const double p[3] = {point[0], point[1], point[2]};
    for (int j = 0; j < 3; ++j)
        point[j] = matrix[3 * j] * p[0] + matrix[3 * j + 1] * p[1] + matrix[3 * j + 2] * p[2] + matrix[9 + j];
}

} // extern "C"
