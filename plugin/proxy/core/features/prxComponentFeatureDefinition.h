// The feature definition of one component of an NX assembly: which model it references, under
// which representation name, and where it sits. The component is looked up again on every call.
#pragma once

#include "plugin/proxy/core/prxFeatureDefinition.h"

namespace TviaCadProxies::RIVU {

class ComponentFeatureDefinition;

// The component's own operations; the family variant differs only in its name.
class ComponentFeatureDefinitionImplC {
public:
    ComponentFeatureDefinitionImplC(ComponentFeatureDefinition* owner, tag_t component)
        : m_owner(owner), m_component(component) {}
    virtual ~ComponentFeatureDefinitionImplC() = default;
    // A component with a parent (a root component is not valid).
    virtual bool isValid();
    // "<position among the parent's children, from 1>: <display name>", else "<unknown>".
    virtual mzComStringC getName();
    virtual mzComStringC getFeatureType();
    // The model definition of the component's part (of the family's template for a member); null
    // when there is none.
    virtual cadModelDefinitionC* getReferencedModel();
    // The part that model definition stands on, 0 for none; opened receives a family template
    // this call loaded (else 0), which the caller may close again.
    tag_t referencedPart(tag_t& opened);
    virtual mzComStringC getRepresentationName();
    // Rows: the three axes, each followed by 0, then the origin followed by 1.
    virtual matrixC4x4<double> getPosition();

protected:
    ComponentFeatureDefinition* m_owner; // not counted: the definition owns this object
    tag_t m_component;
};

class GenericComponentFeatureDefinitionImplC : public ComponentFeatureDefinitionImplC {
public:
    using ComponentFeatureDefinitionImplC::ComponentFeatureDefinitionImplC;
};

class FamilyComponentFeatureDefinitionImplC : public ComponentFeatureDefinitionImplC {
public:
    using ComponentFeatureDefinitionImplC::ComponentFeatureDefinitionImplC;
};

class ComponentFeatureDefinition
    : public featureDefinitionProxyT<cadComponentFeatureDefinitionImplT<cadComponentFeatureDefinitionC>> {
public:
    ComponentFeatureDefinition(tag_t ownerTag, tag_t componentTag);
    ~ComponentFeatureDefinition() override;
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
    int32_t addToProductInterface() override;
    // The component's reference set by name: the empty set's name (any case) empties it; NX's
    // refusal raises a script error of category "SetReferenceSet". 1 without an assembly.
    int32_t setReferenceSet(mzComStringC name) override;

protected:
    bool onIsValid() override;
    mzComStringC onGetName() override;
    mzComStringC onGetFeatureType() override;
    int32_t onGetFeatureStatus() override;
    ProxyPtrT<cadModelRepresentationC> onGetOwner() override;
    mzComVariantArrayC onGetPatternNames() override;
    ProxyPtrT<cadModelDefinitionC> onGetReferencedModel() override;
    mzComStringC onGetRepresentationName() override;
    matrixC4x4<double> onGetPosition() override;

private:
    std::unique_ptr<ComponentFeatureDefinitionImplC> m_component;
};

} // namespace TviaCadProxies::RIVU
