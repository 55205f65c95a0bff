// The implementation templates of the interfaces the NX proxies implement here. Each public
// operation calls its protected handler (on + the operation's name) through callProxyMember, so an
// override in the NX class runs and its proxy errors reach the script. Handlers without a default
// are pure; the defaults raise the template's fixed error or answer the documented value.
#pragma once

#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The object base: scripting root, type, validity, name, attributes and their filters.
template <class I> class cadObjectImplT : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    mzComStringC GetObjectType() override { return I::className(); }
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadObject.inc"
#undef CAD_MEMBER
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                    int32_t iAtLeastOneFlags) override {
        return callProxyMember(this, &cadObjectImplT::onGetAttributesFilteredByFlags, iRequiredFlags,
                               iExcludedFlags, iAtLeastOneFlags);
    }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC& name) override {
        return callProxyMember(this, &cadObjectImplT::onGetAttributesFilteredByName, name);
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& attributeValue,
                                          const mzIDispatchC& object) override {
        using H = ProxyPtrT<cadAttributeC> (cadObjectImplT::*)(mzComStringC, uint32_t, int32_t, mzComVariantC,
                                                               mzIDispatchC);
        return callProxyMember(this, static_cast<H>(&cadObjectImplT::onAddAttribute), attributeName,
                               static_cast<uint32_t>(attributeClass), attributeType, attributeValue, object);
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                          int32_t attributeType,
                                          const mzComVariantC& attributeValue) override {
        using H =
            ProxyPtrT<cadAttributeC> (cadObjectImplT::*)(mzComStringC, uint32_t, int32_t, mzComVariantC);
        return callProxyMember(this, static_cast<H>(&cadObjectImplT::onAddAttribute), attributeName,
                               static_cast<uint32_t>(attributeClass), attributeType, attributeValue);
    }

protected:
    // Keeps, in order, the attributes whose class has every required bit, no excluded bit and, when
    // the at-least-one mask is not 0, one of its bits.
    virtual mzComVariantArrayC onGetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                              int32_t iAtLeastOneFlags) {
        return keepAttributes([&](cadAttributeC& a) {
            const int32_t c = a.GetAttributeClass();
            return (iAtLeastOneFlags == 0 || (c & iAtLeastOneFlags) != 0) &&
                   (c & iRequiredFlags) == iRequiredFlags && (c & iExcludedFlags) == 0;
        });
    }
    // Keeps, in order, the attributes of the name (compared with case).
    virtual mzComVariantArrayC onGetAttributesFilteredByName(mzComStringC name) {
        return keepAttributes([&](cadAttributeC& a) { return a.GetName() == name; });
    }
    virtual ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC,
                                                    mzIDispatchC) {
        throw cadExceptionC(mzComStringC("Invalid Operation"));
    }
    virtual ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC) {
        throw cadExceptionC(mzComStringC("Not Implemented!"));
    }

private:
    template <class Keep> mzComVariantArrayC keepAttributes(Keep&& keep) {
        const mzComVariantArrayC all = this->GetAttributes();
        mzComVariantArrayC kept;
        for (int32_t i = 0; i < all.count(); ++i) {
            const mzComVariantC element = all.at(i);
            const ProxyPtrT<cadAttributeC> attribute = variantToProxy<cadAttributeC>(element);
            if (attribute && keep(*attribute.get())) kept.append(element);
        }
        return kept;
    }
};

// The document layer.
template <class I> class cadDocumentImplT : public cadObjectImplT<I> {
public:
    mzComVariantArrayC GetAuxiliaryFileNames() override {
        return callProxyMember(this, &cadDocumentImplT::onGetAuxiliaryFileNames);
    }
    int32_t SaveAs(const mzComStringC& name) override {
        return callProxyMember(this, &cadDocumentImplT::onSaveAs, name);
    }
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadDocument.inc"
#undef CAD_MEMBER

protected:
    virtual mzComVariantArrayC onGetAuxiliaryFileNames() {
        return {};
    }
    virtual int32_t onSaveAs(mzComStringC) {
        throw cadExceptionC(mzComStringC("CadProxies"), mzComStringC("Not Implemented Yet."));
    }
};

