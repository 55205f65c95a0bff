// Replacing components of an assembly by another part: the assembly manager of a part makes the
// builder; the builder takes the replacement part's file, the components, and replaces each on
// Commit by a component of the new part with the old one's place, reference set and layer.
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"

#include <string>
#include <vector>

namespace NXOpen::Assemblies {

// The components a builder works on, in the order added.
class SelectComponentList {
public:
    bool Add(Component* component);
    bool Add(const std::vector<Component*>& components);
    int Size() const { return static_cast<int>(components_.size()); }
    std::vector<Component*> GetArray() const { return components_; }
    void Clear() { components_.clear(); }

private:
    std::vector<Component*> components_;
};

class ReplaceComponentBuilder {
public:
    // 0 keeps the component's name; 1 names it after the replacement part.
    enum ComponentNameOption { ComponentNameOptionMaintain = 0, ComponentNameOptionAsSpecified = 1 };

    explicit ReplaceComponentBuilder(tag_t part) : part_(part) {}
    void SetComponentNameType(ComponentNameOption type);
    ComponentNameOption ComponentNameType() const { return nameType_; }
    // Accepted and kept: only the components given are replaced.
    void SetReplaceAllOccurrences(bool all);
    bool ReplaceAllOccurrences() const { return all_; }
    // The replacement part's file (loaded on Commit when needed) or command-line name.
    void SetReplacementPart(const NXString& file);
    NXString ReplacementPart() const { return file_; }
    SelectComponentList* ComponentsToReplace() { return &components_; }
    // Replaces the components; the last new component, null when none was replaced. A replacement
    // part that cannot be opened throws.
    NXObject* Commit();
    void Destroy();

private:
    tag_t part_;
    ComponentNameOption nameType_ = ComponentNameOptionMaintain;
    bool all_ = false;
    std::string file_;
    SelectComponentList components_;
};

// What a part offers for its assembly beyond its component tree.
class AssemblyManager {
public:
    explicit AssemblyManager(tag_t part) : part_(part) {}
    ReplaceComponentBuilder* CreateReplaceComponentBuilder();

private:
    tag_t part_;
};

} // namespace NXOpen::Assemblies
