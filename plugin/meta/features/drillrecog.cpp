// Drilling recognition: the profile table, revolutions and extrusions, creating the drilling and the
// part and assembly walks.
#include "plugin/meta/features/drillrecog.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/m3d/annotations.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/part.h"
#include "plugin/meta/m3d/threads.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// An absolute tolerance, used for coordinates and lengths here and for diameters in convertPart.
// It does not grow with the size of the part.
constexpr double kTolerance = 1e-6;
constexpr double kPi = 3.14159265358979323846;

// Compares x and y separately. This is what joins line ends whose coordinates differ only by
// rounding, both when corners are merged and when the profile is chained.
bool SamePoint(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return std::fabs(a.x - b.x) < kTolerance && std::fabs(a.y - b.y) < kTolerance;
}

// A vector of length zero, or one whose length is not finite, comes back unchanged instead of
// being divided, so the result is not certain to have length 1.
vectorC3d<double> Normalised(const vectorC3d<double>& v) {
    const double l = length(v);
    return l > 0.0 && std::isfinite(l) ? v * (1.0 / l) : v;
}

// The characters of segments are digits that serve as indexes into values: "13" gives values[1] +
// values[3]. They must be digits, as nothing here checks them.
double Sum(const char* segments, const double values[10]) {
    double sum = 0.0;
    for (const char* c = segments; *c; ++c)
        sum += values[*c - '0'];
    return sum;
}

// The children of a node in order, walked once (looking each up by its number is quadratic).
std::vector<metaTreePtrT> ChildNodes(metaTreePtrT node) {
    // The nodes are collected before the caller's loop starts, so the caller may insert or unlink
    // siblings while working through the result. A null node gives an empty list, which lets
    // updateDetailLevels pass a history that was not found.
    std::vector<metaTreePtrT> out;
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    if (!api) return out;
    for (metaTreePtrT c = meta_detail::firstChild(api, node); c; c = meta_detail::nextSibling(api, c))
        out.push_back(c);
    return out;
}

// The thread annotations of a body feature, without node when it has no ANNOTATIONSETS.
m3dAnnotationSetThreadC ThreadSet(const m3dFeatGenC& feature) {
    return feature.getThreadAnnotationSet();
}

} // namespace

