#include "plugin/proxy/core/prxModelRepresentation.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxNxObjects.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxModelRepresentation";
constexpr char kNotValid[] = "Representation Handle Is Not Valid.";
constexpr char kCallFailedNotValid[] = "Call Failed. Representation Handle Is Not Valid.";
constexpr char kNoMemberName[] = "Couldn't Retrieve Family Table Member Name";
constexpr char kNoTemplate[] = "Failed To Load Part Template";

proxyAutoRegisterT<ModelRepresentation> g_registerModelRepresentation;

// The family and member index NX reports for an unloaded family instance; the family stays null
// for any other tag.
// Asked of every tag that is no live object, so a failure is only traced.
tag_t FamilyOfInstance(tag_t tag, int* memberIndex) {
    tag_t family = 0;
    int index = -1;
    UF_CALL_FLAG(UF_FAM_ask_instance_data(tag, &family, &index), 0);
    if (memberIndex) *memberIndex = index;
    return family;
}

// A family instance NX knows while its part is not loaded.
bool IsUnloadedInstance(tag_t tag) {
    tag_t family = 0;
    int index = -1;
    return UF_FAM_ask_instance_data(tag, &family, &index) == 0 && family != 0;
}

// Closes a template that a query opened.
void CloseOpenedTemplate(int loaded, tag_t templatePart) {
    if (loaded == 1 && templatePart != 0) UF_CALL(UF_PART_close(templatePart, 1, 1));
}

int32_t Types(int32_t first) {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    return first | c.representationType_SOLID | c.representationType_STATIC;
}

} // namespace

mzComStringC representationName(const mzComStringC& member, const mzComStringC& levelOfDetail,
                                const mzComStringC& view) {
    if (const ProxyPtrT<cadScriptingRootC> root = getNXScriptingRoot())
        return root->CreateRepresentationName(member, levelOfDetail, view);
    const bool lod = levelOfDetail.length() > 0, named = view.length() > 0;
    if (lod && named) return member + "|" + view + "|<" + levelOfDetail + ">";
    if (lod) return member + "<" + levelOfDetail + ">";
    if (named) return member + "|" + view + "|";
    return member;
}

// --- strategies

bool ModelRepresentationImplC::isValid() {
    if (resolveAs<NXOpen::NXObject>(m_handle)) return true;
    return m_handle != 0 && FamilyOfInstance(m_handle, nullptr) != 0;
}

mzComStringC ModelRepresentationImplC::getLevelOfDetailName() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    return {};
}

mzComStringC ModelRepresentationImplC::getViewName() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    return {};
}

ProxyPtrT<cadAttributeC> NX3dModelRepresentationImplC::addAttribute(const mzComStringC&, uint32_t, int32_t,
                                                                    const mzComVariantC&) {
    throw cadExceptionC(mzComStringC("Invalid Operation"));
}

// GenericModelRepresentationImplC::addAttribute is in prxAttributeLists.cpp.

ProxyPtrT<cadModelDefinitionC> GenericModelRepresentationImplC::getOwner() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(m_handle));
}

mzComStringC GenericModelRepresentationImplC::getFamilyTableMemberName() {
    NXOpen::NXObject* object = resolveAs<NXOpen::NXObject>(m_handle);
    if (!object) throw cadExceptionC(mzComStringC(kNoMemberName));
    if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object))
        return NXStr2Str(component->DisplayName());
    if (auto* part = dynamic_cast<NXOpen::Part*>(object)) return NXStr2Str(part->Leaf());
    return NXStr2Str(object->JournalIdentifier());
}

int32_t GenericModelRepresentationImplC::getRepresentationType() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    return Types(cachedProxyConstants().representationType_GENERIC);
}

ProxyPtrT<cadAttributeC> FamilyModelRepresentationImplC::addAttribute(const mzComStringC&, uint32_t, int32_t,
                                                                      const mzComVariantC&) {
    throw cadExceptionC(mzComStringC("Invalid Operation. Cannot add attribute to a family instance."));
}

