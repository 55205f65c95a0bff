// NXOpen's routing objects of a part: fitting ports and multi-ports, each held by a feature of its
// own, with a flow direction and typed characteristics, and the anchors a routed part is placed by.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

namespace Features {
class Feature;
}

namespace Routing {

class Port : public DisplayableObject {
public:
    enum FlowDirectionType {
        FlowDirectionTypeEither = 0,
        FlowDirectionTypeIn = 1,
        FlowDirectionTypeOut = 2,
        FlowDirectionTypeOther = 3
    };
    struct Characteristic {
        NXString Title;
        AttributeType Type = AttributeTypeString; // real, integer or string
        NXString StringValue;
        int IntegerValue = 0;
        double RealValue = 0;
    };

    explicit Port(tag_t tag) : DisplayableObject(tag) {}
    Point3d Position();
    Vector3d Direction();
    FlowDirectionType FlowDirection();
    void SetFlowDirection(FlowDirectionType direction);
    // The feature that holds the port.
    Features::Feature* AskFeature();
    // A characteristic of the title is replaced, whatever its type was.
    void SetRealCharacteristic(const NXString& title, double value);
    void SetIntegerCharacteristic(const NXString& title, int value);
    void SetStringCharacteristic(const NXString& title, const NXString& value);
    std::vector<Characteristic> GetCharacteristics();
};

class FittingPort : public Port {
public:
    explicit FittingPort(tag_t tag) : Port(tag) {}
};

class MultiPort : public Port {
public:
    explicit MultiPort(tag_t tag) : Port(tag) {}
};

class Anchor : public DisplayableObject {
public:
    explicit Anchor(tag_t tag) : DisplayableObject(tag) {}
    Point3d Position();
};

// The direction must not be the zero vector; it is kept as a unit vector.
class FittingPortCollection {
public:
    explicit FittingPortCollection(tag_t part) : part_(part) {}
    FittingPort* CreateFittingPort(const Point3d& origin, const Vector3d& direction);
    std::vector<FittingPort*> ToArray();

private:
    tag_t part_;
};

class MultiPortCollection {
public:
    explicit MultiPortCollection(tag_t part) : part_(part) {}
    MultiPort* CreateMultiPort(const Point3d& origin, const Vector3d& direction);
    std::vector<MultiPort*> ToArray();

private:
    tag_t part_;
};

class AnchorCollection {
public:
    explicit AnchorCollection(tag_t part) : part_(part) {}
    Anchor* CreateAnchor(const Point3d& origin);
    std::vector<Anchor*> ToArray();

private:
    tag_t part_;
};

class RouteManager {
public:
    explicit RouteManager(tag_t part) : ports_(part), multiPorts_(part), anchors_(part) {}
    FittingPortCollection* FittingPorts() { return &ports_; }
    MultiPortCollection* MultiPorts() { return &multiPorts_; }
    AnchorCollection* Anchors() { return &anchors_; }

private:
    FittingPortCollection ports_;
    MultiPortCollection multiPorts_;
    AnchorCollection anchors_;
};

// The route manager of a part (Part::RouteManager).
RouteManager* RouteManagerOf(tag_t part);

} // namespace Routing
} // namespace NXOpen
