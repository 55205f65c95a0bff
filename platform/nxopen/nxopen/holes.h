// NXOpen's hole feature: the hole package builder with its general (simple, counterbored,
// countersunk, tapered) and screw-clearance forms, and the update status report of a part.
#pragma once

#include "platform/nxopen/nxopen/features.h"

#include <map>
#include <string>
#include <vector>

namespace NXOpen {

class Section;
class Direction;

namespace GeometricUtilities {

// How a hole's direction is given.
class ProjectionDirection {
public:
    enum ProjectDirectionMethod { ProjectDirectionMethodNormalToFace = 0, ProjectDirectionMethodVector = 2 };
    void SetProjectDirectionMethod(ProjectDirectionMethod method) { method_ = method; }
    ProjectDirectionMethod GetProjectDirectionMethod() const { return method_; }
    void SetProjectVector(Direction* direction) { vector_ = direction; }
    Direction* ProjectVector() const { return vector_; }

private:
    ProjectDirectionMethod method_ = ProjectDirectionMethodNormalToFace;
    Direction* vector_ = nullptr;
};

} // namespace GeometricUtilities

namespace Features {

// One hole at each point of the position section, from the point along the projection vector.
// Lengths are in the part's units, angles in degrees; every value is an expression of the part,
// read at the commit (the hole keeps the shape it was committed with). Depths are measured from
// the start point; a tip angle above 0 closes the bottom with a cone of that included angle.
class HolePackageBuilder : public BodyFeatureBuilder {
public:
    enum Types { TypesGeneralHole = 0, TypesDrillSizeHole = 1, TypesScrewClearanceHole = 2 };
    enum HoleForms {
        HoleFormsSimple = 0,
        HoleFormsCounterbored = 1,
        HoleFormsCountersunk = 2,
        HoleFormsTapered = 3
    };
    enum ScrewClearanceHoleForms {
        ScrewClearanceHoleFormsSimple = 0,
        ScrewClearanceHoleFormsCounterbored = 1,
        ScrewClearanceHoleFormsCountersunk = 2
    };
    enum HoleDepthLimitOptions { HoleDepthLimitOptionsValue = 0, HoleDepthLimitOptionsUntilSelected = 1 };

    explicit HolePackageBuilder(tag_t part);

    void SetType(Types type) { type_ = type; }
    Types Type() const { return type_; }
    void SetGeneralHoleForm(HoleForms form) { form_ = form; }
    HoleForms GeneralHoleForm() const { return form_; }
    void SetHoleDepthLimitOption(HoleDepthLimitOptions option) { limit_ = option; }
    void SetStartExtensionEnabled(bool enabled) { startExtension_ = enabled; }

    Expression* GeneralSimpleHoleDepth() { return Value("GeneralSimpleHoleDepth", "50"); }
    Expression* GeneralSimpleHoleDiameter() { return Value("GeneralSimpleHoleDiameter", "10"); }
    Expression* GeneralTipAngle() { return Value("GeneralTipAngle", "118"); }
    Expression* GeneralCounterboreDiameter() { return Value("GeneralCounterboreDiameter", "20"); }
    Expression* GeneralCounterboreDepth() { return Value("GeneralCounterboreDepth", "5"); }
    Expression* GeneralCounterboreHoleDiameter() { return Value("GeneralCounterboreHoleDiameter", "10"); }
    Expression* GeneralCounterboreHoleDepth() { return Value("GeneralCounterboreHoleDepth", "50"); }
    Expression* GeneralCountersinkDiameter() { return Value("GeneralCountersinkDiameter", "20"); }
    Expression* GeneralCountersinkAngle() { return Value("GeneralCountersinkAngle", "90"); }
    Expression* GeneralCountersinkHoleDiameter() { return Value("GeneralCountersinkHoleDiameter", "10"); }
    Expression* GeneralCountersinkHoleDepth() { return Value("GeneralCountersinkHoleDepth", "50"); }
    Expression* GeneralTaperedHoleDiameter() { return Value("GeneralTaperedHoleDiameter", "10"); }
    Expression* GeneralTaperedHoleDepth() { return Value("GeneralTaperedHoleDepth", "50"); }
    Expression* GeneralTaperAngle() { return Value("GeneralTaperAngle", "1"); }

