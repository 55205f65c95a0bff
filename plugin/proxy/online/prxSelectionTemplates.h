// The implementation templates of the selection interfaces: the selection, the selection query
// callback and the selection manager. Each operation the NX class serves calls its protected
// handler through callProxyMember; the manager forwards the rest by name to its script base object.
#pragma once

#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The selection layer. ToString is the template's own: it is made of the interface's operations,
// so a failing GetObject fails it too.
template <class I> class cadSelectionImplT : public I, public proxyServerStateHookC {
public:
    // The kind is fixed here, so classes built on this layer need not pass it on.
    cadSelectionImplT() : proxyServerStateHookC(proxyServerStateKindE::Selection) {}
    // Hands out this object's own dispatch interface, so script calls made through it arrive at
    // the same selection.
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // The pattern of this layer: the public operation gives callProxyMember a pointer to its
    // protected handler. The handler is virtual, so the call ends in the derived class's version
    // although the pointer names this template.
    bool IsValid() override { return callProxyMember(this, &cadSelectionImplT::onIsValid); }
    // Answers the name of the interface I, not that of the derived class, so all classes over one
    // interface report the same type.
    mzComStringC GetObjectType() override { return I::className(); }
    // Uses the public operations, so each value is fetched the way a script would fetch it. With
    // no context, an empty path and no object, the type name is followed directly by "{ Context:
    // (void), Component Path: , Object: (void) }".
    mzComStringC ToString() override {
        const ProxyPtrT<cadModelRepresentationC> context = this->GetContext();
        const mzComStringC path = this->GetComponentPath();
        const ProxyPtrT<cadObjectC> object = this->GetObject();
        return this->GetObjectType() +
               "{ Context: " + (context ? context->ToString() : mzComStringC("(void)")) +
               ", Component Path: " + path +
               ", Object: " + (object ? object->ToString() : mzComStringC("(void)")) + " }";
    }
    ProxyPtrT<cadModelRepresentationC> GetContext() override {
        return callProxyMember(this, &cadSelectionImplT::onGetContext);
    }
    int32_t SetContext(ProxyPtrT<cadModelRepresentationC> context) override {
        return callProxyMember(this, &cadSelectionImplT::onSetContext, context);
    }
    // The path can be read and set as text or as a list. This layer stores neither form, so the
    // derived class must answer both from one path to keep them in step.
    mzComStringC GetComponentPath() override {
        return callProxyMember(this, &cadSelectionImplT::onGetComponentPath);
    }
    mzComVariantArrayC GetComponentPathList() override {
        return callProxyMember(this, &cadSelectionImplT::onGetComponentPathList);
    }
    int32_t SetComponentPath(mzComStringC path) override {
        return callProxyMember(this, &cadSelectionImplT::onSetComponentPath, path);
    }
    int32_t SetComponentPathList(mzComVariantArrayC list) override {
        return callProxyMember(this, &cadSelectionImplT::onSetComponentPathList, list);
    }
    ProxyPtrT<cadObjectC> GetObject() override {
        return callProxyMember(this, &cadSelectionImplT::onGetObject);
    }
    int32_t SetObject(ProxyPtrT<cadObjectC> object) override {
        return callProxyMember(this, &cadSelectionImplT::onSetObject, object);
    }
    vectorC3d<double> GetPoint() override { return callProxyMember(this, &cadSelectionImplT::onGetPoint); }
    int32_t SetPoint(vectorC3d<double> point) override {
        return callProxyMember(this, &cadSelectionImplT::onSetPoint, point);
    }
    int32_t SetHighlight(bool enable) override {
        return callProxyMember(this, &cadSelectionImplT::onSetHighlight, enable);
    }
    matrixC4x4<double> GetComponentPathMatrix() override {
        return callProxyMember(this, &cadSelectionImplT::onGetComponentPathMatrix);
    }

protected:
    // Handlers are protected so that callers come in through the public operations and therefore
    // through callProxyMember. A derived class must supply each pure one before it can be created.
    virtual bool onIsValid() = 0;
    virtual ProxyPtrT<cadModelRepresentationC> onGetContext() = 0;
    virtual int32_t onSetContext(ProxyPtrT<cadModelRepresentationC> context) = 0;
    virtual mzComStringC onGetComponentPath() = 0;
    virtual mzComVariantArrayC onGetComponentPathList() = 0;
    virtual int32_t onSetComponentPath(mzComStringC path) = 0;
    virtual int32_t onSetComponentPathList(mzComVariantArrayC list) = 0;
    virtual ProxyPtrT<cadObjectC> onGetObject() = 0;
    virtual int32_t onSetObject(ProxyPtrT<cadObjectC> object) = 0;
    virtual vectorC3d<double> onGetPoint() = 0;
    virtual int32_t onSetPoint(vectorC3d<double> point) = 0;
    virtual int32_t onSetHighlight(bool enable) = 0;
    // Has a body, unlike the other handlers, so a derived class without a matrix can still be
    // created; calling the operation on it raises this exception.
    virtual matrixC4x4<double> onGetComponentPathMatrix() {
        throw cadExceptionC(-1, mzComStringC("cadSelectionImplT::onGetComponentPathMatrix"),
                            mzComStringC("Implement me in a derived class!"));
    }
};

