// COM helpers of the plug-in: a message filter for the thread's apartment, scripting proxies that
// carry a COM IDispatch as a framework object and back, calls by name on an IDispatch with variant
// arguments, and COM kept initialised on every thread that asks.
#pragma once

#include "platform/com/comdef.h"
#include "platform/com/dispatch.h"
#include "platform/com/message_filter.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"

#include <initializer_list>
#include <vector>

namespace TviaCadWin {

// A rejected call is retried every 5000 ms until it has been pending this long, then cancelled.
constexpr DWORD kRetryRejectedCallLimitMs = 60000;
constexpr DWORD kRetryRejectedCallDelayMs = 5000;

// Registered as the thread's filter while it lives; the previous filter comes back after it. Its
// count never destroys it: its owner does.
class IMessageFilterImpl : public IMessageFilter {
public:
    IMessageFilterImpl();
    virtual ~IMessageFilterImpl();
    IMessageFilterImpl(const IMessageFilterImpl&) = delete;
    IMessageFilterImpl& operator=(const IMessageFilterImpl&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override;
    // -1 for SERVERCALL_REJECTED and once a call has waited kRetryRejectedCallLimitMs; else 5000.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD dwTickCount, DWORD dwRejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override;

private:
    ULONG count_ = 1;
    IMessageFilter* previous_ = nullptr;
};

// A framework object ("comadapter.dspwrapper") wrapping the COM object; empty on failure.
mzIDispatchC createScriptingProxy(IDispatch* inDsp);
// The COM object a scripting proxy wraps (with a reference); false and null for anything else.
bool resolveScriptingProxy(mzIDispatchC& inDsp, IDispatch** out);

// One call by name: the arguments in call order; the answer stays in result().
class invokeHelperC {
public:
    invokeHelperC() = default;
    // Copies of the arguments, first argument first.
    explicit invokeHelperC(std::initializer_list<VARIANT> arguments);
    ~invokeHelperC();
    invokeHelperC(const invokeHelperC&) = delete;
    invokeHelperC& operator=(const invokeHelperC&) = delete;

    // The name's lookup status when it fails; DISP_E_BADPARAMCOUNT for a property put with other
    // than one argument; DISP_E_EXCEPTION when Invoke throws; else Invoke's status.
    HRESULT invoke(IDispatch* obj, const _bstr_t& fncName, const int& fncType);
    const VARIANT& result() const { return result_; }

private:
    std::vector<VARIANT> arguments_; // in Invoke order: last argument first
    VARIANT result_{};
};

// COM initialised once on the calling thread; CoUninitialize when the thread ends, if that first
// CoInitialize answered S_OK.
class threadComInitC {
public:
    // The calling thread's CoInitialize result.
    HRESULT* ensure();
};
// ensure on the process's instance; true.
bool ensureThreadCom();

} // namespace TviaCadWin
