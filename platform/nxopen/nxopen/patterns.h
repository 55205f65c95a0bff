// NXOpen's pattern features, as far as the session makes them: linear (one or two directions),
// circular (about an axis) and general (from a location to points) layouts of copies of features,
// with positions of the layout deleted. Every copy is an instance feature of its own, which
// UF_MODL_ask_instance answers for the pattern feature ("PATTERN_FEATURE").
#pragma once

#include "platform/nxopen/nxopen/features.h"

#include <set>
#include <utility>

namespace NXOpen {

class ScCollector;

namespace GeometricUtilities {

// The number of copies along a direction and their pitch, as expressions of the part.
class PatternSpacing {
public:
    PatternSpacing(Expression* copies, Expression* distance, Expression* angle)
        : copies_(copies), distance_(distance), angle_(angle) {}
    Expression* NCopies() { return copies_; }
    Expression* PitchDistance() { return distance_; }
    // Degrees.
    Expression* PitchAngle() { return angle_; }

private:
    Expression *copies_, *distance_, *angle_;
};

class RectangularPattern {
public:
    explicit RectangularPattern(tag_t part);
    PatternSpacing* XSpacing() { return &x_; }
    PatternSpacing* YSpacing() { return &y_; }
    void SetXDirection(Direction* direction) { xDirection_ = direction; }
    void SetYDirection(Direction* direction) { yDirection_ = direction; }
    void SetUseYDirectionToggle(bool use) { useY_ = use; }
    void SetYFlip(bool flip) { yFlip_ = flip; }
    Direction* XDirection() const { return xDirection_; }
    Direction* YDirection() const { return yDirection_; }
    bool UseYDirectionToggle() const { return useY_; }
    bool YFlip() const { return yFlip_; }

private:
    PatternSpacing x_, y_;
    Direction *xDirection_ = nullptr, *yDirection_ = nullptr;
    bool useY_ = false, yFlip_ = false;
};

class CircularPattern {
public:
    explicit CircularPattern(tag_t part);
    PatternSpacing* AngularSpacing() { return &angular_; }
    void SetRotationAxis(Axis* axis) { axis_ = axis; }
    void SetRotationCenter(Point* center) { center_ = center; }
    Axis* RotationAxis() const { return axis_; }
    Point* RotationCenter() const { return center_; }

private:
    PatternSpacing angular_;
    Axis* axis_ = nullptr;
    Point* center_ = nullptr;
};

// From one location to each point of a section.
class GeneralPattern {
public:
    explicit GeneralPattern(tag_t part);
    void SetFromLocationPoint(Point* point) { from_ = point; }
    Point* FromLocationPoint() const { return from_; }
    Section* ToPoints() { return to_; }

private:
    Point* from_ = nullptr;
    Section* to_;
};

// How the copies are oriented; the session keeps the copies' orientation whatever is set.
class PatternOrientation {
public:
    explicit PatternOrientation(tag_t part);
    void SetGeneralOrientationOption(int option) { option_ = option; }
    void SetFollowFaceToggle(bool follow) { followFace_ = follow; }
    void SetFollowFaceProjDirOption(int option) { projection_ = option; }
    ScCollector* FollowFaceSelection() { return faces_; }
    bool FollowFaceToggle() const { return followFace_; }

private:
    int option_ = 0, projection_ = 0;
    bool followFace_ = false;
    ScCollector* faces_;
};

// The object whose pattern a reference pattern follows, and the instance of that pattern at which
// the patterned object itself stands.
class SelectNXObject {
public:
    void SetValue(NXObject* object) { value_ = object; }
    NXObject* Value() const { return value_; }

private:
    NXObject* value_ = nullptr;
};

class ReferencePattern {
public:
    SelectNXObject* ReferencedPattern() { return &referenced_; }
    void SetBaseInstance(int first, int second) { base_ = {first, second}; }
    std::pair<int, int> BaseInstance() const { return base_; }

private:
    SelectNXObject referenced_;
    std::pair<int, int> base_{0, 0};
};

class PatternDefinition {
public:
    // A reference pattern follows an existing pattern; only component patterns take it.
    enum PatternEnum {
        PatternEnumLinear = 0,
        PatternEnumCircular = 1,
        PatternEnumGeneral = 5,
        PatternEnumReference = 6
    };
    explicit PatternDefinition(tag_t part);
    void SetPatternType(PatternEnum type) { type_ = type; }
    PatternEnum PatternType() const { return type_; }
    RectangularPattern* RectangularDefinition() { return &rectangular_; }
    CircularPattern* CircularDefinition() { return &circular_; }
    GeneralPattern* GeneralDefinition() { return &general_; }
    GeometricUtilities::ReferencePattern* ReferenceDefinition() { return &reference_; }
    GeometricUtilities::PatternOrientation* PatternOrientation() { return &orientation_; }
    // Marks the position (i along the first direction or the circle, k along the second) deleted.
    void SetDeleteState(int i, int k, bool deleted);
    bool Deleted(int i, int k) const { return deleted_.count({i, k}) > 0; }
    size_t DeletedCount() const { return deleted_.size(); }

private:
    PatternEnum type_ = PatternEnumLinear;
    RectangularPattern rectangular_;
    CircularPattern circular_;
    GeneralPattern general_;
    GeometricUtilities::ReferencePattern reference_;
    GeometricUtilities::PatternOrientation orientation_;
    std::set<std::pair<int, int>> deleted_;
};

} // namespace GeometricUtilities

namespace Features {

// The features a builder copies, in order.
class SelectFeatureList {
public:
    bool Add(Feature* feature);
    std::vector<Feature*> GetArray() const { return features_; }
    int Size() const { return static_cast<int>(features_.size()); }

private:
    std::vector<Feature*> features_;
};

// A pattern feature of the features of its list. The pattern method (1 variational, 2 simple),
// the reference pattern and the general pattern's self-intersection are kept; the copies are the
// same for all of them.
class PatternFeatureBuilder : public Builder {
public:
    explicit PatternFeatureBuilder(tag_t part);
    GeometricUtilities::PatternDefinition* PatternService() { return &service_; }
    SelectFeatureList* FeatureList() { return &features_; }
    void SetPatternMethod(int method) { method_ = method; }
    int PatternMethod() const { return method_; }
    void SetCreateReferencePattern(bool create) { reference_ = create; }
    // The pattern feature made by the last commit (null before).
    Feature* GetFeature() { return made_; }

private:
    Feature* Build() override;
    GeometricUtilities::PatternDefinition service_;
    SelectFeatureList features_;
    int method_ = 2;
    bool reference_ = true;
};

} // namespace Features
} // namespace NXOpen