// The digits in a row's first column are the codes classifySegments gives to successive segments.
// The other numbers are indexes of segments in that profile, with -1 where the hole has no such
// part. An index in a new row must lie below the number of digits, because classifySegments leaves
// -1 in the slots beyond the last segment. Rows marked inverted describe the hole from its far
// end, and recognizeRotate turns them round afterwards.
const std::vector<drillingProfileRowS>& drillingProfileTable() {
    // codes, inverted, cone angle, depth segments, radius, counterbore depth and radius, countersink
    // depth and angle, sink angle, end countersink depth and angle, end counterbore depth and radius.
    static const std::vector<drillingProfileRowS> table = {
        {"021", false, -1, "1", 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {"023", false, -1, "12", 1, -1, -1, -1, -1, 2, -1, -1, -1, -1},
        {"031", false, 1, "1", 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {"041", true, 1, "1", 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {"421", true, -1, "01", 1, -1, -1, -1, -1, 0, -1, -1, -1, -1},
        {"0231", false, 2, "12", 1, 1, 0, -1, -1, -1, -1, -1, -1, -1},
        {"0241", true, -1, "12", 1, -1, -1, -1, -1, -1, 2, 2, -1, -1},
        {"0321", false, -1, "12", 2, -1, -1, 1, 1, -1, -1, -1, -1, -1},
        {"0323", false, -1, "123", 2, -1, -1, 1, 1, 3, -1, -1, -1, -1},
        // The hole's radius is that of the taper's wide end (segment 2), where the countersink ends;
        // segment 1's radius would be the countersink's outer radius.
        {"0331", false, 2, "12", 2, -1, -1, 1, 1, -1, -1, -1, -1, -1},
        {"0421", true, 1, "12", 1, -1, -1, -1, -1, -1, -1, -1, 2, 2},
        {"0441", true, 1, "12", 1, -1, -1, -1, -1, -1, 2, 2, -1, -1},
        {"4241", true, -1, "012", 1, -1, -1, -1, -1, 0, 2, 2, -1, -1},
        {"02021", true, -1, "13", 1, -1, -1, -1, -1, -1, -1, -1, 3, 3},
        {"02121", false, -1, "13", 3, 1, 0, -1, -1, -1, -1, -1, -1, -1},
        {"02123", false, -1, "134", 3, 1, 0, -1, -1, 4, -1, -1, -1, -1},
        {"02131", false, 3, "13", 3, 1, 1, -1, -1, -1, -1, -1, -1, -1},
        {"02321", false, -1, "123", 3, 1, 0, 2, 2, -1, -1, -1, -1, -1},
        {"02323", false, -1, "1234", 3, 1, 0, 2, 2, 4, -1, -1, -1, -1},
        {"02331", false, 3, "123", 3, 1, 1, 2, 2, -1, -1, -1, -1, -1},
        {"02421", true, -1, "123", 1, -1, -1, -1, -1, -1, 2, 2, 3, 3},
        {"03241", false, -1, "123", 2, -1, -1, 1, 1, -1, 3, 3, -1, -1},
        {"04021", true, 1, "13", 1, -1, -1, -1, -1, -1, -1, -1, 3, 3},
        {"04421", true, 1, "123", 1, -1, -1, -1, -1, -1, 2, 2, 3, 3},
        {"42021", true, -1, "013", 1, -1, -1, -1, -1, 0, -1, -1, 3, 3},
        {"42421", true, -1, "0123", 1, -1, -1, -1, -1, 0, 2, 2, 3, 3},
        {"021241", false, -1, "134", 3, 1, 1, -1, -1, -1, 4, 4, -1, -1},
        {"021321", false, -1, "134", 4, 1, 1, 3, 3, -1, -1, -1, -1, -1},
        {"021323", false, -1, "1345", 4, 1, 1, 3, 3, 5, -1, -1, -1, -1},
        {"021331", false, 4, "134", 4, 1, 1, 3, 3, -1, -1, -1, -1, -1},
        {"023241", false, -1, "1234", 3, 1, 1, 2, 2, -1, 4, 4, -1, -1},
        {"024021", true, -1, "124", 1, -1, -1, -1, -1, -1, 2, 2, 4, 4},
        {"032021", true, -1, "124", 2, -1, -1, 1, 1, -1, -1, -1, 4, 4},
        {"032421", true, -1, "1234", 2, -1, -1, 1, 1, -1, 3, 3, 4, 4},
        {"044021", true, 1, "124", 1, -1, -1, -1, -1, -1, 2, 2, 4, 4},
        {"424021", true, -1, "0124", 1, -1, -1, -1, -1, 0, 2, 2, 4, 4},
        {"0212021", false, -1, "135", 3, 1, 1, -1, -1, -1, -1, -1, 5, 5},
        {"0212421", false, -1, "1345", 3, 1, 1, -1, -1, -1, 4, 4, 5, 5},
        {"0213241", false, -1, "1345", 4, 1, 1, 3, 3, -1, 5, 5, -1, -1},
        {"0232021", true, -1, "1235", 3, 1, 1, 2, 2, -1, -1, -1, 5, 5},
        {"0232421", false, -1, "12345", 3, 1, 1, 2, 2, -1, 4, 4, 5, 5},
        {"0324021", true, -1, "1235", 2, -1, -1, 1, 1, -1, 3, 3, 5, 5},
        {"02124021", true, -1, "1346", 3, 1, 1, -1, -1, -1, 4, 4, 6, 6},
        {"02132021", false, -1, "1346", 4, 1, 1, 3, 3, -1, -1, -1, 6, 6},
        {"02132421", false, -1, "13456", 4, 1, 1, 3, 3, -1, 5, 5, 6, 6},
        {"02324021", true, -1, "12346", 3, 1, 1, 2, 2, -1, 4, 4, 6, 6},
        {"021324021", false, -1, "13457", 4, 1, 1, 3, 3, -1, 5, 5, 7, 7},
    };
    // The table is built at the first call and then lives as long as the program, so the reference
    // stays valid.
    return table;
}

// Splits a point into its position along the axis and its distance from it. The axial value counts
// in lengths of direction, so it is a true length only for a unit vector, which is what
// recognizeRotate passes.
axisProjectionS drillingRecognizerC::projectOnAxis(const vectorC2d<double>& point,
                                                   const vectorC2d<double>& origin,
                                                   const vectorC2d<double>& direction) {
    axisProjectionS p;
    p.point = point;
    const double dd = dot(direction, direction);
    // With origin (0, 0), direction (0, 2) and point (3, 4), dd is 4 and t is 8 / 4 = 2, so the
    // foot is (0, 4) and the radius 3. A zero direction gives t = 0 and the origin as foot.
    const double t = dd > 0.0 ? dot(point - origin, direction) / dd : 0.0;
    p.foot = origin + direction * t;
    p.axial = t;
    const vectorC2d<double> off = point - p.foot;
    p.radius = length(off);
    // The cross product's sign tells on which side of the axis the point lies. recognizeRotate
    // compares these signs to find a profile that crosses its axis.
    p.side = off.x * direction.y - off.y * direction.x;
    return p;
}

// Orders loose lines into one run of vertices from start, turning a line round where its second
// end is the one that fits. The lines come by value because they are used up. On failure out keeps
// its old content.
bool drillingRecognizerC::chainProfile(std::vector<profileLineT> lines, const vectorC2d<double>& start,
                                       const vectorC2d<double>& origin, const vectorC2d<double>& direction,
                                       std::vector<axisProjectionS>& out) {
    std::vector<vectorC2d<double>> chain{start};
    vectorC2d<double> current = start;
    while (!lines.empty()) {
        bool found = false;
        for (size_t k = lines.size(); k-- > 0;) {
            if (SamePoint(lines[k].first, current)) {
                current = lines[k].second;
            } else if (SamePoint(lines[k].second, current)) {
                current = lines[k].first;
            } else {
                continue;
            }
            // A line is taken out once used, so the walk cannot go back over it, and an empty list
            // at the end proves that the run used the whole profile.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
            chain.push_back(current);
            found = true;
            break;
        }
        // Lines are left but none touches the current point, so the profile has a gap or a
        // separate piece. The size limit keeps the run within what classifySegments accepts.
        if (!found || chain.size() > static_cast<size_t>(kMaxProfileVertices)) return false;
    }
    out.clear();
    for (const vectorC2d<double>& p : chain)
        out.push_back(projectOnAxis(p, origin, direction));
    return true;
}

// Turns n vertices into n - 1 segments with a code, length, radius and angle for each. It returns
// -1 for a profile it cannot describe and 0 for fewer than two vertices; matchProfile turns down a
// count of 0, too.
int32_t drillingRecognizerC::classifySegments(int32_t maximum, const std::vector<axisProjectionS>& vertices,
                                              int32_t codes[10], double lengths[10], double radii[10],
                                              double angles[10]) {
    // Slots beyond the last segment keep -1, which matchProfile refuses as a code.
    for (int i = 0; i < 10; ++i)
        codes[i] = -1, lengths[i] = radii[i] = angles[i] = -1.0;
    const auto n = static_cast<int32_t>(vertices.size());
    if (n > maximum || n > kMaxProfileVertices) return -1;
    if (n < 2) return 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const axisProjectionS& p = vertices[i];
        const axisProjectionS& q = vertices[i + 1];
        const double dz = q.axial - p.axial;
        if (dz < -kTolerance) return -1; // the profile runs backwards along the axis
        // A step shorter than the tolerance is a flat face: 0 when the radius grows, 1 otherwise.
        // Longer steps are 2 for a cylinder, 3 for narrowing and 4 for widening. A plain hole with
        // vertices (axial, radius) (0, 0), (0, 3), (10, 3), (10, 0) thus gives 0, 2, 1.
        if (dz < kTolerance)
            codes[i] = q.radius > p.radius ? 0 : 1;
        else if (std::fabs(p.radius - q.radius) < kTolerance)
            codes[i] = 2;
        else
            codes[i] = q.radius < p.radius ? 3 : 4;
        lengths[i] = dz;
        // The larger end counts, so a flat face has its outer radius and a taper that of its wide
        // end.
        radii[i] = std::fmax(p.radius, q.radius);
        // The factor 360 / pi instead of 180 / pi gives the full opening angle in degrees. From
        // radius 4 to 0 over a length of 4 the slope is 45 degrees and the result 90.
        angles[i] = std::fabs(std::atan2(q.radius - p.radius, dz)) * 360.0 / kPi;
    }
    return n - 1;
}

// Looks the codes up in the table as a text of digits and fills the description from the row
// found. Parts the row does not name are not written, so the description must have been reset
// before. Without a matching row it stays untouched.
bool drillingRecognizerC::matchProfile(int32_t count, const int32_t codes[10], const double lengths[10],
                                       const double radii[10], const double angles[10]) {
    if (count < 1 || count > 9) return false;
    std::string key;
    for (int32_t i = 0; i < count; ++i) {
        if (codes[i] < 0 || codes[i] > 4) return false;
        key += static_cast<char>('0' + codes[i]);
    }
    for (const drillingProfileRowS& row : drillingProfileTable()) {
        if (key != row.codes) continue;
        drillingDescriptionS& d = description_;
        d.inverted = row.inverted;
        // For a bore of radius 10 and depth 5 followed by one of radius 5 and length 20, the codes
        // are 02121. The depth is lengths[1] + lengths[3] = 25, the radius radii[3] = 5, and the
        // counterbore has depth 5 and radius 10.
        d.depth = Sum(row.depth, lengths);
        d.radius = radii[row.radius];
        if (row.coneAngle >= 0) d.conic = true, d.coneAngle = angles[row.coneAngle];
        if (row.counterboreDepth >= 0)
            d.counterbore = true, d.counterboreDepth = lengths[row.counterboreDepth],
            d.counterboreRadius = radii[row.counterboreRadius];
        if (row.countersinkDepth >= 0)
            d.countersink = true, d.countersinkDepth = lengths[row.countersinkDepth],
            d.countersinkAngle = angles[row.countersinkAngle];
        if (row.sinkAngle >= 0) d.sink = true, d.sinkAngle = angles[row.sinkAngle];
        if (row.endCountersinkDepth >= 0)
            d.endCountersink = true, d.endCountersinkDepth = lengths[row.endCountersinkDepth],
            d.endCountersinkAngle = angles[row.endCountersinkAngle];
        if (row.endCounterboreDepth >= 0)
            d.endCounterbore = true, d.endCounterboreDepth = lengths[row.endCounterboreDepth],
            d.endCounterboreRadius = radii[row.endCounterboreRadius];
        return true;
    }
    return false;
}

// Describes the same hole from its other end. Codes 02021 with a narrow bore of radius 5 and
// length 20, then a wide one of radius 10 and length 5, first give depth 25 and an end
// counterbore. After the exchange, that counterbore lies at the start, as it does for 02121.
void drillingRecognizerC::invertDescription() {
    drillingDescriptionS& d = description_;
    // The start point must move before the direction is negated; in the other order it would move
    // away from the hole.
    d.startPoint = d.startPoint + d.direction * d.depth;
    d.direction = -d.direction;
    d.orientation = -d.orientation;
    std::swap(d.counterbore, d.endCounterbore);
    std::swap(d.counterboreDepth, d.endCounterboreDepth);
    std::swap(d.counterboreRadius, d.endCounterboreRadius);
    std::swap(d.countersink, d.endCountersink);
    std::swap(d.countersinkDepth, d.endCountersinkDepth);
    std::swap(d.countersinkAngle, d.endCountersinkAngle);
}

// Chooses the reading by the kind of body. More than one thread annotation rules the body out
// before its shape is looked at, while a body without any goes on.
bool drillingRecognizerC::recognize(const m3dSketchC& sketch, const m3dFeatGenC& body) {
    const m3dAnnotationSetThreadC threads = ThreadSet(body);
    if (threads.getNode() && threads.elementCount() > 1) return false;
    if (body.isRotate()) return recognizeRotate(m3dFeatRotateC(body.getNode(), 0), sketch);
    if (body.isExtrude()) return recognizeExtrude(m3dFeatExtrudeC(body.getNode(), 0), sketch);
    return false;
}

// Accepts a full turn of one closed loop of lines that lies on one side of the centre line and has
// one edge on it. That edge is removed, the rest is ordered along the axis and matched against the
// table, and the placement in space comes last.
bool drillingRecognizerC::recognizeRotate(const m3dFeatRotateC& body, const m3dSketchC& sketch) {
    resetDescription();
    if (!sketch.getNode() || getParamValueNode(body).getValue() != 360.0) return false;
    if (!sketch.hasCenterLine()) return false;
    vectorC2d<double> s, e;
    if (!sketch.getCenterLineEnds(s, e)) return false;
    const double axisLength = length(e - s);
    // A centre line without length gives no axis.
    if (!(axisLength > 0.0) || !std::isfinite(axisLength)) return false;
    const vectorC2d<double> d = (e - s) * (1.0 / axisLength);

    // The loop's lines as merged, the sketch itself unchanged: read directly when they are all
    // plain lines, otherwise from a merged copy (released with its container).
    std::vector<profileLineT> lines;
    if (sketch.getLoopCount() != 1) return false;
    // getMergedLines gives false when the loop cannot be read directly. The merging then happens
    // in a copy, because mergeCollinearLines changes the loop it is called on. Without merging, a
    // wall drawn in two pieces would give two segments and a code that the table does not hold.
    if (!sketch.getLoop(0).getMergedLines(lines)) {
        const metaObjectC copies = metaObjectC::createNamed("LOOP", 1);
        for (int32_t i = 0; i < sketch.getLoopCount(); ++i)
            if (const metaTreePtrT copy = sketch.getLoop(i).copyNode(1); copy && !copies.appendNode(copy, 0))
                metaObjectC(copy, 1).reset();
        if (copies.countChildren("LOOP") != 1 || copies.getChildCount() != 1) return false;
        const m3dLoopC loop(copies.findChildByKeyNumber(0, "LOOP"), 0);
        loop.mergeCollinearLines();
        const int32_t count = loop.getChildCount();
        for (int32_t i = 0; i < count; ++i) {
            const metaTreePtrT shape = loop.at(i);
            // Only lines make a profile: an arc or a curve read as a line would give a wrong hole.
            if (!shape || !metaObjectC(shape, 0).isNamed("LINE")) return false;
            const mBaseLine2dC line(shape, 0);
            lines.emplace_back(line.getStartPoint(), line.getEndPoint());
        }
    }

    std::vector<axisProjectionS> vertices;
    for (const profileLineT& line : lines)
        for (const vectorC2d<double>& p : {line.first, line.second}) {
            const axisProjectionS q = projectOnAxis(p, s, d);
            // A corner comes up once for each line that ends there. The earlier entry is dropped
            // before the new one is added, so one vertex per corner remains and the count of
            // vertices on the axis below is right.
            for (size_t k = vertices.size(); k-- > 0;)
                if (SamePoint(vertices[k].point, p))
                    vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(k));
            vertices.push_back(q);
        }
    // These point into vertices, which must not grow or shrink while they are in use.
    const axisProjectionS* a = nullptr;
    const axisProjectionS* b = nullptr;
    for (const axisProjectionS& v : vertices) {
        if (!(v.radius < kTolerance)) continue;
        if (!a)
            a = &v;
        else if (!b)
            b = &v;
        else
            return false; // a third vertex on the axis
    }
    if (!a || !b) return false;
    // The start has to be the end with the smaller axial value, since classifySegments rejects a
    // profile that runs backwards.
    if (b->axial < a->axial) std::swap(a, b);
    // Holds the side of the first vertex that is clearly off the axis. A later one on the other
    // side means that the profile crosses the axis, and vertices on the axis have no say.
    double sign = 0.0;
    for (const axisProjectionS& v : vertices) {
        if (!(std::fabs(v.side) > kTolerance)) continue;
        if (sign == 0.0)
            sign = v.side;
        else if ((sign > 0.0) != (v.side > 0.0))
            return false;
    }
    // Nothing may reach past the two ends on the axis. The condition is written as a negated
    // "inside", so a value that is not a number fails as well.
    for (const axisProjectionS& v : vertices)
        if (!(v.axial >= a->axial - kTolerance && v.axial <= b->axial + kTolerance)) return false;
    const vectorC2d<double> pa = a->point, pb = b->point;
    bool closing = false;
    // The edge along the axis bounds the profile but is no wall of the hole. Taking it out opens
    // the loop into a run from pa to pb: a rectangle keeps three lines, which classify as 021.
    for (size_t k = 0; k < lines.size() && !closing; ++k) {
        if ((SamePoint(lines[k].first, pa) && SamePoint(lines[k].second, pb)) ||
            (SamePoint(lines[k].first, pb) && SamePoint(lines[k].second, pa))) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
            closing = true;
        }
    }
    if (!closing) return false;

    std::vector<axisProjectionS> chain;
    // pa is the start of the run and the origin of the projection, so the axial values begin at 0.
    if (!chainProfile(lines, pa, pa, d, chain)) return false;
    int32_t codes[10];
    double lengths[10], radii[10], angles[10];
    const int32_t count = classifySegments(kMaxProfileVertices, chain, codes, lengths, radii, angles);
    if (count < 0 || !matchProfile(count, codes, lengths, radii, angles)) return false;
    // The placement is read only now, so a sketch that gives no drilling stays as it was.
    const matrixC4x4<double> m = sketch.getMatrix();
    const vectorC3d<double> modelAxis = Normalised(transformPoint2dTo3d(m, e) - transformPoint2dTo3d(m, s));
    drillingDescriptionS& desc = description_;
    desc.startPoint = transformPoint2dTo3d(m, pa);
    desc.direction = Normalised(modelAxis);
    // The axis lies in the sketch plane, so the sketch's normal is at right angles to it and can
    // fix the turn of the hole around the axis.
    desc.orientation = Normalised({m[8], m[9], m[10]});
    // This must follow the placement, because it moves the start point and negates the direction
    // set just above.
    if (desc.inverted) invertDescription();
    return true;
}

