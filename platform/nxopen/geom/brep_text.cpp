// The check of shape text before OCCT's reader sees it. The reader trusts its input: a count is
// an allocation made before the items are read, a cut text leaves it looping at the end of the
// stream, an index names an entry it takes without looking, and curves and surfaces nest through
// its own recursion. So the whole text is walked here first, as the reader would walk it: every
// section and record must be whole, every count must fit the bytes that follow, every index must
// name an entry written before it, and nesting is bounded.
#include "platform/nxopen/geom/kernel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace nxopen::geom {

namespace {

struct Fault {
    std::string what;
};

class Walker {
public:
    explicit Walker(std::string_view text) : text_(text) {}

    void Run() {
        Header();
        const int64_t locations = Section("Locations");
        for (int64_t i = 1; i <= locations; ++i)
            Location(i);
        curves2d_ = Section("Curve2ds");
        for (int64_t i = 0; i < curves2d_; ++i)
            Curve(2, 0);
        curves3d_ = Section("Curves");
        for (int64_t i = 0; i < curves3d_; ++i)
            Curve(3, 0);
        polygons3d_ = Section("Polygon3D");
        for (int64_t i = 0; i < polygons3d_; ++i)
            Polygon3D();
        polygonsOnTriangulations_ = Section("PolygonOnTriangulations");
        for (int64_t i = 0; i < polygonsOnTriangulations_; ++i)
            PolygonOnTriangulation();
        surfaces_ = Section("Surfaces");
        for (int64_t i = 0; i < surfaces_; ++i)
            Surface(0);
        triangulations_ = Section("Triangulations");
        for (int64_t i = 0; i < triangulations_; ++i)
            Triangulation();
        locations_ = locations;
        // Shapes are numbered from the end of the list: the first written is the last number, and a
        // shape names only shapes written before it (higher numbers).
        shapes_ = Section("TShapes");
        for (int64_t number = shapes_; number >= 1; --number)
            TShape(number);
        // The shape itself.
        ShapeReference(0);
        Skip();
        if (at_ != text_.size()) throw Fault{"text follows the shape"};
    }

private:
    // ---- tokens -----------------------------------------------------------------------------

    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void Skip() {
        while (at_ < text_.size() && Blank(text_[at_]))
            ++at_;
    }
    std::string_view Token(const char* what) {
        Skip();
        if (at_ == text_.size()) throw Fault{std::string("the text ends before ") + what};
        const size_t start = at_;
        while (at_ < text_.size() && !Blank(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }
    std::string_view Peek() {
        Skip();
        size_t end = at_;
        while (end < text_.size() && !Blank(text_[end]))
            ++end;
        return text_.substr(at_, end - at_);
    }
    // Every token takes a character and a blank: a list of n values needs about 2n bytes.
    void Room(uint64_t values, const char* what) {
        const uint64_t left = text_.size() - at_;
        if (values > left / 2 + 1) throw Fault{std::string("the count of ") + what + " exceeds the text"};
    }
    int64_t Int(const char* what, int64_t lo, int64_t hi) {
        const std::string_view t = Token(what);
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || v < lo || v > hi)
            throw Fault{std::string("a bad number for ") + what};
        return v;
    }
    double Real(const char* what) {
        const std::string_view t = Token(what);
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
            throw Fault{std::string("a bad real for ") + what};
        return v;
    }
    // A direction: the kernel's reader builds a unit vector of it at once, and one of no length
    // leaves geometry that others are built on missing.
    std::array<double, 3> Direction(int dim, const char* what) {
        std::array<double, 3> d{};
        for (int i = 0; i < dim; ++i)
            d[i] = Real(what);
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 1e-200)
            throw Fault{std::string("a direction of no length in ") + what};
        return d;
    }
    // The placement of a conic or an elementary surface: the origin and, in 3D, the axis and the
    // x and y directions (in 2D x and y), which must not be parallel.
    void Placement(int dim, const char* what) {
        Reals(dim, what);
        const auto a = Direction(dim, what);
        const auto b = Direction(dim, what);
        if (dim == 3) Direction(3, what);
        const double cross = dim == 3 ? (a[1] * b[2] - a[2] * b[1]) * (a[1] * b[2] - a[2] * b[1]) +
                                            (a[2] * b[0] - a[0] * b[2]) * (a[2] * b[0] - a[0] * b[2]) +
                                            (a[0] * b[1] - a[1] * b[0]) * (a[0] * b[1] - a[1] * b[0])
                                      : (a[0] * b[1] - a[1] * b[0]) * (a[0] * b[1] - a[1] * b[0]);
        if (cross < 1e-200) throw Fault{std::string("parallel axes in ") + what};
    }
    void Reals(uint64_t n, const char* what) {
        Room(n, what);
        for (uint64_t i = 0; i < n; ++i)
            Real(what);
    }
    void Word(std::string_view expected) {
        if (Token(std::string(expected).c_str()) != expected)
            throw Fault{"'" + std::string(expected) + "' expected"};
    }
    // An index into a table of n entries (1-based; 0 when allowed means none).
    void Index(const char* what, int64_t n, bool zero = false) { Int(what, zero ? 0 : 1, n); }
    static bool IsContinuity(std::string_view t) {
        for (std::string_view c : {"C0", "G1", "C1", "G2", "C2", "C3", "CN"})
            if (t == c) return true;
        return false;
    }
    void Continuity() {
        if (!IsContinuity(Token("a continuity"))) throw Fault{"a bad continuity"};
    }

