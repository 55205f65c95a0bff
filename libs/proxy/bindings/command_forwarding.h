// Forwarding objects of commands and the command manager. The CAD side's command managers derive
// from the manager's forwarding object, bind it to the framework's "iface.cadcommandmanager" and
// so forward every operation to it.
#pragma once

#include "libs/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

template <class T> class cadCommandVBST : public T {
public:
    explicit cadCommandVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    // A native command handed back by the script is that very object, not a wrapper.
    ProxyPtrT<cadCommandC> Clone() override {
        return dispatchToProxy<cadCommandC>(forwardTyped<mzIDispatchC>(m_dispatch, "Clone"));
    }
    int32_t Reset() override { return forwardTyped<int32_t>(m_dispatch, "Reset"); }
    mzComStringC GetName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetName"); }
    int32_t SetName(mzComStringC name) override { return forwardTyped<int32_t>(m_dispatch, "SetName", name); }
    mzComVariantArrayC GetParameterNames() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetParameterNames");
    }
    int32_t AddParameterName(mzComStringC name) override {
        return forwardTyped<int32_t>(m_dispatch, "AddParameterName", name);
    }
    bool HasParameter(mzComStringC name) override {
        return forwardTyped<bool>(m_dispatch, "HasParameter", name);
    }
    mzComVariantC GetParameter(mzComStringC name) override {
        return forwardRaw(m_dispatch, "GetParameter", name);
    }
    int32_t SetParameter(mzComStringC name, mzComVariantC value) override {
        return forwardTyped<int32_t>(m_dispatch, "SetParameter", name, value);
    }
    mzComVariantArrayC GetResultNames() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetResultNames");
    }
    int32_t AddResultName(mzComStringC name) override {
        return forwardTyped<int32_t>(m_dispatch, "AddResultName", name);
    }
    bool HasResult(mzComStringC name) override { return forwardTyped<bool>(m_dispatch, "HasResult", name); }
    mzComVariantC GetResult(mzComStringC name) override { return forwardRaw(m_dispatch, "GetResult", name); }
    int32_t SetResult(mzComStringC name, mzComVariantC value) override {
        return forwardTyped<int32_t>(m_dispatch, "SetResult", name, value);
    }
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
    int32_t RegisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) override {
        return forwardTyped<int32_t>(m_dispatch, "RegisterCommand", root, command);
    }
    int32_t UnregisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) override {
        return forwardTyped<int32_t>(m_dispatch, "UnregisterCommand", root, command);
    }
    bool HasCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) override {
        return forwardTyped<bool>(m_dispatch, "HasCommand", root, name);
    }
    // An answer without an object is no command, without an error.
    ProxyPtrT<cadCommandC> GetCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) override {
        return variantToProxy<cadCommandC>(forwardRaw(m_dispatch, "GetCommand", root, name));
    }
    pageMemC<mzComStringC> GetRegisteredCommandNames(ProxyPtrT<cadScriptingRootC> root) override {
        return textList(forwardTyped<mzComVariantArrayC>(m_dispatch, "GetRegisteredCommandNames", root));
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
