// Interfaces between controls and their hosts beyond dispatch and events, in their slot order:
// IObjectSafety, IProvideClassInfo and IProvideClassInfo2, IOleCommandTarget, IServiceProvider.
#pragma once

#include "platform/com/typeinfo.h"
#include "platform/com/variant.h"

// {CB5BDC81-93C1-11CF-8F20-00805F2CD064}
inline constexpr IID IID_IObjectSafety{
    0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
// {B196B283-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IProvideClassInfo{
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}
inline constexpr IID IID_IProvideClassInfo2{
    0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// {B722BCCB-4E68-101B-A2BC-00AA00404770}
inline constexpr IID IID_IOleCommandTarget{
    0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};
// {6D5140C1-7436-11CE-8034-00AA006009FA}
inline constexpr IID IID_IServiceProvider{
    0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};

// Safety options of one interface.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x00000001;
// Each option is a separate bit, so one DWORD can carry several: the caller and data options
// together are 0x1 | 0x2 = 0x3.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x00000002;
constexpr DWORD INTERFACE_USES_DISPEX = 0x00000004;
constexpr DWORD INTERFACE_USES_SECURITY_MANAGER = 0x00000008;

// Slot order: IUnknown (3), GetInterfaceSafetyOptions, SetInterfaceSafetyOptions.
struct IObjectSafety : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                                DWORD* pdwEnabledOptions) = 0;
    // The mask selects which options change and dwEnabledOptions gives their new state. A mask of
    // 0x3 with enabled bits 0x2 turns the data option on and the caller option off, and leaves the
    // other options as they were.
    virtual HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask,
                                                                DWORD dwEnabledOptions) = 0;

protected:
    // Protected and not virtual: hosts give up an interface through Release, so deleting through
    // this pointer must not compile, and a virtual destructor would add entries to the vtable and
    // break the slot order.
    ~IObjectSafety() = default;
};
WQ5_COM_INTERFACE(IObjectSafety, IUnknown, IID_IObjectSafety);

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

// Slot order: IUnknown (3), GetClassInfo.
struct IProvideClassInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) = 0;

protected:
    ~IProvideClassInfo() = default;
};
WQ5_COM_INTERFACE(IProvideClassInfo, IUnknown, IID_IProvideClassInfo);

// Slot order: IProvideClassInfo (4), GetGUID.
struct IProvideClassInfo2 : IProvideClassInfo {
    // Takes the slot after the inherited GetClassInfo. With GUIDKIND_DEFAULT_SOURCE_DISP_IID a
    // host learns the id of the default event interface without walking the type information.
    virtual HRESULT STDMETHODCALLTYPE GetGUID(DWORD dwGuidKind, GUID* pGUID) = 0;

protected:
    ~IProvideClassInfo2() = default;
};
WQ5_COM_INTERFACE(IProvideClassInfo2, IProvideClassInfo, IID_IProvideClassInfo2);

// Commands of the standard group (a null command group).
enum OLECMDID : DWORD {
    // These numbers cross between separately built binaries, so the gaps must stay and no entry
    // may be renumbered.
    OLECMDID_OPEN = 1,
    OLECMDID_NEW = 2,
    OLECMDID_SAVE = 3,
    OLECMDID_SAVEAS = 4,
    OLECMDID_PRINT = 6,
    OLECMDID_REFRESH = 22,
    OLECMDID_STOP = 23,
    OLECMDID_SETPROGRESSMAX = 25,
    OLECMDID_SETPROGRESSPOS = 26,
    OLECMDID_SETPROGRESSTEXT = 27,
    OLECMDID_SETTITLE = 28,
};
enum OLECMDF : DWORD {
    // The bits combine: a command that can run now reports 0x1 | 0x2 = 0x3, while one that is
    // known but greyed out reports 0x1.
    OLECMDF_SUPPORTED = 0x1,
    OLECMDF_ENABLED = 0x2,
    OLECMDF_LATCHED = 0x4,
    OLECMDF_NINCHED = 0x8,
};
enum OLECMDEXECOPT : DWORD {
    OLECMDEXECOPT_DODEFAULT = 0,
    OLECMDEXECOPT_PROMPTUSER = 1,
    OLECMDEXECOPT_DONTPROMPTUSER = 2,
    OLECMDEXECOPT_SHOWHELP = 3,
};
enum OLECMDTEXTF : DWORD { OLECMDTEXTF_NONE = 0, OLECMDTEXTF_NAME = 1, OLECMDTEXTF_STATUS = 2 };

// The cast is needed because 0x80040100 does not fit a positive signed 32-bit value; as an HRESULT
// it is negative, which is what FAILED tests.
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);
constexpr HRESULT OLECMDERR_E_DISABLED = static_cast<HRESULT>(0x80040101);
constexpr HRESULT OLECMDERR_E_NOHELP = static_cast<HRESULT>(0x80040102);
constexpr HRESULT OLECMDERR_E_CANCELED = static_cast<HRESULT>(0x80040103);
constexpr HRESULT OLECMDERR_E_UNKNOWNGROUP = static_cast<HRESULT>(0x80040104);

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf; // OLECMDF_*
};

struct OLECMDTEXT {
    DWORD cmdtextf; // OLECMDTEXTF_*
    ULONG cwActual;
    ULONG cwBuf; // characters rgwz has room for
    // Start of a variable-length buffer: a caller wanting 80 characters allocates room for 79 more
    // behind the structure and sets cwBuf to 80.
    OLECHAR rgwz[1];
};

// Slot order: IUnknown (3), QueryStatus, Exec.
struct IOleCommandTarget : IUnknown {
    // The caller fills in each cmdID and the target answers in the cmdf beside it, so one call can
    // ask about cCmds commands.
    virtual HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[],
                                                  OLECMDTEXT* pCmdText) = 0;
    virtual HRESULT STDMETHODCALLTYPE Exec(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt,
                                           VARIANT* pvaIn, VARIANT* pvaOut) = 0;

protected:
    ~IOleCommandTarget() = default;
};
WQ5_COM_INTERFACE(IOleCommandTarget, IUnknown, IID_IOleCommandTarget);

// Slot order: IUnknown (3), QueryService.
struct IServiceProvider : IUnknown {
    // guidService names the service and riid the interface wanted on it. The answer may come from
    // a different object, so the identity rules of QueryInterface do not hold between the two.
    virtual HRESULT STDMETHODCALLTYPE QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;

protected:
    ~IServiceProvider() = default;
};
WQ5_COM_INTERFACE(IServiceProvider, IUnknown, IID_IServiceProvider);
