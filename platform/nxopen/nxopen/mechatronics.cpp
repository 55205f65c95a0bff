// NXOpen's mechatronics records: builders that record every setting, collections that find the
// records by journal identifier, navigator folders and Gantt operations.
#include "platform/nxopen/nxopen/mechatronics.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NXOpen {
namespace Mechatronics {

namespace {

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

McdData& Record(tag_t t) {
    return M().Edit(t).As<McdData>();
}

std::vector<tag_t>* LinksOf(McdData& d, const std::string& role) {
    for (auto& [r, tags] : d.links)
        if (r == role) return &tags;
    return nullptr;
}

} // namespace

// ---- objects -------------------------------------------------------------------------------------

NXObject* RigidBody::OwningComponent() {
    Throw(Check(Tag(), kTypeMechatronics));
    const McdData& d = Get(Tag()).As<McdData>();
    for (const auto& [role, tags] : d.links) {
        if (role != "Geometry") continue;
        for (tag_t body : tags) {
            const Object* o = M().Alive(body);
            if (!o || !o->Is<FaceEdgeData>()) continue;
            const tag_t occurrence = o->As<FaceEdgeData>().occurrence;
            if (M().Alive(occurrence)) return As<NXObject>(occurrence);
        }
    }
    return nullptr;
}

void PMNavFolderObject::MoveObjects(const std::vector<NXObject*>& objects) {
    NX_ENTER_CXX("Mechatronics::PMNavFolderObject::MoveObjects", Tag(), static_cast<int>(objects.size()));
    Throw(Check(Tag(), kTypeMechatronics));
    const tag_t part = Get(Tag()).part;
    for (NXObject* o : objects) {
        if (!o) Throw(core::kErrBadArgument);
        Throw(Check(o->Tag()));
        if (Get(o->Tag()).part != part) Throw(core::kErrBadArgument);
    }
    // An object lies in one folder at a time.
    for (tag_t f : Members(part, kTypeMechatronics)) {
        const Object* folder = M().Alive(f);
        if (!folder || folder->subtype != kMcdFolder || f == Tag()) continue;
        const McdData& d = folder->As<McdData>();
        bool holds = false;
        for (const auto& [role, tags] : d.links)
            for (NXObject* o : objects)
                holds = holds || (role == "Objects" && std::count(tags.begin(), tags.end(), o->Tag()));
        if (!holds) continue;
        std::vector<tag_t>& tags = *LinksOf(Record(f), "Objects");
        for (NXObject* o : objects)
            tags.erase(std::remove(tags.begin(), tags.end(), o->Tag()), tags.end());
    }
    McdData& d = Record(Tag());
    std::vector<tag_t>* tags = LinksOf(d, "Objects");
    if (!tags) tags = &d.links.emplace_back("Objects", std::vector<tag_t>{}).second;
    for (NXObject* o : objects) {
        tags->erase(std::remove(tags->begin(), tags->end(), o->Tag()), tags->end());
        tags->push_back(o->Tag());
    }
}

std::vector<NXObject*> PMNavFolderObject::GetObjects() {
    Throw(Check(Tag(), kTypeMechatronics));
    std::vector<NXObject*> out;
    for (const auto& [role, tags] : Get(Tag()).As<McdData>().links)
        if (role == "Objects")
            for (tag_t t : tags)
                if (M().Alive(t)) out.push_back(As<NXObject>(t));
    return out;
}

// ---- builders ------------------------------------------------------------------------------------

McdBuilder::McdBuilder(tag_t part, int kind, NXObject* editing) : part_(part), kind_(kind), object_(editing) {
    Throw(Check(part, kTypePart));
    if (editing) {
        Throw(Check(editing->Tag(), kTypeMechatronics));
        const Object& o = Get(editing->Tag());
        if (o.subtype != kind) Throw(core::kErrWrongType);
        const McdData& d = o.As<McdData>();
        name_ = o.name;
        settings_ = d.settings;
        links_ = d.links;
        elements_ = d.elements;
    }
}

McdBuilder::~McdBuilder() = default;

void McdBuilder::SetName(const NXString& name) {
    for (unsigned char c : name.str())
        if (c < 0x20) Throw(core::kErrBadArgument);
    name_ = name.str();
}

void McdBuilder::Set(const char* key, const std::string& value) {
    for (auto& [k, v] : settings_)
        if (k == key) {
            v = value;
            return;
        }
    settings_.emplace_back(key, value);
}

void McdBuilder::Set(const char* key, double value) {
    finite_ = finite_ && std::isfinite(value);
    Set(key, Number(value));
}

void McdBuilder::Set(const char* key, int value) {
    Set(key, std::to_string(value));
}

void McdBuilder::Set(const char* key, bool value) {
    Set(key, std::string(value ? "true" : "false"));
}

void McdBuilder::Link(const char* role, const std::vector<NXObject*>& objects) {
    std::vector<tag_t> tags;
    for (NXObject* o : objects) {
        if (!o) continue;
        Throw(Check(o->Tag()));
        tags.push_back(o->Tag());
    }
    for (auto& [r, t] : links_)
        if (r == role) {
            t = std::move(tags);
            return;
        }
    links_.emplace_back(role, std::move(tags));
}

bool McdBuilder::Linked(const char* role) const {
    for (const auto& [r, t] : links_)
        if (r == role) return !t.empty();
    return false;
}

std::string McdBuilder::Setting(const char* key) const {
    for (const auto& [k, v] : settings_)
        if (k == key) return v;
    return "";
}

NXObject* McdBuilder::Commit() {
    NX_ENTER_CXX("Mechatronics::Builder::Commit", part_, kind_, name_);
    Throw(Check(part_, kTypePart));
    if (!finite_) Throw(core::kErrBadArgument);
    Validate();
    for (const auto& [role, tags] : links_)
        for (tag_t t : tags)
            Throw(nxopen::model::Check(t));
    McdData d;
    d.settings = settings_;
    d.links = links_;
    d.elements = elements_;
    tag_t tag = 0;
    if (object_) {
        Throw(nxopen::model::Check(object_->Tag(), kTypeMechatronics));
        tag = object_->Tag();
        Object& o = M().Edit(tag);
        o.name = name_;
        o.data = std::move(d);
    } else {
        Object& o = M().Create(kTypeMechatronics, kind_, part_, std::move(d));
        o.name = name_;
        tag = o.tag;
        object_ = As<NXObject>(tag);
    }
    Committed(tag);
    return object_;
}

void McdBuilder::Destroy() {
    delete this;
}

RigidBodyBuilder::RigidBodyBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdRigidBody, editing) {}

