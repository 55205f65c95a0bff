// The feature history: appending, evaluating through the kernel, editing, and the tags of the
// faces and edges of the bodies it makes; expressions, which drive the features.
#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace nxopen::model {

namespace {

Vec3 Normalized(Vec3 v) {
    const double n = std::hypot(v[0], v[1], v[2]);
    if (n == 0) return {0, 0, 1};
    return {v[0] / n, v[1] / n, v[2] / n};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A frame with the given z axis and, when it is not parallel, x taken from the hint.
geom::Frame FrameOf(const Vec3& origin, Vec3 z, Vec3 xHint = {1, 0, 0}) {
    z = Normalized(z);
    Vec3 x = xHint;
    const double along = Dot(x, z);
    x = {x[0] - along * z[0], x[1] - along * z[1], x[2] - along * z[2]};
    if (std::hypot(x[0], x[1], x[2]) < 1e-9) {
        x = std::abs(z[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const double a = Dot(x, z);
        x = {x[0] - a * z[0], x[1] - a * z[1], x[2] - a * z[2]};
    }
    x = Normalized(x);
    return geom::Frame{origin, x, Cross(z, x)};
}

PartData& EditPart(Tag part) {
    return M().Edit(part).As<PartData>();
}
const PartData& ReadPart(Tag part) {
    return Get(part).As<PartData>();
}

std::string PartLengthUnit(Tag part) {
    return ReadPart(part).units == 2 ? "Inch" : "MilliMeter";
}

// The expression's number in the part's length unit, or radians for an angle.
double ValueIn(Tag expression, Tag part) {
    const Object* o = M().Alive(expression);
    if (!o || !o->Is<ExpressionData>()) return 0;
    const ExpressionData& e = o->As<ExpressionData>();
    double factor = 1, base = 1;
    std::string dim, baseDim;
    if (!expr::UnitInfo(e.unit, &factor, &dim) || dim.empty()) return e.number;
    if (dim == "angle") return e.number * factor;
    if (dim != "length") return e.number;
    expr::UnitInfo(PartLengthUnit(part), &base, &baseDim);
    return e.number * factor / base;
}

// The recipe's point, direction and x direction, each from its placement expression when it has one.
FeatureRecipe Placed(const FeatureRecipe& r) {
    FeatureRecipe out;
    out.point = r.point;
    out.direction = r.direction;
    out.xDirection = r.xDirection;
    Vec3* targets[3] = {&out.point, &out.direction, &out.xDirection};
    for (size_t i = 0; i < r.placement.size() && i < 3; ++i) {
        const Object* o = M().Alive(r.placement[i]);
        if (o && o->Is<ExpressionData>() && !o->As<ExpressionData>().error)
            *targets[i] = o->As<ExpressionData>().vector;
    }
    return out;
}

} // namespace

std::vector<Tag> FeatureRecipe::Used() const {
    std::vector<Tag> out = expressions;
    for (Tag t : placement)
        if (t != kNullTag && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

geom::Curve KernelCurve(const CurveData& d) {
    geom::Curve g;
    if (d.kind == CurveKind::kLine) {
        g.start = d.start;
        g.end = d.end;
        return g;
    }
    g.kind = d.kind == CurveKind::kEllipse ? geom::Curve::Kind::kEllipse : geom::Curve::Kind::kArc;
    g.frame.origin = d.centre;
    Vec3 x{d.matrix[0], d.matrix[1], d.matrix[2]}, y{d.matrix[3], d.matrix[4], d.matrix[5]};
    g.radius = d.radius;
    g.startAngle = d.startAngle;
    g.endAngle = d.endAngle;
    if (d.kind == CurveKind::kEllipse) {
        // The major axis turned by the rotation in the plane; a minor radius larger than the major
        // one turns the frame a quarter more, as the kernel wants the major radius first.
        double r = d.rotation;
        g.minorRadius = d.minorRadius;
        if (d.minorRadius > d.radius) {
            std::swap(g.radius, g.minorRadius);
            r += M_PI / 2;
            g.startAngle -= M_PI / 2;
            g.endAngle -= M_PI / 2;
        }
        const double c = std::cos(r), s = std::sin(r);
        const Vec3 xr{c * x[0] + s * y[0], c * x[1] + s * y[1], c * x[2] + s * y[2]};
        const Vec3 yr{-s * x[0] + c * y[0], -s * x[1] + c * y[1], -s * x[2] + c * y[2]};
        x = xr;
        y = yr;
    }
    g.frame.x = x;
    g.frame.y = y;
    return g;
}

namespace {

// The section's curves as kernel curves.
geom::Section SectionOf(Tag section) {
    geom::Section out;
    const Object* s = M().Alive(section);
    if (!s || !s->Is<SectionData>()) return out;
    out.tolerance = std::max(1e-7, s->As<SectionData>().distanceTolerance / 10);
    for (Tag t : s->As<SectionData>().curves) {
        const Object* c = M().Alive(t);
        if (!c || !c->Is<CurveData>()) continue;
        const CurveData& d = c->As<CurveData>();
        if (d.kind == CurveKind::kPoint) continue;
        out.curves.push_back(KernelCurve(d));
    }
    return out;
}

geom::Result<geom::Shape> Tool(const FeatureData& f, Tag part);

// What a feature's tool is made of, so that the copies of a pattern make their original's tool
// once: the same ingredients make the same shape. Taken again for every copy, it is cheap beside
// the sweep it saves.
struct ToolInputs {
    Tag feature = kNullTag;
    FeatureRecipe::Kind kind = FeatureRecipe::Kind::kNone;
    Vec3 point{}, direction{}, xDirection{};
    std::vector<double> values;
    geom::Section section, section2;
    geom::Matrix4 moved{};
};

bool SameCurves(const geom::Section& a, const geom::Section& b) {
    if (a.tolerance != b.tolerance || a.curves.size() != b.curves.size()) return false;
    for (size_t i = 0; i < a.curves.size(); ++i) {
        const geom::Curve &x = a.curves[i], &y = b.curves[i];
        if (x.kind != y.kind || x.start != y.start || x.end != y.end || x.frame.origin != y.frame.origin ||
            x.frame.x != y.frame.x || x.frame.y != y.frame.y || x.radius != y.radius ||
            x.startAngle != y.startAngle || x.endAngle != y.endAngle || x.minorRadius != y.minorRadius)
            return false;
    }
    return true;
}

bool operator==(const ToolInputs& a, const ToolInputs& b) {
    return a.feature == b.feature && a.kind == b.kind && a.point == b.point && a.direction == b.direction &&
           a.xDirection == b.xDirection && a.values == b.values && a.moved == b.moved &&
           SameCurves(a.section, b.section) && SameCurves(a.section2, b.section2);
}

// The last original whose tool its copies asked for, with that tool; one at a time, as a
// pattern's copies follow each other.
struct CopiedTool {
    ToolInputs inputs;
    geom::Shape tool;
};
CopiedTool& LastCopiedTool() {
    static auto* last = new CopiedTool;
    return *last;
}
const bool g_copiedToolHooked = [] {
    core::AddResetHook([] { LastCopiedTool() = CopiedTool(); });
    return true;
}();

// The original's tool as it is now, made again only when what it is made of changed.
geom::Result<geom::Shape> OriginalTool(Tag tag, const FeatureData& original, Tag part) {
    using K = FeatureRecipe::Kind;
    if (original.recipe.kind == K::kImport) return Tool(original, part);
    const FeatureRecipe& r = original.recipe;
    const FeatureRecipe at = Placed(r);
    ToolInputs inputs;
    inputs.feature = tag;
    inputs.kind = r.kind;
    inputs.point = at.point;
    inputs.direction = at.direction;
    inputs.xDirection = at.xDirection;
    for (Tag e : r.expressions)
        inputs.values.push_back(ValueIn(e, part));
    if (r.section != kNullTag) inputs.section = SectionOf(r.section);
    if (r.section2 != kNullTag) inputs.section2 = SectionOf(r.section2);
    inputs.moved = r.moved;
    CopiedTool& last = LastCopiedTool();
    if (!last.tool.Empty() && last.inputs == inputs) {
        geom::Result<geom::Shape> out;
        out.value = last.tool;
        return out;
    }
    auto tool = Tool(original, part);
    last = CopiedTool();
    if (tool.Ok()) last = {std::move(inputs), *tool.value};
    return tool;
}

// The shape a feature's recipe makes on its own, where the recipe places it.
geom::Result<geom::Shape> RecipeTool(const FeatureData& f, Tag part) {
    const FeatureRecipe& r = f.recipe;
    const FeatureRecipe at = Placed(r);
    auto v = [&](size_t i) { return i < r.expressions.size() ? ValueIn(r.expressions[i], part) : 0.0; };
    using K = FeatureRecipe::Kind;
    switch (r.kind) {
    case K::kCylinder:
        return geom::Cylinder(FrameOf(at.point, at.direction), v(0) / 2, v(1));
    case K::kCone: {
        // A cone given by its half angle: the top diameter follows from base and height.
        const double top = r.expressions.size() > 3 ? v(0) - 2 * v(2) * std::tan(v(3)) : v(1);
        return geom::Cone(FrameOf(at.point, at.direction), v(0) / 2, top / 2, v(2));
    }
    case K::kSphere:
        return geom::Sphere(at.point, v(0) / 2);
    case K::kBlock:
        return geom::Block(FrameOf(at.point, at.direction, at.xDirection), v(0), v(1), v(2));
    case K::kExtrude:
        return geom::Extrude(SectionOf(r.section), Normalized(at.direction), v(0), v(1), v(2));
    case K::kRevolve:
        return geom::Revolve(SectionOf(r.section), at.point, Normalized(at.direction), v(0), v(1));
    case K::kTube: {
        // Along the arc from its start angle to its end angle, or the whole circle.
        const bool segment = r.expressions.size() > 3;
        const double start = segment ? v(2) : 0, sweep = segment ? v(3) - v(2) : 2 * M_PI;
        geom::Frame frame = FrameOf(at.point, at.direction);
        const Vec3 x = frame.x, y = frame.y;
        const double c = std::cos(start), s = std::sin(start);
        frame.x = {c * x[0] + s * y[0], c * x[1] + s * y[1], c * x[2] + s * y[2]};
        frame.y = {-s * x[0] + c * y[0], -s * x[1] + c * y[1], -s * x[2] + c * y[2]};
        return geom::Torus(frame, v(0) / 2, v(1) / 2, sweep);
    }
    case K::kRuled: {
        // Both sections at the first one's tolerance: the builder gives them the same.
        geom::Section second = SectionOf(r.section2);
        return geom::Ruled(SectionOf(r.section), second);
    }
    case K::kImport: {
        geom::Result<geom::Shape> out;
        out.value = r.imported;
        return out;
    }
    case K::kInstance: {
        // The copied feature's tool as it is now, so that an edit of the original moves every copy.
        const Object* original = f.parents.empty() ? nullptr : M().Alive(f.parents.front());
        if (!original || !original->Is<FeatureData>() ||
            original->As<FeatureData>().recipe.kind == K::kInstance)
            break;
        auto tool = OriginalTool(original->tag, original->As<FeatureData>(), part);
        if (tool.Ok()) tool.value = geom::TransformedCopy(*tool.value, r.transform);
        return tool;
    }
    default:
        break;
    }
    geom::Result<geom::Shape> none;
    none.error.message = "the feature makes no shape";
    return none;
}

// The recipe's shape where a move put it.
geom::Result<geom::Shape> Tool(const FeatureData& f, Tag part) {
    auto tool = RecipeTool(f, part);
    if (tool.Ok() && f.recipe.moved != geom::Identity4())
        tool.value = geom::TransformedCopy(*tool.value, f.recipe.moved);
    return tool;
}

bool MakesBody(const FeatureData& f) {
    using K = FeatureRecipe::Kind;
    switch (f.recipe.kind) {
    case K::kCylinder:
    case K::kCone:
    case K::kSphere:
    case K::kBlock:
    case K::kExtrude:
    case K::kRevolve:
    case K::kImport:
    case K::kTube:
    case K::kRuled:
    case K::kBlend:
    case K::kChamfer:
    case K::kInstance:
        return true;
    default:
        return false;
    }
}

// Blends and chamfers change their body's shape instead of adding a tool to it.
bool Modifies(const FeatureData& f) {
    return f.recipe.kind == FeatureRecipe::Kind::kBlend || f.recipe.kind == FeatureRecipe::Kind::kChamfer;
}

geom::Result<geom::BooleanResult> Modified(const FeatureData& f, Tag part, const geom::Shape& shape) {
    const FeatureRecipe& r = f.recipe;
    auto v = [&](size_t i) { return i < r.expressions.size() ? ValueIn(r.expressions[i], part) : 0.0; };
    if (r.kind == FeatureRecipe::Kind::kBlend) return geom::Fillet(shape, r.edges, v(0));
    return geom::Chamfer(shape, r.edges, v(0), v(1));
}

geom::BooleanOp OpOf(int boolean) {
    switch (boolean) {
    case kBoolUnite:
        return geom::BooleanOp::kUnite;
    case kBoolIntersect:
        return geom::BooleanOp::kIntersect;
    default:
        return geom::BooleanOp::kSubtract;
    }
}

Tag NewTopologyTag(Tag body, int type, int subtype, int index) {
    const Object& b = Get(body);
    FaceEdgeData d;
    d.body = body;
    d.index = index;
    Object& o = M().Create(type, subtype, b.part, d, true, false);
    o.display = b.display;
    return o.tag;
}

// Gives the body's new shape its face and edge tags: through the history of the one feature
// that made it (faces kept or modified keep their tags), else all anew.
void Retag(Tag body, const geom::Shape& shape, const FeatureData* step) {
    const BodyData before = Get(body).As<BodyData>();
    BodyData& b = M().Edit(body, true).As<BodyData>();
    b.shape = shape;
    if (!before.topologyTagged) return;
    auto remap = [&](const std::vector<Tag>& old, const OriginHistory* origins, int count, int subtype,
                     std::vector<Tag>& out) {
        out.assign(count, kNullTag);
        std::set<Tag> kept;
        for (int i = 0; origins && i < count && i < static_cast<int>(origins->size()); ++i) {
            const geom::Origin& o = (*origins)[i];
            if (o.from != geom::Origin::From::kTarget || o.index < 0 ||
                o.index >= static_cast<int>(old.size()))
                continue;
            const Tag t = old[o.index];
            if (t == kNullTag || kept.count(t)) continue;
            kept.insert(t);
            out[i] = t;
            M().Edit(t, true).As<FaceEdgeData>().index = i;
        }
        for (Tag t : old)
            if (t != kNullTag && !kept.count(t)) M().Delete(t);
        for (int i = 0; i < count; ++i)
            if (out[i] == kNullTag) out[i] = NewTopologyTag(body, kTypeSolid, subtype, i);
    };
    const int faces = shape.Empty() ? 0 : geom::FaceCount(shape);
    const int edges = shape.Empty() ? 0 : geom::EdgeCount(shape);
    std::vector<Tag> newFaces, newEdges;
    remap(before.faces, step ? &step->faceOrigins : nullptr, faces, kSubFace, newFaces);
    remap(before.edges, step ? &step->edgeOrigins : nullptr, edges, kSubEdge, newEdges);
    BodyData& b2 = M().Edit(body, true).As<BodyData>();
    b2.faces = std::move(newFaces);
    b2.edges = std::move(newEdges);
    b2.topologyTagged = true;
}

// Without the kernel a feature's evaluation only clears it: no shape, origins, errors or failure.
void ClearUnevaluated(FeatureData& f) {
    f.dirty = false;
    f.failed = false;
    f.cached = false;
    f.errors.clear();
    f.shape = geom::Shape();
    f.packed = geom::PackedShape();
    f.faceOrigins.clear();
    f.edgeOrigins.clear();
}

bool Unevaluated(const FeatureData& f) {
    return !f.dirty && !f.failed && !f.cached && f.errors.empty() && f.shape.Empty() && f.packed.Empty() &&
           f.faceOrigins.empty() && f.edgeOrigins.empty();
}

// A settled body (see Model::SettleBody) whose features changed since are still clean and without
// a result, except the dirty one just added at the end of the history: the replay without the
// kernel would clear the others again, so the new one alone is cleared. False when the whole
// replay has to run.
bool AddedToSettledBody(Tag part, Tag body) {
    if (Evaluating()) return false;
    std::vector<Tag> changed;
    if (!M().ChangedSinceSettled(body, &changed)) return false;
    const std::vector<Tag>& history = ReadPart(part).features;
    const Tag added = history.empty() ? kNullTag : history.back();
    const Object* o = M().Alive(added);
    if (!o || o->As<FeatureData>().body != body || !o->As<FeatureData>().dirty) return false;
    for (Tag f : changed)
        if (const Object* c = M().Alive(f); f != added && c && !Unevaluated(c->As<FeatureData>()))
            return false;
    ClearUnevaluated(M().Edit(added, true).As<FeatureData>());
    M().SettleBody(body);
    return true;
}

} // namespace

bool KeepsShape(size_t index, size_t last) {
    if (index == last) return true;
    return index % std::max<size_t>(16, std::bit_floor((last - index) / 4)) == 0;
}

namespace {

// The feature gives up the shape after it.
void DropShape(Tag feature) {
    if (!Get(feature).As<FeatureData>().cached) return;
    FeatureData& f = M().Edit(feature, true).As<FeatureData>();
    f.shape = geom::Shape();
    f.packed = geom::PackedShape();
    f.cached = false;
}

// The feature, no longer its body's last, keeps the shape after it written out: the pieces only it
// holds (the faces, loops and shells later features replaced) would lie among the current
// body's and slow every later boolean.
void PackShape(Tag feature) {
    const FeatureData& kept = Get(feature).As<FeatureData>();
    if (!kept.cached || kept.shape.Empty()) return;
    FeatureData& f = M().Edit(feature, true).As<FeatureData>();
    f.packed = geom::Pack(f.shape);
    f.shape = geom::Shape();
}

// The shape after a feature that keeps it; empty when a written one cannot be read back.
geom::Shape KeptShape(const FeatureData& f) {
    return f.shape.Empty() ? geom::Unpack(f.packed) : f.shape;
}

// Evaluates the part's dirty features of one body, oldest first, from its first dirty one.
void EvaluateBody(Tag part, Tag body) {
    if (AddedToSettledBody(part, body)) return;
    const std::vector<Tag>& history = ReadPart(part).features;
    std::vector<Tag> mine;
    for (Tag f : history) {
        const Object* o = M().Alive(f);
        if (o && o->As<FeatureData>().body == body) mine.push_back(f);
    }
    size_t first = mine.size();
    for (size_t i = 0; i < mine.size(); ++i)
        if (Get(mine[i]).As<FeatureData>().dirty) {
            first = i;
            break;
        }
    if (first == mine.size()) return;
    // Replay needs a shape before the first change: from the nearest feature before it that keeps
    // one (the features in between replay unchanged), else from the start.
    size_t start = first;
    while (start > 0 && !Get(mine[start - 1]).As<FeatureData>().cached)
        --start;
    geom::Shape shape = start > 0 ? KeptShape(Get(mine[start - 1]).As<FeatureData>()) : geom::Shape();
    if (shape.Empty() && start > 0 && !Get(mine[start - 1]).As<FeatureData>().packed.Empty()) start = 0;
    int evaluated = 0;
    for (size_t i = start; i < mine.size(); ++i) {
        // The feature before gives its shape up unless it is one to keep: a body's every shape
        // kept would grow as the square of its history.
        if (i > 0 && !KeepsShape(i - 1, mine.size() - 1))
            DropShape(mine[i - 1]);
        else if (i > 0)
            PackShape(mine[i - 1]);
        FeatureData& f = M().Edit(mine[i], true).As<FeatureData>();
        f.dirty = false;
        f.failed = false;
        f.cached = Evaluating();
        f.errors.clear();
        if (i >= first) ++evaluated;
        if (f.suppressed || !Evaluating()) {
            f.shape = shape;
            f.faceOrigins.clear();
            f.edgeOrigins.clear();
            continue;
        }
        auto failWith = [&](const std::string& message) {
            f.failed = true;
            f.errors.push_back(message);
            f.shape = shape;
        };
        // A blend or chamfer changes the shape; any other feature makes a tool, which creates the
        // body or works on it.
        geom::Result<geom::BooleanResult> result;
        if (Modifies(f)) {
            result = Modified(f, part, shape);
        } else {
            auto tool = Tool(f, part);
            if (!tool.Ok()) {
                failWith(tool.error.message);
                continue;
            }
            if (f.boolean == kBoolCreate || shape.Empty()) {
                f.shape = *tool.value;
                const int n = geom::FaceCount(f.shape), e = geom::EdgeCount(f.shape);
                f.faceOrigins.assign(n, geom::Origin{});
                f.edgeOrigins.assign(e, geom::Origin{});
                shape = f.shape;
                continue;
            }
            result = geom::Boolean(OpOf(f.boolean), shape, *tool.value);
        }
        if (!result.Ok()) {
            failWith(result.error.message);
            continue;
        }
        // The shape before may stay as an earlier feature's result, for replays; what its queries
        // cached is not asked again and would grow with every feature of a long history.
        geom::ReleaseCaches(shape);
        f.shape = result.value->shape;
        f.faceOrigins = std::move(result.value->faceOrigins);
        f.edgeOrigins = std::move(result.value->edgeOrigins);
        shape = f.shape;
    }
    // Those before the replay may no longer be ones to keep, now that the history is longer.
    for (size_t i = 0; i + 1 < start; ++i)
        if (!KeepsShape(i, mine.size() - 1)) DropShape(mine[i]);
    const FeatureData& last = Get(mine.back()).As<FeatureData>();
    // A replay from the start renumbers everything, as does one of more than the last feature.
    const bool oneStep =
        evaluated == 1 && (start > 0 || first == 0) && !last.suppressed && !last.failed && Evaluating();
    if (Evaluating()) Retag(body, shape, oneStep ? &last : nullptr);
    if (!Evaluating() && start == 0)
        M().SettleBody(body);
    else
        M().UnsettleBody(body);
}

} // namespace

std::string FeatureDisplayName(const FeatureData& f) {
    std::string type = f.type;
    if (!type.empty()) {
        for (size_t i = 1; i < type.size(); ++i)
            type[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(type[i])));
    }
    return (f.name.empty() ? type : f.name) + "(" + std::to_string(f.timestamp) + ")";
}

Tag AddFeature(Tag part, FeatureData feature) {
    Model& m = M();
    feature.timestamp = ReadPart(part).nextTimestamp;
    feature.dirty = true;
    const bool body = MakesBody(feature);
    if (body && (feature.boolean == kBoolCreate || feature.target == kNullTag || !m.Alive(feature.target))) {
        feature.boolean = kBoolCreate;
        BodyData bd;
        Object& b = m.Create(kTypeSolid, kSubBody, part, bd, true);
        b.display.color = 87;
        feature.body = b.tag;
    } else if (body) {
        feature.body = feature.target;
    } else {
        feature.boolean = kBoolNone;
    }
    const Tag tag = m.Create(kTypeFeature, 0, part, std::move(feature)).tag;
    PartData& p = EditPart(part);
    p.features.push_back(tag);
    ++p.nextTimestamp;
    const Tag made = Get(tag).As<FeatureData>().body;
    if (made != kNullTag) EvaluateBody(part, made);
    M().Edit(tag, true).As<FeatureData>().dirty = false;
    return tag;
}

void MarkDirty(Tag feature) {
    if (M().Alive(feature)) M().Edit(feature, true).As<FeatureData>().dirty = true;
}

int Update(Tag part) {
    if (int rc = Check(part, kTypePart)) return rc;
    EvaluateExpressions(part);
    SolveChangedSketches(part);
    std::vector<Tag> bodies;
    for (Tag f : ReadPart(part).features) {
        const Object* o = M().Alive(f);
        if (!o) continue;
        const FeatureData& fd = o->As<FeatureData>();
        if (fd.body != kNullTag && std::find(bodies.begin(), bodies.end(), fd.body) == bodies.end())
            bodies.push_back(fd.body);
        else if (fd.body == kNullTag && fd.dirty)
            M().Edit(f, true).As<FeatureData>().dirty = false;
    }
    for (Tag b : bodies)
        EvaluateBody(part, b);
    return 0;
}

int SetSuppressed(const std::vector<Tag>& features, bool suppressed) {
    for (Tag f : features)
        if (int rc = Check(f, kTypeFeature)) return rc;
    std::set<Tag> parts;
    for (Tag f : features) {
        FeatureData& fd = M().Edit(f).As<FeatureData>();
        if (fd.suppressed == suppressed) continue;
        fd.suppressed = suppressed;
        fd.dirty = true;
        parts.insert(Get(f).part);
    }
    for (Tag p : parts)
        Update(p);
    return 0;
}

int DeleteFeatures(const std::vector<Tag>& features) {
    for (Tag f : features)
        if (int rc = Check(f, kTypeFeature)) return rc;
    std::set<Tag> parts;
    for (Tag f : features) {
        if (!M().Alive(f)) continue; // listed twice
        const Tag part = Get(f).part;
        const FeatureData fd = Get(f).As<FeatureData>();
        // What the feature made goes with it: its datum planes and axes, and a sketch with its curves.
        std::vector<Tag> made;
        for (int type : {kTypeDatumPlane, kTypeDatumAxis, kTypeSketch})
            for (Tag t : M().ObjectsOfFeature(part, type, f)) {
                made.push_back(t);
                if (Get(t).Is<SketchData>())
                    for (Tag c : Get(t).As<SketchData>().curves)
                        made.push_back(c);
            }
        for (Tag t : made)
            if (M().Alive(t)) M().Delete(t);
        M().Delete(f);
        PartData& p = EditPart(part);
        std::erase(p.features, f);
        parts.insert(part);
        if (fd.body == kNullTag) continue;
        // The body goes with its last feature; otherwise the next feature of it replays.
        bool others = false;
        const std::vector<Tag> rest = ReadPart(part).features;
        for (Tag g : rest) {
            const Object* o = M().Alive(g);
            if (!o || o->As<FeatureData>().body != fd.body) continue;
            if (!others) {
                FeatureData& next = M().Edit(g).As<FeatureData>();
                next.dirty = true;
                if (fd.boolean == kBoolCreate) next.boolean = kBoolCreate;
            }
            others = true;
        }
        if (!others) {
            for (Tag t : Get(fd.body).As<BodyData>().faces)
                M().Delete(t);
            for (Tag t : Get(fd.body).As<BodyData>().edges)
                M().Delete(t);
            M().Delete(fd.body);
        }
    }
    for (Tag p : parts)
        Update(p);
    return 0;
}

int RemoveBodyParameters(const std::vector<Tag>& bodies) {
    for (Tag b : bodies) {
        if (int rc = Check(b, kTypeSolid)) return rc;
        if (!Get(b).Is<BodyData>()) return core::kErrWrongType;
    }
    std::vector<Tag> used;
    for (Tag b : bodies) {
        const Tag part = Get(b).part;
        for (Tag f : std::vector<Tag>(ReadPart(part).features)) {
            const Object* o = M().Alive(f);
            if (!o || o->As<FeatureData>().body != b) continue;
            for (Tag e : o->As<FeatureData>().recipe.Used())
                if (std::find(used.begin(), used.end(), e) == used.end()) used.push_back(e);
            M().Delete(f);
            std::erase(EditPart(part).features, f);
        }
    }
    // An expression may name another of the list: deleting goes round until no more can go.
    for (bool removed = true; removed;) {
        removed = false;
        for (Tag& e : used)
            if (e != kNullTag && (!M().Alive(e) || DeleteExpression(e) == 0)) {
                e = kNullTag;
                removed = true;
            }
    }
    return 0;
}

int AbsorbBody(Tag tool, Tag target, int boolean) {
    if (int rc = Check(tool, kTypeSolid)) return rc;
    if (int rc = Check(target, kTypeSolid)) return rc;
    if (!Get(tool).Is<BodyData>() || !Get(target).Is<BodyData>() || Get(tool).part != Get(target).part ||
        tool == target)
        return core::kErrBadArgument;
    const Tag part = Get(tool).part;
    std::vector<Tag> mine;
    for (Tag f : ReadPart(part).features)
        if (const Object* o = M().Alive(f); o && o->As<FeatureData>().body == tool) mine.push_back(f);
    if (mine.empty()) return core::kErrBadArgument;
    for (size_t i = 0; i < mine.size(); ++i) {
        FeatureData& f = M().Edit(mine[i]).As<FeatureData>();
        f.body = target;
        f.dirty = true;
        if (i == 0) {
            f.boolean = boolean;
            f.target = target;
        }
    }
    for (Tag t : Get(tool).As<BodyData>().faces)
        M().Delete(t);
    for (Tag t : Get(tool).As<BodyData>().edges)
        M().Delete(t);
    M().Delete(tool);
    EvaluateBody(part, target);
    return 0;
}

int Reorder(Tag feature, Tag reference, int method) {
    if (int rc = Check(feature, kTypeFeature)) return rc;
    if (int rc = Check(reference, kTypeFeature)) return rc;
    const Tag part = Get(feature).part;
    if (Get(reference).part != part || feature == reference || (method != 1 && method != 2))
        return core::kErrBadArgument;
    PartData& p = EditPart(part);
    std::erase(p.features, feature);
    auto at = std::find(p.features.begin(), p.features.end(), reference);
    if (method == 2) ++at;
    p.features.insert(at, feature);
    // Time stamps follow the new order; every feature from the first moved one replays.
    int stamp = 0;
    const std::vector<Tag> order = ReadPart(part).features;
    for (Tag f : order) {
        FeatureData& fd = M().Edit(f).As<FeatureData>();
        if (fd.timestamp != stamp) fd.dirty = true;
        fd.timestamp = stamp++;
    }
    MarkDirty(feature);
    return Update(part);
}

std::vector<Tag> FeaturesOf(Tag object, bool modifiers) {
    std::vector<Tag> out;
    const Object* o = M().Alive(object);
    if (!o) return out;
    if (o->Is<BodyData>()) {
        for (Tag f : ReadPart(o->part).features) {
            const Object* fo = M().Alive(f);
            if (fo && fo->As<FeatureData>().body == object) out.push_back(f);
        }
        return out;
    }
    if (!o->Is<FaceEdgeData>()) return out;
    const FaceEdgeData& d = o->As<FaceEdgeData>();
    if (d.prototype != kNullTag) return FeaturesOf(d.prototype, modifiers);
    // Follow the face or edge back through the body's history to the feature that made it.
    const bool face = o->subtype == kSubFace;
    std::vector<Tag> chain = FeaturesOf(d.body);
    int index = d.index;
    for (auto it = chain.rbegin(); it != chain.rend() && index >= 0; ++it) {
        const FeatureData& f = Get(*it).As<FeatureData>();
        if (f.suppressed || f.failed) continue;
        const auto& origins = face ? f.faceOrigins : f.edgeOrigins;
        if (index >= static_cast<int>(origins.size())) break;
        const geom::Origin& origin = origins[index];
        if (origin.from != geom::Origin::From::kTarget) {
            out.push_back(*it);
            break;
        }
        if (modifiers && origin.modified) out.push_back(*it);
        index = origin.index;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Tag> Bodies(Tag part) {
    std::vector<Tag> out;
    for (Tag t : Members(part, kTypeSolid))
        if (Get(t).Is<BodyData>()) out.push_back(t);
    return out;
}

void TagTopology(Tag body) {
    const Object* o = M().Alive(body);
    if (!o || !o->Is<BodyData>() || o->As<BodyData>().topologyTagged) return;
    const geom::Shape shape = o->As<BodyData>().shape;
    std::vector<Tag> faces, edges;
    const int nf = shape.Empty() ? 0 : geom::FaceCount(shape);
    const int ne = shape.Empty() ? 0 : geom::EdgeCount(shape);
    for (int i = 0; i < nf; ++i)
        faces.push_back(NewTopologyTag(body, kTypeSolid, kSubFace, i));
    for (int i = 0; i < ne; ++i)
        edges.push_back(NewTopologyTag(body, kTypeSolid, kSubEdge, i));
    BodyData& b = M().Edit(body, true).As<BodyData>();
    b.faces = std::move(faces);
    b.edges = std::move(edges);
    b.topologyTagged = true;
}

Tag FaceTag(Tag body, int index) {
    TagTopology(body);
    const Object* o = M().Alive(body);
    if (!o || !o->Is<BodyData>()) return kNullTag;
    const auto& faces = o->As<BodyData>().faces;
    return index >= 0 && index < static_cast<int>(faces.size()) ? faces[index] : kNullTag;
}

Tag EdgeTag(Tag body, int index) {
    TagTopology(body);
    const Object* o = M().Alive(body);
    if (!o || !o->Is<BodyData>()) return kNullTag;
    const auto& edges = o->As<BodyData>().edges;
    return index >= 0 && index < static_cast<int>(edges.size()) ? edges[index] : kNullTag;
}

std::optional<double> OwnDensity(Tag body) {
    const Object* o = M().Alive(body);
    if (!o) return std::nullopt;
    if (o->Is<FaceEdgeData>() && o->As<FaceEdgeData>().prototype != kNullTag)
        return OwnDensity(o->As<FaceEdgeData>().prototype);
    if (!o->Is<BodyData>()) return std::nullopt;
    return o->As<BodyData>().density;
}

// ---- expressions -------------------------------------------------------------------------------

Tag FindExpression(Tag part, const std::string& name) {
    const Object* p = M().Alive(part);
    if (!p || !p->Is<PartData>()) return kNullTag;
    for (Tag t : M().ExpressionsNamed(part, name))
        if (M().Alive(t)) return t;
    return kNullTag;
}

namespace {

// Expressions being evaluated at once, the one asked for included.
constexpr size_t kMaxOpenExpressions = 257;

// Evaluates one expression, resolving references through the part; a cycle, and references
// nesting deeper than kMaxOpenExpressions, are errors.
std::optional<expr::Value> EvaluateOne(Tag part, const ExpressionData& e, std::set<std::string>& active,
                                       std::string* error) {
    if (active.count(e.name)) {
        if (error) *error = "the expression '" + e.name + "' refers to itself";
        return std::nullopt;
    }
    if (active.size() >= kMaxOpenExpressions) {
        if (error) *error = "the references nest too deeply";
        return std::nullopt;
    }
    active.insert(e.name);
    expr::Resolver resolve = [&](const std::string& name) -> std::optional<expr::Value> {
        const Tag t = FindExpression(part, name);
        if (t == kNullTag) return std::nullopt;
        const ExpressionData& other = Get(t).As<ExpressionData>();
        std::string ignored;
        return EvaluateOne(part, other, active, error ? error : &ignored);
    };
    auto v = expr::Evaluate(e.rhs, e.kind, e.unit, resolve, error);
    active.erase(e.name);
    return v;
}

// The values of many expressions at once, each evaluated once: the expressions they reach are
// walked with a stack of their own (never the program's, whatever the chains' length), each
// after those it names, with the longest chain of references below it. The results are
// EvaluateOne's: none for an expression in a cycle or naming one, naming an expression that is
// missing or has none, or heading a chain longer than kMaxOpenExpressions.
std::unordered_map<Tag, std::optional<expr::Value>> EvaluateMany(Tag part, const std::vector<Tag>& roots) {
    struct Node {
        int state = 0; // 0 not met, 1 on the walk's stack, 2 done
        bool failed = false;
        size_t height = 1;
        std::vector<Tag> refs; // kNullTag for a name no expression has
        std::optional<expr::Value> value;
    };
    std::unordered_map<Tag, Node> nodes;
    auto open = [&](Tag t) {
        Node& n = nodes[t];
        n.state = 1;
        for (const std::string& name : expr::References(Get(t).As<ExpressionData>().rhs))
            n.refs.push_back(FindExpression(part, name));
    };
    for (Tag root : roots) {
        if (nodes[root].state == 2) continue;
        open(root);
        std::vector<std::pair<Tag, size_t>> stack{{root, 0}};
        while (!stack.empty()) {
            const Tag t = stack.back().first;
            const size_t i = stack.back().second++;
            if (i < nodes[t].refs.size()) {
                const Tag r = nodes[t].refs[i];
                if (r == kNullTag) {
                    nodes[t].failed = true;
                } else if (nodes[r].state == 1) {
                    // A cycle: every expression of the stack from r on is in it.
                    bool in = false;
                    for (const auto& [s, next] : stack)
                        if ((in = in || s == r)) nodes[s].failed = true;
                } else if (nodes[r].state == 0) {
                    open(r);
                    stack.emplace_back(r, 0);
                }
                continue;
            }
            Node& n = nodes[t];
            for (Tag r : n.refs)
                if (r != kNullTag) {
                    const Node& below = nodes[r];
                    n.failed = n.failed || below.failed || !below.value;
                    n.height = std::max(n.height, below.height + 1);
                }
            if (n.height > kMaxOpenExpressions) n.failed = true;
            if (!n.failed) {
                const ExpressionData& e = Get(t).As<ExpressionData>();
                expr::Resolver resolve = [&](const std::string& name) -> std::optional<expr::Value> {
                    const Tag r = FindExpression(part, name);
                    if (r == kNullTag) return std::nullopt;
                    if (const auto it = nodes.find(r); it != nodes.end() && it->second.state == 2)
                        return it->second.value;
                    // A name the reference list did not give (the list is gathered without
                    // values): evaluated as EvaluateOne would.
                    std::set<std::string> active{e.name};
                    std::string ignored;
                    return EvaluateOne(part, Get(r).As<ExpressionData>(), active, &ignored);
                };
                std::string error;
                n.value = expr::Evaluate(e.rhs, e.kind, e.unit, resolve, &error);
            }
            n.state = 2;
            std::vector<Tag>().swap(n.refs); // not read again
            stack.pop_back();
        }
    }
    std::unordered_map<Tag, std::optional<expr::Value>> values;
    for (Tag t : roots)
        values[t] = nodes[t].value;
    return values;
}

bool Store(ExpressionData& e, const expr::Value& v) {
    const bool changed =
        e.number != v.number || e.text != v.text || e.boolean != v.boolean || e.vector != v.vector || e.error;
    e.number = v.number;
    e.text = v.text;
    e.boolean = v.boolean;
    e.vector = v.vector;
    e.error = false;
    return changed;
}

} // namespace

int CreateExpression(Tag part, ExprKind kind, const std::string& text, const std::string& unit, Tag* out) {
    if (int rc = Check(part, kTypePart)) return rc;
    ExpressionData e;
    if (!expr::SplitDefinition(text, &e.name, &e.rhs)) {
        e.name = "p" + std::to_string(ReadPart(part).nextExpression);
        e.rhs = text;
        while (FindExpression(part, e.name) != kNullTag)
            e.name = "p" + std::to_string(++EditPart(part).nextExpression);
        ++EditPart(part).nextExpression;
    } else if (FindExpression(part, e.name) != kNullTag) {
        return core::kErrNameInUse;
    }
    e.kind = kind;
    e.unit = kind == ExprKind::kNumber ? (unit.empty() ? PartLengthUnit(part) : unit) : "";
    double factor;
    std::string dim;
    if (!expr::UnitInfo(e.unit, &factor, &dim)) return core::kErrBadArgument;
    std::set<std::string> active;
    std::string error;
    auto v = EvaluateOne(part, e, active, &error);
    if (!v) return core::kErrExpression;
    Store(e, *v);
    Object& o = M().Create(kTypeExpression, 0, part, e);
    o.name = e.name;
    if (out) *out = o.tag;
    return 0;
}

namespace {
void EvaluateDependants(Tag part, Tag edited);
} // namespace

int EditExpression(Tag expression, const std::string& rhs) {
    if (int rc = Check(expression, kTypeExpression)) return rc;
    const Tag part = Get(expression).part;
    ExpressionData e = Get(expression).As<ExpressionData>();
    const std::string before = e.rhs;
    e.rhs = rhs;
    std::set<std::string> active;
    std::string error;
    auto v = EvaluateOne(part, e, active, &error);
    if (!v) return core::kErrExpression;
    const bool changed = Store(e, *v);
    M().Edit(expression).As<ExpressionData>() = e;
    M().RightSideReplaced(expression, before);
    if (changed) {
        // Its features and, through the other expressions, theirs change at the next update.
        for (Tag f : M().FeaturesUsing(part, expression))
            MarkDirty(f);
        EvaluateDependants(part, expression);
    }
    return 0;
}

int DeleteExpression(Tag expression) {
    if (int rc = Check(expression, kTypeExpression)) return rc;
    const Tag part = Get(expression).part;
    const std::string& name = Get(expression).As<ExpressionData>().name;
    for (Tag t : Members(part, kTypeExpression)) {
        if (t == expression) continue;
        for (const std::string& ref : expr::References(Get(t).As<ExpressionData>().rhs))
            if (ref == name) return core::kErrBadArgument;
    }
    for (Tag f : Members(part, kTypeFeature)) {
        const std::vector<Tag> used = Get(f).As<FeatureData>().recipe.Used();
        if (std::find(used.begin(), used.end(), expression) != used.end()) return core::kErrBadArgument;
    }
    M().Delete(expression);
    return 0;
}

namespace {

// Evaluates the given expressions again and marks the features of those whose values changed.
void Reevaluate(Tag part, const std::vector<Tag>& expressions) {
    std::set<Tag> changed;
    const std::unordered_map<Tag, std::optional<expr::Value>> values = EvaluateMany(part, expressions);
    for (Tag t : expressions) {
        ExpressionData e = Get(t).As<ExpressionData>();
        const std::optional<expr::Value>& v = values.at(t);
        if (!v) {
            if (!e.error) M().Edit(t, true).As<ExpressionData>().error = true;
            continue;
        }
        if (Store(e, *v)) {
            M().Edit(t, true).As<ExpressionData>() = e;
            changed.insert(t);
        }
    }
    if (changed.empty()) return;
    for (Tag f : ReadPart(part).features) {
        for (Tag e : Get(f).As<FeatureData>().recipe.Used())
            if (changed.count(e)) {
                MarkDirty(f);
                break;
            }
    }
}

// An edit can change only the expressions that name the edited one, directly or through others,
// and those in error, whose missing names may have been created since.
void EvaluateDependants(Tag part, Tag edited) {
    std::set<Tag> chosen;
    std::vector<Tag> pending{edited};
    for (Tag t : M().ExpressionsInError(part))
        pending.push_back(t);
    while (!pending.empty()) {
        const Tag t = pending.back();
        pending.pop_back();
        if (!M().Alive(t) || !chosen.insert(t).second) continue;
        for (Tag user : M().ExpressionsUsing(part, Get(t).As<ExpressionData>().name))
            pending.push_back(user);
    }
    Reevaluate(part, std::vector<Tag>(chosen.begin(), chosen.end()));
}

} // namespace

int EvaluateExpressions(Tag part) {
    Reevaluate(part, Members(part, kTypeExpression));
    return 0;
}

double NumberOf(Tag expression) {
    const Object* o = M().Alive(expression);
    return o && o->Is<ExpressionData>() ? o->As<ExpressionData>().number : 0;
}

} // namespace nxopen::model
