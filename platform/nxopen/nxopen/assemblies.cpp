// NXOpen's components and component assemblies.
#include "platform/nxopen/nxopen/assemblies.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cctype>
#include <cmath>

namespace NXOpen {

namespace Assemblies {

namespace {
const OccurrenceData& O(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeComponent));
    return Get(t).As<OccurrenceData>();
}
const InstanceData* I(tag_t occ) {
    const tag_t i = O(occ).instance;
    const Object* o = M().Alive(i);
    return o ? &o->As<InstanceData>() : nullptr;
}
Matrix3 Rows(const Matrix3x3& m) {
    return {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
}
// The inverse of a rigid transform.
Matrix4 Inverse(const Matrix4& t) {
    Matrix4 r = nxopen::geom::Identity4();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i * 4 + j] = t[j * 4 + i];
        r[i * 4 + 3] = -(t[0 * 4 + i] * t[3] + t[1 * 4 + i] * t[7] + t[2 * 4 + i] * t[11]);
    }
    return r;
}
// The absolute transform of the component's nearest ancestor showing the part (identity when none).
Matrix4 FrameOf(tag_t occ, tag_t part) {
    for (tag_t cur = O(occ).parent; cur != kNullTag; cur = O(cur).parent)
        if (O(cur).prototype == part) return O(cur).transform;
    return nxopen::geom::Identity4();
}
} // namespace

std::vector<Component*> Component::GetChildren() {
    std::vector<Component*> out;
    for (tag_t t : O(Tag()).children)
        if (M().Alive(t)) out.push_back(As<Component>(t));
    return out;
}

Component* Component::Parent() {
    return As<Component>(O(Tag()).parent);
}
BasePart* Component::Prototype() {
    return As<BasePart>(O(Tag()).prototype);
}
NXString Component::DisplayName() {
    return Get(Tag()).name;
}

NXString Component::ReferenceSet() {
    const InstanceData* i = I(Tag());
    return i && !i->referenceSet.empty() ? i->referenceSet : EntirePartRefsetName().str();
}

bool Component::IsSuppressed() {
    const InstanceData* i = I(Tag());
    return i && i->suppressed;
}

void Component::Suppress() {
    NX_ENTER_CXX("Component::Suppress", Tag());
    if (!I(Tag())) Throw(core::kErrWrongType);
    M().Edit(O(Tag()).instance).As<InstanceData>().suppressed = true;
}

void Component::Unsuppress() {
    NX_ENTER_CXX("Component::Unsuppress", Tag());
    if (!I(Tag())) Throw(core::kErrWrongType);
    M().Edit(O(Tag()).instance).As<InstanceData>().suppressed = false;
}

void Component::EstablishPositionOverride(Component* workComponent) {
    NX_ENTER_CXX("Component::EstablishPositionOverride", Tag(), workComponent ? workComponent->Tag() : 0);
    Throw(nxopen::model::EstablishPositionOverride(Tag(), workComponent ? workComponent->Tag() : kNullTag));
}

void Component::GetPosition(Point3d* position, Matrix3x3* orientation) {
    const Matrix4& t = O(Tag()).transform;
    if (position) *position = {t[3], t[7], t[11]};
    // The rotation's columns are the component's axes; the matrix's rows.
    if (orientation) *orientation = {t[0], t[4], t[8], t[1], t[5], t[9], t[2], t[6], t[10]};
}

NXObject* Component::FindOccurrence(NXObject* prototype) {
    NX_ENTER_CXX("Component::FindOccurrence", Tag(), prototype ? prototype->Tag() : 0);
    if (!prototype) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(prototype->Tag()));
    if (Get(prototype->Tag()).part != O(Tag()).prototype) return nullptr;
    return As<NXObject>(ObjectOccurrence(Tag(), prototype->Tag()));
}

ComponentAssembly::ComponentAssembly(tag_t part) : TaggedObject(AssemblyTag(part)), part_(part) {}

Component* ComponentAssembly::RootComponent() {
    Throw(nxopen::model::Check(part_, kTypePart));
    const tag_t root = Get(part_).As<PartData>().rootOccurrence;
    if (root != kNullTag && M().Alive(root)) return As<Component>(root);
    // An opened assembly gets its tree when first asked for it.
    return Members(part_, kTypeInstance).empty() ? nullptr : As<Component>(RootOccurrence(part_));
}

Component* ComponentAssembly::AddComponent(BasePart* part, const NXString& refset, const NXString& name,
                                           const Point3d& base, const Matrix3x3& orientation, int layer,
                                           PartLoadStatus** status) {
    NX_ENTER_CXX("ComponentAssembly::AddComponent", part_, part ? part->Tag() : 0, name.str());
    Throw(nxopen::model::Check(part_, kTypePart));
    if (!part) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(part->Tag(), kTypePart));
    std::string stored = name.str();
    if (!stored.empty() && !ValidName(name.str(), &stored)) Throw(core::kErrBadArgument);
    if (stored.empty()) stored = Get(part->Tag()).As<PartData>().name;
    for (char& c : stored)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An orientation that spans no frame (an axis of no length, X along Y) places nothing: it would
    // flatten the component, and no transform of the view or of a query can be made of it.
    const Matrix3 rows = Rows(orientation);
    const double det = rows[0] * (rows[4] * rows[8] - rows[5] * rows[7]) -
                       rows[1] * (rows[3] * rows[8] - rows[5] * rows[6]) +
                       rows[2] * (rows[3] * rows[7] - rows[4] * rows[6]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) Throw(core::kErrBadArgument);
    const tag_t occ = nxopen::model::AddComponent(part_, part->Tag(), stored, refset.str(),
                                                  {base.X, base.Y, base.Z}, rows, layer, nullptr);
    if (occ == kNullTag) Throw(core::kErrBadArgument); // a part cannot contain itself
    if (status) *status = nxopen::cxx::Keep(new PartLoadStatus);
    return As<Component>(occ);
}

