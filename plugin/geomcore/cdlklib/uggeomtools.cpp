/*
 * Builds NX datums, curves, sketches and sweeps from the neutral model in the session's work part,
 * and searches parts for bodies, datums, faces and other objects. Sketch elements are 2D: the
 * sketch matrix takes them to world space, the UF curves made from them are collected as tags, and
 * those tags fill a sketch or the section of an extrusion or revolution. The 4x4 matrices hold
 * their axes in elements 0-2, 4-6 and 8-10 and the origin in 12-14, and the conversions here
 * depend on that layout. NX exceptions from the builders become creation warnings; a failed sweep
 * additionally throws errorC.
 */
#include "plugin/geomcore/cdlklib/uggeomtools.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_mtx.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uglayer.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/features/foreign.h"

#include <cmath>

using namespace TviaCadXchg;

namespace {

// Asked anew on each use, since the session's work part can change between calls. The datum
// creators return null when there is none.
NXOpen::Part* WorkPart() {
    return NXOpen::Session::GetSession()->Parts()->Work();
}

// A creation warning of the geometry engine for the work part.
void Warn(NXOpen::Part* part, warnLevel level, const mzComStringC& message, const char* function, int line) {
    // The part is dereferenced for its leaf name, so callers must have a work part before they
    // report anything.
    displayCreationWarningI(
        level,
        mzComStringC("Geometry engine; part '") + mzComStringC::fromUtf8(part->Leaf().GetUTF8Text()) + "'",
        message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

mzComStringC Text(const NXOpen::NXString& text) {
    return mzComStringC::fromUtf8(text.GetUTF8Text());
}

// Starts with the closing quote of a name: the text before it has to end in an opening quote and
// the name, as in "Failed to create datum axis '" plus the name.
mzComStringC Reason(const NXOpen::NXException& e) {
    return mzComStringC("'. Reason: ") + mzComStringC::fromUtf8(e.Message());
}

double Dot(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr char kTraceFile[] = "uggeomtools";
constexpr double kPi = 3.141592653589793;

double Radians(double degrees) {
    return degrees / 180 * kPi;
}

// The sketch plane's point of a 2D point.
void To3d(const matrixC4x4<double>& m, const vectorC2d<double>& p, double out[3]) {
    // Computes x * X axis + y * Y axis + origin. With X = (0,1,0), Y = (0,0,1) and origin (5,0,0),
    // the point (2,3) lands on (5,2,3).
    for (int i = 0; i < 3; ++i)
        out[i] = p.x * m.m[i] + p.y * m.m[4 + i] + m.m[12 + i];
}

// A world point in the coordinates of the sketch matrix's axes (no translation).
void InAxes(const matrixC4x4<double>& m, const double w[3], double out[3]) {
    // Takes the dot product with each axis, which undoes the rotation as long as the axes are unit
    // length and perpendicular. With X = (0,1,0), Y = (0,0,1) and Z = (1,0,0), the world point
    // (5,2,3) becomes (2,3,5): the last value is the plane's height along its normal.
    for (int i = 0; i < 3; ++i)
        out[i] = w[0] * m.m[4 * i] + w[1] * m.m[4 * i + 1] + w[2] * m.m[4 * i + 2];
}

} // namespace

// Makes two things: a plain coordinate system from the matrix, and a datum feature that carries
// it. The coordinate system is what the caller gets; the feature is used here just for naming.
NXOpen::CartesianCoordinateSystem* createNXCoordinateSystem(const mzComStringC& name,
                                                            const matrixC4x4<double>& matrix) {
    NXOpen::Part* part = WorkPart();
    if (!part) return nullptr;
    const NXOpen::NXString cleaned = nxValidObjectName(name);
    const double* m = matrix.m;
    NXOpen::Matrix3x3 rows;
    // The matrix axes become the rows of the NX matrix, in the same order; the origin goes in
    // separately as a point.
    rows.Xx = m[0], rows.Xy = m[1], rows.Xz = m[2];
    rows.Yx = m[4], rows.Yy = m[5], rows.Yz = m[6];
    rows.Zx = m[8], rows.Zy = m[9], rows.Zz = m[10];
    NXOpen::CartesianCoordinateSystem* csys = nullptr;
    NXOpen::Features::Feature* feature = nullptr;
    NXOpen::Features::DatumCsysBuilder* builder = nullptr;
    try {
        // From here on csys is set. If one of the builder steps below throws, the function still
        // returns this coordinate system, unnamed and with the warning reported.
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
    // Outside the try so that the builder is given back after success and failure alike.
    if (builder) builder->Destroy();
    // A set feature also proves that csys is set, because the feature is committed last. Both the
    // given name and its cleaned form must have text left.
    if (name.length() > 0 && !cleaned.str().empty() && feature) {
        try {
            csys->SetName(cleaned);
            feature->SetName(cleaned);
        } catch (const NXOpen::NXException& e) {
            // Secondary, because the datum exists at this point and stays usable without its name.
            Warn(part, warnSecondaryFailure,
                 mzComStringC("Failed to create datum coordinate system name '") + Text(cleaned) + Reason(e),
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    return csys;
}

// Makes a datum axis from first towards second. Returns null when NX refuses it, or when the
// committed feature is not a datum axis feature, in which case no warning is given.
NXOpen::DatumAxis* createNXDatumAxis(const mzComStringC& name, const vectorC3d<double>& first,
                                     const vectorC3d<double>& second) {
    NXOpen::Part* part = WorkPart();
    if (!part) return nullptr;
    const NXOpen::NXString cleaned = nxValidObjectName(name);
    NXOpen::Features::DatumAxisBuilder* builder = nullptr;
    // Declared before the try so that the clean-up at the end can reach whatever was created
    // before an exception.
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
        // Not associative, so the axis does not depend on the two points and they can be deleted
        // below.
        builder->SetAssociative(false);
        feature = builder->CommitFeature();
        if (auto* datum = dynamic_cast<NXOpen::Features::DatumAxisFeature*>(feature))
            axis = datum->DatumAxis();
    } catch (const NXOpen::NXException& e) {
        Warn(part, warnCreationFailed,
             mzComStringC("Failed to create datum axis '") + Text(cleaned) + Reason(e), __PRETTY_FUNCTION__,
             __LINE__);
    }
    if (!cleaned.str().empty() && axis) {
        try {
            // The feature is named first. If NX refuses that, the axis itself is left unnamed too,
            // since the exception skips the second call.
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

// Makes a datum plane through the point with the direction as its normal, following the same steps
// as the datum axis: commit, name, then remove the helper point and the builder.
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
        // The direction's own start point is the world origin, as it supplies just the normal; the
        // plane's position comes from the helper point.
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
    // A set plane implies a set feature, so both can be named without another test.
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
    // Runs after a failure as well, so that no stray point is left in the part.
    if (origin) part->Points()->DeletePoint(origin);
    if (builder) builder->Destroy();
    return plane;
}

// Builds a frame on the plane through p with normal n. The normal must be a unit vector, as it is
// used in projections and returned unchanged as the Z axis; a is the tolerance for choosing the X
// axis.
void planeCoordinateFrame(const vectorC3d<double>& p, const vectorC3d<double>& n, double a,
                          vectorC3d<double>& origin, vectorC3d<double>& xAxis, vectorC3d<double>& yAxis,
                          vectorC3d<double>& zAxis) {
    // The distance of the plane from the world origin along n. The frame's origin is the foot of
    // that perpendicular, not p: for p = (3,4,5) and n = (0,0,1) it is (0,0,5).
    const double pn = Dot(p, n);
    origin = {n.x * pn, n.y * pn, n.z * pn};
    vectorC3d<double> q{0, 0, 1}; // when neither candidate serves
    const vectorC3d<double> candidates[] = {{1, 0, 0}, {0, 1, 0}};
    for (const vectorC3d<double>& e : candidates) {
        // Moves the tip of world X, then of world Y, along n onto the plane and takes the vector
        // from the frame's origin to it. For the plane z = 5 with n = (0,0,1), (1,0,0) goes to
        // (1,0,5) and gives c = (1,0,0).
        const double s = Dot({p.x - e.x, p.y - e.y, p.z - e.z}, n);
        const vectorC3d<double> c{e.x + n.x * s - origin.x, e.y + n.y * s - origin.y,
                                  e.z + n.z * s - origin.z};
        const double length = std::sqrt(Dot(c, c));
        // Refuses a candidate that shrinks to nearly nothing or points along n. With n = (1,0,0),
        // world X projects to a zero vector, so with a positive tolerance world Y is taken. The
        // length test comes first and, for a positive a, keeps the division from meeting a zero
        // length.
        if (length >= a && std::fabs(Dot(c, n)) / length <= 1 - a) {
            q = c;
            break;
        }
    }
    const double ql = std::sqrt(Dot(q, q));
    xAxis = {q.x / ql, q.y / ql, q.z / ql};
    // The cross product n x q, so that X, Y and Z form a right-handed frame. With n = (0,0,1) and
    // q = (1,0,0) it gives (0,1,0).
    const vectorC3d<double> y{n.y * q.z - n.z * q.y, n.z * q.x - n.x * q.z, n.x * q.y - n.y * q.x};
    const double yl = std::sqrt(Dot(y, y));
    // Y has no length when q is parallel to n, which can happen with the fallback (0,0,1). It then
    // comes back as a zero vector instead of the result of dividing by zero.
    yAxis = yl > 0 ? vectorC3d<double>{y.x / yl, y.y / yl, y.z / yl} : vectorC3d<double>{0, 0, 0};
    zAxis = n;
}

// The calls are written as the trace shows them, spacing included.
// clang-format off
// The NX matrix object of the orthonormal frame of two axes; 0 when NX refused a step. A failed
// step is reported and the next one still runs: the values start as zeros, not as the identity,
// so that axes NX could not make a frame of give no matrix rather than a silent XY frame.
tag_t MatrixOfAxes(const double x[3], const double y[3]) {
    double retDoubles[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    UF_CALL_MSG(UF_MTX3_initialize(x,y,retDoubles), "Error while creating 3x3 Matrix for CSYS.");
    // Stays 0 when NX makes no matrix, which is how callers learn of the failure.
    tag_t matrix = 0;
    UF_CALL_MSG(UF_CSYS_create_matrix(retDoubles,&matrix), "Error while creating 3x3 Matrix for CSYS.");
    return matrix;
}

// The matrix tag that arcs and ellipses refer to. Their centres must be given in the same axes, so
// it is used together with InAxes on the same sketch matrix.
tag_t SketchOrientation(const matrixC4x4<double>& sketchMatrix) {
    const double* m = sketchMatrix.m;
    const double x[3] = {m[0], m[1], m[2]}, y[3] = {m[4], m[5], m[6]};
    return MatrixOfAxes(x, y);
}

// The 3x3 form stores the axes without gaps, so Y starts at element 3 and not at 4. The result is
// the tag of a matrix object.
tag_t mat2ugmat(const matrixC3x3<double>& matrix) {
    const double* m = matrix.m;
    const double x[3] = {m[0], m[1], m[2]}, y[3] = {m[3], m[4], m[5]};
    return MatrixOfAxes(x, y);
}

// Unlike the 3x3 overload, this one returns the tag of a coordinate system with an origin, not
// that of a matrix. The two results are not interchangeable.
tag_t mat2ugmat(const matrixC4x4<double>& matrix) {
    const double* m = matrix.m;
    const double x[3] = {m[0], m[1], m[2]}, y[3] = {m[4], m[5], m[6]}, origin[3] = {m[12], m[13], m[14]};
    const tag_t axes = MatrixOfAxes(x, y);
    tag_t csys = 0;
    // Runs even if the matrix step gave 0, so that both failures are reported; csys stays 0 when
    // NX refuses.
    UF_CALL_MSG(UF_CSYS_create_csys(origin,axes,&csys), "Could not create CSYS.");
    return csys;
}

// The curve makers from here on share one contract: 2D input in sketch coordinates, a new UF curve
// in world space, and 0 as the result when NX refused, with the message already reported.
tag_t createUGLine(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& start, const vectorC2d<double>& end) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createUGLine(sketchMat,start,end)"};
    return traceRoutine(site, [&]() -> tag_t {
        UF_CURVE_line_t ugLine{};
        To3d(sketchMat, start, ugLine.start_point);
        To3d(sketchMat, end, ugLine.end_point);
        tag_t obj = 0;
        UF_CALL_MSG(UF_CURVE_create_line(&ugLine,&obj), "Error while creating line.");
        return obj;
    });
}

// The three points go in as world coordinates, so this overload needs neither a matrix tag nor
// InAxes. The order of the points sets the direction in which the arc runs.
tag_t createUGArc(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& firstPoint,
                  const vectorC2d<double>& secondPoint, const vectorC2d<double>& thirdPoint) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createUGArc(sketchMat,firstPoint,secondPoint,thirdPoint)"};
    return traceRoutine(site, [&]() -> tag_t {
        double first[3], second[3], third[3];
        To3d(sketchMat, firstPoint, first);
        To3d(sketchMat, secondPoint, second);
        To3d(sketchMat, thirdPoint, third);
        tag_t arc = 0;
        UF_CALL_MSG(UF_CURVE_create_arc_thru_3pts(1,first,second, third,&arc), "Error while creating arc");
        return arc;
    });
}

// Angles are in degrees and measured from the sketch's X axis; NX gets them in radians.
tag_t createUGArc(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rad,
                  double startAngle, double endAngle) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createUGArc(sketchMat,center,rad,startAngle,endAngle)"};
    return traceRoutine(site, [&]() -> tag_t {
        double world[3];
        To3d(sketchMat, center, world);
        // NX gets an end angle that is not below the start. An arc from 270 to 90 degrees becomes
        // 270 to 450, which passes through 0 instead of running backwards. Equal angles are left
        // as they are.
        if (startAngle > endAngle) endAngle += 360;
        UF_CURVE_arc_t ugArc{};
        ugArc.matrix_tag = SketchOrientation(sketchMat);
        ugArc.start_angle = Radians(startAngle);
        ugArc.end_angle = Radians(endAngle);
        // UF reads the centre in the coordinates of the arc's matrix, not in world space. For that
        // reason it is taken to world with the origin first and then turned back into the axes.
        InAxes(sketchMat, world, ugArc.arc_center);
        ugArc.radius = rad;
        tag_t obj = 0;
        UF_CALL_MSG(UF_CURVE_create_arc(&ugArc, &obj), "Error while creating arc.");
        return obj;
    });
}

// A full arc: the same structure as the centre arc, with the range fixed from 0 to 2 pi.
tag_t createUGCircle(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rad) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createUGCircle(sketchMat,center,rad)"};
    return traceRoutine(site, [&]() -> tag_t {
        double world[3];
        To3d(sketchMat, center, world);
        UF_CURVE_arc_t ugArc{};
        ugArc.matrix_tag = SketchOrientation(sketchMat);
        ugArc.start_angle = 0;
        ugArc.end_angle = 6.283185307179586;
        InAxes(sketchMat, world, ugArc.arc_center);
        ugArc.radius = rad;
        tag_t obj = 0;
        UF_CALL_MSG(UF_CURVE_create_arc(&ugArc, &obj), "Error while creating circle.");
        return obj;
    });
}
// The three angles are in degrees. The rotation turns the whole ellipse in the sketch plane, while
// start and end bound the part of it that is drawn.
tag_t createUGEllipse(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rot,
                      double radMajor, double radMinor, double startAngle, double endAngle) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createUGEllipse(sketchMat,center,rot,radMajor,radMinor,startAngle,endAngle)"};
    return traceRoutine(site, [&]() -> tag_t {
        double world[3];
        To3d(sketchMat, center, world);
        UF_CURVE_conic_t ellData{};
        ellData.matrix_tag = SketchOrientation(sketchMat);
        ellData.conic_type = 2;
        ellData.rotation_angle = Radians(rot);
        // The parameters are converted as given; unlike for arcs, nothing is added when the end is
        // smaller than the start.
        ellData.start_param = Radians(startAngle);
        ellData.end_param = Radians(endAngle);
        // The centre in the plane's own coordinates, as for arcs: the curve then lies where the
        // sketch puts it also on a plane away from the origin.
        InAxes(sketchMat, world, ellData.center);
        ellData.k1 = radMajor;
        ellData.k2 = radMinor;
        tag_t obj = 0;
        UF_CALL_MSG(UF_CURVE_create_conic(&ellData,&obj), "Error while creating ellipse.");
        return obj;
    });
}
// clang-format on

void ugCreateSketchLoop(const m3dLoopC& sketchLoop, const int& reverseLoops,
                        mDocumentCreationOptionSettingsC& creationSettings,
                        const matrixC4x4<double>& sketchMat, pageMemC<unsigned int>& sketchItems) {
    // Turns the loop's elements into curves and appends their tags to sketchItems, keeping what
    // the list already holds. An element that is not LINE, CIRCLE or ARC is passed over without a
    // message.
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "ugCreateSketchLoop(sketchLoop,reverseLoops,creationSettings,sketchMat,sketchItems)"};
    traceRoutine(site, [&] {
        // Lives until the lambda ends, so the curves of the loop are made within its scope.
        ugSaveLayerC layer(mzComStringC("loop"), creationSettings);
        const int32_t count = sketchLoop.elementCount();
        for (int32_t i = 0; i < count; ++i) {
            // Reversing takes the elements from the last to the first and, further down, swaps the
            // ends of each line and arc. Both are needed to keep the chain connected: A-B, B-C
            // becomes C-B, B-A.
            const metaTreePtrT node = sketchLoop.element(reverseLoops ? count - 1 - i : i).getNode();
            const mzComStringC tag = getNodeName(node);
            tag_t made = 0;
            if (tag == mzComStringC("LINE")) {
                const m3dLineC line(node, 0);
                vectorC2d<double> start = line.getStartPoint(), end = line.getEndPoint();
                if (reverseLoops) std::swap(start, end);
                made = createUGLine(sketchMat, start, end);
            } else if (tag == mzComStringC("CIRCLE")) {
                const m3dCircleC circle(node, 0);
                // A circle has no ends, so reversing changes just its place in the order.
                made = createUGCircle(sketchMat, circle.getCenter(), circle.getRadius());
            } else if (tag == mzComStringC("ARC")) {
                const m3dArcC arc(node, 0);
                vectorC2d<double> first = arc.getStartPoint(), third = arc.getEndPoint();
                // The through point stays. With the ends swapped, the same arc is run the other
                // way round.
                if (reverseLoops) std::swap(first, third);
                made = createUGArc(sketchMat, first, arc.getThroughPoint(), third);
            }
            // A refused curve was reported where it was made. Keeping its 0 out of the list spares
            // later steps a tag that stands for no object.
            if (made != 0) sketchItems.push(made);
        }
    });
}

// Makes the loops' curves, then a sketch on planarObj that takes them in. It first builds a datum
// axis for the sketch's X direction and a coordinate system, commits the sketch, and adds the
// curves last, while the sketch is active.
NXOpen::Sketch* nxCreateSketch(const m3dSketchC& metaSketch, NXOpen::ISurface* planarObj,
                               const int& reverseLoops, mDocumentCreationOptionSettingsC& creationSettings,
                               int& globalSketchCount, pageMemC<unsigned int>& ugSketchItems,
                               NXOpen::DatumAxis** axis) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "nxCreateSketch(metaSketch,planarObj,reverseLoops,creationSettings,"
                                 "globalSketchCount,ugSketchItems,axis)"};
    return traceRoutine(site, [&]() -> NXOpen::Sketch* {
        const matrixC4x4<double> sketchMat = metaSketch.getMatrix();
        // The curves are made before the undo mark is set, so they outlive a failed sketch and
        // their tags in ugSketchItems remain usable.
        for (int32_t i = 0; i < metaSketch.getLoopCount(); ++i)
            ugCreateSketchLoop(metaSketch.getLoop(i), reverseLoops, creationSettings, sketchMat,
                               ugSketchItems);
        // Without a planar object the caller gets just the curves. This return and the one for a
        // missing datum axis leave *axis as the caller set it.
        if (!planarObj) return nullptr;
        ugSaveLayerC sketchLayer(mzComStringC("sketch"), creationSettings);
        mzComStringC name = nxValidIdentifier(metaSketch.getNameValue());
        // Names of up to 383 characters are kept. A longer one is cut to 379, and "_" plus the
        // counter is added, which gives 383 characters for a three-digit counter.
        if (name.length() >= 384) {
            name = shortenIdentifier(name).left(379) + "_" + mzComStringC::number(globalSketchCount);
            // The counter belongs to the caller and runs across sketches, so two long names with
            // the same beginning still end differently.
            ++globalSketchCount;
        }
        // Comes after cleaning and shortening, because both can make different names equal.
        name = createUniqueName(name, UF_sketch_type);

        // Everything NX creates from here on, the axis, the origin point and the coordinate
        // system, can be taken back in one step if no sketch comes out.
        UF_UNDO_mark_id_t mark = 0;
        UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark));
        NXOpen::DatumAxis* xAxis = nullptr;
        {
            ugSaveLayerC axisLayer(mzComStringC("axis"), creationSettings);
            const double* m = sketchMat.m;
            // From the sketch's origin to the tip of its X axis. The X axis must have a length, as
            // the two points would otherwise coincide.
            xAxis = createNXDatumAxis(mzComStringC(""), {m[12], m[13], m[14]},
                                      {m[12] + m[0], m[13] + m[1], m[14] + m[2]});
        }
        if (!xAxis) {
            // The failed axis was already reported and its helper points removed, so there is
            // nothing to undo. The mark still has to go.
            UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
            return nullptr;
        }
        NXOpen::Part* part = WorkPart();
        NXOpen::Sketch* sketch = nullptr;
        NXOpen::SketchInPlaceBuilder* builder = nullptr;
        try {
            const double* m = sketchMat.m;
            // Refers to the datum axis instead of plain numbers; this is why the axis must exist
            // before the sketch and is handed to the caller afterwards.
            NXOpen::Direction* direction = part->Directions()->CreateDirection(
                xAxis, NXOpen::Direction::SenseForward, NXOpen::SmartObject::UpdateOptionWithinModeling);
            builder = part->Sketches()->CreateSketchInPlaceBuilder2(nullptr);
            builder->SetOriginOptionInfer(0);
            builder->SetPlaneOption(NXOpen::SketchInPlaceBuilder::PlaneOptionInferred);
            NXOpen::Point* origin = part->Points()->CreatePoint(NXOpen::Point3d(m[12], m[13], m[14]));
            NXOpen::CartesianCoordinateSystem* csys = nullptr;
            {
                ugSaveLayerC csysLayer(mzComStringC("csys"), creationSettings);
                // On a datum plane or face the coordinate system is derived from that object, with
                // the axis for X and the sketch's origin as its point. For another kind of surface
                // it is built from the numbers of the sketch matrix alone.
                if (dynamic_cast<NXOpen::DatumPlane*>(planarObj) || dynamic_cast<NXOpen::Face*>(planarObj)) {
                    NXOpen::Xform* xform = part->Xforms()->CreateXformByPlaneXDirPoint(
                        planarObj, direction, origin, NXOpen::SmartObject::UpdateOptionWithinModeling, 0.625,
                        false, false);
                    csys = part->CoordinateSystems()->CreateCoordinateSystem(
                        xform, NXOpen::SmartObject::UpdateOptionWithinModeling);
                } else {
                    NXOpen::Matrix3x3 rows;
                    rows.Xx = m[0], rows.Xy = m[1], rows.Xz = m[2];
                    rows.Yx = m[4], rows.Yy = m[5], rows.Yz = m[6];
                    rows.Zx = m[8], rows.Zy = m[9], rows.Zz = m[10];
                    csys = part->CoordinateSystems()->CreateCoordinateSystem(
                        NXOpen::Point3d(m[12], m[13], m[14]), rows, false);
                }
            }
            builder->SetSketchOrigin(origin);
            builder->SetCsystem(csys);
            sketch = dynamic_cast<NXOpen::Sketch*>(builder->Commit());
            builder->Destroy();
            // Cleared so that the catch block does not destroy the builder a second time if one of
            // the preference calls below throws.
            builder = nullptr;
            NXOpen::Preferences::SessionSketch* preferences =
                NXOpen::Session::GetSession()->Preferences()->Sketch();
            // Set before the curves are added, so that NX does not put its own dimensions and
            // constraints on them. These are session preferences, and they keep these values after
            // the function returns.
            preferences->SetContinuousAutoDimensioningSetting(false);
            preferences->SetCreateInferredConstraints(false);
            preferences->SetUseSolvingTolerance(true);
        } catch (const NXOpen::NXException& e) {
            if (builder) builder->Destroy();
            Warn(part, warnCreationFailed, mzComStringC("Failed to create sketch '") + name + Reason(e),
                 __PRETTY_FUNCTION__, __LINE__);
        }
        if (sketch) {
            // NX may refuse a long name; the sketch and its curves are still wanted.
            try {
                sketch->SetName(NXOpen::NXString(name.toUtf8()));
            } catch (const NXOpen::NXException& e) {
                Warn(part, warnSecondaryFailure,
                     mzComStringC("Failed to set sketch name '") + name + Reason(e), __PRETTY_FUNCTION__,
                     __LINE__);
            }
            // Geometry goes in between Activate and Deactivate. The view is left as it is, so the
            // user's view does not turn with each sketch.
            sketch->Activate(NXOpen::Sketch::ViewReorientFalse);
            // The list can hold tags the caller put there earlier, and they go into this sketch
            // too. A tag that is not a curve is skipped.
            for (int64_t i = 0; i < ugSketchItems.count(); ++i)
                if (auto* curve =
                        dynamic_cast<NXOpen::Curve*>(NXOpen::NXObjectManager::Get(ugSketchItems.at(i))))
                    sketch->AddGeometry(curve, NXOpen::Sketch::InferConstraintsOptionInferNoConstraints);
            sketch->Deactivate(NXOpen::Sketch::ViewReorientFalse, NXOpen::Sketch::UpdateLevelSketchOnly);
        } else {
            // Removes the axis, the point and the coordinate system left by the failed attempt.
            // The curves stay, as they are older than the mark.
            UF_CALL(UF_UNDO_undo_to_mark(mark, nullptr));
        }
        // Needed after success and after undoing, as the mark would otherwise stay in the
        // session's undo list.
        UF_CALL(UF_UNDO_delete_mark(mark, nullptr));
        // The sketch's datum axis goes back to the caller, which removes it with the parameters; a
        // sketch that was not made took its axis with it.
        if (axis) *axis = sketch ? xAxis : nullptr;
        return sketch;
    });
}

