// The class store: classes registered in HKEY_CLASSES_ROOT, beside the class objects registered in
// code (activation.h).
//
//     HKCR\<ProgID>\CLSID = {class id}          HKCR\<ProgID>\CurVer = <versioned ProgID>
//     HKCR\CLSID\{class id}\InprocServer32 = <path of the shared object serving the class>
//     HKCR\CLSID\{class id}\TreatAs = {class id}     ...\AutoTreatAs = {class id}
//
// CoGetClassObject asks the class objects registered in code first; a class they do not know is
// looked up here: its TreatAs chain is followed, the library its InprocServer32 names is loaded
// once (any file name, "x.ocx" too, through LoadLibrary) and its DllGetClassObject is asked for the
// emulating class. A library stays loaded until CoFreeUnusedLibraries finds that its
// DllCanUnloadNow answers S_OK (a library without that export stays for the process).
#pragma once

#include "platform/com/activation.h"

#include <string>

constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151);

// The class of a ProgID: its CLSID key, else the ProgID its CurVer names (followed up to 8 times).
// CO_E_CLASSSTRING for a ProgID that names no class.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// The class that emulates clsidOld (its TreatAs chain, up to 8 steps): S_OK with it, or S_FALSE
// with clsidOld itself when nothing emulates it.
HRESULT CoGetTreatAsClass(REFCLSID clsidOld, LPCLSID pClsidNew);
// Sets clsidOld's TreatAs; GUID_NULL or clsidOld itself goes back to the class AutoTreatAs names,
// or removes the emulation. REGDB_E_CLASSNOTREG when clsidOld has no key in HKCR\CLSID.
HRESULT CoTreatAsClass(REFCLSID clsidOld, REFCLSID clsidNew);
// Unloads every loaded server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace platform::com::detail {
// The class object from the registry (CoGetClassObject's second place to look).
HRESULT GetRegisteredClassObject(REFCLSID clsid, DWORD context, REFIID riid, LPVOID* ppv);
// Whether the server library registered under this path is loaded now (for tests).
bool IsLibraryLoaded(const std::string& path);
} // namespace platform::com::detail
