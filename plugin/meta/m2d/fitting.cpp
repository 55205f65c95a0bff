// Point curves and the fitting of lines, arcs and circles to a polyline.
//
// The fit reads the points once, front to back. A point that the description removes from its working
// copy is one the read position steps over, so each point is looked at a bounded number of times.
//
// An arc grows while each next point lies on the circle through its start, its second point and its
// current end. Beyond that test an arc is accepted only when its segments turn one way and span at
// most kFitMaxSegmentAngleDeg each, and when every point it passes over stays within the tolerance of
// the final arc (the circle moves with its end, so the first test alone lets earlier points drift).
#include "plugin/meta/m2d/m2d_detail.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using m2d_detail::kPi;

bool SamePoint(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return std::fabs(a.x - b.x) <= kPointsEqualEps && std::fabs(a.y - b.y) <= kPointsEqualEps;
}

int Turn(const vectorC2d<double>& a, const vectorC2d<double>& b, const vectorC2d<double>& c) {
    const double z = cross(b - a, c - b);
    return z > 0.0 ? 1 : z < 0.0 ? -1 : 0;
}

// The angle the segment p-q spans at the centre, in degrees.
double SpanDeg(const vectorC2d<double>& centre, const vectorC2d<double>& p, const vectorC2d<double>& q) {
    const vectorC2d<double> u = p - centre, v = q - centre;
    return std::atan2(std::fabs(cross(u, v)), dot(u, v)) * 180.0 / kPi;
}

// The circles through two points A and B have their centres on the bisector of AB: c(s) = M + s n.
// For a point X the centres of the circles that pass within tol of X form an interval of s, so the
// points an arc passes over can be kept within tol of the final arc at a constant cost per point.
class CirclesThrough {
public:
    CirclesThrough(const vectorC2d<double>& a, const vectorC2d<double>& b, double tol)
        : m_(0.5 * (a + b)), n_(withLength(perpendicular(b - a), 1.0)), h2_(dot(b - a, b - a) / 4),
          tol_(tol) {}

    // The centre parameter of the circle through A, B and X (not finite for X on the line AB).
    double through(const vectorC2d<double>& x) const {
        const vectorC2d<double> d = x - m_;
        return (dot(d, d) - h2_) / (2 * dot(n_, d));
    }

    // Narrows [lo, hi] to the circles that pass within tol of X; false when none is left.
    bool keep(const vectorC2d<double>& x) {
        const vectorC2d<double> d = x - m_;
        const double k = dot(d, d) - h2_ - tol_ * tol_, l = dot(n_, d);
        // |k - 2 s l| <= 2 tol r(s), r(s)^2 = h^2 + s^2, squared: a s^2 + b s + c <= 0.
        const double qa = 4 * (l * l - tol_ * tol_), qb = -4 * k * l, qc = k * k - 4 * tol_ * tol_ * h2_;
        if (!(qa > 0)) return true; // X within tol of the line AB: every circle near it qualifies
        const double disc = qb * qb - 4 * qa * qc;
        if (!(disc >= 0)) return false;
        const double root = std::sqrt(disc);
        lo_ = std::max(lo_, (-qb - root) / (2 * qa));
        hi_ = std::min(hi_, (-qb + root) / (2 * qa));
        return lo_ <= hi_;
    }

    bool admits(double s) const { return s >= lo_ && s <= hi_; }

private:
    vectorC2d<double> m_, n_;
    double h2_, tol_;
    double lo_ = -INFINITY, hi_ = INFINITY;
};

// The detached nodes of the fitted shapes, built by the store's links.
class ShapeBuilder {
public:
    explicit ShapeBuilder(metaTreeApi* api) : api_(api) {}

    metaTreePtrT token(const char16_t* name, int32_t length) {
        metaTreePtrT n = nullptr;
        api_->createNameToken(name, length, &n);
        return n;
    }

