// Solving sketches: placement by the expressions a sketch follows, and the one constrained shape the
// builders draw, a rectangle centred on a point with driven side lengths.
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <cmath>

namespace nxopen::model {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool Unit(Vec3* v) {
    const double n = std::hypot((*v)[0], (*v)[1], (*v)[2]);
    if (!(n > 1e-12) || !std::isfinite(n)) return false;
    for (double& c : *v)
        c /= n;
    return true;
}
Vec3 Along(const Vec3& p, const Vec3& x, double a, const Vec3& y, double b) {
    return {p[0] + a * x[0] + b * y[0], p[1] + a * x[1] + b * y[1], p[2] + a * x[2] + b * y[2]};
}

const Object* LiveExpression(Tag t) {
    const Object* o = M().Alive(t);
    return o && o->Is<ExpressionData>() && !o->As<ExpressionData>().error ? o : nullptr;
}

// The origin and the rows X, Y, Z of the sketch after its followed expressions.
void Place(SketchData& s, const std::vector<Tag>& follows) {
    Vec3 origin = s.origin, x{s.matrix[0], s.matrix[1], s.matrix[2]},
         z{s.matrix[6], s.matrix[7], s.matrix[8]};
    Vec3* targets[3] = {&origin, &z, &x};
    for (size_t i = 0; i < follows.size() && i < 3; ++i)
        if (const Object* e = LiveExpression(follows[i])) *targets[i] = e->As<ExpressionData>().vector;
    if (!Unit(&z)) return;
    const double along = Dot(x, z);
    x = {x[0] - along * z[0], x[1] - along * z[1], x[2] - along * z[2]};
    if (!Unit(&x)) return;
    const Vec3 y = Cross(z, x);
    s.origin = origin;
    s.matrix = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
}

bool Meets(const Vec3& a, const Vec3& b, double scale) {
    const Vec3 d = Sub(a, b);
    return std::sqrt(Dot(d, d)) <= 1e-6 * std::max(1.0, scale);
}

} // namespace

void SolveSketch(Tag sketch) {
    const Object* o = M().Alive(sketch);
    if (!o || !o->Is<SketchData>()) return;
    SketchData s = o->As<SketchData>();
    const Object* feature = M().Alive(s.feature);
    if (feature) Place(s, feature->As<FeatureData>().recipe.placement);

    // The rectangle: four lines, each starting where the one before ends, perpendicular constraints
    // and midpoint constraints on one point.
    std::vector<Tag> lines;
    for (Tag t : s.curves)
        if (M().Alive(t) && Get(t).type == kTypeLine) lines.push_back(t);
    Tag centre = kNullTag;
    bool perpendicular = false;
    for (const SketchConstraint& c : s.constraints) {
        if (c.kind == SketchConstraint::kMidpoint) centre = c.second;
        if (c.kind == SketchConstraint::kPerpendicular) perpendicular = true;
    }
    bool rectangle = lines.size() == 4 && perpendicular && M().Alive(centre);
    for (size_t i = 0; rectangle && i < 4; ++i) {
        const CurveData& a = Get(lines[i]).As<CurveData>();
        const CurveData& b = Get(lines[(i + 1) % 4]).As<CurveData>();
        rectangle = Meets(a.end, b.start, std::sqrt(Dot(a.start, a.start)));
    }
    if (rectangle) {
        auto length = [&](Tag line) {
            for (const SketchConstraint& c : s.constraints)
                if (c.kind == SketchConstraint::kDimension && c.first == line && c.second == line)
                    if (const Object* e = LiveExpression(c.expression)) return e->As<ExpressionData>().number;
            const CurveData& d = Get(line).As<CurveData>();
            const Vec3 v = Sub(d.end, d.start);
            return std::sqrt(Dot(v, v));
        };
        const double w = length(lines[0]), l = length(lines[1]);
        const CurveData& point = Get(centre).As<CurveData>();
        const Object* followed = LiveExpression(point.expression);
        const Vec3 c = followed ? followed->As<ExpressionData>().vector : point.start;
        const Vec3 x{s.matrix[0], s.matrix[1], s.matrix[2]}, y{s.matrix[3], s.matrix[4], s.matrix[5]};
        const Vec3 corners[4] = {Along(c, x, -w / 2, y, -l / 2), Along(c, x, w / 2, y, -l / 2),
                                 Along(c, x, w / 2, y, l / 2), Along(c, x, -w / 2, y, l / 2)};
        if (w > 0 && l > 0 && std::isfinite(w) && std::isfinite(l))
            for (size_t i = 0; i < 4; ++i) {
                CurveData& d = M().Edit(lines[i]).As<CurveData>();
                d.start = corners[i];
                d.end = corners[(i + 1) % 4];
            }
    }
    SketchData& edited = M().Edit(sketch).As<SketchData>();
    edited.origin = s.origin;
    edited.matrix = s.matrix;
}

void SolveChangedSketches(Tag part) {
    std::vector<Tag> solved;
    for (Tag f : Get(part).As<PartData>().features) {
        const Object* o = M().Alive(f);
        if (!o || o->As<FeatureData>().recipe.kind != FeatureRecipe::Kind::kSketch ||
            !o->As<FeatureData>().dirty)
            continue;
        for (Tag sketch : M().ObjectsOfFeature(part, kTypeSketch, f)) {
            SolveSketch(sketch);
            solved.push_back(sketch);
        }
    }
    if (solved.empty()) return;
    // Sweeps of the solved curves follow them.
    for (Tag f : Get(part).As<PartData>().features) {
        const Object* o = M().Alive(f);
        const Object* section = o ? M().Alive(o->As<FeatureData>().recipe.section) : nullptr;
        if (!section || !section->Is<SectionData>()) continue;
        for (Tag c : section->As<SectionData>().curves) {
            const Object* curve = M().Alive(c);
            if (curve && curve->Is<CurveData>() &&
                std::find(solved.begin(), solved.end(), curve->As<CurveData>().sketch) != solved.end()) {
                MarkDirty(f);
                break;
            }
        }
    }
}

} // namespace nxopen::model
