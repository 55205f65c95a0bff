/*
 * Carries out the scripts' calls on one feature, component or other object of a model, and picks
 * the proxy class for a tag. A proxy forwards its calls to a strategy chosen once in its
 * constructor: the family strategy when the object's part is a family instance, else the generic
 * one. The strategies hold an owner tag and a feature tag and resolve them when an operation needs
 * the object. The factory near the end branches on NX's object type and, for datums and features,
 * on the feature type text. Failure shows as a code, an empty result or an exception, depending on
 * the operation.
 */
#include "plugin/proxy/core/prxFeatureDefinition.h"

#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/groups.h"
#include "platform/nxopen/nxopen/product_interface.h"
#include "platform/nxopen/uf_group.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugrefset.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/attributes/prxColorPropertyAttribute.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/features/prxDatumFeatureDefinitions.h"
#include "plugin/proxy/core/geometry/NXGeometryCollections.h"
#include "plugin/proxy/core/prxAttributeLists.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <strings.h>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxFeatureDefinition";

// NX's object type numbers as typeOfTag returns them; the colour rule, the status rule and the
// factory branch on them.
constexpr int kTypeComponent = 63;
constexpr int kTypeSolid = 70;
constexpr int kTypeDatumAxis = 196;
constexpr int kTypeDatumPlane = 197;
constexpr int kTypeFeature = 205;
constexpr int kStatusAlive = 3;

// The part whose family state decides the strategy: the object itself or a component's prototype.
NXOpen::Part* StrategyPart(NXOpen::TaggedObject* object) {
    if (auto* part = dynamic_cast<NXOpen::Part*>(object)) return part;
    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object))
        return livePrototype(component);
    // An object of another kind has no such part, which leaves it with the generic strategy.
    return nullptr;
}

void Append(mzComVariantArrayC& list, cadObjectC* proxy) {
    // Expects a proxy fresh from new: the holder owns it before the append can fail, and the list
    // keeps it afterwards.
    const ProxyPtrT<cadObjectC> held(proxy);
    list.append(mzComVariantC(static_cast<proxyObjectC*>(held.get())));
}

} // namespace

// --- the strategies

ProxyPtrT<cadModelRepresentationC> FeatureDefinitionImplC::getOwner() {
    // Each call makes a new proxy, so two answers for the same owner are different objects and
    // must not be compared by pointer.
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(m_ownerTag));
}

bool FeatureDefinitionImplC::isValid() {
    return resolveTag(m_featureTag) != nullptr;
}

// The name given to the object comes first; an unnamed object is called by its journal identifier
// instead. A dead tag gives an empty text and not an exception.
mzComStringC FeatureDefinitionImplC::getName() {
    auto* object = resolveAs<NXOpen::NXObject>(m_featureTag);
    if (!object) return {};
    const mzComStringC name = NXStr2Str(object->Name());
    if (name.length() > 0) return name;
    return NXStr2Str(object->JournalIdentifier());
}

// User attributes come first, then the three colour channels if the object can carry a colour.
// That depends on the type: a component must be displayable and a feature must be a body feature,
// while other types get no colour. The attributes name the proxy as their owner, not this
// strategy.
mzComVariantArrayC FeatureDefinitionImplC::getAttributes() {
    PRX_HANDLER(kTraceFile, "getAttributes()", {
        mzComVariantArrayC list;
        auto* object = resolveAs<NXOpen::NXObject>(m_featureTag);
        if (!object) return list;
        const cachedProxyConstantsS& c = cachedProxyConstants();
        const ProxyPtrT<cadObjectC> self(m_owner->featureProxy());
        appendUserAttributes(list, object, self, c.attributeClass_TVIA | c.attributeClass_PROPERTY);
        logical colored = false;
        const int type = typeOfTag(m_featureTag);
        if (type == kTypeComponent) {
            // NX answers this question in an int, unlike the body-feature question, hence the
            // conversion to the shared flag.
            int displayable = 0;
            UF_OBJ_is_displayable(m_featureTag, &displayable);
            colored = displayable != 0;
        } else if (type == kTypeFeature) {
            UF_CALL_FLAG_TEXT(UF_MODL_is_body_feature(m_featureTag, &colored),
                              "UF_MODL_is_body_feature(feature->Tag(), &iCanHasColor)", 1);
        }
        if (colored)
            for (const char* name : {"Color_R", "Color_G", "Color_B"})
                Append(list, new ColorPropertyAttribute(m_owner, mzComStringC(name)));
        return list;
    });
}

