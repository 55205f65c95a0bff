/*
 * Builds NX mechatronics objects: rigid bodies, joints, position controls, cam profiles, Gantt
 * operations and signal adapters for an assembly, and collision bodies, transport surfaces and
 * sensors for a classified part. The steps find each other's results by name: joints look up
 * bodies as "RB_" plus the component name, and grounded joints look up the proxy as "BASE_" plus
 * the root's display name. The rigid body pass therefore has to run before the mates pass. There,
 * the mates of one connection are folded into one translation and one rotation, which choose the
 * joint. Its name is carried on into its controls, graphs and signals.
 */
#include "plugin/geomcore/build3d/buildMCD.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/mechatronics.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/geomcore/build3d/buildassembly3d.h"
#include "plugin/geomcore/build3d/buildmates3d.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/assembly/assembly.h"
#include "plugin/meta/m3d/assembly/mates.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

namespace MCD = NXOpen::Mechatronics;
using Component = NXOpen::Assemblies::Component;

constexpr char kTraceFile[] = "buildMCD";
#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// Tolerance of chooseMateJoint: a value, or a span of maximum minus minimum, below this magnitude
// counts as zero. It thereby decides between a fixed, hinge, sliding and cylindrical joint.
constexpr double kJointEpsilon = 0.000001;
// Stands for "practically zero" in three places: EndValue compares a value with its maximum,
// createPositionControl decides whether acceleration is used, and createCollisionSensor tells a
// line from a box.
constexpr double kMachineEpsilon = 2.220446049250313e-16; // 2^-52
constexpr int kRigidBodyType = 91;                        // mechatronics objects, for name cycling