// Draws the centre line of the sketch found by the lookup as a plain line in that sketch's plane.
// Returns 1 when the line was made and 0 otherwise; rot plays no part in it.
int ugCreateCenterLine(const m3dFeatRotateC& rot, const featureLookupC& find) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "ugCreateCenterLine(rot,find)"};
    return traceRoutine(site, [&]() -> int {
        (void)rot;
        const m3dSketchC sketch(find.feature.getNode(), 0);
        vectorC2d<double> start, end;
        sketch.getCenterLineEnds(start, end);
        const tag_t line = createUGLine(sketch.getMatrix(), start, end);
        if (line == 0) return 0;
        // Font 4 is the mark by which getObjectsByType recognises a line as a centre line, so the
        // two numbers must stay the same.
        UF_OBJ_set_font(line, 4);
        return 1;
    });
}

void fillSectionFromTags(const pageMemC<unsigned int>& tags, NXOpen::Section* section) {
    addCurvesToSection(tags, section);
}

// Adds one rule per tag, in list order. A curve is taken by itself, while a sketch or another
// feature brings in the curves it holds.
void addCurvesToSection(pageMemC<unsigned int> tags, NXOpen::Section* section) {
    NXOpen::Part* part = WorkPart();
    // Set before the first curve goes in, so that the setting covers everything added.
    section->SetAllowSelfIntersection(false);
    for (int64_t i = 0; i < tags.count(); ++i) {
        NXOpen::TaggedObject* object = NXOpen::NXObjectManager::Get(tags.at(i));
        NXOpen::SelectionIntentRule* rule = nullptr;
        if (auto* curve = dynamic_cast<NXOpen::Curve*>(object)) {
            rule = part->ScRuleFactory()->CreateRuleCurveDumb({curve});
        } else if (auto* sketch = dynamic_cast<NXOpen::Sketch*>(object); sketch && sketch->Feature()) {
            // A sketch is not accepted as a curve, so it goes in through its feature. One without
            // a feature falls through to the tests below.
            rule = part->ScRuleFactory()->CreateRuleCurveFeature({sketch->Feature()});
        } else if (auto* feature = dynamic_cast<NXOpen::Features::Feature*>(object)) {
            rule = part->ScRuleFactory()->CreateRuleCurveFeature({feature});
        } else {
            // Reached by a null object too, because the casts of null give null. What earlier tags
            // added is already in the section when this is thrown.
            throw errorC(mzComStringC("Stupid curve"));
        }
        section->AddToSection({rule}, nullptr, nullptr, nullptr, NXOpen::Point3d(0, 0, 0),
                              NXOpen::Section::ModeCreate, false);
    }
}

