// UF_MODL: bodies, faces and edges and what is measured on them.
#include "platform/nxopen/uf/common.h"

#include <algorithm>
#include <cmath>

using namespace nxopen::uf;

namespace {

// The kernel's view of a body, face or edge (an occurrence moved into its assembly), checked.
int Geometry(tag_t object, int subtype, geom::Part* out) {
    // The checks run from cheap to costly, and their order matters: Get is used on the tag right
    // after Check has accepted it, and the geometry is asked for once the type is known to fit. A
    // subtype of -1 switches the subtype test off, which is how Measurable takes bodies, faces and
    // edges alike.
    if (int rc = Check(object, kTypeSolid)) return rc;
    if (subtype >= 0 && Get(object).subtype != subtype) return nxopen::core::kErrWrongType;
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    // No geometry at all counts as a wrong type, while geometry with an empty shape is a kernel
    // error, so a caller can tell an object that has no shape to give from a body whose shape is
    // missing. Past this point the shape in out is not empty.
    auto g = GeomOf(object);
    if (!g) return nxopen::core::kErrWrongType;
    if (g->shape.Empty()) return nxopen::core::kErrKernel;
    *out = *g;
    return 0;
}

// Any object the measurements take: bodies, faces, edges, curves and points.
int Measurable(tag_t object, geom::Part* out) {
    if (int rc = Check(object)) return rc;
    const Object& o = Get(object);
    // Solids go through Geometry for its own checks; whatever is left must carry curve data.
    // Points are stored as curves of kind kPoint with their position in start, so they need a
    // branch of their own before the kernel curve is built.
    if (o.type == kTypeSolid) return Geometry(object, -1, out);
    if (!o.Is<CurveData>()) return nxopen::core::kErrWrongType;
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    const CurveData& c = o.As<CurveData>();
    if (c.kind == CurveKind::kPoint) {
        *out = geom::Part{geom::PointShape(c.start)};
        return 0;
    }
    auto s = geom::CurveShape(KernelCurve(c));
    if (!s.Ok()) return nxopen::core::kErrKernel;
    *out = geom::Part{*s.value};
    return 0;
}

// Where a query of two objects meets them. Two objects of one part meet in that part's space (an
// occurrence stands in the assembly that holds it). Objects of different parts meet in the display
// part's absolute space: an object of the work part shows there through the work occurrence while a
// component is the work part, and any other object stands where it is.
struct Meeting {
    Matrix4 first = geom::Identity4(), second = geom::Identity4();
    bool display = false; // the answers are display coordinates
};
// The result is two placements to apply before measuring and a flag that says which space the
// answers are in. A tag that is not alive gives identity placements and no error here; the callers
// run Shown on both objects next, and its checks return the error code.
Meeting MeetingOf(tag_t object1, tag_t object2) {
    Meeting m;
    const Object* a = M().Alive(object1);
    const Object* b = M().Alive(object2);
    if (!a || !b) return m;
    const Tag work = M().work;
    // With no display part set, the work part stands in for it, so the comparisons below still
    // have a part to compare with.
    const Tag display = M().display != kNullTag ? M().display : work;
    // Objects of one part already share a space, so both placements stay identity. The flag still
    // has to be set when that part is the display part, because UF_MODL_intersect_objects uses it
    // to bring its points back into the work part.
    if (a->part == b->part) {
        m.display = a->part == display;
        return m;
    }
    // Each object is tested by itself: with one object in the work part and the other in some
    // other part, one shape is moved and the other stays where it is.
    if (a->part == work) m.first = WorkToDisplay();
    if (b->part == work) m.second = WorkToDisplay();
    m.display = true;
    return m;
}

// Measurable, placed where the query meets it.
int Shown(tag_t object, const Matrix4& placement, geom::Part* out) {
    if (int rc = Measurable(object, out)) return rc;
    // The identity case skips the transform, so objects of one part are measured on the shape
    // exactly as Measurable returned it.
    if (placement != geom::Identity4()) out->shape = geom::Transformed(out->shape, placement);
    return 0;
}

// Lengths of a part's unit in the units of mass properties 1..4 (inches, feet, cm, m).
double LengthFactor(int partUnits, int units) {
    // Everything goes through millimetres: part unit 2 is inches and any other value is taken as
    // millimetres. An inch part asked for in centimetres gives 25.4 / 10 = 2.54, a millimetre part
    // asked for in feet 1 / 304.8.
    const double mm = partUnits == 2 ? 25.4 : 1.0;
    switch (units) {
    case 1:
        return mm / 25.4;
    case 2:
        return mm / 304.8;
    case 3:
        return mm / 10.0;
    // Units 4, metres, lands here. Values outside 1..4 would too, so the caller must have checked
    // the range, as UF_MODL_ask_mass_props_3d does.
    default:
        return mm / 1000.0;
    }
}

// kg/m³ in the density unit of mass properties 1..4.
double DensityFactor(int units) {
    // Kilograms in one pound. A kg/m³ value times the cubic metres in a cubic inch or foot, over
    // this constant, is pounds per cubic inch or foot: 7830 kg/m³ becomes about 0.283 lb/in³, and
    // 1000 kg/m³ about 62.4 lb/ft³.
    constexpr double lb = 0.45359237;
    switch (units) {
    case 1:
        return std::pow(0.0254, 3) / lb;
    case 2:
        return std::pow(0.3048, 3) / lb;
    case 3:
        return 1e-3;
    default:
        return 1.0;
    }
}

// The eigenvalues and eigenvectors of a symmetric 3×3 matrix (Jacobi rotations): the vectors as
// rows.
void Principal(std::array<double, 9> a, std::array<double, 3>* values, std::array<double, 9>* vectors) {
    // Starts as the identity and collects every rotation applied to a, so its columns end up as
    // the eigenvectors.
    std::array<double, 9> v{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int sweep = 0; sweep < 50; ++sweep) {
        // The squared size of the off-diagonal part, read from the upper triangle because the
        // matrix is symmetric. The loop stops when it is negligible beside the diagonal; the test
        // is relative, so it works for tiny and huge inertias alike, and 50 sweeps bound the loop
        // if it is never met.
        const double off = a[1] * a[1] + a[2] * a[2] + a[5] * a[5];
        if (off < 1e-30 * (a[0] * a[0] + a[4] * a[4] + a[8] * a[8] + 1e-300)) break;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q) {
                const double apq = a[p * 3 + q];
                // An entry that is practically zero needs no rotation, and skipping it keeps the
                // division by apq below from dividing by zero.
                if (std::abs(apq) < 1e-300) continue;
                const double theta = (a[q * 3 + q] - a[p * 3 + p]) / (2 * apq);
                // This is the smaller of the two possible tangents, which keeps the rotation
                // within 45 degrees and the iteration stable. A theta of 0 must count as positive:
                // with a diagonal of 2 and 2 and apq of 1, t is 1, the turn is 45 degrees and the
                // diagonal becomes 1 and 3.
                const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // First the columns p and q, then the rows, which together keep the matrix
                // symmetric and its eigenvalues unchanged. Both old values are saved before either
                // is overwritten, since each new value needs both.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k * 3 + p], akq = a[k * 3 + q];
                    a[k * 3 + p] = c * akp - s * akq;
                    a[k * 3 + q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p * 3 + k], aqk = a[q * 3 + k];
                    a[p * 3 + k] = c * apk - s * aqk;
                    a[q * 3 + k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k * 3 + p], vkq = v[k * 3 + q];
                    v[k * 3 + p] = c * vkp - s * vkq;
                    v[k * 3 + q] = s * vkp + c * vkq;
                }
            }
    }
    *values = {a[0], a[4], a[8]};
    // Transposes the columns of v into rows, so row i belongs to value i. The values stay in the
    // order the diagonal ends in; they are not sorted by size.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            (*vectors)[i * 3 + k] = v[k * 3 + i];
}

} // namespace

