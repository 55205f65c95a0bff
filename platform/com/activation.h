// Object creation by class id: IClassFactory, the table of registered class objects
// (CoRegisterClassObject), CoGetClassObject, CoCreateInstance, and OleRun with IRunnableObject.
//
// Every server here is in-process and linked in: a layer registers its class objects once at
// start-up and they stay for the process (registrations are not test state). Tests can make a
// registered class look missing (platform::com::SetClassMissing), which is reset before each test.
#pragma once

#include "platform/com/unknown.h"

struct IBindCtx;
using LPBINDCTX = IBindCtx*;

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory{
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000126-0000-0000-C000-000000000046}
inline constexpr IID IID_IRunnableObject{
    0x00000126, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FB);

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_INPROC_SERVER16 = 0x8,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC_HANDLER16 = 0x20,
    CLSCTX_NO_CODE_DOWNLOAD = 0x400,
    CLSCTX_NO_CUSTOM_MARSHAL = 0x1000,
    CLSCTX_ENABLE_CODE_DOWNLOAD = 0x2000,
    CLSCTX_NO_FAILURE_LOG = 0x4000,
    CLSCTX_DISABLE_AAA = 0x8000,
    CLSCTX_ENABLE_AAA = 0x10000,
    CLSCTX_FROM_DEFAULT_CONTEXT = 0x20000,
};
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

enum REGCLS : DWORD {
    REGCLS_SINGLEUSE = 0,
    REGCLS_MULTIPLEUSE = 1,
    REGCLS_MULTI_SEPARATE = 2,
    REGCLS_SUSPENDED = 4,
    REGCLS_SURROGATE = 8,
};

struct COSERVERINFO;

// Slot order: IUnknown (3), CreateInstance, LockServer.
struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};
WQ5_COM_INTERFACE(IClassFactory, IUnknown, IID_IClassFactory);
using LPCLASSFACTORY = IClassFactory*;

// Slot order: IUnknown (3), GetRunningClass, Run, IsRunning, LockRunning, SetContainedObject.
struct IRunnableObject : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRunningClass(LPCLSID lpClsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE Run(LPBINDCTX pbc) = 0;
    virtual BOOL STDMETHODCALLTYPE IsRunning() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRunning(BOOL fLock, BOOL fLastUnlockCloses) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetContainedObject(BOOL fContained) = 0;

protected:
    ~IRunnableObject() = default;
};
WQ5_COM_INTERFACE(IRunnableObject, IUnknown, IID_IRunnableObject);

// The table keeps a reference on pUnk until CoRevokeClassObject. A later registration of the same
// class shadows an earlier one until it is revoked. Registration does not need CoInitialize.
HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister);
// CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD dwRegister);
// CO_E_NOTINITIALIZED without CoInitialize on the calling thread; REGDB_E_CLASSNOTREG for a class
// that is not registered for one of the asked contexts (or made missing by a test).
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid,
                         LPVOID* ppv);
// The class object's IClassFactory::CreateInstance; *ppv is null on failure.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// Puts an object into its running state: IRunnableObject::Run when it has that interface, else
// nothing to do (S_OK).
HRESULT OleRun(LPUNKNOWN pUnknown);

namespace platform::com {
// Test switch: CoGetClassObject and CoCreateInstance answer REGDB_E_CLASSNOTREG for the class as
// if it were not installed. Reset before each test.
void SetClassMissing(REFCLSID clsid, bool missing);
} // namespace platform::com
