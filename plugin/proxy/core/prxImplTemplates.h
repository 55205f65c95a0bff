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
    ProxyPtrT<cadDocumentC> GetDocument() override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetDocument);
    }
    int32_t GetModelType() override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetModelType);
    }
    mzComStringC GetDefaultRepresentationName() override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetDefaultRepresentationName);
    }
    ProxyPtrT<cadModelRepresentationC> GetDefaultRepresentation() override {
        return this->GetRepresentationByName(this->GetDefaultRepresentationName());
    }
    ProxyPtrT<cadModelRepresentationC> GetRepresentationByName(mzComStringC name) override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetRepresentationByName, name);
    }
    mzComVariantArrayC GetRepresentations() override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetRepresentations);
    }
    mzComVariantArrayC GetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                  mzComStringC levelOfDetailName, mzComStringC viewName,
                                                  int32_t requiredFlags, int32_t excludedFlags) override {
        return callProxyMember(this, &cadModelDefinitionImplT::onGetRepresentationsFiltered,
                               familyTableMemberName, levelOfDetailName, viewName, requiredFlags,
                               excludedFlags);
    }
    ProxyPtrT<cadModelRepresentationC>
    AddFamilyTableRepresentation(mzComStringC familyTableMemberName,
                                 pageMemC<ProxyPtrT<cadAttributeC>> cadAttributes,
                                 TviaComApi::DictionaryObj values) override {
        return callProxyMember(this, &cadModelDefinitionImplT::onAddFamilyTableRepresentation,
                               familyTableMemberName, cadAttributes, values);
    }

protected:
    virtual ProxyPtrT<cadDocumentC> onGetDocument() = 0;
    virtual int32_t onGetModelType() = 0;
    virtual mzComStringC onGetDefaultRepresentationName() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> onGetRepresentationByName(mzComStringC name) = 0;
    virtual mzComVariantArrayC onGetRepresentations() = 0;
    virtual mzComVariantArrayC onGetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                            mzComStringC levelOfDetailName,
                                                            mzComStringC viewName, int32_t requiredFlags,
                                                            int32_t excludedFlags) = 0;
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
    ProxyPtrT<cadModelDefinitionC> GetOwner() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetOwner);
    }
    mzComVariantArrayC GetFeatures() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetFeatures);
    }
    ProxyPtrT<cadFeatureDefinitionC> GetFeatureByName(mzComStringC name) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetFeatureByName, name);
    }
    mzComVariantArrayC GetComponents() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetComponents);
    }
    mzComVariantArrayC SearchComponents(ProxyPtrT<cadSelectionC> selection,
                                        ProxyPtrT<cadModelRepresentationC> representation, int32_t value,
                                        mzIDispatchC object) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onSearchComponents, selection,
                               representation, value, object);
    }
    mzComStringC GetFamilyTableMemberName() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetFamilyTableMemberName);
    }
    mzComStringC GetLevelOfDetailName() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetLevelOfDetailName);
    }
    mzComStringC GetViewName() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetViewName);
    }
    int32_t GetRepresentationType() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetRepresentationType);
    }
    bool IsGroupExisting(mzComStringC name) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onIsGroupExisting, name);
    }
    int32_t CreateGroup(mzComStringC name, mzComVariantArrayC features) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateGroup, name, features);
    }
    int32_t DestroyGroup(mzComStringC name) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onDestroyGroup, name);
    }
    bool CanExportToFormat(mzComStringC format) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCanExportToFormat, format);
    }
    int32_t ExportToFile(mzComStringC filename, mzComStringC format, mzIDispatchC parameters) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onExportToFile, filename, format,
                               parameters);
    }
    int32_t ExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                          mzComVariantArrayC paramsArray) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onExportToFiles, fileNames, format,
                               paramsArray);
    }
    int32_t Regenerate() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onRegenerate);
    }
    ProxyPtrT<cadCsysFeatureDefinitionC> CreateAbsoluteCsys(mzComStringC name,
                                                            matrixC4x4<double> position) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateAbsoluteCsys, name, position);
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC> CreateAbsolutePlane(mzComStringC name,
                                                              matrixC4x4<double> position) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateAbsolutePlane, name, position);
    }
    ProxyPtrT<cadAxisFeatureDefinitionC> CreateAbsoluteAxis(mzComStringC name, vectorC3d<double> pPoint,
                                                            vectorC3d<double> pDirection) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateAbsoluteAxis, name, pPoint,
                               pDirection);
    }
    ProxyPtrT<cadPlaneFeatureDefinitionC>
    CreateCsysOffsetPlane(mzComStringC name, ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                          int32_t axisNr, double offset) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateCsysOffsetPlane, name,
                               csysFeatureDefinition, axisNr, offset);
    }
    pageMemC<ProxyPtrT<cadObjectC>>
    CreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                                 mzComVariantC value) override {
        return callProxyMember(this, &cadModelRepresentationImplT::onCreateCsysOffsetMetaFeatures,
                               csysFeatureDefinition, value);
    }
    ProxyPtrT<cadModelRepresentationGeometryC> GetGeometry() override {
        return callProxyMember(this, &cadModelRepresentationImplT::onGetGeometry);
    }

