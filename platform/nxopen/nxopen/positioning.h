// NXOpen's component positioner: assembly constraints between geometry of components, the network
// that solves them together, and the small analytic solver that moves a constrained component
// (docs/nxopen.md, "Assembly constraints").
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <memory>
#include <string>
#include <vector>

namespace NXOpen {

class Expression;

namespace Assemblies {
class Component;
}

namespace Positioning {

class Constraint;

// One side of a constraint: the component that moves with it and the geometry (an occurrence in
// that component, or an object of the assembly itself).
class ConstraintReference {
public:
    void SetFixHint(bool fix) { fixHint_ = fix; }
    bool FixHint() const { return fixHint_; }
    void SetHelpPoint(const Point3d& point) {
        helpPoint_ = point;
        hasHelpPoint_ = true;
    }
    Point3d HelpPoint() const { return helpPoint_; }
    NXObject* GetMovableObject() const { return movable_; }
    NXObject* GetGeometry() const { return geometry_; }
    bool UsesAxis() const { return usesAxis_; }

private:
    friend class Constraint;
    NXObject* movable_ = nullptr;
    NXObject* geometry_ = nullptr;
    bool usesAxis_ = false, fixHint_ = false, hasHelpPoint_ = false;
    Point3d helpPoint_;
};

class Constraint {
public:
    // NX's numbers for touch/align (1), fix (3), distance (4), angle (9) and the placement's fit of
    // a cone or sphere onto one of its kind (10); the others are this host's. Distance and angle
    // carry a value.
    enum Type {
        TypeUndefined = 0,
        TypeTouch = 1,
        TypeConcentric = 2,
        TypeFix = 3,
        TypeDistance = 4,
        TypeParallel = 5,
        TypePerpendicular = 6,
        TypeCenter = 7,
        TypeFit = 8,
        TypeAngle = 9,
        TypeCoincide = 10
    };
    enum Alignment { AlignmentInferAlign = 0, AlignmentCoAlign = 1, AlignmentContraAlign = 2 };
    // The solver's last answer: not solved yet, solved, or the geometry could not be met.
    enum SolveStatus { SolveStatusNone = 0, SolveStatusSolved = 1, SolveStatusUnsolvable = 2 };

    Constraint(tag_t assembly, int number) : assembly_(assembly), number_(number) {}

    void SetConstraintAlignment(Alignment alignment) {
        alignment_ = alignment;
        Touch();
    }
    Alignment ConstraintAlignment() const { return alignment_; }
    void SetConstraintType(Type type) {
        const bool fix = type_ == TypeFix || type == TypeFix;
        type_ = type;
        Touch(fix);
    }
    Type ConstraintType() const { return type_; }
    // The value of a distance or angle: an expression of the assembly part, made when first asked.
    NXOpen::Expression* Expression();
    void SetLowerLimitEnabled(bool on) {
        lowerEnabled_ = on;
        Touch();
    }
    void SetUpperLimitEnabled(bool on) {
        upperEnabled_ = on;
        Touch();
    }
    void SetLowerLimitRightHandSide(const NXString& rhs) {
        lower_ = rhs.str();
        Touch();
    }
    void SetUpperLimitRightHandSide(const NXString& rhs) {
        upper_ = rhs.str();
        Touch();
    }
    bool LowerLimitEnabled() const { return lowerEnabled_; }
    bool UpperLimitEnabled() const { return upperEnabled_; }
    NXString LowerLimitRightHandSide() const { return lower_; }
    NXString UpperLimitRightHandSide() const { return upper_; }
    void SetExpressionDriven(bool on) {
        expressionDriven_ = on;
        Touch();
    }
    bool ExpressionDriven() const { return expressionDriven_; }
    // At most two references; a third throws.
    ConstraintReference* CreateConstraintReference(NXObject* movableObject, NXObject* geometry, bool usesAxis,
                                                   bool isIndirect, bool usesPortRotate);
    std::vector<ConstraintReference*> GetReferences();
    // Unsuppressing a constraint with both references solves it: its movable component moves.
    void SetSuppressed(bool suppressed);
    bool Suppressed() const { return suppressed_; }
    // Persistent constraints stay with the assembly; the others are removed with
    // ComponentPositioner::DeleteNonPersistentConstraints.
    void SetPersistent(bool persistent) {
        persistent_ = persistent;
        Touch();
    }
    bool Persistent() const { return persistent_; }
    SolveStatus GetSolveStatus() const { return status_; }

private:
    friend struct ConstraintUndo;
    friend class Assemblies::Component;
    bool Solve();
    // A change: the undo copy is stale; a change of a fix constraint (or to one) also renews the
    // lookup of the components' fix constraints.
    void Touch(bool fixChanged = false);

    tag_t assembly_;
    int number_;
    Type type_ = TypeUndefined;
    Alignment alignment_ = AlignmentInferAlign;
    tag_t expression_ = 0;
    bool lowerEnabled_ = false, upperEnabled_ = false, expressionDriven_ = false;
    std::string lower_, upper_;
    // Shared, so that an undo mark's copy of the constraint keeps them.
    std::vector<std::shared_ptr<ConstraintReference>> references_;
    bool suppressed_ = true, persistent_ = true;
    SolveStatus status_ = SolveStatusNone;
    // The state an undo mark keeps, made when a mark first needs it after a change.
    std::shared_ptr<const Constraint> saved_;

public:
    // Solves the constraint again as it stands (the network's pass); true when a component moved.
    bool Resolve();
};

class Network;

// The positioner of a part's assembly. Its constraints belong to the part and live until the
// session is reset or an undo takes them back.
class Positioner {
public:
    explicit Positioner(tag_t part) : part_(part) {}
    // A new, suppressed constraint without type and references.
    Constraint* CreateConstraint();
    void DeleteConstraint(Constraint* constraint);
    void DeleteNonPersistentConstraints();
    std::vector<Constraint*> Constraints();
    // The network of the part's constraints, made when first asked.
    Network* EstablishNetwork();
    // Ends the network; the constraints stay.
    void ClearNetwork();

protected:
    tag_t part_;
};

class ComponentPositioner : public Positioner {
public:
    explicit ComponentPositioner(tag_t part) : Positioner(part) {}
    // Parts are whole in memory here: the geometry is always loaded; null objects throw.
    void LoadConstraintGeometry(const std::vector<NXObject*>& objects);
    // Brackets the creation of assembly constraints; End without Begin throws.
    void BeginAssemblyConstraints();
    void EndAssemblyConstraints();
    bool InAssemblyConstraints() const;
};

// The constraints of an assembly solved together: each unsuppressed constraint in creation order,
// pass after pass, until a pass moves nothing (at most 20 passes).
class Network {
public:
    explicit Network(tag_t part) : part_(part) {}
    void SetMoveObjectsState(bool move) { moveObjects_ = move; }
    bool MoveObjectsState() const { return moveObjects_; }
    // The passes it took; constraints that cannot be met keep status 2.
    int Solve();
    void ResetDisplay();
    // The components stand where the solve put them already; this records that it was applied.
    void ApplyToModel();

private:
    tag_t part_;
    bool moveObjects_ = false;
};

} // namespace Positioning
} // namespace NXOpen
