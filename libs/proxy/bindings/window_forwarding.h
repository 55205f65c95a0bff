// Forwarding objects of windows: the plain window, the application window and the document window.
// The kind of a script window is fixed when it is wrapped, by its answer to "GetWindowType".
#pragma once

#include "libs/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadWindowVBST : public T {
public:
    explicit cadWindowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override {
        return variantToProxy<cadScriptingRootC>(forwardRaw(m_dispatch, "GetScriptingRoot"));
    }
    bool IsValid() override { return forwardTyped<bool>(m_dispatch, "IsValid"); }
    int32_t Close() override { return forwardTyped<int32_t>(m_dispatch, "Close"); }
    int32_t Raise() override { return forwardTyped<int32_t>(m_dispatch, "Raise"); }
    int32_t GetWindowType() override { return forwardTyped<int32_t>(m_dispatch, "GetWindowType"); }
    int32_t GetX() override { return forwardTyped<int32_t>(m_dispatch, "GetX"); }
    int32_t GetY() override { return forwardTyped<int32_t>(m_dispatch, "GetY"); }
    int32_t GetWidth() override { return forwardTyped<int32_t>(m_dispatch, "GetWidth"); }
    int32_t GetHeight() override { return forwardTyped<int32_t>(m_dispatch, "GetHeight"); }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadApplicationWindowVBST : public cadWindowVBST<T> {
public:
    using cadWindowVBST<T>::cadWindowVBST;
};

template <class T> class cadDocumentWindowVBST : public cadWindowVBST<T> {
public:
    using cadWindowVBST<T>::cadWindowVBST;

    ProxyPtrT<cadDocumentC> GetDocument() override {
        return variantToProxy<cadDocumentC>(forwardRaw(this->m_dispatch, "GetDocument"));
    }
    ProxyPtrT<cadModelRepresentationC> GetActiveRepresentation() override {
        return variantToProxy<cadModelRepresentationC>(
            forwardRaw(this->m_dispatch, "GetActiveRepresentation"));
    }
    int32_t SetActiveRepresentation(ProxyPtrT<cadModelRepresentationC> representation) override {
        return forwardTyped<int32_t>(this->m_dispatch, "SetActiveRepresentation", representation);
    }
    int32_t Activate() override { return forwardTyped<int32_t>(this->m_dispatch, "Activate"); }
};

} // namespace TviaCadProxies
