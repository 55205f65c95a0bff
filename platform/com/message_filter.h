// The message filter of a thread's apartment: CoRegisterMessageFilter installs one per thread and
// hands back the one it replaces. Calls between apartments are not carried here, so the filter is
// only kept and given back; its answers are for callers that consult it.
#pragma once

#include "platform/com/unknown.h"

// {00000016-0000-0000-C000-000000000046}
inline constexpr IID IID_IMessageFilter{
    0x00000016, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

using HTASK = void*;

struct INTERFACEINFO {
    IUnknown* pUnk;
    IID iid;
    WORD wMethod;
};
using LPINTERFACEINFO = INTERFACEINFO*;

// Answers of HandleInComingCall and reject types of RetryRejectedCall.
constexpr DWORD SERVERCALL_ISHANDLED = 0;
constexpr DWORD SERVERCALL_REJECTED = 1;
constexpr DWORD SERVERCALL_RETRYLATER = 2;
// Answers of MessagePending.
constexpr DWORD PENDINGMSG_CANCELCALL = 0;
constexpr DWORD PENDINGMSG_WAITNOPROCESS = 1;
constexpr DWORD PENDINGMSG_WAITDEFPROCESS = 2;

// Slot order: IUnknown (3), HandleInComingCall, RetryRejectedCall, MessagePending.
struct IMessageFilter : IUnknown {
    virtual DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount,
                                                       LPINTERFACEINFO lpInterfaceInfo) = 0;
    // -1 cancels the call; 0 to 99 retries at once; 100 and more retries after that many ms.
    virtual DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK htaskCallee, DWORD dwTickCount,
                                                      DWORD dwRejectType) = 0;
    virtual DWORD STDMETHODCALLTYPE MessagePending(HTASK htaskCallee, DWORD dwTickCount,
                                                   DWORD dwPendingType) = 0;

protected:
    ~IMessageFilter() = default;
};
WQ5_COM_INTERFACE(IMessageFilter, IUnknown, IID_IMessageFilter);

// Installs the filter for the calling thread (null removes it), holding a reference; the previous
// one goes to *lplpMessageFilter with the reference the thread held (may be null).
HRESULT CoRegisterMessageFilter(IMessageFilter* lpMessageFilter, IMessageFilter** lplpMessageFilter);