mzComStringC FeatureDefinitionImplC::getFeatureType() {
    // A refusal and not an empty text, whatever the tag is.
    throw cadExceptionC(mzComStringC("Invalid Operation"));
}

// A plain object (no feature, no component) reports its live state: nothing suppresses it.
int32_t FeatureDefinitionImplC::getFeatureStatus() {
    // The answer is a bit mask: one base state, with hidden and suppressed added independently. A
    // live component that is blanked and suppressed gives REGENERATED | HIDDEN | SUPPRESSED. A
    // dead tag gives INCOMPLETE | FAILED alone, because without an object neither of the other two
    // can be found.
    const cachedProxyConstantsS& c = cachedProxyConstants();
    NXOpen::TaggedObject* object = resolveTag(m_featureTag);
    bool suppressed = false;
    const int type = typeOfTag(m_featureTag);
    if (type == kTypeFeature) {
        auto* feature = dynamic_cast<NXOpen::Features::Feature*>(object);
        suppressed = feature && feature->Suppressed();
    } else if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object)) {
        // A component whose part is not loaded counts as suppressed.
        suppressed = component->IsSuppressed() || !livePrototype(component);
    }
    // Blanking is a property of displayable objects, so an object of another class is not reported
    // as hidden.
    auto* displayable = dynamic_cast<NXOpen::DisplayableObject*>(object);
    const bool hidden = displayable && displayable->IsBlanked();
    int32_t status = UF_OBJ_ask_status(m_featureTag) == kStatusAlive
                         ? c.featureStatus_REGENERATED
                         : (c.featureStatus_INCOMPLETE | c.featureStatus_FAILED);
    if (hidden) status |= c.featureStatus_HIDDEN;
    if (suppressed) status |= c.featureStatus_SUPPRESSED;
    return status;
}

bool FeatureDefinitionImplC::isPatterned() {
    auto* component = resolveAs<NXOpen::Assemblies::Component>(m_featureTag);
    if (!component) return false;
    // Either the single pattern or an entry in the list is enough. NX's refusal counts as "not
    // patterned" here, whereas getPatternNames lets the same exception pass.
    try {
        NXOpen::Assemblies::ComponentPattern* pattern = nullptr;
        std::vector<NXOpen::Assemblies::ComponentPattern*> patterns;
        component->FindComponentPatterns(&pattern, &patterns);
        return pattern != nullptr || !patterns.empty();
    } catch (const NXOpen::NXException&) {
        return false;
    }
}

mzComVariantArrayC FeatureDefinitionImplC::getPatternNames() {
    mzComVariantArrayC names;
    auto* component = resolveAs<NXOpen::Assemblies::Component>(m_featureTag);
    if (!component) return names;
    NXOpen::Assemblies::ComponentPattern* pattern = nullptr;
    std::vector<NXOpen::Assemblies::ComponentPattern*> patterns;
    component->FindComponentPatterns(&pattern, &patterns);
    // The names are the pattern tags in decimal, so tag 4711 becomes "4711". The single pattern
    // goes first, and it appears again if NX also puts it in the list, since duplicates are not
    // dropped.
    if (pattern) names.append(mzComVariantC(mzComStringC::number(static_cast<int64_t>(pattern->Tag()), 10)));
    for (NXOpen::Assemblies::ComponentPattern* p : patterns)
        names.append(mzComVariantC(mzComStringC::number(static_cast<int64_t>(p->Tag()), 10)));
    return names;
}

bool FeatureDefinitionImplC::isGrouped() {
    if (!isValid()) return false;
    // Stays 0 when NX finds no group. The question is put for the feature tag itself, while
    // getGroupNames asks for the feature's first object, so the two answers can differ.
    tag_t group = 0;
    UF_GROUP_ask_group_of_tag(m_featureTag, &group);
    return group != 0;
}

