// Geometry and structure operations of a model representation: datums made in the representation's
// own part, NX groups, the features and components it holds, the search of its component tree,
// and regeneration.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/groups.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_group.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_view.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/features/prxDatumFeatureDefinitions.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <cmath>

namespace TviaCadProxies::RIVU {

namespace {

// Operations on a representation check its handle first and then resolve it to an NX part. Where
// NX acts on the work part, a guard object switches it for a scope and switches back, also when an
// exception passes. Results go to the script as proxy definitions that carry tags instead of NX
// pointers. The feature list and the lookup by name both build on getComponents. Family table
// instances refuse groups and datums outright. The tree search at the end uses only proxy
// interfaces: it recurses through GetComponents and collects its hits in one struct shared by all
// levels.
constexpr char kTraceFile[] = "prxModelRepresentation";
constexpr char kNotValid[] = "Representation Handle Is Not Valid.";
constexpr char kCallFailedNotValid[] = "Call Failed. Representation Handle Is Not Valid.";
constexpr char kInvalidCsys[] = "Given Coordinate System Was Invalid";
constexpr char kNoPlane[] = "Couldn't Create Plane";
constexpr char kFamilyFeatures[] = "Invalid Operation. Cannot create features in family table instances.";
constexpr int kGroupType = 15;
constexpr int kAlive = 3;

// The feature that made a datum object: the plane and axis definitions read their datum through it.
tag_t FeatureOf(NXOpen::NXObject* object) {
    // The tag starts at 0, so an object that no feature made falls back to its own tag and the
    // definition still has something to refer to.
    tag_t feature = 0;
    UF_MODL_ask_object_feat(object->Tag(), &feature);
    return feature != 0 ? feature : object->Tag();
}

// A coordinate-system definition holds the coordinate system, or a datum coordinate system
// feature whose objects include one.
NXOpen::CartesianCoordinateSystem* CoordinateSystemOf(tag_t tag) {
    // The direct case is tried first; only a tag that is no coordinate system itself is treated as
    // a feature and its objects are searched.
    if (auto* system = resolveAs<NXOpen::CartesianCoordinateSystem>(tag)) return system;
    int count = 0;
    tag_t* objects = nullptr;
    NXOpen::CartesianCoordinateSystem* found = nullptr;
    if (tag != 0 && UF_MODL_ask_feat_object(tag, &count, &objects) == 0)
        for (int i = 0; i < count && objects && !found; ++i)
            found = resolveAs<NXOpen::CartesianCoordinateSystem>(objects[i]);
    // NX allocates the list and the caller has to free it, whether or not a coordinate system was
    // found.
    if (objects) UF_free(objects);
    return found;
}

// Callers let go of their own pointer right after this call, so the list relies on the variant
// holding a reference of its own.
void Append(mzComVariantArrayC& list, proxyObjectC* proxy) {
    list.append(mzComVariantC(proxy));
}

tag_t FindGroup(tag_t part, const mzComStringC& name) {
    tag_t group = 0;
    if (part == 0) return 0;
    const NXOpen::NXString text = Str2NXStr(name);
    // The cycle starts from the null tag, so this yields the first group of that name; further
    // groups with the same name are not looked at.
    UF_OBJ_cycle_by_name_and_type(part, text.str().c_str(), kGroupType, 1, &group);
    return group;
}

// Makes the part the work part for the scope (nothing for the null tag); the previous work part
// comes back however the operation ends.
class quietWorkPartC {
public:
    // NX reports the work part it replaced in the same call. With the null tag previous_ stays 0,
    // and the destructor then leaves the session alone.
    explicit quietWorkPartC(tag_t part) {
        if (part != 0) UF_CALL(UF_ASSEM_set_work_part_quietly(part, &previous_));
    }
    ~quietWorkPartC() {
        if (previous_ != 0) {
            tag_t ignored = 0;
            UF_CALL(UF_ASSEM_set_work_part_quietly(previous_, &ignored));
        }
    }
    // A copy would switch the work part back a second time, possibly in the middle of another
    // operation.
    quietWorkPartC(const quietWorkPartC&) = delete;
    quietWorkPartC& operator=(const quietWorkPartC&) = delete;

private:
    tag_t previous_ = 0;
};

} // namespace

// Answers 0 when the handle leads to no part, which quietWorkPartC takes as nothing to switch.
tag_t NX3dModelRepresentationImplC::ownPartTag() const {
    NXOpen::BasePart* own = part();
    return own ? own->Tag() : 0;
}

// The part an operation works on: the part itself, the prototype of a component, or the part
// owning any other NX object. Null when the handle resolves to nothing, since each cast of a null
// pointer gives null.
NXOpen::BasePart* NX3dModelRepresentationImplC::part() const {
    NXOpen::TaggedObject* object = resolveTag(m_handle);
    if (auto* basePart = dynamic_cast<NXOpen::BasePart*>(object)) return basePart;
    // Has to be tested before the general NXObject case: a component is an NXObject too, and its
    // owning part is the assembly it sits in, not the part it shows.
    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object))
        return livePrototype(component);
    if (auto* nxObject = dynamic_cast<NXOpen::NXObject*>(object)) return nxObject->OwningPart();
    return nullptr;
}