void RigidBodyBuilder::SetInertia(double ixx, double iyy, double izz, double ixy, double ixz, double iyz) {
    Set("Ixx", ixx), Set("Iyy", iyy), Set("Izz", izz);
    Set("Ixy", ixy), Set("Ixz", ixz), Set("Iyz", iyz);
}

void RigidBodyBuilder::SetMassCenter(Point* point) {
    Link("MassCenter", point);
}

void RigidBodyBuilder::SetOrientation(CoordinateSystem* csys) {
    Link("Orientation", csys);
}

ProxyObjectBuilder::ProxyObjectBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdProxyObject, editing) {}

void ProxyObjectBuilder::SetContext(BasePart* part) {
    Link("Context", part);
}

void ProxyObjectBuilder::AppendParameter(ProxyObjectParameterBuilder* parameter) {
    if (!parameter) Throw(core::kErrBadArgument);
    const std::string at = "Parameter" + std::to_string(++parameters_) + ".";
    Set((at + "AttributeName").c_str(), parameter->name_);
    Set((at + "AttributeType").c_str(), parameter->type_);
    Set((at + "ParameterId").c_str(), parameter->id_);
    Link((at + "BooleanValue").c_str(), parameter->value_);
}

void JointBuilder::Limit(const char* key, bool enabled, double value) {
    Set((std::string(key) + "Enabled").c_str(), enabled);
    Set(key, value);
}

void JointBuilder::Validate() const {
    if (!Linked("Attachment")) Throw(core::kErrBadArgument);
}

FixedJointBuilder::FixedJointBuilder(tag_t part, NXObject* editing)
    : JointBuilder(part, kMcdFixedJoint, editing) {}
void FixedJointBuilder::SetFeedbackPoint(Point* point) {
    Link("FeedbackPoint", point);
}

HingeJointBuilder::HingeJointBuilder(tag_t part, NXObject* editing)
    : JointBuilder(part, kMcdHingeJoint, editing) {}
