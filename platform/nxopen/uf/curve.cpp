// UF_CURVE: points, lines and arcs of the work part.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_curve.h"

#include <cmath>

using namespace nxopen::uf;

namespace {

// Absolute point of coordinates in a matrix's frame, and back.
Vec3 ToAbsolute(const Matrix3& m, const Vec3& c) {
    // Sums the rows of m, which are the axes, scaled by the coordinates. No origin enters, so
    // frame coordinates are measured from the absolute origin. With X axis (0, 1, 0), the
    // coordinates (3, 0, 0) give (0, 3, 0).
    Vec3 p{};
    for (int i = 0; i < 3; ++i)
        p[i] = c[0] * m[i] + c[1] * m[3 + i] + c[2] * m[6 + i];
    return p;
}
Vec3 ToFrame(const Matrix3& m, const Vec3& p) {
    // Takes the dot product with each row, which reverses ToAbsolute only as long as the rows are
    // orthonormal: (0, 3, 0) returns to (3, 0, 0) in the same frame.
    return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2], m[3] * p[0] + m[4] * p[1] + m[5] * p[2],
            m[6] * p[0] + m[7] * p[1] + m[8] * p[2]};
}

// A matrix object; one made for a query (of an edge) is no member of the part.
tag_t NewMatrix(Tag part, const Matrix3& m, bool member = true) {
    MatrixData d;
    d.values = m;
    return M().Create(kTypeMatrix, 0, part, d, false, member).tag;
}

} // namespace

extern "C" {

int UF_CURVE_create_point(double point[3], tag_t* point_tag) {
    NX_ENTER("UF_CURVE_create_point", nxopen::core::Span{point, 3});
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!point || !point_tag) return nxopen::core::kErrBadArgument;
    CurveData c;
    // Points, lines, arcs and ellipses share CurveData, and kind records which of them it holds. A
    // point uses start alone, and UF_CURVE_ask_point_data reads it back from there.
    c.kind = CurveKind::kPoint;
    c.start = In3(point);
    *point_tag = M().Create(kTypePoint, 0, part, c, true).tag;
    return 0;
}

int UF_CURVE_ask_point_data(tag_t point, double coords[3]) {
    NX_ENTER("UF_CURVE_ask_point_data", point);
    if (int rc = Check(point, kTypePoint)) return rc;
    if (!coords) return nxopen::core::kErrBadArgument;
    Copy3(Get(point).As<CurveData>().start, coords);
    return 0;
}

int UF_CURVE_create_line(UF_CURVE_line_p_t line, tag_t* line_tag) {
    // The entry record is built before the argument check below, so it has to cope with a null
    // line itself and passes empty spans in that case.
    NX_ENTER("UF_CURVE_create_line",
             line ? nxopen::core::Span{line->start_point, 3} : nxopen::core::Span{nullptr, 0},
             line ? nxopen::core::Span{line->end_point, 3} : nxopen::core::Span{nullptr, 0});
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!line || !line_tag) return nxopen::core::kErrBadArgument;
    CurveData c;
    c.kind = CurveKind::kLine;
    c.start = In3(line->start_point);
    c.end = In3(line->end_point);
    // Ends closer than 1e-10 are treated as coincident, since such a line has no usable direction.
    if (std::hypot(c.end[0] - c.start[0], c.end[1] - c.start[1], c.end[2] - c.start[2]) < 1e-10)
        return nxopen::core::kErrBadArgument;
    *line_tag = M().Create(kTypeLine, 0, part, c, true).tag;
    return 0;
}

int UF_CURVE_ask_line_data(tag_t line, UF_CURVE_line_p_t data) {
    NX_ENTER("UF_CURVE_ask_line_data", line);
    if (int rc = Check(line, kTypeLine)) return rc;
    if (!data) return nxopen::core::kErrBadArgument;
    Copy3(Get(line).As<CurveData>().start, data->start_point);
    Copy3(Get(line).As<CurveData>().end, data->end_point);
    return 0;
}

