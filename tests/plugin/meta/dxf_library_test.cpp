// Real drawings made elsewhere: every DXF file of Debian's librecad-data, converted by dxflib into
// neutral model drawings. Each must round-trip through the text form, undo its conversions, and keep
// its figure update honest: the fitted shapes lie within the fit's tolerance of the ellipses and
// point curves they replace (64 samples per shape), hatch loops stay closed, and figure boxes equal
// the entities' analytic boxes within the polyline error of the box.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/tree_compare.h"
#include "tests/support/dxf_to_meta.h"

#include "plugin/meta/m2d/document.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using wq5test::CompareTrees;
using wq5test::ModelTest;

// Runs the DXF files of a folder through CheckFile, which converts a file once and then loads
// fresh copies from its text for its groups of checks. For each figure it first records the exact
// box of the items and tessellates the curves into a scratch container, comparing pieces and
// curves in both directions. After that it updates the document, so the count returned, the figure
// boxes and the hatch loops can be held against what was recorded. Curve, Samples and
// PieceDistance supply the geometry, and Totals gathers numbers for the printed summary.
constexpr double kPi = 3.14159265358979323846;
const std::filesystem::path kLibrecad = "/usr/share/librecad";

// Starts inverted, so the first point added sets both corners, and a box without points is
// recognised by lo.x > hi.x.
struct Box {
    vectorC2d<double> lo{1e300, 1e300}, hi{-1e300, -1e300};
    void add(const vectorC2d<double>& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bool empty() const { return lo.x > hi.x; }
};

// The curve a selected shape stands for, and the distance of a point from it.
class Curve {
public:
    // Point curves keep their points; ellipse angles are turned into radians. An arc whose end
    // lies before its start gets a full turn added: 270 to 90 degrees becomes 270 to 450, so the
    // searches below have a range that runs upwards.
    explicit Curve(metaTreePtrT node) : node_(node) {
        const metaObjectC view(node, 0);
        if (view.isNamed("ICRV2D")) {
            mBaseIntCrv2dC(node, 0).getPointList().getPoints(points_);
            polyline_ = true;
        } else {
            const mBaseEllipseArc2dC e(node, 0);
            c_ = e.getCenter();
            a_ = e.getRadius1();
            b_ = e.getRadius2();
            theta_ = e.getAngle() * kPi / 180;
            if (view.isNamed("ELLIPSEARC")) {
                t1_ = e.getStartParam() * kPi / 180;
                t2_ = e.getEndParam() * kPi / 180;
                if (t1_ > t2_) t2_ += 2 * kPi;
            } else {
                t1_ = 0, t2_ = 2 * kPi;
            }
        }
    }

    double distance(const vectorC2d<double>& p) const {
        if (polyline_) return distance(p, 0, points_.count() - 1);
        // Near the curve the point's eccentric angle is close to its foot's: a local search around it.
        const vectorC2d<double> d = p - c_;
        // Turns the offset back by theta_, so lx runs along the first radius and ly along the
        // second.
        const double lx = d.x * std::cos(theta_) + d.y * std::sin(theta_);
        const double ly = -d.x * std::sin(theta_) + d.y * std::cos(theta_);
        // Dividing by the radii turns the ellipse into a unit circle, where atan2 gives the
        // eccentric angle. A zero radius is left out to avoid dividing by it.
        double guess = std::atan2(b_ > 0 ? ly / b_ : 0, a_ > 0 ? lx / a_ : 0);
        // Shifts the guess by full turns into t1_..t2_ where possible: for an arc from 270 to 450
        // degrees, 10 becomes 370.
        while (guess < t1_)
            guess += 2 * kPi;
        while (guess > t2_ + 1e-12 && guess - 2 * kPi >= t1_ - 1e-12)
            guess -= 2 * kPi;
        // The end points cover arcs whose nearest point is an end, and remain the answer when the
        // guess lies so far outside that the window below is empty.
        double best = std::min(length(p - at(t1_)), length(p - at(t2_)));
        double lo = std::max(t1_, guess - 0.05), hi = std::min(t2_, guess + 0.05);
        if (lo < hi) {
            // Each pass keeps two thirds of the window, so 80 passes shrink its 0.1 radians below
            // double precision. The method relies on a single minimum in the window.
            for (int k = 0; k < 80; ++k) {
                const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                if (length(p - at(m1)) < length(p - at(m2)))
                    hi = m2;
                else
                    lo = m1;
            }
            best = std::min(best, length(p - at((lo + hi) / 2)));
        }
        return best;
    }

