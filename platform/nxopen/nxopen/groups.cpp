// NXOpen's groups and the gateway group builder.
#include "platform/nxopen/nxopen/groups.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::Throw;

// A null group is allowed and is stored as tag 0, the mark by which Commit knows that it has to
// make a new group. A group that is given must pass the check as a group before the builder
// exists.
GatewayGroupBuilder* Part::CreateGatewayGroupBuilder(Group* group) {
    NX_ENTER_CXX("Part::CreateGatewayGroupBuilder", Tag(), group ? group->Tag() : 0);
    Throw(nxopen::model::Check(Tag(), kTypePart));
    if (group) Throw(nxopen::model::Check(group->Tag(), kTypeGroup));
    return nxopen::cxx::Keep(new GatewayGroupBuilder(Tag(), group ? group->Tag() : 0));
}

NXString GatewayGroupBuilder::GroupName() {
    NX_ENTER_CXX("GatewayGroupBuilder::GroupName", group_);
    Throw(nxopen::model::Check(group_, kTypeGroup));
    return NXString(Get(group_).name);
}

// A member whose tag does not come back as an NXObject is left out, so the result can be shorter
// than the stored member list.
std::vector<NXObject*> GatewayGroupBuilder::GetMembers() {
    NX_ENTER_CXX("GatewayGroupBuilder::GetMembers", group_);
    Throw(nxopen::model::Check(group_, kTypeGroup));
    std::vector<NXObject*> out;
    for (Tag t : Get(group_).As<GroupData>().members)
        if (auto* o = nxopen::cxx::As<NXObject>(t)) out.push_back(o);
    return out;
}

// Null and repeated pointers are refused with false, which lets Commit dereference the entries
// without testing them and keeps an object from being listed twice.
bool GatewayGroupBuilder::ObjectList::Add(NXObject* object) {
    if (!object || std::find(objects_.begin(), objects_.end(), object) != objects_.end()) return false;
    objects_.push_back(object);
    return true;
}

NXObject* GatewayGroupBuilder::Commit() {
    NX_ENTER_CXX("GatewayGroupBuilder::Commit", part_, group_, name_.str(), objects_.Size());
    if (group_ != 0) return nxopen::cxx::As<NXObject>(group_);
    Throw(nxopen::model::Check(part_, kTypePart));
    GroupData d;
    // Members are checked and gathered before Create runs, so a rejected object leaves no
    // half-filled group in the model.
    for (NXObject* o : objects_.GetArray()) {
        Throw(nxopen::model::Check(o->Tag()));
        if (Get(o->Tag()).part != part_) Throw(nxopen::core::kErrBadArgument);
        d.members.push_back(o->Tag());
    }
    if (d.members.empty()) Throw(nxopen::core::kErrBadArgument);
    Object& made = M().Create(kTypeGroup, 0, part_, d, true);
    made.name = name_.str();
    // Remembering the new tag makes a second Commit take the early return and hand back the same
    // group instead of making another.
    group_ = made.tag;
    return nxopen::cxx::As<NXObject>(group_);
}

void GatewayGroupBuilder::Destroy() {
    NX_ENTER_CXX("GatewayGroupBuilder::Destroy", group_);
    nxopen::cxx::Release(this);
}

} // namespace NXOpen