    // ---- sections ---------------------------------------------------------------------------

    void Header() {
        Skip();
        if (text_.substr(at_).starts_with("DBRep_DrawableShape")) Token("the header");
        Skip();
        static constexpr std::string_view kTitle = "CASCADE Topology V";
        if (!text_.substr(at_).starts_with(kTitle)) throw Fault{"no BREP header"};
        at_ += kTitle.size();
        if (at_ == text_.size() || text_[at_] < '1' || text_[at_] > '3')
            throw Fault{"an unknown BREP version"};
        version_ = text_[at_] - '0';
        // The rest of the line is the notice.
        const size_t nl = text_.find('\n', at_);
        if (nl == std::string_view::npos) throw Fault{"the header has no line end"};
        at_ = nl + 1;
    }

    int64_t Section(const char* name) {
        Word(name);
        const int64_t n = Int(name, 0, INT32_MAX);
        Room(static_cast<uint64_t>(n), name);
        return n;
    }

    void Location(int64_t self) {
        const int64_t type = Int("a location's type", 1, 2);
        if (type == 1) {
            Reals(12, "a location's matrix");
            return;
        }
        // Powers of earlier locations, ended by 0.
        for (;;) {
            const int64_t index = Int("a location's part", 0, self - 1);
            if (index == 0) return;
            Int("a location's power", INT32_MIN, INT32_MAX);
        }
    }

    void Nesting(int depth) {
        if (depth > kMaxBrepNesting) throw Fault{"curves or surfaces nest too deeply"};
    }

    // Where a curve or a surface direction is defined and how smooth it is: the kernel builds a
    // trimmed or offset curve or surface on its basis only when the bounds lie in the basis's
    // domain and (offset) the basis is at least C1; a basis it could not build is missing, and
    // the kernel's reader then crashes on it. So every record must meet what its constructor asks.
    struct Domain {
        double first = -std::numeric_limits<double>::infinity();
        double last = std::numeric_limits<double>::infinity();
        bool periodic = false;
        int continuity = kSmooth;
    };
    static constexpr int kSmooth = 1000; // CN

    static Domain Periodic() { return Domain{0, 2 * M_PI, true, kSmooth}; }

