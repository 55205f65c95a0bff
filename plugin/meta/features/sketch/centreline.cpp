// Centre-line operations of sketches (lines on the revolution axis) and the 2D helpers of the
// sketch geometry.
#include "plugin/meta/features/sketch/sketch.h"

#include <cmath>
#include <vector>

namespace {

// The result is the signed area spanned by a and b, zero when they are parallel and positive when
// b lies counter-clockwise of a; the solvers below divide by it.
double Cross(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return a.x * b.y - a.y * b.x;
}

// The axis of a sketch's centre line: start and unit direction; false without a centre line or for
// one of no length (its direction would be no number).
bool AxisOf(const m3dSketchBaseC& sketch, vectorC2d<double>& start, vectorC2d<double>& unit) {
    if (!sketch.hasCenterLine()) return false;
    vectorC2d<double> end;
    if (!sketch.getCenterLineEnds(start, end)) return false;
    const double l = length(end - start);
    // The negated comparison also turns away a length that is NaN.
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    unit = (end - start) * (1.0 / l);
    return true;
}

// u must have length 1, as the dot product is taken directly as the distance along the axis. The
// foot lies on the endless line: with s (0,0), u (1,0) and p (3,4) it is (3,0) and the result is
// 4.
double DistanceToAxis(const vectorC2d<double>& p, const vectorC2d<double>& s, const vectorC2d<double>& u,
                      vectorC2d<double>& foot) {
    foot = s + u * dot(p - s, u);
    return length(p - foot);
}

// Only the start is measured, since the parallel test vouches for the other end. A line of no
// length passes that test, so its start alone decides.
bool OnAxis(const mBaseLine2dC& line, const vectorC2d<double>& s, const vectorC2d<double>& u) {
    const vectorC2d<double> a = line.getStartPoint(), b = line.getEndPoint();
    if (!areParallel2d(b - a, u)) return false;
    vectorC2d<double> foot;
    return DistanceToAxis(a, s, u, foot) <= 1e-8;
}

// Taking the nodes into a list first lets callers change or remove children while they walk it.
std::vector<metaTreePtrT> Children(metaTreePtrT parent) {
    std::vector<metaTreePtrT> out;
    const metaObjectC node(parent, 0);
    const int32_t n = node.getChildCount();
    for (int32_t i = 0; i < n; ++i)
        out.push_back(node.findChildByNumber(i));
    return out;
}

} // namespace

// Opposite directions count as parallel, and so does a vector of no length. The tolerance is on
// the cosine, which allows an angle of about 1.4e-5 radians.
int32_t areParallel2d(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    const double la = length(a), lb = length(b);
    if (la == 0.0 || lb == 0.0) return 1;
    return std::fabs(1.0 - std::fabs(dot(a, b)) / (la * lb)) <= 1e-10 ? 1 : 0;
}

double projectPointOnLine2d(const vectorC2d<double>& p, const vectorC2d<double>& a,
                            const vectorC2d<double>& b, vectorC2d<double>& foot) {
    const double l = length(b - a);
    // When a and b coincide the zero direction makes a the foot, and the result is the distance to
    // a.
    const vectorC2d<double> u = l > 0.0 ? (b - a) * (1.0 / l) : vectorC2d<double>{0.0, 0.0};
    foot = a + u * dot(p - a, u);
    return length(p - foot);
}

// Each coordinate is compared by itself, so with tolerance 0.1 the points (0,0) and (0.1,0.1) are
// equal though 0.14 apart.
int32_t pointsEqual2d(const vectorC2d<double>& a, const vectorC2d<double>& b, double tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance ? 1 : 0;
}

int32_t circleCenterThroughPoints2d(const vectorC2d<double>& p1, const vectorC2d<double>& p2,
                                    const vectorC2d<double>& p3, vectorC2d<double>& centre) {
    const vectorC2d<double> d1 = p2 - p1, d2 = p3 - p2;
    const vectorC2d<double> n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    // The centre is where the perpendicular bisectors of the two chords meet. For (1,0), (0,1),
    // (-1,0) the normals are (-1,-1) and (1,-1), c is 2, the factor is 0.5, and (0.5,0.5) moves to
    // (0,0).
    const double c = Cross(n1, n2);
    // Collinear or coinciding points have no single centre; the output is then left untouched.
    if (!(std::fabs(c) >= 1e-16)) return 0;
    const vectorC2d<double> m1 = (p1 + p2) * 0.5, m2 = (p2 + p3) * 0.5;
    centre = m1 + n1 * (Cross(m2 - m1, n2) / c);
    return 1;
}

