// Forwarding objects of commands and the command manager. The CAD side's command managers derive
// from the manager's forwarding object, bind it to the framework's "iface.cadcommandmanager" and
// so forward every operation to it.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadCommandVBST : public T {
public:
    explicit cadCommandVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    // A native command handed back by the script is that very object, not a wrapper.
    ProxyPtrT<cadCommandC> Clone() override {
        return dispatchToProxy<cadCommandC>(forwardTyped<mzIDispatchC>(m_dispatch, "Clone"));
    }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCommand.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    int32_t MergeOptions(mzIDispatchC options) override {
        return forwardTyped<int32_t>(m_dispatch, "MergeOptions", variantFromDispatchPtr(options));
    }
    // Results are cleared before the work and parameters after it; a failure stops the sequence,
    // so a failed "Execute" leaves the parameters in place.
    int32_t Execute() override {
        forwardTyped<int32_t>(m_dispatch, "ClearResults");
        const int32_t result = forwardTyped<int32_t>(m_dispatch, "Execute");
        forwardTyped<int32_t>(m_dispatch, "ClearParameters");
        return result;
    }

protected:
    mzIDispatchC m_dispatch;
};

// Every operation passes the scripting root first; the root is never interpreted here.
template <class T> class cadCommandManagerVBST : public T {
public:
    explicit cadCommandManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCommandManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