void Warn(TviaCadXchg::warnLevel level, const mzComStringC& source, const mzComStringC& message,
          const char* function, int line) {
    // __FILE__ names this file whoever calls, while function and line are handed in. Callers
    // therefore pass __PRETTY_FUNCTION__ and __LINE__ from the place that reports.
    TviaCadXchg::displayCreationWarningI(
        level, source, message, mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// Reports a joint that was not made. The joint functions return null after it instead of throwing,
// so a joint that fails this way does not keep the remaining mates from being built.
void JointWarning(const mzComStringC& message, const char* function, int line) {
    Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Geometry engine"),
         mzComStringC("Joint creation failed: ") + message, function, line);
}

// Fixed notation with 14 decimals: 2.5 becomes "2.50000000000000". Signal formulas and Gantt
// parameters take their numbers as text, and this form does not switch to an exponent for small or
// large values.
mzComStringC Fixed14(double v) {
    return mzComStringC::number(v, 'f', 14);
}

NXOpen::Part* WorkPart() {
    return NXOpen::Session::GetSession()->Parts()->Work();
}

// A null part fails the cast as well, so a caller gets an NXException rather than a null manager.
// RigidBodyOf runs inside the try block of MateJoint, where that exception turns into a joint
// warning.
MCD::PhysicsManager* Physics(NXOpen::BasePart* part) {
    auto* p = dynamic_cast<NXOpen::Part*>(part);
    if (!p) throw NXOpen::NXException::Create(1600007);
    return p->PhysicsManager();
}

// A null object gives an empty text, so names can be derived from the result of a commit that
// returned null.
mzComStringC NameOf(NXOpen::NXObject* object) {
    return object ? NXStr2Str(object->Name()) : mzComStringC();
}

// The object of the journal identifier in the collection; null when the part has none.
template <class T> T* Find(MCD::McdCollection<T>* collection, const mzComStringC& journalIdentifier) {
    // An absent object is an expected answer: callers look first, then create the object or take
    // another path. For this reason every NXException of the lookup is read as "not there".
    try {
        return collection->FindObject(Str2NXStr(journalIdentifier));
    } catch (const NXOpen::NXException&) {
        return nullptr;
    }
}

// ---- component names ----

mzComStringC BaseName(Component* component) {
    // The first ten characters of the journal identifier are skipped, so "COMPONENT gear 1" leaves
    // "gear 1" to be turned into a valid identifier. The result need not be unique among siblings;
    // SiblingName takes care of repeated names.
    const mzComStringC journal = NXStr2Str(component->JournalIdentifier());
    return nxValidIdentifier(journal.mid(10).trimmed());
}

// The names of one parent's children, computed once per list of children while an operation runs:
// the name of each child asks for its siblings' names, so an assembly of n components would cost n²
// per lookup. The cache lives only inside the operation (tags start again in a new session).
struct siblingNamesS {
    // Number of live nameScopeC objects. Names are stored only while it is above zero.
    int scopes = 0;
    // One parent is cached at a time; a question about a child of another parent replaces the
    // whole content.
    tag_t parent = 0;
    // The child tags the names were computed from, in the order GetChildren gave them. A different
    // list means that the names have to be computed again.
    std::vector<tag_t> children;
    std::map<tag_t, std::string> names; // UTF-8: no string of the string service outlives it
};

siblingNamesS& NameCache() {
    static siblingNamesS cache;
    return cache;
}

// Keeps the sibling names cached for the length of one operation. Scopes may nest: the counter
// goes up and down with them, and the end of the outermost one empties the cache, so no tag is
// carried into a later operation. Copying is deleted because a copy would lower the counter
// without having raised it.
class nameScopeC {
public:
    nameScopeC() { ++NameCache().scopes; }
    ~nameScopeC() {
        siblingNamesS& cache = NameCache();
        if (--cache.scopes == 0) cache = siblingNamesS{};
    }
    nameScopeC(const nameScopeC&) = delete;
    nameScopeC& operator=(const nameScopeC&) = delete;
};

// Names a component among its siblings. An empty base name, or one already seen, gets "_" and the
// child's one-based position: "bolt", "bolt" and "" become "bolt", "bolt_2" and "_3". The suffix
// depends on the order of the children, so bodies and joints have to be named and looked up
// against the same list of children.
std::string SiblingName(Component* component, Component* parent) {
    siblingNamesS& cache = NameCache();
    // The operations that hold a scope add no components, so a name cached for this parent holds.
    if (cache.scopes > 0 && cache.parent == parent->Tag())
        if (const auto it = cache.names.find(component->Tag()); it != cache.names.end()) return it->second;
    const std::vector<Component*> children = parent->GetChildren();
    std::vector<tag_t> tags;
    tags.reserve(children.size());
    for (Component* c : children)
        tags.push_back(c->Tag());
    // Outside a scope the condition holds for each call, so the names are built afresh and nothing
    // is kept. Inside a scope they are rebuilt only when the parent or its list of child tags
    // differs from the cached one.
    if (cache.scopes == 0 || cache.parent != parent->Tag() || cache.children != tags) {
        std::map<tag_t, std::string> names;
        std::set<std::string> seen;
        for (size_t i = 0; i < children.size(); ++i) {
            std::string name = BaseName(children[i]).toUtf8();
            // Only the repeated name gets the suffix; the first child with that name keeps it as
            // it is.
            if (name.empty() || seen.count(name)) name += "_" + std::to_string(i + 1);
            seen.insert(name);
            names[tags[i]] = name;
        }
        // Without an open scope nobody would empty the cache later, so the answer comes from the
        // local map and the cache stays untouched.
        if (cache.scopes == 0) return names[component->Tag()];
        cache.parent = parent->Tag();
        cache.children = std::move(tags);
        cache.names = std::move(names);
    }
    return cache.names[component->Tag()];
}

// ---- joint frames ----

matrixC4x4<double> ComponentFrame(Component* component) {
    NXOpen::Point3d o;
    NXOpen::Matrix3x3 m;
    component->GetPosition(&o, &m);
    // The third axis is computed as the cross product of the first two, which makes the frame
    // right-handed. With X = (1,0,0) and Y = (0,1,0) the last term is 1*1 - 0*0 = 1, so Z =
    // (0,0,1).
    const double zx = m.Xy * m.Yz - m.Xz * m.Yy, zy = m.Xz * m.Yx - m.Xx * m.Yz,
                 zz = m.Xx * m.Yy - m.Xy * m.Yx;
    matrixC4x4<double> f;
    // The axes fill the first three rows and the origin the fourth, at indices 12 to 14.
    // JointFrame reads its result by these positions, so the layout cannot be changed in one place
    // alone.
    const double v[16] = {m.Xx, m.Xy, m.Xz, 0, m.Yx, m.Yy, m.Yz, 0, zx, zy, zz, 0, o.X, o.Y, o.Z, 1};
    for (int i = 0; i < 16; ++i)
        f[i] = v[i];
    return f;
}

// Where a joint sits and the line it turns about or slides along, in the coordinates of the
// assembly.
struct jointFrameS {
    NXOpen::Point3d point;
    NXOpen::Vector3d axis;
};

// Carries the connection point's frame from its component into the assembly and keeps origin and Z
// axis. With the origin in the last row the point's matrix stands on the left, so it applies
// before the component's position. A point at (0,0,5) in an unrotated component placed at
// (100,0,0) gives the origin (100,0,5) and the axis (0,0,1).
jointFrameS JointFrame(const m3dConnPointC& point, Component* component) {
    const matrixC4x4<double> frame =
        matrixProduct(point.getNode() ? point.getMatrix() : matrixC4x4<double>(), ComponentFrame(component));
    return {NXOpen::Point3d(frame[12], frame[13], frame[14]),
            NXOpen::Vector3d(frame[8], frame[9], frame[10])};
}

// The "PortName" creation option of the point has priority over the name built by
// makeConnPointName. A point without a node contributes an empty text; MateJoint makes no joint
// when the combined name is empty.
mzComStringC PortName(const m3dConnPointC& point) {
    if (!point.getNode()) return mzComStringC();
    const mzComStringC port =
        settingText(getCreationOptions(metaObjectC(point.getNode(), 0)).getSettings(), "PortName");
    return port.length() > 0 ? port : makeConnPointName(point);
}

// The rigid body of the component in the physics manager of the part that owns its direct owner.
MCD::RigidBody* RigidBodyOf(Component* component) {
    if (!component) return nullptr;
    // A component without a direct owner is looked up in the work part. The search key has to
    // match the name given in createRigidBodyFromComponent, which is why both start from
    // mcdComponentName.
    Component* owner = component->DirectOwner();
    NXOpen::BasePart* part = owner ? owner->Prototype() : WorkPart();
    return Find(Physics(part)->RigidBodies(),
                mzComStringC("RigidBody[RB_") + mcdComponentName(component) + "]");
}

using dofS = mateDofS;
using jointKindE = mateJointE;

// A degree of freedom that is not free is locked by setting both limits to its value: a held angle
// of 30 gives lower = upper = 30. A free one gets its own limits, each switched on only where the
// mate has it, so a minimum of -10 without a maximum limits one side. The member pointers let
// hinge, sliding and both halves of the cylindrical builder share this rule.
template <class Builder>
void SetLimits(Builder* b, void (Builder::*lower)(bool, double), void (Builder::*upper)(bool, double),
               const dofS& d) {
    if (!d.free) {
        (b->*lower)(true, d.value);
        (b->*upper)(true, d.value);
    } else {
        (b->*lower)(d.hasMin, d.min);
        (b->*upper)(d.hasMax, d.max);
    }
}

// Common path of the three movable joints. The position comes from cp1 in fromObj alone; the body
// of fromObj becomes the base and that of toObj the attachment. A missing body, an empty name or
// an NXException ends in null, so callers have to test the result before they attach a control.
MCD::PhysicsJoint* MateJoint(jointKindE kind, const m3dConnPointC& cp1, const m3dConnPointC& cp2,
                             Component* fromObj, Component* toObj, const dofS& lin, const dofS& rot) {
    // Declared outside the try block so that the handler can destroy a builder that was not
    // finished.
    MCD::McdBuilder* builder = nullptr;
    NXOpen::Point* point = nullptr;
    try {
        NXOpen::Part* work = WorkPart();
        const jointFrameS frame = JointFrame(cp1, fromObj);
        (void)JointFrame(cp2, toObj);
        MCD::PhysicsManager* physics = work->PhysicsManager();
        NXOpen::Direction* direction = work->Directions()->CreateDirection(
            frame.point, frame.axis, NXOpen::SmartObject::UpdateOptionWithinModeling);
        point = work->Points()->CreatePoint(frame.point);
        // One builder is reached through several pointers: the typed one for the settings of its
        // kind, joint for base and attachment, builder for name, commit and clean-up. The typed
        // pointers of the other kinds stay null, and the branches further down use that as the
        // test of the kind.
        MCD::HingeJointBuilder* hinge = nullptr;
        MCD::SlidingJointBuilder* sliding = nullptr;
        MCD::CylindricalJointBuilder* cylindrical = nullptr;
        MCD::JointBuilder* joint = nullptr;
        if (kind == jointKindE::hinge) {
            builder = joint = hinge = physics->CreateHingeJointBuilder(nullptr);
            hinge->SetAxisVector(direction);
            hinge->SetPoint(point);
        } else if (kind == jointKindE::sliding) {
            builder = joint = sliding = physics->CreateSlidingJointBuilder(nullptr);
            sliding->SetVector(direction);
            sliding->SetFeedbackPoint(point);
        } else {
            builder = joint = cylindrical = physics->CreateCylindricalJointBuilder(nullptr);
            cylindrical->SetAxisVector(direction);
            cylindrical->SetAnchorPoint(point);
        }
        // Both bodies must exist already, made by the rigid body pass. The joint is given up with
        // a warning that tells which side is missing, base or attachment.
        MCD::RigidBody* base = RigidBodyOf(fromObj);
        if (!base) {
            JointWarning(mzComStringC("Unable to find Rigid Body (Base) '") + mcdComponentName(fromObj) + "'",
                         __PRETTY_FUNCTION__, __LINE__);
            builder->Destroy();
            return nullptr;
        }
        MCD::RigidBody* attachment = RigidBodyOf(toObj);
        if (!attachment) {
            JointWarning(mzComStringC("Unable to find Rigid Body (Attachment) '") + mcdComponentName(toObj) +
                             "'",
                         __PRETTY_FUNCTION__, __LINE__);
            builder->Destroy();
            return nullptr;
        }
        joint->SetBase(base);
        joint->SetAttachment(attachment);
        const mzComStringC name = nxValidIdentifier(PortName(cp1) + PortName(cp2).left(383));
        // No joint is made without a name, because controls, graphs and signals derive theirs from
        // it. Only the cylindrical kind reports this case; the other two return null without a
        // warning.
        if (name.length() == 0) {
            if (kind == jointKindE::cylindrical)
                JointWarning(mzComStringC("Joint name is empty."), __PRETTY_FUNCTION__, __LINE__);
            builder->Destroy();
            return nullptr;
        }
        builder->SetName(nxValidObjectName(name));
        if (hinge) {
            // Start value and limits come from the same degree of freedom, so a locked one starts
            // exactly at the value its limits hold.
            hinge->SetStartAngle(rot.value);
            SetLimits(hinge, &MCD::HingeJointBuilder::SetLowerLimit, &MCD::HingeJointBuilder::SetUpperLimit,
                      rot);
        } else if (sliding) {
            sliding->SetOffset(lin.value);
            SetLimits(sliding, &MCD::SlidingJointBuilder::SetLowerLimit,
                      &MCD::SlidingJointBuilder::SetUpperLimit, lin);
        } else {
            cylindrical->SetOffset(lin.value);
            cylindrical->SetStartAngle(rot.value);
            SetLimits(cylindrical, &MCD::CylindricalJointBuilder::SetLinearLowerLimit,
                      &MCD::CylindricalJointBuilder::SetLinearUpperLimit, lin);
            SetLimits(cylindrical, &MCD::CylindricalJointBuilder::SetAngularLowerLimit,
                      &MCD::CylindricalJointBuilder::SetAngularUpperLimit, rot);
        }
        auto* result = dynamic_cast<MCD::PhysicsJoint*>(builder->Commit());
        builder->Destroy();
        // Cleared before the next NX call: should DeletePoint throw, the handler would otherwise
        // destroy the builder a second time.
        builder = nullptr;
        // Only the hinge gives up its helper point after the commit. The sliding joint keeps its
        // feedback point and the cylindrical joint its anchor point.
        if (hinge) work->Points()->DeletePoint(point);
        return result;
    } catch (const NXOpen::NXException& e) {
        if (builder) builder->Destroy();
        JointWarning(mzComStringC::fromUtf8(e.Message()), __PRETTY_FUNCTION__, __LINE__);
        return nullptr;
    }
}

// The rigid body of the component for a fixed joint: by name, and where that body lies in another
// component, the next of the same name that lies in this one (else the last one found).
MCD::RigidBody* FixedJointBody(NXOpen::Part* work, Component* component) {
    const mzComStringC name = mcdComponentName(component);
    MCD::RigidBody* body =
        Find(work->PhysicsManager()->RigidBodies(), mzComStringC("RigidBody[RB_") + name + "]");
    if (!body || body->OwningComponent() == component) return body;
    const std::string text = std::string("RB_") + name.toUtf8();
    // The cycle starts from a null tag and goes on from the tag returned last; a null tag or a
    // non-zero return code ends it. Resetting the variable inside the loop would start the search
    // over.
    tag_t next = 0;
    while (UF_OBJ_cycle_by_name_and_type(work->Tag(), text.c_str(), kRigidBodyType, true, &next) == 0 &&
           next) {
        auto* candidate = dynamic_cast<MCD::RigidBody*>(NXOpen::NXObjectManager::Get(next));
        if (!candidate) continue;
        // Stored before the owner is tested, so that the last body of this name remains as the
        // result when none lies in the component.
        body = candidate;
        if (candidate->OwningComponent() == component) break;
    }
    return body;
}

// ---- cam tables and actuators of one mate group ----

struct camEntryS {
    // The description names the graph control and its motion profile. The values are a table of
    // "master,slave" pairs separated by ";", read by readCamProfile and, for Gantt operations, by
    // readGanttSteps.
    mzComStringC description, values;
};

// Drive data taken from the classification of the mates. The on flag alone decides whether a joint
// gets a position control; the numbers may be 0 even then, when their texts are absent or not
// numeric.
struct actuatorS {
    bool on = false;
    double speed = 0, maxAccel = 0, maxDecel = 0;
    std::vector<camEntryS> cams;
};

// Text that is no number, or reads as infinite or not-a-number, becomes 0, so such a value cannot
// get from a classification or a cam table into an NX builder. " 12.5 " gives 12.5 and "abc" gives
// 0.
double Number(const mzComStringC& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Mind the order of the three variable names: speed, deceleration, acceleration. They share one
// type, so the compiler would not notice a swap. The class id and the names differ between linear
// and angular drives, which is why the caller passes them.
void ReadActuator(const mDocClassifyListC& list, const mDocClassifyInfoC& vlt, const char* classId,
                  const char* speed, const char* decel, const char* accel, actuatorS& out) {
    if (list.getInfoCount() < 1) return;
    // One classification entry on the mate is enough to turn the drive on; this happens before the
    // "vlt" entry is looked at.
    out.on = true;
    const mDocClassifyIdInfoC props = getDocClassifyIdInfo(vlt, mzComStringC(classId), 0);
    out.speed = Number(getDocClassifyVarValue(props, mzComStringC(speed), mzComStringC("0")));
    out.maxDecel = Number(getDocClassifyVarValue(props, mzComStringC(decel), mzComStringC("0")));
    out.maxAccel = Number(getDocClassifyVarValue(props, mzComStringC(accel), mzComStringC("0")));
    if (!vlt.getNode()) return;
    const mDocClassifyIdListC ids = vlt.getIdList();
    const int32_t n = ids.getIdInfoCount();
    for (int32_t i = 0; i < n; ++i) {
        const mDocClassifyIdInfoC id = ids.getIdInfo(i);
        camEntryS entry{getDocClassifyVarValue(id, mzComStringC("VLT_SIM_DESCRIPTION"), mzComStringC()),
                        getDocClassifyVarValue(id, mzComStringC("VLT_SIM_VALUES"), mzComStringC())};
        // Entries without a value table are dropped. The remaining ones are appended, so the
        // tables of several mates of one kind add up, whereas speed and accelerations are
        // overwritten by the mate read last.
        if (entry.values.length() > 0) out.cams.push_back(entry);
    }
}

// What the mates of one connection add up to: lin and linear come from TRANSZ mates, rot and
// angular from ROTATEZ mates. If a kind occurs more than once, the limits and values of the later
// mate replace those of the earlier one.
struct mateGroupS {
    dofS lin, rot;
    actuatorS linear, angular;
    m3dConnPointC cp1, cp2;
};

// Switches read from the creation options of the assembly. The switch gantt works without cams: it
// needs only cam tables on the angular drive of a cylindrical joint, whether or not profiles are
// made from them.
struct optionsS {
    bool gantt = false, cams = false, containers = false;
};

using createdT = std::vector<NXOpen::NXObject*>;

// The far end of the travel, seen from the present value. With a range of 0 to 100, a value of 100
// gives 0 and a value of 0 or 40 gives 100. The position signal moves the control there.
double EndValue(const dofS& d) {
    return std::fabs(d.value - d.max) < kMachineEpsilon ? d.min : d.max;
}

// A control of the joint with its cam profiles and its adapter.
MCD::PositionControl* Control(MCD::PhysicsJoint* joint, bool linear, const dofS& d, const actuatorS& a,
                              const optionsS& options, createdT& created) {
    // The present value of the mate is the first destination, so the control does not move the
    // joint until its signal is set. Type 1 selects the linear axis and 0 the angular one.
    MCD::PositionControl* control =
        createPositionControl(joint, linear ? 1 : 0, a.maxAccel, a.maxDecel, a.speed, d.value);
    // Null results go into the list as well; MoveIntoFolder leaves them out.
    created.push_back(control);
    if (options.cams && control) {
        for (const camEntryS& cam : a.cams) {
            MCD::GraphControl* graph = CreateGraphControl(control, cam.description, cam.values, linear);
            created.push_back(graph);
            if (!graph) continue;
            // CreateGraphControl returns the graph alone, so a builder is opened on it just to
            // read the motion profile for the folder. It is destroyed without a commit and changes
            // nothing.
            MCD::GraphControlBuilder* reader = WorkPart()->PhysicsManager()->CreateGraphControlBuilder(graph);
            created.push_back(reader->GetMotionProfile());
            reader->Destroy();
            created.push_back(createProfileSignalAdapter(graph));
        }
    }
    // Made with or without cam profiles: the signal switches the control between the present value
    // and the far end of its range.
    if (control) created.push_back(createPositionSignalAdapter(control, d.value, EndValue(d), linear));
    return control;
}

// Turns the cam tables of the angular drive into a chain of operations on one control. Each table
// gives one step, not each point of a table. A step without duration is reported and still
// created; CreateGanttOperation then writes its speed as 0.
void GanttOperations(MCD::PositionControl* control, const actuatorS& angular, createdT& created) {
    std::vector<mzComStringC> lists;
    for (const camEntryS& cam : angular.cams)
        lists.push_back(cam.values);
    for (const ganttStepS& step : readGanttSteps(lists)) {
        if (step.flat)
            Warn(TviaCadXchg::warnValueReplaced,
                 mzComStringC("Geometry engine; Gantt operation '") + NameOf(control) + "'",
                 mzComStringC("The operation from time ") + Fixed14(step.startTime) +
                     " has no duration; its speed is written as 0.",
                 __PRETTY_FUNCTION__, __LINE__);
        created.push_back(
            CreateGanttOperation(control, step.startTime, step.startValue, step.endTime, step.endValue));
    }
}

// Used for the text of the missing-component error, where the member itself may have no node.
mzComStringC DocumentName(const m3dMemberC& member) {
    return member.getNode() ? member.getDocumentName() : mzComStringC();
}

// Builds the joint for all mates between the same two members, then its controls. The order is
// fixed: both components are resolved first, then every mate is folded into the degrees of
// freedom, and only the complete picture chooses the kind. A component that cannot be found
// throws, unlike a missing rigid body, which costs only a warning and the joint.
void MateGroup(const memberIndexC& members, const m3dMateListT& group, const optionsS& options,
               createdT& created) {
    if (group.count() == 0) return;
    const m3dMateC first = group.at(0);
    memberPathS path1, path2;
    // The first mate speaks for the whole group, as the grouping by connection has put together
    // mates of the same two members.
    first.getMemberPaths(path1, path2);
    tag_t instance = 0, occurrence1 = 0, occurrence2 = 0;
    members.tags(path1, instance, occurrence1);
    members.tags(path2, instance, occurrence2);
    const m3dMemberC member1 = members.member(path1), member2 = members.member(path2);
    // Throws, so the code after each call can rely on a component that is not null. The message
    // names both members and the one that is absent.
    auto missing = [&](const m3dMemberC& which) {
        throw errorC(formatErrorText(mzComStringC("Unable to create a joint between components '") +
                                         DocumentName(member1) + "' and '" + DocumentName(member2) + "': '" +
                                         DocumentName(which) + "' is missing.",
                                     __FILE__, __LINE__));
    };
    auto* component1 =
        occurrence1 ? dynamic_cast<Component*>(NXOpen::NXObjectManager::Get(occurrence1)) : nullptr;
    if (!component1) missing(member1);
    auto* component2 =
        occurrence2 ? dynamic_cast<Component*>(NXOpen::NXObjectManager::Get(occurrence2)) : nullptr;
    if (!component2) missing(member2);

    mateGroupS g;
    for (int64_t i = 0; i < group.count(); ++i) {
        const m3dMateC mate = group.at(i);
        m3dMemberC m1, m2;
        members.points(mate, m1, m2, g.cp1, g.cp2);
        const mDocClassifyListC list =
            mate.hasChild("CLASSIFICATIONINFO")
                ? mDocClassifyListC::fromClassificationInfo(mate.getChild("CLASSIFICATIONINFO"))
                : mDocClassifyListC::createDetached(1);
        const mDocClassifyInfoC vlt = list.findByName(mzComStringC("vlt"));
        const bool translation = mateIsKind(mate, "TRANSZ");
        // Mates of other kinds hold no travel or angle for the joint, but their connection points
        // have already been read into the group above.
        if (!translation && !mateIsKind(mate, "ROTATEZ")) continue;
        dofS& d = translation ? g.lin : g.rot;
        int32_t ok = 0;
        d.free = mate.hasFreeValue();
        // A free mate keeps its present position in a field of its own, so the value has to be
        // read from the field that fits the flag. SetLimits later treats it as a start position if
        // free and as a lock if not.
        d.value = d.free ? mate.getFreeValue(&ok) : mate.getValue(&ok);
        d.hasMin = mate.hasMinValue();
        d.min = mate.getMinValue(&ok);
        d.hasMax = mate.hasMaxValue();
        d.max = mate.getMaxValue(&ok);
        if (translation)
            ReadActuator(list, vlt, "VLTSPECPROPSIMACTLINPL", "VLT_SIM_SMMPS", "VLT_SIM_MAXDMMPS2",
                         "VLT_SIM_MAXAMMPS2", g.linear);
        else
            ReadActuator(list, vlt, "VLTSPECPROPSIMACTROTPL", "VLT_SIM_SDPS", "VLT_SIM_MAXDDPS2",
                         "VLT_SIM_MAXADPS2", g.angular);
    }

    const jointKindE kind = chooseMateJoint(g.lin, g.rot);
    if (kind == jointKindE::fixed) {
        // createFixedJoint takes the attachment first and the base second, so component2 becomes
        // the base here. MateJoint assigns the two roles the other way round.
        created.push_back(createFixedJoint(component1, component2));
        return;
    }
    const dofS& l = g.lin;
    const dofS& r = g.rot;
    if (kind == jointKindE::hinge) {
        MCD::HingeJoint* joint = createHingeJointFromMate(g.cp1, g.cp2, component1, component2, r.free,
                                                          r.value, r.hasMin, r.min, r.hasMax, r.max);
        created.push_back(joint);
        // A control needs an existing joint as its axis; a joint that failed has been reported
        // already and is passed over.
        if (joint && g.angular.on) Control(joint, false, r, g.angular, options, created);
    } else if (kind == jointKindE::sliding) {
        MCD::SlidingJoint* joint = createSlidingJointFromMate(g.cp1, g.cp2, component1, component2, l.free,
                                                              l.value, l.hasMin, l.min, l.hasMax, l.max);
        created.push_back(joint);
        if (joint && g.linear.on) Control(joint, true, l, g.linear, options, created);
    } else {
        MCD::CylindricalJoint* joint = createCylindricalJointFromMate(
            g.cp1, g.cp2, component1, component2, l.free, l.value, l.hasMin, l.min, l.hasMax, l.max, r.free,
            r.value, r.hasMin, r.min, r.hasMax, r.max);
        created.push_back(joint);
        if (!joint) return;
        // A cylindrical joint can carry two controls. Their names do not clash, because
        // createPositionControl puts "Lin_" or "Ang_" in front of the joint name.
        if (g.linear.on) Control(joint, true, l, g.linear, options, created);
        if (g.angular.on) {
            MCD::PositionControl* control = Control(joint, false, r, g.angular, options, created);
            if (options.gantt && control && !g.angular.cams.empty())
                GanttOperations(control, g.angular, created);
        }
    }
}

// The list holds null for everything that was not made. These entries are filtered out first, and
// the folder is left alone if nothing remains.
void MoveIntoFolder(MCD::PMNavFolderObject* folder, const createdT& created) {
    createdT objects;
    for (NXOpen::NXObject* o : created)
        if (o) objects.push_back(o);
    if (!objects.empty()) folder->MoveObjects(objects);
}

} // namespace

// ---- rigid bodies ----

mzComStringC mcdComponentName(NXComponentT* component) {
    // The name by which bodies, joints and lookups refer to a component. A root has no siblings to
    // differ from and keeps its base name; any other component is named against the children of
    // its parent.
    if (!component) return mzComStringC();
    Component* parent = component->Parent();
    if (!parent) return BaseName(component);
    return mzComStringC::fromUtf8(SiblingName(component, parent).c_str());
}

// Gives null without a warning for a null component, a prototype that is no part, or a part
// without bodies. An NXException becomes a warning and null, so one bad component does not stop
// the others of the assembly. Other exceptions pass through.
MCD::RigidBody* createRigidBodyFromComponent(NXComponentT* component) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createRigidBodyFromComponent(component)"};
    return traceRoutine(site, [&]() -> MCD::RigidBody* {
        if (!component) return nullptr;
        auto* prototype = dynamic_cast<NXOpen::Part*>(component->Prototype());
        const mzComStringC leaf = prototype ? NXStr2Str(prototype->Leaf()) : mzComStringC();
        try {
            if (!prototype) return nullptr;
            // The bodies are read from the prototype, so the part has to be loaded completely
            // before they are asked for.
            prototype->LoadFully();
            const std::vector<NXOpen::Body*> bodies = prototype->Bodies()->ToArray();
            if (bodies.empty()) return nullptr;
            NXOpen::Part* work = WorkPart();
            const NXOpen::NXString name = nxValidObjectName(mcdComponentName(component));
            // A body of this name is returned as it stands, which lets the pass run again without
            // making duplicates. Its geometry and position are not brought up to date.
            if (MCD::RigidBody* existing = Find(work->PhysicsManager()->RigidBodies(),
                                                mzComStringC("RigidBody[RB_") + NXStr2Str(name) + "]"))
                return existing;
            std::vector<NXOpen::NXObject*> geometry;
            for (NXOpen::Body* body : bodies)
                if (body->IsSolidBody())
                    if (NXOpen::NXObject* occurrence = component->FindOccurrence(body))
                        geometry.push_back(occurrence);
            MCD::RigidBodyBuilder* builder = work->PhysicsManager()->CreateRigidBodyBuilder(nullptr);
            try {
                builder->SetGeometry(geometry);
                // Kept as the catalog has them: simulation needs the part's own values here.
                builder->SetMass(1.0);
                builder->SetInertia(1.0, 1.0, 1.0, 0.0, 0.0, 0.0);
                builder->SetMassCenter(work->Points()->CreatePoint(NXOpen::Point3d(1.0, 1.0, 1.0)));
                NXOpen::Point3d origin;
                NXOpen::Matrix3x3 orientation;
                component->GetPosition(&origin, &orientation);
                // A hidden helper coordinate system at the component's position gives the body its
                // orientation without cluttering the display.
                NXOpen::CartesianCoordinateSystem* csys =
                    work->CoordinateSystems()->CreateCoordinateSystem(origin, orientation, false);
                csys->SetVisibility(NXOpen::SmartObject::VisibilityOptionInvisible);
                builder->SetOrientation(csys);
                builder->SetName(NXOpen::NXString("RB_" + name.str()));
                auto* body = dynamic_cast<MCD::RigidBody*>(builder->Commit());
                builder->Destroy();
                return body;
            } catch (...) {
                // The inner handler only releases the builder. Rethrowing leaves it to the outer
                // one to report NX failures with the part name.
                builder->Destroy();
                throw;
            }
        } catch (const NXOpen::NXException& e) {
            mzComStringC message("Unable to create a rigid body from part \"%1\". Reason: %2");
            message.replace(mzComStringC("%1"), leaf);
            message.replace(mzComStringC("%2"), mzComStringC::fromUtf8(e.Message()));
            Warn(TviaCadXchg::warnCreationFailed, mzComStringC("Geometry engine; part '") + leaf + "'",
                 message, __PRETTY_FUNCTION__, __LINE__);
            return nullptr;
        }
    });
}