Component* ComponentAssembly::AddComponent(const NXString& file, const NXString& refset, const NXString& name,
                                           const Point3d& base, const Matrix3x3& orientation, int layer,
                                           PartLoadStatus** status) {
    BasePart* part = Session::GetSession()->Parts()->OpenBase(file, status);
    if (status && *status) (*status)->Dispose();
    return AddComponent(part, refset, name, base, orientation, layer, status);
}

Positioning::ComponentPositioner* ComponentAssembly::Positioner() {
    Throw(nxopen::model::Check(part_, kTypePart));
    return nxopen::cxx::Keep(new Positioning::ComponentPositioner(part_));
}

void ComponentAssembly::RemoveComponent(Component* component) {
    NX_ENTER_CXX("ComponentAssembly::RemoveComponent", part_, component ? component->Tag() : 0);
    if (!component) Throw(core::kErrBadArgument);
    Throw(nxopen::model::RemoveComponent(component->Tag()));
}

void ComponentAssembly::MoveComponent(Component* component, const Vector3d& translation,
                                      const Matrix3x3& rotation) {
    NX_ENTER_CXX("ComponentAssembly::MoveComponent", part_, component ? component->Tag() : 0);
    if (!component || !I(component->Tag())) Throw(core::kErrBadArgument);
    const InstanceData inst = *I(component->Tag());
    // The rotation acts on the placement, then the translation moves it.
    const Matrix3 r = Rows(rotation);
    const tag_t occ = component->Tag();
    if (O(occ).overridden) {
        // Only this component moves, in this assembly's frame; its instance stays.
        const Matrix4 motion = {r[0], r[3], r[6], translation.X, r[1], r[4], r[7], translation.Y,
                                r[2], r[5], r[8], translation.Z, 0,    0,    0,    1};
        const Matrix4 frame = FrameOf(occ, part_);
        const Matrix4 moved = Compose(frame, Compose(motion, Compose(Inverse(frame), O(occ).transform)));
        Throw(MoveOverridden(occ, Compose(Inverse(O(O(occ).parent).transform), moved)));
        return;
    }
    Matrix3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i * 3 + j] = inst.matrix[i * 3 + 0] * r[0 * 3 + j] + inst.matrix[i * 3 + 1] * r[1 * 3 + j] +
                           inst.matrix[i * 3 + 2] * r[2 * 3 + j];
    Vec3 o{};
    for (int j = 0; j < 3; ++j)
        o[j] = inst.origin[0] * r[0 * 3 + j] + inst.origin[1] * r[1 * 3 + j] + inst.origin[2] * r[2 * 3 + j];
    MoveInstance(O(component->Tag()).instance,
                 {o[0] + translation.X, o[1] + translation.Y, o[2] + translation.Z}, m);
}

void ComponentAssembly::ReplaceReferenceSet(Component* component, const NXString& refset) {
    NX_ENTER_CXX("ComponentAssembly::ReplaceReferenceSet", part_, component ? component->Tag() : 0,
                 refset.str());
    if (!component || !I(component->Tag())) Throw(core::kErrBadArgument);
    const tag_t child = O(component->Tag()).prototype;
    const std::string& name = refset.str();
    bool known = name == "Entire Part" || name == "Empty";
    for (tag_t t : Members(child, kTypeReferenceSet))
        known |= Get(t).name == name;
    if (!known) Throw(core::kErrNotFound);
    M().Edit(O(component->Tag()).instance).As<InstanceData>().referenceSet = name;
}

void ComponentAssembly::SetEmptyRefset(Component* component) {
    NX_ENTER_CXX("ComponentAssembly::SetEmptyRefset", part_, component ? component->Tag() : 0);
    ReplaceReferenceSet(component, Component::EmptyPartRefsetName());
}

ErrorList* ComponentAssembly::ReplaceReferenceSetInOwners(const NXString& refset,
                                                          const std::vector<Component*>& components) {
    NX_ENTER_CXX("ComponentAssembly::ReplaceReferenceSetInOwners", part_, refset.str(),
                 static_cast<int>(components.size()));
    Throw(nxopen::model::Check(part_, kTypePart));
    auto* errors = new ErrorList;
    for (Component* component : components) {
        if (!component || !I(component->Tag())) {
            errors->entries_.push_back({component, "The object is no component of the assembly."});
            continue;
        }
        const tag_t child = O(component->Tag()).prototype;
        const std::string& name = refset.str();
        bool known = name == "Entire Part" || name == "Empty";
        for (tag_t t : Members(child, kTypeReferenceSet))
            known |= Get(t).name == name;
        if (!known) {
            // The prototype may be closed: its name is then unknown.
            const Object* prototype = M().Alive(child);
            const std::string partName =
                prototype && prototype->Is<PartData>() ? prototype->As<PartData>().name : std::string();
            errors->entries_.push_back(
                {component, "The reference set '" + name + "' does not exist in '" + partName + "'."});
            continue;
        }
        M().Edit(O(component->Tag()).instance).As<InstanceData>().referenceSet = name;
    }
    return errors;
}

} // namespace Assemblies
} // namespace NXOpen
