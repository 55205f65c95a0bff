// The NX model representation: the script's face of one concrete shape of an NX model (a part, a
// component, another object standing for a shape, or a member of a part family whose part is not
// loaded), held by one tag that every operation resolves again. What differs between ordinary
// parts and family members lives in a strategy chosen once, when the representation is made.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxAttributeLists.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace NXOpen {
class BasePart;
}

namespace TviaCadProxies::RIVU {

class ModelRepresentation;

// Identity of every representation: validity and the level-of-detail and view names (none here).
class ModelRepresentationImplC {
public:
    ModelRepresentationImplC(ModelRepresentation* owner, tag_t handle) : m_owner(owner), m_handle(handle) {}
    virtual ~ModelRepresentationImplC() = default;
    // The handle is a live NX object, or a family instance NX knows while its part is not loaded.
    virtual bool isValid();
    virtual mzComVariantArrayC getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                             int32_t atLeastOneFlags) = 0;
    virtual mzComVariantArrayC getAttributesFilteredByName(const mzComStringC& name) = 0;
    virtual ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                                  int32_t attributeType, const mzComVariantC& value) = 0;
    virtual ProxyPtrT<cadModelDefinitionC> getOwner() = 0;
    virtual mzComStringC getFamilyTableMemberName() = 0;
    virtual mzComStringC getLevelOfDetailName();
    virtual mzComStringC getViewName();
    virtual int32_t getRepresentationType() = 0;

    tag_t handle() const { return m_handle; }
    // The mass properties, fetched from NX once; 0 on success.
    int FetchPhysicalAttributes() { return m_physical.fetch(m_handle); }

protected:
    ModelRepresentation* m_owner; // not counted: the representation owns this object
    tag_t m_handle;
    physicalPropertyCacheS m_physical;
};

// The 3D part's representations.
class NX3dModelRepresentationImplC : public ModelRepresentationImplC {
public:
    using ModelRepresentationImplC::ModelRepresentationImplC;
    mzComVariantArrayC getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                     int32_t atLeastOneFlags) override;
    mzComVariantArrayC getAttributesFilteredByName(const mzComStringC& name) override;
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;

    // Export to files (prxRepresentationExport.cpp).
    virtual bool canExportToFormat(const mzComStringC& format);
    virtual int32_t exportToFile(const mzComStringC& fileName, const mzComStringC& format,
                                 const mzIDispatchC& parameters);
    virtual int32_t exportToFiles(const mzComVariantArrayC& fileNames, const mzComVariantArrayC& formats,
                                  const mzComVariantArrayC& parameters);

    // Structure (prxRepresentationStructure.cpp).
    virtual bool isGroupExisting(const mzComStringC& name);
    virtual int32_t createGroup(const mzComStringC& name, const mzComVariantArrayC& features) = 0;
    virtual int32_t destroyGroup(const mzComStringC& name) = 0;
    virtual mzComVariantArrayC getFeatures();
    virtual ProxyPtrT<cadFeatureDefinitionC> getFeatureByName(const mzComStringC& name);
    virtual mzComVariantArrayC getComponents();
    virtual int32_t regenerate();
    virtual ProxyPtrT<cadCsysFeatureDefinitionC> createAbsoluteCsys(const mzComStringC& name,
                                                                    const matrixC4x4<double>& position) = 0;
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC> createAbsolutePlane(const mzComStringC& name,
                                                                      const matrixC4x4<double>& position) = 0;
    virtual ProxyPtrT<cadAxisFeatureDefinitionC> createAbsoluteAxis(const mzComStringC& name,
                                                                    const vectorC3d<double>& point,
                                                                    const vectorC3d<double>& direction) = 0;
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC>
    createCsysOffsetPlane(const mzComStringC& name, const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                          int32_t axisNr, double offset) = 0;

protected:
    // The part the handle stands for: itself, a component's loaded part, an object's owning part.
    NXOpen::BasePart* part() const;
    tag_t ownPartTag() const;
};

// A part, component or object that is no family instance.
class GenericModelRepresentationImplC : public NX3dModelRepresentationImplC {
public:
    using NX3dModelRepresentationImplC::NX3dModelRepresentationImplC;
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;
    ProxyPtrT<cadModelDefinitionC> getOwner() override;
    mzComStringC getFamilyTableMemberName() override;
    int32_t getRepresentationType() override;
    int32_t createGroup(const mzComStringC& name, const mzComVariantArrayC& features) override;
    int32_t destroyGroup(const mzComStringC& name) override;
    ProxyPtrT<cadCsysFeatureDefinitionC> createAbsoluteCsys(const mzComStringC& name,
                                                            const matrixC4x4<double>& position) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC> createAbsolutePlane(const mzComStringC& name,
                                                              const matrixC4x4<double>& position) override;
    ProxyPtrT<cadAxisFeatureDefinitionC> createAbsoluteAxis(const mzComStringC& name,
                                                            const vectorC3d<double>& point,
                                                            const vectorC3d<double>& direction) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC>
    createCsysOffsetPlane(const mzComStringC& name, const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                          int32_t axisNr, double offset) override;
};