MCD::ProxyObject* createBaseProxyObject(NXComponentT* component) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createBaseProxyObject(component)"};
    return traceRoutine(site, [&]() -> MCD::ProxyObject* {
        // The proxy goes into the component's own prototype if that is an assembly with a root
        // component, else into the work part. For a null component the name comes from the root of
        // the chosen part.
        NXOpen::BasePart* base = WorkPart();
        if (component && component->Prototype() &&
            component->Prototype()->ComponentAssembly()->RootComponent())
            base = component->Prototype();
        Component* named = component ? component : base->ComponentAssembly()->RootComponent();
        // createFixedJoint builds the same "BASE_" text from the root's display name to find this
        // proxy. A change to the prefix or to the clean-up of the name has to be made in both
        // places.
        const mzComStringC text = mzComStringC("BASE_") +
                                  nxValidIdentifier(named ? NXStr2Str(named->DisplayName()) : mzComStringC());
        const NXOpen::NXString name = nxValidObjectName(text);
        MCD::PhysicsManager* physics = Physics(base);
        if (MCD::ProxyObject* existing =
                Find(physics->ProxyObjects(), mzComStringC("ProxyObject[") + NXStr2Str(name) + "]"))
            return existing;
        MCD::ProxyObjectBuilder* builder = physics->CreateProxyObjectBuilder(nullptr);
        MCD::ProxyObjectParameterBuilder* parameter = builder->CreateParameterBuilder();
        try {
            builder->SetBuilderType(1);
            builder->SetContext(base);
            parameter->SetAttributeName(Str2NXStr(text));
            parameter->SetAttributeType(0);
            parameter->SetBooleanValue(base->Expressions()->CreateSystemExpression("Boolean", "false"));
            parameter->SetParameterId(1000);
            builder->AppendParameter(parameter);
            builder->SetMaxParameterId(1001);
            builder->SetName(name);
            auto* proxy = dynamic_cast<MCD::ProxyObject*>(builder->Commit());
            parameter->Destroy();
            builder->Destroy();
            return proxy;
        } catch (...) {
            // Both builders are released before the exception goes on. Unlike a failed rigid body,
            // a failed proxy is not turned into a warning here.
            parameter->Destroy();
            builder->Destroy();
            throw;
        }
    });
}

