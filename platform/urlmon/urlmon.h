// URL monikers: addresses held as monikers, resolved against a base moniker and read back as
// absolute display names.
//
// A URL moniker's display name is its address after resolution (RFC 3986): the scheme in lower
// case and the dot segments removed, unless URL_MK_NO_CANONICALIZE keeps an absolute address as
// written. Windows and host paths ("C:\...", "\\server\...", and "/..." given without a base) are
// kept as they are and name local files. Only http, https and file addresses and plain paths are
// bound; any other scheme (mailto:, javascript:, ...) is refused at bind time with
// INET_E_UNKNOWN_PROTOCOL.
#pragma once

#include "platform/com/moniker.h"
#include "platform/com/oleembed.h"

// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B}
inline constexpr CLSID CLSID_StdURLMoniker{
    0x79EAC9E0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

constexpr DWORD MKSYS_URLMONIKER = 6;

constexpr HRESULT INET_E_INVALID_URL = static_cast<HRESULT>(0x800C0002);
constexpr HRESULT INET_E_CANNOT_CONNECT = static_cast<HRESULT>(0x800C0004);
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005);
constexpr HRESULT INET_E_OBJECT_NOT_FOUND = static_cast<HRESULT>(0x800C0006);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008);
constexpr HRESULT INET_E_CONNECTION_TIMEOUT = static_cast<HRESULT>(0x800C000B);
constexpr HRESULT INET_E_UNKNOWN_PROTOCOL = static_cast<HRESULT>(0x800C000D);
constexpr HRESULT INET_E_SECURITY_PROBLEM = static_cast<HRESULT>(0x800C000E);
constexpr HRESULT INET_E_REDIRECT_FAILED = static_cast<HRESULT>(0x800C0014);
constexpr HRESULT INET_E_RESULT_DISPATCHED = static_cast<HRESULT>(0x800C0017);
constexpr HRESULT MK_S_ASYNCHRONOUS = static_cast<HRESULT>(0x000401E8);

constexpr DWORD URL_MK_LEGACY = 0;
constexpr DWORD URL_MK_UNIFORM = 1;
constexpr DWORD URL_MK_NO_CANONICALIZE = 2;

// `context` (may be null) is the base a relative address is resolved against: its display name.
// MK_E_SYNTAX for text no address can hold, and for a relative address without a base.
HRESULT CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** out);
HRESULT CreateURLMonikerEx(IMoniker* context, LPCWSTR url, IMoniker** out, DWORD flags);
// An absolute address or a plain path gives a URL moniker (all of the text is eaten); other text
// is parsed as MkParseDisplayName parses it.
HRESULT MkParseDisplayNameEx(IBindCtx* bc, LPCWSTR displayName, ULONG* eaten, IMoniker** out);
// The class of an address's object is known only once its data is read: MK_E_SYNTAX for text no
// address can hold, else MK_E_UNAVAILABLE with CLSID_NULL.
HRESULT GetClassURL(LPCWSTR url, CLSID* clsid);

// ---------------------------------------------------------------------------------------------
// Binding to storage