    void NotNegative(double v, const char* what) {
        if (v < 0) throw Fault{std::string("a negative size in ") + what};
    }
    void Weight(double w) {
        if (!(w > 1e-290)) throw Fault{"a weight that is not above 0"};
    }
    // Knots strictly increasing, multiplicities within the degree (the ends of an open one up to
    // degree + 1, a periodic one's ends equal), their sum fitting the poles: the domain and the
    // continuity of the spline.
    Domain Knots(int64_t degree, bool periodic, int64_t poles, int64_t count) {
        Room(static_cast<uint64_t>(count) * 2, "a B-spline's knots");
        Domain d{0, 0, periodic, kSmooth};
        int64_t sum = 0, firstMult = 0, lastMult = 0, interiorMax = 0;
        double previous = 0;
        for (int64_t k = 0; k < count; ++k) {
            const double knot = Real("a knot");
            const int64_t mult = Int("a knot's multiplicity", 1, kMaxBrepDegree + 1);
            if (k > 0 && !(knot > std::nextafter(previous, std::numeric_limits<double>::infinity())))
                throw Fault{"B-spline knots that do not increase"};
            const bool end = k == 0 || k + 1 == count;
            if (mult > degree + (end && !periodic ? 1 : 0))
                throw Fault{"a knot's multiplicity above the degree"};
            if (k == 0) firstMult = mult, d.first = knot;
            if (k + 1 == count) lastMult = mult, d.last = knot;
            if (!end) interiorMax = std::max(interiorMax, mult);
            sum += mult;
            previous = knot;
        }
        if (periodic && firstMult != lastMult) throw Fault{"a periodic B-spline whose end knots differ"};
        if (periodic) interiorMax = std::max(interiorMax, firstMult);
        if ((periodic ? sum - lastMult : sum - degree - 1) != poles)
            throw Fault{"B-spline multiplicities that do not fit its poles"};
        d.continuity = static_cast<int>(degree - interiorMax);
        return d;
    }
    // Poles of dim coordinates, each with its weight when rational.
    void Poles(uint64_t count, int dim, bool rational, const char* what) {
        Room(count * static_cast<uint64_t>(dim + rational), what);
        for (uint64_t i = 0; i < count; ++i) {
            Reals(static_cast<uint64_t>(dim), what);
            if (rational) Weight(Real(what));
        }
    }
    // Trimming bounds of a basis domain: distinct, and inside it unless it is periodic.
    Domain Trimmed(const Domain& basis, double a, double b) {
        if (a == b) throw Fault{"trimming bounds that are equal"};
        const double lo = std::min(a, b), hi = std::max(a, b);
        constexpr double kSlack = 1e-9;
        if (!basis.periodic && (lo < basis.first - kSlack || hi > basis.last + kSlack))
            throw Fault{"trimming bounds outside the basis"};
        return Domain{lo, hi, false, basis.continuity};
    }
    Domain Offset(Domain basis) {
        if (basis.continuity < 1) throw Fault{"an offset of a basis that is not smooth"};
        if (basis.continuity < kSmooth) --basis.continuity;
        return basis;
    }

    // A 2D (dim 2) or 3D (dim 3) curve, with its domain.
    Domain Curve(int dim, int depth) {
        Nesting(depth);
        const int64_t type = Int("a curve's type", 1, 9);
        switch (type) {
        case 1: // line: origin, direction
            Reals(static_cast<uint64_t>(dim), "a line");
            Direction(dim, "a line");
            return Domain{};
        case 2: // circle: placement, radius
            Placement(dim, "a conic");
            NotNegative(Real("a conic"), "a circle");
            return Periodic();
        case 4: // parabola: placement, focal length
            Placement(dim, "a conic");
            NotNegative(Real("a conic"), "a parabola");
            return Domain{};
        case 3: { // ellipse: placement, major and minor radius
            Placement(dim, "a conic");
            const double major = Real("a conic"), minor = Real("a conic");
            NotNegative(minor, "an ellipse");
            if (major < minor) throw Fault{"an ellipse whose major radius is below its minor"};
            return Periodic();
        }
        case 5: // hyperbola: placement, two radii
            Placement(dim, "a conic");
            NotNegative(Real("a conic"), "a hyperbola");
            NotNegative(Real("a conic"), "a hyperbola");
            return Domain{};
        case 6: { // Bezier: rational, degree, poles
            const bool rational = Int("a Bezier's rational flag", 0, 1);
            const int64_t degree = Int("a Bezier's degree", 1, kMaxBrepDegree);
            Poles(static_cast<uint64_t>(degree + 1), dim, rational, "a Bezier's poles");
            return Domain{0, 1, false, kSmooth};
        }
        case 7: { // B-spline: rational, periodic, degree, poles, knots with multiplicities
            const bool rational = Int("a B-spline's rational flag", 0, 1);
            const bool periodic = Int("a B-spline's periodic flag", 0, 1);
            const int64_t degree = Int("a B-spline's degree", 1, kMaxBrepDegree);
            const int64_t poles = Int("a B-spline's pole count", 2, INT32_MAX);
            const int64_t knots = Int("a B-spline's knot count", 2, INT32_MAX);
            Poles(static_cast<uint64_t>(poles), dim, rational, "a B-spline's poles");
            return Knots(degree, periodic, poles, knots);
        }
        case 8: { // trimmed: the bounds, then the curve
            const double a = Real("a trimmed curve's bounds"), b = Real("a trimmed curve's bounds");
            return Trimmed(Curve(dim, depth + 1), a, b);
        }
        default: // offset: the distance (and in 3D the direction), then the curve
            Real("an offset curve");
            if (dim == 3) Direction(3, "an offset curve");
            return Offset(Curve(dim, depth + 1));
        }
    }

