// NXOpen's assemblies: components (part occurrences) and the component assembly of a part.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/session.h"

#include <vector>

namespace NXOpen {

class ReferenceSet;
namespace Assemblies {
class ComponentPattern;
class ComponentPatternBuilder;
} // namespace Assemblies

namespace Positioning {
class ComponentPositioner;
class Constraint;
} // namespace Positioning

// What an operation on many objects could not do: per entry the object it failed on (null when the
// failure names none) and a description. The caller deletes it.
class ErrorList {
public:
    struct ErrorInfo {
        NXObject* errorObject;
        NXString description;
    };
    int Length() const { return static_cast<int>(entries_.size()); }
    ErrorInfo GetErrorInfo(int index) const { return entries_.at(static_cast<size_t>(index)); }
    std::vector<ErrorInfo> entries_;
};

namespace Assemblies {

class Component : public DisplayableObject {
public:
    explicit Component(tag_t tag) : DisplayableObject(tag) {}
    std::vector<Component*> GetChildren();
    Component* Parent();
    Component* DirectOwner() { return Parent(); }
    // The part the component shows.
    BasePart* Prototype();
    NXString DisplayName();
    NXString ReferenceSet();
    bool IsSuppressed();
    void Suppress();
    void Unsuppress();
    // Position and orientation in the assembly (rows of the matrix: the component's axes).
    void GetPosition(Point3d* position, Matrix3x3* orientation);
    // The occurrence in this component of an object of its part.
    NXObject* FindOccurrence(NXObject* prototype);
    // Lets the component keep its position in the work component (null: the top of its
    // assembly) whatever its instance does; for components below the work component's own.
    void EstablishPositionOverride(Component* workComponent);
    // The component's active fix constraint in its assembly's positioner; null when it has none.
    Positioning::Constraint* FixConstraint();
    // The pattern this component is the master of (null when none) and the patterns it is a member
    // of, in the order they were made (component_patterns.h).
    void FindComponentPatterns(ComponentPattern** pattern, std::vector<ComponentPattern*>* patterns);
    static NXString EntirePartRefsetName() { return "Entire Part"; }
    static NXString EmptyPartRefsetName() { return "Empty"; }
};

// A tagged object of its own (UF_OBJ_ask_type_and_subtype reports type -1), owned by its part and
// deleted with it.
class ComponentAssembly : public TaggedObject {
public:
    explicit ComponentAssembly(tag_t part);
    // The part occurrence at the top of the part's assembly; null while it has no components.
    Component* RootComponent();
    // Places the part file (loaded first when needed) with the reference set, at the point, with
    // the orientation (rows: the component's axes); layer -1 keeps the component's own layers.
    Component* AddComponent(const NXString& partFile, const NXString& referenceSet, const NXString& name,
                            const Point3d& basePoint, const Matrix3x3& orientation, int layer,
                            PartLoadStatus** loadStatus);
    Component* AddComponent(BasePart* part, const NXString& referenceSet, const NXString& name,
                            const Point3d& basePoint, const Matrix3x3& orientation, int layer,
                            PartLoadStatus** loadStatus);
    Positioning::ComponentPositioner* Positioner();
    // The part's component patterns in the order they were made (component_patterns.h).
    std::vector<ComponentPattern*> ComponentPatterns();
    // A builder of a new pattern (existing must be null: the session edits no patterns).
    ComponentPatternBuilder* CreateComponentPatternBuilder(ComponentPattern* existing);
    void RemoveComponent(Component* component);
    void MoveComponent(Component* component, const Vector3d& translation, const Matrix3x3& rotation);
    void ReplaceReferenceSet(Component* component, const NXString& referenceSet);
    // The component shows nothing of its part (the reference set "Empty").
    void SetEmptyRefset(Component* component);
    // The reference set for each component that its part has (or "Entire Part", "Empty"); the
    // others are listed with the component as error object. Never null.
    ErrorList* ReplaceReferenceSetInOwners(const NXString& referenceSet,
                                           const std::vector<Component*>& components);

private:
    tag_t part_;
};

} // namespace Assemblies

} // namespace NXOpen

#include "platform/nxopen/nxopen/positioning.h"
