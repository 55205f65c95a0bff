// NXOpen's geometry: bodies, faces and edges; points, directions, axes, transforms, coordinate
// systems and matrices; curves, sections and their selection rules; sketches; datums.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class Body;
class Expression;
class DatumAxis;
namespace Features {
class Feature;
}

class SmartObject : public DisplayableObject {
public:
    enum UpdateOption {
        UpdateOptionDontUpdate = 0,
        UpdateOptionWithinModeling = 1,
        UpdateOptionAfterModeling = 2
    };
    enum VisibilityOption { VisibilityOptionInvisible = 0, VisibilityOptionVisible = 1 };
    // An invisible smart object is blanked.
    void SetVisibility(VisibilityOption visibility) {
        visibility == VisibilityOptionInvisible ? Blank() : Unblank();
    }

protected:
    using DisplayableObject::DisplayableObject;
};

// What a sketch can be placed on: a planar face or a datum plane.
class ISurface {
public:
    virtual ~ISurface() = default;
};

class Face : public DisplayableObject, public ISurface {
public:
    enum FaceType {
        FaceTypeCylindrical = 16,
        FaceTypeConical = 17,
        FaceTypeSpherical = 18,
        FaceTypeRevolved = 19,
        FaceTypeSwept = 20,
        FaceTypePlanar = 22,
        FaceTypeBlending = 23,
        FaceTypeParametric = 43,
        FaceTypeOffset = 65,
    };
    explicit Face(tag_t tag) : DisplayableObject(tag) {}
    FaceType SolidFaceType();
    std::vector<class Edge*> GetEdges();
    Body* GetBody();
};

class Edge : public DisplayableObject {
public:
    enum EdgeType {
        EdgeTypeLinear = 3001,
        EdgeTypeCircular = 3002,
        EdgeTypeElliptical = 3003,
        EdgeTypeIntersection = 3004
    };
    explicit Edge(tag_t tag) : DisplayableObject(tag) {}
    EdgeType SolidEdgeType();
    std::vector<Face*> GetFaces();
    Body* GetBody();
    double GetLength();
    void GetVertices(Point3d* start, Point3d* end);
};

class Body : public DisplayableObject {
public:
    explicit Body(tag_t tag) : DisplayableObject(tag) {}
    bool IsSolidBody();
    bool IsSheetBody();
    // Density in the part's units (kilograms per cubic millimetre or pounds per cubic inch).
    double Density();
    void SetDensity(double density);
    std::vector<Face*> GetFaces();
    std::vector<Edge*> GetEdges();
    std::vector<Features::Feature*> GetFeatures();
};

class BodyCollection {
public:
    explicit BodyCollection(tag_t part) : part_(part) {}
    std::vector<Body*> ToArray();
    Body* FindObject(const NXString& journalIdentifier);

private:
    tag_t part_;
};

class Point : public SmartObject {
public:
    explicit Point(tag_t tag) : SmartObject(tag) {}
    Point3d Coordinates();
    void SetCoordinates(const Point3d& p);
};

class Direction : public SmartObject {
public:
    enum Sense { SenseForward = 0, SenseReverse = 1 };
    explicit Direction(tag_t tag) : SmartObject(tag) {}
    Vector3d Vector();
    Point3d Origin();
    void ReverseDirection();
};

class Axis : public SmartObject {
public:
    explicit Axis(tag_t tag) : SmartObject(tag) {}
    Point3d Origin();
    Vector3d DirectionVector();
    NXOpen::Point* Point();
    NXOpen::Direction* Direction();
};

class NXMatrix : public NXObject {
public:
    explicit NXMatrix(tag_t tag) : NXObject(tag) {}
    Matrix3x3 Element();
};

class Xform : public SmartObject {
public:
    explicit Xform(tag_t tag) : SmartObject(tag) {}
    Point3d Origin();
    Matrix3x3 Matrix();
};

class CoordinateSystem : public SmartObject {
public:
    using SmartObject::SmartObject;
    Point3d Origin();
    NXMatrix* Orientation();
    void SetOrientation(NXMatrix* matrix);
    void SetOrigin(const Point3d& origin);
};

