// Feature-pattern geometry detection: circles, grids and the tolerant greatest common divisor.
#include "plugin/meta/features/patterndetect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Positive when b lies counter-clockwise of a, zero when the two are parallel or one of them is
// zero.
double Cross(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return a.x * b.y - a.y * b.x;
}

// The direction of v as a non-negative angle: atan2 gives -90 for (0,-1), which becomes 270.
double Degrees(const vectorC2d<double>& v) {
    double a = std::atan2(v.y, v.x) * 180.0 / kPi;
    if (a > 360.0) a -= 360.0;
    if (a < 0.0) a += 360.0;
    return a;
}

// The perpendicular bisector of a and b: through the midpoint, across b - a.
struct Bisector {
    vectorC2d<double> at, along;
};

Bisector BisectorOf(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    const vectorC2d<double> d = b - a;
    // The direction keeps the length of b - a. For a = (0,0) and b = (2,0) the bisector passes
    // through (1,0) along (0,2).
    return {(a + b) * 0.5, {-d.y, d.x}};
}

bool Intersect(const Bisector& p, const Bisector& q, vectorC2d<double>& out) {
    const double c = Cross(p.along, q.along);
    if (std::fabs(c) < 1e-16) return false; // the three points are collinear
    // Crossing both sides of p.at + t p.along = q.at + s q.along with q.along removes s. For
    // bisectors through (1,0) along (0,2) and through (2,1) along (2,0), c is -4, t is -2 / -4 =
    // 0.5, and the lines meet at (1,1).
    const double t = Cross(q.at - p.at, q.along) / c;
    out = p.at + p.along * t;
    return true;
}

// Where o + t u meets p + s w, as t (p's own coordinate along u when the lines are parallel).
double Along(const vectorC2d<double>& o, const vectorC2d<double>& u, const vectorC2d<double>& p,
             const vectorC2d<double>& w) {
    const double c = Cross(u, w);
    if (std::fabs(c) < 1e-16) return dot(p - o, u);
    // The lines may be oblique. With o = (0,0), u = (1,0), w = (0.6,0.8) and p = (5,4) this is 1.6
    // / 0.8 = 2, since 2u + 5w = (5,4).
    return Cross(p - o, w) / c;
}

// One tolerant Euclid run on the ratio b / a, starting from a.
double GcdLoop(double a, double b) {
    // The remainders shrink on every turn; the cap only guards values no pattern holds.
    for (int turn = 0; turn < 4096; ++turn) {
        // Two moduli just below and just above a show whether b is nearly a multiple. For a = 1
        // and b = 3 the remainders are 0.000003 and 0.999998, far apart, so a is the divisor.
        const double x = std::fmod(b, a - 1e-6), y = std::fmod(b, a + 1e-6);
        if (std::fabs(y - x) > a / 2) break; // b is a multiple of a
        // Otherwise the mean cancels the two small shifts: a = 1 and b = 1.5 give r = 0.5, and the
        // next turn finds 1 to be a multiple of 0.5.
        const double r = (x + y) / 2;
        // A remainder that is no number, practically zero or equal to a cannot serve as the next
        // divisor, so the last a stands.
        if (!std::isfinite(r) || r < 0 || std::fabs(r - a) < 1e-6 || r < 1e-8) break;
        b = a;
        a = r;
    }
    return a;
}

// An index from a non-negative quotient, held to the int range (far-off points give large ones).
int32_t Index(double v) {
    // The negated test also sends NaN to 0. The cap is needed because converting a double beyond
    // the int range is undefined.
    if (!(v > 0.0)) return 0;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(v);
}

// Takes a copy because it sorts. A duplicate fails as well as a gap: in 0, 1, 1 the last place
// would have to hold 2. An empty list passes.
bool Consecutive(std::vector<int32_t> indices) {
    std::sort(indices.begin(), indices.end());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != static_cast<int32_t>(i)) return false;
    return true;
}

} // namespace

