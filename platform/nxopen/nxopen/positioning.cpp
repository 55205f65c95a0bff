// The component positioner: constraints kept per assembly part, and the analytic solver that
// places the movable component of a touch, distance, concentric or parallel constraint.
#include "platform/nxopen/nxopen/positioning.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/uf_modl.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace NXOpen::Positioning {

using namespace nxopen::model;
using nxopen::cxx::As;
using nxopen::cxx::Throw;
namespace core = nxopen::core;

namespace {

// The constraints of every assembly part; owned with the session's kept objects, so a reset
// takes them away with the parts they refer to.
struct Registry {
    std::map<tag_t, std::vector<std::unique_ptr<Constraint>>> byPart;
    std::map<tag_t, int> numbers;
    ~Registry();
};
Registry* g_registry = nullptr;
Registry::~Registry() {
    g_registry = nullptr;
}
Registry& R() {
    if (!g_registry) g_registry = nxopen::cxx::Keep(new Registry);
    return *g_registry;
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec3 Scale(const Vec3& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 Unit(const Vec3& a) {
    const double n = std::sqrt(Dot(a, a));
    return n > 0 ? Scale(a, 1 / n) : a;
}
// A point and a direction moved by an absolute transform (NX's order: rows of [R | t]).
Vec3 Apply(const Matrix4& t, const Vec3& p, double w) {
    return {t[0] * p[0] + t[1] * p[1] + t[2] * p[2] + w * t[3],
            t[4] * p[0] + t[5] * p[1] + t[6] * p[2] + w * t[7],
            t[8] * p[0] + t[9] * p[1] + t[10] * p[2] + w * t[11]};
}

// What the solver sees of a geometry, in the assembly's coordinates.
struct Geo {
    bool axis = false;
    Vec3 point{}, direction{};
};

bool GeometryOf(tag_t tag, Geo* g) {
    if (Check(tag)) return false;
    const Object& o = Get(tag);
    if (o.type == kTypeSolid && o.subtype == kSubFace) {
        int type = 0, sense = 1;
        double point[3], dir[3], box[6], radius = 0, radData = 0;
        if (UF_MODL_ask_face_data(tag, &type, point, dir, box, &radius, &radData, &sense) != 0) return false;
        if (type != 22 && type != 16 && type != 17) return false;
        g->axis = type != 22;
        g->point = {point[0], point[1], point[2]};
        g->direction = Unit({dir[0], dir[1], dir[2]});
        return true;
    }
    // Lines and datums: their own data, or the prototype's seen through its part occurrence.
    Matrix4 t = nxopen::geom::Identity4();
    const Object* source = &o;
    if (o.Is<FaceEdgeData>()) {
        const FaceEdgeData& d = o.As<FaceEdgeData>();
        if (Check(d.prototype) || Check(d.occurrence, kTypeComponent)) return false;
        source = &Get(d.prototype);
        t = Get(d.occurrence).As<OccurrenceData>().transform;
    }
    if (source->type == kTypeLine && source->Is<CurveData>()) {
        const CurveData& c = source->As<CurveData>();
        g->axis = true;
        g->point = Apply(t, c.start, 1);
        g->direction = Unit(Apply(t, Sub(c.end, c.start), 0));
        return true;
    }
    if ((source->type == kTypeDatumAxis || source->type == kTypeDatumPlane) && source->Is<DatumData>()) {
        const DatumData& d = source->As<DatumData>();
        g->axis = source->type == kTypeDatumAxis;
        g->point = Apply(t, d.point, 1);
        g->direction = Unit(Apply(t, d.direction, 0));
        return true;
    }
    return false;
}

// The rotation (rows of a column-vector matrix) that turns unit vector a onto unit vector b; a
// half turn about an axis perpendicular to a when they are opposite.
Matrix3 RotationOnto(const Vec3& a, const Vec3& b) {
    const double c = Dot(a, b);
    Vec3 k = Cross(a, b);
    double s = std::sqrt(Dot(k, k));
    if (s < 1e-12) {
        if (c > 0) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
        k = Unit(Cross(a, std::fabs(a[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
        s = 0;
    } else {
        k = Scale(k, 1 / s);
    }
    const double v = 1 - c;
    return {c + k[0] * k[0] * v,        k[0] * k[1] * v - k[2] * s, k[0] * k[2] * v + k[1] * s,
            k[1] * k[0] * v + k[2] * s, c + k[1] * k[1] * v,        k[1] * k[2] * v - k[0] * s,
            k[2] * k[0] * v - k[1] * s, k[2] * k[1] * v + k[0] * s, c + k[2] * k[2] * v};
}
Vec3 Rotate(const Matrix3& r, const Vec3& p) {
    return {r[0] * p[0] + r[1] * p[1] + r[2] * p[2], r[3] * p[0] + r[4] * p[1] + r[5] * p[2],
            r[6] * p[0] + r[7] * p[1] + r[8] * p[2]};
}

// A root occurrence, an assembly object or a component with an active fix constraint stays.
bool IsFixed(NXObject* movable) {
    auto* component = dynamic_cast<Assemblies::Component*>(movable);
    return !component || component->FixConstraint() != nullptr ||
           Get(component->Tag()).As<OccurrenceData>().parent == kNullTag;
}

} // namespace

NXOpen::Expression* Constraint::Expression() {
    if (expression_ == 0 || !M().Alive(expression_)) {
        auto* part = As<BasePart>(assembly_);
        if (!part) Throw(core::kErrInvalidTag);
        expression_ =
            part->Expressions()
                ->CreateExpression("Number", ("Constraint" + std::to_string(number_) + "_value=0").c_str())
                ->Tag();
    }
    return As<NXOpen::Expression>(expression_);
}

ConstraintReference* Constraint::CreateConstraintReference(NXObject* movableObject, NXObject* geometry,
                                                           bool usesAxis, bool isIndirect,
                                                           bool usesPortRotate) {
    NX_ENTER_CXX("Constraint::CreateConstraintReference", movableObject ? movableObject->Tag() : 0,
                 geometry ? geometry->Tag() : 0, usesAxis);
    (void)isIndirect;
    (void)usesPortRotate;
    if (!geometry || references_.size() >= 2) Throw(core::kErrBadArgument);
    auto reference = std::make_unique<ConstraintReference>();
    reference->movable_ = movableObject;
    reference->geometry_ = geometry;
    reference->usesAxis_ = usesAxis;
    references_.push_back(std::move(reference));
    return references_.back().get();
}

std::vector<ConstraintReference*> Constraint::GetReferences() {
    std::vector<ConstraintReference*> out;
    for (const auto& r : references_)
        out.push_back(r.get());
    return out;
}

void Constraint::SetSuppressed(bool suppressed) {
    NX_ENTER_CXX("Constraint::SetSuppressed", number_, suppressed);
    suppressed_ = suppressed;
    if (!suppressed_) Solve();
}

void Constraint::Solve() {
    if (references_.size() != 2 || type_ == TypeUndefined || type_ == TypeFix) return;
    if (type_ != TypeTouch && type_ != TypeDistance && type_ != TypeConcentric && type_ != TypeParallel) {
        status_ = SolveStatusUnsolvable; // angles, centres and fits are left to NX proper
        return;
    }
    // The reference that moves: the first whose component is free, preferring one without the fix
    // hint; the other stays.
    int moving = -1;
    for (int pass = 0; pass < 2 && moving < 0; ++pass)
        for (int i = 0; i < 2 && moving < 0; ++i)
            if ((pass == 1 || !references_[i]->fixHint_) && !IsFixed(references_[i]->movable_)) moving = i;
    Geo a, b;
    if (moving < 0 || !GeometryOf(references_[moving]->geometry_->Tag(), &a) ||
        !GeometryOf(references_[1 - moving]->geometry_->Tag(), &b) || a.axis != b.axis ||
        (type_ == TypeConcentric && !a.axis)) {
        status_ = SolveStatusUnsolvable;
        return;
    }
    // The direction the moving geometry takes: planes touch face to face unless told to align,
    // axes keep the nearer sense unless told.
    const bool nearer = Dot(a.direction, b.direction) >= 0;
    bool co = a.axis || type_ == TypeParallel ? nearer : false;
    if (alignment_ == AlignmentCoAlign) co = true;
    if (alignment_ == AlignmentContraAlign) co = false;
    const Vec3 target = co ? b.direction : Scale(b.direction, -1);
    const Matrix3 rotation = RotationOnto(a.direction, target);
    Vec3 shift{};
    const Vec3 gap = Sub(b.point, a.point);
    if (a.axis) {
        if (type_ != TypeParallel) shift = Sub(gap, Scale(b.direction, Dot(gap, b.direction)));
    } else if (type_ != TypeParallel) {
        const double distance = type_ == TypeDistance ? Expression()->Value() : 0.0;
        shift = Scale(b.direction, Dot(gap, b.direction) + distance);
    }
    // x' = R (x - a) + a + shift, handed to NX's move as a rotation of rows and a translation.
    const Vec3 translation = Add(Sub(a.point, Rotate(rotation, a.point)), shift);
    const Matrix3x3 rows{rotation[0], rotation[3], rotation[6], rotation[1], rotation[4],
                         rotation[7], rotation[2], rotation[5], rotation[8]};
    auto* component = dynamic_cast<Assemblies::Component*>(references_[moving]->movable_);
    auto* part = As<BasePart>(assembly_);
    part->ComponentAssembly()->MoveComponent(component, {translation[0], translation[1], translation[2]},
                                             rows);
    status_ = SolveStatusSolved;
}

void ComponentPositioner::LoadConstraintGeometry(const std::vector<NXObject*>& objects) {
    NX_ENTER_CXX("ComponentPositioner::LoadConstraintGeometry", part_, static_cast<int>(objects.size()));
    Throw(nxopen::model::Check(part_, kTypePart));
    for (NXObject* o : objects)
        if (!o) Throw(core::kErrBadArgument);
}

Constraint* ComponentPositioner::CreateConstraint() {
    NX_ENTER_CXX("ComponentPositioner::CreateConstraint", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    Registry& r = R();
    r.byPart[part_].push_back(std::make_unique<Constraint>(part_, ++r.numbers[part_]));
    return r.byPart[part_].back().get();
}

void ComponentPositioner::DeleteConstraint(Constraint* constraint) {
    NX_ENTER_CXX("ComponentPositioner::DeleteConstraint", part_);
    auto& list = R().byPart[part_];
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == constraint; });
    if (it == list.end()) Throw(core::kErrNotFound);
    list.erase(it);
}

void ComponentPositioner::DeleteNonPersistentConstraints() {
    NX_ENTER_CXX("ComponentPositioner::DeleteNonPersistentConstraints", part_);
    auto& list = R().byPart[part_];
    std::erase_if(list, [](const auto& c) { return !c->Persistent(); });
}

std::vector<Constraint*> ComponentPositioner::Constraints() {
    std::vector<Constraint*> out;
    for (const auto& c : R().byPart[part_])
        out.push_back(c.get());
    return out;
}

} // namespace NXOpen::Positioning

namespace NXOpen::Assemblies {

using namespace nxopen::model;
using nxopen::cxx::Throw;

Positioning::Constraint* Component::FixConstraint() {
    Throw(nxopen::model::Check(Tag(), kTypeComponent));
    Positioning::Registry* registry = Positioning::g_registry;
    if (!registry) return nullptr;
    // The assembly whose positioner holds the constraint: the part at the top of the component.
    tag_t top = Tag();
    while (Get(top).As<OccurrenceData>().parent != kNullTag)
        top = Get(top).As<OccurrenceData>().parent;
    const auto it = registry->byPart.find(Get(top).As<OccurrenceData>().prototype);
    if (it == registry->byPart.end()) return nullptr;
    for (const auto& c : it->second) {
        if (c->ConstraintType() != Positioning::Constraint::TypeFix || c->Suppressed()) continue;
        for (Positioning::ConstraintReference* ref : c->GetReferences())
            if (ref->GetMovableObject() == this) return c.get();
    }
    return nullptr;
}

} // namespace NXOpen::Assemblies
