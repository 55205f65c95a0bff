// UF_GROUP: groups of objects.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_group.h"

#include <algorithm>

using namespace nxopen::uf;

namespace {
std::vector<Tag> GroupsOf(tag_t object) {
    std::vector<Tag> out;
    for (Tag g : Members(Get(object).part, kTypeGroup)) {
        const auto& m = Get(g).As<GroupData>().members;
        if (std::find(m.begin(), m.end(), object) != m.end()) out.push_back(g);
    }
    return out;
}
} // namespace

extern "C" {

int UF_GROUP_create_group(tag_t* objects, int count, tag_t* group) {
    NX_ENTER("UF_GROUP_create_group", count);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (count < 0 || (count && !objects) || !group) return nxopen::core::kErrBadArgument;
    GroupData d;
    for (int i = 0; i < count; ++i) {
        if (int rc = Check(objects[i])) return rc;
        if (std::find(d.members.begin(), d.members.end(), objects[i]) == d.members.end())
            d.members.push_back(objects[i]);
    }
    *group = M().Create(kTypeGroup, 0, part, d, true).tag;
    return 0;
}

int UF_GROUP_ask_group_data(tag_t group, tag_t** members, int* count) {
    NX_ENTER("UF_GROUP_ask_group_data", group);
    if (int rc = Check(group, kTypeGroup)) return rc;
    if (!members || !count) return nxopen::core::kErrBadArgument;
    std::vector<Tag> live;
    for (Tag t : Get(group).As<GroupData>().members)
        if (M().Alive(t)) live.push_back(t);
    *count = static_cast<int>(live.size());
    *members = nxopen::core::AllocateArray(live);
    return 0;
}

int UF_GROUP_add_member_to_group(tag_t object, tag_t group) {
    NX_ENTER("UF_GROUP_add_member_to_group", object, group);
    if (int rc = Check(group, kTypeGroup)) return rc;
    if (int rc = Check(object)) return rc;
    auto& m = M().Edit(group).As<GroupData>().members;
    if (std::find(m.begin(), m.end(), object) == m.end()) m.push_back(object);
    return 0;
}

int UF_GROUP_ungroup_all(tag_t group) {
    NX_ENTER("UF_GROUP_ungroup_all", group);
    if (int rc = Check(group, kTypeGroup)) return rc;
    M().Delete(group);
    return 0;
}

int UF_GROUP_ask_group_of_tag(tag_t object, tag_t* group) {
    NX_ENTER("UF_GROUP_ask_group_of_tag", object);
    if (int rc = Check(object)) return rc;
    if (!group) return nxopen::core::kErrBadArgument;
    const std::vector<Tag> g = GroupsOf(object);
    *group = g.empty() ? NULL_TAG : g.front();
    return 0;
}

int UF_GROUP_ask_all_owning_groups(tag_t object, int* count, tag_t** groups) {
    NX_ENTER("UF_GROUP_ask_all_owning_groups", object);
    if (int rc = Check(object)) return rc;
    if (!count || !groups) return nxopen::core::kErrBadArgument;
    const std::vector<Tag> g = GroupsOf(object);
    *count = static_cast<int>(g.size());
    *groups = nxopen::core::AllocateArray(g);
    return 0;
}

} // extern "C"
