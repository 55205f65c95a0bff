// Forwarding objects of windows: the plain window, the application window and the document window.
// The kind of a script window is fixed when it is wrapped, by its answer to "GetWindowType".
#pragma once

#include "libs/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadWindowVBST : public T {
public:
    explicit cadWindowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "libs/proxy/bindings/members/cadWindow.inc"
#undef CAD_MEMBER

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
