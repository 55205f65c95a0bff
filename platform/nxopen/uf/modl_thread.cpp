// UF_MODL: symbolic threads (a record on a cylindrical face, drawn, never cut) and B-spline sheets.
#include "platform/nxopen/uf/common.h"

#include <cmath>
#include <cstdlib>

using namespace nxopen::uf;

namespace {

// A null pointer turns into an empty string, since building a std::string from null is undefined.
// Number refuses an empty text, so a field left null fails later unless the code allows it to be
// empty.
std::string Text(const char* s) {
    return s ? std::string(s) : std::string();
}

// A number of the record's texts; false unless the whole text is one finite number.
bool Number(const char* s, double* out) {
    // The out value is written only on success, so the caller's default survives a refusal. "12.5"
    // gives 12.5, while "12.5mm" stops at the "m" and is refused.
    if (!s || !*s) return false;
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // Three cases are refused here: nothing converted, text left over after the number, and the
    // "inf" or "nan" that strtod itself accepts.
    if (end == s || *end != 0 || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

double Dot3(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The start face: a planar face or a datum plane of the part; its point and normal.
int StartPlane(tag_t start, Tag part, Vec3* point, Vec3* normal) {
    // Point and normal are filled only when 0 is returned. The normal is passed on as stored, so
    // callers divide by its length themselves.
    if (int rc = Check(start)) return rc;
    const Object& o = Get(start);
    if (o.part != part) return nxopen::core::kErrBadArgument;
    // A datum plane holds its point and direction in its own record. A face has to be looked up in
    // its body's geometry, so the datum is tried first and leaves early.
    if (o.Is<DatumData>() && o.type == kTypeDatumPlane) {
        *point = o.As<DatumData>().point;
        *normal = o.As<DatumData>().direction;
        return 0;
    }
    if (o.type != kTypeSolid || o.subtype != kSubFace) return nxopen::core::kErrWrongType;
    auto g = GeomOf(start);
    if (!g || g->shape.Empty()) return nxopen::core::kErrKernel;
    const geom::FaceData d = geom::FaceInfo(g->shape, g->index);
    if (d.type != geom::kFacePlane) return nxopen::core::kErrWrongType;
    *point = d.point;
    *normal = d.direction;
    return 0;
}

} // namespace

extern "C" {

// The thread is collected in a local record and becomes a feature only after the last check, so a
// refused call adds nothing to the part and leaves NULL_TAG in *feature.
int UF_MODL_create_symb_thread(UF_MODL_symb_thread_data_t* thread, tag_t* feature) {
    NX_ENTER("UF_MODL_create_symb_thread", thread ? thread->cyl_face : 0, thread ? thread->start_face : 0);
    if (!thread || !feature) return nxopen::core::kErrBadArgument;
    *feature = NULL_TAG;
    if (int rc = Check(thread->cyl_face, kTypeSolid)) return rc;
    const Object& face = Get(thread->cyl_face);
    if (face.subtype != kSubFace) return nxopen::core::kErrWrongType;
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    auto g = GeomOf(thread->cyl_face);
    if (!g || g->shape.Empty()) return nxopen::core::kErrKernel;
    const geom::FaceData cyl = geom::FaceInfo(g->shape, g->index);
    if (cyl.type != geom::kFaceCylinder) return nxopen::core::kErrWrongType;
    Vec3 planePoint{}, planeNormal{};
    if (int rc = StartPlane(thread->start_face, face.part, &planePoint, &planeNormal)) return rc;

    SymbThreadData t;
    t.face = thread->cyl_face;
    t.startFace = thread->start_face;
    t.axis = In3(thread->axis_direction);
    const double axisLength = std::sqrt(Dot3(t.axis, t.axis));
    // The test is written as !(x > 0) so that NaN is refused along with zero. Either one would
    // spoil the division that follows.
    if (!(axisLength > 0) || !std::isfinite(axisLength)) return nxopen::core::kErrBadArgument;
    for (double& c : t.axis)
        c /= axisLength;
    // NX wants the start plane across the thread's axis.
    const double n = std::sqrt(Dot3(planeNormal, planeNormal));
    // The cosine between axis and normal must lie within 1e-6 of 1 in absolute value, so the
    // normal may point either way along the axis. A tilt of 1 degree gives 0.99985 and is refused;
    // about 0.08 degrees is the limit.
    if (!(n > 0) || std::abs(std::abs(Dot3(t.axis, planeNormal)) / n - 1) > 1e-6)
        return nxopen::core::kErrBadArgument;
    t.includeInstances = thread->include_instances;
    t.rotation = thread->rotation;
    t.lengthFlag = thread->length_flag;
    t.tapered = thread->tapered;
    t.starts = thread->num_starts;
    t.length = Text(thread->length);
    t.form = Text(thread->form);
    t.method = Text(thread->method);
    t.callout = Text(thread->callout);
    t.major = Text(thread->major_dia);
    t.minor = Text(thread->minor_dia);
    t.tapped = Text(thread->tapped_dia);
    t.pitch = Text(thread->pitch);
    t.angle = Text(thread->angle);
    t.internal = thread->internal_thread != 0;
    if (t.rotation != 1 && t.rotation != 2) return nxopen::core::kErrBadArgument;
    if (t.starts < 1) return nxopen::core::kErrBadArgument;
    double pitch = 0, angle = 0;
    // Length and the two diameters are kept both as text and as numbers. Pitch and angle are
    // parsed only to be checked, and the record keeps just their text.
    if (!Number(t.length.c_str(), &t.drawnLength) || !Number(t.major.c_str(), &t.majorDiameter) ||
        !Number(t.minor.c_str(), &t.minorDiameter) || !Number(t.pitch.c_str(), &pitch) ||
        !Number(t.angle.c_str(), &angle))
        return nxopen::core::kErrBadArgument;
    double tapped = 0;
    // The tapped diameter is the one numeric text that may be empty; when given, it must still be
    // a number.
    if (!t.tapped.empty() && !Number(t.tapped.c_str(), &tapped)) return nxopen::core::kErrBadArgument;
    // Equal diameters pass; only a major diameter below the minor one is refused.
    if (!(t.drawnLength > 0) || !(pitch > 0) || !(t.minorDiameter > 0) || t.majorDiameter < t.minorDiameter)
        return nxopen::core::kErrBadArgument;
    // The start circle: the face's axis met by the start plane.
    const Vec3 a{cyl.direction[0], cyl.direction[1], cyl.direction[2]};
    // The face's direction is not assumed to have unit length, so its length is divided out here
    // and again in s.
    const double an = std::sqrt(Dot3(a, a));
    const double denom = an > 0 ? Dot3(a, planeNormal) / an : 0;
    // A plane parallel to the face's axis never meets it, and the division below would blow up.
    // This looks at the face's own axis, whereas the earlier test used the axis from the caller.
    if (std::abs(denom) < 1e-12) return nxopen::core::kErrBadArgument;
    const Vec3 d{planePoint[0] - cyl.point[0], planePoint[1] - cyl.point[1], planePoint[2] - cyl.point[2]};
    // s counts in multiples of a, not in length units. With the face point at the origin, a =
    // (0,0,2), a plane point (5,0,10) and normal (0,0,1), denom is 1, s is 10 / 1 / 2 = 5, and the
    // start is (0,0,10).
    const double s = Dot3(d, planeNormal) / denom / an;
    for (int i = 0; i < 3; ++i)
        t.start[i] = cyl.point[i] + s * a[i];

    FeatureData f;
    f.type = "SYMBOLIC_THREAD";
    f.name = "";
    f.parents = FeaturesOf(thread->cyl_face);
    f.thread = std::move(t);
    *feature = AddFeature(face.part, std::move(f));
    return 0;
}

// The caller must supply num_poles + order knots in each direction and four doubles for each pole.
// Nothing here can measure the arrays, so the counts alone decide how much is read.
int UF_MODL_create_bsurf(int num_poles_u, int num_poles_v, int order_u, int order_v, double* knots_u,
                         double* knots_v, double* poles, tag_t* bsurf, int* knot_fixup, int* pole_fixup) {
    NX_ENTER("UF_MODL_create_bsurf", num_poles_u, num_poles_v, order_u, order_v);
    if (!bsurf) return nxopen::core::kErrBadArgument;
    *bsurf = NULL_TAG;
    if (knot_fixup) *knot_fixup = 0;
    if (pole_fixup) *pole_fixup = 0;
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // NX's limits keep the arrays the caller passes to a size it can hold.
    constexpr int kMaxPoles = 10000, kMaxOrder = 24;
    // The counts are tested before an array is read. An order may equal the number of poles but
    // not exceed it.
    if (!knots_u || !knots_v || !poles || num_poles_u < 2 || num_poles_v < 2 || num_poles_u > kMaxPoles ||
        num_poles_v > kMaxPoles || order_u < 2 || order_v < 2 || order_u > kMaxOrder || order_v > kMaxOrder ||
        order_u > num_poles_u || order_v > num_poles_v)
        return nxopen::core::kErrBadArgument;
    if (!Evaluating()) return nxopen::core::kErrNotEvaluated;
    // Four poles of order 4 need 4 + 4 = 8 knots.
    const std::vector<double> uk(knots_u, knots_u + num_poles_u + order_u);
    const std::vector<double> vk(knots_v, knots_v + num_poles_v + order_v);
    std::vector<std::array<double, 4>> p(static_cast<size_t>(num_poles_u) * num_poles_v);
    // Poles are taken in the caller's order, four numbers at a time: pole 2 comes from doubles 8
    // to 11.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {poles[4 * i], poles[4 * i + 1], poles[4 * i + 2], poles[4 * i + 3]};
    auto sheet = geom::BSplineSheet(num_poles_u, num_poles_v, order_u, order_v, uk, vk, p);
    if (!sheet.Ok()) return nxopen::core::kErrKernel;
    FeatureData f;
    f.type = "BSURF";
    f.boolean = kBoolCreate;
    // The feature carries the finished sheet as an imported shape; the knots and poles are not
    // stored with it.
    f.recipe.kind = FeatureRecipe::Kind::kImport;
    f.recipe.imported = *sheet.value;
    const Tag feature = AddFeature(part, std::move(f));
    *bsurf = Get(feature).As<FeatureData>().body;
    // The caller receives the body's tag, not the feature's. The body is marked as a sheet here,
    // after AddFeature has made it.
    M().Edit(*bsurf, true).As<BodyData>().sheet = true;
    return 0;
}

} // extern "C"
