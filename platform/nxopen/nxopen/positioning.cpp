// The component positioner: constraints kept per assembly part (taken along by undo marks), the
// network that solves them together, and the analytic solver that places the movable component of
// a touch, distance, concentric, parallel, angle or coincidence constraint.
#include "platform/nxopen/nxopen/positioning.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/uf_modl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace NXOpen::Positioning {

namespace {

// The constraints of every assembly part; owned with the session's kept objects, so a reset
// takes them away with the parts they refer to. A constraint object lives until the reset, also
// once deleted: an undo mark may bring it back, and callers may still hold it.
struct Registry {
    std::vector<std::unique_ptr<Constraint>> all;
    std::map<tag_t, std::vector<Constraint*>> byPart;
    std::map<tag_t, int> numbers;
    std::map<tag_t, std::unique_ptr<Network>> networks;
    std::set<tag_t> constraining;   // parts between Begin- and EndAssemblyConstraints
    int scriptedMoves = 0;          // solves that also move the fixed side (test::ScriptFixedSideMoves)
    int scriptedDrifts = 0;         // network solves that end off (test::ScriptMovingSideDrifts)
    NXObject* lastMoving = nullptr; // what the last constraint solved moved
    // Changes of fix constraints and of the lists; the active fix constraint of each movable object,
    // per part, as of fixGeneration.
    uint64_t generation = 0, fixGeneration = ~uint64_t{0};
    std::map<tag_t, std::unordered_map<const NXObject*, Constraint*>> fixes;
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

} // namespace

// What an undo mark keeps: each part's constraints in order with their state at the mark. A
// constraint's state is copied once after each change, so a mark costs a pointer per constraint.
struct ConstraintUndo {
    struct Saved {
        std::map<tag_t, std::vector<std::pair<Constraint*, std::shared_ptr<const Constraint>>>> byPart;
    };

    static std::shared_ptr<void> Save() {
        if (!g_registry) return nullptr;
        auto saved = std::make_shared<Saved>();
        for (const auto& [part, list] : g_registry->byPart) {
            if (list.empty()) continue;
            auto& out = saved->byPart[part];
            out.reserve(list.size());
            for (Constraint* c : list) {
                if (!c->saved_) {
                    auto copy = std::make_shared<Constraint>(*c);
                    copy->saved_.reset();
                    c->saved_ = std::move(copy);
                }
                out.emplace_back(c, c->saved_);
            }
        }
        return saved;
    }

