// The forwarding layers of the selection model: selections, filters and filter callbacks,
// workflows, contexts and their finished callbacks, queries with their query and finished
// callbacks, and the selection manager. Each holds one script object and calls it by name.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/values.h"

namespace TviaCadProxies {

template <class T> class cadSelectionVBST : public T {
public:
    explicit cadSelectionVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelection.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    int32_t SetPoint(vectorC3d<double> point) override {
        return forwardTyped<int32_t>(m_dispatch, "SetPoint", vectorToVariant(point));
    }
    int32_t SetHighlight(bool enable) override {
        return forwardTyped<int32_t>(m_dispatch, "SetHighlight", int32_t{enable ? 1 : 0});
    }

protected:
    mzIDispatchC m_dispatch;
};

// A filter and a filter callback are asked the same question in the same form.
inline bool forwardAccepts(const mzIDispatchC& object, const ProxyPtrT<cadSelectionC>& selection,
                           const ProxyPtrT<cadSelectionQueryC>& query, const mzComVariantC& value) {
    return forwardTyped<bool>(object, "Accepts", selection, query, value);
}

template <class T> class cadSelectionFilterVBST : public T {
public:
    explicit cadSelectionFilterVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionFilter.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    bool Accepts(ProxyPtrT<cadSelectionC> selection, ProxyPtrT<cadSelectionQueryC> query,
                 mzComVariantC value) override {
        return forwardAccepts(m_dispatch, selection, query, value);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionFilterCallbackVBST : public T {
public:
    explicit cadSelectionFilterCallbackVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    bool Accepts(ProxyPtrT<cadSelectionC> selection, ProxyPtrT<cadSelectionQueryC> query,
                 mzComVariantC value) override {
        return forwardAccepts(m_dispatch, selection, query, value);
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionWorkflowVBST : public T {
public:
    explicit cadSelectionWorkflowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionWorkflow.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

// The query-finished level; contexts build on it.
template <class T> class cadSelectionQueryFinishedVBST : public T {
public:
    explicit cadSelectionQueryFinishedVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQueryFinished.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionContextVBST : public cadSelectionQueryFinishedVBST<T> {
public:
    using cadSelectionQueryFinishedVBST<T>::cadSelectionQueryFinishedVBST;
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionContext.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

template <class T> class cadSelectionContextFinishedVBST : public T {
public:
    explicit cadSelectionContextFinishedVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionContextFinished.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionQueryVBST : public T {
public:
    explicit cadSelectionQueryVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQuery.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadSelectionQueryCallbackVBST : public T {
public:
    explicit cadSelectionQueryCallbackVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionQueryCallback.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

// The manager's result texts are read from script methods that begin in lower case.
template <class T> class cadSelectionManagerVBST : public T {
public:
    explicit cadSelectionManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    mzComStringC ResultSucceeded() override {
        return forwardTyped<mzComStringC>(m_dispatch, "resultSucceeded");
    }
    mzComStringC ResultAborted() override {
        return forwardTyped<mzComStringC>(m_dispatch, "resultAborted");
    }
    mzComStringC ResultFailed() override {
        return forwardTyped<mzComStringC>(m_dispatch, "resultFailed");
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