int createRigidBodiesFromAsmComponents(NXOpen::Assemblies::ComponentAssembly* theAsm,
                                       bool enableMCDContainers) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createRigidBodiesFromAsmComponents(theAsm, enableMCDContainers)"};
    return traceRoutine(site, [&]() -> int {
        // All bodies of the pass ask for names under the same parent. The scope lets them share
        // one computed list instead of building it again per child.
        const nameScopeC names;
        NXOpen::Session* session = NXOpen::Session::GetSession();
        const NXOpen::Session::UndoMarkId mark =
            session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, "Create rigid bodies");
        // Only the direct children of the root get a body; components deeper in the tree are not
        // visited. Without an assembly or a root no body is made, but the proxy below is still
        // requested for the work part.
        Component* root = theAsm ? theAsm->RootComponent() : nullptr;
        createdT created;
        if (root)
            for (Component* child : root->GetChildren())
                created.push_back(createRigidBodyFromComponent(child));
        created.push_back(createBaseProxyObject(root));
        if (enableMCDContainers && root) {
            // A second run finds the folder of the first instead of failing on its name.
            MCD::PMNavFolderObjectCollection* folders = WorkPart()->PhysicsManager()->PMNavFolderObjects();
            const NXOpen::NXString name = root->DisplayName();
            MCD::PMNavFolderObject* folder =
                Find(folders, mzComStringC("PMNavFolderObject[") + NXStr2Str(name) + "]");
            // createMCDObjectsFromMates expects this folder and does not create it, so the
            // container option has to be on in this pass too.
            if (!folder) folder = folders->Create(name);
            MoveIntoFolder(folder, created);
        }
        // The whole pass is brought up to date once at the end, and the outcome of that update is
        // the return value. The mark is needed for the update and removed afterwards.
        const int result = session->UpdateManager()->DoUpdate(mark);
        session->DeleteUndoMark(mark, "Create rigid bodies");
        return result;
    });
}

// ---- joints ----

MCD::FixedJoint* createFixedJoint(NXComponentT* fromObj, NXComponentT* toObj) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createFixedJoint(fromObj, toObj)"};
    return traceRoutine(site, [&]() -> MCD::FixedJoint* {
        UF_UNDO_mark_id_t mark = 0;
        // The mark brackets everything made below. After an NXException the part is rolled back to
        // it, which also removes helper objects already created. Each way out deletes the mark, so
        // none is left in the undo list.
        UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark);
        MCD::FixedJointBuilder* builder = nullptr;
        try {
            NXOpen::Part* work = WorkPart();
            auto* part = fromObj ? dynamic_cast<NXOpen::Part*>(fromObj->OwningPart()) : nullptr;
            if (!part) part = work;
            builder = part->PhysicsManager()->CreateFixedJointBuilder(nullptr);
            // The name tells base and attachment: "Fix_frame_to_arm" holds arm to frame, and
            // "Fix_arm" holds arm to the proxy.
            mzComStringC name("Fix_");
            if (toObj) {
                if (MCD::RigidBody* base = FixedJointBody(work, toObj)) builder->SetBase(base);
                name += mcdComponentName(toObj) + "_to_";
            } else {
                Component* root = part->ComponentAssembly()->RootComponent();
                const mzComStringC proxy =
                    mzComStringC("ProxyObject[BASE_") +
                    nxValidIdentifier(root ? NXStr2Str(root->DisplayName()) : mzComStringC()) + "]";
                // The proxy comes from createBaseProxyObject in the rigid body pass. If it is not
                // found, the joint is still built, without a base being set.
                if (MCD::ProxyObject* base = Find(part->PhysicsManager()->ProxyObjects(), proxy))
                    builder->SetBase(base);
            }
            MCD::RigidBody* attachment = fromObj ? FixedJointBody(work, fromObj) : nullptr;
            // There is nothing to hold without an attachment. The builder and the mark are
            // released and no warning is shown.
            if (!attachment) {
                builder->Destroy();
                UF_UNDO_delete_mark(mark, nullptr);
                return nullptr;
            }
            builder->SetAttachment(attachment);
            name += mcdComponentName(fromObj);
            builder->SetName(nxValidObjectName(name));
            NXOpen::Point3d origin;
            fromObj->GetPosition(&origin, nullptr);
            builder->SetFeedbackPoint(work->Points()->CreatePoint(origin));
            auto* joint = dynamic_cast<MCD::FixedJoint*>(builder->Commit());
            builder->Destroy();
            UF_UNDO_delete_mark(mark, nullptr);
            return joint;
        } catch (const NXOpen::NXException& e) {
            // The builder is released before the undo, so that it does not outlive the state it
            // was opened in.
            if (builder) builder->Destroy();
            JointWarning(mzComStringC::fromUtf8(e.Message()), __PRETTY_FUNCTION__, __LINE__);
            UF_UNDO_undo_to_mark(mark, nullptr);
            UF_UNDO_delete_mark(mark, nullptr);
            return nullptr;
        }
    });
}