    // A member holding the values, chained after `previous` (or heading a new chain when null).
    metaTreePtrT member(const char16_t* key, int32_t length, const double* values, int32_t count) {
        metaTreePtrT m = token(key, length);
        if (!m) return nullptr;
        metaTreePtrT head = nullptr, tail = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            metaTreePtrT v = nullptr;
            api_->createDoubleNode(values[i], &v);
            if (!v) break;
            if (tail)
                api_->insertAfter(v, tail);
            else
                head = v;
            tail = v;
        }
        if (head) api_->appendChain(m, head);
        return m;
    }

    metaTreePtrT point(const vectorC2d<double>& p) {
        const double v[2] = {p.x, p.y};
        return member(u"POINT", 5, v, 2);
    }

    // A shape node with its members chained below it.
    metaTreePtrT shape(const char16_t* tag, int32_t length, std::initializer_list<metaTreePtrT> members) {
        metaTreePtrT s = token(tag, length);
        if (!s) return nullptr;
        metaTreePtrT head = nullptr, tail = nullptr;
        for (metaTreePtrT m : members) {
            if (!m) continue;
            if (tail)
                api_->insertAfter(m, tail);
            else
                head = m;
            tail = m;
        }
        if (head) api_->appendChain(s, head);
        return s;
    }

private:
    metaTreeApi* api_;
};

} // namespace

bool isOnArc(const vectorC2d<double>& a, const vectorC2d<double>& b, const vectorC2d<double>& d,
             const vectorC2d<double>& q, double tol) {
    const vectorC2d<double> u = withLength(b - a, 1.0), v = withLength(d - a, 1.0);
    if (dot(u, v) > kCollinearDot) return false;
    vectorC2d<double> c;
    if (!circleCentre(a, b, d, c)) return false;
    const double r = length(b - c);
    return std::fabs(length(q - c) - r) <= tol;
}

int32_t fitPointsToShapes(const point2dListT& in, double tol, metaTreePtrT output) {
    metaTreeApi* api = output ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    const int64_t count = in.count();
    // The working copy is `done` followed by in[r..n): the points before the current piece, then the
    // points not yet passed over.
    std::vector<vectorC2d<double>> done;
    std::vector<int8_t> labels;
    done.reserve(static_cast<size_t>(count));
    labels.reserve(static_cast<size_t>(count));
    int64_t r = 0, n = count;
    const auto at = [&](int64_t k) -> const vectorC2d<double>& { return in.at(r + k); };

    // An arc run starts at the four points from the read position when they lie on one circle, turn
    // one way and no segment spans more than the fixed angle at its centre.
    const auto arcStarts = [&](vectorC2d<double>& centre, int& turn) {
        if (!isOnArc(at(0), at(1), at(2), at(3), tol)) return false;
        turn = Turn(at(0), at(1), at(2));
        if (turn == 0 || Turn(at(1), at(2), at(3)) != turn) return false;
        circleCentre(at(0), at(1), at(2), centre);
        for (int k = 0; k < 3; ++k)
            if (!(SpanDeg(centre, at(k), at(k + 1)) <= kFitMaxSegmentAngleDeg + 1e-9)) return false;
        return true;
    };

    for (;;) {
        if (n - r < 4) {
            for (; r < n; ++r) {
                done.push_back(in.at(r));
                labels.push_back(0);
            }
            break;
        }
        vectorC2d<double> centre;
        int turn = 0;
        CirclesThrough circles(at(0), at(1), tol);
        if (arcStarts(centre, turn) && circles.keep(at(2)) && circles.admits(circles.through(at(3)))) {
            const vectorC2d<double> a = at(0), b = at(1);
            int64_t e = r + 3; // the arc's end: in[r + 2] is passed over
            bool closed = false;
            while (e + 1 < n) {
                const vectorC2d<double>& q = in.at(e + 1);
                if (SamePoint(q, a)) {
                    --n; // the closing point
                    closed = true;
                    break;
                }
                if (!isOnArc(a, b, in.at(e), q, tol)) break;
                if (Turn(in.at(e - 1), in.at(e), q) != turn) break;
                circleCentre(a, b, in.at(e), centre);
                if (!(SpanDeg(centre, in.at(e), q) <= kFitMaxSegmentAngleDeg + 1e-9)) break;
                // The arc through Q must still pass within tol of every point it passes over.
                CirclesThrough narrowed = circles;
                if (!narrowed.keep(in.at(e)) || !narrowed.admits(narrowed.through(q))) break;
                circles = narrowed;
                ++e;
            }
            done.push_back(a);
            done.push_back(b);
            const int8_t label = closed ? 2 : 1;
            labels.push_back(label);
            labels.push_back(label);
            r = e;
            if (closed) break;
            continue;
        }
        if (!labels.empty() && labels.back() == 0) {
            const vectorC2d<double> u = withLength(at(0) - done.back(), 1.0);
            const vectorC2d<double> v = withLength(at(1) - at(0), 1.0);
            if (dot(u, v) > 1.0 - tol / 100.0) {
                ++r; // the previous line now ends at the next point
                continue;
            }
        }
        done.push_back(at(0));
        labels.push_back(0);
        ++r;
    }

    // The working copy in full: what was passed, then what is left.
    const auto point = [&](int64_t k) -> vectorC2d<double> {
        const auto d = static_cast<int64_t>(done.size());
        return k < d ? done[static_cast<size_t>(k)] : in.at(r + (k - d));
    };
    const auto m = static_cast<int64_t>(labels.size());
    if (m - 1 <= 0) return 0;
    ShapeBuilder build(api);
    metaTreePtrT head = nullptr, tail = nullptr;
    int32_t made = 0;
    for (int64_t j = 0; j < m - 1;) {
        metaTreePtrT s = nullptr;
        switch (labels[static_cast<size_t>(j)]) {
        case 0:
            s = build.shape(u"LINE", 4, {build.point(point(j)), build.point(point(j + 1))});
            j += 1;
            break;
        case 1:
            s = build.shape(u"ARC", 3,
                            {build.point(point(j)), build.point(point(j + 1)), build.point(point(j + 2))});
            j += 2;
            break;
        default: {
            vectorC2d<double> c;
            circleCentre(point(j), point(j + 1), point(j + 2), c);
            const double rad = length(c - point(j));
            s = build.shape(u"CIRCLE", 6, {build.point(c), build.member(u"RAD", 3, &rad, 1)});
            j += 2;
            break;
        }
        }
        if (!s) continue;
        ++made;
        if (tail)
            api->insertAfter(s, tail);
        else
            head = s;
        tail = s;
    }
    if (head && api->appendChain(output, head) != metaOk) {
        api->releaseNode(head);
        return 0;
    }
    return made;
}