    void SetScrewClearanceHoleForm(ScrewClearanceHoleForms form) { screwForm_ = form; }
    ScrewClearanceHoleForms ScrewClearanceHoleForm() const { return screwForm_; }
    void SetScrewStandard(const NXString& standard) { screwStandard_ = standard; }
    NXString ScrewStandard() const { return screwStandard_; }
    void SetScrewFitOption(const NXString& fit) { screwFit_ = fit; }
    NXString ScrewFitOption() const { return screwFit_; }
    void SetNeckChamferEnabled(bool enabled) { neckChamfer_ = enabled; }
    void SetScrewClearanceEndChamferEnabled(bool enabled) { endChamfer_ = enabled; }
    Expression* TapDrillDiameter() { return Value("TapDrillDiameter", "10"); }
    Expression* ScrewClearanceHoleDiameter() { return Value("ScrewClearanceHoleDiameter", "10"); }
    Expression* ScrewClearanceHoleDepth() { return Value("ScrewClearanceHoleDepth", "50"); }
    Expression* ScrewClearanceTipAngle() { return Value("ScrewClearanceTipAngle", "118"); }
    Expression* ScrewClearanceCounterboreDiameter() {
        return Value("ScrewClearanceCounterboreDiameter", "20");
    }
    Expression* ScrewClearanceCounterboreDepth() { return Value("ScrewClearanceCounterboreDepth", "5"); }
    Expression* ScrewClearanceCountersinkDiameter() {
        return Value("ScrewClearanceCountersinkDiameter", "20");
    }
    Expression* ScrewClearanceCountersinkAngle() { return Value("ScrewClearanceCountersinkAngle", "90"); }
    Expression* ScrewClearanceNeckChamferOffset() { return Value("ScrewClearanceNeckChamferOffset", "1"); }
    Expression* ScrewClearanceNeckChamferAngle() { return Value("ScrewClearanceNeckChamferAngle", "45"); }
    Expression* ScrewClearanceEndChamferOffset() { return Value("ScrewClearanceEndChamferOffset", "1"); }
    Expression* ScrewClearanceEndChamferAngle() { return Value("ScrewClearanceEndChamferAngle", "45"); }

    GeometricUtilities::ProjectionDirection* ProjectionDirection() { return &projection_; }
    // The points the holes start at (made with the builder).
    NXOpen::Section* HolePosition();
    void SetTolerance(double tolerance) { tolerance_ = tolerance; }

private:
    Feature* Build() override;
    Expression* Value(const char* key, const char* initial);
    // The value of an expression the caller asked for, else the initial value.
    double Read(const char* key, double initial);

    Types type_ = TypesGeneralHole;
    HoleForms form_ = HoleFormsSimple;
    ScrewClearanceHoleForms screwForm_ = ScrewClearanceHoleFormsSimple;
    HoleDepthLimitOptions limit_ = HoleDepthLimitOptionsValue;
    bool startExtension_ = true, neckChamfer_ = false, endChamfer_ = false;
    NXString screwStandard_ = "ISO", screwFit_ = "Normal (H13)";
    std::map<std::string, Expression*> values_;
    GeometricUtilities::ProjectionDirection projection_;
    NXOpen::Section* position_ = nullptr;
    double tolerance_ = 0.0254;
};

} // namespace Features

// One entry of a part's update status report: a feature that failed to update and why.
struct UpdateStatusEntry {
    Features::Feature* feature = nullptr;
    NXString status;  // "Error" or "Warning"
    NXString message; // what went wrong
};

} // namespace NXOpen