class CartesianCoordinateSystem : public CoordinateSystem {
public:
    explicit CartesianCoordinateSystem(tag_t tag) : CoordinateSystem(tag) {}
};

class IBaseCurve {
public:
    virtual ~IBaseCurve() = default;
    virtual tag_t CurveTag() const = 0;
};

class Curve : public DisplayableObject, public IBaseCurve {
public:
    using DisplayableObject::DisplayableObject;
    tag_t CurveTag() const override { return Tag(); }
    double GetLength();
};

class Line : public Curve {
public:
    explicit Line(tag_t tag) : Curve(tag) {}
    Point3d StartPoint();
    Point3d EndPoint();
    void SetEndPoints(const Point3d& start, const Point3d& end);
};

class Ellipse : public Curve {
public:
    explicit Ellipse(tag_t tag) : Curve(tag) {}
};

class Arc : public Curve {
public:
    explicit Arc(tag_t tag) : Curve(tag) {}
    Point3d CenterPoint();
    double Radius();
    double StartAngle();
    double EndAngle();
    NXMatrix* Matrix();
};

class DatumPlane : public DisplayableObject, public ISurface {
public:
    explicit DatumPlane(tag_t tag) : DisplayableObject(tag) {}
    Point3d Origin();
    Vector3d Normal();
    Features::Feature* Feature();
};

class DatumAxis : public DisplayableObject {
public:
    explicit DatumAxis(tag_t tag) : DisplayableObject(tag) {}
    Point3d Origin();
    Vector3d Direction();
    Features::Feature* Feature();
};

// Selection rules: which objects a section or collector takes.
class SelectionIntentRule {
public:
    virtual ~SelectionIntentRule() = default;
    std::vector<tag_t> objects;  // curves, edges, faces or bodies, as the rule names them
    std::vector<tag_t> features; // curve features taken whole that make no curves (associative arcs)
    int kind = 0;
};
class CurveDumbRule : public SelectionIntentRule {};
class EdgeDumbRule : public SelectionIntentRule {};
class FaceDumbRule : public SelectionIntentRule {};
class BodyDumbRule : public SelectionIntentRule {};
class CurveFeatureRule : public SelectionIntentRule {};
class EdgeFaceRule : public SelectionIntentRule {};
class EdgeIntersectRule : public SelectionIntentRule {};

class ScRuleFactory {
public:
    CurveDumbRule* CreateRuleCurveDumb(const std::vector<IBaseCurve*>& curves);
    // Lines through the points in order (closed when the last equals the first).
    CurveDumbRule* CreateRuleCurveDumbFromPoints(const std::vector<Point*>& points);
    EdgeDumbRule* CreateRuleEdgeDumb(const std::vector<Edge*>& edges);
    FaceDumbRule* CreateRuleFaceDumb(const std::vector<Face*>& faces);
    // Sheet bodies count as any body does; the flag is NX's.
    BodyDumbRule* CreateRuleBodyDumb(const std::vector<Body*>& bodies, bool includeSheetBodies = true);
    // The curves of the features: a sketch feature's curves (other features have none here).
    CurveFeatureRule* CreateRuleCurveFeature(const std::vector<Features::Feature*>& features);
    // The edges of the faces; the edges where a face of the first list meets one of the second
    // (blends.cpp). Both take the edges as the faces have them now.
    EdgeFaceRule* CreateRuleEdgeFace(const std::vector<Face*>& faces);
    EdgeIntersectRule* CreateRuleEdgeIntersect(const std::vector<Face*>& first,
                                               const std::vector<Face*>& second);
    explicit ScRuleFactory(tag_t part) : part_(part) {}

private:
    tag_t part_;
};

class ScCollector {
public:
    void ReplaceRules(const std::vector<SelectionIntentRule*>& rules, bool createRulesWoUpdate);
    std::vector<TaggedObject*> GetObjects();
    void Destroy();
    std::vector<tag_t> objects;
};

