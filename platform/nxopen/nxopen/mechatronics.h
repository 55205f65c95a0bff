// NXOpen's mechatronics objects of a part (Part::PhysicsManager, Part::GanttCollection): rigid
// bodies, the base proxy object, joints, position and graph controls with their motion profiles,
// signal adapters and their signals, collision bodies, transport surfaces, sensors, navigator
// folders and Gantt operations. Each is made by its builder, which records every setting; the
// object is found again by its journal identifier ("RigidBody[RB_a_1]"). Records live in the
// session (part files do not carry them) and follow undo marks as the model does.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <string>
#include <utility>
#include <vector>

namespace NXOpen {

class BasePart;
class Part;
class Expression;
class Point;
class Direction;
class CoordinateSystem;
class Face;
class GanttCollection;

namespace Mechatronics {

class McdObject : public NXObject {
public:
    explicit McdObject(tag_t tag) : NXObject(tag) {}
};

class RigidBody : public McdObject {
public:
    using McdObject::McdObject;
    // The component whose bodies the rigid body holds; null when its geometry lies in no component.
    NXObject* OwningComponent();
};
class ProxyObject : public McdObject {
public:
    using McdObject::McdObject;
};
class PhysicsJoint : public McdObject {
public:
    using McdObject::McdObject;
};
class FixedJoint : public PhysicsJoint {
public:
    using PhysicsJoint::PhysicsJoint;
};
class HingeJoint : public PhysicsJoint {
public:
    using PhysicsJoint::PhysicsJoint;
};
class SlidingJoint : public PhysicsJoint {
public:
    using PhysicsJoint::PhysicsJoint;
};
class CylindricalJoint : public PhysicsJoint {
public:
    using PhysicsJoint::PhysicsJoint;
};
class PositionControl : public McdObject {
public:
    using McdObject::McdObject;
};
class MotionProfile : public McdObject {
public:
    using McdObject::McdObject;
};
class GraphControl : public McdObject {
public:
    using McdObject::McdObject;
};
class SignalAdapter : public McdObject {
public:
    using McdObject::McdObject;
};
class AdapterSignal : public McdObject {
public:
    using McdObject::McdObject;
};
class CollisionBody : public McdObject {
public:
    using McdObject::McdObject;
};
class TransportSurface : public McdObject {
public:
    using McdObject::McdObject;
};
class CollisionSensor : public McdObject {
public:
    using McdObject::McdObject;
};
class DistanceSensor : public McdObject {
public:
    using McdObject::McdObject;
};
class GanttOperation : public McdObject {
public:
    using McdObject::McdObject;
};

// A navigator folder of the physics navigator.
class PMNavFolderObject : public McdObject {
public:
    using McdObject::McdObject;
    // Appends the objects in order (an object leaves the folder it was in); throws for a null
    // entry or an object of another part before anything moves.
    void MoveObjects(const std::vector<NXObject*>& objects);
    std::vector<NXObject*> GetObjects();
};

// What every mechatronics builder shares: the record being filled, its commit and its end.
class McdBuilder {
public:
    virtual ~McdBuilder();
    McdBuilder(const McdBuilder&) = delete;
    McdBuilder& operator=(const McdBuilder&) = delete;
    void SetName(const NXString& name);
    // Makes the object (or changes the one the builder was opened on) and returns it; throws, with
    // nothing made, when a setting the object needs is missing or a number is not finite.
    NXObject* Commit();
    NXObject* GetObject() { return object_; }
    void Destroy();

protected:
    McdBuilder(tag_t part, int kind, NXObject* editing);
    void Set(const char* key, const std::string& value);
    void Set(const char* key, double value);
    void Set(const char* key, int value);
    void Set(const char* key, bool value);
    void Link(const char* role, const std::vector<NXObject*>& objects);
    void Link(const char* role, NXObject* object) { Link(role, std::vector<NXObject*>{object}); }
    bool Linked(const char* role) const;
    // Throws NX's code for what the kind cannot be made without.
    virtual void Validate() const {}
    // Runs after the record was made (an adapter makes its signals here).
    virtual void Committed(tag_t) {}
    std::string Setting(const char* key) const;