// Returns the first solid body NX lists in the part, or 0 when there is none.
tag_t firstSolidBodyOfPart(tag_t part) {
    tag_t object = 0;
    // The cycle starts from 0 and hands back 0 at its end. Faces and edges have the type
    // UF_solid_type as well, so the subtype has to tell the bodies apart.
    while (UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &object) == 0 && object != 0) {
        int type = 0, subtype = 0;
        if (UF_OBJ_ask_type_and_subtype(object, &type, &subtype) == 0 && subtype == UF_solid_body_subtype)
            return object;
    }
    return 0;
}

namespace {

// Fourteen significant digits drop the rounding noise of doubles: 0.30000000000000004 is written
// as 0.3.
mzComStringC Number(double value) {
    return mzComStringC::number(value, 'g', 14);
}

// The limit texts of an extent: start and end.
std::pair<mzComStringC, mzComStringC> LimitTexts(double v, int d, bool useExpressions,
                                                 const mzComStringC& name) {
    // For v = 10, mode 2 gives -10 to 10, mode 1 gives 0 to -10, and other modes give 0 to 10. The
    // direction of a sweep is thus reversed by the sign of its limit.
    const mzComStringC start = d == 2 ? Number(-v) : Number(0);
    // An expression name replaces the number of the end limit, which ties the feature to the part
    // expression. For a name p5, mode 1 gives "-p5" and the others "p5". Without a name the plain
    // number is used.
    if (useExpressions && name.length() > 0) return {start, d == 1 ? mzComStringC("-") + name : name};
    return {start, Number(d == 1 ? -v : v)};
}

NXOpen::Body* TargetBody(NXOpen::Part* part, const ugPartC& state) {
    // The body recorded in the part state wins. If its tag no longer leads to a body, the part's
    // first body is taken; null means that the part has none.
    if (state.targetBody != 0)
        if (auto* body = dynamic_cast<NXOpen::Body*>(NXOpen::NXObjectManager::Get(state.targetBody)))
            return body;
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    return bodies.empty() ? nullptr : bodies.front();
}

// What extrusion and revolution share around their own settings: the section from the tags, the
// limits (possibly from the part expression), the commit, and the failure path.
template <class Builder, class Configure>
NXOpen::Features::Feature* BuildSweep(const m3dFeatBodyC& feature, const m3dSketchC& sketch,
                                      const pageMemC<unsigned int>& ugTags, ugPartC* ugPartPtr,
                                      Builder* (*create)(NXOpen::Part*), Configure configure,
                                      const mzComStringC& kind, const mzComStringC& failed) {
    // The sketch's name is used in the messages. The create function makes the builder for the
    // kind of sweep, and configure sets what is special to it.
    const mzComStringC name = sketch.getNameValue();
    NXOpen::Part* part = WorkPart();
    NXOpen::PartModelingPreferences* modeling = part->Preferences()->Modeling();
    const bool optimize = modeling->OptimizeCurve();
    // Curve optimisation is off during the sweep. It is a preference of the part, so the old value
    // is kept and put back after success and after an NX exception.
    modeling->SetOptimizeCurve(false);
    Builder* builder = nullptr;
    NXOpen::Section* section = nullptr;
    try {
        builder = create(part);
        section = part->Sections()->CreateSection();
        // The section is filled before the builder gets it.
        fillSectionFromTags(ugTags, section);
        builder->SetSection(section);
        const metaObjDoubleNodeC valueNode = getParamValueNode(feature);
        const double v = valueNode.getValue();
        const int d = getParamMode(feature);
        // The setting is read through the part's node, so ugPartPtr must not be null even when no
        // expression is wanted.
        const int useExpressions = getCreationOptions(metaObjectC(ugPartPtr->getNode(), 0))
                                       .getSetting(mzComStringC("UsePartExpressions"), 0)
                                       .getIntValue(0);
        // Called whatever the setting says; the setting just decides whether the returned name is
        // used for the limit.
        const mzComStringC expression = addPartExpression(*ugPartPtr, valueNode.getNode());
        const auto [start, end] = LimitTexts(v, d, useExpressions != 0, expression);
        builder->Limits()->StartExtend()->Value()->SetRightHandSide(Str2NXStr(start));
        builder->Limits()->EndExtend()->Value()->SetRightHandSide(Str2NXStr(end));
        // Runs after the section and limits are set and right before the commit. The mode is
        // passed along because an extrusion's draft depends on it.
        configure(part, builder, d);
        builder->SetParentFeatureInternal(false);
        NXOpen::Features::Feature* made = builder->CommitFeature();
        // The builder is released before the section it used. The feature returned by the commit
        // outlives both.
        builder->Destroy();
        modeling->SetOptimizeCurve(optimize);
        if (section) section->Destroy();
        return made;
    } catch (const NXOpen::NXException& e) {
        // Read before the clean-up, for use in the text of the exception thrown at the end.
        const mzComStringC leaf = Text(part->Leaf());
        Warn(part, warnCreationFailed, mzComStringC("Failed to create ") + kind + " '" + name + Reason(e),
             __PRETTY_FUNCTION__, __LINE__);
        // The extrusion gives its section back first, the revolution its preference.
        if (kind == mzComStringC("extrude")) {
            if (section) section->Destroy();
            modeling->SetOptimizeCurve(optimize);
        } else {
            modeling->SetOptimizeCurve(optimize);
            if (section) section->Destroy();
        }
        // The builder goes too: nothing of the failed feature stays in the session.
        if (builder) builder->Destroy();
        // The warning has been shown already; the exception tells the caller that there is no
        // feature, so a null result does not stand for this failure. Its text must be built inside
        // the catch block, where e still exists.
        throw errorC(formatErrorText(
            mzComStringC("Part '") + leaf + "'; " + failed + ": '" + name + Reason(e), __FILE__, __LINE__));
    }
}

} // namespace

