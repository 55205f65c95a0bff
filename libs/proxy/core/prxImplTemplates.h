// The implementation templates of the interfaces the NX proxies implement here. Each public
// operation calls its protected handler (on + the operation's name) through callProxyMember, so an
// override in the NX class runs and its proxy errors reach the script. Handlers without a default
// are pure; the defaults raise the template's fixed error or answer the documented value.
#pragma once

#include "libs/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The object base: scripting root, type, validity, name, attributes and their filters.
template <class I> class cadObjectImplT : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override {
        return callProxyMember(this, &cadObjectImplT::onGetScriptingRoot);
    }
    mzComStringC GetObjectType() override { return I::className(); }
    bool IsValid() override { return callProxyMember(this, &cadObjectImplT::onIsValid); }
    mzComStringC GetName() override { return callProxyMember(this, &cadObjectImplT::onGetName); }
    mzComVariantArrayC GetAttributes() override {
        return callProxyMember(this, &cadObjectImplT::onGetAttributes);
    }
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
    virtual ProxyPtrT<cadScriptingRootC> onGetScriptingRoot() = 0;
    virtual bool onIsValid() = 0;
    virtual mzComStringC onGetName() = 0;
    virtual mzComVariantArrayC onGetAttributes() = 0;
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
    mzComStringC GetFileName() override { return callProxyMember(this, &cadDocumentImplT::onGetFileName); }
    mzComVariantArrayC GetAuxiliaryFileNames() override {
        return callProxyMember(this, &cadDocumentImplT::onGetAuxiliaryFileNames);
    }
    ProxyPtrT<cadModelDefinitionC> GetRootModelDefinition() override {
        return callProxyMember(this, &cadDocumentImplT::onGetRootModelDefinition);
    }
    ProxyPtrT<cadModelDefinitionC> GetModelDefinitionByName(const mzComStringC& name) override {
        return callProxyMember(this, &cadDocumentImplT::onGetModelDefinitionByName, name);
    }
    mzComVariantArrayC GetModelDefinitions() override {
        return callProxyMember(this, &cadDocumentImplT::onGetModelDefinitions);
    }
    bool IsModified() override { return callProxyMember(this, &cadDocumentImplT::onIsModified); }
    int32_t Save() override { return callProxyMember(this, &cadDocumentImplT::onSave); }
    int32_t SaveAs(const mzComStringC& name) override {
        return callProxyMember(this, &cadDocumentImplT::onSaveAs, name);
    }

protected:
    virtual mzComVariantArrayC onGetAuxiliaryFileNames() { return {}; }
    virtual mzComStringC onGetFileName() = 0;
    virtual ProxyPtrT<cadModelDefinitionC> onGetRootModelDefinition() = 0;
    virtual ProxyPtrT<cadModelDefinitionC> onGetModelDefinitionByName(mzComStringC name) = 0;
    virtual mzComVariantArrayC onGetModelDefinitions() = 0;
    virtual bool onIsModified() = 0;
    virtual int32_t onSave() = 0;
    virtual int32_t onSaveAs(mzComStringC) {
        throw cadExceptionC(mzComStringC("CadProxies"), mzComStringC("Not Implemented Yet."));
    }
};

// The event layer, with the server-state hook that reports an event alive at server stop.
template <class I> class cadEventImplT : public I, public proxyServerStateHookC {
public:
    cadEventImplT() : proxyServerStateHookC(proxyServerStateKindE::Event) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    bool IsEnabled() override { return callProxyMember(this, &cadEventImplT::onIsEnabled); }
    int32_t Enable() override { return callProxyMember(this, &cadEventImplT::onEnable); }
    int32_t Disable() override { return callProxyMember(this, &cadEventImplT::onDisable); }
    int32_t GetCountSubscriptions() override {
        return callProxyMember(this, &cadEventImplT::onGetCountSubscriptions);
    }
    int32_t AddSubscription(mzIDispatchC subscriber, mzComStringC name) override {
        return callProxyMember(this, &cadEventImplT::onAddSubscription, subscriber, name);
    }
    int32_t RemoveSubscription(int32_t subscription) override {
        return callProxyMember(this, &cadEventImplT::onRemoveSubscription, subscription);
    }

protected:
    virtual bool onIsEnabled() = 0;
    virtual int32_t onEnable() = 0;
    virtual int32_t onDisable() = 0;
    virtual int32_t onGetCountSubscriptions() = 0;
    virtual int32_t onAddSubscription(mzIDispatchC subscriber, mzComStringC name) = 0;
    virtual int32_t onRemoveSubscription(int32_t subscription) = 0;
};

} // namespace TviaCadProxies