// Reads a single circle, extruded without draft, as a plain cylindrical hole. Centre, radius and
// extrusion length give the values directly, without the profile table.
bool drillingRecognizerC::recognizeExtrude(const m3dFeatExtrudeC& body, const m3dSketchC& sketch) {
    resetDescription();
    if (!sketch.getNode()) return false;
    // A drafted extrusion is no drilling.
    if (body.hasDraftAngle() && body.getDraftAngle() != 0.0) return false;
    // Mode 1 turns the direction against the sketch normal further down, and mode 2 is refused
    // here.
    const int32_t mode = getParamMode(body);
    if (mode == 2) return false;
    if (sketch.getLoopCount() != 1) return false;
    const m3dLoopC loop = sketch.getLoop(0);
    if (loop.getChildCount() != 1) return false;
    // Only a circle gives a round hole; another shape read as one would give a hole of diameter 0.
    const metaTreePtrT shape = loop.at(0);
    if (!shape || !metaObjectC(shape, 0).isNamed("CIRCLE")) return false;
    const mBaseCircle2dC circle(shape, 0);
    const matrixC4x4<double> m = sketch.getMatrix();
    drillingDescriptionS& d = description_;
    d.startPoint = transformPoint2dTo3d(m, circle.getCenter());
    const vectorC3d<double> normal{m[8], m[9], m[10]};
    d.direction = mode == 1 ? -normal : normal;
    // Here the hole runs along the sketch normal, so the sketch's first axis serves as
    // orientation, not the normal as for a revolution.
    d.orientation = {m[0], m[1], m[2]};
    d.depth = getParamValueNode(body).getValue();
    d.radius = circle.getRadius();
    d.counterbore = d.countersink = d.sink = d.endCountersink = d.endCounterbore = false;
    return true;
}

