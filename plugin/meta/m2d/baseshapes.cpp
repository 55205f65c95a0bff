// Points, lines, three-point arcs and circles.
#include "plugin/meta/m2d/m2d_detail.h"

#include <algorithm>
#include <cmath>

namespace {

using m2d_detail::kDegToRad;
using m2d_detail::kMaxPolylineSegments;
using m2d_detail::kPi;
using m2d_detail::usableStep;

// Degrees of the direction from c to p, in [0, 360].
double DirectionAngle(const vectorC2d<double>& c, const vectorC2d<double>& p) {
    // atan2 answers in [-180, 180], so directions into the lower half plane come out negative and
    // get a full turn added: straight down is -90 and becomes 270. A tiny negative angle can round
    // to exactly 360, so callers must accept both 0 and 360 for the same direction. If p equals c
    // the result is 0.
    double a = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / kPi;
    if (a > 360.0) a -= 360.0;
    if (a < 0.0) a += 360.0;
    return a;
}

metaObjPoint2dC Member(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjPoint2dC(view.getChild(key), 0);
}

double DoubleMember(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjDoubleC(view.getChild(key), 0).getValue();
}

// A full turn from angle 0, the closing point at 2 pi: the loop of circles and ellipses.
template <class F> void FullTurn(double step, F&& pointAt, point2dListT& list) {
    step = usableStep(step);
    // The regular points stop more than one step before the full turn, so the closing point does
    // not land right beside the last of them. With a usable step of 1 the loop pushes t = 0 to 5,
    // since 5 < 5.283, and the closing point at 6.283 leaves a last gap of 1.283. Unless the
    // segment cap ends the loop, that gap is longer than the step and at most twice as long.
    const double end = 2.0 * kPi - step;
    double t = 0.0;
    for (int64_t n = 0; t < end && n < int64_t(kMaxPolylineSegments); ++n, t += step)
        list.push(pointAt(t));
    list.push(pointAt(2.0 * kPi));
}

} // namespace

// The centre is where the perpendicular bisectors of ab and cb cross. For (1,0), (0,1), (-1,0)
// they start at the midpoints (0.5,0.5) and (-0.5,0.5) and meet at (0,0).
bool circleCentre(const vectorC2d<double>& a, const vectorC2d<double>& b, const vectorC2d<double>& c,
                  vectorC2d<double>& centre) {
    const vectorC2d<double> m1 = a + 0.5 * (b - a);
    const vectorC2d<double> d1 = perpendicular(b - a);
    const vectorC2d<double> m2 = c + 0.5 * (b - c);
    const vectorC2d<double> d2 = perpendicular(b - c);
    const double den = d1.x * d2.y - d2.x * d1.y;
    // den is the cross product of the two bisector directions and vanishes when they are parallel,
    // that is when the points are collinear or two of them coincide. The negated comparison also
    // catches NaN coordinates, which a plain "less than" test would let through to the division.
    if (!(std::fabs(den) >= kCentreDenominatorEps)) {
        centre = {0.0, 0.0};
        return false;
    }
    const vectorC2d<double> dm = m2 - m1;
    // Taking the cross product of m1 + t * d1 = m2 + s * d2 with d2 removes s and leaves a single
    // division for t.
    const double t = (dm.x * d2.y - dm.y * d2.x) / den;
    centre = m1 + t * d1;
    return true;
}

int32_t boxOfPoints(const point2dListT& points, vectorC2d<double>& min, vectorC2d<double>& max) {
    // An empty list leaves min and max untouched, so callers have to test the result before using
    // them.
    if (points.count() == 0) return 0;
    // The box starts inverted, so the first point sets both corners. This relies on coordinates
    // staying within 1e10 of the origin.
    vectorC2d<double> lo{1e10, 1e10}, hi{-1e10, -1e10};
    for (int64_t i = 0; i < points.count(); ++i) {
        const vectorC2d<double>& p = points.at(i);
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    min = lo;
    max = hi;
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// Point.

vectorC2d<double> mBasePoint2dC::getPosition() const {
    return Member(*this, "POINT").getValue();
}

int32_t mBasePoint2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    min = max = getPosition();
    return 1;
}

int32_t mBasePoint2dC::transform(const matrixC3x3<double>& m) {
    // The point is taken by position here, while getPosition and scale find it by its key, so it
    // has to remain the first child.
    const metaObjPoint2dC p(findChildByNumber(0), 0);
    p.setValue(transformPoint2d(p.getValue(), m));
    return 1;
}

int32_t mBasePoint2dC::polylinePoints(point2dListT& list, double) {
    list.dropAll();
    list.push(getPosition());
    return 1;
}

int32_t mBasePoint2dC::scale(double factor) {
    Member(*this, "POINT").scaleValues(factor);
    return 1;
}

// ---------------------------------------------------------------------------------------------------
// Line.

mBaseLine2dC::mBaseLine2dC(int32_t owned)
    : mBaseLine2dC(metaObjectC::createNamed(tag(), 0).getNode(), owned) {}

mObjPoint2dC mBaseLine2dC::getPointView(int32_t i) const {
    return mObjPoint2dC(getOrCreateAt("POINT", i), 0);
}

double mBaseLine2dC::length() {
    return ::length(getEndPoint() - getStartPoint());
}

int32_t mBaseLine2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    const vectorC2d<double> a = getStartPoint(), b = getEndPoint();
    min = {std::min(a.x, b.x), std::min(a.y, b.y)};
    max = {std::max(a.x, b.x), std::max(a.y, b.y)};
    return 1;
}