MCD::HingeJoint* createHingeJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2,
                                          NXComponentT* fromObj, NXComponentT* toObj, bool freeRotZ,
                                          double rotAngle, bool hasAngMinVal, double angularMinVal,
                                          bool hasAngMaxVal, double angularMaxVal) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createHingeJointFromMate(connPoint1, connPoint2, fromObj, toObj, ...)"};
    return traceRoutine(site, [&] {
        // The values are placed by position, so they must follow the field order of mateDofS:
        // free, value, has minimum, minimum, has maximum, maximum. The translation is left at its
        // defaults, as MateJoint does not read it for a hinge.
        const dofS rot{freeRotZ, rotAngle, hasAngMinVal, angularMinVal, hasAngMaxVal, angularMaxVal};
        return dynamic_cast<MCD::HingeJoint*>(
            MateJoint(jointKindE::hinge, connPoint1, connPoint2, fromObj, toObj, dofS{}, rot));
    });
}

MCD::SlidingJoint* createSlidingJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2,
                                              NXComponentT* fromObj, NXComponentT* toObj, bool freeTransZ,
                                              double linearDist, bool hasLinMinVal, double linearMinVal,
                                              bool hasLinMaxVal, double linearMaxVal) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createSlidingJointFromMate(connPoint1, connPoint2, fromObj, toObj, ...)"};
    return traceRoutine(site, [&] {
        // Counterpart of the hinge: only the translation is filled, because MateJoint sets neither
        // a start angle nor angular limits on a sliding joint.
        const dofS lin{freeTransZ, linearDist, hasLinMinVal, linearMinVal, hasLinMaxVal, linearMaxVal};
        return dynamic_cast<MCD::SlidingJoint*>(
            MateJoint(jointKindE::sliding, connPoint1, connPoint2, fromObj, toObj, lin, dofS{}));
    });
}

MCD::CylindricalJoint* createCylindricalJointFromMate(m3dConnPointC connPoint1, m3dConnPointC connPoint2,
                                                      NXComponentT* fromObj, NXComponentT* toObj,
                                                      bool freeTransZ, double linearDist, bool hasLinMinVal,
                                                      double linearMinVal, bool hasLinMaxVal,
                                                      double linearMaxVal, bool freeRotZ, double rotAngle,
                                                      bool hasAngMinVal, double angularMinVal,
                                                      bool hasAngMaxVal, double angularMaxVal) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createCylindricalJointFromMate(connPoint1, connPoint2, fromObj, toObj, ...)"};
    return traceRoutine(site, [&] {
        // Both halves are passed on. If only one of them may move, SetLimits locks the other at
        // its value.
        const dofS lin{freeTransZ, linearDist, hasLinMinVal, linearMinVal, hasLinMaxVal, linearMaxVal};
        const dofS rot{freeRotZ, rotAngle, hasAngMinVal, angularMinVal, hasAngMaxVal, angularMaxVal};
        return dynamic_cast<MCD::CylindricalJoint*>(
            MateJoint(jointKindE::cylindrical, connPoint1, connPoint2, fromObj, toObj, lin, rot));
    });
}

// ---- the joint of a mate group ----

mateJointE chooseMateJoint(const mateDofS& lin, const mateDofS& rot) {
    // Values are compared by magnitude: a translation of -3 is as far from the point as one of 3.
    auto below = [](double v) { return std::fabs(v) < kJointEpsilon; };
    // The spans are taken even where a mate has no minimum or maximum, so the numbers read for
    // absent limits enter the choice too.
    const double linSpan = std::fabs(lin.max - lin.min), angSpan = std::fabs(rot.max - rot.min);
    // A slide can hold no angle, so a rotation held at 30 degrees needs the cylindrical joint,
    // where the angle is set as start value and locked by its limits. Only a rotation of 0 without
    // a span makes it a sliding joint.
    if (lin.free && !rot.free)
        return below(rot.value) && below(angSpan) ? mateJointE::sliding : mateJointE::cylindrical;
    if (lin.free && rot.free) return mateJointE::cylindrical;
    // The mirrored case: a free rotation at a distance of 50 from the point becomes cylindrical,
    // since a hinge has no offset to keep the distance.
    if (rot.free) return below(lin.value) && below(linSpan) ? mateJointE::hinge : mateJointE::cylindrical;
    // Neither is free and neither has a span, so nothing can move. The values do not matter here:
    // a translation held at 50 with a span of 0 is fixed as well.
    if (below(angSpan + linSpan)) return mateJointE::fixed;
    // At least one span is left at this point. A translation of 0 without a span leaves only the
    // rotation: lin 0 in 0..0 with rot 30 in 0..90 gives a hinge. The test for a slide is the same
    // with the roles exchanged, and whatever fits neither is cylindrical.
    if (below(lin.value) && below(linSpan)) return mateJointE::hinge;
    if (below(rot.value) && below(angSpan)) return mateJointE::sliding;
    return mateJointE::cylindrical;
}

// ---- texts ----

double takeNumber(mzComStringC& rest, char separator) {
    // Cuts the text up to the separator off the front and returns it as a number. From "0,5;10,20"
    // a call with "," gives 0 and leaves "5;10,20", and the next with ";" gives 5 and leaves
    // "10,20". Without a separator the whole rest is taken and emptied, which is what ends the
    // loop of readCamProfile.
    const int32_t at = rest.indexOf(mzComStringC(std::string(1, separator).c_str()));
    mzComStringC token;
    if (at < 0) {
        token = rest;
        rest = mzComStringC();
    } else {
        token = rest.left(at);
        rest = rest.mid(at + 1);
    }
    return Number(token);
}

// Reads "master,slave;..." into profile elements, each with the slope of the segment before and
// after it. "0,0;1,10;2,10" gives (0,0) with slopes 0 and 10, (1,10) with 10 and 0, and (2,10)
// with 0 and 0. The master range is 0 to 2 and the slave range 0 to 10.
camProfileS readCamProfile(mzComStringC values) {
    camProfileS out;
    auto slope = [&](double num, double den) {
        const double s = num / den;
        // Two points with the same master value have no finite slope. It is replaced by 0 and
        // counted, so that CreateGraphControl can warn about it.
        if (den != 0 && std::isfinite(s)) return s;
        ++out.flatSlopes;
        return 0.0;
    };
    double pm = takeNumber(values, ','), ps = takeNumber(values, ';');
    out.masterMin = pm;
    out.slaveMin = out.slaveMax = ps;
    // Gives the first point an incoming slope of 0/1 = 0. A denominator of 0 would be counted as a
    // flat segment that the table does not have.
    double num = 0, den = 1;
    while (values.length() > 0) {
        const double m = takeNumber(values, ','), s = takeNumber(values, ';');
        // An element can be written only when the next point is known, because its outgoing slope
        // leads there. This is why the loop always stores the previous point and the last one
        // follows after it.
        out.elements.push_back({pm, ps, slope(num, den), slope(s - ps, m - pm)});
        out.slaveMin = std::min(out.slaveMin, s);
        out.slaveMax = std::max(out.slaveMax, s);
        num = s - ps;
        den = m - pm;
        pm = m;
        ps = s;
    }
    out.elements.push_back({pm, ps, slope(num, den), 0.0});
    // The points are taken in the order of the table and not sorted, so the first and the last
    // master value form the range. The slave range, in contrast, is the true minimum and maximum
    // of all points.
    out.masterMax = pm;
    // A slope counted twice (out of one element, into the next) is one flat segment.
    return out;
}

std::vector<ganttStepS> readGanttSteps(std::vector<mzComStringC> valueLists) {
    std::vector<ganttStepS> out;
    if (valueLists.empty()) return out;
    // Takes the starting point off the front of the first list. The lists were passed by value, so
    // the loop sees the shortened text while the caller's copy stays whole.
    double startTime = takeNumber(valueLists[0], ','), startValue = takeNumber(valueLists[0], ';');
    // Each list contributes one step, which starts where the previous one ended. The lists
    // "0,0;2,90" and "5,90" give a step from time 0 to 2 with speed (90 - 0) / 2 = 45, then one
    // from 2 to 5 with speed 0. Further pairs in a list are not read.
    for (mzComStringC& list : valueLists) {
        ganttStepS step;
        step.startTime = startTime;
        step.startValue = startValue;
        step.endTime = takeNumber(list, ',');
        step.endValue = takeNumber(list, ';');
        const double duration = step.endTime - step.startTime;
        const double speed = (step.endValue - step.startValue) / duration;
        // Flat means that the step has no usable duration, not that it stands still: a step of 3
        // with equal values has speed 0 and is not flat. Dividing before the test does no harm, as
        // a floating-point division by zero gives a value that the test rejects.
        step.flat = !(duration != 0 && std::isfinite(speed));
        step.speed = step.flat ? 0.0 : speed;
        out.push_back(step);
        startTime = step.endTime;
        startValue = step.endValue;
    }
    return out;
}