mzComVariantArrayC FeatureDefinitionImplC::getGroupNames() {
    mzComVariantArrayC names;
    NXOpen::TaggedObject* object = resolveTag(m_featureTag);
    if (!object) return names;
    auto* feature = dynamic_cast<NXOpen::Features::Feature*>(object);
    tag_t asked = 0;
    // Chooses the tag whose groups are asked for. A component stands for itself and another object
    // is represented by the first object NX lists for it. A feature without objects falls back to
    // its own tag; something that is neither and has no objects leaves 0 and ends in the exception
    // below.
    if (dynamic_cast<NXOpen::Assemblies::Component*>(object)) {
        asked = m_featureTag;
    } else {
        int count = 0;
        tag_t* objects = nullptr;
        UF_MODL_ask_feat_object(m_featureTag, &count, &objects);
        asked = count > 0 && objects ? objects[0] : (feature ? m_featureTag : 0);
        // NX allocated the array; its first tag has been copied out by now.
        if (objects) UF_free(objects);
    }
    if (asked == 0) throw cadExceptionC(mzComStringC("Couldn't retrieve feature object"));
    int count = 0;
    tag_t* groups = nullptr;
    UF_GROUP_ask_all_owning_groups(asked, &count, &groups);
    NXOpen::Part* work = workPart();
    // The name is read through a builder made in the work part, so without a work part the groups
    // are passed over without an error. The builder is destroyed without a commit, because nothing
    // about the group is to change.
    for (int i = 0; i < count && groups; ++i) {
        auto* group = resolveAs<NXOpen::Group>(groups[i]);
        if (!work || !group) continue;
        NXOpen::GatewayGroupBuilder* builder = work->CreateGatewayGroupBuilder(group);
        names.append(mzComVariantC(NXStr2Str(builder->GroupName())));
        builder->Destroy();
    }
    if (groups) UF_free(groups);
    if (feature && feature->ContainerFeature())
        names.append(mzComVariantC(NXStr2Str(feature->GetFeatureName())));
    return names;
}

ProxyPtrT<cadFeatureDefinitionGeometryC> FeatureDefinitionImplC::getGeometry() {
    return createFeatureDefinitionGeometry(m_featureTag);
}

int32_t FeatureDefinitionImplC::addToProductInterface() {
    auto* object = resolveAs<NXOpen::NXObject>(m_featureTag);
    NXOpen::BasePart* part = object ? object->OwningPart() : nullptr;
    // An object that cannot be resolved and an object without a part share the code 1.
    if (!part) return 1;
    NXOpen::ProductInterface::ObjectBuilder* builder =
        part->ProductInterface()->CreateObjectBuilderWithBuilderVersion(0);
    // The builder only collects the object; the commit is what puts it into the product interface,
    // so the order of these calls matters.
    builder->AddProductInterfaceObject(object);
    builder->Commit();
    builder->Destroy();
    return 0;
}

int32_t FeatureDefinitionImplC::setReferenceSet(const mzComStringC& name) {
    // Ends either with 0 or with an error that carries one reason. The reason starts as the
    // missing set and is replaced once a later step fails: first by the invalid object, then by
    // NX's own message.
    auto* object = resolveAs<NXOpen::NXObject>(m_featureTag);
    NXOpen::TaggedObject* owner = resolveTag(m_ownerTag);
    NXOpen::BasePart* ownerPart = dynamic_cast<NXOpen::BasePart*>(owner);
    // Sets belong to parts, so for a component the set is sought in its prototype. When that is
    // not loaded there is no part to search, and the reason stays "Reference Set not found".
    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(owner))
        ownerPart = livePrototype(component);
    mzComStringC reason("Reference Set not found");
    if (NXOpen::ReferenceSet* set = ownerPart ? findReferenceSet(ownerPart, name) : nullptr) {
        // Without an object there is nothing NX could add.
        if (!object) {
            reason = mzComStringC("Invalid Feature handle");
        } else {
            try {
                set->AddObjectsToReferenceSet({object});
                return 0;
            } catch (const NXOpen::NXException& e) {
                reason = mzComStringC::fromUtf8(e.Message());
            }
        }
    }
    mzComStringC ownerName;
    try {
        // The owner's name merely decorates the message, so failing to get it must not hide the
        // real reason.
        if (const ProxyPtrT<cadModelRepresentationC> representation = getOwner())
            ownerName = representation->GetName();
    } catch (const proxyExecuteComExceptionC&) {
        // An owner without a name is named "" in the message.
    }
    // No return follows, so the method relies on this call to throw.
    raiseExecuteError(mzComStringC("Failed to add object '") + m_owner->featureProxy()->GetName() +
                          "' to the Reference Set '" + name + "' in '" + ownerName + "'. Reason: " + reason,
                      mzComStringC("setReferenceSet"), 1);
}

