// Ellipses and elliptic arcs.
#include "plugin/meta/m2d/m2d_detail.h"

#include <cmath>

namespace {

using m2d_detail::kDegToRad;
using m2d_detail::kMaxPolylineSegments;
using m2d_detail::kPi;
using m2d_detail::usableStep;

// Shifts by one turn at most, which is enough for the atan2 results passed in here, as they lie
// between -180 and 180: -90 becomes 270. An input of exactly 360 stays 360.
double Normalised(double degrees) {
    if (degrees > 360.0) degrees -= 360.0;
    if (degrees < 0.0) degrees += 360.0;
    return degrees;
}

// Counter-clockwise for positive radians, about the origin; callers add the centre afterwards.
vectorC2d<double> Rotated(const vectorC2d<double>& v, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

double Member(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjDoubleC(view.getChild(key), 0).getValue();
}

void SetMember(const metaObjectVirtualDataBaseC& view, const char* key, double v) {
    metaObjDoubleC(view.getChild(key), 0).setValue(v);
}

} // namespace

vectorC2d<double> mBaseEllipseCore2dC::getCenter() const {
    return metaObjPoint2dC(getChild("POINT"), 0).getValue();
}
double mBaseEllipseCore2dC::getRadius1() const {
    return Member(*this, "RAD1");
}
double mBaseEllipseCore2dC::getRadius2() const {
    return Member(*this, "RAD2");
}
double mBaseEllipseCore2dC::getAngle() const {
    return Member(*this, "ANGLE");
}
void mBaseEllipseCore2dC::setRadius1(double r) const {
    SetMember(*this, "RAD1", r);
}
void mBaseEllipseCore2dC::setRadius2(double r) const {
    SetMember(*this, "RAD2", r);
}
void mBaseEllipseCore2dC::setAngle(double degrees) const {
    SetMember(*this, "ANGLE", degrees);
}
double mBaseEllipseCore2dC::getAxisRatio() const {
    // First over second, so the ratio is below 1 when RAD1 is the shorter one; nothing here puts
    // the two radii in order.
    return getRadius1() / getRadius2();
}

// Half axes relative to the centre. RAD1 = 2, RAD2 = 1 and ANGLE = 90 give (0, 2) and (-1, 0).
void mBaseEllipseCore2dC::getAxisVectors(vectorC2d<double>& first, vectorC2d<double>& second) const {
    const double theta = getAngle() * kDegToRad;
    first = Rotated({getRadius1(), 0.0}, theta);
    second = Rotated({0.0, getRadius2()}, theta);
}

void mBaseEllipseCore2dC::getAxisEndPoints(vectorC2d<double>& first, vectorC2d<double>& second) const {
    getAxisVectors(first, second);
    const vectorC2d<double> c = getCenter();
    first = c + first;
    second = c + second;
}

// t is the ellipse parameter in radians, not the direction seen from the centre. With RAD1 = 2,
// RAD2 = 1 and no rotation, t = 45 degrees gives (1.41, 0.71), which lies at about 26.6 degrees.
vectorC2d<double> mBaseEllipseCore2dC::pointAt(double t) const {
    return getCenter() +
           Rotated({getRadius1() * std::cos(t), getRadius2() * std::sin(t)}, getAngle() * kDegToRad);
}

// One factor for both radii keeps the shape, so ANGLE needs no change, nor do the start and end
// parameters of an arc.
int32_t mBaseEllipseCore2dC::scale(double factor) {
    metaObjPoint2dC(getChild("POINT"), 0).scaleValues(factor);
    setRadius1(getRadius1() * factor);
    setRadius2(getRadius2() * factor);
    return 1;
}

// Maps the centre and the end of the first axis and takes the new angle from the line between
// them. Nothing is written to the tree, so a caller can still read the old geometry afterwards.
// When RAD1 is 0 both points coincide and the angle comes out as 0.
void mBaseEllipseCore2dC::transformFrame(const matrixC3x3<double>& m, vectorC2d<double>& centre,
                                         double& angle) const {
    const vectorC2d<double> c = getCenter();
    const vectorC2d<double> axisEnd = c + Rotated({getRadius1(), 0.0}, getAngle() * kDegToRad);
    centre = transformPoint2d(c, m);
    const vectorC2d<double> a = transformPoint2d(axisEnd, m);
    angle = Normalised(std::atan2(a.y - centre.y, a.x - centre.x) * 180.0 / kPi);
}

// ---------------------------------------------------------------------------------------------------

int32_t mBaseEllipse2dC::transform(const matrixC3x3<double>& m) {
    vectorC2d<double> c;
    double theta = 0.0;
    transformFrame(m, c, theta);
    // Only the centre and the angle are stored. The radii stay as they are, so the result is exact
    // for matrices that keep lengths, mirrors included.
    metaObjPoint2dC(getChild("POINT"), 0).setValue(c);
    setAngle(theta);
    return 1;
}

int32_t mBaseEllipse2dC::polylinePoints(point2dListT& list, double step) {
    list.dropAll();
    const vectorC2d<double> c = getCenter();
    const double a = getRadius1(), b = getRadius2(), theta = getAngle() * kDegToRad;
    // Works on values fetched once; pointAt would look up the members again for every point.
    const auto at = [&](double t) { return c + Rotated({a * std::cos(t), b * std::sin(t)}, theta); };
    step = usableStep(step);
    // Stopping one step early avoids a tiny last chord. With a step of 1.0 the loop adds t = 0 to
    // 5, since 6 is past 5.28, and the closing point follows at 6.28, a last chord of 1.28 steps.
    const double end = 2.0 * kPi - step;
    double t = 0.0;
    for (int64_t n = 0; t < end && n < int64_t(kMaxPolylineSegments); ++n, t += step)
        list.push(at(t));
    // Repeats the first point, up to rounding, so the polyline is closed.
    list.push(at(2.0 * kPi));
    return static_cast<int32_t>(list.count());
}

// ---------------------------------------------------------------------------------------------------

double mBaseEllipseArc2dC::getStartParam() const {
    return Member(*this, "ANGLE1");
}
double mBaseEllipseArc2dC::getEndParam() const {
    return Member(*this, "ANGLE2");
}
void mBaseEllipseArc2dC::setStartParam(double degrees) const {
    SetMember(*this, "ANGLE1", degrees);
}
void mBaseEllipseArc2dC::setEndParam(double degrees) const {
    SetMember(*this, "ANGLE2", degrees);
}

void mBaseEllipseArc2dC::getArcEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) const {
    start = pointAt(getStartParam() * kDegToRad);
    end = pointAt(getEndParam() * kDegToRad);
}