ProxyPtrT<cadModelDefinitionC> FamilyModelRepresentationImplC::getOwner() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    logical isInstance = false;
    UF_PART_is_family_instance(m_handle, &isInstance);
    tag_t owner = 0;
    if (isInstance) {
        tag_t instance = 0;
        UF_PART_ask_family_instance(m_handle, &instance);
        tag_t family = 0;
        int index = -1;
        UF_CALL(UF_FAM_ask_instance_data(instance, &family, &index));
        if (family == 0) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
        tag_t templatePart = 0;
        loadPartFamilyTemplate(m_handle, templatePart);
        if (templatePart != 0)
            UF_CALL(UF_OBJ_ask_owning_part(family, &owner));
        else
            UF_CALL(UF_OBJ_ask_owning_part(m_handle, &owner));
    } else {
        UF_CALL(UF_OBJ_ask_owning_part(m_handle, &owner));
    }
    return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(owner));
}

mzComStringC FamilyModelRepresentationImplC::getFamilyTableMemberName() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kCallFailedNotValid));
    if (NXOpen::NXObject* object = resolveAs<NXOpen::NXObject>(m_handle)) {
        if (auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object))
            return NXStr2Str(component->DisplayName());
        return NXStr2Str(object->JournalIdentifier());
    }
    tag_t templatePart = 0;
    const int loaded = loadPartFamilyTemplate(m_handle, templatePart);
    if (loaded >= 2) throw cadExceptionC(mzComStringC(kNoTemplate));
    int index = -1;
    const tag_t family = FamilyOfInstance(m_handle, &index);
    bool named = false;
    mzComStringC name;
    if (family != 0 && index >= 0) {
        UF_FAM_member_data_t column{};
        UF_CALL(UF_FAM_ask_member_column_data(family, 1, &column));
        if (index < column.value_count && column.values) {
            name = mzComStringC::fromUtf8(column.values[index]);
            named = true;
        }
        UF_FAM_free_member_data(&column);
    }
    CloseOpenedTemplate(loaded, templatePart);
    if (!named) throw cadExceptionC(mzComStringC(kNoMemberName));
    return name;
}

int32_t FamilyModelRepresentationImplC::getRepresentationType() {
    if (!isValid()) throw cadExceptionC(mzComStringC(kNotValid));
    logical isTemplate = false;
    UF_CALL(UF_PART_is_family_template(m_handle, &isTemplate));
    const cachedProxyConstantsS& c = cachedProxyConstants();
    return Types(isTemplate ? c.representationType_GENERIC : c.representationType_FAMILYINSTANCE);
}

// --- the representation

ModelRepresentation::ModelRepresentation(tag_t tag) {
    NXOpen::TaggedObject* object = resolveTag(tag);
    auto* component = dynamic_cast<NXOpen::Assemblies::Component*>(object);
    auto* basePart = dynamic_cast<NXOpen::BasePart*>(object);
    auto* nxObject = dynamic_cast<NXOpen::NXObject*>(object);
    NXOpen::BasePart* part = nullptr;
    bool unloadedMember = false;
    int loaded = 0;
    tag_t templatePart = 0;
    if (basePart) {
        part = basePart;
    } else if (component) {
        part = component->Prototype();
    } else if (nxObject) {
        part = nxObject->OwningPart();
    } else if (tag != 0 && IsUnloadedInstance(tag)) {
        // An unloaded member: its template decides whether NX can name it, and it is a family
        // member whatever the template is.
        loaded = loadPartFamilyTemplate(tag, templatePart);
        if (loaded >= 2) throw cadExceptionC(mzComStringC(kNoTemplate));
        unloadedMember = true;
    }
    logical isInstance = false, isTemplate = false;
    if (part) {
        UF_CALL(UF_PART_is_family_instance(part->Tag(), &isInstance));
        UF_CALL(UF_PART_is_family_template(part->Tag(), &isTemplate));
    }
    if (isInstance || unloadedMember)
        m_impl = std::make_unique<FamilyModelRepresentationImplC>(this, tag);
    else
        m_impl = std::make_unique<GenericModelRepresentationImplC>(this, tag);
    CloseOpenedTemplate(loaded, templatePart);
}