// --- groups

bool NX3dModelRepresentationImplC::isGroupExisting(const mzComStringC& name) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    NXOpen::BasePart* own = part();
    // Without a part the tag is 0, and FindGroup answers that no such group exists.
    return FindGroup(own ? own->Tag() : 0, name) != 0;
}

int32_t GenericModelRepresentationImplC::createGroup(const mzComStringC& name,
                                                     const mzComVariantArrayC& features) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    // Groups need a real Part; any other kind of base part answers 0 without touching the session.
    auto* own = dynamic_cast<NXOpen::Part*>(part());
    if (!own) return 0;
    quietWorkPartC work(own->Tag());
    // The builder belongs to this method and must be destroyed on each way out: the early return,
    // an exception and the normal end.
    NXOpen::GatewayGroupBuilder* builder = own->CreateGatewayGroupBuilder(nullptr);
    try {
        builder->SetActivegroupOption(true);
        builder->SetActionType(0);
        builder->SetGroupDisplayProperties(0);
        builder->SetGroupName(Str2NXStr(name));
        for (int32_t i = 0; i < features.count(); ++i) {
            const ProxyPtrT<cadObjectC> element = variantToProxy<cadObjectC>(features.at(i));
            auto* definition = dynamic_cast<FeatureDefinition*>(element.get());
            // One element that is no feature definition gives up the whole group. Nothing has been
            // committed yet, so no partial group is left behind.
            if (!definition) {
                builder->Destroy();
                return 0;
            }
            const tag_t tag = definition->getFeatureTag();
            // Features that are no longer alive are left out without an error: of three features
            // with one deleted, the group gets the other two.
            if (UF_OBJ_ask_status(tag) != kAlive) continue;
            if (auto* object = resolveAs<NXOpen::NXObject>(tag)) builder->ObjectsInGroup()->Add(object);
        }
        // A group with no members is not committed; the answer is 1 in that case too.
        if (builder->ObjectsInGroup()->Size() >= 1) builder->Commit();
    } catch (...) {
        builder->Destroy();
        // The builder is gone, but the caller still gets the original exception.
        throw;
    }
    builder->Destroy();
    return 1;
}

int32_t GenericModelRepresentationImplC::destroyGroup(const mzComStringC& name) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    NXOpen::BasePart* own = part();
    const tag_t group = FindGroup(own ? own->Tag() : 0, name);
    // Unlike isGroupExisting, a missing group is an error here, as there is nothing to destroy.
    if (group == 0) throw cadExceptionC(mzComStringC("Couldn't find group with given name"));
    // Ungrouping dissolves the group and leaves its former members in the part.
    UF_CALL(UF_GROUP_ungroup_all(group));
    return 1;
}

int32_t FamilyModelRepresentationImplC::createGroup(const mzComStringC&, const mzComVariantArrayC&) {
    // Refused before the handle or the arguments are looked at, so the script gets this message
    // even for an invalid handle.
    throw cadExceptionC(mzComStringC("Invalid Operation. Cannot create groups in family table instances."));
}

int32_t FamilyModelRepresentationImplC::destroyGroup(const mzComStringC&) {
    throw cadExceptionC(mzComStringC("Invalid Operation. Cannot destroy groups in family table instances."));
}

// --- features and components