    void Polygon3D() {
        const int64_t nodes = Int("a polygon's node count", 1, INT32_MAX);
        const bool parameters = Int("a polygon's parameter flag", 0, 1);
        Real("a polygon's deflection");
        Reals(static_cast<uint64_t>(nodes) * 3, "a polygon's nodes");
        if (parameters) Reals(static_cast<uint64_t>(nodes), "a polygon's parameters");
    }

    // Nodes of a triangulation, which an edge names with it: the largest node is kept to be
    // checked against that triangulation's nodes.
    void PolygonOnTriangulation() {
        const int64_t nodes = Int("a polygon's node count", 1, INT32_MAX);
        Room(static_cast<uint64_t>(nodes), "a polygon's nodes");
        int64_t largest = 0;
        for (int64_t i = 0; i < nodes; ++i)
            largest = std::max(largest, Int("a polygon's node", 1, INT32_MAX));
        polygonNodes_.push_back(largest);
        Word("p");
        Real("a polygon's deflection");
        if (Int("a polygon's parameter flag", 0, 1))
            Reals(static_cast<uint64_t>(nodes), "a polygon's parameters");
    }

    struct SurfaceDomain {
        Domain u, v;
    };

    SurfaceDomain Surface(int depth) {
        Nesting(depth);
        const int64_t type = Int("a surface's type", 1, 11);
        switch (type) {
        case 1: // plane: placement
            Placement(3, "a plane");
            return {};
        case 2: // cylinder: placement, radius
            Placement(3, "an elementary surface");
            NotNegative(Real("an elementary surface"), "a cylinder");
            return {Periodic(), Domain{}};
        case 3: { // cone: placement, radius, semi-angle
            Placement(3, "an elementary surface");
            NotNegative(Real("an elementary surface"), "a cone");
            const double angle = std::abs(Real("an elementary surface"));
            if (angle < 1e-290 || angle >= M_PI / 2 - 1e-14) throw Fault{"a cone's angle is out of range"};
            return {Periodic(), Domain{}};
        }
        case 4: // sphere: placement, radius
            Placement(3, "an elementary surface");
            NotNegative(Real("an elementary surface"), "a sphere");
            return {Periodic(), Domain{-M_PI / 2, M_PI / 2, false, kSmooth}};
        case 5: // torus: placement, two radii
            Placement(3, "an elementary surface");
            NotNegative(Real("an elementary surface"), "a torus");
            NotNegative(Real("an elementary surface"), "a torus");
            return {Periodic(), Periodic()};
        case 6: // extrusion: the direction, then the curve
            Direction(3, "an extrusion");
            return {Curve(3, depth + 1), Domain{}};
        case 7: // revolution: the axis, then the curve
            Reals(3, "a revolution");
            Direction(3, "a revolution");
            return {Periodic(), Curve(3, depth + 1)};
        case 8: { // Bezier: rational flags, degrees, poles
            const bool ur = Int("a Bezier's rational flag", 0, 1);
            const bool vr = Int("a Bezier's rational flag", 0, 1);
            const int64_t ud = Int("a Bezier's degree", 1, kMaxBrepDegree);
            const int64_t vd = Int("a Bezier's degree", 1, kMaxBrepDegree);
            Poles(static_cast<uint64_t>((ud + 1) * (vd + 1)), 3, ur || vr, "a Bezier's poles");
            const Domain unit{0, 1, false, kSmooth};
            return {unit, unit};
        }
        case 9: { // B-spline: flags, degrees, pole and knot counts, poles, knots
            const bool ur = Int("a B-spline's rational flag", 0, 1);
            const bool vr = Int("a B-spline's rational flag", 0, 1);
            const bool up = Int("a B-spline's periodic flag", 0, 1);
            const bool vp = Int("a B-spline's periodic flag", 0, 1);
            const int64_t ud = Int("a B-spline's degree", 1, kMaxBrepDegree);
            const int64_t vd = Int("a B-spline's degree", 1, kMaxBrepDegree);
            const int64_t uPoles = Int("a B-spline's pole count", 2, INT32_MAX);
            const int64_t vPoles = Int("a B-spline's pole count", 2, INT32_MAX);
            const int64_t uk = Int("a B-spline's knot count", 2, INT32_MAX);
            const int64_t vk = Int("a B-spline's knot count", 2, INT32_MAX);
            Room(static_cast<uint64_t>(uPoles) * static_cast<uint64_t>(vPoles), "a B-spline's poles");
            Poles(static_cast<uint64_t>(uPoles) * static_cast<uint64_t>(vPoles), 3, ur || vr,
                  "a B-spline's poles");
            const Domain u = Knots(ud, up, uPoles, uk);
            return {u, Knots(vd, vp, vPoles, vk)};
        }
        case 10: { // trimmed: four bounds, then the surface
            double b[4];
            for (double& v : b)
                v = Real("a trimmed surface's bounds");
            const SurfaceDomain basis = Surface(depth + 1);
            return {Trimmed(basis.u, b[0], b[1]), Trimmed(basis.v, b[2], b[3])};
        }
        default: { // offset: the distance, then the surface
            Real("an offset surface");
            const SurfaceDomain basis = Surface(depth + 1);
            return {Offset(basis.u), Offset(basis.v)};
        }
        }
    }