// ---------------------------------------------------------------------------------------------------
// Point curves.

mBaseIntCrv2dC::mBaseIntCrv2dC(int32_t owned)
    : mBaseIntCrv2dC(metaObjectC::createNamed(tag(), 0).getNode(), owned) {}

void mBaseIntCrv2dC::appendPoint(const vectorC2d<double>& p) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    ShapeBuilder build(api);
    if (metaTreePtrT node = build.point(p))
        if (api->appendChain(getNode(), node) != metaOk) api->releaseNode(node);
}

int32_t mBaseIntCrv2dC::isClosed() const {
    const metaObjListPoint2dContainerC list = getPointList();
    const int32_t n = list.count("POINT");
    if (n < 2) return 0;
    return SamePoint(mObjPoint2dC(list.at(0, "POINT"), 0).getValue(),
                     mObjPoint2dC(list.at(n - 1, "POINT"), 0).getValue())
               ? 1
               : 0;
}

int32_t isClosedPointCurve3d(metaTreePtrT curve) {
    const metaObjListPoint3dContainerC list(curve, 0);
    const int32_t n = list.count("POINT3D");
    if (n < 2) return 0;
    const vectorC3d<double> a = mObjPoint3dC(list.at(0, "POINT3D"), 0).getValue();
    const vectorC3d<double> b = mObjPoint3dC(list.at(n - 1, "POINT3D"), 0).getValue();
    return std::fabs(a.x - b.x) <= kPointsEqualEps && std::fabs(a.y - b.y) <= kPointsEqualEps &&
                   std::fabs(a.z - b.z) <= kPointsEqualEps
               ? 1
               : 0;
}

int32_t mBaseIntCrv2dC::fitShapes(double tolerance, mBaseShapes2dC& output) const {
    if (!getNode()) return 0;
    point2dListT points;
    getPointList().getPoints(points);
    return fitPointsToShapes(points, tolerance, output.getNode());
}

int32_t mBaseIntCrv2dC::boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) {
    point2dListT points;
    getPointList().getPoints(points);
    return boxOfPoints(points, min, max);
}

int32_t mBaseIntCrv2dC::transform(const matrixC3x3<double>& m) {
    getPointList().transformPoints(m);
    return 1;
}

int32_t mBaseIntCrv2dC::polylinePoints(point2dListT& list, double) {
    return getPointList().getPoints(list);
}

int32_t mBaseIntCrv2dC::scale(double factor) {
    getPointList().scalePoints(factor);
    return 1;
}

int32_t mBaseIntCrv2dC::tessellate(double, double tolerance, mBaseShapes2dC& output) {
    return fitShapes(tolerance, output);
}