// NX's refusal to move the object is reported as 1, as for a missing object.
int32_t FeatureDefinitionImplC::setLayer(uint32_t layer) {
    // The range is tested before the object: layers 0 and 257 give 2 even when the object is
    // missing, while 1 and 256 go on to NX.
    if (layer < 1 || layer > 256) return 2;
    if (!resolveAs<NXOpen::NXObject>(m_featureTag)) return 1;
    return UF_OBJ_set_layer(m_featureTag, static_cast<int>(layer)) == 0 ? 0 : 1;
}

ProxyPtrT<cadAttributeC> GenericFeatureDefinitionImplC::addAttribute(const mzComStringC& name,
                                                                     uint32_t attributeClass,
                                                                     int32_t attributeType,
                                                                     const mzComVariantC& value) {
    // The checks run from object to class to name, and nothing is written until they have passed,
    // so a refused call leaves the object as it was.
    auto* object = resolveAs<NXOpen::NXObject>(m_featureTag);
    if (!object) throw cadExceptionC(mzComStringC("Attribute creation failed. Invalid Feature handle."));
    const cachedProxyConstantsS& c = cachedProxyConstants();
    const uint32_t allowed = static_cast<uint32_t>(c.attributeClass_PARAMETER | c.attributeClass_CAD);
    // True when the class has a bit outside the allowed ones. If the codes were 1 for CAD and 4
    // for PARAMETER, allowed would be 5: class 5 passes, class 6 leaves 6 & 5 = 4 and is refused,
    // and class 0 passes.
    if ((attributeClass & allowed) != attributeClass)
        throw cadExceptionC(
            mzComStringC("Attribute creation failed. AttributeClass not supported. Only CAD and "
                         "Parameter flags are allowed at FeatureDefinitions."));
    // NX holds the name as mapAttribute writes it: " width " is the attribute "width".
    const mzComStringC held = mappedAttributeName(name);
    // Any type at any index counts as a clash, so a text attribute also blocks a number of the
    // same name. The message quotes the name as the script wrote it.
    if (object->HasUserAttribute(Str2NXStr(held), NXOpen::NXObject::AttributeTypeAny, -1))
        throw cadExceptionC(mzComStringC("Attribute creation failed. An attribute with the given name + '") +
                            name + "' + already exists in '" + getName() + "'.");
    // The unmapped name is passed on because the write does the mapping itself. The proxy returned
    // is built from what NX holds after the write, not from the value passed in.
    const parameterNativeS native = writeAttributeAndReadBack(
        object, name, attributeTypeText(name, attributeType, kTraceFile), value,
        "attrOwner->GetUserAttribute(Str2NXStr(attributeName), NXOpen::NXObject::AttributeTypeAny, -1)");
    return ProxyPtrT<cadAttributeC>(new ParameterAttribute(ProxyPtrT<cadObjectC>(m_owner->featureProxy()),
                                                           native, static_cast<int32_t>(attributeClass)));
}

ProxyPtrT<cadAttributeC> FamilyFeatureDefinitionImplC::addAttribute(const mzComStringC&, uint32_t, int32_t,
                                                                    const mzComVariantC&) {
    // Refuses before looking at the arguments or the tag, so valid and invalid input end in the
    // same error.
    throw cadExceptionC(-1, mzComStringC("FamilyInstanceFeature"),
                        mzComStringC("Cannot add an attribute to a family instance feature"));
}

// --- the mix-in