double approximateGcd(const double* values, int32_t count) {
    int32_t j = 0;
    while (j < count && !(values[j] > 1e-8))
        ++j;
    if (j == count) return 0.0;
    // The first usable value serves as the unit, so the tolerances in GcdLoop apply to ratios and
    // not to lengths or angles. For 90, 60, 150 the ratio 0.667 brings a from 1 to 0.333, 1.667 is
    // a multiple of that, and the result is 0.333 * 90 = 30.
    double a = 1.0;
    for (int32_t k = 0; k < count; ++k) {
        // Zeros must not take part: a point lying on one grid direction has the coordinate 0 in
        // the other and says nothing about the spacing there.
        if (k == j || !(values[k] > 1e-8)) continue;
        const double b = values[k] / values[j];
        if (b == 0.0) continue;
        a = a == 0.0 ? b : GcdLoop(a, b);
    }
    return a * values[j];
}

double approximateGcdPair(double a, double b) {
    if (b == 0.0) return a;
    if (a == 0.0) return b;
    return GcdLoop(a, b);
}

featPatternGeomDetectionBaseC::featPatternGeomDetectionBaseC(const m3dFeatPatternC& pattern, int32_t withBase)
    : withBasePoint(withBase ? 1 : 0) {
    const m3dFeatPatternSketchC sketch = pattern.getPatternSketch();
    hasRotationCenter = sketch.hasRotCenterPoint() ? 1 : 0;
    vectorC2d<double> reference{0.0, 0.0};
    if (withBasePoint) {
        // The base feature's position in the sketch plane, through the inverse of the orthonormal
        // placement.
        const matrixC4x4<double> m = sketch.getMatrix();
        const vectorC3d<double> p = pattern.getBaseFeatures().getPoint().getValue();
        const vectorC3d<double> rel{p.x - m[12], p.y - m[13], p.z - m[14]};
        // For orthonormal rows the inverse rotation is the transpose, so dot products with the X
        // and Y rows give the plane coordinates, and the part along the normal is dropped. With
        // identity axes and origin (10,0,0), the point (12,3,7) becomes (2,3).
        reference = {rel.x * m[0] + rel.y * m[1] + rel.z * m[2], rel.x * m[4] + rel.y * m[5] + rel.z * m[6]};
        points.push_back(reference);
    }
    pageMemC<vectorC2d<double>> stored;
    sketch.getSketchPoints().getPoints(stored);
    for (int64_t i = 0; i < stored.count(); ++i) {
        const vectorC2d<double> q = stored[i];
        if (std::fabs(q.x - reference.x) <= 1e-6 && std::fabs(q.y - reference.y) <= 1e-6) continue;
        points.push_back(q);
    }
}

featPatternGeomCircleC::featPatternGeomCircleC(const m3dFeatPatternC& pattern, int32_t withBase, double tol)
    : featPatternGeomDetectionBaseC(pattern, withBase), tolerance(tol) {}

void featPatternGeomCircleC::reset() {
    radius = -1.0;
    found = 0;
    step = 0.0;
    counterClockwise = 1;
}

int32_t featPatternGeomCircleC::detect() {
    // Only found is cleared. After a failed run radius, center and step may come from an earlier
    // or unfinished run, so they count only while found is 1.
    found = 0;
    std::vector<vectorC2d<double>> rest = points;
    if (rest.size() < 3) return found;
    const vectorC2d<double> a = rest[rest.size() - 1], b = rest[rest.size() - 2], c = rest[rest.size() - 3];
    rest.resize(rest.size() - 3);
    const Bisector ab = BisectorOf(a, b);
    vectorC2d<double> at;
    if (!Intersect(ab, BisectorOf(c, b), at)) return found;
    center = at;
    radius = length(a - center);
    for (size_t k = rest.size(); k-- > 0;) {
        vectorC2d<double> other;
        // A point is on the circle when its bisector with b meets ab at the same centre. A copy of
        // a or b has no such crossing and ends the detection.
        if (!Intersect(ab, BisectorOf(rest[k], b), other) || length(other - center) > 1e-6) return found;
    }
    const double s = getAngularStep();
    // The tolerance is also the smallest step accepted, in degrees. Irregular points still have
    // some tiny common divisor, and this turns it down.
    if (tolerance <= s) {
        found = 1;
        step = s;
    }
    return found;
}