class ScCollectorCollection {
public:
    explicit ScCollectorCollection(tag_t part) : part_(part) {}
    ScCollector* CreateCollector();

private:
    tag_t part_;
};

class Section : public DisplayableObject {
public:
    enum Mode { ModeCreate = 0, ModeEdit = 1 };
    explicit Section(tag_t tag) : DisplayableObject(tag) {}
    void SetAllowSelfIntersection(bool allow);
    void SetDistanceTolerance(double tolerance);
    void SetChainingTolerance(double tolerance);
    double DistanceTolerance();
    // Adds what the rules take: curves as they are, circular and linear edges as arcs and lines.
    void AddToSection(const std::vector<SelectionIntentRule*>& rules, NXObject* seed,
                      NXObject* startConnector, NXObject* endConnector, const Point3d& helpPoint, Mode mode,
                      bool chainWithinFeature);
    std::vector<NXObject*> GetCurves();
    void Clear();
    // Ends the builder's hold on the section; the features made from it keep its curves.
    void Destroy();
};

class SectionCollection {
public:
    explicit SectionCollection(tag_t part) : part_(part) {}
    Section* CreateSection(double distanceTolerance, double chainingTolerance, double angleTolerance);
    Section* CreateSection();

private:
    tag_t part_;
};

class PointCollection {
public:
    explicit PointCollection(tag_t part) : part_(part) {}
    Point* CreatePoint(const Point3d& coordinates);
    // The value of a point expression, updated as the expression changes.
    Point* CreatePoint(class Expression* expression, SmartObject::UpdateOption update);
    void DeletePoint(Point* point);

private:
    tag_t part_;
};

class DirectionCollection {
public:
    explicit DirectionCollection(tag_t part) : part_(part) {}
    Direction* CreateDirection(const Point3d& origin, const Vector3d& vector,
                               SmartObject::UpdateOption update);
    Direction* CreateDirection(class Expression* vector, Direction::Sense sense,
                               SmartObject::UpdateOption update);
    // Along the datum axis, at its origin.
    Direction* CreateDirection(DatumAxis* axis, Direction::Sense sense, SmartObject::UpdateOption update);
    // Normal to the sketch at its origin; it follows the sketch's normal expression.
    Direction* CreateDirection(class Sketch* sketch, Direction::Sense sense,
                               SmartObject::UpdateOption update);

private:
    tag_t part_;
};

class AxisCollection {
public:
    explicit AxisCollection(tag_t part) : part_(part) {}
    Axis* CreateAxis(Point* point, Direction* direction, SmartObject::UpdateOption update);

private:
    tag_t part_;
};

class XformCollection {
public:
    explicit XformCollection(tag_t part) : part_(part) {}
    Xform* CreateXform(const Point3d& origin, const Vector3d& xDirection, const Vector3d& yDirection,
                       SmartObject::UpdateOption update, double scale);
    // Origin at the point, z the normal of the datum plane or planar face, x the projection of the
    // direction.
    Xform* CreateXformByPlaneXDirPoint(ISurface* plane, Direction* xDirection, Point* point,
                                       SmartObject::UpdateOption update, double scale, bool reverseX,
                                       bool reverseY);

private:
    tag_t part_;
};

class NXMatrixCollection {
public:
    explicit NXMatrixCollection(tag_t part) : part_(part) {}
    NXMatrix* Create(const Matrix3x3& element);

private:
    tag_t part_;
};

class CoordinateSystemCollection {
public:
    explicit CoordinateSystemCollection(tag_t part) : part_(part) {}
    CartesianCoordinateSystem* CreateCoordinateSystem(const Point3d& origin, NXMatrix* matrix,
                                                      bool temporary);
    // The same with a matrix object of its own (rows: x, y and z axes).
    CartesianCoordinateSystem* CreateCoordinateSystem(const Point3d& origin, const Matrix3x3& matrix,
                                                      bool temporary);
    CartesianCoordinateSystem* CreateCoordinateSystem(Xform* xform, SmartObject::UpdateOption update);

private:
    tag_t part_;
};