// The model definition layer. IsRootModel, IsEmbedded and GetDefaultRepresentation are the
// template's own: they compare names and ask the definition's own operations.
template <class I> class cadModelDefinitionImplT : public cadObjectImplT<I> {
public:
    // True when the definition's name is that of its document's root model definition.
    bool IsRootModel() override {
        const ProxyPtrT<cadDocumentC> document = this->GetDocument();
        if (!document) return false;
        const ProxyPtrT<cadModelDefinitionC> root = document->GetRootModelDefinition();
        return root && this->GetName() == root->GetName();
    }
    bool IsEmbedded() override {
        const ProxyPtrT<cadDocumentC> document = this->GetDocument();
        if (!document) return true;
        const ProxyPtrT<cadModelDefinitionC> root = document->GetRootModelDefinition();
        return !root || !(this->GetName() == root->GetName());
    }
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override {
        return this->GetRepresentationByName(this->GetDefaultRepresentationName());
    }
    ProxyPtrT<cadModelRepresentationC>
    AddFamilyTableRepresentation(mzComStringC familyTableMemberName,
                                 pageMemC<ProxyPtrT<cadAttributeC>> cadAttributes,
                                 TviaComApi::DictionaryObj values) override {
        return callProxyMember(this, &cadModelDefinitionImplT::onAddFamilyTableRepresentation,
                               familyTableMemberName, cadAttributes, values);
    }

#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadModelDefinition.inc"
#undef CAD_MEMBER

protected:
    virtual ProxyPtrT<cadModelRepresentationC>
    onAddFamilyTableRepresentation(mzComStringC, pageMemC<ProxyPtrT<cadAttributeC>>,
                                   TviaComApi::DictionaryObj) {
        throw cadExceptionC(mzComStringC("cadModelRepresentationImplT"),
                            mzComStringC("AddFamilyTableRepresentation::Implement Me In A Derived Class"));
    }
};

// The model representation layer. SearchComponents and CreateCsysOffsetMetaFeatures keep their
// template handlers; every other handler is the NX class's.
template <class I> class cadModelRepresentationImplT : public cadObjectImplT<I> {
public:
    mzComVariantArrayC SearchComponents(ProxyPtrT<cadSelectionC> selection,
                                        ProxyPtrT<cadModelRepresentationC> representation, int32_t value,
                                        mzIDispatchC object) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onSearchComponents, selection,
                               representation, value, object);
    }
    pageMemC<ProxyPtrT<cadObjectC>>
    CreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                                 mzComVariantC value) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateCsysOffsetMetaFeatures,
                               csysFeatureDefinition, value);
    }
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadModelRepresentation.inc"
#undef CAD_MEMBER

protected:
    // The generic search over the representation's components comes with the structure operations.
    virtual mzComVariantArrayC onSearchComponents(ProxyPtrT<cadSelectionC>,
                                                  ProxyPtrT<cadModelRepresentationC>, int32_t, mzIDispatchC) {
        throw cadExceptionC(mzComStringC("Not Implemented!"));
    }
    virtual pageMemC<ProxyPtrT<cadObjectC>>
    onCreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC>, mzComVariantC) {
        throw cadExceptionC(mzComStringC("cadModelRepresentationC"), mzComStringC("Not Implemented"));
    }
};

// The feature definition layer; the leaf layers add their geometric operations. The axis layer's
// handlers keep defaults that refuse; every other handler is the NX class's.
template <class I> class cadFeatureDefinitionImplT : public cadObjectImplT<I> {
public:
    // Every feature definition answers the family's interface, whatever its leaf.
    mzComStringC GetObjectType() override { return cadFeatureDefinitionC::className(); }
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadFeatureDefinition.inc"
#undef CAD_MEMBER
};

template <class I> class cadPlaneFeatureDefinitionImplT : public cadFeatureDefinitionImplT<I> {
public:
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadPlaneFeatureDefinition.inc"
#undef CAD_MEMBER
};

