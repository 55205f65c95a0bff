/*
 * Answers a script's questions about one component of an NX assembly and changes its reference
 * set. The proxy class holds a strategy object and forwards validity, name, referenced model,
 * representation name and position to it; the strategy keeps just the component's tag and resolves
 * it afresh for each answer. Feature status and referenced model both start from referencedPart,
 * which swaps a part family member for its template, but the status check closes a template it
 * opened while the model keeps it open. Setting the reference set bypasses the strategy and works
 * on the feature tag directly.
 */
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/features/prxFeatureMethods.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxNxObjects.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxComponentFeatureDefinition";
// Thrown by getRepresentationName and getPosition when the tag no longer resolves; the other
// lookups answer with a default instead.
constexpr char kNoModel[] = "Couldn't retrieve referenced model";

proxyAutoRegisterT<ComponentFeatureDefinition> g_registerComponent;

// Null when the tag names no live component, so callers test the result before using it.
NXOpen::Assemblies::Component* ComponentOf(tag_t tag) {
    return resolveAs<NXOpen::Assemblies::Component>(tag);
}

} // namespace

// --- the component strategy

bool ComponentFeatureDefinitionImplC::isValid() {
    NXOpen::Assemblies::Component* component = ComponentOf(m_component);
    return component && component->Parent() != nullptr;
}

mzComStringC ComponentFeatureDefinitionImplC::getName() {
    // The number is the index in the parent's child list plus one: the child at index 2 with
    // display name BRACKET gives "3: BRACKET". A dead tag, a root component or a child missing
    // from the list falls through to the last line. The number shifts when the order of the
    // children changes.
    NXOpen::Assemblies::Component* component = ComponentOf(m_component);
    NXOpen::Assemblies::Component* parent = component ? component->Parent() : nullptr;
    if (parent) {
        const std::vector<NXOpen::Assemblies::Component*> children = parent->GetChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == component)
                return mzComStringC::number(static_cast<int64_t>(i + 1), 10) + ": " +
                       NXStr2Str(component->DisplayName());
    }
    return mzComStringC("<unknown>");
}

mzComStringC ComponentFeatureDefinitionImplC::getFeatureType() {
    return mzComStringC("cadComponentFeatureDefinitionC");
}

tag_t ComponentFeatureDefinitionImplC::referencedPart(tag_t& opened) {
    // Cleared before the first return, so the caller can test it whatever path is taken.
    opened = 0;
    NXOpen::Assemblies::Component* component = ComponentOf(m_component);
    if (!component) return 0;
    NXOpen::Part* part = livePrototype(component);
    if (!part) return 0;
    logical isFamilyInstance = false;
    UF_CALL_FLAG_TEXT(UF_PART_is_family_instance(part->Tag(), &isFamilyInstance),
                      "UF_PART_is_family_instance(part->Tag(), &is_family_instance)", 1);
    // An ordinary part stands for itself; from here on the part is a family member and its
    // template is wanted.
    if (!isFamilyInstance) return part->Tag();
    tag_t templatePart = 0;
    const int loaded = loadPartFamilyTemplate(part->Tag(), templatePart);
    // With 2 or more, or without a template tag, the member's own part serves as the fallback and
    // opened stays 0, so the caller closes nothing.
    if (loaded >= 2 || templatePart == 0) return part->Tag();
    // Just the result 1 marks a template this call opened. With 0 the template is returned but not
    // reported, because closing it would take it from whoever had it open.
    if (loaded == 1) opened = templatePart;
    return templatePart;
}

// A template this opened stays open: the definition stands on it.
cadModelDefinitionC* ComponentFeatureDefinitionImplC::getReferencedModel() {
    tag_t opened = 0;
    const tag_t part = referencedPart(opened);
    // The caller takes over the new object.
    return part != 0 ? new ModelDefinition(part) : nullptr;
}