int UF_CURVE_create_arc(UF_CURVE_arc_p_t arc, tag_t* arc_tag) {
    NX_ENTER("UF_CURVE_create_arc", arc ? arc->matrix_tag : 0, arc ? arc->radius : 0.0);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // Angles are in radians, the end must exceed the start, and the span is at most one turn, with
    // 1e-12 allowed for rounding. An arc across the zero direction is therefore given as 3π/2 to
    // 5π/2, not 3π/2 to π/2. The negated comparisons also refuse NaN.
    if (!arc || !arc_tag || !(arc->radius > 0) || !(arc->end_angle > arc->start_angle) ||
        arc->end_angle - arc->start_angle > 2 * M_PI + 1e-12)
        return nxopen::core::kErrBadArgument;
    if (int rc = Check(arc->matrix_tag, kTypeMatrix)) return rc;
    CurveData c;
    c.kind = CurveKind::kArc;
    // The values serve calculation and the tag is what queries hand back, so the two must describe
    // the same matrix.
    c.matrix = Get(arc->matrix_tag).As<MatrixData>().values;
    c.matrixTag = arc->matrix_tag;
    // The centre arrives in the matrix's frame but is stored in absolute coordinates;
    // UF_CURVE_ask_arc_data converts it back with ToFrame.
    c.centre = ToAbsolute(c.matrix, In3(arc->arc_center));
    c.radius = arc->radius;
    c.startAngle = arc->start_angle;
    c.endAngle = arc->end_angle;
    *arc_tag = M().Create(kTypeArc, 0, part, c, true).tag;
    return 0;
}

int UF_CURVE_create_conic(UF_CURVE_conic_p_t conic, tag_t* conic_tag) {
    NX_ENTER("UF_CURVE_create_conic", conic ? conic->matrix_tag : 0, conic ? conic->conic_type : 0);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // Ellipses only: the other conics come with the code that makes them.
    if (!conic || !conic_tag || conic->conic_type != 2 || !(conic->k1 > 0) || !(conic->k2 > 0) ||
        !(conic->end_param > conic->start_param) || conic->end_param - conic->start_param > 2 * M_PI + 1e-12)
        return nxopen::core::kErrBadArgument;
    if (int rc = Check(conic->matrix_tag, kTypeMatrix)) return rc;
    CurveData c;
    c.kind = CurveKind::kEllipse;
    c.matrix = Get(conic->matrix_tag).As<MatrixData>().values;
    c.matrixTag = conic->matrix_tag;
    c.centre = ToAbsolute(c.matrix, In3(conic->center));
    // An ellipse reuses the arc's fields: k1 goes into radius, and the parameter range into the
    // start and end angles. UF_CURVE_ask_conic_data reads them back by the same mapping, so a
    // change here needs one there.
    c.radius = conic->k1;
    c.minorRadius = conic->k2;
    c.rotation = conic->rotation_angle;
    c.startAngle = conic->start_param;
    c.endAngle = conic->end_param;
    *conic_tag = M().Create(kTypeConic, 0, part, c, true).tag;
    return 0;
}

int UF_CURVE_ask_conic_data(tag_t conic, UF_CURVE_conic_p_t data) {
    NX_ENTER("UF_CURVE_ask_conic_data", conic);
    if (int rc = Check(conic, kTypeConic)) return rc;
    if (!data) return nxopen::core::kErrBadArgument;
    const CurveData& c = Get(conic).As<CurveData>();
    // A constant is enough, because UF_CURVE_create_conic accepts no other type.
    data->conic_type = 2;
    data->matrix_tag = c.matrixTag;
    data->rotation_angle = c.rotation;
    data->start_param = c.startAngle;
    data->end_param = c.endAngle;
    data->k1 = c.radius;
    data->k2 = c.minorRadius;
    Copy3(ToFrame(c.matrix, c.centre), data->center);
    return 0;
}