ModelRepresentation::~ModelRepresentation() = default;

bool ModelRepresentation::isFamilyMember() const {
    return dynamic_cast<const FamilyModelRepresentationImplC*>(m_impl.get()) != nullptr;
}

const proxyTypeDescriptorC* ModelRepresentation::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadModelRepresentationC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "ModelRepresentation", &proxyCastT<ModelRepresentation>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus ModelRepresentation::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kOwn{"ModelRepresentation"};
    if (id == kOwn) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadModelRepresentationImplT<cadModelRepresentationC>::queryInterface(id, out);
}

ProxyPtrT<cadScriptingRootC> ModelRepresentation::onGetScriptingRoot() {
    return getNXScriptingRoot();
}

bool ModelRepresentation::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}

mzComStringC ModelRepresentation::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", {
        const mzComStringC view = GetViewName();
        const mzComStringC levelOfDetail = GetLevelOfDetailName();
        const mzComStringC member = GetFamilyTableMemberName();
        return representationName(member, levelOfDetail, view);
    });
}

mzComVariantArrayC ModelRepresentation::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(0, 0, 0); });
}

mzComVariantArrayC ModelRepresentation::onGetAttributesFilteredByFlags(int32_t iRequiredFlags,
                                                                       int32_t iExcludedFlags,
                                                                       int32_t iAtLeastOneFlags) {
    PRX_HANDLER(kTraceFile,
                "onGetAttributesFilteredByFlags(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags)",
                { return m_impl->getAttributes(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags); });
}

mzComVariantArrayC ModelRepresentation::onGetAttributesFilteredByName(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onGetAttributesFilteredByName(name)",
                { return m_impl->getAttributesFilteredByName(name); });
}

ProxyPtrT<cadAttributeC> ModelRepresentation::onAddAttribute(mzComStringC name, uint32_t attributeClass,
                                                             int32_t attributeType, mzComVariantC value) {
    PRX_HANDLER(kTraceFile, "onAddAttribute(name, attributeClass, attributeType, value)",
                { return m_impl->addAttribute(name, attributeClass, attributeType, value); });
}

ProxyPtrT<cadModelDefinitionC> ModelRepresentation::onGetOwner() {
    PRX_HANDLER(kTraceFile, "onGetOwner()", { return m_impl->getOwner(); });
}

mzComStringC ModelRepresentation::onGetFamilyTableMemberName() {
    PRX_HANDLER(kTraceFile, "onGetFamilyTableMemberName()", { return m_impl->getFamilyTableMemberName(); });
}

mzComStringC ModelRepresentation::onGetLevelOfDetailName() {
    PRX_HANDLER(kTraceFile, "onGetLevelOfDetailName()", { return m_impl->getLevelOfDetailName(); });
}

mzComStringC ModelRepresentation::onGetViewName() {
    PRX_HANDLER(kTraceFile, "onGetViewName()", { return m_impl->getViewName(); });
}

int32_t ModelRepresentation::onGetRepresentationType() {
    PRX_HANDLER(kTraceFile, "onGetRepresentationType()", { return m_impl->getRepresentationType(); });
}