// Builds the drilling's node from the description of the last recognize call, which must have
// succeeded for this sketch and body. The result owns its node until convertPart disowns it, and
// history receives the still empty HISTORY node.
m3dFeatDrillingC drillingRecognizerC::createDrilling(int32_t number, const m3dSketchC& sketch,
                                                     const m3dFeatGenC& body, metaTreePtrT* history) {
    const drillingDescriptionS& d = description_;
    m3dFeatDrillingC drilling(metaObjectC::createNamed(m3dFeatDrillingC::tag(), 0).getNode(), 1);
    if (!drilling.getNode()) return drilling;
    // The node is new: its members are appended in their order without looking for them first.
    const auto number3 = [&](const char* key, const vectorC3d<double>& v) {
        metaObjPoint3dC(drilling.addChild(key, nullptr, 0), 0).setValue(v);
    };
    const auto real = [&](const char* key, double v) {
        metaObjDoubleC(drilling.addChild(key, nullptr, 0), 0).setValue(v);
    };
    metaObjStrC(drilling.addChild("NAME", nullptr, 0), 0)
        .setValue(mzComStringC::fromUtf8(("Drilling " + std::to_string(number)).c_str()));
    real("DEPTH", d.depth);
    real("DIAMETER", 2.0 * d.radius);
    number3("STARTPOINT", d.startPoint);
    number3("DIRECTION", d.direction);
    number3("ORIENTATION", d.orientation);
    // INVERTED is written only when set. The members after it are written in either case, with 0
    // for a part the hole does not have.
    if (d.inverted) metaObjIntC(drilling.addChild("INVERTED", nullptr, 0), 0).setValue(1);
    metaObjIntC(drilling.addChild("CONIC", nullptr, 0), 0).setValue(d.conic ? 1 : 0);
    real("CONEANGLE", d.conic ? d.coneAngle : 0.0);
    real("COUNTERBOREDEPTH", d.counterbore ? d.counterboreDepth : 0.0);
    real("COUNTERBOREDIAMETER", d.counterbore ? 2.0 * d.counterboreRadius : 0.0);
    real("COUNTERSINKDEPTH", d.countersink ? d.countersinkDepth : 0.0);
    real("COUNTERSINKANGLE", d.countersink ? d.countersinkAngle : 0.0);
    real("SINKANGLE", d.sink ? d.sinkAngle : 0.0);
    real("ENDCOUNTERSINKDEPTH", d.endCountersink ? d.endCountersinkDepth : 0.0);
    real("ENDCOUNTERSINKANGLE", d.endCountersink ? d.endCountersinkAngle : 0.0);
    real("ENDCOUNTERBOREDEPTH", d.endCounterbore ? d.endCounterboreDepth : 0.0);
    real("ENDCOUNTERBOREDIAMETER", d.endCounterbore ? 2.0 * d.endCounterboreRadius : 0.0);

    // The history keeps the features the drilling replaces; convertPart fills it once the drilling
    // stands in the items.
    const metaTreePtrT historyNode = drilling.addChild("HISTORY", nullptr, 0);
    if (history) *history = historyNode;

    const metaObjectC sets(drilling.addChild("ANNOTATIONSETS", nullptr, 0), 0);
    if (body.getNode()) {
        const metaObjectC bodySets(body.findChild("ANNOTATIONSETS"), 0);
        // The annotations are copied, not moved, as the body goes into the history with its own
        // set and the sketch may stay in use elsewhere.
        if (const metaTreePtrT threads =
                bodySets.getNode() ? bodySets.findChild("ANNOTATIONSETTHREAD") : nullptr)
            metaObjectC(sets.addChild("ANNOTATIONSETTHREAD", nullptr, 0), 0).copyFrom(threads, 0);
    }
    if (sketch.getNode()) {
        const metaObjectC sketchSets(sketch.findChild("ANNOTATIONSETS"), 0);
        // The cosmetic drawings keep the tag of their set, so look-ups and scaling still find them.
        if (const metaTreePtrT draws =
                sketchSets.getNode() ? sketchSets.findChild("ANNOTATIONSETCOSDRAWS") : nullptr)
            metaObjectC(sets.addChild("ANNOTATIONSETCOSDRAWS", nullptr, 0), 0).copyFrom(draws, 0);
    }
    // The drilling runs the way its thread does.
    const m3dAnnotationSetThreadC threads(sets.getChild("ANNOTATIONSETTHREAD"), 0);
    if (threads.elementCount() > 0) {
        const m3dAnnotationThreadC thread(threads.getAnnotation(0).getNode(), 0);
        const vectorC3d<double> axis = thread.getThreadSpecification().getAxisDirection();
        // A negative dot product means that thread and hole point in opposite directions. The
        // drilling is turned, not the thread.
        if (dot(axis, drilling.getDirection()) < 0.0) drilling.invert();
    }
    return drilling;
}

