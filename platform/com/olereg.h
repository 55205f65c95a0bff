// What HKEY_CLASSES_ROOT\CLSID\{class} says about an object for its hosts: user type names, misc
// status bits per aspect, and verbs.
//
//     {class} = <full user type name>       AuxUserType\<form> = <short or application name>
//     MiscStatus = <decimal>                MiscStatus\<aspect> = <decimal>
//     Verb\<number> = "<name>,<menu flags>,<attributes>"
#pragma once

#include "platform/com/activation.h"

// {00000104-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumOLEVERB{
    0x00000104, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150);
constexpr HRESULT OLEOBJ_E_NOVERBS = static_cast<HRESULT>(0x80040180);

enum USERCLASSTYPE : DWORD { USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3 };

struct OLEVERB {
    LONG lVerb;
    LPOLESTR lpszVerbName; // task memory, freed by whoever Next gave it to
    DWORD fuFlags;
    DWORD grfAttribs;
};
using LPOLEVERB = OLEVERB*;

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumOLEVERB : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLEVERB rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumOLEVERB** ppenum) = 0;

protected:
    ~IEnumOLEVERB() = default;
};
WQ5_COM_INTERFACE(IEnumOLEVERB, IUnknown, IID_IEnumOLEVERB);
using LPENUMOLEVERB = IEnumOLEVERB*;

// The user type name in task memory. A short or application name missing from AuxUserType falls
// back to the full name. REGDB_E_CLASSNOTREG without a class key, REGDB_E_READREGDB without a name.
HRESULT OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR* pszUserType);
// The status bits of the aspect (DVASPECT_*), else the class's default ones, else 0.
// REGDB_E_CLASSNOTREG without a class key.
HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD* pdwStatus);
// The verbs in number order. Entries that do not read as a number and three fields are skipped.
// REGDB_E_CLASSNOTREG without a class key, OLEOBJ_E_NOVERBS without verbs.
HRESULT OleRegEnumVerbs(REFCLSID clsid, LPENUMOLEVERB* ppenum);