// Extrudes the section along the normal of the sketch and combines the result with the target body
// as mode says. A failure in NX leaves as errorC from BuildSweep.
NXOpen::Features::Feature* ugFeatureExtrude(const m3dFeatExtrudeC& ext, const m3dSketchC& sketch,
                                            const pageMemC<unsigned int>& ugTags, ugPartC* ugPartPtr,
                                            int mode) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "ugFeatureExtrude(ext,sketch,ugTags,ugPartPtr,mode)"};
    return traceRoutine(site, [&]() -> NXOpen::Features::Feature* {
        const matrixC4x4<double> m = sketch.getMatrix();
        auto configure = [&](NXOpen::Part* part, NXOpen::Features::ExtrudeBuilder* builder, int d) {
            // The direction is the sketch's Z axis in each mode. Going the other way is the task
            // of the negative end limit, so turning the vector as well would cancel it.
            builder->SetDirection(part->Directions()->CreateDirection(
                NXOpen::Point3d(0, 0, 0), NXOpen::Vector3d(m.m[8], m.m[9], m.m[10]),
                NXOpen::SmartObject::UpdateOptionWithinModeling));
            const double tolerance = part->Preferences()->Modeling()->DistanceToleranceData();
            builder->SetDistanceTolerance(tolerance);
            double draft = ext.getDraftAngle();
            // In mode 1 the sweep runs against the direction vector, so the draft changes its sign
            // too: 3 degrees become -3.
            if (d == 1) draft = -draft;
            // A draft no larger than the distance tolerance counts as none. With a tolerance of
            // 0.01, a draft of 0.005 leaves the builder's draft option untouched.
            if (std::fabs(draft) > tolerance) {
                builder->Draft()->SetDraftOption(
                    NXOpen::GeometricUtilities::SimpleDraft::SimpleDraftTypeSimpleFromProfile);
                builder->Draft()->FrontDraftAngle()->SetRightHandSide(Str2NXStr(Number(draft)));
            }
            // Set whatever the mode, unlike in the revolution. In an empty part there is no target
            // and the call is left out.
            if (NXOpen::Body* target = TargetBody(part, *ugPartPtr))
                builder->BooleanOperation()->SetTargetBodies({target});
            // Passed on without translation, so the caller's mode has to be a value of NX's
            // BooleanType.
            builder->BooleanOperation()->SetType(
                static_cast<NXOpen::GeometricUtilities::BooleanOperation::BooleanType>(mode));
        };
        // The kind text does more than fill the message: BuildSweep compares it with "extrude" to
        // choose the order of its clean-up, so both places must use the same word.
        return BuildSweep<NXOpen::Features::ExtrudeBuilder>(
            ext, sketch, ugTags, ugPartPtr,
            [](NXOpen::Part* part) { return part->Features()->CreateExtrudeBuilder(nullptr); }, configure,
            mzComStringC("extrude"), TviaCadComm::translateVorOruText("Extrusion fehlgeschlagen"));
    });
}

