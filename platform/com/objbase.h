// COM library basics: per-thread initialisation, task memory, GUID creation and GUID text.
#pragma once

#include "platform/win32/base.h"

constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
};

// Counted per thread: the first call on a thread gives S_OK, later ones S_FALSE; asking for the
// other apartment model than the thread already has gives RPC_E_CHANGED_MODE and counts nothing.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// From the platform's GUID source (a test seam).
HRESULT CoCreateGuid(GUID* pguid);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case: 39 characters with the terminator,
// which is what StringFromGUID2 returns; 0 when cchMax is too small.
constexpr int kGuidStringLength = 39;
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The text in task memory (CoTaskMemFree).
HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Braced text, hex digits in either case. Null text gives GUID_NULL. Bad text: CO_E_CLASSSTRING
// (there are no ProgIDs to look up here) and E_INVALIDARG respectively.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPGUID lpiid);

namespace platform::com {
// Whether COM is initialised on the calling thread (for layers that check their callers).
bool IsInitializedOnThisThread();
}  // namespace platform::com