// Puts the drilling's name in the exclusion lists in place of the features it took over. It reads
// names from the histories, so convertPart calls it after the history nodes are filled.
void drillingRecognizerC::updateDetailLevels(const m3dDocumentC& part) {
    const m3dPartC view(part.getNode(), 0);
    const m3dPartItemsC items = view.getItems();
    const m3dPartDetailLevelEntriesC entries = view.getDetailLevel().getEntries();
    // The exclusion lists are read once, at the first drilling, and kept as they are written; a
    // drilling none of whose history names any list holds changes nothing.
    struct List {
        m3dPartDetailLevelExcludeFeatureListC view;
        std::vector<mzComStringC> values;
    };
    std::vector<List> lists;
    std::unordered_set<std::u16string> listed;
    bool read = false;
    for (metaTreePtrT node : ChildNodes(items.getNode())) {
        m3dFeatGenC item(node, 0);
        if (!item.isDrilling()) continue;
        metaTreePtrT history = nullptr;
        // Drillings made in this run have their history node in histories_. For others, which were
        // in the part before, it is looked up in the item.
        if (const auto made = histories_.find(node); made != histories_.end()) {
            history = made->second;
        } else {
            m3dFeatureBaseCollectionC view;
            history = item.getHistory(view).getNode();
        }
        std::vector<mzComStringC> names;
        for (metaTreePtrT element : ChildNodes(history))
            names.push_back(metaObjectC(element, 0).getNameValue());
        const mzComStringC drillingName = item.getNameValue();
        if (!read) {
            read = true;
            for (int32_t e = 0; e < entries.count(); ++e) {
                List list{entries.getEntry(e).getExcludeFeatureList(), {}};
                pageMemC<mzComStringC> stored;
                list.view.getAll(stored);
                for (int64_t k = 0; k < stored.count(); ++k) {
                    list.values.push_back(stored[k]);
                    listed.insert(stored[k].toStdWString());
                }
                lists.push_back(std::move(list));
            }
        }
        // A quick test against the names of all lists together. listed is not cleared of names
        // that have since been replaced, which costs at most a needless search, as the loop below
        // looks into the actual values.
        if (std::none_of(names.begin(), names.end(),
                         [&](const mzComStringC& n) { return listed.count(n.toStdWString()) != 0; }))
            continue;
        for (List& list : lists) {
            std::vector<mzComStringC>& values = list.values;
            const auto find = [&](const mzComStringC& name) {
                for (size_t k = 0; k < values.size(); ++k)
                    if (values[k] == name) return static_cast<int64_t>(k);
                return int64_t{-1};
            };
            std::vector<mzComStringC> found;
            int64_t smallest = -1;
            for (const mzComStringC& name : names) {
                const int64_t at = find(name);
                if (at < 0) continue;
                found.push_back(name);
                if (smallest < 0 || at < smallest) smallest = at;
            }
            if (found.empty()) continue;
            // The name at the smallest index becomes the drilling and the others go. With history
            // Sketch1, Cut1 the list [A, Sketch1, B, Cut1] has 1 as its smallest index and becomes
            // [A, Drilling 1, B]. The erased names lie behind that index, so it stays valid
            // throughout.
            for (const mzComStringC& name : found) {
                const int64_t at = find(name);
                if (at < 0) continue;
                if (at == smallest)
                    values[static_cast<size_t>(at)] = drillingName;
                else
                    values.erase(values.begin() + at);
            }
            // Lets a later drilling that has this one in its history pass the quick test.
            listed.insert(drillingName.toStdWString());
            pageMemC<mzComStringC> written;
            for (const mzComStringC& v : values)
                written.push(v);
            list.view.setAll(written);
        }
    }
}

