/*
 * Turns model tags into C++ objects and owns them, together with builders and other helper
 * objects, in one registry. Wrap looks a tag up in the model, and on the first request Make picks
 * the class from the object's type and subtype; later requests get the stored pointer. Helper
 * objects arrive through KeepErased with a function that deletes them, and leave through Release
 * or at a reset. The reset hook destroys the whole registry and starts an empty one, so pointers
 * handed out earlier must not be used after it.
 */
#include "platform/nxopen/nxopen/wrap.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/annotations.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/feature_groups.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/groups.h"
#include "platform/nxopen/nxopen/material.h"
#include "platform/nxopen/nxopen/mechatronics.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/primitives.h"
#include "platform/nxopen/nxopen/routing.h"

#include <memory>
#include <unordered_map>

namespace nxopen::cxx {

using namespace nxopen::model;

namespace {

// Called by Make for mechatronics objects, where the subtype alone decides the class. A subtype
// not listed still gets a wrapper, the general McdObject, so the result is never null.
std::unique_ptr<NXOpen::TaggedObject> MakeMechatronics(const Object& o) {
    namespace X = NXOpen::Mechatronics;
    const tag_t t = o.tag;
    switch (o.subtype) {
    case kMcdRigidBody:
        return std::make_unique<X::RigidBody>(t);
    case kMcdProxyObject:
        return std::make_unique<X::ProxyObject>(t);
    case kMcdFixedJoint:
        return std::make_unique<X::FixedJoint>(t);
    case kMcdHingeJoint:
        return std::make_unique<X::HingeJoint>(t);
    case kMcdSlidingJoint:
        return std::make_unique<X::SlidingJoint>(t);
    case kMcdCylindricalJoint:
        return std::make_unique<X::CylindricalJoint>(t);
    case kMcdPositionControl:
        return std::make_unique<X::PositionControl>(t);
    case kMcdGraphControl:
        return std::make_unique<X::GraphControl>(t);
    case kMcdMotionProfile:
        return std::make_unique<X::MotionProfile>(t);
    case kMcdSignalAdapter:
        return std::make_unique<X::SignalAdapter>(t);
    case kMcdAdapterSignal:
        return std::make_unique<X::AdapterSignal>(t);
    case kMcdGanttOperation:
        return std::make_unique<X::GanttOperation>(t);
    case kMcdFolder:
        return std::make_unique<X::PMNavFolderObject>(t);
    case kMcdCollisionBody:
        return std::make_unique<X::CollisionBody>(t);
    case kMcdTransportSurface:
        return std::make_unique<X::TransportSurface>(t);
    case kMcdCollisionSensor:
        return std::make_unique<X::CollisionSensor>(t);
    case kMcdDistanceSensor:
        return std::make_unique<X::DistanceSensor>(t);
    default:
        return std::make_unique<X::McdObject>(t);
    }
}

// Owns two kinds of object: wrappers found by tag, and kept objects found by address. The latter
// have their type erased, so each is stored with the function that knows how to delete it.
struct Registry {
    std::unordered_map<tag_t, std::unique_ptr<NXOpen::TaggedObject>> objects;
    std::unordered_map<void*, void (*)(void*)> kept;
    // This body runs before the members are destroyed, so kept objects go first, while the
    // wrappers still exist. A destroy function run from here must not call Release or KeepErased,
    // which would change the map during the walk.
    ~Registry() {
        for (auto& [p, destroy] : kept)
            destroy(p);
    }
};

// Returns a reference to the pointer, not the pointer alone, so that the reset hook can put a new
// registry in its place. The first call creates the registry.
Registry*& Instance() {
    static Registry* r = new Registry;
    return r;
}

// Initialising this constant is what registers the hook; its value is not read.
const bool g_hooked = [] {
    core::AddResetHook([] {
        delete Instance();
        Instance() = new Registry;
    });
    return true;
}();

// Objects that have no class of their own here.
class Generic : public NXOpen::DisplayableObject {
public:
    explicit Generic(tag_t tag) : DisplayableObject(tag) {}
};

// Chooses the class by type, then by subtype or feature type where one type covers several
// classes. It only creates the object; Wrap stores it. Types with no case end as Generic, so a tag
// present in the model always gets a wrapper.
std::unique_ptr<NXOpen::TaggedObject> Make(const Object& o) {
    using namespace NXOpen;
    const tag_t t = o.tag;
    switch (o.type) {
    case kTypePart:
        return std::make_unique<Part>(t);
    case kTypeFeature: {
        // The match is on the exact string: "FSET" gives a FeatureGroup, while a name not compared
        // here gives a plain Feature.
        const std::string& type = o.As<FeatureData>().type;
        if (type == "DATUM_PLANE") return std::make_unique<Features::DatumPlaneFeature>(t);
        if (type == "DATUM_AXIS") return std::make_unique<Features::DatumAxisFeature>(t);
        if (type == "DATUM_CSYS") return std::make_unique<Features::DatumCsys>(t);
        if (type == "FSET") return std::make_unique<Features::FeatureGroup>(t);
        return std::make_unique<Features::Feature>(t);
    }
    // Faces and edges share the solid type with bodies, so the subtype is tested first and
    // whatever remains is a Body.
    case kTypeSolid:
        if (o.subtype == kSubFace) return std::make_unique<Face>(t);
        if (o.subtype == kSubEdge) return std::make_unique<Edge>(t);
        return std::make_unique<Body>(t);
    case kTypeExpression:
        return std::make_unique<Expression>(t);
    case kTypeComponent:
        return std::make_unique<Assemblies::Component>(t);
    case kTypeReferenceSet:
        return std::make_unique<ReferenceSet>(t);
    case kTypeGroup:
        return std::make_unique<Group>(t);
    case kTypeCsys:
        return std::make_unique<CartesianCoordinateSystem>(t);
    case kTypeMatrix:
        return std::make_unique<NXMatrix>(t);
    case kTypeView:
        return std::make_unique<View>(t);
    case kTypePoint:
        return std::make_unique<Point>(t);
    case kTypeLine:
        return std::make_unique<Line>(t);
    case kTypeArc:
        return std::make_unique<Arc>(t);
    case kTypeConic:
        return std::make_unique<Ellipse>(t);
    case kTypeDirection:
        return std::make_unique<Direction>(t);
    case kTypeAxis:
        return std::make_unique<Axis>(t);
    case kTypePlane:
        return std::make_unique<Plane>(t);
    case kTypeXform:
        return std::make_unique<Xform>(t);
    case kTypeDatumPlane:
        return std::make_unique<DatumPlane>(t);
    case kTypeDatumAxis:
        return std::make_unique<DatumAxis>(t);
    case kTypeSection:
        return std::make_unique<Section>(t);
    case kTypeSketch:
        return std::make_unique<Sketch>(t);
    case kTypeDrawing:
        return std::make_unique<Drawings::DrawingSheet>(t);
    case kTypeUnit:
        return std::make_unique<Unit>(t);
    case kTypeMaterial:
        return std::make_unique<PhysicalMaterial>(t);
    case kTypeDimension:
        return std::make_unique<Annotations::Dimension>(t);
    case kTypeDraftingEntity:
        if (o.subtype == kSubCoordinateNote) return std::make_unique<Annotations::PmiAttribute>(t);
        return std::make_unique<Generic>(t);
    case kTypePort:
        if (o.subtype == kSubMultiPort) return std::make_unique<Routing::MultiPort>(t);
        return std::make_unique<Routing::FittingPort>(t);
    case kTypeAnchor:
        return std::make_unique<Routing::Anchor>(t);
    case kTypeMechatronics:
        return MakeMechatronics(o);
    case Assemblies::kTypeComponentPattern:
        return std::make_unique<Assemblies::ComponentPattern>(t);
    default:
        return std::make_unique<Generic>(t);
    }
}

} // namespace

NXOpen::TaggedObject* Wrap(tag_t tag) {
    // A component assembly is its part's: the same pointer BasePart::ComponentAssembly answers.
    if (const Tag part = AssemblyPart(tag)) {
        // Wrapping the part first lets the part hand out its own assembly object, so no second
        // wrapper is stored under the assembly's tag. The answer is null when the part cannot be
        // wrapped or is not a BasePart.
        auto* owner = dynamic_cast<NXOpen::BasePart*>(Wrap(part));
        return owner ? owner->ComponentAssembly() : nullptr;
    }
    // The model is asked before the stored wrappers, so a tag whose object is gone answers null
    // even if its wrapper is still held.
    const Object* o = M().Find(tag);
    if (!o) return nullptr;
    auto& objects = Instance()->objects;
    auto it = objects.find(tag);
    if (it != objects.end()) return it->second.get();
    // The map stores owning pointers, so growing it moves the pointers but not the wrappers, and
    // addresses already handed out stay valid. The class is fixed here; a later change of the
    // object's subtype does not remake the wrapper.
    return objects.emplace(tag, Make(*o)).first->second.get();
}

// Registering an address that is already kept changes nothing: emplace leaves the first destroy
// function in place, so the object is still deleted once.
void KeepErased(void* object, void (*destroy)(void*)) {
    Instance()->kept.emplace(object, destroy);
}

void Release(void* object) {
    auto& kept = Instance()->kept;
    auto it = kept.find(object);
    if (it == kept.end()) return;
    auto destroy = it->second;
    // The entry is removed before the object is destroyed, so a nested Release of the same address
    // finds nothing and cannot delete it twice. It also means the iterator is finished with before
    // the destructor can alter the map.
    kept.erase(it);
    destroy(object);
}

} // namespace nxopen::cxx
