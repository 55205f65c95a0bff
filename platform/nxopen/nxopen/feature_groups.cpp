// NXOpen's feature groups over the session's feature sets.
#include "platform/nxopen/nxopen/feature_groups.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>

namespace NXOpen {
namespace Features {

namespace {

// Reads and extends the member lists of feature sets, which are feature records of type "FSET".
// Group and IsGroup screen the tags, and Holds walks nested groups. Adding members runs in two
// phases: the whole request is checked first, and only then are other groups and this one edited,
// so a rejected feature leaves the lists as they were.
constexpr int kErrAlreadyMember = 674983;

bool IsGroup(tag_t t) {
    const Object* o = M().Alive(t);
    return o && o->Is<FeatureData>() && o->As<FeatureData>().type == "FSET";
}

const FeatureData& Group(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeFeature));
    if (!IsGroup(t)) Throw(core::kErrWrongType);
    return Get(t).As<FeatureData>();
}

// The group holds the feature, directly or through groups inside it.
bool Holds(tag_t group, tag_t feature) {
    // Ends the recursion for plain features and for deleted members. Groups cannot form a loop
    // through the add below, since it refuses a group that already holds the target.
    if (!IsGroup(group)) return false;
    for (tag_t m : Get(group).As<FeatureData>().members)
        if (m == feature || Holds(m, feature)) return true;
    return false;
}

} // namespace

std::vector<Feature*> FeatureGroup::GetMembers() {
    std::vector<Feature*> out;
    for (tag_t m : Group(Tag()).members)
        if (M().Alive(m)) out.push_back(As<Feature>(m));
    return out;
}

void FeatureGroup::AddMembersWithRelocation(const std::vector<Feature*>& features, bool,
                                            bool allowInOtherGroups) {
    NX_ENTER_CXX("Features::FeatureGroup::AddMembersWithRelocation", Tag(),
                 static_cast<int>(features.size()));
    const FeatureData& group = Group(Tag());
    const tag_t part = Get(Tag()).part;
    std::vector<tag_t> added;
    for (Feature* f : features) {
        if (!f) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(f->Tag(), kTypeFeature));
        const tag_t t = f->Tag();
        // With group A holding B and B holding C, adding A to C is refused, because Holds(A, C)
        // finds C through B.
        if (Get(t).part != part || t == Tag() || Holds(t, Tag())) Throw(core::kErrBadArgument);
        // The second search catches a feature listed twice in the same call.
        if (std::find(group.members.begin(), group.members.end(), t) != group.members.end() ||
            std::find(added.begin(), added.end(), t) != added.end())
            Throw(kErrAlreadyMember);
        added.push_back(t);
    }
    if (!allowInOtherGroups)
        for (tag_t other : Members(part, kTypeFeature)) {
            if (other == Tag() || !IsGroup(other)) continue;
            const auto& members = Get(other).As<FeatureData>().members;
            // Skips groups that hold none of the added features, so only groups that lose a member
            // are opened for editing. Only direct members count here.
            if (std::none_of(added.begin(), added.end(), [&](tag_t t) {
                    return std::find(members.begin(), members.end(), t) != members.end();
                }))
                continue;
            auto& edited = M().Edit(other).As<FeatureData>().members;
            std::erase_if(edited,
                          [&](tag_t t) { return std::find(added.begin(), added.end(), t) != added.end(); });
        }
    auto& members = M().Edit(Tag()).As<FeatureData>().members;
    members.insert(members.end(), added.begin(), added.end());
}

} // namespace Features
} // namespace NXOpen