mzComVariantArrayC NX3dModelRepresentationImplC::getFeatures() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    mzComVariantArrayC list;
    auto* own = dynamic_cast<NXOpen::Part*>(part());
    if (!own) return list;
    workPartSwitchC work(m_handle);
    tag_t view = 0;
    // With no part displayed or no work view the list comes back empty instead of raising an
    // error.
    if (UF_PART_ask_display_part() == 0 || UF_VIEW_ask_work_view(&view) != 0 || view == 0) return list;
    // A part may be open without its feature data, so that is loaded before the features are
    // walked.
    own->LoadFeatureDataForSelection();
    // The temporary proxy lives until the end of the whole statement, so it is still there while
    // Append wraps it.
    for (NXOpen::Features::Feature* feature : own->Features()->ToArray())
        Append(list, createFeatureDefinition(own->Tag(), feature->Tag()).get());
    // Components follow the part's own features in the same list, so a caller can meet both kinds
    // of definition.
    const mzComVariantArrayC components = getComponents();
    for (int32_t i = 0; i < components.count(); ++i)
        list.append(components.at(i));
    return list;
}

// The name is tried in turn as an object name, as a feature's journal identifier and, if it has a
// colon, as a component. Empty when nothing fits.
ProxyPtrT<cadFeatureDefinitionC> NX3dModelRepresentationImplC::getFeatureByName(const mzComStringC& name) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    auto* own = dynamic_cast<NXOpen::Part*>(part());
    if (!own) return {};
    const NXOpen::NXString text = Str2NXStr(name);
    // The name itself is the search key unless a plain object below supplies its journal
    // identifier.
    NXOpen::NXString lookup = text;
    // An object of that name that belongs to no feature names the feature by its journal
    // identifier; objects of features only remember the last feature met.
    tag_t object = 0, lastFeature = 0;
    bool plain = false;
    // NX cycles names in the work part: the representation's part is made the work part for it,
    // or another part's object would be taken for one of this part.
    quietWorkPartC work(own->Tag());
    // The previous object is fed back in to get the next one. If the name is carried by objects of
    // features 100 and then 200, the loop ends with lastFeature 200; a plain object met along the
    // way stops it at once.
    while (UF_OBJ_cycle_by_name(text.str().c_str(), &object) == 0 && object != 0) {
        tag_t feature = 0;
        UF_MODL_ask_object_feat(object, &feature);
        if (feature != 0) {
            lastFeature = feature;
            continue;
        }
        if (auto* nxObject = resolveAs<NXOpen::NXObject>(object)) lookup = nxObject->JournalIdentifier();
        plain = true;
        break;
    }
    // Objects of features were the only hits, so the last feature is the answer and no lookup by
    // identifier is needed.
    if (!plain && lastFeature != 0) return createFeatureDefinition(own->Tag(), lastFeature);
    own->LoadFeatureDataForSelection();
    try {
        // FindObject reports a miss with an exception and not with null, which is why the result
        // is used unchecked and the miss is handled in the catch.
        NXOpen::Features::Feature* found = own->Features()->FindObject(lookup);
        return createFeatureDefinition(own->Tag(), found->Tag());
    } catch (const NXOpen::NXException&) {
        if (!name.contains(mzComStringC(":"))) return {};
    }
    // A name with a colon is taken for a component.
    const mzComVariantArrayC components = getComponents();
    for (int32_t i = 0; i < components.count(); ++i) {
        const ProxyPtrT<cadObjectC> element = variantToProxy<cadObjectC>(components.at(i));
        if (!element || element->GetName() != name) continue;
        auto* definition = dynamic_cast<FeatureDefinition*>(element.get());
        // The name fits but the element gives no usable tag. The loop ends here, and the root
        // component's children get a last try by display name.
        if (!definition || definition->getFeatureTag() == 0) break;
        return ProxyPtrT<cadFeatureDefinitionC>(
            new ComponentFeatureDefinition(m_handle, definition->getFeatureTag()));
    }
    NXOpen::Assemblies::Component* root = own->ComponentAssembly()->RootComponent();
    if (!root) return {};
    for (NXOpen::Assemblies::Component* child : root->GetChildren())
        if (NXStr2Str(child->DisplayName()) == name)
            return ProxyPtrT<cadFeatureDefinitionC>(new ComponentFeatureDefinition(m_handle, child->Tag()));
    return {};
}

