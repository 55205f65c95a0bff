// The colour of an NX object as three attributes "Color_R", "Color_G" and "Color_B", one per RGB
// component (0 to 1, as NX reports them). Reading asks NX at the call; writing picks the nearest
// colour of the part's table, or for a body feature commits a colour feature. The owner decides the
// strategy: a feature definition, a model definition or a model representation.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace TviaCadProxies::RIVU {

class ColorPropertyAttribute;
class FeatureDefinition;
class ModelDefinition;
class ModelRepresentation;

class ColorPropertyAttributeImplC {
public:
    ColorPropertyAttributeImplC(ColorPropertyAttribute* owner, const mzComStringC& name, tag_t tag)
        : m_owner(owner), m_name(name), m_tag(tag) {}
    virtual ~ColorPropertyAttributeImplC() = default;
    // A readable colour; raises only what the colour read raises.
    virtual bool isValid();
    virtual mzComStringC getName() { return m_name; }
    virtual mzComVariantArrayC getAttributes() { return {}; }
    virtual ProxyPtrT<cadObjectC> getOwner() = 0;
    virtual int32_t getAttributeClass();
    virtual int32_t getAttributeType();
    virtual bool isReadOnly() { return false; }
    virtual mzComVariantC getValue() = 0;
    // 1 when the colour was written; a failure raises the strategy's texts.
    virtual int32_t setValue(double value);

protected:
    // 0, 1 or 2 for red, green and blue; "Unknown Color Component" for any other name.
    int component() const;
    virtual const char* readFailedText() const { return "Couldn't Retrieve Color Information"; }
    virtual const char* writeFailedText() const { return "Couldn't Retrieve Color Information"; }

    ColorPropertyAttribute* m_owner; // not counted: the attribute owns this object
    mzComStringC m_name;
    tag_t m_tag;
};

class FeatureDefinitionColorPropertyAttributeImplC : public ColorPropertyAttributeImplC {
public:
    using ColorPropertyAttributeImplC::ColorPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
    mzComVariantC getValue() override;
};

class ModelDefinitionColorPropertyAttributeImplC : public ColorPropertyAttributeImplC {
public:
    using ColorPropertyAttributeImplC::ColorPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
    mzComVariantC getValue() override;

protected:
    const char* readFailedText() const override { return "Couldn't Access Color Information"; }
    const char* writeFailedText() const override { return "Couldn't Change Color Information"; }
};

class ModelRepresentationColorPropertyAttributeImplC : public ColorPropertyAttributeImplC {
public:
    using ColorPropertyAttributeImplC::ColorPropertyAttributeImplC;
    ProxyPtrT<cadObjectC> getOwner() override;
    mzComVariantC getValue() override;
};

class ColorPropertyAttribute : public cadAttributeImplT<cadAttributeC> {
public:
    ColorPropertyAttribute(FeatureDefinition* owner, const mzComStringC& name);
    ColorPropertyAttribute(ModelDefinition* owner, const mzComStringC& name);
    ColorPropertyAttribute(ModelRepresentation* owner, const mzComStringC& name);
    ~ColorPropertyAttribute() override;

    // The object's colour: a body feature's, a component's, a body's own (a face or edge answers
    // its body's), a part's first body's. False when the object has none.
    static bool getColorValues(tag_t tag, double rgb[3]);
    // Sets the object's colour to the nearest of its part's table (a body feature: a colour
    // feature). False when nothing could be set.
    static bool setColorValues(tag_t tag, const double rgb[3]);

protected:
    CAD_ATTRIBUTE_HANDLERS

private:
    std::unique_ptr<ColorPropertyAttributeImplC> m_impl;
};

} // namespace TviaCadProxies::RIVU