void HingeJointBuilder::SetAxisVector(Direction* direction) {
    Link("AxisVector", direction);
}
void HingeJointBuilder::SetPoint(Point* point) {
    Link("Point", point);
}

SlidingJointBuilder::SlidingJointBuilder(tag_t part, NXObject* editing)
    : JointBuilder(part, kMcdSlidingJoint, editing) {}
void SlidingJointBuilder::SetVector(Direction* direction) {
    Link("Vector", direction);
}
void SlidingJointBuilder::SetFeedbackPoint(Point* point) {
    Link("FeedbackPoint", point);
}

CylindricalJointBuilder::CylindricalJointBuilder(tag_t part, NXObject* editing)
    : JointBuilder(part, kMcdCylindricalJoint, editing) {}
void CylindricalJointBuilder::SetAxisVector(Direction* direction) {
    Link("AxisVector", direction);
}
void CylindricalJointBuilder::SetAnchorPoint(Point* point) {
    Link("AnchorPoint", point);
}

PositionControlBuilder::PositionControlBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdPositionControl, editing) {}
void PositionControlBuilder::Validate() const {
    if (!Linked("AxisJoint")) Throw(core::kErrBadArgument);
}

MotionProfileBuilder::MotionProfileBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdMotionProfile, editing) {}

void MotionProfileBuilder::AddElement(Part*, const NXString&, double master, double slave, double inSlope,
                                      double outSlope, double inAcceleration, double outAcceleration,
                                      bool jerk, bool smooth, bool linked) {
    const std::vector<double> element = {master,       slave,          inSlope,
                                         outSlope,     inAcceleration, outAcceleration,
                                         double(jerk), double(smooth), double(linked)};
    for (double v : element)
        finite_ = finite_ && std::isfinite(v);
    elements_.push_back(element);
}

GraphControlBuilder::GraphControlBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdGraphControl, editing) {}

MotionProfile* GraphControlBuilder::GetMotionProfile() {
    for (const auto& [role, tags] : links_)
        if (role == "MotionProfile" && !tags.empty() && M().Alive(tags[0])) return As<MotionProfile>(tags[0]);
    return nullptr;
}

void GraphControlBuilder::Validate() const {
    if (!Linked("AxisControl")) Throw(core::kErrBadArgument);
}

SignalAdapterBuilder::SignalAdapterBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdSignalAdapter, editing) {}

void SignalAdapterBuilder::SetParameterData(const std::vector<ParameterData>& parameters) {
    int i = 0;
    for (const ParameterData& p : parameters) {
        const std::string at = "Parameter" + std::to_string(++i) + ".";
        Set((at + "Name").c_str(), p.ParameterName.str());
        Link((at + "Object").c_str(), p.PhysicsObject);
        Set((at + "PropertyId").c_str(), p.PropertyId);
        Set((at + "Formula").c_str(), p.Formula.str());
    }
}

void SignalAdapterBuilder::SetSignalData(const std::vector<SignalData>& signals) {
    signals_ = signals;
    int i = 0;
    for (const SignalData& s : signals) {
        const std::string at = "Signal" + std::to_string(++i) + ".";
        Set((at + "Name").c_str(), s.Name.str());
        Set((at + "DataType").c_str(), s.DataType);
        Set((at + "IoType").c_str(), s.IoType);
        Set((at + "Mapped").c_str(), s.Mapped);
        Set((at + "SignalId").c_str(), s.SignalId);
    }
}

void SignalAdapterBuilder::Validate() const {
    for (const SignalData& s : signals_)
        if (s.Name.str().empty()) Throw(core::kErrBadArgument);
}

void SignalAdapterBuilder::Committed(tag_t adapter) {
    // Each signal record becomes a signal of the part, found by its name.
    for (const SignalData& s : signals_) {
        McdData d;
        d.settings = {{"DataType", std::to_string(s.DataType)},
                      {"IoType", std::to_string(s.IoType)},
                      {"Mapped", s.Mapped ? "true" : "false"},
                      {"SignalId", std::to_string(s.SignalId)}};
        d.links = {{"Adapter", {adapter}}};
        Object& o = M().Create(kTypeMechatronics, kMcdAdapterSignal, part_, std::move(d));
        o.name = s.Name.str();
    }
    signals_.clear();
}