// Revolves the section around the centre line of the sketch. The steps shared with the extrusion
// are in BuildSweep.
NXOpen::Features::Feature* ugFeatureRevolve(const m3dFeatRotateC& rot, const m3dSketchC& sketch,
                                            const pageMemC<unsigned int>& ugTags, ugPartC* ugPartPtr,
                                            int mode) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "ugFeatureRevolve(rot,sketch,ugTags,ugPartPtr,mode)"};
    return traceRoutine(site, [&]() -> NXOpen::Features::Feature* {
        const matrixC4x4<double> m = sketch.getMatrix();
        vectorC2d<double> start2d, end2d;
        // The ends are in sketch coordinates and are taken to world space below, as the axis needs
        // world values.
        sketch.getCenterLineEndPoints(start2d, end2d);
        double start[3], end[3];
        To3d(m, start2d, start);
        To3d(m, end2d, end);
        auto configure = [&](NXOpen::Part* part, NXOpen::Features::RevolveBuilder* builder, int) {
            // The axis starts at the first end and points to the second, so swapping the ends
            // reverses the sense of rotation. The two must differ, or the vector has no direction.
            NXOpen::Direction* direction = part->Directions()->CreateDirection(
                NXOpen::Point3d(start[0], start[1], start[2]),
                NXOpen::Vector3d(end[0] - start[0], end[1] - start[1], end[2] - start[2]),
                NXOpen::SmartObject::UpdateOptionWithinModeling);
            builder->SetAxis(part->Axes()->CreateAxis(nullptr, direction,
                                                      NXOpen::SmartObject::UpdateOptionWithinModeling));
            builder->SetTolerance(part->Preferences()->Modeling()->DistanceToleranceData());
            // Mode 0 sets no target body, so the revolution stands on its own. For other modes the
            // target is chosen as in the extrusion.
            if (mode != 0)
                if (NXOpen::Body* target = TargetBody(part, *ugPartPtr))
                    builder->BooleanOperation()->SetTargetBodies({target});
            builder->BooleanOperation()->SetType(
                static_cast<NXOpen::GeometricUtilities::BooleanOperation::BooleanType>(mode));
        };
        return BuildSweep<NXOpen::Features::RevolveBuilder>(
            rot, sketch, ugTags, ugPartPtr,
            [](NXOpen::Part* part) { return part->Features()->CreateRevolveBuilder(nullptr); }, configure,
            mzComStringC("rotate"), zTR("Rotation fehlgeschlagen"));
    });
}