// An ordinary part goes by its display name. A family member goes by its entry in column 1 of the
// family table, found with the member's index. Unlike referencedPart, this does not fall back when
// the template fails to load: it throws.
mzComStringC ComponentFeatureDefinitionImplC::getRepresentationName() {
    NXOpen::Assemblies::Component* component = ComponentOf(m_component);
    if (!component) throw cadExceptionC(mzComStringC(kNoModel));
    mzComStringC result;
    NXOpen::Part* part = livePrototype(component);
    logical isFamilyInstance = false;
    if (part) UF_PART_is_family_instance(part->Tag(), &isFamilyInstance);
    if (part && isFamilyInstance) {
        tag_t instance = 0;
        UF_PART_ask_family_instance(part->Tag(), &instance);
        tag_t templatePart = 0;
        const int loaded = loadPartFamilyTemplate(part->Tag(), templatePart);
        if (loaded > 1) throw cadExceptionC(mzComStringC("Failed To Load Part Template"));
        tag_t familyTag = 0;
        // Starts below zero so that an index NX did not fill in fails the test below and the
        // display name is used.
        int member_index = -1;
        UF_CALL_FLAG_TEXT(UF_FAM_ask_instance_data(instance, &familyTag, &member_index),
                          "UF_FAM_ask_instance_data(instanceTag, &familyTag, &member_index)", 1);
        if (familyTag != 0 && member_index >= 0) {
            // Zeroed first: if nothing is filled in, the count is 0 and the array null, and the
            // name stays empty.
            UF_FAM_member_data_t memberData{};
            UF_CALL_FLAG_TEXT(UF_FAM_ask_member_column_data(familyTag, 1, &memberData),
                              "UF_FAM_ask_member_column_data( familyTag, 1, &memberData)", 1);
            // A column shorter than the member's index names nothing.
            if (member_index < memberData.value_count && memberData.values)
                result = mzComStringC::fromUtf8(memberData.values[member_index]);
            // Must follow the reading of the name, since the column's strings belong to this data.
            UF_FAM_free_member_data(&memberData);
        } else {
            result = NXStr2Str(component->DisplayName());
        }
        // A template opened for this question is closed again, whichever way the name was found.
        if (loaded == 1) UF_PART_close(templatePart, 1, 1);
    } else {
        result = NXStr2Str(component->DisplayName());
    }
    // Catches a column too short for the member as well as an empty display name. With 5 values
    // the valid indexes are 0 to 4, so index 5 leaves the result empty and ends here.
    if (result.length() == 0) throw cadExceptionC(mzComStringC("Couldn't retrieve referenced model name"));
    return result;
}

matrixC4x4<double> ComponentFeatureDefinitionImplC::getPosition() {
    NXOpen::Assemblies::Component* component = ComponentOf(m_component);
    if (!component) throw cadExceptionC(mzComStringC(kNoModel));
    NXOpen::Point3d origin(0, 0, 0);
    NXOpen::Matrix3x3 r{0, 0, 0, 0, 0, 0, 0, 0, 0};
    component->GetPosition(&origin, &r);
    // With unrotated axes and the origin at (10, 20, 30), elements 0, 5, 10 and 15 are 1 and
    // elements 12 to 14 are 10, 20, 30. The datum coordinate system's onGetPosition uses the
    // transposed layout, with the origin at 3, 7 and 11, so the two arrays must not be mixed.
    const double values[16] = {r.Xx, r.Xy, r.Xz, 0, r.Yx,     r.Yy,     r.Yz,     0,
                               r.Zx, r.Zy, r.Zz, 0, origin.X, origin.Y, origin.Z, 1};
    matrixC4x4<double> position;
    for (int i = 0; i < 16; ++i)
        position.m[i] = values[i];
    return position;
}

// --- the component

ComponentFeatureDefinition::ComponentFeatureDefinition(tag_t ownerTag, tag_t componentTag)
    : featureDefinitionProxyT(ownerTag, componentTag) {
    // Both branches set m_component, which the handlers use without a null test. Neither class
    // overrides anything, so the choice does not alter the answers.
    if (isGenericStrategy())
        m_component = std::make_unique<GenericComponentFeatureDefinitionImplC>(this, componentTag);
    else
        m_component = std::make_unique<FamilyComponentFeatureDefinitionImplC>(this, componentTag);
}

ComponentFeatureDefinition::~ComponentFeatureDefinition() = default;

const proxyTypeDescriptorC* ComponentFeatureDefinition::staticTypeInfo() {
    return featureDefinitionDescriptor<ComponentFeatureDefinition, cadComponentFeatureDefinitionC>(
        "ComponentFeatureDefinition");
}

mzStatus ComponentFeatureDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return featureDefinitionQuery<cadComponentFeatureDefinitionImplT<cadComponentFeatureDefinitionC>>(
        this, "ComponentFeatureDefinition", id, out);
}

bool ComponentFeatureDefinition::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_component->isValid(); });
}

mzComStringC ComponentFeatureDefinition::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_component->getName(); });
}

mzComStringC ComponentFeatureDefinition::onGetFeatureType() {
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureType()",
                { return m_component->getFeatureType(); });
}