extern "C" {

// Does without Geometry, so a body with an empty shape still gets an answer instead of an error.
int UF_MODL_ask_body_type(tag_t body, int* body_type) {
    NX_ENTER("UF_MODL_ask_body_type", body);
    if (int rc = Check(body, kTypeSolid)) return rc;
    if (Get(body).subtype != kSubBody) return nxopen::core::kErrWrongType;
    if (!body_type) return nxopen::core::kErrBadArgument;
    const geom::Shape s = BodyShape(body);
    // With no shape to classify, the sheet flag stored on the body decides; a body without body
    // data is reported as solid.
    if (s.Empty()) {
        const Object& o = Get(body);
        const bool sheet = o.Is<BodyData>() && o.As<BodyData>().sheet;
        *body_type = sheet ? UF_MODL_SHEET_BODY : UF_MODL_SOLID_BODY;
        return 0;
    }
    *body_type = geom::KindOf(s) == geom::BodyKind::kSolid ? UF_MODL_SOLID_BODY : UF_MODL_SHEET_BODY;
    return 0;
}

// The geometry is fetched for its checks alone: it makes sure that the tag is a body with a
// non-empty shape before the face tags are listed.
int UF_MODL_ask_body_faces(tag_t body, uf_list_p_t* faces) {
    NX_ENTER("UF_MODL_ask_body_faces", body);
    geom::Part g;
    if (int rc = Geometry(body, kSubBody, &g)) return rc;
    if (!faces) return nxopen::core::kErrBadArgument;
    *faces = ListOf(BodyTopology(body, true));
    return 0;
}

int UF_MODL_ask_body_edges(tag_t body, uf_list_p_t* edges) {
    NX_ENTER("UF_MODL_ask_body_edges", body);
    geom::Part g;
    if (int rc = Geometry(body, kSubBody, &g)) return rc;
    if (!edges) return nxopen::core::kErrBadArgument;
    *edges = ListOf(BodyTopology(body, false));
    return 0;
}

int UF_MODL_ask_face_edges(tag_t face, uf_list_p_t* edges) {
    NX_ENTER("UF_MODL_ask_face_edges", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!edges) return nxopen::core::kErrBadArgument;
    // The kernel names a face's edges by their index in the body, and BodyTopology lists the
    // body's edge tags in that same order, so the index picks the tag. If the kernel returns 0 and
    // 3, the answer is the first and fourth tags of the list. The two orders must stay in step, or
    // wrong tags would be returned with no error.
    const std::vector<Tag> all = BodyTopology(BodyOf(face), false);
    std::vector<Tag> out;
    for (int e : geom::FaceEdges(g.shape, g.index))
        out.push_back(all[e]);
    *edges = ListOf(out);
    return 0;
}

int UF_MODL_ask_edge_faces(tag_t edge, uf_list_p_t* faces) {
    NX_ENTER("UF_MODL_ask_edge_faces", edge);
    geom::Part g;
    if (int rc = Geometry(edge, kSubEdge, &g)) return rc;
    if (!faces) return nxopen::core::kErrBadArgument;
    // The same index-to-tag mapping as in UF_MODL_ask_face_edges, here with the face list of the
    // body that owns the edge.
    const std::vector<Tag> all = BodyTopology(BodyOf(edge), true);
    std::vector<Tag> out;
    for (int f : geom::EdgeFaces(g.shape, g.index))
        out.push_back(all[f]);
    *faces = ListOf(out);
    return 0;
}

// Needs no evaluated shape, as the owner is found from the tag. A solid object that is not a face
// gives a bad argument error here, not the wrong type error that Geometry would return.
int UF_MODL_ask_face_body(tag_t face, tag_t* body) {
    NX_ENTER("UF_MODL_ask_face_body", face);
    if (int rc = Check(face, kTypeSolid)) return rc;
    if (Get(face).subtype != kSubFace || !body) return nxopen::core::kErrBadArgument;
    *body = BodyOf(face);
    return 0;
}

int UF_MODL_ask_edge_body(tag_t edge, tag_t* body) {
    NX_ENTER("UF_MODL_ask_edge_body", edge);
    if (int rc = Check(edge, kTypeSolid)) return rc;
    if (Get(edge).subtype != kSubEdge || !body) return nxopen::core::kErrBadArgument;
    *body = BodyOf(edge);
    return 0;
}

int UF_MODL_ask_face_type(tag_t face, int* type) {
    NX_ENTER("UF_MODL_ask_face_type", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!type) return nxopen::core::kErrBadArgument;
    *type = geom::FaceInfo(g.shape, g.index).type;
    return 0;
}

int UF_MODL_ask_face_data(tag_t face, int* type, double point[3], double dir[3], double box[6],
                          double* radius, double* rad_data, int* norm_dir) {
    NX_ENTER("UF_MODL_ask_face_data", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    // One kernel query fills all the outputs, so they describe the same state of the face. Type,
    // box, radius, rad_data and norm_dir may each be null when the caller does not want them.
    const geom::FaceData d = geom::FaceInfo(g.shape, g.index);
    if (type) *type = d.type;
    Copy3(d.point, point);
    Copy3(d.direction, dir);
    if (box)
        for (int i = 0; i < 6; ++i)
            box[i] = d.box[i];
    if (radius) *radius = d.radius;
    if (rad_data) *rad_data = d.radData;
    if (norm_dir) *norm_dir = d.normalSense;
    return 0;
}

int UF_MODL_ask_face_loops_count(tag_t face, int* count) {
    NX_ENTER("UF_MODL_ask_face_loops_count", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!count) return nxopen::core::kErrBadArgument;
    *count = geom::FaceLoopCount(g.shape, g.index);
    return 0;
}

int UF_MODL_ask_face_uv_minmax(tag_t face, double uv_min_max[4]) {
    NX_ENTER("UF_MODL_ask_face_uv_minmax", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!uv_min_max) return nxopen::core::kErrBadArgument;
    const auto uv = geom::FaceUvBox(g.shape, g.index);
    for (int i = 0; i < 4; ++i)
        uv_min_max[i] = uv[i];
    return 0;
}

int UF_MODL_ask_face_parm(tag_t face, double ref_pnt[3], double parm[2], double face_pnt[3]) {
    NX_ENTER("UF_MODL_ask_face_parm", face, nxopen::core::Span{ref_pnt, 3});
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!ref_pnt || !parm || !face_pnt) return nxopen::core::kErrBadArgument;
    // Takes a reference point in the space of the face's shape and returns a pair of surface
    // parameters with the point that belongs to them, both from one query so that they agree.
    const geom::FaceParm p = geom::FaceParameter(g.shape, g.index, In3(ref_pnt));
    parm[0] = p.uv[0];
    parm[1] = p.uv[1];
    Copy3(p.point, face_pnt);
    return 0;
}

int UF_MODL_ask_face_props(tag_t face, double param[2], double point[3], double u1[3], double v1[3],
                           double u2[3], double v2[3], double unit_norm[3], double radii[2]) {
    NX_ENTER("UF_MODL_ask_face_props", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!param) return nxopen::core::kErrBadArgument;
    const geom::FaceProps p = geom::FacePropsAt(g.shape, g.index, {param[0], param[1]});
    Copy3(p.point, point);
    Copy3(p.du, u1);
    Copy3(p.dv, v1);
    Copy3(Vec3{}, u2);
    Copy3(Vec3{}, v2);
    Copy3(p.normal, unit_norm);
    if (radii) radii[0] = radii[1] = 0;
    return 0;
}

int UF_MODL_ask_face_min_radii(tag_t face, int* num_radii, double radii[2], double positions[6],
                               double params[4]) {
    NX_ENTER("UF_MODL_ask_face_min_radii", face);
    geom::Part g;
    if (int rc = Geometry(face, kSubFace, &g)) return rc;
    if (!num_radii || !radii) return nxopen::core::kErrBadArgument;
    const geom::FaceData d = geom::FaceInfo(g.shape, g.index);
    // Curvature radii of the analytic faces: one for cylinders, cones and spheres, none for planes.
    *num_radii = d.type == geom::kFacePlane ? 0 : d.type == geom::kFaceRevolved ? 2 : 1;
    // Cylinders and cones take their radius and its position from the minRadius fields, since a
    // cone's radius varies along its axis. The other types use the plain radius and point, and a
    // revolved face reports radData first and radius second.
    const bool axial = d.type == geom::kFaceCylinder || d.type == geom::kFaceCone;
    radii[0] = d.type == geom::kFaceRevolved ? d.radData : axial ? d.minRadius : d.radius;
    radii[1] = d.type == geom::kFaceRevolved ? d.radius : 0;
    // Where the radius is smallest: a point of the surface for cylinders and cones (a cone's narrow
    // end), the centre for the others.
    if (positions)
        for (int i = 0; i < 6; ++i)
            positions[i] = axial ? d.minRadiusPoint[i % 3] : d.point[i % 3];
    if (params)
        for (int i = 0; i < 4; ++i)
            params[i] = 0;
    return 0;
}

int UF_MODL_ask_edge_type(tag_t edge, int* type) {
    NX_ENTER("UF_MODL_ask_edge_type", edge);
    geom::Part g;
    if (int rc = Geometry(edge, kSubEdge, &g)) return rc;
    if (!type) return nxopen::core::kErrBadArgument;
    *type = geom::EdgeTypeOf(g.shape, g.index);
    return 0;
}

int UF_MODL_ask_edge_verts(tag_t edge, double point1[3], double point2[3], int* vertex_count) {
    NX_ENTER("UF_MODL_ask_edge_verts", edge);
    geom::Part g;
    if (int rc = Geometry(edge, kSubEdge, &g)) return rc;
    // The two end points are copied whatever the vertex count is; the count comes from a separate
    // query, so a caller should read it before treating the points as two different vertices.
    const auto v = geom::EdgeVertices(g.shape, g.index);
    Copy3(v[0], point1);
    Copy3(v[1], point2);
    if (vertex_count) *vertex_count = geom::EdgeVertexCount(g.shape, g.index);
    return 0;
}

namespace {
std::array<double, 6> BoxOf(const geom::Part& g) {
    // A face or edge part carries the shape of its whole body plus an index, so boxing the shape
    // itself would give the body's box.
    if (g.kind == geom::Part::Kind::kFace) return geom::FaceBoundingBox(g.shape, g.index);
    if (g.kind == geom::Part::Kind::kEdge) return geom::EdgeBoundingBox(g.shape, g.index);
    return geom::BoundingBox(g.shape);
}
// The boxes (which hold their shapes' tolerances) lie farther apart than the gap on some axis, so
// the shapes cannot touch and the distance search is not needed.
bool BoxesApart(const geom::Part& a, const geom::Part& b, double gap) {
    // A box is three minimums followed by three maximums, so i and i + 3 are the two ends of one
    // axis. With x from 0 to 10 in one and 10.5 to 20 in the other, a gap of 0.1 means apart (10.5
    // > 10.1), a gap of 1 does not. One separated axis is enough.
    const std::array<double, 6> p = BoxOf(a), q = BoxOf(b);
    for (int i = 0; i < 3; ++i)
        if (p[i] > q[i + 3] + gap || q[i] > p[i + 3] + gap) return true;
    return false;
}
} // namespace

int UF_MODL_ask_bounding_box(tag_t object, double box[6]) {
    NX_ENTER("UF_MODL_ask_bounding_box", object);
    if (!box) return nxopen::core::kErrBadArgument;
    geom::Part g;
    // Goes through Measurable, so curves and points have boxes too. The box is in the object's own
    // space: no placement into the display part is applied.
    if (int rc = Measurable(object, &g)) return rc;
    const std::array<double, 6> b = BoxOf(g);
    for (int i = 0; i < 6; ++i)
        box[i] = b[i];
    return 0;
}

int UF_MODL_set_body_density(tag_t body, UF_MODL_density_units_t units, double density) {
    NX_ENTER("UF_MODL_set_body_density", body, static_cast<int>(units), density);
    if (int rc = Check(body, kTypeSolid)) return rc;
    if (!Get(body).Is<BodyData>()) return nxopen::core::kErrWrongType;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(density > 0)) return nxopen::core::kErrBadArgument;
    constexpr double lb = 0.45359237;
    // Densities are stored in kg/m³ whatever unit they come in, so readers need a single
    // conversion. 7.83 g/cm³ is stored as 7830, and so is 7.83e-6 kg/mm³. These factors must stay
    // the inverses of those in DensityIn, or a density would not read back as it was set.
    double perM3;
    switch (units) {
    case UF_MODL_grams_cm:
        perM3 = density * 1000;
        break;
    case UF_MODL_pounds_in:
        perM3 = density * lb / std::pow(0.0254, 3);
        break;
    case UF_MODL_kilograms_m:
        perM3 = density;
        break;
    case UF_MODL_pounds_ft:
        perM3 = density * lb / std::pow(0.3048, 3);
        break;
    case UF_MODL_kilograms_mm:
        perM3 = density * 1e9;
        break;
    default:
        return nxopen::core::kErrBadArgument;
    }
    // The body is edited after the unit has been accepted, so a refused call leaves the old
    // density in place.
    M().Edit(body).As<BodyData>().density = perM3;
    return 0;
}

