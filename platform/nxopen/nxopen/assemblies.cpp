// NXOpen's components and component assemblies.
#include "platform/nxopen/nxopen/assemblies.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cctype>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::As;
using nxopen::cxx::Throw;
namespace core = nxopen::core;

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

Component* ComponentAssembly::RootComponent() {
    Throw(nxopen::model::Check(part_, kTypePart));
    const tag_t root = Get(part_).As<PartData>().rootOccurrence;
    return root != kNullTag && M().Alive(root) ? As<Component>(root) : nullptr;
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
    const tag_t occ =
        nxopen::model::AddComponent(part_, part->Tag(), stored, refset.str(), {base.X, base.Y, base.Z},
                                    Rows(orientation), layer, nullptr);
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

} // namespace Assemblies
} // namespace NXOpen