// Both lines are endless, so the point may lie outside either segment. Parallel lines give 0 and
// leave out unchanged.
int32_t intersectLines2d(const vectorC2d<double>& p, const vectorC2d<double>& q, const vectorC2d<double>& r,
                         const vectorC2d<double>& s, vectorC2d<double>& out) {
    const vectorC2d<double> c = q - p, d = s - r;
    const double x = Cross(c, d);
    if (!(std::fabs(x) >= 1e-16)) return 0;
    out = p + c * (Cross(r - p, d) / x);
    return 1;
}

void sortAscending(double* values, int32_t count) {
    if (count <= 0) return;
    int32_t h = 1;
    // Shell sort with gaps 1, 4, 13 and so on: 100 values start at 13, then 4, then 1, while fewer
    // than 18 get a plain insertion sort. The last pass must have gap 1 to finish the order.
    if (count / 9 >= 2)
        for (h = 4; h < count / 9; h = 3 * h + 1) {
        }
    for (; h >= 1; h /= 3)
        for (int32_t i = h; i < count; ++i) {
            const double v = values[i];
            int32_t j = i;
            for (; j >= h && values[j - h] > v; j -= h)
                values[j] = values[j - h];
            values[j] = v;
        }
}

int32_t m3dSketchBaseC::isLineOnCenterLine(const mBaseLine2dC& line) const {
    vectorC2d<double> s, u;
    if (!AxisOf(*this, s, u) || !line.getNode()) return 0;
    return OnAxis(line, s, u) ? 1 : 0;
}

pageMemC<m3dLineC> m3dSketchBaseC::collectLinesOnCenterLine() const {
    pageMemC<m3dLineC> out;
    vectorC2d<double> s, u;
    if (!AxisOf(*this, s, u)) return out;
    for (int32_t i = 0; i < getLoopCount(); ++i)
        for (metaTreePtrT child : Children(getLoop(i).getNode())) {
            if (!metaObjectC(child, 0).isNamed("LINE")) continue;
            const m3dLineC line(child, 0);
            if (OnAxis(line, s, u)) out.push(line);
        }
    return out;
}

int32_t m3dSketchBaseC::snapLinesToCenterLine(double tolerance) const {
    vectorC2d<double> s, u;
    if (!AxisOf(*this, s, u)) return 1;
    for (int32_t i = 0; i < getLoopCount(); ++i)
        for (metaTreePtrT child : Children(getLoop(i).getNode())) {
            if (!metaObjectC(child, 0).isNamed("LINE")) continue;
            mBaseLine2dC line(child, 0);
            vectorC2d<double> a = line.getStartPoint(), b = line.getEndPoint(), fa, fb;
            const double da = DistanceToAxis(a, s, u, fa), db = DistanceToAxis(b, s, u, fb);
            // Each end is judged alone, so one may move while the other stays. The comparison is
            // strict: tolerance 0 moves nothing.
            if (tolerance > da) a = fa;
            if (tolerance > db) b = fb;
            line.setEndPoints(a, b);
        }
    return 1;
}

int32_t m3dSketchBaseC::rotateLoopsToCenterLine(double tolerance) const {
    vectorC2d<double> s, u;
    if (!AxisOf(*this, s, u)) return 1;
    for (int32_t i = 0; i < getLoopCount(); ++i) {
        const m3dLoopC loop = getLoop(i);
        const std::vector<metaTreePtrT> children = Children(loop.getNode());
        // The child count stands for no match. Since the search does not stop early, the last line
        // with both ends near the axis wins.
        size_t m = children.size();
        for (size_t j = 0; j < children.size(); ++j) {
            if (!metaObjectC(children[j], 0).isNamed("LINE")) continue;
            const mBaseLine2dC line(children[j], 0);
            vectorC2d<double> foot;
            if (tolerance > DistanceToAxis(line.getStartPoint(), s, u, foot) &&
                tolerance > DistanceToAxis(line.getEndPoint(), s, u, foot))
                m = j;
        }
        if (m == children.size()) continue;
        // Copies in the new order first: the loop's own nodes go before they are appended again.
        std::vector<metaObjectC> copies;
        // The modulo wraps round the end: four children with m 2 are copied in the order 2, 3, 0,
        // 1, so the cyclic sequence is kept.
        for (size_t k = 0; k < children.size(); ++k)
            copies.emplace_back(metaObjectC(children[(m + k) % children.size()], 0).copyNode(1), 1);
        // Stopping at a refused removal prevents an endless loop, as the count would no longer
        // fall.
        while (loop.getChildCount() > 0)
            if (!loop.removeChildByNumber(0)) break;
        for (const metaObjectC& copy : copies)
            loop.appendNode(copy.getNode(), 1);
    }
    return 1;
}