// ---- controls ----

MCD::PositionControl* createPositionControl(MCD::PhysicsJoint* theJoint, int controlType, double maxaccel,
                                            double maxdecel, double speed, double targetDistance) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createPositionControl(theJoint, controlType, maxaccel, maxdecel, speed, targetDistance)"};
    return traceRoutine(site, [&] {
        MCD::PositionControlBuilder* builder =
            WorkPart()->PhysicsManager()->CreatePositionControlBuilder(nullptr);
        try {
            builder->SetAxisType(static_cast<MCD::PositionControlBuilder::Axis>(controlType));
            builder->SetSpeed(speed);
            builder->SetDestination(targetDistance);
            // Limits are switched on if either number is set. The magnitudes are added so that
            // values of opposite sign cannot cancel out.
            builder->SetUseAcceleration(std::fabs(maxaccel) + std::fabs(maxdecel) > kMachineEpsilon);
            builder->SetMaxAcceleration(maxaccel);
            builder->SetMaxDeceleration(maxdecel);
            // The prefix keeps the two controls of one cylindrical joint apart, and the name goes
            // on into the signals: joint "J" gives "Lin_J" and then "SIG_Lin_J_Activate".
            if (controlType == 1) {
                builder->SetName(Str2NXStr(mzComStringC("Lin_") + NameOf(theJoint)));
            } else {
                builder->SetAngularPath(3);
                builder->SetName(Str2NXStr(mzComStringC("Ang_") + NameOf(theJoint)));
            }
            builder->SetAxisJoint(theJoint);
            auto* control = dynamic_cast<MCD::PositionControl*>(builder->Commit());
            builder->Destroy();
            return control;
        } catch (...) {
            builder->Destroy();
            throw;
        }
    });
}

MCD::GraphControl* CreateGraphControl(MCD::PositionControl* positionControl, const mzComStringC& opName,
                                      const mzComStringC& opValues, bool isLinearMotion) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "CreateGraphControl(positionControl, opName, opValues, isLinearMotion)"};
    return traceRoutine(site, [&] {
        MCD::PhysicsManager* physics = WorkPart()->PhysicsManager();
        // A cam without a description takes the name of its control. The graph is then called
        // "EC_" and the profile "MP_" plus this name.
        const mzComStringC profileName =
            opName.length() > 0 ? nxValidIdentifier(opName) : NameOf(positionControl);
        // Graph and profile have to agree on the slave unit, so both are set from this one value.
        const int slaveUnit = isLinearMotion ? 0 : 1;
        MCD::GraphControlBuilder* graph = physics->CreateGraphControlBuilder(nullptr);
        // Null means that there is no open profile builder. It is set back after Destroy, so the
        // handler releases the profile only if the failure came while it was in use.
        MCD::MotionProfileBuilder* profile = nullptr;
        try {
            graph->SetInitialTime("0");
            graph->SetSlaveOffset("0");
            graph->SetMasterScaleFactor("1");
            graph->SetSlaveScaleFactor("1");
            graph->SetName(Str2NXStr(mzComStringC("EC_") + profileName));
            graph->SetMasterBaseType(0);
            graph->SetMasterUnit(2);
            graph->SelectAxisControl(positionControl);
            graph->SetSlaveUnit(slaveUnit);
            profile = physics->CreateMotionProfileBuilder(nullptr);
            profile->SetMasterUnit(2);
            profile->SetCyclicType(2);
            profile->SetSlaveUnit(slaveUnit);
            const camProfileS cam = readCamProfile(opValues);
            if (cam.flatSlopes > 0)
                Warn(TviaCadXchg::warnValueReplaced,
                     mzComStringC("Geometry engine; cam profile '") + profileName + "'",
                     mzComStringC("Two points of the cam table have the same master value; the slope between "
                                  "them is written as 0."),
                     __PRETTY_FUNCTION__, __LINE__);
            auto* work = WorkPart();
            for (const camElementS& e : cam.elements)
                profile->AddElement(work, "", e.master, e.slave, e.inSlope, e.outSlope, 0.0, 0.0, false, true,
                                    true);
            profile->SetMasterMinimum(cam.masterMin);
            profile->SetMasterMaximum(cam.masterMax);
            profile->SetSlaveMinimum(cam.slaveMin);
            profile->SetSlaveMaximum(cam.slaveMax);
            profile->SetName(Str2NXStr(mzComStringC("MP_") + profileName));
            // The profile has to be committed before the graph, because the graph takes the
            // finished motion profile as its input.
            auto* motion = dynamic_cast<MCD::MotionProfile*>(profile->Commit());
            graph->SetMotionProfile(motion);
            profile->Destroy();
            profile = nullptr;
            auto* control = dynamic_cast<MCD::GraphControl*>(graph->Commit());
            graph->Destroy();
            return control;
        } catch (...) {
            if (profile) profile->Destroy();
            graph->Destroy();
            throw;
        }
    });
}

// Puts one movement of the control on the time line, directly below "Root". An NXException is
// turned into an errorC that names the control; it is not reduced to a warning, so the failure
// reaches the caller.
MCD::GanttOperation* CreateGanttOperation(MCD::PositionControl* positionControl, double startTime,
                                          double startValue, double endTime, double endValue) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "CreateGanttOperation(positionControl, startTime, startValue, endTime, endValue)"};
    return traceRoutine(site, [&] {
        NXOpen::Part* work = WorkPart();
        NXOpen::GanttCollection* gantt = work->GanttCollection();
        MCD::GanttOperationBuilder* builder = nullptr;
        std::vector<MCD::GanttOperationParameterBuilder*> parameters;
        try {
            builder = gantt->CreateGanttOperationBuilder(nullptr);
            const double duration = endTime - startTime;
            // The quotient may be infinite or undefined if both times are equal. It is tested
            // before it is written: from 2 to 2 the speed becomes 0, and from 0 to 2 with values 0
            // to 90 it becomes 45.
            const double speed = (endValue - startValue) / duration;
            builder->SetStartTime(startTime);
            builder->SetDuration(duration);
            builder->SetContext(work);
            builder->SetPhysicsObject(positionControl);
            builder->SetOperationId("");
            builder->SetParentId("Root");
            builder->SetName(Str2NXStr(mzComStringC("OP_") + NameOf(positionControl)));
            builder->SetOperationType(0);
            const std::pair<int, std::pair<const char*, mzComStringC>> values[] = {
                {1, {"speed", Fixed14(duration != 0 && std::isfinite(speed) ? speed : 0.0)}},
                {2, {"position", Fixed14(endValue)}},
                {5, {"acceleration", mzComStringC("Auto Calculate")}}};
            for (const auto& [id, named] : values) {
                MCD::GanttOperationParameterBuilder* p = gantt->CreateGanttOperationParameterBuilder();
                // Each parameter builder is remembered, because it has to live until the operation
                // is committed and must be released on the error path too.
                parameters.push_back(p);
                p->SetPropertyId(id);
                p->SetParameterName(named.first);
                p->SetParameterValue(Str2NXStr(named.second));
                builder->AppendParameter(p);
            }
            auto* operation = dynamic_cast<MCD::GanttOperation*>(builder->Commit());
            for (auto* p : parameters)
                p->Destroy();
            builder->Destroy();
            return operation;
        } catch (const NXOpen::NXException& e) {
            for (auto* p : parameters)
                p->Destroy();
            if (builder) builder->Destroy();
            throw errorC(
                formatErrorText(mzComStringC("Unable to create an MCD Gantt operation on control object '") +
                                    NameOf(positionControl) + "': " + mzComStringC::fromUtf8(e.Message()),
                                __FILE__, __LINE__));
        }
    });
}

// ---- signal adapters ----

namespace {

// Makes an adapter with exactly one parameter and one signal. The highest signal id is fixed here
// and equals the SignalId that both callers set; a further signal would need a change in all these
// places.
MCD::SignalAdapter* Adapter(const mzComStringC& name,
                            const MCD::SignalAdapterBuilder::ParameterData& parameter,
                            const MCD::SignalAdapterBuilder::SignalData& signal) {
    MCD::SignalAdapterBuilder* builder = WorkPart()->PhysicsManager()->CreateSignalAdapterBuilder(nullptr);
    try {
        builder->SetName(Str2NXStr(name));
        builder->SetParameterData({parameter});
        builder->SetMaxSignalId(1001);
        builder->SetSignalData({signal});
        auto* adapter = dynamic_cast<MCD::SignalAdapter*>(builder->Commit());
        builder->Destroy();
        return adapter;
    } catch (...) {
        builder->Destroy();
        throw;
    }
}

} // namespace

MCD::SignalAdapter* createPositionSignalAdapter(MCD::PositionControl* positionControl, double startValue,
                                                double endValue, bool isLinear) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "createPositionSignalAdapter(positionControl, startValue, endValue, isLinear)"};
    return traceRoutine(site, [&] {
        // Joins a switch signal to the position of the control. For the control "Lin_J" with
        // values 0 and 100 the formula reads: If (SIG_Lin_J_Activate) Then (100.00000000000000)
        // Else (0.00000000000000).
        const mzComStringC control = NameOf(positionControl);
        const mzComStringC signal = mzComStringC("SIG_") + control + "_Activate";
        MCD::SignalAdapterBuilder::ParameterData parameter;
        parameter.ParameterName = isLinear ? "LinMovPos" : "AngMovPos";
        parameter.PhysicsObject = positionControl;
        parameter.PropertyId = 3000;
        parameter.Formula = Str2NXStr(mzComStringC("If (") + signal + ") Then (" + Fixed14(endValue) +
                                      ") Else (" + Fixed14(startValue) + ")");
        MCD::SignalAdapterBuilder::SignalData data;
        // The formula refers to the signal by its text, so both use the same variable. A different
        // spelling here would leave the formula without its signal.
        data.Name = Str2NXStr(signal);
        data.DataType = 0;
        data.IoType = 1;
        data.Mapped = false;
        data.SignalId = 1001;
        return Adapter(mzComStringC("Signals_") + control, parameter, data);
    });
}