// The sweep in degrees, never negative for finite parameters: 350 to 10 gives 20. Equal parameters
// give 0, not a full turn.
double mBaseEllipseArc2dC::getParamSweep() const {
    const double t1 = getStartParam();
    double t2 = getEndParam();
    // One turn is added at most: the arc covers less than two.
    if (t1 > t2) t2 += 360.0;
    if (t1 > t2) t2 += 360.0 * std::ceil((t1 - t2) / 360.0);
    return t2 - t1;
}

int32_t mBaseEllipseArc2dC::transform(const matrixC3x3<double>& m) {
    const double a = getRadius1(), b = getRadius2();
    const double t1 = getStartParam() * kDegToRad, t2 = getEndParam() * kDegToRad;
    // Both end points must be computed before anything is stored, because pointAt reads the
    // centre, radii and angle from the tree.
    const vectorC2d<double> s = transformPoint2d(pointAt(t1), m);
    const vectorC2d<double> e = transformPoint2d(pointAt(t2), m);
    vectorC2d<double> c;
    double theta = 0.0;
    transformFrame(m, c, theta);
    double p1 = getStartParam(), p2 = getEndParam();
    // The parameters are recovered by dividing by the radii; with a zero radius the old ones are
    // kept.
    if (a != 0.0 && b != 0.0) {
        const double back = -theta * kDegToRad;
        // Turning back by the new angle puts the points in the ellipse's own axes. Dividing by the
        // radii then maps the ellipse to the unit circle, where atan2 yields the parameter.
        // Mirroring x on an arc from 0 to 90 with RAD1 = 2 and RAD2 = 1 gives angle 180 and
        // parameters 0 and 270; the swap makes that 270 to 0, again a sweep of 90.
        const vectorC2d<double> ls = Rotated(s - c, back), le = Rotated(e - c, back);
        p1 = Normalised(std::atan2(ls.y / b, ls.x / a) * 180.0 / kPi);
        p2 = Normalised(std::atan2(le.y / b, le.x / a) * 180.0 / kPi);
        // A mirror reverses the sense of the arc: running from the image of the old end to the image
        // of the old start it covers the image of the old arc, not its complement.
        if (m[0] * m[4] - m[1] * m[3] < 0.0) std::swap(p1, p2);
    }
    setAngle(theta);
    metaObjPoint2dC(getChild("POINT"), 0).setValue(c);
    setStartParam(p1);
    setEndParam(p2);
    return 1;
}

int32_t mBaseEllipseArc2dC::polylinePoints(point2dListT& list, double step) {
    list.dropAll();
    const vectorC2d<double> c = getCenter();
    const double a = getRadius1(), b = getRadius2(), theta = getAngle() * kDegToRad;
    const auto at = [&](double t) { return c + Rotated({a * std::cos(t), b * std::sin(t)}, theta); };
    const double t1 = getStartParam() * kDegToRad;
    double t2 = getEndParam() * kDegToRad;
    // Carries an arc across the zero direction: 350 to 10 degrees is walked as 350 to 370.
    if (t1 > t2) t2 += 2.0 * kPi;
    step = usableStep(step);
    const double steps = (t2 - t1) / step;
    if (steps <= kMaxPolylineSegments) {
        const double end = t2 - step;
        double t = t1;
        for (int64_t n = 0; t < end && n < int64_t(kMaxPolylineSegments); ++n, t += step)
            list.push(at(t));
    } else {
        // Parameters no arc has (a sweep of a million steps, or not a number): the start alone.
        list.push(at(t1));
    }
    list.push(at(t2));
    return static_cast<int32_t>(list.count());
}
