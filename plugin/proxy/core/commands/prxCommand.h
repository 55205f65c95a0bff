// Commands of the NX plug-in and the command manager every scripting root has. A command's name,
// its parameter and result names and values and the notification of its observers belong to the
// script object "iface.cadcommandbase"; the plug-in's command forwards its bookkeeping there and
// adds what it does when executed and how it copies itself. The registry of commands is the script
// object "iface.cadcommandmanager"; the plug-in's manager only makes its commands and registers them.
#pragma once

#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The command layer: every bookkeeping operation is a call by name on the command base, whose
// failure rethrows the script's exception or raises "DSP Exception" (1, "Scripting").
template <class I> class cadCommandImplT : public I, public proxyServerStateHookC {
public:
    cadCommandImplT();

    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadCommandC> Clone() override { return callProxyMember(this, &cadCommandImplT::onClone); }
    int32_t Reset() override { return forwardTyped<int32_t>(m_base, "Reset"); }
    mzComStringC GetName() override { return forwardTyped<mzComStringC>(m_base, "GetName"); }
    int32_t SetName(mzComStringC name) override { return forwardTyped<int32_t>(m_base, "SetName", name); }
    mzComVariantArrayC GetParameterNames() override {
        return forwardTyped<mzComVariantArrayC>(m_base, "GetParameterNames");
    }
    int32_t AddParameterName(mzComStringC name) override {
        return forwardTyped<int32_t>(m_base, "AddParameterName", name);
    }
    bool HasParameter(mzComStringC name) override { return forwardTyped<bool>(m_base, "HasParameter", name); }
    mzComVariantC GetParameter(mzComStringC name) override {
        return forwardRaw(m_base, "GetParameter", name);
    }
    int32_t SetParameter(mzComStringC name, mzComVariantC value) override {
        return forwardTyped<int32_t>(m_base, "SetParameter", name, value);
    }
    mzComVariantArrayC GetResultNames() override {
        return forwardTyped<mzComVariantArrayC>(m_base, "GetResultNames");
    }
    int32_t AddResultName(mzComStringC name) override {
        return forwardTyped<int32_t>(m_base, "AddResultName", name);
    }
    bool HasResult(mzComStringC name) override { return forwardTyped<bool>(m_base, "HasResult", name); }
    mzComVariantC GetResult(mzComStringC name) override { return forwardRaw(m_base, "GetResult", name); }
    int32_t SetResult(mzComStringC name, mzComVariantC value) override {
        return forwardTyped<int32_t>(m_base, "SetResult", name, value);
    }
    // Options without a dispatch interface travel as an empty value.
    int32_t MergeOptions(mzIDispatchC options) override {
        if (!options) return forwardTyped<int32_t>(m_base, "MergeOptions", mzComVariantC());
        return forwardTyped<int32_t>(m_base, "MergeOptions", options);
    }
    // Observers learn of the start ("OnBegin"), of the answer ("OnComplete" with "Success") or of a
    // proxy error ("OnException" with an exception object), which then fails the call with code 1.
    // Parameters are cleared only after the work succeeded, so a failed command can be run again.
    int32_t Execute() override;

protected:
    // A fresh command of the same class: the constructor's name and name lists, no values.
    virtual ProxyPtrT<cadCommandC> onClone() { throw cadExceptionC(mzComStringC("Not Implemented")); }
    virtual int32_t onExecute() = 0;

    // The command base, for the commands' own calls by name.
    const mzIDispatchC& commandBase() const { return m_base; }

private:
    mzIDispatchC m_base;
};

// Calls whose outcome the command does not use.
void invokeIgnoringOutcome(const mzIDispatchC& object, const char* method,
                           const mzComVariantArrayC& arguments);
// The base object a new command stores: "iface.cadcommandbase" built by the object factory.
mzIDispatchC buildCommandBase();
// The notification of a command's end: the dictionary's entries replaced by the one given, then
// NotifyObserver(what, dictionary) on the command base.
void notifyCommandObservers(const mzIDispatchC& base, const mzIDispatchC& dictionary, const char* what,
                            const char* key, const mzComVariantC& value);

template <class I>
cadCommandImplT<I>::cadCommandImplT()
    : proxyServerStateHookC(proxyServerStateKindE::Command), m_base(buildCommandBase()) {}

template <class I> int32_t cadCommandImplT<I>::Execute() {
    const mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    invokeIgnoringOutcome(m_base, "ClearResults", {});
    invokeIgnoringOutcome(dictionary, "RemoveAll", {});
    mzComVariantArrayC begin;
    begin.append(mzComVariantC("OnBegin"));
    begin.append(mzComVariantC(static_cast<const mzComPtrT<mzIDispatch>&>(dictionary)));
    invokeIgnoringOutcome(m_base, "NotifyObserver", begin);
    try {
        const int32_t result = onExecute();
        invokeIgnoringOutcome(m_base, "ClearParameters", {});
        notifyCommandObservers(m_base, dictionary, "OnComplete", "Success", mzComVariantC(result));
        return result;
    } catch (const cadExceptionC& e) {
        const mzIDispatchC exception = mzIDispatchC::create("vuredoru.exception");
        if (exception) {
            exception.putProperty(mzComStringC("Number"), mzComVariantC(e.getCode()));
            exception.putProperty(mzComStringC("Source"), mzComVariantC(e.getCategory()));
            exception.putProperty(mzComStringC("Description"), mzComVariantC(e.getText()));
        }
        notifyCommandObservers(m_base, dictionary, "OnException", "Exception",
                               mzComVariantC(static_cast<const mzComPtrT<mzIDispatch>&>(exception)));
        raiseExecuteComError(mzComMakeException(e.getCategory(), e.getText(), 1), 1);
    }
}

namespace RIVU {

// The NX plug-in's command: every concrete command derives it, overrides onClone and onExecute and
// reports this class's type descriptor.
class Command : public cadCommandImplT<cadCommandC> {
public:
    // "Command" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
};

// The commands of every scripting root, registered with the script registry when the manager is
// made; lookup, listing and unregistering are the registry's.
class CommandManager : public cadCommandManagerVBST<cadCommandManagerC> {
public:
    CommandManager();
    ~CommandManager() override;

    // The process-wide manager: made on first use, answered while it lives, released by Teardown.
    static ProxyPtrT<cadCommandManagerC> InitInstance();
    static ProxyPtrT<cadCommandManagerC> Instance();
    static void Teardown();

    // "CommandManager" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;

protected:
    // Hands the command with the registered scripting root to the registry; its answer is not used.
    void registerCommand(const ProxyPtrT<cadCommandC>& command);
};

} // namespace RIVU

} // namespace TviaCadProxies