    // The distance to the segments first..last of a point curve.
    double distance(const vectorC2d<double>& p, int64_t first, int64_t last) const {
        // The range is cut to the segments there are, so callers may pass one too many on either
        // side. A lone point has no segment and is measured directly; an empty list gives 1e300.
        double best = 1e300;
        first = std::max<int64_t>(0, first);
        last = std::min<int64_t>(points_.count() - 1, last);
        for (int64_t i = first; i < last; ++i)
            best = std::min(best, SegmentDistance(p, points_.at(i), points_.at(i + 1)));
        return points_.count() == 1 ? length(p - points_.at(0)) : best;
    }

private:
    static double SegmentDistance(const vectorC2d<double>& p, const vectorC2d<double>& a,
                                  const vectorC2d<double>& b) {
        const vectorC2d<double> d = b - a;
        const double l2 = dot(d, d);
        // t is the foot's place along the segment, held to 0..1 so points beyond an end are
        // measured to that end: from (0,0) to (4,0), the point (7,4) gives 28/16, cut to 1, and
        // distance 5. A zero length takes t = 0.
        const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
        return length(p - (a + t * d));
    }
    vectorC2d<double> at(double t) const {
        const double x = a_ * std::cos(t), y = b_ * std::sin(t);
        return {c_.x + x * std::cos(theta_) - y * std::sin(theta_),
                c_.y + x * std::sin(theta_) + y * std::cos(theta_)};
    }