namespace {

std::u16string NameOf(const metaObjectVirtualDataBaseC& node) {
    return node.hasChild("NAME") ? node.getNameValue().toStdWString() : std::u16string();
}

// The part's items looked up by name, the patterns by their base feature and the number of items
// (drillings apart) that refer to each name, kept up to date as features are replaced: looking
// them up in the items for every candidate made a part of many cuts quadratic.
struct ItemIndex {
    std::unordered_map<std::u16string, metaTreePtrT> byName;
    std::unordered_map<std::u16string, metaTreePtrT> patternByBase;
    // Counts items, not mentions: an item that refers to a name several times adds one.
    // convertPart relies on this when it subtracts one for the body and one for the pattern.
    std::unordered_map<std::u16string, int32_t> users;
    std::unordered_map<metaTreePtrT, std::vector<std::u16string>> references;

private:
    m3dPartItemsC items_;
    bool gathered_ = false;

public:
    explicit ItemIndex(const m3dPartItemsC& items) : items_(items) {
        for (metaTreePtrT node : ChildNodes(items.getNode())) {
            const metaObjectC item(node, 0);
            // emplace keeps the first item of a name, so a later namesake is not found through the
            // index. Items without a NAME share the empty text.
            byName.emplace(NameOf(item), item.getNode());
            if (item.isNamed("FEATPATTERN"))
                patternByBase.emplace(NameOf(metaObjectC(item.findChild("FPBASEFEAT"), 0)), item.getNode());
        }
    }
    // The references are gathered at the first conversion only: reading them creates members (a
    // sketch's SKETCHON), and a part without drillings stays as it was.
    void gatherReferences() {
        if (gathered_) return;
        gathered_ = true;
        for (metaTreePtrT node : ChildNodes(items_.getNode())) {
            m3dFeatGenC item(node, 0);
            if (item.isDrilling()) continue;
            pageMemC<mzComStringC> list;
            item.collectReferences(list);
            std::vector<std::u16string>& names = references[item.getNode()];
            for (int64_t k = 0; k < list.count(); ++k) {
                const std::u16string name = list[k].toStdWString();
                if (std::find(names.begin(), names.end(), name) != names.end()) continue;
                names.push_back(name);
                ++users[name];
            }
        }
    }
    bool refersTo(metaTreePtrT node, const std::u16string& name) const {
        const auto it = references.find(node);
        return it != references.end() &&
               std::find(it->second.begin(), it->second.end(), name) != it->second.end();
    }
    // Must be called for an item that leaves the part, so that the names it referred to lose a
    // user. The name entry is erased only when it belongs to this very node and not to a namesake.
    void removed(metaTreePtrT node, const std::u16string& name) {
        if (const auto it = byName.find(name); it != byName.end() && it->second == node) byName.erase(it);
        if (const auto it = references.find(node); it != references.end()) {
            for (const std::u16string& n : it->second)
                --users[n];
            references.erase(it);
        }
    }
};

} // namespace