namespace {
// A density of kg/m³ in the units; false for units outside the enumeration.
bool DensityIn(double perM3, int units, double* density) {
    constexpr double lb = 0.45359237;
    switch (units) {
    case UF_MODL_grams_cm:
        *density = perM3 / 1000;
        return true;
    case UF_MODL_pounds_in:
        *density = perM3 * std::pow(0.0254, 3) / lb;
        return true;
    case UF_MODL_kilograms_m:
        *density = perM3;
        return true;
    case UF_MODL_pounds_ft:
        *density = perM3 * std::pow(0.3048, 3) / lb;
        return true;
    case UF_MODL_kilograms_mm:
        *density = perM3 * 1e-9;
        return true;
    }
    return false;
}
} // namespace

int UF_MODL_ask_body_density(tag_t body, UF_MODL_density_units_t units, double* density) {
    NX_ENTER("UF_MODL_ask_body_density", body, static_cast<int>(units));
    if (int rc = Check(body, kTypeSolid)) return rc;
    if (!density) return nxopen::core::kErrBadArgument;
    // A body with no density of its own answers with the default one. DensityIn returns false for
    // an unknown unit, and density is then left untouched.
    return DensityIn(OwnDensity(body).value_or(kDefaultDensity), units, density)
               ? 0
               : nxopen::core::kErrBadArgument;
}