// A member of a part family: its part, a component of it, or its family instance while the part is
// not loaded.
class FamilyModelRepresentationImplC : public NX3dModelRepresentationImplC {
public:
    using NX3dModelRepresentationImplC::NX3dModelRepresentationImplC;
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;
    ProxyPtrT<cadModelDefinitionC> getOwner() override;
    mzComStringC getFamilyTableMemberName() override;
    int32_t getRepresentationType() override;
    int32_t createGroup(const mzComStringC& name, const mzComVariantArrayC& features) override;
    int32_t destroyGroup(const mzComStringC& name) override;
    ProxyPtrT<cadCsysFeatureDefinitionC> createAbsoluteCsys(const mzComStringC& name,
                                                            const matrixC4x4<double>& position) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC> createAbsolutePlane(const mzComStringC& name,
                                                              const matrixC4x4<double>& position) override;
    ProxyPtrT<cadAxisFeatureDefinitionC> createAbsoluteAxis(const mzComStringC& name,
                                                            const vectorC3d<double>& point,
                                                            const vectorC3d<double>& direction) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC>
    createCsysOffsetPlane(const mzComStringC& name, const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                          int32_t axisNr, double offset) override;
};

class ModelRepresentation : public cadModelRepresentationImplT<cadModelRepresentationC> {
public:
    // Chooses the strategy by the family state of the tag's part. An unloaded family instance whose
    // template cannot be opened raises "Failed To Load Part Template".
    explicit ModelRepresentation(tag_t tag);
    ~ModelRepresentation() override;
    tag_t tag() const { return m_impl->handle(); }
    // Whether the family strategy was chosen (for tests and the attribute lists).
    bool isFamilyMember() const;

    // "ModelRepresentation" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    CAD_OBJECT_HANDLERS
    mzComVariantArrayC onGetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                      int32_t iAtLeastOneFlags) override;
    mzComVariantArrayC onGetAttributesFilteredByName(mzComStringC name) override;
    using cadModelRepresentationImplT<cadModelRepresentationC>::onAddAttribute;
    ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC name, uint32_t attributeClass, int32_t attributeType,
                                            mzComVariantC value) override;
    ProxyPtrT<cadModelDefinitionC> onGetOwner() override;
    mzComVariantArrayC onGetFeatures() override;
    ProxyPtrT<cadFeatureDefinitionC> onGetFeatureByName(mzComStringC name) override;
    mzComVariantArrayC onGetComponents() override;
    mzComStringC onGetFamilyTableMemberName() override;
    mzComStringC onGetLevelOfDetailName() override;
    mzComStringC onGetViewName() override;
    int32_t onGetRepresentationType() override;
    bool onIsGroupExisting(mzComStringC name) override;
    int32_t onCreateGroup(mzComStringC name, mzComVariantArrayC features) override;
    int32_t onDestroyGroup(mzComStringC name) override;
    bool onCanExportToFormat(mzComStringC format) override;
    int32_t onExportToFile(mzComStringC filename, mzComStringC format, mzIDispatchC parameters) override;
    int32_t onExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                            mzComVariantArrayC paramsArray) override;
    int32_t onRegenerate() override;
    ProxyPtrT<cadCsysFeatureDefinitionC> onCreateAbsoluteCsys(mzComStringC name,
                                                              matrixC4x4<double> position) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC> onCreateAbsolutePlane(mzComStringC name,
                                                                matrixC4x4<double> position) override;
    ProxyPtrT<cadAxisFeatureDefinitionC> onCreateAbsoluteAxis(mzComStringC name, vectorC3d<double> pPoint,
                                                              vectorC3d<double> pDirection) override;
    ProxyPtrT<cadPlaneFeatureDefinitionC>
    onCreateCsysOffsetPlane(mzComStringC name, ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                            int32_t axisNr, double offset) override;
    ProxyPtrT<cadModelRepresentationGeometryC> onGetGeometry() override;
    mzComVariantArrayC onSearchComponents(ProxyPtrT<cadSelectionC> selection,
                                          ProxyPtrT<cadModelRepresentationC> target, int32_t depth,
                                          mzIDispatchC extra) override;

private:
    std::unique_ptr<NX3dModelRepresentationImplC> m_impl; // every strategy is a 3D part's
};

// The selections of the components below the start (the selection's component, else the
// representation) that are representations of the target: its model's name and its member name
// match. Depth 0 looks at the start's own components, each level more one level deeper; a
// negative depth searches the whole tree. Paths begin with "/" and grow by a component's name and
// "/" per level. Works through the proxy interfaces alone.
mzComVariantArrayC searchComponents(cadModelRepresentationC& self, const ProxyPtrT<cadSelectionC>& selection,
                                    const ProxyPtrT<cadModelRepresentationC>& target, int32_t depth);

// The name a representation shows: the member name, "|" view "|" and "<" level of detail ">" as the
// scripting root builds it (the same rule when no root is registered).
mzComStringC representationName(const mzComStringC& member, const mzComStringC& levelOfDetail,
                                const mzComStringC& view);

} // namespace TviaCadProxies::RIVU
