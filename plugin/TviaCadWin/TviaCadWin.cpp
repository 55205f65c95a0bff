#include "plugin/TviaCadWin/TviaCadWin.h"

#include "platform/com/comdef.h"
#include "platform/com/moniker.h"
#include "platform/com/objbase.h"
#include "platform/com/typeinfo.h"
#include "platform/win32/crt.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/trace.h"

namespace TviaCadWin {

namespace {

#define TRACE(level, message) TVIA_TRACE(kTraceFile, level, message)

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
    if ((GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
    if (GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

template <size_t N> void CopyDoubles(SAFEARRAY* array, double (&out)[N]) {
    if (!array) throw _com_error(E_FAIL);
    VARTYPE type = VT_EMPTY;
    LONG lower = 0, upper = -1;
    if (SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &type)) || type != VT_R8 ||
        FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)) ||
        int64_t{upper} - lower + 1 < static_cast<int64_t>(N))
        throw _com_error(E_INVALIDARG);
    for (size_t i = 0; i < N; ++i) {
        LONG index = lower + static_cast<LONG>(i);
        const HRESULT hr = SafeArrayGetElement(array, &index, &out[i]);
        if (FAILED(hr)) throw _com_error(hr);
    }
}

} // namespace

std::atomic<long>& moduleLockCount() {
    static std::atomic<long> count{0};
    return count;
}

HWND getApplicationMainWindow() {
    const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getApplicationMainWindow()"};
    return traceRoutine(site, [] {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindMainWindow, reinterpret_cast<LPARAM>(&found));
        return found;
    });
}

bool setApplicationForegroundWindow(HWND window) {
    const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "setApplicationForegroundWindow(hwnd)"};
    return traceRoutine(site, [&] {
        if (!window) return false;
        // A key event of this process lets the system hand it the foreground.
        keybd_event(VK_SHIFT, 0, 0, 0);
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        return SetForegroundWindow(window) != FALSE;
    });
}

int RegisterWithROT(IUnknown* object, int flags, GUID classId, unsigned long* cookie) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "RegisterWithROT", kTraceLevelInfo);
    IRunningObjectTable* table = nullptr;
    if (FAILED(GetRunningObjectTable(0, &table)) || !table) {
        TRACE(kTraceLevelInfo, "RegisterWithROT: Error, cant get ROT");
        return 0;
    }
    LPOLESTR text = nullptr;
    IMoniker* moniker = nullptr;
    HRESULT hr = StringFromCLSID(classId, &text);
    if (SUCCEEDED(hr)) hr = CreateItemMoniker(u"!", text, &moniker);
    CoTaskMemFree(text);
    if (FAILED(hr) || !moniker) {
        TRACE(kTraceLevelInfo, "RegisterWithROT: Error, cannot create moniker");
        table->Release();
        return 0;
    }
    DWORD registered = 0;
    hr = table->Register(static_cast<DWORD>(flags), object, moniker, &registered);
    moniker->Release();
    table->Release();
    if (hr < 0) {
        TRACE(kTraceLevelInfo, "RegisterWithROT: Error, cannot register");
        return 0;
    }
    if (cookie) *cookie = registered;
    return 1;
}

bool RevokeFromROT(unsigned long cookie) {
    IRunningObjectTable* table = nullptr;
    if (FAILED(GetRunningObjectTable(0, &table)) || !table) return false;
    const bool revoked = table->Revoke(static_cast<DWORD>(cookie)) == S_OK;
    table->Release();
    return revoked;
}

int TestObjectGUIDCOM(IDispatch* object, const GUID& guid) {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "TestObjectGUIDCOM", kTraceLevelInfo);
    if (!object) return 0;
    ITypeInfo* info = nullptr;
    if (FAILED(object->GetTypeInfo(0, 0, &info)) || !info) return 0;
    TYPEATTR* attributes = nullptr;
    int same = 0;
    if (SUCCEEDED(info->GetTypeAttr(&attributes)) && attributes) {
        same = attributes->guid == guid ? 1 : 0;
        info->ReleaseTypeAttr(attributes);
    }
    info->Release();
    return same;
}

void safeArrayToDoubles(SAFEARRAY* array, double (&out)[16]) {
    CopyDoubles(array, out);
}
void safeArrayToDoubles(SAFEARRAY* array, double (&out)[2]) {
    CopyDoubles(array, out);
}
void safeArrayToDoubles(SAFEARRAY* array, double (&out)[3]) {
    CopyDoubles(array, out);
}

mzComStringC unsignedToText(unsigned value) {
    return mzComStringC::number(static_cast<int64_t>(value), 10);
}

void debugOutputText(const mzComStringC* text) {
    if (text) OutputDebugStringA(text->toUtf8().c_str());
}

} // namespace TviaCadWin
