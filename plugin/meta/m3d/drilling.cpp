// The drilling's operations.
#include "plugin/meta/m3d/drilling.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <cmath>
#include <utility>

namespace {

// The optional lengths in the order scale and transform visit them.
constexpr const char* kOptionalLengths[] = {"COUNTERBOREDEPTH",    "COUNTERBOREDIAMETER",
                                            "COUNTERSINKDEPTH",    "ENDCOUNTERSINKDEPTH",
                                            "ENDCOUNTERBOREDEPTH", "ENDCOUNTERBOREDIAMETER"};

// The start and end members that invert exchanges.
constexpr std::pair<const char*, const char*> kEndPairs[] = {
    {"COUNTERBOREDEPTH", "ENDCOUNTERBOREDEPTH"},
    {"COUNTERBOREDIAMETER", "ENDCOUNTERBOREDIAMETER"},
    {"COUNTERSINKDEPTH", "ENDCOUNTERSINKDEPTH"},
    {"COUNTERSINKANGLE", "ENDCOUNTERSINKANGLE"},
};

} // namespace

void m3dFeatDrillingC::ScaleLength(const char* key, double factor, bool always) const {
    // An optional length that is absent stays absent, so scaling does not give a plain hole a
    // counterbore or countersink member.
    if (!always && !hasChild(key)) return;
    Set(key, Get(key, nullptr) * factor);
}

// The countersink angles are not among the lengths, because a uniform scale leaves angles as they
// are.
void m3dFeatDrillingC::ScaleLengths(double factor, bool withStart) const {
    ScaleLength("DEPTH", factor, true);
    ScaleLength("DIAMETER", factor, true);
    if (withStart) setStartPoint(getStartPoint() * factor);
    for (const char* key : kOptionalLengths)
        ScaleLength(key, factor, false);
}

int32_t m3dFeatDrillingC::scale(double factor) {
    m3dFeatGenC::scale(factor);
    ScaleLengths(factor, true);
    return 1;
}

int32_t m3dFeatDrillingC::transform(const matrixC4x4<double>& m) {
    m3dFeatGenC::transform(m);
    setStartPoint(transformPoint3d(getStartPoint(), m.m));
    const auto turn = [&](const metaObjPoint3dC& member) {
        // The translation in m[12] to m[14] is left out, since a direction does not change when
        // the part is moved. Dividing by the length keeps the result a unit vector: a matrix that
        // doubles X takes (1, 0, 0) to (2, 0, 0), which is stored as (1, 0, 0).
        const vectorC3d<double> v = member.getValue();
        const vectorC3d<double> w{v.x * m[0] + v.y * m[4] + v.z * m[8] + m[3],
                                  v.x * m[1] + v.y * m[5] + v.z * m[9] + m[7],
                                  v.x * m[2] + v.y * m[6] + v.z * m[10] + m[11]};
        const double l = length(w);
        // A vector that maps to length 0 has no direction to divide out; it keeps its value.
        if (l > 0.0 && std::isfinite(l)) member.setValue(w * (1.0 / l));
    };
    turn(getDirectionView());
    turn(getOrientationView());
    // With m[15] equal to 1, as in a rigid motion, the lengths and the start point keep their
    // values in this step.
    const double s = m[15];
    ScaleLengths(s, true);
    return 1;
}

// The answer is the size of the whole array, including records it held before the call, not the
// number added here.
uint32_t m3dFeatDrillingC::collectItemRecords(pageMemC<axisRecordS>& records) {
    // Collecting records reads: a drilling without history gets none.
    if (!hasHistory()) return static_cast<uint32_t>(records.count());
    m3dFeatureBaseCollectionC history;
    getHistory(history);
    if (history.getNode()) m3dPartItemsC(history.getNode(), 0).collectItemRecords(records);
    return static_cast<uint32_t>(records.count());
}

bool m3dFeatDrillingC::isParallelTo(const vectorC3d<double>& direction) {
    return vectorsParallel(getDirection(), direction);
}

void m3dFeatDrillingC::invert() const {
    // The direction is read once, before it is negated, because the start moves to the far end
    // along the old one. A start at the origin with direction (0, 0, 1) and depth 10 becomes (0,
    // 0, 10) with direction (0, 0, -1); a second call brings it back.
    const vectorC3d<double> d = getDirection();
    setStartPoint(getStartPoint() + d * getDepth());
    setDirection(-d);
    setOrientation(-getOrientation());
    setInverted(getInverted() == 0 ? 1 : 0);
    for (const auto& [start, end] : kEndPairs) {
        // Both values are read before either is written, otherwise the second member would get its
        // own value back.
        const double a = Get(start, nullptr), b = Get(end, nullptr);
        Set(start, b);
        Set(end, a);
    }
}

int m3dFeatDrillingC::canBuildAsHole() const {
    constexpr double kPresent = 1e-6;
    // Each feature present adds its own bit, so the last line can test combinations. A depth up to
    // 1e-6 counts as absent.
    int mask = 32 * getConic();
    if (getCountersinkDepth() > kPresent) mask += 1;
    if (getEndCountersinkDepth() > kPresent) mask += 2;
    if (getCounterboreDepth() > kPresent) mask += 4;
    if (getEndCounterboreDepth() > kPresent) mask += 8;
    if (hasChild("ANNOTATIONSETS")) {
        const m3dAnnotationSetThreadC threads = getThreadAnnotationSet();
        if (threads.isValid() && threads.count() > 0) mask += 16;
    }
    // For a conic value of 1, any further feature gives more than 32 and the answer 0, while 32
    // alone gives 1. Without it only counterbores at both ends (4 + 8) rule the hole out: a
    // countersink with one counterbore, 1 + 4 = 5, still gives 1.
    return mask > 32 || (mask & 12) == 12 ? 0 : 1;
}

matrixC4x4<double> m3dFeatDrillingC::getPlacementMatrix() const {
    const vectorC3d<double> o = getOrientation(), d = getDirection(), p = getStartPoint();
    // With unit vectors at right angles, e equals d: orientation (1, 0, 0) and direction (0, 0, 1)
    // give c = (0, 1, 0) and e = (0, 0, 1). When d leans towards o, e is only its part across o,
    // so rows 0 to 2 stay perpendicular. Parallel vectors leave rows 1 and 2 zero.
    const vectorC3d<double> c = cross(d, o), e = cross(o, c);
    matrixC4x4<double> m;
    const vectorC3d<double> rows[4] = {o, c, e, p};
    for (int32_t r = 0; r < 4; ++r) {
        m[4 * r] = rows[r].x;
        m[4 * r + 1] = rows[r].y;
        m[4 * r + 2] = rows[r].z;
        m[4 * r + 3] = r == 3 ? 1.0 : 0.0;
    }
    return m;
}
