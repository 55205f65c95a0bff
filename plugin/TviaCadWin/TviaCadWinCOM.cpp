#include "plugin/TviaCadWin/TviaCadWinCOM.h"

#include "platform/catalog/api/com_wrapper.h"
#include "platform/com/objbase.h"
#include "platform/win32/locale.h"
#include "plugin/TviaCadWin/TviaCadWin.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"

#include <algorithm>

namespace TviaCadWin {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

// The thread's CoInitialize result; its destructor runs on the ending thread itself, where COM was
// initialised, so that CoUninitialize undoes that thread's initialisation and no other.
struct ThreadCom {
    bool initialised = false;
    HRESULT result = E_FAIL;
    ~ThreadCom() {
        if (initialised && result == S_OK) CoUninitialize();
    }
};

thread_local ThreadCom t_com;

threadComInitC& ProcessInstance() {
    static threadComInitC instance;
    return instance;
}

} // namespace

// --- IMessageFilterImpl

IMessageFilterImpl::IMessageFilterImpl() {
    CoRegisterMessageFilter(this, &previous_);
}

IMessageFilterImpl::~IMessageFilterImpl() {
    IMessageFilter* mine = nullptr;
    CoRegisterMessageFilter(previous_, &mine);
    if (previous_) previous_->Release();
    if (mine) mine->Release();
}

HRESULT IMessageFilterImpl::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMessageFilter) {
        *ppv = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG IMessageFilterImpl::AddRef() {
    return ++count_;
}

ULONG IMessageFilterImpl::Release() {
    return --count_;
}

DWORD IMessageFilterImpl::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD IMessageFilterImpl::RetryRejectedCall(HTASK, DWORD dwTickCount, DWORD dwRejectType) {
    if (dwRejectType == SERVERCALL_REJECTED) return static_cast<DWORD>(-1);
    // A server that stays busy must not hold the CAD system's main thread for ever.
    if (dwTickCount >= kRetryRejectedCallLimitMs) return static_cast<DWORD>(-1);
    return kRetryRejectedCallDelayMs;
}

DWORD IMessageFilterImpl::MessagePending(HTASK, DWORD, DWORD) {
    return PENDINGMSG_WAITNOPROCESS;
}

// --- Scripting proxies

mzIDispatchC createScriptingProxy(IDispatch* inDsp) {
    const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "createScriptingProxy(inDsp)"};
    return traceRoutine(site, [&] {
        mzComPtrT<mzIDispatch> proxy;
        if (createObjectByClassName("comadapter.dspwrapper", proxy) != mzStatusOk || !proxy)
            return mzIDispatchC();
        auto wrapper = mzComPtrT<mzIComDispatchWrapper>::queryFrom(proxy.get());
        if (!wrapper) return mzIDispatchC();
        wrapper->wrapDispatch(inDsp);
        TRACE(kTraceLevelInfo, "create ok");
        return mzIDispatchC(proxy);
    });
}

bool resolveScriptingProxy(mzIDispatchC& inDsp, IDispatch** out) {
    const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "resolveScriptingProxy(inDsp,out)"};
    return traceRoutine(site, [&] {
        if (out) *out = nullptr;
        auto wrapper = mzComPtrT<mzIComDispatchWrapper>::queryFrom(inDsp.get());
        if (!wrapper || !out) return false;
        wrapper->wrappedDispatch(out);
        return true;
    });
}

// --- invokeHelperC

invokeHelperC::invokeHelperC(std::initializer_list<VARIANT> arguments) {
    for (const VARIANT& argument : arguments) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &argument);
        arguments_.push_back(copy);
    }
    std::reverse(arguments_.begin(), arguments_.end());
}

invokeHelperC::~invokeHelperC() {
    for (VARIANT& argument : arguments_)
        VariantClear(&argument);
    VariantClear(&result_);
}

HRESULT invokeHelperC::invoke(IDispatch* obj, const _bstr_t& fncName, const int& fncType) {
    const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "invoke(obj,fncName,fncType)"};
    return traceRoutine(site, [&]() -> HRESULT {
        TRACE(kTraceLevelInfo,
              mzComStringC("Function Name:") + mzComStringC(static_cast<const OLECHAR*>(fncName)));
        if (!obj) return E_POINTER;
        LPOLESTR name = const_cast<LPOLESTR>(static_cast<const OLECHAR*>(fncName));
        DISPID id = 0;
        const HRESULT lookup = obj->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(lookup)) return lookup;
        const bool put = (fncType & DISPATCH_PROPERTYPUT) != 0;
        // The one named argument of a put describes exactly one value.
        if (put && arguments_.size() != 1) return DISP_E_BADPARAMCOUNT;
        // Bitwise copies: the callee reads them, the helper keeps owning the values.
        std::vector<VARIANT> passed(arguments_);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{};
        params.rgvarg = passed.empty() ? nullptr : passed.data();
        params.cArgs = static_cast<UINT>(passed.size());
        if (put) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        EXCEPINFO exception{};
        UINT argumentError = 0;
        VariantClear(&result_);
        HRESULT hr = S_OK;
        try {
            hr = obj->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, static_cast<WORD>(fncType), &params,
                             &result_, &exception, &argumentError);
        } catch (...) {
            TRACE(kTraceLevelInfo, "exception");
            hr = DISP_E_EXCEPTION;
        }
        // The texts the callee may have put into the exception information are ours to free.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        return hr;
    });
}

// --- Per-thread COM

HRESULT* threadComInitC::ensure() {
    if (!t_com.initialised) {
        t_com.result = CoInitialize(nullptr);
        t_com.initialised = true;
    }
    return &t_com.result;
}

bool ensureThreadCom() {
    ProcessInstance().ensure();
    return true;
}

} // namespace TviaCadWin