// A component whose referenced model is missing or invalid failed, unless it is suppressed.
int32_t ComponentFeatureDefinition::onGetFeatureStatus() {
    // A suppressed component returns before the lookup, so no template is loaded for it. The
    // temporary model definition is released at the end of its own statement, before the template
    // it stands on is closed; keep that order.
    PRX_HANDLER(kTraceFile, "FeatureDefinition::onGetFeatureStatus()", {
        const cachedProxyConstantsS& c = cachedProxyConstants();
        int32_t status = m_impl->getFeatureStatus();
        if (status & c.featureStatus_SUPPRESSED) return status;
        // The referenced model is only looked at: a template opened for it is closed again.
        tag_t opened = 0;
        const tag_t referenced = m_component->referencedPart(opened);
        const bool valid =
            referenced != 0 && ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(referenced))->IsValid();
        if (opened != 0) UF_PART_close(opened, 1, 1);
        if (!valid) {
            // Just these three bits change and the rest of the status is kept: a status of
            // REGENERATED alone becomes FAILED with INCOMPLETE.
            status &= ~c.featureStatus_REGENERATED;
            status |= c.featureStatus_FAILED | c.featureStatus_INCOMPLETE;
        }
        return status;
    });
}

ProxyPtrT<cadModelRepresentationC> ComponentFeatureDefinition::onGetOwner() {
    PRX_HANDLER(kTraceFile, "ComponentFeatureDefinition::onGetOwner()",
                { return FeatureDefinition::onGetOwner(); });
}

mzComVariantArrayC ComponentFeatureDefinition::onGetPatternNames() {
    PRX_HANDLER(kTraceFile, "ComponentFeatureDefinition::onGetPatternNames()",
                { return FeatureDefinition::onGetPatternNames(); });
}

ProxyPtrT<cadModelDefinitionC> ComponentFeatureDefinition::onGetReferencedModel() {
    // The strategy returns a bare pointer to a new object, and this smart pointer becomes its
    // holder; without a referenced part it wraps null.
    return ProxyPtrT<cadModelDefinitionC>(m_component->getReferencedModel());
}

mzComStringC ComponentFeatureDefinition::onGetRepresentationName() {
    PRX_HANDLER(kTraceFile, "onGetRepresentationName()", { return m_component->getRepresentationName(); });
}

matrixC4x4<double> ComponentFeatureDefinition::onGetPosition() {
    PRX_HANDLER(kTraceFile, "onGetPosition()", { return m_component->getPosition(); });
}

int32_t ComponentFeatureDefinition::addToProductInterface() {
    // Refused whatever state the component is in.
    throw cadExceptionC(mzComStringC("Invalid Operation"));
}

int32_t ComponentFeatureDefinition::setReferenceSet(mzComStringC name) {
    NXOpen::Assemblies::Component* component = ComponentOf(getFeatureTag());
    if (!component) return 1;
    NXOpen::Part* work = workPart();
    NXOpen::Assemblies::ComponentAssembly* assembly = nullptr;
    // The work part's assembly makes the change. Without a work part, the assembly of the part
    // that directly owns the component is used.
    if (work) {
        assembly = work->ComponentAssembly();
    } else if (NXOpen::Assemblies::Component* owner = component->DirectOwner()) {
        // The owner is itself a component, so its prototype supplies the part; if that is not
        // loaded, assembly stays null and the method answers 1.
        if (NXOpen::BasePart* ownerPart = owner->Prototype()) assembly = ownerPart->ComponentAssembly();
    }
    if (!assembly) return 1;
    // The empty set has its own NX call and returns here, so its name never reaches the
    // replacement below.
    if (name.compare(NXStr2Str(component->EmptyPartRefsetName()), 0) == 0) {
        assembly->SetEmptyRefset(component);
        return 0;
    }
    // The error list belongs to the caller and is deleted on both ways out. A null or empty list
    // counts as success.
    NXOpen::ErrorList* errors = assembly->ReplaceReferenceSetInOwners(Str2NXStr(name), {component});
    if (errors && errors->Length() > 0) {
        // The message quotes the first error and is built while the list still exists.
        const mzComStringC text = mzComStringC("Unable to set the Reference Set of component '") +
                                  NXStr2Str(component->DisplayName()) + "' to '" + name + "'. " +
                                  NXStr2Str(errors->GetErrorInfo(0).description);
        // Deleted before the error is raised, because raising is relied on to leave the method and
        // the delete below is then not reached.
        delete errors;
        raiseExecuteError(text, mzComStringC("SetReferenceSet"), 1);
    }
    delete errors;
    return 0;
}

} // namespace TviaCadProxies::RIVU