mzComVariantArrayC ModelRepresentation::onGetFeatures() {
    PRX_HANDLER(kTraceFile, "onGetFeatures()", { return m_impl->getFeatures(); });
}
ProxyPtrT<cadFeatureDefinitionC> ModelRepresentation::onGetFeatureByName(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onGetFeatureByName(name)", { return m_impl->getFeatureByName(name); });
}
mzComVariantArrayC ModelRepresentation::onGetComponents() {
    PRX_HANDLER(kTraceFile, "onGetComponents()", { return m_impl->getComponents(); });
}
mzComVariantArrayC ModelRepresentation::onSearchComponents(ProxyPtrT<cadSelectionC> selection,
                                                           ProxyPtrT<cadModelRepresentationC> target,
                                                           int32_t depth, mzIDispatchC) {
    PRX_HANDLER(kTraceFile, "onSearchComponents(selection, target, depth, extra)",
                { return searchComponents(*this, selection, target, depth); });
}
bool ModelRepresentation::onIsGroupExisting(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onIsGroupExisting(name)", { return m_impl->isGroupExisting(name); });
}
int32_t ModelRepresentation::onCreateGroup(mzComStringC name, mzComVariantArrayC features) {
    PRX_HANDLER(kTraceFile, "onCreateGroup(name, features)", { return m_impl->createGroup(name, features); });
}
int32_t ModelRepresentation::onDestroyGroup(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onDestroyGroup(name)", { return m_impl->destroyGroup(name); });
}
bool ModelRepresentation::onCanExportToFormat(mzComStringC format) {
    PRX_HANDLER(kTraceFile, "onCanExportToFormat(format)", { return m_impl->canExportToFormat(format); });
}
int32_t ModelRepresentation::onExportToFile(mzComStringC filename, mzComStringC format,
                                            mzIDispatchC parameters) {
    PRX_HANDLER(kTraceFile, "onExportToFile(filename, format, parameters)",
                { return m_impl->exportToFile(filename, format, parameters); });
}
int32_t ModelRepresentation::onExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                                             mzComVariantArrayC paramsArray) {
    PRX_HANDLER(kTraceFile, "onExportToFiles(fileNames, format, paramsArray)",
                { return m_impl->exportToFiles(fileNames, format, paramsArray); });
}
int32_t ModelRepresentation::onRegenerate() {
    PRX_HANDLER(kTraceFile, "onRegenerate()", { return m_impl->regenerate(); });
}
ProxyPtrT<cadCsysFeatureDefinitionC> ModelRepresentation::onCreateAbsoluteCsys(mzComStringC name,
                                                                               matrixC4x4<double> position) {
    PRX_HANDLER(kTraceFile, "onCreateAbsoluteCsys(name, position)",
                { return m_impl->createAbsoluteCsys(name, position); });
}
ProxyPtrT<cadPlaneFeatureDefinitionC>
ModelRepresentation::onCreateAbsolutePlane(mzComStringC name, matrixC4x4<double> position) {
    PRX_HANDLER(kTraceFile, "onCreateAbsolutePlane(name, position)",
                { return m_impl->createAbsolutePlane(name, position); });
}
ProxyPtrT<cadAxisFeatureDefinitionC> ModelRepresentation::onCreateAbsoluteAxis(mzComStringC name,
                                                                               vectorC3d<double> pPoint,
                                                                               vectorC3d<double> pDirection) {
    PRX_HANDLER(kTraceFile, "onCreateAbsoluteAxis(name, pPoint, pDirection)",
                { return m_impl->createAbsoluteAxis(name, pPoint, pDirection); });
}
ProxyPtrT<cadPlaneFeatureDefinitionC>
ModelRepresentation::onCreateCsysOffsetPlane(mzComStringC name, ProxyPtrT<cadCsysFeatureDefinitionC> csys,
                                             int32_t axisNr, double offset) {
    PRX_HANDLER(kTraceFile, "onCreateCsysOffsetPlane(name, csysFeatureDefinition, axisNr, offset)",
                { return m_impl->createCsysOffsetPlane(name, csys, axisNr, offset); });
}
ProxyPtrT<cadModelRepresentationGeometryC> ModelRepresentation::onGetGeometry() {
    PRX_HANDLER(kTraceFile, "onGetGeometry()", { return createModelRepresentationGeometry(tag()); });
}

} // namespace TviaCadProxies::RIVU
