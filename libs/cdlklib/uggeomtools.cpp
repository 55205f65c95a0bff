/*
 * Creates datum features in the session's work part and computes a coordinate frame for a plane.
 * Each creator follows the same path: clean the name, build and commit through an NXOpen builder,
 * name the result in a second step, then release the helpers. NX exceptions are caught at both the
 * build and the naming step and shown as warnings, so callers judge success by the returned
 * pointer. The plane frame is plain arithmetic and needs no NX session.
 */
#include "libs/cdlklib/uggeomtools.h"

#include "TviaCadXchg/TviaCadXchgCallbacks.h"
#include "libs/cdlklib/ugnames.h"
#include "libs/geomcore/resources/module_resources.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"

#include <cmath>

using namespace TviaCadXchg;

namespace {

// Null when no part is the work part; the creators then return null without a warning, since a
// warning needs the part's name.
NXOpen::Part* WorkPart() {
    return NXOpen::Session::GetSession()->Parts()->Work();
}

// A creation warning of the geometry engine for the work part.
void Warn(NXOpen::Part* part, warnLevel level, const mzComStringC& message, const char* function, int line) {
    // The function and line come from the caller, so the report points at the step that failed and
    // not at this helper.
    displayCreationWarningI(
        level,
        mzComStringC("Geometry engine; part '") + mzComStringC::fromUtf8(part->Leaf().GetUTF8Text()) + "'",
        message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

mzComStringC Text(const NXOpen::NXString& text) {
    return mzComStringC::fromUtf8(text.GetUTF8Text());
}

// Starts with the quote that closes the name opened in the caller's message, as in "Failed to
// create datum axis 'A1'. Reason: ...".
mzComStringC Reason(const NXOpen::NXException& e) {
    return mzComStringC("'. Reason: ") + mzComStringC::fromUtf8(e.Message());
}

double Dot(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

NXOpen::CartesianCoordinateSystem* createNXCoordinateSystem(const mzComStringC& name,
                                                            const matrixC4x4<double>& matrix) {
    NXOpen::Part* part = WorkPart();
    if (!part) return nullptr;
    const NXOpen::NXString cleaned = nxValidObjectName(name);
    const double* m = matrix.m;
    NXOpen::Matrix3x3 rows;
    // Each row takes one axis; elements 3, 7, 11 and 15 are left out. For a quarter turn about Z
    // the x axis (0, 1, 0) sits in m[0] to m[2] and becomes Xx 0, Xy 1, Xz 0.
    rows.Xx = m[0], rows.Xy = m[1], rows.Xz = m[2];
    rows.Yx = m[4], rows.Yy = m[5], rows.Yz = m[6];
    rows.Zx = m[8], rows.Zy = m[9], rows.Zz = m[10];
    NXOpen::CartesianCoordinateSystem* csys = nullptr;
    NXOpen::Features::Feature* feature = nullptr;
    NXOpen::Features::DatumCsysBuilder* builder = nullptr;
    try {
        // Assigned before the builder exists, so if a later step raises, the coordinate system is
        // still returned, though without a datum feature.
        csys = part->CoordinateSystems()->CreateCoordinateSystem(NXOpen::Point3d(m[12], m[13], m[14]), rows,
                                                                 false);
        builder = part->Features()->CreateDatumCsysBuilder(nullptr);
        builder->SetCsys(csys);
        feature = builder->CommitFeature();
    } catch (const NXOpen::NXException& e) {
        Warn(part, warnCreationFailed,
             mzComStringC("Failed to create datum coordinate system '") + Text(cleaned) + Reason(e),
             __PRETTY_FUNCTION__, __LINE__);
    }
    // Placed after the try block so that the builder is released after a commit and after an
    // exception alike.
    if (builder) builder->Destroy();
    // Naming has its own try block: a refused name costs only a secondary warning and the datum
    // stays. Without a committed feature the coordinate system is left unnamed.
    if (name.length() > 0 && !cleaned.str().empty() && feature) {
        try {
            csys->SetName(cleaned);
            feature->SetName(cleaned);
        } catch (const NXOpen::NXException& e) {
            Warn(part, warnSecondaryFailure,
                 mzComStringC("Failed to create datum coordinate system name '") + Text(cleaned) + Reason(e),
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    return csys;
}

NXOpen::DatumAxis* createNXDatumAxis(const mzComStringC& name, const vectorC3d<double>& first,
                                     const vectorC3d<double>& second) {
    NXOpen::Part* part = WorkPart();
    if (!part) return nullptr;
    const NXOpen::NXString cleaned = nxValidObjectName(name);
    NXOpen::Features::DatumAxisBuilder* builder = nullptr;
    NXOpen::Point *point1 = nullptr, *point2 = nullptr;
    NXOpen::Features::Feature* feature = nullptr;
    NXOpen::DatumAxis* axis = nullptr;
    try {
        builder = part->Features()->CreateDatumAxisBuilder(nullptr);
        builder->SetType(NXOpen::Features::DatumAxisBuilder::TypesTwoPoints);
        point1 = part->Points()->CreatePoint(NXOpen::Point3d(first.x, first.y, first.z));
        point2 = part->Points()->CreatePoint(NXOpen::Point3d(second.x, second.y, second.z));
        builder->SetPoint1(point1);
        builder->SetPoint2(point2);
        builder->SetAssociative(false);
        feature = builder->CommitFeature();
        // Any other feature type, or a null feature, leaves axis null, and the function then
        // returns null without a warning.
        if (auto* datum = dynamic_cast<NXOpen::Features::DatumAxisFeature*>(feature))
            axis = datum->DatumAxis();
    } catch (const NXOpen::NXException& e) {
        Warn(part, warnCreationFailed,
             mzComStringC("Failed to create datum axis '") + Text(cleaned) + Reason(e), __PRETTY_FUNCTION__,
             __LINE__);
    }
    // axis is only set from feature, so a non-null axis also guarantees the feature used below.
    if (!cleaned.str().empty() && axis) {
        try {
            feature->SetName(cleaned);
            axis->SetName(cleaned);
        } catch (const NXOpen::NXException& e) {
            Warn(part, warnSecondaryFailure,
                 mzComStringC("Failed to create datum axis '") + Text(cleaned) + Reason(e),
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    // The helper points go whatever happened; a datum keeps no reference to them.
    for (NXOpen::Point* point : {point1, point2})
        if (point) part->Points()->DeletePoint(point);
    if (builder) builder->Destroy();
    return axis;
}

NXOpen::DatumPlane* createNXDatumPlane(const mzComStringC& name, const vectorC3d<double>& point,
                                       const vectorC3d<double>& direction) {
    NXOpen::Part* part = WorkPart();
    if (!part) return nullptr;
    const NXOpen::NXString cleaned = nxValidObjectName(name);
    NXOpen::Features::DatumPlaneBuilder* builder = nullptr;
    NXOpen::Point* origin = nullptr;
    NXOpen::Features::Feature* feature = nullptr;
    NXOpen::DatumPlane* plane = nullptr;
    try {
        builder = part->Features()->CreateDatumPlaneBuilder(nullptr);
        origin = part->Points()->CreatePoint(NXOpen::Point3d(point.x, point.y, point.z));
        // Only the vector matters here; the plane's position comes from the origin point passed
        // along with it.
        NXOpen::Direction* normal = part->Directions()->CreateDirection(
            NXOpen::Point3d(0, 0, 0), NXOpen::Vector3d(direction.x, direction.y, direction.z),
            NXOpen::SmartObject::UpdateOptionWithinModeling);
        builder->SetPointAndDirection(origin, normal);
        feature = builder->CommitFeature();
        if (auto* datum = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(feature))
            plane = datum->DatumPlane();
    } catch (const NXOpen::NXException& e) {
        Warn(part, warnCreationFailed,
             mzComStringC("Failed to create datum plane '") + Text(cleaned) + Reason(e), __PRETTY_FUNCTION__,
             __LINE__);
    }
    if (name.length() > 0 && plane) {
        try {
            feature->SetName(cleaned);
            plane->SetName(cleaned);
        } catch (const NXOpen::NXException& e) {
            Warn(part, warnSecondaryFailure,
                 mzComStringC("Failed to set datum plane name '") + Text(cleaned) + Reason(e),
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    // Runs after success and failure alike; origin is still null if the exception came before the
    // point was made.
    if (origin) part->Points()->DeletePoint(origin);
    if (builder) builder->Destroy();
    return plane;
}

// n must have unit length, as it is used for projection and returned unscaled as the z axis. The
// results are written while the inputs are still being read, so origin must not be the same object
// as p or n, nor xAxis or yAxis the same as n.
void planeCoordinateFrame(const vectorC3d<double>& p, const vectorC3d<double>& n, double a,
                          vectorC3d<double>& origin, vectorC3d<double>& xAxis, vectorC3d<double>& yAxis,
                          vectorC3d<double>& zAxis) {
    // Signed distance of the plane from the world origin along n: p (3, 4, 5) with n (0, 0, 1)
    // gives 5 and the origin (0, 0, 5).
    const double pn = Dot(p, n);
    origin = {n.x * pn, n.y * pn, n.z * pn};
    vectorC3d<double> q{0, 0, 1}; // when neither candidate serves
    const vectorC3d<double> candidates[] = {{1, 0, 0}, {0, 1, 0}};
    for (const vectorC3d<double>& e : candidates) {
        // Moves the tip of e along n onto the plane; c then runs from the frame origin to that
        // point. With p (2, 0, 0) and n (1, 0, 0), X lands on the origin itself and has length 0,
        // so Y is taken with c (0, 1, 0).
        const double s = Dot({p.x - e.x, p.y - e.y, p.z - e.z}, n);
        const vectorC3d<double> c{e.x + n.x * s - origin.x, e.y + n.y * s - origin.y,
                                  e.z + n.z * s - origin.z};
        const double length = std::sqrt(Dot(c, c));
        // For a positive tolerance the length test also keeps the division from a zero length. A
        // unit n cannot lie close to both X and Y, so with a small tolerance one of them passes
        // and Z is not reached.
        if (length >= a && std::fabs(Dot(c, n)) / length <= 1 - a) {
            q = c;
            break;
        }
    }
    const double ql = std::sqrt(Dot(q, q));
    xAxis = {q.x / ql, q.y / ql, q.z / ql};
    // The cross product n × q, which makes x, y and z right-handed: n (0, 0, 1) and q (1, 0, 0)
    // give (0, 1, 0).
    const vectorC3d<double> y{n.y * q.z - n.z * q.y, n.z * q.x - n.x * q.z, n.x * q.y - n.y * q.x};
    const double yl = std::sqrt(Dot(y, y));
    // The length is zero when q is parallel to n, which the Z fallback does not rule out; y is
    // then the zero vector instead of NaN.
    yAxis = yl > 0 ? vectorC3d<double>{y.x / yl, y.y / yl, y.z / yl} : vectorC3d<double>{0, 0, 0};
    zAxis = n;
}
