// NXOpen's features: the history of a part and the builders that add to it (primitives,
// extrusions, revolutions, datums). A builder's values are expressions of the part, so that
// later edits of them re-evaluate the feature.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/geometry.h"

#include <vector>

namespace nxopen::model {
struct FeatureData;
}

namespace NXOpen {

class Expression;
class Body;
class NXColor;

namespace GeometricUtilities {

class BooleanOperation {
public:
    enum BooleanType {
        BooleanTypeCreate = 0,
        BooleanTypeUnite = 1,
        BooleanTypeSubtract = 2,
        BooleanTypeIntersect = 3
    };
    BooleanType Type() const { return type_; }
    void SetType(BooleanType type) { type_ = type; }
    void SetTargetBodies(const std::vector<Body*>& bodies) { targets_ = bodies; }
    std::vector<Body*> GetTargetBodies() const { return targets_; }

private:
    BooleanType type_ = BooleanTypeCreate;
    std::vector<Body*> targets_;
};

class Extend {
public:
    explicit Extend(Expression* value) : value_(value) {}
    Expression* Value() { return value_; }

private:
    Expression* value_;
};

class Limits {
public:
    Limits(Expression* start, Expression* end) : start_(start), end_(end) {}
    Extend* StartExtend() { return &start_; }
    Extend* EndExtend() { return &end_; }

private:
    Extend start_, end_;
};

class SimpleDraft {
public:
    enum SimpleDraftType { SimpleDraftTypeNoDraft = 0, SimpleDraftTypeSimpleFromProfile = 2 };
    explicit SimpleDraft(Expression* angle) : angle_(angle) {}
    void SetDraftOption(SimpleDraftType type) { type_ = type; }
    SimpleDraftType DraftOption() const { return type_; }
    Expression* FrontDraftAngle() { return angle_; }

private:
    SimpleDraftType type_ = SimpleDraftTypeNoDraft;
    Expression* angle_;
};

} // namespace GeometricUtilities

namespace Features {

class Feature : public NXObject {
public:
    enum BooleanType {
        BooleanTypeCreate = 0,
        BooleanTypeUnite = 1,
        BooleanTypeSubtract = 2,
        BooleanTypeIntersect = 3
    };
    explicit Feature(tag_t tag) : NXObject(tag) {}
    // NX's type text ("EXTRUDE", "CYLINDER", "DATUM_PLANE", ...).
    NXString FeatureType();
    int Timestamp();
    // The display name: "Extrude(3)", or the feature's name with the time stamp.
    NXString GetFeatureName();
    bool Suppressed();
    void Suppress();
    void Unsuppress();
    std::vector<Body*> GetBodies();
    std::vector<Face*> GetFaces();
    std::vector<Edge*> GetEdges();
    std::vector<Feature*> GetParents();
    std::vector<Feature*> GetChildren();
    std::vector<Expression*> GetExpressions();
    std::vector<NXString> GetFeatureErrorMessages();
    std::vector<NXString> GetFeatureWarningMessages();
    void MakeCurrentFeature();
    // A feature NX made inside another one (a sketch's datum plane, a hole's sketch).
    bool IsInternal();
    // The feature that holds this one as a member of its own (an instantiated UDF); null for none
    // (colors.cpp).
    Feature* ContainerFeature();
    // The colour of the feature's body as an entry of its part's colour table; a feature without a
    // body gives the colour of the part's first body, else the default body colour (colors.cpp).
    NXColor* GetFeatureColor();
};

// What every feature builder shares.
class Builder {
public:
    virtual ~Builder() = default;
    // Commits the builder; the feature made (or null).
    NXObject* Commit();
    Feature* CommitFeature();
    void Destroy();
    void SetParentFeatureInternal(bool internal) { internal_ = internal; }

protected:
    explicit Builder(tag_t part) : part_(part) {}
    virtual Feature* Build() = 0;
    tag_t part_;
    bool internal_ = false;
    Feature* made_ = nullptr;
};

// Builders whose result works on a target body.
class BodyFeatureBuilder : public Builder {
public:
    GeometricUtilities::BooleanOperation* BooleanOption() { return &boolean_; }
    GeometricUtilities::BooleanOperation* BooleanOperation() { return &boolean_; }

protected:
    using Builder::Builder;
    GeometricUtilities::BooleanOperation boolean_;
};

class CylinderBuilder : public BodyFeatureBuilder {
public:
    explicit CylinderBuilder(tag_t part);
    Expression* Diameter() { return diameter_; }
    Expression* Height() { return height_; }
    void SetAxis(Axis* axis) { axis_ = axis; }
    Axis* GetAxis() { return axis_; }

private:
    Feature* Build() override;
    Expression *diameter_, *height_;
    Axis* axis_ = nullptr;
};

class ConeBuilder : public BodyFeatureBuilder {
public:
    enum Types {
        TypesDiametersAndHeight = 0,
        TypesDiametersAndHalfAngle = 1,
        TypesBaseDiameterHeightAndHalfAngle = 2
    };
    explicit ConeBuilder(tag_t part);
    void SetType(Types type) { type_ = type; }
    Expression* BaseDiameter() { return base_; }
    Expression* TopDiameter() { return top_; }
    Expression* Height() { return height_; }
    Expression* HalfAngle() { return halfAngle_; }
    void SetAxis(Axis* axis) { axis_ = axis; }

private:
    Feature* Build() override;
    Types type_ = TypesDiametersAndHeight;
    Expression *base_, *top_, *height_, *halfAngle_;
    Axis* axis_ = nullptr;
};

class SphereBuilder : public BodyFeatureBuilder {
public:
    explicit SphereBuilder(tag_t part);
    Expression* Diameter() { return diameter_; }
    void SetCenterPoint(Point* centre) { centre_ = centre; }

private:
    Feature* Build() override;
    Expression* diameter_;
    Point* centre_ = nullptr;
};

class BlockFeatureBuilder : public BodyFeatureBuilder {
public:
    explicit BlockFeatureBuilder(tag_t part);
    // Corner and the three edge lengths as expression texts.
    void SetOriginAndLengths(const Point3d& origin, const NXString& length, const NXString& width,
                             const NXString& height);
    // The block's x and y axes.
    void SetOrientation(const Vector3d& xDirection, const Vector3d& yDirection);

private:
    Feature* Build() override;
    Point3d origin_;
    NXString lengths_[3] = {"100", "100", "100"};
    Vector3d x_{1, 0, 0}, y_{0, 1, 0};
};

class ExtrudeBuilder : public BodyFeatureBuilder {
public:
    explicit ExtrudeBuilder(tag_t part);
    void SetSection(NXOpen::Section* section) { section_ = section; }
    NXOpen::Section* Section() { return section_; }
    void SetDirection(NXOpen::Direction* direction) { direction_ = direction; }
    NXOpen::Direction* Direction() { return direction_; }
    GeometricUtilities::Limits* Limits() { return &limits_; }
    GeometricUtilities::SimpleDraft* Draft() { return &draft_; }
    void SetDistanceTolerance(double tolerance) { tolerance_ = tolerance; }

private:
    Feature* Build() override;
    NXOpen::Section* section_ = nullptr;
    NXOpen::Direction* direction_ = nullptr;
    GeometricUtilities::Limits limits_;
    GeometricUtilities::SimpleDraft draft_;
    double tolerance_ = 0.0254;
};

class RevolveBuilder : public BodyFeatureBuilder {
public:
    explicit RevolveBuilder(tag_t part);
    void SetSection(NXOpen::Section* section) { section_ = section; }
    NXOpen::Section* Section() { return section_; }
    void SetAxis(NXOpen::Axis* axis) { axis_ = axis; }
    NXOpen::Axis* Axis() { return axis_; }
    // Start and end angles in degrees.
    GeometricUtilities::Limits* Limits() { return &limits_; }
    void SetTolerance(double tolerance) { tolerance_ = tolerance; }

private:
    Feature* Build() override;
    NXOpen::Section* section_ = nullptr;
    NXOpen::Axis* axis_ = nullptr;
    GeometricUtilities::Limits limits_;
    double tolerance_ = 0.0254;
};

// Datum features give their datum object.
class DatumPlaneFeature : public Feature {
public:
    explicit DatumPlaneFeature(tag_t tag) : Feature(tag) {}
    NXOpen::DatumPlane* DatumPlane();
};

class DatumAxisFeature : public Feature {
public:
    explicit DatumAxisFeature(tag_t tag) : Feature(tag) {}
    NXOpen::DatumAxis* DatumAxis();
};

// A datum coordinate system: it keeps the coordinate system it was made of.
class DatumCsys : public Feature {
public:
    explicit DatumCsys(tag_t tag) : Feature(tag) {}
};

// Datums are not associative here: they keep the positions they were made at.
class DatumPlaneBuilder : public Builder {
public:
    explicit DatumPlaneBuilder(tag_t part) : Builder(part) {}
    void SetOriginAndNormal(const Point3d& origin, const Vector3d& normal) {
        origin_ = origin;
        normal_ = normal;
    }
    // Through the point, normal to the direction (both read at the commit).
    void SetPointAndDirection(Point* point, NXOpen::Direction* direction) {
        point_ = point;
        direction_ = direction;
    }

private:
    Feature* Build() override;
    Point3d origin_;
    Vector3d normal_{0, 0, 1};
    Point* point_ = nullptr;
    NXOpen::Direction* direction_ = nullptr;
};

class DatumAxisBuilder : public Builder {
public:
    enum Types { TypesPointAndDir = 0, TypesTwoPoints = 8 };
    explicit DatumAxisBuilder(tag_t part) : Builder(part) {}
    void SetType(Types type) { type_ = type; }
    void SetPoint(Point* point) { point_ = point; }
    void SetVector(NXOpen::Direction* direction) { direction_ = direction; }
    // Two points: the axis runs from the first through the second.
    void SetPoint1(Point* point) { point1_ = point; }
    void SetPoint2(Point* point) { point2_ = point; }
    void SetAssociative(bool associative) { associative_ = associative; }

private:
    Feature* Build() override;
    Types type_ = TypesPointAndDir;
    Point* point_ = nullptr;
    NXOpen::Direction* direction_ = nullptr;
    Point *point1_ = nullptr, *point2_ = nullptr;
    bool associative_ = true;
};

class DatumCsysBuilder : public Builder {
public:
    explicit DatumCsysBuilder(tag_t part) : Builder(part) {}
    void SetCsys(CartesianCoordinateSystem* csys) { csys_ = csys; }
    // The coordinate system set, or for a builder of an existing feature the feature's one.
    CartesianCoordinateSystem* Csys() { return csys_; }

private:
    Feature* Build() override;
    CartesianCoordinateSystem* csys_ = nullptr;
};

class HolePackageBuilder;
class ExtractFaceBuilder;
class TubeBuilder;
class EdgeBlendBuilder;
class ChamferBuilder;
class RuledBuilder;
class BooleanBuilder;
class PatternFeatureBuilder;
class ColorFeatureBuilder;

class FeatureCollection {
public:
    explicit FeatureCollection(tag_t part) : part_(part) {}
    std::vector<Feature*> ToArray();
    // By journal identifier ("EXTRUDE(3)") or name; throws when none matches.
    Feature* FindObject(const NXString& journalIdentifier);
    std::vector<Feature*> GetAssociatedFeaturesOfFace(Face* face);
    std::vector<Feature*> GetAssociatedFeaturesOfEdge(Edge* edge);
    // Builders: null for a new feature (editing features comes with the commands that edit them). A
    // datum coordinate system's builder also opens an existing one, to read its coordinate system.
    CylinderBuilder* CreateCylinderBuilder(Feature* feature);
    ConeBuilder* CreateConeBuilder(Feature* feature);
    SphereBuilder* CreateSphereBuilder(Feature* feature);
    BlockFeatureBuilder* CreateBlockFeatureBuilder(Feature* feature);
    ExtrudeBuilder* CreateExtrudeBuilder(Feature* feature);
    RevolveBuilder* CreateRevolveBuilder(Feature* feature);
    DatumPlaneBuilder* CreateDatumPlaneBuilder(Feature* feature);
    DatumAxisBuilder* CreateDatumAxisBuilder(Feature* feature);
    DatumCsysBuilder* CreateDatumCsysBuilder(Feature* feature);
    HolePackageBuilder* CreateHolePackageBuilder(Feature* feature);       // holes.h
    ExtractFaceBuilder* CreateExtractFaceBuilder(Feature* feature);       // extract.h
    TubeBuilder* CreateTubeBuilder(Feature* feature);                     // primitives.h
    EdgeBlendBuilder* CreateEdgeBlendBuilder(Feature* feature);           // blends.h
    ChamferBuilder* CreateChamferBuilder(Feature* feature);               // blends.h
    RuledBuilder* CreateRuledBuilder(Feature* feature);                   // blends.h
    BooleanBuilder* CreateBooleanBuilderUsingCollector(Feature* feature); // blends.h
    PatternFeatureBuilder* CreatePatternFeatureBuilder(Feature* feature); // patterns.h
    ColorFeatureBuilder* CreateColorFeatureBuilder();                     // colors.h

private:
    tag_t part_;
};

} // namespace Features

// Appends the feature to the part's history (its target checked first); a feature the kernel could
// not build is taken out again and thrown, as NX refuses to commit it. For the builders.
Features::Feature* Commit(tag_t part, nxopen::model::FeatureData f);

} // namespace NXOpen