class CurveCollection {
public:
    explicit CurveCollection(tag_t part) : part_(part) {}
    Line* CreateLine(const Point3d& start, const Point3d& end);
    // Counter-clockwise about x × y from startAngle to endAngle (radians).
    Arc* CreateArc(const Point3d& center, const Vector3d& xDirection, const Vector3d& yDirection,
                   double radius, double startAngle, double endAngle);
    std::vector<Curve*> ToArray();

private:
    tag_t part_;
};

class Sketch : public DisplayableObject {
public:
    enum ViewReorient { ViewReorientFalse = 0, ViewReorientTrue = 1 };
    enum UpdateLevel { UpdateLevelSketchOnly = 0, UpdateLevelModel = 1 };
    enum InferConstraintsOption {
        InferConstraintsOptionInferNoConstraints = 0,
        InferConstraintsOptionInferCoincidentConstraints = 1
    };
    explicit Sketch(tag_t tag) : DisplayableObject(tag) {}
    void Activate(ViewReorient reorient);
    void Deactivate(ViewReorient reorient, UpdateLevel update);
    void AddGeometry(Curve* curve, InferConstraintsOption infer);
    std::vector<NXObject*> GetAllGeometry();
    Point3d Origin();
    NXMatrix* Orientation();
    Features::Feature* Feature();

    // Constraints between its curves and points. A dimension is driven by its expression; when one
    // changes, or the point and directions the sketch was placed by, the update solves the sketch
    // again (the session solves the centred rectangle, see docs/nxopen.md).
    enum ConstraintPointType {
        ConstraintPointTypeNone = 0,
        ConstraintPointTypeStartVertex = 1,
        ConstraintPointTypeEndVertex = 2
    };
    struct ConstraintGeometry {
        NXObject* Geometry = nullptr;
        ConstraintPointType PointType = ConstraintPointTypeNone;
        int SplineDefiningPointIndex = 0;
    };
    struct DimensionGeometry {
        NXObject* Geometry = nullptr;
        ConstraintPointType AssocType = ConstraintPointTypeNone;
        int AssocValue = 0;
    };
    enum ConstraintType : int {};
    enum DimensionOption : int {};
    void CreatePerpendicularConstraint(const ConstraintGeometry& first, const ConstraintGeometry& second);
    void CreateMidpointConstraint(const ConstraintGeometry& first, const ConstraintGeometry& second);
    void CreateDimension(ConstraintType type, DimensionOption option, const DimensionGeometry& first,
                         const DimensionGeometry& second, const Point3d& textPosition,
                         Expression* expression);
};

class SketchInPlaceBuilder {
public:
    enum PlaneOption { PlaneOptionInferred = 0, PlaneOptionExistingPlane = 1, PlaneOptionNewPlane = 2 };
    explicit SketchInPlaceBuilder(tag_t part) : part_(part) {}
    void SetPlaneOption(PlaneOption option) { planeOption_ = option; }
    void SetOriginOptionInfer(int option) { originOption_ = option; }
    void SetSketchOrigin(Point* origin);
    void SetCsystem(CartesianCoordinateSystem* csys);
    void SetPlaneReference(DatumPlane* plane);
    // A smart plane's normal and origin, and later the point and direction it follows.
    void SetPlaneReference(class Plane* plane);
    void SetAxisReference(Direction* direction);
    NXObject* Commit();
    void Destroy();

private:
    tag_t part_;
    int planeOption_ = 0, originOption_ = 0;
    Point3d origin_;
    Matrix3x3 matrix_;
    bool haveOrigin_ = false;
    // The point, normal and x-direction expressions the sketch follows (null: fixed).
    tag_t follows_[3] = {0, 0, 0};
};

class SketchCollection {
public:
    explicit SketchCollection(tag_t part) : part_(part) {}
    SketchInPlaceBuilder* CreateSketchInPlaceBuilder2(Sketch* sketch);
    Sketch* ActiveSketch();
    std::vector<Sketch*> ToArray();

private:
    tag_t part_;
};

} // namespace NXOpen