// Measures about center, so detect must have set it. For points at 0, 260 and 160 degrees the
// forward angles share 20, while the backward ones, 100 and 200, share 100, so the pattern runs
// clockwise with step 100.
double featPatternGeomCircleC::getAngularStep() {
    if (points.empty()) return 0.0;
    const double a0 = Degrees(points[0] - center);
    std::vector<double> forward, backward;
    for (size_t k = points.size(); k-- > 1;) {
        double d = Degrees(points[k] - center) - a0;
        if (d < 0.0) d += 360.0;
        forward.push_back(d);
        backward.push_back(360.0 - d);
    }
    const auto n = static_cast<int32_t>(forward.size());
    const double s1 = approximateGcd(forward.data(), n), s2 = approximateGcd(backward.data(), n);
    if (!(tolerance <= s1 || tolerance <= s2)) return 0.0;
    // Equal steps, as on a full circle, count as counter-clockwise.
    if (s1 - s2 <= -1e-6) {
        counterClockwise = 0;
        return s2;
    }
    counterClockwise = 1;
    return s1;
}

bool featPatternGeomCircleC::getInstanceIndices(std::vector<int32_t>& out) const {
    out.assign(1, 0);
    if (points.empty() || !(step > 0.0)) return false;
    const vectorC2d<double> first = points[0] - center;
    for (size_t k = points.size(); k-- > 1;) {
        const vectorC2d<double> v = points[k] - center;
        double l = std::atan2(Cross(first, v), dot(first, v)) * 180.0 / kPi;
        if (l < 0.0) l += 360.0;
        if (l > 360.0) l -= 360.0;
        if (!counterClockwise) l = 360.0 - l;
        double r = std::fmod(l, step);
        if (std::fabs(r - step) < 1e-10) r = 0.0;
        // A remainder near the step is as good as one near 0: for step 30 the angle 89.9 leaves
        // 29.9, and the rounding below makes it index 3. On false, out holds just the indices met
        // so far, unsorted.
        if (!(std::fabs(r) < tolerance || std::fabs(step - r) < tolerance)) return false;
        out.push_back(Index(std::ceil(l / step - 0.5)));
    }
    // The points come in sketch order. getInstanceCount needs the largest index last.
    std::sort(out.begin(), out.end());
    return true;
}

int32_t featPatternGeomCircleC::getInstanceCount() const {
    std::vector<int32_t> indices;
    if (!getInstanceIndices(indices) || indices.empty()) return 0;
    // Gaps are counted too: indices 0, 1, 3 give 4 places, although isComplete is false for them.
    return indices.back() + 1;
}

bool featPatternGeomCircleC::isComplete(const std::vector<int32_t>* indices) const {
    std::vector<int32_t> own;
    if (!indices) {
        if (!getInstanceIndices(own)) return false;
        indices = &own;
    }
    return Consecutive(*indices);
}

featPatternGeomLinearC::featPatternGeomLinearC(const m3dFeatPatternC& pattern, int32_t withBase)
    : featPatternGeomDetectionBaseC(pattern, withBase) {}

void featPatternGeomLinearC::reset() {
    spacing1 = spacing2 = 1.0;
    found = 0;
}

double featPatternGeomLinearC::getSpacing(const vectorC2d<double>& u, const vectorC2d<double>& w,
                                          double& extent) const {
    extent = 0.0;
    if (points.empty()) return 0.0;
    const vectorC2d<double> o = points[0];
    std::vector<double> coordinates;
    for (size_t k = points.size(); k-- > 1;) {
        const double c = Along(o, u, points[k], w);
        // detect picks the two outermost directions, so in a grid seen from its corner no
        // coordinate is negative. The small margin absorbs rounding.
        if (c < -1e-6) return -1.0;
        coordinates.push_back(c);
        extent = std::max(extent, c);
    }
    return approximateGcd(coordinates.data(), static_cast<int32_t>(coordinates.size()));
}

