// Components of the work part's assembly: inserting catalog parts, preparing them for the
// positioner, resolving assembly members to occurrences, recording and restoring their reference
// sets and suppression, and gathering features into a feature group.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/uf.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/meta/m3d/assembly/memberpath.h"
#include "plugin/meta/m3d/document.h"

#include <unordered_set>
#include <vector>

namespace NXOpen::Assemblies {
class Component;
class ComponentAssembly;
} // namespace NXOpen::Assemblies

// The assembly that holds the component: its parent occurrence's part's; null for a root.
NXOpen::Assemblies::ComponentAssembly* componentOwner(NXOpen::Assemblies::Component* component);

// The reference set and suppression of components before a placement or mate changes them; the
// destructor puts them back.
class componentArrayStateBackup {
public:
    struct entryS {
        NXOpen::Assemblies::Component* component; // not owned
        NXOpen::NXString referenceSet;
        bool suppressed;
    };

    componentArrayStateBackup() = default;
    // Records the component's current reference set and suppression; without a component the
    // owner is the work part's assembly and nothing is recorded.
    explicit componentArrayStateBackup(NXOpen::Assemblies::Component* component);
    componentArrayStateBackup(const componentArrayStateBackup&) = delete;
    componentArrayStateBackup& operator=(const componentArrayStateBackup&) = delete;
    ~componentArrayStateBackup();

    // An empty name, or the entire-part name in any case, is stored as the component's own
    // entire-part name; a component recorded before keeps its first record.
    void addComponent(NXOpen::Assemblies::Component* component, NXOpen::NXString referenceSet,
                      bool suppressed);
    // Each unsuppressed component whose reference set differs gets the recorded one back; a
    // refusal warns (level 25) and the walk goes on. Components removed since they were recorded
    // are passed over, here and by restoreSuppression.
    void restoreAllRefsets();
    void restoreSuppression();
    void restoreSuppressionAndRefsets();

    const std::vector<entryS>& entries() const { return entries_; }

    NXOpen::Assemblies::ComponentAssembly* owner = nullptr; // not owned

private:
    std::vector<entryS> entries_;
    // The recorded components: a placement records one per picked location, so looking one up
    // must not walk the entries.
    std::unordered_set<const NXOpen::Assemblies::Component*> recorded_;
};

// Places the part file as a component of the work part at the point, its axes the orientation's
// rows: X the first, Y the second, Z their cross product. Null after a warning when NX refuses.
NXOpen::Assemblies::Component* insertComponent(mzComStringC fileName, mzComStringC componentName,
                                               mzComStringC referenceSet, vectorC3d<double> position,
                                               matrixC3x3<double> orientation);

// Position overrides in the work component for the component (below the first level) and its
// subtree, then the positioner's constraint geometry; false for no component or an NX refusal.
bool overrideComponentPositions(NXOpen::Assemblies::Component* component);

// The member of the path's last number, then from right to left a child occurrence per number;
// false when a level lacks children or the number names none (the tags hold the last level).
bool resolveMemberPath(const m3dDocumentC& document, memberPathS path, tag_t& instanceTag,
                       tag_t& occurrenceTag);

// Features (or objects of features) gathered into a new feature group of a unique name; NX's
// status of the group creation.
int addFeaturesToFeatureGroup(std::vector<tag_t> features, mzComStringC groupName);