template <class I> class cadAxisFeatureDefinitionImplT : public cadFeatureDefinitionImplT<I> {
public:
    vectorC3d<double> GetPoint() override {
        return callProxyMember(this, &cadAxisFeatureDefinitionImplT::onGetPoint);
    }
    vectorC3d<double> GetDirection() override {
        return callProxyMember(this, &cadAxisFeatureDefinitionImplT::onGetDirection);
    }

#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadAxisFeatureDefinition.inc"
#undef CAD_MEMBER

protected:
    virtual vectorC3d<double> onGetPoint() {
        throw cadExceptionC(-1, mzComStringC("cadAxisFeatureDefinitionC"), mzComStringC("Not Implemented"));
    }
    virtual vectorC3d<double> onGetDirection() {
        throw cadExceptionC(-1, mzComStringC("cadAxisFeatureDefinitionC"), mzComStringC("Not Implemented"));
    }
};

template <class I> class cadCsysFeatureDefinitionImplT : public cadFeatureDefinitionImplT<I> {
public:
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadCsysFeatureDefinition.inc"
#undef CAD_MEMBER
};

template <class I> class cadComponentFeatureDefinitionImplT : public cadFeatureDefinitionImplT<I> {
public:
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadComponentFeatureDefinition.inc"
#undef CAD_MEMBER
};

// The attribute layer: class, type, read-only mark and value, each through its handler.
template <class I> class cadAttributeImplT : public cadObjectImplT<I> {
public:
#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadAttribute.inc"
#undef CAD_MEMBER
};

// The handlers of the object layer as the classes over it declare them (under protected:); the
// geometric objects add the creation of attributes.
#define CAD_OBJECT_HANDLERS                                                                                  \
    ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() override;                                              \
    bool onIsValid() override;                                                                               \
    mzComStringC onGetName() override;                                                                       \
    mzComVariantArrayC onGetAttributes() override;
#define CAD_GEOMETRY_HANDLERS                                                                                \
    CAD_OBJECT_HANDLERS                                                                                      \
    ProxyPtrT<cadAttributeC> onAddAttribute(mzComStringC, uint32_t, int32_t, mzComVariantC) override;

// The handlers of the object and attribute layers as every attribute class declares them, and the
// owner it answers.
#define CAD_ATTRIBUTE_HANDLERS                                                                               \
    CAD_OBJECT_HANDLERS                                                                                      \
    int32_t onGetAttributeClass() override;                                                                  \
    int32_t onGetAttributeType() override;                                                                   \
    bool onIsReadOnly() override;                                                                            \
    mzComVariantC onGetValue() override;                                                                     \
    int32_t onSetValue(mzComVariantC value) override;                                                        \
    virtual ProxyPtrT<cadObjectC> onGetOwner();

// The event layer, with the server-state hook that reports an event alive at server stop. The
// subscribers are the event base's, the script object "iface.cadeventbase" that the object factory
// builds for each event; subscribing, counting and notifying are calls by name on it, whose failure
// rethrows the script's exception or raises "DSP Exception" (1, "Scripting"). Switching the event
// on and off is the NX class's.
template <class I> class cadEventImplT : public I, public proxyServerStateHookC {
public:
    cadEventImplT() : proxyServerStateHookC(proxyServerStateKindE::Event), m_base(buildEventBase()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    int32_t GetCountSubscriptions() override {
        return forwardTyped<int32_t>(m_base, "GetCountSubscriptions");
    }
    int32_t AddSubscription(mzIDispatchC subscriber, mzComStringC name) override {
        return forwardTyped<int32_t>(m_base, "AddSubscription", objectArgument(subscriber), name);
    }
    int32_t RemoveSubscription(int32_t subscription) override {
        return forwardTyped<int32_t>(m_base, "RemoveSubscription", subscription);
    }
    // Not a script method: only the event itself notifies.
    int32_t NotifySubscribers(mzIDispatchC arguments) {
        return forwardTyped<int32_t>(m_base, "NotifySubscribers", objectArgument(arguments));
    }

#define CAD_MEMBER TVIA_CAD_IMPLEMENT
#include "plugin/TviaCadXchg/bindings/members/cadEvent.inc"
#undef CAD_MEMBER

private:
    // An object travels as its component interface; a null one as an empty object value.
    static mzComVariantC objectArgument(const mzIDispatchC& object) {
        return mzComVariantC(static_cast<mzIUnknown*>(object.get()));
    }

    mzIDispatchC m_base;
};

} // namespace TviaCadProxies