CollisionBodyBuilder::CollisionBodyBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdCollisionBody, editing) {}

TransportSurfaceBuilder::TransportSurfaceBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdTransportSurface, editing) {}
void TransportSurfaceBuilder::SetFaces(const std::vector<Face*>& faces) {
    Link("Faces", std::vector<NXObject*>(faces.begin(), faces.end()));
}
void TransportSurfaceBuilder::SetVelocityVector(Direction* direction) {
    Link("VelocityVector", direction);
}

CollisionSensorBuilder::CollisionSensorBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdCollisionSensor, editing) {}
void CollisionSensorBuilder::SetOrientation(CoordinateSystem* csys) {
    Link("Orientation", csys);
}
void CollisionSensorBuilder::SetCenterPoint(Point* point) {
    Link("CenterPoint", point);
}

DistanceSensorBuilder::DistanceSensorBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdDistanceSensor, editing) {}
void DistanceSensorBuilder::SetDirection(Direction* direction) {
    Link("Direction", direction);
}
void DistanceSensorBuilder::SetPoint(Point* point) {
    Link("Point", point);
}

GanttOperationBuilder::GanttOperationBuilder(tag_t part, NXObject* editing)
    : McdBuilder(part, kMcdGanttOperation, editing) {}

void GanttOperationBuilder::SetContext(BasePart* part) {
    Link("Context", part);
}

void GanttOperationBuilder::AppendParameter(GanttOperationParameterBuilder* parameter) {
    if (!parameter) Throw(core::kErrBadArgument);
    const std::string at = "Parameter" + std::to_string(++parameters_) + ".";
    Set((at + "PropertyId").c_str(), parameter->id_);
    Set((at + "Name").c_str(), parameter->name_);
    Set((at + "Value").c_str(), parameter->value_);
}

void GanttOperationBuilder::Validate() const {
    if (!Linked("PhysicsObject")) Throw(core::kErrBadArgument);
    const std::string duration = Setting("Duration");
    if (!duration.empty() && std::stod(duration) < 0) Throw(core::kErrBadArgument);
}

// ---- collections ---------------------------------------------------------------------------------

template <class T> T* McdCollection<T>::FindObject(const NXString& journalIdentifier) {
    NX_ENTER_CXX("Mechatronics::Collection::FindObject", part_, journalIdentifier.str());
    Throw(Check(part_, kTypePart));
    // "Kind[name]": the name is looked up in the part's index of names, the kind checked after.
    const std::string& id = journalIdentifier.str();
    const size_t open = id.find('[');
    if (open != std::string::npos && id.size() > open + 1 && id.back() == ']') {
        const std::string name = id.substr(open + 1, id.size() - open - 2);
        for (Tag t = M().NextNamed(part_, kTypeMechatronics, name, kNullTag); t != kNullTag;
             t = M().NextNamed(part_, kTypeMechatronics, name, t)) {
            const Object& o = Get(t);
            const bool kind = kind_ >= 0 ? o.subtype == kind_
                                         : o.subtype >= kMcdFixedJoint && o.subtype <= kMcdCylindricalJoint;
            if (kind && As<NXObject>(t)->JournalIdentifier() == journalIdentifier)
                if (T* object = As<T>(t)) return object;
        }
    }
    Throw(core::kErrNotFound);
    return nullptr;
}

template <class T> std::vector<T*> McdCollection<T>::ToArray() {
    Throw(Check(part_, kTypePart));
    std::vector<T*> out;
    for (tag_t t : Members(part_, kTypeMechatronics))
        if (const Object* o = M().Alive(t); o && (o->subtype == kind_ || kind_ < 0))
            if (T* object = As<T>(t)) out.push_back(object);
    return out;
}

template class McdCollection<RigidBody>;
template class McdCollection<ProxyObject>;
template class McdCollection<PhysicsJoint>;
template class McdCollection<PositionControl>;
template class McdCollection<GraphControl>;
template class McdCollection<MotionProfile>;
template class McdCollection<SignalAdapter>;
template class McdCollection<AdapterSignal>;
template class McdCollection<CollisionBody>;
template class McdCollection<TransportSurface>;
template class McdCollection<CollisionSensor>;
template class McdCollection<DistanceSensor>;
template class McdCollection<PMNavFolderObject>;
template class McdCollection<GanttOperation>;

