#pragma once
// The IObjectSafety answers of the control's script objects: safe for untrusted callers and data
// on every interface the object has, both options reported as supported.
#include "platform/com/control.h"

namespace player {

inline constexpr DWORD kScriptSafetyOptions =
    INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// Whether `object` has the interface `riid` (the options are only answered for those).
template <class Object> bool HasInterface(Object* object, REFIID riid) {
    void* probe = nullptr;
    if (FAILED(object->QueryInterface(riid, &probe))) return false;
    static_cast<IUnknown*>(probe)->Release();
    return true;
}

template <class Object>
HRESULT GetScriptSafety(Object* object, DWORD safety, REFIID riid, DWORD* supported, DWORD* enabled) {
    if (!supported || !enabled) return E_POINTER;
    if (!HasInterface(object, riid)) {
        *supported = *enabled = 0;
        return E_NOINTERFACE;
    }
    *supported = kScriptSafetyOptions;
    *enabled = safety;
    return S_OK;
}

template <class Object>
HRESULT SetScriptSafety(Object* object, DWORD& safety, REFIID riid, DWORD mask, DWORD enabled) {
    if (!HasInterface(object, riid)) return E_NOINTERFACE;
    if (mask & ~kScriptSafetyOptions) return E_FAIL;
    safety = (enabled & mask) | (safety & ~mask);
    return S_OK;
}

} // namespace player