FeatureDefinition::FeatureDefinition(tag_t ownerTag, tag_t featureTag) {
    // A feature skips the family question and is generic. A component is judged by its prototype,
    // and a tag without a live object is generic as well. The strategy receives this proxy while
    // it is still being built, so its constructor may keep the pointer but must not call through
    // it.
    NXOpen::TaggedObject* object = resolveTag(featureTag);
    bool family = false;
    if (!dynamic_cast<NXOpen::Features::Feature*>(object)) {
        if (NXOpen::Part* part = StrategyPart(object)) {
            logical isFamilyInstance = false;
            UF_CALL_FLAG_TEXT(UF_PART_is_family_instance(part->Tag(), &isFamilyInstance),
                              "UF_PART_is_family_instance(partTag, &isFamilyInstance)", 1);
            family = isFamilyInstance;
        }
    }
    if (family)
        m_impl = std::make_unique<FamilyFeatureDefinitionImplC>(this, ownerTag, featureTag);
    else
        m_impl = std::make_unique<GenericFeatureDefinitionImplC>(this, ownerTag, featureTag);
}

// Defined out of line, at a point where the strategy type is complete, as deleting it through the
// unique_ptr requires.
FeatureDefinition::~FeatureDefinition() = default;

tag_t FeatureDefinition::getNativeHandle(const ProxyPtrT<cadFeatureDefinitionC>& proxy) {
    // A null proxy and a proxy of another implementation both fail the cast and give 0, so callers
    // have to treat 0 as "not one of ours".
    auto* native = dynamic_cast<FeatureDefinition*>(proxy.get());
    return native ? native->getFeatureTag() : 0;
}

ProxyPtrT<cadScriptingRootC> FeatureDefinition::onGetScriptingRoot() {
    PRX_HANDLER(kTraceFile, "onGetScriptingRoot()", { return getNXScriptingRoot(); });
}

bool FeatureDefinition::onIsValid() {
    // The handlers from here on add just the PRX_HANDLER frame and the call text; a change in
    // behaviour belongs in the strategy, where the family variant can differ.
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}

mzComStringC FeatureDefinition::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_impl->getName(); });
}

mzComVariantArrayC FeatureDefinition::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(); });
}

ProxyPtrT<cadAttributeC> FeatureDefinition::onAddAttribute(mzComStringC name, uint32_t attributeClass,
                                                           int32_t attributeType, mzComVariantC value) {
    PRX_HANDLER(kTraceFile, "onAddAttribute(name, attributeClass, attributeType, value)",
                { return m_impl->addAttribute(name, attributeClass, attributeType, value); });
}

mzComStringC FeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()", { return m_impl->getFeatureType(); });
}

int32_t FeatureDefinition::onGetFeatureStatus() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureStatus()",
                { return m_impl->getFeatureStatus(); });
}

ProxyPtrT<cadModelRepresentationC> FeatureDefinition::onGetOwner() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetOwner()", { return m_impl->getOwner(); });
}

bool FeatureDefinition::onIsGrouped() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onIsGrouped()", { return m_impl->isGrouped(); });
}

mzComVariantArrayC FeatureDefinition::onGetGroupNames() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetGroupNames()", { return m_impl->getGroupNames(); });
}

bool FeatureDefinition::onIsPatterned() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onIsPatterned()", { return m_impl->isPatterned(); });
}

mzComVariantArrayC FeatureDefinition::onGetPatternNames() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetPatternNames()", { return m_impl->getPatternNames(); });
}

ProxyPtrT<cadFeatureDefinitionGeometryC> FeatureDefinition::onGetGeometry() {
    // Forwarded without PRX_HANDLER, like the three calls that follow, so what the strategy throws
    // leaves unchanged.
    return m_impl->getGeometry();
}

int32_t FeatureDefinition::addToProductInterface() {
    return m_impl->addToProductInterface();
}

int32_t FeatureDefinition::setReferenceSet(mzComStringC name) {
    return m_impl->setReferenceSet(name);
}

int32_t FeatureDefinition::setLayer(uint32_t layer) {
    return m_impl->setLayer(layer);
}

// --- the factory