int32_t mBaseLine2dC::transform(const matrixC3x3<double>& m) {
    for (int32_t i = 0; i < 2; ++i) {
        const mObjPoint2dC p = getPointView(i);
        p.setValue(transformPoint2d(p.getValue(), m));
    }
    return 1;
}

int32_t mBaseLine2dC::polylinePoints(point2dListT& list, double) {
    list.dropAll();
    list.push(getStartPoint());
    list.push(getEndPoint());
    return 2;
}

int32_t mBaseLine2dC::scale(double factor) {
    getPointView(0).scaleValues(factor);
    getPointView(1).scaleValues(factor);
    return 1;
}

int32_t mBaseLine2dC::getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) {
    start = getStartPoint();
    end = getEndPoint();
    return 1;
}

int32_t mBaseLine2dC::setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end) {
    getPointView(0).setValue(start);
    getPointView(1).setValue(end);
    return 1;
}

int32_t mBaseLine2dC::reverse() {
    // Both ends are copied before anything is written, because setEndPoints overwrites the start
    // first and a later read would return the new value.
    const vectorC2d<double> a = getStartPoint(), b = getEndPoint();
    return setEndPoints(b, a);
}

// ---------------------------------------------------------------------------------------------------
// Arc.

mBaseArc2dC::mBaseArc2dC(int32_t owned) : mBaseArc2dC(metaObjectC::createNamed(tag(), 0).getNode(), owned) {}

mObjPoint2dC mBaseArc2dC::getPointView(int32_t i) const {
    return mObjPoint2dC(getOrCreateAt("POINT", i), 0);
}

// The centre is not stored but computed from the three points on every call, so it follows any
// change to them. For collinear points circleCentre yields the origin, and radius and angles are
// then measured from there.
vectorC2d<double> mBaseArc2dC::getCenter() const {
    vectorC2d<double> c;
    circleCentre(getStartPoint(), getThroughPoint(), getEndPoint(), c);
    return c;
}

double mBaseArc2dC::getRadius() const {
    return ::length(getStartPoint() - getCenter());
}

double mBaseArc2dC::getStartAngle() const {
    return DirectionAngle(getCenter(), getStartPoint());
}

double mBaseArc2dC::getEndAngle() const {
    return DirectionAngle(getCenter(), getEndPoint());
}

// Computes the centre once for both angles, where separate calls to getStartAngle and getEndAngle
// would solve for it twice.
void mBaseArc2dC::getAngles(double& start, double& end) const {
    const vectorC2d<double> c = getCenter();
    start = DirectionAngle(c, getStartPoint());
    end = DirectionAngle(c, getEndPoint());
}

int32_t mBaseArc2dC::isClockwise() const {
    const vectorC2d<double> c = getCenter();
    const double a0 = DirectionAngle(c, getStartPoint());
    const double a1 = DirectionAngle(c, getThroughPoint());
    const double a2 = DirectionAngle(c, getEndPoint());
    // Counterclockwise means that, going up from the start angle, the through point is met before
    // the end. The second case covers a wrap past 360 between start and through point: 350, 10, 30
    // passes because 30 > 10 and 30 < 350. The angles 180, 90, 0 fail it and count as clockwise.
    const bool ccw = a1 > a0 ? (a2 > a1 || a2 < a0) : (a2 > a1 && a2 < a0);
    return ccw ? 0 : 1;
}

double mBaseArc2dC::getSweepAngle() const {
    double s = 0.0, e = 0.0;
    getAngles(s, e);
    double from = s, to = e;
    // A clockwise arc covers the same angles as the counterclockwise one from its end to its
    // start, so the swap keeps the sweep positive. From 30 through 10 to 350 gives from = 350 and
    // to = 30, then 390 - 350 = 40 degrees.
    if (isClockwise()) std::swap(from, to);
    // One step suffices: both angles lie in [0, 360].
    if (to < from) to += 360.0;
    return to - from;
}

void mBaseArc2dC::getOrderedAngles(double& from, double& to) const {
    getAngles(from, to);
    if (isClockwise()) std::swap(from, to);
    // Equal angles become a full turn here, whereas getSweepAngle answers 0 for them.
    if (!(to > from)) to += 360.0;
    // The second turn is needed for from = 360 and to = 0: one addition makes them equal, and the
    // result must be strictly greater.
    if (!(to > from)) to += 360.0;
}

double mBaseArc2dC::length() {
    return getRadius() * getSweepAngle() / 180.0 * kPi;
}