// Replaces recognised bodies by drillings in one pass: recognise, check the thread, insert the
// drilling, then move body and sketch into its history. The index is updated at each replacement,
// so later candidates see the current state. The detail levels follow at the end.
void drillingRecognizerC::convertPart(const m3dDocumentC& part) {
    const m3dPartC view(part.getNode(), 0);
    if (!view.getNode()) return;
    const m3dPartItemsC items = view.getItems();
    // The kind of body that removes material depends on the model: BASE in a negative one, CUT
    // otherwise.
    const char* candidate = part.isNegativeModel() ? "BASE" : "CUT";
    ItemIndex index(items);
    histories_.clear();
    // The candidates in item order: the drillings inserted behind them are none, and nodes that
    // leave the items on the way (a "sketch" that was another feature) are passed over.
    std::vector<metaTreePtrT> candidates;
    for (metaTreePtrT node : ChildNodes(items.getNode()))
        if (metaObjectC(node, 0).isNamed(candidate)) candidates.push_back(node);
    std::unordered_set<metaTreePtrT> gone;
    int32_t number = 1;
    for (metaTreePtrT node : candidates) {
        if (gone.count(node)) continue;
        const m3dFeatBodyC body(node, 0);
        const std::u16string bodyName = NameOf(body);
        const std::u16string used = body.getUsedName().toStdWString();
        const auto named = index.byName.find(used);
        const m3dSketchC sketch =
            named != index.byName.end() ? m3dSketchC(named->second, 0) : body.getUsedSketch();
        const auto patterned = index.patternByBase.find(bodyName);
        const m3dFeatPatternC pattern = patterned != index.patternByBase.end()
                                            ? m3dFeatPatternC(patterned->second, 0)
                                            : m3dFeatPatternC();
        if (!recognize(sketch, body)) continue;
        // A thread that does not sit on the recognised hole keeps the feature as it is.
        const m3dAnnotationSetThreadC threads = ThreadSet(body);
        bool fits = true;
        // For a cylindrical thread, the stated diameter must equal that of the hole within the
        // tolerance: with a radius of 4 it has to be 8.
        for (int32_t k = 0; threads.getNode() && k < threads.elementCount() && fits; ++k) {
            const m3dAnnotationThreadC thread(threads.getAnnotation(k).getNode(), 0);
            const m3dAnnotationThreadSpecificationC threading = thread.getThreadSpecification();
            if (threading.isNamed("ANNOTATIONCYLTHREADSPEC") &&
                std::fabs(threading.getFeatureDiameter() - 2.0 * description_.radius) > kTolerance)
                fits = false;
        }
        if (!fits) continue;
        // The sketch goes only when no other feature is built on it; the pattern of the body repeats
        // it and is based on the drilling from now on.
        const std::u16string sketchName =
            sketch.getNode() ? NameOf(metaObjectC(sketch.getNode(), 0)) : std::u16string();
        int32_t others = 0;
        index.gatherReferences();
        if (sketch.getNode()) {
            // The count includes the body itself and perhaps its pattern, which do not keep the
            // sketch alive. With a cut, its pattern and a second cut on the sketch it is 3 - 1 - 1
            // = 1, so the sketch stays.
            const auto it = index.users.find(sketchName);
            others = it != index.users.end() ? it->second : 0;
            if (index.refersTo(body.getNode(), sketchName)) --others;
            if (pattern.getNode() && index.refersTo(pattern.getNode(), sketchName)) --others;
        }
        metaTreePtrT history = nullptr;
        m3dFeatDrillingC drilling = createDrilling(number, sketch, body, &history);
        // The body marks the place of insertion, so it has to be still among the items here and is
        // moved into the history afterwards.
        const m3dFeatGenC inserted = items.insertItem(drilling, 0, nullptr, body.getNode());
        if (!inserted.getNode()) continue; // the owned view releases the drilling
        histories_[inserted.getNode()] = history;
        // From here on the items hold the node. Without this the local view would release it at
        // the end of the loop's turn. The number rises only after a successful insertion, so the
        // names have no gaps.
        drilling.disown();
        ++number;
        index.byName.emplace(NameOf(inserted), inserted.getNode());
        if (pattern.getNode()) {
            metaObjectC(pattern.getChild("FPBASEFEAT"), 0).setNameValue(inserted.getNameValue());
            // The pattern is filed under the drilling's name from now on, matching the FPBASEFEAT
            // just written.
            index.patternByBase.erase(bodyName);
            index.patternByBase.emplace(NameOf(inserted), pattern.getNode());
            // The stored expansion was made from the replaced feature.
            pattern.removeChild("HISTORY");
        }
        const bool sketchIsItem =
            sketch.getNode() && metaObjectC(sketch.getNode(), 0).getParent() == items.getNode();
        // The features that leave the items move into the history as they are; a sketch that
        // stays is copied.
        const auto made = histories_.find(inserted.getNode());
        const metaObjectC historyNode(made != histories_.end() ? made->second : nullptr, 0);
        const auto keep = [&](metaTreePtrT node, bool move) {
            if (!node) return;
            if (move) {
                metaObjectC(node, 0).unlink(0);
                // After unlink nothing else holds the node, so a failed append has to release it
                // through an owning view.
                if (!historyNode.appendNode(node, 0)) metaObjectC(node, 1).reset();
                return;
            }
            const metaTreePtrT copy = metaObjectC(node, 0).copyNode(1);
            if (copy && !historyNode.appendNode(copy, 0)) metaObjectC(copy, 1).reset();
        };
        // Two cuts on one sketch show the course: the first finds 2 - 1 = 1 other user and stores
        // a copy. Its removal lowers the count to 1, so the second finds 0 and takes the sketch
        // itself along. A sketch that is not directly among the items is copied in either case.
        const bool sketchGoes = sketchIsItem && others <= 0;
        if (sketchGoes) {
            index.removed(sketch.getNode(), sketchName);
            gone.insert(sketch.getNode());
        }
        // The sketch goes in before the body, so the history lists them in the order in which they
        // build on each other.
        keep(sketch.getNode(), sketchGoes);
        index.removed(body.getNode(), bodyName);
        gone.insert(body.getNode());
        keep(body.getNode(), true);
    }
    updateDetailLevels(part);
    // The map holds bare node pointers, which may not outlive this part's conversion.
    histories_.clear();
}