// The query callback layer: one operation, Execute.
template <class I> class cadSelectionQueryCallbackImplT : public I {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // Passes the handler's text back as it is. The query is both input and output: the NX class
    // reads its settings and adds the picked objects to it.
    mzComStringC Execute(ProxyPtrT<cadSelectionQueryC> query, mzComVariantC userData) override {
        return callProxyMember(this, &cadSelectionQueryCallbackImplT::onExecute, query, userData);
    }

protected:
    virtual mzComStringC onExecute(ProxyPtrT<cadSelectionQueryC> query, mzComVariantC userData) = 0;
};

// The selection manager layer. Contexts, queries, filters and the result texts belong to the
// script base object "iface.cadselectionmanagerbase", built once through the object factory and
// called through the script-side wrapper of the interface, so a failed call raises what the
// wrapper raises; the six operations that need NX go to the NX class's handlers.
template <class I> class cadSelectionManagerImplT : public I {
public:
    // A framework without the base object still gets a manager: its own six operations work, the
    // forwarded ones fail as calls on a missing script object.
    cadSelectionManagerImplT() {
        // Only a script exception is taken to mean that there is no base object. An exception of
        // another type leaves the constructor, and no manager comes into being.
        try {
            // The built object is reached through the same interface this class serves, which is
            // why the forwarding operations below can call it under their own names.
            m_base = dispatchToProxy<cadSelectionManagerC>(
                cadObjectFactoryVBSC().Build(mzComStringC("iface.cadselectionmanagerbase")));
        } catch (const mzComPtrT<mzIException>&) {
            m_base = ProxyPtrT<cadSelectionManagerC>();
        }
    }
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    // Goes to the script base object without calling a handler of the NX class; emptying NX's
    // global selection is the task of ClearPreselections.
    int32_t Reset() override { return base().Reset(); }
    ProxyPtrT<cadSelectionContextC> CreateSelectionContext() override {
        return base().CreateSelectionContext();
    }
    // Registered contexts are held by the base object and not here. Registering, looking up and
    // removing must therefore reach the same object, which is why one base is kept for the
    // manager's whole life.
    int32_t RegisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) override {
        return base().RegisterSelectionContext(context);
    }
    int32_t UnregisterSelectionContext(ProxyPtrT<cadSelectionContextC> context) override {
        return base().UnregisterSelectionContext(context);
    }
    bool HasSelectionContext(mzComStringC name) override { return base().HasSelectionContext(name); }
    ProxyPtrT<cadSelectionContextC> GetSelectionContext(mzComStringC name) override {
        return base().GetSelectionContext(name);
    }
    // A query made by the base object can be given to the callback from GetSelectionQueryCallback;
    // Execute then fills it with the picks.
    ProxyPtrT<cadSelectionQueryC> CreateSelectionQuery() override { return base().CreateSelectionQuery(); }
    int32_t RegisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return base().RegisterSelectionQuery(query);
    }
    int32_t UnregisterSelectionQuery(ProxyPtrT<cadSelectionQueryC> query) override {
        return base().UnregisterSelectionQuery(query);
    }
    // Like the other forwarded questions, it raises an exception when there is no base object,
    // instead of answering false.
    bool HasSelectionQuery(mzComStringC name) override { return base().HasSelectionQuery(name); }
    ProxyPtrT<cadSelectionQueryC> GetSelectionQuery(mzComStringC name) override {
        return base().GetSelectionQuery(name);
    }
    // Filters stay with the base object. The NX dialog's masks come from the query's base type
    // alone, so registering a filter does not change them.
    ProxyPtrT<cadSelectionFilterC> CreateSelectionFilter() override { return base().CreateSelectionFilter(); }
    int32_t RegisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) override {
        return base().RegisterSelectionFilter(filter);
    }
    int32_t UnregisterSelectionFilter(ProxyPtrT<cadSelectionFilterC> filter) override {
        return base().UnregisterSelectionFilter(filter);
    }
    bool HasSelectionFilter(mzComStringC name) override { return base().HasSelectionFilter(name); }
    ProxyPtrT<cadSelectionFilterC> GetSelectionFilter(mzComStringC name) override {
        return base().GetSelectionFilter(name);
    }
    // These texts are the base object's. The NX callback answers with its own constants "end" and
    // "abort" and does not ask here, so a change on one side does not carry over to the other.
    mzComStringC ResultSucceeded() override { return base().ResultSucceeded(); }
    mzComStringC ResultAborted() override { return base().ResultAborted(); }
    mzComStringC ResultFailed() override { return base().ResultFailed(); }
    // From here on the operations go to the handlers of the NX class. They do not use base(), so
    // they work without a base object too.
    ProxyPtrT<cadSelectionC> CreateSelection() override {
        return callProxyMember(this, &cadSelectionManagerImplT::onCreateSelection);
    }
    // Nothing is stored in this layer: the NX class reads the global selection anew at each call
    // and wraps its objects in new selections, so two calls never share their elements.
    mzComVariantArrayC GetPreselections() override {
        return callProxyMember(this, &cadSelectionManagerImplT::onGetPreselections);
    }
    int32_t ClearPreselections() override {
        return callProxyMember(this, &cadSelectionManagerImplT::onClearPreselections);
    }
    // Whether a selection can be added is for the handler to say; the NX class answers this and
    // RemovePreselection with an exception.
    int32_t AddPreselection(ProxyPtrT<cadSelectionC> selection) override {
        return callProxyMember(this, &cadSelectionManagerImplT::onAddPreselection, selection);
    }
    int32_t RemovePreselection(ProxyPtrT<cadSelectionC> selection) override {
        return callProxyMember(this, &cadSelectionManagerImplT::onRemovePreselection, selection);
    }
    // The base type is passed on to the handler; the NX class's callback does not keep it and goes
    // by the query it is run with.
    ProxyPtrT<cadSelectionQueryCallbackC> GetSelectionQueryCallback(mzComStringC baseType) override {
        return callProxyMember(this, &cadSelectionManagerImplT::onGetSelectionQueryCallback, baseType);
    }