namespace {

// Takes out, walking from the end, the elements the test refuses.
template <class Refuse> void TakeOut(pageMemC<unsigned int>& list, Refuse refuse) {
    // The elements kept are collected in their old order and then replace the list, so the test
    // sees each element once.
    pageMemC<unsigned int> kept;
    for (int64_t i = 0; i < list.count(); ++i)
        if (!refuse(list.at(i))) kept.push(list.at(i));
    list = kept;
}

mzComStringC FeatureTypeLower(tag_t feature) {
    char* type = nullptr;
    // An empty text stands for a failed query. It equals none of the type names looked for, so
    // such a feature is filtered out.
    if (UF_MODL_ask_feat_type(feature, &type) != 0 || !type) return mzComStringC();
    mzComStringC text = mzComStringC::fromUtf8(type);
    // The string was allocated by NX and must be released with UF_free, after its text has been
    // copied.
    UF_free(type);
    return text.toLower();
}

} // namespace

// Appends the objects for the keyword and returns the length of the whole list, including entries
// it held before. An unknown keyword adds nothing. The filters also go over earlier entries, so
// keywords with a filter need an empty list if those are to survive.
int getObjectsByType(tag_t part, const mzComStringC& keyword, pageMemC<unsigned int>& list) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getObjectsByType"};
    return traceRoutine(site, [&]() -> int {
        const std::string k = keyword.toUtf8();
        if (k == "axis") {
            cycleObjectsInPart(part, UF_datum_axis_type, list);
        } else if (k == "plane") {
            cycleObjectsInPart(part, UF_datum_plane_type, list);
        } else if (k == "sketch") {
            cycleObjectsInPart(part, UF_sketch_type, list);
        } else if (k == "curve") {
            cycleObjectsInPart(part, UF_circle_type, list);
            cycleObjectsInPart(part, UF_line_type, list);
            cycleObjectsInPart(part, 9, list);
        } else if (k == "solid") {
            cycleObjectsInPart(part, UF_solid_type, list);
            // The value starts at -1 so that an object whose body type cannot be asked is taken
            // out as well.
            TakeOut(list, [](tag_t t) {
                int bodyType = -1;
                UF_MODL_ask_body_type(t, &bodyType);
                return bodyType != 5601;
            });
            // Comes after the filter on purpose of order: these objects are not bodies of the
            // wanted type and would be taken out by it.
            cycleObjectsInPart(part, 91, list);
        } else if (k == "centerline") {
            cycleObjectsInPart(part, UF_line_type, list);
            // Keeps lines drawn in font 4, which is what ugCreateCenterLine sets. A line whose
            // display properties cannot be read is dropped.
            TakeOut(list, [](tag_t t) {
                UF_OBJ_disp_props_t props{};
                return UF_OBJ_ask_display_properties(t, &props) != 0 || props.font != 4;
            });
        } else if (k == "thread" || k == "pattern") {
            cycleObjectsInPart(part, UF_feature_type, list);
            // Compared with the lower-case form of the feature's type, so these names must be
            // written in lower case.
            const mzComStringC wanted(k == "thread" ? "symbolic_thread" : "pattern feature");
            TakeOut(list, [&](tag_t t) { return !(FeatureTypeLower(t) == wanted); });
        } else if (k == "port" || k == "fittingport") {
            cycleObjectsInPart(part, 221, list);
        }
        return static_cast<int>(list.count());
    });
}