// {79EAC9C0-BAF9-11CE-8C82-00AA004BA90B}
inline constexpr IID IID_IBinding{
    0x79EAC9C0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
// {79EAC9C1-BAF9-11CE-8C82-00AA004BA90B}
inline constexpr IID IID_IBindStatusCallback{
    0x79EAC9C1, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

constexpr DWORD BINDF_ASYNCHRONOUS = 0x00000001;
constexpr DWORD BINDF_ASYNCSTORAGE = 0x00000002;
constexpr DWORD BINDF_NOPROGRESSIVERENDERING = 0x00000004;
constexpr DWORD BINDF_OFFLINEOPERATION = 0x00000008;
constexpr DWORD BINDF_GETNEWESTVERSION = 0x00000010;
constexpr DWORD BINDF_NOWRITECACHE = 0x00000020;
constexpr DWORD BINDF_NEEDFILE = 0x00000040;
constexpr DWORD BINDF_PULLDATA = 0x00000080;
constexpr DWORD BINDF_IGNORESECURITYPROBLEM = 0x00000100;
constexpr DWORD BINDF_RESYNCHRONIZE = 0x00000200;
constexpr DWORD BINDF_HYPERLINK = 0x00000400;
constexpr DWORD BINDF_NO_UI = 0x00000800;
constexpr DWORD BINDF_SILENTOPERATION = 0x00001000;
constexpr DWORD BINDF_PRAGMA_NO_CACHE = 0x00002000;
constexpr DWORD BINDF_GETFROMCACHE_IF_NET_FAIL = 0x00080000;

constexpr DWORD BINDVERB_GET = 0;
constexpr DWORD BINDVERB_POST = 1;
constexpr DWORD BINDVERB_PUT = 2;
constexpr DWORD BINDVERB_CUSTOM = 3;

// OnProgress statuses this layer reports, in the order they come.
constexpr ULONG BINDSTATUS_FINDINGRESOURCE = 1;
constexpr ULONG BINDSTATUS_CONNECTING = 2;
constexpr ULONG BINDSTATUS_REDIRECTING = 3;
constexpr ULONG BINDSTATUS_BEGINDOWNLOADDATA = 4;
constexpr ULONG BINDSTATUS_DOWNLOADINGDATA = 5;
constexpr ULONG BINDSTATUS_ENDDOWNLOADDATA = 6;

constexpr DWORD BSCF_FIRSTDATANOTIFICATION = 0x01;
constexpr DWORD BSCF_INTERMEDIATEDATANOTIFICATION = 0x02;
constexpr DWORD BSCF_LASTDATANOTIFICATION = 0x04;
constexpr DWORD BSCF_DATAFULLYAVAILABLE = 0x08;
constexpr DWORD BSCF_AVAILABLEDATASIZEUNKNOWN = 0x10;

struct BINDINFO {
    ULONG cbSize;
    LPWSTR szExtraInfo;
    STGMEDIUM stgmedData;
    DWORD grfBindInfoF;
    DWORD dwBindVerb;
    LPWSTR szCustomVerb;
    DWORD cbstgmedData;
    DWORD dwOptions;
    DWORD dwOptionsFlags;
    DWORD dwCodePage;
    SECURITY_ATTRIBUTES securityAttributes;
    IID iid;
    IUnknown* pUnk;
    DWORD dwReserved;
};

// Slot order: IUnknown (3), Abort, Suspend, Resume, SetPriority, GetPriority, GetBindResult.
struct IBinding : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Abort() = 0;
    virtual HRESULT STDMETHODCALLTYPE Suspend() = 0;
    virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPriority(LONG nPriority) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPriority(LONG* pnPriority) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBindResult(CLSID* pclsidProtocol, DWORD* pdwResult,
                                                    LPOLESTR* pszResult, DWORD* pdwReserved) = 0;

protected:
    ~IBinding() = default;
};
WQ5_COM_INTERFACE(IBinding, IUnknown, IID_IBinding);

// Slot order: IUnknown (3), OnStartBinding, GetPriority, OnLowResource, OnProgress, OnStopBinding,
// GetBindInfo, OnDataAvailable, OnObjectAvailable.
struct IBindStatusCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD dwReserved, IBinding* pib) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPriority(LONG* pnPriority) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLowResource(DWORD reserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                                                 LPCWSTR szStatusText) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT hresult, LPCWSTR szError) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc,
                                                      STGMEDIUM* pstgmed) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID riid, IUnknown* punk) = 0;

protected:
    ~IBindStatusCallback() = default;
};
WQ5_COM_INTERFACE(IBindStatusCallback, IUnknown, IID_IBindStatusCallback);

// A bind context holds one bind-status callback. RegisterBindStatusCallback puts `callback` in
// (giving the one it replaces in *previous when asked); RevokeBindStatusCallback takes it out
// again (E_INVALIDARG when another one is registered).
HRESULT RegisterBindStatusCallback(IBindCtx* bc, IBindStatusCallback* callback,
                                   IBindStatusCallback** previous, DWORD reserved);
HRESULT RevokeBindStatusCallback(IBindCtx* bc, IBindStatusCallback* callback);
// A bind context with `callback` registered (the formats are not used: data comes as a stream).
HRESULT CreateAsyncBindCtx(DWORD reserved, IBindStatusCallback* callback, IEnumFORMATETC* formats,
                           IBindCtx** bc);
// Frees what a GetBindInfo answer holds (texts, the data medium, the object) and zeroes it, its
// size field kept.
void ReleaseBindInfo(BINDINFO* info);