MCD::SignalAdapter* createProfileSignalAdapter(MCD::GraphControl* graphControl) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createProfileSignalAdapter(graphControl)"};
    return traceRoutine(site, [&] {
        // The graph is switched directly: the formula is nothing but the name of the signal, so
        // its state is the value of the parameter. A graph "EC_cam" gets the signal "SIG_EC_cam"
        // in the adapter "SignalsMP_EC_cam".
        const mzComStringC graph = NameOf(graphControl);
        MCD::SignalAdapterBuilder::ParameterData parameter;
        parameter.ParameterName = "MP_enable";
        parameter.PhysicsObject = graphControl;
        parameter.PropertyId = 5000;
        parameter.Formula = Str2NXStr(mzComStringC("SIG_") + graph);
        MCD::SignalAdapterBuilder::SignalData data;
        data.Name = Str2NXStr(mzComStringC("SIG_") + graph);
        data.DataType = 0;
        data.IoType = 0;
        data.Mapped = true;
        data.SignalId = 1001;
        return Adapter(mzComStringC("SignalsMP_") + graph, parameter, data);
    });
}

// ---- objects from mates ----

void createMCDObjectsFromMates(m3dAsmC theAsm) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createMCDObjectsFromMates(theAsm)"};
    traceRoutine(site, [&] {
        const mDocumentCreationOptionSettingsC settings =
            getCreationOptions(metaObjectC(theAsm.getNode(), 0)).getSettings();
        // An option is on only if its setting is exactly 1; an absent setting counts as 0.
        optionsS options;
        options.gantt = settingInt(settings, "CreateMCDGanttOperations", 0) == 1;
        options.cams = settingInt(settings, "CreateMCDCAMProfiles", 0) == 1;
        options.containers = settingInt(settings, "CreateMCDContainers", 0) == 1;

        // Bodies and joints below are looked up and named by component again and again; the scope
        // keeps the sibling names for the length of this pass.
        const nameScopeC names;
        NXOpen::Session* session = NXOpen::Session::GetSession();
        const NXOpen::Session::UndoMarkId mark =
            session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, "Create joints");
        NXOpen::Part* work = WorkPart();
        const memberIndexC members(theAsm);
        const m3dMatesC mates(theAsm.hasChild("MATES") ? theAsm.getChild("MATES") : nullptr, 0);
        const int32_t mateCount = mates.getNode() ? mates.elementCount() : 0;

        // The second members of all mates, found once (a scan of the mates per member would cost
        // members times mates).
        std::set<metaTreePtrT> moved;
        // Along the sibling chain: a mate found by its index would walk the list up to it.
        metaTreeApi* api = mateCount > 0 ? getMetaTreeApi() : nullptr;
        for (metaTreePtrT n = api ? meta_detail::firstChild(api, mates.getNode()) : nullptr; n;
             n = meta_detail::nextSibling(api, n)) {
            memberPathS a, b;
            // A mate counts only if both of its paths can be read and its second member is in the
            // index.
            if (m3dMateC(n, 0).getMemberPaths(a, b))
                if (const m3dMemberC second = members.member(b); second.getNode())
                    moved.insert(second.getNode());
        }
        createdT created;
        for (const m3dMemberC& member : members.topLevel()) {
            // A member that is second in no mate is held by nothing, so it is fixed to the base
            // proxy. With mates A-B and B-C the set holds B and C: only A is fixed, and the others
            // hang on it through their joints. Negative members get no fixed joint.
            if (moved.count(member.getNode()) || isNegativeMember(member)) continue;
            const tag_t occurrence = mUGMemberC(member.getNode(), 0).getOccurrenceTag();
            auto* component =
                occurrence ? dynamic_cast<Component*>(NXOpen::NXObjectManager::Get(occurrence)) : nullptr;
            // A member without a component in NX is passed over here, whereas a mate that refers
            // to such a member throws in MateGroup.
            if (component) created.push_back(createFixedJoint(component, nullptr));
        }
        if (mateCount > 0) {
            const pageMemC<m3dMateListT> groups = mates.groupByConnection();
            for (int64_t g = 0; g < groups.count(); ++g)
                MateGroup(members, groups.at(g), options, created);
        }
        if (options.containers) {
            Component* root = work->ComponentAssembly()->RootComponent();
            const mzComStringC name = root ? NXStr2Str(root->DisplayName()) : mzComStringC();
            // Asked for directly and not through Find, so a missing folder raises an NXException.
            // createRigidBodiesFromAsmComponents must have made it before, under the same display
            // name.
            MCD::PMNavFolderObject* folder = work->PhysicsManager()->PMNavFolderObjects()->FindObject(
                Str2NXStr(mzComStringC("PMNavFolderObject[") + name + "]"));
            // The adapters are in the list already, but their signals are objects of their own.
            // They are taken from the whole work part, so signals from an earlier run are moved as
            // well.
            for (MCD::AdapterSignal* signal : work->PhysicsManager()->AdapterSignals()->ToArray())
                created.push_back(signal);
            MoveIntoFolder(folder, created);
        }
        // One update covers all joints, controls and adapters of the pass; its result is not
        // passed on.
        session->UpdateManager()->DoUpdate(mark);
        session->DeleteUndoMark(mark, "Create joints");
    });
}

// ---- objects from a part's classification ----

namespace {

// Rows 0 to 2 are the axes of a frame and row 3 its origin, the layout used by ComponentFrame. The
// fourth column is left out.
vectorC3d<double> Row(const matrixC4x4<double>& m, int row) {
    return {m[row * 4], m[row * 4 + 1], m[row * 4 + 2]};
}

NXOpen::Point3d P(const vectorC3d<double>& v) {
    return NXOpen::Point3d(v.x, v.y, v.z);
}

// An absent variable and one that is not numeric both give 0, so the callers cannot tell them from
// a real 0.
double Variable(const mDocClassifyIdInfoC& id, const char* name) {
    return Number(getDocClassifyVarValue(id, mzComStringC(name), mzComStringC("0")));
}

NXOpen::NXString ObjectName(const mDocClassifyIdInfoC& id) {
    return Str2NXStr(nxValidIdentifier(
        getDocClassifyVarValue(id, mzComStringC("VLT_ATTR_NAME"), mzComStringC("0")).trimmed()));
}

// The connection point an id info names ("PNT," and its NAME); no node when it names none, with
// found false when it names one the part lacks.
m3dConnPointC ConnPointOf(const m3dPartC& part, const mDocClassifyIdInfoC& id, bool& named) {
    const mzComStringC ref = getDocClassifyVarValue(id, mzComStringC("VLT_3DID"), mzComStringC());
    // Tells only that the reference has the "PNT," prefix; it stays true when the point itself is
    // missing. A caller that wants to know whether a point was found has to look at the node of
    // the result.
    named = ref.startsWith(mzComStringC("PNT,"));
    if (!named) return m3dConnPointC();
    const m3dConnectionsC connections = part.getConnections();
    // The name is what follows the four characters of the prefix: "PNT,P1" looks for "P1". The
    // comparison is exact, and the first point with that name is taken.
    const mzComStringC name = ref.mid(4);
    for (int32_t i = 0; i < connections.countConnPoints(); ++i) {
        const m3dConnPointC point = connections.getConnPoint(i);
        if (metaObjStrC(point.findChild("NAME"), 0).getValue() == name) return point;
    }
    Warn(TviaCadXchg::warnValueReplaced,
         mzComStringC("Geometry engine; sensor '") + NXStr2Str(ObjectName(id)) + "'",
         mzComStringC("The connection point '") + name + "' is missing; no sensor is made there.",
         __PRETTY_FUNCTION__, __LINE__);
    return m3dConnPointC();
}

NXOpen::NXObject* Object(tag_t tag) {
    return tag ? dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tag)) : nullptr;
}

// Makes a collision body and a transport surface on every face that a classified annotation marks.
// Name, speed and direction belong to the id info, so all faces marked for it share them.
void FacesOf(NXOpen::Part* work, const m3dPartC& part, const mDocClassifyInfoC& info) {
    if (!part.hasChild("ANNOTATIONSETS")) return;
    const metaObjectC sets(part.getChild("ANNOTATIONSETS"), 0);
    if (!sets.hasChild("ANNOTATIONSETFACE")) return;
    const m3dAnnotationSetFaceC faces(sets.getChild("ANNOTATIONSETFACE"), 0);
    const pageMemC<mDocClassifyIdInfoC> ids = collectDocClassifyIdInfos(info, mzComStringC("VLT_FACE|2|1"));
    for (int64_t i = 0; i < ids.count(); ++i) {
        const mDocClassifyIdInfoC& id = ids.at(i);
        const NXOpen::NXString surfaceName = ObjectName(id);
        const double speed = Variable(id, "VLT_SIM_SMMPS");
        const NXOpen::Vector3d direction(Variable(id, "VLTSIMDIRX"), Variable(id, "VLTSIMDIRY"),
                                         Variable(id, "VLTSIMDIRZ"));
        const pageMemC<m3dAnnotationC> marks = faces.findClassifiedAnnotations("vlt", id);
        for (int64_t a = 0; a < marks.count(); ++a) {
            int32_t ok = 0;
            vectorC3d<double> point = metaObjPoint3dC(marks.at(a).findChild("POINT3D"), 0).getValue(ok);
            // A mark whose point cannot be read is looked up at the origin.
            if (!ok) point = {0, 0, 0};
            const std::vector<unsigned int> hits = getAllObjOccsAlongVector(work->Tag(), point, 0.0, 1, 0);
            // The first object hit at the point is preferred; the query over the part runs only if
            // there was none. A hit that is not a face is skipped further down and does not start
            // the second search.
            tag_t faceTag = hits.empty() ? 0 : hits.front();
            if (!faceTag) faceTag = queryFaceFromPart(work->Tag(), point, 22, 0);
            auto* face = dynamic_cast<NXOpen::Face*>(Object(faceTag));
            if (!face) continue;
            createCollisionBody(face);
            createTransportSurface(face, surfaceName, speed, direction);
        }
    }
}

} // namespace