// The children of the part's root component (of the part's first occurrence when it has one), as
// component feature definitions owned by this representation.
mzComVariantArrayC NX3dModelRepresentationImplC::getComponents() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    mzComVariantArrayC list;
    NXOpen::TaggedObject* object = resolveTag(m_handle);
    NXOpen::BasePart* own = dynamic_cast<NXOpen::BasePart*>(object);
    // A component handle leads to the part of the component above it, or to its owning part when
    // there is none above. part() differs here: it answers the component's own prototype.
    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object)) {
        NXOpen::Assemblies::Component* owner = component->DirectOwner();
        own = owner ? owner->Prototype() : component->OwningPart();
    } else if (!own) {
        if (auto* nxObject = dynamic_cast<NXOpen::NXObject*>(object)) own = nxObject->OwningPart();
    }
    if (!own) return list;
    NXOpen::Assemblies::Component* root = nullptr;
    // Reading the assembly can fail for a part that is only partly loaded. It is then loaded fully
    // and asked once more; a second failure goes up to the caller.
    try {
        root = own->ComponentAssembly()->RootComponent();
    } catch (const NXOpen::NXException&) {
        own->LoadFully();
        root = own->ComponentAssembly()->RootComponent();
    }
    if (!root) return list;
    // These children belong to the part seen on its own. They are replaced below when the part
    // occurs in an assembly, so that the tags then name the occurrences there.
    std::vector<NXOpen::Assemblies::Component*> children = root->GetChildren();
    tag_t* occurrences = nullptr;
    const int count = UF_ASSEM_ask_occs_of_part(0, own->Tag(), &occurrences);
    if (count > 0 && occurrences)
        if (auto* first = resolveAs<NXOpen::Assemblies::Component>(occurrences[0]))
            children = first->GetChildren();
    // Freed only after its first entry was read; the children come from the component and do not
    // depend on this array.
    if (occurrences) UF_free(occurrences);
    for (NXOpen::Assemblies::Component* child : children) {
        // Holds the new definition until the list has taken it.
        const ProxyPtrT<cadFeatureDefinitionC> held(new ComponentFeatureDefinition(m_handle, child->Tag()));
        Append(list, held.get());
    }
    return list;
}

// The representation's part is updated; a failed update is no success: the script sees 0 and the
// trace has NX's reason.
int32_t NX3dModelRepresentationImplC::regenerate() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    // NX updates the work part: the representation's part is made the work part for it.
    int status = 0;
    {
        quietWorkPartC work(ownPartTag());
        status = UF_MODL_update();
    }
    if (status == 0) return 1;
    TviaCadXchg::displayCreationWarningI(TviaCadXchg::warnCreationFailed, mzComStringC("Proxy engine"),
                                         mzComStringC("Regeneration failed: ") + ugFailMessage(status),
                                         TviaCadComm::vorOruModuleName(), kTraceFile, "regenerate()",
                                         __LINE__);
    return 0;
}

// --- datums, made in the representation's part

ProxyPtrT<cadCsysFeatureDefinitionC>
GenericModelRepresentationImplC::createAbsoluteCsys(const mzComStringC& name,
                                                    const matrixC4x4<double>& position) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    // The guard must come before the creation, since new objects go into the work part. Its scope
    // is the whole method, so the definition is still built under it.
    quietWorkPartC work(ownPartTag());
    NXOpen::CartesianCoordinateSystem* made = createNXCoordinateSystem(name, position);
    if (!made) throw cadExceptionC(mzComStringC("Couldn't Create Coordinate System"));
    // The definition holds the coordinate system's own tag, which CoordinateSystemOf accepts
    // directly; planes and axes go through FeatureOf instead.
    return ProxyPtrT<cadCsysFeatureDefinitionC>(new CsysFeatureDefinition(m_handle, made->Tag()));
}

ProxyPtrT<cadPlaneFeatureDefinitionC>
GenericModelRepresentationImplC::createAbsolutePlane(const mzComStringC& name,
                                                     const matrixC4x4<double>& position) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    // The flat matrix has the origin in elements 12 to 14 and the z axis, used as the normal, in 8
    // to 10. An identity matrix with 0, 0, 50 in 12 to 14 gives a plane through (0, 0, 50) with
    // the normal (0, 0, 1).
    const vectorC3d<double> origin{position[12], position[13], position[14]};
    const vectorC3d<double> normal{position[8], position[9], position[10]};
    quietWorkPartC work(ownPartTag());
    NXOpen::DatumPlane* made = createNXDatumPlane(name, origin, normal);
    if (!made) throw cadExceptionC(mzComStringC(kNoPlane));
    return ProxyPtrT<cadPlaneFeatureDefinitionC>(new PlaneFeatureDefinition(m_handle, FeatureOf(made)));
}