int32_t mBaseArc2dC::polylinePoints(point2dListT& list, double step) {
    list.dropAll();
    const vectorC2d<double> start = getStartPoint(), end = getEndPoint();
    const vectorC2d<double> c = getCenter();
    const double r = ::length(start - c);
    const bool clockwise = isClockwise() != 0;
    step = usableStep(step);
    double g = DirectionAngle(c, start) * kDegToRad;
    double f = DirectionAngle(c, end) * kDegToRad;
    if (clockwise) std::swap(g, f);
    if (f < g) f += 2.0 * kPi;
    const double h = f - g;
    // Rounding up keeps every segment at or below the step, and the sweep is then divided evenly.
    // A quarter turn (1.571) with a step of 0.5 gives 3.14, so 4 segments of 0.393 and 5 points.
    const double segments = std::ceil(h / step);
    // A sweep that needs more than kMaxPolylineSegments also ends here and is reduced to its two
    // end points. The bounds are tested on the double because converting NaN or a huge value to an
    // integer is undefined.
    if (!(segments >= 1.0 && segments <= kMaxPolylineSegments)) {
        // A zero sweep (or coordinates that give none): the end points.
        list.push(start);
        list.push(end);
        return 2;
    }
    const auto n = static_cast<int64_t>(segments);
    list.resize(n + 1);
    for (int64_t i = 0; i <= n; ++i) {
        const double angle = static_cast<double>(i) * (h / static_cast<double>(n)) + g;
        const vectorC2d<double> p = c + r * vectorC2d<double>{std::cos(angle), std::sin(angle)};
        // Clockwise arcs fill from the back, so the list always runs from the start to the end.
        list.at(clockwise ? n - i : i) = p;
    }
    return static_cast<int32_t>(n + 1);
}

int32_t mBaseArc2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    point2dListT points;
    // The box encloses the sampled polyline, so its precision depends on the step that usableStep
    // supplies for 0.
    polylinePoints(points, 0.0);
    return boxOfPoints(points, min, max);
}

int32_t mBaseArc2dC::transform(const matrixC3x3<double>& m) {
    // Centre, radius and direction are derived from the three points, so moving these is enough. A
    // mirroring matrix reverses isClockwise without further work.
    for (int32_t i = 0; i < 3; ++i) {
        const mObjPoint2dC p = getPointView(i);
        p.setValue(transformPoint2d(p.getValue(), m));
    }
    return 1;
}

int32_t mBaseArc2dC::scale(double factor) {
    for (int32_t i = 0; i < 3; ++i)
        if (metaTreePtrT c = findChildByNumber(i)) metaObjPoint2dC(c, 0).scaleValues(factor);
    return 1;
}

int32_t mBaseArc2dC::getEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) {
    start = getStartPoint();
    end = getEndPoint();
    return 1;
}

// The through point stays where it is, so new end points generally change the centre and the
// radius too.
int32_t mBaseArc2dC::setEndPoints(const vectorC2d<double>& start, const vectorC2d<double>& end) {
    getPointView(0).setValue(start);
    getPointView(2).setValue(end);
    return 1;
}

int32_t mBaseArc2dC::reverse() {
    // With the through point unchanged, swapping the ends keeps the same circle and reverses the
    // direction of travel.
    const vectorC2d<double> a = getStartPoint(), b = getEndPoint();
    return setEndPoints(b, a);
}

// ---------------------------------------------------------------------------------------------------
// Circle.

mBaseCircle2dC::mBaseCircle2dC(int32_t owned)
    : mBaseCircle2dC(metaObjectC::createNamed(tag(), 0).getNode(), owned) {}

vectorC2d<double> mBaseCircle2dC::getCenter() const {
    return Member(*this, "POINT").getValue();
}

double mBaseCircle2dC::getRadius() const {
    return DoubleMember(*this, "RAD");
}

void mBaseCircle2dC::setRadius(double r) const {
    metaObjDoubleC(getChild("RAD"), 0).setValue(r);
}

double mBaseCircle2dC::length() {
    return 2.0 * kPi * getRadius();
}

int32_t mBaseCircle2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    const vectorC2d<double> c = getCenter();
    // The corners are ordered only if the stored radius is not negative.
    const double r = getRadius();
    min = c - vectorC2d<double>{r, r};
    max = c + vectorC2d<double>{r, r};
    return 1;
}

int32_t mBaseCircle2dC::polylinePoints(point2dListT& list, double step) {
    list.dropAll();
    const vectorC2d<double> c = getCenter();
    const double r = getRadius();
    FullTurn(
        step,
        [&](double t) {
            return c + r * vectorC2d<double>{std::cos(t), std::sin(t)};
        },
        list);
    return static_cast<int32_t>(list.count());
}

int32_t mBaseCircle2dC::transform(const matrixC3x3<double>& m) {
    // Just the centre is mapped. The stored radius keeps its value even if the matrix scales, so a
    // change of size has to go through scale.
    const metaObjPoint2dC c = Member(*this, "POINT");
    c.setValue(transformPoint2d(c.getValue(), m));
    return 1;
}

int32_t mBaseCircle2dC::scale(double factor) {
    Member(*this, "POINT").scaleValues(factor);
    metaObjListValContainerT<double>(getChild("RAD"), 0).scaleValues(factor);
    return 1;
}