int UF_MODL_ask_default_density(UF_MODL_density_units_t units, double* density) {
    NX_ENTER("UF_MODL_ask_default_density", static_cast<int>(units));
    if (!density) return nxopen::core::kErrBadArgument;
    return DensityIn(kDefaultDensity, units, density) ? 0 : nxopen::core::kErrBadArgument;
}

int UF_MODL_ask_mass_props_3d(tag_t* objects, int count, int type, int units, double density, int accuracy,
                              double* acc_value, double mass_props[47], double statistics[13]) {
    NX_ENTER("UF_MODL_ask_mass_props_3d", count, type, units, density, accuracy);
    if (!objects || count < 1 || !mass_props || (type != 1 && type != 2) || units < 1 || units > 4 ||
        !(density > 0))
        return nxopen::core::kErrBadArgument;
    // Cleared before the bodies are looked at, so a call that fails on one of them leaves zeros
    // and no partial sums. Slots that are not assigned below also stay zero.
    for (int i = 0; i < 47; ++i)
        mass_props[i] = 0;
    if (statistics)
        for (int i = 0; i < 13; ++i)
            statistics[i] = 0;
    double area = 0, volume = 0, mass = 0, firstDensity = 0;
    Vec3 moment{};
    std::array<double, 9> inertia{}; // about the absolute origin, in target units
    for (int i = 0; i < count; ++i) {
        geom::Part g;
        if (int rc = Geometry(objects[i], kSubBody, &g)) return rc;
        const geom::BodyKind kind = geom::KindOf(g.shape);
        // Type 1 takes solids and type 2 everything else. One body of the other kind fails the
        // whole call, so a sum never mixes them.
        if ((type == 1) != (kind == geom::BodyKind::kSolid)) return nxopen::core::kErrWrongType;
        const int partUnits =
            Get(Get(objects[i]).part).Is<PartData>() ? Get(Get(objects[i]).part).As<PartData>().units : 1;
        // Found per body, because the bodies may come from parts with different units; each is
        // scaled to the target unit before it is added. Areas scale with L², volumes with L³: in
        // centimetres, a cubic inch has L = 2.54 and adds about 16.39.
        const double L = LengthFactor(partUnits, units);
        // The body's own density wins over the one given.
        const auto own = OwnDensity(objects[i]);
        // The stored density is in kg/m³ and has to be converted, while the density argument is
        // already in the target units and must not be.
        const double rho = own ? *own * DensityFactor(units) : density;
        if (i == 0) firstDensity = rho;
        const geom::MassProps m = geom::Mass(g.shape);
        area += m.area * L * L;
        const double v = m.volume * L * L * L;
        volume += v;
        mass += rho * v;
        // The sums are first moments, mass times centroid, and not centroids, because moments of
        // several bodies can be added. Dividing by the total mass afterwards gives the common
        // centroid.
        for (int k = 0; k < 3; ++k)
            moment[k] += rho * v * m.centroid[k] * L;
        // A moment of inertia per unit of density is a volume times a squared distance, so it
        // scales with the fifth power of length.
        const double l5 = std::pow(L, 5);
        for (int k = 0; k < 9; ++k)
            inertia[k] += rho * m.inertiaOrigin[k] * l5;
    }
    // A total mass of zero would make the division meaningless, so the centroid is then the
    // origin.
    const Vec3 c = mass != 0 ? Vec3{moment[0] / mass, moment[1] / mass, moment[2] / mass} : Vec3{};
    // About the centroid by the parallel-axis rule.
    std::array<double, 9> central{};
    // The rule subtracts mass times (|c|² on the diagonal minus the product of the centroid's
    // coordinates). For a mass of 2 with its centroid at (3, 0, 0), the x moment loses nothing and
    // the y and z moments lose 18 each.
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            central[r * 3 + k] = inertia[r * 3 + k] - mass * ((r == k ? cc : 0.0) - c[r] * c[k]);
    double* p = mass_props;
    p[0] = area;
    p[1] = volume;
    p[2] = mass;
    p[3] = c[0], p[4] = c[1], p[5] = c[2];
    p[6] = moment[0], p[7] = moment[1], p[8] = moment[2];
    p[9] = inertia[0], p[10] = inertia[4], p[11] = inertia[8];
    p[12] = central[0], p[13] = central[4], p[14] = central[8];
    // The polar moment about the origin: the three axis moments together count every squared
    // distance twice, hence the half.
    p[15] = (inertia[0] + inertia[4] + inertia[8]) / 2;
    // Products of inertia: the tensor holds their negatives.
    p[16] = -inertia[1], p[17] = -inertia[5], p[18] = -inertia[2];
    p[19] = -central[1], p[20] = -central[5], p[21] = -central[2];
    std::array<double, 3> principal;
    std::array<double, 9> axes;
    // Uses the tensor about the centroid, so the axes and principal moments do not depend on where
    // the bodies stand. Axis k is in p[22 + 3k] onwards and its moment in p[31 + k].
    Principal(central, &principal, &axes);
    for (int k = 0; k < 9; ++k)
        p[22 + k] = axes[k];
    p[31] = principal[0], p[32] = principal[1], p[33] = principal[2];
    // The square root of moment over mass. The guards give 0 for a massless result or for a moment
    // that is zero or that rounding made slightly negative, where the division or the root would
    // give NaN or infinity.
    auto gyration = [&](double i) { return mass > 0 && i > 0 ? std::sqrt(i / mass) : 0.0; };
    p[34] = gyration(p[9]), p[35] = gyration(p[10]), p[36] = gyration(p[11]);
    p[37] = gyration(p[12]), p[38] = gyration(p[13]), p[39] = gyration(p[14]);
    p[40] = gyration(p[15]);
    // The density used for the first body, even when later bodies have others.
    p[41] = firstDensity;
    p[46] = count;
    return 0;
}