    tag_t part_;
    int kind_;
    NXObject* object_;
    std::string name_;
    std::vector<std::pair<std::string, std::string>> settings_;
    std::vector<std::pair<std::string, std::vector<tag_t>>> links_;
    std::vector<std::vector<double>> elements_;
    bool finite_ = true;
    friend class PhysicsManager;
    friend class NXOpen::GanttCollection;
};

class RigidBodyBuilder : public McdBuilder {
public:
    RigidBodyBuilder(tag_t part, NXObject* editing);
    void SetGeometry(const std::vector<NXObject*>& bodies) { Link("Geometry", bodies); }
    void SetMass(double mass) { Set("Mass", mass); }
    void SetInertia(double ixx, double iyy, double izz, double ixy, double ixz, double iyz);
    void SetMassCenter(Point* point);
    void SetOrientation(CoordinateSystem* csys);
};

class ProxyObjectParameterBuilder {
public:
    void SetAttributeName(const NXString& name) { name_ = name.str(); }
    void SetAttributeType(int type) { type_ = type; }
    void SetBooleanValue(Expression* value) { value_ = value; }
    void SetParameterId(int id) { id_ = id; }
    void Destroy() { delete this; }

private:
    std::string name_;
    int type_ = 0;
    Expression* value_ = nullptr;
    int id_ = 0;
    friend class ProxyObjectBuilder;
};

class ProxyObjectBuilder : public McdBuilder {
public:
    ProxyObjectBuilder(tag_t part, NXObject* editing);
    void SetBuilderType(int type) { Set("BuilderType", type); }
    void SetContext(BasePart* part);
    // The caller destroys the parameter builder; its values are taken when appended.
    ProxyObjectParameterBuilder* CreateParameterBuilder() { return new ProxyObjectParameterBuilder; }
    void AppendParameter(ProxyObjectParameterBuilder* parameter);
    void SetMaxParameterId(int id) { Set("MaxParameterId", id); }

private:
    int parameters_ = 0;
};

// Joints: the attachment is required, the base optional (the ground).
class JointBuilder : public McdBuilder {
public:
    void SetAttachment(NXObject* body) { Link("Attachment", body); }
    void SetBase(NXObject* body) { Link("Base", body); }

protected:
    JointBuilder(tag_t part, int kind, NXObject* editing) : McdBuilder(part, kind, editing) {}
    void Limit(const char* key, bool enabled, double value);
    void Validate() const override;
};

class FixedJointBuilder : public JointBuilder {
public:
    FixedJointBuilder(tag_t part, NXObject* editing);
    void SetFeedbackPoint(Point* point);
};

class HingeJointBuilder : public JointBuilder {
public:
    HingeJointBuilder(tag_t part, NXObject* editing);
    void SetAxisVector(Direction* direction);
    void SetPoint(Point* point);
    void SetStartAngle(double angle) { Set("StartAngle", angle); }
    void SetLowerLimit(bool enabled, double value) { Limit("LowerLimit", enabled, value); }
    void SetUpperLimit(bool enabled, double value) { Limit("UpperLimit", enabled, value); }
};

class SlidingJointBuilder : public JointBuilder {
public:
    SlidingJointBuilder(tag_t part, NXObject* editing);
    void SetVector(Direction* direction);
    void SetFeedbackPoint(Point* point);
    void SetOffset(double offset) { Set("Offset", offset); }
    void SetLowerLimit(bool enabled, double value) { Limit("LowerLimit", enabled, value); }
    void SetUpperLimit(bool enabled, double value) { Limit("UpperLimit", enabled, value); }
};

class CylindricalJointBuilder : public JointBuilder {
public:
    CylindricalJointBuilder(tag_t part, NXObject* editing);
    void SetAxisVector(Direction* direction);
    void SetAnchorPoint(Point* point);
    void SetOffset(double offset) { Set("Offset", offset); }
    void SetStartAngle(double angle) { Set("StartAngle", angle); }
    void SetLinearLowerLimit(bool enabled, double value) { Limit("LinearLowerLimit", enabled, value); }
    void SetLinearUpperLimit(bool enabled, double value) { Limit("LinearUpperLimit", enabled, value); }
    void SetAngularLowerLimit(bool enabled, double value) { Limit("AngularLowerLimit", enabled, value); }
    void SetAngularUpperLimit(bool enabled, double value) { Limit("AngularUpperLimit", enabled, value); }
};

class PositionControlBuilder : public McdBuilder {
public:
    enum Axis { AxisAngular = 0, AxisLinear = 1 };
    PositionControlBuilder(tag_t part, NXObject* editing);
    void SetAxisType(Axis axis) { Set("AxisType", static_cast<int>(axis)); }
    void SetSpeed(double speed) { Set("Speed", speed); }
    void SetDestination(double destination) { Set("Destination", destination); }
    void SetUseAcceleration(bool use) { Set("UseAcceleration", use); }
    void SetMaxAcceleration(double value) { Set("MaxAcceleration", value); }
    void SetMaxDeceleration(double value) { Set("MaxDeceleration", value); }
    void SetAngularPath(int path) { Set("AngularPath", path); }
    void SetAxisJoint(PhysicsJoint* joint) { Link("AxisJoint", joint); }

private:
    void Validate() const override;
};

class MotionProfileBuilder : public McdBuilder {
public:
    MotionProfileBuilder(tag_t part, NXObject* editing);
    void SetMasterUnit(int unit) { Set("MasterUnit", unit); }
    void SetSlaveUnit(int unit) { Set("SlaveUnit", unit); }
    void SetCyclicType(int type) { Set("CyclicType", type); }
    void SetMasterMinimum(double v) { Set("MasterMinimum", v); }
    void SetMasterMaximum(double v) { Set("MasterMaximum", v); }
    void SetSlaveMinimum(double v) { Set("SlaveMinimum", v); }
    void SetSlaveMaximum(double v) { Set("SlaveMaximum", v); }
    // One point of the profile, in the order of the arguments: master and slave value, incoming
    // and outgoing slope, then the element's own settings.
    void AddElement(Part* part, const NXString& name, double master, double slave, double inSlope,
                    double outSlope, double inAcceleration, double outAcceleration, bool jerk, bool smooth,
                    bool linked);
};

class GraphControlBuilder : public McdBuilder {
public:
    GraphControlBuilder(tag_t part, NXObject* editing);
    // Right-hand sides of the graph control's expressions.
    void SetInitialTime(const NXString& rhs) { Set("InitialTime", rhs.str()); }
    void SetSlaveOffset(const NXString& rhs) { Set("SlaveOffset", rhs.str()); }
    void SetMasterScaleFactor(const NXString& rhs) { Set("MasterScaleFactor", rhs.str()); }
    void SetSlaveScaleFactor(const NXString& rhs) { Set("SlaveScaleFactor", rhs.str()); }
    void SetMasterBaseType(int type) { Set("MasterBaseType", type); }
    void SetMasterUnit(int unit) { Set("MasterUnit", unit); }
    void SetSlaveUnit(int unit) { Set("SlaveUnit", unit); }
    void SelectAxisControl(PositionControl* control) { Link("AxisControl", control); }
    void SetMotionProfile(MotionProfile* profile) { Link("MotionProfile", profile); }
    // The profile of the graph control the builder was opened on (or set on it); null when none.
    MotionProfile* GetMotionProfile();

private:
    void Validate() const override;
};

class SignalAdapterBuilder : public McdBuilder {
public:
    struct ParameterData {
        NXString ParameterName;
        NXObject* PhysicsObject = nullptr;
        int PropertyId = 0;
        NXString Formula;
    };
    struct SignalData {
        NXString Name;
        int DataType = 0;
        int IoType = 0;
        bool Mapped = false;
        NXString Unit;
        NXString InitialValue;
        NXString Comment;
        int SignalId = 0;
    };
    SignalAdapterBuilder(tag_t part, NXObject* editing);
    void SetParameterData(const std::vector<ParameterData>& parameters);
    void SetSignalData(const std::vector<SignalData>& signals);
    void SetMaxSignalId(int id) { Set("MaxSignalId", id); }

private:
    void Validate() const override;
    void Committed(tag_t adapter) override;
    std::vector<SignalData> signals_;
};

class CollisionBodyBuilder : public McdBuilder {
public:
    CollisionBodyBuilder(tag_t part, NXObject* editing);
    void SetCollisionShape(int shape) { Set("CollisionShape", shape); }
    void SetGeometry(const std::vector<NXObject*>& geometry) { Link("Geometry", geometry); }
    void SetHighlightOnCollision(bool on) { Set("HighlightOnCollision", on); }
    void CalculateConvex() { Set("ConvexCalculated", true); }
};

class TransportSurfaceBuilder : public McdBuilder {
public:
    TransportSurfaceBuilder(tag_t part, NXObject* editing);
    void SetParallelVelocity(double speed) { Set("ParallelVelocity", speed); }
    void SetFaces(const std::vector<Face*>& faces);
    void SetVelocityVector(Direction* direction);
};

class CollisionSensorBuilder : public McdBuilder {
public:
    CollisionSensorBuilder(tag_t part, NXObject* editing);
    void SetShapeProperties(int value) { Set("ShapeProperties", value); }
    void SetCollisionShape(int shape) { Set("CollisionShape", shape); }
    void SetGeometry(const std::vector<NXObject*>& geometry) { Link("Geometry", geometry); }
    void SetOrientation(CoordinateSystem* csys);
    void SetCenterPoint(Point* point);
    void SetLength(double v) { Set("Length", v); }
    void SetWidth(double v) { Set("Width", v); }
    void SetHeight(double v) { Set("Height", v); }
};

class DistanceSensorBuilder : public McdBuilder {
public:
    DistanceSensorBuilder(tag_t part, NXObject* editing);
    void SetRange(double v) { Set("Range", v); }
    void SetAngle(double v) { Set("Angle", v); }
    void SetDirection(Direction* direction);
    void SetPoint(Point* point);
    void SetRigidBody(RigidBody* body) { Link("RigidBody", body); }
};

class GanttOperationParameterBuilder {
public:
    void SetPropertyId(int id) { id_ = id; }
    void SetParameterName(const NXString& name) { name_ = name.str(); }
    void SetParameterValue(const NXString& value) { value_ = value.str(); }
    void Destroy() { delete this; }

private:
    int id_ = 0;
    std::string name_, value_;
    friend class GanttOperationBuilder;
};

class GanttOperationBuilder : public McdBuilder {
public:
    GanttOperationBuilder(tag_t part, NXObject* editing);
    void SetStartTime(double t) { Set("StartTime", t); }
    void SetDuration(double t) { Set("Duration", t); }
    void SetContext(BasePart* part);
    void SetPhysicsObject(NXObject* object) { Link("PhysicsObject", object); }
    void SetOperationId(const NXString& id) { Set("OperationId", id.str()); }
    void SetParentId(const NXString& id) { Set("ParentId", id.str()); }
    void SetOperationType(int type) { Set("OperationType", type); }
    // The values are taken when appended; the caller destroys the parameter builder.
    void AppendParameter(GanttOperationParameterBuilder* parameter);

private:
    void Validate() const override;
    int parameters_ = 0;
};

// The objects of one kind in a part, in creation order.
template <class T> class McdCollection {
public:
    McdCollection(tag_t part, int kind) : part_(part), kind_(kind) {}
    // By journal identifier; throws NX's "not found" when no live object has it.
    T* FindObject(const NXString& journalIdentifier);
    std::vector<T*> ToArray();

protected:
    tag_t part_;
    int kind_;
};

class PMNavFolderObjectCollection : public McdCollection<PMNavFolderObject> {
public:
    explicit PMNavFolderObjectCollection(tag_t part);
    // A new folder of the name (a name in use gets no second folder: NX refuses it).
    PMNavFolderObject* Create(const NXString& name);
};

class PhysicsManager {
public:
    explicit PhysicsManager(tag_t part);
    McdCollection<RigidBody>* RigidBodies() { return &rigidBodies_; }
    McdCollection<ProxyObject>* ProxyObjects() { return &proxyObjects_; }
    McdCollection<PhysicsJoint>* PhysicsJoints() { return &joints_; }
    McdCollection<PositionControl>* PositionControls() { return &positionControls_; }
    McdCollection<GraphControl>* GraphControls() { return &graphControls_; }
    McdCollection<MotionProfile>* MotionProfiles() { return &motionProfiles_; }
    McdCollection<SignalAdapter>* SignalAdapters() { return &signalAdapters_; }
    McdCollection<AdapterSignal>* AdapterSignals() { return &adapterSignals_; }
    McdCollection<CollisionBody>* CollisionBodies() { return &collisionBodies_; }
    McdCollection<TransportSurface>* TransportSurfaces() { return &transportSurfaces_; }
    McdCollection<CollisionSensor>* CollisionSensors() { return &collisionSensors_; }
    McdCollection<DistanceSensor>* DistanceSensors() { return &distanceSensors_; }
    PMNavFolderObjectCollection* PMNavFolderObjects() { return &folders_; }

