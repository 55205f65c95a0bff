// Forwarding objects of the catalog's services that scripts implement: the CAD manager, events and
// the event manager, the export manager and its history entries, and distance analysis. The CAD
// side's event manager derives from the event manager's layer over the object that the object
// factory builds for it; the scripting root's export manager wraps the framework object.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

// A proxy as the object it stands for on the script side: null for a null proxy, which then
// travels as an object value holding nothing.
template <class T> mzIDispatchC dispatchOfProxy(const ProxyPtrT<T>& proxy) {
    return proxy ? proxy->getDispatch() : mzIDispatchC();
}

// Every operation calls the script method of its name; LoadProxyPackages with a name is the
// interface's own, which calls LoadProxyPackagesByName.
class cadManagerVBSC : public cadManagerC {
public:
    explicit cadManagerVBSC(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    using cadManagerC::LoadProxyPackages;
    ProxyPtrT<cadScriptingRootC> StartCadInstance(ProxyPtrT<cadStartInfoC> startInfo) override {
        return root("StartCadInstance", dispatchOfProxy(startInfo));
    }
    int32_t TerminateCadInstance(ProxyPtrT<cadScriptingRootC> instance) override {
        return forwardTyped<int32_t>(m_dispatch, "TerminateCadInstance", dispatchOfProxy(instance));
    }
    ProxyPtrT<cadScriptingRootC> StartCadInstanceExclusive(int32_t value,
                                                           ProxyPtrT<cadStartInfoC> startInfo) override {
        return root("StartCadInstanceExclusive", value, dispatchOfProxy(startInfo));
    }
    int32_t TerminateCadInstanceExclusive(int32_t value, ProxyPtrT<cadScriptingRootC> instance) override {
        return forwardTyped<int32_t>(m_dispatch, "TerminateCadInstanceExclusive", value,
                                     dispatchOfProxy(instance));
    }
    int32_t AcquireCadInstance(int32_t value, ProxyPtrT<cadScriptingRootC> instance) override {
        return forwardTyped<int32_t>(m_dispatch, "AcquireCadInstance", value, dispatchOfProxy(instance));
    }
    int32_t ReleaseCadInstance(int32_t value, ProxyPtrT<cadScriptingRootC> instance) override {
        return forwardTyped<int32_t>(m_dispatch, "ReleaseCadInstance", value, dispatchOfProxy(instance));
    }
    // The script knows one method for both forms.
    int32_t LoadProxyPackagesByName(mzComStringC name) override {
        return forwardTyped<int32_t>(m_dispatch, "LoadProxyPackages", name);
    }

private:
    template <class... A> ProxyPtrT<cadScriptingRootC> root(const char* method, const A&... args) {
        return variantToProxy<cadScriptingRootC>(forwardRaw(m_dispatch, method, args...));
    }
    mzIDispatchC m_dispatch;
};

// Subscriptions live in the script object. NotifySubscribers belongs to this layer only: scripts
// cannot call it on a native event.
template <class T> class cadEventVBST : public T {
public:
    explicit cadEventVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEvent.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    virtual int32_t NotifySubscribers(mzIDispatchC arguments) {
        return forwardTyped<int32_t>(m_dispatch, "NotifySubscribers", arguments);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadEventManagerVBST : public T {
public:
    explicit cadEventManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEventManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadExportHistoryEntryVBST : public T {
public:
    explicit cadExportHistoryEntryVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadExportHistoryEntry.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    // Whatever object the answer holds; nothing is a null object, never an error.
    mzIDispatchC GetOptions() override {
        return dispatchPtrFromVariant(forwardRaw(m_dispatch, "GetOptions"));
    }

protected:
    mzIDispatchC m_dispatch;
};

// The root goes first in every call, as its script object (empty for null).
template <class T> class cadExportManagerVBST : public T {
public:
    // Bound to the framework's "iface.cadexportmanager"; without it every call fails with
    // "Call on NULL object".
    cadExportManagerVBST() : m_dispatch(createDispatchByName(mzComStringC("iface.cadexportmanager"))) {}
    explicit cadExportManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadExportManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    // The node travels as the script object that stands for it, empty when none is made.
    int32_t AddHistoryEntry(ProxyPtrT<cadScriptingRootC> root, mzComStringC text1, mzComStringC text2,
                            metaTreePtrT node, mzIDispatchC object) override {
        const mzComVariantC meta = variantFromDispatchPtr(TviaCadXchg::getDispatchFromMetaObject(node, 0));
        return forwardTyped<int32_t>(m_dispatch, "AddHistoryEntry", root, text1, text2, meta, object);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadDistanceAnalysisVBST : public T {
public:
    explicit cadDistanceAnalysisVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDistanceAnalysis.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
