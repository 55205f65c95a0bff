// Rich error information: IErrorInfo, ICreateErrorInfo, ISupportErrorInfo and the per-thread
// error object (SetErrorInfo, GetErrorInfo, CreateErrorInfo).
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

// {1CF2B120-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_IErrorInfo{
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// {22F03340-547D-101B-8E65-08002B2BD119}
inline constexpr IID IID_ICreateErrorInfo{
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
// {DF0B3D60-548F-101B-8E65-08002B2BD119}
inline constexpr IID IID_ISupportErrorInfo{
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// Slot order: IUnknown (3), GetGUID, GetSource, GetDescription, GetHelpFile, GetHelpContext.
struct IErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) = 0;

protected:
    ~IErrorInfo() = default;
};
WQ5_COM_INTERFACE(IErrorInfo, IUnknown, IID_IErrorInfo);

// Slot order: IUnknown (3), SetGUID, SetSource, SetDescription, SetHelpFile, SetHelpContext.
struct ICreateErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR szSource) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR szDescription) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR szHelpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD dwHelpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};
WQ5_COM_INTERFACE(ICreateErrorInfo, IUnknown, IID_ICreateErrorInfo);

// S_OK when the object sets error information for failures of that interface.
struct ISupportErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};
WQ5_COM_INTERFACE(ISupportErrorInfo, IUnknown, IID_ISupportErrorInfo);

// A new, empty error object; ask it for IErrorInfo to hand it to SetErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Replaces the calling thread's error object (null clears it); the thread keeps a reference.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Hands the calling thread's error object to the caller and clears it; S_FALSE (and null) when
// there is none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);

namespace platform::com {
// Sets the calling thread's error object in one step, as ATL's error reporting does: source and
// interface, description, help file and context. Returns hr, so a member can end with
// `return ReportError(...)`.
HRESULT ReportError(HRESULT hr, REFGUID iid, const OLECHAR* source, const OLECHAR* description,
                    const OLECHAR* helpFile = nullptr, DWORD helpContext = 0);
} // namespace platform::com
