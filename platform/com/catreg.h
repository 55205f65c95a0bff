// Component categories: ICatRegister and ICatInformation of the standard component categories
// manager (CoCreateInstance of CLSID_StdComponentCategoriesMgr), over the class store:
//
//     Component Categories\{catid} value "<lcid in hex>" = <description>
//     CLSID\{class}\Implemented Categories\{catid}     CLSID\{class}\Required Categories\{catid}
//
// Writes go to the current user's classes (HKEY_CURRENT_USER\Software\Classes), reads see the
// merged view (the user's classes over HKEY_CLASSES_ROOT).
#pragma once

#include "platform/com/activation.h"

// {0002E005-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_StdComponentCategoriesMgr{
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0002E000-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumGUID{
    0x0002E000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0002E011-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumCATEGORYINFO{
    0x0002E011, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0002E012-0000-0000-C000-000000000046}
inline constexpr IID IID_ICatRegister{
    0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0002E013-0000-0000-C000-000000000046}
inline constexpr IID IID_ICatInformation{
    0x0002E013, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {7DD95801-9882-11CF-9FA9-00AA006C42C4}
inline constexpr GUID CATID_SafeForScripting{
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
// {7DD95802-9882-11CF-9FA9-00AA006C42C4}
inline constexpr GUID CATID_SafeForInitializing{
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

using CATID = GUID;
using REFCATID = const GUID&;

constexpr HRESULT CAT_E_CATIDNOEXIST = static_cast<HRESULT>(0x80040160);
constexpr HRESULT CAT_E_NODESCRIPTION = static_cast<HRESULT>(0x80040161);

struct CATEGORYINFO {
    CATID catid;
    LCID lcid;
    OLECHAR szDescription[128];
};

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumGUID : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, GUID* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumGUID** ppenum) = 0;

protected:
    ~IEnumGUID() = default;
};
WQ5_COM_INTERFACE(IEnumGUID, IUnknown, IID_IEnumGUID);

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumCATEGORYINFO : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, CATEGORYINFO* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumCATEGORYINFO** ppenum) = 0;

protected:
    ~IEnumCATEGORYINFO() = default;
};
WQ5_COM_INTERFACE(IEnumCATEGORYINFO, IUnknown, IID_IEnumCATEGORYINFO);

// Slot order: IUnknown (3), RegisterCategories, UnRegisterCategories, RegisterClassImplCategories,
// UnRegisterClassImplCategories, RegisterClassReqCategories, UnRegisterClassReqCategories.
struct ICatRegister : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG cCategories,
                                                         CATEGORYINFO rgCategoryInfo[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnRegisterCategories(ULONG cCategories, CATID rgcatid[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                                  CATID rgcatid[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnRegisterClassImplCategories(REFCLSID rclsid, ULONG cCategories,
                                                                    CATID rgcatid[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories,
                                                                 CATID rgcatid[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnRegisterClassReqCategories(REFCLSID rclsid, ULONG cCategories,
                                                                   CATID rgcatid[]) = 0;

protected:
    ~ICatRegister() = default;
};
WQ5_COM_INTERFACE(ICatRegister, IUnknown, IID_ICatRegister);

// Slot order: IUnknown (3), EnumCategories, GetCategoryDesc, EnumClassesOfCategories,
// IsClassOfCategories, EnumImplCategoriesOfClass, EnumReqCategoriesOfClass.
struct ICatInformation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE EnumCategories(LCID lcid, IEnumCATEGORYINFO** ppenumCategoryInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCategoryDesc(REFCATID rcatid, LCID lcid, LPWSTR* pszDesc) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumClassesOfCategories(ULONG cImplemented, const CATID rgcatidImpl[],
                                                              ULONG cRequired, const CATID rgcatidReq[],
                                                              IEnumGUID** ppenumClsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsClassOfCategories(REFCLSID rclsid, ULONG cImplemented,
                                                          const CATID rgcatidImpl[], ULONG cRequired,
                                                          const CATID rgcatidReq[]) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumImplCategoriesOfClass(REFCLSID rclsid, IEnumGUID** ppenumCatid) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumReqCategoriesOfClass(REFCLSID rclsid, IEnumGUID** ppenumCatid) = 0;

protected:
    ~ICatInformation() = default;
};
WQ5_COM_INTERFACE(ICatInformation, IUnknown, IID_ICatInformation);

namespace platform::com::detail {
// The class object of the standard component categories manager (CoGetClassObject asks it first).
HRESULT GetCategoriesManagerClassObject(REFIID riid, void** ppv);
} // namespace platform::com::detail