namespace {

double Dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// |1 - |cos|| within 1e-10; a zero vector counts as parallel.
bool VectorsParallel(const double a[3], const double b[3]) {
    // The vectors need not be unit length, as the dot product is divided by both lengths.
    const double la = std::sqrt(Dot3(a, a)), lb = std::sqrt(Dot3(b, b));
    if (la == 0 || lb == 0) return true;
    // The outer absolute value lets opposite vectors count as parallel. A deviation of 1e-10 in
    // the cosine corresponds to an angle of about 1.4e-5 radians.
    return std::fabs(1.0 - std::fabs(Dot3(a, b) / (la * lb))) <= 1e-10;
}

} // namespace

// Finds the line, datum axis or datum plane that runs in the given direction and passes through
// the position; among several, the one whose origin is nearest to it. The direction must be a unit
// vector. The result is 0 when nothing matches, and coDirectional is then not written.
tag_t queryDatumObjectFromPart(tag_t target, int objectType, vectorC3d<double> direction,
                               vectorC3d<double> position, int* coDirectional) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "queryDatumObjectFromPart"};
    return traceRoutine(site, [&]() -> tag_t {
        if (objectType != UF_line_type && objectType != UF_datum_axis_type &&
            objectType != UF_datum_plane_type)
            return 0;
        double tolerance = 0;
        UF_MODL_ask_distance_tolerance(&tolerance);
        double best = 1e10;
        // The identity, which leaves the coordinates as they are when the target is a part and not
        // an occurrence.
        double transform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        tag_t part = target;
        if (UF_ASSEM_is_occurrence(target)) {
            // The objects are searched in the prototype, so the tag returned belongs to the
            // prototype as well. The transform brings their coordinates into the space of the
            // given position.
            part = UF_ASSEM_ask_prototype_of_occ(target);
            UF_ASSEM_ask_transform_of_occ(target, transform);
        }
        const double given[3] = {direction.x, direction.y, direction.z};
        const double at[3] = {position.x, position.y, position.z};
        tag_t result = 0;
        tag_t object = 0;
        while (UF_OBJ_cycle_objs_in_part(part, objectType, &object) == 0 && object != 0) {
            double origin[3] = {}, dir[3] = {};
            bool plane = false;
            tag_t feature = 0;
            // An object with a feature is accepted as a datum axis or plane of the types tested
            // below; another feature type leads to the next object. Lines without a feature are
            // read from their curve data.
            if (UF_CALL_FLAG(UF_MODL_ask_object_feat(object, &feature), 0) == 0 && feature != 0) {
                char* type = nullptr;
                if (UF_CALL(UF_MODL_ask_feat_type(feature, &type)) != 0 || !type) continue;
                const mzComStringC featureType = mzComStringC::fromUtf8(type);
                UF_free(type);
                if (featureType.compare(mzComStringC("DATUM_AXIS"), 0) == 0 ||
                    featureType.compare(mzComStringC("ABSOLUTE_DATUM_AXIS"), 0) == 0) {
                    if (UF_CALL(UF_MODL_ask_datum_axis_parms(object, origin, dir)) != 0) continue;
                } else if (featureType.compare(mzComStringC("DATUM_PLANE"), 0) == 0 ||
                           featureType.compare(mzComStringC("ABSOLUTE_DATUM_PLANE"), 0) == 0) {
                    if (UF_CALL(UF_MODL_ask_datum_plane(object, origin, dir)) != 0) continue;
                    plane = true;
                } else {
                    continue;
                }
            } else if (objectType == UF_line_type) {
                UF_CURVE_line_t line{};
                if (UF_CURVE_ask_line_data(object, &line) != 0) continue;
                double d[3] = {line.end_point[0] - line.start_point[0],
                               line.end_point[1] - line.start_point[1],
                               line.end_point[2] - line.start_point[2]};
                const double length = std::sqrt(Dot3(d, d));
                // A line of no length has no direction and would lead to a division by zero.
                if (length == 0) continue;
                for (int i = 0; i < 3; ++i) {
                    origin[i] = line.start_point[i];
                    dir[i] = d[i] / length;
                }
            } else {
                continue;
            }
            // Into the assembly's space: origins with the translation, directions without.
            double o[3], v[3];
            for (int i = 0; i < 3; ++i) {
                // Rows 0 to 2 hold the rotation and column 3 the shift. With a shift of (10,0,0)
                // and no rotation, an origin (1,2,3) becomes (11,2,3), while the direction stays
                // the same.
                o[i] = transform[i][0] * origin[0] + transform[i][1] * origin[1] +
                       transform[i][2] * origin[2] + transform[i][3];
                v[i] = transform[i][0] * dir[0] + transform[i][1] * dir[1] + transform[i][2] * dir[2];
            }
            const double dot = Dot3(v, given);
            // Accepts the same and the opposite direction, as both have a dot product of size 1.
            // Written as a negated comparison, it also refuses a value that is not a number.
            if (!(tolerance > std::fabs(std::fabs(dot) - 1))) continue;
            if (plane) {
                double distance = 0;
                if (UF_CALL_FLAG(UF_VEC3_distance_to_plane(at, o, v, tolerance, &distance), 0) != 0) continue;
                // For a plane, the position has to lie within the tolerance of it, on either side.
                if (std::fabs(distance) > tolerance) continue;
            } else {
                const double toPosition[3] = {at[0] - o[0], at[1] - o[1], at[2] - o[2]};
                // For a line or axis, the vector from its origin to the position must run along
                // it, which puts the position on the line. A position right at the origin gives a
                // zero vector, which VectorsParallel accepts.
                if (!VectorsParallel(v, given) || !VectorsParallel(toPosition, v)) continue;
            }
            const double d[3] = {at[0] - o[0], at[1] - o[1], at[2] - o[2]};
            const double distance = std::sqrt(Dot3(d, d));
            // Measured to the object's origin, not at right angles to it, so of two coinciding
            // axes the one that starts closer wins. At equal distance the first one found stays.
            if (distance < best) {
                best = distance;
                result = object;
                // 1 for the same direction, 0 for the opposite one: a dot product of -1 differs
                // from 1 by 2. Written again with each better match, so it belongs to the object
                // returned.
                if (coDirectional) *coDirectional = tolerance > std::fabs(dot - 1);
            }
        }
        return result;
    });
}

