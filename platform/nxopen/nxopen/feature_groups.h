// NXOpen's feature groups: the feature sets of UF_MODL_create_set_of_feature, named, holding
// features and other groups.
#pragma once

#include "platform/nxopen/nxopen/features.h"

#include <vector>

namespace NXOpen {
namespace Features {

class FeatureGroup : public Feature {
public:
    explicit FeatureGroup(tag_t tag) : Feature(tag) {}
    std::vector<Feature*> GetMembers();
    // Adds the features (groups too) in order. relocate moves them next to the group in the
    // history (nothing to move here: the history keeps its order). With allowInOtherGroups false a
    // feature leaves the other groups that hold it; with true it stays there as well. A feature
    // that already is a member, the group itself, or a group that holds this one throws (674983
    // for a member, a bad argument otherwise) before anything is added.
    void AddMembersWithRelocation(const std::vector<Feature*>& features, bool relocate,
                                  bool allowInOtherGroups);
};

} // namespace Features
} // namespace NXOpen