    void Triangulation() {
        const int64_t nodes = Int("a triangulation's node count", 1, INT32_MAX);
        triangulationNodes_.push_back(nodes);
        const int64_t triangles = Int("a triangulation's triangle count", 1, INT32_MAX);
        const bool uv = Int("a triangulation's UV flag", 0, 1);
        const bool normals = version_ >= 3 && Int("a triangulation's normal flag", 0, 1);
        Real("a triangulation's deflection");
        Reals(static_cast<uint64_t>(nodes) * 3, "a triangulation's nodes");
        if (uv) Reals(static_cast<uint64_t>(nodes) * 2, "a triangulation's UV nodes");
        Room(static_cast<uint64_t>(triangles) * 3, "a triangulation's triangles");
        for (int64_t i = 0; i < triangles * 3; ++i)
            Int("a triangle's node", 1, nodes);
        if (normals) Reals(static_cast<uint64_t>(nodes) * 3, "a triangulation's normals");
    }

    // ---- topology ---------------------------------------------------------------------------

    void Location() { Index("a location", locations_, true); }

    void TShape(int64_t self) {
        const std::string_view kind = Token("a shape's kind");
        if (kind == "Ve") {
            Real("a vertex's tolerance");
            Reals(3, "a vertex's point");
            for (;;) { // its points on curves and surfaces, ended by "0 0"
                const int64_t type = Int("a vertex point's type", 0, 3);
                if (type == 0) {
                    Int("the end of a vertex's points", 0, 0);
                    break;
                }
                if (type == 3)
                    Reals(2, "a point on a surface");
                else
                    Real("a point's parameter");
                if (type == 1) Index("a curve", curves3d_);
                if (type == 2) Index("a curve", curves2d_);
                if (type >= 2) Index("a surface", surfaces_);
                Location();
            }
        } else if (kind == "Ed") {
            Real("an edge's tolerance");
            Int("an edge's same-parameter flag", 0, 1);
            Int("an edge's same-range flag", 0, 1);
            Int("an edge's degenerate flag", 0, 1);
            for (;;) { // its curves, ended by 0
                const int64_t type = Int("an edge curve's type", 0, 7);
                if (type == 0) break;
                switch (type) {
                case 1: // 3D curve, location, range
                    Index("a curve", curves3d_);
                    Location();
                    Reals(2, "a curve's range");
                    break;
                case 2: // curve on a surface (two on a closed one, and their continuity), range
                case 3:
                    Index("a curve", curves2d_);
                    if (type == 3) ClosedPair();
                    Index("a surface", surfaces_);
                    Location();
                    Reals(2, "a curve's range");
                    // Version 2 gives the curve's end points on the surface as well.
                    if (version_ == 2) Reals(type == 3 ? 8 : 4, "a curve's end points");
                    break;
                case 4: // continuity between two surfaces
                    Continuity();
                    Index("a surface", surfaces_);
                    Location();
                    Index("a surface", surfaces_);
                    Location();
                    break;
                case 5: // polygon
                    Index("a polygon", polygons3d_);
                    Location();
                    break;
                case 6: // polygon on a triangulation (two on a closed one)
                case 7: {
                    const int64_t first = Int("a polygon", 1, polygonsOnTriangulations_);
                    const int64_t second = type == 7 ? Int("a polygon", 1, polygonsOnTriangulations_) : first;
                    const int64_t triangulation = Int("a triangulation", 1, triangulations_);
                    const int64_t nodes = triangulationNodes_[static_cast<size_t>(triangulation - 1)];
                    if (polygonNodes_[static_cast<size_t>(first - 1)] > nodes ||
                        polygonNodes_[static_cast<size_t>(second - 1)] > nodes)
                        throw Fault{"a polygon names a node its triangulation does not have"};
                    Location();
                    break;
                }
                }
            }
        } else if (kind == "Fa") {
            Int("a face's natural-restriction flag", 0, 1);
            Real("a face's tolerance");
            Index("a surface", surfaces_, true);
            Location();
            // Its triangulation, "2 <index>", where it has one; the flags follow otherwise.
            if (Peek() == "2") {
                Token("a face's triangulation");
                Index("a triangulation", triangulations_);
            }
        } else if (kind != "Wi" && kind != "Sh" && kind != "So" && kind != "CS" && kind != "Co") {
            throw Fault{"an unknown shape kind"};
        }
        // Flags: free, modified, checked, orientable, closed, infinite, convex.
        const std::string_view flags = Token("a shape's flags");
        if (flags.size() != 7 || flags.find_first_not_of("01") != std::string_view::npos)
            throw Fault{"a shape's flags are not seven digits"};
        // Sub-shapes, ended by '*'.
        for (;;) {
            if (Peek() == "*") {
                Token("the end of a shape");
                break;
            }
            ShapeReference(self);
        }
    }