// Asks NX for the point of the face that belongs to the given point, then checks that the two
// coincide and that the parameters are within the face's range.
bool isPointOnFace(tag_t face, vectorC3d<double> point, double tolerance) {
    double at[3] = {point.x, point.y, point.z}, parm[2] = {}, onFace[3] = {};
    if (UF_MODL_ask_face_parm(face, at, parm, onFace) != 0) return false;
    // The tolerance applies to each coordinate, not to the distance. With 0.01, an offset of
    // (0.009, 0.009, 0.009) passes although its length is about 0.0156.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(onFace[i] - at[i]) > tolerance) return false;
    double uv[4] = {};
    if (UF_MODL_ask_face_uv_minmax(face, uv) != 0) return false;
    // The array holds the smallest and largest u, then the smallest and largest v. Points exactly
    // on a limit count as on the face.
    return parm[0] >= uv[0] && parm[0] <= uv[1] && parm[1] >= uv[2] && parm[1] <= uv[3];
}

// Returns the first face that contains the point within the part's distance tolerance, or 0. The
// search is limited to the given body, or covers the part's bodies when body is 0.
tag_t queryFaceFromPart(tag_t part, vectorC3d<double> point, int faceType, tag_t body) {
    double tolerance = 0;
    UF_MODL_ask_distance_tolerance(&tolerance);
    const std::vector<unsigned int> bodies =
        body != 0 ? std::vector<unsigned int>{body} : getAllBodiesfromPart(part);
    for (unsigned int b : bodies) {
        uf_list_p_t faces = nullptr;
        if (UF_MODL_ask_body_faces(b, &faces) != 0) continue;
        int count = 0;
        UF_MODL_ask_list_count(faces, &count);
        tag_t found = 0;
        // Ends through the condition on found instead of a return, so that the list is released
        // below before the function leaves.
        for (int i = 0; i < count && !found; ++i) {
            tag_t face = 0;
            if (UF_MODL_ask_list_item(faces, i, &face) != 0) continue;
            if (!isPointOnFace(face, point, tolerance)) continue;
            int type = 0;
            // A face type of -1 accepts any kind and saves the query. Otherwise a face whose type
            // cannot be asked is passed over.
            if (faceType != -1 && (UF_MODL_ask_face_type(face, &type) != 0 || type != faceType)) continue;
            found = face;
        }
        UF_MODL_delete_list(&faces);
        if (found) return found;
    }
    return 0;
}

int getScreenPosition(vectorC3d<double>& position) {
    const int lock = UF_UI_ask_lock_status();
    int response = 0;
    // The lock is requested when NX is unlocked at the start. If NX does not grant it, the
    // function shows a status text and returns 0 with the position unchanged.
    if (lock == UF_UI_UNLOCK && UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM) != UF_UI_LOCK_SET) {
        const std::string text = zTR("NX kann nicht gesperrt werden").toUtf8();
        UF_UI_set_status(text.c_str());
        return 0;
    }
    if (lock == UF_UI_LOCK || lock == UF_UI_UNLOCK) {
        const std::string prompt = zTR("Einfügepunkt wählen:").toUtf8();
        double at[3] = {};
        tag_t view = 0;
        // The lock is held around this call, as it waits for the user to pick a point.
        UF_UI_specify_screen_position(prompt.c_str(), nullptr, nullptr, at, &view, &response);
        position = {at[0], at[1], at[2]};
        UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM);
    }
    // Response 1 is returned without a message. Other values, including the 0 left when the
    // selection was not started, are reported as aborted and handed to the caller.
    if (response == 1) return 1;
    displayCreationWarningI(warnPartFileMissing, mzComStringC("Creation engine"),
                            mzComStringC("Screen position selection aborted."),
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, __PRETTY_FUNCTION__,
                            __LINE__);
    return response;
}

// Deletes the listed objects from NX. The list itself is not changed, so its tags must not be used
// as live objects afterwards.
void removeParams(pageMemC<unsigned int>& tags) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "removeParams"};
    traceRoutine(site, [&] {
        for (int64_t i = 0; i < tags.count(); ++i) {
            const tag_t object = tags.at(i);
            // Asked right before each deletion and not once for the whole list, because deleting
            // one object can take others in the list with it.
            if (UF_OBJ_ask_status(object) != 3) continue;
            int type = 0, subtype = 0;
            UF_OBJ_ask_type_and_subtype(object, &type, &subtype);
            if (type != UF_sketch_type) {
                UF_OBJ_delete_object(object);
                continue;
            }
            // A sketch goes with its feature.
            tag_t feature = 0;
            UF_CALL(UF_MODL_ask_object_feat(object, &feature));
            uf_list_p_t list = nullptr;
            UF_CALL(UF_MODL_create_list(&list));
            UF_CALL(UF_MODL_put_list_item(list, feature));
            UF_CALL(UF_MODL_delete_feature(list));
            // Releases the list that was built for the call; the feature itself is removed by the
            // call before it.
            UF_CALL(UF_MODL_delete_list(&list));
        }
    });
}