// Walks the nested documents depth first and converts the parts among them. A part ends its
// branch; another document has its MEMBER children looked through for further documents.
void drillingRecognizerC::convertAssembly(const m3dDocumentC& assembly) {
    // With a stack of its own, as assemblies nest deeper than the call stack; the members' documents
    // are taken in their order.
    std::vector<metaTreePtrT> pending{assembly.getNode()};
    bool root = true;
    while (!pending.empty()) {
        const m3dDocumentC document(pending.back(), 0);
        pending.pop_back();
        if (!document.getNode()) continue;
        if (!root && document.isNamed("PART")) {
            convertPart(document);
            continue;
        }
        root = false;
        std::vector<metaTreePtrT> members;
        for (metaTreePtrT node : ChildNodes(document.getNode())) {
            const metaObjectC child(node, 0);
            if (!child.isNamed("MEMBER")) continue;
            if (const m3dDocumentC placed = m3dDocumentContainerC(child.getNode(), 0).getDocument();
                placed.getNode())
                members.push_back(placed.getNode());
        }
        // The last element is taken first, so the members are pushed in reverse: A, B, C go in as
        // C, B, A, and A with everything below it is done before B.
        for (auto it = members.rbegin(); it != members.rend(); ++it)
            pending.push_back(*it);
    }
}

// Entry point for a document of either kind. A null document is ignored, and whatever is not named
// PART is walked as an assembly.
void drillingRecognizerC::convertDocument(metaTreePtrT document) {
    const m3dDocumentC doc(document, 0);
    if (!doc.getNode()) return;
    if (doc.isNamed("PART"))
        convertPart(doc);
    else
        convertAssembly(doc);
}
