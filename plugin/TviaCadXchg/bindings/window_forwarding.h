// Forwarding objects of windows: the plain window, the application window and the document window.
// The kind of a script window is fixed when it is wrapped, by its answer to "GetWindowType".
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadWindowVBST : public T {
public:
    explicit cadWindowVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadWindow.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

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

#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDocumentWindow.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

} // namespace TviaCadProxies