protected:
    virtual ProxyPtrT<cadModelDefinitionC> onGetOwner() = 0;
    virtual mzComVariantArrayC onGetFeatures() = 0;
    virtual ProxyPtrT<cadFeatureDefinitionC> onGetFeatureByName(mzComStringC name) = 0;
    virtual mzComVariantArrayC onGetComponents() = 0;
    // The generic search over the representation's components comes with the structure operations.
    virtual mzComVariantArrayC onSearchComponents(ProxyPtrT<cadSelectionC>,
                                                  ProxyPtrT<cadModelRepresentationC>, int32_t, mzIDispatchC) {
        throw cadExceptionC(mzComStringC("Not Implemented!"));
    }
    virtual mzComStringC onGetFamilyTableMemberName() = 0;
    virtual mzComStringC onGetLevelOfDetailName() = 0;
    virtual mzComStringC onGetViewName() = 0;
    virtual int32_t onGetRepresentationType() = 0;
    virtual bool onIsGroupExisting(mzComStringC name) = 0;
    virtual int32_t onCreateGroup(mzComStringC name, mzComVariantArrayC features) = 0;
    virtual int32_t onDestroyGroup(mzComStringC name) = 0;
    virtual bool onCanExportToFormat(mzComStringC format) = 0;
    virtual int32_t onExportToFile(mzComStringC filename, mzComStringC format, mzIDispatchC parameters) = 0;
    virtual int32_t onExportToFiles(mzComVariantArrayC fileNames, mzComVariantArrayC format,
                                    mzComVariantArrayC paramsArray) = 0;
    virtual int32_t onRegenerate() = 0;
    virtual ProxyPtrT<cadCsysFeatureDefinitionC> onCreateAbsoluteCsys(mzComStringC name,
                                                                      matrixC4x4<double> position) = 0;
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC> onCreateAbsolutePlane(mzComStringC name,
                                                                        matrixC4x4<double> position) = 0;
    virtual ProxyPtrT<cadAxisFeatureDefinitionC>
    onCreateAbsoluteAxis(mzComStringC name, vectorC3d<double> pPoint, vectorC3d<double> pDirection) = 0;
    virtual ProxyPtrT<cadPlaneFeatureDefinitionC>
    onCreateCsysOffsetPlane(mzComStringC name, ProxyPtrT<cadCsysFeatureDefinitionC> csysFeatureDefinition,
                            int32_t axisNr, double offset) = 0;
    virtual pageMemC<ProxyPtrT<cadObjectC>>
    onCreateCsysOffsetMetaFeatures(ProxyPtrT<cadCsysFeatureDefinitionC>, mzComVariantC) {
        throw cadExceptionC(mzComStringC("cadModelRepresentationC"), mzComStringC("Not Implemented"));
    }
    virtual ProxyPtrT<cadModelRepresentationGeometryC> onGetGeometry() = 0;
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
    int32_t GetAttributeClass() override {
        return callProxyMember(this, &cadAttributeImplT::onGetAttributeClass);
    }
    int32_t GetAttributeType() override {
        return callProxyMember(this, &cadAttributeImplT::onGetAttributeType);
    }
    bool IsReadOnly() override { return callProxyMember(this, &cadAttributeImplT::onIsReadOnly); }
    mzComVariantC GetValue() override { return callProxyMember(this, &cadAttributeImplT::onGetValue); }
    int32_t SetValue(const mzComVariantC& value) override {
        return callProxyMember(this, &cadAttributeImplT::onSetValue, value);
    }

protected:
    virtual int32_t onGetAttributeClass() = 0;
    virtual int32_t onGetAttributeType() = 0;
    virtual bool onIsReadOnly() = 0;
    virtual mzComVariantC onGetValue() = 0;
    virtual int32_t onSetValue(mzComVariantC value) = 0;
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
    bool IsEnabled() override { return callProxyMember(this, &cadEventImplT::onIsEnabled); }
    int32_t Enable() override { return callProxyMember(this, &cadEventImplT::onEnable); }
    int32_t Disable() override { return callProxyMember(this, &cadEventImplT::onDisable); }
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

protected:
    virtual bool onIsEnabled() = 0;
    virtual int32_t onEnable() = 0;
    virtual int32_t onDisable() = 0;

private:
    // An object travels as its component interface; a null one as an empty object value.
    static mzComVariantC objectArgument(const mzIDispatchC& object) {
        return mzComVariantC(static_cast<mzIUnknown*>(object.get()));
    }

    mzIDispatchC m_base;
};

} // namespace TviaCadProxies