    metaTreePtrT node_;
    bool polyline_ = false;
    point2dListT points_;
    vectorC2d<double> c_;
    double a_ = 0, b_ = 0, theta_ = 0, t1_ = 0, t2_ = 0;
};

// 64 samples along a fitted shape.
std::vector<vectorC2d<double>> Samples(metaTreePtrT shape) {
    std::vector<vectorC2d<double>> out;
    const metaObjectC view(shape, 0);
    if (view.isNamed("LINE")) {
        // Dividing by 63 puts the first and the last of the 64 samples on the end points.
        const mBaseLine2dC l(shape, 0);
        for (int i = 0; i < 64; ++i)
            out.push_back(l.getStartPoint() + (i / 63.0) * (l.getEndPoint() - l.getStartPoint()));
    } else if (view.isNamed("ARC")) {
        const mBaseArc2dC a(shape, 0);
        double from = 0, to = 0;
        a.getOrderedAngles(from, to);
        const vectorC2d<double> c = a.getCenter();
        const double r = a.getRadius();
        for (int i = 0; i < 64; ++i) {
            const double t = (from + (to - from) * i / 63.0) * kPi / 180;
            out.push_back(c + r * vectorC2d<double>{std::cos(t), std::sin(t)});
        }
    } else if (view.isNamed("CIRCLE")) {
        const mBaseCircle2dC c(shape, 0);
        // A circle closes on itself, so the step is 1/64 of a turn and no point comes twice.
        for (int i = 0; i < 64; ++i)
            out.push_back(c.getCenter() +
                          c.getRadius() * vectorC2d<double>{std::cos(i * kPi / 32), std::sin(i * kPi / 32)});
    }
    return out;
}

// The distance of a point from a fitted line, arc or circle.
double PieceDistance(metaTreePtrT shape, const vectorC2d<double>& p) {
    const metaObjectC view(shape, 0);
    if (view.isNamed("LINE")) {
        const mBaseLine2dC l(shape, 0);
        const vectorC2d<double> a = l.getStartPoint(), d = l.getEndPoint() - a;
        const double l2 = dot(d, d);
        const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
        return length(p - (a + t * d));
    }
    if (view.isNamed("CIRCLE")) {
        const mBaseCircle2dC c(shape, 0);
        return std::fabs(length(p - c.getCenter()) - c.getRadius());
    }
    // Whatever is neither line nor circle is read as an arc, so the function is for fitted pieces
    // and not for ellipses or point curves.
    const mBaseArc2dC a(shape, 0);
    double from = 0, to = 0;
    a.getOrderedAngles(from, to);
    const vectorC2d<double> c = a.getCenter();
    // The angle is raised by full turns to reach the sweep: with a sweep from 350 to 370 degrees,
    // a point at 5 becomes 365 and is measured radially. Outside the sweep the nearer end point
    // counts.
    double angle = std::atan2(p.y - c.y, p.x - c.x) * 180 / kPi;
    while (angle < from)
        angle += 360;
    if (angle <= to) return std::fabs(length(p - c) - a.getRadius());
    return std::min(length(p - a.getStartPoint()), length(p - a.getEndPoint()));
}

// The analytic box of an entity and the error of the model's own box of what replaces it.
void AnalyticBox(metaTreePtrT shape, Box& box, double& slack) {
    // Both results gather over a figure's items: the box grows and slack keeps the largest error.
    // For a 5-degree chord that error is r * (1 - cos 2.5 degrees), about 0.095 for a radius of
    // 100.
    const metaObjectC view(shape, 0);
    // An arc's extremes lie at its ends or where it crosses an axis direction: a sweep from 30 to
    // 200 degrees adds the points at 90 and 180.
    const auto arcBox = [&](const vectorC2d<double>& c, double r, double from, double to) {
        for (double a : {from, to})
            box.add(c + r * vectorC2d<double>{std::cos(a * kPi / 180), std::sin(a * kPi / 180)});
        for (double k = std::ceil(from / 90); k * 90 <= to; ++k)
            box.add(c + r * vectorC2d<double>{std::cos(k * kPi / 2), std::sin(k * kPi / 2)});
        // The model boxes arcs by their 5-degree polylines.
        slack = std::max(slack, r * (1 - std::cos(kPi / 72)));
    };
    if (view.isNamed("LINE")) {
        const mBaseLine2dC l(shape, 0);
        box.add(l.getStartPoint());
        box.add(l.getEndPoint());
    } else if (view.isNamed("ARC")) {
        const mBaseArc2dC a(shape, 0);
        double from = 0, to = 0;
        a.getOrderedAngles(from, to);
        arcBox(a.getCenter(), a.getRadius(), from, to);
    } else if (view.isNamed("CIRCLE")) {
        const mBaseCircle2dC c(shape, 0);
        arcBox(c.getCenter(), c.getRadius(), 0, 360);
    } else if (view.isNamed("ELLIPSE") || view.isNamed("ELLIPSEARC")) {
        const mBaseEllipseArc2dC e(shape, 0);
        const double a = e.getRadius1(), b = e.getRadius2(), th = e.getAngle() * kPi / 180;
        double t1 = 0, t2 = 2 * kPi;
        if (view.isNamed("ELLIPSEARC")) {
            t1 = e.getStartParam() * kPi / 180, t2 = e.getEndParam() * kPi / 180;
            if (t1 > t2) t2 += 2 * kPi;
        }
        const auto at = [&](double t) {
            const double x = a * std::cos(t), y = b * std::sin(t);
            return e.getCenter() + vectorC2d<double>{x * std::cos(th) - y * std::sin(th),
                                                     x * std::sin(th) + y * std::cos(th)};
        };
        box.add(at(t1));
        box.add(at(t2));
        // Where x or y is extreme: tan t = -b tan(th) / a, and tan t = b / (a tan th).
        for (double base : {std::atan2(-b * std::sin(th), a * std::cos(th)),
                            std::atan2(b * std::cos(th), a * std::sin(th))})
            for (int k = -4; k <= 4; ++k) {
                // Each base gives one extreme and the opposite one lies pi further on, so stepping
                // by pi meets both, also when the range runs past 360 degrees.
                const double t = base + k * kPi;
                if (t >= t1 && t <= t2) box.add(at(t));
            }
        slack = std::max(slack, std::max(a, b) * (1 - std::cos(kPi / 72)));
    } else if (view.isNamed("ICRV2D")) {
        point2dListT points;
        mBaseIntCrv2dC(shape, 0).getPointList().getPoints(points);
        for (int64_t i = 0; i < points.count(); ++i)
            box.add(points.at(i));
    }
}

// Every end point of a loop's open shapes meets another end point.
bool LoopClosed(const m2dHatchLoopShapeListC& geometry, double eps) {
    // Holds the ends of the open shapes; an empty loop, or one made of circles and ellipses alone,
    // counts as closed.
    std::vector<vectorC2d<double>> ends;
    for (int32_t i = 0; i < geometry.count(); ++i) {
        mBaseShape2dC shape(geometry.at(i), 0);
        if (shape.isNamed("CIRCLE") || shape.isNamed("ELLIPSE")) continue;
        vectorC2d<double> a, b;
        if (!shape.getEndPoints(a, b)) return false;
        ends.push_back(a);
        ends.push_back(b);
    }
    for (size_t i = 0; i < ends.size(); ++i) {
        bool met = false;
        // j != i keeps an end from meeting itself, while the two ends of one shape may meet each
        // other, as in a full-turn arc.
        for (size_t j = 0; j < ends.size() && !met; ++j)
            met =
                j != i && std::fabs(ends[i].x - ends[j].x) <= eps && std::fabs(ends[i].y - ends[j].y) <= eps;
        if (!met) return false;
    }
    return true;
}

struct Totals {
    int files = 0, figures = 0, fitted = 0, loops = 0, openBefore = 0;
    double worstFit = 0, worstMissed = 0;
    std::map<std::string, int> skipped;
};

class LibrecadTest : public ModelTest, public ::testing::WithParamInterface<std::string> {
public:
    metaObjectC Load(const std::string& text) {
        return metaObjectC(mzComStringC::fromUtf8(text.c_str()), 1, 1);
    }