PMNavFolderObjectCollection::PMNavFolderObjectCollection(tag_t part)
    : McdCollection<PMNavFolderObject>(part, kMcdFolder) {}

PMNavFolderObject* PMNavFolderObjectCollection::Create(const NXString& name) {
    NX_ENTER_CXX("Mechatronics::PMNavFolderObjectCollection::Create", part_, name.str());
    Throw(Check(part_, kTypePart));
    if (name.str().empty()) Throw(core::kErrBadArgument);
    for (PMNavFolderObject* f : ToArray())
        if (f->Name() == name) Throw(core::kErrNameInUse);
    McdData d;
    d.links = {{"Objects", {}}};
    Object& o = M().Create(kTypeMechatronics, kMcdFolder, part_, std::move(d));
    o.name = name.str();
    return As<PMNavFolderObject>(o.tag);
}

PhysicsManager::PhysicsManager(tag_t part)
    : part_(part), rigidBodies_(part, kMcdRigidBody), proxyObjects_(part, kMcdProxyObject), joints_(part, -1),
      positionControls_(part, kMcdPositionControl), graphControls_(part, kMcdGraphControl),
      motionProfiles_(part, kMcdMotionProfile), signalAdapters_(part, kMcdSignalAdapter),
      adapterSignals_(part, kMcdAdapterSignal), collisionBodies_(part, kMcdCollisionBody),
      transportSurfaces_(part, kMcdTransportSurface), collisionSensors_(part, kMcdCollisionSensor),
      distanceSensors_(part, kMcdDistanceSensor), folders_(part) {}

#define MCD_BUILDER(Kind, Object)                                                                            \
    Kind##Builder* PhysicsManager::Create##Kind##Builder(Object* editing) {                                  \
        NX_ENTER_CXX("Mechatronics::PhysicsManager::Create" #Kind "Builder", part_,                          \
                     editing ? editing->Tag() : 0);                                                          \
        return new Kind##Builder(part_, editing);                                                            \
    }
MCD_BUILDER(RigidBody, RigidBody)
MCD_BUILDER(ProxyObject, ProxyObject)
MCD_BUILDER(FixedJoint, FixedJoint)
MCD_BUILDER(HingeJoint, HingeJoint)
MCD_BUILDER(SlidingJoint, SlidingJoint)
MCD_BUILDER(CylindricalJoint, CylindricalJoint)
MCD_BUILDER(PositionControl, PositionControl)
MCD_BUILDER(GraphControl, GraphControl)
MCD_BUILDER(MotionProfile, MotionProfile)
MCD_BUILDER(SignalAdapter, SignalAdapter)
MCD_BUILDER(CollisionBody, CollisionBody)
MCD_BUILDER(TransportSurface, TransportSurface)
MCD_BUILDER(CollisionSensor, CollisionSensor)
MCD_BUILDER(DistanceSensor, DistanceSensor)
#undef MCD_BUILDER

PhysicsManager* PhysicsManagerOf(tag_t part) {
    Throw(Check(part, kTypePart));
    return nxopen::cxx::PerPart<PhysicsManager>(part);
}

} // namespace Mechatronics

GanttCollection::GanttCollection(tag_t part)
    : Mechatronics::McdCollection<Mechatronics::GanttOperation>(part, nxopen::model::kMcdGanttOperation) {}

Mechatronics::GanttOperationBuilder*
GanttCollection::CreateGanttOperationBuilder(Mechatronics::GanttOperation* operation) {
    NX_ENTER_CXX("GanttCollection::CreateGanttOperationBuilder", part_, operation ? operation->Tag() : 0);
    return new Mechatronics::GanttOperationBuilder(part_, operation);
}

GanttCollection* GanttCollectionOf(tag_t part) {
    nxopen::cxx::Throw(nxopen::model::Check(part, nxopen::model::kTypePart));
    return nxopen::cxx::PerPart<GanttCollection>(part);
}

Mechatronics::PhysicsManager* Part::PhysicsManager() {
    return Mechatronics::PhysicsManagerOf(Tag());
}

NXOpen::GanttCollection* Part::GanttCollection() {
    return GanttCollectionOf(Tag());
}

} // namespace NXOpen