int UF_CURVE_create_arc_thru_3pts(int create_flag, double p1[3], double p2[3], double p3[3], tag_t* arc_tag) {
    NX_ENTER("UF_CURVE_create_arc_thru_3pts", create_flag);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!p1 || !p2 || !p3 || !arc_tag) return nxopen::core::kErrBadArgument;
    const Vec3 a = In3(p1), b = In3(p2), c = In3(p3);
    // u and v run from the first point to the other two. Their cross product n is the arc's normal
    // and also sets its direction: around n the points follow each other counterclockwise, so the
    // arc from the first to the third passes through the second.
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // nn is a squared length, so the limit corresponds to 1e-10 for n itself. Coincident points
    // end here too, which keeps the later divisions by nn, nl and r away from zero.
    if (nn < 1e-20) return nxopen::core::kErrBadArgument; // collinear
    // Circumcentre: a + (|u|²(v×n) + |v|²(n×u)) / (2|n|²).
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const Vec3 vxn{v[1] * n[2] - v[2] * n[1], v[2] * n[0] - v[0] * n[2], v[0] * n[1] - v[1] * n[0]};
    const Vec3 nxu{n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    // For (1, 0, 0), (0, 1, 0) and (-1, 0, 0): uu = 2, vv = 4, nn = 4, vxn = (0, 4, 0) and nxu =
    // (-2, -2, 0). The sum is (-8, 0, 0), and dividing it by 8 and adding the first point gives
    // the centre (0, 0, 0).
    Vec3 centre{};
    for (int i = 0; i < 3; ++i)
        centre[i] = a[i] + (uu * vxn[i] + vv * nxu[i]) / (2 * nn);
    const double r = std::hypot(a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]);
    // The X axis points from the centre to the first point, which puts that point at angle 0 and
    // lets startAngle be a constant.
    Vec3 x{(a[0] - centre[0]) / r, (a[1] - centre[1]) / r, (a[2] - centre[2]) / r};
    const double nl = std::sqrt(nn);
    const Vec3 z{n[0] / nl, n[1] / nl, n[2] / nl};
    const Vec3 y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const Matrix3 m{x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    auto angle = [&](const Vec3& p) {
        const Vec3 l = ToFrame(m, {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]});
        // atan2 gives negative angles for the lower half, and adding a full turn keeps the end
        // above the start: -π/2 becomes 3π/2.
        double t = std::atan2(l[1], l[0]);
        return t < 0 ? t + 2 * M_PI : t;
    };
    CurveData arc;
    arc.kind = CurveKind::kArc;
    arc.centre = centre;
    arc.radius = r;
    arc.matrix = m;
    arc.matrixTag = NewMatrix(part, m);
    arc.startAngle = 0;
    // Flag 1 ends the arc at the third point, which is at π in the half-circle example; other
    // values give the full circle.
    arc.endAngle = create_flag == 1 ? angle(c) : 2 * M_PI;
    *arc_tag = M().Create(kTypeArc, 0, part, arc, true).tag;
    return 0;
}

int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_p_t data) {
    NX_ENTER("UF_CURVE_ask_arc_data", arc);
    // No type is asked of Check, because both arc curves and solid edges are accepted and told
    // apart below.
    if (int rc = Check(arc)) return rc;
    if (!data) return nxopen::core::kErrBadArgument;
    const Object& o = Get(arc);
    if (o.type == kTypeArc) {
        const CurveData& c = o.As<CurveData>();
        data->matrix_tag = c.matrixTag;
        data->start_angle = c.startAngle;
        data->end_angle = c.endAngle;
        data->radius = c.radius;
        Copy3(ToFrame(c.matrix, c.centre), data->arc_center);
        return 0;
    }
    // A circular edge: its circle, with a matrix object of its plane.
    if (o.type != kTypeSolid || o.subtype != kSubEdge) return nxopen::core::kErrWrongType;
    // An edge's circle is not stored with the object; it is worked out from evaluated geometry, so
    // the query needs evaluation to be on.
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    auto g = GeomOf(arc);
    if (!g || g->shape.Empty()) return nxopen::core::kErrKernel;
    auto a = geom::EdgeArc(g->shape, g->index);
    // An edge with no arc to report counts as the wrong type, not as a kernel failure.
    if (!a) return nxopen::core::kErrWrongType;
    // z is the cross product of the frame's x and y, which makes the new matrix right-handed.
    const Vec3 z{a->frame.x[1] * a->frame.y[2] - a->frame.x[2] * a->frame.y[1],
                 a->frame.x[2] * a->frame.y[0] - a->frame.x[0] * a->frame.y[2],
                 a->frame.x[0] * a->frame.y[1] - a->frame.x[1] * a->frame.y[0]};
    const Matrix3 m{a->frame.x[0], a->frame.x[1], a->frame.x[2], a->frame.y[0], a->frame.y[1],
                    a->frame.y[2], z[0],          z[1],          z[2]};
    // The matrix is created after the last check that can fail, so a refused query leaves no
    // matrix object behind.
    data->matrix_tag = NewMatrix(o.part, m, false);
    data->start_angle = a->startAngle;
    data->end_angle = a->endAngle;
    data->radius = a->radius;
    // The centre is expressed in the matrix just made, as for a stored arc, so arc_center has
    // meaning only together with matrix_tag.
    Copy3(ToFrame(m, a->frame.origin), data->arc_center);
    return 0;
}

} // extern "C"