protected:
    // Pure, so a class over another system has to decide on each of these operations, if only by
    // raising an exception as the NX class does for adding and removing.
    virtual ProxyPtrT<cadSelectionC> onCreateSelection() = 0;
    virtual mzComVariantArrayC onGetPreselections() = 0;
    virtual int32_t onClearPreselections() = 0;
    virtual int32_t onAddPreselection(ProxyPtrT<cadSelectionC> selection) = 0;
    virtual int32_t onRemovePreselection(ProxyPtrT<cadSelectionC> selection) = 0;
    virtual ProxyPtrT<cadSelectionQueryCallbackC> onGetSelectionQueryCallback(mzComStringC baseType) = 0;

private:
    // Without a base object every forwarded call fails as a call on a missing script object does.
    cadSelectionManagerC& base() {
        // Tested at each forwarded call, because the constructor accepts a missing base object;
        // without the test the next line would dereference a null pointer.
        if (!m_base) throw cadExceptionC(1, mzComStringC("Scripting"), mzComStringC("DSP Exception"));
        return *m_base.get();
    }

    // Set only in the constructor: a base object missing at that time stays missing for this
    // manager, and a new manager is needed to try again.
    ProxyPtrT<cadSelectionManagerC> m_base; // the script base object's wrapper
};

} // namespace TviaCadProxies
