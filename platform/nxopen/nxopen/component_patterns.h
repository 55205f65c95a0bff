// Component patterns of an assembly: a master component and the components placed as its copies.
// A pattern is an object of the assembly part (type 181) that is no part member; what it holds
// lives in the session beside the model (not undone, not kept in part files).
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"

#include <vector>

namespace NXOpen::Assemblies {

constexpr int kTypeComponentPattern = 181;

class ComponentPattern : public NXObject {
public:
    explicit ComponentPattern(tag_t tag) : NXObject(tag) {}
    Component* Master();
    std::vector<Component*> GetMembers();
    // Loads the geometry the pattern refers to; parts are whole in memory here, so it only
    // checks that the pattern is still there.
    void LoadRelatedGeometry();
};

} // namespace NXOpen::Assemblies

namespace nxopen::test {
// A pattern of the assembly part with the master and its copies (components of the part's tree).
tag_t MakeComponentPattern(tag_t assemblyPart, tag_t master, const std::vector<tag_t>& members);
} // namespace nxopen::test
