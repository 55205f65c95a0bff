// NXOpen's groups and the gateway group builder.
#include "platform/nxopen/nxopen/groups.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::Throw;

GatewayGroupBuilder* Part::CreateGatewayGroupBuilder(Group* group) {
    NX_ENTER_CXX("Part::CreateGatewayGroupBuilder", Tag(), group ? group->Tag() : 0);
    Throw(nxopen::model::Check(Tag(), kTypePart));
    if (!group) Throw(nxopen::core::kErrBadArgument);
    Throw(nxopen::model::Check(group->Tag(), kTypeGroup));
    return nxopen::cxx::Keep(new GatewayGroupBuilder(Tag(), group->Tag()));
}

NXString GatewayGroupBuilder::GroupName() {
    NX_ENTER_CXX("GatewayGroupBuilder::GroupName", group_);
    Throw(nxopen::model::Check(group_, kTypeGroup));
    return NXString(Get(group_).name);
}

std::vector<NXObject*> GatewayGroupBuilder::GetMembers() {
    NX_ENTER_CXX("GatewayGroupBuilder::GetMembers", group_);
    Throw(nxopen::model::Check(group_, kTypeGroup));
    std::vector<NXObject*> out;
    for (Tag t : Get(group_).As<GroupData>().members)
        if (auto* o = nxopen::cxx::As<NXObject>(t)) out.push_back(o);
    return out;
}

void GatewayGroupBuilder::Destroy() {
    NX_ENTER_CXX("GatewayGroupBuilder::Destroy", group_);
    nxopen::cxx::Release(this);
}

} // namespace NXOpen
