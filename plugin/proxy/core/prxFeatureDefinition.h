// The NX feature definitions: the script's face of an NX part's features (datum planes, axes and
// coordinate systems, any other feature), of an assembly's components and of other NX objects. The
// five NX classes share the mix-in FeatureDefinition, which holds two tags (the owner the feature
// was found in, and the object the proxy stands for) and resolves them on every call. What differs
// for objects of part-family instances lives in a strategy chosen once, when the proxy is made.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <memory>

namespace TviaCadProxies::RIVU {

class FeatureDefinition;

// What every feature definition does; the variants differ only in whether attributes may be added.
class FeatureDefinitionImplC {
public:
    FeatureDefinitionImplC(FeatureDefinition* owner, tag_t ownerTag, tag_t featureTag)
        : m_owner(owner), m_ownerTag(ownerTag), m_featureTag(featureTag) {}
    virtual ~FeatureDefinitionImplC() = default;
    virtual bool isGeneric() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> getOwner();
    virtual bool isValid();
    virtual mzComStringC getName();
    virtual mzComVariantArrayC getAttributes();
    virtual ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                                  int32_t attributeType, const mzComVariantC& value) = 0;
    // No type to give: every NX class answers its own.
    virtual mzComStringC getFeatureType();
    virtual int32_t getFeatureStatus();
    virtual bool isPatterned();
    virtual mzComVariantArrayC getPatternNames();
    virtual bool isGrouped();
    virtual mzComVariantArrayC getGroupNames();
    virtual ProxyPtrT<cadFeatureDefinitionGeometryC> getGeometry();
    virtual int32_t addToProductInterface();
    virtual int32_t setReferenceSet(const mzComStringC& name);
    virtual int32_t setLayer(uint32_t layer);

    tag_t ownerTag() const { return m_ownerTag; }
    tag_t featureTag() const { return m_featureTag; }

protected:
    FeatureDefinition* m_owner; // not counted: the definition owns this object
    tag_t m_ownerTag;
    tag_t m_featureTag;
};

// Features and objects of ordinary parts: AddAttribute writes an NX user attribute.
class GenericFeatureDefinitionImplC : public FeatureDefinitionImplC {
public:
    using FeatureDefinitionImplC::FeatureDefinitionImplC;
    bool isGeneric() override { return true; }
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;
};

// A family instance part or a component of one: its attributes belong to the family table.
class FamilyFeatureDefinitionImplC : public FeatureDefinitionImplC {
public:
    using FeatureDefinitionImplC::FeatureDefinitionImplC;
    bool isGeneric() override { return false; }
    ProxyPtrT<cadAttributeC> addAttribute(const mzComStringC& name, uint32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& value) override;
};

// The mix-in: the second base of every NX feature-definition class. Its handlers have the names
// and signatures of the templates' handlers, so one override in the NX class serves both.
class FeatureDefinition {
public:
    // Chooses the strategy by the family state of the object's part.
    FeatureDefinition(tag_t ownerTag, tag_t featureTag);
    virtual ~FeatureDefinition();
    FeatureDefinition(const FeatureDefinition&) = delete;
    FeatureDefinition& operator=(const FeatureDefinition&) = delete;

    virtual ProxyPtrT<cadScriptingRootC> onGetScriptingRoot();
    virtual bool onIsValid();
    virtual mzComStringC onGetName();
    virtual mzComVariantArrayC onGetAttributes();
    virtual ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC name, uint32_t attributeClass,
                                                    int32_t attributeType, mzComVariantC value);
    virtual mzComStringC onGetFeatureType();
    virtual int32_t onGetFeatureStatus();
    virtual ProxyPtrT<cadModelRepresentationC> onGetOwner();
    virtual bool onIsGrouped();
    virtual mzComVariantArrayC onGetGroupNames();
    virtual bool onIsPatterned();
    virtual mzComVariantArrayC onGetPatternNames();
    virtual ProxyPtrT<cadFeatureDefinitionGeometryC> onGetGeometry();
    // The script methods: 0 done; 1 no object (or nothing NX would change); 2 a layer out of range.
    virtual int32_t addToProductInterface();
    virtual int32_t setReferenceSet(mzComStringC name);
    virtual int32_t setLayer(uint32_t layer);

    tag_t getFeatureTag() const { return m_impl->featureTag(); }
    tag_t getOwnerTag() const { return m_impl->ownerTag(); }
    // Whether the generic strategy was chosen (false for objects of family instances).
    bool isGenericStrategy() const { return m_impl->isGeneric(); }
    // The proxy this mix-in is part of.
    virtual cadFeatureDefinitionC* featureProxy() = 0;

    // The feature tag of an NX feature definition; 0 for null and for any other proxy.
    static tag_t getNativeHandle(const ProxyPtrT<cadFeatureDefinitionC>& proxy);

protected:
    std::unique_ptr<FeatureDefinitionImplC> m_impl;
};

// The handler binding every NX class shares: the template's handlers that the mix-in also
// declares forward to it.
template <class Base> class featureDefinitionProxyT : public Base, public FeatureDefinition {
public:
    featureDefinitionProxyT(tag_t ownerTag, tag_t featureTag) : FeatureDefinition(ownerTag, featureTag) {}
    cadFeatureDefinitionC* featureProxy() override { return this; }

protected:
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override {
        return FeatureDefinition::onGetScriptingRoot();
    }
    bool onIsValid() override { return FeatureDefinition::onIsValid(); }
    mzComStringC onGetName() override { return FeatureDefinition::onGetName(); }
    mzComVariantArrayC onGetAttributes() override { return FeatureDefinition::onGetAttributes(); }
    using Base::onAddAttribute;
    ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC name, uint32_t attributeClass, int32_t attributeType,
                                            mzComVariantC value) override {
        return FeatureDefinition::onAddAttribute(name, attributeClass, attributeType, value);
    }
    mzComStringC onGetFeatureType() override { return FeatureDefinition::onGetFeatureType(); }
    int32_t onGetFeatureStatus() override { return FeatureDefinition::onGetFeatureStatus(); }
    ProxyPtrT<cadModelRepresentationC> onGetOwner() override { return FeatureDefinition::onGetOwner(); }
    bool onIsGrouped() override { return FeatureDefinition::onIsGrouped(); }
    mzComVariantArrayC onGetGroupNames() override { return FeatureDefinition::onGetGroupNames(); }
    bool onIsPatterned() override { return FeatureDefinition::onIsPatterned(); }
    mzComVariantArrayC onGetPatternNames() override { return FeatureDefinition::onGetPatternNames(); }
    ProxyPtrT<cadFeatureDefinitionGeometryC> onGetGeometry() override {
        return FeatureDefinition::onGetGeometry();
    }
};

// The feature definition of the right NX class for an NX object found in the owner; never null.
ProxyPtrT<cadFeatureDefinitionC> createFeatureDefinition(tag_t ownerTag, tag_t objectTag);

// The geometry collections of a feature definition and of a model representation.
ProxyPtrT<cadFeatureDefinitionGeometryC> createFeatureDefinitionGeometry(const tag_t& tag);
ProxyPtrT<cadModelRepresentationGeometryC> createModelRepresentationGeometry(const tag_t& tag);

} // namespace TviaCadProxies::RIVU
