// Forwarding objects of windows: the plain window, the application window and the document window.
// The kind of a script window is fixed when it is wrapped, by its answer to "GetWindowType".
#pragma once

#include "plugin/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadWindowVBST : public T {
public:
    explicit cadWindowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define CAD_MEMBER TVIA_CAD_FORWARD
#include "plugin/proxy/bindings/members/cadWindow.inc"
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

#define CAD_MEMBER TVIA_CAD_FORWARD
#include "plugin/proxy/bindings/members/cadDocumentWindow.inc"
#undef CAD_MEMBER
};

} // namespace TviaCadProxies