int UF_MODL_ask_minimum_dist_3(int guess_option, tag_t object1, tag_t object2, int guess1_given,
                               double guess1[3], int guess2_given, double guess2[3], double* distance,
                               double pt_on_obj1[3], double pt_on_obj2[3], double* accuracy) {
    NX_ENTER("UF_MODL_ask_minimum_dist_3", guess_option, object1, object2);
    if (!distance) return nxopen::core::kErrBadArgument;
    geom::Part a, b;
    // Both shapes must be in one space before the distance is taken, or the numbers would compare
    // coordinates of different parts. The closest points are returned in that same space.
    const Meeting meeting = MeetingOf(object1, object2);
    if (int rc = Shown(object1, meeting.first, &a)) return rc;
    if (int rc = Shown(object2, meeting.second, &b)) return rc;
    auto d = geom::MinimumDistance(a, b);
    if (!d.Ok()) return nxopen::core::kErrKernel;
    *distance = d.value->distance;
    Copy3(d.value->pointA, pt_on_obj1);
    Copy3(d.value->pointB, pt_on_obj2);
    if (accuracy) *accuracy = 1e-7;
    return 0;
}

int UF_MODL_intersect_objects(tag_t object1, tag_t object2, double tolerance, int* count,
                              tag_t** intersections) {
    NX_ENTER("UF_MODL_intersect_objects", object1, object2, tolerance);
    if (!count || !intersections) return nxopen::core::kErrBadArgument;
    geom::Part a, b;
    const Meeting meeting = MeetingOf(object1, object2);
    if (int rc = Shown(object1, meeting.first, &a)) return rc;
    if (int rc = Shown(object2, meeting.second, &b)) return rc;
    Tag part;
    // Asked for before the geometry is intersected and before any point is created, so a call
    // without a work part ends with nothing added.
    if (int rc = WorkPart(&part)) return rc;
    std::vector<Vec3> points;
    // A line against a face or edge: the points where it passes, from its start to its end;
    // otherwise where the two touch.
    auto lineOf = [](tag_t t, const Matrix4& at, Vec3* p, Vec3* d, double* n) {
        const Object& o = Get(t);
        if (!o.Is<CurveData>() || o.As<CurveData>().kind != CurveKind::kLine) return false;
        const CurveData& c = o.As<CurveData>();
        *p = Placed(at, c.start);
        const Vec3 end = Placed(at, c.end);
        *d = {end[0] - (*p)[0], end[1] - (*p)[1], end[2] - (*p)[2]};
        *n = std::hypot((*d)[0], (*d)[1], (*d)[2]);
        // A line of no length has no direction and would divide by zero, so it is not treated as a
        // line and falls through to the touch test.
        if (!(*n > 0)) return false;
        for (double& x : *d)
            x /= *n;
        return true;
    };
    auto along = [&](const Vec3& p, const Vec3& d, double n, const geom::Part& with) {
        std::vector<std::pair<double, Vec3>> hits;
        for (const Vec3& q : geom::IntersectLine(p, d, with)) {
            // As d has unit length, this projection is the distance from the line's start, which
            // serves both to cut the infinite line to its segment and to sort. For a line of
            // length 10 and a tolerance of 0.01, a hit at 10.005 is kept and one at 10.02 dropped.
            // The 1e-7 floor keeps hits at the ends when the tolerance is zero.
            const double s = (q[0] - p[0]) * d[0] + (q[1] - p[1]) * d[1] + (q[2] - p[2]) * d[2];
            if (s >= -std::max(tolerance, 1e-7) && s <= n + std::max(tolerance, 1e-7)) hits.push_back({s, q});
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& h : hits)
            points.push_back(h.second);
    };
    Vec3 p, d;
    double n = 0;
    if (lineOf(object1, meeting.first, &p, &d, &n))
        along(p, d, n, b);
    else if (lineOf(object2, meeting.second, &p, &d, &n))
        along(p, d, n, a);
    else if (!BoxesApart(a, b, std::max(tolerance, 1e-7))) {
        auto dist = geom::MinimumDistance(a, b);
        if (dist.Ok() && dist.value->distance <= std::max(tolerance, 1e-7))
            points.push_back(dist.value->pointA);
    }
    // The points are objects of the work part, so they stand in its space.
    const Matrix4 work = meeting.display ? WorkToDisplay() : geom::Identity4();
    std::vector<Tag> made;
    // Unplaced reverses the work part's placement, so each new point appears where the
    // intersection was found once the work part is shown through its occurrence.
    for (const Vec3& q : points) {
        CurveData c;
        c.kind = CurveKind::kPoint;
        c.start = Unplaced(work, q);
        made.push_back(M().Create(kTypePoint, 0, part, c, true).tag);
    }
    *count = static_cast<int>(made.size());
    *intersections = nxopen::core::AllocateArray(made);
    return 0;
}