    // The second curve of a closed surface's edge and the continuity across it, which the
    // writer puts right after the curve's number ("4CN").
    void ClosedPair() {
        const std::string_view t = Token("a curve");
        size_t digits = 0;
        while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9')
            ++digits;
        int64_t index = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + digits, index);
        if (digits == 0 || ec != std::errc() || index < 1 || index > curves2d_)
            throw Fault{"a bad number for a curve"};
        if (digits == t.size())
            Continuity();
        else if (!IsContinuity(t.substr(digits)))
            throw Fault{"a bad continuity"};
    }

    // An orientation and a shape written before the one of number `self` (0: the shape itself,
    // which may name any), and a location.
    void ShapeReference(int64_t self) {
        const std::string_view t = Token("a sub-shape");
        if (t.size() < 2 || std::string_view("+-ie").find(t[0]) == std::string_view::npos)
            throw Fault{"a bad sub-shape"};
        int64_t index = 0;
        const auto [end, ec] = std::from_chars(t.data() + 1, t.data() + t.size(), index);
        if (ec != std::errc() || end != t.data() + t.size() || index <= self || index > shapes_ || index < 1)
            throw Fault{"a sub-shape names no shape before it"};
        Location();
    }

    std::string_view text_;
    size_t at_ = 0;
    int version_ = 1;
    std::vector<int64_t> polygonNodes_, triangulationNodes_;
    int64_t curves2d_ = 0, curves3d_ = 0, polygons3d_ = 0, polygonsOnTriangulations_ = 0, surfaces_ = 0,
            triangulations_ = 0, locations_ = 0, shapes_ = 0;
};

} // namespace

std::string CheckBrepText(std::string_view text) {
    try {
        Walker(text).Run();
        return "";
    } catch (const Fault& f) {
        return f.what;
    }
}

} // namespace nxopen::geom
