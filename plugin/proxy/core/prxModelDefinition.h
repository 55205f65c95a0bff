// The NX model definition: the script's face of one NX model of a document (a part, an assembly,
// a part family's template, or the component a document stands for), held by one tag that every
// operation resolves again. A strategy object does the work.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxAttributeLists.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace TviaCadProxies::RIVU {

class ModelDefinition;

// What every NX model has: validity, name, document, type, the default representation's name and
// the filtered representations. The physical properties are cached here once read.
class ModelDefinitionImplC {
public:
    ModelDefinitionImplC(ModelDefinition* owner, tag_t handle) : m_owner(owner), m_handle(handle) {}
    virtual ~ModelDefinitionImplC() = default;
    virtual bool isValid();
    virtual mzComStringC getName();
    virtual mzComVariantArrayC getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                             int32_t atLeastOneFlags) = 0;
    virtual mzComVariantArrayC getAttributesFilteredByName(const mzComStringC& name) = 0;
    virtual ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                                  int32_t attributeType, const mzComVariantC& value) = 0;
    virtual ProxyPtrT<cadDocumentC> getDocument();
    virtual int32_t getModelType();
    virtual mzComStringC getDefaultRepresentationName();
    virtual ProxyPtrT<cadModelRepresentationC> getRepresentationByName(const mzComStringC& name) = 0;
    virtual mzComVariantArrayC getRepresentations() = 0;
    virtual mzComVariantArrayC getRepresentationsFiltered(const mzComStringC& memberName,
                                                          const mzComStringC& levelOfDetailName,
                                                          const mzComStringC& viewName, int32_t requiredFlags,
                                                          int32_t excludedFlags);
    virtual ProxyPtrT<cadModelRepresentationC>
    addFamilyTableRepresentation(const mzComStringC& name,
                                 const pageMemC<ProxyPtrT<cadAttributeC>>& attributes,
                                 const TviaComApi::DictionaryObj& values);

    tag_t handle() const { return m_handle; }
    // The mass properties, fetched from NX once; 0 on success.
    int FetchPhysicalAttributes() { return m_physical.fetch(m_handle); }

protected:
    ModelDefinition* m_owner; // not counted: the definition owns this object
    tag_t m_handle;
    physicalPropertyCacheS m_physical;
};

// What needs the 3D part: attributes, representations by name, all representations, new family
// members.
class NX3dModelDefinitionImplC : public ModelDefinitionImplC {
public:
    using ModelDefinitionImplC::ModelDefinitionImplC;
    mzComVariantArrayC getAttributes(int32_t requiredFlags, int32_t excludedFlags,
                                     int32_t atLeastOneFlags) override;
    mzComVariantArrayC getAttributesFilteredByName(const mzComStringC& name) override;
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;
    ProxyPtrT<cadModelRepresentationC> getRepresentationByName(const mzComStringC& name) override;
    mzComVariantArrayC getRepresentations() override;
    ProxyPtrT<cadModelRepresentationC>
    addFamilyTableRepresentation(const mzComStringC& name,
                                 const pageMemC<ProxyPtrT<cadAttributeC>>& attributes,
                                 const TviaComApi::DictionaryObj& values) override;
};

class ModelDefinition : public cadModelDefinitionImplT<cadModelDefinitionC> {
public:
    explicit ModelDefinition(tag_t handle);
    ~ModelDefinition() override;
    tag_t getHandle() const { return m_impl->handle(); }

    // "ModelDefinition" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

protected:
    CAD_OBJECT_HANDLERS
    mzComVariantArrayC onGetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                      int32_t iAtLeastOneFlags) override;
    mzComVariantArrayC onGetAttributesFilteredByName(mzComStringC name) override;
    using cadModelDefinitionImplT<cadModelDefinitionC>::onAddAttribute;
    ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC name, uint32_t attributeClass, int32_t attributeType,
                                            mzComVariantC value) override;
    ProxyPtrT<cadDocumentC> onGetDocument() override;
    int32_t onGetModelType() override;
    mzComStringC onGetDefaultRepresentationName() override;
    ProxyPtrT<cadModelRepresentationC> onGetRepresentationByName(mzComStringC name) override;
    mzComVariantArrayC onGetRepresentations() override;
    mzComVariantArrayC onGetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                    mzComStringC levelOfDetailName, mzComStringC viewName,
                                                    int32_t requiredFlags, int32_t excludedFlags) override;
    ProxyPtrT<cadModelRepresentationC>
    onAddFamilyTableRepresentation(mzComStringC name, pageMemC<ProxyPtrT<cadAttributeC>> attributes,
                                   TviaComApi::DictionaryObj values) override;

private:
    std::unique_ptr<ModelDefinitionImplC> m_impl;
};

} // namespace TviaCadProxies::RIVU