MCD::CollisionBody* createCollisionBody(NXOpen::Face* face) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createCollisionBody(face)"};
    return traceRoutine(site, [&]() -> MCD::CollisionBody* {
        if (!face) return nullptr;
        MCD::CollisionBodyBuilder* builder =
            WorkPart()->PhysicsManager()->CreateCollisionBodyBuilder(nullptr);
        try {
            // The body takes over the name of the face, so it depends on the face having been
            // named earlier.
            builder->SetName(Str2NXStr(nxValidIdentifier(NXStr2Str(face->Name()).trimmed())));
            builder->SetCollisionShape(4);
            builder->SetGeometry({face});
            builder->SetHighlightOnCollision(true);
            // Called after shape and geometry have been set, since the convex hull is derived from
            // them.
            builder->CalculateConvex();
            auto* body = dynamic_cast<MCD::CollisionBody*>(builder->Commit());
            builder->Destroy();
            return body;
        } catch (...) {
            builder->Destroy();
            throw;
        }
    });
}

MCD::TransportSurface* createTransportSurface(NXOpen::Face* face, const NXOpen::NXString& name, double speed,
                                              const NXOpen::Vector3d& direction) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createTransportSurface(face, name, speed, direction)"};
    return traceRoutine(site, [&]() -> MCD::TransportSurface* {
        if (!face) return nullptr;
        NXOpen::Part* work = WorkPart();
        MCD::TransportSurfaceBuilder* builder =
            work->PhysicsManager()->CreateTransportSurfaceBuilder(nullptr);
        try {
            builder->SetName(name);
            builder->SetParallelVelocity(speed);
            builder->SetFaces({face});
            // The direction is anchored at the origin because only its orientation matters; the
            // speed is set separately and not taken from the length of the vector.
            builder->SetVelocityVector(work->Directions()->CreateDirection(
                NXOpen::Point3d(0, 0, 0), direction, NXOpen::SmartObject::UpdateOptionWithinModeling));
            auto* surface = dynamic_cast<MCD::TransportSurface*>(builder->Commit());
            builder->Destroy();
            return surface;
        } catch (...) {
            builder->Destroy();
            throw;
        }
    });
}

MCD::CollisionSensor* createCollisionSensor(m3dConnPointC point, const NXOpen::NXString& name, double length,
                                            double diameter, int axis) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createCollisionSensor(point, name, length, diameter, axis)"};
    return traceRoutine(site, [&]() -> MCD::CollisionSensor* {
        NXOpen::Part* work = WorkPart();
        // The sensor is tied to the first solid body of the work part. A part without one gets no
        // sensor, and no warning is shown.
        auto* body = dynamic_cast<NXOpen::NXObject*>(Object(firstSolidBodyOfPart(work->Tag())));
        if (!body) return nullptr;
        const matrixC4x4<double> mat = point.getNode() ? point.getMatrix() : matrixC4x4<double>();
        const vectorC3d<double> x = Row(mat, 0), y = Row(mat, 1), z = Row(mat, 2), origin = Row(mat, 3);
        // The defaults are the point's own frame with the sensor along Z. The other two cases
        // exchange the axes in a circle, to z, x, y or y, z, x, so the frame stays right-handed
        // whichever axis is chosen.
        vectorC3d<double> sx = x, sy = y, sz = z, along = z;
        if (axis == 0) {
            sx = z, sy = x, sz = y, along = x;
        } else if (axis == 1) {
            sx = y, sy = z, sz = x, along = y;
        } else if (axis != 2) {
            Warn(TviaCadXchg::warnValueReplaced,
                 mzComStringC("Geometry engine; sensor '") + NXStr2Str(name) + "'",
                 mzComStringC("VLT_DIR_AXIS ") + mzComStringC::number(static_cast<int32_t>(axis)) +
                     " names no axis (0, 1 or 2); the sensor takes the connection point's own frame.",
                 __PRETTY_FUNCTION__, __LINE__);
        }
        // A diameter of 0, or a negative one, makes a line sensor centred on the point itself.
        // With a real diameter the shape is a box: at the origin (0,0,10), along (0,0,1) and with
        // length 40, its centre lies at (0,0,30).
        const bool line = diameter < kMachineEpsilon;
        // A box reaches from the point along the axis it follows: its centre lies half its length out.
        const vectorC3d<double> centre =
            line ? origin
                 : vectorC3d<double>{origin.x + along.x * length / 2, origin.y + along.y * length / 2,
                                     origin.z + along.z * length / 2};
        const NXOpen::Matrix3x3 frame{sx.x, sx.y, sx.z, sy.x, sy.y, sy.z, sz.x, sz.y, sz.z};
        MCD::CollisionSensorBuilder* builder = work->PhysicsManager()->CreateCollisionSensorBuilder(nullptr);
        try {
            builder->SetName(name);
            builder->SetShapeProperties(1);
            builder->SetCollisionShape(line ? 2 : 0);
            builder->SetGeometry({body});
            builder->SetOrientation(
                work->CoordinateSystems()->CreateCoordinateSystem(P(centre), frame, true));
            builder->SetCenterPoint(work->Points()->CreatePoint(P(centre)));
            builder->SetLength(length);
            builder->SetWidth(diameter);
            builder->SetHeight(diameter);
            auto* sensor = dynamic_cast<MCD::CollisionSensor*>(builder->Commit());
            builder->Destroy();
            return sensor;
        } catch (...) {
            builder->Destroy();
            throw;
        }
    });
}

MCD::DistanceSensor* createDistanceSensor(m3dConnPointC point, const NXOpen::NXString& name, double range,
                                          double angle) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createDistanceSensor(point, name, range, angle)"};
    return traceRoutine(site, [&]() -> MCD::DistanceSensor* {
        NXOpen::Part* work = WorkPart();
        const std::vector<MCD::RigidBody*> bodies = work->PhysicsManager()->RigidBodies()->ToArray();
        // The sensor is carried by a rigid body, so one must exist in the work part beforehand.
        // The first in the collection is used; without any, null is returned.
        if (bodies.empty()) return nullptr;
        const matrixC4x4<double> mat = point.getNode() ? point.getMatrix() : matrixC4x4<double>();
        // The sensor looks along the Z axis of the connection point, starting at its origin.
        const vectorC3d<double> z = Row(mat, 2), origin = Row(mat, 3);
        MCD::DistanceSensorBuilder* builder = work->PhysicsManager()->CreateDistanceSensorBuilder(nullptr);
        try {
            builder->SetName(name);
            builder->SetRange(range);
            builder->SetAngle(angle);
            builder->SetDirection(work->Directions()->CreateDirection(
                P(origin), NXOpen::Vector3d(z.x, z.y, z.z), NXOpen::SmartObject::UpdateOptionWithinModeling));
            builder->SetPoint(work->Points()->CreatePoint(P(origin)));
            builder->SetRigidBody(bodies.front());
            auto* sensor = dynamic_cast<MCD::DistanceSensor*>(builder->Commit());
            builder->Destroy();
            return sensor;
        } catch (...) {
            builder->Destroy();
            throw;
        }
    });
}

// Entry for one classified part, run with that part as the work part. Every regular return gives
// 0, so the result does not tell whether anything was made. Failures of the NX builders are not
// caught here.
int createMCDObjectsFromClassification(m3dDocumentC document, mDocClassifyInfoC info) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "createMCDObjectsFromClassification(document, info)"};
    return traceRoutine(site, [&] {
        NXOpen::Part* work = WorkPart();
        if (!work || !info.getNode()) return 0;
        const m3dPartC part(document.getNode(), 0);
        // Runs before the test for connection points, because marked faces do not need any: a part
        // without points still gets its transport surfaces.
        FacesOf(work, part, info);
        if (!part.hasConnections() || part.getConnections().countConnPoints() < 1) return 0;
        const pageMemC<mDocClassifyIdInfoC> collision =
            collectDocClassifyIdInfos(info, mzComStringC("VLT_CP|5|1|1"));
        for (int64_t i = 0; i < collision.count(); ++i) {
            const mDocClassifyIdInfoC& id = collision.at(i);
            bool named = false;
            const m3dConnPointC point = ConnPointOf(part, id, named);
            // No node means that the id info names no point or names one the part lacks.
            // ConnPointOf has reported the second case already, so the entry is just skipped.
            if (!point.getNode()) continue;
            // An absent axis counts as 0 and so selects the X axis of the point; numbers other
            // than 0, 1 and 2 are reported by createCollisionSensor.
            const int axis =
                getDocClassifyVarValue(id, mzComStringC("VLT_DIR_AXIS"), mzComStringC("0")).trimmed().toInt();
            createCollisionSensor(point, ObjectName(id), Variable(id, "Line Sensor Length"),
                                  Variable(id, "Line Sensor Diameter"), axis);
        }
        const pageMemC<mDocClassifyIdInfoC> distance =
            collectDocClassifyIdInfos(info, mzComStringC("VLT_CP|5|1|2"));
        for (int64_t i = 0; i < distance.count(); ++i) {
            const mDocClassifyIdInfoC& id = distance.at(i);
            bool named = false;
            const m3dConnPointC point = ConnPointOf(part, id, named);
            if (!point.getNode()) continue;
            createDistanceSensor(point, ObjectName(id), Variable(id, "VLT_SIM_TD"),
                                 Variable(id, "VLT_SIM_TA"));
        }
        return 0;
    });
}