namespace {

ProxyPtrT<cadFeatureDefinitionC> FromFeature(tag_t ownerTag, tag_t objectTag, tag_t featureTag) {
    // Without a feature the object's own tag is the only handle left, so the proxy keeps that one.
    // Once there is a feature tag it is used instead, even if it does not resolve to a feature.
    if (featureTag == 0)
        return ProxyPtrT<cadFeatureDefinitionC>(new UnknownFeatureDefinition(ownerTag, objectTag));
    auto* feature = resolveAs<NXOpen::Features::Feature>(featureTag);
    if (!feature) return ProxyPtrT<cadFeatureDefinitionC>(new UnknownFeatureDefinition(ownerTag, featureTag));
    const std::string type = feature->FeatureType().str();
    // Case is ignored, and the relative and absolute forms share a class: "Datum_Plane" and
    // "ABSOLUTE_DATUM_PLANE" both give a plane definition, while "BLOCK" matches nothing and ends
    // as unknown.
    auto is = [&](const char* a, const char* b) {
        return strcasecmp(type.c_str(), a) == 0 || strcasecmp(type.c_str(), b) == 0;
    };
    if (is("DATUM_PLANE", "ABSOLUTE_DATUM_PLANE"))
        return ProxyPtrT<cadFeatureDefinitionC>(new PlaneFeatureDefinition(ownerTag, featureTag));
    if (is("DATUM_AXIS", "ABSOLUTE_DATUM_AXIS"))
        return ProxyPtrT<cadFeatureDefinitionC>(new AxisFeatureDefinition(ownerTag, featureTag));
    if (is("DATUM_CSYS", "ABSOLUTE_DATUM_CSYS"))
        return ProxyPtrT<cadFeatureDefinitionC>(new CsysFeatureDefinition(ownerTag, featureTag));
    return ProxyPtrT<cadFeatureDefinitionC>(new UnknownFeatureDefinition(ownerTag, featureTag));
}

} // namespace

ProxyPtrT<cadFeatureDefinitionC> createFeatureDefinition(tag_t ownerTag, tag_t objectTag) {
    // Each branch returns a proxy, so an unexpected type leads to an unknown definition and not to
    // an empty answer. Whether the tag is usable shows later, through the proxy's own validity
    // call.
    const int type = typeOfTag(objectTag);
    switch (type) {
    case kTypeComponent:
    case -2:
        return ProxyPtrT<cadFeatureDefinitionC>(new ComponentFeatureDefinition(ownerTag, objectTag));
    case 3:
    case 5:
    case 6:
    case 9:
    case kTypeSolid:
    case 134: {
        // These objects are represented by the feature NX names for them, not by themselves. If NX
        // names none, the tag stays 0 and the proxy reports itself invalid, because resolveTag
        // turns 0 down.
        tag_t feature = 0;
        UF_MODL_ask_object_feat(objectTag, &feature);
        return ProxyPtrT<cadFeatureDefinitionC>(new UnknownFeatureDefinition(ownerTag, feature));
    }
    case kTypeDatumAxis:
    case kTypeDatumPlane: {
        // The type text sits on the feature, not on the datum object, so the feature is fetched
        // first. The object's tag goes along as the fallback for a datum without a feature.
        tag_t feature = 0;
        UF_MODL_ask_object_feat(objectTag, &feature);
        return FromFeature(ownerTag, objectTag, feature);
    }
    case kTypeFeature:
        // The object is the feature here, so one tag fills both roles.
        return FromFeature(ownerTag, objectTag, objectTag);
    default:
        return ProxyPtrT<cadFeatureDefinitionC>(new UnknownFeatureDefinition(ownerTag, objectTag));
    }
}

namespace {
ProxyPtrT<cadObjectC> CollectionOwner(tag_t owner, tag_t object) {
    // Widens the definition to a plain cadObjectC, the form in which a collection holds its owner.
    return ProxyPtrT<cadObjectC>(createFeatureDefinition(owner, object));
}
} // namespace

// A feature's collection names its feature definition as owner: the factory is handed to it here,
// where feature definitions exist.
ProxyPtrT<cadFeatureDefinitionGeometryC> createFeatureDefinitionGeometry(const tag_t& tag) {
    // Set on each call with the same function, and before the collection is made, so that a
    // collection from here has a factory when it needs its owner.
    NXFeatureDefinitionGeometryC::setOwnerFactory(&CollectionOwner);
    return ProxyPtrT<cadFeatureDefinitionGeometryC>(new NXFeatureDefinitionGeometryC(tag));
}

ProxyPtrT<cadModelRepresentationGeometryC> createModelRepresentationGeometry(const tag_t& tag) {
    // No owner factory is set on this path; it concerns the collections of features alone.
    return ProxyPtrT<cadModelRepresentationGeometryC>(new NXModelRepresentationGeometryC(tag));
}

} // namespace TviaCadProxies::RIVU