int32_t featPatternGeomLinearC::detect() {
    if (!withBasePoint || hasRotationCenter || points.empty()) return 0;
    // Angles of points that are no numbers cannot be sorted.
    for (const vectorC2d<double>& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    found = 0;
    const vectorC2d<double> o = points[0];
    const auto n = static_cast<int32_t>(points.size() - 1);
    std::vector<double> angles;
    for (size_t k = points.size(); k-- > 1;) {
        double a = Degrees(points[k] - o);
        // Angles within a millionth of a whole degree are snapped to it, so that points on one ray
        // compare equal: 89.9999995 becomes 90.
        const double fraction = a - std::floor(a);
        if (fraction < 1e-6)
            a = std::floor(a);
        else if (fraction > 0.999999)
            a = std::ceil(a);
        angles.push_back(a);
    }
    if (angles.empty()) return 0;
    std::sort(angles.begin(), angles.end());
    double c = angles.front(), d = angles.back();
    // The outer directions are normally the smallest and largest angle. When the points straddle 0
    // degrees, the empty side shows as a jump above 180: for 10, 30 and 350 the directions become
    // 30 and 350.
    for (size_t j = 0; j + 1 < angles.size(); ++j)
        if (angles[j + 1] - angles[j] > 180.0) {
            c = angles[j], d = angles[j + 1];
            break;
        }
    const double gap = std::fabs(c - d);
    // Parallel directions could not span a grid, so the second is set square to the first. Its
    // spacing is then 0 and its count 1. A point on the opposite side of the base gets a negative
    // coordinate and is refused by getSpacing.
    if (gap < 1e-6 || (gap > 179.999999 && gap < 180.000001)) d = c + 90.0; // one line of points
    direction1 = {std::cos(c * kPi / 180.0), std::sin(c * kPi / 180.0)};
    direction2 = {std::cos(d * kPi / 180.0), std::sin(d * kPi / 180.0)};
    double e1 = 0, e2 = 0;
    spacing1 = getSpacing(direction1, direction2, e1);
    if (spacing1 < 0) return 0;
    spacing2 = getSpacing(direction2, direction1, e2);
    if (spacing2 < 0) return 0;
    // Allows four steps per instance in each direction. With 4 instances the limit is 16, so an
    // extent of 100 at spacing 5 (20 steps) is refused as not being a real grid.
    const double limit = 4.0 * n;
    for (const auto& [s, e] : {std::pair{spacing1, e1}, std::pair{spacing2, e2}})
        if (s > 0 && (s < 1e-6 || e / s > limit)) return 0;
    count1 = static_cast<int32_t>(spacing1 > 0 ? e1 / spacing1 + 0.5 : 0.0) + 1;
    count2 = static_cast<int32_t>(spacing2 > 0 ? e2 / spacing2 + 0.5 : 0.0) + 1;
    // The count is one more than the number of steps, so a ratio of exactly 16 passes the check
    // above and is refused here with 17.
    if (count1 > limit || count2 > limit) return 0;
    found = 1;
    return 1;
}

bool featPatternGeomLinearC::getInstanceIndices(std::vector<int32_t>& out) const {
    out.assign(1, 0);
    if (points.empty()) return true;
    const vectorC2d<double> o = points[0];
    for (size_t k = points.size(); k-- > 1;) {
        const double u = std::fabs(Along(o, direction1, points[k], direction2));
        const double v = std::fabs(Along(o, direction2, points[k], direction1));
        const int32_t i = spacing1 != 0.0 ? Index(u / spacing1 + 0.5) : 0;
        const int32_t k2 = spacing2 != 0.0 ? Index(v / spacing2 + 0.5) : 0;
        // Numbers the grid row by row: with count1 = 4, the point two steps along direction1 and
        // one along direction2 gets 2 + 1 * 4 = 6. The 64-bit product cannot overflow before it is
        // capped.
        out.push_back(static_cast<int32_t>(std::min<int64_t>(int64_t{i} + int64_t{k2} * count1, 2147483647)));
    }
    std::sort(out.begin(), out.end());
    return true;
}

bool featPatternGeomLinearC::isComplete(const std::vector<int32_t>* indices) const {
    std::vector<int32_t> own;
    if (!indices) {
        getInstanceIndices(own);
        indices = &own;
    }
    // The indices are not compared with count1 * count2: a grid of 3 by 2 that lacks just its last
    // place has 0 to 4 and passes, while one lacking index 1 fails.
    return Consecutive(*indices);
}
