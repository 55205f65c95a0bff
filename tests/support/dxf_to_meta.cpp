/*
 * Turns the entity callbacks of dxflib into a tree of named nodes made through metaTreeApi.
 * ConvertDxf clears the result, lets DL_Dxf::in drive a Reader, and takes the root from
 * Reader::finish, which first drops the empty figures. Reader appends shapes to the figure in
 * current_, which a block switches and its end sets back to the drawing's own figure. Polylines
 * and hatches arrive over several callbacks, so their vertices or open nodes wait in members
 * between calls, and the order of the callbacks matters. Builder does the node creation, and the
 * counts go straight into the caller's DxfConversion.
 */
#include "tests/support/dxf_to_meta.h"

#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wq5test {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Bulge arcs of polylines are sampled at most this far apart (radians).
constexpr double kBulgeStep = 0.01;

struct P {
    double x, y;
};

// Pairs each node's creation with its place in the tree. Values are appended in call order, so a
// POINT holds x and then y. The api is borrowed and must outlive the builder.
class Builder {
public:
    explicit Builder(metaTreeApi* api) : api_(api) {}

    metaTreePtrT token(const std::u16string& name) {
        metaTreePtrT n = nullptr;
        api_->createNameToken(name.data(), static_cast<int32_t>(name.size()), &n);
        return n;
    }
    metaTreePtrT child(metaTreePtrT parent, const std::u16string& name) {
        metaTreePtrT n = token(name);
        api_->appendChain(parent, n);
        return n;
    }
    void number(metaTreePtrT member, double v) {
        metaTreePtrT n = nullptr;
        api_->createDoubleNode(v, &n);
        api_->appendChain(member, n);
    }
    void integer(metaTreePtrT member, int32_t v) {
        metaTreePtrT n = nullptr;
        api_->createIntNode(v, &n);
        api_->appendChain(member, n);
    }
    void text(metaTreePtrT member, const std::u16string& t) {
        metaTreePtrT n = nullptr;
        api_->createStringNode(t.data(), static_cast<int32_t>(t.size()), &n);
        api_->appendChain(member, n);
    }
    void point(metaTreePtrT parent, P p) {
        metaTreePtrT m = child(parent, u"POINT");
        number(m, p.x);
        number(m, p.y);
    }
    void value(metaTreePtrT parent, const std::u16string& key, double v) { number(child(parent, key), v); }

    metaTreeApi* api() { return api_; }

private:
    metaTreeApi* api_;
};

// Works byte by byte: a byte from 0x80 up becomes one question mark, so a two-byte UTF-8 letter
// gives two. The loop variable is unsigned because a signed char would make such bytes negative
// and let them pass the test.
std::u16string Wide(const std::string& s) {
    std::u16string w;
    for (unsigned char c : s)
        w += static_cast<char16_t>(c < 0x80 ? c : u'?');
    return w;
}

