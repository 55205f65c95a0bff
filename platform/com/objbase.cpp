#include "platform/com/objbase.h"

#include "platform/testing/seams.h"
#include "platform/win32/guid.h"

#include <algorithm>
#include <string>

#include <cstdlib>

namespace {

struct ThreadCom {
    UINT count = 0;
    DWORD model = 0; // COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED while count > 0
};
thread_local ThreadCom t_com;

void ResetThreadCom() {
    t_com = ThreadCom{};
}

// CLSIDFromString and IIDFromString take only the braced registry form.
bool ParseGuid(LPCOLESTR text, GUID* out) {
    std::u16string_view view(text);
    if (view.size() != platform::win32::kGuidTextLength || view.front() != u'{') return false;
    return platform::win32::ParseGuid(view, out);
}

HRESULT GuidToTaskString(REFGUID guid, LPOLESTR* out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<LPOLESTR>(CoTaskMemAlloc(kGuidStringLength * sizeof(OLECHAR)));
    if (!*out) return E_OUTOFMEMORY;
    StringFromGUID2(guid, *out, kGuidStringLength);
    return S_OK;
}

} // namespace

HRESULT CoInitialize(LPVOID pvReserved) {
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    platform::testing::RegisterReset(&ResetThreadCom);
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_com.count > 0) {
        if (t_com.model != model) return RPC_E_CHANGED_MODE;
        ++t_com.count;
        return S_FALSE;
    }
    t_com.count = 1;
    t_com.model = model;
    return S_OK;
}

void CoUninitialize() {
    if (t_com.count > 0) --t_com.count;
}

namespace platform::com {
bool IsInitializedOnThisThread() {
    return t_com.count > 0;
}
} // namespace platform::com

LPVOID CoTaskMemAlloc(SIZE_T cb) {
    return std::malloc(cb ? cb : 1);
}
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    return std::realloc(pv, cb ? cb : 1);
}
void CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}

HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid) return E_INVALIDARG;
    *pguid = platform::testing::NextGuid();
    return S_OK;
}

int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax) {
    if (!lpsz || cchMax < kGuidStringLength) return 0;
    const std::u16string text = platform::win32::GuidToU16String(g);
    std::copy(text.begin(), text.end(), lpsz);
    lpsz[text.size()] = 0;
    return static_cast<int>(text.size() + 1);
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    return GuidToTaskString(rclsid, lplpsz);
}
HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) {
    return GuidToTaskString(riid, lplpsz);
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid) return E_INVALIDARG;
    if (!lpsz) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    if (!ParseGuid(lpsz, pclsid)) {
        *pclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPGUID lpiid) {
    if (!lpiid) return E_INVALIDARG;
    if (!lpsz) {
        *lpiid = GUID_NULL;
        return S_OK;
    }
    return ParseGuid(lpsz, lpiid) ? S_OK : E_INVALIDARG;
}
