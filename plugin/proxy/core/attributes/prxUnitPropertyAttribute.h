// The unit system of an NX part as two read-only attributes of a document: "LengthUnit" (the
// millimetres in one length unit) and "MassUnit" (the grams in one mass unit).
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace TviaCadProxies::RIVU {

class Document;
class UnitPropertyAttribute;

class UnitPropertyAttributeImplC {
public:
    UnitPropertyAttributeImplC(UnitPropertyAttribute* proxy, tag_t tag) : m_proxy(proxy), m_tag(tag) {}
    virtual ~UnitPropertyAttributeImplC() = default;
    virtual bool isValid() { return m_tag != 0; }
    virtual mzComVariantArrayC getAttributes() { return {}; }
    virtual ProxyPtrT<cadObjectC> getOwner() = 0;
    virtual int32_t getAttributeType();
    // Raises "Unknown Unit" for another name or units that are neither metric nor English.
    virtual mzComVariantC getValue(mzComStringC name);

protected:
    UnitPropertyAttribute* m_proxy; // not counted: the proxy owns this object
    tag_t m_tag;
};

class DocumentUnitPropertyAttributeImplC : public UnitPropertyAttributeImplC {
public:
    using UnitPropertyAttributeImplC::UnitPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
};

class UnitPropertyAttribute : public cadAttributeImplT<cadAttributeC> {
public:
    UnitPropertyAttribute(Document* document, const mzComStringC& name, int32_t attributeClass);
    ~UnitPropertyAttribute() override;

protected:
    CAD_ATTRIBUTE_HANDLERS

private:
    std::unique_ptr<UnitPropertyAttributeImplC> m_impl;
    mzComStringC m_name;
    int32_t m_class;
};

} // namespace TviaCadProxies::RIVU
