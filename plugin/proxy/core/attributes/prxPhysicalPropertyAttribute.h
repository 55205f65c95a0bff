// One mass property of a part or component as a read-only attribute: "Mass", "Volume", "Density",
// "Surface", "Cog_X" to "Cog_Z" and "Inertia_XX" to "Inertia_ZZ". The owner establishes the
// properties once and hands every attribute a copy of the record; reading never asks NX for them
// again.
#pragma once

#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_weight.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace TviaCadProxies::RIVU {

class ModelDefinition;
class ModelRepresentation;
class PhysicalPropertyAttribute;

// The sixteen names in the order the attribute lists give them.
extern const char* const kPhysicalPropertyNames[16];
bool isPhysicalPropertyName(const mzComStringC& name);

class PhysicalPropertyAttributeImplC {
public:
    PhysicalPropertyAttributeImplC(PhysicalPropertyAttribute* proxy, tag_t tag)
        : m_proxy(proxy), m_tag(tag) {}
    virtual ~PhysicalPropertyAttributeImplC() = default;
    // Whether NX can give mass properties for the tag.
    virtual bool isValid();
    virtual mzComVariantArrayC getAttributes() { return {}; }
    virtual ProxyPtrT<cadObjectC> getOwner() = 0;
    virtual int32_t getAttributeType();
    // The stored value of the name, scaled; values smaller than NX's distance tolerance (at most
    // 1e-8) read 0; an unknown name reads 0.
    virtual mzComVariantC getValue(const mzComStringC& name, const UF_WEIGHT_properties_t& record);

protected:
    PhysicalPropertyAttribute* m_proxy; // not counted: the proxy owns this object
    tag_t m_tag;
};

class ModelDefinitionPhysicalPropertyAttributeImplC : public PhysicalPropertyAttributeImplC {
public:
    using PhysicalPropertyAttributeImplC::PhysicalPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
};

class ModelRepresentationPhysicalPropertyAttributeImplC : public PhysicalPropertyAttributeImplC {
public:
    using PhysicalPropertyAttributeImplC::PhysicalPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
};

class PhysicalPropertyAttribute : public cadAttributeImplT<cadAttributeC> {
public:
    PhysicalPropertyAttribute(ModelDefinition* owner, const mzComStringC& name, int32_t attributeClass,
                              const UF_WEIGHT_properties_t* record);
    PhysicalPropertyAttribute(ModelRepresentation* owner, const mzComStringC& name, int32_t attributeClass,
                              const UF_WEIGHT_properties_t* record);
    ~PhysicalPropertyAttribute() override;

protected:
    CAD_ATTRIBUTE_HANDLERS

private:
    std::unique_ptr<PhysicalPropertyAttributeImplC> m_impl;
    mzComStringC m_name;
    int32_t m_class;
    UF_WEIGHT_properties_t m_record{};
};

} // namespace TviaCadProxies::RIVU