ProxyPtrT<cadAxisFeatureDefinitionC>
GenericModelRepresentationImplC::createAbsoluteAxis(const mzComStringC& name, const vectorC3d<double>& point,
                                                    const vectorC3d<double>& direction) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    quietWorkPartC work(ownPartTag());
    NXOpen::DatumAxis* made = createNXDatumAxis(name, point, direction);
    // The name goes into the message so that a script making several axes can tell which one
    // failed.
    if (!made) throw cadExceptionC(mzComStringC("Couldn't Create Axis '") + name + mzComStringC("'"));
    return ProxyPtrT<cadAxisFeatureDefinitionC>(new AxisFeatureDefinition(m_handle, FeatureOf(made)));
}

ProxyPtrT<cadPlaneFeatureDefinitionC>
GenericModelRepresentationImplC::createCsysOffsetPlane(const mzComStringC& name,
                                                       const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                                                       int32_t axisNr, double offset) {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    // An empty pointer or another kind of definition gives null here and ends in the invalid
    // coordinate system error, like an axis number outside 0 to 2.
    auto* definition = dynamic_cast<CsysFeatureDefinition*>(csys.get());
    NXOpen::CartesianCoordinateSystem* system =
        definition ? CoordinateSystemOf(definition->getFeatureTag()) : nullptr;
    if (!system || axisNr < 0 || axisNr > 2) throw cadExceptionC(mzComStringC(kInvalidCsys));
    const NXOpen::Matrix3x3 m = system->Orientation()->Element();
    const NXOpen::Point3d origin = system->Origin();
    // Each row is one axis of the coordinate system, so axisNr 0, 1 and 2 select x, y and z.
    const double rows[3][3] = {{m.Xx, m.Xy, m.Xz}, {m.Yx, m.Yy, m.Yz}, {m.Zx, m.Zy, m.Zz}};
    const double* row = rows[axisNr];
    const double length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    // A degenerate axis has no direction to offset along.
    if (!(length > 0) || !std::isfinite(length)) throw cadExceptionC(mzComStringC(kInvalidCsys));
    // Scaling to length 1 makes the offset a true distance. With row (0, 0, 2), origin (1, 1, 1)
    // and offset 10, the direction is (0, 0, 1) and the plane passes through (1, 1, 11).
    const vectorC3d<double> direction{row[0] / length, row[1] / length, row[2] / length};
    const vectorC3d<double> point{origin.X + direction.x * offset, origin.Y + direction.y * offset,
                                  origin.Z + direction.z * offset};
    // Switched only after all checks, so refused input never touches the session.
    quietWorkPartC work(ownPartTag());
    NXOpen::DatumPlane* made = createNXDatumPlane(name, point, direction);
    if (!made) throw cadExceptionC(mzComStringC(kNoPlane));
    return ProxyPtrT<cadPlaneFeatureDefinitionC>(new PlaneFeatureDefinition(m_handle, FeatureOf(made)));
}

ProxyPtrT<cadCsysFeatureDefinitionC>
FamilyModelRepresentationImplC::createAbsoluteCsys(const mzComStringC&, const matrixC4x4<double>&) {
    // Refused without looking at the arguments or the handle, as are the other datum operations of
    // a family table instance below.
    throw cadExceptionC(mzComStringC(kFamilyFeatures));
}
ProxyPtrT<cadPlaneFeatureDefinitionC>
FamilyModelRepresentationImplC::createAbsolutePlane(const mzComStringC&, const matrixC4x4<double>&) {
    throw cadExceptionC(mzComStringC(kFamilyFeatures));
}
ProxyPtrT<cadAxisFeatureDefinitionC>
FamilyModelRepresentationImplC::createAbsoluteAxis(const mzComStringC&, const vectorC3d<double>&,
                                                   const vectorC3d<double>&) {
    throw cadExceptionC(mzComStringC(kFamilyFeatures));
}
ProxyPtrT<cadPlaneFeatureDefinitionC> FamilyModelRepresentationImplC::createCsysOffsetPlane(
    const mzComStringC&, const ProxyPtrT<cadCsysFeatureDefinitionC>&, int32_t, double) {
    throw cadExceptionC(mzComStringC(kFamilyFeatures));
}

// --- the search of the component tree