P Polar(P c, double r, double a) {
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Holds references to the builder and the result, so both must outlive it. The constructor already
// makes the root and the drawing's own figure, so entities outside blocks have a place from the
// first callback on.
class Reader : public DL_CreationAdapter {
public:
    Reader(Builder& b, DxfConversion& out) : b_(b), out_(out) {
        drawing_ = b.token(u"DRAWING");
        b.value(b.child(drawing_, u"DRAWINGPREFS"), u"UNITBASE", 1.0);
        items_ = b.child(drawing_, u"DRAWINGITEMS");
        model_ = newFigure();
        current_ = model_;
    }

    // Call it once, after reading: a second call would add the figures to the count again.
    metaTreePtrT finish() {
        // Figures without content are left out.
        metaTreeApi* api = b_.api();
        for (metaTreePtrT f : figures_) {
            metaTreePtrT items = metaObjectC(f, 0).findChild("FIGURITEMS");
            // newFigure makes FIGURITEMS but no M2DHATCHES, so this lookup can come back empty. A
            // figure stays if either list has a first child, which keeps figures that hold hatches
            // alone.
            metaTreePtrT hatches = metaObjectC(f, 0).findChild("M2DHATCHES");
            metaTreePtrT first = nullptr, firstHatch = nullptr;
            if (items) api->firstChild(items, &first);
            if (hatches) api->firstChild(hatches, &firstHatch);
            if (!first && !firstHatch) {
                metaObjectC(f, 0).unlink(1);
                continue;
            }
            ++out_.figures;
        }
        return drawing_;
    }

    void addBlock(const DL_BlockData&) override { current_ = newFigure(); }
    void endBlock() override { current_ = model_; }

    void addLine(const DL_LineData& d) override {
        metaTreePtrT s = shape(u"LINE");
        b_.point(s, {d.x1, d.y1});
        b_.point(s, {d.x2, d.y2});
    }

    void addArc(const DL_ArcData& d) override {
        const P c = ocs({d.cx, d.cy});
        double a1 = d.angle1 * kPi / 180, a2 = d.angle2 * kPi / 180;
        // fmod keeps the sign of its dividend, so an arc across zero needs the correction below:
        // 350 to 10 degrees gives -340, then 20. Equal angles give 0 and become a full turn.
        double sweep = std::fmod(a2 - a1, 2 * kPi);
        if (sweep <= 0) sweep += 2 * kPi;
        // The points are taken on the arc in object coordinates and mirrored afterwards. Start,
        // middle and end fix the arc by themselves, so a mirrored one needs no separate direction.
        P p0 = ocs(Polar({d.cx, d.cy}, d.radius, a1)),
          p1 = ocs(Polar({d.cx, d.cy}, d.radius, a1 + sweep / 2));
        P p2 = ocs(Polar({d.cx, d.cy}, d.radius, a1 + sweep));
        (void)c;
        metaTreePtrT s = shape(u"ARC");
        b_.point(s, p0);
        b_.point(s, p1);
        b_.point(s, p2);
    }

    void addCircle(const DL_CircleData& d) override {
        metaTreePtrT s = shape(u"CIRCLE");
        b_.point(s, ocs({d.cx, d.cy}));
        b_.value(s, u"RAD", d.radius);
    }

    void addEllipse(const DL_EllipseData& d) override {
        // The major axis comes as a vector from the centre: (3, 4) with ratio 0.5 gives RAD1 5,
        // RAD2 2.5 and ANGLE about 53.13 degrees.
        const double major = std::hypot(d.mx, d.my);
        const double full = std::fabs(d.angle2 - d.angle1 - 2 * kPi) < 1e-9 || d.angle1 == d.angle2;
        double t1 = d.angle1, t2 = d.angle2;
        // DXF gives an ellipse's centre and major axis in world coordinates, so those are not
        // mirrored. A downward extrusion reverses the minor axis, which turns parameter t into -t;
        // swapping the ends keeps the range ascending, so 0 to pi/2 becomes -pi/2 to 0.
        if (extrusionZ() < 0) std::swap(t1, t2), t1 = -t1, t2 = -t2;
        metaTreePtrT s = shape(full ? u"ELLIPSE" : u"ELLIPSEARC");
        b_.point(s, {d.cx, d.cy});
        b_.value(s, u"RAD1", major);
        b_.value(s, u"RAD2", major * d.ratio);
        b_.value(s, u"ANGLE", std::atan2(d.my, d.mx) * 180 / kPi);
        if (!full) {
            b_.value(s, u"ANGLE1", t1 * 180 / kPi);
            b_.value(s, u"ANGLE2", t2 * 180 / kPi);
        }
    }

    void addPolyline(const DL_PolylineData& d) override {
        // Writes out a polyline that is still pending before its vertices are cleared for the new
        // one.
        endPolyline();
        polyline_ = true;
        // Bit 1 of the flags marks a closed polyline; other bits may be set beside it, so 129 is
        // closed and 128 is open.
        closed_ = (d.flags & 1) != 0;
        expected_ = d.number;
        vertices_.clear();
    }
    void addVertex(const DL_VertexData& d) override {
        if (!polyline_) return;
        vertices_.push_back({ocs({d.x, d.y}), d.bulge});
        // A lightweight polyline announces its vertices; an old-style one ends with its sequence.
        if (expected_ > 0 && vertices_.size() == expected_) endPolyline();
    }
    void endSequence() override { endPolyline(); }

    void addText(const DL_TextData& d) override { text(d.ipx, d.ipy, d.height, d.angle, d.text); }
    void addMText(const DL_MTextData& d) override { text(d.ipx, d.ipy, d.height, d.angle, d.text); }

    void addHatch(const DL_HatchData&) override {
        metaTreePtrT hatches = metaObjectC(current_, 0).getChild("M2DHATCHES");
        hatch_ = b_.child(hatches, u"M2DHATCH");
        b_.child(hatch_, u"M2DHATCHLINES");
        loops_ = b_.child(hatch_, u"M2DHATCHLOOPS");
        ++out_.hatches;
    }
    void addHatchLoop(const DL_HatchLoopData&) override {
        // Null until the first hatch has been announced, so a loop before that is ignored;
        // addHatchEdge guards loopGeometry_ in the same way.
        if (!loops_) return;
        loopGeometry_ = b_.child(b_.child(loops_, u"M2DHATCHLOOP"), u"M2DHATCHLOOPGEOM");
        last_ = {};
        haveLast_ = false;
    }
    void addHatchEdge(const DL_HatchEdgeData& e) override {
        if (!loopGeometry_) return;
        if (!e.vertices.empty()) {
            std::vector<Vertex> vs;
            // Entries with fewer than two numbers are dropped, and a missing third number means a
            // straight segment. The boundary is passed on as closed, so the last vertex is joined
            // to the first.
            for (const auto& v : e.vertices)
                if (v.size() >= 2) vs.push_back({{v[0], v[1]}, v.size() > 2 ? v[2] : 0.0});
            pointCurve(loopGeometry_, vs, true);
            return;
        }
        switch (e.type) {
        case 1: {
            metaTreePtrT s = b_.child(loopGeometry_, u"LINE");
            b_.point(s, {e.x1, e.y1});
            b_.point(s, {e.x2, e.y2});
            chain({e.x2, e.y2});
            break;
        }
        case 2: {
            // Angles in radians; a clockwise edge stores them for the mirrored direction.
            double a1 = e.angle1, a2 = e.angle2;
            // A clockwise edge stored as 0 to pi/2 becomes 0 to -pi/2. The sweep stays a positive
            // pi/2 and dir carries the sign, so the points fall at 0, -45 and -90 degrees.
            if (!e.ccw) a1 = -a1, a2 = -a2;
            double sweep = e.ccw ? a2 - a1 : a1 - a2;
            sweep = std::fmod(sweep, 2 * kPi);
            if (sweep <= 0) sweep += 2 * kPi;
            const double dir = e.ccw ? 1 : -1;
            metaTreePtrT s = b_.child(loopGeometry_, u"ARC");
            b_.point(s, Polar({e.cx, e.cy}, e.radius, a1));
            b_.point(s, Polar({e.cx, e.cy}, e.radius, a1 + dir * sweep / 2));
            b_.point(s, Polar({e.cx, e.cy}, e.radius, a1 + dir * sweep));
            chain(Polar({e.cx, e.cy}, e.radius, a1 + dir * sweep));
            break;
        }
        case 3: {
            const double major = std::hypot(e.mx, e.my);
            double t1 = e.angle1, t2 = e.angle2;
            if (!e.ccw) std::swap(t1, t2), t1 = -t1, t2 = -t2;
            metaTreePtrT s = b_.child(loopGeometry_, u"ELLIPSEARC");
            b_.point(s, {e.cx, e.cy});
            b_.value(s, u"RAD1", major);
            b_.value(s, u"RAD2", major * e.ratio);
            b_.value(s, u"ANGLE", std::atan2(e.my, e.mx) * 180 / kPi);
            b_.value(s, u"ANGLE1", t1 * 180 / kPi);
            b_.value(s, u"ANGLE2", t2 * 180 / kPi);
            break;
        }
        default:
            ++out_.skipped["HATCH spline edge"];
            break;
        }
    }

    void addPoint(const DL_PointData&) override { ++out_.skipped["POINT"]; }
    void addXLine(const DL_XLineData&) override { ++out_.skipped["XLINE"]; }
    void addRay(const DL_RayData&) override { ++out_.skipped["RAY"]; }
    void addSpline(const DL_SplineData&) override { ++out_.skipped["SPLINE"]; }
    // Block references are counted but not expanded: a block's contents stand once, in the block's
    // own figure.
    void addInsert(const DL_InsertData&) override { ++out_.skipped["INSERT"]; }
    void addTrace(const DL_TraceData&) override { ++out_.skipped["TRACE"]; }
    void add3dFace(const DL_3dFaceData&) override { ++out_.skipped["3DFACE"]; }
    void addSolid(const DL_SolidData&) override { ++out_.skipped["SOLID"]; }
    void addArcAlignedText(const DL_ArcAlignedTextData&) override { ++out_.skipped["ARCALIGNEDTEXT"]; }
    void addAttribute(const DL_AttributeData&) override { ++out_.skipped["ATTRIB"]; }
    // The dimension callbacks share one key, so the report gives a single total for them.
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override {
        ++out_.skipped["DIMENSION"];
    }
    void addLeader(const DL_LeaderData&) override { ++out_.skipped["LEADER"]; }
    void addImage(const DL_ImageData&) override { ++out_.skipped["IMAGE"]; }

private:
    struct Vertex {
        P p;
        double bulge;
    };

    metaTreePtrT newFigure() {
        metaTreePtrT f = b_.child(items_, u"FIGURE");
        b_.value(b_.child(f, u"FIGUREPREFS"), u"UNITBASE", 1.0);
        b_.child(f, u"FIGURITEMS");
        figures_.push_back(f);
        return f;
    }

    // Counts the shape and returns its empty node under the current figure; the caller then adds
    // the points and values.
    metaTreePtrT shape(const std::u16string& tag) {
        ++out_.shapes;
        return b_.child(metaObjectC(current_, 0).getChild("FIGURITEMS"), tag);
    }

    // Asked anew in each callback, since the extrusion belongs to the entity being read. Without
    // one, the direction counts as upward.
    double extrusionZ() {
        const DL_Extrusion* e = getExtrusion();
        return e && e->getDirection() ? e->getDirection()[2] : 1.0;
    }
    // Object coordinates with a downward extrusion are mirrored in x.
    P ocs(P p) { return extrusionZ() < 0 ? P{-p.x, p.y} : p; }

    void text(double x, double y, double height, double angle, const std::string& t) {
        metaTreePtrT s = shape(u"TEXT");
        b_.text(b_.child(s, u"TEXT"), Wide(t));
        b_.point(s, ocs({x, y}));
        b_.value(s, u"HEIGHT", height);
        b_.value(s, u"TEXTBH", height);
        // An estimated width of 0.7 of the height per byte: height 10 and 5 bytes give 35. Wide
        // makes one character per byte, so the count fits the stored text.
        b_.value(s, u"TEXTBW", height * 0.7 * static_cast<double>(t.size()));
        b_.value(s, u"ANGLE", angle * 180 / kPi);
        b_.integer(b_.child(s, u"TEXTRELPOS"), 1);
    }

    void chain(P end) {
        last_ = end;
        haveLast_ = true;
    }

    // The vertices as one point curve; bulges become sampled arcs.
    void pointCurve(metaTreePtrT parent, const std::vector<Vertex>& vs, bool closed) {
        // A single vertex has no segment, so nothing is written or counted for it.
        if (vs.size() < 2) return;
        metaTreePtrT s = b_.child(parent, u"ICRV2D");
        // A closed curve has one segment more, from the last vertex back to the first. Four
        // vertices give four segments and, without bulges, five points, the first one repeated at
        // the end.
        const size_t n = vs.size(), segments = closed ? n : n - 1;
        b_.point(s, vs[0].p);
        for (size_t i = 0; i < segments; ++i) {
            const P a = vs[i].p, b = vs[(i + 1) % n].p;
            const double bulge = vs[i].bulge;
            if (bulge != 0 && std::isfinite(bulge)) {
                // A bulge is the tangent of a quarter of the arc's sweep, positive for
                // counter-clockwise: 1 gives pi, a half circle, and -1 the same arc clockwise.
                const double theta = 4 * std::atan(bulge); // signed sweep
                const double chord = std::hypot(b.x - a.x, b.y - a.y);
                // Coinciding ends would mean dividing by zero below, so such a bulge is passed
                // over and just the end point is added.
                if (chord > 0) {
                    // From chord = 2 r sin(theta / 2): a chord of 2 with a bulge of 1 gives radius
                    // 1.
                    const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
                    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
                    const double h = r * std::cos(std::fabs(theta) / 2);
                    const double ux = -(b.y - a.y) / chord, uy = (b.x - a.x) / chord;
                    const double side = (theta > 0) == (std::fabs(theta) < kPi) ? 1 : -1;
                    const P c{mx + side * h * ux, my + side * h * uy};
                    const double start = std::atan2(a.y - c.y, a.x - c.x);
                    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / kBulgeStep)));
                    // Adds the inner samples alone, since a is already in the curve and b follows
                    // below with its exact coordinates. A half circle takes 315 steps and so 314
                    // inner points.
                    for (int k = 1; k < steps; ++k)
                        b_.point(s, Polar(c, r, start + theta * k / steps));
                }
            }
            b_.point(s, b);
        }
        // Polylines go into the figure without passing through shape(), so they are counted here.
        // Curves in a hatch loop are part of the hatch and are left out.
        if (parent != loopGeometry_) ++out_.shapes;
    }

    void endPolyline() {
        if (!polyline_) return;
        // From here addVertex ignores vertices until the next addPolyline, and a later endSequence
        // finds nothing to write twice.
        polyline_ = false;
        pointCurve(metaObjectC(current_, 0).getChild("FIGURITEMS"), vertices_, closed_);
        vertices_.clear();
    }

    Builder& b_;
    DxfConversion& out_;
    metaTreePtrT drawing_ = nullptr, items_ = nullptr, model_ = nullptr, current_ = nullptr;
    std::vector<metaTreePtrT> figures_;
    bool polyline_ = false, closed_ = false;
    size_t expected_ = 0;
    std::vector<Vertex> vertices_;
    metaTreePtrT hatch_ = nullptr, loops_ = nullptr, loopGeometry_ = nullptr;
    P last_{};
    bool haveLast_ = false;
};

} // namespace

bool ConvertDxf(const std::string& path, DxfConversion& out) {
    // Clears old counts and the old handle. A drawing from an earlier call is not released here,
    // so the caller must have dealt with it before.
    out = DxfConversion{};
    metaTreeApi* api = getMetaTreeApi();
    if (!api) return false;
    Builder builder(api);
    Reader reader(builder, out);
    DL_Dxf dxf;
    const bool ok = dxf.in(path, &reader);
    // Runs even when reading failed, because the root exists since the Reader was made and has to
    // be released. After a failure the counts may still hold what was read.
    metaTreePtrT drawing = reader.finish();
    if (!ok) {
        api->releaseNode(drawing);
        return false;
    }
    out.drawing = drawing;
    return true;
}

} // namespace wq5test
