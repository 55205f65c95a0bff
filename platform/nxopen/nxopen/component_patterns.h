// Component patterns of an assembly: a master component and the components placed as its copies.
// A pattern is an object of the assembly part (type 181) that is no part member; what it holds
// lives in the session beside the model (not undone, not kept in part files).
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/replace_component.h"

#include <memory>
#include <vector>

namespace NXOpen::GeometricUtilities {
class PatternDefinition; // patterns.h
}

namespace NXOpen::Assemblies {

constexpr int kTypeComponentPattern = 181;

class ComponentPattern : public NXObject {
public:
    explicit ComponentPattern(tag_t tag) : NXObject(tag) {}
    Component* Master();
    std::vector<Component*> GetMembers();
    std::vector<Component*> GetAllPatternMembers() { return GetMembers(); }
    // Loads the geometry the pattern refers to; parts are whole in memory here, so it only
    // checks that the pattern is still there.
    void LoadRelatedGeometry();
};

// Makes a component pattern of the components of its set. The session makes reference patterns
// only: the referenced face or edge belongs to a feature of an instance set or pattern feature, and
// the base instance names the position of the set's instance list (the original first, then the
// copies, as UF_MODL_ask_instance answers) at which the components stand; the first index is the
// position, the second is kept. Commit places a copy of each component at every other instance;
// a base instance outside the list gives a pattern without members.
class ComponentPatternBuilder {
public:
    explicit ComponentPatternBuilder(tag_t part);
    ~ComponentPatternBuilder();
    SelectComponentList* ComponentPatternSet() { return &components_; }
    GeometricUtilities::PatternDefinition* PatternDefinition() { return definition_.get(); }
    // The new pattern (a ComponentPattern).
    NXObject* Commit();
    void Destroy();

private:
    tag_t part_;
    SelectComponentList components_;
    std::unique_ptr<GeometricUtilities::PatternDefinition> definition_;
};

} // namespace NXOpen::Assemblies

namespace nxopen::test {
// A pattern of the assembly part with the master and its copies (components of the part's tree).
tag_t MakeComponentPattern(tag_t assemblyPart, tag_t master, const std::vector<tag_t>& members);
} // namespace nxopen::test