    static void Restore(const std::shared_ptr<void>& state) {
        if (!g_registry) return;
        ++g_registry->generation;
        g_registry->byPart.clear();
        if (!state) return;
        for (const auto& [part, list] : static_cast<const Saved*>(state.get())->byPart) {
            auto& out = g_registry->byPart[part];
            for (const auto& [c, copy] : list) {
                *c = *copy;
                c->saved_ = copy;
                out.push_back(c);
            }
        }
    }
};

namespace {

const bool g_undoRegistered = [] {
    core::AddUndoParticipant({&ConstraintUndo::Save, &ConstraintUndo::Restore});
    return true;
}();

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

// What the solver sees of a geometry, in the assembly's coordinates. Cones keep their apex and
// spheres their centre for the coincidence of two surfaces of one kind.
struct Geo {
    bool axis = false;
    // A circular edge: its centre and the normal of its plane, an axis or a plane as the other
    // side of the constraint needs.
    bool circle = false;
    Vec3 point{}, direction{};
    int faceType = 0;
    bool hasApex = false;
    Vec3 apex{};
};

bool GeometryOf(tag_t tag, Geo* g) {
    if (Check(tag)) return false;
    const Object& o = Get(tag);
    if (o.type == kTypeSolid && o.subtype == kSubFace) {
        int type = 0, sense = 1;
        double point[3], dir[3], box[6], radius = 0, radData = 0;
        if (UF_MODL_ask_face_data(tag, &type, point, dir, box, &radius, &radData, &sense) != 0) return false;
        if (type != 22 && type != 16 && type != 17 && type != 18) return false;
        g->faceType = type;
        g->axis = type == 16 || type == 17;
        g->point = {point[0], point[1], point[2]};
        g->direction = Unit({dir[0], dir[1], dir[2]});
        // A cone's point is the centre of its wide end and its direction points to the apex.
        if (type == 17 && std::isfinite(radData) && std::tan(radData) > 1e-9) {
            g->hasApex = true;
            g->apex = Add(g->point, Scale(g->direction, radius / std::tan(radData)));
        }
        return true;
    }
    if (o.type == kTypeSolid && o.subtype == kSubEdge) {
        if (!Evaluating()) return false;
        const auto part = GeomOf(tag);
        if (!part || part->shape.Empty()) return false;
        const auto arc = nxopen::geom::EdgeArc(part->shape, part->index);
        if (!arc) return false;
        g->circle = true;
        g->point = arc->frame.origin;
        g->direction = Unit(Cross(arc->frame.x, arc->frame.y));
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
        Touch();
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
    auto reference = std::make_shared<ConstraintReference>();
    reference->movable_ = movableObject;
    reference->geometry_ = geometry;
    reference->usesAxis_ = usesAxis;
    references_.push_back(std::move(reference));
    Touch();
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
    Touch();
    if (!suppressed_) Solve();
}

void Constraint::Touch(bool fixChanged) {
    saved_.reset();
    if (g_registry && (fixChanged || type_ == TypeFix)) ++g_registry->generation;
}

bool Constraint::Resolve() {
    return !suppressed_ && Solve();
}

namespace {

// The placement of a component as one comparable array (zero for anything else).
Matrix4 PlacementOf(NXObject* object) {
    auto* component = dynamic_cast<Assemblies::Component*>(object);
    if (!component || Check(component->Tag(), kTypeComponent)) return {};
    return Get(component->Tag()).As<OccurrenceData>().transform;
}

bool Moved(const Matrix4& before, const Matrix4& after) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(before[i] - after[i]) > 1e-12) return true;
    return false;
}

// The test's scripted drift: what the last constraint moved ends 1 mm along X off.
void ScriptedDrift(tag_t assembly) {
    Registry& r = R();
    if (r.scriptedDrifts <= 0) return;
    auto* component = dynamic_cast<Assemblies::Component*>(r.lastMoving);
    if (!component || Check(component->Tag(), kTypeComponent)) return;
    --r.scriptedDrifts;
    As<BasePart>(assembly)->ComponentAssembly()->MoveComponent(component, {1, 0, 0},
                                                               {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

// The test's scripted fault: the fixed side's component is pushed along X as well.
void ScriptedPush(tag_t assembly, NXObject* fixedSide) {
    Registry& r = R();
    if (r.scriptedMoves <= 0) return;
    auto* component = dynamic_cast<Assemblies::Component*>(fixedSide);
    if (!component || Get(component->Tag()).As<OccurrenceData>().parent == kNullTag) return;
    --r.scriptedMoves;
    As<BasePart>(assembly)->ComponentAssembly()->MoveComponent(component, {1, 0, 0},
                                                               {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

// Rotation about a unit axis by an angle (radians), as rows of a column-vector matrix.
Matrix3 RotationAbout(const Vec3& k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), v = 1 - c;
    return {c + k[0] * k[0] * v,        k[0] * k[1] * v - k[2] * s, k[0] * k[2] * v + k[1] * s,
            k[1] * k[0] * v + k[2] * s, c + k[1] * k[1] * v,        k[1] * k[2] * v - k[0] * s,
            k[2] * k[0] * v - k[1] * s, k[2] * k[1] * v + k[0] * s, c + k[2] * k[2] * v};
}

// Turns the moving component about the angle's axis until the signed angle from the fixed plane's
// normal to the moving one is the constraint's value (degrees).
void SolveAngle(Constraint* self, tag_t assembly, const Geo& a, const Geo& b, NXObject* movable) {
    // The axis the angle is measured about: the fixed side's axis of a touch/align constraint
    // between the same two components when there is one, else the normal of both planes.
    Vec3 axis{}, pivot = a.point;
    bool found = false;
    if (g_registry)
        for (Constraint* c : g_registry->byPart[assembly]) {
            const std::vector<ConstraintReference*> refs = c->GetReferences();
            if (c == self || c->Suppressed() || c->ConstraintType() != Constraint::TypeTouch ||
                refs.size() != 2)
                continue;
            for (int i = 0; i < 2 && !found; ++i) {
                Geo fixedAxis;
                if (refs[i]->GetMovableObject() == movable &&
                    GeometryOf(refs[1 - i]->GetGeometry()->Tag(), &fixedAxis) && fixedAxis.axis) {
                    axis = fixedAxis.direction;
                    pivot = fixedAxis.point;
                    found = true;
                }
            }
            if (found) break;
        }
    if (!found) {
        axis = Cross(b.direction, a.direction);
        if (Dot(axis, axis) < 1e-24)
            axis = Cross(b.direction, std::fabs(b.direction[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
        axis = Unit(axis);
    }
    // Signed angle from the fixed normal to the moving one about the axis, both seen in the plane
    // normal to it.
    auto flat = [&](const Vec3& v) { return Unit(Sub(v, Scale(axis, Dot(v, axis)))); };
    const Vec3 nb = flat(b.direction), na = flat(a.direction);
    const double current = std::atan2(Dot(axis, Cross(nb, na)), Dot(nb, na));
    const double target = self->Expression()->Value() * M_PI / 180.0;
    const Matrix3 rotation = RotationAbout(axis, target - current);
    const Vec3 translation = Sub(pivot, Rotate(rotation, pivot));
    const Matrix3x3 rows{rotation[0], rotation[3], rotation[6], rotation[1], rotation[4],
                         rotation[7], rotation[2], rotation[5], rotation[8]};
    As<BasePart>(assembly)->ComponentAssembly()->MoveComponent(
        dynamic_cast<Assemblies::Component*>(movable), {translation[0], translation[1], translation[2]},
        rows);
}

} // namespace

bool Constraint::Solve() {
    if (references_.size() != 2 || type_ == TypeUndefined || type_ == TypeFix) return false;
    if (type_ != TypeTouch && type_ != TypeDistance && type_ != TypeConcentric && type_ != TypeParallel &&
        type_ != TypeAngle && type_ != TypeCoincide) {
        saved_.reset();
        status_ = SolveStatusUnsolvable; // centres, fits and perpendiculars are left to NX proper
        return false;
    }
    // The reference that moves: the first whose component is free, preferring one without the fix
    // hint; the other stays.
    int moving = -1;
    for (int pass = 0; pass < 2 && moving < 0; ++pass)
        for (int i = 0; i < 2 && moving < 0; ++i)
            if ((pass == 1 || !references_[i]->fixHint_) && !IsFixed(references_[i]->movable_)) moving = i;
    Geo a, b;
    const bool found = moving >= 0 && GeometryOf(references_[moving]->geometry_->Tag(), &a) &&
                       GeometryOf(references_[1 - moving]->geometry_->Tag(), &b);
    // A circle is what the other side is; two circles follow the moving reference's axis flag.
    if (found && a.circle) a.axis = b.circle ? references_[moving]->usesAxis_ : b.axis;
    if (found && b.circle) b.axis = a.axis;
    if (!found || a.axis != b.axis || (type_ == TypeConcentric && !a.axis) ||
        (type_ == TypeAngle && a.axis) || ((a.faceType == 18) != (b.faceType == 18)) ||
        (type_ == TypeCoincide && !(a.faceType == 18 && b.faceType == 18) && !(a.hasApex && b.hasApex)) ||
        (type_ != TypeCoincide && a.faceType == 18)) {
        saved_.reset();
        status_ = SolveStatusUnsolvable;
        return false;
    }
    NXObject* movable = references_[moving]->movable_;
    const Matrix4 before = PlacementOf(movable);
    if (type_ == TypeAngle) {
        SolveAngle(this, assembly_, a, b, movable);
        saved_.reset();
        status_ = SolveStatusSolved;
        ScriptedPush(assembly_, references_[1 - moving]->movable_);
        R().lastMoving = movable;
        return Moved(before, PlacementOf(movable));
    }
    // The direction the moving geometry takes: planes touch face to face unless told to align,
    // axes keep the nearer sense unless told.
    const bool nearer = Dot(a.direction, b.direction) >= 0;
    bool co = a.axis || type_ == TypeParallel ? nearer : false;
    if (alignment_ == AlignmentCoAlign) co = true;
    if (alignment_ == AlignmentContraAlign) co = false;
    const Vec3 target = co ? b.direction : Scale(b.direction, -1);
    // Spheres only translate, centre onto centre; cones turn about their apex, which then goes
    // onto the other's.
    const bool sphere = a.faceType == 18;
    const Matrix3 rotation = sphere ? Matrix3{1, 0, 0, 0, 1, 0, 0, 0, 1} : RotationOnto(a.direction, target);
    if (type_ == TypeCoincide) {
        const Vec3 from = sphere ? a.point : a.apex, to = sphere ? b.point : b.apex;
        a.point = from;
        b.point = to;
    }
    Vec3 shift{};
    const Vec3 gap = Sub(b.point, a.point);
    if (type_ == TypeCoincide) {
        shift = gap;
    } else if (a.axis) {
        if (type_ != TypeParallel) shift = Sub(gap, Scale(b.direction, Dot(gap, b.direction)));
    } else if (type_ != TypeParallel) {
        const double distance = type_ == TypeDistance ? Expression()->Value() : 0.0;
        shift = Scale(b.direction, Dot(gap, b.direction) + distance);
    }
    // x' = R (x - a) + a + shift, handed to NX's move as a rotation of rows and a translation.
    const Vec3 translation = Add(Sub(a.point, Rotate(rotation, a.point)), shift);
    const Matrix3x3 rows{rotation[0], rotation[3], rotation[6], rotation[1], rotation[4],
                         rotation[7], rotation[2], rotation[5], rotation[8]};
    auto* component = dynamic_cast<Assemblies::Component*>(movable);
    auto* part = As<BasePart>(assembly_);
    part->ComponentAssembly()->MoveComponent(component, {translation[0], translation[1], translation[2]},
                                             rows);
    saved_.reset();
    status_ = SolveStatusSolved;
    ScriptedPush(assembly_, references_[1 - moving]->movable_);
    R().lastMoving = movable;
    return Moved(before, PlacementOf(movable));
}

void ComponentPositioner::LoadConstraintGeometry(const std::vector<NXObject*>& objects) {
    NX_ENTER_CXX("ComponentPositioner::LoadConstraintGeometry", part_, static_cast<int>(objects.size()));
    Throw(nxopen::model::Check(part_, kTypePart));
    for (NXObject* o : objects)
        if (!o) Throw(core::kErrBadArgument);
}

Constraint* Positioner::CreateConstraint() {
    NX_ENTER_CXX("Positioner::CreateConstraint", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    Registry& r = R();
    r.all.push_back(std::make_unique<Constraint>(part_, ++r.numbers[part_]));
    // A new constraint has no type yet: the fix lookup stays.
    r.byPart[part_].push_back(r.all.back().get());
    return r.all.back().get();
}

void Positioner::DeleteConstraint(Constraint* constraint) {
    NX_ENTER_CXX("Positioner::DeleteConstraint", part_);
    auto& list = R().byPart[part_];
    auto it = std::find(list.begin(), list.end(), constraint);
    if (it == list.end()) Throw(core::kErrNotFound);
    if ((*it)->ConstraintType() == Constraint::TypeFix) ++R().generation;
    list.erase(it);
}

void Positioner::DeleteNonPersistentConstraints() {
    NX_ENTER_CXX("Positioner::DeleteNonPersistentConstraints", part_);
    auto& list = R().byPart[part_];
    std::erase_if(list, [](const Constraint* c) { return !c->Persistent(); });
    ++R().generation;
}

std::vector<Constraint*> Positioner::Constraints() {
    return R().byPart[part_];
}

Network* Positioner::EstablishNetwork() {
    NX_ENTER_CXX("Positioner::EstablishNetwork", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    std::unique_ptr<Network>& network = R().networks[part_];
    if (!network) network = std::make_unique<Network>(part_);
    return network.get();
}

void Positioner::ClearNetwork() {
    NX_ENTER_CXX("Positioner::ClearNetwork", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    // The network object stays valid for callers that still hold it; it starts over.
    if (auto it = R().networks.find(part_); it != R().networks.end()) it->second->SetMoveObjectsState(false);
}

void ComponentPositioner::BeginAssemblyConstraints() {
    NX_ENTER_CXX("ComponentPositioner::BeginAssemblyConstraints", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    R().constraining.insert(part_);
}

void ComponentPositioner::EndAssemblyConstraints() {
    NX_ENTER_CXX("ComponentPositioner::EndAssemblyConstraints", part_);
    if (R().constraining.erase(part_) == 0) Throw(core::kErrBadArgument);
}

bool ComponentPositioner::InAssemblyConstraints() const {
    return g_registry && g_registry->constraining.count(part_) > 0;
}

int Network::Solve() {
    NX_ENTER_CXX("Network::Solve", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    constexpr int kPasses = 20;
    int pass = 0;
    for (bool moved = true; moved && pass < kPasses; ++pass) {
        moved = false;
        // A copy: solving never adds or removes constraints, but the list may be rebuilt by undo.
        const std::vector<Constraint*> list = R().byPart[part_];
        for (Constraint* c : list)
            moved |= c->Resolve();
    }
    ScriptedDrift(part_);
    return pass;
}

void Network::ResetDisplay() {
    NX_ENTER_CXX("Network::ResetDisplay", part_);
}

void Network::ApplyToModel() {
    NX_ENTER_CXX("Network::ApplyToModel", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
}

} // namespace NXOpen::Positioning

namespace NXOpen::Assemblies {

using namespace nxopen::model;
using nxopen::cxx::Throw;

Positioning::Constraint* Component::FixConstraint() {
    Throw(nxopen::model::Check(Tag(), kTypeComponent));
    Positioning::Registry* registry = Positioning::g_registry;
    if (!registry) return nullptr;
    // Asked for every reference of every solve: the active fix constraints are looked up, rebuilt
    // only after a change of the constraints (the first in list order wins).
    if (registry->fixGeneration != registry->generation) {
        registry->fixes.clear();
        for (const auto& [part, list] : registry->byPart)
            for (Positioning::Constraint* c : list) {
                if (c->ConstraintType() != Positioning::Constraint::TypeFix || c->Suppressed()) continue;
                for (const auto& ref : c->references_)
                    registry->fixes[part].emplace(ref->GetMovableObject(), c);
            }
        registry->fixGeneration = registry->generation;
    }
    // The assembly whose positioner holds the constraint: the part at the top of the component.
    tag_t top = Tag();
    while (Get(top).As<OccurrenceData>().parent != kNullTag)
        top = Get(top).As<OccurrenceData>().parent;
    const auto it = registry->fixes.find(Get(top).As<OccurrenceData>().prototype);
    if (it == registry->fixes.end()) return nullptr;
    const auto found = it->second.find(this);
    return found == it->second.end() ? nullptr : found->second;
}

} // namespace NXOpen::Assemblies

namespace nxopen::test {

void ScriptFixedSideMoves(int solves) {
    NXOpen::Positioning::R().scriptedMoves = solves;
}

void ScriptMovingSideDrifts(int solves) {
    NXOpen::Positioning::R().scriptedDrifts = solves;
}

} // namespace nxopen::test