    void CheckFile(const std::filesystem::path& file, Totals& totals);
};

// A failed ASSERT leaves this function but not the test, so the caller goes on to the next file
// after a conversion that fails.
void LibrecadTest::CheckFile(const std::filesystem::path& file, Totals& totals) {
    SCOPED_TRACE(file.string());
    wq5test::DxfConversion conversion;
    ASSERT_TRUE(wq5test::ConvertDxf(file.string(), conversion));
    const metaObjectC drawing(conversion.drawing, 1);
    ++totals.files;
    totals.figures += conversion.figures;
    for (const auto& [kind, n] : conversion.skipped)
        totals.skipped[kind] += n;

    // Round trips in both layouts.
    const std::string indented = drawing.toText(1, 1).toUtf8(), flat = drawing.toText(1, 0).toUtf8();
    // Reading back and writing again has to give the same text. The trees are compared as well,
    // with a tolerance of 0, since equal text alone would not show a loss that happens on writing.
    const metaObjectC again = Load(indented), againFlat = Load(flat);
    EXPECT_EQ(again.toText(1, 1).toUtf8(), indented);
    EXPECT_EQ(againFlat.toText(1, 0).toUtf8(), flat);
    EXPECT_EQ(CompareTrees(api, again.getNode(), drawing.getNode(), 0), "");
    EXPECT_EQ(CompareTrees(api, againFlat.getNode(), drawing.getNode(), 0), "");

    // Conversions that undo each other.
    metaObjectC reference = Load(indented);
    // The reference goes through scale too, with factor 1, so that whatever scale itself rewrites
    // is the same on both sides and the factors alone are compared.
    m2dDocumentC(reference.getNode(), 0).scale(1);
    {
        metaObjectC doc = Load(indented);
        m2dDocumentC d(doc.getNode(), 0);
        // 2 and 0.5 are exact in binary, while 25.4 below is not, so the way back can leave
        // rounding errors, hence 1e-12 instead of 0.
        d.scale(2);
        d.scale(0.5);
        EXPECT_EQ(CompareTrees(api, reference.getNode(), doc.getNode(), 1e-12), "") << "scale";
        d.setUnitBase(25.4);
        d.setUnitBase(1);
        EXPECT_EQ(CompareTrees(api, reference.getNode(), doc.getNode(), 1e-12), "") << "unit base";
    }

    // The update, shape by shape, against the curves it replaces.
    tagListT tags;
    // These are the same three kinds the loop below picks by tag. The two have to agree, or
    // expected would not match the count update returns.
    for (const char* t : {"ELLIPSE", "ELLIPSEARC", "ICRV2D"})
        tags.push(mzComStringC(t));
    metaObjectC doc = Load(indented);
    const m2dDrawingItemsC figures = m2dDrawingC(doc.getNode(), 0).getItems();
    std::vector<Box> boxes;
    std::vector<double> slacks;
    int32_t expected = 0;
    for (int32_t f = 0; f < figures.countFigures(); ++f) {
        const m2dFigurItemsC items = figures.getFigure(f).getItems();
        Box box;
        double slack = 1e-5;
        for (int32_t i = 0; i < items.count(); ++i) {
            metaTreePtrT item = items.at(i);
            AnalyticBox(item, box, slack);
            const std::string tag = Name(item);
            if (tag != "ELLIPSE" && tag != "ELLIPSEARC" && tag != "ICRV2D") continue;
            // The pieces go to a separate container, so the figure's items keep their numbers
            // during the loop and doc stays as loaded until update.
            mBaseShapes2dC scratch(metaObjectC::createNamed("OUT", 1));
            const int32_t made =
                mBaseShape2dC(item, 0).tessellate(kFigureUpdateStep, kFigureUpdateTolerance, scratch);
            expected += made;
            // The fit keeps every polyline point within its tolerance of the piece that covers it;
            // between the points the pieces stay within that tolerance of the curve, plus what the
            // polyline itself misses: its chords' distance from an ellipse, or the pieces' bulge over
            // a point curve's chords. Each piece covers the points from its start to the next start.
            const Curve curve(item);
            const bool pointCurve = tag == "ICRV2D";
            point2dListT points;
            // Taken with the step the fit was given, so pieces start on these very points, which
            // the exact comparison below relies on.
            mBaseShape2dC(item, 0).polylinePoints(points, kFigureUpdateStep);
            std::vector<int64_t> starts;
            int64_t v = 0;
            for (int32_t k = 0; k < scratch.count(); ++k) {
                vectorC2d<double> a, b;
                mBaseShape2dC piece(scratch.at(k), 0);
                if (!piece.isNamed("CIRCLE")) piece.getEndPoints(a, b);
                // v is not reset between pieces: they follow the curve in order, and a point that
                // occurs twice is then matched in sequence.
                while (v < points.count() && !piece.isNamed("CIRCLE") && !(points.at(v) == a))
                    ++v;
                starts.push_back(piece.isNamed("CIRCLE") ? 0 : v);
            }
            // Closes the last piece's range. With 31 points and pieces starting at 0, 7 and 19,
            // starts is 0, 7, 19, 30 and the second piece covers 7 to 19.
            starts.push_back(points.count() - 1);
            double missed = 0;
            for (int32_t k = 0; k < scratch.count(); ++k) {
                const int64_t first = starts[static_cast<size_t>(k)];
                const int64_t last =
                    scratch.isNamed("CIRCLE") || mBaseShape2dC(scratch.at(k), 0).isNamed("CIRCLE")
                        ? points.count() - 1
                        : std::max(first, starts[static_cast<size_t>(k) + 1]);
                // The last point is included, so a point where two pieces join is checked against
                // both.
                for (int64_t w = first; w <= last; ++w) {
                    EXPECT_LE(PieceDistance(scratch.at(k), points.at(w)), kFigureUpdateTolerance * (1 + 1e-6))
                        << tag << " point " << w;
                    if (w < last) {
                        // A chord departs most from its curve near the middle, so the midpoint is
                        // sampled. For a point curve the chord is the curve, so there the piece's
                        // distance from the chord is measured.
                        const vectorC2d<double> mid = 0.5 * (points.at(w) + points.at(w + 1));
                        missed = std::max(missed, pointCurve ? PieceDistance(scratch.at(k), mid)
                                                             : curve.distance(mid));
                    }
                }
            }
            totals.worstMissed = std::max(totals.worstMissed, missed);
            // A point curve's box is that of its points; what replaces it may bulge beyond them.
            if (pointCurve) slack = std::max(slack, missed + kFigureUpdateTolerance);
            for (int32_t k = 0; k < scratch.count(); ++k) {
                // The range is widened by one segment on each side, 6 to 20 for a piece covering 7
                // to 19. Searching the whole curve instead could hide a misfit where the curve
                // passes near itself.
                const int64_t first = starts[static_cast<size_t>(k)] - 1,
                              last = starts[static_cast<size_t>(k) + 1] + 1;
                for (const auto& p : Samples(scratch.at(k))) {
                    const double d = pointCurve && !mBaseShape2dC(scratch.at(k), 0).isNamed("CIRCLE")
                                         ? curve.distance(p, first, last)
                                         : curve.distance(p);
                    totals.worstFit = std::max(totals.worstFit, d);
                    EXPECT_LE(d, kFigureUpdateTolerance + missed + 1e-12)
                        << tag << " item " << i << " piece " << k;
                }
            }
            ++totals.fitted;
        }
        // One entry per figure, also for one without items, so both lists can be indexed by figure
        // number after the update.
        boxes.push_back(box);
        slacks.push_back(slack);
    }
    for (int32_t f = 0; f < figures.countFigures(); ++f) {
        const m2dHatchesC hatches = figures.getFigure(f).getHatches();
        for (int32_t h = 0; h < hatches.countHatches(); ++h)
            for (int32_t l = 0; l < hatches.getHatch(h).getLoops().countLoops(); ++l)
                if (!LoopClosed(hatches.getHatch(h).getLoops().getLoop(l).getGeometry(), 1e-9))
                    ++totals.openBefore;
    }
    // The measurements of the original curves have to be finished by now, as this call replaces
    // them in doc.
    EXPECT_EQ(m2dDocumentC(doc.getNode(), 0).update(0, tags), expected);
    for (int32_t f = 0; f < figures.countFigures(); ++f) {
        const m2dFigureC figure = figures.getFigure(f);
        vectorC2d<double> lo, hi;
        if (figure.getItems().boundingBox(lo, hi) && !boxes[static_cast<size_t>(f)].empty()) {
            const Box& want = boxes[static_cast<size_t>(f)];
            // The second term is a rounding allowance that grows with the coordinates: an upper
            // corner at (300, 200) adds 5e-7 to the slack.
            const double eps = slacks[static_cast<size_t>(f)] +
                               1e-9 * std::max(1.0, std::fabs(want.hi.x) + std::fabs(want.hi.y));
            EXPECT_NEAR(lo.x, want.lo.x, eps) << "figure " << f;
            EXPECT_NEAR(lo.y, want.lo.y, eps) << "figure " << f;
            EXPECT_NEAR(hi.x, want.hi.x, eps) << "figure " << f;
            EXPECT_NEAR(hi.y, want.hi.y, eps) << "figure " << f;
        }
        const m2dHatchesC hatches = figure.getHatches();
        for (int32_t h = 0; h < hatches.countHatches(); ++h) {
            const m2dHatchLoopsC loops = hatches.getHatch(h).getLoops();
            for (int32_t l = 0; l < loops.countLoops(); ++l) {
                ++totals.loops;
                EXPECT_TRUE(LoopClosed(loops.getLoop(l).getGeometry(), 1e-9))
                    << "hatch " << h << " loop " << l;
            }
        }
    }
}

TEST_P(LibrecadTest, EveryDrawingConvertsAndUpdatesWithinTolerance) {
    const std::filesystem::path folder = kLibrecad / GetParam();
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "librecad-data is missing (make deps installs it)";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".dxf") files.push_back(entry.path());
    // Directory iteration has no set order; sorting keeps the order of the checks the same from
    // run to run.
    std::sort(files.begin(), files.end());
    // Without this a folder with no drawings would pass with nothing checked.
    ASSERT_FALSE(files.empty());
    Totals totals;
    for (const auto& file : files)
        CheckFile(file, totals);
    std::string skipped;
    for (const auto& [kind, n] : totals.skipped)
        skipped += " " + kind + "=" + std::to_string(n);
    RecordProperty("summary", std::to_string(totals.files) + " files");
    std::printf(
        "[ summary  ] %s: %d files, %d figures, %d fitted shapes (worst distance %.3g), %d hatch loops "
        "(%d open before the update), polylines off their curves by up to %.3g, skipped:%s\n",
        GetParam().c_str(), totals.files, totals.figures, totals.fitted, totals.worstFit, totals.loops,
        totals.openBefore, totals.worstMissed, skipped.c_str());
}

INSTANTIATE_TEST_SUITE_P(Folders, LibrecadTest,
                         ::testing::Values("library/algoritm", "library/block", "library/elektro",
                                           "library/kinetics", "library/misc", "library/plan",
                                           "library/power_station", "library/sheets", "library/templates",
                                           "patterns"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "library/block" becomes "library_block".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

} // namespace
