// Mechatronics objects of the 3D build: rigid bodies of an assembly's components and its base, joints
// from mates, position controls, cam profiles, signal adapters and Gantt operations of the joints
// that carry actuator data, and the sensors and transport surfaces of a classified part.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/parametric/paramclassify.h"

#include <vector>

namespace NXOpen {
namespace Assemblies {
class Component;
class ComponentAssembly;
} // namespace Assemblies
namespace Mechatronics {
class RigidBody;
class ProxyObject;
class PhysicsJoint;
class FixedJoint;
class HingeJoint;
class SlidingJoint;
class CylindricalJoint;
class PositionControl;
class GraphControl;
class SignalAdapter;
class GanttOperation;
class CollisionBody;
class TransportSurface;
class CollisionSensor;
class DistanceSensor;
} // namespace Mechatronics
class Face;
} // namespace NXOpen

using NXComponentT = NXOpen::Assemblies::Component;

// ---- rigid bodies and joints ----

// A rigid body per first-level component and the base proxy object of the root, optionally moved
// into a navigator folder named after the root; the result of the final update.
int createRigidBodiesFromAsmComponents(NXOpen::Assemblies::ComponentAssembly* theAsm,
                                       bool enableMCDContainers);
// The component's rigid body (the existing one when the work part has it); none for a part
// without bodies or after a creation warning.
NXOpen::Mechatronics::RigidBody* createRigidBodyFromComponent(NXComponentT* component);
// The proxy object that stands for the ground of the machine.
NXOpen::Mechatronics::ProxyObject* createBaseProxyObject(NXComponentT* component);
// The name the component's rigid body is made and found by: its journal identifier without
// "COMPONENT ", as an identifier; a name that is empty or that an earlier sibling already gives
// gains "_" and the component's position among its siblings (1 for the first).
mzComStringC mcdComponentName(NXComponentT* component);

NXOpen::Mechatronics::FixedJoint* createFixedJoint(NXComponentT* fromObj, NXComponentT* toObj);
NXOpen::Mechatronics::HingeJoint* createHingeJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2,
                                                           NXComponentT* fromObj, NXComponentT* toObj,
                                                           bool freeRotZ, double rotAngle, bool hasAngMinVal,
                                                           double angularMinVal, bool hasAngMaxVal,
                                                           double angularMaxVal);
NXOpen::Mechatronics::SlidingJoint*
createSlidingJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2, NXComponentT* fromObj,
                           NXComponentT* toObj, bool freeTransZ, double linearDist, bool hasLinMinVal,
                           double linearMinVal, bool hasLinMaxVal, double linearMaxVal);
NXOpen::Mechatronics::CylindricalJoint*
createCylindricalJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2, NXComponentT* fromObj,
                               NXComponentT* toObj, bool freeTransZ, double linearDist, bool hasLinMinVal,
                               double linearMinVal, bool hasLinMaxVal, double linearMaxVal, bool freeRotZ,
                               double rotAngle, bool hasAngMinVal, double angularMinVal, bool hasAngMaxVal,
                               double angularMaxVal);

// One degree of freedom of a mate group: free (FREEVAL present) or fixed at its value, with the
// limits that are present.
struct mateDofS {
    bool free = false;
    double value = 0;
    bool hasMin = false;
    double min = 0;
    bool hasMax = false;
    double max = 0;
};
enum class mateJointE { fixed, hinge, sliding, cylindrical };
// The joint of the group's translation and rotation along the connection points' Z axis.
mateJointE chooseMateJoint(const mateDofS& translation, const mateDofS& rotation);

// ---- controls, cam profiles, Gantt operations, signal adapters ----

// controlType 1 the linear axis, 0 the angular one.
NXOpen::Mechatronics::PositionControl* createPositionControl(NXOpen::Mechatronics::PhysicsJoint* theJoint,
                                                             int controlType, double maxaccel,
                                                             double maxdecel, double speed,
                                                             double targetDistance);
NXOpen::Mechatronics::GraphControl* CreateGraphControl(NXOpen::Mechatronics::PositionControl* positionControl,
                                                       const mzComStringC& opName,
                                                       const mzComStringC& opValues, bool isLinearMotion);
// Raises errorC when NX refuses the operation.
NXOpen::Mechatronics::GanttOperation*
CreateGanttOperation(NXOpen::Mechatronics::PositionControl* positionControl, double startTime,
                     double startValue, double endTime, double endValue);
NXOpen::Mechatronics::SignalAdapter*
createPositionSignalAdapter(NXOpen::Mechatronics::PositionControl* positionControl, double startValue,
                            double endValue, bool isLinear);
NXOpen::Mechatronics::SignalAdapter*
createProfileSignalAdapter(NXOpen::Mechatronics::GraphControl* graphControl);

// ---- the texts of cam tables and Gantt steps (outside input) ----

// The text before the next separator, read as a number; the rest is kept. A missing separator
// takes the whole rest; an empty text, one that is no number and one that is not finite read 0.
double takeNumber(mzComStringC& rest, char separator);

// One element of a motion profile. A slope whose denominator is 0 (two points with one master
// value) or that is not finite is written as 0 and counted in `flatSlopes`.
struct camElementS {
    double master = 0, slave = 0, inSlope = 0, outSlope = 0;
};
struct camProfileS {
    std::vector<camElementS> elements;
    double masterMin = 0, masterMax = 0, slaveMin = 0, slaveMax = 0;
    int flatSlopes = 0;
};
camProfileS readCamProfile(mzComStringC values);

// The Gantt operations of an angular cam table: from the first point of the first list, one
// operation per list to its next point. A step of no duration has speed 0 (`flat`).
struct ganttStepS {
    double startTime = 0, startValue = 0, endTime = 0, endValue = 0, speed = 0;
    bool flat = false;
};
std::vector<ganttStepS> readGanttSteps(std::vector<mzComStringC> valueLists);

// ---- the operations of the build ----

// The joints, controls, cam profiles, adapters and Gantt operations of the assembly's members and
// mates (after createRigidBodiesFromAsmComponents). Raises errorC for a mate without a component.
void createMCDObjectsFromMates(m3dAsmC theAsm);

// One object per kind of a classified part, each committed in the work part; none without the face,
// body or rigid body it is attached to. A VLT_DIR_AXIS other than 0, 1 or 2 takes the connection
// point's own frame (with a warning).
NXOpen::Mechatronics::CollisionBody* createCollisionBody(NXOpen::Face* face);
NXOpen::Mechatronics::TransportSurface* createTransportSurface(NXOpen::Face* face,
                                                               const NXOpen::NXString& name, double speed,
                                                               const NXOpen::Vector3d& direction);
NXOpen::Mechatronics::CollisionSensor* createCollisionSensor(m3dConnPointC point,
                                                             const NXOpen::NXString& name, double length,
                                                             double diameter, int axis);
NXOpen::Mechatronics::DistanceSensor* createDistanceSensor(m3dConnPointC point, const NXOpen::NXString& name,
                                                           double range, double angle);

// The collision bodies and transport surfaces of the part's marked faces and the sensors at its
// connection points; 0.
int createMCDObjectsFromClassification(m3dDocumentC document, mDocClassifyInfoC info);