int UF_MODL_trace_a_ray(int num_bodies, tag_t* bodies, double origin[3], double direction[3],
                        double transform[16], int num_desired, int* num_results,
                        UF_MODL_ray_hit_point_info_t** hit_list) {
    NX_ENTER("UF_MODL_trace_a_ray", num_bodies, nxopen::core::Span{origin, 3},
             nxopen::core::Span{direction, 3}, num_desired);
    if (num_bodies < 1 || !bodies || !origin || !direction || !num_results || !hit_list || num_desired < 1)
        return nxopen::core::kErrBadArgument;
    *num_results = 0;
    *hit_list = nullptr;
    Vec3 o = In3(origin), d = In3(direction);
    if (transform) {
        // The matrix is stored by rows with the translation in m[3], m[7] and m[11]. It is added
        // to the origin and left out for the direction, which has no position: a shift of 5 in x
        // moves an origin from 1 to 6 and leaves the direction alone.
        const double* m = transform;
        o = {m[0] * o[0] + m[1] * o[1] + m[2] * o[2] + m[3], m[4] * o[0] + m[5] * o[1] + m[6] * o[2] + m[7],
             m[8] * o[0] + m[9] * o[1] + m[10] * o[2] + m[11]};
        d = {m[0] * d[0] + m[1] * d[1] + m[2] * d[2], m[4] * d[0] + m[5] * d[1] + m[6] * d[2],
             m[8] * d[0] + m[9] * d[1] + m[10] * d[2]};
    }
    // Measured after the transform, which may scale. With a unit direction, hit distances are true
    // lengths; a zero direction cannot be normalised and is refused.
    const double n = std::hypot(d[0], d[1], d[2]);
    if (n < 1e-300) return nxopen::core::kErrBadArgument;
    for (double& x : d)
        x /= n;
    struct Hit {
        double distance;
        // The position in which the hit was found, used to settle equal distances, as std::sort
        // alone promises no order for them.
        int order;
        UF_MODL_ray_hit_point_info_t info;
    };
    std::vector<Hit> hits;
    for (int i = 0; i < num_bodies; ++i) {
        geom::Part g;
        if (int rc = Geometry(bodies[i], kSubBody, &g)) return rc;
        // The kernel reports the face it hit as an index into the body, and this list turns it
        // into a tag, so it must be the list of the body being traced.
        const std::vector<Tag> faces = BodyTopology(bodies[i], true);
        for (const geom::RayHit& h : geom::Ray(g.shape, o, d, 1e300)) {
            Hit hit{h.distance, static_cast<int>(hits.size()), {}};
            hit.info.hit_body = bodies[i];
            hit.info.hit_face = faces[h.face];
            Copy3(h.point, hit.info.hit_point);
            Copy3(h.normal, hit.info.hit_normal);
            hits.push_back(hit);
        }
    }
    // Nearest first; equal distances keep the order of the bodies given.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    });
    // Cut after sorting, so the hits kept are the nearest ones over all the bodies and not those
    // of the first bodies given.
    if (static_cast<int>(hits.size()) > num_desired) hits.resize(num_desired);
    // A ray that hits nothing is a success: the count is 0 and the list null, as set at the start.
    if (hits.empty()) return 0;
    // The hits are copied into one block from the nxopen::core allocator, since the vector is gone
    // when the call returns. The outputs are set last, when the block is filled.
    auto* list = static_cast<UF_MODL_ray_hit_point_info_t*>(
        nxopen::core::Allocate(hits.size() * sizeof(UF_MODL_ray_hit_point_info_t)));
    for (size_t i = 0; i < hits.size(); ++i)
        list[i] = hits[i].info;
    *num_results = static_cast<int>(hits.size());
    *hit_list = list;
    return 0;
}

} // extern "C"
