// Forwarding objects of dialogs, dialog callbacks and the dialog manager. Every dialog and dialog
// manager the plug-in holds is one of these over a script or framework object.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadDialogVBST : public T {
public:
    explicit cadDialogVBST(mzIDispatchC object) : m_dispatch(std::move(object)) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDialog.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadDialogCallbackVBST : public T {
public:
    explicit cadDialogCallbackVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    int32_t OnNotify(mzIDispatchC first, mzIDispatchC second) override {
        return forwardTyped<int32_t>(m_dispatch, "OnNotify", variantFromDispatchPtr(first),
                                     variantFromDispatchPtr(second));
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> class cadDialogManagerVBST : public T {
public:
    // Bound to the framework's "iface.cadassistdlgmgr"; without it every call fails with
    // "Call on NULL object".
    cadDialogManagerVBST() : m_dispatch(createDispatchByName(mzComStringC("iface.cadassistdlgmgr"))) {}
    explicit cadDialogManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDialogManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