namespace {

// State shared by all levels of one search: what to look for, whose context the selections get,
// and the hits so far. self is a plain pointer, so the representation has to outlive the search.
struct searchS {
    cadModelRepresentationC* self;
    ProxyPtrT<cadSelectionManagerC> manager;
    mzComStringC targetMember, targetModel;
    mzComVariantArrayC found;
};

void Search(searchS& s, const ProxyPtrT<cadModelRepresentationC>& current, const mzComStringC& prefix,
            int32_t depth) {
    // A component without a model or representation is still passed down as an empty pointer, and
    // its branch ends here.
    if (!current) return;
    const mzComVariantArrayC components = current->GetComponents();
    // Depth counts the levels below the current one: 0 looks only at these components, 1 also at
    // the components of each of them. A component is recorded before its own subtree is searched,
    // so hits come in top-down order.
    for (int32_t i = 0; i < components.count(); ++i) {
        const ProxyPtrT<cadComponentFeatureDefinitionC> component =
            variantToProxy<cadComponentFeatureDefinitionC>(components.at(i));
        if (!component) continue;
        const ProxyPtrT<cadModelDefinitionC> model = component->GetReferencedModel();
        const ProxyPtrT<cadModelRepresentationC> rep =
            model ? model->GetRepresentationByName(component->GetRepresentationName())
                  : ProxyPtrT<cadModelRepresentationC>();
        // The match is by model name and family table member name, not by identity, so each
        // occurrence of the target in the tree is a hit of its own.
        if (model && rep && model->GetName() == s.targetModel &&
            rep->GetFamilyTableMemberName() == s.targetMember && s.manager) {
            const ProxyPtrT<cadSelectionC> selection = s.manager->CreateSelection();
            if (selection) {
                selection->SetContext(ProxyPtrT<cadModelRepresentationC>(s.self));
                // The path leads to the component's parent, and the component itself is the
                // object. A bolt inside "SUB" under the root gets the path "/SUB/".
                selection->SetComponentPath(prefix);
                selection->SetObject(ProxyPtrT<cadObjectC>(component.get()));
                // Checked only after context, path and object are all set; a selection that does
                // not hold up is dropped silently.
                if (selection->IsValid())
                    s.found.append(mzComVariantC(static_cast<proxyObjectC*>(selection.get())));
            }
        }
        // A negative depth searches the whole tree: it stays negative instead of counting down
        // (from the smallest int, counting down would overflow).
        if (depth != 0)
            Search(s, rep, prefix + component->GetName() + mzComStringC("/"), depth > 0 ? depth - 1 : depth);
    }
}

} // namespace

// Sets up the target names, the starting point and the path prefix, then lets Search fill the
// list.
mzComVariantArrayC searchComponents(cadModelRepresentationC& self, const ProxyPtrT<cadSelectionC>& selection,
                                    const ProxyPtrT<cadModelRepresentationC>& target, int32_t depth) {
    searchS s{&self, {}, {}, {}, {}};
    if (target) {
        s.targetMember = target->GetFamilyTableMemberName();
        const ProxyPtrT<cadModelDefinitionC> owner = target->GetOwner();
        if (owner) s.targetModel = owner->GetName();
    }
    ProxyPtrT<cadModelRepresentationC> start(&self);
    mzComStringC prefix("/");
    if (selection) {
        const ProxyPtrT<cadObjectC> selected = selection->GetObject();
        // A selected object that is no component leaves this null; the starting representation is
        // then empty and so is the result.
        const ProxyPtrT<cadComponentFeatureDefinitionC> object(
            dynamic_cast<cadComponentFeatureDefinitionC*>(selected.get()));
        const ProxyPtrT<cadModelDefinitionC> model = object ? object->GetReferencedModel() : nullptr;
        start = model ? model->GetRepresentationByName(object->GetRepresentationName())
                      : ProxyPtrT<cadModelRepresentationC>();
        // Extends the path of the selected component by its name: path "/" and component "SUB"
        // give "/SUB/". The paths of hits therefore stay relative to self, even though the search
        // starts deeper.
        prefix =
            selection->GetComponentPath() + (object ? object->GetName() : mzComStringC()) + mzComStringC("/");
    }
    // Without a scripting root or selection manager no selection can be made, and the search finds
    // nothing.
    if (const ProxyPtrT<cadScriptingRootC> root = self.GetScriptingRoot())
        s.manager = root->GetSelectionManager();
    Search(s, start, prefix, depth);
    return s.found;
}

} // namespace TviaCadProxies::RIVU
