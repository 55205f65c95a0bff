// NXOpen's smart planes and the builders of swept primitives: an associative arc (a curve feature
// that makes no body) and a tube along it, which is a torus or a torus segment.
#pragma once

#include "platform/nxopen/nxopen/features.h"

namespace NXOpen {

// A plane through a point, normal to a direction. Given a point and a direction as its geometry it
// follows them, and with them their expressions.
class Plane : public SmartObject {
public:
    explicit Plane(tag_t tag) : SmartObject(tag) {}
    // NX's plane methods; the session keeps the number and defines every plane by point and normal.
    enum MethodType : int {};
    void SetMethod(MethodType method);
    // A point and a direction, in either order; throws for anything else.
    void SetGeometry(const std::vector<NXObject*>& geometry);
    void Evaluate();
    Point3d Origin();
    Vector3d Normal();
};

class PlaneCollection {
public:
    explicit PlaneCollection(tag_t part) : part_(part) {}
    Plane* CreatePlane(const Point3d& origin, const Vector3d& normal, SmartObject::UpdateOption update);

private:
    tag_t part_;
};

namespace Features {

class AssociativeArcBuilder : public Builder {
public:
    enum Types { TypesThreePointArc = 0, TypesArcFromCenter = 1 };
    enum EndOption : int {};
    enum LimitOption { LimitOptionValue = 0 };
    // One end of the arc: an angle in degrees.
    class Limit {
    public:
        explicit Limit(Expression* distance) : distance_(distance) {}
        void SetLimitOption(LimitOption option) { option_ = option; }
        Expression* Distance() { return distance_; }

    private:
        LimitOption option_ = LimitOptionValue;
        Expression* distance_;
    };
    class ArcLimits {
    public:
        ArcLimits(Expression* start, Expression* end) : start_(start), end_(end) {}
        Limit* StartLimit() { return &start_; }
        Limit* EndLimit() { return &end_; }
        bool FullCircle() const { return full_; }
        void SetFullCircle(bool full) { full_ = full; }

    private:
        Limit start_, end_;
        bool full_ = false;
    };

    explicit AssociativeArcBuilder(tag_t part);
    void SetType(Types type) { type_ = type; }
    void SetEndPointOptions(EndOption option) { endOption_ = option; }
    ArcLimits* Limits() { return &limits_; }
    Expression* Diameter() { return diameter_; }
    void SetCenterPoint(Point* centre) { centre_ = centre; }
    void SetSupportPlane(Plane* plane) { plane_ = plane; }

private:
    Feature* Build() override;
    Types type_ = TypesThreePointArc;
    EndOption endOption_{};
    Expression* diameter_;
    ArcLimits limits_;
    Point* centre_ = nullptr;
    Plane* plane_ = nullptr;
};

// A tube along the path section, whose one curve feature is an associative arc.
class TubeBuilder : public BodyFeatureBuilder {
public:
    explicit TubeBuilder(tag_t part);
    void SetTolerance(double tolerance);
    Expression* InnerDiameter() { return inner_; }
    Expression* OuterDiameter() { return outer_; }
    NXOpen::Section* PathSection() { return path_; }

private:
    Feature* Build() override;
    Expression *inner_, *outer_;
    NXOpen::Section* path_;
};

class BaseFeatureCollection {
public:
    explicit BaseFeatureCollection(tag_t part) : part_(part) {}
    AssociativeArcBuilder* CreateAssociativeArcBuilder(Feature* feature);

private:
    tag_t part_;
};

} // namespace Features
} // namespace NXOpen