    // Builders of new objects (null) or of the object given; the caller destroys them.
    RigidBodyBuilder* CreateRigidBodyBuilder(RigidBody* body);
    ProxyObjectBuilder* CreateProxyObjectBuilder(ProxyObject* proxy);
    FixedJointBuilder* CreateFixedJointBuilder(FixedJoint* joint);
    HingeJointBuilder* CreateHingeJointBuilder(HingeJoint* joint);
    SlidingJointBuilder* CreateSlidingJointBuilder(SlidingJoint* joint);
    CylindricalJointBuilder* CreateCylindricalJointBuilder(CylindricalJoint* joint);
    PositionControlBuilder* CreatePositionControlBuilder(PositionControl* control);
    GraphControlBuilder* CreateGraphControlBuilder(GraphControl* control);
    MotionProfileBuilder* CreateMotionProfileBuilder(MotionProfile* profile);
    SignalAdapterBuilder* CreateSignalAdapterBuilder(SignalAdapter* adapter);
    CollisionBodyBuilder* CreateCollisionBodyBuilder(CollisionBody* body);
    TransportSurfaceBuilder* CreateTransportSurfaceBuilder(TransportSurface* surface);
    CollisionSensorBuilder* CreateCollisionSensorBuilder(CollisionSensor* sensor);
    DistanceSensorBuilder* CreateDistanceSensorBuilder(DistanceSensor* sensor);

private:
    tag_t part_;
    McdCollection<RigidBody> rigidBodies_;
    McdCollection<ProxyObject> proxyObjects_;
    McdCollection<PhysicsJoint> joints_;
    McdCollection<PositionControl> positionControls_;
    McdCollection<GraphControl> graphControls_;
    McdCollection<MotionProfile> motionProfiles_;
    McdCollection<SignalAdapter> signalAdapters_;
    McdCollection<AdapterSignal> adapterSignals_;
    McdCollection<CollisionBody> collisionBodies_;
    McdCollection<TransportSurface> transportSurfaces_;
    McdCollection<CollisionSensor> collisionSensors_;
    McdCollection<DistanceSensor> distanceSensors_;
    PMNavFolderObjectCollection folders_;
};

// The physics manager of a part (Part::PhysicsManager).
PhysicsManager* PhysicsManagerOf(tag_t part);

} // namespace Mechatronics

// The Gantt operations of a part (Part::GanttCollection).
class GanttCollection : public Mechatronics::McdCollection<Mechatronics::GanttOperation> {
public:
    explicit GanttCollection(tag_t part);
    Mechatronics::GanttOperationBuilder* CreateGanttOperationBuilder(Mechatronics::GanttOperation* operation);
    Mechatronics::GanttOperationParameterBuilder* CreateGanttOperationParameterBuilder() {
        return new Mechatronics::GanttOperationParameterBuilder;
    }
};

GanttCollection* GanttCollectionOf(tag_t part);

} // namespace NXOpen
