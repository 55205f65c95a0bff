// Groups of objects.
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

int UF_GROUP_create_group(tag_t* objects, int count, tag_t* group);
int UF_GROUP_ask_group_data(tag_t group, tag_t** members, int* count);
int UF_GROUP_add_member_to_group(tag_t object, tag_t group);
int UF_GROUP_ungroup_all(tag_t group);
// The group an object belongs to, NULL_TAG when none.
int UF_GROUP_ask_group_of_tag(tag_t object, tag_t* group);
int UF_GROUP_ask_all_owning_groups(tag_t object, int* count, tag_t** groups);
}
